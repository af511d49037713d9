/*
 * Lists companies and departments through the data layer and exports companies with their
 * departments as JSON text. The export is put together from string pieces: the helpers turn each
 * value into a finished JSON token, quotes included, and the templates only place them. Companies
 * and departments not marked as synchronized with BDO are left out, as are companies the lookup
 * gives no credentials for. Writing to a file uses the same text, with a line break added.
 */
#include "CompanyBFUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FileErrors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A JSON string with every character JSON requires escaped (control
// characters too), in double quotes.
QString JsonText(const QString &text)
{
    // Qt escapes the text as the only item of an array, then the brackets are cut off: a"b becomes
    // ["a\"b"] and leaves "a\"b" with its outer quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Gives the bare number, or null when the unit is not set.
template <typename Unit> QString JsonId(const Unit &unit)
{
    return unit ? QString::number(unit->Id) : QStringLiteral("null");
}

QString JsonDate(const QDate &date)
{
    // The calendar day is written as midnight UTC without any time zone conversion, so the day
    // cannot shift. An invalid date becomes null, without quotes.
    return date.isValid() ? JsonText(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000Z"))
                          : QStringLiteral("null");
}

// The members an address shares in a company and a department object.
template <typename Bean> QString AddressMembers(const Bean &bean, const QString &displayName)
{
    // The values go into one arg() call, which fills the places in a single pass; chained calls
    // would also replace a "%1" typed in a street name. The trailing comma requires the caller to
    // add another member.
    return QStringLiteral("\"displayName\":%1,\"city\":%2,\"street\":%3,\"postalCode\":%4,\"buildingNumber\":%5,"
                          "\"localNumber\":%6,\"voivodshipId\":%7,\"poviatId\":%8,\"communeId\":%9,")
        .arg(JsonText(displayName), JsonText(bean.city), JsonText(bean.street), JsonText(bean.postal_code),
             JsonText(bean.house_nr), JsonText(bean.flat_nr), JsonId(bean.voivodship), JsonId(bean.poviat),
             JsonId(bean.commune));
}

} // namespace

void TCompanyBF::ListCompanies(TCompanyList &result)
{
    m_db.ListCompanies(CachedList<TCompany>(clkCompanies), result);
}

void TCompanyBF::ListDepartments(const TCompany &company, bool merge, TDepartmentList &result)
{
    m_db.ListDepartments(company, merge, CachedCompanyDepartments(), result);
}

QString TCompanyBF::CompaniesJson(const TCompanyList &companies, const TCredentialsLookup &credentials,
                                  bool withSecrets)
{
    QStringList objects;
    for (const TCompanyPtr &listed : companies) {
        if (!listed->bdo_synchronized)
            continue;
        // Works on a copy, so loading the details leaves the caller's listed company as it was.
        TCompany company = *listed;
        m_db.LoadCompany(company);
        // Asked only after loading, so the lookup sees the full company. No answer drops the
        // company together with its departments.
        const std::optional<TZvkCredentials> key = credentials(company);
        if (!key)
            continue;
        TDepartmentList departments;
        m_db.ListDepartments(company, false, {}, departments);
        QStringList departmentObjects;
        for (const TDepartmentPtr &department : departments) {
            if (!department->bdo_synchronized)
                continue;
            m_db.LoadDepartment(*department);
            // arg() applies only to the last literal, not to the joined address text, so a per
            // cent sign in an address stays as it is.
            departmentObjects << QStringLiteral("{") + AddressMembers(*department, department->name) +
                                     QStringLiteral("\"bdoId\":%1,\"startDate\":%2,\"endDate\":%3}")
                                         .arg(JsonText(department->bdo_id), JsonDate(department->start_date),
                                              JsonDate(department->end_date));
        }
        // The client id is written either way; without `withSecrets` the secret's member remains,
        // with the value null.
        objects << QStringLiteral("{") + AddressMembers(company, company.shortname) +
                       QStringLiteral("\"bdoId\":%1,\"clientId\":%2,\"clientSecret\":%3,\"departments\":[%4]}")
                           .arg(JsonText(company.bdo_id), JsonText(key->client_id),
                                withSecrets ? JsonText(key->client_secret) : QStringLiteral("null"),
                                departmentObjects.join(u','));
    }
    return QStringLiteral("[") + objects.join(u',') + QStringLiteral("]");
}

void TCompanyBF::ExportCompaniesJson(const QString &fileName, const TCompanyList &companies,
                                     const TCredentialsLookup &credentials, bool withSecrets)
{
    const QString text = CompaniesJson(companies, credentials, withSecrets) + QLatin1Char('\n');
    // The file can hold client secrets, hence reading and writing for the owner only. An empty
    // reason means success; any other is thrown as the error's text.
    const QString reason = WriteWholeFile(fileName, text.toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!reason.isEmpty())
        throw EAppError(reason);
}
