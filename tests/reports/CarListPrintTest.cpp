// The list of certificates issued for vehicles on a test database: the
// department's vehicles of the range and the kind chosen, their owners in
// order, in the landscape list.
#include "CardPrintFixture.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Prints the list of vehicle certificates for March 2024 from a test database and checks which
// vehicles and owners are on it. Car and Owner insert the rows, and Printed runs the report for
// complete or incomplete vehicles and returns the first page as one line of text. Each call of
// Printed empties shown, so anything needed from a document has to be taken before the next call.
class CarListPrint : public CardPrintTest
{
protected:
    int Car(const QString &number, const QString &date, bool complete, bool partsOnly = false)
    {
        // True is stored as -1 and false as 0. The date and number are filled in together, as the
        // third and fourth placeholder.
        return Row(S("car"),
                   S(R"("department_id", "period_id", "date", "doc_number", "reg_number", "sign", "mark", )"
                     R"("mark_type", "model", "vin_number", "produced", "own_mass", "mass", "complete", "parts_only", )"
                     R"("deleted")"),
                   S("%1, %2, '%3', '%4', 'LU 1234A', 'PL', 'Fiat', 'osobowy', 'Panda', 'ZFA16900000123456', 2004, "
                     "0.8, 0.85, %5, %6, 0")
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(date, number)
                       .arg(complete ? -1 : 0)
                       .arg(partsOnly ? -1 : 0));
    }
    void Owner(int car, int lp, const QString &name, const QString &address, int contrahent = 0)
    {
        // A contractor id of 0 is stored as NULL, meaning that the owner's name and address are
        // those given in the row.
        Row(S("car_person"), S(R"("car_id", "lp", "name", "address", "person_type", "contrahent_id")"),
            S("%1, %2, '%3', '%4', 0, %5")
                .arg(car)
                .arg(lp)
                .arg(name, address)
                .arg(contrahent ? QString::number(contrahent) : S("NULL")));
    }
    QString Printed(bool complete)
    {
        TCarListReportParameter parameter;
        // Both ends are midnight, and a vehicle dated on the last day still has to be listed.
        parameter.DateFrom = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        parameter.DateTo = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        parameter.Complete = complete;
        shown.clear();
        RunCarListReport(parameter);
        // The page text with its line breaks as blanks: the title and the owners wrap in their cells.
        return shown.empty() ? QString() : shown[0].PageText(0).simplified();
    }
};

// The dates sit on the edges of the range: 31 March and 1 March belong to it, 1 April does not.
TEST_F(CarListPrint, TheVehiclesOfTheRangeAndKindWithTheirOwnersInOrder)
{
    const int firm =
        Row(S("contrahent"),
            S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", )"
              R"("kind", "deleted")"),
            S("%1, 'Auto', 'Auto-Części Sp. z o.o.', 'Długa', '7', '20-001', 'Lublin', 0, 0").arg(CompanyId));
    const int first = Car(S("Z/1/2024"), S("2024-03-31"), true);
    // The second owner is inserted before the first, so the printed order has to come from lp. The
    // first has an empty name and address, which the printout takes from the contractor.
    Owner(first, 2, S("Jan Kowalski"), S("Polna 1, 21-500 Biała"));
    Owner(first, 1, QString(), QString(), firm);
    Car(S("Z/2/2024"), S("2024-03-01"), false);
    Car(S("Z/3/2024"), S("2024-04-01"), true);       // out of the range
    Car(S("Z/4/2024"), S("2024-03-10"), true, true); // parts only

    const QString complete = Printed(true);
    for (const QString &expected :
         {S("Lista wydanych zaświadczeń dla pojazdów kompletnych w okresie od 01.03.2024 do 31.03.2024"), S("Z/1/2024"),
          S("Auto-Części Sp. z o.o. Długa 7, 20-001 Lublin"), S("Jan Kowalski Polna 1, 21-500 Biała"), S("LU 1234A"),
          S("ZFA16900000123456"), S("2004"), S("0,800"), S("0,850")})
        EXPECT_TRUE(complete.contains(expected)) << expected.toStdString() << "\n" << complete.toStdString();
    EXPECT_LT(complete.indexOf(S("Auto-Części")), complete.indexOf(S("Jan Kowalski"))) << "owners in their order";
    // Each one fails a single condition: the first is incomplete, the second a day late, the third
    // for parts only.
    for (const QString &absent : {S("Z/2/2024"), S("Z/3/2024"), S("Z/4/2024")})
        EXPECT_FALSE(complete.contains(absent)) << absent.toStdString();
    // Has to come before the second printout, which empties shown.
    KeepFirstPage(shown[0], S("car_list"));

    const QString incomplete = Printed(false);
    EXPECT_TRUE(incomplete.contains(S("pojazdów niekompletnych"))) << incomplete.toStdString();
    EXPECT_TRUE(incomplete.contains(S("Z/2/2024")));
    EXPECT_FALSE(incomplete.contains(S("Z/1/2024")));
}

} // namespace
