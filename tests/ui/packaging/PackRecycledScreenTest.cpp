// "Własny odzysk" of the packaging menu: a record typed in, refused until it
// is whole, stored, listed and deleted, as a user does.
#include "../fees/FeeScreenFixture.h"

#include "PackRecycledUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTest>

namespace {

// Types a record of the company's own recovery into the editor and checks it against the committed
// row and the list. The first test takes one record from refusal through saving to deletion, each
// part relying on the state left before it. The second puts a row straight into the database
// before the program starts, since it needs values in fields that the editor hides for that year.
// Both read the row back as one joined text, so a field changed by accident shows up as well as
// the one edited.
class PackRecycledScreen : public FeeScreenTest
{
protected:
    TPackRecycledListFrame *OpenList()
    {
        auto *list = dynamic_cast<TPackRecycledListFrame *>(OpenFromMenu(S("Opakowania"), S("Własny odzysk")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    // The entry `steps` down the list, chosen with the keyboard.
    static void ChooseWithKeys(QComboBox *combo, int steps)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        // Closes the list the click may have opened, so that the Down keys move the combo's own
        // current entry. They count from where it stands: from -1, two steps reach index 1.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : combo, Qt::Key_Escape);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        // Selected first so that the typed text replaces the shown value.
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        QAbstractButton *button = group->buttons().at(index);
        // On the mark: a wide button takes clicks on its mark and text only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    QString Stored(int id)
    {
        // All the fields are joined with '|' in a fixed order, with "deleted" last. The tests pick
        // that flag with section(-1), so a new field has to go before it.
        return CommittedText(
            S(R"(SELECT CAST("recycled_mass" AS INTEGER) || '|' || "packaging_type" || '|' || "recycling_type" || )"
              R"('|' || "origin" || '|' || "pack_type" || '|' || "communal" || '|' || "department_id" || '|' || )"
              R"("period_id" || '|' || "deleted" FROM "pack_recycling" WHERE "id"=%1)")
                .arg(id));
    }
};

} // namespace

TEST_F(PackRecycledScreen, RecordTypedInRefusedUntilWholeThenStoredListedAndDeleted)
{
    StartIn(2022);
    TPackRecycledListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Rows(*list).isEmpty());
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć odzysk opakowań na liście"));

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TPackRecycledFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Odzysk własny opakowań"));
    EXPECT_EQ(editor->FPackagingType->currentIndex(), -1);
    EXPECT_EQ(editor->FRecyclingType->currentIndex(), -1);
    EXPECT_TRUE(editor->FCommunal->isVisible());
    EXPECT_EQ(editor->FDate->maximumDate(), QDate(2022, 12, 31));
    // A date of the period, shown even on its first day.
    EXPECT_EQ(editor->FDate->text(), editor->FDate->date().toString(S("dd.MM.yyyy")));

    // Each missing part refused in turn, the first missing named.
    const struct
    {
        // The parts entered stay for the next step, so the order of the steps must follow the
        // order in which the editor checks them.
        std::function<void()> enter;
        const char *refusal;
    } steps[] = {
        {[] {}, "Masa musi być większa niż 0"},
        {[&] { TypeMass(editor->FMass, S("250")); }, "Należy wybrać rodzaj opakowania"},
        {[&] { ChooseWithKeys(editor->FPackagingType, 2); }, "Należy wybrać sposób odzysku"},
    };
    for (const auto &step : steps) {
        step.enter();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(step.refusal));
        // Counts the whole table, which works because nothing has been stored before this point.
        EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "pack_recycling")")), S("0"));
    }
    EXPECT_EQ(editor->FPackagingType->currentText(), S("z tworzyw sztucznych"));
    ChooseWithKeys(editor->FRecyclingType, 1);
    ClickRadio(editor->FOrigin, 1);
    ClickRadio(editor->FPackType, 1);
    // Clicked near the left edge, on the box itself, as with the radio buttons.
    QTest::mouseClick(editor->FCommunal, Qt::LeftButton, {}, QPoint(8, editor->FCommunal->height() / 2));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dane zostały zapisane"));
    // The id is read from the table; the highest one is the new record, as the table was empty
    // until this save.
    const int id = CommittedText(S(R"(SELECT MAX("id") FROM "pack_recycling")")).toInt();
    // Mass 250, packaging 1 after two steps from -1, recycling 0 after one, the second button of
    // both radio groups as 1, the ticked mark as -1, and "deleted" 0.
    EXPECT_EQ(Stored(id), S("250|1|0|1|1|-1|%1|%2|0").arg(Department).arg(PeriodId(2022)));

    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TPackRecycledListFrame>(), list);
    ASSERT_EQ(Rows(*list), QList<int>{id});
    EXPECT_EQ(Cell(*list, id, 2), S("250"));
    EXPECT_EQ(Cell(*list, id, 3), S("z tworzyw sztucznych"));
    EXPECT_EQ(Cell(*list, id, 4), S("recyklingu materiału"));

    ClickRowOf(*list, id);
    // Answering no must leave the row as it is, with its flag still 0.
    answers << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć odzysk opakowań?"));
    EXPECT_EQ(Stored(id).section(QLatin1Char('|'), -1), S("0"));
    answers << mrYes;
    // No new click on the row: the selection has to survive the refused deletion for this one to
    // work.
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Odzysk opakowań został usunięty"));
    EXPECT_TRUE(Rows(*list).isEmpty());
    // The row is still there, flagged -1, although the list no longer shows it.
    EXPECT_EQ(Stored(id).section(QLatin1Char('|'), -1), S("-1"));
}

// Before 2015 the level choice and the household mark are hidden and a save
// keeps what the record holds.
TEST_F(PackRecycledScreen, Before2015TheLevelAndHouseholdMarkAreHiddenAndKept)
{
    // "pack_type" 3 and "communal" -1 are chosen to differ from 0, so that a save which reset the
    // hidden fields would be noticed.
    Execute({S(R"(INSERT INTO "pack_recycling" ("id", "date", "recycled_mass", "recycling_type", "packaging_type", )"
               R"("pack_type", "origin", "period_id", "department_id", "communal", "deleted") VALUES )"
               R"((880001, '2014-05-05', 40, 2, 5, 3, 0, %1, %2, -1, 0))")
                 .arg(PeriodId(2014))
                 .arg(Department)});
    StartIn(2014);
    TPackRecycledListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, 880001);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TPackRecycledFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FCommunal->isVisible());
    EXPECT_EQ(editor->FPackagingType->currentText(), S("z drewna"));
    EXPECT_EQ(editor->FRecyclingType->currentText(), S("przekształcania we współspalarniach"));
    // The mass is the one thing edited, which also makes the save a real change.
    TypeMass(editor->FMass, S("45"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // 40 has become 45 while 3 and -1 are unchanged.
    EXPECT_EQ(Stored(880001), S("45|5|2|0|3|-1|%1|%2|0").arg(Department).arg(PeriodId(2014)));
}
