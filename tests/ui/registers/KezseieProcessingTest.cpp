// The processing entries of the local KEZSEiE card 3/2018/ZS: equipment
// processed (panel 171) with its produced waste (239) and goods (283), and
// the recovery or disposal of the card's waste (242) whose produced waste
// stands on KEO cards; opened from the card as the user opens them, on
// tests/fixtures/screens/74-kezseie-cards.sql and 74-kezseie-processing.sql.
#include "KezseieScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "KeoElementProcessingElementUnit.h"
#include "KeoElementProcessingProducedProductUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieRules.h"
#include "KpoEntryParts.h"
#include "ProductChooserUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QTreeWidget>

namespace {

// Drives the card and its processing editors through real clicks and keys, then checks both the
// grids on screen and the committed rows. An ASSERT inside one of these helpers leaves only that
// helper, so after a failure in ShowTab or ChooseGroup the test body still runs on.
class KezseieProcessing : public KezseieScreenTest
{
protected:
    static constexpr int Processing = 264304; // 0,6 Mg of 2018-05-20 with its waste 264601
    static constexpr int Recovery = 264604;   // 0,3 Mg of 19 12 02 with the KEO entry 264902

    // The choice callback, the stock code and the product filter are reached through free
    // functions, so they outlive the fixture object. Without the reset a value left by one test
    // would still be in force in the next; they are cleared before the base class takes the screen
    // down.
    void TearDown() override
    {
        ZseieChoiceCallback() = nullptr;
        AssignZseieChoiseStockCode(nullptr);
        ProductChooserFilter() = TProductFilter();
        KezseieScreenTest::TearDown();
    }

    // The program must be started in 2018 before the card can be opened. The result may be null,
    // so a test asserts it before use.
    TKezseieEditFrame *Card()
    {
        StartAt(2018);
        return OpenKezseieCard(FullCard);
    }
    // Selecting all first makes the typed text replace the old value instead of being inserted
    // into it. The Tab takes the focus away, which ends the editing, so the corrected value and
    // whatever depends on it can be read right after the call.
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Tab);
    }
    // Switches pages by clicking the tab itself, as the user would. Call it before typing into a
    // field of another page.
    static void ShowTab(TBeanEditFrame &editor, int page)
    {
        QTabBar *tabs = editor.Pager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(editor.Pager->currentIndex(), page);
    }
    // The group whose description starts with `prefix`, chosen in panel 82.
    void ChooseGroup(TKezseieProcessingZseieFrame &editor, const QString &prefix)
    {
        QTest::mouseClick(editor.ChooseZseieBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *found = nullptr;
        // The walk covers nested items too and does not stop at the first hit: when several
        // descriptions start with the prefix, the last one in tree order is chosen.
        for (QTreeWidgetItemIterator it(chooser->ZseieTree); *it; ++it)
            if ((*it)->text(0).startsWith(prefix))
                found = *it;
        ASSERT_NE(found, nullptr) << prefix.toStdString();
        chooser->ZseieTree->setCurrentItem(found);
        QTest::mouseClick(chooser->SelectZseieButton, Qt::LeftButton);
        // Compares addresses, so a second editor of the same class on top would fail as well.
        ASSERT_EQ(TopFrameAs<TKezseieProcessingZseieFrame>(), &editor) << "the choice closes the chooser";
    }
    TKezseieProcessingZseieFrame *NewZseieProcessing(TKezseieEditFrame &card)
    {
        ShowPage(card, 0);
        QTest::mouseClick(card.ProcessingZseieBtn, Qt::LeftButton);
        TBaseFrame *top = form->Navigator().TopFrame();
        // The class of the frame that did open and the messages shown so far go into the failure
        // text, since a refusal by the card would otherwise look like a bare null. The caller
        // still has to assert the returned pointer.
        EXPECT_TRUE(dynamic_cast<TKezseieProcessingZseieFrame *>(top))
            << (top ? top->metaObject()->className() : "none") << " " << messages.join('|').toStdString();
        return TopFrameAs<TKezseieProcessingZseieFrame>();
    }
    // Returns the texts as displayed, in row order, so expected values need the decimal comma and
    // the exact number of decimals, such as "4,8000".
    static QStringList Column(const TElementGrid &grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid.Grid->Model->ShownCount(); ++row)
            texts << TKezseieEditFrame::CellText(*grid.Grid, row, column);
        return texts;
    }
    // The row is a position among the elements shown, not an id.
    static void Select(TElementGrid &grid, int row) { grid.SelectElement(grid.ShownElements().at(row)); }
    QString Stored(const QString &sql) { return CommittedText(sql); }
};

} // namespace

// The field just changed is the one that gives way; the other two keep their values. Processed is
// raised to at least parts plus equipment, while parts and equipment are held between zero and
// what the processed mass leaves beside the other.
TEST(ZseieProcessingMasses, PartsAndEquipmentNeverExceedTheProcessedMass)
{
    struct Case
    {
        TZseieProcessingMasses typed;
        TZseieMassInput changed;
        TZseieProcessingMasses kept;
    };
    using M = TZseieProcessingMasses;
    // Typed 1.5 processed with 1 and 1 kept becomes 2, as 1 + 1 is the floor. Parts of 12 out of
    // 10 with 1 of equipment become 10 - 1 = 9, and equipment of 7 beside 4 of parts becomes 10 -
    // 4 = 6. Negative input ends at 0.
    const Case cases[] = {
        {M{10, 1, 1}, TZseieMassInput::Processed, M{10, 1, 1}},  {M{-3, 0, 0}, TZseieMassInput::Processed, M{0, 0, 0}},
        {M{1.5, 1, 1}, TZseieMassInput::Processed, M{2, 1, 1}},  {M{10, 12, 1}, TZseieMassInput::Parts, M{10, 9, 1}},
        {M{10, -1, 1}, TZseieMassInput::Parts, M{10, 0, 1}},     {M{10, 4, 7}, TZseieMassInput::Equipment, M{10, 4, 6}},
        {M{10, 4, -2}, TZseieMassInput::Equipment, M{10, 4, 0}},
    };
    for (const Case &c : cases) {
        // The function corrects its argument in place, so it gets a copy and the typed values stay
        // available for the failure text.
        M masses = c.typed;
        KeepZseieMassesInRange(masses, c.changed);
        EXPECT_DOUBLE_EQ(masses.Processed, c.kept.Processed) << int(c.changed) << " " << c.typed.Processed;
        EXPECT_DOUBLE_EQ(masses.Parts, c.kept.Parts) << int(c.changed) << " " << c.typed.Parts;
        EXPECT_DOUBLE_EQ(masses.Equipment, c.kept.Equipment) << int(c.changed) << " " << c.typed.Equipment;
    }
}

// 10 Mg processed, 1 Mg of parts and 1 Mg of equipment kept for reuse: the
// scheme of 60 % and 40 % shares the remaining 8 Mg; the save stores the
// entry with its waste, parts and equipment, and the card lists them.
TEST_F(KezseieProcessing, ASchemeSharesTheMassLeftAfterTheReuseAndTheSaveStoresItAll)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    TKezseieProcessingZseieFrame *editor = NewZseieProcessing(*card);
    ASSERT_NE(editor, nullptr);
    // The processed mass goes in first, because parts and equipment can take no more than it
    // leaves.
    TypeMass(editor->FMass, S("10"));
    ShowTab(*editor, 2);
    TypeMass(editor->FParts, S("1"));
    TypeMass(editor->FZseieToUse, S("1"));
    ShowTab(*editor, 0);
    ChooseInCombo(editor->FScheme, S("Demontaż sprzętu"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    EXPECT_EQ(Column(*editor->ProducedGrid, 1), QStringList({S("19 12 02"), S("19 08 05")}));
    // 10 - 1 - 1 = 8 Mg to share: 8 × 0.6 = 4.8 and 8 × 0.4 = 3.2.
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("4,8000"), S("3,2000")}));
    // The shares are counted from the 8 Mg left, not from the 10 Mg processed, which would give 48
    // % for the first waste.
    EXPECT_EQ(Column(*editor->ProducedGrid, 3), QStringList({S("60,00"), S("40,00")}));
    EXPECT_EQ(editor->FProducedSum->text(), "100,00 %");
    EXPECT_EQ(editor->FPlant->currentIndex(), 0) << "the scheme's installation, the department's only one";

    // Nothing saved without the group; then the entry and all it made.
    messages.clear();
    // The refused save leaves the editor open with its masses and waste, so the same editor can be
    // saved again once the group is chosen.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Należy wybrać grupę i rodzaj sprzętu ZSEiE");
    ChooseGroup(*editor, S("2. Ekrany"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    ASSERT_TRUE(editor->EquipmentEntry && editor->EquipmentEntry->Id > 0) << LastMessage().toStdString();
    const int id = editor->EquipmentEntry->Id;
    // The cast fixes four decimals, so the comparison does not hang on how the database prints a
    // floating-point number.
    EXPECT_EQ(Stored(S(R"(SELECT "type" || '|' || CAST("mass" AS NUMERIC(9,4)) || '|' || "method_type" FROM )"
                       R"("kezseie_collected" WHERE "id"=%1)")
                         .arg(id)),
              "4|10.0000|0");
    // The rows are found through the batch that the processing shares with what it produced. Kind
    // 5 keeps its mass in produced_mass, the other kinds here in parts_mass. The inner select
    // sorts by kind and id so that LIST joins the rows in a known order.
    EXPECT_EQ(Stored(S(R"(SELECT LIST(m."type" || ':' || CAST(IIF(m."type"=5, m."produced_mass", m."parts_mass") AS )"
                       R"(NUMERIC(9,4)), ' ') FROM (SELECT * FROM "kezseie_managed" WHERE "part_nr_id"=(SELECT )"
                       R"("part_nr_id" FROM "kezseie_collected" WHERE "id"=%1) AND "deleted"=0 ORDER BY "type", )"
                       R"("id") m)")
                         .arg(id)),
              "5:4.8000 5:3.2000 8:1.0000 9:1.0000");
    EXPECT_EQ(
        Number(S(R"(SELECT COUNT(*) FROM "kezseie_managed" WHERE "kezseie_id"=%1 AND "deleted"=0)").arg(FullCard)), 10)
        << "6 stored before, two produced, the equipment and the parts";
    EXPECT_EQ(card->WasteGrid->Model->ShownCount(), 10) << "the card's waste list read again";
    EXPECT_NE(editor->FCaption->text(), "16 02 14") << "the group's symbol after the save";
}

// Lowering the processed mass below what is kept for reuse raises it back;
// with the whole mass kept, the shares read "-".
TEST_F(KezseieProcessing, AllMassKeptForReuseLeavesNoShares)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    TKezseieProcessingZseieFrame *editor = NewZseieProcessing(*card);
    ASSERT_NE(editor, nullptr);
    TypeMass(editor->FMass, S("5"));
    ChooseInCombo(editor->FScheme, S("Demontaż sprzętu"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    // Nothing is kept for reuse yet, so the whole 5 Mg is shared: 3 and 2.
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("3,0000"), S("2,0000")}));
    ShowTab(*editor, 2);
    TypeMass(editor->FParts, S("3"));
    // With 3 Mg of parts only 5 - 3 = 2 Mg can still be equipment, so the typed 4 is cut to 2.
    TypeMass(editor->FZseieToUse, S("4"));
    EXPECT_EQ(editor->FZseieToUse->value(), 2) << "no more than the processed mass less the parts";
    // 3 + 2 = 5 Mg are already kept, so the typed 4 is raised back to 5.
    TypeMass(editor->FMass, S("4"));
    EXPECT_EQ(editor->FMass->value(), 5) << "not below the parts and the equipment";
    // 5 - 3 - 2 leaves 0 Mg to share. A percentage of nothing has no value, hence the dash, while
    // the masses themselves do fall to zero.
    EXPECT_EQ(Column(*editor->ProducedGrid, 3), QStringList({S("-"), S("-")}));
    EXPECT_EQ(editor->FProducedSum->text(), "-");
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("0,0000"), S("0,0000")}));
}

// The produced waste editor: the dry mass follows the mass and the content,
// and leads the content when typed; a mass typed by hand stops following the
// processed mass.
TEST_F(KezseieProcessing, TheProducedWasteEditorCouplesTheDryMassAndKeepsAHandTypedMass)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    TKezseieProcessingZseieFrame *editor = NewZseieProcessing(*card);
    ASSERT_NE(editor, nullptr);
    // A fixed processing date lets the two attempts below fall one day before it and on the day
    // itself.
    SetDateEditValue(editor->FDate, QDate(2018, 6, 15));
    TypeMass(editor->FMass, S("10"));
    ChooseInCombo(editor->FScheme, S("Demontaż sprzętu"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    ShowTab(*editor, 1);
    // Row 1 is the 40 % output of the scheme, 4 of the 10 Mg.
    Select(*editor->ProducedGrid, 1);
    QTest::mouseClick(editor->ProducedGrid->EditBtn, Qt::LeftButton);
    auto *produced = TopFrameAs<TKezseieProcessingZseieElementFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->FCaption->text(), "19 08 05");
    ASSERT_TRUE(produced->FProducedDryMass->isVisibleTo(produced)) << "19 08 05 asks for its dry mass";
    EXPECT_EQ(produced->FProducedDryMass->value(), 1) << "4 Mg at 25 %";
    // The content stays at 25 % while the mass changes: 2 × 0.25 = 0.5.
    TypeMass(produced->FProducedMass, S("2"));
    EXPECT_EQ(produced->FProducedDryMass->value(), 0.5);
    // 3 Mg of dry mass cannot fit in 2 Mg of waste, so it is cut to 2, and the content is then
    // worked out backwards as 2 / 2 = 100 %.
    TypeMass(produced->FProducedDryMass, S("3"));
    EXPECT_EQ(produced->FProducedDryMass->value(), 2) << "never above the mass";
    EXPECT_EQ(produced->FDryMassPercent->value(), 100);

    // A date before the processing is refused; the processing day passes.
    SetDateEditValue(produced->FDate, QDate(2018, 6, 14));
    messages.clear();
    QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania");
    SetDateEditValue(produced->FDate, QDate(2018, 6, 15));
    QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TKezseieProcessingZseieFrame>(), editor) << LastMessage().toStdString();
    // The 2 Mg taken off the second waste are not moved to the first, which stays at 6.
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("6,0000"), S("2,0000")}));
    ShowTab(*editor, 0);
    // Only the first waste is still tied to the processed mass: 5 × 0.6 = 3.
    TypeMass(editor->FMass, S("5"));
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("3,0000"), S("2,0000")}))
        << "the waste typed by hand keeps its mass";
}

// The stored processing: the checks in their order, a removed waste no
// longer in the date check, the goods editor's refusals.
TEST_F(KezseieProcessing, TheChecksOfAStoredProcessingRunInOrderOverTheWasteShown)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    ClickEquipment(*card, Processing);
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKezseieProcessingZseieFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FMass->value(), 0.6);
    EXPECT_EQ(editor->FZseieToUse->value(), 0.05);
    EXPECT_EQ(editor->FParts->value(), 0.02);
    EXPECT_EQ(editor->GoodsGrid->ShownElements().size(), 1u);
    // The waste shows its stored 0,4 Mg; opening the entry does not spread the 0.6 - 0.05 - 0.02 =
    // 0.53 Mg left after the reuse.
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("0,4000")}));

    // Stored outside installations, but 16 02 14 has no such entries: in an installation.
    EXPECT_FALSE(RadioGroupBox(editor->FMethodType)->isEnabled());
    EXPECT_EQ(editor->MethodType(), 0);
    // Moves the processing past the 20 May of its stored waste, which sets off the first check
    // below.
    SetDateEditValue(editor->FDate, QDate(2018, 5, 25));
    struct Step
    {
        std::function<void()> act;
        const char *message;
    };
    // The steps build on one another: each clears the obstacle reported by the one before, so the
    // next check in line gets to speak. Their order is therefore part of the test, and the first
    // step changes nothing.
    const Step steps[] = {
        {[] {}, "Data wytworzenia odpadu (<sel>20.05.2018</sel>) nie może być wcześniejsza od daty przetwarzania "
                "(<sel>25.05.2018</sel>)"},
        // The waste removed: the date check no longer sees it.
        {[&] {
             ShowTab(*editor, 1);
             Select(*editor->ProducedGrid, 0);
             // The answer is queued before the click, because the confirmation comes up while the
             // click is still being handled.
             answers << mrYes;
             QTest::mouseClick(editor->ProducedGrid->DeleteBtn, Qt::LeftButton);
         },
         "Należy wybrać metodę odzysku"},
        {[&] {
             // The space after "R4" keeps longer codes with the same beginning from matching.
             const int r4 = editor->FRecycledMethod->findText(S("R4 "), Qt::MatchStartsWith);
             ASSERT_GE(r4, 0);
             ChooseInCombo(editor->FRecycledMethod, editor->FRecycledMethod->itemText(r4));
         },
         "Należy wybrać instalację"},
    };
    for (const Step &step : steps) {
        step.act();
        // Cleared after the step has acted, so that only what the save itself says is compared.
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(step.message));
    }
    ChooseInCombo(editor->FPlant, editor->FPlant->itemText(0));
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "");
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << Toasts().join('|').toStdString();
    // A removed row stays in the table with -1 in its deleted column; a live one has 0.
    EXPECT_EQ(Deleted(S("kezseie_managed"), 264601), -1) << "the removed waste";
    EXPECT_EQ(Deleted(S("kezseie_collected"), Processing), 0);

    // The goods: a product of another kind is refused, a date before the processing too.
    ShowTab(*editor, 2);
    QTest::mouseClick(editor->GoodsGrid->AddBtn, Qt::LeftButton);
    auto *goods = TopFrameAs<TKeZseieProcessingZseieProductFrame>();
    ASSERT_NE(goods, nullptr);
    messages.clear();
    QTest::mouseClick(goods->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Należy wybrać towar");
    // Hands the product straight to the editor, without going through the chooser.
    goods->ProductChosen(BeanWithId(CachedList<TProduct>(clkProducts), 216102));
    EXPECT_EQ(LastMessage(), "Wybierz towar, który jest częścią lub sprzętem ZSEiE.");
}

// A recovery of the card's waste by a scheme with two outputs of a code
// that has no KEO card: one card is made for both; the dry mass is each
// output's share of its own mass.
TEST_F(KezseieProcessing, ASchemeOfTwoOutputsOfOneCodeMakesOneKeoCard)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    ShowPage(*card, 1);
    ClickWaste(*card, Recovery);
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKezseieProcessingFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), "19 12 02");
    EXPECT_EQ(Column(*editor->ProducedGrid, 4), QStringList({S("1/2018/KEO")}));
    TypeMass(editor->FMass, S("5"));
    ChooseInCombo(editor->FScheme, S("Odzysk metali"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    // Here the shares are of the whole 5 Mg and need not add up to 100 %: 10 % gives 0.5 and 30 %
    // gives 1.5. This grid has the percentage in column 2 and the mass in column 3, the reverse of
    // the equipment editor's.
    EXPECT_EQ(Column(*editor->ProducedGrid, 3), QStringList({S("0,5000"), S("1,5000")}));
    EXPECT_EQ(Column(*editor->ProducedGrid, 2), QStringList({S("10,00"), S("30,00")}));
    EXPECT_EQ(Column(*editor->ProducedGrid, 4), QStringList({S("Zostanie utworzona"), S("Zostanie utworzona")}));
    const TKeoElementList produced = editor->ProducedEntries();
    ASSERT_EQ(produced.size(), 2u);
    EXPECT_DOUBLE_EQ(produced[0]->dry_produced_mass, 0.25) << "0,5 Mg at 50 %";
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "");
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << Toasts().join('|').toStdString();
    // A count of 2 would mean that each output had made its own card.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" WHERE )"
                       R"(k."department_id"=%1 AND w."code"='19 08 05' AND k."deleted"=0)")
                         .arg(Gniezno)),
              1);
    // Two entries on one card give a single id followed by "|2"; entries on separate cards would
    // list two ids. The new card is recognised as the department's highest id.
    EXPECT_EQ(Stored(S(R"(SELECT LIST(DISTINCT e."keo_id") || '|' || COUNT(*) FROM "keo_element" e WHERE )"
                       R"(e."part_nr_id"=264502 AND e."deleted"=0 AND e."keo_id"<>264111)")),
              Stored(S(R"(SELECT MAX(k."id") || '|2' FROM "keo" k WHERE k."department_id"=%1)").arg(Gniezno)));
    EXPECT_EQ(Deleted(S("keo_element"), 264902), -1) << "the waste the scheme replaced";
    // Kind 6 is the recovery, and it stays so after the edit; the disposal in the next test is
    // stored as 7.
    EXPECT_EQ(Stored(S(R"(SELECT CAST("managed_mass" AS NUMERIC(9,4)) || '|' || "type" FROM "kezseie_managed" )"
                       R"(WHERE "id"=%1)")
                         .arg(Recovery)),
              "5.0000|6");
}

// "Przetwarzanie" on the waste page: a new entry asks for its code first;
// a disposal is stored as kind 7 with the D method and a batch of its own.
TEST_F(KezseieProcessing, ANewDisposalIsStoredAsKindSeven)
{
    TKezseieEditFrame *card = Card();
    ASSERT_NE(card, nullptr);
    ShowPage(*card, 1);
    QTest::mouseClick(card->WasteProcessingBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKezseieProcessingFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), "-");
    EXPECT_FALSE(editor->FRecycledMethod->isEnabled()) << "no method without a code";
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Wybierz kod odpadu");
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    ChooseCode(S("19 12 02"));
    ASSERT_EQ(TopFrameAs<TKezseieProcessingFrame>(), editor);
    EXPECT_EQ(editor->FCaption->text(), "19 12 02");
    // The click is aimed near the left edge, at the radio button's indicator, because a click in
    // the middle of a button wider than its label would miss the area that reacts.
    QTest::mouseClick(editor->FProcessingType->button(1), Qt::LeftButton, {},
                      QPoint(8, editor->FProcessingType->button(1)->height() / 2));
    EXPECT_EQ(editor->LMethod->text(), "Metoda D");
    EXPECT_TRUE(editor->FDisposedMethod->isVisibleTo(editor));
    EXPECT_FALSE(editor->FRecycledMethod->isVisibleTo(editor));
    TypeMass(editor->FMass, S("2"));
    // Takes the first D method, whichever it is; the query below only checks that one was stored.
    const int method = editor->FDisposedMethod->findText(S("D"), Qt::MatchStartsWith);
    ASSERT_GE(method, 0);
    ChooseInCombo(editor->FDisposedMethod, editor->FDisposedMethod->itemText(method));
    ChooseInCombo(editor->FPlant, editor->FPlant->itemText(0));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    ASSERT_TRUE(editor->WasteEntry && editor->WasteEntry->Id > 0) << LastMessage().toStdString();
    // The two literals of the IIF differ in length, so the shorter "D" can come back padded with
    // spaces; TRIM removes them. The batch column needs no trimming, since "batch" is the longer
    // of its two.
    EXPECT_EQ(
        Stored(S(R"(SELECT "type" || '|' || CAST("managed_mass" AS NUMERIC(9,4)) || '|' || )"
                 R"(TRIM(IIF("disposal_method_id" IS NULL, 'none', 'D')) || '|' || IIF("part_nr_id" IS NULL, 'none', )"
                 R"('batch') FROM "kezseie_managed" WHERE "id"=%1)")
                   .arg(editor->WasteEntry->Id)),
        "7|2.0000|D|batch");
    EXPECT_GT(GridRowOfId(*card->WasteGrid, editor->WasteEntry->Id), 0) << "the card lists it";
}
