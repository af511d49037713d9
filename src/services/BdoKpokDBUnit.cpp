#include "BdoKpokDBUnit.h"

#include "AppErrors.h"
#include "BdoKpoMirrorColumns.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ProgramUtils.h"

namespace {

const TBeanTable<TBdoKpok> &BdoKpokTable()
{
    using T = TBeanTable<TBdoKpok>;
    static const T table("bdo_kpok", [] {
        std::vector<TBeanColumn> columns = CommonKpoColumns<TBdoKpok>();
        columns.insert(columns.end(), {
                                          T::Column<&TBdoKpok::mode>("mode", bcfInsertOnly),
                                          T::Column<&TBdoKpok::commune>("commune_id"),
                                          T::Column<&TBdoKpok::commune_area>("commune_area"),
                                          T::Column<&TBdoKpok::contract_kind>("contract_kind"),
                                          T::Column<&TBdoKpok::settled_status>("settled_status"),
                                      });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKpokUpdateTime> &BdoKpokUpdateTimeTable()
{
    using T = TBeanTable<TBdoKpokUpdateTime>;
    static const T table("bdo_kpok_update_time",
                         {
                             T::Key<&TBdoKpokUpdateTime::Id>("id"),
                             T::Column<&TBdoKpokUpdateTime::company>("company_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::department>("department_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::period>("period_id", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::role>("role", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::mode>("mode", bcfInsertOnly),
                             T::Column<&TBdoKpokUpdateTime::date>("date"),
                         });
    return table;
}

int DepartmentOr(const TDepartmentPtr &department)
{
    return department ? department->Id : IdOf(WorkingContext().CurrentDepartment);
}

} // namespace

void TBdoKpokDB::StoreBdoKpok(const TBdoKpokPtr &card)
{
    CutKpoTexts(*card);
    card->car_number.truncate(255);
    StoreMirrorRow(BdoKpokTable(), card);
}

void TBdoKpokDB::DeleteBdoKpok(const TBdoKpok &card)
{
    DeleteMirrorRow(BdoKpokTable().Table(), card.Id);
}

void TBdoKpokDB::LoadBdoKpok(TBdoKpok &card)
{
    const int mode = card.mode;
    LoadMirrorRow(BdoKpokTable(), card);
    card.mode = mode;
    card.commune = card.commune ? FindCommuneById(card.commune->Id) : nullptr;
}

TBdoKpokList TBdoKpokDB::ListBdoKpok(int role, int mode, int status, int month)
{
    AppendLogLine(QStringLiteral("Start loading BDO KPOK"));
    const QString order = status > 1 ? QStringLiteral("\"transport_date\"") : QStringLiteral("\"planned_date\"");
    const bool companyWide = KpokCompanyWide(role, mode);
    QString sql = BdoKpokTable().SelectSql() +
                  (companyWide ? QStringLiteral(R"( WHERE "company_id"=:owner)")
                               : QStringLiteral(R"( WHERE "department_id"=:owner)")) +
                  QStringLiteral(R"( AND "period_id"=:period_id AND "deleted"=0 AND "role"=:role AND "mode"=:mode)"
                                 R"( AND "status"=:status)");
    if (month > 0)
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM %1)=:month").arg(order);
    sql += QStringLiteral(" ORDER BY ") + order;
    TBdoKpokList cards;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("owner").SetInteger(companyWide ? IdOf(WorkingContext().CurrentCompany)
                                                       : IdOf(WorkingContext().CurrentDepartment));
        q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
        q->ParamByName("role").SetInteger(role);
        q->ParamByName("mode").SetInteger(mode);
        q->ParamByName("status").SetInteger(status);
        if (month > 0)
            q->ParamByName("month").SetInteger(month);
        q->Open();
        BdoKpokTable().ReadAll(*q, cards);
    }
    for (const TBdoKpokPtr &card : cards) {
        ResolveKpoReferences(*card, TKpoRead::Listed);
        card->department = nullptr;
        card->commune = card->commune ? FindCommuneById(card->commune->Id) : nullptr;
    }
    AppendLogLine(QStringLiteral("End loading BDO KPOK"));
    return cards;
}

TBdoKpokPtr TBdoKpokDB::FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    const bool perDepartment = role == 2;
    TBdoKpokList cards;
    {
        TPooledQuery q;
        q->SetSQL(BdoKpokTable().SelectSql() +
                  QStringLiteral(R"( WHERE "company_id"=:company_id AND "bdo_id"=:bdo_id AND "role"=:role)"
                                 R"( AND "deleted"=0)") +
                  (perDepartment ? QStringLiteral(R"( AND "department_id"=:department_id)") : QString()) +
                  QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
        q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
        q->ParamByName("bdo_id").SetString(bdoId);
        q->ParamByName("role").SetInteger(role);
        if (perDepartment)
            q->ParamByName("department_id").SetInteger(IdOf(department));
        q->Open();
        BdoKpokTable().ReadAll(*q, cards);
    }
    if (cards.empty())
        return nullptr;
    ResolveKpoReferences(*cards.front(), TKpoRead::Listed);
    cards.front()->department = nullptr;
    cards.front()->commune = cards.front()->commune ? FindCommuneById(cards.front()->commune->Id) : nullptr;
    return cards.front();
}

TBdoKpokBasicDataList TBdoKpokDB::ListKpokStamps(const TKpoMirrorSearch &search)
{
    const bool perDepartment = search.Role == 2;
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "bdo_id", "role", "mode", "status", "version", "last_modification_time")"
                             R"( FROM "bdo_kpok" WHERE "company_id"=:company_id AND "role"=:role AND "mode"=:mode)"
                             R"( AND "deleted"=0 AND (("transport_date">=:date_from AND "transport_date"<=:date_to))"
                             R"( OR ("planned_date">=:date_from AND "planned_date"<=:date_to)))") +
              (perDepartment ? QStringLiteral(R"( AND "department_id"=:department_id)") : QString()));
    q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("mode").SetInteger(search.Mode);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    // The whole last day, as for KPO cards: a card transported on it after
    // midnight must not be missed by the comparison.
    q->ParamByName("date_to").SetDateTime(search.DateTo.addDays(1));
    if (perDepartment)
        q->ParamByName("department_id").SetInteger(DepartmentOr(search.Department));
    q->Open();
    TBdoKpokBasicDataList result;
    for (; !q->Eof(); q->Next()) {
        auto stamp = std::make_shared<TBdoKpokBasicData>();
        stamp->Id = q->FieldByName("id").AsInteger();
        stamp->bdo_id = q->FieldByName("bdo_id").AsString();
        stamp->role = q->FieldByName("role").AsInteger();
        stamp->mode = q->FieldByName("mode").AsInteger();
        stamp->status = q->FieldByName("status").AsInteger();
        stamp->version = q->FieldByName("version").AsInteger();
        stamp->last_modification_time = q->FieldByName("last_modification_time").AsDateTime();
        result.push_back(stamp);
    }
    return result;
}

int TBdoKpokDB::CountKpok(int departmentId, int periodId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "bdo_kpok" WHERE "department_id"=:department_id)"
                             R"( AND "period_id"=:period_id AND "deleted"=0)"));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->Open();
    return q->FieldByName("n").AsInteger();
}

QDateTime TBdoKpokDB::EarliestModificationTime(const TKpoMirrorSearch &search, int status)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT MIN("last_modification_time") AS "earliest" FROM "bdo_kpok")"
                             R"( WHERE "department_id"=:department_id AND "role"=:role AND "mode"=:mode)"
                             R"( AND "status"=:status AND "deleted"=0)"
                             R"( AND "transport_date">=:date_from AND "transport_date"<=:date_to)"));
    q->ParamByName("department_id").SetInteger(DepartmentOr(search.Department));
    q->ParamByName("role").SetInteger(search.Role);
    q->ParamByName("mode").SetInteger(search.Mode);
    q->ParamByName("status").SetInteger(status);
    q->ParamByName("date_from").SetDateTime(search.DateFrom);
    q->ParamByName("date_to").SetDateTime(search.DateTo);
    q->Open();
    return q->FieldByName("earliest").AsDateTime();
}

TBdoKpokUpdateTimePtr TBdoKpokDB::FindKpokUpdateTime(int role, int mode, const TDepartmentPtr &department)
{
    const bool companyWide = KpokCompanyWide(role, mode);
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "role", "date" FROM "bdo_kpok_update_time")"
                             R"( WHERE "company_id"=:company_id AND "period_id"=:period_id AND "role"=:role)"
                             R"( AND "mode"=:mode AND "deleted"=0)") +
              (companyWide ? QString() : QStringLiteral(R"( AND "department_id"=:department_id)")) +
              QStringLiteral(R"( ORDER BY "id" ROWS 1)"));
    q->ParamByName("company_id").SetInteger(IdOf(WorkingContext().CurrentCompany));
    q->ParamByName("period_id").SetInteger(IdOf(WorkingContext().CurrentPeriod));
    q->ParamByName("role").SetInteger(role);
    q->ParamByName("mode").SetInteger(mode);
    if (!companyWide)
        q->ParamByName("department_id").SetInteger(IdOf(department));
    q->Open();
    if (q->Eof())
        return nullptr;
    auto time = std::make_shared<TBdoKpokUpdateTime>();
    BdoKpokUpdateTimeTable().Read(*q, *time);
    time->company = WorkingContext().CurrentCompany;
    time->period = WorkingContext().CurrentPeriod;
    time->department = department;
    time->mode = mode;
    return time;
}

void TBdoKpokDB::StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time)
{
    StoreMirrorRow(BdoKpokUpdateTimeTable(), time);
}
