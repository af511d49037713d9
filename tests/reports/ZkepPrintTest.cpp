// The annual statement on end-of-life vehicles on a test database: the
// station's vehicles, the waste by code, the shredder operators as the screen
// passes them, the firms that took the waste and the levels reached, in two
// copies, one an addressee.
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Fills a station's year with vehicles, register entries and transfers, adds the shredder
// operators as objects in memory, and prints the statement. The database and the parameter meet in
// the report: masses of the operators come from the parameter, while their names and addresses are
// read from the database. The document holds two copies, so nearly every expected list repeats its
// values once per copy. Print expects one shown document in all, so it suits one call per test.
class ZkepPrint : public CardPrintTest
{
protected:
    // MIN yields a single id even if the code is stored more than once.
    int Code(const QString &code)
    {
        return int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(code)));
    }
    // An empty phone is allowed and prints as a dash in the contact line. Mail is not filled, so a
    // firm without a phone has the contact "- / - / -".
    int Firm(const QString &name, const QString &phone)
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", "postal_code", )"
                     R"("city", "phone", "regon", "kind", "deleted")"),
                   S("%1, '%2', '%2', 'Długa', '3', '4', '60-001', 'Poznań', '%3', '300000000', 0, 0")
                       .arg(CompanyId)
                       .arg(name, phone));
    }
    // The own mass and the mass are separate figures, and the statement prints their difference.
    // Complete 0 counts the vehicle as incomplete. A vehicle taken for parts only, or a removed
    // one, is left out of the list and the sums.
    void Car(const QString &mark, int produced, const QString &ownMass, const QString &mass, int complete,
             int partsOnly = 0, int deleted = 0)
    {
        Row(S("car"),
            S(R"("department_id", "period_id", "mark", "produced", "own_mass", "mass", "complete", "parts_only", )"
              R"("deleted")"),
            S("%1, %2, '%3', %4, %5, %6, %7, %8, %9")
                .arg(DepartmentId)
                .arg(PeriodIdOf(S("2024")))
                .arg(mark)
                .arg(produced)
                .arg(ownMass, mass)
                .arg(complete)
                .arg(partsOnly)
                .arg(deleted));
    }
    // The card is for vehicles, code 16 01 04*. Marking it removed takes its entries out of the
    // statement, although they stay live themselves.
    int Card(int deleted = 0)
    {
        return Row(S("kep"), S(R"("number", "department_id", "period_id", "wastecode_id", "deleted")"),
                   S("'KEP/1/2024', %1, %2, %3, %4")
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(Code(S("16 01 04*")))
                       .arg(deleted));
    }
    // A managed entry with its mass in the column of its type; a transfer gets a card to the firm.
    void Managed(int card, int type, const QString &code, const QString &mass, int processing = 0, int recycling = -1,
                 int firm = 0, int deleted = 0)
    {
        QString kpo = S("NULL");
        if (firm)
            kpo = QString::number(
                Row(S("kpo"),
                    S(R"("number", "department_id", "period_id", "wastecode_id", "kpo_type", "kpo_origin", )"
                      R"("contrahent_id", "mass", "date", "signature_date", "transport_type", "deleted")"),
                    S("'KPO/%1', %2, %3, %4, 0, 12, %5, %6, '2024-03-01', '2024-03-01', 0, 0")
                        .arg(firm)
                        .arg(DepartmentId)
                        .arg(PeriodIdOf(S("2024")))
                        .arg(Code(code))
                        .arg(firm)
                        .arg(mass)));
        // Type 4 is waste produced and type 7 parts for reuse; what is left, here type 8, is waste
        // handed over. The mass goes to one of three columns and the other two stay unset.
        const char *column = type == 4 ? "produced_mass" : type == 7 ? "parts_mass" : "given_mass";
        // The column name is put into the column list, not into the values. An empty code becomes
        // NULL, which is how entries of reused parts are made.
        Row(S("kep_managed"),
            S(R"("kep_id", "type", "date", "wastecode_id", "%1", "processing_type", "recycling_type", "kpo_id", )"
              R"("deleted")")
                .arg(QLatin1String(column)),
            S("%1, %2, '2024-03-01', %3, %4, %5, %6, %7, %8")
                .arg(card)
                .arg(type)
                .arg(code.isEmpty() ? S("NULL") : QString::number(Code(code)))
                .arg(mass)
                .arg(processing)
                .arg(recycling)
                .arg(kpo)
                .arg(deleted));
    }
    // The eight shares are four pairs of percent and mass, in the order recycling, energy, other
    // processes, disposal. Percent and mass are passed on as given, without one being worked out
    // from the other, so a test has to keep them consistent itself.
    std::shared_ptr<TZKepShredderData> Shredder(int firm, double mass, std::array<double, 8> shares)
    {
        auto data = std::make_shared<TZKepShredderData>();
        data->contrahent = std::make_shared<TContrahent>();
        data->contrahent->Id = firm;
        // A name that differs from the stored one on purpose: if it were printed, the report would
        // have trusted the screen's copy instead of the database.
        data->contrahent->longname = S("stara nazwa");
        data->Mass = mass;
        data->RecyclingPercent = shares[0];
        data->RecyclingMass = shares[1];
        data->EnergyPercent = shares[2];
        data->EnergyMass = shares[3];
        data->OtherProcessesPercent = shares[4];
        data->OtherProcessesMass = shares[5];
        data->DisposalPercent = shares[6];
        data->DisposalMass = shares[7];
        return data;
    }
    // shown is not cleared here, so a second call in one test would fail the count of one. The
    // checks are EXPECT because the function returns a value.
    TPreparedReport Print(TZKepReportParameter &parameter)
    {
        RunZKepReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? TPreparedReport() : shown.back();
    }
};

// Every section has at least one entry that counts, and the vehicles and the waste also have ones
// that must not, so lists, sums and levels are checked together.
TEST_F(ZkepPrint, TheStatementOfAStationInTwoCopies)
{
    UsePeriod(S("2024"));
    const int person = Row(S("person"), S(R"("department_id", "name", "surname", "phone", "email", "deleted")"),
                           S("%1, 'Jan', 'Kowalski', '81 000 11 22', 'jan@odzysk.pl', 0").arg(DepartmentId));
    // Two vehicles count. Their own masses give 0.5 + 0.7 = 1.2 and their masses 0.4 + 0.6 = 1.0,
    // hence the difference of 0,200. Audi is inserted second but printed first, so the list does
    // not follow the order of entry.
    Car(S("Fiat"), 1999, S("0.5"), S("0.4"), 0);
    Car(S("Audi"), 2001, S("0.7"), S("0.6"), 1);
    Car(S("Opel"), 2005, S("9"), S("9"), 1, 1); // parts only
    Car(S("Seat"), 2005, S("8"), S("8"), 1, 0, 1);
    const int recovery = Firm(S("Recykling S.A."), {});
    const int disposal = Firm(S("Spalarnia Sp. z o.o."), S("61 222 33 44"));
    const int card = Card();
    // The produced 0.3 and the recycled 0.2 share the code 16 01 03 and must meet in one row, in
    // different columns.
    Managed(card, 4, S("16 01 03"), S("0.3"));
    Managed(card, 8, S("16 01 03"), S("0.2"), 0, 0, recovery);
    Managed(card, 8, S("16 01 04*"), S("0.5"), 0, 3, recovery);
    // The one disposal entry sends its firm to the list of disposal firms and not to the recovery
    // ones.
    Managed(card, 8, S("16 01 07*"), S("0.1"), 1, -1, disposal);
    Managed(card, 7, {}, S("0.05"));
    // The removed entry, and below it the live entry of a removed card, use the code that has 0.3
    // produced. If either counted, that row would show 9.3 or 7.3.
    Managed(card, 4, S("16 01 03"), S("9"), 0, -1, 0, 1);
    Managed(Card(-1), 4, S("16 01 03"), S("7"));
    TZKepReportParameter parameter;
    parameter.PersonId = person;
    // The first operator's masses add up to its 0.5: 0.3 + 0.1 + 0.05 + 0.05. The second has zeros
    // throughout and keeps its numbered line, with empty cells in place of 0,0000.
    parameter.ShredderData = {Shredder(recovery, 0.5, {60, 0.3, 20, 0.1, 10, 0.05, 10, 0.05}),
                              Shredder(disposal, 0, {})};
    const TPreparedReport document = Print(parameter);

    // In each list the first half belongs to the fund's copy and the second to the marshal's, as
    // the two box rows show. An empty text is a cell that is printed without a value. The level PR
    // follows from the figures S, P and R: 100 * (0.05 + 0.5) / 1.2 = 45.83.
    const struct
    {
        const char *object;
        QStringList texts; // of the two copies
    } cases[] = {
        {"FundBox", {S("x"), S("-")}},
        {"MarshalBox", {S("-"), S("x")}},
        {"VName", {S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład \"Odzysk\" Sp. z o.o.")}},
        {"VPerson", {S("Jan Kowalski"), S("Jan Kowalski")}},
        {"CarMark", {S("Audi"), S("Fiat"), S("Audi"), S("Fiat")}},
        {"CarOwnMass", {S("0,700"), S("0,500"), S("0,700"), S("0,500")}},
        {"CarCount", {S("2"), S("2")}},
        {"CarIncomplete", {S("1"), S("1")}},
        {"Code6", {S("16 01 03"), S("16 01 04*"), S("16 01 07*"), S("16 01 03"), S("16 01 04*"), S("16 01 07*")}},
        {"Code8", {S("0,3000"), {}, {}, S("0,3000"), {}, {}}},
        {"Code12", {S("0,2000"), {}, {}, S("0,2000"), {}, {}}},
        {"Code15", {{}, S("0,5000"), {}, {}, S("0,5000"), {}}},
        {"Code17", {{}, {}, S("0,1000"), {}, {}, S("0,1000")}},
        {"CodeSum15", {S("0,5000"), S("0,5000")}},
        {"ShredLine", {S("1"), S("2"), S("1"), S("2")}},
        {"ShredMass", {S("0,5000"), {}, S("0,5000"), {}}},
        {"ShredPercent0", {S("60,00"), {}, S("60,00"), {}}},
        {"ShredMassOf1", {S("0,1000"), {}, S("0,1000"), {}}},
        {"ShredSumMass3", {S("0,0500"), S("0,0500")}},
        {"PartsMass", {S("0,0500"), S("0,0500")}},
        {"RecoveryName", {S("Recykling S.A."), S("Recykling S.A.")}},
        {"RecoveryContact", {S("- / - / -"), S("- / - / -")}},
        {"DisposalName", {S("Spalarnia Sp. z o.o."), S("Spalarnia Sp. z o.o.")}},
        {"DisposalContact", {S("61 222 33 44 / - / -"), S("61 222 33 44 / - / -")}},
        // S 1,2, P 0,05, R 0,2 + 0,3, O R + 0,1 energy + 0,05 other after shredding = 0,65;
        // PO 100 * (0,05 + 0,65) / 1,2 = 58,33; disposed 0,1 + 0,05
        {"LevelDifference", {S("0,200"), S("0,200")}},
        {"LevelR", {S("0,500"), S("0,500")}},
        {"LevelO", {S("0,650"), S("0,650")}},
        {"LevelDisposed", {S("0,150"), S("0,150")}},
        {"LevelPO", {S("58,33"), S("58,33")}},
        {"LevelPR", {S("45,83"), S("45,83")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(document, QLatin1String(c.object)), c.texts) << c.object;
    // the operators' names and addresses as stored now
    const QStringList names = ObjectTexts(document, S("ShredName"));
    // Two operators in two copies make four names, and the count must hold before names[0] is
    // read.
    ASSERT_EQ(names.size(), 4);
    EXPECT_TRUE(names[0].startsWith(S("Recykling S.A."))) << names[0].toStdString();
    EXPECT_TRUE(names[0].contains(S("Długa 3/4"))) << names[0].toStdString();
    KeepFirstPage(document, S("zkep"));
    KeepPage(document, 1, S("zkep-tables"));
}

// The recovery level counts every recovery process, the other recovery
// processes too, of the waste handed over and after shredding.
TEST_F(ZkepPrint, TheRecoveryLevelCountsEveryRecoveryProcess)
{
    // The 3 handed to the shredder must not enter the levels as such. What counts is what the
    // operator made of it, 2 recycled and 0.6 recovered otherwise; counting both would take the
    // same waste twice.
    UsePeriod(S("2024"));
    Car(S("Fiat"), 2003, S("10"), S("10"), 1);
    const int firm = Firm(S("Recykling S.A."), {});
    const int card = Card();
    Managed(card, 7, {}, S("1"));                        // reused parts
    Managed(card, 8, S("16 01 17"), S("4"), 0, 0, firm); // recycling
    Managed(card, 8, S("16 01 19"), S("1"), 0, 1, firm); // energy recovery
    Managed(card, 8, S("16 01 20"), S("1"), 0, 2, firm); // other recovery processes
    Managed(card, 8, S("16 01 06"), S("3"), 0, 3, firm); // to the shredder
    TZKepReportParameter parameter;
    // The shredder recycles 2, recovers 0,6 by other processes and disposes of 0,4.
    parameter.ShredderData = {Shredder(firm, 3, {66.67, 2, 0, 0, 20, 0.6, 13.33, 0.4})};
    const TPreparedReport document = Print(parameter);

    const struct
    {
        const char *object;
        const char *text;
    } cases[] = {
        // S 10; P 1; R 4 + 2 = 6; O 6 + 1 energy + 1 + 0,6 other = 8,6
        {"LevelS", "10,000"},
        {"LevelP", "1,000"},
        {"LevelR", "6,000"},
        {"LevelO", "8,600"},
        // PO 100 * (1 + 8,6) / 10 = 96,00 (the 95 % target met); PR 100 * (1 + 6) / 10 = 70,00
        {"LevelPO", "96,00"},
        {"LevelPR", "70,00"},
    };
    // Both copies must print the same level, so the expected list is the text repeated twice.
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(document, QLatin1String(c.object)), QStringList(2, QString::fromUtf8(c.text)))
            << c.object;
}

// The DOC form: both copies, each with its addressee ticked, the figures of
// the sections and the levels reached.
TEST_F(ZkepPrint, TheDocFormHoldsBothCopiesWithTheirFigures)
{
    UsePeriod(S("2024"));
    Car(S("Fiat"), 1999, S("0.5"), S("0.4"), 0);
    Car(S("Audi"), 2001, S("0.7"), S("0.6"), 1);
    const int recovery = Firm(S("Recykling S.A."), {});
    const int card = Card();
    Managed(card, 8, S("16 01 03"), S("0.2"), 0, 0, recovery);
    Managed(card, 7, {}, S("0.05"));
    TZKepReportParameter parameter;
    parameter.ShredderData = {Shredder(recovery, 0.5, {60, 0.3, 20, 0.1, 10, 0.05, 10, 0.05})};
    Print(parameter);
    EXPECT_EQ(host.GetDocExport().Template, S("zkep.rtf"));
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 11u);
    const QString doc = ExportedDocText(S("zkep.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    // The figures stand in the order in which the form prints them: year, vehicles with their sum,
    // waste, shredder, firm, levels. A text added here must go to its place in that order.
    const QStringList copy = {S("2024"),           S("Audi"),      S("0,700"), S("Fiat"),   S("1,200"),
                              S("16 01 03"),       S("0,2000"),    S("60,00"), S("0,3000"), S("0,0500"),
                              S("Recykling S.A."), S("- / - / -"), S("0,200"), S("58,33"),  S("45,83")};
    // The search for the second heading starts one character after the first. If there were no
    // heading at all, -1 + 1 would start it at 0 and it would fail again, so the assertion below
    // catches both a missing and a single copy.
    const qsizetype second = doc.indexOf(S("Roczne sprawozdanie"), doc.indexOf(S("Roczne sprawozdanie")) + 1);
    ASSERT_GT(second, 0) << doc.toStdString();
    // S 1,2, P 0,05, R 0,2 + 0,3, O R + 0,1 + 0,05; PO 100 * 0,7 / 1,2 = 58,33
    for (const QString &part : {doc.left(second), doc.mid(second)}) {
        // Each search starts where the last match ended, so the texts must follow one another. A
        // figure that occurs in an earlier section cannot stand in for one that is missing later.
        qsizetype at = 0;
        for (const QString &text : copy) {
            const qsizetype found = part.indexOf(text, at);
            ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << part.toStdString();
            at = found + text.size();
        }
    }
    // The copies differ in the ticked addressee, and each tick must lie in its own half of the
    // text.
    EXPECT_TRUE(doc.left(second).contains(S("[X] Narodowy")));
    EXPECT_TRUE(doc.mid(second).contains(S("[X] Marsza")));
}

// No vehicle, entry, firm or operator exists, so the sum of own masses, by which the levels are
// divided, is zero.
TEST_F(ZkepPrint, AStationWithNothingPrintsEmptyLinesAndNoLevels)
{
    UsePeriod(S("2024"));
    TZKepReportParameter parameter;
    const TPreparedReport document = Print(parameter);
    // An empty list means the object is not printed at all, as there are no vehicle rows. Two
    // empty texts mean that the object is there in both copies but blank, like the one blank line
    // a table keeps. The vehicle count is a real zero, while sums and levels stay blank.
    const struct
    {
        const char *object;
        QStringList texts;
    } cases[] = {
        {"CarMark", {}},
        {"CarCount", {S("0"), S("0")}},
        {"CarSumOwnMass", {QString(), QString()}},
        {"CodeEmpty6", {QString(), QString()}},
        {"ShredName", {QString(), QString()}},
        {"ShredLine", {QString(), QString()}},
        {"ShredSumMass", {QString(), QString()}},
        {"RecoveryEmpty1", {QString(), QString()}},
        {"DisposalEmpty1", {QString(), QString()}},
        {"LevelS", {QString(), QString()}},
        {"LevelPO", {QString(), QString()}},
        {"LevelPR", {QString(), QString()}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(document, QLatin1String(c.object)), c.texts) << c.object;
    EXPECT_TRUE(document.PageText(0).contains(S("Roczne sprawozdanie o pojazdach wycofanych z eksploatacji")));
    // the sections of empty lists keep their headings
    QString tables;
    // The headings may fall on any page, so the text of all pages is joined before the search.
    for (int page = 0; page < int(document.Pages().size()); ++page)
        tables += document.PageText(page);
    for (const QString &heading :
         {S("Tabela nr 2"), S("Tabela nr 3"), S("2.2."), S("Dział 3."), S("Dział 4."), S("Dział 5.")})
        EXPECT_TRUE(tables.contains(heading)) << heading.toStdString() << "\n" << tables.toStdString();
    // the DOC form too: no vehicles, no levels and no division by zero
    const QString doc = ExportedDocText(S("zkep.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_TRUE(doc.contains(S("Roczne sprawozdanie"))) << doc.toStdString();
    // A floating-point division by zero does not stop the program but yields infinity or NaN,
    // which would reach the form as "inf" or "nan". Looking for these texts is what reveals a
    // level worked out without vehicles.
    EXPECT_FALSE(doc.contains(S("<<")) || doc.contains(S("inf")) || doc.contains(S("nan"))) << doc.toStdString();
}

} // namespace
