// The entries of a sewage-sludge card of "Sortownia Swarzędz": produced
// sludge (230) and sludge applied on a parcel chosen in the parcel list (70)
// with its transfer card (231), opened from the card's page "Stosowanie",
// and the card's tests (302, 233) on its page "Badania", typed into as a
// user does.
#include "CommunalScreenFixture.h"

#include "CommunalFields.h"
#include "ExcelExportUnit.h"
#include "KekosDoseUnit.h"
#include "KekosElementUnit.h"
#include "KekosProbeUnit.h"
#include "KekosUnit.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "PreviewTexts.h"
#include "SoilUnit.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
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
    Retype(produced->FProducedMass, S("12,5"));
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
    dose->FKekosProbe->setFocus();
    QTest::keyClick(dose->FKekosProbe, Qt::Key_Down);
    ASSERT_EQ(dose->FKekosProbe->currentIndex(), 0);
    Click(dose->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TKekosElementManageFrame>(), applied);
    // 10 Mg of a sludge of 20 % dry matter.
    EXPECT_EQ(applied->FDryMass->value(), 2);

    // An outside carrier chosen, then own transport: the card keeps no carrier.
    ClickButtonOf(applied->FTransport, 2);
    ChooseInLookup(applied->Carrier->Search, S("Roln"), S("Rolnik"), TListChoice::DownReturn);
    ASSERT_EQ(applied->Carrier->ChosenId(), ParcelOwner);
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

} // namespace
