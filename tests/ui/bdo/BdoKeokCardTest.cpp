// The BDO KEOK card reached from its list: its data and save, the grid's
// columns by kind, the sums and the balance, the entry actions.
#include "BdoKeokCardFixture.h"

namespace {

using namespace BdoKeokRows;

class BdoKeokCard : public BdoKeokCardTest
{
};

} // namespace

// Each kind in its mass pair, the kinds' captions, the sums and the balance
// of the rows shown: the waste collected from owners stays out of the balance.
TEST_F(BdoKeokCard, TheGridPutsEachKindInItsColumnsAndTheBalanceLeavesCollectedWasteOut)
{
    StartKeokIn(2023);
    TBdoKeokFrame *card = OpenStored();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FNumber->text(), S("00077/2023/KEOK"));
    EXPECT_EQ(card->FCommuneName->text(), S("Poznań (miejska)"));
    EXPECT_TRUE(card->FCommune->isHidden());
    EXPECT_TRUE(card->FCommunity->isChecked());

    struct TRow
    {
        int entry;
        const char *kind;
        std::array<const char *, 8> cells; // columns 2 to 9
    };
    const TRow rows[] = {
        {770101, "Odebrane komunalne", {"8,0000", "KPOK/00077/2023/1", "", "", "", "", "", ""}},
        {770102, "Przyjęcie od zw.", {"", "", "1,5000", "", "", "", "", ""}},
        {770103, "Przyjęcie KPO/KPOK", {"", "", "3,0000", "KPOK/00077/2023/2", "", "", "", ""}},
        {770104, "Przetworzenie", {"", "", "", "", "2,0000", "", "", ""}},
        {770105, "Przekazanie KPO/KPOK", {"", "", "", "", "", "", "4,0000", "KPOK/00077/2023/3"}},
        {770106, "Wpis wew. (przesunięcie do)", {"", "", "", "", "", "", "0,5000", ""}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(Cell(*card, row.entry, kkcKind), QString::fromUtf8(row.kind));
        for (int column = kkcCollected; column <= kkcGivenCard; ++column)
            EXPECT_EQ(Cell(*card, row.entry, column), QString::fromUtf8(row.cells[std::size_t(column - kkcCollected)]))
                << "column " << column;
    }
    EXPECT_EQ(Sum(*card, kkcCollected), S("8,0000"));
    EXPECT_EQ(Sum(*card, kkcReceived), S("4,5000"));
    EXPECT_EQ(Sum(*card, kkcGiven), S("4,5000"));
    // 4.5 received - 2 processed - 4.5 transferred; the 8 collected do not count.
    EXPECT_EQ(card->FBilans->text(), S("-2,0000"));
    EXPECT_EQ(card->LBilans->text(), S("Bilans (6/6) [Mg]"));

    // The rows BDO holds: the sums and the balance follow the filter, the
    // "Lp." stays the entry's place in the card.
    Filter(*card, kkcBdo, BooleanFilterValue(true));
    EXPECT_EQ(card->KeoElementListGrid->Model->ShownCount(), 3);
    EXPECT_EQ(Cell(*card, 770105, kkcNumber), S("5"));
    EXPECT_EQ(Sum(*card, kkcReceived), S("3,0000"));
    EXPECT_EQ(card->FBilans->text(), S("-1,0000"));
    EXPECT_EQ(card->LBilans->text(), S("Bilans (3/6) [Mg]"));

    // The header's box ticks the rows shown only.
    card->KeoElementListGridHeaderClickCell(kkcSelected);
    QList<int> ticked;
    for (const TNewKeoElementPtr &entry : card->SelectedBeans())
        ticked << entry->Id;
    EXPECT_EQ(ticked, (QList<int>{770101, 770103, 770105}));
}

// A KEOK entry of collected waste without its transfer card is no entry of the card.
TEST_F(BdoKeokCard, KindsThatDoNotBelongOnTheCardAreShownAsErrors)
{
    struct TCase
    {
        int type;
        bool card;
        bool abroad;
        const char *text;
    };
    const TCase cases[] = {
        {10, true, false, "Odebrane komunalne"},
        {10, false, false, "Błąd (wpis niedozwolony 0x10)"},
        {11, false, false, "Błąd (wpis niedozwolony 0xB)"},
        {18, false, false, "Błąd (wpis niedozwolony 0x12)"},
        {18, false, true, "Przekazanie wywóz poza RP"},
        {19, false, false, "Błąd (wpis niedozwolony 0x13)"},
        {21, false, false, "Błąd (wpis niedozwolony 0x15)"},
        {22, false, false, "Przekazanie do zw."},
    };
    for (const TCase &c : cases) {
        TNewKeoElement entry;
        entry.type = c.type;
        entry.has_abroad = c.abroad;
        if (c.card)
            entry.bdo_card_number = S("KPOK/1");
        EXPECT_EQ(BdoKeokEntryKindText(entry), QString::fromUtf8(c.text)) << c.type;
    }
}

// The checks of a new card in their order, the commune's rule with and
// without "MultiKeo", the number given by the numbering.
TEST_F(BdoKeokCard, ANewCardIsCheckedAndNumbered)
{
    StartKeokIn(2023);
    TBdoKeokFrame *card = OpenNew();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->FCommune->isHidden());
    EXPECT_EQ(card->FNumber->placeholderText(), S("{automatyczne}"));

    card->FNumber->setText(S("   "));
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wprowadzić numer karty"));
    card->FNumber->setText(QString());
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać gminę"));
    card->FCommune->setCurrentIndex(card->FCommune->findText(S("Poznań (miejska)")));
    ASSERT_GE(card->FCommune->currentIndex(), 0);
    Settings().MultiKeo = false;
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Dla gminy Poznań (miejska) istnieje już karta dla kodu: 20 03 07"));
    EXPECT_EQ(CardsOfCode(), 1);

    Settings().MultiKeo = true;
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć rodzaj działalności"));
    card->FCommunity->click();
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(CardsOfCode(), 2);
    EXPECT_FALSE(card->FNumber->text().isEmpty()) << "numbered by the numbering";
    EXPECT_EQ(CardColumn(card->Card->Id, "commune_id"), S("2860"));
    EXPECT_EQ(CardColumn(card->Card->Id, "communal_keo_type"), S("2"));
    EXPECT_TRUE(card->FCommune->isHidden());
    EXPECT_EQ(card->FCommuneName->text(), S("Poznań (miejska)"));
    Settings().MultiKeo = false;
}

// BDO takes new cards of the current year only; a local save stores it.
TEST_F(BdoKeokCard, ACardOfAnotherYearIsRefusedInBdoAndSavedLocally)
{
    StartKeokIn(2025);
    TBdoKeokFrame *card = OpenNew();
    ASSERT_NE(card, nullptr);
    card->FCommune->setCurrentIndex(card->FCommune->findText(S("Poznań (miejska)")));
    card->FCollect->click();
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karty w BDO można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na zakładanie "
                                "kart na poprzednie lub przyszłe lata.<br>Można zapisać KEO lokalnie"));
    EXPECT_EQ(card->Card->Id, 0);
    card->SaveLocalMenu->trigger();
    EXPECT_GT(card->Card->Id, 0);
    EXPECT_FALSE(card->Card->bdo_synchronized);
}

// The header goes to BDO before anything is stored: a refusal leaves the
// database and the cached card as they were.
TEST_F(BdoKeokCard, ARefusedUpdateChangesNothing)
{
    StartKeokIn(2023);
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), S("c0de7700-0000-4000-8000-00000000c001")},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), 2023},
                                        {S("cardNumber"), S("00077/2023/KEOK")},
                                        {S("wasteCodeId"), 200307}});
    TBdoKeokFrame *card = OpenStored();
    ASSERT_NE(card, nullptr);
    card->SaveLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Zapis lokalny nie jest dostępny dla KEO zapisanej w BDO"));
    card->CollapseHeaderBtn->click();
    card->FRecycle->click();
    card->FInitialMass->setValue(5);
    sandbox.Fault(kKeokUpdate, TSandboxFault::Http400);
    card->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Wystąpił błąd podczas aktualizacji KEOK w BDO"));
    EXPECT_TRUE(card->IsModified());
    EXPECT_FALSE(card->Card->bdo_keok->recycle);
    EXPECT_DOUBLE_EQ(card->Card->initial_mass, 2);
    EXPECT_EQ(CardColumn(kCard, "initial_mass"), S("2.000000000000000"));
    EXPECT_EQ(Text(S(R"(SELECT "recycle" FROM "bdo_keok" WHERE "id"=770001)")), S("0"));

    card->SaveBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Dane zostały zapisane"));
    EXPECT_EQ(CardColumn(kCard, "initial_mass"), S("5.000000000000000"));
    EXPECT_EQ(Text(S(R"(SELECT "recycle" FROM "bdo_keok" WHERE "id"=770001)")), S("-1"));
}

// Adding refuses an unsaved card; the processing made from ticked receipts
// opens its editor with their mass.
TEST_F(BdoKeokCard, EntryActionsCheckWhatIsTicked)
{
    StartKeokIn(2023);
    TBdoKeokFrame *fresh = OpenNew();
    ASSERT_NE(fresh, nullptr);
    fresh->AddExemptCollectedBtn->click();
    EXPECT_EQ(Shown().last(), S("Przed dodaniem wpisu w ewidencji należy zapisać KEOK"));
    fresh->KeoBackButton->click();
    if (auto *leave = TopFrameAs<TBdoKeokFrame>(); leave == fresh)
        fresh->Modified = false;

    TBdoKeokFrame *card = OpenStored();
    ASSERT_NE(card, nullptr);
    card->KeoElementProcessingButton->click();
    EXPECT_NE(TopFrameAs<TBdoKeokElementProcessingFrame>(), nullptr);
    form->CloseAllChildFrames();

    const auto tick = [&](const QList<int> &ids) {
        for (const TNewKeoElementPtr &entry : card->Entries)
            entry->Selected = ids.contains(entry->Id);
    };
    // A receipt from an exempt holder is no KPOK receipt, but both are receipts.
    tick({770102, 770103});
    card->MoveKeoMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać tylko przyjęcia przez KPOK"));
    answers << mrYes;
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_NE(TopFrameAs<TBdoKeokElementProcessingFrame>(), nullptr);
    EXPECT_DOUBLE_EQ(card->NewEntry->manage_mass, 4.5);
    form->CloseAllChildFrames();
    tick({770104});
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać tylko przyjęcia odpadów"));
}
