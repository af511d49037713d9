/*
 * Edits one equipment processing entry together with the waste it produced, and, in a second
 * frame, a single line of that waste. ShowBean copies the entry's lines into Lines; adding,
 * editing, deleting and applying a scheme then work on Lines, and SaveBean carries the result back
 * to the entry. The line editor writes into the line it was given and reports through OnSaved,
 * which adds a new line to the list. Lines with an id of 0 or less are not stored yet, while
 * stored ones are flagged as Deleted and removed on save. In both frames m_showing keeps the
 * filling of fields from being taken for the user's changes.
 */
#include "BdoKezProcessingUnits.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CoupledDryMassFields.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoElementProcessingUnit.h"
#include "KezBFUnit.h"
#include "KezseieProcessingUnits.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProcessingBatch.h"
#include "ProgramUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace {

const QString kNoLine = QStringLiteral("Należy zaznaczyć pozycję na liście");

QString PeriodText()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->period_name.text() : QString();
}

// A line BDO holds that is flagged for deletion still shows while its
// deletion waits (state 2, 3 or 5).
bool ShownWhileFlagged(const TNewKezManagedElement &line)
{
    return line.entry_status == 2 || line.entry_status == 3 || line.entry_status == 5;
}

} // namespace

// ================================================================ 566

TBdoKezProcessingZseieFrame::TBdoKezProcessingZseieFrame(QWidget *parent) : TBaseBdoKezElementFrame(parent)
{
    AddPage(QStringLiteral("Przetworzono"));
    BuildEquipmentFields(QStringLiteral("Przetwarzanie ZSEiE"), false);
    FCaption = new QLabel(FieldsPanel);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    QFont bold = FCaption->font();
    bold.setBold(true);
    FCaption->setFont(bold);
    FieldsLayout->insertRow(1, FCaption);
    // valueChanged also fires when the program sets the value, not just on typing; FMassChange
    // therefore checks m_showing.
    connect(FMass, &QDoubleSpinBox::valueChanged, this, [this] { FMassChange(); });

    const TZseieProcessingRows place = AddZseieProcessingRows(
        FieldsPanel, [this](const QString &caption, QWidget *control) { AddFieldRow(caption, control, false); },
        [this] { FMethodTypeClick(); }, [this] { Changed(); });
    FMethodType = place.MethodType;
    FPlant = place.Plant;
    FRecycledMethod = place.RecycledMethod;
    FDecree = place.Decree;
    FZseieType = place.Origin;
    auto *schemeBox = new QGroupBox(QStringLiteral("Schemat przetwarzania"), FieldsPanel);
    auto *schemeRow = new QHBoxLayout(schemeBox);
    FScheme = new QComboBox(schemeBox);
    FScheme->setObjectName(QStringLiteral("FScheme"));
    UseSchemeBtn = new QPushButton(QStringLiteral("Zastosuj"), schemeBox);
    UseSchemeBtn->setObjectName(QStringLiteral("UseSchemeBtn"));
    schemeRow->addWidget(FScheme, 1);
    schemeRow->addWidget(UseSchemeBtn);
    FieldsLayout->addRow(schemeBox);
    // activated comes from the user's choice and not from setCurrentIndex, so ShowBean can set the
    // scheme without waking the handler. It also comes when the same item is picked again, hence
    // the comparison with m_lastScheme.
    connect(FScheme, &QComboBox::activated, this, [this] { FSchemeItemSelectionChanged(); });
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    FPartNr = NewTextEdit(FieldsPanel, 20, [this] { Changed(); });
    FPartNr->setObjectName(QStringLiteral("FPartNr"));
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    // The group box of the base stands after the batch.
    FieldsLayout->removeWidget(ZseieGB);
    FieldsLayout->addRow(ZseieGB);
    BuildStateFields();

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    ProducedGrid = new TBeanGrid(FieldsPanel);
    ProducedGrid->setObjectName(QStringLiteral("ProducedGrid"));
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 29);
    TColumnConfig code =
        TextColumn<TNewKezManagedElement>(QStringLiteral("Kod odpadu"), 100, [](const TNewKezManagedElement &line) {
            return line.wastecode ? line.wastecode->code.text() : QString();
        });
    TColumnConfig mass =
        TextColumn<TNewKezManagedElement>(QStringLiteral("Masa [Mg]"), 95, [](const TNewKezManagedElement &line) {
            return FormatGridNumber(line.produced_mass, 4);
        });
    mass.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The share is worked out from the current FMass when the text is asked for, not kept in the
    // line. A change of the processed mass thus has to refresh the grid, which FMassChange does.
    TColumnConfig share =
        TextColumn<TNewKezManagedElement>(QStringLiteral("% partii"), 95, [this](const TNewKezManagedElement &line) {
            return BatchShareText(line.produced_mass, FMass->value());
        });
    share.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    ProducedGrid->SetColumns({number, code, mass, share});
    ProducedGrid->SetFilterRowVisible(false);
    // The cast holds because FillProducedGrid gives this model nothing but TNewKezManagedElement
    // lines. Column 1 is the waste code in the order passed to SetColumns.
    ProducedGrid->Model->CellHint = [](const TBean &bean, int column) {
        const auto &line = static_cast<const TNewKezManagedElement &>(bean);
        return column == 1 && line.wastecode ? line.wastecode->DescriptionForPeriod() : QString();
    };
    FieldsLayout->addRow(ProducedGrid);
    // The grid counts rows from 0 and the handler from 1: a click on the first row arrives as 0,
    // is passed as 1 and is looked up as ShownBean(0).
    connect(ProducedGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { ProducedGridClickCell(row + 1); });
    // The row is selected before the editor opens, since EditProducedElementBtnClick works on
    // SelectedLine.
    connect(ProducedGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        ProducedGridClickCell(row + 1);
        RunButtonHandler([this] { EditProducedElementBtnClick(); });
    });
    auto *buttons = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    AddProducedElementBtn = new QPushButton(QStringLiteral("Dodaj"), buttons);
    EditProducedElementBtn = new QPushButton(QStringLiteral("Edytuj"), buttons);
    DeleteProducedElementBtn = new QPushButton(QStringLiteral("Usuń"), buttons);
    for (QPushButton *b : {AddProducedElementBtn, EditProducedElementBtn, DeleteProducedElementBtn})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Suma:"), buttons));
    FProducedSum = new QLabel(QStringLiteral("-"), buttons);
    FProducedSum->setObjectName(QStringLiteral("FProducedSum"));
    row->addWidget(FProducedSum);
    FieldsLayout->addRow(buttons);
    connect(AddProducedElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddProducedElementBtnClick(); }); });
    connect(EditProducedElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { EditProducedElementBtnClick(); }); });
    connect(DeleteProducedElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteProducedElementBtnClick(); }); });
    resize(620, 640);
}

void TBdoKezProcessingZseieFrame::InitFrame()
{
    TBaseBdoKezElementFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
}

void TBdoKezProcessingZseieFrame::ResetFrame()
{
    TBaseBdoKezElementFrame::ResetFrame();
    ResetEquipmentFields();
    PopulateRecyclingMethodCombo(FRecycledMethod, PeriodText(), false);
    // The plants are reloaded before the combo is filled from them. The returned list is kept
    // because ChosenPlant and SelectMethods translate combo positions through it; list and combo
    // have to be replaced together.
    ReloadCachedList(clkPlants);
    Plants = PopulatePlantCombo(FPlant, false, 0);
    UseSchemeBtn->setProperty("glowStyle", 1);
}

int TBdoKezProcessingZseieFrame::MethodType() const
{
    // A negative group value counts as 0, which is processing in a plant.
    return std::max(0, RadioGroupValue(FMethodType));
}

TDecreePtr TBdoKezProcessingZseieFrame::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, Decrees);
}

TRecyclingMethodPtr TBdoKezProcessingZseieFrame::ChosenMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

TPlantPtr TBdoKezProcessingZseieFrame::ChosenPlant() const
{
    return ComboBean(FPlant, Plants);
}

void TBdoKezProcessingZseieFrame::SelectMethods(const TRecyclingMethod *method, const TPlant *plant)
{
    // Looks the bean up by id, as the entry or scheme may hold another object than the cached
    // list, and turns the list position into a combo index. Null becomes position -1, which
    // UseSchemeBtnClick uses to clear both choices.
    FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
        FRecycledMethod, method ? int(IndexOfBeanId(CachedRecyclingMethodList(), method->Id)) : -1));
    FPlant->setCurrentIndex(ComboIndexOfListPosition(FPlant, plant ? int(IndexOfBeanId(Plants, plant->Id)) : -1));
}

void TBdoKezProcessingZseieFrame::FillDecrees(const TDecree *current)
{
    const TNewKezZseieElementPtr entry = Bean();
    const TWasteCodePtr code = entry && entry->kezseie ? entry->kezseie->wastecode : nullptr;
    // Without a waste code both the combo and Decrees are emptied, so that ChosenDecree cannot
    // return a decree of the entry shown before.
    if (!code) {
        FDecree->clear();
        Decrees.clear();
        return;
    }
    // With no entry of its own, the only entry that applies is taken.
    Decrees = PopulateRdDecreeChoice(FDecree, *code, 0, WorkingContext().CurrentPeriod.get(), current);
}

// Shows plant and method for type 0 and the decree for type 1. The hidden fields keep their
// values; HasChanges and SaveBean look just at those of the chosen type. Switching to type 1
// refills the decrees around the one stored in the entry, so a decree picked but not saved is not
// carried over.
void TBdoKezProcessingZseieFrame::FMethodTypeClick()
{
    const bool inPlant = MethodType() == 0;
    SetFieldVisible(FPlant, inPlant);
    SetFieldVisible(FRecycledMethod, inPlant);
    SetFieldVisible(FDecree, !inPlant);
    if (!inPlant) {
        const TNewKezZseieElementPtr entry = Bean();
        FillDecrees(entry ? entry->decree.get() : nullptr);
    }
}

void TBdoKezProcessingZseieFrame::ShowBean(const TBeanPtr &bean)
{
    // Set before the base fills its fields and cleared on both ways out; left on, it would make
    // HasChanges answer false for good.
    m_showing = true;
    TBaseBdoKezElementFrame::ShowBean(bean);
    const TNewKezZseieElementPtr entry = Bean();
    if (!entry) {
        m_showing = false;
        return;
    }
    const TKezseiePtr card = entry->kezseie;
    const TWasteCodePtr code = card ? card->wastecode : nullptr;
    if (entry->Id == 0)
        Pager->setCurrentIndex(0);
    FCaption->setText(code ? code->code.text() : QString());
    // The card's schemes of equipment processing.
    Schemes.clear();
    const TWorkingContext &context = WorkingContext();
    // Without a code or a company no schemes are looked for, and the combo offers just "Brak".
    if (code && context.CurrentCompany)
        DataDao()->GetMatchingProcessingSchemeList(*context.CurrentCompany, context.CurrentDepartment.get(), nullptr,
                                                   *code, 0, 2, Schemes);
    // The applied scheme comes from the entry, not from the combo. If it is missing from the
    // matching schemes, the combo falls back to index 0, yet the entry keeps its scheme on save
    // unless "Zastosuj" is pressed.
    AppliedScheme = entry->scheme;
    QStringList names;
    int chosen = -1;
    for (int i = 0; i < int(Schemes.size()); ++i) {
        names << Schemes[std::size_t(i)]->name;
        if (AppliedScheme && Schemes[std::size_t(i)]->Id == AppliedScheme->Id)
            chosen = i;
    }
    FillCombo(FScheme, QStringLiteral("Brak"), names);
    HideSchemesOfInapplicableDecrees(FScheme, 1, Schemes, code.get(), card ? card->period.get() : nullptr);
    FScheme->setCurrentIndex(chosen >= 0 ? ComboIndexOfListPosition(FScheme, chosen) : 0);
    // The starting point for FSchemeItemSelectionChanged, taken after the index is set.
    m_lastScheme = FScheme->currentIndex();
    // The produced waste is edited on copies until the save.
    Lines.clear();
    for (const TNewKezManagedElementPtr &line : entry->produced_entries) {
        // The copy is shallow: its bdo_kez_managed_element is the same object as in the entry's
        // line. Mass, date, code and the other plain values can be changed freely, but what is
        // loaded or written into the BDO element is seen from both.
        auto copy = std::make_shared<TNewKezManagedElement>(*line);
        if (copy->bdo_kez_managed_element)
            ServiceInstance<TBdoKezBF>()->LoadBdoKezManagedElement(*copy->bdo_kez_managed_element);
        Lines.push_back(copy);
    }
    // The method type can be switched only for a code that has decrees in rd_decrees_1. The stored
    // value is still shown in the disabled group.
    const bool hasDecrees = code && !code->rd_decrees_1.empty();
    RadioGroupBox(FMethodType)->setEnabled(hasDecrees);
    SetRadioGroupValue(FMethodType, entry->method_type);
    SetRadioGroupValue(FZseieType, entry->zseie_origin);
    SelectMethods(entry->recycling_method.get(), entry->plant.get());
    // Called after the group is set, because it reads the type from there to decide which fields
    // show and whether to fill the decrees.
    FMethodTypeClick();
    ShowEquipmentFields(*entry);
    FPartNr->setText(entry->part_nr ? entry->part_nr->name.text() : QString());
    // The old selection pointed at a copy that is no longer in Lines.
    SelectedLine.reset();
    FillProducedGrid();
    UseSchemeBtn->setProperty("glowStyle", 1);
    UpdateButtonCaptions();
    m_showing = false;
    // Cleared last, since filling the fields above may have raised it.
    Modified = false;
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
}

// Leaves out flagged lines except those in the waiting states: a Deleted line with entry_status 3
// still has a row, one with entry_status 1 has none.
TNewKezManagedElementList TBdoKezProcessingZseieFrame::ShownLines() const
{
    TNewKezManagedElementList shown;
    for (const TNewKezManagedElementPtr &line : Lines)
        if (!line->Deleted || ShownWhileFlagged(*line))
            shown.push_back(line);
    return shown;
}

// Rows and sum follow different rules. With a line of 2 Mg and a flagged one of 1 Mg in state 3,
// the grid shows two rows but the sum is 2. The model gets raw pointers owned by Lines, so this
// has to run after lines are added or removed, before the grid uses its old pointers again.
void TBdoKezProcessingZseieFrame::FillProducedGrid()
{
    std::vector<TBean *> beans;
    double sum = 0;
    for (const TNewKezManagedElementPtr &line : ShownLines())
        beans.push_back(line.get());
    for (const TNewKezManagedElementPtr &line : Lines)
        if (!line->Deleted)
            sum += line->produced_mass;
    ProducedGrid->Model->SetBeans(std::move(beans));
    // The selection goes by id and not by pointer, which is why a new line is given a temporary id
    // before it is shown.
    ProducedGrid->Model->SetSelectedId(SelectedLine ? SelectedLine->Id : -1);
    FProducedSum->setText(BatchSumText(sum, FMass->value()));
}

void TBdoKezProcessingZseieFrame::ProducedGridClickCell(int row)
{
    // Finds the owning pointer in Lines by the address of the clicked bean. The row number cannot
    // index Lines directly, because flagged lines may be missing from the grid. A row out of range
    // leaves the selection alone.
    const TBeanGridModel &model = *ProducedGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    const TBean *bean = model.ShownBean(row - 1);
    for (const TNewKezManagedElementPtr &line : Lines)
        if (line.get() == bean)
            SelectedLine = line;
    ProducedGrid->Model->SetSelectedId(SelectedLine ? SelectedLine->Id : -1);
}

// ---------------------------------------------------------------- scheme and masses

void TBdoKezProcessingZseieFrame::FSchemeItemSelectionChanged()
{
    // Only another choice asks for "Zastosuj".
    if (FScheme->currentIndex() != m_lastScheme && m_lastScheme >= 0)
        UseSchemeBtn->setProperty("glowStyle", 2);
    // Kept up to date by each choice, so going from item 1 to 2 marks the button, and picking 2
    // again changes nothing. The entry's lines and AppliedScheme stay as they are until the button
    // is pressed.
    m_lastScheme = FScheme->currentIndex();
}

// Replaces the produced lines with those of the chosen scheme. If the choice gives no scheme, the
// old lines still go and nothing takes their place, while method, plant and decree stay as they
// were. Nothing is stored here: the entry changes in SaveBean.
void TBdoKezProcessingZseieFrame::UseSchemeBtnClick()
{
    const TNewKezZseieElementPtr entry = Bean();
    if (!entry)
        return;
    AppliedScheme = ComboBean(FScheme, Schemes);
    // Lines never stored go; stored ones wait for the save to be deleted.
    std::erase_if(Lines, [](const TNewKezManagedElementPtr &line) { return line->Id <= 0; });
    for (const TNewKezManagedElementPtr &line : Lines)
        line->Deleted = true;
    if (AppliedScheme) {
        // Loads the elements of the scheme, which the loop below walks through.
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        // The type comes first, because FMethodTypeClick reads it and fills the decrees with the
        // entry's own choice. The scheme's decree is set after that; in the reverse order it would
        // be overwritten.
        SetRadioGroupValue(FMethodType, AppliedScheme->method_type);
        FMethodTypeClick();
        // Both choices are cleared first, so a scheme of type 1 leaves no plant or method behind
        // in the hidden fields.
        SelectMethods(nullptr, nullptr);
        if (AppliedScheme->method_type == 1)
            FillDecrees(AppliedScheme->decree.get());
        else
            SelectMethods(AppliedScheme->recycling_method.get(), AppliedScheme->plant.get());
        const double processed = FMass->value();
        for (const TProcessingSchemeElementPtr &element : AppliedScheme->elements) {
            auto line = std::make_shared<TNewKezManagedElement>();
            // The temporary id is worked out from Lines, so each new line has to be in the list
            // before the id of the next one is asked for.
            line->Id = NextTempBeanId(Lines);
            line->kezseie = entry->kezseie;
            line->type = 5;
            line->date = FDate->date();
            line->wastecode = element->wastecode;
            line->zseie = Group;
            line->entry_status = 255;
            line->percent = element->percent;
            line->dry_percent = element->dry_percent;
            // The masses are derived from the shares of the scheme and the mass in the form. The
            // shares stay in the line so that FMassChange can repeat the calculation when the
            // processed mass changes.
            FollowProcessedMass(processed, line->percent, line->dry_percent, line->produced_mass,
                                line->produced_dry_mass);
            Lines.push_back(line);
        }
    }
    UseSchemeBtn->setProperty("glowStyle", 1);
    SetSaveButtonStyle(2);
    SelectedLine.reset();
    FillProducedGrid();
    Changed();
}

void TBdoKezProcessingZseieFrame::FMassChange()
{
    // Showing an entry sets FMass too; without this guard the lines would be recalculated just by
    // opening it, and stored masses could change.
    if (m_showing)
        return;
    const double processed = FMass->value();
    for (const TNewKezManagedElementPtr &line : Lines)
        FollowProcessedMass(processed, line->percent, line->dry_percent, line->produced_mass, line->produced_dry_mass);
    FillProducedGrid();
}

// ---------------------------------------------------------------- lines

void TBdoKezProcessingZseieFrame::AddProducedElementBtnClick()
{
    const TNewKezZseieElementPtr entry = Bean();
    if (!entry)
        return;
    SelectedLine.reset();
    // The line is not put in Lines yet. Its id of 0 tells OnSaved that it is new, and if the
    // editor is left without saving, the list stays untouched.
    auto line = std::make_shared<TNewKezManagedElement>();
    line->type = 5;
    line->date = FDate->date();
    line->entry_status = 255;
    line->zseie = Group;
    OpenLineEditor(line);
}

void TBdoKezProcessingZseieFrame::EditProducedElementBtnClick()
{
    if (!SelectedLine) {
        MainServices().ShowInfo(kNoLine);
        return;
    }
    OpenLineEditor(SelectedLine);
}

void TBdoKezProcessingZseieFrame::OpenLineEditor(const TNewKezManagedElementPtr &line)
{
    MainServices().OpenChildFrame(fnBdoKezProcessingZseieElementFrame);
    // The editor is reached as the top frame just after opening. If another frame is on top, the
    // cast gives null and the line is left alone.
    auto *editor = dynamic_cast<TBdoKezProcessingZseieElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The capture copies the pointer, and it has to: the parameter may refer to SelectedLine or to
    // a local of AddProducedElementBtnClick, which can change or be gone by the time the editor
    // saves.
    editor->OnSaved = [this, line] {
        const TNewKezZseieElementPtr entry = Bean();
        // A new line joins the list with a temporary id until the save.
        if (line->Id == 0) {
            // Done on the first save of a new line; on a further save the line already has its
            // temporary id and is not added twice.
            line->Id = NextTempBeanId(Lines);
            line->kezseie = entry ? entry->kezseie : nullptr;
            Lines.push_back(line);
        }
        SelectedLine = line;
        FillProducedGrid();
        Changed();
    };
    // The editor gets the date as it is now. If the processing date is moved later on,
    // ValidateInput of this frame checks the lines against it again.
    editor->ProcessingDate = FDate->date();
    editor->ShowBean(line);
    editor->EditExisting = false;
    MainServices().UpdateRecordNavigation();
}

void TBdoKezProcessingZseieFrame::DeleteProducedElementBtnClick()
{
    if (!SelectedLine) {
        MainServices().ShowInfo(kNoLine);
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć?")) != mrYes)
        return;
    // A line that was never stored can simply be dropped. A stored one has to stay in Lines with
    // its flag, because SaveBean finds there what to remove from BDO or from the local data.
    if (SelectedLine->Id <= 0)
        std::erase(Lines, SelectedLine);
    else
        SelectedLine->Deleted = true;
    SelectedLine.reset();
    FillProducedGrid();
    Changed();
}

// ---------------------------------------------------------------- checks and save

bool TBdoKezProcessingZseieFrame::HasChanges()
{
    const TNewKezZseieElementPtr entry = Bean();
    if (!entry || m_showing)
        return false;
    bool linesChanged = false;
    // An id of 0 or less means a line added since the last save. Modified is set by the line
    // editor, Deleted by the delete button or a newly applied scheme.
    for (const TNewKezManagedElementPtr &line : Lines)
        linesChanged = linesChanged || line->Id <= 0 || line->Modified || line->Deleted;
    const bool inPlant = MethodType() == 0;
    // Compares just the fields of the chosen type, so a plant left in a hidden combo does not
    // count as a change when a decree is used.
    const bool processChanged =
        MethodType() != entry->method_type ||
        (inPlant ? IdOf(ChosenMethod()) != IdOf(entry->recycling_method) || IdOf(ChosenPlant()) != IdOf(entry->plant)
                 : IdOf(ChosenDecree()) != IdOf(entry->decree));
    // Masses are compared with a tolerance of half the fourth decimal: 1.23452 against 1.2345 is
    // no change, 1.2346 is one.
    return linesChanged || processChanged || IdOf(AppliedScheme) != IdOf(entry->scheme) ||
           FDate->date() != entry->date.date() ||
           FPartNr->text().trimmed() != (entry->part_nr ? entry->part_nr->name.text() : QString()) ||
           std::abs(FMass->value() - entry->mass) >= 0.00005 || IdOf(Group) != IdOf(entry->zseie) ||
           RadioGroupValue(FZseieType) != entry->zseie_origin;
}

bool TBdoKezProcessingZseieFrame::ValidateInput()
{
    // Takes away the mark of an earlier refusal. The checks then stop at the first failure, so one
    // message and at most one marked field result.
    MarkError(nullptr);
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    if (!Group)
        return refuse(ZseieGB, QStringLiteral("Należy wybrać grupę i rodzaj sprzętu ZSEiE"));
    for (const TNewKezManagedElementPtr &line : Lines)
        if (!line->Deleted && line->produced_mass == 0)
            return refuse(ProducedGrid, QStringLiteral("Masa wytworzonych odpadów musi być większa od 0"));
    for (const TNewKezManagedElementPtr &line : Lines)
        if (!line->Deleted) {
            // The line editor checks this as well, but against the processing date of that moment;
            // the date may have been moved since, and lines made from a scheme never went through
            // the editor.
            const QString refusal = ProducedBeforeProcessingRefusal(line->date, FDate->date());
            if (!refusal.isEmpty())
                return refuse(ProducedGrid, refusal);
        }
    if (FMass->value() == 0)
        return refuse(FMass, QStringLiteral("Masa musi być większa od 0"));
    TBatchProcess process;
    process.MethodType = MethodType();
    process.MethodChosen = ChosenMethod() != nullptr;
    process.DecreeChosen = ChosenDecree() != nullptr;
    process.PlantChosen = ChosenPlant() != nullptr;
    const QString refusal = BatchProcessRefusal(process);
    // With type 0 and a method chosen, the plant is the field to mark. In the other cases the
    // message comes without a marked field.
    if (!refusal.isEmpty())
        return refuse(process.MethodType == 0 && process.MethodChosen ? FPlant : nullptr, refusal);
    return true;
}

// Sends the lines to BDO one by one and goes on after a failure, so one refused line does not hold
// back the rest. It returns false if any of them was refused, and refusal keeps the message of the
// first. A repeated deletion that fails again does not count as a refusal.
bool TBdoKezProcessingZseieFrame::SendLines(const TKezseiePtr &card, QString &refusal)
{
    bool sent = true;
    for (const TNewKezManagedElementPtr &line : Lines) {
        line->zseie = Group;
        if (line->Deleted) {
            // Its deletion failed before: tried once more.
            if (line->bdo_synchronized && line->entry_status != 5)
                BdoApiKezBFInstance().RemoveWasteEntry(line);
            continue;
        }
        // The BDO element is made once and stays attached to the line, so a later save updates the
        // same object, with whatever BDO data it has gathered, instead of starting a new one.
        TBdoKezManagedElementPtr copy = line->bdo_kez_managed_element;
        if (!copy) {
            copy = std::make_shared<TBdoKezManagedElement>();
            copy->element_type = 0;
            line->bdo_kez_managed_element = copy;
        }
        copy->kez_zseie_group_id = card && Group ? card->BdoGroupId(*Group) : QString();
        copy->mass = line->produced_mass;
        copy->date = line->date;
        copy->wastecode = line->wastecode;
        copy->additional_info = line->comment.text();
        const TActionResult result = BdoApiKezBFInstance().SaveAndSendWasteEntry(line);
        if (!result.Success && sent) {
            sent = false;
            refusal = result.Message;
        }
    }
    return sent;
}

// Order matters here: form to entry, deletions, new ids, then the store or the sending, and the
// notices to others last. Expects an entry to be shown, as Bean() is used without a test.
void TBdoKezProcessingZseieFrame::SaveBean()
{
    const TNewKezZseieElementPtr entry = Bean();
    // Asked before the entry is stored, while an id of 0 still tells that it is new.
    const bool added = entry->Id == 0;
    const TKezseiePtr card = entry->kezseie;
    entry->scheme = AppliedScheme;
    entry->method_type = MethodType();
    entry->zseie_origin = std::max(0, RadioGroupValue(FZseieType));
    // The two types exclude each other. With type 1 the recycling method is taken from the decree
    // and the plant is cleared; otherwise plant and method come from the form and the decree is
    // cleared.
    if (entry->method_type == 1) {
        entry->decree = ChosenDecree();
        entry->recycling_method = entry->decree ? entry->decree->recycling_method : nullptr;
        entry->plant = nullptr;
    } else {
        entry->plant = ChosenPlant();
        entry->recycling_method = ChosenMethod();
        entry->decree = nullptr;
    }
    // Has to come before the batch number is filled, which takes its date from the entry.
    StoreEquipmentFields(*entry);
    const TWorkingContext &context = WorkingContext();
    if (!entry->part_nr)
        entry->part_nr = std::make_shared<TPartNr>();
    entry->part_nr->date = entry->date;
    // Trimmed first and then cut to 20 characters, the same limit as given to the field.
    entry->part_nr->name = FPartNr->text().trimmed().left(20);
    entry->part_nr->department = context.CurrentDepartment;
    entry->part_nr->period = context.CurrentPeriod;
    entry->part_nr->Modified = true;

    // Lines flagged for deletion, the last first.
    for (int i = int(Lines.size()) - 1; i >= 0; --i) {
        // Going backwards, an erase shifts just the lines already visited. The pointer is copied
        // rather than referenced, so the line lives on independently of its place in the list.
        const TNewKezManagedElementPtr line = Lines[std::size_t(i)];
        if (!line->Deleted)
            continue;
        // A line known to BDO must be removed there first, and a success is needed before it
        // leaves the list. One known locally is deleted from the local data; one with neither is
        // just dropped.
        if (line->bdo_synchronized) {
            // Refused: the line stays flagged and is tried again.
            if (!BdoApiKezBFInstance().RemoveWasteEntry(line).Success)
                continue;
        } else if (line->Id > 0) {
            ServiceInstance<TKezBF>()->DeleteManagedEntry(*line);
        }
        NotifyWasteEntryDeleted(line);
        Lines.erase(Lines.begin() + i);
    }
    std::vector<bool> newLines;
    for (const TNewKezManagedElementPtr &line : Lines) {
        // Remembers by position which lines are new, before their ids are reset and the store can
        // give them real ones. The notices below rely on it, so Lines must keep its order and
        // length until then.
        newLines.push_back(line->Id <= 0);
        line->zseie = Group;
        line->kezseie = card;
        // Stored as new rows: the temporary ids go.
        if (line->Id < 0)
            line->Id = 0;
    }
    // Lines whose deletion was refused stay in Lines for another try but are left out of the
    // entry. The entry and Lines share the same line objects from here on, so what the store or
    // BDO writes into a line shows in both.
    TNewKezManagedElementList stored;
    for (const TNewKezManagedElementPtr &line : Lines)
        if (!line->Deleted)
            stored.push_back(line);
    entry->produced_entries = stored;

    TActionResult sent;
    QString lineRefusal;
    bool linesSent = true;
    if (SaveLocally) {
        // A local save stores the BDO element if there is one but does not create it; that is left
        // to the branch that sends.
        if (entry->bdo_kez_zseie_element)
            ServiceInstance<TBdoKezBF>()->StoreBdoKezZseieElement(entry->bdo_kez_zseie_element);
        entry->entry_status = 1;
        // The state depends on whether BDO knows the line already: 8 if it does, 1 if not.
        for (const TNewKezManagedElementPtr &line : stored)
            line->entry_status = line->bdo_synchronized ? 8 : 1;
        ServiceInstance<TKezBF>()->StoreCollectedEntry(entry);
    } else {
        TBdoKezZseieElementPtr copy = entry->bdo_kez_zseie_element;
        if (!copy) {
            copy = std::make_shared<TBdoKezZseieElement>();
            copy->element_type = 2;
            entry->bdo_kez_zseie_element = copy;
        }
        copy->kez_zseie_group_id = card && Group ? card->BdoGroupId(*Group) : QString();
        copy->date = entry->date.date();
        copy->mass = entry->mass;
        copy->additional_info = entry->comment.text();
        copy->zseie_source = entry->zseie_origin;
        sent = BdoApiKezBFInstance().SaveAndSendEquipmentEntry(entry);
        // The lines are sent whatever the answer for the equipment entry was; both results are
        // weighed after the screen is refreshed.
        linesSent = SendLines(card, lineRefusal);
    }
    for (std::size_t i = 0; i < Lines.size() && i < newLines.size(); ++i) {
        if (Lines[i]->Deleted)
            continue;
        if (newLines[i])
            NotifyWasteEntryAdded(Lines[i]);
        else
            NotifyWasteEntryChanged(Lines[i]);
    }
    FCaption->setText(Group ? Group->FullSymbol() : QString());
    FBdoId->setText(entry->bdo_kez_zseie_element ? entry->bdo_kez_zseie_element->bdo_id : QString());
    ShowEntryStatusInEdit(entry->entry_status, FBdoStatus);
    // The values are copied into the list's own object, so pointers held to it stay valid.
    if (ListBean)
        *ListBean = *entry;
    Saved = true;
    ZseieGB->setEnabled(false);
    FillProducedGrid();
    // The entry's own refusal takes precedence. A refused line turns the result into a failure
    // just when the entry itself went through, so its message does not hide the more important
    // one.
    if (!SaveLocally && sent.Success && !linesSent) {
        sent.Success = false;
        sent.Message = lineRefusal;
    }
    // A null result tells a local save from one sent to BDO.
    FinishEntrySave(ListBean ? ListBean : entry, added, SaveLocally ? nullptr : &sent,
                    added ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane"));
}

// ================================================================ 579

TBdoKezProcessingZseieElementFrame::TBdoKezProcessingZseieElementFrame(QWidget *parent)
    : TBeanEditFrameOf<TNewKezManagedElement>(parent)
{
    // Handed to the fields as their change handler; while ShowBean fills them it does nothing.
    const auto changed = [this] {
        if (!m_showing)
            CheckModified();
    };
    auto *title = new QLabel(QStringLiteral("Wytworzony odpad"), FieldsPanel);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    FieldsLayout->addRow(title);
    FCaption = new QLabel(QStringLiteral("-"), FieldsPanel);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    FieldsLayout->addRow(FCaption);
    auto *codeBox = new QGroupBox(QStringLiteral("Kod i rodzaj odpadu"), FieldsPanel);
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->addWidget(new QLabel(QStringLiteral("Kod odpadu"), codeBox));
    FWastecodeL = NewValueLabel(codeBox);
    FWastecodeL->setObjectName(QStringLiteral("FWastecodeL"));
    codeRow->addWidget(FWastecodeL);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), codeBox);
    codeRow->addWidget(ChooseWasteCodeBtn);
    FSearchWastecode = new TLookupEdit(QStringLiteral("szukaj po kodzie lub rodzaju..."), codeBox);
    codeRow->addWidget(FSearchWastecode, 1);
    FieldsLayout->addRow(codeBox);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        TakeWasteCode(std::static_pointer_cast<TWasteCode>(bean));
        FSearchWastecode->clear();
    };
    FDate = NewDateEdit(FieldsPanel, changed);
    FDate->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The three number fields get empty handlers on purpose: Coupled is given the fields and the
    // change handler, so a change is judged with the values it holds.
    FProducedMass = NewNumberEdit(FieldsPanel, 4, [] {});
    FProducedMass->setObjectName(QStringLiteral("FProducedMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FProducedMass, false);
    FDryMassPercent = NewNumberEdit(FieldsPanel, 2, [] {});
    FDryMassPercent->setObjectName(QStringLiteral("FDryMassPercent"));
    AddFieldRow(QStringLiteral("Zawartość suchej\nmasy [%]"), FDryMassPercent, false);
    FProducedDryMass = NewNumberEdit(FieldsPanel, 4, [] {});
    FProducedDryMass->setObjectName(QStringLiteral("FProducedDryMass"));
    AddFieldRow(QStringLiteral("Sucha\nmasa [Mg]"), FProducedDryMass, false);
    // QDoubleSpinBox forces a value into its range, so a narrow one could alter a stored mass
    // merely by showing it.
    for (QDoubleSpinBox *edit : {FProducedMass, FDryMassPercent, FProducedDryMass})
        edit->setRange(-1e9, 1e9);
    Coupled = new TCoupledDryMassFields(FProducedMass, FDryMassPercent, FProducedDryMass, changed);
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    FComment->setObjectName(QStringLiteral("FComment"));
    FComment->setFixedHeight(60);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    FBdoStatus = new QLineEdit(FieldsPanel);
    FBdoId = new QLineEdit(FieldsPanel);
    for (QLineEdit *edit : {FBdoStatus, FBdoId})
        edit->setReadOnly(true);
    AddFieldRow(QStringLiteral("Status"), FBdoStatus, false);
    AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);
    resize(560, 480);
}

void TBdoKezProcessingZseieElementFrame::InitFrame()
{
    TBeanEditFrameOf<TNewKezManagedElement>::InitFrame();
    // The line is stored with its processing entry.
    SetDirectSave(false);
}

void TBdoKezProcessingZseieElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TNewKezManagedElement>::ResetFrame();
    LimitPickerToBdoRange(FDate);
    // The whole catalogue, read once it is there.
    const TWasteCodeList &codes = CachedWasteCodeList();
    if (FSearchWastecode->Beans().size() != codes.size())
        FSearchWastecode->SetBeans(TBeanList(codes.begin(), codes.end()));
}

void TBdoKezProcessingZseieElementFrame::ShowWasteCode(const TWasteCodePtr &code)
{
    // The code is kept in m_code and reaches the line in SaveBean. For a code without dry mass the
    // two dry fields are hidden, but their values are not cleared.
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    FCaption->setText(code ? code->code.text() : QStringLiteral("-"));
    const bool dry = code && code->dry_mass;
    SetFieldVisible(FDryMassPercent, dry);
    SetFieldVisible(FProducedDryMass, dry);
}

void TBdoKezProcessingZseieElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // A chapter or group is no code.
    if (!code || code->level < 2)
        return;
    // ShowWasteCode also serves ShowBean, where showing a stored code is no change; the check for
    // changes is therefore made here.
    ShowWasteCode(code);
    CheckModified();
}

void TBdoKezProcessingZseieElementFrame::ChooseWasteCodeBtnClick()
{
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The list of excluded codes is shared with the card list, which fills it with the codes
    // already in use. Here a code may be used again, so it is emptied.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr code = ChosenWasteCode();
        // A chapter or group is no code: the chooser stays.
        if (!code || code->level < 2)
            return;
        // The chosen code is already held in a local pointer before the chooser closes.
        MainServices().CloseChildFrame();
        TakeWasteCode(code);
    };
}

void TBdoKezProcessingZseieElementFrame::ShowBean(const TBeanPtr &bean)
{
    m_showing = true;
    TBeanEditFrameOf<TNewKezManagedElement>::ShowBean(bean);
    const TNewKezManagedElementPtr line = Bean();
    if (line) {
        // A line without a valid date leaves the field at the date it has.
        if (line->date.isValid())
            FDate->setDate(line->date);
        Coupled->Show(line->produced_mass, line->dry_percent, line->produced_dry_mass);
        SetMemoEditText(FComment, line->comment.text());
        // The id in the BDO element is preferred; if there is no element or its id is empty, the
        // one kept in the line itself is shown.
        FBdoId->setText(line->bdo_kez_managed_element && !line->bdo_kez_managed_element->bdo_id.isEmpty()
                            ? line->bdo_kez_managed_element->bdo_id
                            : line->bdo_id_ke);
        ShowEntryStatusInEdit(line->entry_status, FBdoStatus);
        ShowWasteCode(line->wastecode);
    }
    m_showing = false;
    Modified = false;
}

bool TBdoKezProcessingZseieElementFrame::HasChanges()
{
    const TNewKezManagedElementPtr line = Bean();
    if (!line || m_showing)
        return false;
    // Takes the values from Coupled instead of the rounded numbers in the boxes. The tolerances
    // are half of the last decimal shown: 0.005 for the percentage with two decimals, 0.00005 for
    // the masses with four. A content of 40.004 against 40 is no change, 40.01 is one.
    const TDryMassCoupling &values = Coupled->Values();
    return std::abs(values.Content - line->dry_percent) >= 0.005 ||
           std::abs(values.Mass - line->produced_mass) >= 0.00005 ||
           std::abs(values.DryMass - line->produced_dry_mass) >= 0.00005 || FDate->date() != line->date ||
           IdOf(m_code) != IdOf(line->wastecode) || MemoEditText(FComment).trimmed() != line->comment.text().trimmed();
}

bool TBdoKezProcessingZseieElementFrame::ValidateInput()
{
    MarkError(nullptr);
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    if (Coupled->Values().Mass == 0)
        return refuse(FProducedMass, QStringLiteral("Należy wprowadzić masę odpadu"));
    if (!m_code)
        return refuse(FSearchWastecode, QStringLiteral("Należy wybrać kod odpadu"));
    // The same day is allowed: with processing on the 10th, the 10th passes and the 9th is
    // refused. Without a valid processing date the check is skipped.
    if (ProcessingDate.isValid() && FDate->date() < ProcessingDate)
        return refuse(FDate, QStringLiteral("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    return true;
}

// Writes into the line object given by the processing frame. That is a line of its Lines list or a
// new one, so the change is stored no earlier than the save of the entry.
void TBdoKezProcessingZseieElementFrame::SaveBean()
{
    const TNewKezManagedElementPtr line = Bean();
    const TDryMassCoupling &values = Coupled->Values();
    line->date = FDate->date();
    line->dry_percent = values.Content;
    // A mass set by hand no longer follows the processed mass.
    if (std::abs(values.Mass - line->produced_mass) >= 0.00005)
        line->percent = 0;
    // Must follow the comparison above, which needs the old mass. A line of 2.5 Mg with 25 percent
    // that is saved as 2.6 gets percent 0, whereas a change of the comment alone keeps the 25.
    line->produced_mass = values.Mass;
    line->produced_dry_mass = values.DryMass;
    line->wastecode = m_code;
    line->comment = MemoEditText(FComment).trimmed();
    // Tells HasChanges of the processing frame that a stored line was edited; its id alone would
    // not show that.
    line->Modified = true;
    if (ListBean)
        *ListBean = *line;
    Saved = true;
}
