// The communal reports before 2016, computed from the register cards: the
// masses of their DOC forms, the recycling level, and the figures of a year
// of communal cards by period and kind of property; page 1 of each is its
// picture in docs/screens.
#include "ApplicationSettingsUnit.h"
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DocExportUnit.h"
#include "PrintCommunalCardReportUnit.h"
#include "PrintReportUnit.h"

namespace {

QString Nbsp(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char(' '), QChar(0x00a0));
}

TEST(CommunalCardReportRules, TheDocFormsPrintMassesByTheirRules)
{
    const struct
    {
        double mass;
        const char *ook;
        const char *pszok;
    } cases[] = {
        {0.6, "0,6", "0,600"},
        {0, "0,0", "0,000"},
        {0.5, "0,50", "0,500"}, // 0.5 is not above 0.5
        {0.06, "0,06", "0,060"},
        {0.01, "0,010", "0,010"},
        {0.005, "0,0050", "0,0050"},
        {0.0051, "0,005", "0,005"},
        {-2, "-2,0000", "-2,0000"}, // negative masses count as small ones
        {1234.56, "1 234,6", "1 234,560"},
        {12345678.9, "12 345 680,0", "12 345 680,000"}, // 7 significant digits
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatOokMass(c.mass), Nbsp(c.ook)) << c.mass;
        EXPECT_EQ(FormatPszokMass(c.mass), Nbsp(c.pszok)) << c.mass;
    }
}

TEST(CommunalCardReportRules, TheDocRecyclingLevelByTheCountAndItsDivisors)
{
    const auto level = [](bool recycling, int countType, double fee, double allMass, double roundedHandedOver) {
        TOokDocLevelInputs in;
        in.recycling = recycling;
        in.countType = countType;
        in.fee = fee;
        in.allMass = allMass;
        in.recycled = 2.54;
        in.roundedHandedOver = roundedHandedOver;
        in.roundedRecycled = 2.5;
        return OokDocRecyclingLevel(in);
    };
    EXPECT_EQ(level(false, 0, 0.5, 21, 20), -1);
    EXPECT_DOUBLE_EQ(level(true, 0, 0.5, 21, 20), 2.54 / 10.5 * 100);
    EXPECT_DOUBLE_EQ(level(true, 1, 0.5, 21, 20), 25);
    // no divisor: 0, never an infinite level
    EXPECT_EQ(level(true, 0, 0.5, 0, 20), 0);
    EXPECT_EQ(level(true, 1, 0.5, 21, 0), 0);
    EXPECT_EQ(level(true, 0, 0, 21, 20), 0);
    EXPECT_EQ(level(true, 2, 0.5, 21, 20), 0);
    // as printed: nothing when not calculated, "-" without a divisor
    TOokDocLevelInputs in;
    EXPECT_EQ(OokDocRecyclingLevelText(in), QString());
    in.recycling = true;
    in.fee = 0.5;
    EXPECT_EQ(OokDocRecyclingLevelText(in), QStringLiteral("-"));
    in.allMass = 4;
    in.recycled = 1;
    EXPECT_EQ(OokDocRecyclingLevelText(in), QStringLiteral("50,00"));

    const struct
    {
        double mass, rounded;
    } rounding[] = {{0.25, 0.2}, {0.35, 0.4}, {1.05, 1.0}, {1.15, 1.2}, {-0.25, -0.2}, {16.54, 16.5}};
    for (const auto &r : rounding)
        EXPECT_DOUBLE_EQ(RoundOokMass(r.mass), r.rounded) << r.mass;
}

class CommunalCardReportPrintTest : public CardPrintTest
{
protected:
    // A year of communal cards of 2014 for Terespol: mixed waste handed over
    // to a contractor in the fourth quarter (one entry of January 2015 marked
    // for it, one of October marked for the third quarter, an uninhabited
    // property's, a deleted entry and a deleted element), paper taken to an
    // own installation, biodegradable waste composted, a deleted card, and
    // the commune settings.
    CommunalCardReportPrintTest()
    {
        UsePeriod(QStringLiteral("2014"));
        const int contractor =
            Row(QStringLiteral("contrahent"),
                QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"street\", \"house_nr\", \"city\", "
                               "\"postal_code\", \"deleted\""),
                QStringLiteral("%1, 'EKO', 'EKO Recykling Sp. z o.o.', 'Długa', '5', 'Lublin', '20-001', 0")
                    .arg(CompanyId));
        kpo = Row(QStringLiteral("kpo"), QStringLiteral("\"contrahent_id\", \"deleted\""),
                  QStringLiteral("%1, 0").arg(contractor));
        const int plant = Row(QStringLiteral("plant"), QStringLiteral("\"name\", \"department_id\", \"deleted\""),
                              QStringLiteral("'Sortownia Biała', %1, 0").arg(DepartmentId));
        const int mixed = Card(4049);
        Handed(mixed, "2014-11-05", 10, "\"landfill\", \"disposal_method_id\"", "-1, 4205");
        Handed(mixed, "2015-01-10", 2.5, "\"landfill\", \"disposal_method_id\", \"previous_quarter\"", "-1, 4205, -1");
        Handed(mixed, "2014-10-10", 100, "\"landfill\", \"disposal_method_id\", \"previous_quarter\"", "-1, 4205, -1");
        Handed(mixed, "2014-12-03", 4, "\"landfill\", \"disposal_method_id\", \"commune_kind\"", "-1, 4205, 1");
        Handed(mixed, "2014-12-01", 1000, "\"landfill\", \"disposal_method_id\"", "-1, 4205", true);
        Handed(mixed, "2014-12-02", 2000, "\"landfill\", \"disposal_method_id\", \"deleted\"", "-1, 4205, 1");
        Handed(Card(3722), "2014-11-20", 3, "\"recycling_mass\", \"reuse_mass\", \"recycling_method_id\"",
               "2, 0.5, 4103", false, plant);
        Handed(Card(4045), "2014-11-21", 1.5, "\"bio\", \"landfill\", \"manage_type\", \"recycling_method_id\"",
               "-1, 0, 0, 4103");
        Handed(Card(4049, true), "2014-11-22", 5000, "\"landfill\"", "-1");
        Row(QStringLiteral("commune_info"),
            QStringLiteral("\"commune_id\", \"department_id\", \"commune_type\", \"household_nr\", \"other_nr\", "
                           "\"register_number\", \"recipient\", \"deleted\""),
            QStringLiteral("%1, %2, 0, 40, 10, 'R/12/2013', 'Burmistrz Terespola', 0")
                .arg(CommuneTerespol)
                .arg(DepartmentId));
    }

    int Card(int wastecode, bool deleted = false)
    {
        return Row(QStringLiteral("keo"),
                   QStringLiteral("\"number\", \"department_id\", \"period_id\", \"wastecode_id\", \"communal\", "
                                  "\"communal_keo_type\", \"commune_id\", \"deleted\""),
                   QStringLiteral("'K/%1/{id}', %2, %3, %1, -1, 0, %4, %5")
                       .arg(wastecode)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(QStringLiteral("2014")))
                       .arg(CommuneTerespol)
                       .arg(deleted ? -1 : 0));
    }

    // An entry handed over with its communal element: on the transfer card
    // to the contractor, or to the own installation `plant`.
    void Handed(int card, const char *date, double mass, const char *columns, const char *values,
                bool entryDeleted = false, int plant = 0)
    {
        const int entry =
            plant ? EntryRow(card, 16, QLatin1String(date), QStringLiteral(", \"plant_id\", \"collected_from\""),
                             QStringLiteral(", %1, 0").arg(plant))
                  : EntryRow(card, 7, QLatin1String(date), QStringLiteral(", \"kpo_id\""),
                             QStringLiteral(", %1").arg(kpo));
        if (entryDeleted)
            db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\" = 1 WHERE \"id\" = %1").arg(entry));
        QString names = QStringLiteral("\"keo_element_id\", \"mass\", \"commune_type\", ") + QLatin1String(columns);
        QString given = QStringLiteral("%1, %2, 0, ").arg(entry).arg(mass) + QLatin1String(values);
        if (!names.contains(QStringLiteral("\"commune_kind\""))) {
            names += QStringLiteral(", \"commune_kind\"");
            given += QStringLiteral(", 0");
        }
        if (!names.contains(QStringLiteral("\"deleted\""))) {
            names += QStringLiteral(", \"deleted\"");
            given += QStringLiteral(", 0");
        }
        Row(QStringLiteral("communal_element"), names, given);
    }

    TOOKReportParameter Parameter(int periodPart, int communeKind)
    {
        TOOKReportParameter parameter;
        parameter.PeriodPart = quint8(periodPart);
        parameter.CommuneKind = communeKind;
        parameter.CommuneInfo = std::make_shared<TCommune>();
        parameter.CommuneInfo->Id = CommuneTerespol;
        parameter.Recycling = true;
        parameter.Fee = 0.5;
        parameter.Biomass = QStringLiteral("35");
        return parameter;
    }

    QString PrintedText()
    {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
        QString text;
        for (int page = 0; !shown.empty() && page < shown.back().PageCount(); ++page)
            text += shown.back().PageText(page);
        return text;
    }

    TReportDataSet &DocSet(size_t index)
    {
        TReportDataSet &set = *host.GetDocExport().DataSets.at(index);
        set.Open();
        return set;
    }

    int kpo = 0;
};

// The period rule and the property kinds decide which elements count: the
// fourth quarter takes January's entry marked for it and leaves October's
// so marked to the third quarter; deleted entries, elements and cards never
// count.
TEST_F(CommunalCardReportPrintTest, ThePeriodAndThePropertyKindsDecideWhatCounts)
{
    const struct
    {
        int part, kind;
        const char *handedOver; // 20 03 01 to the contractor, landfilled
        const char *owners;     // from the commune settings
    } cases[] = {
        {3, 0, "16.5", "50"},  // 10 + 2.5 + 4
        {2, 0, "100", "50"},   // October's entry marked for the third quarter
        {3, 1, "12.5", "40"},  // the inhabited properties only
        {3, 2, "4", "10"},     // the uninhabited ones only
        {6, 0, "116.5", "50"}, // the year: October's entry is past January
        {4, 0, "", "50"},      // nothing in the first half-year
    };
    for (const auto &c : cases) {
        TOOKReportParameter parameter = Parameter(c.part, c.kind);
        RunOOKReport(parameter);
        PrintedText();
        ASSERT_EQ(host.GetDocExport().DataSets.size(), 13u);
        QStringList expected;
        if (*c.handedOver)
            expected << QStringLiteral("EKO Recykling Sp. z o.o. Długa 5  20-001 Lublin|20 03 01|%1|D5")
                            .arg(QLatin1String(c.handedOver));
        QStringList rows = RowsText(DocSet(3), {QStringLiteral("contrahent_data"), QStringLiteral("code"),
                                                QStringLiteral("manage_mass"), QStringLiteral("method_type")});
        rows.removeIf([](const QString &row) { return !row.contains(QStringLiteral("20 03 01")); });
        EXPECT_EQ(rows, expected) << c.part << " " << c.kind;
        // an urban commune: the mixed waste of urban areas, all landfilled
        EXPECT_EQ(
            RowsText(DocSet(4), {QStringLiteral("mass_city_rec"), QStringLiteral("mass_city_land"),
                                 QStringLiteral("mass_vil_rec")}),
            QStringList{QStringLiteral("%1|%1|").arg(*c.handedOver ? QLatin1String(c.handedOver) : QLatin1String("0"))})
            << c.part << " " << c.kind;
        EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("VII_number")}), QStringList{QLatin1String(c.owners)});
    }
}

TEST_F(CommunalCardReportPrintTest, TheFourthQuarterPrintsEverySectionAndItsDocSets)
{
    // plastics handed over to the same contractor: named once over its codes
    Handed(Card(3723), "2014-11-06", 0.25, "\"landfill\"", "0");
    TOOKReportParameter parameter = Parameter(3, 0);
    RunOOKReport(parameter);
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("NIERUCHOMOŚCI ZA IV KWARTAŁ 2014 ROKU"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Burmistrz Terespola")) && text.contains(QStringLiteral("R/12/2013")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Lublin\n15 01 02\nOpakowania z tworzyw sztucznych\n0,25\n"
                                                "20 03 01\nNiesegregowane (zmieszane) odpady komunalne\n16,5\nD5\n"
                                                "Sortownia Biała Polna 12  21-550 Terespol\n15 01 01")))
        << text.toStdString();
    // the template's own rule: 0.5 with one decimal, its hundredths being 0
    EXPECT_TRUE(text.contains(QStringLiteral("15 01 01\nOpakowania z papieru i tektury\n3,0\n2,0\n0,5\n")))
        << text.toStdString();
    // level V: 2.5 of all the 21.25 handed over at a share of 0.5; no
    // construction waste: "-"
    EXPECT_TRUE(text.contains(QString::fromUtf8("szkła [%]\n23,53"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("metodami [%]\n-"))) << text.toStdString();
    // no owner breaking the rules: the placeholder row
    EXPECT_TRUE(text.contains(QString::fromUtf8("Adres nieruchomości\n-\n-"))) << text.toStdString();
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("ook"));

    EXPECT_EQ(RowsText(DocSet(3), {QStringLiteral("contrahent_data"), QStringLiteral("code"),
                                   QStringLiteral("manage_mass"), QStringLiteral("method_type")}),
              (QStringList{QString::fromUtf8("EKO Recykling Sp. z o.o. Długa 5  20-001 Lublin|15 01 02|0.25|"),
                           QStringLiteral("|20 03 01|16.5|D5"),
                           QString::fromUtf8("Sortownia Biała Polna 12  21-550 Terespol|15 01 01|3|R3")}));
    EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("rok"), QStringLiteral("kwartal"), QStringLiteral("IV_mass"),
                                   QStringLiteral("V_level"), QStringLiteral("VI_level")}),
              QStringList{QString::fromUtf8("2014|IV KWARTAŁ|35|23,53|-")});
    EXPECT_NEAR(DocSet(0).Value(0, DocSet(0).FieldIndex(QStringLiteral("V_mass"))).toDouble(), 250.0 / 10.625, 1e-9);
    EXPECT_EQ(RowsText(DocSet(5), {QStringLiteral("manage_mass")}), QStringList{QStringLiteral("1.5")});
    EXPECT_EQ(RowsText(DocSet(7), {QStringLiteral("code"), QStringLiteral("manage_type")}),
              QStringList{QStringLiteral("20 02 01|R3-kompostowanie")});
    EXPECT_EQ(
        RowsText(DocSet(8), {QStringLiteral("code"), QStringLiteral("recycling_mass"), QStringLiteral("reuse_mass")}),
        (QStringList{QStringLiteral("15 01 01|2|0.5"), QStringLiteral("15 01 02|0|0")}));
    // the DOC form: its own mass rule (0.5 with two decimals)
    const QString doc = ExportedDocText(QStringLiteral("ook.rtf"));
    EXPECT_TRUE(doc.contains(QStringLiteral("ZA IV KWARTA")) && doc.contains(QStringLiteral(" 2014\\par")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("\\cell 16,5\\cell D5")) && doc.contains(QStringLiteral("0,50")) &&
                doc.contains(QStringLiteral("23,53")))
        << doc.toStdString();
}

// The own storage, the sorted-out fractions, the construction waste, the
// owners breaking the rules and both kinds of area of a commune, under both
// ways of counting the DOC form's recycling level.
TEST_F(CommunalCardReportPrintTest, StorageSortingConstructionAndOwnersTakeTheirPlaces)
{
    const int mixed = Card(4049);
    EntryRow(mixed, 10, QStringLiteral("2014-11-07"),
             QStringLiteral(", \"communal_stored\", \"bio\", \"community_mass\""), QStringLiteral(", -1, 0, 7"));
    const int sortedFrom = EntryRow(mixed, 7, QStringLiteral("2014-11-09"), QStringLiteral(", \"kpo_id\""),
                                    QStringLiteral(", %1").arg(kpo));
    const QString sorting = QStringLiteral("\"keo_element_id\", \"wastecode_id\", \"mass\", \"recycling_mass\", "
                                           "\"reuse_mass\", \"other_mass\", \"commune_kind\", \"deleted\"");
    Row(QStringLiteral("communal_sorting"), sorting, QStringLiteral("%1, 3723, 1.2, 0.85, 0, 0, 0, 0").arg(sortedFrom));
    Row(QStringLiteral("communal_sorting"), sorting, QStringLiteral("%1, 3830, 2, 1, 0, 0.5, 0, 0").arg(sortedFrom));
    Row(QStringLiteral("communal_sorting"), sorting, QStringLiteral("%1, 3830, 50, 50, 0, 0, 0, -1").arg(sortedFrom));
    Handed(Card(3830), "2014-11-08", 4, "\"recycling_mass\", \"other_mass\"", "2, 1");
    db.Execute(QStringLiteral("UPDATE \"communal_element\" SET \"commune_type\" = 1 WHERE \"mass\" = 4 AND "
                              "\"commune_kind\" = 1"));
    db.Execute(QStringLiteral("UPDATE \"commune_info\" SET \"commune_type\" = 2"));
    const auto contract = [&](const char *owner, const char *created, const char *ended, int addresses) {
        const int contractor = Row(QStringLiteral("contrahent"),
                                   QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"deleted\""),
                                   QStringLiteral("%1, 'W', '%2', 0").arg(CompanyId).arg(QLatin1String(owner)));
        const int id = Row(QStringLiteral("contract"),
                           QStringLiteral("\"department_id\", \"number\", \"contrahent_id\", \"created\", "
                                          "\"termineted\", \"breake_rules\", \"kind_keo\", \"deleted\""),
                           QStringLiteral("%1, 'U/1', %2, '%3', %4, -1, -1, 0")
                               .arg(DepartmentId)
                               .arg(contractor)
                               .arg(QLatin1String(created), QLatin1String(ended)));
        for (int n = 1; n <= addresses; ++n)
            Row(QStringLiteral("address"),
                QStringLiteral("\"contract_id\", \"street\", \"house_nr\", \"flat_nr\", \"postal_code\", "
                               "\"city\", \"commune_id\", \"deleted\""),
                QStringLiteral("%1, 'Polna', '%2', '', '21-550', 'Terespol', %3, 0")
                    .arg(id)
                    .arg(n)
                    .arg(CommuneTerespol));
    };
    contract("Adam Nowak", "2014-01-01", "NULL", 2);
    contract("Ewa Lis", "2013-01-01", "'2014-09-30'", 1);

    const struct
    {
        int countType;
        const char *level;   // the DOC form's level V
        const char *printed; // and as it prints it
    } cases[] = {
        // (2 + 0.5 + 0.85) / (25 x 0.5): the paper, the sorted-out plastics,
        // over all handed over (16.5 + 3 + 1.5 + 4)
        {0, "26.8", "26,80"},
        // rounded rows (0.85 to 0.8) over the rounded rows handed over and the
        // biodegradable waste, without the own storage: 3.3 / (25 x 0.5)
        {1, "26.4", "26,40"},
    };
    for (const auto &c : cases) {
        Settings().OokCountType = c.countType;
        TOOKReportParameter parameter = Parameter(3, 0);
        parameter.ContractCountType = 1;
        RunOOKReport(parameter);
        const QString text = PrintedText();
        EXPECT_EQ(
            QString::number(DocSet(0).Value(0, DocSet(0).FieldIndex(QStringLiteral("V_mass"))).toDouble(), 'f', 1),
            QLatin1String(c.level));
        EXPECT_EQ(RowText(DocSet(0), 0, {QStringLiteral("V_level")}), QLatin1String(c.printed));
        // the own storage first, named and with its method
        EXPECT_EQ(RowText(DocSet(3), 0,
                          {QStringLiteral("contrahent_data"), QStringLiteral("code"), QStringLiteral("manage_mass"),
                           QStringLiteral("method_type")}),
                  QString::fromUtf8("Magazyn podmiotu odbierającego Polna 12  21-550 Terespol|20 03 01|7|R13"));
        // both areas: the uninhabited property's element is rural
        EXPECT_EQ(RowsText(DocSet(4), {QStringLiteral("mass_city_rec"), QStringLiteral("mass_vil_rec")}),
                  QStringList{QStringLiteral("12.5|4")});
        EXPECT_EQ(RowsText(DocSet(12), {QStringLiteral("code"), QStringLiteral("manage_mass"),
                                        QStringLiteral("recycling_mass"), QStringLiteral("other_mass")}),
                  QStringList{QStringLiteral("17 01 01|2|1|0.5")});
        // level VI: (2 + 1 + 1 + 0.5) / (4 + 2)
        EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("VI_level"), QStringLiteral("VII_number")}),
                  QStringList{QStringLiteral("75,00|2")});
        // the owner breaking the rules named once over the two addresses
        EXPECT_EQ(RowsText(DocSet(10), {QStringLiteral("longname"), QStringLiteral("long_adres")}),
                  (QStringList{QStringLiteral("Adam Nowak|Polna 1  21-550 Terespol"),
                               QStringLiteral("|Polna 2  21-550 Terespol")}));
        EXPECT_TRUE(text.contains(QStringLiteral("Adam Nowak\nPolna 1  21-550 Terespol\nPolna 2")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Odpady wysortowane z 15 01 06, 20 01 99, 20 03 01\n15 01 02")))
            << text.toStdString();
    }
}

// Biodegradable waste: landfilled at a contractor's branch, which the
// transfer card names; clothes counted only when marked as biodegradable
// communal waste. A commune without its settings still prints.
TEST_F(CommunalCardReportPrintTest, TheBranchIsNamedAndClothesCountOnlyWhenMarked)
{
    const int contractor =
        Row(QStringLiteral("contrahent"), QStringLiteral("\"company_id\", \"longname\", \"deleted\""),
            QStringLiteral("%1, 'EKO Centrala', 0").arg(CompanyId));
    const int branch =
        Row(QStringLiteral("contrah_dep"),
            QStringLiteral("\"contrahent_id\", \"longname\", \"street\", \"house_nr\", "
                           "\"postal_code\", \"city\", \"deleted\""),
            QStringLiteral("%1, 'EKO Oddział Biała', 'Krótka', 3, '21-500', 'Biała Podlaska', 0").arg(contractor));
    kpo = Row(QStringLiteral("kpo"), QStringLiteral("\"contrahent_id\", \"contrah_dep_id\", \"deleted\""),
              QStringLiteral("%1, %2, 0").arg(contractor).arg(branch));
    Handed(Card(4045), "2014-11-23", 0.7, "\"bio\", \"landfill\"", "-1, -1");
    const int clothes = Card(4016);
    Handed(clothes, "2014-11-24", 9, "\"bio\", \"landfill\", \"manage_type\"", "-1, 0, 5");
    Handed(clothes, "2014-11-25", 0.3, "\"bio\", \"landfill\", \"manage_type\", \"is_ex\"", "-1, 0, 5, -1");
    db.Execute(QStringLiteral("UPDATE \"commune_info\" SET \"deleted\" = 1"));

    TOOKReportParameter parameter = Parameter(3, 0);
    RunOOKReport(parameter);
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("ZA IV KWARTAŁ 2014 ROKU\nADRESAT\nI. DANE"))) << text.toStdString();
    // the composted 1.5, the landfilled 0.7 and the marked clothes 0.3
    EXPECT_EQ(RowsText(DocSet(5), {QStringLiteral("manage_mass")}), QStringList{QStringLiteral("2.5")});
    EXPECT_EQ(
        RowsText(DocSet(6), {QStringLiteral("contrahent_data"), QStringLiteral("code"), QStringLiteral("manage_mass")}),
        QStringList{QString::fromUtf8("EKO Oddział Biała Krótka 3  21-500 Biała Podlaska|20 02 01|0.7")});
    // the contractor's compost, then the branch's clothes without a method symbol
    // the contractor's compost, then the branch's clothes without a method symbol
    EXPECT_EQ(
        RowsText(DocSet(7), {QStringLiteral("code"), QStringLiteral("manage_mass"), QStringLiteral("manage_type")}),
        (QStringList{QStringLiteral("20 02 01|1.5|R3-kompostowanie"),
                     QString::fromUtf8("20 01 10|0.3|recykling materiałowy")}));
    // no settings: no register number, no owners
    EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("VII_number")}), QStringList{QStringLiteral("0")});
    EXPECT_EQ(DocSet(1).RecordCount(), 0);
}

TEST_F(CommunalCardReportPrintTest, WithoutRecyclingTheFormPrintsNoLevel)
{
    TOOKReportParameter parameter = Parameter(6, 0);
    parameter.Recycling = false;
    RunOOKReport(parameter);
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains(QStringLiteral("ZA ROK 2014"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("szkła [%]\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("23,81")));
    EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("V_mass"), QStringLiteral("VI_mass"), QStringLiteral("V_level")}),
              QStringList{QStringLiteral("-1|-1|")});
}

TEST_F(CommunalCardReportPrintTest, TheCollectionPointsFormCountsItsOwnCardsOfTheYear)
{
    // the collection point's card: every property kind, the whole year
    const int card = Card(3722);
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"communal_keo_type\" = 1 WHERE \"id\" = %1").arg(card));
    Handed(card, "2014-03-05", 1.25, "\"recycling_mass\", \"commune_kind\"", "1, 1");
    Handed(card, "2015-01-15", 0.75, "\"recycling_mass\", \"previous_quarter\"", "0.5, -1");
    Handed(card, "2015-02-15", 20, "\"recycling_mass\", \"previous_quarter\"", "20, -1");
    // its biodegradable waste: composted, then landfilled
    const int bio = Card(4045);
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"communal_keo_type\" = 1 WHERE \"id\" = %1").arg(bio));
    Handed(bio, "2014-06-01", 0.004, "\"bio\", \"landfill\", \"disposal_method_id\"", "-1, -1, 4205");
    Handed(bio, "2014-06-02", 2, "\"bio\", \"landfill\", \"manage_type\", \"recycling_method_id\"", "-1, 0, 0, 4103");
    TPszokReportParameter parameter;
    parameter.CommuneInfo = std::make_shared<TCommune>();
    parameter.CommuneInfo->Id = CommuneTerespol;
    RunPszokReport(parameter);
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("KOMUNALNYCH ZA 2014 ROK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15 01 01\nOpakowania z papieru i tektury\n2,000"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("16,5")));
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("pszok"));
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 7u);
    EXPECT_EQ(RowsText(DocSet(0), {QStringLiteral("rok"), QStringLiteral("paper_metal_sum")}),
              QStringList{QStringLiteral("2014|1.5")});
    EXPECT_EQ(RowsText(DocSet(4), {QStringLiteral("contrahent_data"), QStringLiteral("manage_mass"),
                                   QStringLiteral("method_type")}),
              (QStringList{QStringLiteral("EKO Recykling Sp. z o.o. Długa 5  20-001 Lublin|2|R3 - kompostowanie"),
                           QStringLiteral("|0.004|skladowanie")}));
    // the DOC masses: three decimals, four for a small one
    const QString doc = ExportedDocText(QStringLiteral("pszok.rtf"));
    EXPECT_TRUE(doc.contains(QStringLiteral("ZA 2014 ROK")) && doc.contains(QStringLiteral("1,500")) &&
                doc.contains(QStringLiteral("\\cell 0,0040\\cell skladowanie")))
        << doc.toStdString();
}

} // namespace
