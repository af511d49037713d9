/*
 * Lists the sludge cards and edits one of them: its data, its entries of produced and applied
 * sludge, and its tests. The list frame reads a stored card whole before the editor opens, and the
 * editor saves the card's data through its Store callback. Entries have editors of their own;
 * after one is saved or deleted, ReloadEntries reads the card again, takes over its entries and
 * tests and refills the grid and the balance. Editing, deleting and stepping through entries start
 * from the id selected in the grid. A card must be stored before entries or tests can be added to
 * it.
 */
#include "KekosUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "CommunalGrids.h"
#include "DataUnit.h"
#include "DecisionUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KekosElementUnit.h"
#include "KekosPrintUnit.h"
#include "KekosProbeUnit.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "SearchBeansUtils.h"
#include "ServicesDao.h"
#include "SludgeRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The waste code of a new card, municipal sewage sludge, found by its text:
// the catalogue's ids of a group and of its codes are close neighbours.
const QString kSludgeWasteCode = QStringLiteral("19 08 05");

int KekosPeriodYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a period the year is 0, which lies before 2015, so ShowBean then shows the described
    // treatment and not the ticked kinds.
    return period ? PeriodYear(*period) : 0;
}

QString KekosDateText(const QDateTime &date)
{
    return QLocale(QLocale::Polish).toString(date.date(), QStringLiteral("dd.MM.yyyy"));
}

// The cast is unchecked, so this is for beans of the entry grid, whose rows come from a card's
// elements.
const TKekosElement &KekosEntryOf(const TBean &bean)
{
    return static_cast<const TKekosElement &>(bean);
}

// A mass column of the entries of one type: empty on the other type's rows.
TColumnConfig KekosMassColumn(const QString &caption, int width, int type, double TKekosElement::*mass)
{
    // The value is 0 on rows of the other type, so they add nothing to a sum, while the text below
    // is blank there. A mass of 0 on a row of the right type is still written out.
    TColumnConfig column = KeoMassColumn(NumberColumn<TKekosElement>(
        caption, width, 4, [type, mass](const TKekosElement &e) { return e.type == type ? e.*mass : 0.0; }));
    column.Text = [type, mass](const TBean &bean) {
        const TKekosElement &entry = KekosEntryOf(bean);
        return entry.type == type ? FormatGridNumber(entry.*mass, 4) : QString();
    };
    return column;
}

// The date, or the month of an application under a monthly transfer card.
TColumnConfig KekosDateColumn()
{
    // The column's value stays the entry's date even where the text below shows the month.
    TColumnConfig column = KeoDateRangeColumn(
        DateColumn<TKekosElement>(QStringLiteral("Miesiąc"), 80, [](const TKekosElement &e) { return e.date.date(); }));
    column.Text = [](const TBean &bean) {
        const TKekosElement &entry = KekosEntryOf(bean);
        return entry.type == 2 && entry.monthly ? entry.month.text() : FormatGridDate(entry.date, false);
    };
    return column;
}

// The parcel's area, on the applications only.
TColumnConfig KekosAreaColumn()
{
    // The value and the text both test the type and the parcel, since an application may have no
    // parcel; such rows count as 0 and show blank.
    TColumnConfig column =
        NumberColumn<TKekosElement>(QStringLiteral("Powierzchnia zastosowania osadów [ha]"), 100, 4,
                                    [](const TKekosElement &e) { return e.type == 2 && e.soil ? e.soil->area : 0.0; });
    column.Text = [](const TBean &bean) {
        const TKekosElement &entry = KekosEntryOf(bean);
        return entry.type == 2 && entry.soil ? FormatGridNumber(entry.soil->area, 4) : QString();
    };
    return column;
}

// A text column of the applications only.
TColumnConfig KekosAppliedText(const QString &caption, int width, std::function<QString(const TKekosElement &)> text)
{
    // The given function runs for type 2 only, so the callbacks passed in need not test the type
    // themselves.
    return TextColumn<TKekosElement>(
        caption, width, [text = std::move(text)](const TKekosElement &e) { return e.type == 2 ? text(e) : QString(); });
}

} // namespace

void LayOutKekosChoices(QButtonGroup *salmonella, QButtonGroup *form)
{
    LayOutChoicesOnOneLine(salmonella);
    LayOutChoicesOnOneLine(form);
}

TKekosListFrame::TKekosListFrame()
{
    SetEditorPanel(fnKekosFrame);
    SetRowRange(5, 10);
    Delete = [](TKekos &card) { ConnectedDao().DeleteKekos(card); };
    PrintKekosBtn = new QPushButton(QStringLiteral("Drukuj"), MainPanel);
    SetTag(PrintKekosBtn, 1);
    connect(PrintKekosBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintKekosBtnClick(); }); });
}

// The base class places its buttons first, because "Drukuj" goes 10 pixels under the delete button
// and takes its size.
void TKekosListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKekos>::PlaceButtons();
    PrintKekosBtn->setGeometry(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10, DeleteBeanBtn->width(),
                               DeleteBeanBtn->height());
}

void TKekosListFrame::PrintKekosBtnClick()
{
    // Both the id and the row must be set, and the id must still be found in the list; otherwise
    // the user is asked to select a card.
    const TBeanPtr card = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // The options panel receives no argument: it prints the card whose id stands here when its
    // button is clicked.
    PrintKekosCardId() = card->Id;
    MainServices().OpenChildFrame(fnPrintKekosFrame);
}

void TKekosListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Karty ewidencji KOŚ"));
    SetColumns({RowNumberColumn(), Text("Numer", 179, [](const TKekos &card) { return card.number.text(); })});
}

void TKekosListFrame::FetchBeans()
{
    // Refreshes the shared cache before reading it, so the rows show the stored state and not that
    // of an earlier visit.
    ReloadCachedList(clkKekosCards);
    Beans = CachedList<TKekos>(clkKekosCards);
}

bool TKekosListFrame::CanAdd()
{
    if (KekosCardAllowed(KekosPeriodYear()))
        return true;
    MainServices().ShowInfo(QStringLiteral("Karty ewidencji KOŚ można zakładać od 2011 roku"));
    return false;
}

// The card is filled in memory only and left in SelectedBean; no DAO call is made here. Department
// and period come from the working context.
void TKekosListFrame::BeforeAdd()
{
    auto card = std::make_shared<TKekos>();
    card->department = WorkingContext().CurrentDepartment;
    card->period = WorkingContext().CurrentPeriod;
    card->wastecode = TExcelSearchBeanUtils().FindWasteCodeByCode(kSludgeWasteCode);
    card->salmonella = 1;
    card->waste_form = 0;
    SelectedBean = card;
}

// GetKekos fills the list's own bean in place, so list and editor start from the same data. A new
// card has no positive id and nothing to read.
void TKekosListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The editor shows the whole card.
    if (bean && bean->Id > 0)
        ConnectedDao().GetKekos(std::static_pointer_cast<TKekos>(bean));
    TBeanListFrameOf<TKekos>::OpenEditor(bean, replace);
}

QString TKekosListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę KOŚ na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kartę KOŚ <sel>") +
               (SelectedBean ? Selected()->number.text() : QString()) + QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Karta została usunięta");
    }
}

TKekosFrame::TKekosFrame()
{
    resize(980, 600);
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Karta ewidencji KOŚ"));
    SavedMessage = QStringLiteral("Dane zostały zapisane");
    NumberingKind = 4;
    // The save works on a shared copy, which is then assigned back whole, so what SaveKekos writes
    // into it, such as the id of a new card, reaches the card being edited. The number is trimmed
    // before the copy is made, so both carry the same text.
    Store = [](TKekos &card) {
        card.number = card.number.text().trimmed();
        const auto stored = std::make_shared<TKekos>(card);
        ConnectedDao().SaveKekos(stored);
        card = *stored;
    };
    // Built first, so the entries are page 0 and the card's data page 1; ShowBean opens the pages
    // by these indexes.
    BuildEntriesPage();
    AddPage(QStringLiteral("Dane karty"));
    FNumber = AddTextField(QStringLiteral("Numer karty"), &TKekos::number);
    FNumber->setMaxLength(30);
    NumberEdit = FNumber;
    FTreatmentType = AddMemoField(QStringLiteral("Rodzaj obróbki"), &TKekos::treatment_type);
    // This group and the memo field above have the same caption and stand in for each other:
    // ShowBean shows one of them by the period's year.
    Treatment2015GB = BeginGroup(QStringLiteral("Rodzaj obróbki"));
    BeginColumns();
    AddFlagField(QStringLiteral("fermentacja"), &TKekos::treatment_fermentation);
    AddFlagField(QStringLiteral("suszenie"), &TKekos::treatment_drying);
    NextColumn();
    AddFlagField(QStringLiteral("odwodnienie"), &TKekos::treatment_dehydration);
    AddFlagField(QStringLiteral("kompostowanie"), &TKekos::treatment_composting);
    NextColumn();
    AddFlagField(QStringLiteral("higienizacja"), &TKekos::treatment_hygienisation);
    AddFlagField(QStringLiteral("inne"), &TKekos::treatment_other);
    EndGroup(); // the columns
    EndGroup();

    BeginGroup(QStringLiteral("Skład i właściwości"));
    BeginColumns();
    AddNumberField(QStringLiteral("Odczyn pH"), &TKekos::ph, 2)->setRange(0, 14);
    AddNumberField(QStringLiteral("Zawartość suchej masy (s.m.) [%]"), &TKekos::dry_mass, 2)->setRange(0, 100);
    AddIntegerField(QStringLiteral("Łączna liczba żywych jaj pasożytów"), &TKekos::parasites,
                    IntegerColumn("kekos", "parasites"));
    NextColumn();
    AddKekosChoices(*this, QStringLiteral("Salmonella"), QStringLiteral("Postać osadów"), FSalmonella, FWasteForm);
    EndGroup(); // the columns
    EndGroup();

    AddKekosMetalsAndContents(*this);
    // The card's tests: their list is made when the page is first shown.
    ProbesPage = AddPage(QStringLiteral("Badania"));
    // The tab is recognised by its content and not by its index. A widget is not its own ancestor,
    // so the test counts on the pager holding a container around ProbesPage.
    connect(Pager, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pager->widget(index) && Pager->widget(index)->isAncestorOf(ProbesPage))
            RunButtonHandler([this] { ShowProbes(); });
    });

    CountAveragesBtn = new QPushButton(QStringLiteral("Oblicz średnią z badań"), this);
    AddBottomButton(CountAveragesBtn);
    connect(CountAveragesBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CountAveragesBtnClick(); }); });
    PrintKekosBtn = new QPushButton(QStringLiteral("Drukuj"), this);
    AddBottomButton(PrintKekosBtn);
    connect(PrintKekosBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintKekosBtnClick(); }); });
    // Placed at the front: left of "Drukuj".
    ExportKekosBtn = new QPushButton(QStringLiteral("Export..."), this);
    AddBottomButton(ExportKekosBtn);
    connect(ExportKekosBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ExportKekosBtnClick(); }); });

    // checkedId() is -1 while no button is chosen, so 0 counts as a valid answer. The rule hangs
    // on the first button, as a button group is not a widget itself.
    AddRule(
        FSalmonella->buttons().first(), [this] { return FSalmonella->checkedId() >= 0; },
        QStringLiteral("Należy zaznaczyć, czy wyizolowano bakterie z rodzaju Salmonella"));
    AddRule(
        FWasteForm->buttons().first(), [this] { return FWasteForm->checkedId() >= 0; },
        QStringLiteral("Należy zaznaczyć postać osadów ściekowych"));
    // Compared trimmed, as the number is stored.
    AddRule(
        FNumber,
        [this] {
            // The list is read again at each check, so a number taken since the card was opened is
            // noticed. The card's own id goes along because its stored number stands in the same
            // list.
            ReloadCachedList(clkKekosCards);
            return !KekosNumberTaken(CachedList<TKekos>(clkKekosCards), Bean()->Id, FNumber->text());
        },
        QStringLiteral("Podany numer karty już został wykorzystany"));
    // A new card with an empty number is numbered at the save.
    AddRule(
        FNumber,
        [this] { return !FNumber->text().trimmed().isEmpty() || (Bean()->Id == 0 && FNumber->text().isEmpty()); },
        QStringLiteral("Należy wprowadzić numer karty"));
}

void TKekosFrame::ShowBean(const TBeanPtr &bean)
{
    // The base class sets the bean and the fields first; the pages, the grid and the title below
    // work from that bean.
    TBeanEditFrameOf<TKekos>::ShowBean(bean);
    // A stored card opens on its entries, a new one on its data.
    const bool stored = bean && bean->Id > 0;
    Pager->setCurrentIndex(stored ? 0 : 1);
    {
        // The boxes are cleared with their signals held back: "toggled" would otherwise filter the
        // grid while it may still hold the rows of the card shown before. The filling below
        // applies the filters once.
        const QSignalBlocker first(ProducedFilter), second(AppliedFilter);
        ProducedFilter->setChecked(false);
        AppliedFilter->setChecked(false);
    }
    ResetFilterRow(*KekosElementListGrid);
    // FillEntryGrid keeps a selection whose row is still shown, so the one belonging to the
    // previous card is dropped beforehand.
    KekosElementListGrid->Model->SetSelectedId(-1);
    // ReloadEntries reads the entries of a stored card and ends by filling the grid. A new card
    // has nothing to read, so its grid is filled directly, which also removes the previous card's
    // rows.
    if (stored)
        ReloadEntries();
    else
        FillEntryGrid();
    TitleLabel->setText(bean && bean->Id > 0 ? Bean()->number.text() : QStringLiteral("Nowa karta"));
    // An empty number is accepted on a card with id 0 and filled in at the save, which the
    // placeholder announces. On a stored card an empty number is refused, so no hint is shown.
    FNumber->setPlaceholderText(bean && bean->Id == 0 ? QStringLiteral("{automatyczne}") : QString());
    // The kinds of treatment are ticked from 2015 and described before.
    const bool from2015 = KekosPeriodYear() >= 2015;
    SetFieldVisible(FTreatmentType, !from2015);
    Treatment2015GB->setVisible(from2015);
}

void TKekosFrame::ShowProbes()
{
    // The list is made at the first visit to the page and used again afterwards. If the frame
    // cannot be made, the page stays empty and the next visit tries again.
    if (!ProbeList) {
        ProbeList = dynamic_cast<TKekosProbeListFrame *>(MainServices().NewStandaloneFrame(fnKekosProbeListFrame));
        if (!ProbeList)
            return;
        ProbeList->setParent(ProbesPage);
        ProbeList->show();
    }
    // The card must be set before the reset, because the reset list takes its rows from it. This
    // is repeated at each visit, as the editor may show another card by then.
    ProbeList->Card = Bean();
    ProbeList->ResetFrame();
    // The list places its grid and buttons itself in the page's room.
    DockFrameOnPage(*ProbeList);
}

void TKekosFrame::SaveBean()
{
    // The id and the number are looked at after the base save, since Store may have changed both.
    TBeanEditFrameOf<TKekos>::SaveBean();
    // A new card, once stored, is called by its number.
    if (Bean() && Bean()->Id > 0) {
        TitleLabel->setText(Bean()->number.text());
        FNumber->setPlaceholderText(QString());
    }
}

void TKekosFrame::CountAveragesBtnClick()
{
    // Works on a copy of the card filled with what the fields show, so values typed but not saved
    // survive. The averages go into the copy and from there into the fields; the card itself
    // changes at the save.
    TKekos shown(*Bean());
    StoreFields(shown);
    // False means there was no test to average; the fields are then left as they are.
    if (!AverageKekosProbes(Bean()->probes, shown)) {
        MainServices().ShowInfo(QStringLiteral("Dla tej karty nie ma wprowadzonych badań."));
        return;
    }
    ShowFields(shown);
    // The fields were filled by code, so the editor is told to compare them with the card again.
    CheckModified();
}

void TKekosFrame::PrintKekosBtnClick()
{
    PrintKekosCardId() = Bean() ? Bean()->Id : 0;
    MainServices().OpenChildFrame(fnPrintKekosFrame);
}

void TKekosFrame::ExportKekosBtnClick()
{
    // The first call gives the chooser and the second runs it; an empty name ends the export
    // before the grid is touched.
    const QString file = KeoExportFileChooser()();
    if (file.isEmpty())
        return;
    TBeanGrid &grid = *KekosElementListGrid;
    // The entry kind goes into the sheet too.
    grid.SetColumnWidth(kcKind, 85);
    // A shared pointer runs its deleter even when it holds null, so the column is hidden again on
    // leaving the function, also when the export throws.
    const std::shared_ptr<void> hideAgain(nullptr, [&grid](void *) { grid.SetColumnWidth(kcKind, 0); });
    // Made after the column was widened, so that the kind is part of the table. The sheet keeps
    // just its address, so the table has to live until the export below is done.
    const TKeoGridExport table(grid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("Kekos");
    sheet.NumericColumns = {kcRow,        kcDate,    kcProduced, kcDryProduced, kcApplied,
                            kcDryApplied, kcPurpose, kcKpo,      kcPlace,       kcArea};
    sheet.FirstRow = 3;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    KeoGridExport()({sheet}, file, QStringLiteral("kekos.xls"), false);
}

TWasteCodePtr TKekosFrame::NumberingWasteCode() const
{
    return Bean() ? Bean()->wastecode : nullptr;
}

// ================================================================ the entries

void TKekosFrame::BuildEntriesPage()
{
    AddPage(QStringLiteral("Stosowanie"));
    auto *entries = new QWidget(FieldsPanel);
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 0, 0, 0);
    // The order of the columns has to agree with the kc constants, which the header cells, the
    // widths and the export use as indexes. The last two have width 0 and stay hidden. A transfer
    // card marked as deleted shows no number.
    KekosElementListGrid = NewCommunalListGrid(
        entries,
        {RowNumberColumn(QStringLiteral("Lp."), 44), KekosDateColumn(),
         KekosMassColumn(QStringLiteral("[Mg]"), 72, 1, &TKekosElement::produced_mass),
         KekosMassColumn(QStringLiteral("[Mg s.m.]"), 72, 1, &TKekosElement::dry_produced_mass),
         KekosMassColumn(QStringLiteral("[Mg]"), 72, 2, &TKekosElement::manage_mass),
         KekosMassColumn(QStringLiteral("[Mg s.m.]"), 72, 2, &TKekosElement::dry_manage_mass),
         KekosAppliedText(QStringLiteral("Cel zastosowania osadów"), 100,
                          [](const TKekosElement &e) { return e.purpose > 0 ? QString::number(e.purpose) : QString(); })
             .Align(Qt::AlignCenter),
         KekosAppliedText(
             QStringLiteral("Podmiot władający nieruchomością"), 112,
             [](const TKekosElement &e) { return e.contrahent ? e.contrahent->short_name.text() : QString(); }),
         KekosAppliedText(
             QStringLiteral("Nr karty przekazania odpadu"), 90,
             [](const TKekosElement &e) { return e.kpo && !e.kpo->Deleted ? e.kpo->number.text() : QString(); }),
         KekosAppliedText(QStringLiteral("Miejsce zastosowania osadów"), 96,
                          [](const TKekosElement &e) {
                              return e.soil
                                         ? e.soil->soil_number.text() + QLatin1Char(' ') + e.soil->soil_geodetic.text()
                                         : QString();
                          }),
         // The area is no sum: only the masses are.
         KekosAreaColumn().Filter(edCustom,
                                  [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); }),
         TextColumn<TKekosElement>(QStringLiteral("Rodzaj"), 0,
                                   [](const TKekosElement &e) {
                                       return e.type == 1 ? QStringLiteral("Wytworzenie")
                                                          : QStringLiteral("Stosowanie");
                                   }),
         TextColumn<TKekosElement>(QStringLiteral("Typ"), 0,
                                   [](const TKekosElement &e) { return QString::number(e.type); })});
    // Two header rows: the long captions wrap in their narrow columns, which
    // keep their widths (one header row would widen them to the caption).
    KekosElementListGrid->SetHeaderRows(2, 40);
    const TColumnConfigArray &columns = KekosElementListGrid->Model->Columns();
    for (int c = 0; c < int(columns.size()); ++c) {
        const TColumnConfig &config = columns[std::size_t(c)];
        KekosElementListGrid->SetColumnWidth(c, config.Hidden ? 0 : config.Width);
        // The four mass columns put their unit in the second header row, under a shared caption;
        // the other columns up to kcArea span both rows. Later columns get no header cell.
        const bool massUnit = c >= kcProduced && c <= kcDryApplied;
        if (c <= kcArea)
            KekosElementListGrid->SetHeaderCell(massUnit ? 1 : 0, c, config.Caption, massUnit ? 1 : 2);
    }
    // Each caption covers two columns of the first header row: the mass and the dry mass next to
    // it.
    KekosElementListGrid->SetHeaderCell(0, kcProduced, QStringLiteral("Masa wytworzonych osadów"), 1, 2);
    KekosElementListGrid->SetHeaderCell(0, kcApplied, QStringLiteral("Masa zastosowanych osadów"), 1, 2);
    KekosElementListGrid->setMinimumHeight(330);
    column->addWidget(KekosElementListGrid, 1);
    connect(KekosElementListGrid, &TBeanGrid::CellDoubleClicked, this,
            [this] { RunButtonHandler([this] { EditEntry(); }); });
    connect(KekosElementListGrid, &TBeanGrid::FilterEdited, this, [this] { ApplyEntryFilters(); });

    auto *buttons = new QHBoxLayout;
    KekosElementProduceButton = new QPushButton(QStringLiteral("Wytworzenie"), entries);
    KekosElementReceivedButton = new QPushButton(QStringLiteral("Stosowanie"), entries);
    EditEntryBtn = new QPushButton(QStringLiteral("Edytuj"), entries);
    DeleteEntryBtn = new QPushButton(QStringLiteral("Usuń"), entries);
    for (QPushButton *button : {KekosElementProduceButton, KekosElementReceivedButton, EditEntryBtn, DeleteEntryBtn})
        buttons->addWidget(button);
    auto *filter = new QGroupBox(QStringLiteral("Filtr"), entries);
    auto *filterRow = new QHBoxLayout(filter);
    filterRow->addWidget(new QLabel(QStringLiteral("Rodzaj"), filter));
    ProducedFilter = new QCheckBox(QStringLiteral("Wytworzenie"), filter);
    AppliedFilter = new QCheckBox(QStringLiteral("Stosowanie"), filter);
    ClearTypeFilterBtn = new QPushButton(QStringLiteral("Wyczyść"), filter);
    filterRow->addWidget(ProducedFilter);
    filterRow->addWidget(AppliedFilter);
    filterRow->addWidget(ClearTypeFilterBtn);
    buttons->addWidget(filter);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("Bilans:"), entries));
    BilansLabel = NewValueLabel(entries);
    buttons->addWidget(BilansLabel);
    column->addLayout(buttons);
    AddFieldRow(QString(), entries, false);

    connect(KekosElementProduceButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddEntry(1); }); });
    connect(KekosElementReceivedButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddEntry(2); }); });
    connect(EditEntryBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditEntry(); }); });
    connect(DeleteEntryBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteEntry(); }); });
    // "toggled" also fires when code changes a box, so code that clears both holds their signals
    // back.
    for (QCheckBox *box : {ProducedFilter, AppliedFilter})
        connect(box, &QCheckBox::toggled, this, [this] { ApplyEntryFilters(); });
    connect(ClearTypeFilterBtn, &QPushButton::clicked, this, [this] {
        // With the signals held back, the filters are applied once at the end and not once for
        // each box.
        const QSignalBlocker first(ProducedFilter), second(AppliedFilter);
        ProducedFilter->setChecked(false);
        AppliedFilter->setChecked(false);
        ApplyEntryFilters();
    });
}

void TKekosFrame::FillEntryGrid()
{
    // The grid gets plain pointers to entries owned by the card. Whoever replaces the card's
    // elements must fill the grid again, or it would point at freed entries.
    std::vector<TBean *> rows;
    if (const TKekosPtr card = Bean())
        for (const TKekosElementPtr &entry : card->elements)
            rows.push_back(entry.get());
    // The selected id is read before the rows are replaced and set again after the filters have
    // run; if its row is gone or hidden, nothing is selected.
    const int chosen = KekosElementListGrid->Model->SelectedId();
    KekosElementListGrid->Model->SetBeans(std::move(rows));
    ApplyEntryFilters();
    KekosElementListGrid->Model->SetSelectedId(KekosElementListGrid->Model->ShownRowOfId(chosen) >= 0 ? chosen : -1);
    // The totals are asked for the card and not taken from the grid, so the balance does not
    // change with the filters. A card not stored yet shows the default value.
    TKeoBilansData totals;
    if (Bean() && Bean()->Id > 0)
        ConnectedDao().GetKekosMassTotals(*Bean(), totals);
    SetLabelText(BilansLabel, FormatGridNumber(totals.community_mass, 4));
}

// The boxes add to each other: with one ticked its type is shown, with both ticked both types are.
// With neither, no condition is added, so both types are shown as well.
void TKekosFrame::ApplyEntryFilters()
{
    const bool produced = ProducedFilter->isChecked(), applied = AppliedFilter->isChecked();
    ClearTypeFilterBtn->setVisible(produced || applied);
    // The callback adds the condition of the boxes to the filter built from the grid's filter row,
    // so a row has to pass both.
    BuildGridFilterFromRow(
        *KekosElementListGrid, -1, {},
        [produced, applied](TGridFilter &filter, bool &active) {
            if (!produced && !applied)
                return;
            TGridCondition condition;
            condition.Kind = TGridCondition::RowTest;
            condition.Test = [produced, applied](const TBean &bean) {
                const int type = KekosEntryOf(bean).type;
                return (type == 1 && produced) || (type == 2 && applied);
            };
            filter.Conditions.push_back(condition);
            // Marks the filter as in force even if the filter row itself is empty.
            active = true;
        },
        KekosElementListGrid->FilterEditorType, QString());
    KekosElementListGrid->UpdateStrips();
}

void TKekosFrame::ReloadEntries()
{
    const TKekosPtr card = Bean();
    if (!card || card->Id == 0)
        return;
    // Read into a copy: the card's data shown keep what the user typed.
    auto fresh = std::make_shared<TKekos>(*card);
    // Fills the copy from the database. Just its tests and entries are taken over below, so the
    // card's other data, edited or not, stay as they are.
    ConnectedDao().GetKekos(fresh);
    card->probes = fresh->probes;
    for (const TKekosElementPtr &entry : fresh->elements) {
        // Points the entry at the card shown; the copy it was read with is gone when this method
        // ends.
        entry->kekos = card;
        ConnectedDao().GetKekosElement(entry);
    }
    card->elements = fresh->elements;
    // The card in the list gets the same entries and tests, so opening it from there does not show
    // the old ones.
    if (ListBean) {
        ListBean->elements = card->elements;
        ListBean->probes = card->probes;
    }
    // Comes after the elements were replaced, because the grid still holds pointers to the old
    // ones until it is filled.
    FillEntryGrid();
}

TKekosElementPtr TKekosFrame::SelectedEntry() const
{
    // An entry hidden by a filter counts as not selected, so edit and delete cannot act on a row
    // the user does not see.
    const int id = KekosElementListGrid->Model->SelectedId();
    if (KekosElementListGrid->Model->ShownRowOfId(id) < 0 || !Bean())
        return nullptr;
    for (const TKekosElementPtr &entry : Bean()->elements)
        if (entry->Id == id)
            return entry;
    return nullptr;
}

void TKekosFrame::AddEntry(int type)
{
    const TKekosPtr card = Bean();
    // An entry refers to its card, which has no id to refer to until it is stored.
    if (!card || card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEKOS"));
        return;
    }
    auto entry = std::make_shared<TKekosElement>();
    const TWorkingContext &context = WorkingContext();
    entry->date = context.CurrentPeriod
                      ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
                      : QDateTime::currentDateTime();
    entry->kekos = card;
    entry->type = type;
    // -1 says that no kind of reclamation is chosen yet; 0 is a real choice, counted by the
    // statistics as agricultural.
    entry->reclamation = -1;
    OpenEntry(entry);
}

void TKekosFrame::EditEntry()
{
    if (!Bean() || Bean()->Id == 0) {
        MainServices().ShowInfo(
            QStringLiteral("Przed wykonaniem akcji na karcie ewidencji należy ją najpierw zapisać"));
        return;
    }
    const TKekosElementPtr shown = SelectedEntry();
    if (!shown) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    // The editor works on the entry as stored, with its transfer card.
    auto entry = std::make_shared<TKekosElement>();
    // Just the id and the card are set by hand; GetKekosElement reads the rest. The entry in the
    // grid stays untouched until a save brings a reload.
    entry->Id = shown->Id;
    entry->kekos = Bean();
    ConnectedDao().GetKekosElement(entry);
    if (entry->kpo && entry->kpo->Id > 0) {
        // Copied before it is read in full, so GetKpo writes into the editor's own object and not
        // into the one the entry came with.
        entry->kpo = std::make_shared<TKpo>(*entry->kpo);
        ConnectedDao().GetKpo(entry->kpo);
    }
    OpenEntry(entry);
}

void TKekosFrame::OpenEntry(const TKekosElementPtr &entry)
{
    // Type 1 opens the editor of produced sludge, other types that of applied sludge, so a step
    // from one entry to the next may change the editor.
    const int frame = entry->type == 1 ? fnKekosElementProducedFrame : fnKekosElementManageFrame;
    // A step from the editor shown puts the next entry's editor in its place.
    if (m_navigating)
        MainServices().ReplaceChildFrame(frame);
    else
        MainServices().OpenChildFrame(frame);
    // Cleared as soon as it has been used, so an entry opened later from the page gets a panel of
    // its own.
    m_navigating = false;
    // The frame just opened is expected on top. If it is not an entry editor, the method ends and
    // the entry is not shown.
    auto *editor = dynamic_cast<TBaseKekosElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->ListFrame = nullptr;
    // Stepping between entries is handled here, by the grid's shown rows, and not by a list frame.
    editor->NavigateEntries = [this](int key) { NavigateEntries(key); };
    // The callback holds the entry and reads its id at the time of the save, so a new entry is
    // found by the id it has then. The reload comes first, as the row must exist before it can be
    // selected.
    editor->OnSaved = [this, entry] {
        ReloadEntries();
        KekosElementListGrid->Model->SetSelectedId(entry->Id);
    };
    // Shown last, when the callbacks are in place.
    editor->ShowBean(entry);
}

void TKekosFrame::NavigateEntries(int key)
{
    // Null when nothing is selected or the row is hidden; -1 then goes to the key handler as the
    // current id.
    const TKekosElementPtr current = SelectedEntry();
    TBeanGridModel &model = *KekosElementListGrid->Model;
    HandleGridNavigationKey(key, *KekosElementListGrid, current ? current->Id : -1, [&model](int row) {
        // Grid rows count from 1 and the shown beans from 0: row 3 is ShownBean(2). A row outside
        // the list leaves the selection where it was.
        if (row >= 1 && row <= model.ShownCount())
            model.SetSelectedId(model.ShownBean(row - 1)->Id);
    });
    // Tells OpenEntry to replace the editor shown. It is cleared again below because EditEntry can
    // return before reaching OpenEntry, and the next double click would then replace a frame
    // instead of opening one.
    m_navigating = true;
    RunButtonHandler([this] { EditEntry(); });
    m_navigating = false;
}

void TKekosFrame::DeleteEntry()
{
    const TKekosElementPtr entry = SelectedEntry();
    if (!entry) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const QString what = entry->type == 1 ? QStringLiteral("wytworzenie") : QStringLiteral("stosowanie");
    // The question names the kind and the date of the entry. Any answer other than Yes ends the
    // delete before the date is checked or anything is removed.
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć %1 z dnia <sel>").arg(what) +
                                KekosDateText(entry->date) + QStringLiteral("</sel>?")) != mrYes)
        return;
    // An entry dated before the data-entry lock stays.
    if (!AllowKekosEntryDate(*entry, entry->date.date()))
        return;
    // The transfer card's id goes along only for an applied entry that has one; 0 says there is
    // none.
    const int kpoId = entry->type == 2 && entry->kpo ? entry->kpo->Id : 0;
    ServiceInstance<TKeoBF>()->DeleteKekosEntry(entry->Id, kpoId);
    // The selected entry no longer exists, so its id is dropped before the reload fills the grid
    // and the balance again.
    KekosElementListGrid->Model->SetSelectedId(-1);
    ReloadEntries();
}
