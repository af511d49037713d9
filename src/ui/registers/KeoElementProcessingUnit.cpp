/*
 * Edits one processing batch of a waste card with the wastes and products it yields, and stores
 * them together. ShowBean gives the bean lists of its own and fills the controls; after that the
 * process kind decides which method types are open, and the method type decides which methods,
 * decrees and communes are offered. A scheme can fill the same controls and the waste list in one
 * go. SaveBean works on a copy, and updates the shown bean, the card's bean and the caches after
 * the store returns, so an exception there leaves them unchanged. m_filling silences change
 * handling while code sets controls.
 */
#include "KeoElementProcessingUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentNumberUnit.h"
#include "EvidencePermissionBFUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoElementProcessingElementUnit.h"
#include "KeoElementProcessingProducedProductUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LockKeoBAUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

QString ProcessingShortDate(const QDate &date)
{
    return QLocale(QLocale::Polish).toString(date, QStringLiteral("dd.MM.yyyy"));
}

// Each button's id is its position in items, and Kind and Method read that id back, so the order
// of the captions carries meaning. The button group is a child of the box and lives as long as it
// does; the box comes back through the reference so that the caller can place it.
QButtonGroup *NewChoice(QWidget *parent, const QString &caption, const QStringList &items, QWidget *&box)
{
    auto *group = new QGroupBox(caption, parent);
    auto *layout = new QHBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], group);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    box = group;
    return buttons;
}

// A produced entry as the processing's list holds it: its warehouse line its own.
TKeoElementPtr CopyOfProduced(const TKeoElement &entry)
{
    // The copy constructor copies pointers, so without the second step both entries would edit one
    // warehouse line. The card and the waste code stay shared on purpose of identity: they are
    // looked at, not edited, through the entry.
    auto copy = std::make_shared<TKeoElement>(entry);
    if (copy->warehouse_element)
        copy->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*copy->warehouse_element);
    return copy;
}

// A list of copies of the beans, so that the editor never changes what the card holds.
template <typename T> std::vector<std::shared_ptr<T>> CopiesOf(const std::vector<std::shared_ptr<T>> &beans)
{
    // The copy goes one level deep: pointers inside a bean still lead to the same objects. Every
    // element is dereferenced, so the list must hold no nulls; an empty list gives an empty one.
    std::vector<std::shared_ptr<T>> copies;
    for (const auto &bean : beans)
        copies.push_back(std::make_shared<T>(*bean));
    return copies;
}

// Only the day can be edited, so the stored time of day is carried over: an entry stored at 14:20
// and moved to another day stays at 14:20. With no valid stored time the result is midnight.
QDateTime ProcessingDay(const QDate &day, const QDateTime &stored)
{
    return QDateTime(day, stored.isValid() ? stored.time() : QTime(0, 0));
}

} // namespace

// ================================================================ building

TKeoElementProcessingFrame::TKeoElementProcessingFrame()
{
    SetDirectSave(true);
    // The editor stays on the batch after a save.
    KeepOpen = true;
    // SaveBean shows its own toast, worded differently for an added and a changed batch.
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("Przetworzenie odpadów"));
    BuildBasicPage();
    BuildProducedPages();
    resize(860, 540);
}

TKeoElementProcessingFrame::~TKeoElementProcessingFrame() = default;

void TKeoElementProcessingFrame::BuildBasicPage()
{
    const auto changed = [this] { Changed(); };
    BasicDataPanel = AddPage(QStringLiteral("Przetworzono"));
    // The process and the batch on the left; the commune, the scheme and
    // where the waste was taken from on the right.
    BeginColumns();
    QWidget *box = nullptr;
    FProcessingType = NewChoice(FieldsPanel, QStringLiteral("Rodzaj przetwarzania"),
                                {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, box);
    FieldsLayout->addRow(box);
    FMethodType = NewChoice(FieldsPanel, QStringLiteral("Przetwarzanie"),
                            {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")}, box);
    FieldsLayout->addRow(box);
    FPlant = new QComboBox(FieldsPanel);
    LPlant = AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    // The method and the decree entry stand in one place; so do their captions.
    auto *captions = new QWidget(FieldsPanel);
    auto *captionRow = new QHBoxLayout(captions);
    captionRow->setContentsMargins(0, 0, 0, 0);
    LRecycledMethod = new QLabel(QStringLiteral("Metoda R"), captions);
    LDisposedMethod = new QLabel(QStringLiteral("Metoda D"), captions);
    captionRow->addWidget(LRecycledMethod);
    captionRow->addWidget(LDisposedMethod);
    auto *methods = new QWidget(FieldsPanel);
    auto *methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    FRecycledMethod = new QComboBox(methods);
    FDisposedMethod = new QComboBox(methods);
    FDecree = new QComboBox(methods);
    // The three combos share one row, and FMethodTypeClick leaves just one of them visible,
    // depending on the kind and the method type.
    for (QComboBox *combo : {FRecycledMethod, FDisposedMethod, FDecree}) {
        methodRow->addWidget(combo, 1);
        connect(combo, &QComboBox::activated, this, changed);
    }
    FieldsLayout->addRow(captions, methods);
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The mass has a handler of its own because the produced wastes with a percentage are rescaled
    // from it; the other fields merely report a change.
    FMass = NewMassEdit(FieldsPanel, 4, [this] { FMassChange(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPartNr = NewTextEdit(FieldsPanel, 20, changed);
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    NextColumn();
    FCommunalProcessing = new QCheckBox(QStringLiteral("Przetworzenie komunalne"), FieldsPanel);
    FieldsLayout->addRow(FCommunalProcessing);
    FCommune = new QComboBox(FieldsPanel);
    LCommune = AddFieldRow(QStringLiteral("Gmina"), FCommune, false);

    SchemeGroupBox = new QGroupBox(QStringLiteral("Schemat przetwarzania"), FieldsPanel);
    auto *schemeRow = new QHBoxLayout(SchemeGroupBox);
    FScheme = new QComboBox(SchemeGroupBox);
    UseSchemeBtn = new QPushButton(QStringLiteral("Zastosuj"), SchemeGroupBox);
    SetTag(UseSchemeBtn, 1);
    auto *schemeHint = new QLabel(QStringLiteral("(?)"), SchemeGroupBox);
    schemeHint->setToolTip(QStringLiteral(
        "Schemat przetwarzania można zdefiniować w zakładce Firma -> Schemat przetwarzania. Stosowanie schematu nie "
        "jest wymagane. Wszystkie dane przetwarzania (proces, instalację, wytworzone odpady) można wprowadzić bez "
        "użycia schematu."));
    schemeRow->addWidget(FScheme, 1);
    schemeRow->addWidget(UseSchemeBtn);
    schemeRow->addWidget(schemeHint);
    FieldsLayout->addRow(SchemeGroupBox);

    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, changed);
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    EndGroup();

    // idClicked and clicked come from the user and not from a button checked by code. Code that
    // sets these choices therefore calls FProcessingTypeClick itself, as ShowBean and
    // UseSchemeBtnClick do.
    connect(FProcessingType, &QButtonGroup::idClicked, this, [this] { FProcessingTypeClick(); });
    connect(FMethodType, &QButtonGroup::idClicked, this, [this] { FMethodTypeClick(); });
    connect(FPlant, &QComboBox::activated, this, [this] { FPlantChange(); });
    connect(FScheme, &QComboBox::activated, this, [this] { FSchemeChange(); });
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    connect(FCommunalProcessing, &QCheckBox::clicked, this, [this] { FCommunalProcessingClick(); });
    // The choice is kept in ChosenCommune as well as in the combo, because ReloadCommunes refills
    // the combo and needs to find the commune again.
    connect(FCommune, &QComboBox::activated, this, [this] {
        ChosenCommune = ComboBean(FCommune, Communes);
        Changed();
    });
}

void TKeoElementProcessingFrame::BuildProducedPages()
{
    ProducedPage = AddPage(QStringLiteral("Wytworzone\nodpady"));
    ProducedTab = Pager->count() - 1;
    // The share column is worked out from the mass now in FMass and is not stored in the entry. A
    // new batch mass therefore changes rows nobody edited, and the grid has to be refilled, which
    // RefreshGrids does.
    ProducedGrid = AddElementGrid<TKeoElement>(
        QString(), &TKeoElement::produced_entries,
        {RowNumberColumn(),
         TextColumn<TKeoElement>(
             QStringLiteral("Kod odpadu"), 100,
             [](const TKeoElement &e) { return e.WasteCode ? e.WasteCode->code.text() : QString(); }),
         NumberColumn<TKeoElement>(QStringLiteral("Masa [Mg]"), 95, 4,
                                   [](const TKeoElement &e) { return e.produced_mass; }),
         TextColumn<TKeoElement>(QStringLiteral("% partii"), 95,
                                 [this](const TKeoElement &e) { return ShareText(e.produced_mass); })
             .Align(Qt::AlignRight),
         TextColumn<TKeoElement>(QStringLiteral("Karta ewidencji"), 0,
                                 [](const TKeoElement &e) { return e.keo ? e.keo->GetDisplayName() : QString(); })},
        nullptr, fnKeoElementProcessingElementFrame);
    FProducedSumL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FProducedSumL, false);
    auto *producedHint = new QLabel(
        QStringLiteral("W tym miejscu można dodać odpad do wybranego schematu przetwarzania lub ustalić wytworzone "
                       "odpady bez użycia schematu przetwarzania. Jeśli odzysk jest całkowity, to lista "
                       "wytworzonych odpadów może być pusta."),
        FieldsPanel);
    producedHint->setWordWrap(true);
    FieldsLayout->addRow(producedHint);

    ProductsPage = AddPage(QStringLiteral("Wytworzone\nprodukty"));
    ProductsTab = Pager->count() - 1;
    ProducedProductsGrid = AddElementGrid<TWarehouseDocumentElement>(
        QString(), &TKeoElement::product_elements,
        {RowNumberColumn(),
         TextColumn<TWarehouseDocumentElement>(
             QStringLiteral("Nazwa produktu"), 160,
             [](const TWarehouseDocumentElement &l) { return l.product ? l.product->name.text() : QString(); }),
         NumberColumn<TWarehouseDocumentElement>(QStringLiteral("Masa [Mg]"), 95, 4,
                                                 [](const TWarehouseDocumentElement &l) { return l.mass; }),
         TextColumn<TWarehouseDocumentElement>(QStringLiteral("% partii"), 95,
                                               [this](const TWarehouseDocumentElement &l) { return ShareText(l.mass); })
             .Align(Qt::AlignRight)},
        nullptr, fnKeoElementProcessingProducedProductFrame);
    FProducedProductsSumL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FProducedProductsSumL, false);
    // The products of a batch are kept and stored, but not offered.
    Pager->setTabVisible(ProductsTab, false);

    for (TElementGrid *grid : {ProducedGrid, ProducedProductsGrid}) {
        grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
        grid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
        grid->DeletedMessage = QStringLiteral("Pozycja została usunięta");
        // Adding, editing or deleting a row changes the sums, so they are renewed before the form
        // is compared for changes.
        grid->OnChanged = [this] {
            RefreshGrids();
            Changed();
        };
        // The grid's own opener is captured by value before the member is replaced; calling
        // grid->OpenEditor inside the new one would recurse without end.
        const auto open = grid->OpenEditor;
        // The element editors get the processing's date as their earliest.
        grid->OpenEditor = [this, open](const TBeanPtr &element, std::function<void()> confirmed) {
            // A connected batch is view-only, and returning here stops any opening that goes
            // through OpenEditor, not just the disabled buttons.
            if (IsConnected())
                return;
            // The editor must be open first, since TopFrame is how it is found afterwards. The
            // bound is the date at this moment; FDate may still change later, which is why
            // ValidateInput compares the dates of the wastes again.
            open(element, std::move(confirmed));
            const QDate bound = DateEditValue(FDate);
            if (auto *editor = dynamic_cast<TKeoElementProcessingElementFrame *>(MainServices().TopFrame()))
                editor->LowerDateBound = bound;
            else if (auto *product =
                         dynamic_cast<TKeoElementProcessingProducedProductFrame *>(MainServices().TopFrame()))
                product->LowerDateBound = bound;
        };
    }
    // A plain copy would share the warehouse line with the listed entry, and edits in the element
    // editor would reach the list before they were confirmed.
    ProducedGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        return CopyOfProduced(static_cast<const TKeoElement &>(bean));
    };
    // A new waste starts with the batch's own date, which already satisfies the rule that it is
    // not produced before the processing.
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = 1;
        entry->date = ShownDate();
        return entry;
    };
    ProducedProductsGrid->NewElement = []() -> TBeanPtr {
        auto line = std::make_shared<TWarehouseDocumentElement>();
        line->origin = 9;
        line->date = QDate::currentDate();
        return line;
    };
    // Column 1 is the waste code, because the row number takes column 0. Moving columns above
    // means changing this index too.
    ProducedGrid->Grid->Model->CellHint = [](const TBean &bean, int column) -> QString {
        const auto &entry = static_cast<const TKeoElement &>(bean);
        return column == 1 && entry.WasteCode ? entry.WasteCode->DescriptionForPeriod() : QString();
    };
}

// ================================================================ context

TWasteCodePtr TKeoElementProcessingFrame::WasteCode() const
{
    // Goes from the entry through its card to the waste code, then takes the cached instance with
    // that id instead of the card's own, so that decrees loaded into it are seen by every later
    // call. A missing entry, card or code gives null, which callers have to test.
    const TKeoElementPtr entry = Bean();
    return entry && entry->keo && entry->keo->wastecode ? CachedWasteCode(entry->keo->wastecode->Id) : nullptr;
}

// 0 is recovery and 1 is disposal. checkedId is -1 while no button is checked, and that is read as
// 0.
int TKeoElementProcessingFrame::Kind() const
{
    return std::max(0, FProcessingType->checkedId());
}

// 0 is inside an installation, where a plant and a method are chosen; 1 is outside one, where a
// decree takes their place. No checked button is read as 0.
int TKeoElementProcessingFrame::Method() const
{
    return std::max(0, FMethodType->checkedId());
}

bool TKeoElementProcessingFrame::IsConnected() const
{
    const TKeoElementPtr entry = Bean();
    return entry && entry->connected;
}

// Joins the picked day with the time of day the bean already has.
QDateTime TKeoElementProcessingFrame::ShownDate() const
{
    return ProcessingDay(DateEditValue(FDate), Bean() ? Bean()->date : QDateTime());
}

// The list is new but its pointers are the grid's own, so a write through it, such as the one in
// ScaleProduced, changes the entries in the grid.
TKeoElementList TKeoElementProcessingFrame::ProducedEntries() const
{
    TKeoElementList entries;
    for (const TBeanPtr &bean : ProducedGrid->ShownElements())
        entries.push_back(std::static_pointer_cast<TKeoElement>(bean));
    return entries;
}

TWarehouseDocumentElementList TKeoElementProcessingFrame::ProducedProducts() const
{
    TWarehouseDocumentElementList lines;
    for (const TBeanPtr &bean : ProducedProductsGrid->ShownElements())
        lines.push_back(std::static_pointer_cast<TWarehouseDocumentElement>(bean));
    return lines;
}

// Share of the batch mass in percent with two decimals: 2.5 out of 10 gives 25. A batch mass of 0
// gives a dash and avoids the division.
QString TKeoElementProcessingFrame::ShareText(double mass) const
{
    const double processed = NumberEditValue(FMass);
    return processed > 0 ? FormatGridNumber(mass * 100 / processed, 2) : QStringLiteral("-");
}

// The entry stays linked until ShowBean finds that it belongs to another processing. SaveBean
// passes a copy of it to the store and then points it at the saved batch.
void TKeoElementProcessingFrame::SetLinkedReceivedEntry(const TKeoElementPtr &entry)
{
    LinkedReceived = entry;
}

// ================================================================ showing

void TKeoElementProcessingFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    Pager->setCurrentIndex(0);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    // The methods offered depend on the year of the working period, an empty string when there is
    // none. SelectMethods looks for its rows in these combos, so they have to be filled before a
    // batch is shown.
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
    // Plants is kept beside the combo because ChosenPlant turns the selected row back into a bean
    // through it.
    Plants = PopulatePlantCombo(FPlant, false, 0);
}

void TKeoElementProcessingFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // From here to the reset near the end the controls mix the previous batch with this one, so
    // neither the change check nor the rescaling of the wastes may run.
    m_filling = true;
    // A stored batch as it is stored now, its lists the editor's own.
    if (entry->Id > 0)
        DataDao()->LoadKeoElementDetails(entry, true);
    else
        entry->produced_entries = CopiesOf(entry->produced_entries);
    entry->product_elements = CopiesOf(entry->product_elements);
    entry->communal_elements = CopiesOf(entry->communal_elements);
    if (entry->warehouse_element)
        entry->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*entry->warehouse_element);
    // A batch without a part number gets the next free name. An existing number is copied, because
    // the original may be the cached one that others hold. Either way part_nr is not null
    // afterwards, and SaveBean relies on that.
    if (!entry->part_nr) {
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = NextFreePartNrName();
    } else {
        entry->part_nr = std::make_shared<TPartNr>(*entry->part_nr);
    }
    const TWasteCodePtr code = WasteCode();
    // The decrees have to be loaded before FillSchemes looks up the decrees of the schemes and
    // before FProcessingTypeClick counts them.
    if (code && !code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    entry->WasteCode = code;
    // The code of a produced waste is taken from its card. An entry with no card, or a card
    // without a code, keeps the WasteCode it has.
    for (const TKeoElementPtr &produced : entry->produced_entries)
        if (produced->keo && produced->keo->wastecode)
            produced->WasteCode = CachedWasteCode(produced->keo->wastecode->Id);
    Stock->SetWasteCode(code);
    // Set before FillSchemes, which selects the row of this scheme.
    AppliedScheme = entry->scheme;
    FillSchemes();

    SetCheckedIndex(FProcessingType, entry->has_disposal_method ? 1 : 0);
    SetCheckedIndex(FMethodType, entry->method_type == 1 ? 1 : 0);
    SetNumberEditValue(FMass, entry->manage_mass);
    SetNumberEditValue(FDryMass, entry->dry_manage_mass);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    SetDateEditValue(FDate, entry->date.date());
    FPartNr->setText(entry->part_nr->name);
    // Runs after both choices are set, since it reads them, shows the matching fields and may put
    // the method type back to 0. SelectMethods and the decree step below depend on the outcome and
    // must follow it.
    FProcessingTypeClick();
    BasicDataPanel->setEnabled(!entry->connected);
    SelectMethods(entry->recycling_method.get(), entry->disposal_method.get(), entry->plant.get());
    if (Method() == 1)
        FillDecrees(entry->decree.get());
    // The commune once the installation it is looked up by is chosen.
    ChosenCommune = entry->commune;
    Stock->Show(entry->warehouse_element);
    ProducedProductsGrid->Show(TBeanList(entry->product_elements.begin(), entry->product_elements.end()));
    ProducedGrid->Show(TBeanList(entry->produced_entries.begin(), entry->produced_entries.end()));
    // Comes after the plant is selected, because ReloadCommunes reads the plant and drops a chosen
    // commune that is missing from the plant's list.
    ShowCommunal();
    RefreshGrids();
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    // A connected batch can be looked at but not saved; the disabled basic page and grid buttons
    // belong to the same rule.
    SaveBeanBtn->setVisible(!entry->connected);
    for (TElementGrid *grid : {ProducedGrid, ProducedProductsGrid})
        for (QPushButton *button : {grid->AddBtn, grid->EditBtn, grid->DeleteBtn})
            button->setEnabled(!entry->connected);
    // A received entry is linked only to its own processing.
    if (LinkedReceived && !(LinkedReceived->cfsg_processing_element &&
                            (LinkedReceived->cfsg_processing_element == ListBean ||
                             (entry->Id > 0 && LinkedReceived->cfsg_processing_element->Id == entry->Id))))
        LinkedReceived.reset();
    m_filling = false;
    SetSaveButtonStyle(entry->Id == 0 && !entry->connected ? 2 : 1);
    // Comes last, so that filling the form does not by itself count as an edit.
    Modified = false;
}

// The period is that of the batch's card, with the working period as the fallback. Schemes keeps
// the order of the combo rows, shifted by one for the leading "wybierz".
void TKeoElementProcessingFrame::FillSchemes()
{
    const TPeriodPtr period = Bean() && Bean()->keo ? Bean()->keo->period : WorkingContext().CurrentPeriod;
    Schemes = FillProcessingSchemeChoice(FScheme, WasteCode(), period.get(), AppliedScheme.get());
}

// Rows are hidden in the drop-down and not removed, so a row number still leads to the same
// scheme. firstRow is the row of schemes[0]: with firstRow 1 the scheme at position 2 is row 3. A
// scheme without a decree stays visible.
void HideSchemesOfInapplicableDecrees(QComboBox *combo, int firstRow, const TProcessingSchemeList &schemes,
                                      TWasteCode *code, const TPeriod *period)
{
    // Hiding rows needs the combo's view to be a QListView; with another view, or with no waste
    // code, the function leaves the combo as it is.
    auto *list = qobject_cast<QListView *>(combo->view());
    if (!code || !list)
        return;
    // The returned counts are not used. The calls cover both process kinds and come before the
    // decree marks are read below.
    for (bool recovery : {true, false})
        code->CountVisibleRdDecrees(period, recovery);
    for (int i = 0; i < int(schemes.size()); ++i) {
        const TProcessingScheme &scheme = *schemes[std::size_t(i)];
        if (!scheme.decree)
            continue;
        // The decree is looked up by id in both lists of the code, since the mark to test is on
        // the code's own instance. A decree found in neither list leaves its scheme visible.
        TDecreePtr decree = BeanWithId(code->rd_decrees_1, scheme.decree->Id);
        if (!decree)
            decree = BeanWithId(code->rd_decrees_2, scheme.decree->Id);
        if (decree && decree->mark == dmNotApplicable)
            list->setRowHidden(firstRow + i, true);
    }
}

// Fills the combo and returns the schemes in the same order, so that row n stands for schemes[n -
// 1]. Callers must keep the returned list as long as they use the combo's index.
TProcessingSchemeList FillProcessingSchemeChoice(QComboBox *combo, const TWasteCodePtr &code, const TPeriod *period,
                                                 const TProcessingScheme *applied)
{
    TProcessingSchemeList schemes;
    const TWorkingContext &context = WorkingContext();
    // Without a waste code or a current company nothing is searched, and "wybierz" is the sole
    // row.
    if (code && context.CurrentCompany)
        for (int kind : {0, 1}) {
            TProcessingSchemeList found;
            DataDao()->GetMatchingProcessingSchemeList(*context.CurrentCompany, context.CurrentDepartment.get(),
                                                       nullptr, *code, kind, 0, found);
            schemes.insert(schemes.end(), found.begin(), found.end());
        }
    combo->clear();
    combo->addItem(QStringLiteral("wybierz"));
    for (const TProcessingSchemePtr &scheme : schemes)
        combo->addItem(scheme->name);
    HideSchemesOfInapplicableDecrees(combo, 1, schemes, code.get(), period);
    // With no applied scheme the position is -1, and adding 1 gives row 0, "wybierz". An applied
    // scheme at position 2 gives row 3.
    const int chosen = applied ? int(IndexOfBeanId(schemes, applied->Id)) : -1;
    combo->setCurrentIndex(chosen + 1);
    return schemes;
}

void TKeoElementProcessingFrame::SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal,
                                               const TPlant *plant)
{
    SelectProcessMethods({FRecycledMethod, FDisposedMethod, FPlant, &Plants}, Kind(), Method(), recycling, disposal,
                         plant);
}

// All three combos are first cleared, so nothing from an earlier batch or scheme survives. Outside
// an installation they stay that way; inside one, the plant and the method of the given kind are
// selected, and the method of the other kind is ignored even when it is passed.
void SelectProcessMethods(const TProcessMethodCombos &combos, int kind, int method, const TRecyclingMethod *recycling,
                          const TDisposalMethod *disposal, const TPlant *plant)
{
    combos.Recycling->setCurrentIndex(-1);
    combos.Disposal->setCurrentIndex(-1);
    combos.Plant->setCurrentIndex(-1);
    if (method != 0)
        return;
    // The position found is one in the cached list. It goes through ComboIndexOfListPosition
    // because a list position and a combo row need not be the same number.
    if (kind == 0 && recycling)
        combos.Recycling->setCurrentIndex(
            ComboIndexOfListPosition(combos.Recycling, int(IndexOfBeanId(CachedRecyclingMethodList(), recycling->Id))));
    if (kind == 1 && disposal)
        combos.Disposal->setCurrentIndex(
            ComboIndexOfListPosition(combos.Disposal, int(IndexOfBeanId(CachedDisposalMethodList(), disposal->Id))));
    if (plant)
        combos.Plant->setCurrentIndex(
            ComboIndexOfListPosition(combos.Plant, int(IndexOfBeanId(*combos.Plants, plant->Id))));
}

// The combo and Decrees are emptied together before the early return, so without a waste code
// ChosenDecree cannot pick up an entry of the previous batch. The list depends on Kind, and
// therefore has to be rebuilt whenever the kind changes.
void TKeoElementProcessingFrame::FillDecrees(const TDecree *current)
{
    const TWasteCodePtr code = WasteCode();
    FDecree->clear();
    Decrees.clear();
    if (!code)
        return;
    const TKeoElementPtr entry = Bean();
    const TPeriodPtr period = entry && entry->keo ? entry->keo->period : WorkingContext().CurrentPeriod;
    Decrees = PopulateRdDecreeChoice(FDecree, *code, Kind() == 0 ? 1 : 0, period.get(), current);
}

TDecreePtr TKeoElementProcessingFrame::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, Decrees);
}

TPlantPtr TKeoElementProcessingFrame::ChosenPlant() const
{
    return ComboBean(FPlant, Plants);
}

TRecyclingMethodPtr TKeoElementProcessingFrame::ChosenRecyclingMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

TDisposalMethodPtr TKeoElementProcessingFrame::ChosenDisposalMethod() const
{
    return ComboBean(FDisposedMethod, CachedDisposalMethodList());
}

void TKeoElementProcessingFrame::ShowCommunal()
{
    const TWasteCodePtr code = WasteCode();
    const TKeoElementPtr entry = Bean();
    const TPeriodPtr period = entry && entry->keo ? entry->keo->period : WorkingContext().CurrentPeriod;
    // Communal processing is offered for a communal code in periods from 2017 on: year 2017 passes
    // the test, 2016 does not.
    const bool offered = period && PeriodYear(*period) > 2016 && code && code->communal;
    SetFieldVisible(FCommunalProcessing, offered);
    // setChecked does not emit clicked, so FCommunalProcessingClick is not run and the commune
    // field has to be shown or hidden here.
    FCommunalProcessing->setChecked(entry && entry->commune);
    SetFieldVisible(FCommune, offered && FCommunalProcessing->isChecked());
    if (offered)
        ReloadCommunes();
}

// Outside an installation the communes of the company are offered, otherwise those of the chosen
// plant. With no plant chosen the list stays empty.
void TKeoElementProcessingFrame::ReloadCommunes()
{
    Communes.clear();
    if (Method() == 1) {
        DataDao()->GetCompanyCommuneList(Communes);
    } else if (const TPlantPtr plant = ChosenPlant()) {
        DataDao()->GetPlantCommuneList(*plant, Communes);
    }
    // The choice is looked up again by id, which swaps it for the instance in the new list. A
    // commune the new list lacks becomes null, so changing the plant can clear the choice, and
    // ValidateInput then asks for it.
    if (ChosenCommune)
        ChosenCommune = BeanWithId(Communes, ChosenCommune->Id);
    QStringList captions;
    for (const TCommunePtr &commune : Communes)
        captions << (commune ? commune->GetDisplayName() : QString());
    FillCombo(FCommune, QString(), captions);
    if (ChosenCommune)
        FCommune->setCurrentIndex(ComboIndexOfListPosition(FCommune, int(IndexOfBeanId(Communes, ChosenCommune->Id))));
}

// ================================================================ handlers

void TKeoElementProcessingFrame::Changed()
{
    // The user's edits on this form lead here; values set while m_filling is on are not edits.
    if (!m_filling)
        CheckModified();
}

// The option outside an installation needs at least one visible decree for the chosen kind. With
// decrees for recovery alone, switching to disposal disables the option and puts the method type
// back to 0.
void TKeoElementProcessingFrame::FProcessingTypeClick()
{
    const TWasteCodePtr code = WasteCode();
    const TKeoElementPtr entry = Bean();
    const TPeriodPtr period = entry && entry->keo ? entry->keo->period : WorkingContext().CurrentPeriod;
    const bool decrees = code && code->CountVisibleRdDecrees(period.get(), Kind() == 0) > 0;
    const bool enabled = !IsConnected() && decrees;
    for (QAbstractButton *button : FMethodType->buttons())
        button->setEnabled(enabled);
    if (!enabled)
        SetCheckedIndex(FMethodType, 0);
    // Called whether or not the method type changed, because the visible method combo and the
    // decree list depend on the kind as well.
    FMethodTypeClick();
}

void TKeoElementProcessingFrame::FMethodTypeClick()
{
    const int kind = Kind();
    const int method = Method();
    SetFieldVisible(FPlant, method == 0);
    FDecree->setVisible(method == 1);
    FRecycledMethod->setVisible(kind == 0 && method == 0);
    LRecycledMethod->setVisible(kind == 0);
    FDisposedMethod->setVisible(kind == 1 && method == 0);
    LDisposedMethod->setVisible(kind == 1);
    // The decrees differ between recovery and disposal, so they are refilled on each pass, with
    // the stored decree given as the current one.
    if (method == 1) {
        const TKeoElementPtr entry = Bean();
        FillDecrees(entry ? entry->decree.get() : nullptr);
    }
    // isHidden tells whether the box itself was hidden. isVisible would also be false while its
    // page or window is not shown, which is the case during filling.
    if (!FCommunalProcessing->isHidden() || !m_filling)
        ReloadCommunes();
    Changed();
}

// Inside an installation the communes come from the plant, so another plant means another list.
void TKeoElementProcessingFrame::FPlantChange()
{
    if (!FCommunalProcessing->isHidden())
        ReloadCommunes();
    Changed();
}

void TKeoElementProcessingFrame::FCommunalProcessingClick()
{
    SetFieldVisible(FCommune, FCommunalProcessing->isChecked());
    Changed();
}

// ShowBean sets the mass while the grid can still hold the previous batch's wastes; without this
// return those would be rescaled and the stored masses overwritten.
void TKeoElementProcessingFrame::FMassChange()
{
    if (m_filling)
        return;
    // The masses are rescaled first, because the sums and shares shown by RefreshGrids are
    // computed from them.
    ScaleProduced();
    RefreshGrids();
    Changed();
}

void TKeoElementProcessingFrame::ScaleProduced()
{
    const double mass = NumberEditValue(FMass);
    // Entries without a percentage keep the mass typed for them. For the others, a batch of 12.5
    // at 30 percent gives 3.75, and a dry share of 40 percent of that gives 1.5. The dry mass
    // starts from the produced mass already rounded to four decimals, so the two stored figures
    // agree with each other.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (produced->percent > 0) {
            produced->produced_mass = RoundHalfEven(4, mass * produced->percent / 100);
            produced->dry_produced_mass = RoundHalfEven(4, produced->produced_mass * produced->dry_percent / 100);
            produced->Modified = true;
        }
}

// Totals are shown as a share of the batch: wastes of 3.75 and 5 out of 12.5 give 70 %. The share
// is not capped, so more than 100 % can appear, and a batch mass of 0 shows a dash. Both grids are
// refilled because their share columns use the same mass.
void TKeoElementProcessingFrame::RefreshGrids()
{
    const double processed = NumberEditValue(FMass);
    const auto sumText = [processed](double sum) {
        return processed > 0 ? FormatGridNumber(sum * 100 / processed, 2) + QStringLiteral(" %") : QStringLiteral("-");
    };
    double produced = 0;
    for (const TKeoElementPtr &entry : ProducedEntries())
        produced += entry->produced_mass;
    double products = 0;
    for (const TWarehouseDocumentElementPtr &line : ProducedProducts())
        products += line->mass;
    FProducedSumL->setText(sumText(produced));
    FProducedProductsSumL->setText(sumText(products));
    ProducedGrid->Refill();
    ProducedProductsGrid->Refill();
}

void TKeoElementProcessingFrame::FSchemeChange()
{
    // A scheme picked is applied by "Zastosuj".
    ApplyGlowButtonTheme(UseSchemeBtn, 2);
}

// Communal cards are passed over. With several matches the last one is returned, so the card means
// something definite only when count is 1; callers have to look at count first.
TKeoPtr TKeoElementProcessingFrame::CardOfCode(const TWasteCode &code, int &count) const
{
    TKeoPtr card;
    count = 0;
    for (const TKeoPtr &cached : CachedList<TKeo>(clkKeoCards))
        if (cached->wastecode && cached->wastecode->Id == code.Id && !cached->communal) {
            card = cached;
            ++count;
        }
    return card;
}

void TKeoElementProcessingFrame::UseSchemeBtnClick()
{
    const int index = FScheme->currentIndex();
    // Row 0 and an empty selection mean no scheme; row 3 means Schemes[2]. Applying "wybierz"
    // therefore detaches the batch from its scheme.
    AppliedScheme = index >= 1 && index <= int(Schemes.size()) ? Schemes[std::size_t(index - 1)] : nullptr;
    // The question is asked only when there are wastes to lose; an empty list is replaced without
    // asking.
    if (!ProducedEntries().empty() &&
        MainServices().AskYesNo(QStringLiteral("Zastosowanie schematu spowoduje nadpisanie listy wytworzonych "
                                               "odpadów. Kontynuować?")) != mrYes) {
        Changed();
        return;
    }
    // The list made anew: a stored entry goes at the save, a new one at once.
    ProducedGrid->RemoveAllElements();
    if (AppliedScheme) {
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        // The controls below are set in several steps, and the change check waits until they fit
        // together.
        m_filling = true;
        SetCheckedIndex(FProcessingType, AppliedScheme->processing_type == 1 ? 1 : 0);
        SetCheckedIndex(FMethodType, AppliedScheme->method_type == 1 ? 1 : 0);
        // This can put the method type back to 0 when the code has no visible decree for the kind,
        // so Method() is read again below and the scheme's own value is not relied on.
        FProcessingTypeClick();
        // Clears the plant and both methods, so that in the decree branch none of the previous
        // choices is left behind in a hidden combo.
        SelectMethods(nullptr, nullptr, nullptr);
        if (Method() == 1) {
            FillDecrees(AppliedScheme->decree.get());
        } else {
            SelectMethods(AppliedScheme->recycling_method.get(), AppliedScheme->disposal_method.get(),
                          AppliedScheme->plant.get());
        }
        m_filling = false;
        const double mass = NumberEditValue(FMass);
        const double dryMass = NumberEditValue(FDryMass);
        for (const TProcessingSchemeElementPtr &element : AppliedScheme->elements) {
            auto produced = std::make_shared<TKeoElement>();
            // The list is built anew for each element, so that NextTempBeanId also sees the
            // entries added in earlier rounds. A list made once before the loop would lack them
            // and could give the same temporary id twice.
            TBeanListOf<TKeoElement> current;
            for (const TBeanPtr &bean : ProducedGrid->Elements)
                current.push_back(std::static_pointer_cast<TKeoElement>(bean));
            produced->Id = NextTempBeanId(current);
            produced->WasteCode = element->wastecode;
            produced->type = 1;
            produced->date = ShownDate();
            // The percentage stays with the entry, which is what lets ScaleProduced follow a later
            // change of the batch mass.
            produced->percent = element->percent;
            produced->dry_percent = element->dry_percent;
            // A batch of 20 at 15 percent gives 3.
            produced->produced_mass = RoundHalfEven(4, mass * element->percent / 100);
            produced->dry_produced_mass = RoundHalfEven(4, dryMass * element->dry_percent / 100);
            produced->Modified = true;
            // No card of the code means one is made at the save, and a single card is taken at
            // once. With two or more, keo stays null and NeedsNewCard false, a state ValidateInput
            // refuses until the user has picked a card.
            int cards = 0;
            const TKeoPtr card = element->wastecode ? CardOfCode(*element->wastecode, cards) : nullptr;
            // Several cards of the code: the user picks one in the entry's editor.
            produced->NeedsNewCard = cards == 0;
            if (cards == 1)
                produced->keo = card;
            // The entry goes straight into the grid's elements, so its row appears only with the
            // refill in RefreshGrids below.
            ProducedGrid->Elements.push_back(produced);
        }
    }
    // The plant and method type were changed by code, without their click handlers, so the commune
    // list has to be renewed here.
    ReloadCommunes();
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    RefreshGrids();
    Changed();
}

// ================================================================ checks

bool TKeoElementProcessingFrame::Refuse(const QString &message) const
{
    // Always returns false, so a check can show its message and fail in one statement.
    MainServices().ShowInfo(message);
    return false;
}

bool TKeoElementProcessingFrame::HasChanges()
{
    const TKeoElementPtr entry = Bean();
    // With no bean there is nothing to compare, and a connected batch cannot be edited.
    if (!entry || entry->connected)
        return false;
    if (IdOf(AppliedScheme.get()) != IdOf(entry->scheme.get()) || Method() != entry->method_type ||
        Kind() != (entry->has_disposal_method ? 1 : 0))
        return true;
    // Only the fields that belong to the chosen method type are compared, since the others are
    // hidden and are cleared by the save. An unchosen method counts as a change even when none is
    // stored, which keeps an incomplete batch from passing as finished.
    if (Method() == 0) {
        const int method = Kind() == 0 ? IdOf(ChosenRecyclingMethod().get()) : IdOf(ChosenDisposalMethod().get());
        const int stored = Kind() == 0 ? IdOf(entry->recycling_method.get()) : IdOf(entry->disposal_method.get());
        if (method == 0 || method != stored || IdOf(ChosenPlant().get()) != IdOf(entry->plant.get()))
            return true;
    } else if (IdOf(ChosenDecree().get()) != IdOf(entry->decree.get())) {
        return true;
    }
    // The grids' own flags and the entries' state are both asked, because rescaling and applying a
    // scheme change entries directly, without an element editor.
    if (ProducedGrid->Changed || ProducedProductsGrid->Changed || AnyBeanChanged(ProducedGrid->Elements))
        return true;
    // The part number is trimmed as SaveBean trims it, so spaces added at its ends are no change.
    if (MassDiffers(NumberEditValue(FMass), entry->manage_mass) ||
        MassDiffers(NumberEditValue(FDryMass), entry->dry_manage_mass) ||
        FPartNr->text().trimmed() != (entry->part_nr ? entry->part_nr->name.text() : QString()) ||
        DateEditValue(FDate) != entry->date.date() || Stock->Differs(entry->warehouse_element))
        return true;
    if (!FCommunalProcessing->isHidden()) {
        // A ticked box without a commune counts as a change, so the form is not taken for
        // unchanged while ValidateInput would still refuse it.
        if (FCommunalProcessing->isChecked())
            return !ChosenCommune || IdOf(ChosenCommune.get()) != IdOf(entry->commune.get());
        return entry->commune != nullptr;
    }
    return false;
}

// Stops at the first problem, with one message. The permission checks come last because they are
// given the method, plant or decree that the earlier checks have required.
bool TKeoElementProcessingFrame::ValidateInput()
{
    const QDate processed = DateEditValue(FDate);
    for (const TBeanPtr &bean : ProducedGrid->Elements) {
        const auto &produced = static_cast<const TKeoElement &>(*bean);
        if (!produced.keo && !produced.NeedsNewCard)
            return Refuse(QStringLiteral("Należy wybrać kartę ewidencji dla odpadu o kodzie ") +
                          (produced.WasteCode ? produced.WasteCode->code.text() : QString()));
    }
    // The element editor got the processing date when it opened, but the date can be moved
    // afterwards, so each waste is compared again. The same day is accepted.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (processed > produced->date.date())
            return Refuse(QStringLiteral("Data wytworzenia odpadu (") +
                          WrapInSelTag(ProcessingShortDate(produced->date.date())) +
                          QStringLiteral(") nie może być wcześniejsza od daty przetwarzania (") +
                          WrapInSelTag(ProcessingShortDate(processed)) + QStringLiteral(")"));
    // A mass can become 0 by scaling alone: a batch of 0.001 at 4 percent is 0.00004, which rounds
    // to 0 at four decimals.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (produced->produced_mass == 0)
            return Refuse(QStringLiteral("Masa wytworzonych odpadów musi być większa od 0"));
    if (NumberEditValue(FMass) == 0)
        return Refuse(QStringLiteral("Masa musi być większa od 0"));
    // Outside an installation the decree stands in for the method, so a missing decree gives the
    // same message as a missing method, and no plant is asked for.
    const bool inPlant = Method() == 0;
    if (Kind() == 0 && (inPlant ? !ChosenRecyclingMethod() : !ChosenDecree()))
        return Refuse(QStringLiteral("Należy wybrać metodę odzysku"));
    if (Kind() == 1 && (inPlant ? !ChosenDisposalMethod() : !ChosenDecree()))
        return Refuse(QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    if (inPlant && !ChosenPlant())
        return Refuse(QStringLiteral("Należy wybrać instalację"));
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return Refuse(QStringLiteral("Należy wybrać magazyn"));
    if (!FCommunalProcessing->isHidden() && FCommunalProcessing->isChecked() && !ChosenCommune)
        return Refuse(QStringLiteral("Należy wybrać gminę"));
    // The permission check gets a small description of the batch as it is on the form, since the
    // bean still holds the values from before the edit. The type, 4 for recovery and 3 for
    // disposal, is derived the same way as in SaveBean, and the two must stay in step.
    TPermitCheckedEntry probe;
    probe.id = Bean()->Id;
    probe.wastecode = WasteCode();
    probe.type = Kind() == 0 ? 4 : 3;
    probe.manage_mass = NumberEditValue(FMass);
    probe.method_type = Method();
    if (inPlant) {
        probe.plant = ChosenPlant();
        probe.recycling_method = Kind() == 0 ? ChosenRecyclingMethod() : nullptr;
        probe.disposal_method = Kind() == 1 ? ChosenDisposalMethod() : nullptr;
    } else if (const TDecreePtr decree = ChosenDecree()) {
        // The decree carries the methods; just the one for the chosen kind is passed.
        probe.recycling_method = Kind() == 0 ? decree->recycling_method : nullptr;
        probe.disposal_method = Kind() == 1 ? decree->disposal_method : nullptr;
    }
    QString refusal;
    if (EvidencePermissionBF().DenyKeoEntry(probe, refusal))
        return Refuse(refusal);
    // The batch's permission does not cover what it yields, so the code of each waste is checked
    // separately. Entries without a code are skipped.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (produced->WasteCode && EvidencePermissionBF().DenyKeoWithoutDecision(*produced->WasteCode, refusal))
            return Refuse(refusal);
    return true;
}

bool TKeoElementProcessingFrame::ConfirmSave()
{
    // The controls do not write to the bean before SaveBean, so it still has its old date here and
    // the check receives both the old and the new one.
    return LockKeoBAInstance()->AllowEntryDate(*Bean(), ShownDate());
}

// ================================================================ the save

void TKeoElementProcessingFrame::SaveBean()
{
    const TKeoElementPtr shown = Bean();
    // A shallow copy: members that are about to change, such as the part number, the warehouse
    // line and the lists, are replaced by copies below, so that the shown bean stays intact until
    // the store has returned.
    auto edited = std::make_shared<TKeoElement>(*shown);
    // Decided before the store, after which a new batch may have an Id and would no longer look
    // new.
    const bool added = edited->Id <= 0;
    edited->scheme = AppliedScheme;
    edited->date = ShownDate();
    edited->type = Kind() == 0 ? 4 : 3;
    edited->part_nr = std::make_shared<TPartNr>(*shown->part_nr);
    // The part number is given the batch's date and the working department and period, so it moves
    // along when the batch's date is edited.
    edited->part_nr->date = edited->date;
    edited->part_nr->name = FPartNr->text().trimmed();
    edited->part_nr->department = WorkingContext().CurrentDepartment;
    edited->part_nr->period = WorkingContext().CurrentPeriod;
    edited->manage_mass = NumberEditValue(FMass);
    edited->dry_manage_mass = NumberEditValue(FDryMass);
    edited->method_type = Method();
    edited->has_disposal_method = Kind() == 1;
    // All four are cleared before the chosen ones are set. A batch switched from recovery to
    // disposal, or from a plant to a decree, would otherwise keep its former method, plant or
    // decree.
    edited->recycling_method = nullptr;
    edited->disposal_method = nullptr;
    edited->plant = nullptr;
    edited->decree = nullptr;
    if (Method() == 1) {
        edited->decree = ChosenDecree();
        if (edited->decree) {
            // The method is also written out from the decree, so a reader of the entry finds it in
            // the same field for both method types.
            if (Kind() == 0)
                edited->recycling_method = edited->decree->recycling_method;
            else
                edited->disposal_method = edited->decree->disposal_method;
        }
    } else {
        edited->plant = ChosenPlant();
        if (Kind() == 0)
            edited->recycling_method = ChosenRecyclingMethod();
        else
            edited->disposal_method = ChosenDisposalMethod();
    }
    // Its own warehouse line: the waste taken for the processing.
    edited->warehouse_element =
        shown->warehouse_element ? std::make_shared<TWarehouseDocumentElement>(*shown->warehouse_element) : nullptr;
    // With a warehouse chosen, the existing line is updated or a new one made. With none, a new
    // batch simply has no line, while the line of a stored batch is marked Deleted and kept until
    // after the store, which otherwise would not learn that it is to go.
    if (Stock->Warehouse) {
        if (!edited->warehouse_element) {
            edited->warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            edited->warehouse_element->origin = 4;
        }
        Stock->StoreInto(*edited->warehouse_element, edited->manage_mass, edited->date.date());
    } else if (edited->warehouse_element && added) {
        edited->warehouse_element = nullptr;
    } else if (edited->warehouse_element) {
        edited->warehouse_element->Deleted = true;
    }
    // Communal processing: one communal line, else none and no commune.
    edited->communal_elements = CopiesOf(shown->communal_elements);
    // The first communal line is reused when there is one, and unmarked in case it was Deleted, so
    // that saving again does not add a second. Its masses and methods are copied from the batch,
    // which is why this step follows the choice of methods above.
    if (!FCommunalProcessing->isHidden() && FCommunalProcessing->isChecked()) {
        if (edited->communal_elements.empty())
            edited->communal_elements.push_back(std::make_shared<TCommunalElement>());
        TCommunalElement &line = *edited->communal_elements.front();
        line.Deleted = false;
        line.mass = edited->manage_mass;
        line.dry_mass = edited->dry_manage_mass;
        line.bio = false;
        line.landfill = false;
        line.manage_type = 255;
        line.recycling_mass = line.reuse_mass = line.other_mass = 0;
        line.method_type = Kind();
        line.recycling_method = edited->recycling_method;
        line.disposal_method = edited->disposal_method;
        edited->commune = ChosenCommune;
    } else {
        // Existing lines are marked and not dropped, so that the store still sees them; they leave
        // the list afterwards.
        for (const TCommunalElementPtr &line : edited->communal_elements)
            line->Deleted = true;
        edited->commune = nullptr;
    }
    edited->product_elements.clear();
    // Copies are stored, so the grid's own beans stay as the user left them if the store throws.
    for (const TBeanPtr &bean : ProducedProductsGrid->Copies())
        edited->product_elements.push_back(std::static_pointer_cast<TWarehouseDocumentElement>(bean));
    for (const TWarehouseDocumentElementPtr &line : edited->product_elements)
        line->origin = 9;

    // The produced entries, each on the card of its code: a card the period
    // lacks is made once for every entry of that code. Its number is taken
    // now and stays taken whatever becomes of the save, as numbers do.
    edited->produced_entries.clear();
    for (const TBeanPtr &bean : ProducedGrid->Copies())
        edited->produced_entries.push_back(std::static_pointer_cast<TKeoElement>(bean));
    TKeoList newCards;
    for (std::size_t i = 0; i < edited->produced_entries.size(); ++i) {
        TKeoElement &produced = *edited->produced_entries[i];
        // The wastes arise where the batch is processed, so they take its plant, or none when it
        // is processed outside an installation.
        produced.plant = edited->plant;
        if (!produced.NeedsNewCard)
            continue;
        TKeoPtr card;
        // Looks among the entries already handled for one with the same code and a card. For new
        // entries of codes A, B, A the first two rounds make a card each and the third reuses the
        // first, so two cards are made. Entries without a code match nothing.
        for (std::size_t j = 0; j < i && !card; ++j) {
            const TKeoElement &earlier = *edited->produced_entries[j];
            if (earlier.keo && earlier.WasteCode && produced.WasteCode &&
                earlier.WasteCode->Id == produced.WasteCode->Id)
                card = earlier.keo;
        }
        if (!card) {
            card = std::make_shared<TKeo>();
            card->department = WorkingContext().CurrentDepartment;
            card->period = WorkingContext().CurrentPeriod;
            card->wastecode = produced.WasteCode;
            // The number is proposed first and then committed. If the commit returns a number,
            // that one replaces the proposal, so the card carries the number actually taken.
            card->number = ProposeDocumentNumber(dkKeo, produced.WasteCode, nullptr);
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                card->number = fresh;
            newCards.push_back(card);
        }
        produced.keo = card;
        // Cleared on the copy alone. If the store fails, the entry in the grid still asks for a
        // card, and the next attempt makes it again.
        produced.NeedsNewCard = false;
    }
    // What the card hears of afterwards: the entries new before the write.
    std::vector<bool> producedAdded;
    // The flags run parallel to produced_entries by index, so any later removal has to be made in
    // both.
    for (const TKeoElementPtr &produced : edited->produced_entries)
        producedAdded.push_back(produced->Id <= 0);
    // The received entry is passed as a copy and written back after success, so a failed store
    // does not alter the one the caller holds.
    const TKeoElementPtr received = LinkedReceived ? std::make_shared<TKeoElement>(*LinkedReceived) : nullptr;

    // The batch, the new cards and the received entry go in one call. The steps below assume it
    // succeeded; an exception skips them all.
    ServiceInstance<TKeoBF>()->StoreProcessingEntry(edited, newCards, received);

    // Committed: the caches, the card and the editor follow.
    TKeoList &cards = CachedList<TKeo>(clkKeoCards);
    // From now on CardOfCode finds the new cards, so applying a scheme again does not ask for
    // further ones of the same code.
    for (const TKeoPtr &card : newCards)
        cards.push_back(card);
    // The cached part number is overwritten in place, so holders of that pointer see the new
    // values, and the batch then shares it. When the cache has no such number, the batch keeps its
    // own.
    if (const TPartNrPtr cached = BeanWithId(CachedList<TPartNr>(clkPartNrs), edited->part_nr->Id);
        cached && cached != edited->part_nr) {
        *cached = *edited->part_nr;
        edited->part_nr = cached;
    }
    edited->Loaded = true;
    // Runs from the end, so that erasing an item does not shift those still to be visited; the
    // condition also ends at once on an empty list. The matching flag in producedAdded is erased
    // too, or the next loop would report the wrong entries as new.
    for (std::size_t i = edited->produced_entries.size(); i-- > 0;) {
        const TKeoElementPtr produced = edited->produced_entries[i];
        if (!produced->Deleted)
            continue;
        NotifyEntryRemoved(produced);
        edited->produced_entries.erase(edited->produced_entries.begin() + std::ptrdiff_t(i));
        producedAdded.erase(producedAdded.begin() + std::ptrdiff_t(i));
    }
    // The listeners get copies with a warehouse line of their own, so what they do with an entry
    // does not reach the one in this editor.
    for (std::size_t i = 0; i < edited->produced_entries.size(); ++i) {
        const TKeoElementPtr &produced = edited->produced_entries[i];
        produced->Loaded = true;
        if (producedAdded[i])
            NotifyEntryAdded(CopyOfProduced(*produced));
        else
            NotifyEntryChanged(CopyOfProduced(*produced));
    }
    // Lines marked Deleted have served their purpose once stored, and are removed so that the
    // editor does not show or store them again.
    if (edited->warehouse_element && edited->warehouse_element->Deleted)
        edited->warehouse_element = nullptr;
    std::erase_if(edited->communal_elements, [](const TCommunalElementPtr &line) { return line->Deleted; });
    *shown = *edited;
    // The card's list may hold another instance of this batch than the one edited here. That one
    // is reported when it exists, else the shown bean.
    const TKeoElementPtr listed = ListBean ? ListBean : shown;
    if (ListBean) {
        *ListBean = *edited;
        // The card's entry keeps lists of its own.
        ListBean->produced_entries = CopiesOf(edited->produced_entries);
        ListBean->product_elements = CopiesOf(edited->product_elements);
    }
    Saved = true;
    // Sent after the list's bean has been updated, so that listeners read the saved values.
    if (added)
        NotifyEntryAdded(listed);
    else
        NotifyEntryChanged(listed);
    // The stored copy is written back first, then the link is set to the listed batch. That link
    // is what ShowBean looks at to keep the received entry when this batch is shown again.
    if (LinkedReceived) {
        *LinkedReceived = *received;
        LinkedReceived->cfsg_processing_element = listed;
    }
    // The editor stays open, so the grids must take over the stored entries. With the old ones a
    // second save would treat the added wastes as new once more. m_filling is on because Stock
    // reports its changes through Changed.
    m_filling = true;
    ProducedGrid->Show(TBeanList(shown->produced_entries.begin(), shown->produced_entries.end()));
    ProducedProductsGrid->Show(TBeanList(shown->product_elements.begin(), shown->product_elements.end()));
    Stock->Show(shown->warehouse_element);
    m_filling = false;
    RefreshGrids();
    MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                   : QStringLiteral("Zmiany zostały zapisane"));
}
