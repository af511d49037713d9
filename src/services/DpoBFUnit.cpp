/*
 * Reads and writes the DPO and DPR documents with their lines and 81 totals, and finds the
 * transfer cards a document can still cover. Reads run on pooled queries, and most references are
 * then replaced by the cached objects of the same ids. Writes share the one UpdateQuery(), so
 * TDpoBF runs them inside Write(); StoreDpo checks the cards first, then stores the document, its
 * totals and its lines, since the last two need the document's id. The setting KpoMassOnDpo runs
 * through both sides: at 0 a card belongs to one live document, otherwise its mass may be split
 * over several.
 */
#include "DpoBFUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// The department, period and type of a document are fixed once it is stored.
const TBeanTable<TDpo> &DpoTable()
{
    using T = TBeanTable<TDpo>;
    using D = TDpo;
    // The static is built at the first call and then serves the selects, inserts and updates
    // alike. The "deleted" flag is not mapped: the reads that need it filter in SQL, and DeleteDpo
    // sets it with a statement of its own.
    static const T table("dpo", {
                                    T::Key<&D::Id>("id"),
                                    T::Column<&D::dpo_number>("dpo_number"),
                                    T::Column<&D::dpr_number>("dpr_number"),
                                    T::Column<&D::department>("department_id", bcfInsertOnly),
                                    T::Column<&D::period>("period_id", bcfInsertOnly),
                                    T::Column<&D::contrahent>("contrahent_id"),
                                    T::Column<&D::contrahent_dep>("contrahent_dep_id"),
                                    T::Column<&D::ripok>("ripok_id"),
                                    T::Column<&D::ripok_dep>("ripok_dep_id"),
                                    T::Column<&D::decision>("decision_id"),
                                    T::Column<&D::person>("person_id"),
                                    T::Column<&D::dpo_type>("dpo_type", bcfInsertOnly),
                                    T::Column<&D::kind>("kind"),
                                    T::Column<&D::document_version>("document_version"),
                                    T::Column<&D::quarter>("quarter"),
                                    T::Column<&D::communal>("communal"),
                                    T::Column<&D::date>("date"),
                                });
    return table;
}

// The parent document and the waste code are written at insert only, so changing either on a
// stored line does not reach the database; another waste code needs a new line.
const TBeanTable<TDpoElement> &DpoElementTable()
{
    using T = TBeanTable<TDpoElement>;
    using E = TDpoElement;
    static const T table("dpo_element", {
                                            T::Key<&E::Id>("id"),
                                            T::Column<&E::dpo>("dpo_id", bcfInsertOnly),
                                            T::Column<&E::wastecode>("wastecode_id", bcfInsertOnly),
                                            T::Column<&E::additional_wastecode>("additional_wastecode_id"),
                                            T::Column<&E::packaging_type>("packaging_type"),
                                            T::Column<&E::recycling_type>("recycling_type"),
                                            T::Column<&E::recycling_method>("recycling_method_id"),
                                            T::Column<&E::received_mass>("received_mass"),
                                            T::Column<&E::recycled_mass>("recycled_mass"),
                                            T::Column<&E::type>("type"),
                                            T::Column<&E::kpo_number>("kpo_number"),
                                            T::Column<&E::communal>("communal"),
                                            T::Column<&E::multimaterial>("multimaterial"),
                                            T::Column<&E::kpo>("kpo_id"),
                                            T::Column<&E::bdo_kpo>("bdo_kpo_id"),
                                        });
    return table;
}

// "v_11" .. "v_99": row digit, then column digit.
QStringList DpoSummaryColumns()
{
    // The order matters, because LoadDpo and StoreSummary pair these names with document.summary
    // by position: index (row - 1) * 9 + (column - 1). So "v_11" is 0, "v_19" is 8, "v_21" is 9
    // and "v_99" is 80.
    QStringList columns;
    for (int row = 1; row <= 9; ++row)
        for (int column = 1; column <= 9; ++column)
            columns << QStringLiteral("v_%1%2").arg(row).arg(column);
    return columns;
}

} // namespace

// The period's cached cards of the ids, nil for one no longer there; the
// list is read again once when one is missing, and found by id, not scanned
// for each line: a document of 2 000 lines took five times its rows' fetch.
TKpoList CachedKposOfIds(const std::vector<int> &ids)
{
    SLOWDOWN_PROBE("CachedKposOfIds");
    // One slot for each id, so the result lines up with `ids` even when an id repeats or is not
    // found. An empty `ids` finds nothing missing and causes no reload.
    TKpoList found(ids.size());
    // The first pass uses the list as it stands and the second the reloaded one. An id still
    // unknown then stays nil, so a call costs one reload at most.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The map is rebuilt in each pass, because after a reload the earlier one would still lead
        // to the old card objects.
        std::unordered_map<int, TKpoPtr> cached;
        for (const TKpoPtr &card : CachedList<TKpo>(clkKpos))
            cached.emplace(card->Id, card);
        bool missing = false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto card = cached.find(ids[i]);
            found[i] = card == cached.end() ? nullptr : card->second;
            missing = missing || !found[i];
        }
        if (!missing)
            break;
        // Reloading after the second pass would be wasted, as no pass follows to read the new
        // list.
        if (attempt == 0)
            ReloadCachedList(clkKpos);
    }
    return found;
}

TMappedTables DpoMappedTables()
{
    // "dpo_summary" is not among them: it has no descriptor here, and its SQL is built from
    // DpoSummaryColumns().
    return {MappedTable(DpoTable()), MappedTable(DpoElementTable())};
}

// ================================================================ reads

TDpoList TDpoDB::ListDpos(const TDepartment &department, const TPeriod &period)
{
    SLOWDOWN_PROBE("TDpoDB::ListDpos");
    TDpoList rows;
    TPooledQuery q;
    // Only the documents' own columns are read; a caller that needs the lines or totals of one
    // must call LoadDpo for it.
    q->SetSQL(DpoTable().SelectSql() + QStringLiteral(" WHERE \"department_id\"=:department_id AND "
                                                      "\"period_id\"=:period_id AND \"deleted\"=0 ORDER BY \"id\""));
    q->ParamByName("department_id").SetInteger(department.Id);
    q->ParamByName("period_id").SetInteger(period.Id);
    q->Open();
    DpoTable().ReadAll(*q, rows);
    // The list names each document's contractor: the cached one of its id.
    for (const TDpoPtr &row : rows)
        row->contrahent =
            ResolvedReference(row->contrahent, [](int id) { return ConnectedDao().LookupContrahent(id); });
    return rows;
}

void TDpoDB::LoadDpo(TDpo &document)
{
    SLOWDOWN_PROBE("TDpoDB::LoadDpo");
    {
        // The inner block ends the query's life before the next one is taken, so the load does not
        // hold several pooled queries at once.
        TPooledQuery q;
        q->SetSQL(DpoTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(document.Id);
        q->Open();
        // An unknown id is no error here: the document is left as it was passed in, without its
        // totals or lines being read. The select does not test "deleted", so a document flagged as
        // deleted still loads by its id.
        if (q->Eof())
            return;
        DpoTable().Read(*q, document);
    }
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"") + DpoSummaryColumns().join(QStringLiteral("\", \"")) +
                  QStringLiteral("\" FROM \"dpo_summary\" WHERE \"dpo_id\"=:dpo_id"));
        q->ParamByName("dpo_id").SetInteger(document.Id);
        q->Open();
        // A document without a totals row keeps the values already in `summary`. The fields come
        // in the order of DpoSummaryColumns(), so field i belongs to element i.
        if (!q->Eof())
            for (int i = 0; i < 81; ++i)
                document.summary[std::size_t(i)] = q->Fields(i).AsDouble();
    }
    LoadDpoElements(document);
}

void TDpoDB::LoadDpoElements(TDpo &document)
{
    SLOWDOWN_PROBE("TDpoDB::LoadDpoElements");
    // The lines are built up in a local list and moved into the document at the very end. An
    // exception on the way leaves the document's old lines in place; success replaces them all,
    // including lines not yet stored.
    TDpoElementList lines;
    {
        TPooledQuery q;
        q->SetSQL(DpoElementTable().SelectSql() +
                  QStringLiteral(" WHERE \"dpo_id\"=:dpo_id AND \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("dpo_id").SetInteger(document.Id);
        q->Open();
        DpoElementTable().ReadAll(*q, lines);
    }
    // The lookups run after the read: a lookup may reload.
    for (const TDpoElementPtr &line : lines) {
        // The object read from the row is used for its id alone; the cached waste code then takes
        // its place.
        if (line->wastecode)
            line->wastecode = CachedWasteCode(line->wastecode->Id);
        if (line->additional_wastecode)
            line->additional_wastecode = CachedWasteCode(line->additional_wastecode->Id);
        if (line->recycling_method)
            line->recycling_method = CachedRecyclingMethod(line->recycling_method->Id);
    }
    // A card no longer in the period's list is read as none; its number stays.
    std::vector<int> cardIds;
    // Runs parallel to `cardIds`: with lines of card 5, no card and card 9, the ids are {5, 9} and
    // `carded` holds the first and third line. The raw pointers stay valid because `lines` owns
    // the objects until the function ends.
    std::vector<TDpoElement *> carded;
    for (const TDpoElementPtr &line : lines)
        if (line->kpo) {
            cardIds.push_back(line->kpo->Id);
            carded.push_back(line.get());
        }
    // All ids go in one call, so missing cards cost one reload for the document and not one for
    // each line.
    const TKpoList cards = CachedKposOfIds(cardIds);
    for (std::size_t i = 0; i < carded.size(); ++i)
        carded[i]->kpo = cards[i];
    document.elements = std::move(lines);
}

// Shared by the plain list and the offers of local cards. The quarter counts from 0, and the year
// is not tested on the card's date but follows from the working period.
TKpoList TDpoDB::QuarterKpos(int contrahentId, int documentId, int quarter, bool uncovered)
{
    const TWorkingContext &context = WorkingContext();
    QString sql = QStringLiteral(
        "SELECT k.\"id\", k.\"number\", k.\"date\", k.\"mass\", k.\"wastecode_id\" FROM \"kpo\" k WHERE "
        "k.\"deleted\"=0 AND "
        "k.\"kpo_type\"=1 AND k.\"receipt\"=-1 AND "
        "k.\"contrahent_id\"=:contrahent_id AND k.\"department_id\"=:department_id AND "
        "k.\"period_id\"=:period_id AND EXTRACT(MONTH FROM k.\"date\") BETWEEN :first_month AND :last_month");
    // Lines of the document itself do not count as coverage, so its own cards stay offered while
    // it is edited. A new document has id 0 and excludes nothing.
    if (uncovered)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM \"dpo_element\" de JOIN \"dpo\" d ON "
                              "d.\"id\"=de.\"dpo_id\" WHERE de.\"kpo_id\"=k.\"id\" AND de.\"deleted\"=0 AND "
                              "d.\"deleted\"=0 AND d.\"id\"<>:dpo_id)");
    sql += QStringLiteral(" ORDER BY k.\"date\", k.\"id\"");
    TKpoList rows;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("contrahent_id").SetInteger(contrahentId);
        // Without a current department or period the id 0 is bound, so the query simply finds no
        // cards instead of a null pointer being followed.
        q->ParamByName("department_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
        q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
        // Quarter 0 gives months 1 to 3, quarter 2 gives 7 to 9. A quarter outside 0..3 gives
        // months that no date has, and so an empty list.
        q->ParamByName("first_month").SetInteger(3 * quarter + 1);
        q->ParamByName("last_month").SetInteger(3 * quarter + 3);
        // The parameter exists in the SQL only when the NOT EXISTS part was added, so both places
        // must test the same flag.
        if (uncovered)
            q->ParamByName("dpo_id").SetInteger(documentId);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // A card with just the selected fields. It remains in the result only when the cached
            // list does not hold that id.
            auto card = std::make_shared<TKpo>();
            card->Id = q->Fields(0).AsInteger();
            card->number = q->Fields(1).AsString();
            card->date = q->Fields(2).AsDateTime();
            card->mass = q->Fields(3).AsDouble();
            card->wastecode = CachedWasteCode(q->Fields(4).AsInteger());
            rows.push_back(card);
        }
    }
    // The period's cached cards stand for theirs (the lookup may reload).
    std::vector<int> ids;
    for (const TKpoPtr &card : rows)
        ids.push_back(card->Id);
    const TKpoList cached = CachedKposOfIds(ids);
    // The replacement goes by position, so the date order survives and no card drops out. The
    // callers then share the cached objects, and a change to one shows wherever that card is used.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (cached[i])
            rows[i] = cached[i];
    return rows;
}

TKpoList TDpoDB::ListUncoveredQuarterKpo(int contrahentId, int documentId, int quarter)
{
    TKpoList cards = QuarterKpos(contrahentId, documentId, quarter, true);
    // The cards are mostly shared cached objects and may still carry the selection of an earlier
    // use, so it is cleared before the list is handed out.
    for (const TKpoPtr &card : cards)
        card->Selected = false;
    return cards;
}

TKpoForDpoDOList TDpoDB::QuarterKpoOffers(int contrahentId, int documentId, int quarter, bool uncovered)
{
    // Wraps each card of QuarterKpos in an offer that also tells how much of it is already spoken
    // for.
    TKpoForDpoDOList result;
    for (const TKpoPtr &card : QuarterKpos(contrahentId, documentId, quarter, uncovered)) {
        auto offer = std::make_shared<TKpoForDpoDO>();
        offer->Id = card->Id;
        offer->kpo = card;
        // This runs one query for each card. Lines of 4 and 3 on two other documents give 7, and
        // the document's own line is left out so that it does not reduce its own offer. With
        // `uncovered` no other document names the card, and the sum is 0.
        offer->confirmed_mass = SumKpoMassOnOtherDpos(card->Id, documentId);
        offer->available = true;
        result.push_back(offer);
    }
    return result;
}

TKpoForDpoDOList TDpoDB::CollectUncoveredQuarterKpo(int contrahentId, int documentId, int quarter)
{
    return QuarterKpoOffers(contrahentId, documentId, quarter, true);
}

TKpoForDpoDOList TDpoDB::CollectQuarterKpo(int contrahentId, int documentId, int quarter)
{
    return QuarterKpoOffers(contrahentId, documentId, quarter, false);
}

double TDpoDB::SumKpoMassOnOtherDpos(int kpoId, int documentId)
{
    return SumMassOnOtherDpos(QLatin1String("kpo_id"), kpoId, documentId);
}

double TDpoDB::SumBdoKpoMassOnOtherDpos(int bdoKpoId, int documentId)
{
    return SumMassOnOtherDpos(QLatin1String("bdo_kpo_id"), bdoKpoId, documentId);
}

// `link`: the line's column naming the card ("kpo_id" or "bdo_kpo_id"), never outside text.
double TDpoDB::SumMassOnOtherDpos(QLatin1String link, int cardId, int documentId)
{
    // A column name cannot be a bound parameter, so `link` is put into the text with arg(), while
    // the ids are bound. Both the line and its document must be live to count.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT SUM(de.\"received_mass\") AS s FROM \"dpo_element\" de JOIN \"dpo\" d ON "
                             "d.\"id\"=de.\"dpo_id\" WHERE de.\"%1\"=:card_id AND de.\"deleted\"=0 AND "
                             "d.\"deleted\"=0 AND d.\"id\"<>:dpo_id")
                  .arg(link));
    q->ParamByName("card_id").SetInteger(cardId);
    q->ParamByName("dpo_id").SetInteger(documentId);
    q->Open();
    // SUM returns one row even when no line matches, with NULL in it, so "no lines" normally
    // arrives through the field and not through Eof.
    return q->Eof() ? 0 : q->FieldByName("s").AsDouble();
}

int TDpoDB::OtherDpoOfKpo(int kpoId, int documentId)
{
    return OtherDpoOfCard(QLatin1String("kpo_id"), kpoId, documentId);
}

int TDpoDB::OtherDpoOfBdoKpo(int bdoKpoId, int documentId)
{
    return OtherDpoOfCard(QLatin1String("bdo_kpo_id"), bdoKpoId, documentId);
}

int TDpoDB::OtherDpoOfCard(QLatin1String link, int cardId, int documentId)
{
    // On the write's own query: it sees what other workstations committed.
    TFbQuery &q = *UpdateQuery();
    // One hit is enough for the check in StoreDpo, hence FIRST 1. Without an ORDER BY it is open
    // which document is returned when several name the card.
    q.SetSQL(QStringLiteral("SELECT FIRST 1 d.\"id\" FROM \"dpo_element\" de JOIN \"dpo\" d ON d.\"id\"=de.\"dpo_id\" "
                            "WHERE de.\"%1\"=:card_id AND de.\"deleted\"=0 AND d.\"deleted\"=0 AND "
                            "d.\"id\"<>:dpo_id")
                 .arg(link));
    q.ParamByName("card_id").SetInteger(cardId);
    q.ParamByName("dpo_id").SetInteger(documentId);
    q.ExecSQL();
    const int id = q.Eof() ? 0 : q.Fields(0).AsInteger();
    // The query object is shared by the whole write, so the cursor is closed before the next check
    // or statement sets its own SQL on it.
    q.Close();
    return id;
}

TKpoForDpoDOList TDpoDB::QuarterBdoKpos(int senderId, int documentId, int quarter, bool uncovered)
{
    const TWorkingContext &context = WorkingContext();
    // The mass confirmed by other documents comes from the subselect, so the BDO cards need one
    // query in all, where QuarterKpoOffers asks once for each card.
    QString sql = QStringLiteral(
        "SELECT k.\"id\", k.\"number\", k.\"transport_date\", k.\"wastecode_id\", k.\"corrected_mass\", "
        "(SELECT SUM(de.\"received_mass\") FROM \"dpo_element\" de JOIN \"dpo\" d ON d.\"id\"=de.\"dpo_id\" "
        "WHERE de.\"bdo_kpo_id\"=k.\"id\" AND de.\"deleted\"=0 AND d.\"deleted\"=0 AND d.\"id\"<>:dpo_id) AS c "
        "FROM \"bdo_kpo\" k WHERE k.\"deleted\"=0 AND k.\"role\"=2 AND k.\"status\" IN (4, 7) AND "
        "k.\"issue_dpr\"<>0 AND k.\"sender_id\"=:sender_id AND k.\"department_id\"=:department_id AND "
        "k.\"period_id\"=:period_id AND EXTRACT(MONTH FROM k.\"transport_date\") BETWEEN :first_month AND "
        ":last_month");
    if (uncovered)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM \"dpo_element\" de JOIN \"dpo\" d ON "
                              "d.\"id\"=de.\"dpo_id\" WHERE de.\"bdo_kpo_id\"=k.\"id\" AND de.\"deleted\"=0 AND "
                              "d.\"deleted\"=0 AND d.\"id\"<>:dpo_id)");
    sql += QStringLiteral(" ORDER BY k.\"transport_date\", k.\"id\"");
    TKpoForDpoDOList rows;
    // The waste code ids, parallel to `rows`, kept aside until the query is finished.
    std::vector<int> codes;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("sender_id").SetInteger(senderId);
        q->ParamByName("department_id").SetInteger(IdOf(context.CurrentDepartment));
        q->ParamByName("period_id").SetInteger(IdOf(context.CurrentPeriod));
        q->ParamByName("first_month").SetInteger(3 * quarter + 1);
        q->ParamByName("last_month").SetInteger(3 * quarter + 3);
        // Bound in both cases, since the subselect for the confirmed mass uses :dpo_id even when
        // the NOT EXISTS part is absent.
        q->ParamByName("dpo_id").SetInteger(documentId);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // These cards are built from the row and not swapped for cached ones, so a caller
            // finds only the fields set here and the waste code filled below.
            auto card = std::make_shared<TBdoKpo>();
            card->Id = q->Fields(0).AsInteger();
            card->number = q->Fields(1).AsString();
            card->transport_date = q->Fields(2).AsDateTime();
            codes.push_back(q->Fields(3).AsInteger());
            card->corrected_mass = q->Fields(4).AsDouble();
            auto offer = std::make_shared<TKpoForDpoDO>();
            offer->Id = card->Id;
            offer->bdo_kpo = card;
            offer->confirmed_mass = q->Fields(5).AsDouble();
            offer->available = true;
            rows.push_back(offer);
        }
    }
    // The lookups run after the read: a lookup may reload.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->bdo_kpo->wastecode = codes[i] ? CachedWasteCode(codes[i]) : nullptr;
    return rows;
}

TKpoForDpoDOList TDpoDB::CollectUncoveredQuarterBdoKpo(int senderId, int documentId, int quarter)
{
    return QuarterBdoKpos(senderId, documentId, quarter, true);
}

TKpoForDpoDOList TDpoDB::CollectQuarterBdoKpo(int senderId, int documentId, int quarter)
{
    return QuarterBdoKpos(senderId, documentId, quarter, false);
}

TDpoToBeSetList TDpoDB::FindDpoToBeIssued()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a working period the year is 0, which falls in neither range and gives an empty
    // list.
    const int year = period ? PeriodYear(*period) : 0;
    if (year >= 2015 && year <= 2019)
        return FindDpoToBeIssuedFrom(false);
    if (year >= 2022)
        return FindDpoToBeIssuedFrom(true);
    return {};
}

TDpoToBeSetList TDpoDB::FindDpoToBeIssuedFrom(bool bdoCards)
{
    // Both statements return the same four columns in the same order, so one loop can read either;
    // a change to one select list must be made in the other too. Here every live document of the
    // department counts, since no document is being edited.
    const TWorkingContext &context = WorkingContext();
    // Per card: its contractor, month, mass and what the department's live
    // documents confirm of it in Mg (the forms before 2018 hold kg), NULL
    // when no live line names it.
    const QString sql =
        bdoCards
            ? QStringLiteral("SELECT k.\"sender_id\", EXTRACT(MONTH FROM k.\"transport_date\"), k.\"corrected_mass\", "
                             "(SELECT SUM(de.\"received_mass\") FROM \"dpo_element\" de JOIN \"dpo\" d ON "
                             "d.\"id\"=de.\"dpo_id\" WHERE de.\"bdo_kpo_id\"=k.\"id\" AND de.\"deleted\"=0 AND "
                             "d.\"deleted\"=0 AND d.\"department_id\"=:department_id) FROM \"bdo_kpo\" k WHERE "
                             "k.\"deleted\"=0 AND k.\"role\"=2 AND k.\"status\" IN (4, 7) AND k.\"issue_dpr\"<>0 AND "
                             "k.\"sender_id\" IS NOT NULL AND k.\"department_id\"=:department_id AND "
                             "k.\"period_id\"=:period_id")
            : QStringLiteral(
                  "SELECT k.\"contrahent_id\", EXTRACT(MONTH FROM k.\"date\"), k.\"mass\", "
                  "(SELECT SUM(IIF(d.\"document_version\"=3, de.\"received_mass\", de.\"received_mass\" * 0.001)) "
                  "FROM \"dpo_element\" de JOIN \"dpo\" d ON d.\"id\"=de.\"dpo_id\" WHERE "
                  "de.\"kpo_id\"=k.\"id\" AND de.\"deleted\"=0 AND d.\"deleted\"=0 AND "
                  "d.\"department_id\"=:department_id) FROM \"kpo\" k WHERE k.\"deleted\"=0 AND "
                  "k.\"kpo_type\"=1 AND k.\"receipt\"=-1 AND k.\"contrahent_id\" IS NOT NULL AND "
                  "k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id");
    // `confirmed` records that at least one live line names a card of the group, which the mass
    // cannot tell: a line of mass 0 also leaves `dpoMass` at 0.
    struct Group
    {
        int count = 0;
        double kpoMass = 0, dpoMass = 0;
        bool confirmed = false;
    };
    std::map<std::pair<int, int>, Group> groups; // by quarter, then contractor
    const bool oneDocumentPerCard = Settings().KpoMassOnDpo == 0;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("department_id").SetInteger(IdOf(context.CurrentDepartment));
        q->ParamByName("period_id").SetInteger(IdOf(context.CurrentPeriod));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // NULL has to be tested on the field itself, as it means that no line exists, while a
            // number, even 0, means that one does.
            const bool confirmed = !q->Fields(3).IsNull();
            // With one document per card, any live line settles the card, whatever its mass. The
            // groups then hold unnamed cards only, so `confirmed` stays false and each group is
            // reported.
            if (oneDocumentPerCard && confirmed)
                continue;
            const int month = q->Fields(1).AsInteger();
            // Integer division turns months 1 to 3 into 0, month 8 into 2 and month 12 into 3; the
            // clamp keeps any other value inside the four quarters. The first card of a quarter
            // and contractor creates the group.
            Group &group = groups[{std::clamp((month - 1) / 3, 0, 3), q->Fields(0).AsInteger()}];
            ++group.count;
            group.kpoMass += q->Fields(2).AsDouble();
            group.dpoMass += q->Fields(3).AsDouble();
            group.confirmed = group.confirmed || confirmed;
        }
    }
    // Masses are compared for the whole group. Cards of 1.2 and 0.8 Mg with 1.5 Mg confirmed leave
    // 0.5 and are listed; with 2.0 confirmed the group is dropped. A group with no line at all is
    // listed even if its cards weigh nothing.
    TDpoToBeSetList rows;
    for (const auto &[key, group] : groups) {
        // Masses compared to the gram: kg lines taken as Mg leave a rounding rest.
        if (group.confirmed && RoundHalfUp(6, group.kpoMass - group.dpoMass) <= 0)
            continue;
        auto row = std::make_shared<TDpoToBeSet>();
        // A running number within this list, from 1, and not a database id. The map's order makes
        // it follow quarter, then contractor id.
        row->Id = int(rows.size()) + 1;
        row->quarter = key.first;
        row->contrahent = ConnectedDao().LookupContrahent(key.second);
        // A contractor outside the cached list still names its cards.
        if (!row->contrahent) {
            // Only the id is filled in, which is enough to ask for this contractor's cards but
            // gives no name to show.
            row->contrahent = std::make_shared<TContrahent>();
            row->contrahent->Id = key.second;
        }
        row->kpo_count = group.count;
        row->kpo_mass = group.kpoMass;
        row->dpo_mass = group.dpoMass;
        rows.push_back(row);
    }
    return rows;
}

// ================================================================ writes

void TDpoDB::StoreDpo(const TDpoPtr &document)
{
    // The checks come before the first statement, so a refusal leaves the database untouched.
    // Lines marked as deleted are passed over because their rows are about to go, and the
    // document's own id is excluded, so storing it again does not refuse its own cards.
    if (Settings().KpoMassOnDpo == 0)
        for (const TDpoElementPtr &line : document->elements)
            if (!line->Deleted && line->kpo && OtherDpoOfKpo(line->kpo->Id, document->Id) != 0) {
                // The number kept on the line comes first; the card's own serves when the line has
                // none.
                const QString number =
                    line->kpo_number.text().isEmpty() ? line->kpo->number.text() : line->kpo_number.text();
                throw EAppError(QStringLiteral("Karta przekazania odpadu <sel>") + number +
                                QStringLiteral("</sel> została już ujęta w innym dokumencie DPO/DPR."));
            } else if (!line->Deleted && line->bdo_kpo && OtherDpoOfBdoKpo(line->bdo_kpo->Id, document->Id) != 0) {
                throw EAppError(QStringLiteral("Karta przekazania odpadu <sel>") + line->kpo_number.text() +
                                QStringLiteral("</sel> została już ujęta w innym dokumencie DPO/DPR."));
            }
    TFbQuery &q = *UpdateQuery();
    // Taken before the insert, which gives the document its id; testing the id afterwards would
    // make StoreSummary update a row that does not exist yet.
    const bool inserting = document->Id == 0;
    if (inserting) {
        const TWorkingContext &context = WorkingContext();
        // The defaults are set for a new document only, as both columns are written at insert and
        // not later. Values the caller already set are kept.
        if (!document->department)
            document->department = context.CurrentDepartment;
        if (!document->period)
            document->period = context.CurrentPeriod;
        InsertBean(DpoTable(), q, document);
    } else {
        UpdateBean(DpoTable(), q, *document);
    }
    StoreSummary(*document, inserting);
    for (const TDpoElementPtr &line : document->elements) {
        // For a new document the id is known only now, so the link is set just before the line is
        // stored.
        line->dpo = document->Id;
        StoreDpoElement(line);
    }
    // The rows of these lines are gone, so the lines leave the list in memory too and a second
    // store does not meet them again.
    std::erase_if(document->elements, [](const TDpoElementPtr &line) { return line->Deleted; });
}

void TDpoDB::StoreSummary(const TDpo &document, bool inserting)
{
    const QStringList columns = DpoSummaryColumns();
    // The generator runs on the update query too: its id is taken first.
    const int id = inserting ? NewId() : 0;
    TFbQuery &q = *UpdateQuery();
    // Both statements name each parameter after its column, which lets the one loop below bind the
    // values for either.
    if (inserting) {
        QStringList params;
        for (const QString &column : columns)
            params << QLatin1Char(':') + column;
        q.SetSQL(QStringLiteral("INSERT INTO \"dpo_summary\" (\"id\", \"dpo_id\", \"") +
                 columns.join(QStringLiteral("\", \"")) + QStringLiteral("\") VALUES (:id, :dpo_id, ") +
                 params.join(QStringLiteral(", ")) + QLatin1Char(')'));
        q.ParamByName("id").SetInteger(id);
    } else {
        QStringList sets;
        for (const QString &column : columns)
            sets << QLatin1Char('"') + column + QStringLiteral("\"=:") + column;
        q.SetSQL(QStringLiteral("UPDATE \"dpo_summary\" SET ") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE \"dpo_id\"=:dpo_id"));
    }
    q.ParamByName("dpo_id").SetInteger(document.Id);
    // Element i goes to column i in row order: index 10 is "v_22", the second cell of the second
    // row.
    for (int i = 0; i < 81; ++i)
        q.ParamByName(QStringView(columns[i])).SetDouble(document.summary[std::size_t(i)]);
    q.ExecSQL();
}

void TDpoDB::StoreDpoElement(const TDpoElementPtr &line)
{
    // A line is deleted, inserted or updated according to `Deleted` and its id. `Modified` is not
    // consulted, so every remaining line is written at each store.
    TFbQuery &q = *UpdateQuery();
    if (line->Deleted) {
        // Lines are deleted, not flagged; one never stored needs nothing.
        if (line->Id > 0) {
            q.SetSQL(QStringLiteral("DELETE FROM \"dpo_element\" WHERE \"id\"=:id"));
            q.ParamByName("id").SetInteger(line->Id);
            q.ExecSQL();
        }
        return;
    }
    // Negative ids count as new as well as 0, so a caller may number unsaved lines below zero.
    if (line->Id <= 0)
        InsertBean(DpoElementTable(), q, line);
    else
        UpdateBean(DpoElementTable(), q, *line);
    line->Modified = false;
}

void TDpoDB::DeleteDpo(int id)
{
    TFbQuery &q = *UpdateQuery();
    // Only the document is flagged; its lines and totals stay in their tables. The checks for
    // taken cards also test the document's flag, so its cards become available again at once.
    q.SetSQL(QStringLiteral("UPDATE \"dpo\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(id);
    q.ExecSQL();
}

TKpoForDpoDOList TDpoBF::OfferedQuarterBdoKpo(int senderId, int documentId, int quarter)
{
    // The setting is read at each call, so a change takes effect with the next offer. When cards
    // may be split, the covered ones are offered too, and `confirmed_mass` tells how much of each
    // is used.
    return Settings().KpoMassOnDpo == 0 ? m_db.CollectUncoveredQuarterBdoKpo(senderId, documentId, quarter)
                                        : m_db.CollectQuarterBdoKpo(senderId, documentId, quarter);
}

TKpoForDpoDOList TDpoBF::OfferedQuarterKpo(int contrahentId, int documentId, int quarter)
{
    // The same choice for local cards. It has to agree with the check in StoreDpo, or cards would
    // be offered that the store then refuses.
    return Settings().KpoMassOnDpo == 0 ? m_db.CollectUncoveredQuarterKpo(contrahentId, documentId, quarter)
                                        : m_db.CollectQuarterKpo(contrahentId, documentId, quarter);
}

TDpoBF *DpoBFInstance()
{
    // Created at the first call and kept until the program ends. The function owns it, so callers
    // must not delete the pointer.
    static TDpoBF instance;
    return &instance;
}
