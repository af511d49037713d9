// The general object: sewage-sludge cards, their tests and entries.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "ContrahentDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentRows.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "ProgramUtils.h"

#include <QLocale>

namespace {

// The composition columns shared by a card and its tests.
template <typename Bean> std::vector<TBeanColumn> KekosCompositionColumns()
{
    using T = TBeanTable<Bean>;
    // Card and test both append this list to their own columns, so a column added here needs a
    // member in both beans and a field in both kekos and kekos_probe.
    return {
        T::template Column<&Bean::ph>("ph"),
        T::template Column<&Bean::dry_mass>("dry_mass"),
        T::template Column<&Bean::organic_substances>("organic_substances"),
        T::template Column<&Bean::nitrogen_generic>("nitrogen_generic"),
        T::template Column<&Bean::nitrogen_ammonium>("nitrogen_ammonium"),
        T::template Column<&Bean::phosphorus_generic>("phosphorus_generic"),
        T::template Column<&Bean::calcium>("calcium"),
        T::template Column<&Bean::magnesium>("magnesium"),
        T::template Column<&Bean::parasites>("parasites"),
        T::template Column<&Bean::salmonella>("salmonella"),
        T::template Column<&Bean::waste_form>("waste_form"),
        T::template Column<&Bean::cadmium>("cadmium"),
        T::template Column<&Bean::copper>("copper"),
        T::template Column<&Bean::nickel>("nickel"),
        T::template Column<&Bean::lead>("lead"),
        T::template Column<&Bean::zinc>("zinc"),
        T::template Column<&Bean::mercury>("mercury"),
        T::template Column<&Bean::chrome>("chrome"),
    };
}

// The treatment flags read as yes only when stored negative (bound -1 / 0).
constexpr const char *KekosTreatmentColumns[] = {"treatment_fermentation",  "treatment_drying",
                                                 "treatment_dehydration",   "treatment_composting",
                                                 "treatment_hygienisation", "treatment_other"};

// Pairs with KekosTreatmentColumns by index: i = 2 gives treatment_dehydration in both. A new flag
// has to be put at the same place in both arrays, and i has to lie in 0 to 5.
bool *KekosTreatment(TKekos &card, int i)
{
    bool *flags[] = {&card.treatment_fermentation, &card.treatment_drying,        &card.treatment_dehydration,
                     &card.treatment_composting,   &card.treatment_hygienisation, &card.treatment_other};
    // The array is local, but its elements point into the card, so the result stays valid as long
    // as the card does.
    return flags[i];
}

// The definition is built once, on the first call, and every later call gets the same object. The
// lambda exists because the column list is put together in steps, which a plain initialiser can't
// do.
const TBeanTable<TKekos> &KekosTable()
{
    using T = TBeanTable<TKekos>;
    static const T table("kekos", [] {
        std::vector<TBeanColumn> columns = {
            T::Key<&TKekos::Id>("id"),
            T::Column<&TKekos::number>("number"),
            T::Column<&TKekos::wastecode>("wastecode_id", bcfInsertOnly),
            T::Column<&TKekos::department>("department_id", bcfInsertOnly),
            T::Column<&TKekos::period>("period_id", bcfInsertOnly),
        };
        for (const TBeanColumn &column : KekosCompositionColumns<TKekos>())
            columns.push_back(column);
        // The treatment columns belong to the card alone, which is why they stand outside the list
        // shared with the tests.
        columns.push_back(T::Column<&TKekos::treatment_type>("treatment_type"));
        columns.push_back(T::Column<&TKekos::treatment_fermentation>("treatment_fermentation"));
        columns.push_back(T::Column<&TKekos::treatment_drying>("treatment_drying"));
        columns.push_back(T::Column<&TKekos::treatment_dehydration>("treatment_dehydration"));
        columns.push_back(T::Column<&TKekos::treatment_composting>("treatment_composting"));
        columns.push_back(T::Column<&TKekos::treatment_hygienisation>("treatment_hygienisation"));
        columns.push_back(T::Column<&TKekos::treatment_other>("treatment_other"));
        return columns;
    }());
    return table;
}

// Built like KekosTable: the test's own columns first, then the shared composition ones. Here
// kekos_id carries no insert-only flag, unlike the same column of an entry.
const TBeanTable<TKekosProbe> &KekosProbeTable()
{
    using T = TBeanTable<TKekosProbe>;
    static const T table("kekos_probe", [] {
        std::vector<TBeanColumn> columns = {
            T::Key<&TKekosProbe::Id>("id"),
            T::Column<&TKekosProbe::date>("date"),
            T::Column<&TKekosProbe::number>("number"),
            T::Column<&TKekosProbe::kekos>("kekos_id"),
        };
        for (const TBeanColumn &column : KekosCompositionColumns<TKekosProbe>())
            columns.push_back(column);
        return columns;
    }());
    return table;
}

const TBeanTable<TKekosElement> &KekosElementTable()
{
    using T = TBeanTable<TKekosElement>;
    // An entry's type and card are flagged insert-only, while its test, soil, contrahent and
    // transfer card are ordinary columns.
    static const T table("kekos_element", {
                                              T::Key<&TKekosElement::Id>("id"),
                                              T::Column<&TKekosElement::date>("date"),
                                              T::Column<&TKekosElement::produced_mass>("produced_mass"),
                                              T::Column<&TKekosElement::dry_produced_mass>("dry_produced_mass"),
                                              T::Column<&TKekosElement::manage_mass>("manage_mass"),
                                              T::Column<&TKekosElement::dry_manage_mass>("dry_manage_mass"),
                                              T::Column<&TKekosElement::purpose>("purpose"),
                                              T::Column<&TKekosElement::reclamation>("reclamation"),
                                              T::Column<&TKekosElement::type>("type", bcfInsertOnly),
                                              T::Column<&TKekosElement::contrahent>("contrahent_id"),
                                              T::Column<&TKekosElement::soil>("soil_id"),
                                              T::Column<&TKekosElement::kekos>("kekos_id", bcfInsertOnly),
                                              T::Column<&TKekosElement::kekos_probe>("kekos_probe_id"),
                                              T::Column<&TKekosElement::kpo>("kpo_id"),
                                              T::Column<&TKekosElement::soil_probe>("soil_probe_id"),
                                              T::Column<&TKekosElement::monthly>("monthly"),
                                              T::Column<&TKekosElement::month>("month"),
                                          });
    return table;
}

// An entry's transfer card is written only while it is not marked deleted.
void BindKekosElement(TFbQuery &q, const TKekosElement &entry)
{
    // The whole bean is bound first and kpo_id is overridden afterwards. In the other order the
    // bind would put the deleted card's id back.
    KekosElementTable().Bind(q, entry);
    if (entry.kpo && entry.kpo->Deleted)
        q.ParamByName("kpo_id").SetNull();
}

// Adds up one mass column over a card's live entries of one type. SUM without GROUP BY yields a
// row even when no entry matches, with a null total, so an empty card takes the AsDouble path and
// not the Eof one.
double KekosSum(int cardId, const char *column, int type)
{
    TPooledQuery q;
    // The column is this file's own text, never outside input.
    q->SetSQL(QStringLiteral("SELECT SUM(\"%1\") AS total FROM \"kekos_element\" WHERE \"kekos_id\"=:kekos_id AND "
                             "\"type\"=:type AND \"deleted\"=0")
                  .arg(QLatin1String(column)));
    q->ParamByName("kekos_id").SetInteger(cardId);
    q->ParamByName("type").SetInteger(type);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("total").AsDouble();
}

// Runs a query with a single integer parameter and returns one integer column of its first row, or
// 0 when there is no row. The parameter and column names passed in have to match those in the SQL
// text.
int FirstKekosId(const QString &sql, const char *parameter, int id, const char *column)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName(QLatin1StringView(parameter)).SetInteger(id);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName(QLatin1StringView(column)).AsInteger();
}

} // namespace

// Parents come before the tables that refer to them: a test names a card, and an entry names both
// a card and a test.
TMappedTables KekosMappedTables()
{
    return {MappedTable(KekosTable()), MappedTable(KekosProbeTable()), MappedTable(KekosElementTable())};
}

// ================================================================ cards

void TDataDaoImplIBX::GetKekosList(const TDepartment &department, const TPeriod &period, TKekosList &result)
{
    const TKekosList rows = ReadLiveRowsOf(KekosTable(), department.Id, period.Id);
    // The loop below pairs result[i] with rows[i], so it relies on getting one bean per row in the
    // same order.
    result = ReuseCachedBeans(rows, CachedList<TKekos>(clkKekosCards));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A bean reused from the cache can hold older values, so the number and the waste code are
        // taken again from the fresh row.
        result[i]->number = rows[i]->number.text();
        const int wastecodeId = rows[i]->wastecode ? rows[i]->wastecode->Id : 0;
        result[i]->wastecode = CachedWasteCode(wastecodeId);
        // When the cache has no such waste code, the row's own bean is kept so that the id isn't
        // lost. A row without a waste code has nothing to offer here and the field stays null.
        if (!result[i]->wastecode)
            result[i]->wastecode = rows[i]->wastecode;
    }
}

void TDataDaoImplIBX::GetKekos(const TKekosPtr &card)
{
    // Tests and entries are gathered in local lists and moved into the card only after they are
    // linked, so a failing query leaves the card's previous lists in place.
    TKekosProbeList probes;
    TKekosElementList entries;
    std::vector<int> contrahentIds;
    {
        // One query object serves all three reads, closed between them. The block ends its life
        // before the contrahent lookups and loads further down begin.
        TPooledQuery q;
        q->SetSQL(KekosTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(card->Id);
        q->Open();
        if (!q->Eof()) {
            // Number, waste code, department and period keep what the bean has.
            TKekos row;
            KekosTable().Read(*q, row);
            // The cast limits the assignment to the composition part of the bean. Assigning the
            // whole row would also replace the card's number, waste code, department, period and
            // lists.
            static_cast<TKekosComposition &>(*card) = row;
            card->treatment_type = row.treatment_type.text();
            // The flags are read from the query field and not from the row bean, so that the sign
            // decides: -1 gives true, while 0 and 1 give false. This has to happen before Close,
            // and 6 is the length of both treatment arrays.
            for (int i = 0; i < 6; ++i)
                *KekosTreatment(*card, i) = q->FieldByName(QLatin1StringView(KekosTreatmentColumns[i])).AsInteger() < 0;
        }
        q->Close();
        q->SetSQL(KekosProbeTable().SelectSql() +
                  QStringLiteral(" WHERE \"kekos_id\"=:kekos_id AND \"deleted\"=0 ORDER BY \"date\", \"id\""));
        q->ParamByName("kekos_id").SetInteger(card->Id);
        q->Open();
        KekosProbeTable().ReadAll(*q, probes);
        q->Close();
        // Only the columns needed for listing are fetched. Masses, purpose, soil, test and
        // transfer card are not read here; GetKekosElement reads the full row for a single entry.
        q->SetSQL(QStringLiteral("SELECT \"id\",\"date\",\"contrahent_id\", \"type\", \"monthly\", \"month\" FROM "
                                 "\"kekos_element\" WHERE \"kekos_id\"=:kekos_id AND \"deleted\"=0 ORDER BY \"date\", "
                                 "\"id\""));
        q->ParamByName("kekos_id").SetInteger(card->Id);
        q->Open();
        KekosElementTable().ReadAll(*q, entries);
    }
    // Tests and entries point back at this very card object. GetKekosElement depends on that link,
    // as it looks for an entry's test in entry->kekos->probes.
    for (const auto &probe : probes)
        probe->kekos = card;
    for (const auto &entry : entries) {
        entry->kekos = card;
        // A null column counts as id 0. With contrahent_id 7, an entry of type 2 gets contrahent 7
        // looked up, while an entry of type 1 ends with null.
        const int contrahentId = entry->contrahent ? entry->contrahent->Id : 0;
        // Only an application names the field's owner.
        entry->contrahent = entry->type == 2 && contrahentId ? LookupContrahent(contrahentId) : nullptr;
    }
    card->probes = std::move(probes);
    card->elements = std::move(entries);
    // The loop runs over card->elements because entries was moved from just above. A contrahent
    // already marked Loaded is not loaded again.
    for (const auto &entry : card->elements)
        if (entry->contrahent && !entry->contrahent->Loaded)
            LoadContrahentWhole(entry->contrahent);
}

// Id 0 means a card not stored yet and leads to an insert; any other id leads to an update. Only
// the card's own row is written, as tests and entries have their own save methods.
void TDataDaoImplIBX::SaveKekos(const TKekosPtr &card)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            if (card->Id == 0) {
                InsertLiveRow(KekosTable(), q, card);
            } else {
                UpdateBean(KekosTable(), q, *card);
            }
        },
        TWriteStart::BeforeGuard);
    // Reached only when the write didn't throw, so a card whose save failed stays marked as
    // modified.
    card->Modified = false;
}

void TDataDaoImplIBX::DeleteKekos(const TKekos &card)
{
    // The card goes with its applications that issued a transfer card (and
    // those cards), in one write; other entries stay under the deleted card.
    RunInWriteTransaction(
        [&] {
            // The ids are collected first and the query's block is closed before any row is
            // flagged, so no cursor is open over entries while they change.
            std::vector<std::pair<int, int>> issued;
            {
                TPooledQuery q;
                q->SetSQL(
                    QStringLiteral("SELECT \"id\", \"kpo_id\" FROM \"kekos_element\" WHERE \"kekos_id\"=:kekos_id "
                                   "AND \"type\"=2 AND \"deleted\"=0 AND \"kpo_id\" IS NOT NULL"));
                q->ParamByName("kekos_id").SetInteger(card.Id);
                q->Open();
                for (; !q->Eof(); q->Next())
                    issued.emplace_back(q->FieldByName("id").AsInteger(), q->FieldByName("kpo_id").AsInteger());
            }
            // Say entry 11 is of type 2 with transfer card 40, entry 12 is of type 2 without one,
            // and entry 13 is of type 1. Then only the pair (11, 40) is listed: entry 11 and
            // transfer card 40 go, and 12 and 13 keep their live flag.
            for (const auto &[entryId, kpoId] : issued) {
                DeleteByFlag("kekos_element", entryId);
                DeleteKpo(kpoId);
            }
            DeleteByFlag("kekos", card.Id);
        },
        TWriteStart::BeforeGuard);
}

// ================================================================ entries

void TDataDaoImplIBX::GetKekosElement(const TKekosElementPtr &entry)
{
    // The row is read into a separate bean, so an entry that isn't found returns below with its
    // fields and its Loaded flag untouched. The caller has to set entry->Id, and entry->kekos with
    // its tests if the test is to be resolved.
    TKekosElement row;
    {
        TPooledQuery q;
        q->SetSQL(KekosElementTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry->Id);
        q->Open();
        if (q->Eof())
            return;
        KekosElementTable().Read(*q, row);
    }
    entry->date = row.date;
    entry->monthly = row.monthly;
    entry->month = row.month.text();
    entry->produced_mass = row.produced_mass;
    entry->dry_produced_mass = row.dry_produced_mass;
    entry->manage_mass = row.manage_mass;
    entry->dry_manage_mass = row.dry_manage_mass;
    entry->purpose = row.purpose;
    entry->reclamation = row.reclamation;
    entry->type = row.type;
    entry->kpo = row.kpo ? LookupKpo(row.kpo->Id) : nullptr;
    if (!entry->kpo && row.kpo)
        entry->kpo = row.kpo; // no cache holds it: the id is kept
    // Both links are cleared so that values from an earlier load can't survive. The contrahent
    // then comes from the soil, not from the entry's contrahent_id, so an entry without soil ends
    // with none.
    entry->soil = nullptr;
    entry->contrahent = nullptr;
    if (row.soil && row.soil->Id > 0) {
        entry->soil = LookupSoil(row.soil->Id);
        if (!entry->soil)
            entry->soil = row.soil;
        entry->contrahent = entry->soil->contrahent;
        // The soil is loaded before the soil test is looked up below, because that lookup searches
        // entry->soil->probes.
        if (TDataDao *dao = DataDao())
            dao->GetSoil(entry->soil);
        LoadContrahentWhole(entry->contrahent);
    }
    // The test is picked from the card's own list, so the entry and the card share one bean. It
    // becomes null when the entry has no card or names no test.
    const int probeId = row.kekos_probe ? row.kekos_probe->Id : 0;
    entry->kekos_probe = entry->kekos && probeId > 0 ? BeanWithId(entry->kekos->probes, probeId) : nullptr;
    const int soilProbeId = row.soil_probe ? row.soil_probe->Id : 0;
    entry->soil_probe = entry->soil && soilProbeId > 0 ? BeanWithId(entry->soil->probes, soilProbeId) : nullptr;
    entry->Loaded = true;
}

void TDataDaoImplIBX::SaveKekosElement(const TKekosElementPtr &entry)
{
    TFbQuery &q = *m_updateQuery;
    // The transfer card and the entry in one write: a failure keeps neither.
    // A new transfer card gets its id before the entry names it.
    const bool isNew = entry->Id == 0;
    // Both save paths below run this same step. It relies on isNew being worked out beforehand:
    // once AssignNewId has given the entry an id, testing for 0 would no longer tell an insert
    // from an update.
    const auto writeEntry = [&] {
        if (isNew)
            AssignNewId(entry);
        // The statement is set before binding, since the parameters belong to it, and after the
        // new id is assigned, since the id is bound too.
        q.SetSQL(isNew ? InsertLiveRowSql(KekosElementTable()) : KekosElementTable().UpdateSql());
        BindKekosElement(q, *entry);
        if (isNew)
            q.ExecSQL();
        else
            ExecSQLExpectingRow(q);
    };
    // With a live transfer card, its save runs the entry's write as part of itself. With none, or
    // with one marked deleted, only the entry is written, and BindKekosElement stores a null
    // kpo_id for the deleted one.
    if (entry->kpo && !entry->kpo->Deleted)
        SaveKpoWith(entry->kpo, writeEntry);
    else
        RunInWriteTransaction(writeEntry, TWriteStart::BeforeGuard);
    entry->Modified = false;
}

// Flags the entry only. Its transfer card is not touched here, whereas DeleteKekos removes the
// transfer cards of the applications it takes along.
void TDataDaoImplIBX::DeleteKekosElement(int entryId)
{
    DeleteByFlag("kekos_element", entryId);
}

// ================================================================ tests

TKekosProbePtr TDataDaoImplIBX::SaveKekosProbe(const TKekosProbePtr &probe)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            // Same rule as for cards: id 0 inserts, any other id updates.
            if (probe->Id == 0) {
                InsertLiveRow(KekosProbeTable(), q, probe);
            } else {
                UpdateBean(KekosProbeTable(), q, *probe);
            }
        },
        TWriteStart::BeforeGuard);
    probe->Modified = false;
    // The caller gets back the bean it passed in, not a copy.
    return probe;
}

// An empty result means the test may be deleted; otherwise the text tells the user which day's
// entry uses it. The card's deleted flag has to be checked as well as the entry's, because
// DeleteKekos leaves some entries live under a deleted card. The conditions on k, d and c also
// drop entries whose joined row is absent, since a null never equals 0.
QString TDataDaoImplIBX::CanDeleteKekosProbe(const TKekosProbe &probe)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT FIRST 1 ke.\"date\" FROM \"kekos_element\" AS ke LEFT JOIN \"kekos\" AS k ON ke.\"kekos_id\" = "
        "k.\"id\" "
        "LEFT JOIN \"department\" AS d ON k.\"department_id\" = d.\"id\" LEFT JOIN \"company\" AS c ON "
        "d.\"company_id\" = c.\"id\" WHERE ke.\"deleted\" = 0 AND k.\"deleted\" = 0 AND d.\"deleted\" = 0 AND "
        "c.\"deleted\" = 0 AND ke.\"kekos_probe_id\" = :kekos_probe_id"));
    q->ParamByName("kekos_probe_id").SetInteger(probe.Id);
    q->Open();
    if (q->Eof())
        return {};
    // Only the day matters for the message, so the time part is dropped: 5 March 2020 appears as
    // 05.03.2020.
    const QDate date = q->FieldByName("date").AsDateTime().date();
    return QString::fromUtf8("Nie można usunąć badania, zostało użyte we wpisie z dnia <sel>") +
           QLocale(QLocale::Polish).toString(date, QStringLiteral("dd.MM.yyyy")) + QStringLiteral("</sel>.");
}

// The check for use lives in CanDeleteKekosProbe and isn't repeated here, so it has to be asked
// beforehand.
void TDataDaoImplIBX::DeleteKekosProbe(const TKekosProbe &probe)
{
    DeleteByFlag("kekos_probe", probe.Id);
}

// ================================================================ totals and lookups

void TDataDaoImplIBX::GetKekosMassTotals(const TKekos &card, TKeoBilansData &result)
{
    // The reset clears whatever the caller's structure held, as only three fields are filled
    // below.
    result = TKeoBilansData();
    result.produced_other_mass = KekosSum(card.Id, "produced_mass", 1);
    result.managed_mass = KekosSum(card.Id, "manage_mass", 2);
    // What remains is produced mass (type 1) less managed mass (type 2): 120 and 45 give 75. More
    // managed than produced gives a negative figure, such as 10 and 30 giving -20.
    result.community_mass = result.produced_other_mass - result.managed_mass;
}

// Despite the plural name this returns a single id, or 0 when no live entry names the transfer
// card.
int TDataDaoImplIBX::GetKekosElementIdsByKpo(int kpoId)
{
    return FirstKekosId(
        QStringLiteral("SELECT \"id\" FROM \"kekos_element\" WHERE \"kpo_id\"=:kpo_id AND \"deleted\"=0"), "kpo_id",
        kpoId, "id");
}

// Only the entry's deleted flag is tested, so a live entry left under a deleted card still yields
// that card's id.
int TDataDaoImplIBX::GetKekosIdOfElement(int entryId)
{
    return FirstKekosId(QStringLiteral("SELECT \"kekos_id\" FROM \"kekos_element\" WHERE \"id\"=:id AND \"deleted\"=0"),
                        "id", entryId, "kekos_id");
}

void TDataDaoImplIBX::GetKekosContrahentList(const TDepartment &department, const TPeriod &period,
                                             TContrahentList &result)
{
    // Filled from scratch on every call.
    result.clear();
    TPooledQuery q;
    // The purpose codes that count depend on the entry's year: purpose 2 or 3 before 2015, 4 or 5
    // from 2015 on. An entry of 2014 with purpose 4 is left out, and one of 2015 with purpose 4 is
    // taken. Grouping by id lists a contrahent once however many entries name it, and max only
    // satisfies the grouping, as one id has one short name.
    q->SetSQL(QStringLiteral(
        "SELECT ke.\"contrahent_id\", max(c.\"short_name\") AS \"short_name\" FROM \"kekos\" AS k LEFT JOIN "
        "\"kekos_element\" AS ke ON k.\"id\" = ke.\"kekos_id\" LEFT JOIN \"contrahent\" AS c ON c.\"id\" = "
        "ke.\"contrahent_id\" WHERE k.\"deleted\"=0 AND k.\"period_id\"=:period_id AND "
        "k.\"department_id\"=:department_id AND ke.\"deleted\"=0 AND c.\"id\" IS NOT NULL AND ( "
        "((EXTRACT(YEAR FROM ke.\"date\")<2015) AND (ke.\"purpose\"=2 OR ke.\"purpose\"=3)) OR "
        "((EXTRACT(YEAR FROM ke.\"date\")>=2015) AND (ke.\"purpose\"=4 OR ke.\"purpose\"=5)) ) GROUP BY "
        "ke.\"contrahent_id\""));
    q->ParamByName("period_id").SetInteger(period.Id);
    q->ParamByName("department_id").SetInteger(department.Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // These are new beans holding just an id and a short name, not the shared ones that
        // GetKekos looks up.
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = q->FieldByName("contrahent_id").AsInteger();
        contrahent->short_name = q->FieldByName("short_name").AsString();
        result.push_back(std::move(contrahent));
    }
}
