#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;

// "Lista kotłów" of the boiler menu (307): the company's live boilers.
class TCauldronListFrame : public TBeanListFrameOf<TCauldron>
{
public:
    TCauldronListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
};

// One boiler (213): name, department, quantity, the period of use and its
// boiler kinds ("Typy kotła"), each chosen in the tree (87).
class TCauldronFrame : public TBeanEditFrameOf<TCauldron>
{
public:
    TCauldronFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FDepartment = nullptr;
    QSpinBox *FQuantity = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    QTableWidget *CauldronKindGrid = nullptr;
    QPushButton *AddCauldronKindBtn = nullptr;
    QPushButton *DeleteCauldronKindBtn = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    // The receiver of the kind chooser: false keeps the chooser open.
    bool KindChosen(const TCauldronKindPtr &kind);
    void CauldronKindGridClickCell(int row);
    void DeleteCauldronKindBtnClick();

private:
    void ShowKinds(int selectedId);

    TCauldronKindList m_kinds;
    TCauldronKindPtr m_selectedKind;
};

// "Rodzaje kotłów" (87): the boiler kinds in a tree of three levels;
// "Wybierz", Enter or a double click on a selectable kind hands it to the opener.
class TCauldronKindChoiseFrame : public TBaseFrame
{
public:
    TCauldronKindChoiseFrame();

    QTreeWidget *CauldronKindTree = nullptr;
    QPushButton *SelectCauldronKindButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapseCauldronKindTree = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void SelectCauldronKindButtonClick();

private:
    void BuildTree();
};

// The opener's routine run with the kind chosen; false keeps the chooser open.
std::function<bool(const TCauldronKindPtr &)> &OnCauldronKindChosen();
