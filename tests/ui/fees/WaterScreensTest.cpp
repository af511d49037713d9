// The water, wastewater and rainwater screens of "Sortownia Swarzędz",
// driven from their menus: the discharge point editor with its obligatory
// parameters and receivers chosen by id, the intake records recounting their
// points with the register showing them, the receivers and the rainwater
// areas with their fee summary.
#include "FeeScreenFixture.h"

#include "BeanElementsUnit.h"
#include "DataDao.h"
#include "FeeDecisionListUnit.h"
#include "FeeMenuUnits.h"
#include "FeeRainwaterUnits.h"
#include "FeeReceiverUnits.h"
#include "FeeSludgeUnits.h"
#include "FeeSludgeUseUnits.h"
#include "FeeWaterSourceUnits.h"
#include "FeeWaterUseUnits.h"
#include "MoveFeePlaceUnit.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Drives the water, wastewater and rainwater screens with clicks and keys, then checks messages,
// grids and the rows committed to the database. SetUp writes two receivers, two water points and
// one discharge point for 2025; tests that need more rows add them with Execute before StartIn.
// The helpers of WaterScreens open tabs and type as a user would. Answers to questions are queued
// before the click that raises them, and the texts shown collect in messages. After a frame is
// opened it is fetched again with TopFrameAs, since earlier pointers may belong to closed editors.
constexpr int WartaRiver = 951001; // "Warta", a river
constexpr int WartaLake = 951002;  // "Warta" too, a lake
constexpr int Well = 951011;       // groundwater, no permit needed
constexpr int Spring = 951012;     // groundwater, no permit needed
constexpr int Outlet = 951021;     // a discharge point of code a, on the river

// The editor class of a member pointer to one of its fields.
template <class C, class M> C *EditorOf(M C::*)
{
    // Used inside decltype alone, so the body does not run. The result type carries the class that
    // declares the field: for &TFeeWaterUseFrame::FMass it is a pointer to TFeeWaterUseFrame.
    return nullptr;
}

class WaterScreens : public FeeScreenTest
{
protected:
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        // Both receivers get the name Warta and differ in id and kind, so a choice stored by name
        // could not tell them apart.
        const auto receiver = [](int id, int kind) {
            return S(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "kind", "deleted") )"
                     R"(VALUES (%1, %2, 'Warta', %3, 0))")
                .arg(id)
                .arg(Company)
                .arg(kind);
        };
        // The points have source type 0, treatment factor 2 and no total yet. The name is read as
        // UTF-8 because one of them has Polish letters.
        const auto point = [](int id, const char *name) {
            return S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", )"
                     R"("name", "source_type", "treatment_type", "treatment_factor", "decision_required", "deleted") )"
                     R"(VALUES (%1, %2, %3, %4, 0, '%5', 0, 0, 2, 0, 0))")
                .arg(id)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2025))
                .arg(QString::fromUtf8(name));
        };
        // The receivers precede the discharge point, which refers to the river.
        Execute({receiver(WartaRiver, 0), receiver(WartaLake, 1), point(Well, "Studnia"), point(Spring, "Źródło"),
                 DischargePoint(Outlet, "Wylot", WartaRiver, 0, 2025)});
    }
    // A discharge point of the department in the year.
    static QString DischargePoint(int id, const char *name, int receiver, int type, int year)
    {
        // The year selects the period row, so a test can also place a point in an earlier year;
        // the type is the code of the wastewater, 0 for code a.
        return S(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
                 R"("fee_receiver_id", "sludge_type", "decision_required", "deleted") VALUES (%1, %2, %3, %4, 0, )"
                 R"('%5', %6, %7, 0, 0))")
            .arg(id)
            .arg(Company)
            .arg(Department)
            .arg(PeriodId(year))
            .arg(S(name))
            .arg(receiver)
            .arg(type);
    }
    // Moves the combo's choice with the arrow keys, as the user does.
    static void PickByKeys(QComboBox *combo, int index)
    {
        // Each key press moves the choice by one, starting at -1 when nothing is chosen. The loops
        // end when the combo reaches the index, so the index must be one the list can reach.
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    // A click on the mark of a radio button or check box.
    static void ClickRadio(QAbstractButton *radio)
    {
        // A wide button does not react to clicks in the empty space after its text, so the click
        // goes 6 pixels from the left edge, onto the mark.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    static void TypeNumber(QDoubleSpinBox *box, const QString &text)
    {
        // The old number is selected and erased first, or the new digits would be added to it.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // A whole date typed into the box.
    static void TypeDate(QDateEdit *box, const QString &digits)
    {
        // The box needs an active window to take focus. Typing then starts at the first section,
        // so 01012018 becomes 1 January 2018.
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        box->setCurrentSectionIndex(0);
        QTest::keyClicks(box, digits);
    }
    static void Select(TElementGrid &grid, int row)
    {
        // The row counts in the order shown. ASSERT leaves this helper and not the calling test; a
        // negative row turns into a huge unsigned number and fails as well.
        const TBeanList shown = grid.ShownElements();
        ASSERT_LT(std::size_t(row), shown.size());
        grid.SelectElement(shown[std::size_t(row)]);
    }
    // The tab's frame of the menu opened from the left menu.
    template <class T> T *MenuTab(const QString &section, const QString &button, const QString &tab)
    {
        // Returns null if the screen has no tabs or the tab holds another kind of frame, so
        // callers assert the result before using it.
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(section, button));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, tab);
        return dynamic_cast<T *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // "Kopiuj z okresu...": the year typed into the dialog's list, then "Kopiuj".
    void CopyFrom(QPushButton *button, const QString &year)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        auto *dialog = TopFrameAs<TMoveFeePlaceFrame>();
        ASSERT_NE(dialog, nullptr);
        dialog->PeriodComboBox->setFocus();
        // A combo box joins keys typed within the input interval into one search text. Waiting
        // longer than that makes the year start a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(dialog->PeriodComboBox, year);
        // Stops before the copy is started if the typed year is not in the list.
        ASSERT_EQ(dialog->PeriodComboBox->currentText(), year);
        QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    }
    QString PointMasses(int point)
    {
        // Two decimals are forced on both totals so the text is the same however they are stored:
        // 120 gives 120.00/120.00.
        return CommittedText(S(R"(SELECT CAST("mass" AS DECIMAL(18,2)) || '/' || CAST("mass2" AS DECIMAL(18,2)) )"
                               R"(FROM "fee_watersource" WHERE "id"=%1)")
                                 .arg(point));
    }
};

TEST_F(WaterScreens, ANewDischargePointKeepsItsObligatoryParametersAndItsReceiverById)
{
    StartIn(2025);
    auto *list =
        MenuTab<TFeeSludgeListFrame>(S("Opłaty (ścieki)"), S("Wprowadzanie ścieków"), S("Punkty zrzutu ścieków"));
    ASSERT_NE(list, nullptr);
    // Just the point of SetUp is listed, so the new one can be recognised later.
    EXPECT_EQ(Rows(*list), QList<int>({Outlet}));
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeSludgeFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy punkt zrzutu"));

    // One row of content 0 for each obligatory substance of the catalogue, before anything is typed.
    const QString obligatory =
        CommittedText(S(R"(SELECT LIST("id", ',') FROM (SELECT "id" FROM "fee_emission_tech_sub" WHERE "group"=2 AND )"
                        R"("sludge_group"=1 ORDER BY "id"))"));
    // With an empty catalogue the comparison below would pass with no rows at all, so that case is
    // ruled out first.
    ASSERT_FALSE(obligatory.isEmpty());
    QStringList shown;
    // Rows not yet stored have negative ids. The ids are joined in the order shown and must match
    // the query, which sorts by id.
    for (const TBeanPtr &row : editor->SubstanceGrid->ShownElements()) {
        const auto &line = static_cast<const TFeeSludgeSubstance &>(*row);
        shown << QString::number(line.substance->Id);
        EXPECT_EQ(line.rate, 0.0);
        EXPECT_LT(line.Id, 0);
    }
    EXPECT_EQ(shown.join(','), obligatory);

    // Such a row cannot be removed; nothing is asked.
    ClickTab(editor->Pager, S("Parametry "));
    Select(*editor->SubstanceGrid, 0);
    // The count is taken before the click, so the size of asked + 1 proves that the refusal was
    // the single message and no question came with it.
    const qsizetype asked = messages.size();
    QTest::mouseClick(editor->SubstanceGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(),
              S("Nie można usunąć danego parametru, który zgodnie z rozporządzeniem jest obligatoryjny"));
    EXPECT_EQ(messages.size(), asked + 1);
    // Commas separate the ids, so two commas mean three rows; the count shows that the refused row
    // is still there.
    EXPECT_EQ(editor->SubstanceGrid->ShownElements().size(), std::size_t(obligatory.count(',') + 1));

    // The rules in their order.
    ClickTab(editor->Pager, S("Ogólne dane"));
    // Each save below breaks the next rule in turn: first no name, then a name and department but
    // no receiver.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać nazwę punktu zrzutu."));
    Type(editor->FName, S("Wylot 2"));
    PickByKeys(editor->FDepartment, editor->FDepartment->findText(S("Sortownia Swarzędz")));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać odbiornik"));

    // Two receivers share the name: the second one chosen is the one stored and shown again.
    ASSERT_EQ(editor->FReceiver->count(), 2);
    // The choice goes by index because findText would stop at the first Warta, the river. Index 1
    // is the lake.
    PickByKeys(editor->FReceiver, 1);
    // The button's id is the value stored, so button 2 must come back as sludge_type 2.
    ClickRadio(editor->FSludgeType->button(2));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The three values come back in one text, id, receiver and type, and are taken apart at the
    // bars.
    const QString stored = CommittedText(S(
        R"(SELECT "id" || '|' || "fee_receiver_id" || '|' || "sludge_type" FROM "fee_sludge" WHERE "name"='Wylot 2')"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.section('|', 1, 1), QString::number(WartaLake));
    EXPECT_EQ(stored.section('|', 2), S("2"));
    const int point = stored.section('|', 0, 0).toInt();
    // The obligatory rows are stored with the point although no content was typed into them.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("substance_id", ',') FROM (SELECT "substance_id" FROM )"
                              R"("fee_emission_tech_sub_to_sludge" WHERE "fee_sludge_id"=%1 AND "deleted"=0 )"
                              R"(ORDER BY "substance_id"))")
                                .arg(point)),
              obligatory);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The point is opened again to see that the second Warta is shown, and that filling the editor
    // from the database does not count as a change.
    ClickRowOf(*list, point);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeSludgeFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FReceiver->currentIndex(), 1);
    EXPECT_FALSE(editor->HasChanges());
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // A stored point of code a takes no parameters beyond the obligatory ones.
    ClickRowOf(*list, Outlet);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeSludgeFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor->Pager, S("Parametry "));
    QTest::mouseClick(editor->SubstanceGrid->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Zgodnie z rozporządzeniem, dodatkowe informacje można dodawać tylko dla ścieków o "
                               "kodzie b lub c"));
    // The discharge editor is still on top, so no further frame opened after the refusal.
    EXPECT_EQ(TopFrameAs<TFeeSludgeFrame>(), editor);

    // Its water points come from the water point list as a chooser, each once.
    ClickTab(editor->Pager, S("Ogólne dane"));
    // The second round picks the same well again, and the grid must still hold one row.
    for (int pick = 0; pick < 2; ++pick) {
        QTest::mouseClick(editor->WaterGrid->AddBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TFeeWaterSourceListFrame>();
        ASSERT_NE(chooser, nullptr);
        // The button for choosing a point must show when the list is opened as a chooser.
        EXPECT_TRUE(chooser->ChoseWaterBtn->isVisibleTo(chooser));
        ClickRowOf(*chooser, Well);
        QTest::mouseClick(chooser->ChoseWaterBtn, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TFeeSludgeFrame>(), editor);
        EXPECT_EQ(editor->WaterGrid->ShownElements().size(), 1u);
    }
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // A well linked twice would give its id two times in the list, so this also proves that one
    // link was stored.
    EXPECT_EQ(
        CommittedText(
            S(R"(SELECT LIST("watersource_id") FROM "fee_sludge_to_watersource" WHERE "sludge_id"=%1)").arg(Outlet)),
        QString::number(Well));
}

TEST_F(WaterScreens, IntakeRecordsRecountTheirPointsAndTheRegisterShowsTheFee)
{
    StartIn(2025);
    auto *list = dynamic_cast<TFeeWaterUseListFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Ewidencja poboru wody")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->AddBeanBtn->text(), S("Dodaj pobór"));

    // A purchase asks neither the purpose nor whether wastewater came of it.
    QTest::mouseClick(list->AddPurchaseBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeWaterUseFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Zakup wody"));
    // The purpose fields stay hidden for a purchase even after a point is chosen.
    PickByKeys(editor->FWaterSource, 0);
    EXPECT_FALSE(editor->FIsSludge->isVisibleTo(editor));
    EXPECT_FALSE(editor->FUnderwaterUse->button(0)->isVisibleTo(editor));
    // A point has been chosen, so closing asks first; No closes the editor without storing the
    // purchase.
    answers << mrNo;
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // An intake at the well for production: the well's totals follow at once.
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeWaterUseFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Pobór wody"));
    // For an intake the purpose buttons are hidden too until a groundwater point is chosen, and
    // they appear once Studnia is picked.
    EXPECT_FALSE(editor->FUnderwaterUse->button(0)->isVisibleTo(editor));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać ujęcie"));
    PickByKeys(editor->FWaterSource, editor->FWaterSource->findText(S("Studnia")));
    EXPECT_TRUE(editor->FUnderwaterUse->button(1)->isVisibleTo(editor));
    TypeNumber(editor->FMass, S("120"));
    ClickRadio(editor->FUnderwaterUse->button(1));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The totals are read from the point's own row, not from the record, so they show that saving
    // the intake recounted the point.
    EXPECT_EQ(PointMasses(Well), S("120.00/120.00"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeWaterUseListFrame>(), list);
    ASSERT_EQ(Rows(*list).size(), 1);
    // The database gave the record its id, so it is taken from the list, which holds that single
    // row.
    const int record = Rows(*list).front();
    // Button 1 of the purposes is shown as code b.
    EXPECT_EQ(Cell(*list, record, 4), S("kod b - produkcja"));

    // Moved to the spring: both points are recounted.
    ClickRowOf(*list, record);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeWaterUseFrame>();
    ASSERT_NE(editor, nullptr);
    // The 120 must leave the well and arrive at the spring. Recounting the new point alone would
    // leave 120.00 standing at the well.
    PickByKeys(editor->FWaterSource, editor->FWaterSource->findText(S("Źródło")));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(PointMasses(Well), S("0.00/0.00"));
    EXPECT_EQ(PointMasses(Spring), S("120.00/120.00"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // The register: nothing before a point is chosen, then the three purposes of groundwater.
    auto *fees = dynamic_cast<TWaterEwidenceFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Wykaz opłat za emisję")));
    ASSERT_NE(fees, nullptr);
    // With no point chosen the total reads zero and the grid has no rows.
    EXPECT_EQ(fees->FBilans->text(), S("0,00 zł"));
    EXPECT_EQ(fees->TechEvidenceGrid->rowCount(), 0);
    PickByKeys(fees->FWaterComboBox, fees->FWaterComboBox->findText(S("Źródło")));
    ASSERT_EQ(fees->TechEvidenceGrid->rowCount(), 3);
    // Row 1 is code b, the purpose picked for the intake. It carries the 120 moved to the spring,
    // and 2,00 agrees with the treatment factor from SetUp.
    EXPECT_EQ(fees->TechEvidenceGrid->item(1, 1)->text(), S("b"));
    EXPECT_EQ(fees->TechEvidenceGrid->item(1, 2)->text(), S("120,0000"));
    EXPECT_EQ(fees->TechEvidenceGrid->item(1, 3)->text(), S("2,00"));
    // The other two purposes have no intake, so the total equals the one quantity.
    EXPECT_EQ(fees->TotalsGrid->item(0, 0)->text(), S("120,0000"));
    // The unit is checked here and the amount is not; the river water test checks an exact fee.
    EXPECT_TRUE(fees->FBilans->text().endsWith(S(" zł")));
}

// River water of a department without its water authority has no regional
// factor: the register shows the fee as missing, never as 0. With the
// authority of Poznań chosen (factor 1.1, § 5 ust. 7 pkt 7 of Dz.U. 2023 poz.
// 2471): 1000 m³ for other purposes x 0.057 zł (§ 5 ust. 1 pkt 36 lit. b)
// x 1.1 = 62.70.
TEST_F(WaterScreens, RiverWaterWithoutItsRegionalFactorShowsTheFeeMissing)
{
    constexpr int River = 951013;
    // The authority is removed and the intake written before the program starts, so the first
    // register opened already lacks the factor.
    Execute({S(R"(UPDATE "department" SET "rzgw_id"=NULL WHERE "id"=%1)").arg(Department),
             S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", )"
               R"("name", "source_type", "treatment_type", "treatment_factor", "decision_required", "deleted") )"
               R"(VALUES (%1, %2, %3, %4, 0, 'Ujęcie z Warty', 1, 0, 1, 0, 0))")
                 .arg(River)
                 .arg(Company)
                 .arg(Department)
                 .arg(PeriodId(2025)),
             S(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", "use_type", "action", )"
               R"("is_sludge", "deleted") VALUES (951014, %1, 1000, '2025-03-01', 1, 0, 0, 0))")
                 .arg(River)});
    StartIn(2025);
    // The intake was inserted with SQL and not saved in an editor, so the point's total has to be
    // recalculated here.
    auto point = std::make_shared<TFeeWatersource>();
    point->Id = River;
    ConnectedDao().RecalcWatersourceMass(point);
    // Opens the register anew on each call. It returns text because ASSERT cannot be used where a
    // value is returned; a wrong row count then appears in the failed comparison.
    const auto shown = [this] {
        auto *fees = dynamic_cast<TWaterEwidenceFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Wykaz opłat za emisję")));
        if (!fees)
            return QString();
        PickByKeys(fees->FWaterComboBox, fees->FWaterComboBox->findText(S("Ujęcie z Warty")));
        // River water has two rows in the register, where the groundwater point had three.
        if (fees->TechEvidenceGrid->rowCount() != 2)
            return S("rows: %1").arg(fees->TechEvidenceGrid->rowCount());
        // Row 1 holds the purpose of the inserted use, and column 6 its fee; the total below the
        // grid is joined to it so both are checked at once.
        return fees->TechEvidenceGrid->item(1, 6)->text() + S(" / ") + fees->FBilans->text();
    };
    EXPECT_EQ(shown(), S("brak współczynnika / brak współczynnika"));
    Execute({S(R"(UPDATE "department" SET "rzgw_id"=(SELECT "id" FROM "fee_rzgw" WHERE "name"='RZGW w Poznaniu') )"
               R"(WHERE "id"=%1)")
                 .arg(Department)});
    // Another screen is opened in between, so the next call opens the register afresh after the
    // authority was set.
    OpenFromMenu(S("Firma"), S("Firmy"));
    EXPECT_EQ(shown(), S("62,70 / 62,70 zł"));
}

// Closing a record editor asks first while it holds a change, by each editor's
// rule: the intake record's editor counts a record without a point as changed
// and any point other than the stored one (none for a new record) as a change;
// the discharge editor counts no point as a change too, but a point chosen for
// a new record as none. Each case types and picks as the user does.
TEST_F(WaterScreens, TheRecordEditorsAskBeforeClosingByTheirOwnRuleOfAChange)
{
    // The stored quantities, 120 for the intake and 50 for the discharge, are the values a case
    // has to return to for no change to remain.
    constexpr int StoredIntake = 951031, SecondOutlet = 951022, StoredDischarge = 951041;
    Execute({S(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", "use_type", "action", )"
               R"("is_sludge", "deleted") VALUES (%1, %2, 120, '2025-03-01', 1, 0, 0, 0))")
                 .arg(StoredIntake)
                 .arg(Well),
             DischargePoint(SecondOutlet, "Wylot 2", WartaLake, 0, 2025),
             S(R"(INSERT INTO "fee_sludge_use" ("id", "sludge_id", "mass", "date", "deleted") )"
               R"(VALUES (%1, %2, 50, '2025-03-01', 0))")
                 .arg(StoredDischarge)
                 .arg(Outlet)});
    StartIn(2025);
    struct TCase
    {
        // Printed with a failed check, since all cases of a list run through the same lines.
        const char *what;
        bool stored;
        QStringList picks, masses; // points picked with the keys, then quantities typed in turn
        bool asks;
    };
    // One body serves both editors: the member pointers say which combo and number box to use, and
    // the editor's class is derived from the combo's pointer. An ASSERT in here ends that case and
    // the loop goes on.
    const auto run = [this](TBeanListFrame *list, int stored, const TCase &c, auto combo, auto mass) {
        using TEditor = std::remove_pointer_t<decltype(EditorOf(combo))>;
        if (c.stored) {
            ClickRowOf(*list, stored);
            QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        } else {
            QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        }
        auto *editor = this->template TopFrameAs<TEditor>();
        ASSERT_NE(editor, nullptr) << c.what;
        // The points are picked in turn, so Źródło followed by Studnia ends at the stored point.
        // findText compares whole texts, so Wylot does not match Wylot 2.
        for (const QString &point : c.picks)
            PickByKeys(editor->*combo, (editor->*combo)->findText(point));
        for (const QString &typed : c.masses)
            TypeNumber(editor->*mass, typed);
        // The editor's own verdict is checked before closing; the number of messages afterwards
        // shows that closing follows it.
        EXPECT_EQ(editor->IsModified(), c.asks) << c.what;
        // Emptied here so that the size after the click counts what closing asked and nothing
        // earlier.
        messages.clear();
        // No drops the change, so the stored record is the same for the next case.
        answers = {mrNo};
        QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
        EXPECT_EQ(messages.size(), c.asks ? 1 : 0) << c.what << ": " << messages.join(S("; ")).toStdString();
        EXPECT_EQ(this->template TopFrameAs<TEditor>(), nullptr) << c.what; // closed
        // A case that asks nothing leaves its answer unused, and it is removed here.
        answers.clear();
    };

    auto *intakes = dynamic_cast<TFeeWaterUseListFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Ewidencja poboru wody")));
    ASSERT_NE(intakes, nullptr);
    // In the first case the quantity is back at 0 and it still asks, because no point is chosen.
    // For the stored record 130 and then 120 returns to the stored value.
    const TCase intakeCases[] = {
        {"new, no point, a quantity typed and taken back", false, {}, {S("5"), S("0")}, true},
        {"new, a point chosen", false, {S("Studnia")}, {}, true},
        {"stored, a quantity typed and taken back", true, {}, {S("130"), S("120")}, false},
        {"stored, another point", true, {S("Źródło")}, {}, true},
        {"stored, another point and back", true, {S("Źródło"), S("Studnia")}, {}, false},
    };
    for (const TCase &c : intakeCases)
        run(intakes, StoredIntake, c, &TFeeWaterUseFrame::FWaterSource, &TFeeWaterUseFrame::FMass);

    auto *discharges =
        MenuTab<TFeeSludgeUseListFrame>(S("Opłaty (ścieki)"), S("Wprowadzanie ścieków"), S("Ewidencja zrzutu ścieków"));
    ASSERT_NE(discharges, nullptr);
    // A chosen point alone does not make a new discharge changed, unlike a new intake; with a
    // quantity of 5 beside it, closing asks.
    const TCase dischargeCases[] = {
        {"new, no point, a quantity typed and taken back", false, {}, {S("5"), S("0")}, true},
        {"new, a point chosen", false, {S("Wylot")}, {}, false},
        {"new, a point chosen and a quantity", false, {S("Wylot")}, {S("5")}, true},
        {"stored, another point", true, {S("Wylot 2")}, {}, true},
        {"stored, another point and back", true, {S("Wylot 2"), S("Wylot")}, {}, false},
    };
    for (const TCase &c : dischargeCases)
        run(discharges, StoredDischarge, c, &TFeeSludgeUseFrame::FSludgeCB, &TFeeSludgeUseFrame::FMass);
}

// A new discharge saved closes its editor: a second "Zapisz" used to
// overwrite the record just made, each with its success message.
TEST_F(WaterScreens, ANewDischargeSavedClosesItsEditorAndMakesOneRecord)
{
    StartIn(2025);
    auto *discharges =
        MenuTab<TFeeSludgeUseListFrame>(S("Opłaty (ścieki)"), S("Wprowadzanie ścieków"), S("Ewidencja zrzutu ścieków"));
    ASSERT_NE(discharges, nullptr);
    // Lists the quantities of the records not deleted, so an overwritten record would leave one
    // number instead of two.
    const auto records = [this] {
        return CommittedText(
            S(R"(SELECT LIST(CAST("mass" AS DECIMAL(18,1)), ' ') FROM "fee_sludge_use" WHERE "sludge_id"=%1 AND "deleted"=0)")
                .arg(Outlet));
    };
    // The second round has to open a new editor and add a record of its own.
    for (const char *typed : {"40", "25"}) {
        QTest::mouseClick(discharges->AddBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TFeeSludgeUseFrame>();
        ASSERT_NE(editor, nullptr);
        PickByKeys(editor->FSludgeCB, editor->FSludgeCB->findText(S("Wylot")));
        TypeNumber(editor->FMass, S(typed));
        // Toasts from earlier rounds stay in the list, so the count before the click is kept and
        // exactly one more is expected.
        const qsizetype saved = Toasts().count(S("Dane ewidencji zostały zapisane"));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(TopFrameAs<TFeeSludgeUseFrame>(), nullptr) << typed; // closed
        EXPECT_EQ(Toasts().count(S("Dane ewidencji zostały zapisane")), saved + 1) << typed;
    }
    EXPECT_EQ(records(), S("40.0 25.0"));
    // The total on the discharge point follows both saves: 40 + 25 = 65.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("mass" AS DECIMAL(18,1)) FROM "fee_sludge" WHERE "id"=%1)").arg(Outlet)),
              S("65.0"));
}

TEST_F(WaterScreens, ReceiversAreNamedOnceAndKeptWhileAPointUsesThem)
{
    StartIn(2025);
    auto *list = dynamic_cast<TFeeReceiverListFrame *>(OpenFromMenu(S("Opłaty (ścieki)"), S("Odbiorniki ścieków")));
    ASSERT_NE(list, nullptr);
    // The list shows both receivers even though they have the same name.
    EXPECT_EQ(Rows(*list), QList<int>({WartaRiver, WartaLake}));
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeReceiverFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy odbiornik"));
    struct TCase
    {
        const char *name;
        const char *message;
    };
    // No kind is clicked: the name's rules come first.
    const TCase refused[] = {
        {"  ", "Musisz podać nazwę zbiornika"},
        {" Warta ", "Istnieje już zbiornik o takiej nazwie"},
        {"Cybina", "Musisz wybrać typ zbiornika"},
    };
    // A refused save leaves the editor open, so each name is typed into the same one.
    for (const TCase &c : refused) {
        Type(editor->FName, S(c.name));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.name;
    }
    // The one rule still broken is now met, and the button's id 0 is the kind stored.
    ClickRadio(editor->FKind->button(0));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(
        CommittedText(S(R"(SELECT "kind" FROM "fee_receiver" WHERE "name"='Cybina' AND "company_id"=%1)").arg(Company)),
        S("0"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // The river takes the outlet's wastewater: it stays.
    ClickRowOf(*list, WartaRiver);
    // A Yes is queued for the question about deleting, so it is the use by the outlet that keeps
    // the river and not the answer.
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć odbiornika użytego we wprowadzaniu ścieków lub wodach opadowych"));
    EXPECT_TRUE(Rows(*list).contains(WartaRiver));
    // No discharge point or rainwater area refers to the lake, so the same Yes removes it.
    ClickRowOf(*list, WartaLake);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(Rows(*list).contains(WartaLake));
}

TEST_F(WaterScreens, ARainwaterAreaIsRefusedInTheRulesOrderAndItsFeeSummed)
{
    // This test runs in 2018, so the area's dates and the rate in the summary belong to that year.
    StartIn(2018);
    auto *list = MenuTab<TFeeRainwaterAreaListFrame>(S("Opłaty (ścieki)"), S("Wody opadowe"), S("Lista terenów"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeRainwaterAreaFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy teren"));
    // The box for having no permit is disabled until a permit is marked as required.
    EXPECT_FALSE(editor->FNoDecision->isEnabled());
    // Returns the message of a refused save. Each step below mends what the last message named, so
    // the messages show the order of the rules; the save that succeeds is checked in the database
    // instead.
    const auto save = [&] {
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        return LastMessage();
    };
    EXPECT_EQ(save(), S("Należy podać nazwę terenu."));
    Type(editor->FName, S("Parking"));
    EXPECT_EQ(save(), S("Należy podać pole powierzchni."));
    TypeNumber(editor->FArea, S("1000"));
    EXPECT_EQ(save(), S("Należy wybrać rodzaj terenu"));

    // The kind picked in its chooser with the keys.
    QTest::mouseClick(editor->ChooseKindBtn, Qt::LeftButton);
    auto *kinds = TopFrameAs<TFeeRainwaterChoiseFrame>();
    ASSERT_NE(kinds, nullptr);
    ASSERT_GT(kinds->KindTree->topLevelItemCount(), 0);
    // The name is kept before the chooser closes, to compare it with the one the editor shows.
    const QString firstKind = kinds->KindTree->topLevelItem(0)->text(0);
    kinds->KindTree->setFocus();
    QTest::keyClick(kinds->KindTree, Qt::Key_Down);
    // If the Down key left no item both current and selected, the first kind is set directly,
    // because firstKind is what the editor has to show.
    if (!kinds->KindTree->currentItem() || !kinds->KindTree->currentItem()->isSelected())
        kinds->KindTree->setCurrentItem(kinds->KindTree->topLevelItem(0));
    QTest::keyClick(kinds->KindTree, Qt::Key_Return);
    ASSERT_EQ(TopFrameAs<TFeeRainwaterAreaFrame>(), editor);
    EXPECT_EQ(editor->FKind->text(), firstKind);

    PickByKeys(editor->FDepartment, editor->FDepartment->findText(S("Sortownia Swarzędz")));
    EXPECT_EQ(save(), S("Należy wybrać odbiornik."));
    PickByKeys(editor->FReceiver, 0);
    // Requiring a permit enables the box for having none, and saving with neither a permit nor
    // that box is refused.
    ClickRadio(editor->FDecisionRequired);
    EXPECT_TRUE(editor->FNoDecision->isEnabled());
    EXPECT_EQ(save(), S("Należy wybrać pozwolenie"));
    // With no permit to name, the permit list is disabled.
    ClickRadio(editor->FNoDecision);
    EXPECT_FALSE(editor->FDecision->isEnabled());
    // Unticking the requirement unticks and disables "Brak pozwolenia".
    ClickRadio(editor->FDecisionRequired);
    EXPECT_FALSE(editor->FNoDecision->isChecked());
    EXPECT_FALSE(editor->FNoDecision->isEnabled());
    // A new area needs its first day of use.
    EXPECT_EQ(save(), S("Należy wybrać początkową datę użytkowania"));
    // The end is one day before the start, 31 December 2017 against 1 January 2018, which is just
    // enough to be refused.
    TypeDate(editor->FStartDate, S("01012018"));
    TypeDate(editor->FEndDate, S("31122017"));
    EXPECT_EQ(save(), S("Data początkowa nie może być późniejsza, niż data końcowa"));
    // An area may have no last day: once the end is cleared the save goes through.
    QTest::mouseClick(editor->ClearEndDate, Qt::LeftButton);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // A count of 1 also shows that none of the refused saves stored anything.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "fee_rainwater_area" WHERE "name"='Parking')")), S("1"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // A second area of the same name is refused.
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeRainwaterAreaFrame>();
    ASSERT_NE(editor, nullptr);
    // Just the name is typed. The message is about the name and not the empty area, so the check
    // for a repeated name comes before the area's.
    Type(editor->FName, S("Parking"));
    EXPECT_EQ(save(), S("Istnieje już teren o takiej nazwie."));
    // The typed name is a change, so closing asks, and No drops the second area.
    answers << mrNo;
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // The summary: the area in use the whole year, with its rate of 2018.
    auto *summary =
        MenuTab<TRainwaterFeeSummaryFrame>(S("Opłaty (ścieki)"), S("Wody opadowe"), S("Wykaz opłat za emisję"));
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->RainwaterFeeGrid->rowCount(), 1);
    EXPECT_EQ(summary->RainwaterFeeGrid->item(0, 1)->text(), S("Parking"));
    EXPECT_EQ(summary->RainwaterFeeGrid->item(0, 3)->text(), S("1000,0"));
    EXPECT_EQ(summary->RainwaterFeeGrid->horizontalHeaderItem(6)->text(), S("Opłata\nroczna [zł]"));
    const double rate = summary->RainwaterFeeGrid->item(0, 5)->text().replace(',', '.').toDouble();
    EXPECT_GT(rate, 0);
    // With a single area the total equals the fee in its row.
    EXPECT_EQ(summary->FBilans->text(), summary->RainwaterFeeGrid->item(0, 6)->text() + S(" zł"));
}

TEST_F(WaterScreens, CopiedDischargePointsTakeTheSameNamedWaterPointsOfTheYear)
{
    // 2024: a well of the same name as this year's and the outlet that returns its water.
    constexpr int OldWell = 951031;
    // The old outlet has an id and a name of its own, so its copy in 2025 can be found by the name
    // and the period.
    constexpr int OldOutlet = 951032;
    Execute({S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", )"
               R"("name", "source_type", "treatment_type", "treatment_factor", "decision_required", "deleted") )"
               R"(VALUES (%1, %2, %3, %4, 0, 'Studnia', 0, 0, 2, 0, 0))")
                 .arg(OldWell)
                 .arg(Company)
                 .arg(Department)
                 .arg(PeriodId(2024)),
             DischargePoint(OldOutlet, "Wylot 2024", WartaRiver, 1, 2024),
             S(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") VALUES (951033, %1, )"
               R"(%2))")
                 .arg(OldOutlet)
                 .arg(OldWell)});
    StartIn(2025);
    auto *list =
        MenuTab<TFeeSludgeListFrame>(S("Opłaty (ścieki)"), S("Wprowadzanie ścieków"), S("Punkty zrzutu ścieków"));
    ASSERT_NE(list, nullptr);
    // The copy runs from 2024 into 2025, the year the program was started in.
    CopyFrom(list->MoveFromPreviousBtn, S("2024"));
    EXPECT_EQ(LastMessage(), S("Przeniesiono 1 punkt"));
    // The list now holds the outlet of SetUp and the copied one.
    EXPECT_EQ(Rows(*list).size(), 2);
    // The outlet of 2024 keeps its link to the old well, so the query is limited to 2025. The copy
    // must point to this year's Studnia, found by its name, and not to the well of 2024.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(l."watersource_id") FROM "fee_sludge_to_watersource" l JOIN "fee_sludge" )"
                              R"(s ON s."id"=l."sludge_id" WHERE s."name"='Wylot 2024' AND s."period_id"=%1)")
                                .arg(PeriodId(2025))),
              QString::number(Well));

    // A year without water points copies none.
    auto *points = dynamic_cast<TFeeWaterSourceListFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Ujęcia wody")));
    ASSERT_NE(points, nullptr);
    // No row was written for 2023, so the message reports zero and the list keeps its two points.
    CopyFrom(points->MoveFromPreviousBtn, S("2023"));
    EXPECT_EQ(LastMessage(), S("Przeniesiono 0 ujęć"));
    EXPECT_EQ(Rows(*points), QList<int>({Well, Spring}));
}

TEST_F(WaterScreens, AWaterPointTakesTheTreatmentOfItsWaterAndItsPermitsOnlyWhileOneIsRequired)
{
    constexpr int WaterLaw = 951041;
    // The permit is valid through the whole of 2025. The link between outlet and spring is there
    // for the deletion at the end of the test.
    Execute({S(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "kind", "from_date", "expire_date", )"
               R"("deleted") VALUES (%1, %2, 'PW-1/2025', 2, '2025-01-01', '2025-12-31', 0))")
                 .arg(WaterLaw)
                 .arg(Company),
             // The well has intake with a permit counted: its kind of water stays.
             S(R"(UPDATE "fee_watersource" SET "mass"=5 WHERE "id"=%1)").arg(Well),
             S(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") VALUES (951042, %1, )"
               R"(%2))")
                 .arg(Outlet)
                 .arg(Spring)});
    StartIn(2025);
    auto *list = dynamic_cast<TFeeWaterSourceListFrame *>(OpenFromMenu(S("Opłaty (woda)"), S("Ujęcia wody")));
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Well);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeWaterSourceFrame>();
    ASSERT_NE(editor, nullptr);
    // The well is groundwater, so the button for flowing water is one of the kinds it may no
    // longer change to.
    EXPECT_FALSE(editor->FSourceType->button(1)->isEnabled());
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeWaterSourceFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowe ujęcie"));
    // The name is asked for before the department, and each message appears while the later rule
    // is still broken too.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać nazwę ujęcia"));
    Type(editor->FName, S("Pobor z Cybiny"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział"));
    PickByKeys(editor->FDepartment, editor->FDepartment->findText(S("Sortownia Swarzędz")));
    // Flowing water: the surface water's methods, stored with 5 added.
    ClickRadio(editor->FSourceType->button(1));
    EXPECT_FALSE(editor->FTreatmentType1->button(0)->isVisibleTo(editor));
    ASSERT_TRUE(editor->FTreatmentType2->button(1)->isVisibleTo(editor));
    // Button 1 is stored as 1 + 5 = 6, the second value in the text expected below.
    ClickRadio(editor->FTreatmentType2->button(1));
    // A permit, picked in the permit chooser.
    ClickTab(editor->Pager, S("Decyzje"));
    // The grid of permits stays hidden until a permit is marked as required.
    EXPECT_FALSE(editor->DecisionGrid->isVisibleTo(editor));
    ClickRadio(editor->FDecisionRequired);
    ASSERT_TRUE(editor->DecisionGrid->isVisibleTo(editor));
    QTest::mouseClick(editor->DecisionGrid->AddBtn, Qt::LeftButton);
    auto *permits = TopFrameAs<TFeeDecisionListFrame>();
    ASSERT_NE(permits, nullptr);
    ClickRowOf(*permits, WaterLaw);
    QTest::mouseClick(permits->ChoseFeeDecisionBtn, Qt::LeftButton);
    // Choosing a permit closes the chooser and returns to the same editor, now with one permit in
    // the grid.
    ASSERT_EQ(TopFrameAs<TFeeWaterSourceFrame>(), editor);
    EXPECT_EQ(editor->DecisionGrid->ShownElements().size(), 1u);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    const QString point = CommittedText(S(R"(SELECT "id" FROM "fee_watersource" WHERE "name"='Pobor z Cybiny')"));
    ASSERT_FALSE(point.isEmpty());
    // Reads the point again on each call: kind of water, treatment, factor and number of linked
    // permits. The id fills both places marked %1.
    const auto stored = [&] {
        return CommittedText(
            S(R"(SELECT "source_type" || '|' || "treatment_type" || '|' || CAST("treatment_factor" AS DECIMAL(9,2)) )"
              R"(|| '|' || (SELECT COUNT(*) FROM "fee_watersource_to_dec" WHERE "watersource_id"=%1) FROM )"
              R"("fee_watersource" WHERE "id"=%1)")
                .arg(point));
    };
    // Flowing water is 1, the method 6, the factor 2.00, and one permit is linked.
    EXPECT_EQ(stored(), S("1|6|2.00|1"));

    // Sea water: no method, code 0 and factor 2; no permit required: none kept.
    ClickTab(editor->Pager, S("Ogólne dane"));
    // The editor stays open after saving, so the same point is changed from flowing water to sea
    // water.
    ClickRadio(editor->FSourceType->button(3));
    EXPECT_FALSE(editor->FTreatmentType1->button(0)->isVisibleTo(editor));
    EXPECT_FALSE(editor->FTreatmentType2->button(0)->isVisibleTo(editor));
    ClickTab(editor->Pager, S("Decyzje"));
    // This second click unticks the box, and saving then has to remove the link stored before,
    // which makes the last number 0.
    ClickRadio(editor->FDecisionRequired);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(stored(), S("3|0|2.00|0"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    // The spring gives the outlet its water: deleting it asks twice, and No keeps it.
    ClickRowOf(*list, Spring);
    // The first answer is for the ordinary question and the second for the warning about the
    // outlet. They are taken in the order queued.
    answers << mrYes << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("UWAGA!!! To ujęcie wody jest użyte w punkcie zrzutu ścieków. Czy na pewno usunąć?"));
    EXPECT_TRUE(Rows(*list).contains(Spring));
    // With Yes to both questions the spring is deleted although the outlet is linked to it.
    answers << mrYes << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(Rows(*list).contains(Spring));
}

} // namespace
