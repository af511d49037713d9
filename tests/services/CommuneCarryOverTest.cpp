// Carrying the communes a department serves over to the next year.

#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommuneInfoBFUnit.h"
#include "TestText.h"

namespace {

// Entries go into the tables with plain SQL, are loaded as beans through Dao() and are handed to
// CarryCommuneInfoOver. What it did is read back with SQL, so the tests judge the stored rows and
// not the beans.
class CommuneCarryOver : public BasicsTest
{
protected:
    CommuneCarryOver()
    {
        Dao().GetVoivodships(CachedVoivodshipList());
        // The carry-over depends on this cached list: the second test takes 2025 out of the list
        // alone, and the carry then fails.
        Dao().LoadPeriods(CachedPeriodList());
    }
    int Period(int year)
    {
        return int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\" = '%1'").arg(year)));
    }
    // An entry of the department; `extra` columns and values each start with ", ".
    int Entry(int commune, int period, const QString &columns = {}, const QString &values = {})
    {
        // Voivodship and poviat come from the commune's own rows, so an entry's area is
        // consistent. Chained arg() calls fill the lowest marker left, so `columns` goes to %1 and
        // `values` to %4; neither may hold a percent sign followed by a digit.
        return Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"voivodship_id\", \"poviat_id\", \"commune_id\", \"deleted\"%1) SELECT {id}, "
                                     "%2, %3, p.\"voivodship_id\", c.\"poviat_id\", c.\"id\", 0%4 FROM "
                                     "\"adm_commune\" AS c JOIN \"adm_poviat\" AS p ON p.\"id\" = c.\"poviat_id\" "
                                     "WHERE c.\"id\" = %5")
                          .arg(columns)
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(values)
                          .arg(commune));
    }
    QString Row(int commune, int period)
    {
        // One NULL would make the whole || chain NULL, hence COALESCE on the two texts; NULL and
        // '' both read as '-'. The fee is multiplied by 10 and cast, so 12.5 gives 125 however the
        // database prints decimals.
        return db.ScalarText(
            QStringLiteral(
                "SELECT \"household_nr\" || '|' || \"register_number\" || '|' || CAST(\"recycling_fee_2016\" * 10 AS "
                "INTEGER) || "
                "'|' || \"citizens_count\" || '|' || \"pszok_keo_type\" || '|' || \"commune_type\" || '|' || "
                "COALESCE(NULLIF(\"name\", ''), '-') || '|' || COALESCE(NULLIF(\"pattern_communal_given\", ''), '-') "
                "|| '|' || "
                "\"custom_kpo_patterns\" || '|' || \"community_kpo_owner_d_type\" || '|' || (SELECT COUNT(*) "
                "FROM \"commune_agglomeration\" AS a WHERE a.\"commune_info_id\" = ci.\"id\") FROM "
                "\"commune_info\" AS ci WHERE \"commune_id\" = %1 AND \"period_id\" = %2 AND \"deleted\" = 0")
                .arg(commune)
                .arg(period));
    }
    const int first = int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\"")));
    // The next id above `first`, so the two communes differ. Members are initialised in the order
    // declared, and this query needs `first`.
    const int second =
        int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"id\" > %1").arg(first)));
};

TEST_F(CommuneCarryOver, CopiesTheListedSettingsAndGoesOnPastACommuneTheNextYearHas)
{
    const int year = Period(2024);
    const int next = Period(2025);
    const int carried = Entry(first, year,
                              QStringLiteral(", \"household_nr\", \"register_number\", \"recycling_fee_2016\", "
                                             "\"citizens_count\", \"pszok_keo_type\", \"commune_type\", \"name\", "
                                             "\"pattern_communal_given\", \"custom_kpo_patterns\", "
                                             "\"community_kpo_owner_d_type\""),
                              QStringLiteral(", 120, 'R/12', 12.5, 3400, 2, 2, 'Urząd Gminy', '[L]/GM/[R]', -1, 1"));
    // Neither this agglomeration nor the name, pattern, KPO flag and owner type set above may
    // reach the new entry: the expected row ends in -|-|0|0|0.
    Insert(QStringLiteral("INSERT INTO \"commune_agglomeration\" (\"id\", \"commune_info_id\", \"name\", \"deleted\") "
                          "VALUES ({id}, %1, 'Aglomeracja', 0)")
               .arg(carried));
    Entry(second, year);
    Entry(second, next, QStringLiteral(", \"household_nr\""), QStringLiteral(", 7"));

    TCommuneInfoList list;
    Dao().GetCommuneInfoList(*Context().CurrentDepartment, list);
    // Three entries are stored, but the list must hold two.
    ASSERT_EQ(list.size(), 2u);
    QStringList failures;
    for (const auto &info : list) {
        const TActionResult result = CarryCommuneInfoOver(info);
        if (!result.Success)
            failures << result.Message;
    }

    const TCommuneInfoPtr existing = list[0]->commune->Id == second ? list[0] : list[1];
    // Comparing the whole list checks both results: the commune already entered for 2025 gives
    // this message, the other one gives none.
    EXPECT_EQ(failures, QStringList{S("Nie przeniesiono gminy ") + existing->GetDisplayName() + S(" - już istnieje")});
    // The area is carried too: an urban-rural commune keeps its two parts.
    EXPECT_EQ(Row(first, next), S("120|R/12|125|3400|2|2|-|-|0|0|0"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"household_nr\" FROM \"commune_info\" WHERE \"commune_id\" = %1 AND "
                                       "\"period_id\" = %2")
                            .arg(second)
                            .arg(next)),
              7);
    // One entry carried and one that was there before; a duplicate for the second commune would
    // make it 3.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_info\" WHERE \"period_id\" = %1").arg(next)), 2);
}

TEST_F(CommuneCarryOver, WithoutTheNextYearNothingIsCarried)
{
    // Only the cached list loses 2025; the table keeps its row. remove_if merely moves the kept
    // periods forward, so erase has to cut off the tail.
    CachedPeriodList().erase(std::remove_if(CachedPeriodList().begin(), CachedPeriodList().end(),
                                            [](const TPeriodPtr &period) { return PeriodYear(*period) == 2025; }),
                             CachedPeriodList().end());
    Entry(first, Period(2024));
    TCommuneInfoList list;
    Dao().GetCommuneInfoList(*Context().CurrentDepartment, list);
    ASSERT_EQ(list.size(), 1u);
    const TActionResult result = CarryCommuneInfoOver(list[0]);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, S("Nie przeniesiono gminy ") + list[0]->GetDisplayName() + S(" - brak kolejnego roku"));
}

} // namespace
