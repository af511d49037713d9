// The working copy of an annual waste report on a test database: the places
// of sections XI and XII with their entries, the states towards BDO, the
// installation and stream texts, and no DOC form.
#include "CardPrintFixture.h"
#include "PrintBdoWasteReportUnit.h"
#include "PrintReportUnit.h"
#include "TestText.h"

namespace {

// Checks the texts for states and streams directly, then prints whole annual waste reports from a
// test database and compares the printed columns. Report inserts the report and its department row
// and remembers the latter in place, which SectionXi and the section XII rows refer to, so it has
// to run first. Produced hangs entries on a section XI row, and Printed runs the report and
// returns its first page as one line of text. Column checks go through ObjectTexts, which gathers
// an object's texts in print order.
TEST(BdoWasteReportTexts, TheStateAndStreamTextsOfTheForm)
{
    struct TCase
    {
        // The row id matters for state 0: with id 7 the entry waits to be sent, with id 0 there is
        // nothing to send and the text is empty.
        int status, rowId;
        // The expected texts for the two sections. They differ in state 5, where section XI names
        // the removal in BDO and section XII stays empty.
        const char *xi, *xii;
    };
    const TCase cases[] = {{0, 7, "Do wysłania", "Do wysłania"},
                           {0, 0, "", ""},
                           {1, 7, "", ""},
                           {2, 7, "OK", "OK"},
                           {3, 7, "Błąd wysyłania", "Błąd wysyłania"},
                           {5, 7, "Usunięty w BDO", ""},
                           {8, 7, "", ""}};
    for (const TCase &c : cases) {
        EXPECT_EQ(BdoWasteReportStatusText(c.status, c.rowId, true), QString::fromUtf8(c.xi)) << c.status;
        EXPECT_EQ(BdoWasteReportStatusText(c.status, c.rowId, false), QString::fromUtf8(c.xii)) << c.status;
    }
    EXPECT_EQ(BdoWasteReportStreamText(0), S("Komunalne 20"));
    EXPECT_EQ(BdoWasteReportStreamText(1), S("Komunalne pozostałe"));
    EXPECT_EQ(BdoWasteReportStreamText(2), S("Pozostałe"));
    // A stream outside 0 to 2 gives an empty text.
    EXPECT_EQ(BdoWasteReportStreamText(3), QString());
}

class BdoWastePrint : public CardPrintTest
{
protected:
    int Report()
    {
        const int report = Row(S("bdo_waste_report"), S(R"("company_id", "period_id", "number", "deleted")"),
                               S("%1, %2, 'SP/1/2024', 0").arg(CompanyId).arg(PeriodIdOf(S("2024"))));
        // Kept in the member, because the sections of the report belong to this department row and
        // not to the report itself.
        place = Row(S("bdo_waste_report_department"), S(R"("report_id", "department_id", "deleted")"),
                    S("%1, %2, 0").arg(report).arg(DepartmentId));
        // The base fixture gives the department no BDO number, and the printout is expected to
        // show this one.
        db.Execute(S(R"(UPDATE "department" SET "bdo_number" = '000012345-0001' WHERE "id" = %1)").arg(DepartmentId));
        return report;
    }
    int SectionXi(int deleted = 0)
    {
        // A deleted value of -1 marks the row as removed, 0 as live.
        return Row(S("bdo_wr_section_xi_department"),
                   S(R"("report_department_id", "bdo_id", "service_produced", "commune_id", "deleted")"),
                   S("%1, 'xi-place-1', 0, %2, %3").arg(place).arg(CommuneTerespol).arg(deleted));
    }
    void Produced(int section, const char *code, int type, int status, const char *mass, int deleted = 0)
    {
        // The code is used twice, in the BDO id and in the lookup of the waste code, so "15 01 02"
        // gets the id "bdo-15 01 02". The mass is passed as text and goes into the statement as
        // written. It stands before the state in the values, though the parameters have them the
        // other way round.
        Row(S("bdo_wr_section_xi_produced"),
            S(R"("section_xi_department_id", "bdo_id", "wastecode_id", "produced_type", "mass", "entry_status", )"
              R"("deleted")"),
            S("%1, 'bdo-%2', (SELECT \"id\" FROM \"wastecode\" WHERE \"code\" = '%2'), %3, %4, %5, %6")
                .arg(section)
                .arg(QLatin1String(code))
                .arg(type)
                .arg(QLatin1String(mass))
                .arg(status)
                .arg(deleted));
    }
    QString Printed(int report)
    {
        // Empties shown first, so a report that shows nothing gives an empty text and not the page
        // of an earlier run. Line breaks become single blanks, which lets expected phrases match
        // even where a cell wraps them.
        shown.clear();
        RunBdoWasteReport(report);
        return shown.empty() ? QString() : shown[0].PageText(0).simplified();
    }
    int place = 0;
};

TEST_F(BdoWastePrint, TheLiveEntriesOfBothSectionsWithTheirStates)
{
    const int report = Report();
    const int xi = SectionXi();
    // Types and states are mixed against the order of the codes, so the expected columns show both
    // the sorting and that each state stays with its entry.
    Produced(xi, "15 01 01", 0, 0, "1.5");
    Produced(xi, "15 01 02", 1, 2, "0.25");
    Produced(xi, "15 01 03", 0, 3, "2");
    Produced(xi, "15 01 04", 1, 5, "3");
    Produced(xi, "15 01 05", 0, 2, "9", -1); // removed
    // The entry itself is live but its section is removed, so it must not be printed either.
    Produced(SectionXi(-1), "15 01 06", 0, 2, "9");
    const int xii =
        Row(S("bdo_wr_section_xii_department"), S(R"("report_department_id", "deleted")"), S("%1, 0").arg(place));
    // The pairs are inserted as streams 2, 0, 1 and expected as 0, 1, 2. Their states then read 2,
    // 0, 5, which gives OK, waiting and an empty text.
    for (const auto &[stream, status] : {std::pair{2, 5}, {0, 2}, {1, 0}})
        Row(S("bdo_wr_section_xii_collected"),
            S(R"("section_xii_department_id", "wastecode_id", "stream_type", "mass", "entry_status", "deleted")"),
            S("%1, 3727, %2, 1.125, %3, 0").arg(xii).arg(stream).arg(status));

    const QString text = Printed(report);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    for (const QString &expected :
         {S("Sprawozdanie nr: SP/1/2024"), S("Dział XI - Wytwarzanie odpadów"), S("Zakład w Terespolu"),
          S("000012345-0001"), S("Terespol"), S("xi-place-1"), S("Dział XII - Zbieranie odpadów")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // By the kind of production (outside the installation first), then by code.
    EXPECT_EQ(ObjectTexts(shown[0], S("XiCode")),
              (QStringList{S("15 01 01"), S("15 01 03"), S("15 01 02"), S("15 01 04")}));
    // The numbers follow the printed order and run on from one kind of production to the next.
    EXPECT_EQ(ObjectTexts(shown[0], S("XiLp")), (QStringList{S("1"), S("2"), S("3"), S("4")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("XiMass")), (QStringList{S("1,5000"), S("2,0000"), S("0,2500"), S("3,0000")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("XiInstallation")), (QStringList{S("Nie"), S("Nie"), S("Tak"), S("Tak")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("XiStatus")),
              (QStringList{S("Do wysłania"), S("Błąd wysyłania"), S("OK"), S("Usunięty w BDO")}));
    // The third printed entry is 15 01 02, the first of type 1. Reading with value gives an empty
    // text if there are fewer entries, where an index would go out of bounds.
    EXPECT_EQ(ObjectTexts(shown[0], S("XiBdoId")).value(2), S("bdo-15 01 02"));
    EXPECT_EQ(ObjectTexts(shown[0], S("XiiStream")),
              (QStringList{S("Komunalne 20"), S("Komunalne pozostałe"), S("Pozostałe")}));
    // Deleted in BDO prints no state in section XII.
    EXPECT_EQ(ObjectTexts(shown[0], S("XiiStatus")), (QStringList{S("OK"), S("Do wysłania"), QString()}));
    KeepFirstPage(shown[0], S("bdo_waste"));

    // No DOC form: the export says so and writes nothing.
    messages.clear();
    // The helper returns an empty text when the exported file cannot be opened, which is the case
    // when none was written.
    EXPECT_TRUE(ExportedDocText(S("bdo_waste.rtf")).isEmpty());
}

// No section XII row is inserted at all, so the heading has to come without any data behind it,
// and no code cell may be printed.
TEST_F(BdoWastePrint, AReportWithoutCollectedWastePrintsTheHeadingOfSectionXii)
{
    const int report = Report();
    Produced(SectionXi(), "15 01 01", 0, 2, "1");
    const QString text = Printed(report);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    EXPECT_TRUE(text.contains(S("Dział XII - Zbieranie odpadów"))) << text.toStdString();
    EXPECT_TRUE(ObjectTexts(shown[0], S("XiiCode")).isEmpty());
}

} // namespace
