/*
 * Keeps the certificates of accepted vehicles: it lists those of the current department and
 * period, prints and exports the list, and edits one certificate with its owners, authorised
 * person and register card. A new vehicle starts in BeforeAdd with its defaults; ShowBean fills
 * the editor from it, ValidateInput tests the edits, and StoreBean hands the vehicle with the
 * chosen card to StoreCarCertificate. The boxes for the vehicle's state and class decide which
 * kind of card is offered, so RefillCards has to follow a change of any of them. Whether persons
 * are contractors or typed names is read from the certificate itself, and showing, comparing and
 * storing all branch on it. The text look-up at the end serves the comment field and needs its
 * texts before its ResetFrame.
 */
#include "CarUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "CarRules.h"
#include "ComboUtils.h"
#include "ContrahentListUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "PrintKepUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace {

// An owner is either a contractor or a typed name. The contractor wins when both are present, so
// one grid column serves certificates of both kinds.
QString CarOwnerName(const TCarPerson &person)
{
    return person.contrahent ? person.contrahent->GetDisplayName() : person.name.text();
}

// The combo item for the case that no existing card fits. RefillCards adds it while both card
// lists are empty, so its index 0 finds no card in StoreBean and the store receives two null
// cards.
const QString &NewCardItem()
{
    static const QString text = QStringLiteral("Nowa karta");
    return text;
}

// The date for a new certificate, and the one shown for a vehicle whose stored date is invalid.
// Without a current period it is today; otherwise it is derived from the span of the period and
// semester.
QDate CarDefaultDate()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return QDate::currentDate();
    return DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
}

} // namespace

// ================================================================ the list (152)

QWidget *NewNameClearRow(QWidget *parent, QLabel *&name, QToolButton *&clear)
{
    // The label and the button come back through the reference parameters, while the returned row
    // is what the caller places. Both are children of the row, so they are hidden and destroyed
    // with it. The stretch of 1 gives the spare width to the name and keeps the button at its own
    // size.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    name = NewValueLabel(row);
    clear = new QToolButton(row);
    clear->setText(QStringLiteral("X"));
    layout->addWidget(name, 1);
    layout->addWidget(clear);
    return row;
}

TColumnConfig CarYesNoColumn(TColumnConfig column)
{
    // The edit link is looked up inside the lambda, thus when the grid asks for it and not while
    // the columns are being defined.
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

// Returns a reference to the stored function, so a caller can put another chooser in place of the
// dialog for the rest of the run. An empty result means that no file was chosen, and
// ExportBtnClick then stops without touching the grid.
std::function<QString(const QString &defaultName)> &CarListFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &defaultName) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport"), InDocumentsFolder(defaultName),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"));
    };
    return chooser;
}

TCarListFrame::TCarListFrame(QWidget *parent) : TBeanListFrameOf<TCar>(parent)
{
    SetEditorPanel(fnCarFrame);
    Delete = [](TCar &car) { DeleteCarCertificate(car); };
    // Makes a button of the size of the base list's own ones. The member pointer is captured by
    // value because the connection outlives this constructor, and the click goes through
    // RunButtonHandler like the other button actions here.
    const auto button = [this](const QString &caption, void (TCarListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        b->resize(AddBeanBtn->size());
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    ReportBtn = button(QStringLiteral("Raport"), &TCarListFrame::ReportBtnClick);
    ExportBtn = button(QStringLiteral("Eksport"), &TCarListFrame::ExportBtnClick);
}

void TCarListFrame::PlaceButtons()
{
    // The base has to place its buttons first, since the positions below are measured from them.
    TBeanListFrameOf<TCar>::PlaceButtons();
    // ExportBtn is created last in the constructor, so this one test covers ReportBtn as well.
    if (!ExportBtn)
        return;
    // The two buttons continue the spacing of the base buttons. With Add at 100, Edit at 135 and
    // Delete at 170 the step is 35, which puts the report at 205 and the export at 240.
    const int step = EditBeanBtn->y() - AddBeanBtn->y();
    ReportBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + step);
    ExportBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 2 * step);
}

void TCarListFrame::ReportBtnClick()
{
    MainServices().OpenChildFrame(fnCarListPrintFrame);
}

void TCarListFrame::ExportBtnClick()
{
    const QString file = CarListFileChooser()(QStringLiteral("lista_zaswiadczen.xlsx"));
    if (file.isEmpty())
        return;
    // The columns hidden at first are written too, then hidden again.
    const int hidden[] = {kcSign, kcMarkType, kcProduced, kcOwnMass, kcMass};
    // Repainting is off while the hidden columns are briefly widened, so the user does not see
    // them appear and vanish.
    BeanGrid->setUpdatesEnabled(false);
    for (int column : hidden)
        SetColumnWidth(column, 1);
    // Built after the columns have been widened. The sheet below keeps a pointer to this local, so
    // it must live until the export has returned.
    const TKeoGridExport table(*BeanGrid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("Lista zaświadczeń");
    // Typed values: the number, the date, the year and the masses; the
    // model and the VIN stay texts (a VIN of digits is no number).
    sheet.NumericColumns = {0, 1, kcProduced, kcOwnMass, kcMass};
    sheet.FirstRow = 2;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    // Shared by the normal and the failing path. It captures the column array by reference and is
    // therefore usable within this method alone.
    const auto restore = [this, &hidden] {
        for (int column : hidden)
            SetColumnWidth(column, 0);
        BeanGrid->setUpdatesEnabled(true);
    };
    try {
        ExportGridsToSpreadsheet({sheet}, file, QStringLiteral("lista_zaswiadczen.xls"), false);
    } catch (...) {
        // Without this a failed export would leave the grid with its updates switched off and the
        // extra columns showing; the error itself is passed on.
        restore();
        throw;
    }
    restore();
}

// ================================================================ the list's print options (261)

TCarListPrintFrame::TCarListPrintFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(470, 210);
    NewPrintOptionsCaption(MainPanel);
    // Radio buttons with the same parent exclude each other, so the group box makes the two a pair
    // and PrintBtnClick needs to read just FComplete.
    auto *state = new QGroupBox(QStringLiteral("Stan pojazdu"), MainPanel);
    state->setGeometry(20, 44, 430, 52);
    FComplete = new QRadioButton(QStringLiteral("kompletny"), state);
    FComplete->setGeometry(12, 22, 180, 24);
    FIncomplete = new QRadioButton(QStringLiteral("niekompletny"), state);
    FIncomplete->setGeometry(214, 22, 180, 24);
    FComplete->setChecked(true);
    const TPrintDateRangeRow dates = NewPrintDateRangeRow(MainPanel, 110);
    DateCheckBox = dates.check;
    FDateFrom = dates.from;
    FDateTo = dates.to;
    std::tie(PrintBtn, CancelBtn) = NewPrintOptionsButtons(MainPanel, 160);
    // The clicked signal answers the user alone, not a setChecked call, which is why ResetFrame
    // calls the handler itself.
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
}

void TCarListPrintFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    LimitPickerToPeriod(FDateFrom, 1);
    LimitPickerToPeriod(FDateTo, 2);
    // Brings the pickers in line with the check box as it stands: enabled with their own dates, or
    // disabled and set to the whole year.
    DateCheckBoxClick();
    PrintBtn->setEnabled(true);
}

void TCarListPrintFrame::DateCheckBoxClick()
{
    const bool own = DateCheckBox->isChecked();
    FDateFrom->setEnabled(own);
    FDateTo->setEnabled(own);
    // With own dates the pickers keep what they show, so ticking the box starts from the year's
    // bounds and the user narrows them. Unticking discards the chosen dates: for a period in 2023
    // the range becomes 01.01.2023 to 31.12.2023.
    if (own)
        return;
    // The whole year of the period.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    FDateFrom->setDate(QDate(year, 1, 1));
    FDateTo->setDate(QDate(year, 12, 31));
}

void TCarListPrintFrame::PrintBtnClick()
{
    // Disabled while the report runs, so a second click cannot start it again; both ways out
    // enable it.
    PrintBtn->setEnabled(false);
    TCarListReportParameter parameter;
    // Both bounds are passed as the start of their day. For 31.12 DateTo is the midnight that
    // begins that day, not its end.
    parameter.DateFrom = FDateFrom->date().startOfDay();
    parameter.DateTo = FDateTo->date().startOfDay();
    parameter.Complete = FComplete->isChecked();
    try {
        RunCarListReport(parameter);
    } catch (...) {
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}

void TCarListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista wydanych zaświadczeń"));
    const auto mass = [](double value) { return FormatGridNumber(value, 3); };
    // The order is relied on elsewhere: ExportBtnClick addresses the row number and the date as
    // columns 0 and 1 and the others by the kc constants. A column moved, added or removed here
    // has to be followed there, and a column hidden here has to be in its list of hidden columns
    // to be exported. A production year of 0 or less shows as an empty cell.
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 45),
         Date(QStringLiteral("Data"), 75, [](const TCar &car) { return car.date; }),
         Text(QStringLiteral("Numer"), 80, [](const TCar &car) { return car.doc_number.text(); })
             .Order(&CardNumberOrder),
         Text(QStringLiteral("Numer rej."), 100, [](const TCar &car) { return car.reg_number.text(); }),
         Text(QStringLiteral("Znak państwa"), 80, [](const TCar &car) { return car.sign.text(); }).Hide(),
         Text(QStringLiteral("Marka"), 80, [](const TCar &car) { return car.mark.text(); }),
         Text(QStringLiteral("Typ"), 80, [](const TCar &car) { return car.mark_type.text(); }).Hide(),
         Text(QStringLiteral("Model"), 80, [](const TCar &car) { return car.model.text(); }),
         Text(QStringLiteral("Nr VIN"), 100, [](const TCar &car) { return car.vin_number.text(); }),
         Text(QStringLiteral("Rok produkcji"), 80,
              [](const TCar &car) { return car.produced > 0 ? QString::number(car.produced) : QString(); })
             .Hide(),
         Text(QStringLiteral("Masa z dowodu -40 kg"), 100, [mass](const TCar &car) { return mass(car.own_mass); })
             .Hide(),
         Text(QStringLiteral("Masa pojazdu "), 100, [mass](const TCar &car) { return mass(car.mass); }).Hide(),
         CarYesNoColumn(Flag(QStringLiteral("Kompletny"), 79, [](const TCar &car) { return car.complete; }))});
}

void TCarListFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    // Both are dereferenced, so without a department or a period nothing is fetched and Beans
    // stays as it was.
    if (context.CurrentDepartment && context.CurrentPeriod)
        DataDao()->GetCars(*context.CurrentDepartment, *context.CurrentPeriod, Beans);
}

QString TCarListFrame::GetListMessage(int kind)
{
    // May be null, as when kind 0 asks for a selection, so the question below tests it before
    // reading the numbers.
    const TCarPtr car = Selected();
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć zaświadczenie na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć zaświadczenie nr <sel>") +
               (car ? car->doc_number.text() : QString()) + QStringLiteral("</sel> dla pojazdu <sel>") +
               (car ? car->reg_number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Zaświadczenie zostało usunięte");
    }
}

// Prepares the vehicle that the editor opens, by leaving it in SelectedBean. Type 0 appears there
// as the ticked M1, N1 box, and the two invalidation flags make both document number fields
// editable from the start.
void TCarListFrame::BeforeAdd()
{
    auto car = std::make_shared<TCar>();
    car->sign = QStringLiteral("PL");
    car->license_count = 2;
    car->car_type = 0;
    car->complete = true;
    car->invalidate_car_document = true;
    car->invalidate_reg_document = true;
    car->department = WorkingContext().CurrentDepartment;
    car->period = WorkingContext().CurrentPeriod;
    car->date = QDateTime(CarDefaultDate(), QTime(0, 0));
    // Fixed for the certificate's life: later changes of the setting leave it be.
    car->persons_as_contrahent = Settings().CarPersonsAsContrahent;
    SelectedBean = car;
}

void TCarListFrame::AddBeanBtnClick()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // A period of era 0 lies before the vehicle register card, so no certificate can be added in
    // it. Without a current period the test is skipped and the base decides.
    if (period && PeriodEra(*period) == 0) {
        MainServices().ShowInfo(QStringLiteral("Karta ewidencji pojazdów obowiązuje od 2011 roku"));
        return;
    }
    TBeanListFrameOf<TCar>::AddBeanBtnClick();
}

void TCarListFrame::DeleteBeanBtnClick()
{
    // The certificate read in full: its dismantling decides.
    if (const TCarPtr car = std::static_pointer_cast<TCar>(ListBeanWithId(SelectedId))) {
        // Order matters: the register entry is looked at after the vehicle has been loaded, and
        // its details are read before CarDeleteRefusal judges them. An empty refusal lets the base
        // go on with the deletion; with no vehicle found, the base is called straight away.
        DataDao()->LoadCar(car);
        if (car->keo_element)
            DataDao()->LoadKeoElementDetails(car->keo_element, true);
        const QString refusal = CarDeleteRefusal(*car);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
    }
    TBeanListFrameOf<TCar>::DeleteBeanBtnClick();
}

// ================================================================ the certificate (105)

TCarFrame::TCarFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Zaświadczenie o przyjęciu pojazdu"));
    SavedMessage = QStringLiteral("Zaświadczenie zostało zapisane");
    BeginColumns();
    FDocNumber = AddTextField(QStringLiteral("Nr zaświadczenia"), &TCar::doc_number);
    FDocNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
    // Tells the base which field holds the number. NumberingKind, NumberingDate and
    // NumberingWasteCode supply the rest of what the numbering depends on.
    NumberEdit = FDocNumber;
    // Never empty: the period's first day shows as a date too.
    FDate = new QDateEdit(FieldsPanel);
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connect(FDate, &QDateEdit::dateChanged, this, [this] { CheckModified(); });
    // The three functions show, take and compare the date. A vehicle with an invalid stored date
    // shows the default one and counts as changed, because the two dates differ.
    AddCustomField(
        QStringLiteral("Data wydania\nzaświadczenia"), FDate, false,
        [this](const TBean &bean) {
            const QDateTime &date = Of(bean).date;
            FDate->setDate(date.isValid() ? date.date() : CarDefaultDate());
        },
        [this](TBean &bean) { Of(bean).date = QDateTime(FDate->date(), QTime(0, 0)); },
        [this](const TBean &bean) { return Of(bean).date.date() != FDate->date(); });
    FVin = AddTextField(QStringLiteral("Numer VIN"), &TCar::vin_number);
    FVin->setMaxLength(30);
    AddTextField(QStringLiteral("Numer rejestracyjny"), &TCar::reg_number);
    AddTextField(QStringLiteral("Znak\npaństwa"), &TCar::sign);
    AddTextField(QStringLiteral("Marka"), &TCar::mark);
    AddTextField(QStringLiteral("Typ"), &TCar::mark_type);
    AddTextField(QStringLiteral("Model"), &TCar::model);
    FProduced = AddIntegerField(QStringLiteral("Rok\nprodukcji"), &TCar::produced, IntegerColumn("car", "produced"),
                                1900, LatestProductionYear());
    auto *mass = AddNumberField(QStringLiteral("Masa na wadze\n[Mg]"), &TCar::mass, 4);
    auto *ownMass = AddNumberField(QStringLiteral("Masa własna\n[Mg]"), &TCar::own_mass, 4);
    // The fuel is deducted by the user, not by the code: for 1240 kg in the registration document,
    // 1.2 Mg is entered.
    ownMass->setToolTip(QStringLiteral("Należy podać masę własną z dowodu rejestracyjnego pomniejszoną o nominalną "
                                       "masę paliwa 40 kg"));
    for (QDoubleSpinBox *edit : {mass, ownMass})
        edit->setMinimum(0);
    OwnersGrid = AddElementGrid<TCarPerson>(QStringLiteral("Właściciel pojazdu"), &TCar::owners,
                                            {RowNumberColumn(QStringLiteral("Lp."), 29),
                                             TextColumn<TCarPerson>(QStringLiteral("Kontrahent"), 170, CarOwnerName)},
                                            nullptr, fnCarPersonFrame);
    OwnersGrid->setFixedHeight(120);
    OwnersGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    OwnersGrid->DeletedMessage = QStringLiteral("Właściciel został usunięty");
    OwnersGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };

    NextColumn();
    FRegDocument = AddTextField(QStringLiteral("Seria i nr dowodu\nrejestracyjnego"), &TCar::reg_document);
    // The box is made first and then bound to its flag; the base can then show, compare and store
    // it without code in this class.
    FInvalidateRegDocument = FlagRow(QStringLiteral("Unieważniam dowód"));
    BindFlagField(FInvalidateRegDocument, &TCar::invalidate_reg_document);
    FCarDocument = AddTextField(QStringLiteral("Seria i nr karty\npojazdu"), &TCar::car_document);
    FInvalidateCarDocument = FlagRow(QStringLiteral("Unieważniam kartę pojazdu"));
    BindFlagField(FInvalidateCarDocument, &TCar::invalidate_car_document);
    AddIntegerField(QStringLiteral("Liczba\ntablic"), &TCar::license_count, IntegerColumn("car", "license_count"));
    BeginGroup(QStringLiteral("Informacje do ewidencji"));
    FComplete = FlagRow(QStringLiteral("Kompletny"));
    BindFlagField(FComplete, &TCar::complete);
    FDry = FlagRow(QStringLiteral("Osuszony"));
    BindFlagField(FDry, &TCar::dry);
    // These two boxes are not bound to a field because together they stand for the single
    // car_type. ShowBean, HasChanges and StoreBean translate between the boxes and that number.
    FN1M1 = FlagRow(QStringLiteral("Podlega obowiązkowi recyklingu (M1, N1)"));
    FLe2 = FlagRow(QStringLiteral("Pojazd specjalny lub motorower Le2"));
    FCard = new QComboBox(FieldsPanel);
    m_cardLabel = AddFieldRow(QStringLiteral("Karta ewidencji odpadu"), FCard, false);
    EndGroup();
    FComment = AddMemoField(QStringLiteral("Uwagi"), &TCar::comment);
    FComment->setFixedHeight(54);
    LookupCommentBtn = new QPushButton(QStringLiteral("Wybierz uwagi..."), FieldsPanel);
    LookupCommentBtn->setToolTip(QStringLiteral("Uwagi wpisane już na zaświadczeniach"));
    AddFieldRow(QString(), LookupCommentBtn, false);
    // The authorised person has two sets of controls, typed fields here and a contractor group
    // below. ShowBean leaves visible the set that matches persons_as_contrahent.
    FRepPerson = FlagRow(QStringLiteral("Osoba upoważniona"));
    FRepName = NewTextEdit(FieldsPanel, 200, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Imię i nazwisko\n(nazwa)"), FRepName, false);
    FRepNationality = NewTextEdit(FieldsPanel, 50, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Obywatelstwo"), FRepNationality, false);
    FRepAddress = NewTextEdit(FieldsPanel, 255, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Adres"), FRepAddress, false);
    RepContrahentGB = BeginGroup(QStringLiteral("Osoba upoważniona"));
    AddFieldRow(QStringLiteral("Nazwa"), NewNameClearRow(FieldsPanel, FRepContrahentL, ClearContrahent), false);
    AddFieldRow(
        QString(),
        NewLookupChooseRow(FieldsPanel, QStringLiteral("szukaj..."), FSearchRepresentative, ChooseRepresentativeBtn),
        false);
    EndGroup();
    EndGroup();
    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), this);
    AddBottomButton(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    connect(ChooseRepresentativeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseRepresentativeBtnClick(); }); });
    connect(ClearContrahent, &QToolButton::clicked, this,
            [this] { RunButtonHandler([this] { ClearContrahentClick(); }); });
    // The cast relies on ResetFrame having filled this search with contractors and nothing else.
    FSearchRepresentative->Chosen = [this](const TBeanPtr &bean) {
        TakeRepContrahent(std::static_pointer_cast<TContrahent>(bean));
    };
    // The grid's own editor has to be saved before OpenEditor is replaced, or the wrapper would
    // call itself without end. The choice is made on opening, since the frame is reused for
    // certificates of both kinds.
    m_openOwnerEditor = OwnersGrid->OpenEditor;
    OwnersGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        if (PersonsAsContrahent())
            ChooseOwnerContrahent(element, std::move(confirmed));
        else
            m_openOwnerEditor(element, std::move(confirmed));
    };

    // These use clicked, so the setChecked calls in ShowBean do not refill the cards halfway
    // through; ShowBean refills them once at its end.
    connect(FDry, &QCheckBox::clicked, this, [this] { RefillCards(true); });
    connect(FN1M1, &QCheckBox::clicked, this, [this] { ClassBoxClicked(FN1M1); });
    connect(FLe2, &QCheckBox::clicked, this, [this] { ClassBoxClicked(FLe2); });
    // Here toggled is used, so a document field also follows its box when the code changes it.
    connect(FInvalidateRegDocument, &QCheckBox::toggled, FRegDocument, &QWidget::setEnabled);
    connect(FInvalidateCarDocument, &QCheckBox::toggled, FCarDocument, &QWidget::setEnabled);
    connect(FRepPerson, &QCheckBox::clicked, this, [this] {
        FollowRepPerson();
        // The default nationality is offered when a person is being added. A stored person, or a
        // text already typed, is left alone.
        if (FRepPerson->isChecked() && !(Bean() && Bean()->authorised_person) &&
            FRepNationality->text().trimmed().isEmpty())
            FRepNationality->setText(QStringLiteral("polskie"));
        CheckModified();
    });
    connect(FCard, &QComboBox::activated, this, [this] { CheckModified(); });
    connect(LookupCommentBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { LookupCommentBtnClick(); }); });
    resize(1000, 600);
}

QCheckBox *TCarFrame::FlagRow(const QString &caption)
{
    // The caption on the box itself: a click on it ticks the box.
    QCheckBox *box = NewFlagEdit(FieldsPanel, [] {});
    box->setText(caption);
    AddFieldRow(QString(), box, false);
    return box;
}

void TCarFrame::ResetFrame()
{
    // Reloaded first, because RefillCards and the contractor search read these lists from the
    // cache and would otherwise offer outdated entries.
    for (int kind : {clkKepCards, clkKeoCards, clkContrahents})
        ReloadCachedList(kind);
    TBeanEditFrameOf<TCar>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    PrintBtn->setEnabled(true);
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    FSearchRepresentative->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

// Asks the certificate and not the current setting, so an old certificate keeps its kind of
// persons. Without a vehicle the answer is false.
bool TCarFrame::PersonsAsContrahent() const
{
    const TCarPtr car = Bean();
    return car && car->persons_as_contrahent;
}

void TCarFrame::ChooseOwnerContrahent(const TBeanPtr &element, std::function<void()> confirmed)
{
    const auto owner = std::static_pointer_cast<TCarPerson>(element);
    OpenContrahentChooser([owner, confirmed = std::move(confirmed)](const TContrahentPtr &contrahent) {
        if (!contrahent)
            return;
        // Compared before the assignment below, while the old contractor is still there. Choosing
        // the same one again leaves the owner unmodified, yet the grid still gets its
        // confirmation.
        if (IdOf(owner->contrahent) != contrahent->Id)
            owner->Modified = true;
        owner->contrahent = contrahent;
        confirmed();
    });
}

void TCarFrame::TakeRepContrahent(const TContrahentPtr &contrahent)
{
    // A chooser left without a choice keeps the earlier contractor; emptying it is left to
    // ClearContrahentClick. The vehicle itself is not touched until StoreBean.
    if (!contrahent)
        return;
    m_repContrahent = contrahent;
    FRepContrahentL->setText(contrahent->GetDisplayName());
    FRepContrahentL->setToolTip(contrahent->GetDescription());
    ClearContrahent->show();
    CheckModified();
}

void TCarFrame::ChooseRepresentativeBtnClick()
{
    OpenContrahentChooser([this](const TContrahentPtr &contrahent) { TakeRepContrahent(contrahent); });
}

void TCarFrame::ClearContrahentClick()
{
    // The button stays: the emptied name shows that nobody is chosen.
    m_repContrahent = nullptr;
    FRepContrahentL->clear();
    FRepContrahentL->setToolTip(QString());
    CheckModified();
}

void TCarFrame::PrintBtnClick()
{
    // The certificate as last shown or saved, not the edits since.
    const TCarPtr car = Bean();
    if (!car)
        return;
    PrintBtn->setEnabled(false);
    TZodpReportParameter parameter;
    // The report gets its own vehicle object, so fields assigned to the shown one later do not
    // alter it.
    parameter.Car = std::make_shared<TCar>(*car);
    try {
        RunZodpReport(parameter);
    } catch (...) {
        PrintBtn->setEnabled(true);
        throw;
    }
    PrintBtn->setEnabled(true);
}

void TCarFrame::ShowBean(const TBeanPtr &bean)
{
    const auto car = std::static_pointer_cast<TCar>(bean);
    // A stored vehicle is read in full before the base fills the fields from it. A new one has no
    // row to read yet.
    if (car && car->Id > 0)
        DataDao()->LoadCar(car);
    TBeanEditFrameOf<TCar>::ShowBean(bean);
    const TCarPtr shown = Bean();
    if (!shown)
        return;
    if (shown->Id <= 0 && shown->sign.text().isEmpty())
        shown->sign = QStringLiteral("PL");
    // Types other than 0 and 1 leave both boxes empty; CarTypeOf turns the boxes back into a
    // number.
    FN1M1->setChecked(shown->car_type == 0);
    FLe2->setChecked(shown->car_type == 1);
    // Set directly because toggled stays silent when a box already has the value it is given.
    FRegDocument->setEnabled(shown->invalidate_reg_document);
    FCarDocument->setEnabled(shown->invalidate_car_document);
    const TCarPersonPtr &person = shown->authorised_person;
    const bool asContrahent = shown->persons_as_contrahent;
    SetFieldVisible(FRepPerson, !asContrahent);
    for (QLineEdit *edit : {FRepName, FRepNationality, FRepAddress})
        SetFieldVisible(edit, !asContrahent);
    RepContrahentGB->setVisible(asContrahent);
    FRepPerson->setChecked(person != nullptr);
    FRepName->setText(person ? person->name.text() : QString());
    FRepNationality->setText(person ? person->nationality.text() : QString());
    FRepAddress->setText(person ? person->address.text() : QString());
    // Needed here since setChecked does not emit clicked, and the fields would keep the state of
    // the previous vehicle.
    FollowRepPerson();
    // The conditional covers the whole test: a contractor is taken when the certificate works with
    // contractors and a person exists, otherwise the choice of the previous vehicle is dropped.
    m_repContrahent = asContrahent && person ? person->contrahent : nullptr;
    FRepContrahentL->setText(m_repContrahent ? m_repContrahent->GetDisplayName() : QString());
    FRepContrahentL->setToolTip(m_repContrahent ? m_repContrahent->GetDescription() : QString());
    ClearContrahent->setVisible(person != nullptr);
    // Must come after the boxes have been set, because they determine the kind and the waste code
    // of the cards.
    RefillCards(true);
    TitleLabel->setText(shown->Id < 1 ? QStringLiteral("Nowy pojazd") : shown->reg_number.text());
    CheckModified();
}

QString TCarFrame::CardCaption() const
{
    return m_cardLabel->text();
}

// Offers the cards that fit the boxes. CarCardChoice gives the kind of card and a waste code, and
// the cached cards of that kind with that code fill the combo. The combo and the list in use run
// in parallel, so index i in one is index i in the other; StoreBean depends on this and reads the
// card by the current index.
void TCarFrame::RefillCards(bool keepStored)
{
    const TCarCardChoice choice = CarCardChoice(FDry->isChecked(), FN1M1->isChecked(), FLe2->isChecked());
    m_cardLabel->setText(choice.kep ? QStringLiteral("Karta ewidencji pojazdu")
                                    : QStringLiteral("Karta ewidencji odpadu"));
    const QString previous = FCard->currentText();
    FCard->clear();
    m_keoCards.clear();
    m_kepCards.clear();
    QStringList items;
    if (choice.kep) {
        for (const TKepPtr &card : CachedList<TKep>(clkKepCards))
            if (card->wastecode && card->wastecode->code.text() == choice.code) {
                m_kepCards.push_back(card);
                items << card->number.text();
            }
    } else {
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode && card->wastecode->code.text() == choice.code) {
                m_keoCards.push_back(card);
                items << card->number.text();
            }
    }
    if (items.isEmpty())
        items << NewCardItem();
    FCard->addItems(items);
    // No card is chosen by default when there are several, so the user has to decide and
    // ValidateInput sees a missing choice as index -1.
    FCard->setCurrentIndex(-1);
    // A single item, be it the one fitting card or the new card item, leaves nothing to decide and
    // is chosen at once.
    if (items.size() == 1) {
        FCard->setCurrentIndex(0);
        return;
    }
    // The card of the stored entry stays chosen while it is offered.
    const TCarPtr car = Bean();
    int stored = 0;
    // Taken from the entry of the kind now offered. If the boxes switch the vehicle to the other
    // kind and it has no entry there, this stays 0 and nothing is preselected.
    if (car && keepStored)
        stored = choice.kep ? (car->kep_collected ? IdOf(car->kep_collected->kep) : 0)
                            : (car->keo_element ? IdOf(car->keo_element->keo) : 0);
    // One of the two lists is empty, so just one loop can match. With cards 4, 7 and 9 and a
    // stored card 7 the combo gets index 1; if the stored card is no longer offered, it stays at
    // -1.
    for (std::size_t i = 0; i < m_kepCards.size(); ++i)
        if (m_kepCards[i]->Id == stored)
            FCard->setCurrentIndex(int(i));
    for (std::size_t i = 0; i < m_keoCards.size(); ++i)
        if (m_keoCards[i]->Id == stored)
            FCard->setCurrentIndex(int(i));
    Q_UNUSED(previous);
}

void TCarFrame::ClassBoxClicked(QCheckBox *box)
{
    // The two classes exclude each other.
    if (box->isChecked())
        (box == FN1M1 ? FLe2 : FN1M1)->setChecked(false);
    RefillCards(true);
    CheckModified();
}

void TCarFrame::FollowRepPerson()
{
    for (QLineEdit *edit : {FRepName, FRepNationality, FRepAddress})
        edit->setEnabled(FRepPerson->isChecked());
}

bool TCarFrame::HasChanges()
{
    const TCarPtr car = Bean();
    if (!car)
        return false;
    // A vehicle not yet stored counts as changed even before anything is typed, so it can be saved
    // with its defaults.
    if (car->Id <= 0)
        return true;
    // The base compares the bound fields; the class and the authorised person are not bound and
    // are compared below.
    if (TBeanEditFrameOf<TCar>::HasChanges())
        return true;
    if (CarTypeOf(FN1M1->isChecked(), FLe2->isChecked()) != car->car_type)
        return true;
    const TCarPersonPtr &person = car->authorised_person;
    // With contractors the typed person fields are hidden, so they are left out of the comparison.
    if (car->persons_as_contrahent)
        return IdOf(m_repContrahent) != (person ? IdOf(person->contrahent) : 0);
    if (FRepPerson->isChecked() != (person != nullptr))
        return true;
    // The texts are compared trimmed because StoreBean stores them trimmed; a space at either end
    // is no change. With no person stored and the box unticked there is nothing to compare.
    return person && (FRepName->text().trimmed() != person->name.text() ||
                      FRepNationality->text().trimmed() != person->nationality.text() ||
                      FRepAddress->text().trimmed() != person->address.text());
}

bool TCarFrame::ValidateInput()
{
    // Collected from the controls, because the vehicle still holds the old values at this point.
    // The item for a new card counts as a chosen card too, as its index is 0.
    TCarCertificateInput input;
    input.vin = FVin->text();
    input.number = FDocNumber->text();
    input.cardChosen = FCard->currentIndex() >= 0;
    input.dry = FDry->isChecked();
    input.recyclingObligation = FN1M1->isChecked();
    input.specialOrLe2 = FLe2->isChecked();
    const QString refusal = CarCertificateRefusal(*Bean(), input);
    if (!refusal.isEmpty()) {
        MainServices().ShowInfo(refusal);
        return false;
    }
    // A typed number is checked in the series of both kinds of certificate.
    NumberingKind = FComplete->isChecked() ? kCompleteCarNumbering : kIncompleteCarNumbering;
    return TBeanEditFrameOf<TCar>::ValidateInput();
}

void TCarFrame::SaveBean()
{
    // The series follows the box as it is now and is set before the base saves.
    NumberingKind = FComplete->isChecked() ? kCompleteCarNumbering : kIncompleteCarNumbering;
    TBeanEditFrameOf<TCar>::SaveBean();
    // Read after the save, so the title shows the number the certificate was stored with.
    TitleLabel->setText(Bean()->doc_number.text());
    // StoreBean replaces the vehicle with the stored copy, so the grid is filled again from the
    // owners that copy holds.
    OwnersGrid->Show(TBeanList(Bean()->owners.begin(), Bean()->owners.end()));
}

QDate TCarFrame::NumberingDate() const
{
    // The date in the field counts, not the stored one, so a date changed but not yet saved
    // already determines the numbering.
    return FDate->date();
}

TWasteCodePtr TCarFrame::NumberingWasteCode() const
{
    return VehicleWasteCode(FDry->isChecked());
}

void TCarFrame::StoreBean(TCar &car)
{
    // A document not invalidated is stored without its number.
    if (!car.invalidate_reg_document)
        car.reg_document = QString();
    if (!car.invalidate_car_document)
        car.car_document = QString();
    car.car_type = CarTypeOf(FN1M1->isChecked(), FLe2->isChecked());
    if (car.persons_as_contrahent) {
        // The person is held by a shared pointer, so it is copied before it is changed; the
        // vehicle on screen keeps its own if the store fails. A chosen contractor gives a new or
        // copied person marked Modified, a cleared one marks the existing person Deleted, and with
        // neither nothing happens.
        if (m_repContrahent) {
            car.authorised_person = car.authorised_person ? std::make_shared<TCarPerson>(*car.authorised_person)
                                                          : std::make_shared<TCarPerson>();
            car.authorised_person->person_type = 1;
            car.authorised_person->contrahent = m_repContrahent;
            car.authorised_person->Modified = true;
        } else if (car.authorised_person) {
            car.authorised_person = std::make_shared<TCarPerson>(*car.authorised_person);
            // The person is marked and not just dropped, so the store still receives the record
            // that has to go.
            car.authorised_person->Deleted = true;
        }
    } else if (FRepPerson->isChecked()) {
        if (!car.authorised_person) {
            car.authorised_person = std::make_shared<TCarPerson>();
            car.authorised_person->person_type = 1;
        } else {
            car.authorised_person = std::make_shared<TCarPerson>(*car.authorised_person);
        }
        car.authorised_person->name = FRepName->text().trimmed();
        car.authorised_person->nationality = FRepNationality->text().trimmed();
        car.authorised_person->address = FRepAddress->text().trimmed();
        car.authorised_person->Modified = true;
    } else if (car.authorised_person) {
        car.authorised_person = std::make_shared<TCarPerson>(*car.authorised_person);
        car.authorised_person->Deleted = true;
    }
    // The index is tested against the list of the chosen kind, so at most one card is set. The
    // item for a new card is index 0 of an empty list: the test 0 < 0 fails and both cards stay
    // null.
    const int index = FCard->currentIndex();
    const bool kep = CarCardChoice(car.dry, FN1M1->isChecked(), FLe2->isChecked()).kep;
    TKeoPtr keo;
    TKepPtr kepCard;
    if (kep && index >= 0 && std::size_t(index) < m_kepCards.size())
        kepCard = m_kepCards[std::size_t(index)];
    if (!kep && index >= 0 && std::size_t(index) < m_keoCards.size())
        keo = m_keoCards[std::size_t(index)];
    // A new vehicle takes the department and period current at the moment of saving, whatever was
    // set when the editor opened.
    if (car.Id <= 0) {
        car.department = WorkingContext().CurrentDepartment;
        car.period = WorkingContext().CurrentPeriod;
    }
    // The store works on a vehicle it may hand to the register entry.
    auto stored = std::make_shared<TCar>(car);
    StoreCarCertificate(stored, keo, kepCard);
    // Brings back what the store has set on its own object.
    car = *stored;
    // The entries are pointed at the vehicle of this editor. Otherwise they could keep referring
    // to the temporary copy, and later edits would not reach them.
    if (car.kep_collected)
        car.kep_collected->cars = {Bean()};
    if (car.keo_element)
        car.keo_element->car = Bean();
    RefillCards(true);
}

void TCarFrame::LookupCommentBtnClick()
{
    const QStringList comments = DataDao()->GetCarComments();
    MainServices().OpenChildFrame(fnTextLookupFrame);
    // The frame just opened is expected on top; if another kind of frame is there, the cast gives
    // null and nothing is looked up.
    auto *lookup = dynamic_cast<TTextLookupFrame *>(MainServices().TopFrame());
    if (!lookup)
        return;
    // The texts must be in place before ResetFrame below, which builds the rows from them. A
    // chosen text replaces the whole comment and is not appended.
    lookup->Texts = comments;
    lookup->OnChosen = [this](const QString &text) {
        FComment->setPlainText(text);
        CheckModified();
    };
    lookup->ResetFrame();
}

// ================================================================ an owner (357)

TCarPersonFrame::TCarPersonFrame()
{
    // The opposite of the certificate's setting: an owner is not saved directly from this panel.
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Właściciel pojazdu"));
    FName = AddTextField(QStringLiteral("Imię i nazwisko (nazwa)"), &TCarPerson::name);
    FNationality = AddTextField(QStringLiteral("Obywatelstwo"), &TCarPerson::nationality);
    FAddress = AddTextField(QStringLiteral("Adres"), &TCarPerson::address);
    // A name of spaces alone is refused too, since the text is trimmed before the test.
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić imię i nazwisko"));
    resize(460, 200);
}

void TCarPersonFrame::ShowBean(const TBeanPtr &bean)
{
    const auto person = std::static_pointer_cast<TCarPerson>(bean);
    // The default is written into the person before the base shows it, so it appears in the field.
    // An existing owner without a nationality is left as it is.
    if (person && !EditExisting && person->nationality.text().isEmpty())
        person->nationality = QStringLiteral("polskie");
    TBeanEditFrameOf<TCarPerson>::ShowBean(bean);
}

// ================================================================ the text look-up (18)

TTextLookupFrame::TTextLookupFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(500, 420);
    auto *caption = new QLabel(QStringLiteral("Wybierz tekst"), MainPanel);
    caption->setGeometry(10, 8, 400, 24);
    FilterEdit = new QLineEdit(MainPanel);
    FilterEdit->setPlaceholderText(QStringLiteral("szukaj..."));
    FilterEdit->setGeometry(40, 40, 410, 24);
    TextGrid = NewEntryGrid(MainPanel, {QStringLiteral("Lp."), QStringLiteral("Opis")}, {29, 410});
    TextGrid->setGeometry(10, 70, 480, 290);
    ChooseTextBtn = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    ChooseTextBtn->setGeometry(320, 374, 80, 30);
    BackBtn = new QPushButton(QStringLiteral("Powrót"), MainPanel);
    BackBtn->setGeometry(410, 374, 80, 30);
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Remembers the selected row's id, which serves as an index into Texts. When the selection
    // disappears the current row may be -1, and the last choice is then kept.
    connect(TextGrid, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = TextGrid->currentRow();
        if (row >= 0)
            m_selected = EntryGridRowId(TextGrid, row);
    });
    connect(TextGrid, &QTableWidget::cellDoubleClicked, this,
            [this] { RunButtonHandler([this] { ChooseTextBtnClick(); }); });
    connect(ChooseTextBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ChooseTextBtnClick(); }); });
    connect(BackBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TTextLookupFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    m_selected = -1;
    // The signals are blocked so that clearing the field does not run the filter over the rows of
    // the previous texts.
    FilterEdit->blockSignals(true);
    FilterEdit->clear();
    FilterEdit->blockSignals(false);
    TextGrid->setRowCount(int(Texts.size()));
    // The base for the row heights: with 24 a text of three lines has two breaks and gets 24 + 2 *
    // 16 = 56. From three breaks on the addition stays at 48.
    const int height = TextGrid->verticalHeader()->defaultSectionSize();
    for (int row = 0; row < Texts.size(); ++row) {
        const QString &text = Texts[row];
        SetEntryGridCell(TextGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(TextGrid, row, 1, text);
        // The third cell holds the index of the text, counted from 0, unlike the number shown,
        // which starts at 1.
        SetEntryGridCell(TextGrid, row, 2, QString::number(row));
        // Up to four lines of a text show.
        TextGrid->setRowHeight(row, height + 16 * std::min<int>(3, int(text.count(QLatin1Char('\n')))));
    }
    TextGrid->clearSelection();
}

// Rows are hidden and not removed, so their ids still match Texts. The match is a part of the text
// in either case of letters, and an empty filter shows all rows again.
void TTextLookupFrame::ApplyFilter()
{
    const QString filter = FilterEdit->text().trimmed();
    for (int row = 0; row < TextGrid->rowCount(); ++row)
        TextGrid->setRowHidden(row, !filter.isEmpty() &&
                                        !TextGrid->item(row, 1)->text().contains(filter, Qt::CaseInsensitive));
}

void TTextLookupFrame::ChooseTextBtnClick()
{
    // A filter that hides the chosen row leaves it chosen.
    if (m_selected < 0 || m_selected >= Texts.size()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    // The text and the callback are copied before the frame closes, so nothing of this frame is
    // read afterwards. The callback runs last, when the calling editor is back in front.
    const QString text = Texts[m_selected];
    const auto chosen = OnChosen;
    MainServices().CloseChildFrame();
    if (chosen)
        chosen(text);
}
