/*
 * Edits transfers of communal waste whose mass is the sum of a list of batches. A template layered
 * over two base editors adds the batch page and the choice of the handing-over party's data; one
 * derived panel also keeps a list of sorted fractions, the other just sets a caption. FillControls
 * loads the entry into the grids, each grid change recomputes the masses, StoreControls writes
 * copies of the grid rows back to the entry, and AfterSave shows the entry's rows again. The
 * card's year decides which columns, captions and pages appear, with 2016 as the dividing year.
 */
#include "KeoCommunalKpoUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CommunalEditUnit.h"
#include "CommunalKeoRules.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoCommunalZseieUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char *const kCollectionOwnerHint =
    "Opcja pozwala na wprowadzanie w danych podmiotu przekazującego odpad (I kolumna KPO) danych firmy, dla "
    "której prowadzona jest ewidencja odpadów lub danych gminy wprowadzanych w zakładce \"Obsługiwane gminy\".";
const char *const kPszokOwnerHint =
    "Opcja pozwala na wprowadzanie w danych podmiotu przekazującego odpad (I kolumna KPO) danych firmy, dla "
    "której prowadzona jest ewidencja odpadów, danych gminy wprowadzanych w zakładce \"Obsługiwane gminy\" lub "
    "jednocześnie danych firmy oraz nazwy województwa oraz gminy, z terenu której odpady te zostały zebrane.";

// The year of the card's own period comes first, then that of the working period. With neither the
// result is 0, which passes the "before 2016" tests below.
int CardYear(const TKeoElement &entry)
{
    const TKeo *card = entry.keo.get();
    if (card && card->period)
        return PeriodYear(*card->period);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// An entry without a card is treated like kind 0, the collection card.
int CardKind(const TKeoElement &entry)
{
    return entry.keo ? entry.keo->communal_keo_type : 0;
}

// The line editor (child frame `frame`) of a line of `grid`, confirming into
// it; its record navigation walks the grid. `prepare` hands it what it needs.
void OpenOwnedElementEditor(TElementGrid &grid, int frame, const TBeanPtr &line, std::function<void()> confirmed,
                            const std::function<void(TBeanEditFrame &)> &prepare = {})
{
    MainServices().OpenChildFrame(frame);
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    // If the frame on top is no bean editor, nothing is prepared and the line stays as it is.
    if (!editor)
        return;
    PrepareElementEditor(*editor, std::move(confirmed));
    editor->ListFrame = nullptr;
    // A line the grid does not hold yet is a new one, so the editor must not treat it as existing.
    editor->EditExisting = grid.HoldsElement(line);
    // Stepping to another row also replaces OnSaved. Without that, confirming after a step would
    // still run the action tied to the row the editor was opened for.
    editor->StepOwnerRecord = [grid = &grid, editor](int key) -> TBeanPtr {
        TBeanPtr next = grid->StepSelection(key);
        if (next)
            editor->OnSaved = grid->ElementConfirmed(next);
        return next;
    };
    // Runs before ShowBean, so the editor already has its context when the line is displayed.
    if (prepare)
        prepare(*editor);
    editor->ShowBean(line);
    MainServices().UpdateRecordNavigation();
}

} // namespace

template <class Base> TCommunalKpoFrameOf<Base>::TCommunalKpoFrameOf(const QString &batchesCaption)
{
    // "Dane przekazującego na wydruku" on the page of the receiver and transport.
    auto *form = qobject_cast<QFormLayout *>(this->ContrahentPage->layout());
    // The order of the captions matters: a button's index is the value kept in owner_data_type, so
    // 0 is the company, 1 the commune and 2 both.
    FOwnerDataType =
        NewRadioRow(this->ContrahentPage,
                    {QStringLiteral("dane firmy"), QStringLiteral("dane gminy"), QStringLiteral("dane firmy i gminy")},
                    [this] { this->Changed(); });
    form->addRow(QStringLiteral("Dane przekazującego na wydruku"), RadioRowWidget(FOwnerDataType));

    BatchesPage = this->AddPage(batchesCaption);
    CaptionPanelCommunity = NewValueLabel(BatchesPage);
    CaptionPanelCommunity->setAlignment(Qt::AlignCenter);
    this->FieldsLayout->addRow(CaptionPanelCommunity);
    // Column positions are used elsewhere by number: counting from 0, the mass is column 2 and the
    // three recovery masses are 3 to 5, the range ShowBatchColumns resizes. Adding or moving a
    // column means changing those loops too.
    CommunalGrid = new TElementGrid(
        BatchesPage,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TCommunalElement>(QStringLiteral("Partia"), 100,
                                      [](const TCommunalElement &batch) { return batch.part_nr; }),
         NumberColumn<TCommunalElement>(QStringLiteral("Masa\n[Mg]"), 80, 4,
                                        [](const TCommunalElement &batch) { return batch.mass; }),
         NumberColumn<TCommunalElement>(QStringLiteral("Recykling\n[Mg]"), 80, 4,
                                        [](const TCommunalElement &batch) { return batch.recycling_mass; }),
         NumberColumn<TCommunalElement>(QStringLiteral("Ponowne\nużycie [Mg]"), 80, 4,
                                        [](const TCommunalElement &batch) { return batch.reuse_mass; }),
         NumberColumn<TCommunalElement>(QStringLiteral("Inny\nodzysk [Mg]"), 80, 4,
                                        [](const TCommunalElement &batch) { return batch.other_mass; })});
    CommunalGrid->setMinimumHeight(260);
    // NewBatch is virtual and is called when a batch is added, long after this constructor, so a
    // derived panel's version takes effect.
    CommunalGrid->NewElement = [this]() -> TBeanPtr { return NewBatch(); };
    // Copying a batch copies its pointer to the warehouse element, so that element is duplicated
    // as well. Otherwise a change made through the copy would reach the original batch's stock.
    CommunalGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        auto copy = std::make_shared<TCommunalElement>(static_cast<const TCommunalElement &>(bean));
        if (copy->warehouse_element)
            copy->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*copy->warehouse_element);
        return copy;
    };
    // The batch editor needs the entry the batch belongs to, which the batch itself is not asked
    // for.
    CommunalGrid->OpenEditor = [this](const TBeanPtr &batch, std::function<void()> confirmed) {
        OpenOwnedElementEditor(*CommunalGrid, fnCommunalEditFrame, batch, std::move(confirmed),
                               [this](TBeanEditFrame &editor) {
                                   if (auto *batchEditor = dynamic_cast<TCommunalEditFrame *>(&editor))
                                       batchEditor->SetEntry(this->Bean());
                               });
    };
    CommunalGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    CommunalGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć pozycję?"); };
    CommunalGrid->DeletedMessage = QStringLiteral("Pozycja została usunięta");
    // The totals are refreshed first, so the mass fields are up to date when the change is
    // announced.
    CommunalGrid->OnChanged = [this] {
        RefreshBatches();
        this->Changed();
    };
    this->FieldsLayout->addRow(CommunalGrid);
    FCommunalBilans = NewValueLabel(BatchesPage);
    this->AddFieldRow(QStringLiteral("Suma:"), FCommunalBilans, false);
}

template <class Base> TCommunalElementPtr TCommunalKpoFrameOf<Base>::NewBatch() const
{
    return std::make_shared<TCommunalElement>();
}

template <class Base> void TCommunalKpoFrameOf<Base>::ShowBatchColumns()
{
    // A width of 0 hides the column but keeps its position, so the numbering of the columns stays
    // valid.
    for (int column = 3; column <= 5; ++column)
        CommunalGrid->Grid->SetColumnWidth(column, 0);
}

template <class Base> void TCommunalKpoFrameOf<Base>::FillControls()
{
    Base::FillControls();
    TKeoElement &entry = *this->Bean();
    TKpo &kpo = this->Kpo();
    // The commune's setting as it stands now.
    CommuneInfo = LoadedCommuneInfoOfEntryCard(entry);
    const int year = CardYear(entry);
    const int kind = CardKind(entry);
    // A proposal is made just for an entry not stored yet; a stored card keeps the choice it was
    // saved with.
    if (entry.Id == 0)
        kpo.owner_data_type = DefaultOwnerDataType(entry, kpo);
    // The number of choices depends on the year and the card's kind. With two of them the third
    // button is hidden, and a value of 2 is shown as 0, since 2 < 2 fails.
    const int items = int(CommunalOwnerDataItems(year, kind).size());
    FOwnerDataType->button(2)->setVisible(items > 2);
    SetCheckedIndex(FOwnerDataType, kpo.owner_data_type < items ? kpo.owner_data_type : 0);
    RadioRowWidget(FOwnerDataType)->setToolTip(QString::fromUtf8(kind == 0 ? kCollectionOwnerHint : kPszokOwnerHint));
    CaptionPanelCommunity->setText(year < 2016 ? QStringLiteral("Lista przekazań odpadów komunalnych")
                                               : QStringLiteral("Lista przekazań"));
    ShowBatchColumns();
    // The grid must be filled before the refresh, because the totals are taken from the grid's
    // rows and not from the entry.
    CommunalGrid->Show(TBeanList(entry.communal_elements.begin(), entry.communal_elements.end()));
    RefreshBatches();
}

// Takes the batches from the grid, including changes not yet stored in the entry, and shows their
// totals in the mass fields, their labels and the sum below the grid.
template <class Base> void TCommunalKpoFrameOf<Base>::RefreshBatches()
{
    TCommunalElementList batches;
    for (const TBeanPtr &bean : CommunalGrid->Elements)
        batches.push_back(std::static_pointer_cast<TCommunalElement>(bean));
    const TCommunalBatchTotals totals = CommunalBatchTotals(batches);
    // Setting the spin boxes emits change signals, so Filling is raised to mark these as values
    // set by code. The earlier value is put back rather than false, because this may run while a
    // wider fill is still in progress.
    const bool filling = this->Filling;
    this->Filling = true;
    this->FMass->setValue(totals.mass);
    this->FDryMass->setValue(totals.dryMass);
    this->Filling = filling;
    this->FMassL->setText(FormatGridNumber(totals.mass, 4));
    this->FDryMassL->setText(FormatGridNumber(totals.dryMass, 4));
    FCommunalBilans->setText(FormatGridNumber(totals.mass, 4) + QStringLiteral(" Mg"));
}

template <class Base> void TCommunalKpoFrameOf<Base>::AfterMonthlySwitch()
{
    // The base goes first, so that whatever it does to the battery fields, they end up hidden.
    Base::AfterMonthlySwitch();
    // A communal card's transfer offers no battery options.
    this->SetFieldVisible(this->FCarBattery, false);
    this->SetFieldVisible(this->FBatteryFromOwner, false);
}

template <class Base> bool TCommunalKpoFrameOf<Base>::HasChanges()
{
    if (Base::HasChanges())
        return true;
    // Kpo() is used below, so an entry without a transfer card has to be left out first.
    if (!this->Bean() || !this->Bean()->kpo)
        return false;
    // Adding, editing or removing a batch is seen through the grid's own flag; the party's data
    // are compared with the stored value.
    return CommunalGrid->Changed || CheckedIndex(FOwnerDataType) != this->Kpo().owner_data_type;
}

template <class Base> void TCommunalKpoFrameOf<Base>::StoreControls()
{
    TKeoElement &entry = *this->Bean();
    // The batches are put into the entry before the base stores its controls, so the base already
    // works on an entry with the current list. The entry gets copies, which keeps the grid's rows
    // separate from it until AfterSave.
    entry.communal_elements.clear();
    for (const TBeanPtr &bean : CommunalGrid->Copies())
        entry.communal_elements.push_back(std::static_pointer_cast<TCommunalElement>(bean));
    Base::StoreControls();
    TKpo &kpo = this->Kpo();
    kpo.commune_info = CommuneInfoOfEntryCard(entry);
    // The battery options are hidden on this panel, so they are stored as false whatever the
    // hidden boxes hold.
    kpo.car_battery = false;
    kpo.battery_from_owner = false;
    // No checked button gives a negative index, stored as 0.
    kpo.owner_data_type = std::max(0, CheckedIndex(FOwnerDataType));
}

template <class Base> void TCommunalKpoFrameOf<Base>::AfterSave()
{
    Base::AfterSave();
    const TKeoElement &entry = *this->Bean();
    // StoreControls gave the entry copies, so the grid still holds the older rows. Showing the
    // entry's list again makes the next edit start from the saved batches.
    CommunalGrid->Show(TBeanList(entry.communal_elements.begin(), entry.communal_elements.end()));
    RefreshBatches();
}

template <class Base> QString TCommunalKpoFrameOf<Base>::NumberPattern() const
{
    const TKeoElementPtr entry = this->Bean();
    if (!entry)
        return {};
    // The setting loaded by FillControls is preferred; the lookup through the entry's card serves
    // when none has been loaded.
    const TCommuneInfoPtr info = CommuneInfo ? CommuneInfo : CommuneInfoOfEntryCard(*entry);
    return CommunalGivenNumberPattern(info.get(), CardKind(*entry));
}

// The template's bodies are in this source file, so other units can link just the bases
// instantiated here. A panel over a third base needs its own line.
template class TCommunalKpoFrameOf<TKeoElementKpoBaseFrame>;
template class TCommunalKpoFrameOf<TKeoElementKpoOrgFrame>;

// ================================================================ panel 169

TKeoCommunalKpoFrame::TKeoCommunalKpoFrame() : TCommunalKpoFrameOf(QStringLiteral("Przekazane\nkomunalne"))
{
    SortPage = AddPage(QStringLiteral("Odpady\nwysortowane"));
    SortCaption = NewValueLabel(SortPage);
    SortCaption->setAlignment(Qt::AlignCenter);
    FieldsLayout->addRow(SortCaption);
    using TSort = TCommunalSorting;
    SortGrid = new TElementGrid(
        SortPage,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TSort>(QStringLiteral("Kod odpadu"), 100,
                           [](const TSort &line) { return line.wastecode ? line.wastecode->code.text() : QString(); }),
         NumberColumn<TSort>(QStringLiteral("Masa\n[Mg]"), 80, 4, [](const TSort &line) { return line.mass; }),
         NumberColumn<TSort>(QStringLiteral("Recykling\n[Mg]"), 80, 4,
                             [](const TSort &line) { return line.recycling_mass; }),
         NumberColumn<TSort>(QStringLiteral("Ponowne\nużycie [Mg]"), 80, 4,
                             [](const TSort &line) { return line.reuse_mass; }),
         NumberColumn<TSort>(QStringLiteral("Inny\nodzysk [Mg]"), 80, 4,
                             [](const TSort &line) { return line.other_mass; })});
    SortGrid->setMinimumHeight(260);
    // A plain copy shares the waste code with the original line, which is enough because the code
    // is a catalogue object and not part of the line.
    SortGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        return std::make_shared<TSort>(static_cast<const TSort &>(bean));
    };
    SortGrid->OpenEditor = [this](const TBeanPtr &line, std::function<void()> confirmed) {
        OpenOwnedElementEditor(*SortGrid, fnCommunalSortingFrame, line, std::move(confirmed));
    };
    SortGrid->NoSelectionToEditMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    SortGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć odpad na liście");
    SortGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć odpad z listy?"); };
    SortGrid->DeletedMessage = QStringLiteral("Odpad został usunięty");
    SortGrid->OnChanged = [this] { Changed(); };
    // "Dodaj" asks for the code first.
    QObject::disconnect(SortGrid->AddBtn, &QPushButton::clicked, SortGrid, nullptr);
    // The grid's own handler has been disconnected, as a fraction cannot be created before its
    // code is known. The line reaches the grid later, through SortCodeChosen.
    connect(SortGrid->AddBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddSortBtnClick(); }); });
    FieldsLayout->addRow(SortGrid);
}

void TKeoCommunalKpoFrame::FillControls()
{
    TCommunalKpoFrameOf::FillControls();
    const TKeoElement &entry = *Bean();
    const TWasteCode *code = WasteCode();
    // The fractions sorted out of mixed waste, for the reports before 2016.
    const bool sorted = code && (code->Id == 3727 || code->Id == 4043 || code->Id == 4049) && CardYear(entry) < 2016;
    // The page needs both conditions: one of the three codes and a card year below 2016. The same
    // code on a 2016 card hides it.
    ShowPage(SortPage, sorted);
    SortCaption->setText(code ? QStringLiteral("Odpady wysortowane z ") + code->code.text() : QString());
    // Filled even when the page is hidden. StoreControls rebuilds the entry's list from this grid,
    // so an unfilled grid would wipe fractions the entry already has.
    SortGrid->Show(TBeanList(entry.communal_sortings.begin(), entry.communal_sortings.end()));
}

bool TKeoCommunalKpoFrame::HasChanges()
{
    return TCommunalKpoFrameOf::HasChanges() || (Bean() && Bean()->kpo && SortGrid->Changed);
}

void TKeoCommunalKpoFrame::StoreControls()
{
    // The communal card's number kind, by the commune's pattern when it keeps one.
    if (CanNumberAutomatically() && FNumber->text().isEmpty())
        TakeNumber(FNumber, dkKpoReceipt);
    // The number is taken before this call, so the base stores the number field already filled in.
    TCommunalKpoFrameOf::StoreControls();
    TKeoElement &entry = *Bean();
    // Rebuilt from copies of the grid's rows, in the same way as the batches.
    entry.communal_sortings.clear();
    for (const TBeanPtr &bean : SortGrid->Copies())
        entry.communal_sortings.push_back(std::static_pointer_cast<TCommunalSorting>(bean));
}

void TKeoCommunalKpoFrame::AfterSave()
{
    TCommunalKpoFrameOf::AfterSave();
    const TKeoElement &entry = *Bean();
    SortGrid->Show(TBeanList(entry.communal_sortings.begin(), entry.communal_sortings.end()));
}

void TKeoCommunalKpoFrame::AddSortBtnClick()
{
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // A list shared with the chooser, so it is emptied first; codes left from an earlier use would
    // otherwise be refused here as well.
    TWasteCodeList &listed = ExcludedWasteCodes();
    listed.clear();
    for (const TBeanPtr &bean : SortGrid->ShownElements())
        if (const TWasteCodePtr &code = std::static_pointer_cast<TCommunalSorting>(bean)->wastecode)
            listed.push_back(CachedWasteCode(code->Id));
    ExcludedWasteCodeText() = QStringLiteral("Wybrany kod już jest na liście");
    // The chooser reports back through this callback, so the work goes on in SortCodeChosen after
    // the user picks a code.
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { SortCodeChosen(); }); };
}

// Checks the picked code and turns it into a new fraction. Each refusal returns before the chooser
// is closed, so the user can pick another code at once.
void TKeoCommunalKpoFrame::SortCodeChosen()
{
    const TWasteCodePtr code = ChosenWasteCode();
    if (!code)
        return;
    // Levels 0 and 1 are groups of codes, which cannot stand on a fraction.
    if (code->level <= 1) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod z listy, a nie grupę kodów"));
        return;
    }
    // One of the two flags is enough: a code that is packaging waste but not construction waste is
    // accepted.
    if (!code->construction_waste && !code->package_waste) {
        MainServices().ShowInfo(
            QStringLiteral("Można wybierać tylko kody dostępne dla działu V i VI sprawozdania kwartalnego"));
        return;
    }
    auto line = std::make_shared<TCommunalSorting>();
    line->wastecode = code;
    // The fraction's editor takes the chooser's place.
    MainServices().CloseChildFrame();
    // The line carries just its code at this point; the masses are entered in the fraction's
    // editor.
    SortGrid->AddElement(line);
}

bool TKeoCommunalKpoFrame::CanNumberAutomatically() const
{
    return TKeoElementKpoBaseFrame::CanNumberAutomatically() && Settings().KpoForeignNumber;
}

TCommunalElementPtr TKeoCommunalKpoFrame::NewBatch() const
{
    auto batch = std::make_shared<TCommunalElement>();
    const TKeoElementPtr entry = Bean();
    const TWasteCode *code = WasteCode();
    // The bio flag is carried over from the waste code just for cards before 2016, and not when
    // the code has a last sorted sub-code. Otherwise the batch keeps its default.
    if (entry && code && CardYear(*entry) < 2016 && !code->LastCommunalSortedSubCode())
        batch->bio = code->bio;
    return batch;
}

void TKeoCommunalKpoFrame::ShowBatchColumns()
{
    // From 2016 the reports ask no recovery of the batches.
    const bool recovery = Bean() && CardYear(*Bean()) < 2016;
    // The width is set in both directions, because one panel shows entries of different years in
    // turn. A 2015 card gives 80 and a 2016 card gives 0, so going back to 2015 has to bring the
    // columns back.
    for (int column = 3; column <= 5; ++column)
        CommunalGrid->Grid->SetColumnWidth(column, recovery ? 80 : 0);
}

// ================================================================ panel 358

TKeoElementCommunalKpoOrgFrame::TKeoElementCommunalKpoOrgFrame()
    : TCommunalKpoFrameOf(QStringLiteral("Przekazania\nkomunalne"))
{}
