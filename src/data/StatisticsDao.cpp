/*
 * Runs the statistics and balance queries embedded in the program as resources and turns their
 * rows into beans by waste code. The flow statistics share one path: a public method packs its
 * arguments into a request, FlowStats reads the sums and, if asked, the permits, drops codes the
 * statistic does not concern, and a lambda copies the rest into the bean. Sums are matched to
 * TFlowColumn by position, so the enum and the queries must keep the same order. The balance takes
 * two calls: GetBilans makes the lines, GetBilansYear fills the values of periods already set in
 * them.
 */
#include "StatisticsDao.h"

#include "AppErrors.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "SlowdownProbe.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <map>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitStatisticsQueryResources()
{
    // Resources in a static library may not register themselves, and the file in StatisticsSql
    // would then not be found.
    Q_INIT_RESOURCE(data_resources);
}

namespace {

QString StatisticsSql(const QString &name)
{
    // The text is read from the resource at each call. A missing name raises an error that names
    // it, before an empty statement could reach the database.
    InitStatisticsQueryResources();
    QFile file(QStringLiteral(":/rcdata/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Brak wbudowanego zapytania %1.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Scope 0: every live department of the company; 1: the department alone;
// any other value leaves both 0, which no department matches.
void BindStatsScope(TFbQuery &q, int scope, int company, int department)
{
    // At most one of the two parameters carries an id: scope 1 with company 5 and department 12
    // binds 0 and 12.
    q.ParamByName("com_id").SetInteger(scope == 0 ? company : 0);
    q.ParamByName("dep_id").SetInteger(scope == 1 ? department : 0);
}

// A default QDate is invalid, so an open end of the range reaches the query as NULL and not as
// some made-up day.
void BindStatsDay(TFbParam &param, const QDate &day)
{
    if (day.isValid())
        param.SetDate(day);
    else
        param.SetNull();
}

// The sums of the flow query of one waste code, in its column order; NaN
// stands for a column no source met.
enum TFlowColumn {
    // The values count from 0 and serve as array indexes and as field offsets: field 0 is the
    // waste code, so fcProduced (0) is read from field 1 and fcGivPersons (19) from field 20. A
    // new column needs the same place here and in the query.
    fcProduced,
    fcReceived,
    fcGiven,
    fcRecovery,
    fcDisposed,
    fcProdIn,
    fcProdOut,
    fcProdPgo,
    fcColCollect,
    fcColRecovery,
    fcColFpom,
    fcColCommunal,
    fcColMoved,
    fcRecIn,
    fcRecOut,
    fcDispIn,
    fcDispOut,
    fcGivDeps,
    fcGivFirms,
    fcGivPersons,
    // The number of columns, 20, which sizes the arrays of TFlowRow; it has to stay last.
    fcFlowColumns
};

struct TFlowRow
{
    int wastecode = 0;
    double value[fcFlowColumns] = {};
    // Tells a column that was NULL from a true sum of 0, since value holds 0 in both cases.
    bool met[fcFlowColumns] = {};
    double operator[](TFlowColumn column) const { return value[column]; }
    // One column that is not NULL is enough, even with a sum of 0. An empty list gives false,
    // which is why FlowStats tests for it separately.
    bool Meets(std::initializer_list<TFlowColumn> columns) const
    {
        for (TFlowColumn c : columns)
            if (met[c])
                return true;
        return false;
    }
};

// The defaults, zeros and false, also stand for a waste code without a permit row; see PermitOf.
struct TPermitRow
{
    double produced = 0, recovery = 0, disposed = 0;
    bool collect = false, pgo = false;
    double produced_in = 0, produced_out = 0, recovery_in = 0, recovery_out = 0, disposed_in = 0, disposed_out = 0;
};

// Filled by position in braces. The department comes before the dates here but last in most public
// methods, and four of the fields are plain int, so a swap of those would still compile.
struct TStatsRequest
{
    int scope;
    int company;
    int department;
    QDate from;
    QDate to;
    int period;
};

// The flow sums of the named query, whose columns are the first ones of
// TFlowColumn (StatFlowsSQL all of them).
std::vector<TFlowRow> ReadFlows(const TStatsRequest &r, const QString &resource)
{
    SLOWDOWN_PROBE("ReadFlows");
    std::vector<TFlowRow> rows;
    TPooledQuery q;
    q->SetSQL(StatisticsSql(resource));
    BindStatsScope(*q, r.scope, r.company, r.department);
    q->ParamByName("period_id").SetInteger(r.period);
    BindStatsDay(q->ParamByName("date_from"), r.from);
    BindStatsDay(q->ParamByName("date_to"), r.to);
    q->Open();
    // The first field is the code, hence the minus 1. A query of 6 fields fills 5 columns and
    // leaves the other 15 unmet at 0; fields beyond the enum are ignored.
    const int columns = std::min<int>(fcFlowColumns, q->FieldCount() - 1);
    for (; !q->Eof(); q->Next()) {
        TFlowRow row;
        row.wastecode = q->Fields(0).AsInteger();
        for (int c = 0; c < columns; ++c) {
            const TFbField field = q->Fields(c + 1);
            row.met[c] = !field.IsNull();
            row.value[c] = row.met[c] ? field.AsDouble() : 0;
        }
        rows.push_back(row);
    }
    return rows;
}

std::map<int, TPermitRow> ReadPermits(const TStatsRequest &r)
{
    std::map<int, TPermitRow> permits;
    TPooledQuery q;
    q->SetSQL(StatisticsSql(QStringLiteral("StatPermitsSQL")));
    BindStatsScope(*q, r.scope, r.company, r.department);
    q->ParamByName("period_id").SetInteger(r.period);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // Creates the entry on first sight of the code. As all fields are assigned, a second row
        // of the same code would replace the first and not add to it.
        TPermitRow &p = permits[q->FieldByName("wc").AsInteger()];
        p.produced = q->FieldByName("produced").AsDouble();
        p.recovery = q->FieldByName("recovery").AsDouble();
        p.disposed = q->FieldByName("disposed").AsDouble();
        // A negative number means yes here: -1 does, and so does -2, while 0 means no.
        p.collect = q->FieldByName("collect").AsDouble() < 0;
        p.pgo = q->FieldByName("pgo").AsDouble() < 0;
        p.produced_in = q->FieldByName("produced_in").AsDouble();
        p.produced_out = q->FieldByName("produced_out").AsDouble();
        p.recovery_in = q->FieldByName("recovery_in").AsDouble();
        p.recovery_out = q->FieldByName("recovery_out").AsDouble();
        p.disposed_in = q->FieldByName("disposed_in").AsDouble();
        p.disposed_out = q->FieldByName("disposed_out").AsDouble();
    }
    return permits;
}

TPermitRow PermitOf(const std::map<int, TPermitRow> &permits, int wastecode)
{
    // Uses find because the map is const and a lookup should not add entries; a missing code
    // yields the default row.
    const auto it = permits.find(wastecode);
    return it == permits.end() ? TPermitRow() : it->second;
}

// The flow lines of one statistic: the waste codes its columns meet, each
// filled by `fill` from its sums (of the named query) and permits.
template <typename T, typename Fill>
void FlowStats(const TStatsRequest &request, std::initializer_list<TFlowColumn> columns, bool withPermits,
               std::vector<std::shared_ptr<T>> &result, Fill fill,
               const QString &resource = QStringLiteral("StatFlowsSQL"))
{
    // The flows are read in full before the permits, so each read uses its own pooled query in
    // turn. Permits are matched by code afterwards, so a code found only among the permits gets no
    // line.
    const std::vector<TFlowRow> rows = ReadFlows(request, resource);
    // Without permits the second query is spared, and fill receives a default row for each code.
    const std::map<int, TPermitRow> permits = withPermits ? ReadPermits(request) : std::map<int, TPermitRow>();
    std::vector<std::shared_ptr<T>> list;
    for (const TFlowRow &row : rows) {
        // An empty column list keeps every row. Otherwise a code stays if one listed column was
        // met: for {fcRecIn, fcRecOut}, a code with just an outgoing sum gets a line with 0 coming
        // in.
        if (columns.size() && !row.Meets(columns))
            continue;
        auto line = std::make_shared<T>();
        line->wastecode = CachedWasteCode(row.wastecode);
        fill(*line, row, PermitOf(permits, row.wastecode));
        list.push_back(std::move(line));
    }
    // Replaced only at the end, so an exception in a query or in fill leaves the caller's list as
    // it was. The lines keep the order of the query's rows.
    result = std::move(list);
}

int PeriodIdOf(const TPeriodPtr &period)
{
    return period ? period->Id : 0;
}

} // namespace

void TStatisticsDao::GetWasteStats(int scope, int company, TWasteStatsList &result, const QDate &dateFrom,
                                   const QDate &dateTo, const TPeriodPtr &period, int department)
{
    SLOWDOWN_PROBE("TStatisticsDao::GetWasteStats");
    // No columns are named, so each row of the query becomes a line. This is the one statistic
    // with its own query; the lambda may read only columns which that query supplies, as the rest
    // would be 0.
    FlowStats<TWasteStats>(
        {scope, company, department, dateFrom, dateTo, PeriodIdOf(period)}, {}, true, result,
        [](TWasteStats &s, const TFlowRow &r, const TPermitRow &p) {
            s.permitted_produced = p.produced;
            s.permitted_recovery = p.recovery;
            s.permitted_disposed = p.disposed;
            s.collect_permitted = p.collect;
            s.pgo_permitted = p.pgo;
            s.produced = r[fcProduced];
            s.received = r[fcReceived];
            s.given = r[fcGiven];
            s.recovery = r[fcRecovery];
            s.disposed = r[fcDisposed];
        },
        QStringLiteral("StatWasteStatsSQL"));
}

void TStatisticsDao::GetProducedStats(int scope, int company, TProducedStatsList &result, const QDate &dateFrom,
                                      const QDate &dateTo, const TPeriodPtr &period, int department)
{
    // A code met by any of the three sources gets a line. Limits exist for the incoming and
    // outgoing sums, none for the third.
    FlowStats<TProducedStats>({scope, company, department, dateFrom, dateTo, PeriodIdOf(period)},
                              {fcProdIn, fcProdOut, fcProdPgo}, true, result,
                              [](TProducedStats &s, const TFlowRow &r, const TPermitRow &p) {
                                  s.produced_in = r[fcProdIn];
                                  s.produced_out = r[fcProdOut];
                                  s.produced_pgo = r[fcProdPgo];
                                  s.permitted_in = p.produced_in;
                                  s.permitted_out = p.produced_out;
                              });
}

void TStatisticsDao::GetCollectedStats(int scope, int company, TCollectedStatsList &result, const QDate &dateFrom,
                                       const QDate &dateTo, const TPeriodPtr &period, int department)
{
    // The permit part is a yes or no, not a mass to compare the sums with.
    FlowStats<TCollectedStats>({scope, company, department, dateFrom, dateTo, PeriodIdOf(period)},
                               {fcColCollect, fcColRecovery, fcColFpom, fcColCommunal, fcColMoved}, true, result,
                               [](TCollectedStats &s, const TFlowRow &r, const TPermitRow &p) {
                                   s.collected = r[fcColCollect];
                                   s.for_recovery = r[fcColRecovery];
                                   s.fpom = r[fcColFpom];
                                   s.communal = r[fcColCommunal];
                                   s.moved_in = r[fcColMoved];
                                   s.collect_permitted = p.collect;
                               });
}

void TStatisticsDao::GetRecycledStats(int scope, int company, TRecycledStatsList &result, const QDate &dateFrom,
                                      const QDate &dateTo, const TPeriodPtr &period, int department)
{
    // The limits come from the recovery pair of the permit row; GetDisposedStats takes the same
    // shape with the disposal pair.
    FlowStats<TRecycledStats>({scope, company, department, dateFrom, dateTo, PeriodIdOf(period)}, {fcRecIn, fcRecOut},
                              true, result, [](TRecycledStats &s, const TFlowRow &r, const TPermitRow &p) {
                                  s.mass_in = r[fcRecIn];
                                  s.mass_out = r[fcRecOut];
                                  s.permitted_in = p.recovery_in;
                                  s.permitted_out = p.recovery_out;
                              });
}

void TStatisticsDao::GetDisposedStats(int scope, int company, TDisposedStatsList &result, const QDate &dateFrom,
                                      const QDate &dateTo, const TPeriodPtr &period, int department)
{
    FlowStats<TDisposedStats>({scope, company, department, dateFrom, dateTo, PeriodIdOf(period)}, {fcDispIn, fcDispOut},
                              true, result, [](TDisposedStats &s, const TFlowRow &r, const TPermitRow &p) {
                                  s.mass_in = r[fcDispIn];
                                  s.mass_out = r[fcDispOut];
                                  s.permitted_in = p.disposed_in;
                                  s.permitted_out = p.disposed_out;
                              });
}

void TStatisticsDao::GetGivenStats(int scope, int company, TGivenStatsList &result, const QDate &dateFrom,
                                   const QDate &dateTo, const TPeriodPtr &period, int department)
{
    // Permits are switched off, so the permit argument is left unnamed: it would hold nothing but
    // defaults.
    FlowStats<TGivenStats>({scope, company, department, dateFrom, dateTo, PeriodIdOf(period)},
                           {fcGivDeps, fcGivFirms, fcGivPersons}, false, result,
                           [](TGivenStats &s, const TFlowRow &r, const TPermitRow &) {
                               s.to_departments = r[fcGivDeps];
                               s.to_firms = r[fcGivFirms];
                               s.to_persons = r[fcGivPersons];
                           });
}

// The scope is the last argument here, while the flow statistics take it first; all are int, so a
// mix-up compiles.
void TStatisticsDao::GetBilans(int company, int department, TBalanceList &result, int scope)
{
    SLOWDOWN_PROBE("TStatisticsDao::GetBilans");
    TBalanceList list;
    TPooledQuery q;
    q->SetSQL(StatisticsSql(QStringLiteral("SQL_BILANS")));
    BindStatsScope(*q, scope, company, department);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TBalance>();
        // Only the code is set. Periods and values are left for the caller and GetBilansYear.
        line->wastecode = CachedWasteCode(q->Fields(0).AsInteger());
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

void TStatisticsDao::GetBilansYear(TBalanceList &rows, int company, int scope, int department)
{
    SLOWDOWN_PROBE("TStatisticsDao::GetBilansYear");
    // A multimap, because several lines may share a code and all of them are to be filled. The
    // plain pointers hold as long as rows keeps its beans, which it does throughout this method;
    // null rows are skipped.
    std::multimap<int, TBalance *> byCode;
    for (const TBalancePtr &row : rows)
        if (row)
            byCode.emplace(IdOf(row->wastecode), row.get());
    TPooledQuery q;
    q->SetSQL(StatisticsSql(QStringLiteral("SQL_BILANS_YEAR")));
    BindStatsScope(*q, scope, company, department);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int code = q->Fields(0).AsInteger();
        const int period = q->Fields(1).AsInteger();
        const double balance = q->Fields(2).AsDouble();
        const auto [first, last] = byCode.equal_range(code);
        for (auto it = first; it != last; ++it) {
            TBalance &line = *it->second;
            // periods and values run in parallel, and the shorter one bounds the loop. With
            // periods of ids 2 and 3, a row of period 3 and balance 12.5 sets values[1]. A period
            // the query does not return keeps the value it had.
            for (std::size_t i = 0; i < line.periods.size() && i < line.values.size(); ++i)
                if (line.periods[i] && line.periods[i]->Id == period)
                    line.values[i] = balance;
        }
    }
}

bool TStatisticsDao::GetPeriodKeoCount(int company, int department, int scope, const TPeriodPtr &period)
{
    TPooledQuery q;
    q->SetSQL(StatisticsSql(QStringLiteral("SQL_PERIOD_DATA")));
    BindStatsScope(*q, scope, company, department);
    q->ParamByName("period_id").SetInteger(PeriodIdOf(period));
    q->Open();
    // Answers whether the count is above 0; a result without rows counts as no data.
    return !q->Eof() && q->Fields(0).AsInt64() > 0;
}
