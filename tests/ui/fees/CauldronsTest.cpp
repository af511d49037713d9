// "Lista kotłów" and "Zużycie paliwa" of the boiler menu: a boiler is checked
// in order and stored with its kinds; a kind the boiler's register uses stays;
// a name stored meanwhile on another workstation is refused inside the save;
// register entries take the unit of their kind and the boiler's period of use.
#include "FeeScreenFixture.h"

#include "FeeEntryKeys.h"

#include "BeansCompanies.h"
#include "CauldronFuelUsedUnit.h"
#include "CauldronUnit.h"
#include "DataUnit.h"
#include "FeeMenuUnits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

constexpr int HallBoiler = 961201;    // coal and gas, in use from 2009
constexpr int RetiredBoiler = 961202; // gas, out of use since 2020
constexpr int MgKind = 91502;         // measured in Mg
constexpr int M3Kind = 91521;         // measured in m3
constexpr int MgKindUse = 961231;     // 12.5 Mg of coal in 2025

class Cauldrons : public FeeScreenTest
{
protected:
    // Both boilers belong to the same company and department. Hala burns coal and gas, but only
    // coal has a register entry, so one of its kinds is in use and the other is free to be
    // removed. Magazyn burns gas and ended in 2019. Each test calls this before StartIn, so the
    // program starts with the rows in place.
    void Prepare()
    {
        Execute(
            {S(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", )"
               R"("start_date", "end_date", "quantity") VALUES (%1, 0, 'Hala', %2, %3, '2009-01-01', )"
               R"('2091-08-25', 1))")
                 .arg(HallBoiler)
                 .arg(Company)
                 .arg(Department),
             S(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", )"
               R"("start_date", "end_date", "quantity") VALUES (%1, 0, 'Magazyn', %2, %3, )"
               R"('2009-01-01', '2019-12-31', 1))")
                 .arg(RetiredBoiler)
                 .arg(Company)
                 .arg(Department),
             S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
               R"(VALUES (961211, %1, %2, 0))")
                 .arg(HallBoiler)
                 .arg(MgKind),
             S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
               R"(VALUES (961212, %1, %2, 0))")
                 .arg(HallBoiler)
                 .arg(M3Kind),
             S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
               R"(VALUES (961213, %1, %2, 0))")
                 .arg(RetiredBoiler)
                 .arg(M3Kind),
             S(R"(INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", )"
               R"("date", "expend", "comment", "deleted") VALUES (%1, %2, %3, %4, '2025-02-10', 12.5, 'FV 7/2025', )"
               R"(0))")
                 .arg(MgKindUse)
                 .arg(HallBoiler)
                 .arg(PeriodId(2025))
                 .arg(MgKind)});
    }
    // Opens the boiler menu and clicks the tab with this caption. The page is fetched by the index
    // that is current after the click. Null when the menu does not open.
    TBaseFrame *OpenTab(const QString &caption)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Kotły (ryczałt)")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, caption);
        return menu->MadePageFrame(menu->MenuPager->currentIndex());
    }
    TCauldronListFrame *OpenList() { return dynamic_cast<TCauldronListFrame *>(OpenTab(S("Lista kotłów"))); }
    TCauldronFuelUsedListFrame *OpenRegister()
    {
        return dynamic_cast<TCauldronFuelUsedListFrame *>(OpenTab(S("Zużycie paliwa")));
    }
    // Opens the editor of Hala from the list. The row has to be clicked first, because the edit
    // button works on the chosen one.
    TCauldronFrame *EditBoiler()
    {
        TCauldronListFrame *list = OpenList();
        if (!list)
            return nullptr;
        ClickRowOf(*list, HallBoiler);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TCauldronFrame>();
    }
    // The kind clicked in the open chooser, then "Wybierz".
    void ChooseKind(int kind)
    {
        auto *chooser = TopFrameAs<TCauldronKindChoiseFrame>();
        // A failed ASSERT leaves only this helper. The test itself goes on, and its next check
        // reports as well.
        ASSERT_NE(chooser, nullptr);
        // The iterator walks the whole tree, headings and kinds alike; an item keeps its kind id
        // in column 0 under UserRole + 3.
        QTreeWidgetItemIterator it(chooser->CauldronKindTree);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 3).toInt() == kind)
                break;
        // At the end of the tree the iterator yields null, so an unknown kind stops here with its
        // id in the report.
        ASSERT_TRUE(*it) << kind;
        // Scrolling opens closed headings above the item and brings it into view; without it the
        // rectangle used for the click could be empty or outside the viewport.
        chooser->CauldronKindTree->scrollToItem(*it);
        QTest::mouseClick(chooser->CauldronKindTree->viewport(), Qt::LeftButton, {},
                          chooser->CauldronKindTree->visualItemRect(*it).center());
        QTest::mouseClick(chooser->SelectCauldronKindButton, Qt::LeftButton);
    }
    // Column 2 holds the kind id and identifies the row; the click goes to its description in
    // column 1. The rectangle is in viewport coordinates, so the viewport gets the click. A kind
    // without a row is a failure and not a silent skip.
    static void ClickKindRow(TCauldronFrame &editor, int kind)
    {
        for (int row = 0; row < editor.CauldronKindGrid->rowCount(); ++row)
            if (editor.CauldronKindGrid->item(row, 2)->text().toInt() == kind) {
                QTest::mouseClick(
                    editor.CauldronKindGrid->viewport(), Qt::LeftButton, {},
                    editor.CauldronKindGrid->visualItemRect(editor.CauldronKindGrid->item(row, 1)).center());
                return;
            }
        ADD_FAILURE() << "no row of kind " << kind;
    }
    // Gives the kind ids of a boiler's live links as one text. The inner query sorts them because
    // LIST itself promises no order. Boilers flagged as deleted are left out, and the name has to
    // match exactly.
    QString LinksOf(const QString &name)
    {
        return CommittedText(
            S(R"(SELECT LIST(l."kind_id") FROM (SELECT l."kind_id" FROM "cauldron_kind_to_cauldron" l )"
              R"(JOIN "cauldron" c ON c."id"=l."cauldron_id" WHERE c."name"='%1' AND c."deleted"=0 )"
              R"(AND l."deleted"=0 ORDER BY l."kind_id") l)")
                .arg(name));
    }
};

TEST_F(Cauldrons, ANewBoilerIsCheckedInOrderAndStoredWithItsKinds)
{
    Prepare();
    StartIn(2025);
    TCauldronListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The boiler out of use since 2020 is listed in 2025 too; the period of use does not filter
    // this list.
    EXPECT_EQ(Rows(*list), (QList<int>{HallBoiler, RetiredBoiler}));
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy kocioł"));
    // A new boiler starts with a quantity of 1 but with no department, so the choice has to be
    // made by hand.
    EXPECT_EQ(editor->FQuantity->value(), 1);
    EXPECT_EQ(editor->FDepartment->currentIndex(), -1);
    // Each refusal names the first rule the boiler fails.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić nazwę kotła"));
    // The blanks around the name show that it is trimmed before it is compared with the stored
    // Hala.
    Type(editor->FName, S("  Hala "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już kocioł o podanej nazwie"));
    Type(editor->FName, S("Biuro"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać oddział"));
    // From here on each step mends only the rule just reported, so the next message proves which
    // rule follows it.
    PickWithKeys(editor->FDepartment, editor->FDepartment->itemText(0));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać przynajmniej jeden rodzaj kotła"));

    // A heading of the tree is not chosen; a kind is, once.
    QTest::mouseClick(editor->AddCauldronKindBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TCauldronKindChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    QTreeWidgetItem *heading = chooser->CauldronKindTree->topLevelItem(0);
    ASSERT_NE(heading, nullptr);
    // Makes sure the item about to be clicked really is a heading, or the check below would prove
    // nothing.
    ASSERT_FALSE(CachedCauldronKind(heading->data(0, Qt::UserRole + 3).toInt())->selectable);
    QTest::mouseClick(chooser->CauldronKindTree->viewport(), Qt::LeftButton, {},
                      chooser->CauldronKindTree->visualItemRect(heading).center());
    QTest::mouseClick(chooser->SelectCauldronKindButton, Qt::LeftButton);
    // The chooser is still on top, so the click on the button was ignored for the heading.
    EXPECT_EQ(TopFrameAs<TCauldronKindChoiseFrame>(), chooser);
    ChooseKind(M3Kind);
    // A valid choice closes the chooser and brings back the same editor, which now has one kind.
    ASSERT_EQ(TopFrameAs<TCauldronFrame>(), editor);
    ASSERT_EQ(editor->CauldronKindGrid->rowCount(), 1);
    EXPECT_EQ(editor->CauldronKindGrid->item(0, 1)->text(), CachedCauldronKind(M3Kind)->short_desc);
    QTest::mouseClick(editor->AddCauldronKindBtn, Qt::LeftButton);
    ChooseKind(M3Kind);
    EXPECT_EQ(LastMessage(), S("Ten typ kotła został już dodany"));
    // The refused kind leaves the chooser open for another choice, so it has to be left with the
    // back button before the editor can go on.
    ASSERT_NE(TopFrameAs<TCauldronKindChoiseFrame>(), nullptr);
    QTest::mouseClick(TopFrameAs<TCauldronKindChoiseFrame>()->BackButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TCauldronFrame>(), editor);

    // The end before the start is refused.
    TypeDay(editor->FEndDate, S("01012024"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Data wycofania kotła nie może być wcześniejsza, niż data rozpoczęcia używania kotła"));
    TypeDay(editor->FEndDate, S("31122030"));
    editor->FQuantity->setFocus();
    // The old quantity is selected so that the 3 replaces the 1 and is not added to it.
    editor->FQuantity->selectAll();
    QTest::keyClicks(editor->FQuantity, S("3"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Kocioł został zapisany")));
    // The department was picked as the first item of the combo, so it is compared with the first
    // one of the cached list.
    EXPECT_EQ(CommittedText(S(R"(SELECT "company_id" || '/' || "department_id" || '/' || "quantity" || '/' || )"
                              R"(CAST("end_date" AS VARCHAR(10)) FROM "cauldron" WHERE "name"='Biuro')")),
              S("%1/%2/3/2030-12-31").arg(Company).arg(CachedCompanyDepartments().front()->Id));
    // Gas was chosen twice, but the second attempt was refused, so a single link is stored.
    EXPECT_EQ(LinksOf(S("Biuro")), QString::number(M3Kind));
}

TEST_F(Cauldrons, AKindTheRegisterUsesCannotBeRemovedAndAnUnusedOneCan)
{
    Prepare();
    StartIn(2025);
    TCauldronFrame *editor = EditBoiler();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FName->text(), S("Hala"));
    ASSERT_EQ(editor->CauldronKindGrid->rowCount(), 2);
    // Nothing chosen yet.
    QTest::mouseClick(editor->DeleteCauldronKindBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć typ kotła na liście"));
    // Coal has the register entry of 12.5, so the button goes dark for it; gas has none, and the
    // button comes back.
    ClickKindRow(*editor, MgKind);
    EXPECT_FALSE(editor->DeleteCauldronKindBtn->isEnabled());
    ClickKindRow(*editor, M3Kind);
    ASSERT_TRUE(editor->DeleteCauldronKindBtn->isEnabled());
    // Queued before the click, because the removal asks first. The question then counts as the
    // last message.
    answers << mrYes;
    QTest::mouseClick(editor->DeleteCauldronKindBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy usunąć <sel>%1</sel>?").arg(CachedCauldronKind(M3Kind)->short_desc));
    ASSERT_EQ(editor->CauldronKindGrid->rowCount(), 1);
    // Removing the row changes only the grid; the link goes when the boiler is saved.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LinksOf(S("Hala")), QString::number(MgKind));

    // A stored boiler may take another's name; the period of use keeps the register's entry.
    ASSERT_EQ(TopFrameAs<TCauldronFrame>(), editor);
    Type(editor->FName, S("Magazyn"));
    // The entry is dated 10 February 2025. An end on 31 January would leave it outside the period
    // and is refused, while 28 February still covers it.
    TypeDay(editor->FEndDate, S("31012025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(S("Daty użytkowania kotła ("))) << LastMessage().toStdString();
    TypeDay(editor->FEndDate, S("28022025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // Read by id, because two boilers are now called Magazyn.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT "name" || '/' || CAST("end_date" AS VARCHAR(10)) FROM "cauldron" WHERE "id"=%1)")
                          .arg(HallBoiler)),
        S("Magazyn/2025-02-28"));
}

TEST_F(Cauldrons, ANameStoredMeanwhileOnAnotherWorkstationIsRefusedInsideTheSave)
{
    Prepare();
    StartIn(2025);
    TCauldronListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    // Name, department and kind are all filled in properly, so the name stored meanwhile is the
    // only reason left for a refusal.
    Type(editor->FName, S("Warsztat"));
    PickWithKeys(editor->FDepartment, editor->FDepartment->itemText(0));
    QTest::mouseClick(editor->AddCauldronKindBtn, Qt::LeftButton);
    ChooseKind(M3Kind);
    // The other workstation's boiler, with a trailing space.
    Execute({S(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", "start_date", )"
               R"("end_date", "quantity") VALUES (961209, 0, 'Warsztat ', %1, %2, '2009-01-01', )"
               R"('2091-08-25', 1))")
                 .arg(Company)
                 .arg(Department)});
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już kocioł o podanej nazwie"));
    // The one boiler counted is the inserted one. TRIM lets the count catch both spellings.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "cauldron" WHERE TRIM("name")='Warsztat')")), S("1"));
    // Links of the three known boilers are left out, so any other would belong to the refused
    // boiler. A count of 0 shows that the save left no half of itself behind.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "cauldron_kind_to_cauldron" WHERE "cauldron_id"<>961209 AND )"
                              R"("cauldron_id" NOT IN (%1, %2))")
                                .arg(HallBoiler)
                                .arg(RetiredBoiler)),
              S("0"));
    // The editor stays open, so what was typed is not lost and another name can be tried.
    EXPECT_EQ(TopFrameAs<TCauldronFrame>(), editor);
}

TEST_F(Cauldrons, ABoilerWithUsesIsDeletedOnlyAfterTheWarning)
{
    Prepare();
    StartIn(2025);
    TCauldronListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, HallBoiler);
    // A boiler with entries raises two questions, the usual one and the warning, and the answers
    // are used in that order. A no to the second has to stop the deletion.
    answers << mrYes << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("UWAGA!!!Dla tego kotła wprowadzono zużycie. Czy na pewno usunąć?"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "cauldron" WHERE "id"=%1)").arg(HallBoiler)), S("0"));
    answers << mrYes << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // A deleted boiler keeps its row and is flagged with -1.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "cauldron" WHERE "id"=%1)").arg(HallBoiler)), S("-1"));
    EXPECT_TRUE(Toasts().contains(S("Dane kotła zostały usunięte")));
    // The list is read again after the deletion, without reopening the page.
    EXPECT_EQ(Rows(*list), (QList<int>{RetiredBoiler}));
}

// ================================================================ fuel use

TEST_F(Cauldrons, RegisterEntriesTakeTheirKindsUnitAndTheBoilersPeriodOfUse)
{
    Prepare();
    StartIn(2025);
    TCauldronFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(*list), (QList<int>{MgKindUse}));
    // Column 2 shows the boiler, 4 the comment and 5 the amount together with the unit of its
    // kind.
    EXPECT_EQ(Cell(*list, MgKindUse, 2), S("Hala"));
    EXPECT_EQ(Cell(*list, MgKindUse, 4), S("FV 7/2025"));
    EXPECT_EQ(Cell(*list, MgKindUse, 5), S("12,500 [Mg]"));

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCauldronFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    // The boiler out of use before 2025 keeps its place, hidden.
    ASSERT_EQ(editor->FCauldron->count(), 2);
    EXPECT_TRUE(qobject_cast<QListView *>(editor->FCauldron->view())->isRowHidden(1));
    // The unit depends on the kind, so without a kind the amount is locked and its label names no
    // unit.
    EXPECT_FALSE(editor->FExpend->isEnabled());
    EXPECT_EQ(editor->FExpendL->text(), S("Zużycie"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać kocioł"));
    // Again each step mends just the rule reported last: first the boiler, then its kind, then the
    // amount.
    PickWithKeys(editor->FCauldron, S("Hala"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać typ kotła"));
    PickWithKeys(editor->FCauldronKind, CachedCauldronKind(M3Kind)->short_desc);
    // Choosing the kind puts its unit into the label and opens the amount for typing.
    EXPECT_EQ(editor->FExpendL->text(), S("Zużycie [m^3] *"));
    ASSERT_TRUE(editor->FExpend->isEnabled());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // An amount left at zero counts as not entered.
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić zużycie paliwa"));
    editor->FExpend->setFocus();
    editor->FExpend->selectAll();
    QTest::keyClicks(editor->FExpend, S("300000"));
    Type(editor->FComment, S("FV 12/2025"));
    TypeDay(editor->FDate, S("15032025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zużycie zostało zapisane")));
    // The entry is found by its comment, which no other entry has. It must carry the period of the
    // open year besides the boiler, the kind and the typed day.
    EXPECT_EQ(CommittedText(S(R"(SELECT "cauldron_id" || '/' || "cauldron_kind_id" || '/' || "period_id" || '/' || )"
                              R"(CAST("expend" AS NUMERIC(15,3)) || '/' || "comment" || '/' || )"
                              R"(CAST("date" AS VARCHAR(10)) FROM "cauldron_fuel_used" WHERE "comment"='FV 12/2025')")),
              S("%1/%2/%3/300000.000/FV 12/2025/2025-03-15").arg(HallBoiler).arg(M3Kind).arg(PeriodId(2025)));
}

// The fuel used is typed as it is: a text the box cannot take stays as typed,
// is marked with the reason and is not stored as the box's last value.
TEST_F(Cauldrons, AUseTheBoxCannotTakeIsRefusedAsTypedNeverChanged)
{
    Prepare();
    StartIn(2025);
    TCauldronFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCauldronFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    // All other fields are filled in validly, so a refused save can only come from the amount.
    PickWithKeys(editor->FCauldron, S("Hala"));
    PickWithKeys(editor->FCauldronKind, CachedCauldronKind(MgKind)->short_desc);
    Type(editor->FComment, S("FV 13/2025"));
    TypeDay(editor->FDate, S("15032025"));
    // Selects the old text first, so each case replaces the one before it, refused texts included.
    const auto typeUse = [&](const QString &text) {
        editor->FExpend->setFocus();
        editor->FExpend->selectAll();
        QTest::keyClicks(editor->FExpend, text);
    };
    // One text for each way to fail: below the lowest value, not written in plain digits, and
    // above the highest value. The third reason stops after the first digit of the limit, because
    // the message is compared by its beginning only.
    const struct
    {
        const char *typed;
        const char *reason;
    } cases[] = {
        // The editor used to put 0 in place of a negative use.
        {"-5", "najmniejsza dopuszczalna wartość to 0,000."},
        {"1e308", "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
        {"999999999999999", "największa dopuszczalna wartość to 1"},
    };
    // Counts the live entries with this test's comment, so the other entry in the register does
    // not disturb it.
    const QString stored =
        S(R"(SELECT COUNT(*) FROM "cauldron_fuel_used" WHERE "comment"='FV 13/2025' AND "deleted"=0)");
    for (const auto &c : cases) {
        const QString message = S("Wartości „%1” nie można tu wpisać: %2").arg(S(c.typed), S(c.reason));
        // The text is checked twice: after Enter, which makes a number box settle its value, and
        // again after the refused save.
        typeUse(S(c.typed));
        // Enter does not put the last value back either.
        QTest::keyClick(editor->FExpend, Qt::Key_Return);
        EXPECT_EQ(editor->FExpend->text(), S(c.typed));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_TRUE(LastMessage().startsWith(message)) << LastMessage().toStdString();
        EXPECT_EQ(editor->FExpend->text(), S(c.typed));
        EXPECT_TRUE(editor->FExpend->toolTip().startsWith(message)) << c.typed;
        EXPECT_EQ(CommittedText(stored), S("0")) << c.typed;
    }
    // The same editor accepts a valid amount after three refusals. It is typed with a comma, and
    // the database gives it back as 2.500.
    typeUse(S("2,5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zużycie zostało zapisane")));
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("expend" AS NUMERIC(15,3)) FROM "cauldron_fuel_used" WHERE )"
                              R"("comment"='FV 13/2025')")),
              S("2.500"));
}

TEST_F(Cauldrons, AnEntryOutsideTheBoilersPeriodOfUseIsRefused)
{
    Prepare();
    // The end is moved before the program starts, so the editor works with the shortened period.
    // The prepared entry of 10 February still lies inside it.
    Execute({S(R"(UPDATE "cauldron" SET "end_date"='2025-06-30' WHERE "id"=%1)").arg(HallBoiler)});
    StartIn(2025);
    TCauldronFuelUsedListFrame *list = OpenRegister();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TCauldronFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    PickWithKeys(editor->FCauldron, S("Hala"));
    PickWithKeys(editor->FCauldronKind, CachedCauldronKind(MgKind)->short_desc);
    EXPECT_EQ(editor->FExpendL->text(), S("Zużycie [Mg] *"));
    editor->FExpend->setFocus();
    editor->FExpend->selectAll();
    QTest::keyClicks(editor->FExpend, S("2,5"));
    // 1 July is the first day after the end and is refused. 30 June, typed below, is the last day
    // of use and still counts as inside.
    TypeDay(editor->FDate, S("01072025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // Only the fixed parts of the message are compared; the dates between them are left open.
    EXPECT_TRUE(LastMessage().startsWith(S("Wybrana data ("))) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains(S(") jest poza okresem używania kotła (")));
    TypeDay(editor->FDate, S("30062025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The prepared entry and the accepted one make two, so the refused attempt stored nothing.
    EXPECT_EQ(
        CommittedText(
            S(R"(SELECT COUNT(*) FROM "cauldron_fuel_used" WHERE "cauldron_id"=%1 AND "deleted"=0)").arg(HallBoiler)),
        S("2"));
}

} // namespace
