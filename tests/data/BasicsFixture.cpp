#include "BasicsFixture.h"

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
    db.Execute(sqlWithId.replace(QStringLiteral("{id}"), QString::number(id)));
    return id;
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

void EnsureCounterUniqueIndex(TTestDb &db)
{
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UNQ_CARD_NUMBER_KEY'")) > 0)
        return;
    db.Execute(QStringLiteral("CREATE UNIQUE INDEX \"UNQ_CARD_NUMBER_KEY\" ON \"card_number\" COMPUTED BY "
                              "(COALESCE(\"department_id\", 0) || '/' || COALESCE(\"period_id\", 0) || '/' || "
                              "COALESCE(\"card_type\", 0) || '/' || COALESCE(\"month\", 0))"));
}
