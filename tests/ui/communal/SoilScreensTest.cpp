// The parcels of sewage sludge of "Sortownia Swarzędz": list 70, the parcel's
// data in editor 148 and its soil tests in editor 149, opened from the menu
// and typed into as a user does.
#include "CommunalScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "ContrahentListUnit.h"
#include "LookupEditUnit.h"
#include "SoilUnit.h"
#include "UserInput.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Enters parcels and their soil tests through the list and two nested editors, and checks the
// refusals on saving and on deleting. One test builds a parcel from nothing, correcting one
// refusal at a time; the other starts from a parcel used by a card entry and removes the entry,
// the soil test and the parcel in that order. A soil test is confirmed into, or removed from, the
// open parcel first and reaches the database with the parcel's save, so the grid and the database
// are checked separately. The constants are ids of seeded rows.
constexpr int Owner = 960401;
constexpr int UsedSoil = 960411;
constexpr int UsedProbe = 960421;

class SoilScreens : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        // The owner is added before any parcel, as a seeded parcel names it and the new one is
        // given it through the search box and the chooser.
        AddParcelOwner(Owner);
    }
    TSoilListFrame *OpenSoils()
    {
        return dynamic_cast<TSoilListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Lista gruntów")));
    }
    static void ClickTab(TSoilFrame *editor, const QString &caption)
    {
        QTabBar *tabs = editor->Pager->tabBar();
        int index = 0;
        // Stops at the first tab whose caption is equal to the one asked for. If there is none,
        // index ends at the count, and the assertion below prints the caption instead of clicking
        // nowhere.
        while (index < tabs->count() && tabs->tabText(index) != caption)
            ++index;
        ASSERT_LT(index, tabs->count()) << caption.toStdString();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static void ChooseContaining(QComboBox *combo, const QString &part)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // Searching a string list with a regular expression asks for a match of the whole item, so
        // the item has to begin with the part: "Swarzędz" finds "Swarzędz (miejsko-wiejska)". The
        // part is escaped because its own characters must not act as a pattern.
        const int index = int(items.indexOf(QRegularExpression(QRegularExpression::escape(part) + S(".*"))));
        ASSERT_GE(index, 0) << items.join(S(", ")).toStdString();
        combo->setCurrentIndex(index);
        // Qt sends activated for a choice made by the user, not for setCurrentIndex, so it is sent
        // by hand. The index is set first, so that whoever listens already finds the new item
        // current.
        Q_EMIT combo->activated(index);
    }
    // Serves for counts and also for reading a single "deleted" flag, 0 or -1. Text that is not a
    // number, an empty one included, reads as 0.
    qint64 Count(const QString &sql) { return CommittedText(sql).toLongLong(); }
    // A parcel with one test that a live entry of a live card uses.
    void AddUsedSoil()
    {
        // In the commune the department serves.
        AddParcel(UsedSoil, Owner, 1);
        // The entry names both the parcel and its test, and belongs to card KOS/7/2018; that
        // number is what the refusals quote. It is written last, after the rows it refers to. Its
        // two masses differ, 10 and 2.5, so a screen that shows the wrong one is noticed.
        Execute({S(R"(INSERT INTO "soil_probe" ("id", "soil_id", "date", "number", "ph", "deleted") )"
                   R"(VALUES (%1, %2, '2018-03-01', 'G-7', 6, 0))")
                     .arg(UsedProbe)
                     .arg(UsedSoil),
                 S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "salmonella", "deleted") )"
                   R"(VALUES (960431, 'KOS/7/2018', %1, %2, 1, 0))")
                     .arg(Department)
                     .arg(PeriodId(2018)),
                 S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "soil_probe_id", "date", )"
                   R"("manage_mass", "dry_manage_mass", "type", "deleted") )"
                   R"(VALUES (960441, 960431, %1, %2, '2018-05-04', 10, 2.5, 1, 0))")
                     .arg(UsedSoil)
                     .arg(UsedProbe)});
    }
};

TEST_F(SoilScreens, NewParcelIsCheckedInOrderAndSavedWithItsTestInOneWrite)
{
    StartIn(2018);
    TSoilListFrame *list = OpenSoils();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TSoilFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FDensity->value(), 3000);
    EXPECT_EQ(editor->FSoilType->currentText(), S("lekka"));

    // Each step mends the previous refusal and meets the next one; a density
    // of 0 would divide the dose by zero.
    const struct
    {
        // A step types first and is then saved; the message is the refusal expected after it. The
        // first step types nothing and so meets the first check.
        std::function<void()> type;
        QString message;
    } steps[] = {
        {[] {}, S("Musisz wprowadzić numer działki")},
        {[&] { QTest::keyClicks(editor->FSoilNumber, S(" 123/4 ")); },
         S("Musisz wprowadzić numer obrębu geodezyjnego")},
        {[&] { QTest::keyClicks(editor->FSoilGeodetic, S("0012")); },
         S("Powierzchnia zastosowania musi być większa od zera")},
        {[&] {
             Retype(editor->FArea, S("2,5"));
             // The area is mended and the density spoiled in one step: the preset 3000 would pass,
             // and the density check would never be met.
             Retype(editor->FDensity, S("0"));
         },
         S("Masa 1 ha suchej gleby musi być większa od zera")},
        {[&] { Retype(editor->FDensity, S("2800")); }, S("Musisz wybrać województwo")},
        {[&] {
             // The province goes before the district, from the wider area to the narrower. The
             // commune is left open, so that its own refusal comes next.
             ChooseContaining(editor->Area->VoivodshipCombo, S("wielkopolskie"));
             ChooseContaining(editor->Area->PoviatCombo, S("poznański"));
         },
         S("Musisz wybrać gminę")},
        {[&] { ChooseContaining(editor->Area->CommuneCombo, S("Swarzędz")); }, S("Musisz wybrać kontrahenta")},
    };
    for (const auto &step : steps) {
        step.type();
        // Cleared before each save, so the message compared below must come from this save and not
        // from the step before.
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), step.message);
        EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "soil" WHERE "soil_number"='123/4')")), 0);
    }
    editor->FSoilType->setFocus();
    // One step down from "lekka" gives "średnia", which the query after the save expects as
    // "soil_type" 1.
    QTest::keyClick(editor->FSoilType, Qt::Key_Down);
    EXPECT_EQ(editor->FSoilType->currentText(), S("średnia"));

    // The owner found by the search box, then again through the chooser.
    ChooseInLookup(editor->FSearchContrahent, S("Roln"), S("Rolnik"), TListChoice::DownReturn);
    EXPECT_TRUE(editor->FContrahent->NameEdit->text().contains(S("Rolnik")));
    QTest::mouseClick(editor->FContrahent->ChooseBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(ClickRowOf(*chooser, Owner));
    QTest::mouseClick(chooser->ChoseContrahentBtn, Qt::LeftButton);
    // The chooser has to return to the same editor, with what was typed before still in it.
    ASSERT_EQ(TopFrameAs<TSoilFrame>(), editor);

    ClickTab(editor, S("Badania gruntu"));
    QTest::mouseClick(editor->ProbeGrid->AddBtn, Qt::LeftButton);
    auto *probe = TopFrameAs<TSoilProbeFrame>();
    ASSERT_NE(probe, nullptr);
    messages.clear();
    QTest::mouseClick(probe->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić numer badania"));
    QTest::keyClicks(probe->FNumber, S("G-1"));
    Retype(probe->FPh, S("6,4"));
    QTest::mouseClick(probe->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TSoilFrame>(), editor);
    EXPECT_EQ(Rows(editor->ProbeGrid->Grid), 1);
    // Confirmed into the parcel only: nothing is written yet.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "soil_probe" WHERE "number"='G-1')")), 0);

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The number was typed with spaces around it and is found here without them, so it is trimmed
    // on the way. The area typed as 2,5 and the mended density of 2800 come back as floating-point
    // values, hence the long decimals.
    EXPECT_EQ(CommittedText(S(R"(SELECT "soil_number" || '|' || "soil_geodetic" || '|' || "soil_type" || '|' || )"
                              R"("area" || '|' || "density" || '|' || "contrahent_id" AS "v" FROM "soil" )"
                              R"(WHERE "soil_number"='123/4')")),
              S("123/4|0012|1|2.500000000000000|2800.000000000000|%1").arg(Owner));
    // The join shows that the test received the parcel's id, although the parcel had none yet when
    // the test was entered.
    EXPECT_EQ(CommittedText(S(R"(SELECT p."ph" AS "v" FROM "soil_probe" p JOIN "soil" s ON s."id"=p."soil_id" )"
                              R"(WHERE s."soil_number"='123/4' AND p."number"='G-1' AND p."deleted"=0)")),
              S("6.4"));
    // A stored parcel keeps its owner.
    EXPECT_FALSE(editor->FContrahent->ChooseBtn->isEnabled());
    EXPECT_FALSE(editor->FSearchContrahent->isVisibleTo(editor));
}

TEST_F(SoilScreens, UsedParcelAndTestStayUntilTheirEntryGoes)
{
    AddUsedSoil();
    StartIn(2018);
    TSoilListFrame *list = OpenSoils();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, UsedSoil));
    EXPECT_EQ(Cell(list->BeanGrid, 0, 1), S("Rolnik"));
    EXPECT_EQ(Cell(list->BeanGrid, 0, 4), S("Swarzędz (miejsko-wiejska)"));
    messages.clear();
    // The question is answered with yes in advance, so the parcel can stay only because of the
    // refusal, and its flag is still 0 below.
    answers = {mrYes};
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(),
              S("Nie można usunąć gruntu, został użyty w karcie ewidencji numer <sel>KOS/7/2018</sel>."));
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "soil" WHERE "id"=%1)").arg(UsedSoil)), 0);

    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TSoilFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FSoilType->currentText(), S("średnia"));
    ClickTab(editor, S("Historia stosowania"));
    ASSERT_EQ(Rows(editor->HistoryGrid->Grid), 1);
    // The history shows the entry's dry mass, 2.5, and not the 10 of "manage_mass".
    EXPECT_EQ(Cell(editor->HistoryGrid->Grid, 0, 3), S("2,5000"));
    ClickTab(editor, S("Badania gruntu"));
    ASSERT_EQ(Rows(editor->ProbeGrid->Grid), 1);
    ClickRow(editor->ProbeGrid->Grid, 0);
    messages.clear();
    QTest::mouseClick(editor->ProbeGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(
        S("Nie można usunąć badania, zostało użyte w karcie ewidencji numer <sel>KOS/7/2018</sel>")))
        << LastMessage().toStdString();
    // The refused test must stay in the grid too, not just in the database.
    EXPECT_EQ(Rows(editor->ProbeGrid->Grid), 1);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // Once the entry is deleted the test and then the parcel may go; the
    // removed test leaves the database only with the parcel's save.
    Execute({S(R"(UPDATE "kekos_element" SET "deleted"=-1 WHERE "id"=960441)")});
    list = OpenSoils();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, UsedSoil));
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TSoilFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("Badania gruntu"));
    ClickRow(editor->ProbeGrid->Grid, 0);
    answers = {mrYes};
    QTest::mouseClick(editor->ProbeGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(editor->ProbeGrid->Grid), 0);
    // The grid is already empty while the row's flag is still 0: closing without a save would keep
    // the test.
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "soil_probe" WHERE "id"=%1)").arg(UsedProbe)), 0);
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "soil_probe" WHERE "id"=%1)").arg(UsedProbe)), -1)
        << messages.join(S("; ")).toStdString();
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    list = OpenSoils();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, UsedSoil));
    messages.clear();
    answers = {mrYes};
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // The question is the last message, so no refusal followed the yes; the flag of -1 below
    // confirms the deletion.
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć grunt <sel>D-12</sel>?"));
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "soil" WHERE "id"=%1)").arg(UsedSoil)), -1);
}

} // namespace
