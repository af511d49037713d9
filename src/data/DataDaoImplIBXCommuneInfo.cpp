// The general object: commune entries of communal departments, their
// agglomerations, and the checks before an entry or one of its installations goes.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDaoImplIBX.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "ProgramUtils.h"

namespace {

// An agglomeration's name, checked against the commune entry's read.
const TRowCheck &AgglomerationCheck()
{
    // A function-local static is built on the first call and then shared. GetCommuneInfo stamps
    // each agglomeration through it and SaveCommuneInfo updates through it, so both sides work
    // from the same table name and column list.
    static const TRowCheck check("commune_agglomeration", {"name"});
    return check;
}

QString CommuneInfoText(const char *text)
{
    // The Polish literals in this file hold multi-byte UTF-8 letters. Decoding them as Latin-1, as
    // is done for the plain column names, would turn each such letter into several wrong
    // characters.
    return QString::fromUtf8(text);
}

// The row as the program writes it; department and period never change.
const TBeanTable<TCommuneInfo> &CommuneInfoTable()
{
    using T = TBeanTable<TCommuneInfo>;
    // This one mapping supplies the SELECT of both entry reads and is what SaveCommuneInfo inserts
    // and updates with, so a new column is added here once. The "deleted" column is not mapped,
    // which is why the reads name it in their own WHERE text. Agglomerations live in another table
    // and are read and written by separate statements below.
    static const T table("commune_info",
                         {
                             T::Key<&TCommuneInfo::Id>("id"),
                             T::Column<&TCommuneInfo::other_nr>("other_nr"),
                             T::Column<&TCommuneInfo::household_nr>("household_nr"),
                             T::Column<&TCommuneInfo::ozb_nr>("ozb_nr"),
                             T::Column<&TCommuneInfo::voivodship>("voivodship_id"),
                             T::Column<&TCommuneInfo::poviat>("poviat_id"),
                             T::Column<&TCommuneInfo::commune>("commune_id"),
                             T::Column<&TCommuneInfo::department>("department_id", bcfInsertOnly),
                             T::Column<&TCommuneInfo::period>("period_id", bcfInsertOnly),
                             T::Column<&TCommuneInfo::decision>("decision_id"),
                             T::Column<&TCommuneInfo::commune_type>("commune_type"),
                             T::Column<&TCommuneInfo::register_number>("register_number"),
                             T::Column<&TCommuneInfo::recipient>("recipient"),
                             T::Column<&TCommuneInfo::number_ozb>("number_ozb"),
                             T::Column<&TCommuneInfo::name>("name"),
                             T::Column<&TCommuneInfo::street>("street"),
                             T::Column<&TCommuneInfo::flat_nr>("flat_nr"),
                             T::Column<&TCommuneInfo::house_nr>("house_nr"),
                             T::Column<&TCommuneInfo::postal_code>("postal_code"),
                             T::Column<&TCommuneInfo::city>("city"),
                             T::Column<&TCommuneInfo::nip>("nip"),
                             T::Column<&TCommuneInfo::regon>("regon"),
                             T::Column<&TCommuneInfo::bdo_number>("bdo_number"),
                             T::Column<&TCommuneInfo::ook_calculate_properties>("ook_calculate_properties"),
                             T::Column<&TCommuneInfo::ozb_calculate_properties>("ozb_calculate_properties"),
                             T::Column<&TCommuneInfo::calculate_bio_mass>("calculate_bio_mass"),
                             T::Column<&TCommuneInfo::calculate_recycling>("calculate_recycling"),
                             T::Column<&TCommuneInfo::recycling_type>("recycling_type"),
                             T::Column<&TCommuneInfo::recycling_kpg>("recycling_kpg"),
                             T::Column<&TCommuneInfo::recycling_fee>("recycling_fee"),
                             T::Column<&TCommuneInfo::citizens_count>("citizens_count"),
                             T::Column<&TCommuneInfo::villagers_count>("villagers_count"),
                             T::Column<&TCommuneInfo::recycling_type_2016>("recycling_type_2016"),
                             T::Column<&TCommuneInfo::recycling_kpg_2016>("recycling_kpg_2016"),
                             T::Column<&TCommuneInfo::recycling_fee_2016>("recycling_fee_2016"),
                             T::Column<&TCommuneInfo::community_kpo_owner_d_type>("community_kpo_owner_d_type"),
                             T::Column<&TCommuneInfo::com_rec_kpo_owner_d_type>("com_rec_kpo_owner_d_type"),
                             T::Column<&TCommuneInfo::psz_given_kpo_owner_d_type>("psz_given_kpo_owner_d_type"),
                             T::Column<&TCommuneInfo::com_given_kpo_owner_d_type>("com_given_kpo_owner_d_type"),
                             T::Column<&TCommuneInfo::custom_kpo_patterns>("custom_kpo_patterns"),
                             T::Column<&TCommuneInfo::pszok_keo_type>("pszok_keo_type"),
                             T::Column<&TCommuneInfo::pattern_pszok_received>("pattern_pszok_received"),
                             T::Column<&TCommuneInfo::pattern_pszok_given>("pattern_pszok_given"),
                             T::Column<&TCommuneInfo::pattern_communal_received>("pattern_communal_received"),
                             T::Column<&TCommuneInfo::pattern_communal_given>("pattern_communal_given"),
                         });
    return table;
}

// The department bean of an id: the current one when it is that, else a cached one.
TDepartmentPtr DepartmentOfId(TDataDaoImplIBX &general, int id)
{
    // The working context's own bean is preferred so that entries of the current department point
    // to the very object the context holds. The null test comes first because there may be no
    // current department.
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    if (current && current->Id == id)
        return current;
    return general.FindCachedDepartment(id);
}

// The one row of a single-row read with its columns as texts; empty without one.
struct TRefusalRow
{
    // Kept apart from the texts because a row can be found whose columns are all empty; emptiness
    // of the values therefore says nothing about whether there was a row.
    bool found = false;
    QHash<QString, QString> texts;
    QHash<QString, QDateTime> dates;
};

// The caller sets the statement and binds its parameters first; this opens the query, copies the
// named columns and closes it again. Since the values are copied out, the same query can take its
// next statement while the returned row is still being put into a message. The names given here
// must match the column names or aliases of the SELECT, and they serve as the keys of the two
// hashes.
TRefusalRow FirstRow(TFbQuery &q, std::initializer_list<const char *> texts,
                     std::initializer_list<const char *> dates = {})
{
    TRefusalRow row;
    q.Open();
    // One row at most is read, which is why the statements passed here use FIRST 1. With no row
    // the hashes stay empty and a later value() gives an empty text or an invalid date.
    if (!q.Eof()) {
        row.found = true;
        for (const char *name : texts)
            row.texts.insert(QLatin1String(name), q.FieldByName(QLatin1StringView(name)).AsString());
        // Dates are kept as QDateTime instead of text so that the messages can format them with
        // DateCellText.
        for (const char *name : dates)
            row.dates.insert(QLatin1String(name), q.FieldByName(QLatin1StringView(name)).AsDateTime());
    }
    q.Close();
    return row;
}

// "Wykorzystano ją w sprawozdaniu ..." / "... W sprawozdaniu ...": the kind of
// report, its date and its department, each in its highlight.
QString SortingRestReportText(TDataDaoImplIBX &general, const QString &annual, const QString &semiannual,
                              const TRefusalRow &row)
{
    // The number is read back from its text: "0", an empty text or a missing key gives 0 and so
    // the semiannual wording, while "1" or another non-zero number gives the annual PSZOK wording.
    const bool pszok = row.texts.value(QStringLiteral("report_type")).toInt() != 0;
    // The id comes from the report, not from the entry being checked, so the message names the
    // department where the report was made. If the cache has no such department, the name is left
    // blank.
    const TDepartmentPtr department = general.FindCachedDepartment(row.texts.value(QStringLiteral("dep_id")).toInt());
    // The two opening phrases come from the caller because the deletion and removal checks begin
    // differently. The text ends right after the department without a full stop: one caller goes
    // on to name the installation, the other adds the stop itself.
    return (pszok ? annual + CommuneInfoText("\r\no zebranych odpadach na PSZOK ")
                  : semiannual + CommuneInfoText("\r\no odebranych odpadach komunalnych ")) +
           CommuneInfoText("z dnia <sel>") + DateCellText(row.dates.value(QStringLiteral("report_date"))) +
           CommuneInfoText("</sel> w oddziale <sel>") + (department ? department->name.text() : QString()) +
           CommuneInfoText("</sel>");
}

// The live sorting remainders of a live report (live department) of the
// commune whose installation no other live entry of the commune (in a live
// department) lists; `plantCondition` narrows them further.
QString SortingRestUseSql(const char *plantCondition)
{
    // The conditions on ci1 and ci_dep stand in the ON clauses, so a listing that fails them stays
    // in its group with a null ci_dep id, and COUNT skips nulls. Suppose entry 7 is checked and
    // installation 5 is listed by entries 7 and 9 of the same commune, 9 being live in a live
    // department: the count is 1 and the group is dropped. If just 7 lists it, the count is 0 and
    // the remainder is found. An installation no entry lists gives a null plant_id, which IN does
    // not match. Moving the conditions to a WHERE would lose the zero-count groups.
    return QStringLiteral(
               "SELECT FIRST 1 cr.\"report_type\", cr.\"date\" AS report_date, cr.\"department_id\" AS dep_id, "
               "pl.\"shortname\" AS plant_name FROM \"communal_report_sorting_rest\" AS crsr JOIN "
               "\"communal_report\" AS cr ON crsr.\"communal_report_id\" = cr.\"id\" AND cr.\"deleted\" = 0 JOIN "
               "\"department\" AS dep ON cr.\"department_id\" = dep.\"id\" AND dep.\"deleted\" = 0 JOIN "
               "\"commune_info\" AS ci ON cr.\"commune_info_id\" = ci.\"id\" AND ci.\"commune_id\" = :commune_id "
               "JOIN \"plant\" AS pl ON crsr.\"plant_id\" = pl.\"id\" WHERE crsr.\"deleted\" = 0 AND ") +
           QLatin1String(plantCondition) +
           QStringLiteral(
               " AND crsr.\"plant_id\" IN (SELECT ctp.\"plant_id\" FROM \"plant\" AS p LEFT JOIN "
               "\"commune_info_to_plant\" AS ctp ON p.\"id\" = ctp.\"plant_id\" LEFT JOIN \"commune_info\" AS ci1 "
               "ON ctp.\"commune_info_id\" = ci1.\"id\" AND ci1.\"deleted\" = 0 AND ci1.\"id\" <> :commune_info_id "
               "AND ci1.\"commune_id\" = :commune_id LEFT JOIN \"department\" AS ci_dep ON ci1.\"department_id\" = "
               "ci_dep.\"id\" AND ci_dep.\"deleted\" = 0 GROUP BY ctp.\"plant_id\" HAVING COUNT(ci_dep.\"id\") = 0)");
}

// An entry without a commune gives 0, so the checks below can bind the result without testing the
// pointer.
int CommuneIdOf(const TCommuneInfo &info)
{
    return info.commune ? info.commune->Id : 0;
}

} // namespace

TMappedTables CommuneInfoMappedTables()
{
    // Just commune_info is handed out, since commune_agglomeration has no bean table here and is
    // handled with hand-written SQL.
    return {MappedTable(CommuneInfoTable())};
}

// ================================================================ reads

void TDataDaoImplIBX::GetCommuneInfoList(const TDepartment &department, TCommuneInfoList &result)
{
    // Entries are kept per department and period. Without a current period the query is bound with
    // period 0 instead of being skipped.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    TCommuneInfoList rows;
    {
        // The block ends the pooled query before the cache work that follows, so no cursor stays
        // open while beans are being matched and resolved.
        TPooledQuery q;
        q->SetSQL(CommuneInfoTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                                 "\"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->Open();
        CommuneInfoTable().ReadAll(*q, rows);
    }
    // Cards and transfer cards hold the cached entries: those stay the same objects.
    TCommuneInfoList list = ReuseCachedBeans(rows, CachedList<TCommuneInfo>(clkCommuneInfos));
    // Resolved once before the loop, as the query returned rows of this one department and they
    // all share the same owner.
    const TDepartmentPtr owner = DepartmentOfId(*this, department.Id);
    // The list and the rows are walked with one index, so list[i] has to be the bean that stands
    // for rows[i]. Filtering or sorting either of them before this loop would write one entry's
    // values into another.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TCommuneInfo &info = *list[i];
        const TCommuneInfo &row = *rows[i];
        info.department = owner;
        // The references in the row serve here just for their ids, with 0 for an absent one.
        // ResolveUnits fills the entry's three references from those ids.
        ResolveUnits(row.voivodship ? row.voivodship->Id : 0, row.poviat ? row.poviat->Id : 0, CommuneIdOf(row),
                     info.voivodship, info.poviat, info.commune);
        info.commune_type = row.commune_type;
        info.pszok_keo_type = row.pszok_keo_type;
        info.community_kpo_owner_d_type = row.community_kpo_owner_d_type;
        info.com_rec_kpo_owner_d_type = row.com_rec_kpo_owner_d_type;
        info.psz_given_kpo_owner_d_type = row.psz_given_kpo_owner_d_type;
        info.com_given_kpo_owner_d_type = row.com_given_kpo_owner_d_type;
    }
    // Sorting waits until the loop is done, both because it would break the pairing by index and
    // because the beans should carry their refreshed values by then.
    OrderBeansByDisplayName(list);
    result = std::move(list);
}

void TDataDaoImplIBX::GetCommuneInfo(const TCommuneInfoPtr &info)
{
    // Screens showing the entry choose among the installations of the whole company.
    ReloadCachedList(clkCompanyPlants);
    // The row is read into a local bean first. When the id has no row, the method leaves the
    // caller's entry as it was, including its Loaded flag, though the installations have already
    // been reloaded. The query does not look at "deleted", so an entry flagged as deleted is still
    // read.
    TCommuneInfo row;
    bool found = false;
    {
        TPooledQuery q;
        q->SetSQL(CommuneInfoTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(info->Id);
        q->Open();
        if (!q->Eof()) {
            CommuneInfoTable().Read(*q, row);
            found = true;
        }
    }
    if (!found)
        return;
    // Every column of the row; the references then come from the caches. The
    // period is not read: the caller's stays.
    TCommuneInfo &target = *info;
    // The whole-bean assignment below overwrites fields that do not come from the row as well, so
    // the period and the selection mark are put aside and restored afterwards.
    const TPeriodPtr period = target.period;
    const bool selected = target.Selected;
    // Assigning into the existing object, instead of replacing the pointer, lets every holder of
    // this entry see the new values. It also drops the old agglomerations, which are read again
    // below.
    target = row;
    ResolveUnits(row.voivodship ? row.voivodship->Id : 0, row.poviat ? row.poviat->Id : 0, CommuneIdOf(row),
                 target.voivodship, target.poviat, target.commune);
    target.period = period;
    // The department is taken from the working context and not from the row's department_id, so
    // the entry passed in has to belong to the department currently worked in.
    target.department = WorkingContext().CurrentDepartment;
    target.decision = row.decision ? FindCachedDecision(row.decision->Id) : nullptr;
    target.Selected = selected;
    // Loaded tells a fully read entry from one that just came with the list. Modified is cleared
    // because the bean now equals its row.
    target.Loaded = true;
    target.Modified = false;

    TAgglomerationList agglomerations;
    {
        TPooledQuery q;
        // The version column has to be part of this SELECT because the Stamp call below takes it
        // from the open query.
        q->SetSQL(QStringLiteral("SELECT \"id\", \"name\", ") + TRowCheck::VersionColumn() +
                  QStringLiteral(" FROM \"commune_agglomeration\" WHERE \"commune_info_id\"=:commune_info_id AND "
                                 "\"deleted\"=0"));
        q->ParamByName("commune_info_id").SetInteger(info->Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto agglomeration = std::make_shared<TAgglomeration>();
            agglomeration->Id = q->FieldByName("id").AsInteger();
            agglomeration->name = q->FieldByName("name").AsString();
            // Stamping must happen while the query stands on this agglomeration's row. It records
            // the state that the checked update in SaveCommuneInfo later compares against.
            AgglomerationCheck().Stamp(*q, *agglomeration);
            agglomeration->commune_info = info;
            agglomerations.push_back(agglomeration);
        }
    }
    // The new list replaces the old one whole, so agglomerations added to the bean but not yet
    // saved are gone after a reload.
    info->agglomerations = std::move(agglomerations);
}

void TDataDaoImplIBX::ReadResolvedCommunes(const QString &sql, const std::function<void(TFbQuery &)> &bind,
                                           TCommuneList &result)
{
    // The statement passed in must return voivodship_id, poviat_id and commune_id, and `bind` sets
    // whatever parameters it contains. The result is rebuilt from empty and not appended to.
    result.clear();
    struct TRow
    {
        int voivodship, poviat, commune;
    };
    // The ids are collected first and resolved after the query's block has ended, so the unit
    // lookups do not run inside an open read.
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        bind(*q);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("voivodship_id").AsInteger(), q->FieldByName("poviat_id").AsInteger(),
                            q->FieldByName("commune_id").AsInteger()});
    }
    for (const TRow &row : rows) {
        TVoivodshipPtr voivodship;
        TPoviatPtr poviat;
        TCommunePtr commune;
        ResolveUnits(row.voivodship, row.poviat, row.commune, voivodship, poviat, commune);
        // A row whose commune cannot be resolved is left out, so the result holds no null pointers
        // and may be shorter than the row set. Duplicates are not removed here; that is up to the
        // statement's DISTINCT.
        if (commune)
            result.push_back(commune);
    }
}

void TDataDaoImplIBX::GetCompanyCommuneList(TCommuneList &result)
{
    // Cleared before the company test so that the early return gives an empty list instead of the
    // caller's old content.
    result.clear();
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    if (!company)
        return;
    // DISTINCT works on the three ids together: a commune entered in two departments, or in three
    // periods of one department, still comes back once. The period is not restricted. The
    // conditions on dep in the WHERE also drop entries without a matching department, despite the
    // LEFT JOIN.
    ReadResolvedCommunes(
        QStringLiteral("SELECT DISTINCT ci.\"voivodship_id\", ci.\"poviat_id\", ci.\"commune_id\" "
                       "FROM \"commune_info\" AS ci LEFT JOIN \"department\" AS dep ON "
                       "ci.\"department_id\" = dep.\"id\" WHERE ci.\"deleted\" = 0 AND "
                       "dep.\"deleted\" = 0 AND dep.\"company_id\" = :company_id"),
        [&company](TFbQuery &q) { q.ParamByName("company_id").SetInteger(company->Id); }, result);
}

TCommuneInfoPtr TDataDaoImplIBX::LookupCommuneInfo(int id)
{
    // An id of 0 stands for no reference, so it is answered without going to the cache.
    if (id == 0)
        return nullptr;
    return LookupCachedBean<TCommuneInfo>(clkCommuneInfos, id);
}

// ================================================================ writes

void TDataDaoImplIBX::SaveCommuneInfo(const TCommuneInfoPtr &info)
{
    // The entry and its agglomerations in one write; none is ever removed here.
    TFbQuery &q = *m_updateQuery;
    // The Modified flags are cleared after this call and not inside it. If a statement throws,
    // they stay set and the entry still counts as unsaved.
    RunInRunningOrOwnWrite([&] {
        // The entry is written before its agglomerations because their INSERT binds info->Id, and
        // a new entry has no usable id until it has been inserted. An id of 0 or below marks a
        // bean as new.
        if (info->Id <= 0)
            InsertBean(CommuneInfoTable(), q, info);
        else
            UpdateBean(CommuneInfoTable(), q, *info);
        // Each agglomeration in the list is written, whether or not it is marked as modified. One
        // that was taken out of the list simply keeps its row unchanged.
        for (const TAgglomerationPtr &agglomeration : info->agglomerations) {
            agglomeration->commune_info = info;
            if (agglomeration->Id > 0) {
                // Just the name is updated. The row's commune_info_id is left alone, so saving
                // does not move an existing agglomeration to another entry. The update relies on
                // the stamp set when GetCommuneInfo read the row.
                AgglomerationCheck().Update(
                    q, QStringLiteral("UPDATE \"commune_agglomeration\" SET \"name\"=:name WHERE \"id\" = :id"),
                    *agglomeration, [&](TFbQuery &query) {
                        query.ParamByName("name").SetString(agglomeration->name);
                        query.ParamByName("id").SetInteger(agglomeration->Id);
                    });
            } else {
                // The id is assigned before the INSERT because the statement binds it explicitly.
                // From then on the bean takes the update branch on later saves.
                AssignNewId(agglomeration);
                // The literal 0 for "deleted" is needed for the row to be seen again, as
                // GetCommuneInfo reads agglomerations with "deleted"=0.
                q.SetSQL(QStringLiteral("INSERT INTO \"commune_agglomeration\" (\"id\", \"commune_info_id\", "
                                        "\"name\", \"deleted\") VALUES (:id, :commune_info_id, :name, 0)"));
                q.ParamByName("id").SetInteger(agglomeration->Id);
                q.ParamByName("commune_info_id").SetInteger(info->Id);
                q.ParamByName("name").SetString(agglomeration->name);
                q.ExecSQL();
            }
        }
    });
    for (const TAgglomerationPtr &agglomeration : info->agglomerations)
        agglomeration->Modified = false;
    info->Modified = false;
}

void TDataDaoImplIBX::DeleteCommuneInfo(const TCommuneInfo &info)
{
    // CanDeleteCommuneInfo is not called from here, so the caller has to ask it first. The entry's
    // agglomerations and its links to installations are not touched by this method.
    DeleteByFlag("commune_info", info.Id);
}

// ================================================================ usage checks

QString TDataDaoImplIBX::CanDeleteCommuneInfo(const TCommuneInfo &info)
{
    // The checks run in order and the first hit returns its refusal text for the user, so later
    // reasons stay unmentioned. Some checks go by the commune, and so also see records made under
    // its other entries, while others go by this entry's id alone.
    const int communeId = CommuneIdOf(info);
    const int departmentId = info.department ? info.department->Id : 0;
    // One pooled query serves all five checks. Each of them closes it before the next sets its own
    // statement, either directly or through FirstRow.
    TPooledQuery q;

    // 1. Records kept for the commune: collection entries of the department,
    //    register cards of any department, liquid-waste cards.
    static const char *const counts[] = {
        "SELECT COUNT(*) AS count1 FROM \"keo_element\" AS keoel INNER JOIN \"keo\" AS keo ON (keoel.\"keo_id\" = "
        "keo.\"id\" AND keoel.\"deleted\"=0 AND keo.\"deleted\"=0) WHERE keoel.\"commune_id\"=:commune_id AND "
        "keoel.\"type\" = 10 AND keo.\"department_id\"=:department_id",
        "SELECT COUNT(*) AS count1 FROM \"keo\" AS keo WHERE keo.\"deleted\"=0 AND keo.\"commune_id\"=:commune_id",
        "SELECT COUNT(*) AS count1 FROM \"ozb\" AS ozb WHERE ozb.\"deleted\"=0 AND ozb.\"commune_id\"=:commune_id",
    };
    for (const char *sql : counts) {
        q->SetSQL(QString::fromUtf8(sql));
        q->ParamByName("commune_id").SetInteger(communeId);
        // Just the first statement has this parameter. Looking for it in the text lets the three
        // share one loop, and a statement added to the array may use either form.
        if (QByteArray(sql).contains(":department_id"))
            q->ParamByName("department_id").SetInteger(departmentId);
        q->Open();
        // A COUNT without GROUP BY returns exactly one row even when nothing matches, so no Eof
        // test is needed before reading it.
        const int count = q->FieldByName("count1").AsInteger();
        q->Close();
        if (count > 0)
            return CommuneInfoText("Nie można usunąć gminy, dla której jest prowadzona ewidencja");
    }

    // 2. A live address of a live contract, in any department.
    q->SetSQL(QStringLiteral(
        "SELECT FIRST 1 contr.\"number\", addr.\"street\", addr.\"house_nr\", addr.\"flat_nr\", addr.\"postal_code\", "
        "addr.\"city\" FROM \"address\" AS addr JOIN \"contract\" AS contr ON contr.\"id\" = addr.\"contract_id\" "
        "WHERE addr.\"commune_id\" = :commune_id AND addr.\"deleted\" = 0 AND contr.\"deleted\" = 0"));
    q->ParamByName("commune_id").SetInteger(communeId);
    if (const TRefusalRow row = FirstRow(*q, {"number", "street", "house_nr", "flat_nr", "postal_code", "city"});
        row.found) {
        const auto text = [&row](const char *name) { return row.texts.value(QLatin1String(name)); };
        QString refusal = CommuneInfoText("Nie można usunąć gminy. Została użyta w umowie <sel>") + text("number") +
                          CommuneInfoText("</sel>, adres: <sel>") + text("street") + QLatin1Char(' ') +
                          text("house_nr") + QLatin1Char(' ');
        // The flat number is optional and brings its own slash and trailing space. House 12 with
        // flat 3 reads "12 /3 " before the postal code, and without a flat it reads "12 ", so the
        // spacing holds either way.
        if (!text("flat_nr").isEmpty())
            refusal += QLatin1Char('/') + text("flat_nr") + QLatin1Char(' ');
        return refusal + text("postal_code") + QLatin1Char(' ') + text("city") + CommuneInfoText("</sel>.");
    }

    // 3. A live report of a live department made for the entry.
    q->SetSQL(QStringLiteral("SELECT FIRST 1 cr.\"id\" FROM \"communal_report\" AS cr LEFT JOIN \"department\" AS "
                             "dep ON cr.\"department_id\" = dep.\"id\" WHERE cr.\"commune_info_id\" = :commune_info_id "
                             "AND cr.\"deleted\" = 0 AND dep.\"deleted\" = 0"));
    // This goes by the entry's id and not by its commune, so a report made for the same commune's
    // entry in another period does not stand in the way here.
    q->ParamByName("commune_info_id").SetInteger(info.Id);
    if (FirstRow(*q, {"id"}).found)
        return CommuneInfoText("Nie można usunąć gminy, dla której sporządzono sprawozdanie.");

    // 4. An installation of the entry used in processing the commune's waste.
    q->SetSQL(QStringLiteral(
        "SELECT FIRST 1 pl.\"shortname\" AS plant_name, keo.\"number\" AS keo_number FROM \"commune_info\" AS ci "
        "LEFT JOIN \"commune_info_to_plant\" AS ctp ON ci.\"id\" = ctp.\"commune_info_id\" LEFT JOIN \"plant\" AS pl "
        "ON ctp.\"plant_id\" = pl.\"id\" LEFT JOIN \"keo_element\" AS k_e ON (k_e.\"plant_id\" = pl.\"id\" AND "
        "k_e.\"commune_id\" = ci.\"commune_id\" AND k_e.\"deleted\" = 0) LEFT JOIN \"keo\" AS keo ON k_e.\"keo_id\" "
        "= keo.\"id\" LEFT JOIN \"department\" AS dep ON keo.\"department_id\" = dep.\"id\" WHERE "
        "ctp.\"commune_info_id\" = :commune_info_id AND pl.\"deleted\" = 0 AND keo.\"deleted\" = 0 AND "
        "dep.\"deleted\" = 0"));
    // The chain runs from the entry to its installations, then to card elements with the same
    // installation and the same commune, then to the card and its department. The WHERE conditions
    // reject the nulls of the LEFT JOINs, so only a complete chain counts. A card of another live
    // department is enough for a refusal.
    q->ParamByName("commune_info_id").SetInteger(info.Id);
    if (const TRefusalRow row = FirstRow(*q, {"plant_name", "keo_number"}); row.found)
        return CommuneInfoText("Nie można usunąć gminy. Instalacja <sel>") +
               row.texts.value(QStringLiteral("plant_name")) +
               CommuneInfoText("</sel> została użyta w przetwarzaniu na KEO <sel>") +
               row.texts.value(QStringLiteral("keo_number")) + CommuneInfoText("</sel>.");

    // 5. A sorting remainder of a report of the commune naming an installation
    //    that only this entry lists.
    q->SetSQL(SortingRestUseSql("1 = 1"));
    // The "1 = 1" condition leaves the installation open, so a remainder of any installation can
    // match. An installation that another live entry of the commune also lists does not block the
    // deletion, because the report is still covered by that entry.
    q->ParamByName("commune_id").SetInteger(communeId);
    q->ParamByName("commune_info_id").SetInteger(info.Id);
    if (const TRefusalRow row = FirstRow(*q, {"report_type", "dep_id", "plant_name"}, {"report_date"}); row.found)
        return SortingRestReportText(*this, CommuneInfoText("Nie można usunąć gminy. W sprawozdaniu rocznym"),
                                     CommuneInfoText("Nie można usunąć gminy. W sprawozdaniu półrocznym"), row) +
               CommuneInfoText("\r\nwykorzystano instalację <sel>") + row.texts.value(QStringLiteral("plant_name")) +
               CommuneInfoText("</sel>.");
    // An empty text is the answer for "may be deleted"; callers must test for emptiness.
    return {};
}

QString TDataDaoImplIBX::CanRemoveCommunePlant(const TPlant &plant, const TCommuneInfo &info)
{
    // The result works as in CanDeleteCommuneInfo: the first use found gives the refusal and an
    // empty text allows the removal. These texts speak of the installation without naming it, so
    // the caller has to make clear which one is meant.
    const int communeId = CommuneIdOf(info);
    // This is the entry's department, used by the third check. The second check binds the
    // department of the installation instead, and the two can differ. In both places a missing
    // department becomes 0.
    const int departmentId = info.department ? info.department->Id : 0;
    const auto entryText = [](const TRefusalRow &row) {
        // The helper closes a highlight that the text before it must have opened, and its trailing
        // space lets the next phrase follow directly. dateText below does the same for the date
        // and also ends the sentence.
        return row.texts.value(QStringLiteral("keo_number")) + CommuneInfoText("</sel> ");
    };
    const auto dateText = [](const TRefusalRow &row) {
        return DateCellText(row.dates.value(QStringLiteral("ke_date"))) + CommuneInfoText("</sel>.");
    };
    TPooledQuery q;
    // The first use of the installation by the statement; dep_id bound when it has one.
    const auto firstUse = [&](const QString &sql, std::initializer_list<const char *> texts, int depId = 0) {
        // Every statement passed here must contain :commune_id and :plant_id and return a ke_date
        // column. The fourth check does not fit, having an entry id to bind and a report date to
        // read, so it sets up the query itself.
        q->SetSQL(sql);
        q->ParamByName("commune_id").SetInteger(communeId);
        q->ParamByName("plant_id").SetInteger(plant.Id);
        // The department parameter is bound just when the statement names it. The first check has
        // none and leaves depId at its default, as it looks at the commune's cards in all
        // departments.
        if (sql.contains(QStringLiteral(":dep_id")))
            q->ParamByName("dep_id").SetInteger(depId);
        return FirstRow(*q, texts, {"ke_date"});
    };

    // 1. The commune's own management of its waste in the installation.
    if (const TRefusalRow row = firstUse(
            QStringLiteral("SELECT FIRST 1 keo.\"number\" AS keo_number, ke.\"date\" AS ke_date FROM \"keo\" AS "
                           "keo LEFT JOIN \"keo_element\" AS ke ON keo.\"id\" = ke.\"keo_id\" WHERE keo.\"communal\" "
                           "= -1 AND keo.\"commune_id\" = :commune_id AND ke.\"plant_id\" = :plant_id AND "
                           "ke.\"deleted\" = 0 AND keo.\"deleted\" = 0 AND ke.\"type\" = 16"),
            {"keo_number"});
        row.found)
        return CommuneInfoText("Została użyta w KEO: <sel>") + entryText(row) +
               CommuneInfoText("we własnym gospodarowaniu z dnia <sel>") + dateText(row);

    // 2. Processing of the commune's waste on cards of the installation's department.
    if (const TRefusalRow row = firstUse(
            QStringLiteral(
                "SELECT FIRST 1 keo.\"number\" AS keo_number, k_e.\"date\" AS ke_date, dep.\"name\" AS dep_name FROM "
                "\"keo_element\" AS k_e LEFT JOIN \"keo\" AS keo ON k_e.\"keo_id\" = keo.\"id\" LEFT JOIN "
                "\"department\" AS dep ON k_e.\"department_id\" = dep.\"id\" WHERE k_e.\"type\" in (3,4) AND "
                "k_e.\"plant_id\" = :plant_id AND k_e.\"commune_id\" = :commune_id AND k_e.\"deleted\" = 0 AND "
                "keo.\"department_id\" = :dep_id AND keo.\"deleted\" = 0"),
            {"keo_number", "dep_name"}, plant.department ? plant.department->Id : 0);
        row.found)
        return CommuneInfoText("Została użyta w oddziale <sel>") + row.texts.value(QStringLiteral("dep_name")) +
               CommuneInfoText("</sel> w KEO: <sel>") + entryText(row) +
               CommuneInfoText("w przetwarzaniu z dnia <sel>") + dateText(row);

    // 3. Communal waste moved to own management in the installation, on the
    //    commune's cards of the entry's department.
    if (const TRefusalRow row = firstUse(
            QStringLiteral("SELECT FIRST 1 keo.\"number\" AS keo_number, k_e.\"date\" AS ke_date FROM "
                           "\"keo_element\" AS k_e JOIN \"keo\" AS keo ON k_e.\"keo_id\" = keo.\"id\" WHERE "
                           "k_e.\"type\" = 19 AND k_e.\"plant_id\" = :plant_id AND k_e.\"deleted\" = 0 AND "
                           "keo.\"deleted\" = 0 AND keo.\"commune_id\" = :commune_id AND keo.\"department_id\" = "
                           ":dep_id"),
            {"keo_number"}, departmentId);
        row.found)
        return CommuneInfoText("Została użyta w KEO: <sel>") + entryText(row) +
               CommuneInfoText("w przesunięciu odpadów komunalnych do własnego gospodarowania z dnia <sel>") +
               dateText(row);

    // 4. A sorting remainder of a report of the commune naming it, while no
    //    other entry of the commune lists it.
    q->SetSQL(SortingRestUseSql("crsr.\"plant_id\" = :plant_id"));
    // The condition passed in adds :plant_id to the shared statement, so it has to be bound here
    // besides the two parameters the statement has by itself.
    q->ParamByName("commune_id").SetInteger(communeId);
    q->ParamByName("commune_info_id").SetInteger(info.Id);
    q->ParamByName("plant_id").SetInteger(plant.Id);
    if (const TRefusalRow row = FirstRow(*q, {"report_type", "dep_id", "plant_name"}, {"report_date"}); row.found)
        return SortingRestReportText(*this, CommuneInfoText("Wykorzystano ją w sprawozdaniu rocznym"),
                                     CommuneInfoText("Wykorzystano ją w sprawozdaniu półrocznym"), row) +
               QLatin1Char('.');
    // No use was found, so the installation may be taken off the entry.
    return {};
}
