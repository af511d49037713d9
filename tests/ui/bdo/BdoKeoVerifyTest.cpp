// The card verification screens (549, 567, 573, 574) in the running program:
// the list's yes/no columns against the tolerance of 0.00001 Mg, entries to
// send and duplicates needing action, and a verification against the sandbox
// run as the card list runs it, its result opened in detail.
#include "BdoKeoScreenFixture.h"

#include "BaseProgressUnit.h"
#include "BdoEntryState.h"
#include "BdoKeoVerifyUnit.h"
#include "DialogCodes.h"
#include "FilterValueUnit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Runs the verification screens twice over: on results built by hand and given straight to the
// list or the detail panel, and on results the program works out itself from local rows and
// sandbox entries. The helpers turn a grid row or header into a list of texts, so that a whole row
// is compared at once. A result carries its card's id, and the list's rows are found by that id.
// In the test against BDO the cards and their links are stored before the program starts, and the
// entries before the verification is run.
class CardVerification : public BdoKeoScreenTest
{
protected:
    // The list's row of the card: its texts of columns 3 to 13.
    static QStringList Flags(const TBdoKeoVerifyListFrame &list, int cardId)
    {
        // Columns are read through the model, by the row now shown. A card that is filtered out or
        // absent gives eleven empty texts, which match neither "Tak" nor "Nie", so the comparison
        // fails instead of reading another card's row.
        const TBeanGridModel &model = *list.BeanGrid->Model;
        const int row = model.ShownRowOfId(cardId);
        QStringList texts;
        for (int column = 3; column <= 13; ++column)
            texts << (row < 0 ? QString() : model.CellText(row, column));
        return texts;
    }
    static QStringList Row(const QTableWidget *grid, int row)
    {
        // A cell without an item reads as an empty text, so the list keeps one text per column.
        QStringList texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return texts;
    }
    static QStringList Header(const QTableWidget *grid)
    {
        // Each column must have its header item set: Qt returns null for one that was never set,
        // and it is dereferenced here.
        QStringList texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts << grid->horizontalHeaderItem(column)->text();
        return texts;
    }
    // A result of a card of 15 01 01 whose figures agree everywhere.
    static TKeoVerifyPtr Agreeing(int id)
    {
        // The result and its card share the id, which is how a test finds the row again. Only the
        // produced count and mass are set, to the same value on both sides; a test then changes
        // single fields to make one difference.
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        card->number = S("%1/K").arg(id);
        auto verify = std::make_shared<TKeoVerify>();
        verify->Id = id;
        verify->keo = card;
        verify->success = true;
        verify->produced_count = verify->bdo_produced_count = 1;
        verify->produced_mass = verify->bdo_produced_mass = 1.0;
        return verify;
    }
};

// ================================================================ the list's columns

struct TVerifyCase
{
    const char *Name;
    // Applied to a result that agrees everywhere, so each flag expected comes from this change
    // alone.
    std::function<void(TKeoVerify &)> Change;
    // Columns 3 to 13: "Wytw." .. "Wymaga akcji", T for "Tak".
    const char *Flags;
};

TEST_F(CardVerification, TheListShowsEachComparisonWithinTheToleranceAndWhatNeedsAction)
{
    // The tolerance is tried from both sides: 1.000005 is 0.000005 away from 1.0 and passes,
    // 1.00002 is 0.00002 away and is flagged. The last column is not simply "any other column says
    // yes": entries that cannot be sent leave it at no, while duplicates set it with no column of
    // their own.
    const QList<TVerifyCase> cases{
        {"all agree", [](TKeoVerify &) {}, "-----------"},
        {"1.000005 against 1.00000 is no difference", [](TKeoVerify &v) { v.produced_mass = 1.000005; }, "-----------"},
        {"1.00002 against 1.00000 is one", [](TKeoVerify &v) { v.produced_mass = 1.00002; }, "T---------T"},
        {"a count of its own", [](TKeoVerify &v) { v.bdo_collected_count = 1; }, "-T--------T"},
        {"processed mass", [](TKeoVerify &v) { v.processed_mass = 0.5; }, "--T-------T"},
        {"given mass", [](TKeoVerify &v) { v.bdo_given_mass = 0.25; }, "---T------T"},
        {"entry states", [](TKeoVerify &v) { v.add_errors = v.edit_errors = v.delete_errors = 1; }, "----TTT---T"},
        {"an entry to send", [](TKeoVerify &v) { v.to_send = 1; }, "-------T--T"},
        {"entries that cannot be sent alone", [](TKeoVerify &v) { v.cannot_be_sent = 2; }, "--------T--"},
        {"the opening stock", [](TKeoVerify &v) { v.initial_mass = 12.5; }, "---------TT"},
        {"duplicates, shown in no column", [](TKeoVerify &v) { v.duplicates = 1; }, "----------T"},
    };
    TKeoVerifyList results;
    for (int i = 0; i < cases.size(); ++i) {
        // The id is 900 plus the case's index, so the third case, 1.00002, is card 902, opened in
        // detail below.
        results.push_back(Agreeing(900 + i));
        cases[i].Change(*results.back());
    }
    StartAsAdmin();
    TBdoKeoVerifyListFrame *list = ShowKeoVerifications(results);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Wykaz niezgodności KEO w programie z BDO"));
    EXPECT_EQ(list->Columns[3].Caption, S("Wytw."));
    EXPECT_EQ(list->Columns[10].Caption, S("Dane do wysł."));
    EXPECT_EQ(list->Columns[13].Caption, S("Wymaga akcji"));
    EXPECT_TRUE(list->AddBeanBtn->isHidden());
    EXPECT_FALSE(list->BackBtn->isHidden()) << "a child panel goes back";
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        QStringList expected;
        // The first character stands for column 3 and the eleventh for column 13.
        for (const char *flag = cases[i].Flags; *flag; ++flag)
            expected << (*flag == 'T' ? S("Tak") : S("Nie"));
        EXPECT_EQ(Flags(*list, 900 + i), expected);
    }

    // The yes/no filter of "Wymaga akcji".
    list->BeanGrid->SetFilterText(13, BooleanFilterValue(true));
    list->ApplyFilter(13, BooleanFilterValue(true));
    // Eight of the eleven cases end in T; the two that agree and the one that cannot be sent drop
    // out.
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 8);

    // A double click opens the row's result in detail.
    list->BeanGrid->SetFilterText(13, {});
    list->ApplyFilter(13, {});
    // Looked up only after the filter is cleared, since the position counts the rows shown. The
    // grid's rows are one further than the model's, hence the added one.
    const int row = list->BeanGrid->Model->ShownRowOfId(902);
    list->BeanGridClickCell(row + 1, 1);
    list->BeanGridDblClickCell(row + 1, 1);
    auto *detail = TopFrameAs<TBdoKeoVerifyFrame>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->CaptionLabel->text(), S("Weryfikacja KEO"));
    EXPECT_EQ(detail->TitleLabel->text(), S("902/K"));
    EXPECT_EQ(Row(detail->MassGrid, 0),
              (QStringList{S("BDO"), S("1,0000"), S("0,0000"), S("0,0000"), S("0,0000"), S("0,0000")}));
    // The difference that the list flags cannot be seen here, as four decimals round it away.
    EXPECT_EQ(Row(detail->MassGrid, 1).value(1), S("1,0000")) << "1.00002 shows with four decimals";
    detail->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TBdoKeoVerifyListFrame>(), list);
    list->BackBtn->click();
    EXPECT_EQ(TopFrameAs<TBdoKeoVerifyListFrame>(), nullptr);
}

TEST_F(CardVerification, TheKeokScreensCompareTheWasteCollectedFromOwners)
{
    StartAsAdmin();
    // The counts are equal, 3 and 3, and only the masses differ, by 0.1 Mg. The "Tak" expected in
    // the first column therefore comes from the mass alone.
    TKeoVerifyPtr differs = Agreeing(950);
    differs->bdo_communal_collected_count = 3;
    differs->communal_collected_count = 3;
    differs->bdo_communal_collected_mass = 12345.6;
    differs->communal_collected_mass = 12345.5;
    TBdoKeoVerifyListFrame *list = ShowKeoVerifications({differs}, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Wykaz niezgodności KEOK w programie z BDO"));
    EXPECT_EQ(list->Columns[3].Caption, S("Odebrane"));
    EXPECT_EQ(Flags(*list, 950).first(), S("Tak"));

    auto *detail = ShowKeoVerification(differs, true);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->CaptionLabel->text(), S("Weryfikacja KEOK"));
    EXPECT_EQ(Header(detail->CountGrid),
              (QStringList{S("Ilość wpisów"), S("Odebrane"), S("Przyjęte"), S("Przekazane"), S("Przetworzone")}));
    EXPECT_EQ(Header(detail->MassGrid),
              (QStringList{S("Masa [Mg]"), S("Odebrane"), S("Przyjęte"), S("Przekazane"), S("Przetworzone")}));
    EXPECT_EQ(Row(detail->CountGrid, 0).mid(0, 2), (QStringList{S("BDO"), S("3")}));
    // The thousands are parted by a no-break space, so the plain space of the literal is replaced
    // before comparing.
    EXPECT_EQ(Row(detail->MassGrid, 1).value(1), S("12 345,5000").replace(' ', QChar(0xA0)));
    EXPECT_TRUE(detail->SaveBeanBtn->isHidden());
}

// ================================================================ against BDO

TEST_F(CardVerification, ACardsVerificationAgainstBdoFindsTheEntryToSendAndTheDuplicates)
{
    // The sandbox's card id goes into the local copy of BDO's card, which is then linked to the
    // program's own card. The opening stock is 2.5 in all three, so it must not show up as a
    // difference.
    const QString bdoCard = AddBdoKeoCard(71, BdoCardRows::SandboxCode("15 01 01"), 2.5);
    InsertKeo(971, S("1/K"), 3722, false, 2.5);
    InsertBdoKeo(1071, bdoCard, S("00071/%1/KEO/").arg(Year()) + PoznanNumber(), 3722, false, 2.5);
    LinkInDatabase(971, 1071);
    const QString second = AddBdoKeoCard(72, BdoCardRows::SandboxCode("15 01 01"));
    InsertKeo(972, S("2/K"), 3722);
    InsertBdoKeo(1072, second, S("00072/%1/KEO/").arg(Year()) + PoznanNumber(), 3722);
    LinkInDatabase(972, 1072);
    // Pads the number to eleven digits after the "f", so 1 ends the id in f00000000001, a full
    // twelve-digit last group. The id returned is what ties a local entry to BDO's.
    const auto generated = [&](const QString &card, int n, double mass) {
        return sandbox.AddRegisterEntry(
            S("KeoGenerated"),
            {{S("keoId"), card},
             {S("keoGeneratedId"), S("e0000000-0000-4000-8000-f%1").arg(n, 11, 10, QLatin1Char('0'))},
             {S("wasteMassInstallation"), mass},
             {S("wasteMassExcludingInstallation"), 0},
             {S("wasteFromServices"), false},
             {S("manufactureDate"), S("%1-03-02T00:00:00").arg(Year())}});
    };
    const QString first = generated(bdoCard, 1, 1.5);
    const QString twice = generated(second, 2, 0.75);
    StartAsAdmin();
    LocalCards();
    // The first card: BDO's entry here too, and an entry never sent.
    StoredGeneratedEntry(971, 1.5, besInBdo, first);
    // Stored without a BDO id. Its 0.3 Mg must appear as an entry to send and not as a difference
    // in mass.
    StoredGeneratedEntry(971, 0.3, besToSend);
    // The second: BDO's one entry held twice here.
    StoredGeneratedEntry(972, 0.75, besInBdo, twice);
    // The same BDO id on two local entries is what makes them duplicates.
    StoredGeneratedEntry(972, 0.75, besInBdo, twice);

    // The list's "Weryfikacja" of the two cards ticked.
    form->CloseAllChildFrames();
    TBdoKeoListFrame *cards = OpenKeoList();
    ASSERT_NE(cards, nullptr);
    TickOnly(*cards, {971, 972});
    cards->VerifyBtn->click();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Sprawdzanie ewidencji KEO"));
    EXPECT_EQ(progress->CloseBeanBtn->text(), S("Wyniki"));
    // Opening the panel does not start the work; this button does. The log is read right after the
    // click, so the run has to be finished when the click returns.
    progress->SaveBeanBtn->click();
    EXPECT_EQ(progress->LogLines().last(), S("Zadanie zostało zakończone"))
        << progress->LogLines().join('\n').toStdString();
    progress->CloseBeanBtn->click();
    auto *list = TopFrameAs<TBdoKeoVerifyListFrame>();
    ASSERT_NE(list, nullptr) << "\"Wyniki\" shows the results in place of the progress panel";
    EXPECT_EQ(Flags(*list, 971), (QStringList{S("Nie"), S("Nie"), S("Nie"), S("Nie"), S("Nie"), S("Nie"), S("Nie"),
                                              S("Tak"), S("Nie"), S("Nie"), S("Tak")}));
    // The result still reports the duplicate although only one entry is left in the database, as
    // the next check shows.
    EXPECT_EQ(Flags(*list, 972).last(), S("Tak")) << "the duplicate needs action";
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=972 AND "deleted"=0)")), 1)
        << "the verification removed the duplicate";

    // The card's own "Weryfikacja".
    form->CloseAllChildFrames();
    TBdoKeoFrame *card = OpenKeoCard(971);
    ASSERT_NE(card, nullptr);
    // From the card, the result opens directly in detail, with no progress panel or list between.
    card->VerifyBtn->click();
    auto *detail = TopFrameAs<TBdoKeoVerifyFrame>();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->EditExisting) << "no record navigation";
    EXPECT_EQ(Row(detail->CountGrid, 0), (QStringList{S("BDO"), S("1"), S("0"), S("0"), S("0")}));
    // The program's side counts one entry of 1.5 Mg: the unsent one is left out here and appears
    // only in the last column of the states.
    EXPECT_EQ(Row(detail->CountGrid, 1), (QStringList{S("Program"), S("1"), S("0"), S("0"), S("0")}));
    EXPECT_EQ(Row(detail->MassGrid, 1).value(1), S("1,5000"));
    EXPECT_EQ(Row(detail->StateGrid, 0), (QStringList{S("Ilość"), S("0"), S("0"), S("0"), S("1")}));
    EXPECT_EQ(Row(detail->InitialGrid, 0), (QStringList{S("BDO"), S("2,5000")}));

    // BDO does not answer: nothing opens.
    detail->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
    // Emptied so that the comparison below proves that exactly one message was shown.
    messages.clear();
    // Only the search for collected entries fails, a kind this card has none of, yet that is
    // enough to give up the whole verification.
    sandbox.Fault(kKeoSandboxPath + S("KeoCollected/search"), TSandboxFault::Http500, -1);
    card->VerifyBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Nie udało się pobrać danych z BDO")});
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);
}

} // namespace
