// The fee use reports of a date range on a test database: the charges of
// boilers and vehicles, the range with both ends, the dates as typed values.
#include "CardPrintFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "PreparedReport.h"
#include "PrintReportUnit.h"
#include "TestText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Prints the fee use reports of boilers, vehicles and sewage for a date range and looks for the
// expected texts in a dump of the prepared report. The constructor makes 2024 the current period,
// and the rates and use records the tests insert are tied to that period's id. A test first
// replaces the rates, then adds records inside and outside the range, runs its report and reads
// the outcome through Printed.
class FeeUsePrint : public CardPrintTest
{
protected:
    FeeUsePrint() { UsePeriod(QStringLiteral("2024")); }

    int Period() { return Context().CurrentPeriod->Id; }
    // A boiler of the sample department with its records (date, quantity).
    int Boiler(const QString &name, int deleted = 0)
    {
        return Row(QStringLiteral("cauldron"),
                   QStringLiteral(R"("company_id", "department_id", "name", "quantity", "deleted")"),
                   QStringLiteral("%1, %2, '%3', 1, %4").arg(CompanyId).arg(DepartmentId).arg(name).arg(deleted));
    }
    // The fuel kind sits on the record and not on the boiler, so one boiler can burn gas and coal
    // in the same range. The document number is kept in the comment column.
    void BoilerUse(int boiler, int kind, const QString &date, double quantity, const QString &document)
    {
        Row(QStringLiteral("cauldron_fuel_used"),
            QStringLiteral(R"("cauldron_id", "period_id", "cauldron_kind_id", "date", "expend", "comment", "deleted")"),
            QStringLiteral("%1, %2, %3, '%4', %5, '%6', 0")
                .arg(boiler)
                .arg(Period())
                .arg(kind)
                .arg(date)
                .arg(quantity)
                .arg(document));
    }
    // Uses an expectation because a fatal assertion cannot stand in a function that returns a
    // value. Without a report it returns an empty text, so the searches of the caller fail instead
    // of reading past the list. Blanks that the dump writes as "\_" are turned back, so that
    // expected texts can be written plainly.
    QString Printed()
    {
        EXPECT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
        return shown.empty() ? QString() : shown.back().Dump().replace(S("\\_"), S(" "));
    }
    static constexpr int GasKind = 91521;  // cubic metres, rates per million
    static constexpr int CoalKind = 91502; // megagrams
    // This fuel must already be in the dictionary: the vehicle test updates its conversion factor
    // and does not insert the row.
    static constexpr int DieselFuel = 91004;
    static constexpr int CarEngine = 91011;
};

TEST_F(FeeUsePrint, BoilerChargesOfTheRangeByUnitOfTheFuel)
{
    // Rates already stored for the period are removed first, so that the two inserted below are
    // the only ones a charge can be worked out from.
    db.Execute(QStringLiteral(R"(DELETE FROM "cauldron_fees" WHERE "period_id" = %1)").arg(Period()));
    Row(QStringLiteral("cauldron_fees"), QStringLiteral(R"("kind_id", "period_id", "fee")"),
        QStringLiteral("%1, %2, 100").arg(GasKind).arg(Period()));
    Row(QStringLiteral("cauldron_fees"), QStringLiteral(R"("kind_id", "period_id", "fee")"),
        QStringLiteral("%1, %2, 12.5").arg(CoalKind).arg(Period()));
    const int boiler = Boiler(QStringLiteral("Kotłownia gazowa"));
    BoilerUse(boiler, GasKind, S("2024-03-01"), 300000, S("FV 1/03"));
    // the last day of the range counts
    BoilerUse(boiler, GasKind, S("2024-06-30"), 200000, S("FV 7/06"));
    // One day past the range. Its quantity would push the gas sum from 500000 to 1499999 and
    // change the charge as well.
    BoilerUse(boiler, GasKind, S("2024-07-01"), 999999, S("poza zakresem"));
    BoilerUse(boiler, CoalKind, S("2024-05-10"), 4, S("WZ 12"));
    // The record itself is not deleted, only its boiler is, so the boiler's own flag has to keep
    // it out.
    BoilerUse(Boiler(QStringLiteral("Kocioł usunięty"), 1), CoalKind, S("2024-05-10"), 8, S("usunięty"));

    TCauldronUseReportParameter parameter;
    parameter.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    parameter.DateTo = QDateTime(QDate(2024, 6, 30), QTime(0, 0));
    RunCauldronUseReport(parameter);
    const QString pages = Printed();
    // half a million cubic metres at 100 zł per million: 50 zł; 4 Mg at 12.5 zł: 50 zł
    for (const char *text : {"Raport zużycia opału w kotłach", "Nazwa kotła: Kotłownia gazowa", "FV 7/06", "50,00",
                             "\"100,00 zł/10^6 m3\"", "\"500000 m3\"", "\"100,00\"", "12,50 zł/Mg"})
        EXPECT_TRUE(pages.contains(S(text))) << text << "\n" << pages.toStdString();
    for (const char *text : {"poza zakresem", "Kocioł usunięty"})
        EXPECT_FALSE(pages.contains(S(text))) << text;
}

TEST_F(FeeUsePrint, VehicleChargeIsLitresTimesConversionTimesRate)
{
    // Sets the factor the expected mass rests on, whatever the dictionary held before.
    db.Execute(QStringLiteral(R"(UPDATE "mobile_fuel" SET "conversion" = 0.84 WHERE "id" = %1)").arg(DieselFuel));
    db.Execute(QStringLiteral(R"(DELETE FROM "mobile_fuel_fees" WHERE "period_id" = %1)").arg(Period()));
    Row(QStringLiteral("mobile_fuel_fees"), QStringLiteral(R"("engine_id", "fuel_id", "period_id", "fee")"),
        QStringLiteral("%1, %2, %3, 50").arg(CarEngine).arg(DieselFuel).arg(Period()));
    const int car = Row(QStringLiteral("mobile"),
                        QStringLiteral(R"("company_id", "name", "registration_number", "engine_id", "deleted")"),
                        QStringLiteral("%1, 'Dostawczy', 'LU 12345', %2, 0").arg(CompanyId).arg(CarEngine));
    // The second record lies at 23:59 on the last day, later than the midnight in DateTo, so it
    // counts only if the end date is taken as a whole day. Without it the sum would be 600 litres,
    // not 1000.
    for (const auto &[date, litres] : {std::pair{"2024-02-01 08:30:00", 600}, {"2024-02-29 23:59:00", 400}})
        Row(QStringLiteral("mobile_fuel_used"),
            QStringLiteral(R"("mobile_id", "period_id", "mobile_fuel_id", "date", "expend", "comment", "deleted")"),
            QStringLiteral("%1, %2, %3, '%4', %5, 'paragon', 0")
                .arg(car)
                .arg(Period())
                .arg(DieselFuel)
                .arg(S(date))
                .arg(litres));

    // the end date counts to its end, whatever the machine's date format
    const QLocale before;
    // In this locale the month is written before the day and decimals take a point. The report
    // must still find both records and print "0,840" with a comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMobileUseReportParameter parameter;
    parameter.DateFrom = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    parameter.DateTo = QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    RunMobileUseReport(parameter);
    // Put back before the checks, because the default locale is shared by the whole process and
    // later tests would inherit it.
    QLocale::setDefault(before);
    const QString pages = Printed();
    // 1000 l x 0.84 / 1000 = 0.84 Mg at 50 zł/Mg
    for (const char *text : {"Pojazd: Dostawczy", "Nr rejestracyjny: LU 12345", "\"0,840\"", "\"42,00\"", "\"1000\""})
        EXPECT_TRUE(pages.contains(S(text))) << text << "\n" << pages.toStdString();
}

TEST_F(FeeUsePrint, AnEmptyRangePrintsTheTitleAndThePeriodOnly)
{
    // No record is inserted for this report. Printed still expects one preview, so an empty range
    // must give a page with its heading and not be skipped.
    TSludgeUseReportParameter parameter;
    parameter.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    parameter.DateTo = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
    RunSludgeUseReport(parameter);
    const QString pages = Printed();
    EXPECT_TRUE(pages.contains(S("Raport z wprowadzania ścieków")));
    EXPECT_TRUE(pages.contains(S("W okresie od")));
    EXPECT_FALSE(pages.contains(S("Odbiornik")));
}

} // namespace
