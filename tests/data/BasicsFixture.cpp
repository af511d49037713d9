/*
 * Puts a test into a known working context and writes fixture rows by raw SQL. The constructor
 * empties the cached lists before it fills the context, and the destructor undoes this while the
 * base class's database member still exists. The row helpers end in one INSERT that takes its id
 * from the fixture's own counter.
 */
#include "BasicsFixture.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

BasicsTest::BasicsTest()
{
    ClearCachedLists();
    auto company = std::make_shared<TCompany>();
    company->Id = CompanyId;
    auto department = std::make_shared<TDepartment>();
    department->Id = DepartmentId;
    department->company = company;
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    // Stays null when no period is named 2024, and the context then has no period.
    TPeriodPtr year2024;
    for (const auto &period : periods)
        if (period->period_name == QStringLiteral("2024"))
            year2024 = period;
    Context() = TWorkingContext{company, department, year2024, 0};
}

BasicsTest::~BasicsTest()
{
    DetachDataServices();
    ClearCachedLists();
    Context() = TWorkingContext{};
}

int BasicsTest::Insert(QString sqlWithId)
{
    const int id = NextFixtureId();
    // The string is taken by value, so the replacement leaves the caller's text alone.
    db.Execute(sqlWithId.replace(QStringLiteral("{id}"), QString::number(id)));
    return id;
}

int BasicsTest::InsertRow(const char *table, const QString &assignments)
{
    QStringList columns{QStringLiteral("\"id\"")}, values{QStringLiteral("{id}")};
    for (const QString &pair : assignments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        columns << QLatin1Char('"') + pair.section(QLatin1Char('='), 0, 0).trimmed() + QLatin1Char('"');
        // Takes the rest after the first "=", so a value may contain "=" but not ";", which ends
        // the pair.
        values << pair.section(QLatin1Char('='), 1).trimmed();
    }
    return Insert(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(QLatin1String(table), columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

int BasicsTest::DepartmentRow(int company, int deleted)
{
    return Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"name\", \"deleted\") "
                                 "VALUES ({id}, %1, 'Dział', %2)")
                      .arg(company)
                      .arg(deleted));
}

QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EAppError &e) {
        return e.Message();
    }
    return {};
}
