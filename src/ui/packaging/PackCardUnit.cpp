/*
 * Edits one packaging card: a grid of its dated mass entries, six small editors for the entry
 * kinds 1 to 6, and an export of the card to a workbook with a sheet for each kind. The card comes
 * from PackCardInEditor(); its entries are loaded into it and copied to the grid's list, and later
 * changes are copied back so that the export sees them. The entry kind drives the rest: it picks
 * the grid column, the editor and the sheet, so the tables indexed by kind - 1 have to stay in
 * step. The editors share a base class that supplies the date, the saving and optional groups of
 * fields, and each one adds the groups its kind needs.
 */
#include "PackCardUnit.h"

#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PackCardListUnit.h"
#include "PackRateTexts.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// Uses the card's own period, not the working one. Without a card or a period the year is 0, which
// falls under the older labels with form codes.
int PackCardYear()
{
    const TPackCardPtr &card = PackCardInEditor();
    return card && card->period ? PeriodYear(*card->period) : 0;
}

// The grid column (2..7) of each entry kind 1..6.
constexpr std::array<int, 6> kPackEntryColumn{2, 3, 6, 4, 4, 5};

// The editor frame of each entry kind 1..6.
constexpr std::array<int, 6> kPackEntryEditor{fnPackCardProducedFrame,   fnPackCardImportPackFrame,
                                              fnPackCardImportProdFrame, fnPackCardExportPackFrame,
                                              fnPackCardExportProdFrame, fnPackCardProdPackFrame};

// The mass an entry shows in a column; a kind 5 entry set for deduction
// shows in the import column of products as well.
double PackEntryMassIn(const TPackCardElement &entry, int column)
{
    // Kinds outside 1..6 have no column; the test also protects the array index below.
    if (entry.elementType < 1 || entry.elementType > 6)
        return 0;
    // Kind 3 reads index 2 and lands in column 6. A kind 5 entry of 12 kg shows 12 in column 4
    // and, with reduction set, 12 in column 7 as well, so it counts in both column sums.
    const bool own = kPackEntryColumn[std::size_t(entry.elementType - 1)] == column;
    return own || (entry.elementType == 5 && entry.reduction && column == 7) ? entry.mass : 0;
}

// The labels of the mass columns 2..7 for the year.
std::array<QString, 6> PackMassLabels(int year)
{
    // Up to 2016 the labels carry the form code on a second line: 2016 gives "Produkcja" above
    // "OPAK-1", 2017 just "Produkcja". Index 0 belongs to grid column 2.
    const bool coded = year <= 2016;
    const auto label = [coded](const char *plain, const char *code) {
        return coded ? QString::fromUtf8(plain) + QLatin1Char('\n') + QString::fromUtf8(code)
                     : QString::fromUtf8(plain);
    };
    return {label("Produkcja", "OPAK-1"), label("Import", "OPAK-2"), label("Eksport", "OPAK-3"),
            label("Pakowanie", "OŚ-OP1"), label("Import", "OŚ-OP1"), label("Eksport", "OŚ-OP1")};
}

} // namespace

// Hands out the stored function by reference so that it can be replaced. The default returns an
// empty string when the dialog is cancelled, and the caller takes that as no export.
std::function<QString(const QString &)> &PackCardFileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &suggested) {
        // The export asks before it replaces a file itself.
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport karty"), InDocumentsFolder(suggested),
                                            QStringLiteral("Arkusze (*.xlsx *.xls)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    return chooser;
}

// Writes six sheets whatever the card holds; a kind without entries leaves a sheet with its
// captions alone. The entries must already be loaded in card.elements, as nothing is read from the
// database here.
void ExportPackagingCardSheet(const TPackCard &card, const QString &fileName, bool openAfterwards)
{
    // Entry type 1..6 -> its sheet, captions and columns.
    struct TCardSheet
    {
        // The sheets stand in the order 1, 2, 4, 6, 3, 5, so an entry's sheet is found by
        // searching for this value, not by using the kind as an index: kind 6 is at index 3.
        int type;
        const char *name;
        // The number of captions sets the sheet's column count, so the cells built for this kind
        // in the switch below must match them in number and order.
        QStringList captions;
    };
    const QString date = QStringLiteral("Data"), single = QStringLiteral("Jednorazowe [kg]"),
                  multi = QStringLiteral("Wielokrotnego użytku [kg]"), mass = QStringLiteral("Razem [kg]");
    const TCardSheet layout[] = {
        {1,
         "Produkcja opakowań",
         {date, single, multi, mass, QStringLiteral("Nie spełniających ograniczeń [kg]"),
          QStringLiteral("Suma zawartości [mg/kg]")}},
        {2,
         "Import opakowań",
         {date, single, multi, mass, QStringLiteral("Nie spełniających ograniczeń [kg]"),
          QStringLiteral("Suma zawartości [mg/kg]")}},
        {4, "Eksport opakowań", {date, single, multi, mass}},
        {6,
         "Pakowanie własnych produktów",
         {date, QStringLiteral("Masa [kg]"), QStringLiteral("Pochodzenie"), QStringLiteral("Kontakt z leczniczymi")}},
        {3,
         "Import produktów w opakowaniach",
         {date, QStringLiteral("Masa [kg]"), QStringLiteral("Kontakt z leczniczymi")}},
        {5, "Eksport produktów w opakowaniach", {date, single, multi, mass, QStringLiteral("Podlega odliczeniu")}},
    };
    // The sheet parameters below hold pointers into this array, so it has to live until the export
    // call has returned.
    std::array<TExportTable, 6> tables;
    for (std::size_t i = 0; i < 6; ++i) {
        tables[i].SetColumnCount(int(layout[i].captions.size()));
        tables[i].SetFixedRowCount(1);
        tables[i].AddRow(layout[i].captions);
    }
    // Zero and negative masses become empty cells; others are written with one decimal.
    const auto number = [](double value) { return value > 0 ? FormatGridNumber(value, 1) : QString(); };
    const auto yesNo = [](bool value) { return value ? QStringLiteral("Tak") : QStringLiteral("Nie"); };
    // Indexed by the entry's activity 0..2, in the same order as the radio buttons of the kind 6
    // editor.
    static const char *const kOrigins[] = {"Własna produkcja", "Zakup w kraju", "Import"};
    // The card's entries in its (date) order, each on the next free row of its type's sheet.
    for (const TPackCardElementPtr &entry : card.elements) {
        const auto sheet = std::find_if(std::begin(layout), std::end(layout),
                                        [&](const TCardSheet &s) { return s.type == entry->elementType; });
        // An entry of an unknown kind has no sheet and is left out without a message.
        if (sheet == std::end(layout))
            continue;
        // The date opens the row in all six layouts; the switch appends the rest.
        QStringList cells{entry->date.date().toString(QStringLiteral("dd.MM.yyyy"))};
        switch (entry->elementType) {
        case 1:
        case 2:
            // The mass over the limits is "mass_element", the content in mg/kg "mass_unlimited".
            cells << number(entry->massSingle) << number(entry->massMulti) << number(entry->mass)
                  << number(entry->massElement) << number(entry->massUnlimited);
            break;
        case 4:
            cells << number(entry->massSingle) << number(entry->massMulti) << number(entry->mass);
            break;
        case 6:
            // An origin outside 0..2 gives an empty cell, which keeps the yes/no value in its own
            // column.
            cells << number(entry->mass)
                  << (entry->activity >= 0 && entry->activity <= 2 ? QString::fromUtf8(kOrigins[entry->activity])
                                                                   : QString())
                  << yesNo(entry->drugPack);
            break;
        case 3:
            cells << number(entry->mass) << yesNo(entry->drugPack);
            break;
        case 5:
            cells << number(entry->massSingle) << number(entry->massMulti) << number(entry->mass)
                  << yesNo(entry->reduction);
            break;
        default:
            break;
        }
        // The distance from the start of layout is the table's index, because tables was filled in
        // the same order.
        tables[std::size_t(sheet - std::begin(layout))].AddRow(cells);
    }
    TExcelExportParametersList sheets;
    for (std::size_t i = 0; i < 6; ++i) {
        TExcelExportParameters sheet;
        sheet.Grid = &tables[i];
        sheet.SheetName = QString::fromUtf8(layout[i].name);
        for (int c = 0; c < tables[i].ColumnCount(); ++c)
            sheet.NumericColumns << c;
        sheet.FirstRow = 1;
        sheet.FirstColumn = 1;
        sheet.WithHeaderRows = true;
        sheets.push_back(sheet);
    }
    ExportGridsToSpreadsheetSaying(sheets, fileName, QStringLiteral("ewidencja_opakowan.xls"), openAfterwards,
                                   QStringLiteral("Plik został utworzony"));
}

// ================================================================ card (86)

TPackCardFrame::TPackCardFrame()
{
    // The plain add button has no kind to give an entry, so the frame offers six buttons of its
    // own that call AddEntry().
    SetCustomAdd(true);
    CardLabel = new QLabel(MainPanel);
    CardLabel->setObjectName(QStringLiteral("CardLabel"));
    RateLabel = new QLabel(MainPanel);
    RateLabel->setObjectName(QStringLiteral("RateLabel"));
    static const std::array<const char *, 6> captions{"Produkcja opakowań",
                                                      "Import opakowań",
                                                      "Import produktów w opakowaniach",
                                                      "Eksport opakowań",
                                                      "Eksport produktów w opakowaniach",
                                                      "Pakowanie własnych produktów"};
    // Captions and buttons are stored at kind - 1, so AddButtons[2] is the button of kind 3.
    // FetchBeans() and PlaceButtons() rely on that.
    for (int kind = 1; kind <= 6; ++kind) {
        auto *button = new QPushButton(QString::fromUtf8(captions[std::size_t(kind - 1)]), MainPanel);
        button->setObjectName(QStringLiteral("AddEntry%1").arg(kind));
        button->resize(235, 30);
        // The kind is captured by value; a reference to the loop variable would be dangling by the
        // time of the click.
        connect(button, &QPushButton::clicked, this,
                [this, kind] { RunButtonHandler([this, kind] { AddEntry(kind); }); });
        AddButtons[std::size_t(kind - 1)] = button;
    }
    ExportBtn = new QPushButton(QStringLiteral("Eksport..."), MainPanel);
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
    ExportBtn->resize(AddBeanBtn->size());
    connect(ExportBtn, &QPushButton::clicked, this, [] {
        RunButtonHandler([] {
            // A shared pointer of its own keeps this card alive while the file dialog is open.
            // Without a card the dialog is not shown, and an empty name ends the export.
            const TPackCardPtr card = PackCardInEditor();
            const QString file = card ? PackCardFileChooser()(QStringLiteral("karta_opakowania.xlsx")) : QString();
            if (!file.isEmpty())
                ExportPackagingCardSheet(*card, file, true);
        });
    });
    BackBtn = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    BackBtn->resize(AddBeanBtn->size());
    connect(BackBtn, &QPushButton::clicked, this,
            [] { RunButtonHandler([] { MainServices().OpenMainPanel(fnPackCardListFrame); }); });
    // Unlike a card in the list, which is marked as removed and saved, an entry is deleted through
    // the DAO. The local pointer keeps it valid until both steps are done.
    Delete = [this](TPackCardElement &) {
        const TPackCardElementPtr entry = Selected();
        ConnectedDao().DeletePackCardElement(entry);
        RemoveListBean(entry);
        // The card's export writes what the card holds.
        if (const TPackCardPtr card = PackCardInEditor())
            card->elements = Beans;
    };
}

void TPackCardFrame::InitFrame()
{
    TBeanListFrameOf<TPackCardElement>::InitFrame();
    SetRowRange(5, 20);
    // Hidden, not destroyed: the constructor takes the size of the other buttons from it.
    AddBeanBtn->hide();
}

void TPackCardFrame::InitColumns()
{
    SetCaption(QStringLiteral("Karta ewidencji opakowania"));
    SetTopExtraHeight(70);
    // Decides the header height below: the labels of the years up to 2016 have two lines.
    const bool coded = PackCardYear() <= 2016;
    TColumnConfigArray columns{RowNumberColumn(QStringLiteral("Lp."), 50),
                               Date(QStringLiteral("Data"), 80, [](const TPackCardElement &entry) {
                                   return entry.date;
                               }).Align(Qt::AlignCenter)};
    columns[0].Alignment = Qt::AlignCenter;
    const std::array<QString, 6> labels = PackMassLabels(PackCardYear());
    for (int column = 2; column <= 7; ++column) {
        // The column number is captured by value, so the six columns can share PackEntryMassIn().
        // The labels start at column 2, hence column - 2.
        TColumnConfig mass = Number(labels[std::size_t(column - 2)], column == 7 ? 109 : 110, 1,
                                    [column](const TPackCardElement &entry) { return PackEntryMassIn(entry, column); });
        // The text is set apart from the number so that a cell without mass stays blank instead of
        // showing a zero.
        mass.Text = [column](const TBean &bean) {
            const double value = PackEntryMassIn(static_cast<const TPackCardElement &>(bean), column);
            return value > 0 ? FormatGridNumber(value, 1) : QString();
        };
        mass.Sum();
        mass.SumPositiveOnly = true;
        columns.push_back(mass);
    }
    SetColumns(columns);
    // The upper row groups columns 2 to 4 as packaging and 5 to 7 as products in packaging, while
    // the number and date cells span both rows. The mass labels go into the lower row.
    BeanGrid->SetHeaderRows(2, coded ? 35 : 26);
    BeanGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    BeanGrid->SetHeaderCell(0, 1, QStringLiteral("Data"), 2);
    BeanGrid->SetHeaderCell(0, 2, QStringLiteral("Opakowania [kg]"), 1, 3);
    BeanGrid->SetHeaderCell(0, 5, QStringLiteral("Produkty w opakowaniach [kg]"), 1, 3);
    for (int column = 2; column <= 7; ++column)
        BeanGrid->SetHeaderCell(1, column, labels[std::size_t(column - 2)]);
}

void TPackCardFrame::FetchBeans()
{
    // The columns are rebuilt on each fetch because their labels depend on the year of the card
    // being shown, which may differ from the previous card's.
    BuildColumns();
    const TPackCardPtr card = PackCardInEditor();
    // Emptied before the test for a card, so that without one no entries of an earlier card
    // remain.
    Beans.clear();
    if (!card)
        return;
    const TWorkingContext &context = WorkingContext();
    const int company = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    // The settings are those of the card's period. None found means four zeros for the method
    // below.
    const TPackSettingsPtr settings = ConnectedDao().GetPackSettings(company, card->period ? card->period->Id : 0);
    ConnectedDao().LoadPackCardElements(*card);
    // The list is copied but the entries are shared: editing an entry shows in both lists, while
    // adding, removing or sorting must be copied back to the card.
    Beans = card->elements;

    const int year = PackCardYear();
    const std::array<int, 4> none{};
    const int method = PackCardMethod(settings ? settings->packTypes : none, year, card->cardKind);
    const TPackFee *fee = card->cardType ? card->cardType->fee.get() : nullptr;
    // Kind, year and method choose the texts. A card without a material passes a null fee, and its
    // name is shown as empty.
    const TPackRateTexts texts = PackCardHeaderTexts(year, card->cardKind, method, fee);
    CardLabel->setText(QStringLiteral("Rodzaj: ") + (card->cardType ? card->cardType->name : QString()) +
                       QStringLiteral("\nTyp: ") + PackCardKindText(card->cardKind));
    RateLabel->setText(QStringLiteral("Stawka opłaty: ") + texts.fee +
                       QStringLiteral("\nWymagany poziom recyklingu: ") + texts.recycled +
                       QStringLiteral("\nWymagany poziom recyklingu ogółem: ") + texts.recycledAll +
                       QStringLiteral("\nWymagany poziom odzysku ogółem: ") + texts.salvaged);
    // Products imported in packaging count for hazardous packaging from 2014.
    AddButtons[2]->setVisible(card->cardKind < 2 || year >= 2014);
}

void TPackCardFrame::PlaceButtons()
{
    TBeanListFrameOf<TPackCardElement>::PlaceButtons();
    // The back button is the last widget the constructor makes, so once it exists the labels and
    // the other buttons used below exist too.
    if (!BackBtn)
        return;
    const int top = BeanGrid->y();
    // The labels fill the extra 70 pixels reserved above the grid: they start 66 above it and are
    // 62 high, which leaves a gap of 4.
    CardLabel->setGeometry(BeanGrid->x(), top - 66, 380, 62);
    RateLabel->setGeometry(BeanGrid->x() + 390, top - 66, 400, 62);
    // The add buttons beside the grid, under "Edytuj" and "Usuń", in the
    // order of the form: under the grid they would leave a small screen.
    int next = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 20;
    for (int kind : {1, 2, 4, 6, 3, 5}) {
        QPushButton *button = AddButtons[std::size_t(kind - 1)];
        // isHidden() is true just for a button hidden explicitly; isVisible() would also be false
        // while the parent is not yet shown. A hidden button takes no space, so the next one moves
        // up.
        if (button->isHidden())
            continue;
        button->move(ButtonsLeft(), next);
        // With buttons 30 high the step is 38 pixels: the first at 100 puts the second at 138.
        next += button->height() + 8;
    }
    ExportBtn->move(ButtonsLeft(), next + 20);
    BackBtn->move(ButtonsLeft(), next + 20 + ExportBtn->height() + 8);
}

// Prepares a new entry and opens its editor. The entry is not put into Beans here, nor stored;
// saving happens in the editor. Without a card the click does nothing.
void TPackCardFrame::AddEntry(int kind)
{
    const TPackCardPtr card = PackCardInEditor();
    if (!card)
        return;
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    auto entry = std::make_shared<TPackCardElement>();
    entry->card = card->Id;
    // Has to be set before OpenEditor(), which chooses the editor by it and returns without
    // opening one for a kind outside 1..6.
    entry->elementType = kind;
    if (card->period)
        entry->date = DefaultEntryDate(PeriodSpanOf(*card->period, WorkingContext().CurrentSemester), false, 0);
    SelectedBean = entry;
    OpenEditor(entry, false);
}

// Serves new and existing entries alike. The kind must be checked before it is used as an index:
// kind 4 takes index 3, the editor for exported packaging.
void TPackCardFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    const auto entry = std::static_pointer_cast<TPackCardElement>(bean);
    if (!entry || entry->elementType < 1 || entry->elementType > 6)
        return;
    // A stored entry is read again: another workstation may have changed it.
    if (entry->Id > 0)
        ConnectedDao().LoadPackCardElement(*entry);
    // The panel is chosen before the base class opens it, since the six kinds need different
    // editors.
    SetEditorPanel(kPackEntryEditor[std::size_t(entry->elementType - 1)]);
    TBeanListFrameOf<TPackCardElement>::OpenEditor(bean, replace);
}

// Sorts the grid's list and copies it to the card, so the export writes the rows in the order
// shown. The comparison uses date and time, so a time part also decides within one day.
void TPackCardFrame::KeepDateOrder()
{
    // Stable: entries of one date keep the order they were stored in.
    std::stable_sort(Beans.begin(), Beans.end(),
                     [](const TPackCardElementPtr &a, const TPackCardElementPtr &b) { return a->date < b->date; });
    if (const TPackCardPtr card = PackCardInEditor())
        card->elements = Beans;
}

void TPackCardFrame::AfterAdd()
{
    TBeanListFrameOf<TPackCardElement>::AfterAdd();
    KeepDateOrder();
    // Calls the base version directly, because this class's own AfterEdit() would sort a second
    // time.
    TBeanListFrameOf<TPackCardElement>::AfterEdit();
}

void TPackCardFrame::AfterEdit()
{
    // An edit may have changed the date, so the entry may belong in another row; the order is
    // restored before the base class carries on.
    KeepDateOrder();
    TBeanListFrameOf<TPackCardElement>::AfterEdit();
}

QString TPackCardFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć?");
    case 2:
        return QStringLiteral("Pozycja została usunięta");
    default:
        return TBeanListFrameOf<TPackCardElement>::GetListMessage(kind);
    }
}

// ================================================================ entry editors

TPackCardBaseFrame::TPackCardBaseFrame(const QString &title, int kind) : m_kind(kind)
{
    SetDirectSave(true);
    KeepOpen = true;
    // Wide enough for the longest captions of the masses.
    resize(680, 330);
    CaptionLabel->setText(title);
    FDate = NewDateEdit(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Data"), FDate, true,
        [this](const TBean &bean) { SetDateEditValue(FDate, static_cast<const TPackCardElement &>(bean).date.date()); },
        [this](TBean &bean) {
            auto &entry = static_cast<TPackCardElement &>(bean);
            // The editor changes the day alone: a valid stored time is kept, and an entry without
            // a valid date gets midnight.
            entry.date = QDateTime(DateEditValue(FDate), entry.date.isValid() ? entry.date.time() : QTime(0, 0));
        },
        [this](const TBean &bean) {
            // Compares days, so a time part in the stored value does not make the entry look
            // modified.
            return DateEditValue(FDate) != static_cast<const TPackCardElement &>(bean).date.date();
        });
    Store = [this](TPackCardElement &entry) {
        entry.elementType = m_kind;
        // The total is derived, never typed, in editors with the two masses: 12.5 single-use and
        // 7.5 reusable store 20. The editors with one mass field write it straight to mass, so it
        // must not be touched here.
        if (FSingle)
            entry.mass = NumberEditValue(FSingle) + NumberEditValue(FMulti);
        // Repeats the cap of UpdateTotal() on the data itself, after the new total is known: 25
        // failing the limits out of 20 is stored as 20.
        if (FUnlimited)
            entry.massElement = std::min(entry.massElement, entry.mass);
        // The DAO takes a shared pointer and Store gets a reference, so a copy is saved. The Id is
        // then carried back; without it the entry would still pass for a new one, as Id > 0 marks
        // a stored entry.
        auto stored = std::make_shared<TPackCardElement>(entry);
        ConnectedDao().SavePackCardElement(stored);
        entry.Id = stored->Id;
    };
}

// Adds the two masses and a label for their sum. Kinds using this group get their mass from Store,
// so it must not be combined with AddPackMass().
void TPackCardBaseFrame::AddSingleMulti(const QString &totalCaption)
{
    FSingle = AddNumberField(QStringLiteral("Masa jednorazowych [kg]"), &TPackCardElement::massSingle, 1);
    FMulti = AddNumberField(QStringLiteral("Masa wielokrotnego użytku [kg]"), &TPackCardElement::massMulti, 1);
    // Gives the total of the entry being shown; while the user types, UpdateTotal() writes the
    // label from the edits instead.
    FTotal = AddLabelField(totalCaption, [](const TPackCardElement &entry) {
        return FormatGridNumber(entry.massSingle + entry.massMulti, 1);
    });
    for (QDoubleSpinBox *edit : {FSingle, FMulti}) {
        edit->setMinimum(0);
        edit->setSingleStep(1);
        // Typing refreshes the total but leaves the failing mass alone.
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this] { UpdateTotal(false); });
        // The cap waits for the whole number: typing 20 over 30 passes 2.
        connect(edit, &QDoubleSpinBox::editingFinished, this, [this] { UpdateTotal(true); });
    }
    // The rule tests the sum, so one of the two may be 0: 0 and 5 pass, 0 and 0 do not.
    AddRule(
        FSingle, [this] { return NumberEditValue(FSingle) + NumberEditValue(FMulti) > 0; },
        QStringLiteral("Masa musi być większa niż 0"));
}

// Needs AddSingleMulti() as well, since the cap compares with its total. The members are paired
// crosswise: FUnlimited edits massElement in kg, FElement edits massUnlimited in mg/kg. Store and
// the sheet export use the same pairing, so changing it in one place would swap the values.
void TPackCardBaseFrame::AddLimited(const QString &elementCaption)
{
    FUnlimited =
        AddNumberField(QStringLiteral("Masa nie spełniających ograniczeń [kg]"), &TPackCardElement::massElement, 1);
    FElement = AddNumberField(elementCaption, &TPackCardElement::massUnlimited, 1);
    for (QDoubleSpinBox *edit : {FUnlimited, FElement}) {
        edit->setMinimum(0);
        edit->setSingleStep(1);
    }
    // The mass that fails the limits is part of the total: never above it.
    connect(FUnlimited, &QDoubleSpinBox::valueChanged, this, [this] { UpdateTotal(true); });
}

// For the kinds with a single mass. FSingle stays null here, which keeps Store from overwriting
// the typed mass and makes UpdateTotal() return at once.
void TPackCardBaseFrame::AddPackMass()
{
    FMass = AddNumberField(QStringLiteral("Masa opakowań [kg]"), &TPackCardElement::mass, 1);
    FMass->setMinimum(0);
    FMass->setSingleStep(1);
    AddRule(
        FMass, [this] { return NumberEditValue(FMass) > 0; }, QStringLiteral("Masa musi być większa niż 0"));
}

void TPackCardBaseFrame::AddDrugPack()
{
    FDrugPack = AddFlagField(QStringLiteral("Opakowanie mające bezpośredni kontakt z produktami leczniczymi"),
                             &TPackCardElement::drugPack);
    FDrugPack->setToolTip(QStringLiteral("Nie podlega obowiązkowi odzysku (w tym opłacie produktowe)"));
}

// The field is added whatever the card, because the constructor does not look at one; ShowBean()
// decides whether it is seen.
void TPackCardBaseFrame::AddPesticide()
{
    FPesticide = AddFlagField(QStringLiteral("Opakowanie po środkach ochrony roślin"), &TPackCardElement::pesticide);
}

// Shows the sum of the two masses and, with cap set, lowers the failing mass to it: 10 and 5 give
// 15, so an entered 20 becomes 15, while 12 stays.
void TPackCardBaseFrame::UpdateTotal(bool cap)
{
    if (!FSingle)
        return;
    const double total = NumberEditValue(FSingle) + NumberEditValue(FMulti);
    SetLabelText(FTotal, FormatGridNumber(total, 1));
    if (cap && FUnlimited && NumberEditValue(FUnlimited) > total) {
        // Without the blocker, setting the value would emit valueChanged and run this method again
        // from inside itself. The change is still noticed, through CheckModified() below.
        const QSignalBlocker block(FUnlimited);
        SetNumberEditValue(FUnlimited, total);
    }
    CheckModified();
}

// Adapts the editor to the card and the entry before the base class fills the fields, because the
// same frame may show one entry after another.
void TPackCardBaseFrame::ShowBean(const TBeanPtr &bean)
{
    LimitPickerToPeriod(FDate, 0);
    FDate->setSpecialValueText(QString());
    const TPackCardPtr card = PackCardInEditor();
    // The pesticide flag concerns the hazardous kinds 2 and 3; on other cards, or without a card,
    // it is hidden.
    if (FPesticide)
        SetFieldVisible(FPesticide, card && card->cardKind >= 2);
    // An entry with an Id is already stored, so its message speaks of saved changes; a new one is
    // reported as a saved position.
    SavedMessage =
        bean && bean->Id > 0 ? QStringLiteral("Zmiany zostały zapisane") : QStringLiteral("Pozycja została zapisana");
    TBeanEditFrameOf<TPackCardElement>::ShowBean(bean);
    // Runs after the fields are filled, so the label matches them. No cap here: merely opening an
    // entry must not alter its values.
    UpdateTotal(false);
}

// Kind 1 combines the two masses with the limit fields; the masses come first because the failing
// mass is capped by their total.
TPackCardProducedFrame::TPackCardProducedFrame() : TPackCardBaseFrame(QStringLiteral("Produkcja opakowań"), 1)
{
    AddSingleMulti(QStringLiteral("Masa ogółem [kg]"));
    AddLimited(QStringLiteral("Najwyższa rzeczywista suma zawartości\nPb, Cd, Hg, Cr(VI) [mg/kg]"));
}

// Kind 2 has the fields of kind 1 and differs in the caption of the content field. The export
// treats the two alike as well.
TPackCardImportPackFrame::TPackCardImportPackFrame() : TPackCardBaseFrame(QStringLiteral("Import opakowań"), 2)
{
    AddSingleMulti(QStringLiteral("Masa ogółem [kg]"));
    AddLimited(QStringLiteral("Najwyższa wartość sumy zawartości\nPb, Cd, Hg, Cr(VI) [mg/kg]"));
}

// Kind 3 takes one mass, which goes unsplit to the entry; its sheet has accordingly a single mass
// column.
TPackCardImportProdFrame::TPackCardImportProdFrame()
    : TPackCardBaseFrame(QStringLiteral("Import produktów w opakowaniach"), 3)
{
    AddPackMass();
    AddDrugPack();
    AddPesticide();
}

// Kind 4 has no limit fields, so FUnlimited stays null and neither the cap nor the check in Store
// applies.
TPackCardExportPackFrame::TPackCardExportPackFrame() : TPackCardBaseFrame(QStringLiteral("Eksport opakowań"), 4)
{
    AddSingleMulti(QStringLiteral("Masa ogółem [kg]"));
}

TPackCardExportProdFrame::TPackCardExportProdFrame()
    : TPackCardBaseFrame(QStringLiteral("Eksport produktów w opakowaniach"), 5)
{
    AddSingleMulti(QStringLiteral("Masa opakowań [kg]"));
    // This flag makes the entry's mass appear in grid column 7 besides column 4, and fills the
    // last column of its sheet.
    FReduction = AddFlagField(QStringLiteral("Opakowania podlegają odliczeniu od masy wprowadzonych na rynek"),
                              &TPackCardElement::reduction);
    AddPesticide();
}

TPackCardProdPackFrame::TPackCardProdPackFrame() : TPackCardBaseFrame(QStringLiteral("Pakowanie produktów"), 6)
{
    AddPackMass();
    AddDrugPack();
    AddPesticide();
    // The position of the chosen button is the stored value 0..2, and the export uses it as an
    // index into its origin names; a new or moved option has to be changed there too.
    AddRadioField(QStringLiteral("Pochodzenie opakowań"), &TPackCardElement::activity,
                  {QStringLiteral("Własna produkcja"), QStringLiteral("Zakup w kraju"), QStringLiteral("Import")});
}
