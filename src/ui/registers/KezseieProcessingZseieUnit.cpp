/*
 * Builds the editor of one equipment processing entry, the editor of one waste produced by it, and
 * a few widgets shared with other processing editors. ShowBean fills the controls from the entry,
 * and HasChanges compares them with it. ValidateInput then refuses incomplete input, and SaveBean
 * writes a copy of the entry through DataDao. Masses are tied together: a change of the processed
 * mass, the parts or the equipment for reuse recalculates the produced waste from what remains.
 * While controls are filled from code, m_filling is set so that their change handlers do nothing.
 * The produced waste editor writes only into its bean; the processing entry stores it with its own
 * save.
 */
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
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
#include "FrameNumbers.h"
#include "KeoElementProcessingProducedProductUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieRules.h"
#include "KezseieUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProcessingBatch.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"
#include "WasteCodeChoiseUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

// The beans the grid currently shows, as their real type. The cast is unchecked, so T must be the
// type the grid was built for. The pointers are the grid's own, not copies: MassChanged relies on
// this to write new masses straight into the list.
template <typename T> std::vector<std::shared_ptr<T>> ZseieShownOf(const TElementGrid &grid)
{
    std::vector<std::shared_ptr<T>> beans;
    for (const TBeanPtr &bean : grid.ShownElements())
        beans.push_back(std::static_pointer_cast<T>(bean));
    return beans;
}

// A waste entry set aside for reuse (8 equipment, 9 parts), stored or not.
TKezseieManagedPtr ReuseEntryCopy(const TKezseieManagedPtr &stored)
{
    // No stored entry gives null, which tells the caller to decide whether to make one.
    if (!stored)
        return nullptr;
    // Copying the entry alone would still share its equipment line, and the group written during
    // the save would then reach the entry on screen before the save went through. So the line is
    // copied too.
    auto copy = std::make_shared<TKezseieManaged>(*stored);
    if (copy->zseie_element)
        copy->zseie_element = std::make_shared<TZseieElement>(*copy->zseie_element);
    return copy;
}

} // namespace

// ================================================================ shared by 171 and 242

QGroupBox *NewKezseieSchemeBox(QWidget *parent, QComboBox *&scheme, QPushButton *&apply)
{
    // Both controls go back through the reference parameters, so the caller's members are set
    // before it connects the button's click.
    auto *box = new QGroupBox(QStringLiteral("Schemat przetwarzania"), parent);
    auto *row = new QHBoxLayout(box);
    scheme = new QComboBox(box);
    scheme->setObjectName(QStringLiteral("FScheme"));
    apply = new QPushButton(QStringLiteral("Zastosuj"), box);
    apply->setObjectName(QStringLiteral("UseSchemeBtn"));
    box->setToolTip(
        QStringLiteral("Schemat przetwarzania można zdefiniować w zakładce Firma -> Schemat przetwarzania. Stosowanie "
                       "schematu nie jest wymagane. Wszystkie dane przetwarzania (proces, instalację, wytworzone "
                       "odpady) można wprowadzić bez użycia schematu."));
    row->addWidget(scheme, 1);
    row->addWidget(apply);
    QPushButton *button = apply;
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so showing
    // an entry leaves the button in its plain look. The look goes back to 1 when the scheme is
    // applied or an entry is shown.
    QObject::connect(scheme, &QComboBox::activated, button, [button] { ApplyGlowButtonTheme(button, 2); });
    return box;
}

QLabel *NewKezseieProducedHint(QWidget *parent)
{
    auto *hint = new QLabel(
        QStringLiteral("W tym miejscu można dodać odpad do wybranego schematu przetwarzania lub ustalić wytworzone "
                       "odpady bez użycia schematu przetwarzania. Jeśli odzysk jest całkowity, to lista wytworzonych "
                       "odpadów może być pusta."),
        parent);
    hint->setWordWrap(true);
    return hint;
}

void WordKezseieElementGrid(TElementGrid *grid)
{
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    grid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
    grid->DeletedMessage = QStringLiteral("Pozycja została usunięta");
}

// ================================================================ 171

TZseieProcessingRows AddZseieProcessingRows(QWidget *panel,
                                            const std::function<void(const QString &, QWidget *)> &addRow,
                                            const std::function<void()> &methodTypeClicked,
                                            const std::function<void()> &changed)
{
    // The caller supplies addRow, so each editor places the rows in its own layout; the controls
    // come back in the struct because the caller reads and fills them later.
    TZseieProcessingRows rows;
    // The order of the two calls matters: the first shows or hides rows and may refill the
    // decisions, and only then is the entry compared with the controls. The position of a button
    // is its stored value: 0 in an installation, 1 outside one.
    rows.MethodType = NewRadioGroup(panel, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")},
                                    [methodTypeClicked, changed] {
                                        methodTypeClicked();
                                        changed();
                                    });
    addRow(QStringLiteral("Przetwarzanie"), RadioGroupBox(rows.MethodType));
    // Takes addRow by reference, so the helper may be used only inside this function.
    const auto combo = [panel, &addRow](const QString &caption, const QString &name) {
        auto *box = new QComboBox(panel);
        box->setObjectName(name);
        addRow(caption, box);
        return box;
    };
    rows.Plant = combo(QStringLiteral("Instalacja"), QStringLiteral("FPlant"));
    rows.RecycledMethod = combo(QStringLiteral("Metoda R"), QStringLiteral("FRecycledMethod"));
    rows.Decree = combo(QStringLiteral("Decyzja"), QStringLiteral("FDecree"));
    // Connected to activated, so filling these lists from code does not report a change.
    for (QComboBox *box : {rows.Plant, rows.RecycledMethod, rows.Decree})
        QObject::connect(box, &QComboBox::activated, box, changed);
    // The order of the texts is the stored value again: 0 for households, 1 for other users.
    rows.Origin = NewRadioGroup(
        panel, {QStringLiteral("z gospodarstw domowych"), QStringLiteral("od innych użytkowników")}, changed);
    addRow(QStringLiteral("Pochodzenie"), RadioGroupBox(rows.Origin));
    return rows;
}

// Builds the three pages: the processing itself, the produced waste, and the parts and equipment
// taken out. No entry is known yet, so the handlers made here read the fields and EquipmentEntry
// only when they run.
TKezseieProcessingZseieFrame::TKezseieProcessingZseieFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("Przetwarzanie ZSEiE"));
    const auto changed = [this] { Changed(); };

    AddPage(QStringLiteral("Przetworzono"));
    FCaption = NewValueLabel(FieldsPanel);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    FieldsLayout->addRow(FCaption);
    BeginColumns();
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    FDate->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The three mass fields share one handler and pass which of them was typed, because the range
    // check needs to know which input has just changed.
    FMass = NewMassEdit(FieldsPanel, 4, [this] { MassChanged(int(TZseieMassInput::Processed)); });
    FMass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FPartNr = NewTextEdit(FieldsPanel, 20, changed);
    FPartNr->setObjectName(QStringLiteral("FPartNr"));
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    // The rows are created by the shared function; the members below only point at its controls.
    const TZseieProcessingRows place = AddZseieProcessingRows(
        FieldsPanel, [this](const QString &caption, QWidget *control) { AddFieldRow(caption, control, false); },
        [this] { FMethodTypeClick(); }, changed);
    FMethodType = place.MethodType;
    FPlant = place.Plant;
    FRecycledMethod = place.RecycledMethod;
    FDecree = place.Decree;
    FZseieType = place.Origin;
    NextColumn();
    FieldsLayout->addRow(NewKezseieSchemeBox(FieldsPanel, FScheme, UseSchemeBtn));
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });

    ZseieGB = new QGroupBox(QStringLiteral("ZSEiE"), FieldsPanel);
    ZseieGB->setObjectName(QStringLiteral("ZseieGB"));
    auto *zseieRow = new QHBoxLayout(ZseieGB);
    zseieRow->addWidget(new QLabel(QStringLiteral("Grupa:"), ZseieGB));
    FZseieGroup = new QLabel(QStringLiteral("-"), ZseieGB);
    zseieRow->addWidget(FZseieGroup);
    zseieRow->addWidget(new QLabel(QStringLiteral("Rodzaj:"), ZseieGB));
    FZseieKind = new QLabel(QStringLiteral("-"), ZseieGB);
    zseieRow->addWidget(FZseieKind);
    zseieRow->addStretch(1);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), ZseieGB);
    ChooseZseieBtn->setObjectName(QStringLiteral("ChooseZseieBtn"));
    zseieRow->addWidget(ChooseZseieBtn);
    ClearZseie = NewClearButton(ZseieGB, QStringLiteral("Wyczyść grupę i rodzaj ZSEiE"));
    zseieRow->addWidget(ClearZseie);
    FieldsLayout->addRow(ZseieGB);
    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    connect(ClearZseie, &QToolButton::clicked, this, [this] { ClearZseieClick(); });

    // Runs when the product or warehouse choice changes. The group labels and the clear button
    // depend on the product, so they are refreshed before the entry is compared.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        ShowGroup();
        Changed();
    });
    Stock->OtherCodeRefusal =
        QStringLiteral("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji ZSEiE");
    // An empty text accepts the product. It must belong to an equipment group and have a waste
    // code, since the group is taken over from it and its code is matched with the card's.
    Stock->Refusal = [](const TProduct &product) {
        if (!product.zseie)
            return QStringLiteral("Wybierz produkt, który jest ZSEiE");
        if (!product.wastecode)
            return QStringLiteral("Wybierz produkt, dla którego określono kod odpadu");
        return QString();
    };
    // The group of the product chosen becomes the entry's.
    Stock->ProductTaken = [this](const TProductPtr &product) {
        if (product && product->zseie)
            Group = product->zseie;
    };
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    EndGroup();

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    FieldsLayout->addRow(NewKezseieProducedHint(FieldsPanel));
    // The share column is measured against the mass left after parts and equipment for reuse, not
    // the whole processed mass. When nothing is left there is no base to divide by, so a dash is
    // shown.
    ProducedGrid = new TElementGrid(
        FieldsPanel, {RowNumberColumn(QStringLiteral("Lp."), 29),
                      TextColumn<TKezseieManaged>(
                          QStringLiteral("Kod odpadu"), 100,
                          [](const TKezseieManaged &e) { return e.wastecode ? e.wastecode->code.text() : QString(); }),
                      NumberColumn<TKezseieManaged>(QStringLiteral("Masa [Mg]"), 95, 4,
                                                    [](const TKezseieManaged &e) { return e.produced_mass; }),
                      TextColumn<TKezseieManaged>(QStringLiteral("% partii"), 95, [this](const TKezseieManaged &e) {
                          const double remaining = RemainingMass();
                          return remaining > 0 ? BatchShareText(e.produced_mass, remaining) : QStringLiteral("-");
                      }).Align(Qt::AlignRight | Qt::AlignVCenter)});
    ProducedGrid->setObjectName(QStringLiteral("ProducedGrid"));
    FieldsLayout->addRow(ProducedGrid);
    FProducedSum = NewValueLabel(FieldsPanel);
    FProducedSum->setObjectName(QStringLiteral("FProducedSum"));
    AddFieldRow(QStringLiteral("Suma:"), FProducedSum, false);
    WordKezseieElementGrid(ProducedGrid);
    // Column 1 is the waste code, counted from 0 with the row number first; adding or moving
    // columns means changing this number too.
    ProducedGrid->Grid->Model->CellHint = [](const TBean &bean, int column) {
        const auto &entry = static_cast<const TKezseieManaged &>(bean);
        return column == 1 && entry.wastecode ? entry.wastecode->DescriptionForPeriod() : QString();
    };
    // The warehouse line is copied along with the waste, because the editor's save changes that
    // line in place and a shared one would alter the original as well.
    ProducedGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        auto copy = std::make_shared<TKezseieManaged>(static_cast<const TKezseieManaged &>(bean));
        if (copy->warehouse_element)
            copy->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*copy->warehouse_element);
        return copy;
    };
    // Starts with the processing date, the earliest date the waste may have, so an untouched date
    // passes the check in ValidateInput.
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto entry = std::make_shared<TKezseieManaged>();
        entry->type = kKezProduced;
        entry->date = DateEditValue(FDate);
        return entry;
    };
    ProducedGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        OpenElementEditor(ProducedGrid, nullptr, fnKezseieProcessingZseieElementFrame, element, std::move(confirmed));
    };
    // The editor opens as a frame of its own and cannot see this entry's date, so it is handed
    // over for the editor's own check against the processing date.
    ProducedGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *produced = dynamic_cast<TKezseieProcessingZseieElementFrame *>(&editor))
            produced->ProcessingDate = DateEditValue(FDate);
    };

    AddPage(QStringLiteral("Wymontowane\nczęści i sprzęt"));
    FParts = NewMassEdit(FieldsPanel, 4, [this] { MassChanged(int(TZseieMassInput::Parts)); });
    FParts->setObjectName(QStringLiteral("FParts"));
    FParts->setToolTip(
        QStringLiteral("Masa części składowych pochodzących ze zużytego sprzętu przeznaczonych do ponownego użycia"));
    AddFieldRow(QStringLiteral("Masa części [Mg]"), FParts, false);
    FZseieToUse = NewMassEdit(FieldsPanel, 4, [this] { MassChanged(int(TZseieMassInput::Equipment)); });
    FZseieToUse->setObjectName(QStringLiteral("FZseieToUse"));
    FZseieToUse->setToolTip(QStringLiteral("Masa zużytego sprzętu przeznaczonego do ponownego użycia"));
    AddFieldRow(QStringLiteral("Masa sprzętu [Mg]"), FZseieToUse, false);
    // Goods are measured against the whole processed mass, unlike the produced waste. With 10 Mg
    // processed and 2 Mg set aside, 1 Mg of goods is compared with 10, not with 8.
    GoodsGrid = new TElementGrid(
        FieldsPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TWarehouseDocumentElement>(
             QStringLiteral("Nazwa"), 90,
             [](const TWarehouseDocumentElement &l) { return l.product ? l.product->name.text() : QString(); }),
         TextColumn<TWarehouseDocumentElement>(
             QStringLiteral("Zawartość [%]"), 100,
             [this](const TWarehouseDocumentElement &l) { return BatchShareText(l.mass, NumberEditValue(FMass)); })
             .Align(Qt::AlignRight | Qt::AlignVCenter),
         NumberColumn<TWarehouseDocumentElement>(QStringLiteral("Masa [Mg]"), 119, 4,
                                                 [](const TWarehouseDocumentElement &l) { return l.mass; })});
    GoodsGrid->setObjectName(QStringLiteral("GoodsGrid"));
    FieldsLayout->addRow(GoodsGrid);
    FGoodsSum = NewValueLabel(FieldsPanel);
    FGoodsSum->setObjectName(QStringLiteral("FGoodsSum"));
    AddFieldRow(QStringLiteral("Suma:"), FGoodsSum, false);
    WordKezseieElementGrid(GoodsGrid);
    GoodsGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        return std::make_shared<TWarehouseDocumentElement>(static_cast<const TWarehouseDocumentElement &>(bean));
    };
    // The line is dated from the card where there is one. The card is held weakly, so it may be
    // gone, and today's date then stands in. SaveBean sets the same origin again on each line.
    GoodsGrid->NewElement = [this]() -> TBeanPtr {
        auto line = std::make_shared<TWarehouseDocumentElement>();
        line->origin = 28;
        const TKezseiePtr card = EquipmentEntry ? EquipmentEntry->kezseie.lock() : nullptr;
        line->date = card ? NewKezseieEntryDate(*card).date() : QDate::currentDate();
        return line;
    };
    GoodsGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        OpenElementEditor(GoodsGrid, nullptr, fnKeZseieProcessingZseieProductFrame, element, std::move(confirmed));
    };
    // The processing date becomes the lower date bound of the goods editor, read when that editor
    // is prepared, so a date changed in the meantime counts.
    GoodsGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *goods = dynamic_cast<TKeoElementProcessingProducedProductFrame *>(&editor))
            goods->LowerDateBound = DateEditValue(FDate);
    };
    // Adding, editing or removing a row first brings the sums up to date and then compares the
    // entry.
    for (TElementGrid *grid : {ProducedGrid, GoodsGrid})
        grid->OnChanged = [this] {
            RefreshGrids();
            Changed();
        };
    resize(900, 560);
}

// Defined here and not in the header, because the header only forward-declares
// TProductWarehouseChoice and unique_ptr needs the full type to destroy it.
TKezseieProcessingZseieFrame::~TKezseieProcessingZseieFrame() = default;

// Prepares the lists that depend on the period and the catalogues, before an entry is shown.
void TKezseieProcessingZseieFrame::ResetFrame()
{
    TKezseieBaseElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    PopulateRecyclingMethodCombo(FRecycledMethod, period ? period->period_name.text() : QString(), false);
    ReloadCachedList(clkPlants);
    // Plants must stay the list the combo was filled from: ChosenPlant and ShowBean translate
    // between combo rows and positions in it.
    Plants = PopulatePlantCombo(FPlant, false, 0);
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
}

// The waste code of the card the entry belongs to, taken from the cache by id. Null when there is
// no entry, when its card is gone or when the card has no code; callers must expect that.
TWasteCodePtr TKezseieProcessingZseieFrame::CardCode() const
{
    const TKezseiePtr card = EquipmentEntry ? EquipmentEntry->kezseie.lock() : nullptr;
    return card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
}

// A negative group value, with no button chosen, counts as 0, in an installation.
int TKezseieProcessingZseieFrame::MethodType() const
{
    return std::max(0, RadioGroupValue(FMethodType));
}

// The mass the produced waste is shared from. With 10 Mg processed, 2 Mg of parts and 1.5 Mg of
// equipment for reuse it is 6.5 Mg. It can be 0, so callers that show shares test it first.
double TKezseieProcessingZseieFrame::RemainingMass() const
{
    return NumberEditValue(FMass) - NumberEditValue(FParts) - NumberEditValue(FZseieToUse);
}

TDecreePtr TKezseieProcessingZseieFrame::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, Decrees);
}

TPlantPtr TKezseieProcessingZseieFrame::ChosenPlant() const
{
    return ComboBean(FPlant, Plants);
}

// Looks in the same cached list whose positions ShowBean and UseSchemeBtnClick use to select a
// method.
TRecyclingMethodPtr TKezseieProcessingZseieFrame::ChosenMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

// Fills the decisions for the card's waste code and the current period. The combo and Decrees are
// emptied together, as ChosenDecree reads one through the other; without a waste code both stay
// empty. The current decision is passed along for the choice.
void TKezseieProcessingZseieFrame::FillDecrees(const TDecree *current)
{
    const TWasteCodePtr code = CardCode();
    FDecree->clear();
    Decrees.clear();
    if (code)
        Decrees = PopulateRdDecreeChoice(FDecree, *code, 0, WorkingContext().CurrentPeriod.get(), current);
}

// An installation and a decision exclude each other, so only one of the two rows is visible.
// Outside an installation the decisions are filled anew with the entry's own as the current one; a
// caller that wants another, such as a scheme's, must call FillDecrees after this.
void TKezseieProcessingZseieFrame::FMethodTypeClick()
{
    const bool inPlant = MethodType() == 0;
    SetFieldVisible(FPlant, inPlant);
    SetFieldVisible(FDecree, !inPlant);
    if (!inPlant)
        FillDecrees(EquipmentEntry ? EquipmentEntry->decree.get() : nullptr);
}

// Clearing is offered only for a group chosen without a real product, as a real product determines
// the group itself.
void TKezseieProcessingZseieFrame::ShowGroup()
{
    DisplayZseieGroupCodes(FZseieGroup, FZseieKind, Group.get());
    ClearZseie->setVisible(Group && !Stock->HasRealProduct());
}

// The common handler of the fields. During filling the controls hold a mixture of the old and the
// new entry, and comparing them then would report false changes.
void TKezseieProcessingZseieFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

// Fills all three pages from the entry. The order counts: the waste code comes first, since
// schemes, products and decisions are found by it, and the masses come before the grids, whose
// shares are calculated from them.
void TKezseieProcessingZseieFrame::ShowBean(const TBeanPtr &bean)
{
    EquipmentEntry = std::dynamic_pointer_cast<TKezseieElement>(bean);
    const TKezseieElementPtr entry = EquipmentEntry;
    // A null bean, or one that is no equipment entry, is left to the base class, and nothing below
    // is touched.
    if (!entry) {
        TKezseieBaseElementFrame::ShowBean(bean);
        return;
    }
    m_filling = true;
    const TWasteCodePtr code = CardCode();
    // The group is kept in the first equipment line of the entry; SaveBean writes it back to the
    // same place.
    const TZseieElementPtr line = entry->zseie_elements.empty() ? nullptr : entry->zseie_elements.front();
    Group = line ? line->zseie : nullptr;
    // A new entry starts on the first page. For a stored one the page stays as it was, so the
    // save, which shows the entry again, does not move the user.
    if (entry->Id == 0)
        Pager->setCurrentIndex(0);
    FCaption->setText(code ? code->code.text() : QString());

    Stock->SetWasteCode(code);
    // Narrows the product search to those with an equipment group, the condition Refusal also
    // tests.
    TBeanList zseieProducts;
    for (const TBeanPtr &product : Stock->FSearchProduct->Beans())
        if (std::static_pointer_cast<TProduct>(product)->zseie)
            zseieProducts.push_back(product);
    Stock->FSearchProduct->SetBeans(zseieProducts);

    // Emptied first, as the query runs only when there is a waste code and a current company;
    // otherwise the previous entry's schemes would stay.
    Schemes.clear();
    const TWorkingContext &context = WorkingContext();
    if (code && context.CurrentCompany)
        DataDao()->GetMatchingProcessingSchemeList(*context.CurrentCompany, context.CurrentDepartment.get(), nullptr,
                                                   *code, 0, 2, Schemes);
    AppliedScheme = entry->scheme && entry->scheme->Id > 0 ? entry->scheme : nullptr;
    QStringList names;
    for (const TProcessingSchemePtr &scheme : Schemes)
        names << scheme->name;
    // Row 0 is the text for no scheme, so scheme n of the list stands in row n + 1.
    // UseSchemeBtnClick subtracts the same 1.
    FillCombo(FScheme, QStringLiteral("Brak"), names);
    HideSchemesOfInapplicableDecrees(FScheme, 1, Schemes, code.get(), context.CurrentPeriod.get());
    // The third scheme has position 2 and selects row 3. Without a scheme the position is -1,
    // which selects row 0.
    const int chosen = AppliedScheme ? int(IndexOfBeanId(Schemes, AppliedScheme->Id)) : -1;
    FScheme->setCurrentIndex(chosen + 1);
    ApplyGlowButtonTheme(UseSchemeBtn, 1);

    // Work outside an installation needs a decision, so the place can be chosen only if the card's
    // code has one visible in the period.
    const bool hasDecrees = code && code->CountVisibleRdDecrees(context.CurrentPeriod.get(), false) > 0;
    RadioGroupBox(FMethodType)->setEnabled(hasDecrees);
    // Without entries outside installations the place is fixed: in an installation.
    SetRadioGroupValue(FMethodType, entry->method_type == 1 && hasDecrees ? 1 : 0);
    SetRadioGroupValue(FZseieType, entry->zseie_type == 1 ? 1 : 0);
    // Emptied before selecting, so a method or installation left from the previous entry is not
    // taken for this one's when the entry has none.
    FRecycledMethod->setCurrentIndex(-1);
    FPlant->setCurrentIndex(-1);
    if (entry->method_type == 0) {
        if (entry->recycling_method)
            FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
                FRecycledMethod, int(IndexOfBeanId(CachedRecyclingMethodList(), entry->recycling_method->Id))));
        if (entry->plant)
            FPlant->setCurrentIndex(ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(Plants, entry->plant->Id))));
    }
    // Called once the place is set, to show the matching row and to fill the decisions with the
    // entry's own as the current one.
    FMethodTypeClick();
    SetDateEditValue(FDate, entry->date.date());
    FPartNr->setText(entry->part_nr ? entry->part_nr->name.text() : QString());
    SetNumberEditValue(FMass, entry->mass);
    // A missing reuse entry is shown as mass 0; SaveBean and HasChanges read 0 the same way.
    SetNumberEditValue(FParts, entry->reused_parts ? entry->reused_parts->parts_mass : 0);
    SetNumberEditValue(FZseieToUse, entry->reused_equipment ? entry->reused_equipment->parts_mass : 0);
    // The product must be known before ShowGroup, which hides the clear button when there is a
    // real one.
    Stock->Show(entry->warehouse_element);
    ShowGroup();
    ProducedGrid->Show(TBeanList(entry->produced_entries.begin(), entry->produced_entries.end()));
    GoodsGrid->Show(TBeanList(entry->reuse_elements.begin(), entry->reuse_elements.end()));
    RefreshGrids();
    m_filling = false;
    TKezseieBaseElementFrame::ShowBean(bean);
    // Reset after all the filling, so a freshly shown entry does not count as edited.
    Modified = false;
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
}

// Sums the rows shown and writes each sum against its base. With 10 Mg processed and 3 Mg set
// aside, 3.5 Mg of produced waste is compared with 7, and 1 Mg of goods with 10. The grids are
// refilled because their share columns depend on mass fields outside the rows.
void TKezseieProcessingZseieFrame::RefreshGrids()
{
    double produced = 0;
    for (const TKezseieManagedPtr &entry : ZseieShownOf<TKezseieManaged>(*ProducedGrid))
        produced += entry->produced_mass;
    double goods = 0;
    for (const TWarehouseDocumentElementPtr &line : ZseieShownOf<TWarehouseDocumentElement>(*GoodsGrid))
        goods += line->mass;
    const double remaining = RemainingMass();
    FProducedSum->setText(remaining > 0 ? BatchSumText(produced, remaining) : QStringLiteral("-"));
    FGoodsSum->setText(BatchSumText(goods, NumberEditValue(FMass)));
    ProducedGrid->Refill();
    GoodsGrid->Refill();
}

// Handles a typed mass in three steps: the masses are brought into range, the corrected values go
// back into the fields, and the produced waste is recalculated from what remains.
void TKezseieProcessingZseieFrame::MassChanged(int input)
{
    if (m_filling)
        return;
    TZseieProcessingMasses masses{NumberEditValue(FMass), NumberEditValue(FParts), NumberEditValue(FZseieToUse)};
    KeepZseieMassesInRange(masses, TZseieMassInput(input));
    // Writing the corrected values changes the same fields that call this method; the flag makes
    // those calls return at once and prevents a loop.
    m_filling = true;
    SetNumberEditValue(FMass, masses.Processed);
    SetNumberEditValue(FParts, masses.Parts);
    SetNumberEditValue(FZseieToUse, masses.Equipment);
    m_filling = false;
    // A waste with a percentage takes its share of the new remaining mass. Its Modified flag is
    // set only when the call reports a change, so rows that stay as they were are not marked.
    for (const TKezseieManagedPtr &produced : ZseieShownOf<TKezseieManaged>(*ProducedGrid))
        if (FollowProcessedMass(masses.Remaining(), produced->percent, produced->dry_percent, produced->produced_mass,
                                produced->dry_mass))
            produced->Modified = true;
    RefreshGrids();
    Changed();
}

// Replaces the place, method and produced waste by the scheme's. Choosing the row without a scheme
// and applying it empties the produced list and leaves the place and method as they are.
void TKezseieProcessingZseieFrame::UseSchemeBtnClick()
{
    const int index = FScheme->currentIndex();
    AppliedScheme = index >= 1 && index <= int(Schemes.size()) ? Schemes[std::size_t(index - 1)] : nullptr;
    // The list made anew: a stored waste goes at the save, a new one at once.
    ProducedGrid->RemoveAllElements();
    if (AppliedScheme) {
        // The scheme's outputs are loaded here, before the loop below reads them from its
        // elements.
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        m_filling = true;
        SetRadioGroupValue(FMethodType, AppliedScheme->method_type == 1 ? 1 : 0);
        FRecycledMethod->setCurrentIndex(-1);
        FPlant->setCurrentIndex(-1);
        FMethodTypeClick();
        if (AppliedScheme->method_type == 1) {
            // FMethodTypeClick has just filled the list with the entry's decision as the current
            // one, so it is filled again with the scheme's.
            FillDecrees(AppliedScheme->decree.get());
        } else {
            if (AppliedScheme->recycling_method)
                FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
                    FRecycledMethod,
                    int(IndexOfBeanId(CachedRecyclingMethodList(), AppliedScheme->recycling_method->Id))));
            if (AppliedScheme->plant)
                FPlant->setCurrentIndex(
                    ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(Plants, AppliedScheme->plant->Id))));
        }
        // Filling ends here; the single call of Changed at the end compares the finished state.
        m_filling = false;
        const double remaining = RemainingMass();
        for (const TProcessingSchemeElementPtr &output : AppliedScheme->elements) {
            auto produced = std::make_shared<TKezseieManaged>();
            // A temporary id tells the new rows apart until the save. It is worked out from the
            // rows present, so each row must be added to Elements before the next one asks for its
            // id.
            produced->Id = NextTempBeanId(ProducedGrid->Elements);
            produced->type = kKezProduced;
            produced->wastecode = output->wastecode ? CachedWasteCode(output->wastecode->Id) : nullptr;
            produced->date = DateEditValue(FDate);
            // The percentage is kept with the waste, not just the mass made from it, so a later
            // change of the masses moves it too. An output of 40% with 7 Mg remaining gives 2.8
            // Mg.
            produced->percent = output->percent;
            produced->dry_percent = output->dry_percent;
            FollowProcessedMass(remaining, produced->percent, produced->dry_percent, produced->produced_mass,
                                produced->dry_mass);
            produced->Modified = true;
            ProducedGrid->Elements.push_back(produced);
        }
    }
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    RefreshGrids();
    Changed();
    // Comes after Changed, so that the save button is highlighted whatever the comparison found.
    SetSaveButtonStyle(2);
}

// Opens the choice of a group as a child frame. The answer arrives later through the callback,
// which therefore reads the product at that moment, not at the click.
void TKezseieProcessingZseieFrame::ChooseZseieBtnClick()
{
    AssignZseieChoiseStockCode(CardCode());
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        // The chooser is closed first, also when no group came back; the entry then stays
        // unchanged.
        MainServices().CloseChildFrame();
        if (!zseie)
            return;
        // A product of another group gives way to the code's own product.
        const TProductPtr product = Stock->Product;
        // A real product of the very group chosen is kept, and Group needs no change. In every
        // other case the product is replaced by the one of the waste code, or by none.
        if (!(Stock->HasRealProduct() && product->zseie && product->zseie->Id == zseie->Id)) {
            Stock->SetProduct(Stock->WasteCode ? Stock->WasteCode->product : nullptr);
            // Set after the product, so the user's choice stands whatever group the product may
            // bring.
            Group = zseie;
        }
        ShowGroup();
        Changed();
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

// The entry cannot be saved in this state: ValidateInput asks for a group.
void TKezseieProcessingZseieFrame::ClearZseieClick()
{
    Group = nullptr;
    Stock->SetProduct(Stock->WasteCode ? Stock->WasteCode->product : nullptr);
    ShowGroup();
    Changed();
}

// Compares the controls with the entry as it was last shown or saved. The conversions must mirror
// ShowBean, or an untouched entry would look changed.
bool TKezseieProcessingZseieFrame::HasChanges()
{
    const TKezseieElementPtr entry = EquipmentEntry;
    if (!entry || m_filling)
        return false;
    if (IdOf(AppliedScheme.get()) != IdOf(entry->scheme.get()) || MethodType() != entry->method_type ||
        std::max(0, RadioGroupValue(FZseieType)) != entry->zseie_type)
        return true;
    // Only the fields of the chosen place are compared: method and installation inside one, the
    // decision outside. The others are hidden or not saved from their controls.
    if (MethodType() == 0 ? IdOf(ChosenMethod().get()) != IdOf(entry->recycling_method.get()) ||
                                IdOf(ChosenPlant().get()) != IdOf(entry->plant.get())
                          : IdOf(ChosenDecree().get()) != IdOf(entry->decree.get()))
        return true;
    // The first two flags belong to the lists themselves; the third test looks for changes in the
    // waste rows, such as masses recalculated by MassChanged.
    if (ProducedGrid->Changed || GoodsGrid->Changed || AnyBeanChanged(ProducedGrid->Elements))
        return true;
    const TZseieElementPtr line = entry->zseie_elements.empty() ? nullptr : entry->zseie_elements.front();
    // No reuse entry equals a mass of 0, so leaving the field at 0 is no change.
    const auto reuseMass = [](const TKezseieManagedPtr &reuse) { return reuse ? reuse->parts_mass : 0.0; };
    return DateEditValue(FDate) != entry->date.date() ||
           FPartNr->text().trimmed() != (entry->part_nr ? entry->part_nr->name.text() : QString()) ||
           MassDiffers(NumberEditValue(FMass), entry->mass) ||
           MassDiffers(NumberEditValue(FParts), reuseMass(entry->reused_parts)) ||
           MassDiffers(NumberEditValue(FZseieToUse), reuseMass(entry->reused_equipment)) ||
           IdOf(Group.get()) != IdOf(line ? line->zseie.get() : nullptr) || Stock->Differs(entry->warehouse_element);
}

// Stops at the first refusal, marks the control concerned and shows one message.
bool TKezseieProcessingZseieFrame::ValidateInput()
{
    // Removes the mark left by an earlier refusal.
    MarkError(nullptr);
    // Returns false so that a check can report and leave in a single statement.
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    if (!Group)
        return refuse(ZseieGB, QStringLiteral("Należy wybrać grupę i rodzaj sprzętu ZSEiE"));
    const std::vector<TKezseieManagedPtr> produced = ZseieShownOf<TKezseieManaged>(*ProducedGrid);
    for (const TKezseieManagedPtr &entry : produced)
        if (entry->produced_mass == 0)
            return refuse(ProducedGrid, QStringLiteral("Masa wytworzonych odpadów musi być większa od 0"));
    // Only the waste the list shows: a removed one cannot be seen or mended.
    for (const TKezseieManagedPtr &entry : produced)
        if (const QString refusal = ProducedBeforeProcessingRefusal(entry->date, DateEditValue(FDate));
            !refusal.isEmpty())
            return refuse(ProducedGrid, refusal);
    if (NumberEditValue(FMass) == 0)
        return refuse(FMass, QStringLiteral("Masa musi być większa od 0"));
    // The choice of place is judged by a common rule, which gets only the place and whether a
    // method, decision and installation are chosen. An empty answer means it is complete. No
    // control is marked, as the refusal may concern any of these rows.
    TBatchProcess process;
    process.MethodType = MethodType();
    process.MethodChosen = ChosenMethod() != nullptr;
    process.DecreeChosen = ChosenDecree() != nullptr;
    process.PlantChosen = ChosenPlant() != nullptr;
    if (const QString refusal = BatchProcessRefusal(process); !refusal.isEmpty())
        return refuse(nullptr, refusal);
    // A real product must name its warehouse. Without one the warehouse may stay empty, and
    // SaveBean then makes no warehouse line.
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return refuse(Stock->StockGB, QStringLiteral("Należy wybrać magazyn"));
    return true;
}

// Gathers the input into a copy, saves it, and only then copies the result over the entry on
// screen. If the save throws, the shown entry keeps its old values and the controls keep the
// input.
void TKezseieProcessingZseieFrame::SaveBean()
{
    const TKezseieElementPtr shown = EquipmentEntry;
    const TKezseiePtr card = shown->kezseie.lock();
    // This copy is shallow: its pointers still lead to the shown entry's parts. So each part
    // changed below is copied or replaced first.
    auto edited = std::make_shared<TKezseieElement>(*shown);
    // Read before the save, while the id still tells a new entry from a stored one.
    const bool added = edited->Id <= 0;
    const int origin = std::max(0, RadioGroupValue(FZseieType));
    edited->scheme = AppliedScheme;
    edited->method_type = MethodType();
    edited->zseie_type = origin;
    edited->zseie_elements.clear();
    // Copying the vector would share its lines with the shown entry, and the group written below
    // would change them too early.
    for (const TZseieElementPtr &line : shown->zseie_elements)
        edited->zseie_elements.push_back(std::make_shared<TZseieElement>(*line));
    // Guarantees a first line for the two writes below.
    if (edited->zseie_elements.empty())
        edited->zseie_elements.push_back(std::make_shared<TZseieElement>());
    edited->zseie_elements.front()->zseie = Group;
    edited->zseie_elements.front()->zseie_type = origin;
    // All three are emptied, so a change of place leaves nothing of the former one behind. Outside
    // an installation the method comes from the decision and not from the method list.
    edited->plant = nullptr;
    edited->decree = nullptr;
    edited->recycling_method = nullptr;
    if (edited->method_type == 1) {
        edited->decree = ChosenDecree();
        edited->recycling_method = edited->decree ? edited->decree->recycling_method : nullptr;
    } else {
        edited->plant = ChosenPlant();
        edited->recycling_method = ChosenMethod();
    }
    // The picker gives only a day, so the time of the stored date is kept: an entry of 14:30 moved
    // to another day stays at 14:30. An entry with no valid date gets midnight.
    edited->date = QDateTime(DateEditValue(FDate), shown->date.isValid() ? shown->date.time() : QTime(0, 0));
    // A stored batch number is copied and keeps its identity; otherwise a new one is made, even if
    // the text is empty.
    edited->part_nr = shown->part_nr ? std::make_shared<TPartNr>(*shown->part_nr) : std::make_shared<TPartNr>();
    edited->part_nr->date = edited->date;
    edited->part_nr->name = FPartNr->text().trimmed().left(20);
    edited->part_nr->department = WorkingContext().CurrentDepartment;
    edited->part_nr->period = WorkingContext().CurrentPeriod;
    edited->mass = NumberEditValue(FMass);

    // The parts (9) and the equipment (8) set aside for reuse: a mass of 0
    // removes a stored entry.
    bool wasteRemoved = false;
    std::vector<TKezseieManagedPtr> newWaste;
    // Turns a mass field into a reuse entry. No entry and mass 0 gives null; no entry and 0.5
    // gives a new one of the given kind; a stored entry and 0 is marked deleted; a stored entry
    // and 0.5 is updated. The flags it sets outside decide whether the waste list is told.
    const auto reuse = [&](const TKezseieManagedPtr &stored, int kind, double mass) -> TKezseieManagedPtr {
        TKezseieManagedPtr entry = ReuseEntryCopy(stored);
        if (!entry && mass <= 0)
            return nullptr;
        if (!entry) {
            entry = std::make_shared<TKezseieManaged>();
            entry->type = kind;
            entry->date = DateEditValue(FDate);
            entry->kezseie = card;
        }
        entry->parts_mass = mass;
        entry->Deleted = mass <= 0;
        // Returned and not dropped, because the save must still receive the entry to remove it.
        if (entry->Deleted) {
            wasteRemoved = true;
            return entry;
        }
        if (!entry->zseie_element)
            entry->zseie_element = std::make_shared<TZseieElement>();
        entry->zseie_element->zseie = Group;
        entry->zseie_element->zseie_type = origin;
        if (entry->Id <= 0)
            newWaste.push_back(entry);
        return entry;
    };
    edited->reused_parts = reuse(shown->reused_parts, kKezReusedParts, NumberEditValue(FParts));
    edited->reused_equipment = reuse(shown->reused_equipment, kKezReusedEquipment, NumberEditValue(FZseieToUse));

    // The processed equipment taken from a warehouse.
    edited->warehouse_element =
        shown->warehouse_element ? std::make_shared<TWarehouseDocumentElement>(*shown->warehouse_element) : nullptr;
    // With a warehouse the line is made if needed and filled with the processed mass and date.
    // Without one, a line never stored is simply dropped, while a stored one stays in the entry,
    // marked as deleted, for the save.
    if (Stock->Warehouse) {
        if (!edited->warehouse_element) {
            edited->warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            edited->warehouse_element->origin = 23;
        }
        Stock->StoreInto(*edited->warehouse_element, edited->mass, edited->date.date());
    } else if (edited->warehouse_element && edited->warehouse_element->Id <= 0) {
        edited->warehouse_element = nullptr;
    } else if (edited->warehouse_element) {
        edited->warehouse_element->Deleted = true;
    }

    // Rebuilt from copies of the grid's rows, among them those marked deleted, which the save has
    // to see. Changing ids and cards on copies leaves the rows on screen as they are should the
    // save fail.
    edited->produced_entries.clear();
    for (const TBeanPtr &bean : ProducedGrid->Copies()) {
        auto produced = std::static_pointer_cast<TKezseieManaged>(bean);
        produced->kezseie = card;
        if (produced->Deleted)
            wasteRemoved = true;
        else if (produced->Id <= 0)
            newWaste.push_back(produced);
        // New entries are inserted: the temporary ids go.
        produced->Id = std::max(0, produced->Id);
        edited->produced_entries.push_back(produced);
    }
    edited->reuse_elements.clear();
    for (const TBeanPtr &bean : GoodsGrid->Copies()) {
        auto line = std::static_pointer_cast<TWarehouseDocumentElement>(bean);
        line->origin = 28;
        // A temporary id becomes 0 here as well, so the line counts as new.
        line->Id = std::max(0, line->Id);
        edited->reuse_elements.push_back(line);
    }

    // The one write: the entry, its waste, the reuse entries and the warehouse lines go together.
    DataDao()->SaveKezseieCollected(edited);

    // Committed: what was removed goes from the lists, the card follows.
    std::erase_if(edited->produced_entries, [](const TKezseieManagedPtr &entry) { return entry->Deleted; });
    std::erase_if(edited->reuse_elements, [](const TWarehouseDocumentElementPtr &line) { return line->Deleted; });
    // The two reuse entries are single pointers, not lists, so a deleted one is reset to null;
    // ShowBean then shows mass 0.
    for (TKezseieManagedPtr *reused : {&edited->reused_parts, &edited->reused_equipment})
        if (*reused && (*reused)->Deleted)
            reused->reset();
    // The result is copied into the existing object rather than put in its place, so whoever else
    // holds this entry sees the saved values.
    edited->Loaded = true;
    *shown = *edited;
    FCaption->setText(Group ? Group->FullSymbol() : QString());
    EquipmentEntrySaved(shown, added);
    // Told only when waste was added or removed, since changing an existing one leaves the number
    // of entries the same. The hook may be unset, so it is tested before the call.
    if ((wasteRemoved || !newWaste.empty()) && Hooks.WasteListChanged)
        Hooks.WasteListChanged();
    // Shown again from the saved state, so the grids lose deleted rows and temporary ids, and
    // later comparisons start from what was stored.
    ShowBean(shown);
    // ShowBean puts the card's waste code in the caption, so the group's symbol has to be written
    // again after it.
    FCaption->setText(Group ? Group->FullSymbol() : QString());
}

// ================================================================ 239

TKezseieProcessingZseieElementFrame::TKezseieProcessingZseieElementFrame()
{
    // Confirming changes only the bean; the processing entry writes it to the database with its
    // own save.
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzony odpad"));
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    FCaption = NewValueLabel(FieldsPanel);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    FieldsLayout->addRow(FCaption);
    // Product, warehouse and waste code all change through Stock, so this one callback keeps the
    // code labels and the dry mass fields in step.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this, changed] {
        ShowCode();
        changed();
    });
    // The waste code follows the product chosen.
    Stock->AnyCode = true;
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz"));
    WastecodeGB = code.Box;
    FWastecodeL = code.Name;
    FWastecodeL->setObjectName(QStringLiteral("FWastecodeL"));
    ClearWasteCode = code.Clear;
    ChooseWasteCodeBtn = code.Choose;
    FieldsLayout->addRow(WastecodeGB);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    // Goes through Stock and not around it, as Stock holds the waste code that ShowCode,
    // HasChanges and SaveBean read.
    connect(ClearWasteCode, &QToolButton::clicked, this, [this] { Stock->TakeWasteCode(nullptr); });
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    FDate->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The three number fields get empty handlers: Coupled, created below, connects them to each
    // other and reports their changes.
    FProducedMass = NewMassEdit(FieldsPanel, 4, [] {});
    FProducedMass->setObjectName(QStringLiteral("FProducedMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FProducedMass, false);
    FDryMassPercent = NewMassEdit(FieldsPanel, 2, [] {});
    FDryMassPercent->setObjectName(QStringLiteral("FDryMassPercent"));
    AddFieldRow(QStringLiteral("Zawartość suchej\nmasy [%]"), FDryMassPercent, false);
    FProducedDryMass = NewMassEdit(FieldsPanel, 4, [] {});
    FProducedDryMass->setObjectName(QStringLiteral("FProducedDryMass"));
    AddFieldRow(QStringLiteral("Sucha\nmasa [Mg]"), FProducedDryMass, false);
    Coupled = new TCoupledDryMassFields(FProducedMass, FDryMassPercent, FProducedDryMass, changed);
    resize(520, 360);
}

// Defined here for the same reason as the destructor above: the full type of Stock is needed.
TKezseieProcessingZseieElementFrame::~TKezseieProcessingZseieElementFrame() = default;

void TKezseieProcessingZseieElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TKezseieManaged>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    ReloadCachedList(clkProducts);
}

// Shows the code held by Stock. The clear button is hidden with a real product, which the code
// follows. The two dry mass fields appear only for a code that has dry mass recorded.
void TKezseieProcessingZseieElementFrame::ShowCode()
{
    const TWasteCodePtr &code = Stock->WasteCode;
    const QString text = code ? code->code.text() : QStringLiteral("-");
    FCaption->setText(text);
    FWastecodeL->setText(text);
    ClearWasteCode->setVisible(code && !Stock->HasRealProduct());
    const bool dry = code && code->dry_mass;
    SetFieldVisible(FDryMassPercent, dry);
    SetFieldVisible(FProducedDryMass, dry);
}

void TKezseieProcessingZseieElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // A chapter or a group is no waste code.
    if (!code || code->level < 2)
        return;
    // Reached only with a usable code, so choosing a chapter or group leaves the chooser open for
    // another try. The code is then taken from the cache by id.
    MainServices().CloseChildFrame();
    Stock->TakeWasteCode(CachedWasteCode(code->Id));
}

// The list of excluded codes and the callback are shared by the users of the chooser, so both are
// set anew before it opens; exclusions left by another editor would otherwise hide codes here.
void TKezseieProcessingZseieElementFrame::ChooseWasteCodeBtnClick()
{
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] { TakeWasteCode(::ChosenWasteCode()); };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

// The code is set before the warehouse line is shown, and ShowCode runs last, when both are known
// and it can decide on the clear button and the dry mass fields.
void TKezseieProcessingZseieElementFrame::ShowBean(const TBeanPtr &bean)
{
    m_filling = true;
    TBeanEditFrameOf<TKezseieManaged>::ShowBean(bean);
    if (const TKezseieManagedPtr entry = Bean()) {
        Stock->SetWasteCode(entry->wastecode ? CachedWasteCode(entry->wastecode->Id) : nullptr);
        Stock->Show(entry->warehouse_element);
        // An entry without a valid date leaves the picker as it stands.
        if (entry->date.isValid())
            SetDateEditValue(FDate, entry->date);
        Coupled->Show(entry->produced_mass, entry->dry_percent, entry->dry_mass);
        ShowCode();
    }
    m_filling = false;
    Modified = false;
}

bool TKezseieProcessingZseieElementFrame::HasChanges()
{
    const TKezseieManagedPtr entry = Bean();
    if (!entry || m_filling)
        return false;
    // Numbers are taken from Coupled, not read back from the fields, as it holds the three values
    // in agreement.
    const TDryMassCoupling &values = Coupled->Values();
    // The percentage field has two decimals, so half of its last place is the limit: 35.004
    // against 35.00 is no change, 35.01 is one.
    return std::abs(values.Content - entry->dry_percent) >= 0.005 || MassDiffers(values.Mass, entry->produced_mass) ||
           MassDiffers(values.DryMass, entry->dry_mass) || DateEditValue(FDate) != entry->date ||
           IdOf(Stock->WasteCode.get()) != IdOf(entry->wastecode.get()) || Stock->Differs(entry->warehouse_element);
}

bool TKezseieProcessingZseieElementFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (Coupled->Values().Mass == 0)
        return refuse(QStringLiteral("Należy wprowadzić masę odpadu"));
    // The same day is allowed: processing on 10 March accepts waste of 10 March and refuses 9
    // March. Without a valid processing date the test is skipped here; the processing entry checks
    // the dates again before its save.
    if (ProcessingDate.isValid() && DateEditValue(FDate) < ProcessingDate)
        return refuse(QStringLiteral("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    if (!Stock->WasteCode)
        return refuse(QStringLiteral("Należy wybrać kod odpadu lub produkt"));
    // The same rule as in the processing entry: a real product needs a warehouse, a bare waste
    // code does not.
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    return true;
}

// Writes the fields into the bean; nothing reaches the database here.
void TKezseieProcessingZseieElementFrame::SaveBean()
{
    TKezseieManaged &entry = *Bean();
    const TDryMassCoupling &values = Coupled->Values();
    entry.date = DateEditValue(FDate);
    // A mass set by hand no longer follows the processed mass.
    if (MassDiffers(values.Mass, entry.produced_mass))
        entry.percent = 0;
    // The masses are overwritten only after the comparison above, which needs the old mass to see
    // whether the user changed it. A percentage of 0 keeps MassChanged from recalculating this
    // waste.
    entry.dry_percent = values.Content;
    entry.produced_mass = values.Mass;
    entry.dry_mass = values.DryMass;
    entry.wastecode = Stock->WasteCode;
    // The warehouse line follows the choice: made or refilled when a warehouse is chosen, dropped
    // when the waste was never stored, and otherwise marked deleted so that the processing entry's
    // save can remove it.
    if (Stock->Warehouse) {
        if (!entry.warehouse_element) {
            entry.warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            entry.warehouse_element->origin = 22;
        }
        Stock->StoreInto(*entry.warehouse_element, entry.produced_mass, entry.date);
    } else if (entry.warehouse_element && entry.Id <= 0) {
        entry.warehouse_element = nullptr;
    } else if (entry.warehouse_element) {
        entry.warehouse_element->Deleted = true;
    }
    // Called last, when the bean already holds the complete input.
    TBeanEditFrameOf<TKezseieManaged>::SaveBean();
}
