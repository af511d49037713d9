// The communal statistics of TStatisticsDao: the communal cards of the
// current department and period, of one commune or all, between two dates.
#include "StatisticsDao.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "ProgramUtils.h"

#include <QDate>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitCommunalStatsResources()
{
    // A linker may drop the resource initialiser when the resources sit in a static library, so it
    // is called by name here. Without that the query texts could not be found at run time.
    Q_INIT_RESOURCE(data_resources);
}

namespace {

// This is the id handed to CachedWasteCode, not the printed code. Both the collected and the given
// 20 03 01 lists take the waste code of their two lines from it, since their queries return no
// code column that is read here.
constexpr int kCommunalMixedWaste = 4049; // 20 03 01

// Runs the built-in query `name` for the current department and period,
// the commune (none: every commune) and the dates, and hands each row to
// `row`.
template <typename Row>
void ReadCommunalStats(const char *name, const TCommunePtr &commune, const QDate &dateFrom, const QDate &dateTo,
                       Row row)
{
    // Registration comes before the ReadRcData call below, and it is repeated on each read, so
    // callers need no set-up step of their own.
    InitCommunalStatsResources();
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(ReadRcData(QLatin1String(name))));
    // Department and period come from the working context and not from the caller, so the context
    // has to be set to the wanted department and period before any of the communal lists is read.
    q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
    q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
    q->ParamByName("commune_id").SetInteger(IdOf(commune));
    q->ParamByName("date_from").SetDate(dateFrom);
    q->ParamByName("date_to").SetDate(dateTo);
    q->Open();
    // The callback gets the live query placed on the current row. It has to copy what it needs,
    // because the next step of the loop moves the same object to another row. With no rows it is
    // not called at all.
    for (; !q->Eof(); q->Next())
        row(*q);
}

// One line per row, its waste code from the first column.
template <typename T, typename Fill>
void CommunalStatsList(const char *name, const TCommunePtr &commune, std::vector<std::shared_ptr<T>> &result,
                       const QDate &dateFrom, const QDate &dateTo, Fill fill)
{
    // Lines are gathered in a local list and moved out at the end, so the caller's old content is
    // replaced rather than extended, and it stays as it was if reading throws.
    std::vector<std::shared_ptr<T>> list;
    ReadCommunalStats(name, commune, dateFrom, dateTo, [&](TFbQuery &q) {
        auto line = std::make_shared<T>();
        // The waste code is read by position and the other values by name. A query used here must
        // therefore keep the waste code id as its first column, while the rest may stand in any
        // order.
        line->wastecode = CachedWasteCode(q.Fields(0).AsInteger());
        fill(*line, q);
        list.push_back(std::move(line));
    });
    result = std::move(list);
}

// The town line (Id and kind 0) and the village line (1) of 20 03 01.
template <typename T>
void CommunalMixedWasteLines(const char *name, const TCommunePtr &commune, std::vector<std::shared_ptr<T>> &result,
                             const QDate &dateFrom, const QDate &dateTo)
{
    std::vector<std::shared_ptr<T>> list;
    // Both lines are made before the query runs, so the result has two lines even when no row
    // comes back. The position in the list equals the kind, which the row callback relies on when
    // it writes to list[0] and list[1].
    for (int kind : {0, 1}) {
        auto line = std::make_shared<T>();
        line->Id = kind;
        line->kind = kind;
        line->wastecode = CachedWasteCode(kCommunalMixedWaste);
        list.push_back(std::move(line));
    }
    // A single row carries the figures of both lines in separate columns. The values are assigned
    // and not added, so if a query gave several rows the last one would stand.
    ReadCommunalStats(name, commune, dateFrom, dateTo, [&](TFbQuery &q) {
        list[0]->settled = q.FieldByName("town_settled").AsDouble();
        list[0]->not_settled = q.FieldByName("town_not_settled").AsDouble();
        list[1]->settled = q.FieldByName("village_settled").AsDouble();
        list[1]->not_settled = q.FieldByName("village_not_settled").AsDouble();
    });
    // The list handed over is always town first, then village, whatever the query returned.
    result = std::move(list);
}

} // namespace

// The element type of the result list picks the line type of the template, and the lambda only
// adds the masses to a line that already has its waste code.
void TStatisticsDao::GetCommunalComMainStatsList(const TCommunePtr &commune, TCommunalComMainStatsList &result,
                                                 const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList("SQL_COMMUNAL_COM_STATS", commune, result, dateFrom, dateTo,
                      [](TCommunalComMainStats &s, TFbQuery &q) {
                          s.collected = q.FieldByName("collected").AsDouble();
                          s.moved = q.FieldByName("moved").AsDouble();
                          s.given = q.FieldByName("given").AsDouble();
                      });
}

void TStatisticsDao::GetCommunalPszokMainStatsList(const TCommunePtr &commune, TCommunalPszokMainStatsList &result,
                                                   const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList("SQL_COMMUNAL_PSZOK_STATS", commune, result, dateFrom, dateTo,
                      [](TCommunalPszokMainStats &s, TFbQuery &q) {
                          s.received = q.FieldByName("received").AsDouble();
                          s.moved = q.FieldByName("moved").AsDouble();
                          s.given = q.FieldByName("given").AsDouble();
                      });
}

// The plain column names settled and not_settled are the collected masses here. The same two names
// mean given masses in GetCommunalGivenStatsList, so the query and the lambda have to be changed
// together.
void TStatisticsDao::GetCommunalReceivedStatsList(const TCommunePtr &commune, TCommunalReceivedStatsList &result,
                                                  const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList("SQL_COMMUNAL_RECEIVED_STATS", commune, result, dateFrom, dateTo,
                      [](TCommunalReceivedStats &s, TFbQuery &q) {
                          s.collected_settled = q.FieldByName("settled").AsDouble();
                          s.collected_not_settled = q.FieldByName("not_settled").AsDouble();
                          s.received = q.FieldByName("received").AsDouble();
                      });
}

// Rows are not merged, so a waste code gets as many lines as the query has rows for it, told apart
// by the installation's short name.
void TStatisticsDao::GetCommunalMovedForProcessingInStatsList(const TCommunePtr &commune,
                                                              TCommunalMovedForProcessingInStatsList &result,
                                                              const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList("SQL_COMMUNAL_MOVED_FOR_PROC_IN_STATS", commune, result, dateFrom, dateTo,
                      [](TCommunalMovedForProcessingInStats &s, TFbQuery &q) {
                          s.plant_name = q.FieldByName("shortname").AsString();
                          s.mass = q.FieldByName("mass").AsDouble();
                      });
}

void TStatisticsDao::GetCommunalMovedForProcessingOutStatsList(const TCommunePtr &commune,
                                                               TCommunalMovedForProcessingOutStatsList &result,
                                                               const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList(
        "SQL_COMMUNAL_MOVED_FOR_PROC_OUT_STATS", commune, result, dateFrom, dateTo,
        [](TCommunalMovedForProcessingOutStats &s, TFbQuery &q) { s.mass = q.FieldByName("mass").AsDouble(); });
}

// The query must supply the four columns town_settled, town_not_settled, village_settled and
// village_not_settled, which CommunalMixedWasteLines reads by name.
void TStatisticsDao::GetCommunalCollected200301StatsList(const TCommunePtr &commune,
                                                         TCommunalCollected200301StatsList &result,
                                                         const QDate &dateFrom, const QDate &dateTo)
{
    CommunalMixedWasteLines("SQL_COMMUNAL_COLLECTED_200301_STATS", commune, result, dateFrom, dateTo);
}

void TStatisticsDao::GetCommunalGivenStatsList(const TCommunePtr &commune, TCommunalGivenStatsList &result,
                                               const QDate &dateFrom, const QDate &dateTo)
{
    CommunalStatsList("SQL_COMMUNAL_GIVEN_STATS", commune, result, dateFrom, dateTo,
                      [](TCommunalGivenStats &s, TFbQuery &q) {
                          s.given_settled = q.FieldByName("settled").AsDouble();
                          s.given_not_settled = q.FieldByName("not_settled").AsDouble();
                          s.given_pszok = q.FieldByName("pszok").AsDouble();
                      });
}

// This differs from the collected list only in the query. The line type needs the same members Id,
// kind, wastecode, settled and not_settled for the shared template to compile.
void TStatisticsDao::GetCommunalGiven200301StatsList(const TCommunePtr &commune, TCommunalGiven200301StatsList &result,
                                                     const QDate &dateFrom, const QDate &dateTo)
{
    CommunalMixedWasteLines("SQL_COMMUNAL_GIVEN_200301_STATS", commune, result, dateFrom, dateTo);
}
