/*
 * Reads and writes the two version texts in the version_info table and decides whether a program
 * may go on with a database. The start-up guard reads the stored text, compares it part by part
 * with the program's and writes only when the stored one is not newer. Both writes run on the
 * shared m_updateQuery, while reads go through ReadFirstRowText. One object, owned by this file,
 * is handed out as a plain pointer.
 */
#include "UpdateDao.h"

#include "AppErrors.h"
#include "DataDao.h"
#include "DataUtils.h"
#include "ProgramUtils.h"

#include <algorithm>
#include <vector>

namespace {

std::unique_ptr<TUpdateDao> g_updateDao;

} // namespace

// A text with fewer than three parts comes back whole, so "5.9" stays "5.9".
QString DbProgramVersionText(const QString &fileVersion)
{
    return fileVersion.split(QLatin1Char('.')).mid(0, 3).join(QLatin1Char('.'));
}

int CompareVersionTexts(const QString &a, const QString &b)
{
    const auto parts = [](const QString &text) {
        std::vector<qint64> numbers;
        for (const QString &part : text.trimmed().split(QLatin1Char('.'))) {
            // The leading digits of a part; none reads as 0.
            qsizetype digits = 0;
            // Stopping at nine digits keeps the number well inside qint64; "10b2" reads as 10.
            while (digits < part.size() && digits < 9 && part[digits].isDigit())
                ++digits;
            numbers.push_back(digits ? part.left(digits).toLongLong() : 0);
        }
        return numbers;
    };
    const auto left = parts(a);
    const auto right = parts(b);
    // Running to the longer list makes "5.9" equal to "5.9.0", while "5.10" against "5.9" compares
    // 10 with 9 and gives 1.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool AcceptDbProgramVersion(TDataDao &dao, const QString &programVersion)
{
    // An empty stored text counts as 0, so it does not stop the program.
    const QString stored = dao.GetDbProgramVersion();
    if (CompareVersionTexts(stored, programVersion) > 0)
        return false;
    dao.SetDbProgramVersion(programVersion);
    return true;
}

TUpdateDao *UpdateDaoObject()
{
    return g_updateDao.get();
}

// Replacing the object destroys the previous one, so pointers taken earlier from UpdateDaoObject
// must not be used afterwards.
void SetUpdateDaoObject(std::unique_ptr<TUpdateDao> dao)
{
    g_updateDao = std::move(dao);
}

QString TUpdateDao::ReadDbVersion()
{
    return ReadFirstRowText(QStringLiteral("SELECT \"version\" FROM \"version_info\";"), QLatin1StringView("version"));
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
    return ReadFirstRowText(QStringLiteral("SELECT \"v_data\" FROM \"version_info\";"), QLatin1StringView("v_data"));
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
