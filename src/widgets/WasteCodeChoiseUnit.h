#pragma once

// The waste-code chooser (child panel 78) and the filters of the catalogue
// trees that the chooser and the catalogue screens share.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <QString>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The nine category switches, in the order of the "Grupy" list.
enum TWasteCodeSwitch {
    wsZseie,
    wsBatteries,
    wsRecovery, // recovery outside installations ("Odzysk poza instalacjami")
    wsDisposal, // disposal outside installations
    wsNaturalPersons,
    wsHazardous,
    wsCommunal,
    wsDismantling,
    wsInfectious,
    wsSwitchCount
};
// The captions of the switches, in the order above.
const std::array<QString, wsSwitchCount> &WasteCodeSwitchCaptions();

class TWasteCodeSearchFilter
{
public:
    QString Code; // a prefix of the code text, trimmed
    QString Kind; // searched in the description as typed
    std::array<bool, wsSwitchCount> Switches{};

    bool AnySwitch() const;
};

// Shows the nodes of a tree built by BuildWasteCodeTree that pass the filter
// for the working period; a code shown shows its group and chapter. Visible
// chapters are expanded only for a two-character code, groups only for a
// five-character one; a node whose code is the filter's code (or that code
// with "*") becomes the current item.
struct TWastecodeFilt
{
    static QTreeWidget &Apply(QTreeWidget &tree, const TWasteCodeSearchFilter &filter);
};

// The shipment catalogue (BuildWasteMovingTree): an entry shows when its
// text (code, description and its waste codes) holds the filter text, case
// ignored; blanks alone show everything. A shown entry shows its heading.
struct TWasteMovingCatalogFilt
{
    static QTreeWidget &Apply(QTreeWidget &tree, const QString &text);
};

// The equipment groups (BuildZseieTree): the same rule on the description.
struct TZseieFilt
{
    static QTreeWidget &Apply(QTreeWidget &tree, const QString &text);
};

// The chooser's hand-over with the screen that opened it.
TWasteCodePtr &ChosenWasteCode();
// Codes the caller refuses (the cached beans), emptied whenever the chooser is shown.
TWasteCodeList &ExcludedWasteCodes();
QString &ExcludedWasteCodeText();
std::function<void()> &OnWasteCodeChosen();

class TWasteCodeChoiseFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TWasteCodeChoiseFrame(QWidget *parent = nullptr);

    void InitFrame() override;
    void ResetFrame() override;
    void ApplyFrameTheme() override;

    void SelectWasteCodeButtonClick();
    void BackButtonClick();
    void CollapseWasteCodeTreeClick();
    void ApplyFilter();
    void ClearFilter();
    // The code of a tree node, nil for none.
    static TWasteCodePtr CodeOfItem(const QTreeWidgetItem *item);

    QLabel *CaptionLabel = nullptr;
    QTreeWidget *WasteCodeTree = nullptr;
    QLineEdit *WasteCodeFilter = nullptr;
    QLineEdit *WasteKindFilter = nullptr;
    QToolButton *WasteCodeTypeFilter = nullptr;
    std::array<QAction *, wsSwitchCount> SwitchItems{};
    QPushButton *ClearWasteCodeFilter = nullptr;
    QPushButton *SelectWasteCodeButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapseWasteCodeTree = nullptr;
    // The tree holds the codes of the catalogue used after 2014.
    bool BuiltAfter2014 = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWasteCodeSearchFilter FilterFromControls() const;
    bool m_clearing = false;
};

// The controls of a waste-code filter bar (the chooser's and the catalogue
// screen's): a "Kod" mask edit, a "Rodzaj" edit and the "Grupy" check list.
QLineEdit *NewWasteCodeMaskEdit(QWidget *parent);
QToolButton *NewSwitchList(QWidget *parent, int count, QAction **items);
// The filter the controls of such a bar set (the first `count` switches), and their emptying.
TWasteCodeSearchFilter FilterOfControls(const QLineEdit *code, const QLineEdit *kind, QAction *const *items, int count);
void ClearFilterControls(QLineEdit *code, QLineEdit *kind, QAction *const *items, int count);
