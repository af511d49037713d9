// The printouts of a stored communal report: the resources of each form by
// year, the levels with "-" where a divisor is 0, and the 2018 and BDO forms
// printed from a report; page 1 of each is its picture in docs/screens.
#include "BeansCommunal.h"
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DocExportUnit.h"
#include "MainReportHost.h"
#include "PrintCommunalReportUnit.h"
#include "PrintReportUnit.h"

namespace {

TEST(CommunalReportPrintRules, EachFormTakesTheResourcesOfItsYear)
{
    const struct
    {
        TOokForm form;
        int n;
        int year;
        const char *resource;
    } cases[] = {
        {TOokForm::Ook16, 17, 2016, "SQL_OOK_16_17"},
        {TOokForm::Ook16, 17, 2017, "SQL_OOK_17_17"},
        {TOokForm::Ook16, 23, 2017, "SQL_OOK_17_23"},
        {TOokForm::Ook16, 22, 2017, "SQL_OOK_16_22"},
        {TOokForm::Ook16, 24, 2017, ""},
        {TOokForm::Ook16Zero, 6, 2016, "SQL_OOK_16_ZERO_6"},
        {TOokForm::Ook16Zero, 6, 2017, "SQL_OOK_17_ZERO_6"},
        {TOokForm::Ook16Zero, 5, 2017, "SQL_OOK_16_ZERO_5"},
        {TOokForm::Ook18, 11, 2018, ""},
        {TOokForm::Ook18, 15, 2018, ""},
        {TOokForm::Ook18, 26, 2018, "SQL_OOK_18_26"},
        {TOokForm::Bdo, 2, 2021, "SQL_BDO_OOK_2"},
        {TOokForm::Bdo, 20, 2021, "SQL_BDO_OOK_20"},
        {TOokForm::Bdo, 19, 2020, "SQL_BDO_OOK_19_20"},
        {TOokForm::Bdo, 19, 2021, "SQL_BDO_OOK_19"},
        {TOokForm::Bdo, 21, 2021, "SQL_OOK_18_21"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OokQueryResource(c.form, c.n, c.year), QLatin1String(c.resource)) << c.n << " " << c.year;
    EXPECT_EQ(OokTemplateName(TOokForm::Bdo), QStringLiteral("bdo_ook"));
    EXPECT_EQ(Ook18DocQueryOrder().size(), 24u);
    EXPECT_EQ(FormatOok16Mass(1234.5), QString::fromUtf8("1\u00a0234,500"));
}

TEST(CommunalReportPrintRules, ALevelWhoseDivisorIsZeroPrintsADash)
{
    TOokLevelInputs in;
    in.calculate = true;
    in.fee = 0.5;
    in.recycled = 30;
    in.collected = 100;
    in.construction = 5;
    in.constructionCollected = 10;
    in.bioLandfilled = 20;
    in.oub95 = 100;
    in.demography = 0.8;
    TOokLevels levels = OokLevels(TOokForm::Ook18, 2019, in);
    EXPECT_EQ(levels.share, QStringLiteral("50,00"));
    EXPECT_EQ(levels.recycling, QStringLiteral("60,00"));
    EXPECT_EQ(levels.construction, QStringLiteral("50,00"));
    EXPECT_EQ(levels.bio, QStringLiteral("25,00"));

    // the BDO form divides by the share in 2020 only
    EXPECT_EQ(OokLevels(TOokForm::Bdo, 2020, in).recycling, QStringLiteral("60,00"));
    levels = OokLevels(TOokForm::Bdo, 2021, in);
    EXPECT_EQ(levels.recycling, QStringLiteral("30,00"));
    EXPECT_TRUE(levels.share.isEmpty());

    in.gusFormula = true;
    in.inhabitants = 1000;
    in.gusMass = 0.2;
    EXPECT_EQ(OokLevels(TOokForm::Ook18, 2019, in).recycling, QStringLiteral("30,00"));

    // a share of 0 (a plan's choice outside the list), no construction waste
    // collected, no 1995 mass: "-", never "INF"
    in.gusFormula = false;
    in.fee = 0;
    in.constructionCollected = 0;
    in.demography = 0;
    levels = OokLevels(TOokForm::Ook18, 2019, in);
    EXPECT_EQ(levels.recycling, QStringLiteral("-"));
    EXPECT_EQ(levels.construction, QStringLiteral("-"));
    EXPECT_EQ(levels.bio, QStringLiteral("-"));
    in.collected = 0;
    in.fee = 0.5;
    EXPECT_EQ(OokLevels(TOokForm::Ook18, 2019, in).recycling, QStringLiteral("-"));

    in.calculate = false;
    levels = OokLevels(TOokForm::Ook18, 2019, in);
    EXPECT_TRUE(levels.share.isEmpty() && levels.recycling.isEmpty() && levels.bio.isEmpty());
}

// Without the catalogue's marks the masses of the packaging and construction
// waste cannot be summed: those levels print "-", never 0 %; the BDO form
// from 2021 counts the recycled waste by its codes and still computes it
// (30 / 100 = 30 %), and the biodegradable level needs no marks (20 / 80).
TEST(CommunalReportPrintRules, ALevelThatNeedsTheCatalogueMarksPrintsADashWithoutThem)
{
    TOokLevelInputs in;
    in.calculate = true;
    in.fee = 1;
    in.recycled = 0;
    in.collected = 100;
    in.construction = 0;
    in.constructionCollected = 0;
    in.bioLandfilled = 20;
    in.oub95 = 100;
    in.demography = 0.8;
    in.packagingMarked = false;
    in.constructionMarked = false;
    const struct
    {
        TOokForm form;
        int year;
        double recycled;
        const char *recycling;
    } cases[] = {
        {TOokForm::Ook16, 2016, 0, "-"},
        {TOokForm::Ook18, 2019, 0, "-"},
        {TOokForm::Bdo, 2020, 0, "-"},
        {TOokForm::Bdo, 2021, 30, "30,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        in.recycled = c.recycled;
        const TOokLevels levels = OokLevels(c.form, c.year, in);
        EXPECT_EQ(levels.recycling, QLatin1String(c.recycling));
        EXPECT_EQ(levels.construction, QStringLiteral("-"));
        EXPECT_EQ(levels.bio, QStringLiteral("25,00"));
    }
}

class CommunalReportPrintTest : public CardPrintTest
{
protected:
    // A report of the second half-year of 2021 after one of the first, with a
    // paper line recycled by a contractor and mixed waste landfilled.
    int StoredReport(int calculate, const QString &year = QStringLiteral("2021"))
    {
        UsePeriod(year);
        const int period = PeriodIdOf(year);
        const int first =
            Row(QStringLiteral("communal_report"),
                QStringLiteral("\"department_id\", \"period_id\", \"semester\", \"property_nr\", \"deleted\""),
                QStringLiteral("%1, %2, 0, 1200, 0").arg(DepartmentId).arg(period));
        const int report =
            Row(QStringLiteral("communal_report"),
                QStringLiteral(
                    "\"department_id\", \"period_id\", \"semester\", \"property_nr\", \"prev_communal_report_id\", "
                    "\"calculate_recycling\", \"recycling_type\", \"recycling_kpg\", \"date\", \"deleted\""),
                QStringLiteral("%1, %2, 1, 1250, %3, %4, 0, 7, '2022-01-20', 0")
                    .arg(DepartmentId)
                    .arg(period)
                    .arg(first)
                    .arg(calculate));
        const int contractor =
            Row(QStringLiteral("contrahent"),
                QStringLiteral(
                    "\"company_id\", \"short_name\", \"longname\", \"street\", \"city\", \"bdo_number\", \"deleted\""),
                QStringLiteral("%1, 'EKO', 'EKO Recykling Sp. z o.o.', 'Długa 5', 'Lublin', '000012345', 0")
                    .arg(CompanyId));
        Row(QStringLiteral("communal_report_element"),
            QStringLiteral("\"communal_report_id\", \"contrahent_id\", \"wastecode_id\", \"mass\", \"manage_mass\", "
                           "\"recycling_method_id\", \"type\", \"bio\", \"package\", \"construction\", "
                           "\"manage_type\", \"deleted\""),
            QStringLiteral("%1, %2, 3722, 12.5, 12.5, 4103, 1, 0, -1, 0, 1, 0").arg(report).arg(contractor));
        Row(QStringLiteral("communal_report_element"),
            QStringLiteral(
                "\"communal_report_id\", \"contrahent_id\", \"wastecode_id\", \"mass\", \"disposal_method_id\", "
                "\"type\", \"bio\", \"package\", \"construction\", \"manage_type\", \"processing_info\", \"deleted\""),
            QStringLiteral("%1, %2, 4049, 80, 4205, 1, 0, 0, 0, 1, 1, 0").arg(report).arg(contractor));
        Row(QStringLiteral("communal_report_evidence"),
            QStringLiteral(
                "\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", \"deleted\""),
            QStringLiteral("%1, 4049, 100, 0, 0").arg(report));
        Row(QStringLiteral("communal_report_evidence"),
            QStringLiteral(
                "\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", \"deleted\""),
            QStringLiteral("%1, 3722, 25, 0, 0").arg(first));
        Row(QStringLiteral("communal_report_evidence"),
            QStringLiteral(
                "\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", \"deleted\""),
            QStringLiteral("%1, 3722, 14, 1.25, 0").arg(report));
        Row(QStringLiteral("communal_report_sorting"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"deleted\""),
            QStringLiteral("%1, 3724, 3.5, 0").arg(report));
        return report;
    }

    // A report of the second half-year of its year on the first national-plan
    // share, 10000 town and 5000 village inhabitants of 1995, market share 50 %.
    int YearReport(const QString &year, int version)
    {
        UsePeriod(year);
        return Row(
            QStringLiteral("communal_report"),
            QStringLiteral("\"department_id\", \"period_id\", \"semester\", \"property_nr\", \"calculate_recycling\", "
                           "\"recycling_type\", \"recycling_kpg\", \"recycling_fee\", \"citizens_count\", "
                           "\"villagers_count\", \"market_share\", \"demography\", \"report_version\", \"date\", "
                           "\"deleted\""),
            QStringLiteral("%1, %2, 1, 100, -1, 0, 0, 0, 10000, 5000, 50, 1, %3, '%4-12-30', 0")
                .arg(DepartmentId)
                .arg(PeriodIdOf(year))
                .arg(version)
                .arg(year));
    }
    // Evidence lines: "code, collected".
    void Collected(int report, std::initializer_list<const char *> lines)
    {
        for (const char *line : lines)
            Row(QStringLiteral("communal_report_evidence"),
                QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", "
                               "\"deleted\""),
                QStringLiteral("%1, %2, 0, 0").arg(report).arg(QLatin1String(line)));
    }
    // Lines handed over, marked from the catalogue as the editors mark them:
    // "code, mass, recycled, recovered otherwise, R method, D method,
    // processing info".
    void MarkedLines(int report, std::initializer_list<const char *> lines)
    {
        for (const char *line : lines) {
            const QString code = QString::fromLatin1(line).section(QLatin1Char(','), 0, 0);
            const QString mark = QStringLiteral("(SELECT COALESCE(\"%1\", 0) FROM \"wastecode\" WHERE \"id\"=%2)");
            const bool disposed = QString::fromLatin1(line).section(QLatin1Char(','), 5, 5).trimmed() != u"NULL";
            Row(QStringLiteral("communal_report_element"),
                QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"manage_mass\", \"other_mass\", "
                               "\"recycling_method_id\", \"disposal_method_id\", \"processing_info\", "
                               "\"processing_type\", \"commune_type\", \"type\", \"bio\", \"package\", "
                               "\"construction\", \"manage_type\", \"deleted\""),
                QStringLiteral("%1, %2, %3, 0, 1, 0, %4, %5, 1, 0")
                    .arg(report)
                    .arg(QLatin1String(line))
                    .arg(disposed ? 1 : 0)
                    .arg(mark.arg(QStringLiteral("package_waste_2016"), code))
                    .arg(mark.arg(QStringLiteral("construction_waste_2016"), code)));
        }
    }
    void Sorted(int report, const char *codeAndMass)
    {
        Row(QStringLiteral("communal_report_sorting"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"deleted\""),
            QStringLiteral("%1, %2, 0").arg(report).arg(QLatin1String(codeAndMass)));
    }

    QString Printed(void (*run)(TOOK16ReportParameter &), int report)
    {
        TOOK16ReportParameter parameter;
        parameter.CommunalReport = std::make_shared<TCommunalReport>();
        parameter.CommunalReport->Id = report;
        run(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
        QString text;
        for (int page = 0; !shown.empty() && page < shown.back().PageCount(); ++page)
            text += shown.back().PageText(page);
        return text;
    }
};

TEST_F(CommunalReportPrintTest, The2018FormPrintsItsLinesAndADashForALevelWithoutADivisor)
{
    const QString text = Printed(&RunOOK18Report, StoredReport(-1));
    EXPECT_TRUE(text.contains(QString::fromUtf8("II PÓŁROCZE 2021 ROKU"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EKO Recykling"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12,500")));
    // the stored paper, the paper handed over with its collected mass, the
    // plastics sorted out
    EXPECT_TRUE(text.contains(QStringLiteral("1,250\nSUMA\n1,250"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("14,000\n12,500"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Z wysortowanych odpadów")));
    // 20 03 01: collected 100, landfilled 80
    EXPECT_TRUE(text.contains(QStringLiteral("Razem\n100,000\n80,000\n0,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3,500")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("półroczu\n1\u00a0200\n")) ||
                text.contains(QStringLiteral("półroczu\n1 200\n")));
    // a plan's choice outside the list gives a share of 0: the level is "-"
    EXPECT_TRUE(text.contains(QString::fromUtf8("szkła [%]\n-\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("rozbiórkowych [%]\n-\n")));
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("ook_18"));
    // the DOC form: the paper handed over, 20 03 01 collected and landfilled
    const QString doc = ExportedDocText(QStringLiteral("ook_18.rtf"));
    EXPECT_TRUE(doc.contains(QStringLiteral("EKO Recykling"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("12,500")) && doc.contains(QStringLiteral("100,000")) &&
                doc.contains(QStringLiteral("80,000")))
        << doc.toStdString();
}

TEST_F(CommunalReportPrintTest, TheBdoFormOf2021DividesWithoutTheShare)
{
    const QString text = Printed(&RunBdoOOKReport, StoredReport(-1));
    EXPECT_TRUE(text.contains(QStringLiteral("ZA 2021 ROK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("000012345")));
    // section III names the installation with its address
    EXPECT_TRUE(text.contains(QStringLiteral("EKO Recykling Sp. z o.o. Długa 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12,5000")));
    // what the year's elements of codes 15 and 20 recycled (the paper's 12.5; the
    // 80 Mg of 20 03 01 landfilled not) and the sorting rows (3.5) over their
    // collected mass (100 + 14, with the first half-year's 25): 16 / 139
    EXPECT_TRUE(text.contains(QStringLiteral("11,51"))) << text.toStdString();
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("bdo_ook"));
    const QString doc = ExportedDocText(QStringLiteral("bdo_ook.rtf"));
    EXPECT_TRUE(doc.contains(QStringLiteral("12,500")) && doc.contains(QStringLiteral("139,000"))) << doc.toStdString();
}

// The BDO form's document shows the figures of its preview: paper handed over
// for recycling without the packaging flag counts on the BDO form (by its code)
// and not on the 2018 form, whose statements the document once took.
TEST_F(CommunalReportPrintTest, TheBdoFormsDocumentTakesTheStatementsOfItsPreview)
{
    const int report = StoredReport(-1);
    Row(QStringLiteral("communal_report_element"),
        QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"manage_mass\", \"recycling_method_id\", "
                       "\"type\", \"bio\", \"package\", \"construction\", \"manage_type\", \"deleted\""),
        QStringLiteral("%1, 3722, 2, 2, 4103, 1, 0, 0, 0, 1, 0").arg(report));
    // 12.5 + 2 + 3.5 of sorting over 139 collected
    const QString text = Printed(&RunBdoOOKReport, report);
    EXPECT_TRUE(text.contains(QStringLiteral("12,95"))) << text.toStdString();
    const QString doc = ExportedDocText(QStringLiteral("bdo_ook.rtf"));
    EXPECT_TRUE(doc.contains(QStringLiteral("18,000"))) << doc.toStdString();
    EXPECT_FALSE(doc.contains(QStringLiteral("16,000"))) << doc.toStdString();
}

// The BDO form lists what each installation took per code and method: the
// lines of one installation, code and method in one row, another method in
// a row of its own.
TEST_F(CommunalReportPrintTest, TheBdoFormSumsTheLinesOfAnInstallationPerCodeAndMethod)
{
    const int report = StoredReport(-1);
    const int contractor =
        Row(QStringLiteral("contrahent"), QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"deleted\""),
            QStringLiteral("%1, 'ODZ', 'Odzysk Lubelski', 0").arg(CompanyId));
    const struct
    {
        const char *mass;
        const char *method; // the recovery's, else the disposal's
    } lines[] = {{"1.25", "4103, NULL"}, {"0.5", "4103, NULL"}, {"0.25", "NULL, 4205"}};
    for (const auto &line : lines)
        Row(QStringLiteral("communal_report_element"),
            QStringLiteral("\"communal_report_id\", \"contrahent_id\", \"wastecode_id\", \"mass\", \"manage_mass\", "
                           "\"recycling_method_id\", \"disposal_method_id\", \"type\", \"bio\", \"package\", "
                           "\"construction\", \"manage_type\", \"deleted\""),
            QStringLiteral("%1, %2, 3722, %3, %3, %4, 1, 0, 0, 0, 1, 0")
                .arg(report)
                .arg(contractor)
                .arg(QLatin1String(line.mass), QLatin1String(line.method)));
    const QString text = Printed(&RunBdoOOKReport, report);
    for (const char *shown : {"12,5000", "1,7500", "0,2500"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    for (const char *apart : {"1,2500", "0,5000", "2,0000"})
        EXPECT_FALSE(text.contains(QLatin1String(apart))) << apart;
}

// The BDO form's lists of installations and of recovered codes, in the
// preview and the document: each line on the tables its kind puts it on
// (biodegradable apart; the packaging codes, other waste and construction
// waste recovered each on their own, a line on one of them only).
TEST_F(CommunalReportPrintTest, TheBdoFormPutsEachLineOnTheTablesOfItsKind)
{
    const int report = StoredReport(-1);
    const struct
    {
        int code;
        const char *mass;
        int bio;
        int construction;
    } lines[] = {{4045, "4", -1, 0}, {3830, "6", 0, -1}};
    for (const auto &line : lines)
        Row(QStringLiteral("communal_report_element"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"manage_mass\", "
                           "\"recycling_method_id\", \"type\", \"bio\", \"package\", \"construction\", "
                           "\"manage_type\", \"deleted\""),
            QStringLiteral("%1, %2, %3, %3, 4103, 1, %4, 0, %5, 1, 0")
                .arg(report)
                .arg(line.code)
                .arg(QLatin1String(line.mass))
                .arg(line.bio)
                .arg(line.construction));
    Printed(&RunBdoOOKReport, report);
    const QStringList listed{QStringLiteral("code"), QStringLiteral("mass")};
    const QStringList recovered{QStringLiteral("code"), QStringLiteral("collected_mass"),
                                QStringLiteral("manage_mass")};
    const struct
    {
        int n;
        const QStringList &fields;
        QStringList rows;
    } tables[] = {
        {2, listed, {QStringLiteral("15 01 01|12.5"), QStringLiteral("17 01 01|6"), QStringLiteral("20 03 01|80")}},
        {3, listed, {QStringLiteral("20 02 01|4")}},
        {7, recovered, {QStringLiteral("15 01 01|14|12.5"), QStringLiteral("20 02 01|0|4")}},
        // counted in the level with the codes of group 20: not again as other waste
        {8, recovered, {}},
        {10, recovered, {QStringLiteral("17 01 01|0|6")}},
    };
    const std::vector<int> &order = Ook18DocQueryOrder();
    for (const auto &table : tables) {
        const auto position = std::find(order.begin(), order.end(), table.n) - order.begin();
        ASSERT_LT(size_t(position), host.GetDocExport().DataSets.size()) << table.n;
        TReportDataSet &doc = *host.GetDocExport().DataSets[size_t(position)];
        doc.Open();
        EXPECT_EQ(RowsText(doc, table.fields), table.rows) << table.n;
    }
}

// The 2016 form of 2016 counts 0.52 of the mixed waste's sorting residues as
// landfilled biodegradable waste; from 2017 only their fractions by their rates.
TEST_F(CommunalReportPrintTest, The2016FormTakesTheLandfilledBiodegradableWasteByTheRuleOfItsYear)
{
    const struct
    {
        const char *year;
        const char *landfilled; // 80 of 20 03 01 landfilled x 0.57, and of the residues
    } cases[] = {{"2016", "50,800"}, {"2017", "45,600"}};
    for (const auto &c : cases) {
        const int report = StoredReport(0, QLatin1String(c.year));
        Row(QStringLiteral("communal_report_sorting_rest"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mixed_mass\", \"mixed_small\", \"rate_small\", "
                           "\"deleted\""),
            QStringLiteral("%1, 3999, 10, 4, 0, 0").arg(report));
        const QString text = Printed(&RunOOK16Report, report);
        EXPECT_TRUE(text.contains(QString::fromUtf8("II PÓŁROCZE %1 ROKU").arg(QLatin1String(c.year))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("w półroczu [Mg]\n%1\n").arg(QLatin1String(c.landfilled))))
            << c.year << text.toStdString();
        // 20 03 01: collected 100 from urban areas, 80 of it landfilled
        EXPECT_TRUE(text.contains(QStringLiteral("SUMA\n100,000\n80,000\n0,000"))) << text.toStdString();
        // the paper handed over, with its installation's name and address
        EXPECT_TRUE(text.contains(QStringLiteral("EKO Recykling Sp. z o.o. Długa 5"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("15 01 01\n")));
        // the residues landfilled, from mixed waste
        EXPECT_TRUE(text.contains(QStringLiteral("10,000")));
        // a report without levels prints none
        EXPECT_TRUE(text.contains(QString::fromUtf8("szkła [%]\nf) Informacja"))) << text.toStdString();
        ASSERT_FALSE(shown.empty());
        // the DOC form: the installation on the first row of its paper and
        // of its 20 03 01 alike, the masses with three decimals
        const QString doc = ExportedDocText(QStringLiteral("ook_16_%1.rtf").arg(QLatin1String(c.year)));
        ExpectDocHoldsThePreview(shown.back(), doc);
        EXPECT_EQ(doc.count(QStringLiteral("EKO Recykling")), 1) << doc.toStdString();
        EXPECT_TRUE(doc.contains(QStringLiteral("12,500"))) << doc.toStdString();
        EXPECT_TRUE(doc.contains(QStringLiteral(" ") + QLatin1String(c.landfilled)));
        if (QLatin1String(c.year) == QLatin1String("2016"))
            KeepFirstPage(shown.back(), QStringLiteral("ook_16"));
    }
}

TEST_F(CommunalReportPrintTest, AZeroReportPrintsTheZeroFormWithItsYearsLevels)
{
    const int report = StoredReport(-1);
    TOOK16ReportParameter parameter;
    parameter.CommunalReport = std::make_shared<TCommunalReport>();
    parameter.CommunalReport->Id = report;
    parameter.CommunalReport->zero_report = true;
    RunOOK16Report(parameter);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
    ASSERT_FALSE(shown.empty());
    const QString text = shown.back().PageText(0);
    EXPECT_TRUE(text.contains(QString::fromUtf8("SPRAWOZDANIE ZEROWE PODMIOTU ODBIERAJACEGO")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("NIERUCHOMOŚCI ZA II PÓŁROCZE 2021 ROKU"))) << text.toStdString();
    // paper and sorted-out plastics of the second half-year (12.5 + 3.5); the
    // collected waste of both half-years (25; 100 + 14)
    EXPECT_TRUE(text.contains(QStringLiteral("0,000\n16,000\n16,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("25,000\n114,000\n139,000"))) << text.toStdString();
    // a plan's choice outside the list gives a share of 0: the level is "-"
    EXPECT_TRUE(text.contains(QString::fromUtf8("szkła [%]\n-\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("EKO Recykling")));
    KeepFirstPage(shown.back(), QStringLiteral("ook_16_zero"));
    const QString doc = ExportedDocText(QStringLiteral("ook_16_zero.rtf"));
    ExpectDocHoldsThePreview(shown.back(), doc, 60);
    EXPECT_TRUE(doc.contains(QStringLiteral("ZA II P")) && doc.contains(QStringLiteral("2021 ROKU")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("25,000")) && doc.contains(QStringLiteral("139,000"))) << doc.toStdString();
}

TEST(CommunalReportPrintRules, TheContractsStatementTakesItsPeriodAndFormByYear)
{
    const QDate today(2024, 5, 7);
    const struct
    {
        int part;
        QDate from, to;
        const char *word;
    } cases[] = {
        {0, {2024, 1, 1}, {2024, 3, 31}, "kwartalnego"}, {3, {2024, 10, 1}, {2024, 12, 31}, "kwartalnego"},
        {4, {2024, 1, 1}, {2024, 6, 30}, "półrocznego"}, {5, {2024, 7, 1}, {2024, 12, 31}, "półrocznego"},
        {6, {2024, 1, 1}, {2024, 12, 31}, "rocznego"},   {7, today, today, "rocznego"},
    };
    for (const auto &c : cases) {
        const TOokzPeriod period = OokzPeriod(c.part, 2024, today);
        EXPECT_EQ(period.from, c.from) << c.part;
        EXPECT_EQ(period.to, c.to) << c.part;
        EXPECT_EQ(period.kindWord, QString::fromUtf8(c.word)) << c.part;
    }
    EXPECT_EQ(OokzTopic(5, false, 2024),
              QString::fromUtf8("Załącznik do sprawozdania półrocznego sporządzanego przez podmiot opróżniający "
                                "zbiorniki bezodpływowe i transportujący nieczystości od właścicieli nieruchomości"));
    EXPECT_EQ(OokzTemplateName(2022), QStringLiteral("ookz"));
    EXPECT_EQ(OokzTemplateName(2023), QStringLiteral("ookz_23"));
}

TEST_F(CommunalReportPrintTest, TheCollectionPointsFormPrintsItsPlaceAndResiduesWithoutLevels)
{
    const int report = StoredReport(-1);
    Row(QStringLiteral("communal_report_sorting_rest"),
        QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"selective_small\", \"selective_big\", "
                       "\"selective_mass\", \"not_bio_mass\", \"landfill\", \"source_type\", \"deleted\""),
        QStringLiteral("%1, 3999, 0, 2.25, 2.25, 0, 'Składowisko Rokitno', 1, 0").arg(report));
    TPszok16ReportParameter parameter;
    parameter.CommunalReport = std::make_shared<TCommunalReport>();
    parameter.CommunalReport->Id = report;
    RunPszok18Report(parameter);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
    ASSERT_FALSE(shown.empty());
    QString text;
    for (int page = 0; page < shown.back().PageCount(); ++page)
        text += shown.back().PageText(page);
    EXPECT_TRUE(text.contains(QString::fromUtf8("ODPADÓW KOMUNALNYCH ZA 2021 ROK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Adres punktu selektywnego zbierania odpadów komunalnych")));
    // a residue mass prints only when above 0
    EXPECT_TRUE(text.contains(QString::fromUtf8("19 12 12\n2,250\n2,250\nSkładowisko Rokitno"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("Osiągnięty poziom")));
    KeepFirstPage(shown.back(), QStringLiteral("pszok_18"));
    const QString doc = ExportedDocText(QStringLiteral("pszok_18.rtf"));
    ExpectDocHoldsThePreview(shown.back(), doc);
    EXPECT_TRUE(doc.contains(QStringLiteral("Terespol")) && doc.contains(QStringLiteral("Rokitno")) &&
                doc.contains(QStringLiteral("12,500")))
        << doc.toStdString();
}

TEST_F(CommunalReportPrintTest, TheCollectionPointsFormOf2016ListsItsWasteAndResiduesWithoutLevels)
{
    const int report = StoredReport(-1, QStringLiteral("2016"));
    Row(QStringLiteral("communal_report_sorting_rest"),
        QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"selective_mass\", \"landfill\", \"deleted\""),
        QStringLiteral("%1, 3999, 2.25, 'Składowisko Rokitno', 0").arg(report));
    TPszok16ReportParameter parameter;
    parameter.CommunalReport = std::make_shared<TCommunalReport>();
    parameter.CommunalReport->Id = report;
    RunPszok16Report(parameter);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
    ASSERT_FALSE(shown.empty());
    QString text;
    for (int page = 0; page < shown.back().PageCount(); ++page)
        text += shown.back().PageText(page);
    EXPECT_TRUE(text.contains(QString::fromUtf8("ZBIERANIA ODPADÓW KOMUNALNYCH\nZA 2016 ROK"))) << text.toStdString();
    // the paper and the mixed waste handed over, the stored paper
    EXPECT_TRUE(text.contains(QStringLiteral("SUMA\n92,500"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15 01 01\nOpakowania z papieru i tektury\n1,250")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("2,250\nSkładowisko Rokitno\nSUMA\n2,250"))) << text.toStdString();
    // the paper handed over and the plastics sorted out (12.5 + 3.5); the
    // collected waste of the year (100 + 14)
    EXPECT_TRUE(text.contains(QString::fromUtf8("recyklingowi [Mg]\n16,000\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("zebranych odpadów komunalnych [Mg]\n114,000")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("Osiągnięty poziom")));
    KeepFirstPage(shown.back(), QStringLiteral("pszok_16"));
    // the DOC form: the installation named once over its two codes
    const QString doc = ExportedDocText(QStringLiteral("pszok_16.rtf"));
    ExpectDocHoldsThePreview(shown.back(), doc);
    EXPECT_EQ(doc.count(QStringLiteral("EKO Recykling")), 1) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Rokitno")) && doc.contains(QStringLiteral("114,000")))
        << doc.toStdString();
}

} // namespace

namespace {

class ContractsStatementPrintTest : public CardPrintTest
{
protected:
    // A contract of the department with its kinds and dates ("NULL" for none)
    // and a property address in Terespol.
    int Contract(const QString &owner, const QString &created, const QString &ended, bool keo, const QString &flat)
    {
        const int contractor =
            Row(QStringLiteral("contrahent"),
                QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"street\", \"house_nr\", \"flat_nr\", "
                               "\"postal_code\", \"city\", \"deleted\""),
                QStringLiteral("%1, '%2', '%2', 'Polna', '4', '1', '21-550', 'Terespol', 0").arg(CompanyId).arg(owner));
        const int contract =
            Row(QStringLiteral("contract"),
                QStringLiteral("\"department_id\", \"number\", \"contrahent_id\", \"created\", \"termineted\", "
                               "\"kind_keo\", \"kind_ozb\", \"deleted\""),
                QStringLiteral("%1, 'U/%2', %2, %3, %4, %5, %6, 0")
                    .arg(DepartmentId)
                    .arg(contractor)
                    .arg(created, ended)
                    .arg(keo ? -1 : 0)
                    .arg(keo ? 0 : -1));
        Row(QStringLiteral("address"),
            QStringLiteral("\"contract_id\", \"street\", \"house_nr\", \"flat_nr\", \"postal_code\", \"city\", "
                           "\"commune_id\", \"deleted\""),
            QStringLiteral("%1, 'Kolejowa', '12', '%2', '21-550', 'Terespol', %3, 0")
                .arg(contract)
                .arg(flat)
                .arg(CommuneTerespol));
        return contract;
    }

    QString Printed(int periodPart, bool keo)
    {
        TOOKZReportParameter parameter;
        parameter.PeriodPart = quint8(periodPart);
        parameter.Keo = keo;
        parameter.CommuneInfo = std::make_shared<TCommune>();
        parameter.CommuneInfo->Id = CommuneTerespol;
        RunOOKZReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("; ")).toStdString();
        return shown.empty() ? QString() : shown.back().PageText(0);
    }
};

TEST_F(ContractsStatementPrintTest, AContractSignedAndEndedInThePeriodIsInBothLists)
{
    UsePeriod(QStringLiteral("2022"));
    Contract(QStringLiteral("Jan Nowak"), QStringLiteral("'2022-02-01'"), QStringLiteral("'2022-03-15'"), true,
             QStringLiteral("3"));
    Contract(QStringLiteral("Anna Lis"), QStringLiteral("'2022-04-02'"), QStringLiteral("NULL"), true, QString());
    Contract(QStringLiteral("Beczkowóz Kowalski"), QStringLiteral("'2022-02-03'"), QStringLiteral("NULL"), false,
             QString());
    const QString text = Printed(0, true);
    const int ended = text.indexOf(QString::fromUtf8("II. Umowy, które uległy"));
    ASSERT_GT(ended, 0) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Jan Nowak")), 2) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("Jan Nowak"), ended), ended);
    EXPECT_TRUE(text.contains(QStringLiteral("Kolejowa 12/3 21-550 Terespol")));
    EXPECT_FALSE(text.contains(QStringLiteral("Anna Lis")));           // signed in the next quarter
    EXPECT_FALSE(text.contains(QStringLiteral("Beczkowóz Kowalski"))); // a liquid-waste contract
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("ookz"));

    const QString doc = ExportedDocText(QStringLiteral("ookz.rtf"));
    EXPECT_EQ(doc.count(QStringLiteral("Jan Nowak")), 2) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("Kolejowa 12/3 21-550 Terespol")));
}

// The annex of an annual report (part 6) covers the whole year: a contract of
// February is listed, one of the next year not.
TEST_F(ContractsStatementPrintTest, TheAnnualAnnexCoversTheYear)
{
    UsePeriod(QStringLiteral("2021"));
    Contract(QStringLiteral("Jan Nowak"), QStringLiteral("'2021-02-01'"), QStringLiteral("NULL"), true,
             QStringLiteral("3"));
    Contract(QStringLiteral("Anna Lis"), QStringLiteral("'2022-01-02'"), QStringLiteral("NULL"), true, QString());
    const QString text = Printed(6, true);
    EXPECT_TRUE(text.contains(QStringLiteral("rocznego"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("półrocznego"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Nowak"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Anna Lis"))) << text.toStdString();
}

TEST_F(ContractsStatementPrintTest, TheLiquidWasteAnnexOf2023ShowsTheOwnersAddressUnderTheName)
{
    UsePeriod(QStringLiteral("2023"));
    Contract(QStringLiteral("Beczkowóz Kowalski"), QStringLiteral("'2023-08-03'"), QStringLiteral("NULL"), false,
             QString());
    const QString text = Printed(5, false);
    EXPECT_TRUE(text.contains(QStringLiteral("A. UMOWY ZAWARTE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Beczkowóz Kowalski\nPolna 4/1\n21-550 Terespol")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("półrocznego")));
    ASSERT_FALSE(shown.empty());
    KeepFirstPage(shown.back(), QStringLiteral("ookz_23"));
}

// Both lists in the owners' order of the database's Polish collation: a
// letter with a diacritic after its base, small before capital, a space
// before a hyphen, numbers as texts.
TEST_F(ContractsStatementPrintTest, TheListsFollowTheOwnersInPolishOrder)
{
    UsePeriod(QStringLiteral("2022"));
    const char *const sorted[] = {"\"Eko\" Sp.",
                                  "abc",
                                  "Abc",
                                  "ABC",
                                  "az",
                                  "Ąa",
                                  "ąb",
                                  "b",
                                  "cz",
                                  "ćma",
                                  "eko sp.",
                                  "Eko Sp.",
                                  "ez",
                                  "ęa",
                                  "Jan Kowalski",
                                  "Jan Kowalski 10",
                                  "Jan Kowalski 9",
                                  "Jan-Kowalski",
                                  "JanKowalski",
                                  "Lukasz",
                                  "lz",
                                  "łą",
                                  "Łukasz",
                                  "nz",
                                  "ń",
                                  "oz",
                                  "Ó",
                                  "sz",
                                  "Śmieć",
                                  "zz",
                                  "Źdźbło",
                                  "Żaba"};
    QStringList expected;
    for (const char *name : sorted)
        expected << QString::fromUtf8(name);
    // signed from the last name to the first; every second one also ended
    for (int n = int(expected.size()) - 1; n >= 0; --n)
        Contract(expected[n], QStringLiteral("'2022-02-01'"),
                 n % 2 ? QStringLiteral("'2022-03-01'") : QStringLiteral("NULL"), true, QString());
    Printed(0, true);
    QStringList ended;
    for (int n = 1; n < int(expected.size()); n += 2)
        ended << expected[n];
    const QStringList name{QStringLiteral("longname")};
    TfrxDOCExport &doc = host.GetDocExport();
    ASSERT_EQ(doc.DataSets.size(), 3u);
    doc.DataSets[1]->Open();
    EXPECT_EQ(RowsText(*doc.DataSets[1], name), expected);
    doc.DataSets[2]->Open();
    EXPECT_EQ(RowsText(*doc.DataSets[2], name), ended);
}

// The main window's report host that counts the statements its printouts run.
class TStatementCountingHost : public TMainReportHost
{
public:
    using TMainReportHost::TMainReportHost;

    QStringList statements;

protected:
    IReportQueryRunner *QueryRunner() override
    {
        m_counting.host = this;
        m_counting.inner = TMainReportHost::QueryRunner();
        return &m_counting;
    }

private:
    struct TCountingRunner : IReportQueryRunner
    {
        TStatementCountingHost *host = nullptr;
        IReportQueryRunner *inner = nullptr;

        TQueryResult RunQuery(const QString &sql, const QVariantMap &params) override
        {
            host->statements << sql;
            return inner->RunQuery(sql, params);
        }
    } m_counting;
};

// The document takes the preview's lists: the preview of a commune of
// thousands of contracts reads each list once.
TEST_F(ContractsStatementPrintTest, ThePreviewReadsEachListOnce)
{
    UsePeriod(QStringLiteral("2022"));
    Contract(QStringLiteral("Jan Nowak"), QStringLiteral("'2022-02-01'"), QStringLiteral("'2022-03-15'"), true,
             QStringLiteral("3"));
    TStatementCountingHost counting(db.Connection());
    TOOKZReportParameter parameter;
    parameter.PeriodPart = 0;
    parameter.Keo = true;
    parameter.CommuneInfo = std::make_shared<TCommune>();
    parameter.CommuneInfo->Id = CommuneTerespol;
    PrintOokzForm(parameter, counting);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().PageText(0).count(QStringLiteral("Jan Nowak")), 2);
    EXPECT_EQ(counting.statements.size(), 2) << counting.statements.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(counting.statements.removeDuplicates(), 0);
}

} // namespace

namespace {

// A BDO report of 2020 on the first national-plan share (49.3 %): 12 Mg of
// packaging handed over of 40 Mg collected (15 Mg, 12 of it recycled), 100 Mg
// of 20 03 01 landfilled from each area, a 19 12 12 residue of mixed 10/20 Mg
// and selective 4/6 Mg at 0.59/0.4, and residues of 19 12 01 and 19 12 07 of
// 6 and 4 Mg from selective collection; 10000 town and 5000 village
// inhabitants of 1995 and a market share of 50 %.
class BdoCommunalLevelsPrintTest : public CommunalReportPrintTest
{
protected:
    int Report2020(int selectiveInBio, int recyclingType = 0, double fee = 0)
    {
        UsePeriod(QStringLiteral("2020"));
        const int report = Row(
            QStringLiteral("communal_report"),
            QStringLiteral("\"department_id\", \"period_id\", \"semester\", \"property_nr\", \"calculate_recycling\", "
                           "\"recycling_type\", \"recycling_kpg\", \"recycling_fee\", \"citizens_count\", "
                           "\"villagers_count\", \"market_share\", \"demography\", \"selective_in_bio\", "
                           "\"report_version\", \"date\", \"deleted\""),
            QStringLiteral("%1, %2, 1, 100, -1, %3, 0, %4, 10000, 5000, 50, 1, %5, 3, '2021-01-20', 0")
                .arg(DepartmentId)
                .arg(PeriodIdOf(QStringLiteral("2020")))
                .arg(recyclingType)
                .arg(fee)
                .arg(selectiveInBio));
        Row(QStringLiteral("communal_report_evidence"),
            QStringLiteral(
                "\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", \"deleted\""),
            QStringLiteral("%1, 4049, 40, 0, 0").arg(report));
        Row(QStringLiteral("communal_report_element"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"manage_mass\", \"type\", \"bio\", "
                           "\"package\", \"construction\", \"manage_type\", \"deleted\""),
            QStringLiteral("%1, 3722, 15, 12, 1, 0, -1, 0, 1, 0").arg(report));
        for (int area : {0, 1})
            Row(QStringLiteral("communal_report_element"),
                QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mass\", \"disposal_method_id\", "
                               "\"commune_type\", \"type\", \"bio\", \"package\", \"construction\", \"manage_type\", "
                               "\"deleted\""),
                QStringLiteral("%1, 4049, 100, 4205, %2, 1, 0, 0, 0, 1, 0").arg(report).arg(area));
        Row(QStringLiteral("communal_report_sorting_rest"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mixed_small\", \"mixed_big\", "
                           "\"selective_small\", \"selective_big\", \"rate_small\", \"rate_big\", \"deleted\""),
            QStringLiteral("%1, 3999, 10, 20, 4, 6, 0.59, 0.4, 0").arg(report));
        // 19 12 01 and 19 12 07 from selective collection: 6 + 0.5 x 4.
        for (const char *rest : {"3988, 6", "3994, 4"})
            Row(QStringLiteral("communal_report_sorting_rest"),
                QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"selective_mass\", \"source_type\", "
                               "\"deleted\""),
                QStringLiteral("%1, %2, 1, 0").arg(report).arg(QLatin1String(rest)));
        return report;
    }
};

} // namespace

// Level c) of 2020 divides what was recycled by the share: 12 / (0.493 x 40);
// level f) takes 57 + 48 of the landfilled 20 03 01, the residue's 13.9 (18.66
// with the selective fractions) and the 8 of 19 12 01 and 19 12 07 over the
// 1995 mass (1550 + 235) x 0.5 = 892.5. A share of 0 leaves no divisor: "-".
TEST_F(BdoCommunalLevelsPrintTest, TheLevelsOf2020)
{
    const struct
    {
        const char *name;
        int selectiveInBio, recyclingType;
        double fee;
        const char *share, *recycling, *bio;
    } cases[] = {
        {"national plan", 0, 0, 0, "49,30", "60,85", "14,22"},
        {"with the selective fractions", -1, 0, 0, "49,30", "60,85", "14,75"},
        {"own share of 0 %", 0, 1, 0, "0,00", "-", "14,22"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = Printed(&RunBdoOOKReport, Report2020(c.selectiveInBio, c.recyclingType, c.fee));
        EXPECT_TRUE(text.contains(QStringLiteral("892,500"))) << text.toStdString();
        const auto after = [&](const char *label, const char *figure) {
            return text.contains(QString::fromUtf8(label) + QStringLiteral(" [%]\n") + QLatin1String(figure) +
                                 QLatin1Char('\n'));
        };
        EXPECT_TRUE(after("składzie morfologicznym odpadów komunalnych", c.share)) << text.toStdString();
        EXPECT_TRUE(after("papieru, metali, tworzyw sztucznych i szkła", c.recycling)) << text.toStdString();
        EXPECT_TRUE(after("przekazywanych do składowania", c.bio)) << text.toStdString();
    }
}

namespace {

// One report of a year on the first national-plan share (49.3 %), its lines
// marked as the editors mark them, from the catalogue: 20 Mg of 15 01 01
// collected and 18 recycled (R3); 100 Mg of 20 03 01 collected and 90 sent to
// an MBP plant (R12) with nothing recycled; 10 Mg of 17 01 01 collected and
// handed over, 8 recycled and 1 recovered otherwise; 1.5 Mg of 19 12 02 sorted
// out of the mixed waste for recycling.
class BdoCommunalYearsPrintTest : public CommunalReportPrintTest
{
protected:
    int Report(const QString &year)
    {
        const int report = YearReport(year, 3);
        Collected(report, {"3722, 20", "4049, 100", "3830, 10"});
        MarkedLines(report, {"3722, 20, 18, 0, 4103, NULL, 0", "4049, 90, 0, 0, 4112, NULL, 3",
                             "3830, 10, 8, 1, 4103, NULL, 0"});
        Sorted(report, "3989, 1.5");
        return report;
    }
};

} // namespace

// Level c): M19 = 18 (15 01 01) + 0 (20 03 01, nothing recycled) + 1.5 (the
// sorted 19 12 02) = 19.5 over M20 = 20 + 100 = 120 (17 01 01 is not of
// groups 15 and 20): 19.5 / 120 = 16.25 %; in 2020 over the share too:
// 19.5 / (0.493 x 120) = 19.5 / 59.16 = 32.96 %. Level e): recovered
// 8 + 1 = 9 of 10 collected: 90.00 %. Section II: 130 collected, 120 without
// the 10 of construction waste. Tables VI a) and d) list what the levels
// count: 15 01 01 with 18 recycled, 17 01 01 with 9; 20 03 01 on none.
TEST_F(BdoCommunalYearsPrintTest, TheLevelsOf2020To2022AgreeWithTheirTables)
{
    // From 2021 the level is of all communal waste, and so are its captions.
    const char *const packaging = "recyklingu i przygotowania do ponownego użycia papieru, metali, tworzyw sztucznych "
                                  "i szkła [%]";
    const char *const communal = "przygotowania do ponownego użycia i recyklingu odpadów komunalnych [%]";
    const struct
    {
        const char *year, *share, *recycling, *caption;
    } cases[] = {
        {"2020", "49,30", "32,96", packaging},
        {"2021", "", "16,25", communal},
        {"2022", "", "16,25", communal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const QString text = Printed(&RunBdoOOKReport, Report(QLatin1String(c.year)));
        const auto after = [&](const char *label, const char *figure) {
            return text.contains(QString::fromUtf8(label) + QStringLiteral("\n") + QLatin1String(figure) +
                                 QLatin1Char('\n'));
        };
        if (*c.share)
            EXPECT_TRUE(after("składzie morfologicznym odpadów komunalnych [%]", c.share)) << text.toStdString();
        EXPECT_TRUE(after(c.caption, c.recycling)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(
            c.caption == communal ? "a) Odpady komunalne przekazane" : "a) Papier, metale, tworzywa sztuczne i szkło")))
            << text.toStdString();
        EXPECT_TRUE(after("budowlanych i rozbiórkowych [%]", "90,00")) << text.toStdString();
        EXPECT_TRUE(after("do ponownego użycia i recyklingu [Mg]", "19,500")) << text.toStdString();
        EXPECT_TRUE(after("od której liczony jest poziom recyklingu [Mg]", "120,000")) << text.toStdString();
        EXPECT_TRUE(after("bez odpadów budowlanych i rozbiórkowych [Mg]", "120,000")) << text.toStdString();
        EXPECT_TRUE(after("Masa odebranych odpadów budowlanych i rozbiórkowych [Mg]", "10,000")) << text.toStdString();

        const QStringList recovered{QStringLiteral("code"), QStringLiteral("collected_mass"),
                                    QStringLiteral("manage_mass")};
        const std::vector<int> &order = Ook18DocQueryOrder();
        const auto docSet = [&](int n) -> TReportDataSet & {
            const auto position = size_t(std::find(order.begin(), order.end(), n) - order.begin());
            TReportDataSet &set = *host.GetDocExport().DataSets.at(position);
            set.Open();
            return set;
        };
        EXPECT_EQ(RowsText(docSet(7), recovered), QStringList{QStringLiteral("15 01 01|20|18")});
        EXPECT_EQ(RowsText(docSet(8), recovered), QStringList{});
        EXPECT_EQ(RowsText(docSet(10), recovered), QStringList{QStringLiteral("17 01 01|10|9")});
    }
}

namespace {

// One report of a year whose lines went to every kind of method, marked from
// the catalogue as the editors mark them; collected: 40 Mg of 15 01 01, 10 of
// 15 01 03, 180 of 20 03 01 and 11 of 17 01 01 (urban commune, 10000 town and
// 5000 village inhabitants of 1995, market share 50 %, national-plan share
// 49.3 %):
//   1. 20 Mg of 15 01 01 recycled (R3), 18 of it recycled;
//   2. 10 Mg of 15 01 03 burnt for energy (R1), a recycled 6 typed before;
//   3. 100 Mg of 20 03 01 to an MBP plant (R12), 12 of its output recycled;
//   4. 50 Mg of 20 03 01 to an MBP plant (R12), nothing recycled;
//   5. 30 Mg of 20 03 01 landfilled (D5), a recycled 5 typed before;
//   6. 8 Mg of 17 01 01 recovered (R3), 4 recycled and 2 recovered otherwise;
//   7. 3 Mg of 17 01 01 landfilled (D5), a recycled 3 typed before;
// and 2 Mg of 19 12 02 sorted out for recycling.
class CommunalMethodsPrintTest : public CommunalReportPrintTest
{
protected:
    int Report(const QString &year, int version)
    {
        const int report = YearReport(year, version);
        Collected(report, {"3722, 40", "3724, 10", "4049, 180", "3830, 11"});
        MarkedLines(report,
                    {"3722, 20, 18, 0, 4103, NULL, 0", "3724, 10, 6, 0, 4101, NULL, 0",
                     "4049, 100, 12, 0, 4112, NULL, 3", "4049, 50, 0, 0, 4112, NULL, 3",
                     "4049, 30, 5, 0, NULL, 4205, 1", "3830, 8, 4, 2, 4103, NULL, 0", "3830, 3, 3, 0, NULL, 4205, 0"});
        Sorted(report, "3989, 2");
        return report;
    }
    TReportDataSet &DocSet(int n)
    {
        const std::vector<int> &order = Ook18DocQueryOrder();
        const auto position = size_t(std::find(order.begin(), order.end(), n) - order.begin());
        TReportDataSet &set = *host.GetDocExport().DataSets.at(position);
        set.Open();
        return set;
    }
};

} // namespace

// Recycled is only what was recycled: never a line landfilled (D5) or burnt
// for energy (R1), whatever mass it was given; of an MBP plant only its
// recycled output.
// BDO form from 2021, by the codes of groups 15 and 20:
//   M19 = 18 (1) + 12 (3) + 2 (sorted) = 32; M20 = 40 + 10 + 180 = 230;
//   c) = 32 / 230 = 13.91 %.
// 2018 form (2019), by the packaging marks and over the share:
//   M19 = 20 (1, handed over for recycling) + 2 (sorted) = 22; M20 = 230;
//   c) = 22 / (0.493 x 230) = 22 / 113.39 = 19.40 %; its table VI b) lists
//   the 12 recycled of 20 03 01 (the BDO form counts them in VI a) by code).
// Both: e) = (4 + 2) / 11 = 54.55 % (7 was landfilled);
//   f) = 30 x 0.57 (urban 20 03 01 landfilled) / ((0.155 x 10000 + 0.047 x
//   5000) x 0.5) = 17.1 / 892.5 = 1.92 %.
TEST_F(CommunalMethodsPrintTest, OnlyWasteRecycledCountsInTheLevelsAndTheirTables)
{
    const QStringList recovered{QStringLiteral("code"), QStringLiteral("collected_mass"),
                                QStringLiteral("manage_mass")};
    const struct
    {
        const char *year;
        int version;
        void (*run)(TOOK16ReportParameter &);
        const char *recycled, *recycling;
        QStringList packaging, other;
    } cases[] = {
        {"2019",
         1,
         &RunOOK18Report,
         "",
         "19,40",
         {QStringLiteral("15 01 01|40|20")},
         {QStringLiteral("20 03 01|180|12")}},
        {"2023",
         3,
         &RunBdoOOKReport,
         "32,000",
         "13,91",
         {QStringLiteral("15 01 01|40|18"), QStringLiteral("20 03 01|180|12")},
         {}},
        {"2024",
         3,
         &RunBdoOOKReport,
         "32,000",
         "13,91",
         {QStringLiteral("15 01 01|40|18"), QStringLiteral("20 03 01|180|12")},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const QString text = Printed(c.run, Report(QLatin1String(c.year), c.version));
        const auto after = [&](const char *label, const char *figure) {
            return text.contains(QString::fromUtf8(label) + QStringLiteral("\n") + QLatin1String(figure) +
                                 QLatin1Char('\n'));
        };
        EXPECT_TRUE(after(c.version == 3 ? "odpadów komunalnych [%]" : "szkła [%]", c.recycling)) << text.toStdString();
        EXPECT_TRUE(after("budowlanych i rozbiórkowych [%]", "54,55")) << text.toStdString();
        EXPECT_TRUE(after("przekazywanych do składowania [%]", "1,92")) << text.toStdString();
        // the BDO form prints the level's masses
        if (*c.recycled) {
            EXPECT_TRUE(after("Masa odpadów komunalnych przekazanych do przygotowania do ponownego użycia i "
                              "recyklingu [Mg]",
                              c.recycled))
                << text.toStdString();
            EXPECT_TRUE(after("od której liczony jest poziom recyklingu [Mg]", "230,000")) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("892,500"))) << text.toStdString();

        EXPECT_EQ(RowsText(DocSet(7), recovered), c.packaging);
        EXPECT_EQ(RowsText(DocSet(8), recovered), c.other);
        EXPECT_EQ(RowsText(DocSet(10), recovered), QStringList{QStringLiteral("17 01 01|11|6")});
        EXPECT_EQ(RowsText(DocSet(18), {QStringLiteral("code"), QStringLiteral("mass")}),
                  QStringList{QStringLiteral("19 12 02|2")});
        // Section II: 241 collected, 11 of them construction waste.
        EXPECT_EQ(RowsText(DocSet(25), {QStringLiteral("collected_mass")}), QStringList{QStringLiteral("11")});
    }
}

// Waste handed to the firm's own department is listed in section III under
// the own long name with the department's BDO number and address; ADRESAT
// names the commune above the recipient.
TEST_F(CommunalReportPrintTest, TheBdoFormNamesTheOwnDepartmentAndTheCommune)
{
    const int report = StoredReport(-1);
    db.Execute(QStringLiteral("UPDATE \"department\" SET \"bdo_number\"='000098765', \"longname\"='Oddział Lublin', "
                              "\"street\"='Zielona 3', \"postal_code\"='20-001', \"city\"='Lublin' WHERE \"id\"=%1")
                   .arg(DepartmentId));
    const int info = Row(QStringLiteral("commune_info"),
                         QStringLiteral("\"department_id\", \"period_id\", \"commune_id\", \"recipient\", \"deleted\""),
                         QStringLiteral("%1, %2, (SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"name\"='Swarzędz'), "
                                        "'Burmistrz Miasta i Gminy', 0")
                             .arg(DepartmentId)
                             .arg(PeriodIdOf(QStringLiteral("2021"))));
    db.Execute(
        QStringLiteral("UPDATE \"communal_report\" SET \"commune_info_id\"=%1 WHERE \"id\"=%2").arg(info).arg(report));
    Row(QStringLiteral("communal_report_element"),
        QStringLiteral("\"communal_report_id\", \"department_id\", \"wastecode_id\", \"mass\", \"manage_mass\", "
                       "\"recycling_method_id\", \"type\", \"bio\", \"package\", \"construction\", \"manage_type\", "
                       "\"deleted\""),
        QStringLiteral("%1, %2, 3724, 4.25, 4, 4103, 1, 0, -1, 0, 1, 0").arg(report).arg(DepartmentId));
    const QString text = Printed(&RunBdoOOKReport, report);
    const QString company = db.ScalarText(
        QStringLiteral("SELECT c.\"longname\" FROM \"company\" c JOIN \"department\" d ON d.\"company_id\"=c.\"id\" "
                       "WHERE d.\"id\"=%1")
            .arg(DepartmentId));
    ASSERT_FALSE(company.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("ADRESAT\nSwarzędz Burmistrz Miasta i Gminy\n"))) << text.toStdString();
    // code, mass, method, MPD, installation (handed over for processing: the
    // own long name) with the department's address
    EXPECT_TRUE(text.contains(
        QStringLiteral("15 01 03\n4,2500\nR3\n%1 000098765\n%1 Zielona 3 12 20-001 Lublin\n").arg(company)))
        << text.toStdString();
    // A commune without its recipient is named all the same.
    db.Execute(QStringLiteral("UPDATE \"commune_info\" SET \"recipient\"=NULL WHERE \"id\"=%1").arg(info));
    const QString without = Printed(&RunBdoOOKReport, report);
    EXPECT_TRUE(without.contains(QStringLiteral("ADRESAT\nSwarzędz"))) << without.toStdString();
}

// The document of the BDO form and of the 2018 form carries every text of
// its preview: captions, figures, sums and levels; the BDO form's a year,
// never its halves.
TEST_F(CommunalMethodsPrintTest, TheDocumentCarriesItsPreview)
{
    const struct
    {
        const char *year;
        int version;
        void (*run)(TOOK16ReportParameter &);
        const char *file;
    } cases[] = {
        {"2023", 3, &RunBdoOOKReport, "bdo_ook.rtf"},
        {"2020", 3, &RunBdoOOKReport, "bdo_ook.rtf"},
        {"2019", 1, &RunOOK18Report, "ook_18.rtf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const int report = Report(QLatin1String(c.year), c.version);
        Row(QStringLiteral("communal_report_sorting_rest"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"mixed_small\", \"mixed_big\", "
                           "\"mixed_mass\", \"selective_small\", \"selective_big\", \"selective_mass\", "
                           "\"rate_small\", \"rate_big\", \"source_type\", \"landfill\", \"deleted\""),
            QStringLiteral("%1, 3999, 10, 20, 30, 0, 0, 0, 0.59, 0.4, 2, 'Składowisko Rokitno', 0").arg(report));
        Row(QStringLiteral("communal_report_evidence"),
            QStringLiteral("\"communal_report_id\", \"wastecode_id\", \"collected_mass\", \"stored_mass\", "
                           "\"deleted\""),
            QStringLiteral("%1, 4045, 7, 1.5, 0").arg(report));
        Printed(c.run, report);
        ASSERT_FALSE(shown.empty());
        const QString doc = ExportedDocText(QLatin1String(c.file));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
        ExpectDocHoldsThePreview(shown.back(), doc);
        EXPECT_EQ(doc.contains(QStringLiteral("ROCZE")), c.version == 1) << doc.toStdString();
    }
}
