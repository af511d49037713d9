// "Ewidencja" -> "DPU" of "Sortownia Swarzędz" in 2017: a document made in
// the editor from the month's transfer cards, the list of producers still
// waiting for a document, and the hospital list issuing ticked rows at once.
#include "ScreenFixture.h"

#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "CommunalFields.h"
#include "DpuListUnit.h"
#include "DpuUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "TestText.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <tuple>

namespace {

// The period and the department go both into the settings and into the inserted rows. If they
// differed, the program would open in a place where the test's cards do not belong.
constexpr int kDpuPeriod = 108; // 2017
constexpr int kDpuDepartment = 200003;

// Prepares the database for the DPU tests and holds the steps they share. A test inserts its cards
// or documents first, then calls StartIn and OpenMenu, and from there works through the widgets
// with mouse and keys. What was saved is read back with SQL through Committed, so a check does not
// rest on the screen alone.
class DpuScreens : public ScreenTest
{
protected:
    // Adds four producers after the base fixture has made its own preparations. The counter is
    // raised before use, so they get ids 690001 to 690004, and the remainder by 100000 gives codes
    // 90001 to 90004.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The order of the names matters: kFirstContractor + n is the n-th name counted from 0.
        // Tests look for "Szpital Miejski" as +0 and "Klinika Daleka" as +3.
        for (const char *name : {"Szpital Miejski", "Szpital Wojewódzki", "Przychodnia Zdrowie", "Klinika Daleka"})
            Execute(
                {S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "code", "kind", )"
                   R"("voivodship_id", "city", "deleted") VALUES (%1, 199998, '%2', '%2', '%3', 0, 7, 'Poznań', 0))")
                     .arg(++m_contractor)
                     .arg(QString::fromUtf8(name))
                     .arg(m_contractor % 100000)});
    }
    // The settings are written before Start, so that the program finds the company, department and
    // period when it comes up.
    void StartIn()
    {
        WriteSettings(
            S("[DefaultCDP]\r\nCompany=199998\r\nDepartment=%1\r\nPeriod=%2\r\n").arg(kDpuDepartment).arg(kDpuPeriod));
        Start();
    }
    // A card of the producer (700001 and on) received for disposal on the day.
    int Card(int producer, const QString &date, double mass)
    {
        // Raised before use, so the first card of a test is 700001 with the number KPO/700001.
        // Tests compare these numbers literally, so the order of the Card calls matters.
        const int id = ++m_card;
        // The waste code is looked up, not fixed: the lowest id among the infectious codes below
        // the top level. The card is inserted as not deleted and in the same department and period
        // as the settings.
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "date", "contrahent_id", "department_id", "period_id", )"
                   R"("kpo_type", "receipt", "dpu_receipt", "mass", "wastecode_id", "deleted") VALUES (%1, 'KPO/%1', )"
                   R"('%2', %3, %4, %5, 1, -1, -1, %6, (SELECT MIN("id") FROM "wastecode" WHERE "infectious" <> 0 )"
                   R"(AND "level" > 1), 0))")
                     .arg(id)
                     .arg(date)
                     .arg(producer)
                     .arg(kDpuDepartment)
                     .arg(kDpuPeriod)
                     .arg(mass)});
        // The id lets a test change the card or link other rows to it.
        return id;
    }
    // Page 0 needs no click; another page is reached by clicking the middle of its tab, as a user
    // would. A failed cast is only noted with EXPECT, because ASSERT cannot be used in a function
    // that returns a value, so the callers assert the result themselves.
    TDpuListMenuFrame *OpenMenu(int page)
    {
        auto *menu = dynamic_cast<TDpuListMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("DPU")));
        EXPECT_NE(menu, nullptr);
        if (menu && page > 0) {
            QTabBar *tabs = menu->MenuPager->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        }
        return menu;
    }
    // visualItemRect is given in viewport coordinates, so the click must go to the viewport and
    // not to the table. The cell has to hold an item.
    static void ClickTableCell(QTableWidget *table, int row, int column)
    {
        const QRect rect = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QString Committed(const QString &sql) { return CommittedText(sql); }

    static constexpr int kFirstContractor = 690001;
    // Both counters start one below the first id because they are raised before each use.
    int m_contractor = kFirstContractor - 1;
    int m_card = 700000;
};

} // namespace

// Three cards, of which only the first matches both the producer and the month. The document is
// then moved through its whole course: choosing, refusal of a bad date, saving, and removing a
// line.
TEST_F(DpuScreens, ADocumentTakesTheMonthsCardsOfTheProducer)
{
    const int producer = kFirstContractor;
    Card(producer, S("2017-03-06"), 0.25);
    Card(producer, S("2017-04-03"), 0.5);     // another month
    Card(producer + 1, S("2017-03-07"), 0.5); // another producer
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpuFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy dokument"));
    // The number stays empty here; the saved document later carries 1/2017, which the program gave
    // it.
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    // The only person of the company and the department is chosen.
    EXPECT_EQ(editor->FComPerson->currentText(), S("Katarzyna Nowicka"));

    // Month and producer together decide the candidates: the April card and the other producer's
    // March card must both stay out, which leaves one row.
    ChooseInCombo(editor->FMonth, S("marzec"));
    ChooseInLookup(editor->Producer->Search, S("Szpital M"), S("Szpital Miejski"), TListChoice::Mouse);
    EXPECT_EQ(editor->Producer->Name->text(), S("Szpital Miejski"));
    EXPECT_FALSE(editor->FVoivodship->currentText().isEmpty());
    ASSERT_EQ(editor->CandidateGrid->rowCount(), 1);
    EXPECT_EQ(editor->CandidateGrid->item(0, 1)->text(), S("06.03.2017"));
    EXPECT_EQ(editor->CandidateGrid->item(0, 3)->text(), S("KPO/700001"));

    // The click in column 4 ticks the row, and the button then moves ticked candidates to the
    // lines. The source column of the moved line reads "ewidencja", while a line added by hand
    // reads "dodane".
    ClickTableCell(editor->CandidateGrid, 0, 4);
    QTest::mouseClick(editor->MoveBtn, Qt::LeftButton);
    EXPECT_EQ(editor->CandidateGrid->rowCount(), 0);
    ASSERT_EQ(editor->LineGrid->rowCount(), 1);
    EXPECT_EQ(editor->LineGrid->item(0, 4)->text(), S("ewidencja"));
    EXPECT_EQ(editor->SaveButtonStyle(), 2);

    // The picker starts at the year's first day: a March document cannot be dated before March.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // value() gives an empty string for an index out of range, so the check fails cleanly when no
    // message came, where operator[] would be out of bounds. endsWith leaves the start of the
    // message open.
    EXPECT_TRUE(messages.value(messages.size() - 1)
                    .endsWith(S("Data wystawienia dokumentu nie może być wcześniejsza niż miesiąc, którego dotyczy "
                                "(01.03.2017)")))
        << messages.join(S(" | ")).toStdString();
    messages.clear();
    QTest::mouseClick(editor->FDate, Qt::LeftButton);
    // Home puts the cursor in the first section of the date, so the typed text fills day, month
    // and year in turn.
    QTest::keyClick(editor->FDate, Qt::Key_Home);
    QTest::keyClicks(editor->FDate, S("31.03.2017"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    // The fields are joined with '|' so one comparison covers number, month, type, person and
    // producer. Month 3 is March.
    EXPECT_EQ(Committed(S(R"(SELECT "dpu_number" || '|' || "month" || '|' || "dpu_type" || '|' || "person_id" || '|' )"
                          R"(|| "producer_id" FROM "dpu")")),
              S("1/2017|3|0|200011|%1").arg(producer));
    // The card id shows that the line still points to its card. True is stored as -1, and the
    // bag's month as its Polish name.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("kpo_id" || ':' || "bag_monthly" || ':' || "bag_month") FROM "dpu_element")")),
              S("700001:-1:marzec"));
    EXPECT_EQ(editor->TitleLabel->text(), S("1/2017"));
    EXPECT_TRUE(editor->PrintBtn->isEnabled());

    // Removing the line gives the card back to the candidates at once.
    ClickTableCell(editor->LineGrid, 0, 1);
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    answers << mrYes;
    QTest::mouseClick(editor->DeleteLineBtn, Qt::LeftButton);
    EXPECT_EQ(editor->LineGrid->rowCount(), 0);
    EXPECT_EQ(editor->CandidateGrid->rowCount(), 1);
}

// A number typed on a second document that a live DPU carries already, in
// any letter case and with blanks at its ends, is refused with the box
// marked; the number of a deleted document is free.
TEST_F(DpuScreens, ATypedNumberALiveDocumentCarriesIsRefused)
{
    // Both documents belong to another producer and to February, so a refusal can come only from
    // the number. The first is live (0), the second deleted (-1).
    for (const auto &[id, number, deleted] :
         {std::tuple{730101, "DPU/7/2017", 0}, std::tuple{730102, "DPU/8/2017", -1}})
        Execute({S(R"(INSERT INTO "dpu" ("id", "dpu_number", "dpu_type", "date", "producer_id", "month", )"
                   R"("department_id", "period_id", "voivodship_id", "person_id", "deleted") VALUES (%1, '%2', 0, )"
                   R"('2017-02-28', %3, 2, %4, %5, 7, 200011, %6))")
                     .arg(id)
                     .arg(QLatin1String(number))
                     .arg(kFirstContractor + 1)
                     .arg(kDpuDepartment)
                     .arg(kDpuPeriod)
                     .arg(deleted)});
    const int producer = kFirstContractor;
    Card(producer, S("2017-03-06"), 0.25);
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpuFrame>();
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->FMonth, S("marzec"));
    ChooseInLookup(editor->Producer->Search, S("Szpital M"), S("Szpital Miejski"), TListChoice::Mouse);
    ClickTableCell(editor->CandidateGrid, 0, 4);
    QTest::mouseClick(editor->MoveBtn, Qt::LeftButton);
    QTest::mouseClick(editor->FDate, Qt::LeftButton);
    QTest::keyClick(editor->FDate, Qt::Key_Home);
    QTest::keyClicks(editor->FDate, S("31.03.2017"));

    // Counts live and deleted rows alike, so 2 after each attempt means that nothing was added to
    // the two inserted documents.
    const QString stored = S(R"(SELECT COUNT(*) FROM "dpu")");
    // The second text differs by small letters and a blank at its end. The message is expected to
    // quote it trimmed but in the case it was typed: dpu/7/2017.
    for (const QString &typed : {S("DPU/7/2017"), S("dpu/7/2017 ")}) {
        messages.clear();
        QTest::mouseClick(editor->FNumber, Qt::LeftButton);
        // The whole text is selected so that the typing replaces the number left from the attempt
        // before.
        editor->FNumber->selectAll();
        QTest::keyClicks(editor->FNumber, typed);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_TRUE(messages.value(messages.size() - 1)
                        .endsWith(S("Numer %1 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                                    "niepowtarzalny: podaj inny.")
                                      .arg(typed.trimmed())))
            << messages.join(S(" | ")).toStdString();
        // The refusal must also point at the number box as the control in error, not only show a
        // message.
        EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
        EXPECT_EQ(Committed(stored), S("2"));
    }
    messages.clear();
    QTest::mouseClick(editor->FNumber, Qt::LeftButton);
    editor->FNumber->selectAll();
    // The same editor is used again, so this also shows that a refused save leaves the document
    // ready to be corrected and saved.
    QTest::keyClicks(editor->FNumber, S("DPU/8/2017"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    // The deleted document with the same number belongs to the other producer, so the two
    // conditions leave only the row just saved.
    EXPECT_EQ(Committed(S(R"(SELECT "dpu_number" FROM "dpu" WHERE "deleted"=0 AND "producer_id"=%1)").arg(producer)),
              S("DPU/8/2017"));
}

// Collects the messages of several clicks without clearing between them, so the final comparison
// checks their text, their number and their order.
TEST_F(DpuScreens, TheDocumentRefusesWhatItCannotConfirm)
{
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpuFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // A line cannot be added before there is a producer; this click gives the second message,
    // worded differently from the one at saving.
    QTest::mouseClick(editor->AddLineBtn, Qt::LeftButton);
    // The collector issues: the incinerator is asked for first.
    ChooseInLookup(editor->Producer->Search, S("Szpital M"), S("Szpital Miejski"), TListChoice::Mouse);
    QAbstractButton *collectorIssues = editor->FIssuer->buttons().at(1);
    // The click lands near the left edge, at the indicator. A button whose indicator and label
    // fill only part of its width may not react to a click in its centre.
    QTest::mouseClick(collectorIssues, Qt::LeftButton, {}, QPoint(8, collectorIssues->height() / 2));
    // isVisibleTo asks whether the group would show if the editor did, so the answer does not
    // depend on the state of the windows above it.
    EXPECT_TRUE(editor->RecyclerGroup->isVisibleTo(editor));
    EXPECT_FALSE(editor->CollectorGroup->isVisibleTo(editor));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The click on the print button adds no message: the three expected ones come from the first
    // save, the added line and the second save.
    QTest::mouseClick(editor->PrintBtn, Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{S("4: Należy wybrać wytwórcę"), S("4: Należy najpierw wybrać wytwórcę"),
                                     S("4: Należy wybrać spalarnię")}));
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "dpu")")), S("0"));
}

// Three April cards give two waiting producers: the first with two cards, the other with one. Once
// the first gets its document, the list must drop it without a new search.
TEST_F(DpuScreens, AProducerWaitingForADocumentLeavesTheListOnceItIsSaved)
{
    const int producer = kFirstContractor;
    Card(producer, S("2017-04-03"), 0.5);
    Card(producer, S("2017-04-20"), 0.25);
    Card(producer + 2, S("2017-04-21"), 0.125);
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(1);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuToBeSetListFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(list, nullptr);
    // Clicked with no row chosen yet, so the button only asks for one.
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{S("4: Należy zaznaczyć pozycję na liście")});
    ChooseInCombo(list->MonthBar.FMonth, S("kwiecień"));
    QTest::mouseClick(list->MonthBar.SearchBtn, Qt::LeftButton);
    ASSERT_EQ(list->Beans.size(), 2u);
    // The row is looked up by producer, so the test does not depend on the order in which the list
    // returns its rows.
    const auto row = std::find_if(list->Beans.begin(), list->Beans.end(),
                                  [&](const TDpuToBeSetPtr &r) { return IdOf(r->producer) == producer; });
    ASSERT_NE(row, list->Beans.end());
    EXPECT_EQ((*row)->kpo_count, 2);
    // The masses of the producer's two cards are added: 0.5 + 0.25 = 0.75. These values are exact
    // in binary.
    EXPECT_DOUBLE_EQ((*row)->mass, 0.75);

    // The grid row is found from the bean's id, as an index in Beans need not be the row on the
    // screen. The iterator is not used after this step, because saving the document changes Beans
    // and may invalidate it.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, (*row)->Id), 1);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpuFrame>();
    ASSERT_NE(editor, nullptr);
    // The editor opened from this list comes with the month and the producer already filled in
    // from the chosen row.
    EXPECT_EQ(editor->FMonth->currentText(), S("kwiecień"));
    EXPECT_EQ(editor->Producer->Name->text(), S("Szpital Miejski"));
    ASSERT_EQ(editor->CandidateGrid->rowCount(), 2);
    // The header box ticks every candidate.
    QHeaderView *header = editor->CandidateGrid->horizontalHeader();
    // The point is counted in the header's viewport: 5 pixels inside section 4, at half the
    // height, where the box is clicked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
    QTest::mouseClick(editor->MoveBtn, Qt::LeftButton);
    EXPECT_EQ(editor->LineGrid->rowCount(), 2);
    QTest::mouseClick(editor->FDate, Qt::LeftButton);
    QTest::keyClick(editor->FDate, Qt::Key_Home);
    // Only the day and month are fixed; the year is taken from the date the editor already shows.
    QTest::keyClicks(editor->FDate, S("30.04.") + editor->FDate->date().toString(S("yyyy")));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "dpu_element")")), S("2"));
    // Without "Szukaj" the producer is gone; the other one waits still.
    ASSERT_EQ(list->Beans.size(), 1u);
    // The producer left in the list is the one whose card was not touched.
    EXPECT_EQ(IdOf(list->Beans[0]->producer), producer + 2);
}

TEST_F(DpuScreens, TheHospitalListIssuesTheTickedRowsAndListsTheRefusedOnes)
{
    // Receipts of March on a card of the register, each linked to its processing entry.
    Execute({S(R"(INSERT INTO "keo" ("id", "department_id", "period_id", "deleted") VALUES (710001, %1, %2, 0))")
                 .arg(kDpuDepartment)
                 .arg(kDpuPeriod)});
    // Each row pairs a producer with the day its waste was processed; all four cards are received
    // on the same March day. The first three pass, including the one processed on 2 April, and the
    // one of 2 May is refused.
    const struct
    {
        int producer;
        const char *processed;
    } receipts[] = {{kFirstContractor, "2017-03-20"},
                    {kFirstContractor + 1, "2017-04-02"},
                    {kFirstContractor + 2, "2017-03-31"},
                    {kFirstContractor + 3, "2017-05-02"}}; // disposed of too late for March
    // The processing entries get ids 760001 to 760004, and the receipt entries the same ids plus
    // 500, so the two groups cannot collide.
    int entry = 760000;
    for (const auto &receipt : receipts) {
        const int card = Card(receipt.producer, S("2017-03-10"), 0.5);
        // Three statements per card: the bag's date, the processing entry, and the receipt entry
        // that names both the card and the processing entry. The processing entry comes first
        // because the last one refers to it. The order also matters for the ids: a braced list is
        // evaluated from left to right, so ++entry is done before entry is read again.
        Execute({S(R"(UPDATE "kpo" SET "dpu_bag_date"='2017-03-01' WHERE "id"=%1)").arg(card),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "deleted") )"
                   R"(VALUES (%1, 710001, 3, 0, '%2', 0))")
                     .arg(++entry)
                     .arg(QString::fromLatin1(receipt.processed)),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "kpo_id", )"
                   R"("cfsg_processing_element_id", "deleted") VALUES (%1, 710001, 9, 0, '2017-03-10', %2, %3, 0))")
                     .arg(entry + 500)
                     .arg(card)
                     .arg(entry)});
    }
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(2);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuToBeSetSzpitalListFrame *>(menu->MadePageFrame(2));
    ASSERT_NE(list, nullptr);
    // With no row ticked the button only reports it, and no additional data is asked for.
    QTest::mouseClick(list->CreateDpuBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{S("4: Nie wybrano żadnych kart")});
    messages.clear();
    ChooseInCombo(list->MonthBar.FMonth, S("marzec"));
    QTest::mouseClick(list->MonthBar.SearchBtn, Qt::LeftButton);
    ASSERT_EQ(list->Beans.size(), 4u);
    // A click on the header of the selection column ticks all four rows, the one to be refused
    // among them.
    list->BeanGridHeaderClickCell(list->SelectionColumn);
    QTest::mouseClick(list->CreateDpuBtn, Qt::LeftButton);
    auto *data = TopFrameAs<TDpuToBeSetSzpitalAdditionalDataFrame>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->FPerson->currentText(), S("Katarzyna Nowicka"));
    QTest::mouseClick(data->NextBtn, Qt::LeftButton);
    // Going on issues the documents and closes the frame, so the top frame is no longer of this
    // type.
    EXPECT_EQ(TopFrameAs<TDpuToBeSetSzpitalAdditionalDataFrame>(), nullptr);
    // One message covers the whole run: it starts with the count of saved documents and then names
    // the refused producer with the reason.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(S("4: Zapisano 3 dokumenty"))) << messages[0].toStdString();
    // The fourth producer got the fourth card, hence KPO/700004.
    EXPECT_TRUE(messages[0].contains(S("Klinika Daleka: Data unieszkodliwienia worka o numerze KPO: KPO/700004")))
        << messages[0].toStdString();
    // LIST has no order of its own, so the inner query sorts by id first. The numbers then show
    // that the documents were numbered one after another, with no gap for the refused row.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("dpu_number", ' ') FROM (SELECT "dpu_number" FROM "dpu" ORDER BY "id"))")),
              S("1/2017 2/2017 3/2017"));
    // The person chosen in the additional data and the month searched for must be on each of the
    // three documents.
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "dpu" WHERE "person_id"=200011 AND "month"=3)")), S("3"));
    // The refused row stays; "Szukaj" brings back none of the issued ones.
    ASSERT_EQ(list->Beans.size(), 1u);
    // The first count checks the list as the issue left it; the new search then checks that the
    // database gives the same result.
    QTest::mouseClick(list->MonthBar.SearchBtn, Qt::LeftButton);
    ASSERT_EQ(list->Beans.size(), 1u);
    EXPECT_EQ(IdOf(list->Beans[0]->producer), kFirstContractor + 3);
}

// Two documents of different producers and months are inserted directly, then saved as files from
// the print list and one of them deleted.
TEST_F(DpuScreens, TheListSavesTickedDocumentsAsPdfFilesAndDeletes)
{
    Execute(
        {S(R"(INSERT INTO "dpu" ("id", "dpu_number", "dpu_type", "date", "producer_id", "month", "department_id", )"
           R"("period_id", "voivodship_id", "person_id", "deleted") VALUES (730001, '12/2017', 0, '2017-03-31', %1, 3, )"
           R"(%2, %3, 7, 200011, 0))")
             .arg(kFirstContractor)
             .arg(kDpuDepartment)
             .arg(kDpuPeriod),
         S(R"(INSERT INTO "dpu" ("id", "dpu_number", "dpu_type", "date", "producer_id", "month", "department_id", )"
           R"("period_id", "voivodship_id", "person_id", "deleted") VALUES (730002, '13/2017', 0, '2017-04-30', %1, 4, )"
           R"(%2, %3, 7, 200011, 0))")
             .arg(kFirstContractor + 1)
             .arg(kDpuDepartment)
             .arg(kDpuPeriod)});
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Beans.size(), 2u);
    QTest::mouseClick(list->PrintAllBtn, Qt::LeftButton);
    auto *exporter = TopFrameAs<TDpuPDFExportFrame>();
    ASSERT_NE(exporter, nullptr);
    // Nothing is ticked yet, so the click must end in a message and not in files.
    QTest::mouseClick(exporter->SavePdfBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{S("4: Nie wybrano żadnych kart")});
    messages.clear();

    QTemporaryDir out;
    const QString folder = out.path();
    // The folder question is replaced by a function that returns the temporary folder, so no
    // dialog waits for a user. The path is captured by value, and the folder itself is removed
    // when out goes out of scope.
    exporter->ChooseFolder = [folder](QWidget *, const QString &) { return folder; };
    exporter->BeanGridHeaderClickCell(exporter->SelectionColumn);
    // The second run writes the same documents into the same folder, so it must find free names
    // and leave the first files in place.
    for (int run = 0; run < 2; ++run)
        QTest::mouseClick(exporter->SavePdfBtn, Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{S("4: Zapisano 2 karty w folderze ") + folder,
                                     S("4: Zapisano 2 karty w folderze ") + folder}));
    // The slash of 12/2017 becomes a space in the file name, and a repeated name gets " (1)".
    // Sorted by name, the repeated file comes first, since a space sorts before a dot.
    QStringList files = QDir(folder).entryList({S("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{S("dpu 12 2017 (1).pdf"), S("dpu 12 2017.pdf"), S("dpu 13 2017 (1).pdf"),
                                  S("dpu 13 2017.pdf")}));
    QTest::mouseClick(exporter->CloseBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TDpuPDFExportFrame>(), nullptr);

    // Deleting a document frees its place in the list.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 730001), 1);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.contains(S("3: Czy na pewno usunąć DPU <sel>12/2017</sel>?")))
        << messages.join(S(" | ")).toStdString();
    // Deleting only marks the row with -1. It stays in the table, while the list on the screen no
    // longer shows it.
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "dpu" WHERE "id"=730001)")), S("-1"));
    EXPECT_EQ(list->Beans.size(), 1u);
}

// Follows a line with no card behind it, from the choice of the waste code to the stored row. Its
// dates are checked twice: against the receipt month in the line editor, and against the
// document's month when the document is saved.
TEST_F(DpuScreens, AHandLineKeepsItsDatesWithinTheKpoMonth)
{
    StartIn();
    TDpuListMenuFrame *menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TDpuListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpuFrame>();
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->FMonth, S("styczeń"));
    ChooseInLookup(editor->Producer->Search, S("Szpital M"), S("Szpital Miejski"), TListChoice::DownReturn);

    // A code not marked infectious is refused; an infectious one opens the line.
    QTest::mouseClick(editor->AddLineBtn, Qt::LeftButton);
    // An ASSERT inside the lambda leaves only the lambda, not the test, so the frame expected next
    // is asserted again by the test itself.
    const auto choose = [this](const QString &code) {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        // The iterator walks the tree at every depth, so a code is found even when it is nested
        // under its groups.
        for (QTreeWidgetItemIterator it(chooser->WasteCodeTree); *it; ++it)
            if ((*it)->text(0) == code)
                chooser->WasteCodeTree->setCurrentItem(*it);
        QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    };
    // The chooser has to stay open after the refusal: the second choice is made without another
    // click on the add button.
    choose(S("20 03 01"));
    EXPECT_EQ(messages, QStringList{S("4: Należy wybrać odpad zakaźny (z grupy 18)")});
    choose(S("18 01 03*"));
    auto *line = TopFrameAs<TDpuElementFrame>();
    ASSERT_NE(line, nullptr);
    // For the year 2017 the bag's months begin one month before the year, and the disposal months
    // end one month after it. This leaves room for a January receipt of a December bag and for a
    // disposal in the following January.
    EXPECT_EQ(ComboEntries(line->FBagMonth).first(), S("grudzień 2016"));
    EXPECT_EQ(ComboEntries(line->FBagMonth).last(), S("grudzień 2017"));
    EXPECT_EQ(ComboEntries(line->FDisposalMonth).first(), S("styczeń 2017"));
    EXPECT_EQ(ComboEntries(line->FDisposalMonth).last(), S("styczeń 2018"));
    EXPECT_TRUE(line->FBagMonthly->isChecked());
    EXPECT_FALSE(line->FKpoMonthly->isChecked());

    messages.clear();
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    // The mass has not been typed yet, so the first save stops there, before the dates are
    // complained about.
    EXPECT_EQ(messages, QStringList{S("4: Masa musi być większa od zera")});
    line->FMass->selectAll();
    // The old value is selected first so that it is replaced; the decimal sign typed is a comma.
    QTest::keyClicks(line->FMass, S("0,5"));
    QTest::mouseClick(line->FKpoNumber, Qt::LeftButton);
    QTest::keyClicks(line->FKpoNumber, S("KPO/R/1"));
    // A bag closed in December of the year before is in time for a January receipt, not for February.
    ChooseInCombo(line->FBagMonth, S("grudzień 2016"));
    // Ticking the monthly box lets the receipt be given as a month in place of a day. For February
    // the earliest allowed bag month is January, so December 2016 is refused.
    QTest::mouseClick(line->FKpoMonthly, Qt::LeftButton);
    ChooseInCombo(line->FKpoMonth, S("luty"));
    messages.clear();
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{S("4: Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z miesiąca "
                                      "przyjęcia odpadów lub go poprzedzającego.")});
    ChooseInCombo(line->FKpoMonth, S("styczeń"));
    messages.clear();
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    // Saving closes the line and brings back the same editor, not a new one, with the line already
    // in its grid.
    ASSERT_EQ(TopFrameAs<TDpuFrame>(), editor);
    ASSERT_EQ(editor->LineGrid->rowCount(), 1);
    EXPECT_EQ(editor->LineGrid->item(0, 4)->text(), S("dodane"));
    EXPECT_EQ(editor->LineGrid->item(0, 1)->text(), S("styczeń"));

    // The document checks the line against its month too: for February the bag is too early.
    ChooseInCombo(editor->FMonth, S("luty"));
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(messages,
              QStringList{S("4: Data zamknięcia worka o numerze KPO: KPO/R/1 jest poza dopuszczalnym terminem. "
                            "Musi być z wybranego miesiąca lub go poprzedzającego.")});
    ChooseInCombo(editor->FMonth, S("styczeń"));
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    // The monthly bag is stored as the first day of its month, 2016-12-01, while the receipt month
    // is kept by name. The cast fixes the mass at four decimals, so 0,5 reads back as 0.5000.
    EXPECT_EQ(
        Committed(
            S(R"(SELECT "kpo_number" || '|' || "bag_monthly" || '|' || CAST("bag_date" AS DATE) || '|' )"
              R"(|| "kpo_monthly" || '|' || "kpo_month" || '|' || CAST("mass" AS NUMERIC(9,4)) FROM "dpu_element")")),
        S("KPO/R/1|-1|2016-12-01|-1|styczeń|0.5000"));
}
