// The yearly report of collected portable batteries on a test database: the
// masses of each source as the flags of its own row say, a KPO card counted
// once and never beside the communal elements of its entry, the unit of the
// report, and the printed form.
#include "CardPrintFixture.h"
#include "CardReportUtils.h"
#include "PrintReportUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

class BatteryReportPrint : public CardPrintTest
{
protected:
    static constexpr int kFlagged = 1; // taken from the holder
    static constexpr int kVehicle = 2; // a vehicle battery, taken from the holder
    static constexpr int kUnflagged = 0;

    int CodeId(const QString &code)
    {
        return int(db.Scalar(S(R"(SELECT "id" FROM "wastecode" WHERE "code" = '%1')").arg(code)));
    }
    static QString Flags(int flags)
    {
        return S("%1, %2").arg(flags == kVehicle ? -1 : 0).arg(flags != kUnflagged ? -1 : 0);
    }
    int Card(const QString &code, int department = DepartmentId, const QString &year = S("2024"), int deleted = 0)
    {
        return Row(
            S("keo"), S(R"("number", "department_id", "period_id", "wastecode_id", "communal", "deleted")"),
            S("'B/{id}', %1, %2, %3, 0, %4").arg(department).arg(PeriodIdOf(year)).arg(CodeId(code)).arg(deleted));
    }
    int Kpo(const QString &code, double mass, int flags)
    {
        return Row(S("kpo"),
                   S(R"("department_id", "period_id", "wastecode_id", "mass", "kpo_type", "deleted", )"
                     R"("car_battery", "battery_from_owner")"),
                   S("%1, %2, %3, %4, 0, 0, %5")
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(CodeId(code))
                       .arg(mass)
                       .arg(Flags(flags)));
    }
    void KpoPart(int kpo, double mass, int flags)
    {
        Row(S("kpo_element"), S(R"("kpo_id", "mass", "date", "car_battery", "battery_from_owner")"),
            S("%1, %2, '2024-05-01', %3").arg(kpo).arg(mass).arg(Flags(flags)));
    }
    int Given(int card, int type, int kpo, double mass = 0, int flags = kUnflagged)
    {
        return EntryRow(card, type, S("2024-05-01"),
                        S(R"(, "kpo_id", "given_mass", "car_battery", "battery_from_owner")"),
                        S(", %1, %2, %3").arg(kpo ? QString::number(kpo) : S("NULL")).arg(mass).arg(Flags(flags)));
    }
    void CommunalPart(int entry, double mass, int flags, int deleted = 0)
    {
        Row(S("communal_element"), S(R"("keo_element_id", "mass", "car_battery", "battery_from_owner", "deleted")"),
            S("%1, %2, %3, %4").arg(entry).arg(mass).arg(Flags(flags)).arg(deleted));
    }

    // Everything around the sample department (voivodship 2, commune 810)
    // and a department of the company in voivodship 5.
    void Register()
    {
        const int a = Card(S("16 06 01*"));
        const int handed = Kpo(S("16 06 01*"), 0.1, kFlagged);
        Given(a, 7, handed);
        Given(a, 8, handed); // a second entry naming the same card
        Given(a, 7, Kpo(S("16 06 01*"), 0.2, kVehicle));
        Given(a, 7, Kpo(S("16 06 01*"), 0.4, kUnflagged));
        Given(a, 13, Kpo(S("16 06 01*"), 0.8, kFlagged)); // equipment, not a battery hand-over
        // the partial transfers of a monthly card, by their own flags; never the card's own
        // mass beside them, even when the card carries the flags too
        const int monthly = Kpo(S("16 06 02*"), 5, kFlagged);
        KpoPart(monthly, 0.01, kFlagged);
        KpoPart(monthly, 0.02, kUnflagged);
        Given(Card(S("16 06 02*")), 7, monthly);
        // an entry split into communal elements counts by them, not by its flagged card
        const int split = Given(Card(S("16 06 04")), 7, Kpo(S("16 06 04"), 0.5, kFlagged));
        CommunalPart(split, 0.3, kFlagged);
        CommunalPart(split, 0.2, kUnflagged);
        CommunalPart(split, 0.9, kFlagged, 1);
        // the same for a monthly card's partial transfers
        const int splitMonthly = Kpo(S("16 06 05"), 0.04, kUnflagged);
        KpoPart(splitMonthly, 0.04, kFlagged);
        CommunalPart(Given(Card(S("16 06 05")), 7, splitMonthly), 0.006, kFlagged);
        const int d = Card(S("20 01 33*"));
        Given(d, 14, 0, 0.05, kFlagged);
        Given(d, 14, 0, 0.07, kVehicle);
        Given(d, 9, Kpo(S("20 01 33*"), 9, kFlagged)); // received, not collected for the report
        Given(Card(S("16 06 03*")), 14, 0, 0.002, kFlagged);
        Given(Card(S("16 06 01*"), DepartmentId, S("2024"), 1), 14, 0, 1, kFlagged);
        Given(Card(S("16 06 01*"), DepartmentId, S("2023")), 14, 0, 3, kFlagged);
        const int far = DepartmentRow();
        db.Execute(S(R"(UPDATE "department" SET "voivodship_id" = 5 WHERE "id" = %1)").arg(far));
        Given(Card(S("20 01 34"), far), 14, 0, 0.6, kFlagged);
        const int gone = DepartmentRow(CompanyId, 1);
        db.Execute(S(R"(UPDATE "department" SET "voivodship_id" = 2 WHERE "id" = %1)").arg(gone));
        Given(Card(S("20 01 34"), gone), 14, 0, 7, kFlagged);
    }
    QString Masses(int unit)
    {
        const auto masses = BoundResourceQuery(
            host, S("SQL_BR2"),
            {{S("company_id"), CompanyId}, {S("period_id"), PeriodIdOf(S("2024"))}, {S("adm_id"), unit}});
        EXPECT_EQ(masses->RecordCount(), 1);
        // kg to the gram (the sum's binary noise rounded off); empty for none
        QStringList values;
        masses->SetRecNo(0);
        for (const char *field : {"mass01", "mass02", "mass03", "mass33", "mass34", "mass_all"}) {
            const QVariant value = masses->FieldValue(QLatin1String(field));
            values << (value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 3));
        }
        return values.join(QLatin1Char('|'));
    }
};

TEST_F(BatteryReportPrint, MassesOfTheUnitCountEachFlaggedRowOnce)
{
    Register();
    const struct
    {
        int unit;
        const char *masses; // 16 06 01*, 02*, 03*-05, 20 01 33*, 34, all, in kg
    } cases[] = {
        {VoivodshipLubelskie, "100.000|10.000|308.000|50.000||468.000"},
        {CommuneTerespol, "100.000|10.000|308.000|50.000||468.000"},
        {5, "||||600.000|600.000"},
        {16, "|||||"}, // no department there: empty cells
    };
    for (const auto &c : cases)
        EXPECT_EQ(Masses(c.unit), QString::fromLatin1(c.masses)) << "unit " << c.unit;
}

TEST_F(BatteryReportPrint, PrintedFormWithTheVoivodshipAndThePerson)
{
    Register();
    const int person =
        Row(S("person"), S(R"("name", "surname", "phone", "fax", "email", "company_id", "deleted")"),
            S("'Anna', 'Nowak', '81 000 11 22', '81 000 11 23', 'anna@odzysk.pl', %1, 0").arg(CompanyId));
    TBatteryReportParameter parameter;
    parameter.VoivodshipId = VoivodshipLubelskie;
    parameter.PersonId = person;
    RunBatteryReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(QLatin1Char('\n')).toStdString();
    const QString page = shown[0].PageText(0).simplified();
    const QString voivodship =
        db.ScalarText(S(R"(SELECT "name" FROM "adm_voivodship" WHERE "id" = %1)").arg(VoivodshipLubelskie))
            .trimmed()
            .toUpper();
    for (const QString &expected :
         {S("SPRAWOZDANIE O MASIE ZEBRANYCH ZUŻYTYCH BATERII PRZENOŚNYCH I ZUŻYTYCH AKUMULATORÓW PRZENOŚNYCH"),
          S("za 2024 rok"), S("MARSZAŁEK WOJEWÓDZTWA ") + voivodship + S("GO"), S("Zakład \"Odzysk\" Sp. z o.o."),
          S("Świdnik"), S("7120000000"), S("431000000"), S("Anna"), S("Nowak"), S("anna@odzysk.pl"),
          S("V. DANE OSOBY WYPEŁNIAJĄCEJ SPRAWOZDANIE")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
    EXPECT_EQ(ObjectTexts(shown[0], S("Mass1")), QStringList({S("100,000")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("Mass3")), QStringList({S("308,000")})) << "one cell for three codes";
    EXPECT_EQ(ObjectTexts(shown[0], S("Mass7")), QStringList({QString()})) << "nothing of the code: empty";
    EXPECT_EQ(ObjectTexts(shown[0], S("MassTotal")), QStringList({S("468,000")}));
    KeepFirstPage(shown[0], S("br"));
    const QString doc = ExportedDocText(S("br.rtf"));
    EXPECT_TRUE(doc.contains(S("Odzysk")) && doc.contains(S("em: 468")) && doc.contains(S("Anna Nowak")))
        << doc.toStdString();
}

} // namespace
