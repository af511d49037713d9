// The half-year report on collected waste equipment on a test database: the
// half-year's entries summed per group, group 90066 split over two range
// queries, the collection points and the DOC form.
#include "CardPrintFixture.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "PrintZseieReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

#include <tuple>

namespace {

class ZseieReportPrint : public CardPrintTest
{
protected:
    static constexpr int LargeGroup = 90001, Fridges = 90002, Washers = 90003;
    static constexpr int ToysGroup = 90066, RemoteToys = 90067, Trains = 90068;

    void SetUp() override
    {
        CardPrintTest::SetUp();
        UsePeriod(S("2017"));
        const auto kind = [this](int id, int level, int parent, const char *description) {
            db.Execute(S(R"(UPDATE OR INSERT INTO "zseie" ("id", "level", "parent_id", "zseie_type", "description") )"
                         R"(VALUES (%1, %2, %3, 0, '%4') MATCHING ("id"))")
                           .arg(id)
                           .arg(level)
                           .arg(parent ? QString::number(parent) : S("NULL"), QString::fromUtf8(description)));
        };
        kind(LargeGroup, 0, 0, "1. Wielkogabarytowe urządzenia gospodarstwa domowego");
        kind(Fridges, 1, LargeGroup, "Chłodziarki");
        kind(Washers, 1, LargeGroup, "Pralki");
        kind(ToysGroup, 0, 0, "7. Zabawki");
        kind(RemoteToys, 1, ToysGroup, "Zabawki zdalnie sterowane");
        kind(Trains, 1, ToysGroup, "Kolejki elektryczne");
        card = Row(S("kezseie"), S(R"("department_id", "period_id", "number", "deleted")"),
                   S("%1, %2, '1/2017', 0").arg(DepartmentId).arg(PeriodIdOf(S("2017"))));
    }

    // A collected entry of the KEZSEiE card with one piece of equipment.
    void Collected(int type, int weeeType, const char *date, int kind, int elementType, double mass, int deleted = 0)
    {
        const int entry =
            Row(S("kezseie_collected"), S(R"("kezseie_id", "type", "zseie_type", "date", "mass", "deleted")"),
                S("%1, %2, %3, '%4', %5, %6")
                    .arg(card)
                    .arg(type)
                    .arg(weeeType)
                    .arg(QString::fromUtf8(date))
                    .arg(mass)
                    .arg(deleted));
        Row(S("zseie_element"), S(R"("kezseie_collected_id", "zseie_id", "zseie_type", "mass")"),
            S("%1, %2, %3, %4").arg(entry).arg(kind).arg(elementType).arg(mass));
    }
    // A KEO entry of that type with one piece of equipment.
    void KeoEquipment(int keo, int type, const char *date, int kind, double mass)
    {
        const int entry = EntryRow(keo, type, QString::fromUtf8(date));
        Row(S("zseie_element"), S(R"("keo_element_id", "zseie_id", "zseie_type", "mass")"),
            S("%1, %2, 0, %3").arg(entry).arg(kind).arg(mass));
    }
    void SampleEntries()
    {
        Collected(1, 1, "2017-03-10 08:00", Fridges, 0, 1.5);   // from households
        Collected(2, 1, "2017-06-30 16:00", Washers, 1, 0.25);  // from other users, last day of I
        Collected(3, 0, "2017-07-01 08:00", Fridges, 0, 2);     // handed over, first day of II
        Collected(1, 0, "2017-04-01 08:00", Fridges, 0, 9);     // not WEEE type 1: not counted
        Collected(1, 1, "2017-04-02 08:00", Fridges, 0, 5, -1); // deleted
        const int keo = KeoRow(S("1/2017/KEO"), S("2017"));
        KeoEquipment(keo, 11, "2017-05-05 10:00", Trains, 0.1);
        KeoEquipment(keo, 13, "2017-05-06 10:00", RemoteToys, 0.2);
    }
    TPreparedReport Print(int choice)
    {
        TZseieReportParameter parameter;
        parameter.PeriodChoice = choice;
        parameter.PersonId =
            Row(S("person"), S(R"("name", "surname", "phone", "fax", "email", "company_id", "deleted")"),
                S("'Anna', 'Kowalska', '81 000 00 01', '81 000 00 02', 'anna@odzysk.pl', %1, 0").arg(CompanyId));
        RunCollectedZseieReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    }
    static QString Kg(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char(' '), QChar(0x00A0)); }

    int card = 0;
};

// Each half-year sums its own entries per group; a group's description and
// masses stand on its first row only, except group 90066, whose rows of the
// two range queries each carry their own share.
TEST_F(ZseieReportPrint, TheHalfYearsGroupsWithTheSplitGroupOnEachOfItsRows)
{
    SampleEntries();
    Collected(1, 1, "2017-04-04 08:00", 90115, 0, 0.3); // a group of the 2018 classification
    struct Case
    {
        int choice;
        const char *semester;
        QStringList groups, kinds, households, others, given;
    };
    const Case cases[] = {
        {0,
         "I",
         {S("1. Wielkogabarytowe urządzenia gospodarstwa domowego"), QString(), S("7. Zabawki"), QString()},
         {S("Chłodziarki"), S("Pralki"), S("Kolejki elektryczne"), S("Zabawki zdalnie sterowane")},
         {Kg("1 500,0"), QString(), S("100,0"), S("0,0")},
         {S("250,0"), QString(), S("0,0"), S("0,0")},
         {S("0,0"), QString(), S("0,0"), S("200,0")}},
        {1,
         "II",
         {S("1. Wielkogabarytowe urządzenia gospodarstwa domowego")},
         {S("Chłodziarki")},
         {S("0,0")},
         {S("0,0")},
         {Kg("2 000,0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        const TPreparedReport document = Print(c.choice);
        EXPECT_EQ(ObjectTexts(document, S("SemesterMemo")),
                  QStringList{S("za %1 półrocze 2017 roku").arg(QString::fromUtf8(c.semester))});
        EXPECT_EQ(ObjectTexts(document, S("VGroup")), c.groups);
        EXPECT_EQ(ObjectTexts(document, S("VKind")), c.kinds);
        EXPECT_EQ(ObjectTexts(document, S("VReceived1")), c.households);
        EXPECT_EQ(ObjectTexts(document, S("VReceived2")), c.others);
        EXPECT_EQ(ObjectTexts(document, S("VGiven")), c.given);
        // the six groups of the 2018 classification follow, with the half-year's masses
        const QStringList groups2018 = ObjectTexts(document, S("VReceived2018a"));
        ASSERT_EQ(groups2018.size(), 6);
        EXPECT_EQ(groups2018[0], c.choice == 0 ? S("300,0") : S("0,0"));
        if (c.choice == 0)
            KeepFirstPage(document, S("zr"));
    }
}

// A kind under a heading of the second range brings its heading along; kind
// 90114 prints with the third range.
TEST_F(ZseieReportPrint, HeadingsComeWithTheirKindsAndKind90114WithTheThirdRange)
{
    for (const auto &[id, parent, description] :
         {std::tuple{90033, 0, "3. Sprzęt teleinformatyczny"}, std::tuple{90034, 90033, "Przetwarzanie danych:"},
          std::tuple{90035, 90033, "Komputery osobiste"}, std::tuple{90057, 0, "4. Sprzęt audiowizualny"},
          std::tuple{90114, 90057, "Panele fotowoltaiczne"}})
        db.Execute(S(R"(UPDATE OR INSERT INTO "zseie" ("id", "level", "parent_id", "zseie_type", "description") )"
                     R"(VALUES (%1, %2, %3, 0, '%4') MATCHING ("id"))")
                       .arg(id)
                       .arg(parent ? 1 : 0)
                       .arg(parent ? QString::number(parent) : S("NULL"), QString::fromUtf8(description)));
    Collected(1, 1, "2017-02-01 08:00", 90114, 0, 0.5);
    Collected(1, 1, "2017-02-02 08:00", 90035, 0, 0.2);
    Collected(1, 1, "2017-02-03 08:00", Fridges, 0, 0.1);
    const TPreparedReport document = Print(0);
    EXPECT_EQ(ObjectTexts(document, S("VKind")), (QStringList{S("Chłodziarki"), S("Przetwarzanie danych:"),
                                                              S("Komputery osobiste"), S("Panele fotowoltaiczne")}));
    EXPECT_EQ(ObjectTexts(document, S("VReceived1")), (QStringList{S("100,0"), S("200,0"), QString(), S("500,0")}));
}

// The collection points are the live departments marked for the report, not
// the main one, active in the half-year; without any, and without any
// equipment, one empty line stands for each list.
TEST_F(ZseieReportPrint, TheCollectionPointsOfTheHalfYear)
{
    const auto point = [this](const char *name, const char *start, const char *end, int marked, int deleted = 0) {
        Row(S("department"),
            S(R"("company_id", "name", "longname", "street", "house_nr", "postal_code", "city", "zseie_report", )"
              R"("start_date", "end_date", "default", "deleted")"),
            S("%1, '%2', '%2', 'Polna', '1', '21-500', 'Biała Podlaska', %3, %4, %5, 0, %6")
                .arg(CompanyId)
                .arg(QString::fromUtf8(name))
                .arg(marked)
                .arg(start ? S("'%1'").arg(QString::fromUtf8(start)) : S("NULL"),
                     end ? S("'%1'").arg(QString::fromUtf8(end)) : S("NULL"))
                .arg(deleted));
    };
    db.Execute(S(R"(UPDATE "department" SET "zseie_report"=-1, "default"=-1 WHERE "id"=199999)"));
    const TPreparedReport empty = Print(0);
    EXPECT_TRUE(ObjectTexts(empty, S("VPoint")).isEmpty());
    EXPECT_EQ(ObjectTexts(empty, S("VPointEmpty")).size(), 1);
    EXPECT_EQ(ObjectTexts(empty, S("VGroupEmpty")).size(), 1);
    point("Punkt A", nullptr, nullptr, -1);
    point("Punkt B", "2017-07-01", nullptr, -1); // opened in II
    point("Punkt C", nullptr, "2017-06-30", -1); // closed at the end of I
    point("Punkt D", nullptr, nullptr, 0);       // not marked
    point("Punkt E", nullptr, nullptr, -1, -1);  // deleted
    const QString street = S(", Polna 1, 21-500 Biała Podlaska");
    EXPECT_EQ(ObjectTexts(Print(0), S("VPoint")), (QStringList{S("Punkt A") + street, S("Punkt C") + street}));
    EXPECT_EQ(ObjectTexts(Print(1), S("VPoint")), (QStringList{S("Punkt A") + street, S("Punkt B") + street}));
}

// Without a half-year there is no range: no equipment and no half-year text.
TEST_F(ZseieReportPrint, WithoutAHalfYearNothingIsCounted)
{
    SampleEntries();
    const TPreparedReport none = Print(-1);
    EXPECT_TRUE(ObjectTexts(none, S("VKind")).isEmpty());
    EXPECT_EQ(ObjectTexts(none, S("VGroupEmpty")).size(), 1);
    EXPECT_EQ(ObjectTexts(none, S("SemesterMemo")), QStringList{S("za  półrocze 2017 roku")});
}

// The DOC form: its five data sets in order, filled.
TEST_F(ZseieReportPrint, TheDocFormHoldsTheFirmTheGroupsAndThePerson)
{
    SampleEntries();
    Print(0);
    EXPECT_EQ(host.GetDocExport().Template, S("zr.rtf"));
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 5u);
    const QString doc = ExportedDocText(S("zr.rtf"));
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const QString &expected : {S("za I p\\u243?\\u322?rocze 2017 roku"), S("Ch\\u322?odziarki"), S("Kowalska")})
        EXPECT_TRUE(doc.contains(expected)) << expected.toStdString();
}

// The processed report: received, processed and reused masses per group of
// the half-year, a group's masses on its first row; the waste handed over by
// method; the half-year label, none without a half-year.
TEST_F(ZseieReportPrint, TheProcessedReportSumsTheHalfYearsProcessing)
{
    const auto collected = [this](int type, const char *date, double mass, std::initializer_list<int> kinds) {
        const int entry =
            Row(S("kezseie_collected"), S(R"("kezseie_id", "type", "zseie_type", "date", "mass", "deleted")"),
                S("%1, %2, 1, '%3', %4, 0").arg(card).arg(type).arg(QString::fromUtf8(date)).arg(mass));
        int first = 0;
        for (int kind : kinds) {
            const int element =
                Row(S("zseie_element"), S(R"("kezseie_collected_id", "zseie_id", "zseie_type", "mass", "proceeding")"),
                    S("%1, %2, 0, %3, 0").arg(entry).arg(kind).arg(mass));
            first = first ? first : element;
        }
        return first;
    };
    const int fridge = collected(1, "2017-02-01 08:00", 1.5, {Fridges});
    collected(4, "2017-03-01 08:00", 0.5, {Fridges, Washers}); // once per element of the group
    collected(1, "2017-08-01 08:00", 7, {Fridges});            // second half-year
    Row(S("kezseie_managed"), S(R"("kezseie_id", "type", "date", "parts_mass", "zseie_element_id", "deleted")"),
        S("%1, 8, '2017-03-02', 0.1, %2, 0").arg(card).arg(fridge));
    const int kpo = Row(S("kpo"), S(R"("date", "mass", "wastecode_id", "deleted")"),
                        S(R"('2017-04-01', 0.3, (SELECT "id" FROM "wastecode" WHERE "code"='16 02 14'), 0)"));
    Row(S("kezseie_managed"), S(R"("kezseie_id", "type", "kpo_id", "recycling_method_id", "deleted")"),
        S("%1, 10, %2, 4105, 0").arg(card).arg(kpo));
    const auto print = [this](int choice) {
        TZseieReportParameter parameter;
        parameter.PeriodChoice = choice;
        RunProcessedZseieReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    };
    const TPreparedReport first = print(0);
    EXPECT_EQ(ObjectTexts(first, S("VGroup")),
              (QStringList{S("1. Wielkogabarytowe urządzenia gospodarstwa domowego"), QString()}));
    EXPECT_EQ(ObjectTexts(first, S("VKind")), (QStringList{S("Chłodziarki"), S("Pralki")}));
    EXPECT_EQ(ObjectTexts(first, S("VReceived")), (QStringList{Kg("1 500,0"), QString()}));
    EXPECT_EQ(ObjectTexts(first, S("VRecycled")), (QStringList{Kg("1 000,0"), QString()}));
    EXPECT_EQ(ObjectTexts(first, S("VParts")), (QStringList{S("100,0"), QString()}));
    EXPECT_EQ(ObjectTexts(first, S("VRecycled0")), QStringList{S("16 02 14")});
    EXPECT_EQ(ObjectTexts(first, S("VRecycled2")), QStringList{S("300,0")});
    // an empty list keeps its heading and prints one empty line
    EXPECT_EQ(ObjectTexts(first, S("VRecoveredEmpty")).size(), 1);
    EXPECT_EQ(ObjectTexts(first, S("HRecoveredSectionE")).size(), 1);
    EXPECT_EQ(ObjectTexts(first, S("SemesterMemo")), QStringList{S("za I półrocze 2017 roku")});
    KeepFirstPage(first, S("pzseie"));
    EXPECT_EQ(ObjectTexts(print(1), S("VReceived")), QStringList{Kg("7 000,0")});
    // The whole year has no half-year label, in the printout and in the DOC form.
    EXPECT_EQ(ObjectTexts(print(-1), S("SemesterMemo")), QStringList{S("za  półrocze 2017 roku")});
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 7u);
    EXPECT_EQ(RowText(*host.GetDocExport().DataSets[0], 0, {S("semester")}), QString());
}

// The form of 2018: the kinds of the firm follow its departments' marks; the
// collected groups of the year in whole kg; the processing plants' page only
// for a company with a plant, each of its empty tables with one empty row.
TEST_F(ZseieReportPrint, The2018FormShowsThePlantPartOnlyForAProcessingCompany)
{
    UsePeriod(S("2018"));
    const int card2018 = Row(S("kezseie"), S(R"("department_id", "period_id", "number", "deleted")"),
                             S("%1, %2, '1/2018', 0").arg(DepartmentId).arg(PeriodIdOf(S("2018"))));
    const int entry = Row(S("kezseie_collected"), S(R"("kezseie_id", "type", "zseie_type", "date", "mass", "deleted")"),
                          S("%1, 1, 1, '2018-09-10 08:00', 1.2345, 0").arg(card2018));
    Row(S("zseie_element"), S(R"("kezseie_collected_id", "zseie_id", "zseie_type", "mass", "proceeding")"),
        S("%1, 90115, 0, 1.2345, 0").arg(entry));
    db.Execute(S(R"(UPDATE "department" SET "zseie_report"=-1, "zseie_processing"=0 WHERE "id"=%1)").arg(DepartmentId));
    const int person = Row(S("person"), S(R"("name", "surname", "phone", "email", "company_id", "deleted")"),
                           S("'Jan', 'Wiśniewski', '81 000 00 03', 'jan@odzysk.pl', %1, 0").arg(CompanyId));
    const auto print = [this, person] {
        TZseieReportParameter parameter;
        parameter.PeriodChoice = -1;
        parameter.PersonId = person;
        RunZseieReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    };
    const TPreparedReport collector = print();
    EXPECT_EQ(ObjectTexts(collector, S("CKind4")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(collector, S("CKind5")), QStringList{S("-")});
    EXPECT_EQ(ObjectTexts(collector, S("VP1")), QStringList{S("Wiśniewski")});
    const QStringList groups = ObjectTexts(collector, S("VGroup1"));
    ASSERT_EQ(groups.size(), 6);
    EXPECT_TRUE(groups[0].startsWith(S("1. Sprzęt"))) << groups[0].toStdString();
    EXPECT_EQ(ObjectTexts(collector, S("VGroup2")).value(0), Kg("1 235"));
    EXPECT_EQ(ObjectTexts(collector, S("VGroup2")).value(1), S("0"));
    EXPECT_EQ(ObjectTexts(collector, S("VPoint1")), QStringList{S("Zakład w Terespolu")});
    EXPECT_TRUE(ObjectTexts(collector, S("HProcessor")).isEmpty());
    KeepFirstPage(collector, S("zseie_18"));

    db.Execute(S(R"(UPDATE "department" SET "zseie_processing"=-1 WHERE "id"=%1)").arg(DepartmentId));
    const TPreparedReport processor = print();
    EXPECT_EQ(ObjectTexts(processor, S("CKind5")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(processor, S("HProcessor")).size(), 1);
    EXPECT_EQ(ObjectTexts(processor, S("VPlant1")), QStringList{S("Zakład w Terespolu")});
    EXPECT_EQ(ObjectTexts(processor, S("VReceived2")), QStringList{Kg("1 235")});
    for (const char *empty : {"VReusedEmpty", "VRecycledEmpty", "VRecoveredEmpty", "VDisposedEmpty", "VPartsEmpty"})
        EXPECT_EQ(ObjectTexts(processor, QString::fromUtf8(empty)).size(), 1) << empty;
    EXPECT_EQ(host.GetDocExport().Template, S("zseie_18.rtf"));
    EXPECT_EQ(host.GetDocExport().DataSets.size(), 11u);
}

} // namespace
