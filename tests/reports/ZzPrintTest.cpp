// The annual summary report on wastes on a test database: the places of
// business with their decisions, the kinds of activity, the sections filled,
// the installations of section 7 and the DOC form.
#include "ApplicationSettingsUnit.h"
#include "CardPrintFixture.h"
#include "DataDao.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "PrintZzReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

class ZzPrint : public CardPrintTest
{
protected:
    static constexpr int Code150106 = 3727, Code150109 = 3729, Code200301 = 4049, Code200110 = 4016;
    static constexpr int R5 = 4105, D10 = 4210;

    void SetUp() override
    {
        CardPrintTest::SetUp();
        saved = Settings();
        UsePeriod(S("2024"));
        DataDao()->SetKeoActivityMode(0);
    }
    void TearDown() override
    {
        Settings() = saved;
        CardPrintTest::TearDown();
    }

    // A live KEO card of the department with that waste code.
    int Card(int code, const QString &year = S("2024"))
    {
        const int card = KeoRow(S("%1/%2").arg(++cards).arg(year), year);
        db.Execute(S(R"(UPDATE "keo" SET "wastecode_id" = %1 WHERE "id" = %2)").arg(code).arg(card));
        return card;
    }
    int Decision(const char *flag, const char *sign, const char *from, const char *expire, int deleted = 0)
    {
        return Row(S("decision"),
                   S(R"("department_id", "%1", "sign", "organization", "create_date", "from_date", "expire_date", )"
                     R"("deleted")")
                       .arg(QString::fromUtf8(flag)),
                   S("%1, -1, '%2', 'Starosta Bialski', '%3', '%3', '%4', %5")
                       .arg(DepartmentId)
                       .arg(QString::fromUtf8(sign).replace(S("'"), S("''")), QString::fromUtf8(from),
                            QString::fromUtf8(expire))
                       .arg(deleted));
    }
    TZZReportParameter Parameter(int admType = TZZReportFrameCommune, int admId = CommuneTerespol)
    {
        TZZReportParameter parameter;
        parameter.AdmType = admType;
        parameter.AdmId = admId;
        return parameter;
    }
    // The data of the form from 2011 as the print routine fills it.
    struct TZzData
    {
        std::shared_ptr<TMemoryDataSet> sections, departments, plants;
    };
    TZzData Fill(const TZZReportParameter &parameter)
    {
        TZzData data{host.CreateClientDataSet(), DefineDepartmentDecisionFields(host), DefinePlantTableFields(host)};
        for (const char *field : {"show_2", "show_3", "show_4", "show_5a", "show_5b", "show_5c", "show_6a", "show_6b",
                                  "show_7", "att_count"})
            data.sections->AddField(QLatin1String(field), TReportFieldType::Integer);
        data.sections->AddField(S("split_produced_by_communes"), TReportFieldType::Boolean);
        FillAnnualSummaryData2011(parameter, *data.sections, *data.departments, host, *data.plants);
        return data;
    }
    TPreparedReport Print(TZZReportParameter parameter)
    {
        RunZZReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    }
    static constexpr int TZZReportFrameCommune = 2;

    TSettings saved;
    int cards = 0;
};

// A department with two recovery decisions gets six entries in kind order,
// the first with its address; a decision expiring in 2090 keeps its date,
// one of 2091 (no end) prints empty; deleted and expired decisions are left
// out; the recovery kind prints once before both of its decisions; a sign
// with apostrophes and brackets prints as it is.
TEST_F(ZzPrint, TwoRecoveryDecisionsGiveSixEntriesOfTheDepartment)
{
    Decision("produce", "WOŚ.6233.1.2020", "2020-01-15", "2090-12-31");
    Decision("recycle", "R/1 'pilne' [a]", "2019-03-01", "2091-08-25");
    Decision("recycle", "R/2", "2022-05-10", "2030-05-10");
    Decision("recycle", "R/usunięta", "2022-05-10", "2030-05-10", -1);
    Decision("dispose", "D/wygasła", "2015-01-01", "2023-12-31");
    const TZzData data = Fill(Parameter());
    const QStringList fields{S("id"), S("d_type"), S("city"), S("d_sign"), S("d_expire")};
    const QString id = QString::number(DepartmentId);
    EXPECT_EQ(RowsText(*data.departments, fields),
              (QStringList{id + S("|1|Terespol|WOŚ.6233.1.2020|") + DateCellText(QDate(2090, 12, 31)), id + S("|2|||"),
                           id + S("|3||R/1 'pilne' [a]|"), id + S("|3||R/2|") + DateCellText(QDate(2030, 5, 10)),
                           id + S("|4|||"), id + S("|5|||")}));
    // the activity from the decisions: producing and recovery
    EXPECT_EQ(RowText(*data.departments, 0, {S("produce"), S("collect"), S("recycle"), S("dispose"), S("community")}),
              S("-1|0|-2|0|0"));

    const TPreparedReport document = Print(Parameter());
    EXPECT_EQ(ObjectTexts(document, S("VDecKind")),
              (QStringList{S("Wytwarzanie odpadów"), S("Zbieranie odpadów"), S("Odzysk odpadów"), QString(),
                           S("Unieszkodliwianie odpadów"), S("Odbieranie odpadów komunalnych")}));
    EXPECT_EQ(ObjectTexts(document, S("VDec1")).value(2), S("R/1 'pilne' [a]"));
    EXPECT_EQ(ObjectTexts(document, S("VPl2")), QStringList{S("Terespol")});
    EXPECT_EQ(ObjectTexts(document, S("CActW")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("CActZb")), QStringList{S("-")});
    EXPECT_EQ(ObjectTexts(document, S("CActOd")), QStringList{S("x")});
}

// The kinds of activity by the settings' mode: the decisions, their
// elements, the entries present or the cards' own columns.
TEST_F(ZzPrint, TheKindsOfActivityFollowTheActivityMode)
{
    Decision("collect", "Z/1", "2020-01-01", "2030-01-01");
    const int card = Card(Code150106);
    db.Execute(S(R"(UPDATE "keo" SET "dispose" = -1 WHERE "id" = %1)").arg(card));
    EntryRow(card, 1, S("2024-02-01"), S(R"(, "produced_mass")"), S(", 1.5"));
    const int deleted = EntryRow(card, 3, S("2024-02-02"));
    db.Execute(S(R"(UPDATE "keo_element" SET "deleted" = -1 WHERE "id" = %1)").arg(deleted));
    struct Case
    {
        int mode;
        const char *activity; // produce|collect|recycle|dispose|community
    };
    for (const Case &c : {Case{0, "0|-1|0|0|0"}, Case{2, "-1|0|0|0|0"}, Case{3, "0|0|0|-1|0"}}) {
        SCOPED_TRACE(c.mode);
        DataDao()->SetKeoActivityMode(c.mode);
        const TZzData data = Fill(Parameter());
        ASSERT_EQ(data.departments->RecordCount(), 5);
        EXPECT_EQ(
            RowText(*data.departments, 0, {S("produce"), S("collect"), S("recycle"), S("dispose"), S("community")}),
            QString::fromUtf8(c.activity));
    }
}

// A department is in the unit by the level chosen: a poviat whose id equals
// the department's commune id does not take it in.
TEST_F(ZzPrint, TheUnitIsMatchedAtItsOwnLevel)
{
    struct Case
    {
        int admType, admId, entries;
    };
    for (const Case &c : {Case{0, VoivodshipLubelskie, 5}, Case{1, CommuneTerespol, 0}, Case{2, CommuneTerespol, 5},
                          Case{3, DepartmentId, 5}, Case{3, CommuneTerespol, 0}, Case{0, 7, 0}}) {
        SCOPED_TRACE(testing::Message() << c.admType << " " << c.admId);
        EXPECT_EQ(Fill(Parameter(c.admType, c.admId)).departments->RecordCount(), c.entries);
    }
}

// Without a department in the unit, production on service there prints the
// company with only "W"; up to 2012 each served commune adds five entries
// with only "Ok", from 2013 none.
TEST_F(ZzPrint, TheCompanyForServiceProductionAndTheServedCommunesUpTo2012)
{
    const int card = Card(Code150106);
    EntryRow(card, 1, S("2024-03-01"), S(R"(, "produced_type", "pgo_voivodship_id", "produced_mass")"),
             S(", 2, 7, 0.5"));
    const TZzData company = Fill(Parameter(0, 7));
    EXPECT_EQ(
        RowsText(*company.departments, {S("id"), S("d_type"), S("city"), S("produce"), S("community")}),
        (QStringList{S("-1|1|Świdnik|-1|0"), S("-1|2||-1|0"), S("-1|3||-1|0"), S("-1|4||-1|0"), S("-1|5||-1|0")}));

    Row(S("commune_info"), S(R"("department_id", "voivodship_id", "commune_id", "deleted")"),
        S("%1, 2, 811, 0").arg(DepartmentId));
    for (const char *year : {"2012", "2013"}) {
        const int communal = Card(Code200301, QString::fromUtf8(year));
        EntryRow(communal, 10, S("%1-04-01").arg(QString::fromUtf8(year)), S(R"(, "commune_id", "community_mass")"),
                 S(", 811, 2"));
    }
    struct Case
    {
        const char *year;
        int entries, communeEntries;
    };
    for (const Case &c : {Case{"2012", 10, 5}, Case{"2013", 5, 0}}) {
        SCOPED_TRACE(c.year);
        UsePeriod(QString::fromUtf8(c.year));
        const TZzData data = Fill(Parameter(0, VoivodshipLubelskie));
        ASSERT_EQ(data.departments->RecordCount(), c.entries);
        int commune = 0;
        for (int r = 0; r < data.departments->RecordCount(); ++r)
            if (RowText(*data.departments, r, {S("community"), S("produce"), S("recycle")}) == S("-1|0|0"))
                ++commune;
        EXPECT_EQ(commune, c.communeEntries);
    }
}

// The sections filled: each non-empty one ticks its box and adds an
// attachment to the two of section 1; moves between departments count as
// collected only while the setting does not leave them out.
TEST_F(ZzPrint, TheSectionFlagsAndTheAttachmentCount)
{
    const int card = Card(Code150106);
    EntryRow(card, 1, S("2024-01-10"), S(R"(, "produced_mass")"), S(", 1.5"));
    EntryRow(card, 2, S("2024-01-11"), S(R"(, "received_mass", "purpose")"), S(", 0.25, 0"));
    const int plant =
        Row(S("plant"), S(R"("name", "department_id", "deleted")"), S("'Linia sortownicza', %1, 0").arg(DepartmentId));
    EntryRow(card, 4, S("2024-01-12"), S(R"(, "manage_mass", "method_type", "recycling_method_id", "plant_id")"),
             S(", 0.5, 0, %1, %2").arg(R5).arg(plant));
    EntryRow(card, 3, S("2024-01-13"), S(R"(, "manage_mass", "method_type", "disposal_method_id")"),
             S(", 0.125, 1, %1").arg(D10));
    const QStringList flags{S("show_2"),  S("show_3"),  S("show_4"),  S("show_5a"), S("show_5b"),
                            S("show_5c"), S("show_6a"), S("show_6b"), S("show_7"),  S("att_count")};
    EXPECT_EQ(RowText(*Fill(Parameter()).sections, 0, flags), S("1|0|1|1|0|0|0|1|1|7"));

    const TPreparedReport document = Print(Parameter());
    for (const auto &[box, ticked] :
         {std::pair{"CSection1A", "x"}, std::pair{"CSection2", "x"}, std::pair{"CSection3", "-"},
          std::pair{"CSection5A", "x"}, std::pair{"CSection5B", "-"}, std::pair{"CSection6B", "x"},
          std::pair{"CSection7", "x"}, std::pair{"CSection8", "-"}})
        EXPECT_EQ(ObjectTexts(document, QString::fromUtf8(box)), QStringList{QString::fromUtf8(ticked)}) << box;
    EXPECT_EQ(ObjectTexts(document, S("VAttachments")), QStringList{S("7")});
    EXPECT_EQ(ObjectTexts(document, S("ProducedV3")), QStringList{S("1,500")});
    EXPECT_EQ(ObjectTexts(document, S("PlantsV1")), QStringList{S("Linia sortownicza")});
    KeepFirstPage(document, S("zz_13"));
    KeepPage(document, document.PageCount() - 1, S("zz_13_installations"));

    // a move between departments alone
    db.Execute(S(R"(UPDATE "keo_element" SET "deleted" = -1 WHERE "type" = 2)"));
    EntryRow(card, 15, S("2024-01-14"), S(R"(, "received_mass")"), S(", 0.3"));
    for (const bool leaveOut : {false, true}) {
        Settings().DontShowMovedWasteOnZz = leaveOut;
        EXPECT_EQ(RowText(*Fill(Parameter()).sections, 0, {S("show_4")}), leaveOut ? S("0") : S("1"));
    }
}

// Section 7: an installation with two methods gives two rows numbered once;
// the wastes produced from its parts stand per method, or with the setting
// other than 1, beside the processed code they came from. An installation of
// types 4283 to 4286 stays out.
TEST_F(ZzPrint, Section7PerMethodOrPerProcessedCode)
{
    const int plant = Row(S("plant"), S(R"("name", "capacity", "decision_limit", "department_id", "deleted")"),
                          S("'Kompostownia', 1200.4, 800, %1, 0").arg(DepartmentId));
    const int landfill = Row(S("plant"), S(R"("name", "plant_type_id", "department_id", "deleted")"),
                             S("'Składowisko', 4284, %1, 0").arg(DepartmentId));
    const auto part = [this](const char *name) {
        return Row(S("part_nr"), S(R"("name", "department_id")"),
                   S("'%1', %2").arg(QString::fromUtf8(name)).arg(DepartmentId));
    };
    const int p1 = part("P1"), p2 = part("P2");
    const auto processed = [this](int code, int type, int method, int plantId, double mass, int partId) {
        const char *column = type == 4 ? "recycling_method_id" : "disposal_method_id";
        EntryRow(Card(code), type, S("2024-05-01"),
                 S(R"(, "manage_mass", "method_type", "%1", "plant_id", "part_nr_id")").arg(QLatin1String(column)),
                 S(", %1, 0, %2, %3, %4")
                     .arg(mass)
                     .arg(method)
                     .arg(plantId)
                     .arg(partId ? QString::number(partId) : S("NULL")));
    };
    processed(Code150106, 4, R5, plant, 2, p1);
    processed(Code150109, 4, R5, plant, 1, p2);
    processed(Code150106, 3, D10, plant, 0.5, 0);
    processed(Code150106, 4, R5, landfill, 9, 0);
    EntryRow(Card(Code200301), 1, S("2024-05-02"), S(R"(, "produced_mass", "part_nr_id")"), S(", 0.2, %1").arg(p1));
    EntryRow(Card(Code200110), 1, S("2024-05-03"), S(R"(, "produced_mass", "part_nr_id")"), S(", 0.1, %1").arg(p2));

    const QStringList fields{S("lp"), S("plant_name"), S("capacity"), S("symbol"), S("code1"), S("mass1"), S("code2")};
    struct Case
    {
        int setting;
        QStringList rows;
    };
    const Case cases[] = {
        {0,
         {S("1|Kompostownia|1200|R5|15 01 06|2,000|20 03 01"), S("||||15 01 09|1,000|20 01 10"),
          S("|||D10|15 01 06|0,500|")}},
        {1,
         {S("1|Kompostownia|1200|R5|15 01 06|2,000|20 01 10"), S("||||15 01 09|1,000|20 03 01"),
          S("|||D10|15 01 06|0,500|")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        Settings().WasteReportSplitPlantProduced = quint8(c.setting);
        const TZzData data = Fill(Parameter());
        EXPECT_EQ(RowsText(*data.plants, fields), c.rows);
    }
}

// The DOC form: fifteen data sets in the form's order, and "MyFunction" lists
// the decisions of the place it is asked for.
TEST_F(ZzPrint, TheDocFormListsEachPlaceWithItsDecisions)
{
    Decision("recycle", "R/1", "2019-03-01", "2091-08-25");
    Decision("recycle", "R/2", "2022-05-10", "2030-05-10");
    Print(Parameter());
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, S("zz_13.rtf"));
    ASSERT_EQ(doc.DataSets.size(), 15u);
    for (size_t i = 0; i < doc.DataSets.size(); ++i)
        EXPECT_NE(doc.DataSets[i], nullptr) << i;
    EXPECT_EQ(doc.DataSets[1]->RecordCount(), 1);
    const QString text = ExportedDocText(S("zz_13.rtf"));
    EXPECT_FALSE(text.contains(S("<<"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("R/1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("R/2")));
    EXPECT_TRUE(text.contains(S("Terespol")));
}

// Up to 2010 the older form: fifteen DOC data sets, the decisions linked to
// the period, and section 7 with an installation's name and method once over
// its processed codes; a dry mass of 0 prints "-".
TEST_F(ZzPrint, The2010FormPrintsEachInstallationAndMethodOnce)
{
    UsePeriod(S("2010"));
    const int linked = Decision("recycle", "R/2010", "2009-01-01", "2091-08-25");
    db.Execute(S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (%1, %2))")
                   .arg(linked)
                   .arg(PeriodIdOf(S("2010"))));
    Decision("recycle", "R/bez okresu", "2009-01-01", "2012-01-01");
    const int plant = Row(S("plant"), S(R"("name", "capacity", "department_id", "deleted")"),
                          S("'Sortownia', 5000, %1, 0").arg(DepartmentId));
    for (const auto &[code, mass] :
         {std::pair{Code150106, 1.25}, std::pair{Code150109, 2.5}, std::pair{Code200301, 1000.0}})
        EntryRow(Card(code, S("2010")), 4, S("2010-06-01"),
                 S(R"(, "manage_mass", "dry_manage_mass", "method_type", "recycling_method_id", "plant_id")"),
                 S(", %1, 0, 0, %2, %3").arg(mass).arg(R5).arg(plant));
    const TPreparedReport document = Print(Parameter());
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, S("zz.rtf"));
    ASSERT_EQ(doc.DataSets.size(), 15u);
    EXPECT_EQ(RowsText(*doc.DataSets[3], {S("sign")}), QStringList{S("R/2010")});
    EXPECT_EQ(RowText(*doc.DataSets[3], 0, {S("expire_date")}), QString());
    // recovery in installations; nothing outside them nor disposed of
    EXPECT_EQ(RowsText(*doc.DataSets[9], {S("code"), S("symbol")}),
              (QStringList{S("15 01 06|R5"), S("15 01 09|R5"), S("20 03 01|R5")}));
    for (size_t empty : {10, 12, 13})
        EXPECT_EQ(doc.DataSets[empty]->RecordCount(), 0) << empty;
    EXPECT_EQ(
        RowsText(*doc.DataSets[14], {S("lp"), S("plant_name"), S("method"), S("code1"), S("mass1"), S("dry_mass1")}),
        (QStringList{S("1|Sortownia|R5|15 01 06|1,250|-"), S("|||15 01 09|2,500|-"),
                     S("|||20 03 01|1") + QChar(0x00A0) + S("000,000|-")}));
    EXPECT_EQ(ObjectTexts(document, S("PlantsV0")), (QStringList{S("1"), QString(), QString()}));
    EXPECT_EQ(ObjectTexts(document, S("PlantsV4")), (QStringList{S("R5"), QString(), QString()}));
    EXPECT_EQ(ObjectTexts(document, S("PlantsV1_0")), (QStringList{S("15 01 06"), S("15 01 09"), S("20 03 01")}));
    EXPECT_EQ(ObjectTexts(document, S("Section3None")), QStringList{S("Nie dotyczy")});
    KeepFirstPage(document, S("zz"));
    const QString text = ExportedDocText(S("zz.rtf"));
    EXPECT_FALSE(text.contains(S("<<"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("R/2010")));
}

// Sections 2 to 6 also read the other registers: the waste of WEEE processing
// and the equipment collected (KEZSEiE), the vehicles' waste dated within the
// period with the vehicle's method (KEP), the sludge produced and applied
// (KEKOS; applied by others in 5 B only with the setting).
TEST_F(ZzPrint, TheSectionsReadTheOtherRegisters)
{
    const int weee = Row(S("kezseie"), S(R"("wastecode_id", "department_id", "period_id", "number", "deleted")"),
                         S("%1, %2, %3, 'Z/1', 0").arg(Code150109).arg(DepartmentId).arg(PeriodIdOf(S("2024"))));
    Row(S("kezseie_collected"), S(R"("kezseie_id", "type", "date", "mass", "deleted")"),
        S("%1, 1, '2024-02-01', 1.5, 0").arg(weee));
    Row(S("kezseie_managed"), S(R"("kezseie_id", "type", "date", "produced_mass", "wastecode_id", "deleted")"),
        S("%1, 5, '2024-02-02', 0.25, %2, 0").arg(weee).arg(Code200110));
    Row(S("kezseie_managed"), S(R"("kezseie_id", "type", "date", "managed_mass", "disposal_method_id", "deleted")"),
        S("%1, 7, '2024-02-03', 0.75, %2, 0").arg(weee).arg(D10));
    const int sludge = Row(S("kekos"), S(R"("wastecode_id", "department_id", "period_id", "number", "deleted")"),
                           S("%1, %2, %3, 'S/1', 0").arg(Code200301).arg(DepartmentId).arg(PeriodIdOf(S("2024"))));
    Row(S("kekos_element"), S(R"("kekos_id", "type", "date", "produced_mass", "deleted")"),
        S("%1, 1, '2024-03-01', 3, 0").arg(sludge));
    for (const auto &[purpose, mass] : {std::pair{4, 2}, std::pair{1, 1}})
        Row(S("kekos_element"), S(R"("kekos_id", "type", "date", "purpose", "manage_mass", "deleted")"),
            S("%1, 2, '2024-03-02', %2, %3, 0").arg(sludge).arg(purpose).arg(mass));
    const int vehicles =
        Row(S("kep"),
            S(R"("wastecode_id", "department_id", "period_id", "number", )"
              R"("recycling_method_id", "deleted")"),
            S("%1, %2, %3, 'P/1', %4, 0").arg(Code150106).arg(DepartmentId).arg(PeriodIdOf(S("2024"))).arg(R5));
    const int car = Row(S("car"), S(R"("recycling_method_id", "deleted")"), S("4104, 0"));
    Row(S("kep_managed"), S(R"("kep_id", "type", "date", "parts_mass", "car_id", "deleted")"),
        S("%1, 7, '2024-06-01', 0.25, %2, 0").arg(vehicles).arg(car));
    Row(S("kep_managed"), S(R"("kep_id", "type", "date", "parts_mass", "car_id", "deleted")"),
        S("%1, 7, '2023-12-31', 8, %2, 0").arg(vehicles).arg(car)); // before the period
    Row(S("kep_managed"), S(R"("kep_id", "type", "date", "produced_mass", "wastecode_id", "deleted")"),
        S("%1, 4, '2024-06-02', 0.5, %2, 0").arg(vehicles).arg(Code200110));

    struct Case
    {
        size_t docSet; // 4 section 2, 6 section 4, 7 to 9 sections 5 A to C, 10 section 6 A
        QStringList fields, rows;
    };
    const QStringList code{S("code"), S("mass")}, method{S("code"), S("symbol"), S("mass")},
        item{S("code"), S("symbol"), S("lp"), S("mass")};
    const Case cases[] = {
        {4, code, {S("20 01 10|0.75"), S("20 03 01|3")}},
        {6, code, {S("15 01 09|1.5")}},
        {7, method, {S("15 01 06|R4|0.25"), S("20 01 10|R5|0.5")}},
        {8, item, {}},
        {9, item, {S("20 03 01|R10|-|1")}},
        {10, method, {S("15 01 09|D10|0.75")}},
    };
    Fill(Parameter());
    const TfrxDOCExport &doc = host.GetDocExport();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.docSet);
        EXPECT_EQ(RowsText(*doc.DataSets[c.docSet], c.fields), c.rows);
    }
    TZZReportParameter withSludge = Parameter();
    withSludge.ShowKekosCompanyKpoIn5B = true;
    Fill(withSludge);
    EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[8], item), QStringList{S("20 03 01|R10|-|2")});
}

// Production on service split by commune leaves section 2 and prints on its
// own, a place block per commune of production; unsplit it counts in section 2.
TEST_F(ZzPrint, ProductionOnServiceSplitByCommune)
{
    const int card = Card(Code150106);
    EntryRow(card, 1, S("2024-03-01"),
             S(R"(, "produced_type", "pgo_voivodship_id", "pgo_commune_id", "produced_mass")"),
             S(", 2, %1, %2, 0.5").arg(VoivodshipLubelskie).arg(CommuneTerespol));
    // a decision on production on service that ends in 2090 keeps its date
    const int decision = Decision("produce", "W/usługi", "2020-01-01", "2090-06-30");
    Row(S("decision_element"), S(R"("decision_id", "pgo", "deleted")"), S("%1, -1, 0").arg(decision));
    struct Case
    {
        bool split;
        const char *section2;
        QStringList places, codes;
    };
    for (const Case &c : {Case{false, "1", {}, {}}, Case{true, "0", {S("Terespol")}, {S("15 01 06")}}}) {
        SCOPED_TRACE(c.split);
        TZZReportParameter parameter = Parameter(0, VoivodshipLubelskie);
        parameter.SplitProducedByCommunes = c.split;
        EXPECT_EQ(RowText(*Fill(parameter).sections, 0, {S("show_2")}), QString::fromUtf8(c.section2));
        EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[14], {S("distinguisher")}),
                  QStringList{S("0%1").arg(CommuneTerespol) + QString(12, QLatin1Char('0'))});
        const TPreparedReport document = Print(parameter);
        EXPECT_EQ(ObjectTexts(document, S("VPgoPl1")), c.places);
        EXPECT_EQ(ObjectTexts(document, S("VPgoDec3")).value(0),
                  c.split ? DateCellText(QDate(2090, 6, 30)) : QString());
        EXPECT_EQ(ObjectTexts(document, S("VPgoRow1")), c.codes);
    }
}

} // namespace
