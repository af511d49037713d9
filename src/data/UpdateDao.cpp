#include "UpdateDao.h"

#include "AppErrors.h"
#include "DataUtils.h"
#include "ProgramUtils.h"

namespace {

std::unique_ptr<TUpdateDao> g_updateDao;

QString ReadFirstText(const QString &sql, const char *column)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName(QLatin1StringView(column)).AsString();
}

} // namespace

TUpdateDao *UpdateDaoObject()
{
    return g_updateDao.get();
}

void SetUpdateDaoObject(std::unique_ptr<TUpdateDao> dao)
{
    g_updateDao = std::move(dao);
}

QString TUpdateDao::ReadDbVersion()
{
    return ReadFirstText(QStringLiteral("SELECT \"version\" FROM \"version_info\";"), "version");
}

void TUpdateDao::WriteDbVersion(const QString &version)
{
    m_updateQuery->Close();
    m_updateQuery->SetSQL(QStringLiteral("UPDATE \"version_info\" SET \"version\"=:version;"));
    m_updateQuery->ParamByName("version").SetString(version);
    m_updateQuery->ExecSQL();
}

QString TUpdateDao::GetDbProgramVersion()
{
    return ReadFirstText(QStringLiteral("SELECT \"v_data\" FROM \"version_info\";"), "v_data");
}

void TUpdateDao::SetDbProgramVersion(const QString &version)
{
    try {
        RunInWriteTransaction(
            [&] {
                m_updateQuery->SetSQL(QStringLiteral("UPDATE \"version_info\" SET \"v_data\"=:v_data;"));
                m_updateQuery->ParamByName("v_data").SetString(version);
                m_updateQuery->ExecSQL();
            },
            TWriteStart::BeforeGuard);
    } catch (const EAppError &error) {
        // The start goes on without it; the log keeps the reason.
        try {
            AppendLogLine(QStringLiteral("Nie zapisano wersji programu w bazie danych: ") + error.Message());
        } catch (const EAppError &) {
        }
    }
}
