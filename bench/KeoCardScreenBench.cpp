// The KEO card screen (panel 89) opening a card as the card list opens it:
// the card's content read, the screen reset (its cached lists of products
// and installations read again, the grid filled, the balance and the stock
// read) and painted, with 20 000 contractors of the company cached. The
// reference is the bare client running the statements of the read (the
// entries, their references, the balance) with Qt's values, and a bare
// QTableView filled with the entry rows and painted (BareGrid.h): nothing of
// the program's read or screen. By the wall clock, the screen's side and the
// reference in turns, the median of the rounds' figures; each check exits
// with 1 when it misses its bound:
// - a card of 20 000 entries opens in at most 1.42 times the reference
//   (measured 1.22-1.28; with the read 30 % slower, the slowdown probe,
//   1.49-1.54, which the former 1.5 passed once);
// - the opening grows linearly from 2 000 to 20 000 entries: its growth is at
//   most 1.5 times the growth of the reference (measured 1.22; the bare grid
//   costs the same for any number of rows, so the reference grows by its
//   read alone);
// - a card of 1 000 entries opens within 100 ms of the reference: the
//   screen's fixed cost, which the user meets on every card; each side's
//   wall time less its waits on the run queue (20 ms at load 29-33, where
//   the plain wall clock gave 242 ms at load 32-40);
// - the screen's reset alone on a card of 2 000 entries, read beforehand, and
//   its painting take at most 12.5 times the bare grid's fill of the card's
//   entry rows and its painting, 21 rounds (measured 10.1-11.4, 12.1 beside
//   other runs: 45 ms against 4, most of it the stock of the card's waste
//   code in the department; with the reset 30 % slower 13.0-15.3, which 13.5
//   let through once);
// - the reset's balance and stock read alone (TKeoFrame::UpdateBalance),
//   five turns a round, against the bare client replaying the statements it
//   sent: nearly the whole reset, whose rounds swing by a tenth, so that a
//   slower balance or stock read hid in the reset's bound: at most 1.2
//   (measured 1.03 at a load of 17; 1.31-1.35 with it or the stock 30 %
//   slower);
// - ticking a kind in the type filter of the big card takes at most 1.3
//   times the grid's own filter of the same kinds (the frame's work around
//   it: the menu's text, the highlight, the selected row), and at most 100 ms
//   (what the user waits for before the list answers a click); the grid's
//   filter itself, on a model of its own, takes at most 2.13 times a bare
//   loop asking the same test of the same entries (measured 1.84-2.07, under
//   load too, 1.75-1.82 in the probe's build; with the filter 30 % slower
//   2.20-2.40);
// - a card of 100 000 entries exported to a workbook by its button takes at
//   most 1.35 times libxlsxwriter alone writing the same cells with the same
//   formats, widths and merged captions, typed beforehand (measured 1.09 at a
//   load of 8-9, files of the same size; 30 % slower, the export measured
//   1.43). Most cells of a card are empty and bordered like the rest of the
//   table: both write them.

#include "BareGrid.h"
#include "BeanGridUnit.h"
#include "BeanTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "ExcelExportUnit.h"
#include "KeoUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "StatementReplay.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kSmallCard = 900101;
constexpr int kBigCard = 900102;
constexpr int kLeastCard = 900103;
constexpr int kSmallEntries = 2000;
constexpr int kBigEntries = 20000;
constexpr int kLeastEntries = 1000;
constexpr int kExportEntries = 100000;
constexpr int kContrahents = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr double kOpenBound = 1.42;
constexpr double kGrowthBound = 1.5;
constexpr double kFixedCostMs = 100;
constexpr double kResetBound = 12.5;
constexpr int kBalanceTurns = 5;
constexpr double kBalanceBound = 1.2;
// The card's grid shows 17 columns (KeoUnit.h), the bare grid as many.
constexpr int kShownColumns = 17;
constexpr double kFilterBound = 1.3;
constexpr double kFilterLimitMs = 100;
constexpr double kGridFilterBound = 2.13;
constexpr double kExportBound = 1.35;

void Execute(const QString &sql)
{
    UpdateQuery()->SetSQL(sql);
    UpdateQuery()->ExecSQL();
}

// A year's entries of every kind the grid shows in a column of its own,
// every tenth on a transfer card, every fifth naming a contractor.
void AddCard(int card, int entries)
{
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                           "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") VALUES (%1, 'KEO/%1', %2, (SELECT "
                           "MIN(\"id\") FROM \"period\" WHERE \"period_name\"='2019'), %3, 0, 0, 0)")
                .arg(card)
                .arg(kDepartmentId)
                .arg(kWasteCodeId));
    static const int kinds[] = {1, 2, 3, 4, 7, 9, 10, 9, 7, 14};
    TFbQuery &q = *UpdateQuery();
    for (int n = 0; n < entries; ++n) {
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = std::make_shared<TKeo>();
        entry->keo->Id = card;
        entry->type = kinds[n % 10];
        entry->produced_type = n % 5;
        entry->date = QDateTime(QDate(2019, 1, 1).addDays(n % 365), QTime(8, 0).addSecs(n % 36000));
        entry->produced_mass = 0.001 * (n % 997);
        entry->received_mass = 0.002 * (n % 991);
        entry->given_mass = 0.003 * (n % 983);
        entry->manage_mass = 0.004 * (n % 977);
        entry->comment = QStringLiteral("Wpis %1").arg(n);
        if (n % 5 == 0) {
            entry->contrahent = std::make_shared<TContrahent>();
            entry->contrahent->Id = 800000 + n % kContrahents;
        }
        if (n % 10 == 4) {
            auto kpo = std::make_shared<TKpo>();
            kpo->number = QStringLiteral("KPO/%1/2019").arg(n);
            kpo->mass = 0.5;
            InsertBean(KpoTable(), q, kpo);
            entry->kpo = kpo;
        }
        InsertBean(KeoElementTable(), q, entry);
    }
}

// The upgraded database with the company's contractors and the two cards,
// built once per build tree.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-screen-2-%1").arg(kBigEntries), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"longname\", \"code\", "
                                    "\"city\", \"company_id\", \"kind\", \"deleted\") VALUES (:id, :short_name, "
                                    ":longname, :code, 'Poznań', :company_id, 0, 0)"));
            for (int n = 0; n < kContrahents; ++n) {
                q.ParamByName("id").SetInteger(800000 + n);
                q.ParamByName("short_name").SetString(QStringLiteral("FIRMA %1").arg(n));
                q.ParamByName("longname").SetString(QStringLiteral("Przedsiębiorstwo Odpadowe %1 Sp. z o.o.").arg(n));
                q.ParamByName("code").SetString(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
                q.ParamByName("company_id").SetInteger(kCompanyId);
                q.ExecSQL();
            }
            AddCard(kSmallCard, kSmallEntries);
            AddCard(kBigCard, kBigEntries);
            AddCard(kLeastCard, kLeastEntries);
        });
    });
}

// The program's connection, layers and working context, and the card screen.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, FilledDatabase()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2019")};
    std::unique_ptr<TKeoFrame> frame;
    // The reference's grid, as large as the card's.
    TBareGrid bare{QSize(1060, 500)};

    TScreen()
    {
        frame = std::make_unique<TKeoFrame>();
        SetupFrame(*frame);
        frame->resize(1080, 900);
    }

    TKeoPtr Card(int id) const
    {
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        card->department = WorkingContext().CurrentDepartment;
        card->period = WorkingContext().CurrentPeriod;
        card->wastecode = CachedWasteCode(kWasteCodeId);
        return card;
    }
};

// Made at the first benchmark, gone before the application object.
std::unique_ptr<TScreen> g_screen;

TScreen &Screen()
{
    if (!g_screen)
        g_screen = std::make_unique<TScreen>();
    return *g_screen;
}

// As the card list opens a card: its content, then the screen shown.
TRunTimes OpenCard(const TKeoPtr &card)
{
    TScreen &screen = Screen();
    const TRunTimes times = TimeRun([&] {
        DataDao()->LoadKeoCardContent(card, true);
        EditedKeoCard() = card;
        screen.frame->ResetFrame();
        const QImage painted = screen.frame->grab().toImage();
        benchmark::DoNotOptimize(painted.width());
    });
    EditedKeoCard() = nullptr;
    return times;
}

// The statement with the card's id and the year's dates written in.
QByteArray CardStatement(const char *sql, int card)
{
    return QString::fromLatin1(sql)
        .replace(QStringLiteral(":keo_id"), QString::number(card))
        .replace(QStringLiteral(":date_from"), QStringLiteral("'2019-01-01'"))
        .replace(QStringLiteral(":date_after"), QStringLiteral("'2020-01-01'"))
        .toUtf8();
}

// The bare client's read of the card's statements and a bare grid of its
// entry rows, painted.
TRunTimes BareOpenCard(int card)
{
    TScreen &screen = Screen();
    TDbConnection &connection = screen.db.Connection();
    return TimeRun([&] {
        std::vector<std::vector<QVariant>> rows =
            FetchDecodedValues(connection, CardStatement(KeoCardEntryListSql(), card));
        benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardEntryReferencesSql(), card)));
        benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardBalanceSql(), card)));
        benchmark::DoNotOptimize(screen.bare.Fill(std::move(rows), kShownColumns));
    });
}

// Three cards opened against the reference, in turns; the growth of a round
// is what the 18 000 more entries cost the opening against what they cost
// the reference, the fixed cost what the smallest card's opening takes over
// the reference.
void BM_OpenCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr big = screen.Card(kBigCard), small = screen.Card(kSmallCard), least = screen.Card(kLeastCard);
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"20 000", "2 000", "1 000"},
        [&] {
            return TPartTimes{OpenCard(big), OpenCard(small), OpenCard(least)};
        },
        [&] {
            return TPartTimes{BareOpenCard(kBigCard), BareOpenCard(kSmallCard), BareOpenCard(kLeastCard)};
        });
    if (int(big->entries.size()) != kBigEntries || int(small->entries.size()) != kSmallEntries ||
        int(least->entries.size()) != kLeastEntries)
        state.SkipWithError("the card's entries were not all read");
    std::vector<double> growth, fixed;
    for (const TPairedRound &round : rounds) {
        growth.push_back((round.measured[0].cpu - round.measured[1].cpu) /
                         (round.reference[0].cpu - round.reference[1].cpu));
        // less the run queue's waits: the load stretches the screen's longer side more
        fixed.push_back(round.measured[2].Unqueued() - round.reference[2].Unqueued());
    }
    state.counters["growth"] = Median(growth);
    state.counters["fixed_ms"] = Median(fixed);
}

// The screen's reset alone, the card of 2 000 entries read beforehand
// (untimed), and painted, against the bare grid filled with the card's entry
// rows, fetched beforehand, and painted: the reset is most of the timed
// work, so that a slower reset misses.
void BM_ResetCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = screen.Card(kSmallCard);
    const std::vector<std::vector<QVariant>> rows =
        FetchDecodedValues(screen.db.Connection(), CardStatement(KeoCardEntryListSql(), kSmallCard));
    RunPairedRounds(
        state,
        [&] {
            DataDao()->LoadKeoCardContent(card, true);
            EditedKeoCard() = card;
            const TRunTimes times = TimeRun([&] {
                screen.frame->ResetFrame();
                benchmark::DoNotOptimize(screen.frame->grab().toImage().width());
            });
            EditedKeoCard() = nullptr;
            return times;
        },
        [&] {
            std::vector<std::vector<QVariant>> copy = rows;
            return TimeRun([&] { benchmark::DoNotOptimize(screen.bare.Fill(std::move(copy), kShownColumns)); });
        });
    if (int(card->entries.size()) != kSmallEntries)
        state.SkipWithError("the card's entries were not all read");
}

// The reset's balance and stock read alone, on the card of 2 000 entries
// shown, against the bare replay of the statements they sent.
void BM_BalanceAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = screen.Card(kSmallCard);
    DataDao()->LoadKeoCardContent(card, true);
    EditedKeoCard() = card;
    screen.frame->ResetFrame();
    EditedKeoCard() = nullptr;
    TStatementReplay replay(screen.db.Connection(), RecordStatements([&] { screen.frame->UpdateBalance(); }));
    RunPairedRounds(
        state, [&] { return TimeRun([&] { screen.frame->UpdateBalance(); }); },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, kBalanceTurns);
    state.counters["statements"] = double(replay.Size());
}

// "Przyjęty" ticked on the big card (filter, totals, sum row painted),
// against the grid's own filter of the same kinds with the same totals and
// sum row; both undone untimed.
void BM_TypeFilter(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = screen.Card(kBigCard);
    DataDao()->LoadKeoCardContent(card, true);
    EditedKeoCard() = card;
    screen.frame->ResetFrame();
    TKeoFrame &frame = *screen.frame;
    TBeanGrid &grid = *frame.KeoElementListGrid;
    const auto shown = [&] {
        benchmark::DoNotOptimize(frame.CellText(grid.Model->ShownCount(), kecReceived));
        benchmark::DoNotOptimize(grid.Footer->grab().width());
    };
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                frame.TypeFilterItems[1]->trigger();
                shown();
            });
            frame.TypeFilterItems[1]->trigger();
            return times;
        },
        [&] {
            const TRunTimes times = TimeRun([&] {
                FilterKeoEntriesByKinds(grid, {2, 9});
                shown();
            });
            FilterKeoEntriesByKinds(grid, {});
            return times;
        });
    EditedKeoCard() = nullptr;
}

// The grid's filter of those kinds on a model of its own, given the columns
// of the card's grid and the entries of the card of 2 000 and never shown,
// and the sum row's received total read, against a bare loop asking the same
// test of the same entries, listing those that pass and totalling their
// received masses: the model's filter is the whole timed work, so that a
// slower filter misses (the click's check holds only the frame's work around
// it). The entries lie side by side and fit the processor's caches, so that
// neither where the earlier benchmarks left the heap nor the memory's speed
// weighs on one side more than the other; a hundred filters a round, each of
// every entry (the model filters its rows afresh whatever it showed).
void BM_GridFilter(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = screen.Card(kSmallCard);
    DataDao()->LoadKeoCardContent(card, true);
    std::vector<TKeoElement> entries;
    entries.reserve(card->entries.size());
    for (const TKeoElementPtr &entry : card->entries)
        entries.push_back(*entry);
    const TBeanGridModel &shownModel = *screen.frame->KeoElementListGrid->Model;
    TBeanGridModel model;
    model.SetColumns(shownModel.Columns());
    model.RowTexts = shownModel.RowTexts;
    std::vector<TBean *> beans;
    for (TKeoElement &entry : entries)
        beans.push_back(&entry);
    model.SetBeans(std::move(beans));
    const QList<int> kinds{2, 9};
    TGridFilter filter;
    TGridCondition &condition = filter.Conditions.emplace_back();
    condition.Kind = TGridCondition::RowTest;
    condition.Column = kecType;
    condition.Test = [kinds](const TBean &bean) { return kinds.contains(static_cast<const TKeoElement &>(bean).type); };
    // The bare loop asks the same test of each entry.
    const std::function<bool(const TBean &)> test = condition.Test;
    // The cells' numbers are made once per fill, before the first filter.
    benchmark::DoNotOptimize(model.SumText(kecReceived));
    constexpr int turns = 100;
    int bareShown = 0;
    double bareTotal = 0;
    RunPairedRounds(
        state,
        [&] {
            return TimeRun([&] {
                for (int turn = 0; turn < turns; ++turn) {
                    model.ApplyFilter(filter);
                    benchmark::DoNotOptimize(model.SumText(kecReceived));
                }
            });
        },
        [&] {
            return TimeRun([&] {
                for (int turn = 0; turn < turns; ++turn) {
                    std::vector<int> passed;
                    double sum = 0;
                    for (int index = 0; index < int(entries.size()); ++index)
                        if (test(entries[std::size_t(index)]))
                            passed.push_back(index);
                    for (int index : passed)
                        sum += entries[std::size_t(index)].received_mass;
                    bareShown = int(passed.size());
                    bareTotal = sum;
                }
            });
        });
    const double total = model.ColumnTotal(kecReceived);
    if (model.ShownCount() != bareShown || std::abs(total - bareTotal) > 1e-6 * std::max(1.0, std::abs(bareTotal)))
        state.SkipWithError("the model's filter and the bare filter disagree");
}

// The big card's entries five times over (copies, each its own id): a card
// of 100 000 entries, shown on the screen untimed.
TKeoPtr HundredThousandCard(TScreen &screen)
{
    const TKeoPtr big = screen.Card(kBigCard);
    DataDao()->LoadKeoCardContent(big, true);
    TKeoPtr card = screen.Card(kBigCard);
    *card = *big;
    card->entries.clear();
    int id = 5000000;
    for (int copy = 0; copy < kExportEntries / kBigEntries; ++copy)
        for (const auto &entry : big->entries) {
            auto copied = std::make_shared<TKeoElement>(*entry);
            copied->Id = ++id;
            card->entries.push_back(copied);
        }
    return card;
}

// A cell as the plain writer takes it: typed beforehand, its format's index.
struct TPlainCell
{
    TSheetCellKind kind = TSheetCellKind::Empty;
    double number = 0;
    std::string text;
    int format = -1;
};

struct TPlainSheet
{
    std::vector<TCellFormat> formats;
    std::vector<std::vector<TPlainCell>> rows;
    std::vector<TCellRange> merges;
    std::vector<double> widths;
};

// The cells the export writes, taken once from the workbook it builds (untimed).
TPlainSheet PlainSheetOf(const TWorkbookModel &model)
{
    TPlainSheet plain;
    plain.formats = model.Formats();
    const TSheetModel &sheet = model.sheets.front();
    for (int c = 1; c <= sheet.WidthCount(); ++c)
        plain.widths.push_back(sheet.ColumnWidth(c));
    plain.merges = sheet.Merges();
    for (int r = 1; r <= sheet.RowCount(); ++r) {
        std::vector<TPlainCell> &row = plain.rows.emplace_back();
        for (const TModelCell &cell : sheet.Row(r))
            row.push_back({cell.kind, cell.number, cell.text.toStdString(), cell.format});
    }
    return plain;
}

// libxlsxwriter alone writing those cells with those formats, widths and
// merged captions.
bool PlainWriter(const TPlainSheet &plain, const QByteArray &fileName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, "Keo");
    std::vector<lxw_format *> formats;
    for (const TCellFormat &own : plain.formats) {
        lxw_format *format = formats.emplace_back(workbook_add_format(workbook));
        if (own.bold)
            format_set_bold(format);
        static const uint8_t aligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
        format_set_align(format, aligns[int(own.align)]);
        if (own.verticalCenter)
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (own.wrap)
            format_set_text_wrap(format);
        if (own.border)
            format_set_border(format, LXW_BORDER_THIN);
        if (own.shaded) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, 0xE7E6E6);
        }
        if (!own.numberFormat.isEmpty())
            format_set_num_format(format, own.numberFormat.toUtf8().constData());
    }
    for (lxw_col_t c = 0; c < plain.widths.size(); ++c)
        if (plain.widths[c] >= 0)
            worksheet_set_column(worksheet, c, c, plain.widths[c], nullptr);
    for (lxw_row_t r = 0; r < plain.rows.size(); ++r) {
        lxw_col_t c = 0;
        for (const TPlainCell &cell : plain.rows[r]) {
            lxw_format *format = cell.format >= 0 ? formats[std::size_t(cell.format)] : nullptr;
            if (cell.kind == TSheetCellKind::Text)
                worksheet_write_string(worksheet, r, c, cell.text.c_str(), format);
            else if (cell.kind == TSheetCellKind::Number || cell.kind == TSheetCellKind::Date)
                worksheet_write_number(worksheet, r, c, cell.number, format);
            else if (format)
                worksheet_write_blank(worksheet, r, c, format);
            ++c;
        }
        // A merged caption once its last row is out: the workbook keeps one row.
        for (const TCellRange &range : plain.merges) {
            if (lxw_row_t(range.lastRow - 1) != r)
                continue;
            const TPlainCell &anchor = plain.rows[std::size_t(range.firstRow - 1)][std::size_t(range.firstColumn - 1)];
            worksheet_merge_range(worksheet, lxw_row_t(range.firstRow - 1), lxw_col_t(range.firstColumn - 1),
                                  lxw_row_t(range.lastRow - 1), lxw_col_t(range.lastColumn - 1), anchor.text.c_str(),
                                  anchor.format >= 0 ? formats[std::size_t(anchor.format)] : nullptr);
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The export of a card of 100 000 entries as its button does it (the file
// chosen, the overwrite answered), against the plain writer of the same
// cells.
void BM_ExportCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = HundredThousandCard(screen);
    EditedKeoCard() = card;
    screen.frame->ResetFrame();
    MainServices().AskYesNo = [](const QString &) { return 6; };
    MainServices().ShowToast = [](const QString &) {};
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("karta.xlsx"));
    const QByteArray plainFile = QFile::encodeName(folder.filePath(QStringLiteral("zwykly.xlsx")));
    KeoExportFileChooser() = [&] { return file; };
    TPlainSheet plain;
    const TKeoGridExporter exporter = KeoGridExport();
    KeoGridExport() = [&](const TExcelExportParametersList &sheets, const QString &, const QString &templateName,
                          bool) { plain = PlainSheetOf(BuildExportWorkbook(sheets, templateName)); };
    screen.frame->ExportButtonClick();
    KeoGridExport() = exporter;
    if (int(plain.rows.size()) < kExportEntries)
        state.SkipWithError("the export did not hold the card's rows");
    RunPairedRounds(
        state, [&] { return TimeRun([&] { screen.frame->ExportButtonClick(); }); },
        [&] {
            bool written = false;
            const TRunTimes times = TimeRun([&] { written = PlainWriter(plain, plainFile); });
            if (!written)
                state.SkipWithError("libxlsxwriter failed");
            return times;
        });
    state.counters["file_ratio"] =
        double(QFileInfo(file).size()) / double(QFileInfo(QFile::decodeName(plainFile)).size());
    EditedKeoCard() = nullptr;
}

// Eleven rounds for the openings: the growth is a difference of times, whose
// rounds swing more.
BENCHMARK(BM_OpenCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(BM_ResetCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_BalanceAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_TypeFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_GridFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_ExportCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_screen.reset();

    bounds.CheckRatio("card of 20 000 entries opened, against the bare read and grid [ratio]", "BM_OpenCard",
                      kOpenBound, "20 000");
    bounds.CheckAtMost("  growth from 2 000 to 20 000 entries, against the reference's [ratio]",
                       bounds.Counter("BM_OpenCard", "growth"), kGrowthBound);
    bounds.CheckAtMost("  card of 1 000 entries, time over the reference's [ms]",
                       bounds.Counter("BM_OpenCard", "fixed_ms"), kFixedCostMs);
    bounds.CheckRatio("a kind ticked in the type filter of that card, against the grid's filter [ratio]",
                      "BM_TypeFilter", kFilterBound);
    bounds.CheckAtMost("  the same [ms]", bounds.Counter("BM_TypeFilter", "ms"), kFilterLimitMs);
    bounds.CheckRatio(
        "  the grid's filter alone on a model of its own, against a bare loop asking the same test [ratio]",
        "BM_GridFilter", kGridFilterBound);
    bounds.CheckRatio("screen reset on a read card of 2 000 entries, against the bare grid's fill [ratio]",
                      "BM_ResetCard", kResetBound);
    bounds.CheckRatio("  its balance and stock read alone, against the bare replay of their statements [ratio]",
                      "BM_BalanceAgainstReplay", kBalanceBound);
    bounds.CheckRatio("card of 100 000 entries exported, against a plain libxlsxwriter writer [ratio]", "BM_ExportCard",
                      kExportBound);
    return bounds.ExitCode();
}
