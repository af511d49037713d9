// "Sprawozdania" of the packaging menu: the reports offered by the year, the
// settlement settings that refuse the OS-OP1 report, the year's notices, the
// preparing person and the de minimis choice handed to the printouts.
#include "../fees/FeeScreenFixture.h"

#include "PackReportUnit.h"
#include "PrintReportUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

// Checks which reports the screen offers and what it hands to the printing code, without printing
// anything. The print routines are shared by the whole program, so the fixture swaps them for ones
// that add a short text to a list, and puts the real ones back when the test ends. Settings and
// cards are written to the database before the screen is opened, and a test then clicks a report
// button and compares the list and the last message. The printed list keeps growing until a test
// clears it, so it is cleared before a click whose output is checked after earlier ones.
class PackReportScreen : public FeeScreenTest
{
protected:
    void Record()
    {
        // The screen may be opened several times in a test. A second pass would save the recording
        // routines as the originals, and TearDown would then leave routines that point to a
        // destroyed fixture.
        if (m_recording)
            return;
        m_opak = PrintRoutines().Opak;
        m_opak2016 = PrintRoutines().Opak2016;
        m_osop1 = PrintRoutines().Osop1;
        PrintRoutines().Opak = [this](TOpakReportParameter &p, IReportHost &) {
            printed << S("OPAK-%1").arg(p.FormNumber);
        };
        PrintRoutines().Opak2016 = [this](TOpakReportParameter &p, IReportHost &) {
            // The person and the de minimis choice go into the text, so that one comparison covers
            // both.
            printed << S("2016 %1 %2").arg(p.PersonId).arg(p.DeMinimis ? S("de minimis") : S("-"));
        };
        PrintRoutines().Osop1 = [this](TOsop1ReportParameter &, IReportHost &) { printed << S("OŚ-OP1"); };
        m_recording = true;
    }
    void TearDown() override
    {
        // Without a recording the saved members are empty, and restoring them would wipe out the
        // real routines.
        if (m_recording) {
            PrintRoutines().Opak = m_opak;
            PrintRoutines().Opak2016 = m_opak2016;
            PrintRoutines().Osop1 = m_osop1;
        }
        FeeScreenTest::TearDown();
    }
    TPackReportFrame *Open(int year)
    {
        StartIn(year);
        Record();
        // Null when the menu opened another frame, so callers assert on the result.
        return dynamic_cast<TPackReportFrame *>(OpenFromMenu(S("Opakowania"), S("Sprawozdania")));
    }
    void Settle(int year, std::array<int, 4> methods)
    {
        // The id comes from the year: 2013 gives 882313. A second call for the same year would
        // repeat it, so the old row must be deleted first. The four methods go to "pack_type_0" to
        // "pack_type_3" in order.
        Execute({S(R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
                   R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
                   R"((%1, %2, %3, 0, 0, %4, %5, %6, %7, 0, 0))")
                     .arg(880300 + year)
                     .arg(Company)
                     .arg(PeriodId(year))
                     .arg(methods[0])
                     .arg(methods[1])
                     .arg(methods[2])
                     .arg(methods[3])});
    }
    QStringList printed;

private:
    // Tells whether the two members below hold the real routines.
    bool m_recording = false;
    TPrintRoutine<TOpakReportParameter> m_opak, m_opak2016;
    TPrintRoutine<TOsop1ReportParameter> m_osop1;
};

} // namespace

// OŚ-OP1 is refused while the settlement goes through a recovery
// organisation: up to 2013 by the first method, from 2014 by all four.
TEST_F(PackReportScreen, Osop1RefusedWhileNothingIsSettledByTheCompany)
{
    struct TCase
    {
        int year;
        std::array<int, 4> methods;
        const char *message; // the last message shown, nullptr: none
        bool printed;
    };
    // In 2013 a first method of 0 refuses the report although the others are 1, and in 2012 a
    // first method of 1 is enough. In 2014 four zeros refuse it, while a single 1 in third place
    // lets it through with a notice.
    const TCase cases[] = {
        {2013,
         {0, 1, 1, 1},
         "Wybrano sposób rozliczenia przez organizację odzysku. Aby wygenerować raport należy "
         "zmienić ustawienia.",
         false},
        {2012, {1, 0, 0, 0}, nullptr, true},
        {2014,
         {0, 0, 0, 0},
         "Wybrano sposób rozliczenia przez organizację odzysku i porozumienia. Aby wygenerować "
         "raport należy zmienić ustawienia.",
         false},
        {2014, {0, 0, 1, 0}, "Ze względu na brak aktów wykonawczych", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year);
        // The surplus rows refer to the settings, so they go first. The settings have to go as
        // well because 2014 comes up twice with the same id.
        Execute({S(R"(DELETE FROM "pack_surplus")"), S(R"(DELETE FROM "pack_settings")")});
        Settle(c.year, c.methods);
        TPackReportFrame *frame = Open(c.year);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->Osop1Panel->isVisible());
        EXPECT_TRUE(frame->OpakPanel->isVisible());
        EXPECT_FALSE(frame->Opak2016Panel->isVisible());
        // Drops whatever opening the screen left, so that a case expecting no message can check
        // for an empty list.
        messages.clear();
        printed.clear();
        QTest::mouseClick(frame->Osop1Btn, Qt::LeftButton);
        if (c.message)
            EXPECT_TRUE(LastMessage().startsWith(S(c.message))) << LastMessage().toStdString();
        else
            EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(printed, c.printed ? QStringList{S("OŚ-OP1")} : QStringList{});
        // The button must be usable again after a refusal as well as after a print.
        EXPECT_TRUE(frame->Osop1Btn->isEnabled());
        // The OPAK form chosen.
        QTest::mouseClick(frame->OpakKind->button(2), Qt::LeftButton, {},
                          QPoint(8, frame->OpakKind->button(2)->height() / 2));
        // The OPAK report prints in every case, even where OŚ-OP1 was refused. Button 2 is handed
        // over as form number 3.
        printed.clear();
        QTest::mouseClick(frame->OpakBtn, Qt::LeftButton);
        EXPECT_EQ(printed, QStringList{S("OPAK-3")});
        // The next case starts the program again in its own year, so the old form is let go and
        // the frame pointer must not be used after this.
        form.reset();
    }
}

// From 2015 the one report on packaging; the de minimis choice is offered
// below 1000 kg of products in packaging put into circulation.
TEST_F(PackReportScreen, DeMinimisOfferedBelow1000KgAndThePersonHandedOver)
{
    // One card in 2019 with a single element of 999 kg, the last whole kilogram below the limit.
    Execute(
        {S(R"(INSERT INTO "pack_card" ("id", "period_id", "department_id", "type", "pack_card_type_id", )"
           R"("deleted") VALUES (880401, %1, %2, 0, 1, 0))")
             .arg(PeriodId(2019))
             .arg(Department),
         S(R"(INSERT INTO "pack_card_element" ("id", "pack_card_id", "date", "type", "mass", "mass_single", )"
           R"("mass_multi", "drug_pack", "pesticide", "reduction", "activity", "mass_unlimited", )"
           R"("mass_element", "deleted") VALUES (880402, 880401, '2019-03-03', 3, 999, 0, 0, 0, 0, 0, 0, 0, 0, 0))")});
    TPackReportFrame *frame = Open(2019);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->OpakPanel->isVisible());
    EXPECT_TRUE(frame->Opak2016Panel->isVisible());
    ASSERT_TRUE(frame->DeMinimisCheck->isVisible());
    // The company's only person, chosen already.
    EXPECT_EQ(frame->PersonCombo->currentText(), S("Katarzyna Nowicka"));
    QTest::mouseClick(frame->DeMinimisCheck, Qt::LeftButton, {}, QPoint(8, frame->DeMinimisCheck->height() / 2));
    QTest::mouseClick(frame->Opak2016Btn, Qt::LeftButton);
    // The notice does not stop the report: the routine is still called, with the person's id and
    // the choice.
    EXPECT_TRUE(LastMessage().startsWith(S("Sprawozdanie ma charakter poglądowy.")));
    EXPECT_EQ(printed, QStringList{S("2016 200011 de minimis")});

    // 1000 kg: no choice.
    Execute({S(R"(UPDATE "pack_card_element" SET "mass"=1000 WHERE "id"=880402)")});
    // Going to another year and back makes the screen work out the mass again after the change in
    // the database. The frame is then fetched anew.
    PickYear(2018);
    PickYear(2019);
    frame = dynamic_cast<TPackReportFrame *>(OpenFromMenu(S("Opakowania"), S("Sprawozdania")));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->DeMinimisCheck->isVisible());

    // Without a person chosen nothing is printed.
    frame->PersonCombo->setFocus();
    // Clears the person chosen by default, which is the state the refusal below needs.
    frame->PersonCombo->setCurrentIndex(-1);
    printed.clear();
    QTest::mouseClick(frame->Opak2016Btn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą zestawienie"));
    EXPECT_TRUE(printed.isEmpty());
}
