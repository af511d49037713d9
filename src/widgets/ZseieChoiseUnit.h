#pragma once

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The electrical-equipment categories of the catalogue that the working
// period's year uses.
TZseieList ZseieCatalogueForYear(int year);
// Groups as roots, sub-groups beneath the group before them; each item holds
// its category's id.
void BuildZseieTree(QTreeWidget &tree, const TZseieList &catalogue);
// Shows the items whose description holds the text (case ignored) and the
// groups of the sub-groups shown; an empty text shows all.
void FilterZseieTree(QTreeWidget &tree, const QString &text);

// Chooser of an electrical-equipment category (child panel 82), with the
// category's stock of a waste code in a second column when one is set.
class TZseieChoiseFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TZseieChoiseFrame(QWidget *parent = nullptr);

    void InitFrame() override;
    void ResetFrame() override;

    void SelectZseieButtonClick();
    void CollapseZseieTreeClick();
    void CancelChoseZseieClick();
    void ClearZseieFilterBtnClick();

    // The category of an item, nil for none.
    TZseiePtr ZseieOfItem(const QTreeWidgetItem *item) const;

    QTreeWidget *ZseieTree = nullptr;
    QLineEdit *ZseieDescriptionFilter = nullptr;
    QPushButton *ClearZseieFilterBtn = nullptr;
    QPushButton *SelectZseieButton = nullptr;
    QPushButton *CollapseZseieTree = nullptr;
    QPushButton *CancelChoseZseie = nullptr;
    // The year the tree was built for; 0 before the first build.
    int CatalogueYear = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTree();
    void ShowStocks();

    TZseieList m_catalogue;
};

// The chooser's shared state: the category chosen last, the waste code whose
// stock is shown and what the screen that opened the chooser does with the
// choice.
TZseiePtr &ChosenZseie();
void AssignZseieChoiseStockCode(const TWasteCodePtr &wasteCode);
TWasteCodePtr ZseieChoiseStockCode();
std::function<void(const TZseiePtr &)> &ZseieChoiceCallback();
