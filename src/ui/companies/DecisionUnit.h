#pragma once

// The permits of the current department: the list (frame 4), the permit
// editor (118) with its storage limits (422) and waste codes (432), a code's
// production and processing lines (423, 424) and storage limits (425).

#include "BeanElementsUnit.h"
#include "BeanListUnit.h"

#include "MainServicesUnit.h"
#include <QComboBox>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QToolButton;
struct TDecisionSearch;

// The notice that a chapter or group chosen for a permit stands for its codes.
void TellGroupChoice(const TWasteCodePtr &wasteCode);
// "Dodaj" of a permit's codes: the waste-code chooser (frame 78); the code
// chosen goes to `chosen`, which opens the code's editor in the chooser's
// place (its grid's AddElement) or refuses it and leaves the chooser open.
void ChooseWasteCodeForPermit(std::function<void(const TWasteCodePtr &)> chosen);
// Opens the editor of a new member with the grid as the chooser's successor.
void AddChosenElement(TElementGrid &grid, const TBeanPtr &element);
// The radio buttons of a choice side by side on one line, without a frame.
void LayOutChoicesOnOneLine(QButtonGroup *choices);
// The caption of the editor's title: the code of its catalogue entry.
QString WasteCodeTitle(const TWasteCodePtr &wasteCode);

// An editor of a member of a permit's list: confirms into the bean, never
// stores; `Siblings` are the other members of its list (for the duplicate rules).
template <typename E> class TDecisionMemberFrame : public TBeanEditFrameOf<E>
{
public:
    std::function<TBeanList()> Siblings;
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

// A storage limit: its warehouse and its two masses, one limit per warehouse,
// beside the limit of the same warehouse in the previous permit of the chain.
class TDecisionLimitFrame : public TDecisionMemberFrame<TDecisionWarehouse>
{
public:
    TDecisionLimitFrame(std::function<TWarehouseList()> warehouses, const QString &yearCaption,
                        const QString &temporaryCaption);
    QComboBox *WarehouseCombo = nullptr;
    QDoubleSpinBox *YearLimitEdit = nullptr;
    QDoubleSpinBox *TemporaryLimitEdit = nullptr;
    QGroupBox *MassGB = nullptr;
    QGroupBox *PreviousMassGB = nullptr;
    QLabel *PreviousYearLimit = nullptr;
    QLabel *PreviousTemporaryLimit = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

protected:
    // The previous permit's limit of the warehouse (nil: none).
    virtual TDecisionWarehousePtr PreviousLimit(const TWarehouse &warehouse) = 0;

private:
    void ShowPrevious();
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
    // "Wyczyść datę" beside the dates that may stay empty (the issue and the end of an open-ended
    // permit; a contractor's permit's start too).
    QToolButton *ClearCreateDate = nullptr;
    QToolButton *ClearFromDate = nullptr;
    QToolButton *ClearExpireDate = nullptr;

    QGroupBox *ActivityGB = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

protected:
    // Sign and authority; the three dates ("Ważne od"/"Ważna od" and so on).
    void AddSignFields();
    void AddDateFields(const QString &fromCaption, const QString &toCaption);
    // The box "Rodzaj działalności": "W", "Zb", ("T"), "Od", "Un", "Ok" in a row.
    void AddActivityGroup(const QString &caption, bool withTransport, const QString &hint);
};

class TDecisionFrame : public TPermitEditFrame
{
public:
    TDecisionFrame();
    QButtonGroup *KindGroup = nullptr;
    QComboBox *PrimaryCombo = nullptr;
    QButtonGroup *TransitionGroup = nullptr;
    QCheckBox *HasWarehouseLimitEdit = nullptr;
    // "Magazyny" (shown while the permit holds storage limits) and "Kody odpadów".
    QWidget *WarehousePage = nullptr;
    QWidget *CodePage = nullptr;
    TElementGrid *WarehouseGrid = nullptr;
    TElementGrid *CodeGrid = nullptr;

    void ResetFrame() override;
    // The frame takes the window's height: the lists grow with it.
    void AdjustHeight() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    // The save, then the alerts that permits feed.
    void SaveBean() override;
    // The chain search of the edited permit as the inputs stand.
    TDecisionSearch Search() const;
    // "Dodaj" of the codes: the chooser, then the code's editor.
    void AddCodeBtnClick();

private:
    void ApplyKindLayout();
    void ApplyWarehousePage();
};

class TDecisionWarehouseFrame : public TDecisionLimitFrame
{
public:
    TDecisionWarehouseFrame();
    // Set by the permit editor: the search of its chain.
    std::function<TDecisionSearch()> PreviousSearch;

protected:
    TDecisionWarehousePtr PreviousLimit(const TWarehouse &warehouse) override;
};

class TDecisionCodeFrame : public TDecisionMemberFrame<TDecisionCode>
{
public:
    TDecisionCodeFrame();
    QGroupBox *ValuesGB = nullptr;
    QGroupBox *PreviousValuesGB = nullptr;
    QCheckBox *PreviousCollect = nullptr;
    QCheckBox *PreviousCommunity = nullptr;
    QCheckBox *PreviousTransport = nullptr;
    TElementGrid *ProducedGrid = nullptr;
    TElementGrid *ProcessingGrid = nullptr;
    TElementGrid *WarehouseGrid = nullptr;
    // Set by the permit editor before the code is shown.
    TDecisionCodePtr Previous;
    TWarehouseList UsableWarehouses;
    std::function<TDecisionSearch()> PreviousSearch;

    void ShowBean(const TBeanPtr &bean) override;
};

// What the production and processing line editors share: the mass of this
// permit ("Dane z decyzji") and the same line's mass in the previous permit
// ("Poprzednia decyzja", shown only when there is one).
class TDecisionLineFrame : public TDecisionMemberFrame<TDecisionCodeElement>
{
public:
    QDoubleSpinBox *MassEdit = nullptr;
    QGroupBox *MassGB = nullptr;
    QGroupBox *PreviousMassGB = nullptr;
    QLabel *PreviousMass = nullptr;
    TDecisionCodePtr Previous;

    void ShowBean(const TBeanPtr &bean) override;

protected:
    void AddMassGroups();
    // The previous permit's line with the key of the inputs (nil: none).
    virtual TDecisionCodeElementPtr PreviousLine(const TDecisionCodeElement &probe) const = 0;
    void ShowPrevious();
};

class TDecisionCodeProducedFrame : public TDecisionLineFrame
{
public:
    TDecisionCodeProducedFrame();
    QButtonGroup *MethodGroup = nullptr;
    QComboBox *PlantCombo = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

protected:
    TDecisionCodeElementPtr PreviousLine(const TDecisionCodeElement &probe) const override;

private:
    void ApplyMethod();
};

class TDecisionCodeProcessingFrame : public TDecisionLineFrame
{
public:
    TDecisionCodeProcessingFrame();
    QButtonGroup *KindGroup = nullptr;
    QButtonGroup *MethodGroup = nullptr;
    QComboBox *PlantCombo = nullptr;
    QComboBox *RecyclingCombo = nullptr;
    QComboBox *DisposalCombo = nullptr;
    QComboBox *DecreeCombo = nullptr;
    TWasteCodePtr WasteCode;

    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

protected:
    TDecisionCodeElementPtr PreviousLine(const TDecisionCodeElement &probe) const override;

private:
    void ApplyKindAndMethod();
};

class TDecisionCodeWarehouseFrame : public TDecisionLimitFrame
{
public:
    TDecisionCodeWarehouseFrame();
    TWarehouseList UsableWarehouses;
    TDecisionCodePtr Previous;

protected:
    TDecisionWarehousePtr PreviousLimit(const TWarehouse &warehouse) override;
};
