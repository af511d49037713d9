// The general object: installations, their types and processing types, and
// the processing schemes with their output elements.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDaoImplIBX.h"

#include "BeanTables.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "Utf8Text.h"

namespace {

// Gives the cached product lookup the plain form of a function of the id, as ResolvedReference
// takes it below for schemes and for output elements.
TProductPtr LookupProduct(int id)
{
    return LookupCachedBean<TProduct>(clkProducts, id);
}

} // namespace

// ================================================================ installations

void TDataDaoImplIBX::InsertPlantType(const TPlantTypePtr &type)
{
    TFbQuery &q = *m_updateQuery;
    // Both flags are copied before they are overwritten, because the rollback action must put back
    // what the bean had on entry. A type that came in with list_2008 false and list_2010 true is
    // inserted as true and false, and gets false and true back if the write is undone.
    const bool list2008 = type->list_2008, list2010 = type->list_2010;
    // A type typed in by a user belongs to the list used up to 2010.
    type->list_2008 = true;
    type->list_2010 = false;
    // Registered ahead of the insert, so a failure of the insert itself is covered too. The lambda
    // holds the pointer and the old flags by value, as it may run when the locals of this method
    // are gone.
    OnWriteRollback([type, list2008, list2010] {
        type->list_2008 = list2008;
        type->list_2010 = list2010;
    });
    InsertBean(PlantTypeTable(), q, type);
}

// SavePlant calls this inside its transaction for a custom type that already has an Id, whether or
// not the name changed. The statement leaves out custom, list_2008 and list_2010, so a change to
// them on the bean is not stored this way.
void TDataDaoImplIBX::UpdatePlantType(const TPlantType &type)
{
    // Only renamed, checked against the type list's read.
    TFbQuery &q = *m_updateQuery;
    static const QString update = QStringLiteral("UPDATE \"plant_type\" SET \"name\" = :name WHERE \"id\" = :id");
    ExecCheckedUpdate(PlantTypeTable(), q, PlantTypeTable().CheckedUpdate(q, update), type, [&](TFbQuery &query) {
        query.ParamByName("name").SetString(type.name);
        query.ParamByName("id").SetInteger(type.Id);
    });
}

// Id decides between insert and update, for the installation as for its type: 0 or less means not
// stored yet. A type with custom false is not written, and an installation without a type skips
// that step.
TPlantPtr TDataDaoImplIBX::SavePlant(const TPlantPtr &plant)
{
    TFbQuery &q = *m_updateQuery;
    const TPlantTypePtr &type = plant->plant_type;
    // Worked out before the transaction: once the insert has given the type its Id, the test Id <=
    // 0 would no longer tell a new type from an old one.
    const bool newType = type && type->custom && type->Id <= 0;
    // One transaction: a custom type is stored first (one stored before is
    // only renamed, so it is never made twice), then the installation; a
    // failure of either leaves neither.
    RunInWriteTransaction(
        [&] {
            if (type && type->custom) {
                if (newType)
                    InsertPlantType(type);
                else
                    UpdatePlantType(*type);
            }
            if (plant->Id <= 0)
                InsertBean(PlantTable(), q, plant);
            else
                UpdateBean(PlantTable(), q, *plant);
        },
        TWriteStart::BeforeGuard);
    // Done after the transaction, not within it, so that a type whose insert was rolled back does
    // not turn up in the cached list.
    if (newType)
        AppendBean(CachedList<TPlantType>(clkPlantTypes), type);
    plant->Modified = false;
    return plant;
}

// An empty result means that the installation may be deleted; otherwise it is the refusal to show.
// DeletePlant does not call this method, so the caller has to ask here first.
QString TDataDaoImplIBX::CanDeletePlant(const TPlant &plant)
{
    // One row for each kind of use: a count query and the end of the sentence for it. A further
    // kind needs just another row, as long as its query keeps the parameter :plant_id and the
    // result column n, which the loop relies on.
    static const struct
    {
        const char *sql;
        const char *tail;
    } uses[] = {
        {"SELECT COUNT(*) AS n FROM \"keo_element\" AS keoel INNER JOIN \"keo\" AS keo ON (keoel.\"keo_id\" = "
         "keo.\"id\" AND keoel.\"deleted\" = 0 AND keo.\"deleted\" = 0) WHERE keoel.\"plant_id\" = :plant_id",
         "</sel> została użyta w ewidencji."},
        {"SELECT COUNT(*) AS n FROM \"keo_element\" AS keoel INNER JOIN \"keo\" AS keo ON (keoel.\"keo_id\" = "
         "keo.\"id\" AND keoel.\"deleted\" = 0 AND keo.\"deleted\" = 0) LEFT JOIN \"part_nr\" AS pn ON "
         "keoel.\"part_nr_id\" = pn.\"id\" WHERE pn.\"plant_id\" = :plant_id",
         "</sel> została użyta w ewidencji."},
        {"SELECT COUNT(*) AS n FROM \"decision_element\" AS decel INNER JOIN \"decision\" AS decs ON "
         "(decel.\"decision_id\" = decs.\"id\" AND decel.\"deleted\" = 0 AND decs.\"deleted\" = 0) WHERE "
         "(decel.\"r_plant_id\" = :plant_id) OR (decel.\"p_plant_id\" = :plant_id) OR (decel.\"d_plant_id\" = "
         ":plant_id)",
         "</sel> została użyta w decyzji."},
        // The permit editor keeps the installations of its lines here.
        {"SELECT COUNT(*) AS n FROM \"decision_code_element\" AS el INNER JOIN \"decision_code\" AS code ON "
         "(el.\"decision_code_id\" = code.\"id\" AND el.\"deleted\" = 0 AND code.\"deleted\" = 0) INNER JOIN "
         "\"decision\" AS decs ON (code.\"decision_id\" = decs.\"id\" AND decs.\"deleted\" = 0) WHERE "
         "el.\"plant_id\" = :plant_id",
         "</sel> została użyta w decyzji."},
        {"SELECT COUNT(*) AS n FROM \"kep_managed\" AS kepel INNER JOIN \"kep\" AS kep ON (kepel.\"kep_id\" = "
         "kep.\"id\" AND kepel.\"deleted\" = 0 AND kep.\"deleted\" = 0) WHERE kepel.\"plant_id\" = :plant_id",
         "</sel> została użyta w karcie ewidencji pojazdu."},
        {"SELECT COUNT(*) AS n FROM \"commune_info_to_plant\" AS ctp INNER JOIN \"commune_info\" AS ci ON "
         "ctp.\"commune_info_id\" = ci.\"id\" INNER JOIN \"department\" AS dep ON ci.\"department_id\" = dep.\"id\" "
         "WHERE ctp.\"plant_id\" = :plant_id AND ci.\"deleted\" = 0 AND dep.\"deleted\" = 0",
         "</sel> została użyta jako instalacja w gminie."},
    };
    // Every check runs; the refusal names the last use found.
    QString refusal;
    TPooledQuery q;
    for (const auto &use : uses) {
        q->SetSQL(QString::fromUtf8(use.sql));
        q->ParamByName("plant_id").SetInteger(plant.Id);
        q->Open();
        // A later hit overwrites an earlier one: an installation found by the first query and by
        // the third ends up with the permit text. The opening sel tag stands here, the closing one
        // at the start of each tail.
        if (q->FieldByName("n").AsInteger() > 0)
            refusal = S("Nie można usunąć. Instalacja <sel>") + plant.shortname + S(use.tail);
        q->Close();
    }
    return refusal;
}

void TDataDaoImplIBX::DeletePlant(const TPlant &plant)
{
    DeleteByFlag("plant", plant.Id);
}

namespace {
// The values of a row into the bean; the types come from the caches.
void FillPlant(TDataDaoImplIBX &general, TPlant &plant, const TPlant &row)
{
    // Id, department and Loaded are not set here; GetCompanyPlantList and GetPlant see to the
    // department themselves. A new column of the bean has to be copied here too, or beans reused
    // from the cache would keep its old value.
    plant.name = row.name;
    plant.shortname = row.shortname;
    plant.kind = row.kind;
    plant.capacity = row.capacity;
    plant.decision_limit = row.decision_limit;
    const auto type = [&general](int id) { return general.LookupPlantType(id); };
    plant.plant_type = ResolvedReference(row.plant_type, type);
    plant.plant_type_2010 = ResolvedReference(row.plant_type_2010, type);
    plant.plant_processing_type = ResolvedReference(row.plant_processing_type, CachedPlantProcessingType);
}
} // namespace

// Fills the list of one department and also replaces the two cached lists split by kind, which
// then hold the installations of the department asked for last.
void TDataDaoImplIBX::GetPlantList(const TDepartment &department, TPlantList &result)
{
    // The query has a block of its own and is released before the lookups in FillPlant start,
    // since a lookup may have to read from the database itself.
    TPlantList rows;
    {
        TPooledQuery q;
        q->SetSQL(PlantTable().SelectSql() + QStringLiteral(" WHERE \"department_id\" = :department_id AND "
                                                            "\"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->Open();
        PlantTable().ReadAll(*q, rows);
    }
    TPlantList list = ReuseCachedBeans(rows, CachedList<TPlant>(clkPlants));
    // The lists run in parallel: list[i] is the bean for rows[i]. Neither may be sorted or
    // filtered before this loop.
    for (std::size_t i = 0; i < list.size(); ++i)
        FillPlant(*this, *list[i], *rows[i]);
    TPlantList processing, other;
    // Kind 0 counts as processing, any other value as other: the kinds 0, 2, 0 give two
    // installations in the first list and one in the second, still in id order.
    for (const auto &plant : list)
        (plant->kind == 0 ? processing : other).push_back(plant);
    CachedProcessingPlantList() = std::move(processing);
    CachedOtherPlantList() = std::move(other);
    result = std::move(list);
}

// Covers the live departments of the whole company. Unlike GetPlantList it hands out the beans
// just read and leaves the cached lists alone. As the result can mix departments, each bean gets
// its own resolved.
void TDataDaoImplIBX::GetCompanyPlantList(const TCompany &company, TPlantList &result)
{
    TPlantList rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + PlantTable().SelectList(QLatin1StringView("p")) +
                  QStringLiteral(" FROM \"plant\" AS p JOIN \"department\" AS dep ON p.\"department_id\" = "
                                 "dep.\"id\" WHERE dep.\"company_id\" = :company_id AND p.\"deleted\" = 0 AND "
                                 "dep.\"deleted\" = 0 ORDER BY p.\"id\""));
        q->ParamByName("company_id").SetInteger(company.Id);
        q->Open();
        PlantTable().ReadAll(*q, rows);
    }
    for (const auto &plant : rows) {
        // The bean is its own source here, so a temporary copy keeps the values as read while
        // FillPlant overwrites the fields.
        FillPlant(*this, *plant, TPlant(*plant));
        plant->department = ResolvedReference(plant->department, [this](int id) { return FindCachedDepartment(id); });
    }
    result = std::move(rows);
}

void TDataDaoImplIBX::GetPlantTypeList(TPlantTypeList &result)
{
    TPlantTypeList rows;
    {
        TPooledQuery q;
        q->SetSQL(PlantTypeTable().SelectSql() + QStringLiteral(" ORDER BY \"id\""));
        q->Open();
        PlantTypeTable().ReadAll(*q, rows);
    }
    // Known types are refreshed field by field instead of being replaced, since installations
    // point to these objects through plant_type and would otherwise be left with outdated ones.
    TPlantTypeList list = ReuseCachedBeans(rows, CachedList<TPlantType>(clkPlantTypes));
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->name = rows[i]->name;
        list[i]->custom = rows[i]->custom;
        list[i]->list_2008 = rows[i]->list_2008;
        list[i]->list_2010 = rows[i]->list_2010;
    }
    // Sorting has to wait for the copy loop, which pairs both lists by position; sorted earlier,
    // types would receive each other's names.
    OrderBeansByDisplayName<TPlantType>(list, TPlantType::Compare);
    result = std::move(list);
}

void TDataDaoImplIBX::GetPlantProcessingTypeList(TPlantProcessingTypeList &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(PlantProcessingTypeTable().SelectSql() + QStringLiteral(" ORDER BY \"id\""));
    q->Open();
    PlantProcessingTypeTable().ReadAll(*q, result);
}

// Works from the Id of the bean alone. Without a matching row the bean stays as it was and Loaded
// is not set. The query does not ask for the deleted flag, so a deleted installation is read as
// well.
void TDataDaoImplIBX::GetPlant(TPlant &plant)
{
    TPlant row;
    bool found = false;
    {
        TPooledQuery q;
        q->SetSQL(PlantTable().SelectSql() + QStringLiteral(" WHERE \"id\" = :id"));
        q->ParamByName("id").SetInteger(plant.Id);
        q->Open();
        if (!q->Eof()) {
            PlantTable().Read(*q, row);
            found = true;
        }
    }
    if (!found)
        return;
    // Kind and types are read too: a bean filled here and saved later keeps them.
    FillPlant(*this, plant, row);
    plant.department = ResolvedReference(row.department, [this](int id) { return FindCachedDepartment(id); });
    plant.Loaded = true;
}

void TDataDaoImplIBX::GetPlantCommuneList(const TPlant &plant, TCommuneList &result)
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    // DISTINCT is needed because several departments can tie the same commune to the installation.
    // The conditions on ci and dep also drop the rows for which the left joins found no partner.
    ReadResolvedCommunes(
        QStringLiteral(
            "SELECT DISTINCT ci.\"voivodship_id\", ci.\"poviat_id\", ci.\"commune_id\" FROM \"commune_info_to_plant\" "
            "AS ctp LEFT JOIN \"commune_info\" AS ci ON ctp.\"commune_info_id\" = ci.\"id\" LEFT JOIN \"department\" "
            "AS dep ON ci.\"department_id\" = dep.\"id\" WHERE ci.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
            "dep.\"company_id\" = :company_id AND ctp.\"plant_id\" = :plant_id"),
        [&](TFbQuery &q) {
            q.ParamByName("company_id").SetInteger(company ? company->Id : 0);
            q.ParamByName("plant_id").SetInteger(plant.Id);
        },
        result);
}

// ================================================================ processing schemes

namespace {
// The references of a scheme row resolved in the caches (after the read:
// a lookup may reload).
void FillScheme(TDataDaoImplIBX &general, TProcessingScheme &scheme, const TProcessingScheme &row, bool companyPlants)
{
    const TCompanyPtr &current = WorkingContext().CurrentCompany;
    // A scheme of the current company shares that object, others keep the reference as read. With
    // current Id 7, a row of company 7 gets the current company and a row of company 9 its own
    // reference.
    scheme.company = row.company && current && current->Id == row.company->Id ? current : row.company;
    scheme.name = row.name;
    scheme.wastecode = ResolvedReference(row.wastecode, CachedWasteCode);
    scheme.zseie = ResolvedReference(row.zseie, CachedZseie);
    scheme.scheme_type = row.scheme_type;
    scheme.method_type = row.method_type;
    scheme.processing_type = row.processing_type;
    scheme.recycling_method = ResolvedReference(row.recycling_method, CachedRecyclingMethod);
    scheme.disposal_method = ResolvedReference(row.disposal_method, CachedDisposalMethod);
    // The list of one department passes false and looks among its installations. The search by
    // commune passes true, since the installation may belong to another department of the company.
    scheme.plant = ResolvedReference(row.plant, [&general, companyPlants](int id) {
        return companyPlants ? general.LookupCompanyPlant(id) : general.LookupPlant(id);
    });
    scheme.product = ResolvedReference(row.product, LookupProduct);
    scheme.decree = ResolvedReference(row.decree, [&general](int id) { return general.LookupDecree(id); });
}
} // namespace

// The left join keeps schemes without an installation, whose p."department_id" is null: they
// appear whichever department is asked for. Schemes in an installation of another department are
// left out.
void TDataDaoImplIBX::GetProcessingSchemeList(const TCompany &company, const TDepartment &department,
                                              TProcessingSchemeList &result)
{
    TProcessingSchemeList rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + ProcessingSchemeTable().SelectList(QLatin1StringView("ps")) +
                  QStringLiteral(" FROM \"processing_scheme\" AS ps LEFT JOIN \"plant\" AS p ON ps.\"plant_id\" = "
                                 "p.\"id\" WHERE ps.\"company_id\" = :company_id AND ps.\"deleted\" = 0 AND "
                                 "(p.\"department_id\" = :dep_id OR p.\"department_id\" IS NULL) ORDER BY ps.\"id\""));
        q->ParamByName("company_id").SetInteger(company.Id);
        q->ParamByName("dep_id").SetInteger(department.Id);
        q->Open();
        ProcessingSchemeTable().ReadAll(*q, rows);
    }
    // Cached schemes are refreshed in place, paired with the rows by index. Their elements are not
    // touched here; GetProcessingSchemeElementList reads those.
    TProcessingSchemeList list = ReuseCachedBeans(rows, CachedList<TProcessingScheme>(clkProcessingSchemes));
    for (std::size_t i = 0; i < list.size(); ++i)
        FillScheme(*this, *list[i], *rows[i], false);
    result = std::move(list);
}

// communeInfo matters only when department is null; if both are null, the id 0 is bound. The beans
// returned are new ones, separate from the cached scheme list.
void TDataDaoImplIBX::GetMatchingProcessingSchemeList(const TCompany &company, const TDepartment *department,
                                                      const TCommuneInfo *communeInfo, const TWasteCode &wastecode,
                                                      int processingType, int schemeType, TProcessingSchemeList &result)
{
    TProcessingSchemeList rows;
    {
        TPooledQuery q;
        const QString select = QStringLiteral("SELECT ") + ProcessingSchemeTable().SelectList(QLatin1StringView("ps"));
        // Both statements end with this text. It starts with AND and closes with ORDER BY, so a
        // branch must leave its WHERE open and add this last. The brackets around the OR in the
        // department branch hold it together against these ANDs.
        const QString common =
            QStringLiteral(" AND ps.\"wastecode_id\" = :wastecode_id AND ps.\"processing_type\" = :processing_type AND "
                           "ps.\"scheme_type\" = :scheme_type AND ps.\"deleted\" = 0 ORDER BY ps.\"id\"");
        if (department) {
            // In an installation of the department, or outside installations.
            q->SetSQL(select +
                      QStringLiteral(" FROM \"processing_scheme\" AS ps LEFT JOIN \"plant\" AS p ON "
                                     "ps.\"plant_id\" = p.\"id\" WHERE ps.\"company_id\" = :company_id AND "
                                     "(p.\"department_id\" = :dep_id OR p.\"department_id\" IS NULL)") +
                      common);
            q->ParamByName("dep_id").SetInteger(department->Id);
        } else {
            // Only schemes whose installation serves the commune entry.
            q->SetSQL(select +
                      QStringLiteral(" FROM \"processing_scheme\" AS ps JOIN \"commune_info_to_plant\" AS "
                                     "citp ON citp.\"plant_id\" = ps.\"plant_id\" WHERE ps.\"company_id\" = "
                                     ":company_id AND citp.\"commune_info_id\" = :commune_info_id") +
                      common);
            q->ParamByName("commune_info_id").SetInteger(communeInfo ? communeInfo->Id : 0);
        }
        q->ParamByName("company_id").SetInteger(company.Id);
        q->ParamByName("wastecode_id").SetInteger(wastecode.Id);
        q->ParamByName("processing_type").SetInteger(processingType);
        q->ParamByName("scheme_type").SetInteger(schemeType);
        q->Open();
        ProcessingSchemeTable().ReadAll(*q, rows);
    }
    for (const auto &scheme : rows)
        FillScheme(*this, *scheme, TProcessingScheme(*scheme), !department);
    result = std::move(rows);
}

void TDataDaoImplIBX::SaveProcessingScheme(const TProcessingSchemePtr &scheme)
{
    TFbQuery &q = *m_updateQuery;
    // Kept from before the insert, because the scheme has its Id afterwards and the element loop
    // still has to know that it was new.
    const bool inserting = scheme->Id <= 0;
    RunInWriteTransaction(
        [&] {
            if (inserting)
                InsertBean(ProcessingSchemeTable(), q, scheme);
            else
                UpdateBean(ProcessingSchemeTable(), q, *scheme);
        },
        TWriteStart::BeforeGuard);
    // Each element in a write of its own: a failure leaves the scheme and the
    // elements before it stored.
    for (const auto &element : scheme->elements) {
        // A new scheme has no stored elements to remove. The skip also keeps
        // StoreProcessingSchemeElement from flagging a row when a deleted element still carries an
        // Id, say 12.
        if (inserting && element->Deleted)
            continue;
        StoreProcessingSchemeElement(*scheme, element);
    }
    // The scheme now holds what is stored.
    std::erase_if(scheme->elements, [](const auto &element) { return element->Deleted; });
    // Not reached when a write throws: the scheme then keeps its flag and its deleted elements,
    // and can be saved again.
    scheme->Modified = false;
}

// Deleted and Id choose the write: deleted with Id 12 is flagged, deleted with Id 0 needs no
// write, live with Id 12 is updated, live with Id 0 is inserted. The scheme must be stored first,
// as a new element takes its Id.
void TDataDaoImplIBX::StoreProcessingSchemeElement(const TProcessingScheme &scheme,
                                                   const TProcessingSchemeElementPtr &element)
{
    TFbQuery &q = *m_updateQuery;
    if (element->Deleted) {
        // An element never stored needs nothing.
        if (element->Id > 0)
            RunInWriteTransaction(
                [&] {
                    // The row stays in the table. Reads such as GetProcessingSchemeElementList ask
                    // for "deleted" = 0 and no longer find it.
                    q.SetSQL(
                        QStringLiteral("UPDATE \"processing_scheme_element\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
                    q.ParamByName("id").SetInteger(element->Id);
                    q.ExecSQL();
                },
                TWriteStart::BeforeGuard);
    } else if (element->Id > 0) {
        RunInWriteTransaction([&] { UpdateBean(ProcessingSchemeElementTable(), q, *element); },
                              TWriteStart::BeforeGuard);
    } else {
        RunInWriteTransaction(
            [&] {
                // Set right before the insert, as a new scheme has its Id only since its own
                // write; the element is later found by this value.
                element->scheme_id = scheme.Id;
                InsertBean(ProcessingSchemeElementTable(), q, element);
            },
            TWriteStart::BeforeGuard);
    }
    element->Modified = false;
}

QString TDataDaoImplIBX::CanDeleteProcessingScheme(const TProcessingScheme &scheme)
{
    // The entries that applied the scheme keep pointing to it: a deleted
    // scheme would leave them naming a scheme no list shows.
    static const char *const uses[] = {
        "SELECT COUNT(*) AS n FROM \"keo_element\" AS el INNER JOIN \"keo\" AS k ON el.\"keo_id\" = k.\"id\" "
        "WHERE el.\"scheme_id\" = :scheme_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0",
        "SELECT COUNT(*) AS n FROM \"kep_managed\" AS el INNER JOIN \"kep\" AS k ON el.\"kep_id\" = k.\"id\" "
        "WHERE el.\"scheme_id\" = :scheme_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0",
        "SELECT COUNT(*) AS n FROM \"kezseie_collected\" AS el INNER JOIN \"kezseie\" AS k ON el.\"kezseie_id\" = "
        "k.\"id\" WHERE el.\"scheme_id\" = :scheme_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0",
        "SELECT COUNT(*) AS n FROM \"kezseie_managed\" AS el INNER JOIN \"kezseie\" AS k ON el.\"kezseie_id\" = "
        "k.\"id\" WHERE el.\"scheme_id\" = :scheme_id AND el.\"deleted\" = 0 AND k.\"deleted\" = 0",
    };
    TPooledQuery q;
    for (const char *use : uses) {
        q->SetSQL(QString::fromUtf8(use));
        q->ParamByName("scheme_id").SetInteger(scheme.Id);
        q->Open();
        const bool used = q->FieldByName("n").AsInteger() > 0;
        q->Close();
        // The first use found ends the search, unlike in CanDeletePlant: the refusal is worded the
        // same for each table, so further queries could not change it.
        if (used)
            return S("Nie można usunąć. Schemat <sel>") + scheme.name + S("</sel> został użyty w ewidencji.");
    }
    return {};
}

void TDataDaoImplIBX::DeleteProcessingScheme(const TProcessingScheme &scheme)
{
    DeleteByFlag("processing_scheme", scheme.Id);
}

// Replaces the elements of the scheme with the stored ones, so changes to them that were not saved
// are lost.
void TDataDaoImplIBX::GetProcessingSchemeElementList(TProcessingScheme &scheme)
{
    // The processing methods of the code, at hand for the scheme editor.
    if (scheme.wastecode)
        LoadWasteCodeDecrees(*scheme.wastecode);
    // Filled apart from the scheme and moved in at the end: if the read throws, the scheme keeps
    // the elements it had.
    TProcessingSchemeElementList elements;
    {
        TPooledQuery q;
        q->SetSQL(ProcessingSchemeElementTable().SelectSql() +
                  QStringLiteral(" WHERE \"scheme_id\" = :scheme_id AND \"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("scheme_id").SetInteger(scheme.Id);
        q->Open();
        ProcessingSchemeElementTable().ReadAll(*q, elements);
    }
    for (const auto &element : elements) {
        element->wastecode = ResolvedReference(element->wastecode, CachedWasteCode);
        element->product = ResolvedReference(element->product, LookupProduct);
    }
    scheme.elements = std::move(elements);
}
