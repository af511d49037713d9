// The entries of a sewage-sludge card of "Sortownia Swarzędz": produced
// sludge (230) and sludge applied on a parcel chosen in the parcel list (70)
// with its transfer card (231), opened from the card's page "Stosowanie",
// and the card's tests (302, 233) on its page "Badania", typed into as a
// user does.
#include "CommunalScreenFixture.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "CommunalFields.h"
#include "ExcelExportUnit.h"
#include "KekosDoseUnit.h"
#include "KekosElementUnit.h"
#include "KekosProbeUnit.h"
#include "KekosUnit.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEditMassUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainUnit.h"
#include "NavigationUnit.h"
#include "PreviewTexts.h"
#include "SoilUnit.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

constexpr int ParcelOwner = 960501;
constexpr int Parcel = 960511;
constexpr int Card = 960531;

class KekosEntries : public CommunalScreenTest
{
protected:
    // A card of 2018 with one sludge test and a parcel of Jan Rolnik in Swarzędz.
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        AddParcelOwner(ParcelOwner);
        AddParcel(Parcel, ParcelOwner);
        Execute({S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("salmonella", "deleted") VALUES (%1, 'KOS/5/2018', %2, %3, 3952, 1, 0))")
                     .arg(Card)
                     .arg(Department)
                     .arg(PeriodId(2018)),
                 S(R"(INSERT INTO "kekos_probe" ("id", "kekos_id", "date", "number", "dry_mass", "salmonella", )"
                   R"("cadmium", "deleted") VALUES (960541, %1, '2018-03-01', 'B-1', 20, 1, 10, 0))")
                     .arg(Card)});
    }
    void StartWithLock(const QString &lock)
    {
        Execute({S(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='%1' WHERE "id"=%2)")
                     .arg(lock)
                     .arg(Department)});
        StartIn(2018);
    }
    // "Oczyszczalnia" -> "Karty ewidencji KOŚ", the card's row and "Edytuj".
    TKekosFrame *OpenCard()
    {
        auto *list = dynamic_cast<TKekosListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Karty ewidencji KOŚ")));
        if (!list || !ClickRowOf(*list, Card))
            return nullptr;
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TKekosFrame>();
    }
    QString Save(TBeanEditFrame *editor)
    {
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        return LastMessage();
    }
    static void TypeDate(QDateEdit *box, const QString &digits)
    {
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        box->setCurrentSectionIndex(0);
        QTest::keyClicks(box, digits);
    }
    // A choice made with the keyboard: the box focused and the space bar pressed.
    static void Press(QAbstractButton *button)
    {
        QApplication::setActiveWindow(button->window());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    static void ClickButtonOf(QButtonGroup *group, int id) { Press(group->button(id)); }
    static bool TabShown(QTabWidget *pager, const QString &caption)
    {
        for (int i = 0; i < pager->count(); ++i)
            if (pager->tabText(i) == caption)
                return pager->isTabVisible(i);
        return false;
    }
    // "Stosowanie" of the card: 10 Mg for land adjustment (always with a
    // transfer card) on the parcel chosen in the parcel list.
    TKekosElementManageFrame *NewApplication(TKekosFrame *card)
    {
        Click(card->KekosElementReceivedButton);
        auto *applied = TopFrameAs<TKekosElementManageFrame>();
        if (!applied)
            return nullptr;
        Retype(applied->FMass, S("10"));
        ClickButtonOf(applied->FPurpose, 4);
        Click(applied->ChooseSoilBtn);
        auto *chooser = TopFrameAs<TSoilListFrame>();
        if (!chooser || !ClickRowOf(*chooser, Parcel))
            return nullptr;
        Click(chooser->SoilChooseBtn);
        return TopFrameAs<TKekosElementManageFrame>();
    }
    void ShowPage(QTabWidget *pager, const QString &caption)
    {
        QTabBar *tabs = pager->tabBar();
        for (int i = 0; i < pager->count(); ++i)
            if (pager->tabText(i) == caption)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    }
    static void ClickTableRow(QTableWidget *grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
    }
    // A partial transfer added on page "Przekazania" (frame 83), confirmed.
    void AddTransfer(TKekosElementManageFrame *applied, const QString &mass, const QString &date = {})
    {
        Click(applied->AddKpoElementBtn);
        auto *transfer = TopFrameAs<TKpoEditMassFrame>();
        ASSERT_NE(transfer, nullptr);
        if (!date.isEmpty())
            TypeDate(transfer->FDate, date);
        Retype(transfer->FMass, mass);
        Click(transfer->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    }
    // A soil test of the parcel, pH 7 and no metals.
    void AddSoilProbe()
    {
        Execute({S(R"(INSERT INTO "soil_probe" ("id", "soil_id", "date", "number", "ph", "deleted") )"
                   R"(VALUES (960552, %1, '2018-02-01', 'G-1', 7, 0))")
                     .arg(Parcel)});
    }
    // The first test of a list chosen with the keys, as a user does.
    static void ChooseFirst(QComboBox *tests)
    {
        tests->setFocus();
        if (tests->currentIndex() < 0)
            QTest::keyClick(tests, Qt::Key_Down);
        ASSERT_EQ(tests->currentIndex(), 0);
    }
    // The dose frame opened from the entry, both tests chosen, its mass typed
    // and confirmed.
    void ConfirmDose(TKekosElementManageFrame *applied, const QString &mass)
    {
        Click(applied->CalculateDoseBtn);
        auto *dose = TopFrameAs<TKekosElementDoseFrame>();
        ASSERT_NE(dose, nullptr);
        ChooseFirst(dose->FKekosProbe);
        ChooseFirst(dose->FSoilProbe);
        Retype(dose->FMass, mass);
        Click(dose->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    }
    QString Entries(const QString &columns)
    {
        return CommittedText(S(R"(SELECT LIST("v", ';') FROM (SELECT %1 AS "v" FROM "kekos_element" )"
                               R"(WHERE "kekos_id"=%2 ORDER BY "id"))")
                                 .arg(columns)
                                 .arg(Card));
    }
};

TEST_F(KekosEntries, ProducedAndAppliedSludgeAreStoredWithTheTransferCardAndListedWithTheBalance)
{
    AddSoilProbe();
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    // A stored card opens on its entries.
    EXPECT_EQ(card->Pager->currentIndex(), 0);
    EXPECT_EQ(Rows(card->KekosElementListGrid), 0);

    Click(card->KekosElementProduceButton);
    auto *produced = TopFrameAs<TKekosElementProducedFrame>();
    ASSERT_NE(produced, nullptr);
    // The new entry's date shows, also when it is the period's first day.
    EXPECT_EQ(produced->FDate->text(), produced->FDate->date().toString(S("dd.MM.yyyy")));
    EXPECT_EQ(produced->FDate->date().year(), 2018);
    EXPECT_EQ(Save(produced), S("Masa musi być większa niż 0"));
    // a slip of the keyboard, and a dry mass above the mass, are refused
    Retype(produced->FProducedMass, S("999999999999"));
    EXPECT_EQ(Save(produced), S("Masa nie może przekraczać 999 999 Mg"));
    Retype(produced->FProducedMass, S("12,5"));
    Retype(produced->FProducedDryMass, S("13"));
    EXPECT_EQ(Save(produced), S("Sucha masa nie może być większa od masy"));
    Retype(produced->FProducedDryMass, S("3"));
    Save(produced);
    EXPECT_EQ(
        Entries(S(
            R"("type" || '|' || CAST("produced_mass" AS NUMERIC(18, 4)) || '|' || CAST("dry_produced_mass" AS NUMERIC(18, 4)))")),
        S("1|12.5000|3.0000"));
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    if (TopFrameAs<TKekosElementProducedFrame>())
        Click(produced->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);

    Click(card->KekosElementReceivedButton);
    auto *applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    // Each step mends the previous refusal and meets the next one.
    EXPECT_EQ(Save(applied), S("Masa musi być większa niż 0"));
    Retype(applied->FMass, S("10"));
    Retype(applied->FDryMass, S("2,5"));
    EXPECT_EQ(Save(applied), S("Należy wybrać cel stosowania osadów"));
    // Crops need no transfer card until one is asked for; reclamation always has one.
    ClickButtonOf(applied->FPurpose, 0);
    EXPECT_FALSE(TabShown(applied->Pager, S("KPO")));
    EXPECT_TRUE(applied->FShowKpo->isVisibleTo(applied));
    Press(applied->FShowKpo);
    EXPECT_TRUE(TabShown(applied->Pager, S("KPO")));
    Press(applied->FShowKpo);
    EXPECT_FALSE(TabShown(applied->Pager, S("KPO")));
    ClickButtonOf(applied->FPurpose, 3);
    EXPECT_EQ(applied->FPurpose->button(3)->text(), S("4 - rekultywacja terenów"));
    EXPECT_TRUE(TabShown(applied->Pager, S("KPO")));
    EXPECT_TRUE(RadioRowWidget(applied->FReclamation)->isVisibleTo(applied));
    ClickButtonOf(applied->FReclamation, 0);
    EXPECT_EQ(Save(applied), S("Należy wybrać miejsce stosowania osadów"));

    // The parcel list as a chooser: no "Usuń", a double click chooses.
    Click(applied->ChooseSoilBtn);
    auto *chooser = TopFrameAs<TSoilListFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->SoilChooseBtn->isVisibleTo(chooser));
    EXPECT_FALSE(chooser->DeleteBeanBtn->isVisibleTo(chooser));
    messages.clear();
    Click(chooser->SoilChooseBtn);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć działkę na liście"));
    ASSERT_TRUE(ClickRowOf(*chooser, Parcel));
    Click(chooser->SoilChooseBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    EXPECT_EQ(applied->FContrahent->text(), S("Rolnik"));
    EXPECT_TRUE(MemoEditText(applied->FDest).startsWith(S("Działka nr: D-12\nObręb: O-3\n")));

    // The dose of the parcel: the card's test chosen with the keys and confirmed.
    Click(applied->CalculateDoseBtn);
    auto *dose = TopFrameAs<TKekosElementDoseFrame>();
    ASSERT_NE(dose, nullptr);
    EXPECT_EQ(dose->FPurposeL->text(), S("rekultywacja terenów na cele rolne"));
    // no dose before both tests are chosen, and none confirmed
    for (QLabel *year : dose->FYearL)
        EXPECT_EQ(year->text(), S("-"));
    messages.clear();
    Click(dose->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać badanie osadu ściekowego"));
    dose->FKekosProbe->setFocus();
    QTest::keyClick(dose->FKekosProbe, Qt::Key_Down);
    ASSERT_EQ(dose->FKekosProbe->currentIndex(), 0);
    Click(dose->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać badanie gleby"));
    ASSERT_EQ(TopFrameAs<TKekosElementDoseFrame>(), dose);
    dose->FSoilProbe->setFocus();
    QTest::keyClick(dose->FSoilProbe, Qt::Key_Down);
    ASSERT_EQ(dose->FSoilProbe->currentIndex(), 0);
    // Group A, 9 Mg of dry matter per hectare over three years (3, 6 and 9
    // a year), 18 Mg on the parcel of 2 ha: 100 Mg of a sludge of 20 % dry
    // matter (20 Mg) is too much.
    EXPECT_EQ(dose->FYearL[2]->text(), S("9,0000"));
    Retype(dose->FMass, S("100"));
    Click(dose->SaveBeanBtn);
    EXPECT_EQ(LastMessage(),
              S("Sucha masa osadu (20,0000 Mg) przekracza dopuszczalną dawkę dla działki (18,0000 Mg s.m.)"));
    ASSERT_EQ(TopFrameAs<TKekosElementDoseFrame>(), dose);
    Retype(dose->FMass, S("10"));
    Click(dose->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    // 10 Mg of a sludge of 20 % dry matter.
    EXPECT_EQ(applied->FDryMass->value(), 2);

    // An outside carrier chosen, then own transport: the card keeps no carrier.
    ClickButtonOf(applied->FTransport, 2);
    ChooseInLookup(applied->Transport->FSearchTransport, S("Roln"), S("Rolnik"), TListChoice::DownReturn);
    ASSERT_EQ(applied->Transport->Carriers.size(), 1U);
    ASSERT_EQ(applied->Transport->Carriers[0]->Id, ParcelOwner);
    ClickButtonOf(applied->FTransport, 0);
    applied->FOwnCarNumber->setFocus();
    QTest::keyClicks(applied->FOwnCarNumber->lineEdit(), S("PO 12345"));
    Save(applied);
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    const QString entry = Entries(S(R"("type" || '|' || "purpose" || '|' || "reclamation" || '|' || "soil_id" )"
                                    R"(|| '|' || "contrahent_id" || '|' || CAST("manage_mass" AS NUMERIC(18, 4)))"));
    EXPECT_EQ(Entries(S(R"("kekos_probe_id")")), S("960541"));
    // The produced entry names no parcel: only the application is listed.
    EXPECT_EQ(entry, S("2|4|0|%1|%2|10.0000").arg(Parcel).arg(ParcelOwner));
    // The card numbered by kind 1, issued to the parcel's owner, with the entry.
    const QString kpo = CommittedText(
        S(R"(SELECT k."kpo_origin" || '|' || k."contrahent_id" || '|' || k."transport_type" || '|' || )"
          R"(k."car_number_names" || '|' || (SELECT COUNT(*) FROM "contrah_to_kpo" c WHERE c."kpo_id"=k."id") || '|' )"
          R"(|| CHAR_LENGTH(TRIM(k."number")) AS "v" FROM "kekos_element" e JOIN "kpo" k ON k."id"=e."kpo_id" )"
          R"(WHERE e."kekos_id"=%1 AND e."type"=2)")
            .arg(Card));
    EXPECT_TRUE(kpo.startsWith(S("8|%1|0|PO 12345|0|").arg(ParcelOwner))) << kpo.toStdString();
    EXPECT_FALSE(kpo.endsWith(S("|0")));
    // Stored, the card stays: the box that asked for one goes.
    EXPECT_TRUE(TabShown(applied->Pager, S("KPO")));
    if (TopFrameAs<TKekosElementManageFrame>())
        Click(applied->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);

    // Both entries listed, with the sum row and the balance 12,5 - 10.
    ASSERT_EQ(Rows(card->KekosElementListGrid), 2);
    EXPECT_EQ(Cell(card->KekosElementListGrid, 1, TKekosFrame::kcOwner), S("Rolnik"));
    EXPECT_EQ(Cell(card->KekosElementListGrid, 1, TKekosFrame::kcPurpose), S("4"));
    EXPECT_EQ(card->BilansLabel->text(), S("2,5000"));
    // Only the applications: the sum row adds what is shown.
    Click(card->AppliedFilter);
    EXPECT_EQ(Rows(card->KekosElementListGrid), 1);

    // Deleting the application takes its transfer card, in one write.
    ClickRow(card->KekosElementListGrid, 0);
    messages.clear();
    answers = {mrYes};
    Click(card->DeleteEntryBtn);
    EXPECT_EQ(LastMessage().left(38), S("Czy na pewno usunąć stosowanie z dnia "));
    EXPECT_EQ(CommittedText(S(R"(SELECT e."deleted" || '|' || k."deleted" AS "v" FROM "kekos_element" e JOIN "kpo" k )"
                              R"(ON k."id"=e."kpo_id" WHERE e."kekos_id"=%1 AND e."type"=2)")
                                .arg(Card)),
              S("-1|-1"));
    Click(card->ClearTypeFilterBtn);
    EXPECT_EQ(Rows(card->KekosElementListGrid), 1);
}

// A second application on a parcel that took 4 Mg of dry matter on 4 May:
// the dose left is what the limits allow less the first, whether the second
// is of the same day or of the next.
TEST_F(KekosEntries, ASecondApplicationTakesOnlyWhatTheFirstLeft)
{
    // Land adjustment (group C, light soil): cadmium at most 3 mg/kg of soil.
    // D = (3 - 2.978) mg/kg x 3,000,000 kg of soil per ha / 10 mg/kg of sludge
    //   = 6,600 kg = 6.6 Mg per ha, below D3 = 45 and a year's 15 Mg per ha:
    // the parcel of 2 ha takes 13.2 Mg, of which 13.2 - 4 = 9.2 Mg are left.
    // The test's 20 % of dry matter: 46 Mg of sludge are 9.2 Mg, 50 Mg are 10.
    Execute({S(R"(INSERT INTO "soil_probe" ("id", "soil_id", "date", "number", "ph", "cadmium", "deleted") )"
               R"(VALUES (960553, %1, '2018-02-01', 'G-8', 6.5, 2.978, 0))")
                 .arg(Parcel),
             S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "kekos_probe_id", "contrahent_id", )"
               R"("date", "manage_mass", "dry_manage_mass", "purpose", "type", "deleted") )"
               R"(VALUES (960563, %1, %2, 960541, %3, '2018-05-04', 20, 4, 5, 2, 0))")
                 .arg(Card)
                 .arg(Parcel)
                 .arg(ParcelOwner)});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    for (const char *date : {"04052018", "05052018"}) {
        SCOPED_TRACE(date);
        TKekosElementManageFrame *applied = NewApplication(card);
        ASSERT_NE(applied, nullptr);
        TypeDate(applied->FDate, S(date));
        Click(applied->CalculateDoseBtn);
        auto *dose = TopFrameAs<TKekosElementDoseFrame>();
        ASSERT_NE(dose, nullptr);
        ChooseFirst(dose->FKekosProbe);
        ChooseFirst(dose->FSoilProbe);
        // The first application is in the year's history: 4 Mg, 2 Mg per ha.
        EXPECT_EQ(dose->FUsageSoilL[0]->text(), S("4,0000"));
        EXPECT_EQ(dose->FUsageL[0]->text(), S("2,0000"));
        Retype(dose->FMass, S("50"));
        messages.clear();
        Click(dose->SaveBeanBtn);
        EXPECT_EQ(TopFrameAs<TKekosElementDoseFrame>(), dose);
        EXPECT_EQ(LastMessage(), S("Sucha masa osadu (10,0000 Mg) przekracza dawkę, którą działka może jeszcze "
                                   "przyjąć (9,2000 Mg s.m.): z dopuszczalnych 13,2000 Mg s.m. zastosowano już "
                                   "4,0000 Mg s.m."));
        Retype(dose->FMass, S("46"));
        Click(dose->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
        EXPECT_NEAR(applied->FDryMass->value(), 9.2, 1e-9);
        answers = {mrNo};
        Click(applied->CloseBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    }
}

// Before 2015 the purposes stood in another order: land reclamation was the second.
// The dose's information sheet from a stored application: refused until a soil
// test is chosen, then previewed with the dose the frame shows.
TEST_F(KekosEntries, TheDoseSheetPrintsTheDoseShown)
{
    // Soil cadmium 0,98 of its 1 leaves room for 6 Mg of the test's 10 mg/kg.
    Execute({S(R"(INSERT INTO "soil_probe" ("id", "soil_id", "date", "number", "ph", "cadmium", "deleted") )"
               R"(VALUES (960551, %1, '2018-02-01', 'G-7', 6.5, 0.98, 0))")
                 .arg(Parcel),
             S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "kekos_probe_id", "contrahent_id", )"
               R"("date", "manage_mass", "dry_manage_mass", "purpose", "type", "deleted") )"
               R"(VALUES (960562, %1, %2, 960541, %3, '2018-05-04', 10, 2, 1, 2, 0))")
                 .arg(Card)
                 .arg(Parcel)
                 .arg(ParcelOwner)});
    QStringList shown;
    const std::shared_ptr<void> restore = CapturePreviewTexts(shown);
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(Rows(card->KekosElementListGrid), 1);
    ClickRow(card->KekosElementListGrid, 0);
    Click(card->EditEntryBtn);
    auto *applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    Click(applied->CalculateDoseBtn);
    auto *dose = TopFrameAs<TKekosElementDoseFrame>();
    ASSERT_NE(dose, nullptr);
    EXPECT_EQ(dose->PrintBtn->text(), S("Drukuj informację..."));
    EXPECT_EQ(dose->PrintBtnStyle, 1);
    ASSERT_EQ(dose->FKekosProbe->currentIndex(), 0);
    messages.clear();
    Click(dose->PrintBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać badanie gleby"));
    EXPECT_TRUE(shown.isEmpty());

    dose->FSoilProbe->setFocus();
    QTest::keyClick(dose->FSoilProbe, Qt::Key_Down);
    ASSERT_EQ(dose->FSoilProbe->currentIndex(), 0);
    // A test chosen is a change to confirm: the sheet's button is not the one to press.
    EXPECT_EQ(dose->PrintBtnStyle, 1);
    EXPECT_EQ(dose->FYearL[0]->text(), S("3,0000"));
    EXPECT_EQ(dose->FYearL[1]->text(), S("6,0000"));
    EXPECT_EQ(dose->FYearL[2]->text(), S("0,0000"));
    messages.clear();
    Click(dose->PrintBtn);
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    EXPECT_TRUE(dose->PrintBtn->isEnabled());
    const QString sheet = shown[0];
    for (const QString &expected : {S("INFORMACJA"), S("dla działki nr: D-12"), S("B-1"), S("G-7"),
                                    S("dawki 6,00 Mg s.m./ha"), dose->FYearL[0]->text(), dose->FYearL[1]->text(),
                                    S("15,0000"), S("30,0000"), dose->MetalLabels[4][0]->text()})
        EXPECT_TRUE(sheet.contains(expected)) << expected.toStdString() << "\n" << sheet.toStdString();

    // Confirmed and opened again: plain at first, highlighted once a check finds nothing to confirm.
    Click(dose->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    Click(applied->CalculateDoseBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementDoseFrame>(), dose);
    EXPECT_EQ(dose->PrintBtnStyle, 1);
    Retype(dose->FMass, S("10"));
    EXPECT_EQ(dose->PrintBtnStyle, 2);
    Retype(dose->FMass, S("8"));
    EXPECT_EQ(dose->PrintBtnStyle, 1);
}

// "Export..." writes the entries shown with their kind, hidden again after;
// a dialog left without a name writes nothing.
TEST_F(KekosEntries, TheCardsExportWritesTheEntriesWithTheirKind)
{
    Execute({S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "date", "produced_mass", "dry_produced_mass", )"
               R"("type", "deleted") VALUES (960563, %1, '2018-04-02', 12.5, 3, 1, 0))")
                 .arg(Card),
             S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "contrahent_id", "date", )"
               R"("manage_mass", "dry_manage_mass", "purpose", "type", "deleted") )"
               R"(VALUES (960564, %1, %2, %3, '2018-05-04', 10, 2, 1, 2, 0))")
                 .arg(Card)
                 .arg(Parcel)
                 .arg(ParcelOwner)});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(Rows(card->KekosElementListGrid), 2);
    const auto chooser = KeoExportFileChooser();
    const TKeoGridExporter exporter = KeoGridExport();
    const std::shared_ptr<void> restore(nullptr, [&](void *) {
        KeoExportFileChooser() = chooser;
        KeoGridExport() = exporter;
    });
    int exports = 0;
    std::vector<TExcelExportParameters> exported;
    QString templateName;
    QStringList kinds;
    bool kindShown = false;
    KeoGridExport() = [&](const std::vector<TExcelExportParameters> &sheets, const QString &, const QString &name,
                          bool) {
        ++exports;
        exported = sheets;
        templateName = name;
        const TExportGrid &grid = *sheets[0].Grid;
        kindShown = !grid.IsColumnHidden(TKekosFrame::kcKind);
        for (int row = grid.FixedRowCount(); row < grid.RowCount(); ++row)
            kinds << grid.DisplayText(row, TKekosFrame::kcKind);
    };
    KeoExportFileChooser() = [] { return QString(); };
    Click(card->ExportKekosBtn);
    EXPECT_EQ(exports, 0);

    KeoExportFileChooser() = [] { return S("/tmp/kekos.xlsx"); };
    Click(card->ExportKekosBtn);
    ASSERT_EQ(exports, 1);
    EXPECT_EQ(exported[0].SheetName, S("Kekos"));
    EXPECT_EQ(templateName, S("kekos.xls"));
    EXPECT_EQ(exported[0].FirstRow, 3);
    EXPECT_EQ(exported[0].FirstColumn, 1);
    EXPECT_FALSE(exported[0].WithHeaderRows);
    EXPECT_EQ(exported[0].NumericColumns, (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_TRUE(kindShown);
    // The two entries and the sum row.
    EXPECT_EQ(kinds, (QStringList{S("Wytworzenie"), S("Stosowanie"), QString()}));
    EXPECT_EQ(card->KekosElementListGrid->ColumnWidth(TKekosFrame::kcKind), 0);

    // The spreadsheet itself is written.
    QTemporaryDir folder;
    const QString file = folder.filePath(S("kekos.xlsx"));
    KeoGridExport() = exporter;
    KeoExportFileChooser() = [file] { return file; };
    Click(card->ExportKekosBtn);
    EXPECT_TRUE(QFileInfo::exists(file)) << LastMessage().toStdString();
    EXPECT_EQ(card->KekosElementListGrid->ColumnWidth(TKekosFrame::kcKind), 0);
}

TEST_F(KekosEntries, ReclamationIsTheSecondPurposeBefore2015)
{
    Execute({S(R"(UPDATE "kekos" SET "period_id"=%1 WHERE "id"=%2)").arg(PeriodId(2013)).arg(Card)});
    StartIn(2013);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    Click(card->KekosElementReceivedButton);
    auto *applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->FPurpose->button(1)->text(), S("2 - rekultywacja terenów"));
    EXPECT_EQ(applied->FPurpose->button(3)->text(), S("4 - produkcja kompostu"));
    messages.clear();
    Press(applied->FPurpose->button(1));
    ASSERT_EQ(applied->FPurpose->checkedId(), 1);
    EXPECT_TRUE(TabShown(applied->Pager, S("KPO")));
    EXPECT_TRUE(RadioRowWidget(applied->FReclamation)->isVisibleTo(applied));
    // Compost needs no transfer card until one is asked for.
    Press(applied->FPurpose->button(3));
    EXPECT_FALSE(TabShown(applied->Pager, S("KPO")));
    EXPECT_FALSE(RadioRowWidget(applied->FReclamation)->isVisibleTo(applied));
}

TEST_F(KekosEntries, EntriesBeforeTheDepartmentsLockAreNeitherMadeNorRemoved)
{
    Execute({S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "date", "produced_mass", "type", "deleted") )"
               R"(VALUES (960551, %1, '2018-02-01', 4, 1, 0))")
                 .arg(Card)});
    StartWithLock(S("2018-06-01"));
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(Rows(card->KekosElementListGrid), 1);

    Click(card->KekosElementProduceButton);
    auto *produced = TopFrameAs<TKekosElementProducedFrame>();
    ASSERT_NE(produced, nullptr);
    TypeDate(produced->FDate, S("01052018"));
    ASSERT_EQ(produced->FDate->date(), QDate(2018, 5, 1));
    Retype(produced->FProducedMass, S("1"));
    EXPECT_TRUE(Save(produced).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Entries(S(R"("id")")), S("960551"));
    answers = {mrNo};
    Click(produced->CloseBeanBtn);

    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    ClickRow(card->KekosElementListGrid, 0);
    answers = {mrYes};
    Click(card->DeleteEntryBtn);
    EXPECT_TRUE(LastMessage().startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Entries(S(R"("deleted")")), S("0"));
}

TEST_F(KekosEntries, AFailedSaveLeavesNeitherTheApplicationNorItsTransferCard)
{
    // The database refuses the entry after its transfer card was written.
    Execute({S(R"(CREATE EXCEPTION "test_sludge_refused" 'the application is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_sludge" FOR "kekos_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 2 AND NEW."manage_mass" = 7) THEN EXCEPTION "test_sludge_refused"; END)")});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const QString cards = CommittedText(S(R"(SELECT COUNT(*) AS "v" FROM "kpo")"));
    Click(card->KekosElementReceivedButton);
    auto *applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    Retype(applied->FMass, S("7"));
    EXPECT_EQ(Save(applied), S("Należy wybrać cel stosowania osadów"));
    // Land adjustment: always with a transfer card.
    ClickButtonOf(applied->FPurpose, 4);
    ASSERT_EQ(applied->FPurpose->checkedId(), 4);
    ASSERT_TRUE(TabShown(applied->Pager, S("KPO")));
    Click(applied->ChooseSoilBtn);
    auto *chooser = TopFrameAs<TSoilListFrame>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(ClickRowOf(*chooser, Parcel));
    Click(chooser->SoilChooseBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    QTest::keyClicks(applied->FKpoNumber, S("KPO/7/2018"));
    const QString message = Save(applied);
    EXPECT_TRUE(message.startsWith(S("Błąd zapisu danych: "))) << message.toStdString();
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) AS "v" FROM "kpo")")), cards) << "no card without its entry";
    EXPECT_EQ(applied->Bean()->Id, 0);

    Retype(applied->FMass, S("7,5"));
    EXPECT_EQ(Save(applied), QString());
    ASSERT_GT(applied->Bean()->Id, 0);
    EXPECT_EQ(CommittedText(S(R"(SELECT k."number" || '|' || CAST(k."mass" AS NUMERIC(9, 4)) AS "v" FROM )"
                              R"("kekos_element" e JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                                .arg(applied->Bean()->Id)),
              S("KPO/7/2018|7.5000"));
}

TEST_F(KekosEntries, SludgeTestsAreAddedOnTheCardAndATestAnEntryUsesStays)
{
    // An application under a monthly transfer card.
    Execute({S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "kekos_probe_id", "date", )"
               R"("manage_mass", "type", "monthly", "month", "deleted") VALUES (960561, %1, %2, 960541, )"
               R"('2018-05-04', 3, 2, '-1', 'maj', 0))")
                 .arg(Card)
                 .arg(Parcel)});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    // The grid names the month of a monthly card's application.
    EXPECT_EQ(Cell(card->KekosElementListGrid, 0, TKekosFrame::kcDate), S("maj"));
    QTabBar *tabs = card->Pager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_EQ(tabs->tabText(2), S("Badania"));
    TKekosProbeListFrame *list = card->ProbeList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(list->BeanGrid), 1);

    Click(list->AddBeanBtn);
    auto *probe = TopFrameAs<TKekosProbeFrame>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->TitleLabel->text(), S("Nowe badanie"));
    // From 1 July of the year before to the period's end.
    EXPECT_EQ(probe->FDate->minimumDate(), QDate(2017, 7, 1));
    EXPECT_EQ(probe->FDate->maximumDate(), QDate(2018, 12, 31));
    EXPECT_EQ(Save(probe), S("Należy wpisać numer badania"));
    QTest::keyClicks(probe->FNumber, S(" B-2 "));
    TypeDate(probe->FDate, S("01072017"));
    EXPECT_EQ(probe->FDate->date(), QDate(2017, 7, 1));
    Save(probe);
    // Salmonella left as it came: "wyizolowano".
    EXPECT_EQ(CommittedText(
                  S(R"(SELECT "number" || '|' || CAST("salmonella" AS INTEGER) || '|' || CAST("date" AS DATE) AS "v" )"
                    R"(FROM "kekos_probe" WHERE "kekos_id"=%1 AND "id"<>960541)")
                      .arg(Card)),
              S("B-2|0|2017-07-01"));
    EXPECT_EQ(probe->TitleLabel->text(), S("B-2"));
    Click(probe->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    EXPECT_EQ(Rows(list->BeanGrid), 2);
    // The card's averages and doses see the new test.
    EXPECT_EQ(card->Bean()->probes.size(), 2U);

    // The test a live application was computed from stays; the new one goes.
    ASSERT_TRUE(ClickRowOf(*list, 960541));
    messages.clear();
    Click(list->DeleteBeanBtn);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć badania, zostało użyte we wpisie z dnia <sel>04.05.2018</sel>."));
    const int added = CommittedText(S(R"(SELECT "id" AS "v" FROM "kekos_probe" WHERE "number"='B-2')")).toInt();
    ASSERT_TRUE(ClickRowOf(*list, added));
    answers = {mrYes};
    Click(list->DeleteBeanBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć badanie <sel>B-2</sel>?"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" AS "v" FROM "kekos_probe" WHERE "id"=%1)").arg(added)), S("-1"));
    EXPECT_EQ(Rows(list->BeanGrid), 1);
    EXPECT_EQ(card->Bean()->probes.size(), 1U);
}

TEST_F(KekosEntries, ANewCardTakesNoEntryNorTestBeforeItIsSaved)
{
    StartIn(2018);
    auto *cards = dynamic_cast<TKekosListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Karty ewidencji KOŚ")));
    ASSERT_NE(cards, nullptr);
    Click(cards->AddBeanBtn);
    auto *card = TopFrameAs<TKekosFrame>();
    ASSERT_NE(card, nullptr);
    QTabBar *tabs = card->Pager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    messages.clear();
    Click(card->KekosElementProduceButton);
    EXPECT_EQ(LastMessage(), S("Przed dodaniem wpisu w ewidencji należy zapisać KEKOS"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_NE(card->ProbeList, nullptr);
    Click(card->ProbeList->AddBeanBtn);
    EXPECT_EQ(LastMessage(), S("Przed dodaniem badania należy zapisać kartę ewidencji KOŚ"));
    EXPECT_EQ(TopFrameAs<TKekosFrame>(), card);
}

// A monthly transfer card: the month chosen instead of the date, the mass the
// sum of the transfers of that month, the stock of the card given up.
TEST_F(KekosEntries, AMonthlyCardCoversTheTransfersOfItsMonth)
{
    // A product of the sludge's code kept in the department's warehouses.
    Execute({S(R"(INSERT INTO "product" ("id", "name", "company_id", "wastecode_id", "product_type", "is_hidden", )"
               R"("deleted") VALUES (960591, 'Osad odwodniony', %1, 3952, 1, 0, 0))")
                 .arg(Company)});
    // The card's sludge has 20 % of dry matter.
    Execute({S(R"(UPDATE "kekos" SET "dry_mass"=20 WHERE "id"=%1)").arg(Card)});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TKekosElementManageFrame *applied = NewApplication(card);
    ASSERT_NE(applied, nullptr);
    // First a card of one delivery of the product from the main warehouse.
    ShowPage(applied->Pager, S("KPO"));
    ChooseInLookup(applied->Stock->FSearchProduct, S("Osad"), S("Osad odwodniony"), TListChoice::DownReturn);
    ASSERT_EQ(applied->Stock->FProductL->text(), S("Osad odwodniony"));
    // Chosen with the arrow keys, as a user does.
    QComboBox *warehouse = applied->Stock->FWarehouse;
    warehouse->setFocus();
    while (warehouse->currentText() != S("Magazyn główny") && warehouse->currentIndex() < warehouse->count() - 1)
        QTest::keyClick(warehouse, Qt::Key_Down);
    ASSERT_EQ(applied->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    EXPECT_EQ(Save(applied), QString());
    ASSERT_GT(applied->Bean()->Id, 0);
    const QString line =
        S(R"(SELECT w."warehouse_id" || '|' || w."deleted" AS "v" FROM "warehouse_document_element" w )"
          R"(JOIN "kekos_element" e ON e."kpo_id"=w."kpo_id" WHERE e."id"=%1)")
            .arg(applied->Bean()->Id);
    EXPECT_EQ(CommittedText(line), S("219011|0"));

    ShowPage(applied->Pager, S("Dane podstawowe"));
    EXPECT_FALSE(TabShown(applied->Pager, S("Przekazania")));
    Press(applied->FMonthly);
    EXPECT_TRUE(TabShown(applied->Pager, S("Przekazania")));
    EXPECT_TRUE(applied->FMonth->isVisibleTo(applied));
    EXPECT_FALSE(applied->FDate->isVisibleTo(applied));
    EXPECT_FALSE(applied->FMass->isVisibleTo(applied));
    EXPECT_FALSE(applied->Stock->StockGB->isVisibleTo(applied)) << "each transfer keeps its own stock";
    applied->FMonth->setFocus();
    QTest::keyClicks(applied->FMonth, S("maj"));
    ASSERT_EQ(applied->FMonth->currentText(), S("maj"));
    EXPECT_EQ(applied->FDate->date(), QDate(2018, 5, 1));
    EXPECT_EQ(applied->FSignatureDate->date(), QDate(2018, 5, 31));
    // No transfer yet: nothing was applied.
    EXPECT_EQ(Save(applied), S("Masa musi być większa niż 0"));

    ShowPage(applied->Pager, S("Przekazania"));
    messages.clear();
    Click(applied->EditKpoElementBtn);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć przekazanie na liście"));
    AddTransfer(applied, S("4"), S("07052018"));
    AddTransfer(applied, S("2,5"), S("21052018"));
    EXPECT_EQ(applied->TransferRows(), (QStringList{S("07.05.2018|4,0000"), S("21.05.2018|2,5000")}));
    EXPECT_EQ(applied->FBilans->text(), S("6,5000 Mg"));
    EXPECT_EQ(applied->FMassL->text(), S("6,5000"));
    // A transfer of June does not belong on the card of May.
    AddTransfer(applied, S("1"), S("04062018"));
    EXPECT_EQ(Save(applied), S("Daty na KPO muszą być z tego samego miesiąca"));
    ClickTableRow(applied->KpoElementGrid, 2);
    answers = {mrYes};
    Click(applied->DeleteKpoElementBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć przekazanie?"));
    EXPECT_EQ(applied->TransferRows().size(), 2);
    EXPECT_EQ(Save(applied), QString());

    const QString entry = S(R"(SELECT CAST(e."date" AS DATE) || '|' || e."monthly" || '|' || e."month" || '|' || )"
                            R"(CAST(e."manage_mass" AS NUMERIC(9, 4)) || '|' || CAST(k."date" AS DATE) || '|' || )"
                            R"(k."monthly" || '|' || k."month" || '|' || CAST(k."mass" AS NUMERIC(9, 4)) || '|' || )"
                            R"((SELECT COUNT(*) FROM "kpo_element" t WHERE t."kpo_id"=k."id") )"
                            R"(AS "v" FROM "kekos_element" e JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                              .arg(applied->Bean()->Id);
    EXPECT_EQ(CommittedText(entry), S("2018-05-01|-1|maj|6.5000|2018-05-01|-1|maj|6.5000|2"));
    // the dry mass follows the card's share: (4 + 2.5) x 20 % = 1.3 Mg
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST(e."dry_manage_mass" AS NUMERIC(9, 4)) || '|' || )"
                              R"(CAST(k."dry_mass" AS NUMERIC(9, 4)) AS "v" FROM "kekos_element" e )"
                              R"(JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                                .arg(applied->Bean()->Id)),
              S("1.3000|1.3000"));
    EXPECT_EQ(CommittedText(line), S("219011|-1")) << "the card's own stock is given up";

    // A stored transfer removed leaves the sums and the card at the next save.
    ClickTableRow(applied->KpoElementGrid, 0);
    answers = {mrYes};
    Click(applied->DeleteKpoElementBtn);
    EXPECT_EQ(applied->FBilans->text(), S("2,5000 Mg"));
    EXPECT_EQ(Save(applied), QString());
    EXPECT_EQ(CommittedText(entry), S("2018-05-01|-1|maj|2.5000|2018-05-01|-1|maj|2.5000|1"));
    Click(applied->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    EXPECT_EQ(Cell(card->KekosElementListGrid, 0, TKekosFrame::kcDate), S("maj"));

    // Opened again: the month and its transfer as stored, nothing to save.
    ClickRow(card->KekosElementListGrid, 0);
    Click(card->EditEntryBtn);
    applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    EXPECT_TRUE(applied->FMonthly->isChecked());
    EXPECT_EQ(applied->FMonth->currentText(), S("maj"));
    EXPECT_TRUE(TabShown(applied->Pager, S("Przekazania")));
    EXPECT_EQ(applied->TransferRows(), QStringList{S("21.05.2018|2,5000")});
    EXPECT_FALSE(applied->HasChanges());
}

// A transfer's mass changed on page "Przekazania": its dry mass follows, in
// the card's share of 25 % (10 Mg: 2.5, 20 Mg: 5.0) or in the share of the
// dose it took (20 % of the test: 6 Mg: 1.2, 9 Mg: 1.8).
TEST_F(KekosEntries, ATransfersDryMassFollowsItsMass)
{
    Execute({S(R"(UPDATE "kekos" SET "dry_mass"=25 WHERE "id"=%1)").arg(Card)});
    AddSoilProbe();
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    const struct
    {
        const char *name;
        bool byDose;
        const char *first, *firstDry, *second, *secondDry;
    } cases[] = {
        {"card's share", false, "10", "2,5000", "20", "5,0000"},
        {"dose's share", true, "6", "1,2000", "9", "1,8000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TKekosElementManageFrame *applied = NewApplication(card);
        ASSERT_NE(applied, nullptr);
        Press(applied->FMonthly);
        applied->FMonth->setFocus();
        QTest::keyClicks(applied->FMonth, S("czerwiec"));
        if (c.byDose)
            ConfirmDose(applied, S(c.first));
        else
            AddTransfer(applied, S(c.first));
        ShowPage(applied->Pager, S("Przekazania"));
        EXPECT_EQ(applied->FDryMassL->text(), S(c.firstDry));
        ClickTableRow(applied->KpoElementGrid, 0);
        Click(applied->EditKpoElementBtn);
        auto *transfer = TopFrameAs<TKpoEditMassFrame>();
        ASSERT_NE(transfer, nullptr);
        Retype(transfer->FMass, S(c.second));
        Click(transfer->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
        EXPECT_EQ(applied->FDryMassL->text(), S(c.secondDry));
        answers = {mrNo};
        Click(applied->CloseBeanBtn);
        ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    }
}

// The dose confirmed on a monthly card: a card without transfers gets one,
// its only transfer takes the dose, and of several none is chosen for the user.
TEST_F(KekosEntries, ADoseOnAMonthlyCardGoesToItsOnlyTransfer)
{
    AddSoilProbe();
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TKekosElementManageFrame *applied = NewApplication(card);
    ASSERT_NE(applied, nullptr);
    Press(applied->FMonthly);
    applied->FMonth->setFocus();
    QTest::keyClicks(applied->FMonth, S("czerwiec"));
    ASSERT_EQ(applied->FMonth->currentText(), S("czerwiec"));
    const struct
    {
        const char *dose;
        bool addFirst;
        QStringList masses;
    } cases[] = {
        {"6", false, {S("6,0000")}},
        {"8", false, {S("8,0000")}},
        {"5", true, {S("8,0000"), S("1,0000")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dose);
        if (c.addFirst)
            AddTransfer(applied, S("1"));
        ConfirmDose(applied, S(c.dose));
        QStringList masses;
        for (const QString &row : applied->TransferRows()) {
            masses << row.section(QLatin1Char('|'), 1);
            // A transfer made for the dose lies in the month chosen.
            EXPECT_TRUE(row.contains(S(".06.2018|"))) << row.toStdString();
        }
        EXPECT_EQ(masses, c.masses);
    }
    EXPECT_EQ(Save(applied), QString());
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(CAST(t."mass" AS NUMERIC(9, 4)), ';') AS "v" FROM "kpo_element" t )"
                              R"(JOIN "kekos_element" e ON e."kpo_id"=t."kpo_id" WHERE e."id"=%1)")
                                .arg(applied->Bean()->Id)),
              S("8.0000;1.0000"));
}

// Several outside carriers, each with its vehicle, kept with the card and
// shown again in the grid; one removed from the list leaves the card.
TEST_F(KekosEntries, AnApplicationIsCarriedBySeveralOutsideCarriers)
{
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    TKekosElementManageFrame *applied = NewApplication(card);
    ASSERT_NE(applied, nullptr);
    ShowPage(applied->Pager, S("KPO"));
    TKpoTransportChoice &transport = *applied->Transport;
    ClickButtonOf(transport.FTransport, 2);
    EXPECT_TRUE(transport.ForeignTransportPanel->isVisibleTo(applied));
    ChooseInLookup(transport.FSearchTransport, S("TRANS"), S("TRANS-POL"), TListChoice::Mouse);
    transport.FForeignCarNumber->setFocus();
    QTest::keyClicks(transport.FForeignCarNumber->lineEdit(), S("PO 4521K"));
    Press(transport.FMoreTransport);
    EXPECT_TRUE(transport.TransportGridPanel->isVisibleTo(applied));
    EXPECT_FALSE(transport.ForeignTransportPanel->isVisibleTo(applied));
    ChooseInLookup(transport.FSearchTransport, S("MPO"), S("MPO Poznań"), TListChoice::DownReturn);
    auto *vehicle = qobject_cast<QComboBox *>(transport.TransportGrid->cellWidget(1, 2));
    ASSERT_NE(vehicle, nullptr);
    vehicle->setFocus();
    QTest::keyClicks(vehicle->lineEdit(), S("PO 1000M"));
    EXPECT_EQ(transport.CarrierRows(), (QStringList{S("TRANS-POL|PO 4521K"), S("MPO Poznań|PO 1000M")}));
    EXPECT_FALSE(transport.FMoreTransport->isVisibleTo(applied)) << "two carriers are a list";
    EXPECT_EQ(Save(applied), QString());
    const QString carriers =
        S(R"(SELECT LIST(c."contrahent_id" || '|' || c."car_number", ';') AS "v" FROM )"
          R"((SELECT c."contrahent_id", c."car_number" FROM "contrah_to_kpo" c JOIN "kekos_element" e )"
          R"(ON e."kpo_id"=c."kpo_id" WHERE e."id"=%1 ORDER BY c."contrahent_id") c)")
            .arg(applied->Bean()->Id);
    EXPECT_EQ(CommittedText(carriers), S("300010|PO 1000M;300012|PO 4521K"));

    // Opened again from the card: the grid lists both.
    Click(applied->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);
    ClickRow(card->KekosElementListGrid, 0);
    Click(card->EditEntryBtn);
    applied = TopFrameAs<TKekosElementManageFrame>();
    ASSERT_NE(applied, nullptr);
    ShowPage(applied->Pager, S("KPO"));
    EXPECT_EQ(applied->Transport->CarrierRows(), (QStringList{S("TRANS-POL|PO 4521K"), S("MPO Poznań|PO 1000M")}));
    EXPECT_TRUE(applied->Transport->TransportGridPanel->isVisibleTo(applied));
    EXPECT_EQ(applied->SaveButtonStyle(), 1) << "nothing changed yet";
    messages.clear();
    Click(applied->Transport->DeleteTransportBtn);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć kontrahenta na liście"));
    ClickTableRow(applied->Transport->TransportGrid, 0);
    answers = {mrYes};
    Click(applied->Transport->DeleteTransportBtn);
    EXPECT_EQ(LastMessage(), S("Czy usunąć z listy kontrahenta <sel>TRANS-POL</sel>"));
    EXPECT_EQ(applied->Transport->CarrierRows(), QStringList{S("MPO Poznań|PO 1000M")});
    EXPECT_EQ(Save(applied), QString());
    EXPECT_EQ(CommittedText(carriers), S("300010|PO 1000M"));
}

// "<<" and ">>" of the main window step through the card's entries in the
// grid's order, each in its own editor put in place of the one shown.
TEST_F(KekosEntries, TheEntryEditorsStepThroughTheCardsEntries)
{
    Execute({S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "date", "produced_mass", "type", "deleted") )"
               R"(VALUES (960581, %1, '2018-02-01', 4, 1, 0))")
                 .arg(Card),
             S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "soil_id", "contrahent_id", "date", )"
               R"("manage_mass", "purpose", "type", "deleted") VALUES (960582, %1, %2, %3, '2018-03-01', 3, 1, 2, 0))")
                 .arg(Card)
                 .arg(Parcel)
                 .arg(ParcelOwner),
             S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "date", "produced_mass", "type", "deleted") )"
               R"(VALUES (960583, %1, '2018-04-01', 5, 1, 0))")
                 .arg(Card)});
    StartIn(2018);
    TKekosFrame *card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(Rows(card->KekosElementListGrid), 3);
    TPanelNavigator &nav = form->Navigator();
    const auto shownId = [] {
        auto *editor = dynamic_cast<TBaseKekosElementFrame *>(MainServices().TopFrame());
        return editor && editor->Bean() ? editor->Bean()->Id : 0;
    };
    // A new entry is no row of the card.
    Click(card->KekosElementProduceButton);
    EXPECT_FALSE(nav.NextBtn->isVisible());
    Click(TopFrameAs<TKekosElementProducedFrame>()->CloseBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosFrame>(), card);

    ClickRow(card->KekosElementListGrid, 0);
    Click(card->EditEntryBtn);
    ASSERT_NE(TopFrameAs<TKekosElementProducedFrame>(), nullptr);
    EXPECT_TRUE(nav.NextBtn->isVisible() && nav.PreviousBtn->isVisible());
    EXPECT_EQ(shownId(), 960581);
    Click(nav.NextBtn);
    ASSERT_NE(TopFrameAs<TKekosElementManageFrame>(), nullptr) << "an application opens its own editor";
    EXPECT_EQ(shownId(), 960582);
    EXPECT_EQ(TopFrameAs<TKekosElementManageFrame>()->FMass->value(), 3);
    Click(nav.NextBtn);
    EXPECT_EQ(shownId(), 960583);
    EXPECT_EQ(TopFrameAs<TKekosElementProducedFrame>()->FProducedMass->value(), 5);
    Click(nav.NextBtn); // the last entry stays
    EXPECT_EQ(shownId(), 960583);
    Click(nav.PreviousBtn);
    EXPECT_EQ(shownId(), 960582);
    EXPECT_EQ(card->KekosElementListGrid->Model->SelectedId(), 960582);
    // Each step replaced the editor: closing it shows the card.
    Click(TopFrameAs<TKekosElementManageFrame>()->CloseBeanBtn);
    EXPECT_EQ(TopFrameAs<TKekosFrame>(), card);
}

} // namespace
