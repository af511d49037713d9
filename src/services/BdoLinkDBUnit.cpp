/*
 * Writes the columns the BDO linking screens show or set for four kinds of record, and looks up
 * which BDO ids rows already hold. The storing methods pick a row table and hand the record to a
 * shared template, which builds the SET list together with the binding of its parameters. Both
 * reach WriteRow inside a write transaction, where the update is checked against the record as it
 * was read. The look-ups run on pooled queries of their own and take the answer from the database,
 * not from a bean.
 */
#include "BdoLinkDBUnit.h"

#include "AppErrors.h"
#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyDBUnit.h"
#include "ContrahentDBUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "UserDao.h"

namespace {

// An integer column typed as text: empty is NULL, anything but a number is refused.
void BindNumberColumn(TFbParam &param, const QString &text, const QString &caption)
{
    if (text.trimmed().isEmpty()) {
        param.SetNull();
        return;
    }
    // toInt fails on text such as "12a" and also on a number beyond the int range, such as
    // 99999999999, so both end in the message naming the field.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EAppError(QStringLiteral("Pole <sel>%1</sel> oddziału kontrahenta musi być liczbą.").arg(caption));
    param.SetInteger(value);
}

// The address and area columns every linked record shows, bound from the bean.
template <typename Record> void BindAddress(TFbQuery &q, const Record &record)
{
    BindValue(q.ParamByName("longname"), record.longname.text());
    BindValue(q.ParamByName("postal_code"), record.postal_code.text());
    BindValue(q.ParamByName("city"), record.city.text());
    BindValue(q.ParamByName("street"), record.street.text());
    // Chosen at compile time: the branch for the other record type is not instantiated, which lets
    // the two kinds of house_nr and flat_nr (plain text here, a field with text() below) share one
    // template.
    if constexpr (std::is_same_v<Record, TContrahentDep>) {
        // A contractor's department keeps its house and flat numbers as integers.
        BindNumberColumn(q.ParamByName("house_nr"), record.house_nr, QStringLiteral("Nr domu"));
        BindNumberColumn(q.ParamByName("flat_nr"), record.flat_nr, QStringLiteral("Nr lokalu"));
    } else {
        BindValue(q.ParamByName("house_nr"), record.house_nr.text());
        BindValue(q.ParamByName("flat_nr"), record.flat_nr.text());
    }
    BindReferenceId(q.ParamByName("voivodship_id"), IdOf(record.voivodship));
    BindReferenceId(q.ParamByName("poviat_id"), IdOf(record.poviat));
    BindReferenceId(q.ParamByName("commune_id"), IdOf(record.commune));
    // The id of the WHERE clause in WriteRow is bound here, so a caller of BindAddress must not
    // forget it only when it writes without the address, as StoreLink does.
    q.ParamByName("id").SetInteger(record.Id);
}

// Every placeholder here has its binding in BindAddress; a column added to one must be added to
// the other. The text ends without a comma, so whatever is appended starts with one.
const QString kAddressColumns =
    QStringLiteral(R"("longname"=:longname, "postal_code"=:postal_code, "city"=:city, "street"=:street, )"
                   R"("house_nr"=:house_nr, "flat_nr"=:flat_nr, "voivodship_id"=:voivodship_id, )"
                   R"("poviat_id"=:poviat_id, "commune_id"=:commune_id)");

// The UPDATE of some columns of the record's row, checked against the
// record's read like its editor's save.
void WriteRow(TFbQuery &q, const TBeanTableBase &table, const QString &columns, const TBean &record,
              const std::function<void(TFbQuery &)> &bind)
{
    // The column list comes from this file's own constants and must not end in a comma. Its
    // placeholders, and :id, are the ones `bind` has to fill.
    const QString update = QStringLiteral(R"(UPDATE "%1" SET %2 WHERE "id"=:id)").arg(table.Table(), columns);
    table.ExecChecked(q, table.CheckedUpdate(q, update), &record, bind);
}

// The same in the write of the user's action.
void UpdateRow(const TBeanTableBase &table, const QString &columns, const TBean &record,
               const std::function<void(TFbQuery &)> &bind)
{
    // For a single statement. A caller that needs a second write in the same transaction calls
    // WriteRow itself, as LinkCompanyAndStoreCredentials does.
    RunInWriteTransaction([&] { WriteRow(*UpdateQuery(), table, columns, record, bind); });
}

// The data the linking screens show: address, area, number and, where the
// record has one, the NIP.
template <typename Record> void StoreShownData(const TBeanTableBase &table, const Record &record)
{
    // The NIP column is added when the record type has a member `nip`. The same compile-time test
    // guards the binding below, so the placeholder and its parameter come and go together.
    QString columns = kAddressColumns + QStringLiteral(R"(, "bdo_number"=:bdo_number)");
    if constexpr (requires { record.nip; })
        columns += QStringLiteral(R"(, "nip"=:nip)");
    UpdateRow(table, columns, record, [&](TFbQuery &q) {
        BindAddress(q, record);
        BindValue(q.ParamByName("bdo_number"), record.bdo_number.text());
        if constexpr (requires { record.nip; })
            BindValue(q.ParamByName("nip"), record.nip.text());
    });
}

// Id, number and flag are written in one statement, so a row cannot keep the number of one link
// with the id of another.
template <typename Record> void StoreLink(const TBeanTableBase &table, const Record &record)
{
    UpdateRow(table,
              QStringLiteral(R"("bdo_id"=:bdo_id, "bdo_number"=:bdo_number, "bdo_synchronized"=:bdo_synchronized)"),
              record, [&](TFbQuery &q) {
                  BindValue(q.ParamByName("bdo_id"), record.bdo_id);
                  BindValue(q.ParamByName("bdo_number"), QString(record.bdo_number));
                  BindValue(q.ParamByName("bdo_synchronized"), record.bdo_synchronized);
                  q.ParamByName("id").SetInteger(record.Id);
              });
}

// Another live row of the owner carries the place of business.
bool PlaceTaken(const char *table, const char *ownerColumn, int ownerId, int id, const QString &eupId)
{
    TPooledQuery q;
    // The row's own id is left out, so linking department 12 again to the place it already has is
    // no conflict, while department 15 of the same owner with that place is. Table and column
    // names cannot be parameters and are put into the text; the callers here pass literals.
    q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "%1" WHERE "%2"=:owner AND "id"<>:id AND "deleted"=0 )"
                             R"(AND "bdo_id"=:bdo_id)")
                  .arg(QLatin1String(table), QLatin1String(ownerColumn)));
    q->ParamByName("owner").SetInteger(ownerId);
    q->ParamByName("id").SetInteger(id);
    BindValue(q->ParamByName("bdo_id"), eupId);
    q->Open();
    return q->FieldByName("n").AsInteger() > 0;
}

// Gives an empty text for an id without a row instead of raising an error. Rows marked deleted are
// read too, as there is no condition on "deleted".
QString BdoIdOf(const char *table, int id)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "bdo_id" FROM "%1" WHERE "id"=:id)").arg(QLatin1String(table)));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName("bdo_id").AsString();
}

} // namespace

void TBdoLinkDB::StoreCompanyData(const TCompany &company)
{
    StoreShownData(CompanyRowTable(), company);
}

void TBdoLinkDB::LinkCompanyAndStoreCredentials(const TCompany *company, const TBdoUserAuthPtr &credentials)
{
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        // Without a company just the credentials are stored. The number is not among the columns
        // here: for a company it is written by StoreCompanyData.
        if (company)
            WriteRow(q, CompanyRowTable(), QStringLiteral(R"("bdo_id"=:bdo_id, "bdo_synchronized"=:bdo_synchronized)"),
                     *company, [&](TFbQuery &query) {
                         BindValue(query.ParamByName("bdo_id"), company->bdo_id);
                         BindValue(query.ParamByName("bdo_synchronized"), company->bdo_synchronized);
                         query.ParamByName("id").SetInteger(company->Id);
                     });
        // Uses the same query and transaction as the company's row. If the check of that row
        // throws, this line is not reached and no credentials are written.
        TUserDao::WriteUserBdoCredentials(q, credentials);
    });
}

void TBdoLinkDB::StoreDepartmentData(const TDepartment &department)
{
    StoreShownData(DepartmentRowTable(), department);
}

void TBdoLinkDB::LinkDepartment(const TDepartment &department)
{
    StoreLink(DepartmentRowTable(), department);
}

QString TBdoLinkDB::CompanyBdoId(int companyId)
{
    return BdoIdOf("company", companyId);
}

bool TBdoLinkDB::IsEupTakenInCompany(int companyId, int departmentId, const QString &eupId)
{
    return PlaceTaken("department", "company_id", companyId, departmentId, eupId);
}

void TBdoLinkDB::StoreContrahentData(const TContrahent &contrahent)
{
    StoreShownData(ContrahentRowTable(), contrahent);
}

void TBdoLinkDB::LinkContrahent(const TContrahent &contrahent)
{
    StoreLink(ContrahentRowTable(), contrahent);
}

void TBdoLinkDB::StoreContrahentDepData(const TContrahentDep &department)
{
    StoreShownData(ContrahentDepRowTable(), department);
}

void TBdoLinkDB::LinkContrahentDep(const TContrahentDep &department)
{
    StoreLink(ContrahentDepRowTable(), department);
}

bool TBdoLinkDB::IsEupTakenByContrahent(int contrahentId, int departmentId, const QString &eupId)
{
    return PlaceTaken("contrah_dep", "contrahent_id", contrahentId, departmentId, eupId);
}

QString TBdoLinkDB::ContrahentBdoId(int contrahentId)
{
    return BdoIdOf("contrahent", contrahentId);
}
