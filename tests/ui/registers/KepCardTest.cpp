// The vehicle register cards: the list (panel 226) with its waste-code
// chooser, the card (panel 101) with its two grids, sum rows and deletes,
// and the print options (panel 154); driven in the running program.
#include "KeoScreenFixture.h"

#include "../BusyNumberingStore.h"
#include "../UserInput.h"
#include "ApplicationSettingsUnit.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DocumentNumberUnit.h"
#include "KepEntryUnits.h"
#include "KepListUnit.h"
#include "KepManagedKpoUnit.h"
#include "KepUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "NavigationUnit.h"
#include "PrintKepUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportParameterUnit.h"
#include "ReportPreview.h"
#include "ZkepReportUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <array>
#include <optional>

namespace {

// The row helpers below share one counter: cards get ids from 209000 on, transfer cards from
// 209100, managed entries from 209200 and collected ones from 209300. Rows that the tests insert
// by hand, such as cars 209701 and 209900, use higher ids, so that both can stand in one database.
// A new fixed id has to keep clear of these ranges.
class KepCards : public KeoScreenTest
{
protected:
    TKepListFrame *OpenKepList()
    {
        return dynamic_cast<TKepListFrame *>(OpenFromMenu(S("Stacja dem."), S("Karty ewidencji pojazdów")));
    }
    // A stored card of the year for the code, with its id.
    int Card(int year, const QString &number, const QString &code)
    {
        const int id = 209000 + m_next++;
        Execute({S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
                   R"(SELECT %1, '%2', 200003, %3, "id", 0 FROM "wastecode" WHERE "code"='%4')")
                     .arg(id)
                     .arg(number)
                     .arg(PeriodId(year))
                     .arg(code)});
        return id;
    }
    // Makes the transfer card that a managed entry of type 8 points to. It is dated 1 March of the
    // given year and has no receiver or method, so it serves for showing and deleting, not for
    // saving again in the editor.
    int Kpo(int year, const QString &number)
    {
        const int id = 209100 + m_next++;
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
                   R"("mass", "date", "deleted") VALUES (%1, '%2', 200003, %3, 0, 12, 1, '%4-03-01', 0))")
                     .arg(id)
                     .arg(number)
                     .arg(PeriodId(year))
                     .arg(year)});
        return id;
    }
    // A managed entry: type, processing and recycling types, its mass and transfer card.
    int Managed(int card, int type, int processing, int recycling, const QString &mass, int kpo = 0,
                const QString &more = {})
    {
        const int id = 209200 + m_next++;
        Execute({S(R"(INSERT INTO "kep_managed" ("id", "kep_id", "type", "date", "processing_type", )"
                   R"("recycling_type", "produced_mass", "parts_mass", "given_mass", "kpo_id", "deleted"%7) )"
                   R"(VALUES (%1, %2, %3, '2017-03-%8', %4, %5, %6, %6, %6, %9, 0%10))")
                     .arg(id)
                     .arg(card)
                     .arg(type)
                     .arg(processing)
                     .arg(recycling)
                     .arg(mass)
                     .arg(more.isEmpty() ? QString() : S(R"(, "car_id")"))
                     .arg(++m_day, 2, 10, QLatin1Char('0'))
                     .arg(kpo > 0 ? QString::number(kpo) : S("NULL"))
                     .arg(more.isEmpty() ? QString() : S(", ") + more)});
        return id;
    }
    int Collected(int card, int type, const QString &mass, int count)
    {
        const int id = 209300 + m_next++;
        Execute({S(R"(INSERT INTO "kep_collected" ("id", "kep_id", "type", "date", "mass", "car_count", )"
                   R"("kpo_number", "deleted") VALUES (%1, %2, %3, '2017-02-0%6', %4, %5, 'Z/%1', 0))")
                     .arg(id)
                     .arg(card)
                     .arg(type)
                     .arg(mass)
                     .arg(count)
                     .arg(1 + m_next % 8)});
        return id;
    }
    TKepFrame *OpenKepCard(int id)
    {
        TKepListFrame *list = OpenKepList();
        // The ASSERT macros work only in functions returning void, so a missing list is reported
        // with EXPECT and the null is passed on by hand. Callers assert on the result before they
        // touch the card.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        ClickRowOf(*list, id);
        list->EditBeanBtn->click();
        return TopFrameAs<TKepFrame>();
    }
    static void ClickManaged(TKepFrame &card, int id)
    {
        const int row = GridRowOfId(*card.ManagedGrid, id);
        // GridRowOfId counts rows from 1, while CellText and ShownId count from 0, hence the check
        // against 0 here and the "row - 1" where a found row is read by CellText. The assertion
        // leaves this helper only, not the calling test.
        ASSERT_GT(row, 0) << "no row of entry " << id;
        card.SelectManagedRow(row);
    }
    static QString Sum(const TBeanGrid &grid, int column)
    {
        // The sum row stands right below the shown entries: with 8 of them in rows 0 to 7 it is
        // row 8. Its index is taken afresh from the shown count, so it stays right after a filter
        // or a delete.
        return TKepFrame::CellText(grid, grid.Model->ShownCount(), column);
    }

private:
    int m_next = 0;
    int m_day = 0; // managed entries are dated one a day, in the order made
};

TEST_F(KepCards, ACardIsMadeFrom2011ForADismantlingCodeAndNumbered)
{
    // Both flags are set here so that the test does not hang on the sample data: 15 01 01 is to be
    // refused, 16 01 04* accepted. True is stored as -1, as in the deleted columns.
    Execute({S(R"(UPDATE "wastecode" SET "dismantling"=0 WHERE "code"='15 01 01')"),
             S(R"(UPDATE "wastecode" SET "dismantling"=-1 WHERE "code"='16 01 04*')")});
    Card(2017, S("KEP/7/2017"), S("16 01 04*"));
    StartIn(2010);
    TKepListFrame *list = OpenKepList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), "Lista KEP w oddziale");
    list->AddBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Karta ewidencji pojazdów obowiązuje od 2011 roku");
    EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);

    // The same button that was refused in 2010 now opens the code chooser. The list is opened
    // again after the change of year and the new pointer used from here on.
    PickYear(2017);
    list = OpenKepList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    // Two refusals in a row, both leaving the chooser open: first a dismantling code that already
    // has its card of the year, made above, then a code without the dismantling flag.
    ChooseCode(S("16 01 04*"));
    EXPECT_EQ(LastMessage(), "Karta z wybranym kodem już istnieje");
    ChooseCode(S("15 01 01"));
    EXPECT_EQ(LastMessage(), "Należy wybrać kod dostępny dla stacji demontażu");
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr) << "no card opened";

    // With this setting a second card for the same code is let through, which the test needs to
    // get a new card beside KEP/7/2017. The chooser is closed first, and the setting is put back
    // right after the choice, with no assertion in between that could leave the test while it is
    // on.
    Settings().MultiKeo = true;
    MainServices().CloseChildFrame();
    list->AddBeanBtn->click();
    ChooseCode(S("16 01 04*"));
    Settings().MultiKeo = false;
    TKepFrame *card = TopFrameAs<TKepFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FCaption->text(), "16 01 04*");
    EXPECT_EQ(card->FNumber->placeholderText(), "{automatyczne}");
    EXPECT_FALSE(card->ActivityGroup->isVisibleTo(card)) << "activity kinds up to 2014 only";
    // A new card takes no entry before its save.
    card->Pager->setCurrentIndex(1);
    card->TransferBtn->click();
    EXPECT_EQ(LastMessage(), "Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji pojazdów");

    // The number typed of another card of the year is refused; an empty one is proposed and re-checked.
    QTest::keyClicks(card->FNumber, S("KEP/7/2017"));
    card->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Karta z podanym numerem już istnieje");
    // The proposal is asked for before the other workstation steps in, so it is the number the
    // save tries first. That number is then taken, and the save has to come up with a different
    // one; the last check compares the field with the stored row, as the two could differ after
    // such a retry.
    const QString proposed = ProposeDocumentNumber(dkKep, card->Card->wastecode, nullptr);
    AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    card->FNumber->clear();
    card->SaveBeanBtn->click();
    const int id = card->Card->Id;
    ASSERT_GT(id, 0);
    EXPECT_NE(card->FNumber->text(), proposed) << "the proposed number was taken meanwhile";
    EXPECT_EQ(Text(S(R"(SELECT "number" FROM "kep" WHERE "id"=%1)").arg(id)), card->FNumber->text());
}

TEST_F(KepCards, ManagedEntriesFillTheirColumnsAndTheSumRowFollowsTheFilter)
{
    const int card = Card(2017, S("KEP/3/2017"), S("16 01 04*"));
    const int kpo = Kpo(2017, S("KPO/1"));
    // The pairs of type and way lead to these columns: type 4 to column 3, type 7 to 4, type 8
    // with processing 0 and recycling 0, 1, 2 or 3 to 5, 6, 7 or 8, and type 10 to 11.
    Managed(card, 4, 0, -1, S("1.5"));
    Managed(card, 7, 0, -1, S("0.25"));
    Managed(card, 8, 0, 0, S("2"), kpo);
    Managed(card, 8, 0, 1, S("3"), Kpo(2017, S("KPO/2")));
    Managed(card, 8, 0, 2, S("4"), Kpo(2017, S("KPO/3")));
    Managed(card, 8, 0, 3, S("5"), Kpo(2017, S("KPO/4")));
    // Processing 1 is disposal and goes to column 9 although its recycling type is 3, which under
    // processing 0 would mean column 8. The processing type is thus decided first and the
    // recycling type counts for recovery only.
    Managed(card, 8, 1, 3, S("6"), Kpo(2017, S("KPO/5")));
    Managed(card, 10, 0, -1, S("7"));
    Collected(card, 3, S("1.2"), 2);
    Collected(card, 3, S("0.8"), 1);
    StartIn(2017);
    TKepFrame *frame = OpenKepCard(card);
    ASSERT_NE(frame, nullptr);
    const TBeanGrid &managed = *frame->ManagedGrid;
    ASSERT_EQ(managed.Model->ShownCount(), 8);
    // Each entry's mass in the one column of its type and way, nothing elsewhere.
    struct Row
    {
        int row;
        int column;
        const char *mass;
    };
    const Row rows[] = {{0, 3, "1,5000"}, {1, 4, "0,2500"}, {2, 5, "2,0000"}, {3, 6, "3,0000"},
                        {4, 7, "4,0000"}, {5, 8, "5,0000"}, {6, 9, "6,0000"}, {7, 11, "7,0000"}};
    for (const Row &r : rows)
        for (int column = 3; column <= 11; ++column) {
            // Column 10 holds the number of the transfer card, not a mass, and is checked on its
            // own below. The other eight columns are checked for each of the eight rows, so a mass
            // shown twice or in a wrong column fails as well.
            if (column == 10)
                continue;
            EXPECT_EQ(TKepFrame::CellText(managed, r.row, column), column == r.column ? S(r.mass) : QString())
                << r.row << " " << column;
        }
    EXPECT_EQ(TKepFrame::CellText(managed, 2, 10), "KPO/1");
    EXPECT_EQ(Sum(managed, 9), "6,0000");
    EXPECT_EQ(Sum(managed, 11), QString()) << "abroad has no total";
    // The collected totals come from the two rows made above: 1.2 + 0.8 gives 2,0000 in the mass
    // column and 2 + 1 gives 3 vehicles, which is written without decimals.
    EXPECT_EQ(Sum(*frame->CollectedGrid, 8), "2,0000");
    EXPECT_EQ(Sum(*frame->CollectedGrid, 9), "3");
    EXPECT_EQ(Sum(*frame->CollectedGrid, 2), QString()) << "a total of 0 is empty";
    // A filter leaving one transfer: the sums are its own.
    frame->ManagedGrid->SetFilterText(10, S("KPO/5"));
    Q_EMIT frame->ManagedGrid->FilterEdited(10, S("KPO/5"));
    EXPECT_EQ(managed.Model->ShownCount(), 1);
    EXPECT_EQ(Sum(managed, 9), "6,0000");
    // This is the line that shows the sums following the filter: column 9 gives 6,0000 before and
    // after it, but the 1.5 of the hidden produced entry has to vanish from column 3.
    EXPECT_EQ(Sum(managed, 3), QString());
}

TEST_F(KepCards, DeletesFollowTheEntryType)
{
    const int card = Card(2017, S("KEP/3/2017"), S("16 01 04*"));
    Execute({S(R"(INSERT INTO "car" ("id", "vin_number", "department_id", "period_id", "deleted") )"
               R"(VALUES (209900, 'VIN1', 200003, %1, 0))")
                 .arg(PeriodId(2017))});
    // Five entries for five outcomes. The car id, not the type, decides about the first two: the
    // last one is of type 4 as well, but without a vehicle, and may be deleted here.
    const int fromCar = Managed(card, 4, 0, -1, S("1"), 0, S("209900"));
    const int partsFromCar = Managed(card, 7, 0, -1, S("1"), 0, S("209900"));
    const int abroad = Managed(card, 10, 0, -1, S("1"));
    const int kpo = Kpo(2017, S("KPO/9"));
    const int transfer = Managed(card, 8, 0, 0, S("1"), kpo);
    const int produced = Managed(card, 4, 0, -1, S("1"));
    const int empty = Card(2017, S("KEP/2/2017"), S("16 01 03"));
    StartIn(2017);
    TKepFrame *frame = OpenKepCard(card);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->Pager->tabBar(), Qt::LeftButton, {}, frame->Pager->tabBar()->tabRect(1).center());
    ASSERT_EQ(frame->Pager->currentIndex(), 1);
    // No row has been chosen on this page yet, so the delete stops at its first check. This has to
    // come before the first ClickManaged below.
    frame->DeleteEntryBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć element na liście");

    struct Case
    {
        int entry;
        const char *message;
        int answer;
        int deleted;
    };
    // An answer of -1 means that no question is expected: the entry is refused with a plain
    // message and stays at deleted 0. The same produced entry comes twice, first answered No and
    // kept, then answered Yes and marked with -1; the order matters, as after the Yes it is gone
    // from the grid.
    const Case cases[] = {
        {fromCar, "Odpady wytworzone z demontażu pojazdu należy usunąć w zakładce demontaż.", -1, 0},
        {partsFromCar, "Części wytworzone z demontażu pojazdu należy usunąć w zakładce demontaż.", -1, 0},
        {abroad, "Odpady przekazane za granicę mogą być usunięte z pozycji załącznika nr 7.", -1, 0},
        {produced, "Czy na pewno usunąć wytworzone odpady?", mrNo, 0},
        {produced, "Czy na pewno usunąć wytworzone odpady?", mrYes, -1},
        {transfer, "Czy na pewno usunąć przekazanie?", mrYes, -1},
    };
    for (const Case &c : cases) {
        ClickManaged(*frame, c.entry);
        // The answer has to be queued before the click, because the question is asked and answered
        // within it. Nothing is queued for a case that expects a refusal, or the answer would be
        // left over for a later question.
        if (c.answer >= 0)
            answers << c.answer;
        frame->DeleteEntryBtn->click();
        EXPECT_EQ(LastMessage(), S(c.message)) << c.entry;
        EXPECT_EQ(Deleted(S("kep_managed"), c.entry), c.deleted) << c.entry;
    }
    EXPECT_EQ(Deleted(S("kpo"), kpo), -1) << "a transfer takes its card along";
    // Of the five entries the produced one and the transfer are gone; the two from the vehicle and
    // the one sent abroad remain. These three are also why the list refuses to delete the card
    // next.
    EXPECT_EQ(frame->ManagedGrid->Model->ShownCount(), 3);

    // The list refuses a card with entries; an empty one goes after the question.
    TKepListFrame *list = OpenKepList();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, card);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Nie można usunąć karty ewidencji pojazdu, na której są wpisy");
    list = OpenKepList();
    ClickRowOf(*list, empty);
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(messages.at(messages.size() - 1).contains(S("<sel>KEP/2/2017</sel>")), true);
    EXPECT_EQ(Deleted(S("kep"), empty), -1);
}

TEST_F(KepCards, TheHeaderFollowsTheEraAndTheEvidenceSetting)
{
    const int old = Card(2012, S("KEP/1/2012"), S("16 01 04*"));
    const int recent = Card(2017, S("KEP/5/2017"), S("16 01 04*"));
    StartIn(2012);
    struct Case
    {
        int year, card;
        bool evidence, activity;
    };
    // The year decides about the activity kinds and the setting about the installation and method
    // fields. The 2012 card is opened both without and with the setting to show that the two do
    // not depend on each other.
    const Case cases[] = {{2012, old, false, true}, {2012, old, true, true}, {2017, recent, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        // The setting is changed before the card is opened, since the visibility checked below is
        // that of a freshly opened card. It is switched off again at the end of the test.
        DataDao()->SetAllowEvidenceOnKep(c.evidence);
        PickYear(c.year);
        TKepFrame *card = OpenKepCard(c.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->ActivityGroup->isVisibleTo(card), c.activity);
        EXPECT_FALSE(card->FCollect->isEnabled()) << "kinds typed only in activity mode 3";
        EXPECT_EQ(card->FPlant->isVisibleTo(card), c.evidence);
        EXPECT_EQ(card->FRecycledMethod->isVisibleTo(card), c.evidence);
        QTest::mouseClick(card->Pager->tabBar(), Qt::LeftButton, {}, card->Pager->tabBar()->tabRect(1).center());
        // The button for produced waste comes with the evidence setting, while a transfer can be
        // entered in all three cases.
        EXPECT_EQ(card->ProducedBtn->isVisibleTo(card), c.evidence);
        EXPECT_TRUE(card->TransferBtn->isVisibleTo(card));
        // With the setting, a card without an installation is refused at its save.
        if (c.evidence) {
            // Cards made by the fixture's helper have no plant_id, so the save fails on the
            // installation without any further setup. A test that needs a successful save with
            // this setting on has to fill plant_id first.
            card->SaveBeanBtn->click();
            EXPECT_EQ(LastMessage(), "Należy wybrać instalację");
        }
    }
    DataDao()->SetAllowEvidenceOnKep(false);
}

TEST_F(KepCards, PrintOptionsCoverTheYearUntilTheEndOfJanuary)
{
    const int card = Card(2017, S("KEP/3/2017"), S("16 01 04*"));
    StartIn(2017);
    struct Printed
    {
        int id;
        QDateTime from, to;
        bool carMonthly, producedMonthly;
    };
    // Empty until the print routine runs, which lets the test tell "nothing printed" from a print
    // with default values. The fields are copied out, as the routine gets the parameter by
    // reference for the length of the call.
    std::optional<Printed> printed;
    const auto saved = PrintRoutines().Kep;
    PrintRoutines().Kep = [&printed](TKepReportParameter &p, IReportHost &) {
        printed = Printed{p.KepId, p.DateFrom, p.DateTo, p.CarMonthly, p.ProducedMonthly};
    };
    // A shared_ptr built from a null pointer and a deleter still runs the deleter, unlike a
    // unique_ptr, so this puts the program's own routine back on every way out, including a failed
    // ASSERT. It is declared after the variable the replacement writes to and so is destroyed
    // before it. The other tests that replace a routine or a hook use the same guard.
    const std::shared_ptr<void> restore(nullptr, [saved](void *) { PrintRoutines().Kep = saved; });
    TKepFrame *frame = OpenKepCard(card);
    ASSERT_NE(frame, nullptr);
    frame->PrintKepButton->click();
    auto *options = TopFrameAs<TPrintKepFrame>();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->FDateFrom->isEnabled());
    EXPECT_EQ(options->FDateFrom->date(), QDate(2017, 1, 1));
    // The period of a card runs past its year: for 2017 it ends on 31 January 2018. After the
    // switch to own dates the end keeps that limit, while the start may not go beyond 31 December
    // 2017.
    EXPECT_EQ(options->FDateTo->date(), QDate(2018, 1, 31));
    options->DateCheckBox->click();
    EXPECT_TRUE(options->FDateTo->isEnabled());
    EXPECT_EQ(options->FDateTo->maximumDate(), QDate(2018, 1, 31));
    EXPECT_EQ(options->FDateFrom->maximumDate(), QDate(2017, 12, 31));
    options->CancelButton->click();
    EXPECT_FALSE(printed) << "Anuluj prints nothing";

    frame->PrintKepButton->click();
    options = TopFrameAs<TPrintKepFrame>();
    ASSERT_NE(options, nullptr);
    options->DateCheckBox->click(); // back to the whole year
    // Only one of the two monthly switches is clicked, so that the check of the other below would
    // catch the two being mixed up on their way into the parameter.
    options->FCarMonthly->click();
    options->PrintKepButton->click();
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->id, card);
    EXPECT_EQ(printed->from.date(), QDate(2017, 1, 1));
    EXPECT_EQ(printed->to.date(), QDate(2018, 1, 31));
    EXPECT_TRUE(printed->carMonthly);
    EXPECT_FALSE(printed->producedMonthly);
    EXPECT_EQ(TopFrameAs<TPrintKepFrame>(), nullptr);
}

TEST_F(KepCards, PrintPreviewsTheSampleCard)
{
    StartIn(2017);
    QStringList shown;
    // The hook takes the place of the preview window and reads the first page as text. One entry
    // per report is kept, so the size check below also shows that a single click prints once.
    ReportPreviewHook = [&shown](TReport &report) { shown << report.Prepared().PageText(0); };
    const std::shared_ptr<void> restore(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    TKepFrame *frame = OpenKepCard(263001);
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame->PrintKepButton, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKepFrame>();
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options->PrintKepButton, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    // Among the expected texts are the masses of the sample card's managed entries, 0,4200
    // produced, 0,1500 parts, 1,5000 and 0,8765 transferred, and the 1,1200 of the vehicle taken
    // in from its owner. They come from the sample data and change with it.
    for (const QString &expected :
         {S("KARTA EWIDENCJI POJAZDÓW WYCOFANYCH Z EKSPLOATACJI"), S("KEP/1/2017"), S("KPO/14/2017"), S("2,3500"),
          S("1,1200"), S("0,4200"), S("0,1500"), S("KPO/3/2017"), S("1,5000"), S("0,8765")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
    EXPECT_EQ(TopFrameAs<TPrintKepFrame>(), nullptr);
}

// ---------------------------------------------------------------- entry editors

// The sample card's managed page, its entry editors opened from its buttons.
class KepEntries : public KepCards
{
protected:
    // The tests below count on this card having exactly four managed entries, shown in this order:
    // 263031 produced waste, 263032 parts, 263033 and 263034 transfers. The transfers belong to
    // the cards 263021 and 263022. Another sample entry on the card would break the expected id
    // lists.
    static constexpr int kCard = 263001;

    TKepFrame *OpenSampleManaged()
    {
        TKepFrame *card = OpenKepCard(kCard);
        if (card)
            ClickTab(*card, 1);
        return card;
    }
    static void ClickTab(TKepFrame &card, int index)
    {
        QTabBar *tabs = card.Pager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // The date typed day, month, year as the picker takes it.
    static void TypeDate(QDateEdit *edit, const QString &text)
    {
        // Home puts the cursor before the day, so the eight digits fill day, month and year in
        // turn: 10032017 gives 10 March 2017. The Tab at the end leaves the field, as a user would
        // before going on.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void TypeMass(QDoubleSpinBox *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Makes the spin box turn its text into the value at once, without waiting for the focus
        // to leave. The decimal sign typed is the comma of the program's Polish format.
        edit->interpretText();
    }
    // The ids in the order shown, which is how the tests see where an entry lands by its date. It
    // reads the shown rows, so a filter would shorten the list.
    static QList<int> ManagedIds(const TKepFrame &card)
    {
        QList<int> ids;
        for (int row = 0; row < card.ManagedGrid->Model->ShownCount(); ++row)
            ids << card.ManagedGrid->Model->ShownId(row);
        return ids;
    }
    QString Save(TBeanEditFrame &editor)
    {
        // An empty result means that the save raised no message. The count is compared because
        // LastMessage would otherwise still return the refusal of an earlier save and a success
        // could not be told from it.
        const qsizetype before = messages.size();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return messages.size() > before ? LastMessage() : QString();
    }
    // A stored entry's editor opened as the user does: its row, then "Edytuj".
    template <class T> T *EditManaged(TKepFrame &card, int id)
    {
        ClickManaged(card, id);
        QTest::mouseClick(card.EditEntryBtn, Qt::LeftButton);
        return TopFrameAs<T>();
    }
};

TEST_F(KepEntries, ProducedWasteIsEnteredWithItsCodeAndJoinsTheCardAfterItsDate)
{
    // With the evidence setting switched on below, a card without an installation is refused at
    // its save, and the sample card is therefore given one before it is opened. The setting is
    // needed for the button that enters produced waste.
    Execute({S(R"(UPDATE "kep" SET "plant_id"=200101 WHERE "id"=%1)").arg(kCard)});
    StartIn(2017);
    DataDao()->SetAllowEvidenceOnKep(true);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->ProducedBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKepManagedProducedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), "Odpady wytworzone");
    // The checks run in a fixed order and the save reports the first that fails: the mass, then
    // the code. The test fills just what was asked for and saves again.
    EXPECT_EQ(Save(*editor), "Należy podać masę");
    TypeMass(editor->FMass, S("0,75"));
    EXPECT_EQ(Save(*editor), "Należy wybrać kod odpadu lub produkt");
    QTest::mouseClick(editor->ChooseCodeBtn, Qt::LeftButton);
    ChooseCode(S("16 01 03"));
    ASSERT_EQ(TopFrameAs<TKepManagedProducedFrame>(), editor);
    EXPECT_EQ(editor->FWasteCodeL->text(), "16 01 03");
    TypeDate(editor->FDate, S("10032017"));
    EXPECT_EQ(DateEditValue(editor->FDate), QDate(2017, 3, 10));
    EXPECT_EQ(Save(*editor), QString());
    ASSERT_GT(editor->Bean()->Id, 0);
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
    // Masses are cast to four decimals, here and in the later queries, so that they compare as
    // fixed text such as 0.7500, whatever the form of the stored number.
    EXPECT_EQ(
        Text(S(R"(SELECT m."type" || '|' || CAST(m."produced_mass" AS NUMERIC(9, 4)) || '|' || w."code" || '|' || )"
               R"(m."kep_id" FROM "kep_managed" m JOIN "wastecode" w ON w."id"=m."wastecode_id" WHERE m."id"=%1)")
                 .arg(editor->Bean()->Id)),
        S("4|0.7500|16 01 03|263001"));
    // After the transfer of the same day, before the later one; the row chosen.
    EXPECT_EQ(ManagedIds(*card), QList<int>({263031, 263032, 263033, editor->Bean()->Id, 263034}));
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, 3, 3), "0,7500");
    // Saved again: the same row, no second one.
    TypeMass(editor->FMass, S("0,8"));
    EXPECT_EQ(Save(*editor), QString());
    // The sample's four entries and the new one make five. A sixth would mean that the second save
    // inserted again instead of updating the row whose id the editor got from the first.
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "kep_managed" WHERE "kep_id"=%1)").arg(kCard)), "5");
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, 3, 3), "0,8000");
    DataDao()->SetAllowEvidenceOnKep(false);
}

TEST_F(KepEntries, PartsMoveToTheirNewDateAndAVehiclesEntriesAreOnlyShown)
{
    // Entry 263031 is tied to a vehicle before the program reads the card, which turns an ordinary
    // produced entry into one that may be looked at but not changed. Period 108 is that of 2017.
    Execute({S(R"(INSERT INTO "car" ("id", "department_id", "period_id", "mark", "deleted") )"
               R"(VALUES (209701, 200003, 108, 'Fiat', 0))"),
             S(R"(UPDATE "kep_managed" SET "car_id"=209701 WHERE "id"=263031)")});
    StartIn(2017);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    auto *parts = EditManaged<TKepManagedPartsFrame>(*card, 263032);
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(parts->FDate->isVisibleTo(parts));
    EXPECT_EQ(parts->FMass->value(), 0.15);
    // "<<" opens the produced entry of the row before in place of this editor.
    const int depth = int(form->Navigator().FrameStack().size());
    form->Navigator().PreviousBtnClick();
    auto *produced = TopFrameAs<TKepManagedProducedFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(int(form->Navigator().FrameStack().size()), depth);
    EXPECT_EQ(produced->Bean()->Id, 263031);
    // That one came from a vehicle's dismantling: shown, without "Zapisz".
    EXPECT_FALSE(produced->SaveBeanBtn->isVisibleTo(produced));
    EXPECT_FALSE(produced->FMass->isVisibleTo(produced));
    EXPECT_EQ(produced->FProducedMassL->text(), "0,4200");
    EXPECT_EQ(produced->FWasteCodeL->text(), "16 01 03");
    form->Navigator().NextBtnClick();
    // The neighbour is of another type and brings another editor, so the pointer is fetched again
    // after each step and not carried over from before.
    parts = TopFrameAs<TKepManagedPartsFrame>();
    ASSERT_NE(parts, nullptr);

    TypeDate(parts->FDate, S("20042017"));
    TypeMass(parts->FMass, S("0,3"));
    EXPECT_EQ(Save(*parts), QString());
    // The stored type 7, processing 0 and recycling -1 show that saving parts leaves the marks of
    // their kind alone. The date of 20 April then puts the entry behind both transfers, so it is
    // read from row 3, counted from 0.
    EXPECT_EQ(Text(S(R"(SELECT CAST("date" AS DATE) || '|' || CAST("parts_mass" AS NUMERIC(9, 4)) || '|' || )"
                     R"("type" || '|' || "processing_type" || '|' || "recycling_type" || '|' || "kep_id" )"
                     R"(FROM "kep_managed" WHERE "id"=263032)")),
              S("2017-04-20|0.3000|7|0|-1|263001"));
    EXPECT_EQ(ManagedIds(*card), QList<int>({263031, 263033, 263034, 263032}));
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, 3, 4), "0,3000");
    // The last entry's ">>" opens it again.
    form->Navigator().NextBtnClick();
    ASSERT_NE(TopFrameAs<TKepManagedPartsFrame>(), nullptr);
    EXPECT_EQ(TopFrameAs<TKepManagedPartsFrame>()->Bean()->Id, 263032);
}

// An editor opened from elsewhere brings its own hooks (the transfer card's
// view sets none); the card sets its own again at its next opening.
TEST_F(KepEntries, TheCardsHooksGoWithEachOpeningOfAnEditor)
{
    StartIn(2017);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    auto *parts = EditManaged<TKepManagedPartsFrame>(*card, 263032);
    ASSERT_NE(parts, nullptr);
    // Clears the hooks as an opening from elsewhere would leave them, then closes the editor
    // without a save. The card's next opening has to set its own again.
    parts->Hooks = {};
    QTest::mouseClick(parts->CloseBeanBtn, Qt::LeftButton);
    parts = EditManaged<TKepManagedPartsFrame>(*card, 263032);
    ASSERT_NE(parts, nullptr);
    TypeDate(parts->FDate, S("01042017"));
    EXPECT_EQ(Save(*parts), QString());
    // The entry has moved between the two transfers, which shows that the card was told of the
    // save and sorted its list again. A stored row alone would not prove this, as the database is
    // written by the editor.
    EXPECT_EQ(ManagedIds(*card), QList<int>({263031, 263033, 263032, 263034}));
}

TEST_F(KepEntries, AnEntryDatedBeforeTheDepartmentsLockIsNotStored)
{
    Execute({S(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='2017-03-01' WHERE "id"=200003)")});
    StartIn(2017);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    auto *parts = EditManaged<TKepManagedPartsFrame>(*card, 263032);
    ASSERT_NE(parts, nullptr);
    // The lock is checked against both dates. This first save fails on the entry's own date, which
    // lies before 1 March; the second, with 5 March typed, fails on the stored date, or moving an
    // entry forward would be a way around the lock.
    TypeMass(parts->FMass, S("0,5"));
    EXPECT_TRUE(Save(*parts).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia 01.03.2017")));
    // Moved after the lock, a stored entry of before it stays refused.
    TypeDate(parts->FDate, S("05032017"));
    EXPECT_TRUE(Save(*parts).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Text(S(R"(SELECT CAST("parts_mass" AS NUMERIC(9, 4)) FROM "kep_managed" WHERE "id"=263032)")), "0.1500");
    // managed[1] is entry 263032, the second on the card. The refused 0,5 must not reach it, or
    // the card would show a mass that the database does not hold.
    EXPECT_EQ(card->Card->managed[1]->parts_mass, 0.15) << "the card's entry keeps what was stored";
}

// The sample vehicle of 3 February with its owners, one of them deleted.
TEST_F(KepEntries, AVehicleTakenInFromItsOwnerIsShownWithItsLiveOwners)
{
    StartIn(2017);
    TKepFrame *card = OpenKepCard(kCard);
    ASSERT_NE(card, nullptr);
    // Vehicles from a collection point have no editor: nothing opens.
    const TBaseFrame *top = TopFrameAs<TBaseFrame>();
    card->SelectCollectedRow(GridRowOfId(*card->CollectedGrid, 263011));
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TBaseFrame>(), top);
    card->SelectCollectedRow(GridRowOfId(*card->CollectedGrid, 263012));
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *view = TopFrameAs<TKepCollectedFromOwnerFrame>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaptionLabel->text(), "Przyjęcie od właściciela pojazdu");
    EXPECT_FALSE(view->SaveBeanBtn->isVisibleTo(view));
    EXPECT_EQ(
        QStringList({view->FDateL->text(), view->FOwnMassL->text(), view->FMassL->text(), view->FMarkL->text(),
                     view->FModelL->text(), view->FRegNumberL->text(), view->FProducedL->text(), view->FVinL->text()}),
        QStringList({S("03.02.2017"), S("0,9800"), S("1,1200"), S("Fiat"), S("Punto"), S("PO 12345"), S("2001"),
                     S("ZFA18800000123456")}));
    // The rows are numbered over the live owners, 1 and 2, and the deleted one is left out
    // altogether.
    EXPECT_EQ(view->OwnerRows(), QStringList({S("1|Jan Nowak"), S("2|Adam Lis")}));
}

// ---------------------------------------------------------------- transfers (253)

// The transfer editor opened from the sample card's managed page.
class KepTransfers : public KepEntries
{
protected:
    TKepManagedKpoFrame *NewTransfer(TKepFrame &card)
    {
        QTest::mouseClick(card.TransferBtn, Qt::LeftButton);
        return TopFrameAs<TKepManagedKpoFrame>();
    }
    static void ClickPage(TKepManagedKpoFrame &editor, int index)
    {
        QTabBar *tabs = editor.Pager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static void Click(QAbstractButton *button)
    {
        // A row shown just now is laid out first; a check box stretched over its row takes
        // clicks on its box and text only.
        QCoreApplication::processEvents();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The method whose item starts with its symbol, picked in the drop-down.
    static void ChooseMethod(QComboBox *combo, const QString &symbol)
    {
        for (int index = 0; index < combo->count(); ++index)
            if (QTextDocumentFragment::fromHtml(combo->itemText(index)).toPlainText().startsWith(symbol + S(" "))) {
                combo->setCurrentIndex(index);
                // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it
                // is emitted by hand for slots that listen to it.
                Q_EMIT combo->activated(index);
                return;
            }
        ADD_FAILURE() << "no method " << symbol.toStdString();
    }
    static void TypeText(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        // The Backspace is what empties the field when the new text is empty: typing nothing over
        // a selection would leave the old text standing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // This hides the helper of the same name and parameters in KepCards: there it inserts a
    // transfer card and returns its id, here it reads columns of a stored one. In this class and
    // its tests the inserting one has to be called as KepCards::Kpo. The columns go into the
    // statement as they are, so whole SQL expressions can be passed.
    QString Kpo(int id, const QString &columns)
    {
        return Text(S(R"(SELECT %1 FROM "kpo" WHERE "id"=%2)").arg(columns).arg(id));
    }
    QString Entry(int id, const QString &columns)
    {
        return Text(S(R"(SELECT %1 FROM "kep_managed" WHERE "id"=%2)").arg(columns).arg(id));
    }
};

TEST_F(KepTransfers, ANewTransferIsCheckedInOrderNumberedByItsCodeReceiverAndDateAndStoredWithItsCard)
{
    // The template is replaced if the department already has one for card type 1, so just one can
    // apply. With code 16 01 03 and a date in March 2017 the pattern gives a number such as
    // T/5/160103/00001/03/2017, where the first figure is the running number and 00001 stands in
    // the receiver's place.
    Execute({S(R"(UPDATE OR INSERT INTO "card_template" ("id", "pattern", "card_type", "department_id") )"
               R"(VALUES (209901, 'T/[L]/[K]/[C]/[M]/[R]', 1, 200003) MATCHING ("card_type", "department_id"))")});
    StartIn(2017);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    TKepManagedKpoFrame *editor = NewTransfer(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), "Odpady przekazane");
    EXPECT_EQ(editor->FWasteCodeTop->text(), "-");
    EXPECT_EQ(editor->FNumber->placeholderText(), "{automatyczne}");
    EXPECT_FALSE(editor->PrintBtn->isEnabled()) << "nothing stored to print";
    // The saves from here on walk through the checks in their order: mass, receiver, number,
    // recovery or disposal, method, way of management, waste code. Each step fills just the field
    // that was asked for, so a check that changes its place fails the test at once.
    EXPECT_EQ(Save(*editor), "Masa musi być większa niż 0");
    TypeMass(editor->FMass, S("1,25"));
    EXPECT_EQ(Save(*editor), "Należy wybrać kontrahenta");
    ClickPage(*editor, 1);
    ChooseInLookup(editor->Receiver->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    EXPECT_EQ(editor->Receiver->NameLabel->text(), "MPO Poznań");
    // Choosing the receiver also makes it the carrier, so no transport has to be entered for this
    // transfer to be saved.
    EXPECT_EQ(editor->Transport->FTransportConL->text(), "MPO Poznań");
    ClickPage(*editor, 0);
    // Spaces alone are not the same as an empty field: they count as a number typed and are
    // refused, while the emptied field below asks for an automatic number and lets the save get to
    // the next check.
    TypeText(editor->FNumber, S("  "));
    EXPECT_EQ(Save(*editor), "Należy wpisać numer karty");
    TypeText(editor->FNumber, QString());
    EXPECT_EQ(Save(*editor), "Należy wybrać, czy odpad jest przekazany do odzysku, czy do unieszkodliwiania");
    Click(editor->FProcessingType->button(0));
    EXPECT_TRUE(editor->FRecycledMethod->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDisposalMethod->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), "Należy wybrać metodę odzysku");
    ChooseMethod(editor->FRecycledMethod, S("R4"));
    EXPECT_EQ(Save(*editor), "Należy wybrać sposób gospodarowania");
    // Disposal after all: its own method only.
    Click(editor->FProcessingType->button(1));
    EXPECT_FALSE(editor->FRecycledMethod->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), "Należy wybrać metodę unieszkodliwiania");
    // After the disposal method the save asks for the code at once, without the way of management,
    // which is a question of recovery alone.
    ChooseMethod(editor->FDisposalMethod, S("D5"));
    EXPECT_EQ(Save(*editor), "Wybierz kod odpadu lub produkt");
    QTest::mouseClick(editor->ChooseCodeBtn, Qt::LeftButton);
    ChooseCode(S("16 01 03"));
    ASSERT_EQ(TopFrameAs<TKepManagedKpoFrame>(), editor);
    EXPECT_EQ(editor->FWasteCodeL->text(), "16 01 03");
    // The date is the one the new editor proposes, not fixed by the test, so the month expected in
    // the number is taken from it. The proposal below needs it too, together with the code and the
    // receiver.
    const QDate date = DateEditValue(editor->FDate);
    // Another workstation takes the proposed number meanwhile: the save takes the next one.
    const QString proposed =
        ProposeDocumentNumber(dkKpo, editor->Stock->WasteCode, editor->Receiver->Contrahent, QString(), date);
    AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    const std::shared_ptr<void> numbering(nullptr, [](void *) { RestoreProgramNumbering(); });
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    const TKepManagedPtr entry = editor->Bean();
    ASSERT_GT(entry->Id, 0);
    const int kpo = entry->kpo ? entry->kpo->Id : 0;
    ASSERT_GT(kpo, 0);
    const QString number = Kpo(kpo, S(R"("number")"));
    EXPECT_TRUE(QRegularExpression(S(R"(^T/\d+/160103/00001/%1/2017$)").arg(date.month(), 2, 10, QLatin1Char('0')))
                    .match(number)
                    .hasMatch())
        << number.toStdString();
    EXPECT_EQ(editor->FNumber->text(), number);
    EXPECT_NE(number, proposed) << "the proposed number was taken meanwhile";
    // In SQL a NULL makes the whole joined text NULL, so the empty recovery method is turned into
    // 0 before joining. The expected 0 near the end thus says that a disposal stores no R method.
    EXPECT_EQ(Kpo(kpo, S(R"("kpo_type" || '|' || "kpo_origin" || '|' || "contrahent_id" || '|' || )"
                         R"(CAST("mass" AS NUMERIC(9, 4)) || '|' || "department_id" || '|' || "period_id" || '|' || )"
                         R"(COALESCE("recycling_method_id", 0) || '|' || (SELECT "symbol" FROM "disposal_method" d )"
                         R"(WHERE d."id"="disposal_method_id"))")),
              S("0|12|300010|1.2500|200003|108|0|D5"));
    // The entry carries the mass and the kind of processing, the transfer card the receiver and
    // the method; both are written by the one save. For disposal the recycling type is -1.
    EXPECT_EQ(
        Entry(entry->Id, S(R"("type" || '|' || "kep_id" || '|' || "kpo_id" || '|' || "processing_type" || '|' || )"
                           R"("recycling_type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)))")),
        S("8|263001|%1|1|-1|1.2500").arg(kpo));
    // On the card, in the disposal column; the editor stays and prints now.
    const int row = GridRowOfId(*card->ManagedGrid, entry->Id);
    ASSERT_GT(row, 0);
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, row - 1, 9), "1,2500");
    EXPECT_EQ(TopFrameAs<TKepManagedKpoFrame>(), editor);
    EXPECT_TRUE(editor->PrintBtn->isEnabled());
    EXPECT_EQ(editor->PrintBtn->property("glowStyle").toInt(), 2) << "stored as shown";
    // "Drukuj" prints the stored card alone.
    QStringList printed;
    const auto routine = PrintRoutines().Kpo;
    const std::shared_ptr<void> restore(nullptr, [routine](void *) { PrintRoutines().Kpo = routine; });
    // The routine gets a list of cards and prints those marked as selected, so the marked ones are
    // collected here. The mark has to be gone after the print, as checked below.
    PrintRoutines().Kpo = [&printed](TKpoReportParameter &parameter, IReportHost &) {
        for (const TKpoPtr &printedCard : parameter.Kpos)
            if (printedCard->Selected)
                printed << printedCard->number.text();
    };
    Click(editor->PrintBtn);
    EXPECT_EQ(printed, QStringList{number});
    EXPECT_FALSE(entry->kpo->Selected);
    // A change not saved makes it plain again.
    TypeMass(editor->FMass, S("1,3"));
    // The value 2 means that the stored card equals what is shown and 1 that it does not. The mass
    // of 1,3 differs from the stored 1,25, so the button goes back to 1 until the next save.
    EXPECT_EQ(editor->PrintBtn->property("glowStyle").toInt(), 1);
    // Recovery after all: the D method goes, the R method and the way are stored.
    Click(editor->FProcessingType->button(0));
    ChooseMethod(editor->FRecycledMethod, S("R4"));
    ChooseInCombo(editor->FRecyclingType, S("odzysk energii"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane")));
    // The switch to recovery has to clear the disposal method in the stored row, not just hide its
    // field. The number stays as it was given at the first save.
    EXPECT_EQ(Kpo(kpo, S(R"(COALESCE("disposal_method_id", 0) || '|' || (SELECT "symbol" FROM "recycling_method" r )"
                         R"(WHERE r."id"="recycling_method_id") || '|' || "number")")),
              S("0|R4|") + number);
    EXPECT_EQ(Entry(entry->Id, S(R"("processing_type" || '|' || "recycling_type")")), S("0|1"));
    // One entry for the card after two saves: the second updated the pair of rows. The recycling
    // type 1 of energy recovery moves its mass from column 9 to column 6.
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "kep_managed" WHERE "kpo_id"=%1)").arg(kpo)), "1");
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, GridRowOfId(*card->ManagedGrid, entry->Id) - 1, 6), "1,3000")
        << "the energy recovery column";
}

TEST_F(KepTransfers, AMonthlyRecoveryStoresTheMonthItsDatesAndOnlyTheRMethod)
{
    StartIn(2017);
    Settings().KpoPrintSignatureDate = true;
    const std::shared_ptr<void> restore(nullptr, [](void *) { Settings().KpoPrintSignatureDate = false; });
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    auto *editor = EditManaged<TKepManagedKpoFrame>(*card, 263033);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->text(), "KPO/3/2017");
    EXPECT_EQ(editor->FWasteCodeTop->text(), "16 01 04*");
    EXPECT_EQ(editor->FRecyclingType->currentText(), "recykling");
    EXPECT_FALSE(editor->HasChanges()) << "a stored transfer shown as it is";
    // The date of issue follows the date while they are equal, not once set apart.
    TypeDate(editor->FDate, S("15032017"));
    // Both dates were equal before, so the later date of issue goes along to 15 March. Once it is
    // set to 20 March on its own, moving the transfer to 25 March leaves it there.
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2017, 3, 15));
    TypeDate(editor->FSignatureDate, S("20032017"));
    TypeDate(editor->FDate, S("25032017"));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2017, 3, 20));
    ChooseMethod(editor->FRecycledMethod, S("R4"));
    // The 20th is before the 25th and the save refuses it. The method had to be chosen first, or
    // the save would have asked for it instead.
    EXPECT_EQ(Save(*editor), "Data wystawienia nie może być wcześniejsza od daty przekazania");
    // Monthly: March from the list, its first and last day.
    Click(editor->FMonthly);
    EXPECT_TRUE(editor->FMonth->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDate->isVisibleTo(editor));
    ChooseInCombo(editor->FMonth, S("marzec"));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2017, 3, 31));
    ChooseInCombo(editor->FRecyclingType, S("rozdrobnienie w strzępiarce"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane")));
    // A monthly transfer is stored under the first day of its month with the last day as the date
    // of issue, so March gives 1 and 31 March, with the month's name beside them. The 25th typed
    // before is dropped. The entry on the vehicle card gets the same first day, while its grid row
    // shows the name of the month.
    EXPECT_EQ(Kpo(263021, S(R"("monthly" || '|' || "month" || '|' || CAST("date" AS DATE) || '|' || )"
                            R"(CAST("signature_date" AS DATE) || '|' || (SELECT "symbol" FROM "recycling_method" r )"
                            R"(WHERE r."id"="recycling_method_id") || '|' || COALESCE("disposal_method_id", 0))")),
              S("-1|marzec|2017-03-01|2017-03-31|R4|0"));
    EXPECT_EQ(Entry(263033, S(R"(CAST("date" AS DATE) || '|' || "processing_type" || '|' || "recycling_type")")),
              S("2017-03-01|0|3"));
    const int row = GridRowOfId(*card->ManagedGrid, 263033);
    ASSERT_GT(row, 0);
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, row - 1, 1), "marzec");
    EXPECT_EQ(TKepFrame::CellText(*card->ManagedGrid, row - 1, 8), "1,5000") << "the shredding column";
}

TEST_F(KepTransfers, TheTransportKeepsItsCarrierTextsAndJoinsTheRegistrationNumbers)
{
    StartIn(2017);
    TKepFrame *card = OpenSampleManaged();
    ASSERT_NE(card, nullptr);
    auto *editor = EditManaged<TKepManagedKpoFrame>(*card, 263034);
    ASSERT_NE(editor, nullptr);
    TKpoTransportChoice &transport = *editor->Transport;
    ClickPage(*editor, 1);
    Click(transport.FTransport->button(2));
    ASSERT_TRUE(transport.ForeignTransportPanel->isVisibleTo(editor->ContrahentPage));
    ChooseInLookup(transport.FSearchTransport, S("TRANS"), S("TRANS-POL"), TListChoice::DownReturn);
    transport.FForeignCarNumber->setFocus();
    QTest::keyClicks(transport.FForeignCarNumber->lineEdit(), S("PO 4521K"));
    // Another single carrier takes the place of the first and keeps its registration.
    ChooseInLookup(transport.FSearchTransport, S("EKO"), S("EKO-SORT"), TListChoice::Mouse);
    EXPECT_EQ(transport.CarrierRows(), QStringList{S("EKO-SORT|PO 4521K")});
    Click(transport.FMoreTransport);
    EXPECT_TRUE(transport.TransportGridPanel->isVisibleTo(editor->ContrahentPage));
    ChooseInLookup(transport.FSearchTransport, S("TRANS"), S("TRANS-POL"), TListChoice::Mouse);
    EXPECT_EQ(transport.CarrierRows(), (QStringList{S("EKO-SORT|PO 4521K"), S("TRANS-POL|")}));
    EXPECT_TRUE(transport.FMoreTransport->isHidden()) << "two carriers cannot go back to one";
    ClickPage(*editor, 0);
    // The transfer has to have its recovery method before it can be saved; it has no bearing on
    // the transport checked here.
    ChooseMethod(editor->FRecycledMethod, S("R4"));
    EXPECT_EQ(Save(*editor), QString());
    // The carriers are sorted by id and joined into one text. A missing registration is turned
    // into an empty string first, so the second carrier reads "300012:" and does not drop out of
    // the list.
    EXPECT_EQ(Text(S(R"(SELECT LIST("contrahent_id" || ':' || COALESCE("car_number", ''), ', ') FROM (SELECT * FROM )"
                     R"("contrah_to_kpo" WHERE "kpo_id"=263022 ORDER BY "contrahent_id"))")),
              S("300011:PO 4521K, 300012:"));
    // Own transport: two vehicles chained with ";", their numbers joined.
    Click(transport.FTransport->button(0));
    transport.FOwnCarNumber->setFocus();
    QTest::keyClicks(transport.FOwnCarNumber->lineEdit(), S("Hakowiec (PO 1111S);Wywrotka (PO 2222S)"));
    EXPECT_EQ(Save(*editor), QString());
    // Two forms of the same input are stored: the texts as typed, chained with ";", and the
    // registrations taken out of their brackets and joined with a comma. "Hakowiec (PO 1111S)"
    // thus yields "PO 1111S".
    EXPECT_EQ(Kpo(263022, S(R"("transport_type" || '|' || "car_number" || '|' || "car_number_names")")),
              S("0|PO 1111S, PO 2222S|Hakowiec (PO 1111S);Wywrotka (PO 2222S)"));
}

TEST_F(KepTransfers, TheYearChoosesBetweenTheRequestWithTheDestinationAndTheDepartmentWithTheHolder)
{
    struct TCase
    {
        int year;
        bool early;
    };
    // The sample data's card is of 2017, so the other side of the comparison needs a card made
    // here, before the program starts.
    const int early = Card(2014, S("KEP/1/2014"), S("16 01 04*"));
    StartIn(2014);
    for (const TCase c : {TCase{2014, true}, TCase{2017, false}}) {
        SCOPED_TRACE(c.year);
        const int id = c.early ? early : kCard;
        PickYear(c.year);
        TKepFrame *card = OpenKepCard(id);
        ASSERT_NE(card, nullptr);
        ClickTab(*card, 1);
        TKepManagedKpoFrame *editor = NewTransfer(*card);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FReceipt->isVisibleTo(editor->BasicPage), c.early);
        // The fields of the second page are asked against that page, not against the editor: while
        // another page is in front, the page itself is hidden and isVisibleTo the editor would say
        // no for everything on it.
        EXPECT_EQ(editor->FDest->isVisibleTo(editor->ContrahentPage), c.early);
        EXPECT_EQ(editor->Receiver->Department->isVisibleTo(editor->ContrahentPage), !c.early);
        EXPECT_EQ(editor->FCustomOwner->isVisibleTo(editor->ContrahentPage), !c.early);
        EXPECT_FALSE(editor->FSignatureDate->isVisibleTo(editor->BasicPage)) << "only with the setting";
        // The editor is closed before the next round changes the year, so that no unsaved new
        // transfer is left open above the card.
        QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    }
}

} // namespace

namespace {

// The vehicle statement of 2017 (panel 71) and its shredder operators (panel 350).
class ZkepStatement : public KeoScreenTest
{
protected:
    TZkepReportFrame *OpenStatement()
    {
        return dynamic_cast<TZkepReportFrame *>(OpenFromMenu(S("Stacja dem."), S("Sprawozdania")));
    }
    // A transfer on a card: processing and recycling types, mass and receiver.
    void Transfer(int id, int card, int processing, int recycling, const QString &mass, int contrahent)
    {
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
                   R"("contrahent_id", "mass", "date", "deleted") VALUES (%1, 'KPO/%1', 200003, 108, 0, 12, %2, %3, )"
                   R"('2017-05-01', 0))")
                     .arg(id)
                     .arg(contrahent)
                     .arg(mass),
                 S(R"(INSERT INTO "kep_managed" ("id", "kep_id", "type", "date", "given_mass", "kpo_id", )"
                   R"("processing_type", "recycling_type", "deleted") VALUES (%1, %2, 8, '2017-05-01', %3, %1, %4, )"
                   R"(%5, 0))")
                     .arg(id)
                     .arg(card)
                     .arg(mass)
                     .arg(processing)
                     .arg(recycling)});
    }
    // The share typed into the operator's row and the edit ended with Enter.
    static void TypeShare(TZkepReportShredderFrame &frame, int row, int column, const QString &text)
    {
        QTableWidget &grid = *frame.ShredderGrid;
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        // A click on a share cell starts its edit at once.
        auto *editor = grid.viewport()->findChild<QDoubleSpinBox *>();
        // The spin box is looked for among the children of the viewport, which works as long as
        // just one is there; the clean-up at the end of this helper sees to that. Ctrl+A then
        // makes the typed share replace the old one.
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the edit from its event queue.
        QApplication::processEvents();
        // The view drops a finished editor with deleteLater, and processEvents leaves such
        // deletions pending. They are carried out here, or the next call could find the old spin
        // box instead of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString Cell(const TZkepReportShredderFrame &frame, int row, int column)
    {
        const QModelIndex index = frame.ShredderGrid->model()->index(row, column);
        // Reads the text as painted, with the decimals and comma the column's delegate adds to the
        // bare number. The column needs a delegate of its own, since a column without one gives a
        // null pointer here; the operator's name in column 1 is read from its item instead.
        auto *delegate = static_cast<QStyledItemDelegate *>(frame.ShredderGrid->itemDelegateForColumn(column));
        return delegate->displayText(index.data(), QLocale());
    }
};

TEST_F(ZkepStatement, SharesAreClampedCheckedKeptAndTheMassesComeFromThem)
{
    Execute({S(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", "deleted") )"
               R"(VALUES (209501, 200003, 'Jan', 'Kowalski', 0))"),
             S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "deleted") )"
               R"(VALUES (209502, 'KEP/U/2017', 200003, 108, -1))")});
    Transfer(209511, 263001, 0, 3, S("0.1235"), 300010); // with the sample's 0.8765: 1 Mg to MPO
    Transfer(209512, 263001, 0, 3, S("1.23456"), 300014);
    Transfer(209513, 263001, 0, 0, S("5"), 300010); // recycling: no shredding
    Transfer(209514, 209502, 0, 3, S("7"), 300010); // a deleted card
    StartIn(2017);
    struct Printed
    {
        int person;
        // The nine values are the mass and then four pairs of share and mass: recycling at 1 and
        // 2, energy at 3 and 4, other processes at 5 and 6, disposal at 7 and 8. The checks below
        // read them by these places.
        std::vector<std::array<double, 9>> rows;
    };
    std::vector<Printed> printed;
    const auto saved = PrintRoutines().ZKep;
    PrintRoutines().ZKep = [&printed](TZKepReportParameter &p, IReportHost &) {
        Printed one{p.PersonId, {}};
        for (const auto &d : p.ShredderData)
            one.rows.push_back({d->Mass, d->RecyclingPercent, d->RecyclingMass, d->EnergyPercent, d->EnergyMass,
                                d->OtherProcessesPercent, d->OtherProcessesMass, d->DisposalPercent, d->DisposalMass});
        printed.push_back(one);
    };
    const std::shared_ptr<void> restore(nullptr, [saved](void *) { PrintRoutines().ZKep = saved; });

    TZkepReportFrame *statement = OpenStatement();
    ASSERT_NE(statement, nullptr);
    ASSERT_EQ(statement->FPerson->count(), 2);
    statement->PrintKepReportButton->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać osobę sporządzającą zestawienie");
    // Two presses reach the last of the two entries wherever the choice starts, at none or at the
    // first. The person printed is checked further down.
    QTest::keyClick(statement->FPerson, Qt::Key_Down);
    QTest::keyClick(statement->FPerson, Qt::Key_Down);
    statement->PrintKepReportButton->click();
    auto *shredder = TopFrameAs<TZkepReportShredderFrame>();
    ASSERT_NE(shredder, nullptr);
    ASSERT_EQ(shredder->ShredderGrid->rowCount(), 2) << "one row an operator, shredding only, live cards only";
    EXPECT_EQ(shredder->ShredderGrid->item(0, 1)->text(), "MPO Poznań");
    EXPECT_EQ(Cell(*shredder, 0, 2), "1,0000");

    // 120 is 100 and -5 is 0, the mass beside follows at once.
    TypeShare(*shredder, 0, 3, S("120"));
    EXPECT_EQ(Cell(*shredder, 0, 3), "100,00");
    EXPECT_EQ(Cell(*shredder, 0, 4), "1,0000");
    TypeShare(*shredder, 0, 3, S("-5"));
    EXPECT_EQ(Cell(*shredder, 0, 3), "0,00");
    TypeShare(*shredder, 0, 3, S("60"));
    TypeShare(*shredder, 0, 5, S("30"));
    // 60 + 30 + 15 makes 105, over the limit. The refusal leaves the frame open with its shares,
    // and the 10 typed below brings the sum to exactly 100, which is accepted.
    TypeShare(*shredder, 0, 7, S("15"));
    shredder->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), "Suma procentów dla kontrahenta <sel>MPO Poznań</sel> jest większa niż 100%");
    EXPECT_TRUE(printed.empty());
    TypeShare(*shredder, 0, 7, S("10"));
    TypeShare(*shredder, 1, 3, S("33,33"));
    shredder->PrintReportBtn->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].person, 209501);
    ASSERT_EQ(printed[0].rows.size(), 2u);
    EXPECT_DOUBLE_EQ(printed[0].rows[0][2], 0.6);
    EXPECT_DOUBLE_EQ(printed[0].rows[0][6], 0.1);
    // Four decimals of mass x share, not a cell's three.
    EXPECT_DOUBLE_EQ(printed[0].rows[1][2], 0.4115);

    // Generated again for the same department and year, the shares come back.
    statement->PrintKepReportButton->click();
    shredder = TopFrameAs<TZkepReportShredderFrame>();
    ASSERT_NE(shredder, nullptr);
    // The shares were kept from the print before, and the masses are worked out from them again:
    // column 4 of the second row shows the same 0,4115 that was printed.
    EXPECT_EQ(Cell(*shredder, 0, 3), "60,00");
    EXPECT_EQ(Cell(*shredder, 1, 4), "0,4115");
    shredder->CancelBtn->click();
    EXPECT_EQ(printed.size(), 1u) << "Anuluj prints nothing";

    // In another year the shares start at 0; no shredding prints at once.
    PickYear(2016);
    statement = OpenStatement();
    ASSERT_NE(statement, nullptr);
    QTest::keyClick(statement->FPerson, Qt::Key_Down);
    statement->PrintKepReportButton->click();
    // The year has no shredder transfers, so there is nothing to share out and the frame is
    // skipped. The print still happens, with an empty list of operators.
    EXPECT_EQ(TopFrameAs<TZkepReportShredderFrame>(), nullptr);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[1].rows.empty());
}

} // namespace

namespace {

TEST_F(ZkepStatement, PrintPreviewsTheStatementOfTheSampleStation)
{
    Execute({S(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", "deleted") )"
               R"(VALUES (209601, 200003, 'Anna', 'Nowak', 0))")});
    StartIn(2017);
    QStringList shown;
    // The statement is read over all its pages, not just the first, so the expected texts may
    // stand anywhere in it. They are joined into one string per report to keep the count of prints
    // checkable.
    ReportPreviewHook = [&shown](TReport &report) {
        QString text;
        for (int page = 0; page < int(report.Prepared().Pages().size()); ++page)
            text += report.Prepared().PageText(page);
        shown << text;
    };
    const std::shared_ptr<void> restore(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    TZkepReportFrame *statement = OpenStatement();
    ASSERT_NE(statement, nullptr);
    // Goes down the list until the inserted person is chosen. The presses are limited by the
    // number of entries, so a person missing from the list ends the loop and fails at the check
    // below.
    for (int i = 0; i < statement->FPerson->count() && !statement->FPerson->currentText().contains(S("Nowak")); ++i)
        QTest::keyClick(statement->FPerson, Qt::Key_Down);
    ASSERT_TRUE(statement->FPerson->currentText().contains(S("Nowak")));
    QTest::mouseClick(statement->PrintKepReportButton, Qt::LeftButton);
    auto *shredder = TopFrameAs<TZkepReportShredderFrame>();
    ASSERT_NE(shredder, nullptr) << LastMessage().toStdString();
    // No share is typed: a sum of 0 passes the check, which refuses only more than 100. The
    // shredder frame comes up because the sample card has a transfer of 0,8765 for shredding.
    QTest::mouseClick(shredder->PrintReportBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    for (const QString &expected :
         {S("Roczne sprawozdanie o pojazdach wycofanych z eksploatacji"), S("za rok 2017"), S("Anna Nowak"),
          S("16 01 03"), S("0,4200"), S("16 01 04*"), S("0,8765"), S("Gajowa 4"), S("Dział 5.")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
}

} // namespace
