#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// "Lista ferm" of the poultry menu (310): the company's live farms.
class TPoultryListFrame : public TBeanListFrameOf<TPoultry>
{
public:
    TPoultryListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
};

// One farm (167): name, department, the kinds of keeping chosen in the tree
// (156) and the emission permit settings.
class TPoultryFrame : public TBeanEditFrameOf<TPoultry>
{
public:
    TPoultryFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FDepartment = nullptr;
    QTableWidget *PoultryKindGrid = nullptr;
    QPushButton *AddPoultryKindBtn = nullptr;
    QPushButton *DeletePoultryKindBtn = nullptr;
    QCheckBox *FDecisionRequired = nullptr;
    QCheckBox *FNoDecision = nullptr;
    QComboBox *FFeeDecision = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    // The receiver of the kind chooser: false keeps the chooser open.
    bool KindChosen(const TPoultryKindPtr &kind);
    void PoultryKindGridClickCell(int row);
    void DeletePoultryKindBtnClick();

private:
    void ShowKinds();
    void ShowPermitState();

    TPoultryKindList m_kinds;
    TPoultryKindPtr m_selectedKind;
    TPoultryList m_farms; // the company's farms when the editor was shown
};

// "Rodzaje hodowli" (156): the kinds of keeping poultry in a tree of three
// levels; "Wybierz" or a double click on a selectable kind hands it over.
class TPoultryKindChoiseFrame : public TBaseFrame
{
public:
    TPoultryKindChoiseFrame();

    QTreeWidget *PoultryKindTree = nullptr;
    QPushButton *SelectPoultryKindButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapsePoultryKindTree = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void SelectPoultryKindButtonClick();

private:
    void BuildTree();

    TPoultryKindList m_kinds;
};

// The opener's routine run with the kind chosen; false keeps the chooser open.
std::function<bool(const TPoultryKindPtr &)> &OnPoultryKindChosen();
