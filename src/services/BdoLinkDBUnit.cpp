#include "BdoLinkDBUnit.h"

#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUtils.h"
#include "UserDao.h"

namespace {

template <typename Bean> int IdOf(const std::shared_ptr<Bean> &bean)
{
    return bean ? bean->Id : 0;
}

// The address and area columns every linked record shows, bound from the bean.
template <typename Record> void BindAddress(TFbQuery &q, const Record &record)
{
    BindValue(q.ParamByName("longname"), record.longname.text());
    BindValue(q.ParamByName("postal_code"), record.postal_code.text());
    BindValue(q.ParamByName("city"), record.city.text());
    BindValue(q.ParamByName("street"), record.street.text());
    BindValue(q.ParamByName("house_nr"), record.house_nr.text());
    BindValue(q.ParamByName("flat_nr"), record.flat_nr.text());
    BindReferenceId(q.ParamByName("voivodship_id"), IdOf(record.voivodship));
    BindReferenceId(q.ParamByName("poviat_id"), IdOf(record.poviat));
    BindReferenceId(q.ParamByName("commune_id"), IdOf(record.commune));
    q.ParamByName("id").SetInteger(record.Id);
}

const QString kAddressColumns =
    QStringLiteral(R"("longname"=:longname, "postal_code"=:postal_code, "city"=:city, "street"=:street, )"
                   R"("house_nr"=:house_nr, "flat_nr"=:flat_nr, "voivodship_id"=:voivodship_id, )"
                   R"("poviat_id"=:poviat_id, "commune_id"=:commune_id)");

// One UPDATE of the record's row in the write of the user's action.
template <typename Record>
void UpdateRow(const char *table, const QString &columns, const Record &record,
               const std::function<void(TFbQuery &)> &bindMore)
{
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET %2 WHERE "id"=:id)").arg(QLatin1String(table), columns));
        bindMore(q);
        ExecSQLExpectingRow(q);
    });
}

void BindLink(TFbQuery &q, const QString &bdoId, const QString &bdoNumber, bool synchronized, int id)
{
    BindValue(q.ParamByName("bdo_id"), bdoId);
    BindValue(q.ParamByName("bdo_number"), bdoNumber);
    BindValue(q.ParamByName("bdo_synchronized"), synchronized);
    q.ParamByName("id").SetInteger(id);
}

const QString kLinkColumns =
    QStringLiteral(R"("bdo_id"=:bdo_id, "bdo_number"=:bdo_number, "bdo_synchronized"=:bdo_synchronized)");

bool Counted(const QString &sql, const std::function<void(TFbQuery &)> &bind)
{
    TPooledQuery q;
    q->SetSQL(sql);
    bind(*q);
    q->Open();
    return q->FieldByName("n").AsInteger() > 0;
}

} // namespace

void TBdoLinkDB::StoreCompanyData(const TCompany &company)
{
    UpdateRow("company", kAddressColumns + QStringLiteral(R"(, "nip"=:nip, "bdo_number"=:bdo_number)"), company,
              [&](TFbQuery &q) {
                  BindAddress(q, company);
                  BindValue(q.ParamByName("nip"), company.nip.text());
                  BindValue(q.ParamByName("bdo_number"), company.bdo_number.text());
              });
}

void TBdoLinkDB::LinkCompanyAndStoreCredentials(const TCompany *company, const TBdoUserAuthPtr &credentials)
{
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        if (company) {
            q.SetSQL(QStringLiteral(
                R"(UPDATE "company" SET "bdo_id"=:bdo_id, "bdo_synchronized"=:bdo_synchronized WHERE "id"=:id)"));
            BindValue(q.ParamByName("bdo_id"), company->bdo_id);
            BindValue(q.ParamByName("bdo_synchronized"), company->bdo_synchronized);
            q.ParamByName("id").SetInteger(company->Id);
            ExecSQLExpectingRow(q);
        }
        TUserDao::WriteUserBdoCredentials(q, credentials);
    });
}

void TBdoLinkDB::StoreDepartmentData(const TDepartment &department)
{
    UpdateRow("department", kAddressColumns + QStringLiteral(R"(, "bdo_number"=:bdo_number)"), department,
              [&](TFbQuery &q) {
                  BindAddress(q, department);
                  BindValue(q.ParamByName("bdo_number"), department.bdo_number.text());
              });
}

void TBdoLinkDB::LinkDepartment(const TDepartment &department)
{
    UpdateRow("department", kLinkColumns, department, [&](TFbQuery &q) {
        BindLink(q, department.bdo_id, department.bdo_number, department.bdo_synchronized, department.Id);
    });
}

bool TBdoLinkDB::IsEupTakenInCompany(int companyId, int departmentId, const QString &eupId)
{
    return Counted(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "department" WHERE "company_id"=:owner AND )"
                                  R"("id"<>:id AND "deleted"=0 AND "bdo_id"=:bdo_id)"),
                   [&](TFbQuery &q) {
                       q.ParamByName("owner").SetInteger(companyId);
                       q.ParamByName("id").SetInteger(departmentId);
                       BindValue(q.ParamByName("bdo_id"), eupId);
                   });
}

void TBdoLinkDB::StoreContrahentData(const TContrahent &contrahent)
{
    UpdateRow("contrahent", kAddressColumns + QStringLiteral(R"(, "nip"=:nip, "bdo_number"=:bdo_number)"), contrahent,
              [&](TFbQuery &q) {
                  BindAddress(q, contrahent);
                  BindValue(q.ParamByName("nip"), contrahent.nip.text());
                  BindValue(q.ParamByName("bdo_number"), contrahent.bdo_number.text());
              });
}

void TBdoLinkDB::LinkContrahent(const TContrahent &contrahent)
{
    UpdateRow("contrahent", kLinkColumns, contrahent, [&](TFbQuery &q) {
        BindLink(q, contrahent.bdo_id, contrahent.bdo_number, contrahent.bdo_synchronized, contrahent.Id);
    });
}

void TBdoLinkDB::StoreContrahentDepData(const TContrahentDep &department)
{
    UpdateRow("contrah_dep", kAddressColumns + QStringLiteral(R"(, "bdo_number"=:bdo_number)"), department,
              [&](TFbQuery &q) {
                  BindAddress(q, department);
                  BindValue(q.ParamByName("bdo_number"), department.bdo_number.text());
              });
}

void TBdoLinkDB::LinkContrahentDep(const TContrahentDep &department)
{
    UpdateRow("contrah_dep", kLinkColumns, department, [&](TFbQuery &q) {
        BindLink(q, department.bdo_id, department.bdo_number, department.bdo_synchronized, department.Id);
    });
}

bool TBdoLinkDB::IsEupTakenByContrahent(int contrahentId, int departmentId, const QString &eupId)
{
    return Counted(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "contrah_dep" WHERE "contrahent_id"=:owner AND )"
                                  R"("id"<>:id AND "deleted"=0 AND "bdo_id"=:bdo_id)"),
                   [&](TFbQuery &q) {
                       q.ParamByName("owner").SetInteger(contrahentId);
                       q.ParamByName("id").SetInteger(departmentId);
                       BindValue(q.ParamByName("bdo_id"), eupId);
                   });
}

namespace {

QString BdoIdOf(const char *table, int id)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "bdo_id" FROM "%1" WHERE "id"=:id)").arg(QLatin1String(table)));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName("bdo_id").AsString();
}

} // namespace

QString TBdoLinkDB::CompanyBdoId(int companyId)
{
    return BdoIdOf("company", companyId);
}

QString TBdoLinkDB::ContrahentBdoId(int contrahentId)
{
    return BdoIdOf("contrahent", contrahentId);
}
