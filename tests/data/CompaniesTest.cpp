/*
 * Checks the message that names what ties a department to another one, the test for live fee
 * objects, and the storing of the default selection. The fixture creates a company with two
 * departments: `doomed`, whose links are asked for, and `other`, which stands at the far end of
 * them. Helpers insert the rows with plain SQL, and tests set the deleted flag to -1 to see rows
 * drop out. Most messages are compared as exact text, so a changed space or line break in one
 * fails its case.
 */
#include "BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"

namespace {

// Two departments of one company with register cards, and the rows that tie
// a department to the other one.
class Companies : public BasicsTest
{
protected:
    // The row starts with its default flag set, as Department's rows do, so a 0 read later proves
    // that the flag was cleared.
    int Company(const QString &name = QStringLiteral("Inna"))
    {
        return Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"default\", \"deleted\") "
                                     "VALUES ({id}, '%1', -1, 0)")
                          .arg(name));
    }
    int Department(int company, const QString &name, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"name\", \"default\", "
                                     "\"deleted\") VALUES ({id}, %1, '%2', -1, %3)")
                          .arg(company)
                          .arg(name)
                          .arg(deleted));
    }
    // The commune is one present in adm_commune, because some of the messages quote its name.
    int Keo(int department, const QString &number)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"department_id\", \"period_id\", \"number\", "
                                     "\"commune_id\", \"deleted\") VALUES ({id}, %1, %2, '%3', %4, 0)")
                          .arg(department)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(number)
                          .arg(communeId));
    }
    // An entry dated 2024-03-05; `columns` and `values` add further columns.
    int KeoEntry(int keo, int type, const QString &columns = {}, const QString &values = {})
    {
        // Chained arg calls fill the lowest placeholder left, so keo, type and the two additions
        // must keep this order. The comma is added only before non-empty text, which keeps the
        // statement valid without further columns.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"connected_type\", "
                                     "\"date\", \"deleted\"%3) VALUES ({id}, %1, %2, 0, '2024-03-05', 0%4)")
                          .arg(keo)
                          .arg(type)
                          .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns,
                               values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
    // An installation of `department` named in the commune data of `user`.
    void PlantUsedBy(int department, int user)
    {
        // Three rows form the link: the plant of one department, the commune entry of the other
        // and the row joining them, which needs both ids and so comes last.
        const int plant = Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"department_id\", \"name\", "
                                                "\"deleted\") VALUES ({id}, %1, 'Sortownia', 0)")
                                     .arg(department));
        const int info = Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", "
                                               "\"commune_id\", \"deleted\") VALUES ({id}, %1, %2, 0)")
                                    .arg(user)
                                    .arg(communeId));
        Insert(QStringLiteral("INSERT INTO \"commune_info_to_plant\" (\"id\", \"plant_id\", \"commune_info_id\", "
                              "\"deleted\") VALUES ({id}, %1, %2, 0)")
                   .arg(plant)
                   .arg(info));
    }
    // Gives the message for the first link found, or an empty text when nothing ties the
    // department. The bean carries just an id, so the names in the message cannot come from it.
    QString Links(int department)
    {
        TDepartment bean;
        bean.Id = department;
        return Dao().CollectDepartmentLinks(bean);
    }

    // Members are initialised in the order written: the name needs communeId, and both departments
    // need company. Moving one up would use an id not yet set.
    const int communeId = int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\"")));
    const QString communeName =
        db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\" = %1").arg(communeId));
    const int company = Company();
    const int doomed = Department(company, QStringLiteral("Usuwany"));
    const int other = Department(company, QStringLiteral("Drugi"));
};

TEST_F(Companies, EachLinkOfADepartmentGivesItsRefusal)
{
    const QString date = QStringLiteral("05.03.2024");
    const QString commune = QStringLiteral("<sel>%1</sel>").arg(communeName);
    const struct
    {
        const char *link;
        // A function, so that the rows are inserted in the case's own turn and not while the table
        // is built.
        std::function<void()> make;
        QString text;
    } cases[] = {
        {"move out", [&] { KeoEntry(Keo(doomed, "K1"), 14, "\"department_id\"", QString::number(other)); },
         "Na KEO <sel>K1</sel> zostało wprowadzone przesunięcie \r\nz tego oddziału w dniu <sel>" + date + " </sel>."},
        {"move in", [&] { KeoEntry(Keo(other, "K2"), 14, "\"department_id\"", QString::number(doomed)); },
         "W oddziale <sel>Drugi</sel> na KEO <sel>K2</sel>\r\nzostało wprowadzone przesunięcie do tego oddziału w "
         "dniu <sel>" +
             date + "</sel>."},
        {"communal processing",
         [&] {
             // The link runs through a second entry: the processing on the doomed department's
             // card names an entry on the other department's card.
             const int managed = KeoEntry(Keo(other, "K9"), 4);
             KeoEntry(Keo(doomed, "K3"), 16, "\"communal_managed_id\"", QString::number(managed));
         },
         "Na KEO <sel>K3</sel> dla gminy " + commune + "\r\nzostało wprowadzone przetworzenie odpadów w dniu <sel>" +
             date +
             "</sel> z instalacją w innym "
             "oddziale."},
        {"communal move out", [&] { KeoEntry(Keo(doomed, "K4"), 19, "\"department_id\"", QString::number(other)); },
         "Na KEO <sel>K4</sel> dla gminy " + commune +
             "\r\nzostało wprowadzone przesunięcie do innego oddziału w dniu <sel>" + date + "</sel>"},
        {"communal move in",
         [&] {
             // The move on the other department's card carries no department_id, so the link must
             // be found through the target entry and its card.
             const int target = KeoEntry(Keo(doomed, "K5"), 20);
             KeoEntry(Keo(other, "K6"), 19, "\"moved_to_id\"", QString::number(target));
         },
         "W oddziale <sel>Drugi</sel> na KEO <sel>K6</sel> dla gminy " + commune +
             "\r\nzostało wprowadzone przesunięcie do usuwanego oddziału w dniu <sel>" + date + "</sel>"},
        {"installation", [&] { PlantUsedBy(doomed, other); },
         "W oddziale <sel>Drugi</sel> w danych gminy " + commune +
             "\r\nzostała wprowadzona instalacja <sel>Sortownia</sel> z usuwanego oddziału"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // Clears the links of earlier cases. Their entries stay, but on deleted cards; the empty
        // answer below proves that the next message comes from the new rows alone.
        db.Execute(QStringLiteral("DELETE FROM \"commune_info_to_plant\""));
        db.Execute(QStringLiteral("UPDATE \"keo\" SET \"deleted\" = -1"));
        EXPECT_EQ(Links(doomed), QString());
        c.make();
        EXPECT_EQ(Links(doomed), c.text);
    }
}

TEST_F(Companies, TheFirstLinkFoundIsTheOnlyOneNamed)
{
    // The installation is entered before the move, yet the move is named: the order of the checks
    // decides, not that of the rows.
    PlantUsedBy(doomed, other);
    const int card = Keo(doomed, "K1");
    const int move = KeoEntry(card, 14, "\"department_id\"", QString::number(other));
    EXPECT_TRUE(Links(doomed).startsWith(QStringLiteral("Na KEO <sel>K1</sel>")));

    // Deleted entries, cards and departments tie nothing.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(move));
    // With the move gone, the installation that was there all along comes to light.
    EXPECT_TRUE(Links(doomed).contains(QStringLiteral("instalacja <sel>Sortownia</sel>")));
    db.Execute(QStringLiteral("UPDATE \"department\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(other));
    EXPECT_EQ(Links(doomed), QString()) << "the commune data of a deleted department";
}

// The answer is read as yes or no; one live row in either of the two fee tables tried here is
// enough.
TEST_F(Companies, FeeObjectsCountWhileLive)
{
    TDepartment department;
    department.Id = doomed;
    EXPECT_FALSE(Dao().CountDepartmentFeeObjects(department));
    const int boiler = Insert(QStringLiteral("INSERT INTO \"cauldron\" (\"id\", \"department_id\", \"deleted\") "
                                             "VALUES ({id}, %1, 0)")
                                  .arg(doomed));
    EXPECT_TRUE(Dao().CountDepartmentFeeObjects(department));
    db.Execute(QStringLiteral("UPDATE \"cauldron\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(boiler));
    EXPECT_FALSE(Dao().CountDepartmentFeeObjects(department));
    // A table whose rows are removed, not flagged: every row is live.
    Insert(QStringLiteral("INSERT INTO \"fee_poultry\" (\"id\", \"department_id\") VALUES ({id}, %1)").arg(doomed));
    // The boiler is already deleted by now, so the poultry row alone must give the yes.
    EXPECT_TRUE(Dao().CountDepartmentFeeObjects(department));
}

// Among departments, storing the selection resets those of the chosen company: doomed goes from -1
// to 0, while secondsDepartment keeps its -1. The company flag, in contrast, is cleared on the
// other companies too.
TEST_F(Companies, TheDefaultSelectionLeavesOtherCompaniesDepartmentsAlone)
{
    const int second = Company(QStringLiteral("Druga"));
    const int secondsDepartment = Department(second, QStringLiteral("Jej"));
    const int period = Context().CurrentPeriod->Id;

    Dao().StoreDefaultSelection(company, other, period);

    const auto flag = [&](const char *table, int id) {
        return db.Scalar(
            QStringLiteral("SELECT \"default\" FROM \"%1\" WHERE \"id\" = %2").arg(QLatin1String(table)).arg(id));
    };
    EXPECT_EQ(flag("company", company), -1);
    EXPECT_EQ(flag("company", second), 0);
    EXPECT_EQ(flag("company", CompanyId), 0);
    EXPECT_EQ(flag("department", other), -1);
    EXPECT_EQ(flag("department", doomed), 0);
    EXPECT_EQ(flag("department", secondsDepartment), -1) << "another company's department keeps its flag";
    EXPECT_EQ(flag("period", period), -1);
    // Counts any non-zero flag, so a second default period would show whatever value it held.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"period\" WHERE \"default\" <> 0")), 1);
}

} // namespace
