// The BDO KEOK card on a sample card put in before the program starts (the
// screens' sample rows stay as other tests count them): 20 03 07 for the
// commune 2860 of "Zakład Poznań" in 2023, linked to BDO, with one entry of
// each kind the card shows. Its data and save, the grid's columns by kind,
// the sums and the balance, the entry actions.
#include "BdoKeoCardFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoKeokUnit.h"
#include "BdoRestKeokUnit.h"
#include "SearchBeansUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

constexpr int kCard = 770010;
// The card's requests go to one path, told apart by their verbs.
const QString kKeokUpdate = S("WasteRegister/MunicipalWasteRecordCard/v1/Keok");

// The card, its BDO card, the BDO side of its transfer entries and the entries.
const char *const kCardRows[] = {
    R"SQL(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", "bdo_id", "number",
  "wastecode_id", "is_ex", "mass", "community", "collect", "recycle", "dispose", "keo_connected", "deleted")
  SELECT 770001, 199998, 199999, "id", 2860, 'c0de7700-0000-4000-8000-00000000c001', '00077/2023/KEOK', 4054, 0, 2,
  -1, -1, 0, 0, -1, 0 FROM "period" WHERE "period_name"='2023')SQL",
    R"SQL(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "communal_keo_type",
  "commune_id", "produce", "collect", "recycle", "dispose", "community", "bdo_keok_id", "bdo_synchronized", "bdo_id",
  "is_ex", "initial_mass", "deleted")
  SELECT 770010, '77/2023/KEOK', 199999, "id", 4054, -1, 2, 2860, 0, -1, 0, 0, -1, 770001, -1,
  'c0de7700-0000-4000-8000-00000000c001', 0, 2, 0 FROM "period" WHERE "period_name"='2023')SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770201, 'c0de7710-0000-4000-8000-000000000201', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/1', '2023-01-05', 8, 0, 0))SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770202, 'c0de7710-0000-4000-8000-000000000202', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/2', '2023-01-20', 3, 3, 0))SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770203, 'c0de7710-0000-4000-8000-000000000203', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/3', '2023-03-01', 4, 1, 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770101, 770010, 10, 0, '2023-01-05', 8, 770201, -1, 2, '2023-01-05 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770102, 770010, 2, 0, '2023-01-10', 1.5, 0, 1, '2023-01-10 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770103, 770010, 9, 0, '2023-01-20', 3, 770202, -1, 2, '2023-01-20 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "manage_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770104, 770010, 4, 0, '2023-02-01', 2, 0, 1, '2023-02-01 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770105, 770010, 7, 0, '2023-03-01', 4, 770203, -1, 2, '2023-03-01 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770106, 770010, 14, 0, '2023-03-10', 0.5, 0, 1, '2023-03-10 08:00:00', 0))SQL",
};

class BdoKeokCard : public BdoKeoCardTest
{
protected:
    void SetUp() override
    {
        BdoKeoCardTest::SetUp();
        QStringList rows;
        for (const char *row : kCardRows)
            rows << QString::fromUtf8(row);
        Execute(rows);
    }
    void StartKeokIn(int year)
    {
        StartIn(year);
        TBdoRestBase &rest = BdoApiKeokBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }
    // The card shown on its panel as the list shows it.
    TBdoKeokFrame *ShowCard(const TKeoPtr &card)
    {
        CurrentBdoKeokCard() = card;
        MainServices().OpenMainPanel(fnBdoKeokFrame);
        auto *frame = TopFrameAs<TBdoKeokFrame>();
        EXPECT_NE(frame, nullptr);
        return frame;
    }
    TBdoKeokFrame *OpenStored(int id = kCard)
    {
        ReloadCachedList(clkCommunalKeoCards2);
        return ShowCard(LookupCachedBean<TKeo>(clkCommunalKeoCards2, id));
    }
    // A new card of the waste code, as the list makes it for the code chosen.
    TBdoKeokFrame *OpenNew(const QString &code = S("20 03 07"))
    {
        ReloadCachedList(clkCommunalKeoCards2);
        auto card = std::make_shared<TKeo>();
        card->wastecode = TExcelSearchBeanUtils().FindWasteCodeByCode(code);
        card->department = WorkingContext().CurrentDepartment;
        card->period = WorkingContext().CurrentPeriod;
        card->communal = true;
        card->communal_keo_type = 2;
        return ShowCard(card);
    }
    static QString Cell(const TBdoKeokFrame &card, int entry, int column)
    {
        const int row = GridRowOfId(*card.KeoElementListGrid, entry);
        EXPECT_GT(row, 0) << "no row of " << entry;
        return row > 0 ? card.CellText(row - 1, column) : QString();
    }
    static QString Sum(const TBdoKeokFrame &card, int column)
    {
        return card.CellText(card.KeoElementListGrid->Model->ShownCount(), column);
    }
    static void Filter(TBdoKeokFrame &card, int column, const QString &value)
    {
        card.KeoElementListGrid->SetFilterText(column, value);
        Q_EMIT card.KeoElementListGrid->FilterEdited(column, value);
    }
    qint64 CardsOfCode()
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=199999 AND "wastecode_id"=4054 AND )"
                        R"("communal_keo_type"=2 AND "deleted"=0)"));
    }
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

// Adding refuses an unsaved card; the editors of the next issue stand
// behind the "not available" panel meanwhile.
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
    EXPECT_EQ(UnavailableOnTop(), fnBdoKeokElementProcessingFrame);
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
    EXPECT_EQ(UnavailableOnTop(), fnBdoKeokElementProcessingFrame);
    EXPECT_DOUBLE_EQ(card->NewEntry->manage_mass, 4.5);
    form->CloseAllChildFrames();
    tick({770104});
    card->CreateProcessingFromSelectedMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać tylko przyjęcia odpadów"));
}
