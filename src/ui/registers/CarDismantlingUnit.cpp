/*
 * Records the dismantling of vehicles, from two lists of cars to the editors of one dismantling
 * and of its lines. TCarDismantlingFrame holds what both kinds share: plant, recovery method and
 * processing scheme. The derived frames supply the card number, the type of a produced line and
 * the way it is stored. ShowBean loads the car and its card and fills the combos through
 * ShowVehicle, UseSchemeBtnClick turns a scheme into lines, and StoreBean writes vehicle and lines
 * together. ResetFrame must have filled the combos and m_plants before a car is shown.
 */
#include "CarDismantlingUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CarRules.h"
#include "CarUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "ExportGrid.h"
#include "FrameNumbers.h"
#include "KeoElementProcessingElementUnit.h"
#include "KepRules.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString DismantlingMassText(double value)
{
    // Masses are in Mg, so four decimals show them to 0.1 kg.
    return FormatGridNumber(value, 4);
}

QDateTime DismantlingDefaultDate()
{
    // Without a current period the default is today; otherwise it comes from the period and the
    // semester. Midnight is used in the first case, so the date carries no time of day.
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return QDateTime(QDate::currentDate(), QTime(0, 0));
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0);
}

// Dismantling entries may be dated up to 31 January of the year after the period's.
void LimitDismantlingDate(QDateEdit *date)
{
    // The period's limits come first, because the upper one is then replaced. In a period of 2023
    // the last date allowed is 31.01.2024.
    LimitPickerToPeriod(date, 0);
    if (const TPeriodPtr &period = WorkingContext().CurrentPeriod)
        date->setMaximumDate(QDate(PeriodYear(*period) + 1, 1, 31));
}

// A date that is never empty: the period's first day is a date like any other.
QDateEdit *NewDismantlingDate(QWidget *parent, const std::function<void()> &changed)
{
    auto *date = new QDateEdit(parent);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The signal also comes when code sets another date, so the callback must bear being called
    // while a frame is being filled. The parent is the context, so the connection ends with it.
    QObject::connect(date, &QDateEdit::dateChanged, parent, [changed] { changed(); });
    return date;
}

void SetDismantlingGridMessages(TElementGrid &grid)
{
    grid.NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    grid.DeletedMessage = QStringLiteral("Pozycja została usunięta");
    grid.DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
}

QString PeriodNameText()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->period_name.text() : QString();
}

} // namespace

// ================================================================ the tab frame (257)

TCarDismantlingListMenuFrame::TCarDismantlingListMenuFrame()
{
    AddMenuPage(QStringLiteral("Podlegające obowiązkowi recyklingu"), fnKepDismantlingListFrame);
    AddMenuPage(QStringLiteral("Pozostałe"), fnKeoDismantlingListFrame);
}

void TCarDismantlingListMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // The page on top is read again by the same path as a turn of the pages.
    MenuPagerChange(MenuPager->currentIndex());
}

void TCarDismantlingListMenuFrame::MenuPagerChange(int index)
{
    // Read again at every turn: a certificate may have changed its card kind.
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}

// ================================================================ the lists (379, 380)

TCarDismantlingListFrame::TCarDismantlingListFrame(bool kep, QWidget *parent)
    : TBeanListFrameOf<TCar>(parent), m_kep(kep)
{
    // The flag chooses the editor here, the export button in InitFrame and the kind of cars in
    // FetchBeans, 0 for the vehicle card and 1 for the waste card.
    SetEditorPanel(kep ? fnCarDismantlingKepFrame : fnCarDismantlingKeoFrame);
}

void TCarDismantlingListFrame::InitFrame()
{
    TBeanListFrameOf<TCar>::InitFrame();
    AddBeanBtn->hide();
    DeleteBeanBtn->hide();
    EditBeanBtn->setText(QStringLiteral("Demontaż"));
    // Made once, however often InitFrame runs. The buttons are placed again because a placement
    // made earlier found no export button to move.
    if (m_kep && !ExportBtn) {
        ExportBtn = new QPushButton(QStringLiteral("Eksport"), MainPanel);
        ExportBtn->resize(EditBeanBtn->size());
        connect(ExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportBtnClick(); }); });
        PlaceButtons();
    }
}

void TCarDismantlingListFrame::PlaceButtons()
{
    TBeanListFrameOf<TCar>::PlaceButtons();
    // Two button steps below the edit button: with a height of 30 that is 80 lower, so one place
    // between them stays free.
    if (ExportBtn)
        ExportBtn->move(ButtonsLeft(), EditBeanBtn->y() + 2 * (EditBeanBtn->height() + 10));
}

// Works in two passes: the first finds the waste codes that need a column, the second writes one
// row for each car. The cars must come with their lines loaded, as ExportBtnClick does. A car
// without lines still gets its row, with empty code cells.
void FillDismantlingSheet(const TCarList &cars, TExportTable &table)
{
    // Codes are compared by id, each is taken once, and lines marked deleted are left out. If the
    // lines carry codes with the ids 7, 3 and 7, two columns are added, 3 before 7, which makes 13
    // in all.
    std::vector<TWasteCodePtr> codes;
    for (const TCarPtr &car : cars)
        for (const TKepManagedPtr &line : car->parts)
            if (line->wastecode && !line->Deleted && IndexOfBeanId(codes, line->wastecode->Id) < 0)
                codes.push_back(line->wastecode);
    std::sort(codes.begin(), codes.end(), [](const auto &a, const auto &b) { return a->Id < b->Id; });
    // Must equal the number of fixed captions and of fixed cells in a row below, since the code
    // cells are addressed from it.
    constexpr int kFixed = 11;
    table.SetColumnCount(kFixed + int(codes.size()));
    table.SetFixedRowCount(1);
    QStringList header = {QStringLiteral("Lp."),
                          QStringLiteral("Data"),
                          QStringLiteral("Nr rej."),
                          QStringLiteral("Marka"),
                          QStringLiteral("Model"),
                          QStringLiteral("Nr VIN"),
                          QStringLiteral("Rok produkcji"),
                          QStringLiteral("Masa własna [Mg]"),
                          QStringLiteral("Masa na wadze [Mg]"),
                          QStringLiteral("Zdemontowany"),
                          QStringLiteral("Masa części [Mg]")};
    for (const TWasteCodePtr &code : codes)
        header << code->code.text();
    table.AddRow(header);
    int number = 0;
    for (const TCarPtr &car : cars) {
        // A production year of 0 or less and a missing or deleted parts entry give empty cells,
        // not zeros.
        QStringList row = {QString::number(++number),
                           DateCellText(car->date),
                           car->reg_number.text(),
                           car->mark.text(),
                           car->model.text(),
                           car->vin_number.text(),
                           car->produced > 0 ? QString::number(car->produced) : QString(),
                           DismantlingMassText(car->own_mass),
                           DismantlingMassText(car->mass),
                           TBeanListFrame::YesNoText(car->dismantled),
                           car->kind7_managed && !car->kind7_managed->Deleted
                               ? DismantlingMassText(car->kind7_managed->parts_mass)
                               : QString()};
        // Empty cells are added first so that each line can be put at the place of its code,
        // whatever the order of the lines. The lookup below finds each code, because the first
        // pass took lines by the same test.
        for (std::size_t i = 0; i < codes.size(); ++i)
            row << QString();
        // A later line of a code stands in place of an earlier one.
        for (const TKepManagedPtr &line : car->parts)
            if (line->wastecode && !line->Deleted)
                row[kFixed + int(IndexOfBeanId(codes, line->wastecode->Id))] = DismantlingMassText(line->produced_mass);
        table.AddRow(row);
    }
}

void TCarDismantlingListFrame::ExportBtnClick()
{
    const QString file = CarListFileChooser()(QStringLiteral("demontaz_pojazdow.xlsx"));
    if (file.isEmpty())
        return;
    // Every vehicle of the list, whatever the filter shows; each read in full.
    TCarList cars;
    for (const TCarPtr &listed : Beans) {
        // LoadCar fills a copy, so the car object in the list is not the one written to.
        auto car = std::make_shared<TCar>(*listed);
        DataDao()->LoadCar(car);
        cars.push_back(car);
    }
    TExportTable table;
    FillDismantlingSheet(cars, table);
    TExcelExportParameters sheet;
    // The sheet only points to the table, which must live until the export call has returned.
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("Demontaż pojazdów");
    // Counted from 0: number, date, year and the masses. The registration number, make, model and
    // VIN (2 to 5) and the yes or no of column 9 are left out, so a registration number of digits
    // alone is not declared a number.
    sheet.NumericColumns = {0, 1, 6, 7, 8, 10};
    for (int column = 11; column < table.ColumnCount(); ++column)
        sheet.NumericColumns << column;
    sheet.FirstRow = 1;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = true;
    ExportGridsToSpreadsheet({sheet}, file, QStringLiteral("demontaz_pojazdow.xls"), false);
}

void TCarDismantlingListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Demontaż pojazdów"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 45),
         Date(QStringLiteral("Data"), 75, [](const TCar &car) { return car.date; }),
         Text(QStringLiteral("Nr rej."), 99, [](const TCar &car) { return car.reg_number.text(); }),
         Text(QStringLiteral("Marka"), 100, [](const TCar &car) { return car.mark.text(); }),
         Text(QStringLiteral("Model"), 100, [](const TCar &car) { return car.model.text(); }),
         Text(QStringLiteral("Nr VIN"), 100, [](const TCar &car) { return car.vin_number.text(); }),
         CarYesNoColumn(Flag(QStringLiteral("Zdemontowany"), 110, [](const TCar &car) { return car.dismantled; }))});
}

void TCarDismantlingListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Without both a department and a period nothing is read, and Beans stays as it was.
    if (context.CurrentDepartment && context.CurrentPeriod)
        DataDao()->GetDismantlingCars(*context.CurrentDepartment, *context.CurrentPeriod, m_kep ? 0 : 1, Beans);
}

// ================================================================ what both dismantlings share

TCarDismantlingFrame::TCarDismantlingFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Demontaż pojazdu"));
    SavedMessage = QStringLiteral("Pozycja została zapisana");
    AddPage(QStringLiteral("Przetwarzane\nodpady"));
    // The number is asked for when the label is filled, not here: a call made in this constructor
    // would not reach the derived class.
    FCardL = AddLabelField(QStringLiteral("Karta ewidencji"), [this](const TCar &) { return CardNumber(); });
    AddLabelField(QStringLiteral("Data przyjęcia"), [](const TCar &car) { return DateCellText(car.date); });
    AddLabelField(QStringLiteral("Marka:"), [](const TCar &car) { return car.mark.text(); });
    AddLabelField(QStringLiteral("Model:"), [](const TCar &car) { return car.model.text(); });
    AddLabelField(QStringLiteral("Nr rejestracyjny:"), [](const TCar &car) { return car.reg_number.text(); });
    AddLabelField(QStringLiteral("Nr VIN:"), [](const TCar &car) { return car.vin_number.text(); });
    AddLabelField(QStringLiteral("Masa na wadze [Mg]"), [](const TCar &car) { return QLocale().toString(car.mass); });
    AddLabelField(QStringLiteral("Masa własna [Mg]"), [](const TCar &car) { return QLocale().toString(car.own_mass); });
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    BeginGroup(QStringLiteral("Schemat przetwarzania"));
    auto *schemeRow = new QWidget(FieldsPanel);
    auto *schemeLayout = new QHBoxLayout(schemeRow);
    schemeLayout->setContentsMargins(0, 0, 0, 0);
    FScheme = new QComboBox(schemeRow);
    UseSchemeBtn = new QPushButton(QStringLiteral("Zastosuj"), schemeRow);
    schemeLayout->addWidget(FScheme, 1);
    schemeLayout->addWidget(UseSchemeBtn);
    AddFieldRow(QString(), schemeRow, false);
    EndGroup();
    FDismantled = NewFlagEdit(FieldsPanel, [] {});
    FDismantled->setText(QStringLiteral("Demontaż zakończony"));
    AddFieldRow(QString(), FDismantled, false);
    BindFlagField(FDismantled, &TCar::dismantled);
    // This signal comes for a choice of the user and not for setCurrentIndex, so filling the
    // combos in ShowVehicle does not count as an edit. Picking a scheme makes no lines yet; that
    // waits for the button.
    for (QComboBox *combo : {FPlant, FRecycledMethod, FScheme})
        connect(combo, &QComboBox::activated, this, [this] { CheckModified(); });
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    resize(560, 560);
}

void TCarDismantlingFrame::ResetFrame()
{
    TBeanEditFrameOf<TCar>::ResetFrame();
    PopulateRecyclingMethodCombo(FRecycledMethod, PeriodNameText(), false);
    ReloadCachedList(clkPlants);
    // m_plants must be the very list the combo was filled from, because positions in the combo are
    // turned back into plants through it.
    m_plants = PopulatePlantCombo(FPlant, false, 2);
    ReloadCachedList(clkProducts);
}

// Fills the three combos for the car shown. The derived ShowBean calls it after the base has shown
// the bean, and passes the scheme applied earlier, or null.
void TCarDismantlingFrame::ShowVehicle(const TCar &car, const TProcessingScheme *scheme)
{
    m_schemes.clear();
    const TWorkingContext &context = WorkingContext();
    const TWasteCodePtr code = VehicleWasteCode(car.dry);
    // Schemes are looked up only for a stored car with a known code and a current company;
    // otherwise the list stays empty and the combo offers just "Brak".
    if (car.Id > 0 && code && context.CurrentCompany)
        DataDao()->GetMatchingProcessingSchemeList(*context.CurrentCompany, context.CurrentDepartment.get(), nullptr,
                                                   *code, 0, 1, m_schemes);
    TitleLabel->setText(car.reg_number.text());
    FScheme->clear();
    // "Brak" takes position 0 and the schemes follow in the order of m_schemes, which ChosenScheme
    // relies on.
    FScheme->addItem(QStringLiteral("Brak"));
    // The scheme is matched by id. If it is null or no longer offered, "Brak" stays chosen.
    int schemeIndex = 0;
    for (const auto &offered : m_schemes) {
        FScheme->addItem(offered->name);
        if (scheme && offered->Id == scheme->Id)
            schemeIndex = FScheme->count() - 1;
    }
    FScheme->setCurrentIndex(schemeIndex);
    // A car without a method and a method missing from the cached list both give position -1. The
    // plant below follows the same rule.
    FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
        FRecycledMethod,
        car.recycling_method ? int(IndexOfBeanId(CachedRecyclingMethodList(), car.recycling_method->Id)) : -1));
    FPlant->setCurrentIndex(
        ComboIndexOfListPosition(FPlant, car.plant ? int(IndexOfBeanId(m_plants, car.plant->Id)) : -1));
}

TProcessingSchemePtr TCarDismantlingFrame::ChosenScheme() const
{
    // One less for "Brak": position 2 is m_schemes[1], while position 0 gives -1 and so null, as
    // does a combo with nothing chosen.
    const int index = FScheme->currentIndex() - 1;
    return index >= 0 && index < int(m_schemes.size()) ? m_schemes[std::size_t(index)] : nullptr;
}

// Replaces the produced lines by those of the chosen scheme and takes over its method and plant.
// With "Brak" chosen the lines are only removed, and method and plant stay as they are. Nothing is
// stored until the dismantling is saved. SchemeLine of the derived frame decides which type of
// line is made.
void TCarDismantlingFrame::UseSchemeBtnClick()
{
    const TCarPtr car = Bean();
    if (!car)
        return;
    // The question is asked only when there are visible lines to lose.
    if (!ProducedGrid->ShownElements().empty() &&
        MainServices().AskYesNo(QStringLiteral(
            "Zastosowanie schematu spowoduje nadpisanie listy wytworzonych odpadów. Kontynuować?")) != mrYes)
        return;
    ProducedGrid->RemoveAllElements();
    if (const TProcessingSchemePtr scheme = ChosenScheme()) {
        // Reads the scheme's elements, which the loop below walks.
        DataDao()->GetProcessingSchemeElementList(*scheme);
        FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(
            FRecycledMethod, scheme->recycling_method
                                 ? int(IndexOfBeanId(CachedRecyclingMethodList(), scheme->recycling_method->Id))
                                 : -1));
        FPlant->setCurrentIndex(
            ComboIndexOfListPosition(FPlant, scheme->plant ? int(IndexOfBeanId(m_plants, scheme->plant->Id)) : -1));
        // New lines get negative ids that tell them apart until they are stored. Counting starts
        // below the lowest id still in Elements, so none is used twice: with the ids 5 and -3
        // there, temp becomes -4 and the new lines get -4 and -5.
        int temp = -1;
        for (const auto &element : ProducedGrid->Elements)
            temp = std::min(temp, element->Id - 1);
        for (const auto &element : scheme->elements) {
            // Masses are worked out from car->mass, the mass on the scale, not from the car's own
            // mass.
            const TBeanPtr line =
                SchemeLine(scheme, *element, DismantlingShare(car->mass, element->percent, element->dry_percent));
            line->Id = temp--;
            ProducedGrid->Elements.push_back(line);
        }
    }
    // A copy, so the grid can rebuild its own list while it reads this one.
    const TBeanList lines = ProducedGrid->Elements;
    ProducedGrid->Show(lines);
    // Set after Show, so that the replaced list counts as an edit.
    ProducedGrid->Changed = true;
    CheckModified();
}

// Compares by id, since the chosen entry and the car's may be two objects of the same record.
bool TCarDismantlingFrame::VehicleChanges(const TCar &car)
{
    return IdOf(ComboBean(FRecycledMethod, CachedRecyclingMethodList())) != IdOf(car.recycling_method) ||
           IdOf(ComboBean(FPlant, m_plants)) != IdOf(car.plant);
}

void TCarDismantlingFrame::TakeVehicle(TCar &car)
{
    car.recycling_method = ComboBean(FRecycledMethod, CachedRecyclingMethodList());
    car.plant = ComboBean(FPlant, m_plants);
}

bool TCarDismantlingFrame::ValidateInput()
{
    // Both kinds of dismantling need a plant and a recovery method. The first refusal ends the
    // check, so the user sees one message at a time.
    if (!ComboBean(FPlant, m_plants)) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać instalację"));
        return false;
    }
    if (!ComboBean(FRecycledMethod, CachedRecyclingMethodList())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać metodę odzysku"));
        return false;
    }
    return TBeanEditFrameOf<TCar>::ValidateInput();
}

// ================================================================ the dismantling on the vehicle card (159)

TCarDismantlingKepFrame::TCarDismantlingKepFrame()
{
    // Added before the next page begins, so the parts group stands on the first page under the
    // rows of the shared frame.
    BeginGroup(QStringLiteral("Wymontowane części"));
    FPartsDate = NewDismantlingDate(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Data"), FPartsDate, false);
    FPartsMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    FPartsMass->setMinimum(0);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FPartsMass, false);
    EndGroup();

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    ProducedGrid = AddElementGrid<TKepManaged>(
        QStringLiteral("Wytworzone odpady"), &TCar::parts,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TKepManaged>(
             QStringLiteral("Kod odpadu"), 100,
             [](const TKepManaged &line) { return line.wastecode ? line.wastecode->code.text() : QString(); }),
         TextColumn<TKepManaged>(QStringLiteral("Masa [Mg]"), 109,
                                 [](const TKepManaged &line) { return DismantlingMassText(line.produced_mass); })},
        nullptr, fnCarDismantlingElementFrame);
    SetDismantlingGridMessages(*ProducedGrid);
    // A line added by hand takes the car's date, while SchemeLine uses the default date of the
    // period. m_card is read at the moment of adding, so the line gets the card of the car shown
    // then.
    ProducedGrid->NewElement = [this] {
        auto line = std::make_shared<TKepManaged>();
        line->type = kKepProduced;
        line->date = Bean() ? Bean()->date : DismantlingDefaultDate();
        line->kep = m_card;
        return line;
    };
}

void TCarDismantlingKepFrame::ResetFrame()
{
    ReloadCachedList(clkKepCards);
    TCarDismantlingFrame::ResetFrame();
    LimitDismantlingDate(FPartsDate);
}

QString TCarDismantlingKepFrame::CardNumber() const
{
    return m_card ? m_card->number.text() : QString();
}

void TCarDismantlingKepFrame::ShowBean(const TBeanPtr &bean)
{
    const auto car = std::static_pointer_cast<TCar>(bean);
    // Cleared first, so a car without a card entry does not keep the card of the one shown before.
    // The card is found before the base shows the bean, because the card label asks CardNumber()
    // for it.
    m_card = nullptr;
    if (car && car->Id > 0) {
        DataDao()->LoadCar(car);
        if (car->kep_collected) {
            DataDao()->LoadKepCollected(car->kep_collected);
            m_card = car->kep_collected->kep;
        }
    }
    TBeanEditFrameOf<TCar>::ShowBean(bean);
    const TCarPtr shown = Bean();
    if (!shown)
        return;
    // The applied scheme is kept on the lines, where SchemeLine put it, so the first line tells
    // which one to preselect.
    ShowVehicle(*shown, shown->parts.empty() ? nullptr : shown->parts.front()->scheme.get());
    const TKepManagedPtr &parts = shown->kind7_managed;
    FPartsMass->setValue(parts ? parts->parts_mass : 0);
    FPartsDate->setDate(parts ? parts->date.date() : DismantlingDefaultDate().date());
    // Compared once more now that combos, mass and date are filled; earlier calls saw them half
    // set.
    CheckModified();
}

TBeanPtr TCarDismantlingKepFrame::SchemeLine(const TProcessingSchemePtr &scheme,
                                             const TProcessingSchemeElement &element, const TDismantlingShare &share)
{
    // The line keeps the scheme and its percentages beside the masses worked out from them. Its id
    // is left to UseSchemeBtnClick, which numbers the lines.
    auto line = std::make_shared<TKepManaged>();
    line->type = kKepProduced;
    line->wastecode = element.wastecode;
    line->date = DismantlingDefaultDate();
    line->kep = m_card;
    line->scheme = scheme;
    line->mass_percent = element.percent;
    line->dry_mass_percent = element.dry_percent;
    line->produced_mass = share.mass;
    line->produced_dry_mass = share.dryMass;
    return line;
}

bool TCarDismantlingKepFrame::HasChanges()
{
    const TCarPtr car = Bean();
    if (!car)
        return false;
    // A car not stored yet always counts as changed.
    if (car->Id == 0 || TBeanEditFrameOf<TCar>::HasChanges() || VehicleChanges(*car))
        return true;
    const TKepManagedPtr &parts = car->kind7_managed;
    // The limit is half of the last of four decimals: a stored 1.2345 shown as 1.2345 is no
    // change, while 1.2346 differs by 0.0001 and is one.
    if (parts)
        return std::abs(FPartsMass->value() - parts->parts_mass) >= 0.00005 || FPartsDate->date() != parts->date.date();
    // Without a parts entry the date alone means nothing; only a mass above 0 would create one.
    return FPartsMass->value() > 0;
}

void TCarDismantlingKepFrame::StoreBean(TCar &car)
{
    TakeVehicle(car);
    // The parts entry: made for a mass above 0, deleted when its mass goes back to 0.
    const double partsMass = FPartsMass->value();
    const QDateTime partsDate(FPartsDate->date(), QTime(0, 0));
    if (car.kind7_managed) {
        // A copy takes the inputs, since the old object may be shared with others that hold the
        // car.
        car.kind7_managed = std::make_shared<TKepManaged>(*car.kind7_managed);
        car.kind7_managed->date = partsDate;
        car.kind7_managed->parts_mass = partsMass;
        // The mark goes both ways: a mass of 0 sets it, and a mass above 0 entered before the next
        // save lifts it again.
        car.kind7_managed->Deleted = partsMass <= 0;
    } else if (partsMass > 0) {
        car.kind7_managed = std::make_shared<TKepManaged>();
        car.kind7_managed->type = kKepParts;
        car.kind7_managed->date = partsDate;
        car.kind7_managed->parts_mass = partsMass;
        car.kind7_managed->kep = m_card;
    }
    for (const auto &line : car.parts) {
        if (!line->kep)
            line->kep = m_card;
        // The negative ids served only to tell new lines apart in the grid; they are set to 0
        // before the write.
        if (line->Id < 0)
            line->Id = 0;
    }
    // The vehicle, its deleted and kept lines and its parts entry: one write.
    auto stored = std::make_shared<TCar>(car);
    // The write works on a copy, and car takes the stored state only after the call has returned.
    DataDao()->SaveCar(stored);
    car = *stored;
}

// ================================================================ a produced-waste line (260)

TCarDismantlingElementFrame::TCarDismantlingElementFrame()
{
    // Confirming hands the line back to the grid of the dismantling; it is written when the
    // vehicle is saved.
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzony odpad"));
    // Stock holds the code, product and warehouse of the line as chosen. Its callback refreshes
    // the code label, because picking a product can change the code.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        ShowCode();
        CheckModified();
    });
    // The article's code becomes the line's.
    Stock->AnyCode = true;
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz..."));
    WasteCodeGB = code.Box;
    FWasteCodeL = code.Name;
    ClearWasteCode = code.Clear;
    ChooseWasteCodeBtn = code.Choose;
    FieldsLayout->addRow(WasteCodeGB);
    FDate = NewDismantlingDate(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    FMass->setMinimum(0);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ClearWasteCode, &QToolButton::clicked, this, [this] { ClearWasteCodeClick(); });
    resize(520, 460);
}

// Defined here, where the type held by Stock is complete, as a unique_ptr needs to destroy it.
TCarDismantlingElementFrame::~TCarDismantlingElementFrame() = default;

void TCarDismantlingElementFrame::ResetFrame()
{
    for (int kind : {clkProducts, clkWarehouses})
        ReloadCachedList(kind);
    TBeanEditFrameOf<TKepManaged>::ResetFrame();
    LimitDismantlingDate(FDate);
    // The search box offers the company's products with a code.
    Stock->SetWasteCode(nullptr);
}

void TCarDismantlingElementFrame::ShowBean(const TBeanPtr &bean)
{
    // While this is set HasChanges answers false, so the signals of the pickers do not compare a
    // half-filled editor with the line. It must be cleared before the last CheckModified.
    m_filling = true;
    TBeanEditFrameOf<TKepManaged>::ShowBean(bean);
    const TKepManagedPtr line = Bean();
    if (line) {
        // A line without a valid date shows the default one, which then counts as a change.
        FDate->setDate(line->date.isValid() ? line->date.date() : DismantlingDefaultDate().date());
        FMass->setValue(line->produced_mass);
        Stock->WasteCode = line->wastecode ? CachedWasteCode(line->wastecode->Id) : nullptr;
        // Without a live warehouse line: no warehouse and the code's own article.
        Stock->Show(line->warehouse_element && !line->warehouse_element->Deleted ? line->warehouse_element : nullptr);
    }
    m_filling = false;
    ShowCode();
    CheckModified();
}

void TCarDismantlingElementFrame::ShowCode()
{
    const TWasteCodePtr &code = Stock->WasteCode;
    ShowBeanInLabel(FWasteCodeL, code.get());
    TitleLabel->setText(code ? code->code.text() : QStringLiteral("-"));
    // A code that came with a real product cannot be cleared by itself, so the button is hidden
    // then.
    ClearWasteCode->setVisible(code && !Stock->HasRealProduct());
}

// Opens the code chooser and takes the pick in a callback. The exclusions and the callback are
// shared with other editors, so both are set anew before the chooser opens.
void TCarDismantlingElementFrame::ChooseWasteCodeBtnClick()
{
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr code = ::ChosenWasteCode();
        // A chapter or a group is no waste code: the chooser stays.
        if (!code || code->level < 2)
            return;
        MainServices().CloseChildFrame();
        Stock->WasteCode = code;
        // The product follows the code: the code's own article replaces whatever product was
        // chosen before.
        Stock->SetProduct(code->product);
        ShowCode();
        CheckModified();
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TCarDismantlingElementFrame::ClearWasteCodeClick()
{
    Stock->WasteCode = nullptr;
    Stock->SetProduct(nullptr);
    ShowCode();
    CheckModified();
}

bool TCarDismantlingElementFrame::HasChanges()
{
    const TKepManagedPtr line = Bean();
    if (!line || m_filling)
        return false;
    // A warehouse line marked deleted counts as none, just as in ShowBean, so a removed one does
    // not read as a change.
    const TWarehouseDocumentElementPtr &stored =
        line->warehouse_element && !line->warehouse_element->Deleted ? line->warehouse_element : nullptr;
    return IdOf(Stock->WasteCode) != IdOf(line->wastecode) ||
           std::abs(FMass->value() - line->produced_mass) >= 0.00005 || FDate->date() != line->date.date() ||
           Stock->Differs(stored);
}

bool TCarDismantlingElementFrame::ValidateInput()
{
    if (!Stock->WasteCode) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać towar lub kod odpadu"));
        return false;
    }
    // Only a real product demands a warehouse; a line with a code and its own article may go
    // without one.
    if (Stock->HasRealProduct() && !Stock->Warehouse) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn"));
        return false;
    }
    return TBeanEditFrameOf<TKepManaged>::ValidateInput();
}

void TCarDismantlingElementFrame::SaveBean()
{
    const TKepManagedPtr line = Bean();
    line->wastecode = Stock->WasteCode;
    line->produced_mass = FMass->value();
    // The picker has no time of day, so the line's own is kept, or midnight if it had no valid
    // date.
    line->date = QDateTime(FDate->date(), line->date.isValid() ? line->date.time() : QTime(0, 0));
    // Mass and date are set on the line above, because the warehouse line takes them from there.
    if (Stock->Warehouse) {
        // A copy: the line shown may share its warehouse line with the vehicle's.
        auto stock = line->warehouse_element ? std::make_shared<TWarehouseDocumentElement>(*line->warehouse_element)
                                             : std::make_shared<TWarehouseDocumentElement>();
        if (!line->warehouse_element) {
            stock->origin = 30;
            // A line not stored yet has no usable id, so its temporary negative one is replaced by
            // 0.
            stock->kep_managed_id = line->Id > 0 ? line->Id : 0;
        }
        Stock->StoreInto(*stock, line->produced_mass, line->date.date());
        // Lifts the mark left when the warehouse was cleared earlier and has now been chosen
        // again.
        stock->Deleted = false;
        line->warehouse_element = stock;
    } else if (line->warehouse_element) {
        // Never stored: dropped; stored: deleted with the next save of the dismantling.
        if (line->Id < 0 || line->warehouse_element->Id <= 0) {
            line->warehouse_element = nullptr;
        } else {
            line->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*line->warehouse_element);
            line->warehouse_element->Deleted = true;
        }
    }
    // Comes last, so that the line is complete when it is confirmed.
    TBeanEditFrameOf<TKepManaged>::SaveBean();
}

// ================================================================ the dismantling on the waste card (381)

TCarDismantlingKeoFrame::TCarDismantlingKeoFrame()
{
    AddPage(QStringLiteral("Wytworzone\nodpady"));
    // Built by hand and not by AddElementGrid as on the vehicle card, since the lines belong to
    // the processing entry and not to a field of TCar. That is why Clone, OnChanged and OpenEditor
    // are set here, and why HasChanges and StoreBean deal with the grid themselves.
    ProducedGrid = new TElementGrid(
        FieldsPanel, {RowNumberColumn(QStringLiteral("Lp."), 30),
                      TextColumn<TKeoElement>(QStringLiteral("Kod odpadu"), 100,
                                              [](const TKeoElement &line) {
                                                  return line.WasteCode ? line.WasteCode->code.text() : QString();
                                              }),
                      TextColumn<TKeoElement>(QStringLiteral("Masa [Mg]"), 109, [](const TKeoElement &line) {
                          return DismantlingMassText(line.produced_mass);
                      })});
    AddFieldRow(QStringLiteral("Wytworzone odpady"), ProducedGrid, false);
    SetDismantlingGridMessages(*ProducedGrid);
    ProducedGrid->OnChanged = [this] { CheckModified(); };
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto line = std::make_shared<TKeoElement>();
        line->type = 1;
        line->date = Bean() ? Bean()->date : DismantlingDefaultDate();
        return line;
    };
    ProducedGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        return std::make_shared<TKeoElement>(static_cast<const TKeoElement &>(bean));
    };
    // The processing-element editor of the cards, no line dated before the acceptance.
    ProducedGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        MainServices().OpenChildFrame(fnKeoElementProcessingElementFrame);
        // The frame just opened is expected on top; if it is of another type, nothing is prepared.
        auto *editor = dynamic_cast<TKeoElementProcessingElementFrame *>(MainServices().TopFrame());
        if (!editor)
            return;
        PrepareElementEditor(*editor, std::move(confirmed));
        editor->ListFrame = nullptr;
        // All of this is set before ShowBean fills the editor. A line the grid does not hold yet
        // is treated as a new one.
        editor->EditExisting = ProducedGrid->HoldsElement(element);
        editor->LowerDateBound = Bean() ? Bean()->date.date() : QDate();
        editor->ShowBean(element);
        MainServices().UpdateRecordNavigation();
    };
}

QString TCarDismantlingKeoFrame::CardNumber() const
{
    return m_acceptance && m_acceptance->keo ? m_acceptance->keo->number.text() : QString();
}

// Builds in memory the processing entry of a car that has none stored, so the rest of the frame
// can work as if there were one. It takes the card and the waste code from m_acceptance, which
// must be set before the call. Nothing is written until StoreBean.
void TCarDismantlingKeoFrame::PrepareProcessing(const TCar &car)
{
    const TWorkingContext &context = WorkingContext();
    m_processing = std::make_shared<TKeoElement>();
    m_processing->type = 4;
    m_processing->date = car.date;
    auto batch = std::make_shared<TPartNr>();
    batch->date = car.date;
    // The batch is named after the registration number, cut to 20 characters.
    batch->name = car.reg_number.text().left(20);
    batch->department = context.CurrentDepartment;
    batch->period = context.CurrentPeriod;
    m_processing->part_nr = batch;
    m_processing->keo = m_acceptance ? TKeoPtr(m_acceptance->keo) : nullptr;
    m_processing->WasteCode = m_processing->keo ? m_processing->keo->wastecode : nullptr;
    m_processing->method_type = 0;
    // The whole mass on the scale goes into this one processing.
    m_processing->manage_mass = car.mass;
    m_processing->connected = true;
    m_processing->connected_type = 2;
}

void TCarDismantlingKeoFrame::ShowBean(const TBeanPtr &bean)
{
    const auto car = std::static_pointer_cast<TCar>(bean);
    // Both are cleared first, so nothing of the car shown before can be stored with this one.
    m_acceptance = nullptr;
    m_processing = nullptr;
    if (car && car->Id > 0) {
        DataDao()->LoadCar(car);
        if (car->keo_element) {
            // The details are loaded into copies, so the entries held by the car are not the
            // objects written to.
            m_acceptance = std::make_shared<TKeoElement>(*car->keo_element);
            DataDao()->LoadKeoElementDetails(m_acceptance, true);
            if (const TKeoElementPtr processing = m_acceptance->car_processing.Ptr(); IdOf(processing) > 0) {
                m_processing = std::make_shared<TKeoElement>(*processing);
                DataDao()->LoadKeoElementDetails(m_processing, true);
                // A stored line names its code through its card, while the grid and the check read
                // the line's WasteCode, so it is filled in here.
                for (const TKeoElementPtr &line : m_processing->produced_entries)
                    if (line->keo && line->keo->wastecode)
                        line->WasteCode = CachedWasteCode(line->keo->wastecode->Id);
            }
        }
    }
    TBeanEditFrameOf<TCar>::ShowBean(bean);
    const TCarPtr shown = Bean();
    if (!shown)
        return;
    // Comes after the base has shown the bean, since it needs the car, and before ShowVehicle,
    // which reads the scheme of m_processing.
    if (!m_processing)
        PrepareProcessing(*shown);
    ShowVehicle(*shown, m_processing->scheme.get());
    ProducedGrid->Show(TBeanList(m_processing->produced_entries.begin(), m_processing->produced_entries.end()));
    CheckModified();
}

TBeanPtr TCarDismantlingKeoFrame::SchemeLine(const TProcessingSchemePtr &, const TProcessingSchemeElement &element,
                                             const TDismantlingShare &share)
{
    auto line = std::make_shared<TKeoElement>();
    line->type = 1;
    line->WasteCode = element.wastecode;
    line->date = DismantlingDefaultDate();
    line->percent = element.percent;
    line->dry_percent = element.dry_percent;
    line->produced_mass = share.mass;
    line->dry_produced_mass = share.dryMass;
    line->Modified = true;
    // One card of the code: that one; none: a new one at the save; several: the user's choice.
    int cards = 0;
    // The counter goes up only for a card of the right code, because it stands last in the
    // condition; the first such card is taken for now.
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (element.wastecode && card->wastecode && card->wastecode->Id == element.wastecode->Id && ++cards == 1)
            line->keo = card;
    // With two cards the first was taken above and is dropped again. The line then has no card and
    // NeedsNewCard is false, which is the state ValidateInput refuses until the user picks a card.
    // With no match the flag is true and the line passes.
    if (cards != 1)
        line->keo = nullptr;
    line->NeedsNewCard = cards == 0;
    return line;
}

bool TCarDismantlingKeoFrame::HasChanges()
{
    const TCarPtr car = Bean();
    if (!car)
        return false;
    // The scheme is stored on the processing entry, so choosing another one is a change even
    // before it is applied.
    return car->Id == 0 || TBeanEditFrameOf<TCar>::HasChanges() || VehicleChanges(*car) ||
           IdOf(ChosenScheme()) != IdOf(m_processing ? m_processing->scheme.Ptr() : nullptr) || ProducedGrid->Changed;
}

bool TCarDismantlingKeoFrame::ValidateInput()
{
    // Checks the visible lines only, so a removed line without a card does not hold up the save.
    // The plant and the method are checked afterwards.
    for (const TBeanPtr &bean : ProducedGrid->ShownElements()) {
        const auto &line = static_cast<const TKeoElement &>(*bean);
        if (!line.keo && !line.NeedsNewCard) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać kartę ewidencji dla odpadu o kodzie") +
                                    (line.WasteCode ? line.WasteCode->code.text() : QString()));
            return false;
        }
    }
    return TCarDismantlingFrame::ValidateInput();
}

void TCarDismantlingKeoFrame::StoreBean(TCar &car)
{
    // Must come first: the processing entry takes its plant and method from the car below.
    TakeVehicle(car);
    auto processing = std::make_shared<TKeoElement>(*m_processing);
    // The entry's lines are replaced by copies of the grid's, so the store does not write to the
    // lines on show.
    processing->produced_entries.clear();
    for (const TBeanPtr &bean : ProducedGrid->Copies())
        processing->produced_entries.push_back(std::static_pointer_cast<TKeoElement>(bean));
    processing->plant = car.plant;
    processing->recycling_method = car.recycling_method;
    processing->scheme = ChosenScheme();
    // The cards for lines that still need one are made before the store, so that they go into it
    // together with the entries.
    const TKeoList newCards = CardsForNewCodes(processing->produced_entries);
    auto stored = std::make_shared<TCar>(car);
    auto acceptance = std::make_shared<TKeoElement>(*m_acceptance);
    const bool kept = StoreKeoDismantling(stored, acceptance, processing, newCards);
    car = *stored;
    // Replaced before PrepareProcessing can run, which reads the card from it.
    m_acceptance = acceptance;
    TKeoList &cards = CachedList<TKeo>(clkKeoCards);
    // The new cards join the cached list, so the next scheme line with such a code finds its card
    // and does not ask for another.
    cards.insert(cards.end(), newCards.begin(), newCards.end());
    // If the processing was not kept, a fresh unsaved one takes its place, so m_processing is
    // never null after a save.
    if (kept) {
        m_processing = processing;
    } else {
        PrepareProcessing(car);
    }
    // The grid now shows the lines of the entry just stored, or none after a fresh start.
    ProducedGrid->Show(TBeanList(m_processing->produced_entries.begin(), m_processing->produced_entries.end()));
}

// ================================================================ a line of vehicle parts (279)

TCarDismantlingCarPartFrame::TCarDismantlingCarPartFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzone części"));
    FDate = NewDismantlingDate(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    FMass->setMinimum(0);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FieldsLayout->addRow(NewWarehouseBox(FieldsPanel, FWarehouse));
    BeginGroup(QStringLiteral("Towar"));
    AddFieldRow(QStringLiteral("Nazwa:"), NewNameClearRow(FieldsPanel, FProductL, ClearProduct), false);
    ClearProduct->setToolTip(QStringLiteral("Wyczyść produkt"));
    AddFieldRow(QString(),
                NewLookupChooseRow(FieldsPanel, QStringLiteral("szukaj..."), FSearchProduct, ChooseProductBtn), false);
    EndGroup();
    // The choice is kept in m_warehouse, which the check, the comparison and the save read instead
    // of the combo.
    connect(FWarehouse, &QComboBox::activated, this, [this] {
        m_warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        CheckModified();
    });
    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] {
        m_product = nullptr;
        ShowProduct();
        CheckModified();
    });
    // A pick from the search box takes the same path as one from the chooser, so both load the
    // product in full.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) { TakeProduct(std::static_pointer_cast<TProduct>(bean)); };
    resize(520, 380);
}

void TCarDismantlingCarPartFrame::ResetFrame()
{
    for (int kind : {clkProducts, clkWarehouses})
        ReloadCachedList(kind);
    TBeanEditFrameOf<TWarehouseDocumentElement>::ResetFrame();
    // Only the period's own limits here, without the extra January that waste lines are given.
    LimitPickerToPeriod(FDate, 0);
    // The search box offers the company's vehicle parts.
    TBeanList parts;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->product_type == 3 && !product->is_hidden)
            parts.push_back(product);
    FSearchProduct->SetBeans(parts);
}

void TCarDismantlingCarPartFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TWarehouseDocumentElement>::ShowBean(bean);
    const TWarehouseDocumentElementPtr line = Bean();
    if (!line)
        return;
    // The date may already be set when the line is shown; if not, it is read through the car's id
    // on the line. If neither is there, ValidateInput leaves out the comparison of dates.
    if (!AcceptanceDate.isValid() && line->car_id > 0) {
        auto car = std::make_shared<TCar>();
        car->Id = line->car_id;
        DataDao()->LoadCar(car);
        AcceptanceDate = car->date.date();
    }
    FDate->setDate(line->date.isValid() ? line->date : DismantlingDefaultDate().date());
    FMass->setValue(line->mass);
    m_warehouse = line->warehouse;
    ShowWarehouse(FWarehouse, m_warehouse.get());
    m_product = line->product;
    ShowProduct();
    CheckModified();
}

void TCarDismantlingCarPartFrame::ShowProduct()
{
    FProductL->setText(m_product ? m_product->GetDisplayName() : QStringLiteral("-"));
    FProductL->setToolTip(m_product ? m_product->GetDescription() : QString());
    ClearProduct->setVisible(m_product != nullptr);
}

void TCarDismantlingCarPartFrame::ChooseProductBtnClick()
{
    OpenProductChooserOfType(255, [this](const TProductPtr &product) {
        // Only a vehicle part: the chooser stays for another pick.
        if (!product || product->product_type != 3) {
            MainServices().ShowInfo(QStringLiteral("Wybierz towar, który jest częścią samochodową."));
            return;
        }
        MainServices().CloseChildFrame();
        TakeProduct(product);
    });
}

void TCarDismantlingCarPartFrame::TakeProduct(const TProductPtr &product)
{
    // An empty pick leaves the product chosen before in place.
    if (!product)
        return;
    // Read in full before the label and its tooltip show the name and description.
    WarehouseBF().LoadProduct(*product);
    m_product = product;
    ShowProduct();
    CheckModified();
}

bool TCarDismantlingCarPartFrame::HasChanges()
{
    const TWarehouseDocumentElementPtr line = Bean();
    if (!line)
        return false;
    // The same half of the fourth decimal as for the other masses; warehouse and product are
    // compared by id.
    return FDate->date() != line->date || std::abs(FMass->value() - line->mass) >= 0.00005 ||
           IdOf(m_warehouse) != IdOf(line->warehouse) || IdOf(m_product) != IdOf(line->product);
}

bool TCarDismantlingCarPartFrame::ValidateInput()
{
    QString refusal;
    // Only the first reason is reported. The day of the acceptance itself is allowed: for a car
    // taken in on 10.05 a part dated 09.05 is refused and one dated 10.05 passes.
    if (!m_product)
        refusal = QStringLiteral("Należy wybrać towar");
    else if (!m_warehouse)
        refusal = QStringLiteral("Należy wybrać magazyn");
    else if (AcceptanceDate.isValid() && FDate->date() < AcceptanceDate)
        refusal = QStringLiteral("Data wytworzenia części (<sel>") + DateCellText(FDate->date()) +
                  QStringLiteral("</sel>) nie może być wcześniejsza od daty przetwarzania (<sel>") +
                  DateCellText(AcceptanceDate) + QStringLiteral("</sel>)");
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return false;
    }
    return TBeanEditFrameOf<TWarehouseDocumentElement>::ValidateInput();
}

void TCarDismantlingCarPartFrame::SaveBean()
{
    const TWarehouseDocumentElementPtr line = Bean();
    line->date = FDate->date();
    line->mass = FMass->value();
    line->warehouse = m_warehouse;
    line->product = m_product;
    // The base confirms the line after it has taken all four inputs.
    TBeanEditFrameOf<TWarehouseDocumentElement>::SaveBean();
}
