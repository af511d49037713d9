#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QPushButton;

// The base of the left menus: a column of buttons in tag order, and three
// groups of buttons usable before a department is current.
class TBaseMenuFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TBaseMenuFrame(QWidget *parent = nullptr);

    // Adds a button at the next tag.
    QPushButton *AddMenuButton(const QString &caption);

    // Empties the three groups; a menu then fills them.
    virtual void DefineButtonGroups();
    virtual void ApplyButtonVisibility() {}
    virtual void AssignButtonPanels() {}

    // Asks the main window for the panel.
    void OpenPanel(int number);
    // The visible buttons in tag order, one under the other.
    void LayoutMenuButtons();

    // Ordered by tag: the tag is the position in the column.
    QList<QPushButton *> Buttons;
    // Usable once the database is connected, once a company is current, once
    // the current company has departments.
    QList<QPushButton *> ConnectionGroup;
    QList<QPushButton *> CompanyGroup;
    QList<QPushButton *> DepartmentGroup;

    std::function<void(int)> OnRequestPanel;
};

// Shows a menu button in the checked colours (the current section, the
// button of the current main panel); the theme styles the "checkedLook" property.
void ShowButtonChecked(QWidget *button, bool checked);
bool IsButtonShownChecked(const QWidget *button);

// Which fee rates the fee-rate screen shows: 0 air, 1 water, 2 sewage; set
// by the menu buttons before they open it.
int FeeRatesKind();
void SetFeeRatesKind(int kind);
