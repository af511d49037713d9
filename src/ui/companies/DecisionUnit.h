#pragma once

// The permits of the current department: the list (frame 4), the permit
// editor (118) with its storage limits (422) and waste codes (432), a code's
// production and processing lines (423, 424) and storage limits (425).

#include "BeanElementsUnit.h"
#include "BeanListUnit.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
struct TDecisionSearch;

// An editor of a member of a permit's list: confirms into the bean, never
// stores; `Siblings` are the other members of its list (for the duplicate rules).
template <typename E> class TDecisionMemberFrame : public TBeanEditFrameOf<E>
{
public:
    std::function<TBeanList()> Siblings;
};

class TDecisionListFrame : public TBeanListFrameOf<TDecision>
{
public:
    TDecisionListFrame();
    QPushButton *CheckLimitBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    void PlaceButtons() override;
    void CheckLimitBtnClick();
};

class TDecisionFrame : public TBeanEditFrameOf<TDecision>
{
public:
    TDecisionFrame();
    QButtonGroup *KindGroup = nullptr;
    QComboBox *PrimaryCombo = nullptr;
    QButtonGroup *TransitionGroup = nullptr;
    QLineEdit *SignEdit = nullptr;
    QLineEdit *OrganizationEdit = nullptr;
    QDateEdit *CreateDateEdit = nullptr;
    QDateEdit *FromDateEdit = nullptr;
    QDateEdit *ExpireDateEdit = nullptr;
    TElementGrid *WarehouseGrid = nullptr;
    TElementGrid *CodeGrid = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    // The chain search of the edited permit as the inputs stand.
    TDecisionSearch Search() const;

private:
    void ApplyKindLayout();
};

class TDecisionWarehouseFrame : public TDecisionMemberFrame<TDecisionWarehouse>
{
public:
    TDecisionWarehouseFrame();
    QComboBox *WarehouseCombo = nullptr;
    QDoubleSpinBox *YearLimitEdit = nullptr;
    QDoubleSpinBox *TemporaryLimitEdit = nullptr;
};

class TDecisionCodeFrame : public TDecisionMemberFrame<TDecisionCode>
{
public:
    TDecisionCodeFrame();
    QComboBox *WasteCodeCombo = nullptr;
    TElementGrid *ProducedGrid = nullptr;
    TElementGrid *ProcessingGrid = nullptr;
    TElementGrid *WarehouseGrid = nullptr;
    // Set by the permit editor before the code is shown.
    TDecisionCodePtr Previous;
    TWarehouseList UsableWarehouses;
    std::function<TDecisionSearch()> PreviousSearch;

    void ShowBean(const TBeanPtr &bean) override;
};

class TDecisionCodeProducedFrame : public TDecisionMemberFrame<TDecisionCodeElement>
{
public:
    TDecisionCodeProducedFrame();
    QButtonGroup *MethodGroup = nullptr;
    QComboBox *PlantCombo = nullptr;
    QDoubleSpinBox *MassEdit = nullptr;
    TDecisionCodePtr Previous;

    void SaveBean() override;
};

class TDecisionCodeProcessingFrame : public TDecisionMemberFrame<TDecisionCodeElement>
{
public:
    TDecisionCodeProcessingFrame();
    QButtonGroup *KindGroup = nullptr;
    QButtonGroup *MethodGroup = nullptr;
    QComboBox *PlantCombo = nullptr;
    QComboBox *RecyclingCombo = nullptr;
    QComboBox *DisposalCombo = nullptr;
    QComboBox *DecreeCombo = nullptr;
    QDoubleSpinBox *MassEdit = nullptr;
    TDecisionCodePtr Previous;
    TWasteCodePtr WasteCode;

    void SaveBean() override;
};

class TDecisionCodeWarehouseFrame : public TDecisionMemberFrame<TDecisionWarehouse>
{
public:
    TDecisionCodeWarehouseFrame();
    QComboBox *WarehouseCombo = nullptr;
    QDoubleSpinBox *YearLimitEdit = nullptr;
    QDoubleSpinBox *TemporaryLimitEdit = nullptr;
    TWarehouseList UsableWarehouses;
    TDecisionCodePtr Previous;
};
