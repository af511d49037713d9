// The general object: connection check, the lookups in the cached lists, the
// administrative register, the user dictionaries and the decrees.

#include "DataDaoImplIBX.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"

#include "AppErrors.h"
#include "BeanTables.h"
#include "BeansUtils.h"
#include "ContrahentDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QHash>

// Serves reference data from two sources: cached lists that outlive a call, and queries run
// through pooled query objects held for one scope. Lookups by id start from a cache, and a few go
// on to load a record, reload the list or query the database when nothing matches. Voivodships,
// poviats and communes form a tree filled one level at a time, with a Loaded flag on each parent,
// so resolving a commune has to start from its voivodship. Dictionary writes share m_updateQuery
// and run inside RunInWriteTransaction, while reads take a pooled query of their own.
void TDataDaoImplIBX::CheckConnection()
{
    TPooledQuery q;
    try {
        // rdb$Database is a Firebird system table with a single row, so this query needs none of
        // the application's own tables.
        q->SetSQL(QStringLiteral("SELECT * FROM rdb$Database;"));
        q->Open();
    } catch (const EAppError &error) {
        // The cursor is closed before the transaction it was opened in is rolled back.
        q->Close();
        if (q->Transaction().InTransaction()) {
            // A rollback on a broken connection can fail as well. That second error is swallowed
            // so that the caller gets the first one, rethrown below.
            try {
                q->Transaction().Rollback();
            } catch (const std::exception &) {
            }
        }
        throw EAppError(QStringLiteral("Błąd zapisu danych: ") + error.Message());
    }
}

// ================================================================ cached-list lookups

TContrahentPtr TDataDaoImplIBX::LookupContrahent(int id)
{
    return LookupCachedBean<TContrahent>(clkContrahents, id);
}

// Ids of 0 or below give null. Otherwise the cached object is preferred, so that callers share it,
// and only a miss builds a new one from the database. This method does not itself add the new
// object to the cached list.
TContrahentPtr TDataDaoImplIBX::ContrahentOrPlaceholder(int id)
{
    if (id <= 0)
        return nullptr;
    if (TContrahentPtr cached = LookupContrahent(id))
        return cached;
    auto placeholder = std::make_shared<TContrahent>();
    // The id must be set before the load, as it is the only thing that tells LoadContrahentWhole
    // which record to read.
    placeholder->Id = id;
    LoadContrahentWhole(placeholder);
    return placeholder;
}

TPlantPtr TDataDaoImplIBX::LookupPlant(int id)
{
    return LookupCachedBean<TPlant>(clkPlants, id);
}

TPlantPtr TDataDaoImplIBX::LookupCompanyPlant(int id)
{
    return LookupCachedBean<TPlant>(clkCompanyPlants, id, false);
}

TPlantTypePtr TDataDaoImplIBX::LookupPlantType(int id)
{
    return LookupCachedBean<TPlantType>(clkPlantTypes, id, false);
}

TProcessingSchemePtr TDataDaoImplIBX::LookupProcessingScheme(int id)
{
    return LookupCachedBean<TProcessingScheme>(clkProcessingSchemes, id);
}

// Null is returned for id 0 only. With id 57 missing from the cache, the caller gets an object
// whose Id is 57 and whose other fields have their defaults, so a non-null result does not prove
// that the part number is in the cached list.
TPartNrPtr TDataDaoImplIBX::LookupPartNr(int id)
{
    if (id == 0)
        return nullptr;
    if (auto partNr = LookupCachedBean<TPartNr>(clkPartNrs, id))
        return partNr;
    // An entry may name a part number of another period: it keeps its id.
    auto unknown = std::make_shared<TPartNr>();
    unknown->Id = id;
    return unknown;
}

TKpoPtr TDataDaoImplIBX::LookupKpo(int id)
{
    return LookupCachedBean<TKpo>(clkKpos, id, false);
}

TKeoPtr TDataDaoImplIBX::LookupKeo(int id)
{
    return LookupCachedKeo(id);
}

TKekosPtr TDataDaoImplIBX::LookupKekos(int id)
{
    return LookupCachedBean<TKekos>(clkKekosCards, id, false);
}

TKepPtr TDataDaoImplIBX::LookupKep(int id)
{
    return LookupCachedBean<TKep>(clkKepCards, id, false);
}

TKezseiePtr TDataDaoImplIBX::LookupKezseie(int id)
{
    return LookupCachedBean<TKezseie>(clkKezseieCards, id, false);
}

TSoilPtr TDataDaoImplIBX::LookupSoil(int id)
{
    return LookupCachedBean<TSoil>(clkSoils, id, false);
}

TDecreePtr TDataDaoImplIBX::LookupDecree(int id)
{
    return LookupCachedBean<TDecree>(clkDecrees, id, false);
}

TDecisionPtr TDataDaoImplIBX::FindCachedDecision(int id)
{
    return BeanWithId(CachedList<TDecision>(clkDecisions), id);
}

TDepartmentPtr TDataDaoImplIBX::FindCachedDepartment(int id)
{
    return BeanWithId(CachedList<TDepartment>(clkDepartments), id);
}

// Finds the first cached entry with the external id; 0 counts as no id. With reload set, a miss
// refreshes the whole cached list and searches once more, so null then means that the refreshed
// list lacks it too.
TContrahentPtr TDataDaoImplIBX::LookupContrahentByExternalId(int externalId, bool reload)
{
    if (externalId == 0)
        return nullptr;
    // The list is fetched inside the lambda on each run, so the second search reads the reloaded
    // list and not a reference taken before the reload.
    const auto find = [externalId]() -> TContrahentPtr {
        for (const auto &contrahent : CachedContrahentList())
            if (contrahent->external_id == externalId)
                return contrahent;
        return nullptr;
    };
    if (auto contrahent = find())
        return contrahent;
    if (!reload)
        return nullptr;
    ReloadCachedList(clkContrahents);
    return find();
}

// ================================================================ commune settings

void TDataDaoImplIBX::GetCompanyCommuneInfoList(TCommuneInfoList &result)
{
    // Cleared before the context is checked, so without a current company or period the caller
    // gets an empty list and not its old contents.
    result.clear();
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        return;
    struct TRow
    {
        int id, voivodship, poviat, commune;
    };
    std::vector<TRow> rows;
    {
        // The inner block ends the life of the pooled query before the units are resolved, since
        // resolving may run queries of its own.
        TPooledQuery q;
        // The condition on the department also drops rows without one, despite the LEFT JOIN. The
        // sort by commune_id is required: the loop below spots duplicates only when they are
        // adjacent.
        q->SetSQL(QStringLiteral(
            "SELECT ci.* FROM \"commune_info\" AS ci LEFT JOIN \"department\" AS dep ON ci.\"department_id\" = "
            "dep.\"id\" WHERE dep.\"deleted\" = 0 AND dep.\"company_id\" = :com_id AND ci.\"deleted\" = 0 AND "
            "ci.\"period_id\"=:period_id ORDER BY \"commune_id\""));
        q->ParamByName("com_id").SetInteger(context.CurrentCompany->Id);
        q->ParamByName("period_id").SetInteger(context.CurrentPeriod->Id);
        q->Open();
        // The flag keeps a first row with commune 0 from being taken for a repeat of the initial
        // previousCommune. Commune ids 0, 0, 5, 5, 7 thus give three entries: 0, 5 and 7.
        bool first = true;
        int previousCommune = 0;
        for (; !q->Eof(); q->Next()) {
            const int commune = q->FieldByName("commune_id").AsInteger();
            // One entry per commune: the first row of each gives its id.
            if (!first && commune == previousCommune)
                continue;
            first = false;
            previousCommune = commune;
            rows.push_back({q->FieldByName("id").AsInteger(), q->FieldByName("voivodship_id").AsInteger(),
                            q->FieldByName("poviat_id").AsInteger(), commune});
        }
    }
    // The units are resolved after the read: resolving may read the register.
    for (const TRow &row : rows) {
        auto info = std::make_shared<TCommuneInfo>();
        info->Id = row.id;
        // Units that cannot be found leave null pointers, and the entry is still added. Users of
        // the list must therefore test commune before reading it, as CommuneAmong does.
        ResolveUnits(row.voivodship, row.poviat, row.commune, info->voivodship, info->poviat, info->commune);
        result.push_back(info);
    }
}

namespace {
// The commune of the last entry whose commune has the id.
TCommunePtr CommuneAmong(const TCommuneInfoList &infos, int communeId)
{
    TCommunePtr found;
    for (const auto &info : infos)
        if (info->commune && info->commune->Id == communeId)
            found = info->commune;
    return found;
}
} // namespace

// Searches in order of cost: the cached entries, the same list after a reload, and last the
// entries queried for the current company and period. Id 0 returns null at once and so never
// causes a reload.
TCommunePtr TDataDaoImplIBX::LookupCommuneOfCommuneInfos(int communeId)
{
    if (communeId == 0)
        return nullptr;
    if (auto commune = CommuneAmong(CachedList<TCommuneInfo>(clkCommuneInfos), communeId))
        return commune;
    ReloadCachedList(clkCommuneInfos);
    if (auto commune = CommuneAmong(CachedList<TCommuneInfo>(clkCommuneInfos), communeId))
        return commune;
    // This list is local and is not put in the cache; the returned shared pointer keeps the
    // commune alive after the list is gone.
    TCommuneInfoList companyInfos;
    GetCompanyCommuneInfoList(companyInfos);
    return CommuneAmong(companyInfos, communeId);
}

// ================================================================ administrative register

void TDataDaoImplIBX::GetVoivodships(TVoivodshipList &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"adm_voivodship\" order by \"name\";"));
    q->Open();
    VoivodshipTable().ReadAll(*q, result);
}

// Fills the voivodship's poviats on first use. Later calls return at once, so changes in the table
// are not seen through this object while Loaded stays set.
void TDataDaoImplIBX::GetPoviats(TVoivodship &voivodship)
{
    if (voivodship.Loaded)
        return;
    TPoviatList poviats;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"adm_poviat\" where \"voivodship_id\"=:voivodship_id order by \"name\";"));
    q->ParamByName("voivodship_id").SetInteger(voivodship.Id);
    q->Open();
    PoviatTable().ReadAll(*q, poviats);
    // The list is moved in and the flag set only after a complete read. If the query throws,
    // Loaded stays false and the next call tries again.
    voivodship.poviats = std::move(poviats);
    voivodship.Loaded = true;
}

// Works as GetPoviats does, one level lower. A poviat without communes is also marked as loaded,
// so an empty list does not cause a query on every call.
void TDataDaoImplIBX::GetCommunes(TPoviat &poviat)
{
    if (poviat.Loaded)
        return;
    TCommuneList communes;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"adm_commune\" WHERE \"poviat_id\"=:poviat_id ORDER BY \"name\";"));
    q->ParamByName("poviat_id").SetInteger(poviat.Id);
    q->Open();
    CommuneTable().ReadAll(*q, communes);
    poviat.communes = std::move(communes);
    poviat.Loaded = true;
}

// Searches only within the given voivodship, loading its poviats if needed. The id of a poviat
// that belongs to another voivodship gives null.
TPoviatPtr TDataDaoImplIBX::LookupPoviatOfVoivodship(int poviatId, const TVoivodshipPtr &voivodship)
{
    if (!voivodship)
        return nullptr;
    GetPoviats(*voivodship);
    return BeanWithId(voivodship->poviats, poviatId);
}

TCommunePtr TDataDaoImplIBX::LookupCommuneOfPoviat(int communeId, const TPoviatPtr &poviat)
{
    if (!poviat)
        return nullptr;
    GetCommunes(*poviat);
    return BeanWithId(poviat->communes, communeId);
}

// Each step searches inside the unit found by the one before, so the order is fixed and a miss
// carries downwards. If poviat 12 is not in voivodship 3, voivodship is set while poviat and
// commune both become null.
void TDataDaoImplIBX::ResolveUnits(int voivodshipId, int poviatId, int communeId, TVoivodshipPtr &voivodship,
                                   TPoviatPtr &poviat, TCommunePtr &commune)
{
    voivodship = CachedVoivodship(voivodshipId);
    poviat = LookupPoviatOfVoivodship(poviatId, voivodship);
    commune = LookupCommuneOfPoviat(communeId, poviat);
}

// ================================================================ dictionaries

TDictionaryPtr TDataDaoImplIBX::GetDictionary(const QString &name)
{
    auto dictionary = std::make_shared<TDictionary>();
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"dictionary\" where \"name\"=:name;"));
    q->ParamByName("name").SetString(name);
    q->Open();
    // An unknown name yields an empty dictionary, never null.
    if (q->Eof())
        return dictionary;
    dictionary->Id = q->FieldByName("id").AsInteger();
    dictionary->name = q->FieldByName("name").AsString();
    dictionary->label = q->FieldByName("label").AsString();
    // The query object is reused, so the dictionary's own fields must be copied out before this
    // statement replaces the first result. The added version column has to stay in the SELECT
    // because Stamp below reads it from the row.
    q->SetSQL(QStringLiteral("SELECT e.*, ") + TRowCheck::VersionColumn(QLatin1StringView("e")) +
              QStringLiteral(" FROM \"dictionary_element\" e where e.\"dictionary_id\"=:id"));
    q->ParamByName("id").SetInteger(dictionary->Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto element = std::make_shared<TDictionaryElement>();
        element->Id = q->FieldByName("id").AsInteger();
        element->dictionary_id = dictionary->Id;
        element->content = q->FieldByName("content").AsString();
        DictionaryElementCheck().Stamp(*q, *element);
        dictionary->elements.push_back(element);
    }
    return dictionary;
}

// An Id of 0 or below means insert, anything above means update. The caller's object is changed in
// place and returned.
TDictionaryElementPtr TDataDaoImplIBX::SaveDictionaryElement(const TDictionaryElementPtr &element)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            // A new entry of a dictionary's list may carry a temporary id below 0.
            if (element->Id <= 0) {
                // Replaces the temporary id, such as -3, on the element itself, so the INSERT and
                // the caller both see the final one.
                AssignNewId(element);
                q.SetSQL(QStringLiteral("INSERT INTO \"dictionary_element\"(\"id\",\"dictionary_id\",\"content\") "
                                        "values(:id,:dictionary_id,:content)"));
                q.ParamByName("id").SetInteger(element->Id);
                // A 0 means no dictionary, so the parameter is left unset and 0 is not written as
                // a reference.
                if (element->dictionary_id != 0)
                    q.ParamByName("dictionary_id").SetInteger(element->dictionary_id);
                q.ParamByName("content").SetString(element->content);
                q.ExecSQL();
            } else {
                // Goes through the same check that stamped the element in GetDictionary. Only
                // content is written: a changed dictionary_id on an existing element is not saved.
                DictionaryElementCheck().Update(
                    q, QStringLiteral("UPDATE \"dictionary_element\" SET \"content\"=:content WHERE \"id\"=:id"),
                    *element, [&](TFbQuery &query) {
                        query.ParamByName("content").SetString(element->content);
                        query.ParamByName("id").SetInteger(element->Id);
                    });
            }
        },
        TWriteStart::BeforeGuard);
    // Reached only when the write did not throw, so an element whose save failed keeps its
    // Modified mark.
    element->Modified = false;
    return element;
}

// Removes the element and its rows in contrah_to_dict_elem in one transaction, so that no link is
// left pointing at a deleted element.
void TDataDaoImplIBX::DeleteDictionaryElement(int elementId)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            q.SetSQL(QStringLiteral("DELETE from \"dictionary_element\" where \"id\"=:id;"));
            q.ParamByName("id").SetInteger(elementId);
            q.ExecSQL();
            q.SetSQL(QStringLiteral(
                "DELETE FROM \"contrah_to_dict_elem\" where \"dictionary_element_id\"=:dictionary_element_id"));
            q.ParamByName("dictionary_element_id").SetInteger(elementId);
            q.ExecSQL();
        },
        TWriteStart::BeforeGuard);
}

// ================================================================ decrees

void TDataDaoImplIBX::GetDecreeList(TDecreeList &result)
{
    // Decrees already cached are refilled in place, so that the waste codes
    // and entries holding them see the new values.
    QHash<int, TDecreePtr> cached;
    for (const auto &decree : CachedList<TDecree>(clkDecrees))
        cached.insert(decree->Id, decree);

    // Rows are collected here and handed over at the end, so a failed read leaves the caller's
    // list as it was.
    TDecreeList list;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"decree\" ORDER BY \"id\";"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int id = q->FieldByName("id").AsInteger();
        // QHash returns a null pointer for an absent id, which marks a new decree. With 4 and 5
        // cached and 5 and 6 in the table, the result holds the existing object for 5 and a new
        // one for 6, while 4 is left out.
        TDecreePtr decree = cached.value(id);
        if (!decree) {
            decree = std::make_shared<TDecree>();
            decree->Id = id;
        }
        decree->recycling_method = CachedRecyclingMethod(q->FieldByName("r_method_id").AsInteger());
        decree->disposal_method = CachedDisposalMethod(q->FieldByName("d_method_id").AsInteger());
        const int wasteCodeId = q->FieldByName("wastecode_id").AsInteger();
        // The waste code id is kept only if that code is in the cache; otherwise 0 is stored, so a
        // non-zero value could be resolved at the time of reading.
        decree->wastecode_id = CachedWasteCode(wasteCodeId) ? wasteCodeId : 0;
        decree->lp = q->FieldByName("lp").AsString();
        decree->description = q->FieldByName("description").AsString();
        decree->decree_type = q->FieldByName("decree_type").AsInteger();
        list.push_back(decree);
    }
    result = std::move(list);
}
