#pragma once

// The permits of the current department: the list (frame 4), the permit
// editor (118) with its storage limits (422) and waste codes (432), a code's
// production and processing lines (423, 424) and storage limits (425).

#include "BeanElementsUnit.h"
#include "BeanListUnit.h"

#include "MainServicesUnit.h"
#include <QComboBox>

class QButtonGroup;
class QDateEdit;
class QLineEdit;
struct TDecisionSearch;

// An editor of a member of a permit's list: confirms into the bean, never
// stores; `Siblings` are the other members of its list (for the duplicate rules).
// The catalogue entries a permit's waste code is chosen from (chapters,
// groups and codes) and the notice that a group stands for its codes.
TWasteCodeList PermitWasteCodeChoices();
void TellGroupChoice(const TWasteCodePtr &wasteCode);

template <typename E> class TDecisionMemberFrame : public TBeanEditFrameOf<E>
{
public:
    std::function<TBeanList()> Siblings;

protected:
    // "Kod odpadu", required; choosing a chapter or group says it stands for its codes.
    QComboBox *AddWasteCodeField(TWasteCodePtr E::*member)
    {
        QComboBox *combo =
            this->template AddReferenceField<TWasteCode>(QStringLiteral("Kod odpadu"), member, PermitWasteCodeChoices);
        QObject::connect(combo, &QComboBox::activated, combo, [this, member] {
            E probe = *this->Bean();
            this->StoreFields(probe);
            TellGroupChoice(probe.*member);
        });
        this->AddRule(
            combo, [combo] { return ReferenceComboPosition(combo, TFirstItem::None) >= 0; },
            QStringLiteral("Należy wybrać kod odpadu"));
        return combo;
    }
};

// The element grid opens its member editor as the child frame of that
// number; `prepare` hands the editor what it needs besides the member (it
// may wrap the editor's OnSaved, the grid's confirmation).
template <typename Editor> void OpenMembersIn(TElementGrid *grid, int frame, std::function<void(Editor &)> prepare = {})
{
    grid->OpenEditor = [grid, frame, prepare](const TBeanPtr &element, std::function<void()> confirmed) {
        MainServices().OpenChildFrame(frame);
        auto *editor = dynamic_cast<Editor *>(MainServices().TopFrame());
        if (!editor)
            return;
        editor->SetDirectSave(false);
        editor->UpdateButtonCaptions();
        editor->OnSaved = std::move(confirmed);
        editor->Siblings = [grid] { return grid->ShownElements(); };
        if (prepare)
            prepare(*editor);
        editor->ShowBean(element);
    };
}

// After the editor confirmed a member, `expand` may answer the grid's new
// members in place of a chapter or group chosen as its waste code.
template <typename Editor>
void ExpandGroupOnConfirm(
    TElementGrid *grid, Editor &editor,
    std::function<bool(const TBeanPtr &chosen, const TBeanList &members, TBeanList &result)> expand,
    std::function<void()> changed)
{
    editor.OnSaved = [grid, &editor, confirmed = editor.OnSaved, expand, changed] {
        const TBeanPtr chosen = editor.ListBean;
        confirmed();
        TBeanList members;
        if (!expand(chosen, grid->Elements, members))
            return;
        grid->Show(members);
        grid->Changed = true;
        changed();
    };
}

// A storage limit: its warehouse and its two masses, one limit per warehouse.
class TDecisionLimitFrame : public TDecisionMemberFrame<TDecisionWarehouse>
{
public:
    TDecisionLimitFrame(std::function<TWarehouseList()> warehouses, const QString &yearCaption,
                        const QString &temporaryCaption);
    QComboBox *WarehouseCombo = nullptr;
    QDoubleSpinBox *YearLimitEdit = nullptr;
    QDoubleSpinBox *TemporaryLimitEdit = nullptr;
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

// What the editors of a department's and of a contractor's permit share.
class TPermitEditFrame : public TBeanEditFrameOf<TDecision>
{
public:
    QLineEdit *SignEdit = nullptr;
    QLineEdit *OrganizationEdit = nullptr;
    QDateEdit *CreateDateEdit = nullptr;
    QDateEdit *FromDateEdit = nullptr;
    QDateEdit *ExpireDateEdit = nullptr;

protected:
    // Sign, authority and the three dates ("Ważne od"/"Ważna od" and so on).
    void AddPermitFields(const QString &fromCaption, const QString &toCaption);
    // "W", "Zb", ("T"), "Od", "Un", "Ok".
    void AddActivityFlags(bool withTransport);
};

class TDecisionFrame : public TPermitEditFrame
{
public:
    TDecisionFrame();
    QButtonGroup *KindGroup = nullptr;
    QComboBox *PrimaryCombo = nullptr;
    QButtonGroup *TransitionGroup = nullptr;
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

class TDecisionWarehouseFrame : public TDecisionLimitFrame
{
public:
    TDecisionWarehouseFrame();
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

class TDecisionCodeWarehouseFrame : public TDecisionLimitFrame
{
public:
    TDecisionCodeWarehouseFrame();
    TWarehouseList UsableWarehouses;
    TDecisionCodePtr Previous;
};
