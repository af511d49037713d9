/*
 * Checks storing, listing, loading and deleting collection point receipts through the facade. Two
 * families of calls are covered, one working on new_entries and one on entries, and both keep
 * receipts in "pszok_collect" and lines in "keo_element". The fixture prepares one record card
 * that the lines refer to, and a test builds receipts in memory, passes them to the facade and
 * counts rows with SQL. The thread through the tests is that a receipt and its lines change
 * together or not at all.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "PszokCollectBFUnit.h"
#include "TestText.h"

namespace {

// Receipts of a collection point of the sample department in 2024, stored
// and deleted as the receipt screens do: the receipt and its lines together.
class PszokCollects : public BasicsTest
{
protected:
    PszokCollects()
    {
        // The codes have to be loaded before front() is taken. The bean kept in code is the cached
        // one itself, and the loading test later compares line codes with it by pointer.
        Dao().GetWasteCodes(CachedWasteCodeList());
        code = CachedWasteCodeList().front();
        commune = int(db.Scalar(S(R"(SELECT MIN("id") FROM "adm_commune")")));
        card = Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "communal_keo_type", "commune_id", "is_ex", "deleted") )"
                        R"(VALUES ({id}, 'K/{id}', %1, %2, %3, -1, 2, %4, 0, 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(code->Id)
                          .arg(commune));
    }

    TWasteCodePtr code;
    int commune = 0, card = 0;

    TPszokCollectBF &Facade() { return *PszokCollectBFInstance(); }
    // A bean with nothing but its id is enough where only the reference is stored, such as a
    // line's card or a receipt's commune.
    template <typename T> std::shared_ptr<T> Ref(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
    // The object made is a TBdoPszokCollect, returned through the pointer type both families
    // accept, so one builder serves tests that fill new_entries and tests that fill entries.
    TPszokCollectPtr NewReceipt(const QString &number)
    {
        auto receipt = std::make_shared<TBdoPszokCollect>();
        receipt->commune = Ref<TCommune>(commune);
        receipt->number = number;
        receipt->date = QDate(2024, 3, 5);
        receipt->keo_type = 2;
        return receipt;
    }
    TNewKeoElementPtr BdoLine(double mass, int cardId)
    {
        auto line = std::make_shared<TNewKeoElement>();
        line->type = 2;
        line->collected_exempt_type = 1;
        line->entry_status = 1;
        line->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        line->received_mass = mass;
        line->keo = Ref<TKeo>(cardId);
        return line;
    }
    TKeoElementPtr Line(double mass)
    {
        auto line = std::make_shared<TKeoElement>();
        line->type = 9;
        line->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        line->received_mass = mass;
        line->keo = Ref<TKeo>(card);
        return line;
    }
    // Counts lines flagged deleted as well, unless the extra condition leaves them out. That
    // condition is appended to the WHERE clause as it stands, so it must start with AND.
    qint64 LinesOf(int receipt, const char *where = "")
    {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "pszok_collect_id"=%1 %2)")
                             .arg(receipt)
                             .arg(QLatin1StringView(where)));
    }
    qint64 Receipts() { return db.Scalar(S(R"(SELECT COUNT(*) FROM "pszok_collect")")); }
};

TEST_F(PszokCollects, AReceiptAndItsLinesAreOneWriteAndKeepTheirFirstDepartment)
{
    TPszokCollectPtr receipt = NewReceipt(S("P/1"));
    receipt->new_entries = {BdoLine(1.25, card), BdoLine(0.5, card), BdoLine(3, card)};
    receipt->new_entries[2]->Deleted = true; // removed before it was ever stored
    // The mass is that of the two lines that stay, 1.25 + 0.5; the removed line of 3 is not in it.
    receipt->mass = 1.75;
    Facade().StoreBdoPszokCollect(receipt);
    ASSERT_GT(receipt->Id, 0);
    // A line that is flagged deleted and has no id yet is skipped, not inserted with a flag: two
    // rows, not three.
    EXPECT_EQ(LinesOf(receipt->Id), 2);
    EXPECT_EQ(LinesOf(receipt->Id, "AND \"type\"=2 AND \"collected_exempt_type\"=1"), 2);

    // Stored again from another department: the receipt keeps its own, and
    // a cleared contractor is stored as none.
    const int first = DepartmentId;
    // From here on the current department differs from the one the receipt was first stored under,
    // so a write that took it from the context would show in the check below.
    Context().CurrentDepartment = Ref<TDepartment>(DepartmentRow());
    receipt->contrahent = nullptr;
    receipt->number = S("P/1a");
    Facade().StoreBdoPszokCollect(receipt);
    EXPECT_EQ(db.Scalar(S(R"(SELECT "department_id" FROM "pszok_collect" WHERE "id"=%1)").arg(receipt->Id)), first);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "pszok_collect" WHERE "id"=%1 AND "contrahent_id" IS NULL AND )"
                          R"("number"='P/1a')")
                            .arg(receipt->Id)),
              1);
}

TEST_F(PszokCollects, ALineThatCannotBeStoredLeavesNothingOfTheReceipt)
{
    // Each family: the third line is a stored one that was never read.
    const qint64 before = Receipts();
    TPszokCollectPtr bdo = NewReceipt(S("P/2"));
    bdo->new_entries = {BdoLine(1, card), BdoLine(1, card), BdoLine(1, card)};
    // A non-zero id makes the line count as already stored, but no row has this one. The failure
    // comes at the last line, after the earlier ones had their turn.
    bdo->new_entries[2]->Id = 987654321;
    EXPECT_THROW(Facade().StoreBdoPszokCollect(bdo), EAppError);
    // The beans must lose the ids they were given during the failed write. Otherwise a second
    // attempt would try to update rows that were rolled back.
    EXPECT_EQ(bdo->Id, 0);
    EXPECT_EQ(bdo->new_entries[0]->Id, 0);

    TPszokCollectPtr local = NewReceipt(S("P/3"));
    auto newCard = std::make_shared<TKeo>();
    newCard->department = Context().CurrentDepartment;
    newCard->period = Context().CurrentPeriod;
    newCard->wastecode = code;
    newCard->communal = true;
    newCard->number = S("N/1");
    local->entries = {Line(1), Line(1), Line(1)};
    // The second line points to a card that has no id yet. The card is passed to the store call as
    // well, so that it gets its id in the same write, before the line refers to it.
    local->entries[1]->keo = newCard;
    local->entries[2]->Id = 987654321;
    EXPECT_THROW(Facade().StorePszokCollect(local, {newCard}), EAppError);
    EXPECT_EQ(local->Id, 0);
    EXPECT_EQ(newCard->Id, 0);
    EXPECT_EQ(Receipts(), before);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo" WHERE "number"='N/1')")), 0);
    // Neither family may have left a line on the fixture's card.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1)").arg(card)), 0);

    // The same receipt without the bad line is stored whole, its new card too.
    local->entries.pop_back();
    // Uses the very beans of the failed attempt, which works only because their ids were set back
    // to 0.
    Facade().StorePszokCollect(local, {newCard});
    EXPECT_GT(newCard->Id, 0);
    // One of the two lines is on the fixture's card, the other on the new one.
    EXPECT_EQ(LinesOf(local->Id), 2);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1)").arg(newCard->Id)), 1);
}

TEST_F(PszokCollects, ListedByIdAndLoadedWithTheirCardsCodes)
{
    TPszokCollectPtr second = NewReceipt(S("P/5"));
    second->new_entries = {BdoLine(2, card)};
    TPszokCollectPtr first = NewReceipt(S("P/4"));
    first->new_entries = {BdoLine(1, card)};
    // P/4 is stored first though it was built second, so it has the lower id and must lead the
    // list.
    Facade().StoreBdoPszokCollect(first);
    Facade().StoreBdoPszokCollect(second);
    const TBdoPszokCollectList listed = Facade().ListBdoPszokCollects();
    ASSERT_EQ(IdsOf(listed), (std::vector<int>{first->Id, second->Id}));
    // Listing brings the receipts only; their lines stay empty until the load call for one
    // receipt.
    EXPECT_TRUE(listed[0]->new_entries.empty());
    EXPECT_EQ(listed[1]->number.text(), S("P/5"));
    EXPECT_EQ(listed[1]->keo_type, 2);
    EXPECT_EQ(listed[1]->date, QDate(2024, 3, 5));

    Facade().LoadBdoPszokCollectEntries(*listed[1]);
    ASSERT_EQ(listed[1]->new_entries.size(), 1U);
    EXPECT_EQ(listed[1]->new_entries[0]->WasteCode, code);
    EXPECT_DOUBLE_EQ(listed[1]->new_entries[0]->received_mass, 2);

    // The other family lists the same two receipts and loads the same stored line, this time into
    // entries.
    const TPszokCollectList local = Facade().ListPszokCollects();
    ASSERT_EQ(local.size(), 2U);
    Facade().LoadPszokCollectEntries(*local[0]);
    ASSERT_EQ(local[0]->entries.size(), 1U);
    EXPECT_EQ(local[0]->entries[0]->WasteCode, code);
}

TEST_F(PszokCollects, AReceiptWithALineInBdoIsNotDeleted)
{
    TPszokCollectPtr receipt = NewReceipt(S("P/6"));
    receipt->new_entries = {BdoLine(1, card), BdoLine(1, card), BdoLine(1, card)};
    Facade().StoreBdoPszokCollect(receipt);
    // Only the middle line is marked as being in BDO, so a check of just the first or last line
    // would not be enough to pass.
    db.Execute(S(R"(UPDATE "keo_element" SET "bdo_synchronized"=-1 WHERE "id"=%1)").arg(receipt->new_entries[1]->Id));
    // A try block instead of EXPECT_THROW, because the text shown to the user is compared too.
    try {
        Facade().DeleteBdoPszokCollect(*receipt);
        ADD_FAILURE() << "deleted";
    } catch (const EAppError &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(kPszokLinesInBdoText));
    }
    EXPECT_EQ(LinesOf(receipt->Id, "AND \"deleted\"=0"), 3);
    EXPECT_EQ(db.Scalar(S(R"(SELECT "deleted" FROM "pszok_collect" WHERE "id"=%1)").arg(receipt->Id)), 0);

    // Without it the receipt goes with all three lines.
    db.Execute(S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0 WHERE "pszok_collect_id"=%1)").arg(receipt->Id));
    Facade().DeleteBdoPszokCollect(*receipt);
    // Deleting sets the flag to -1 and leaves the rows in place, so they can still be counted.
    EXPECT_EQ(LinesOf(receipt->Id, "AND \"deleted\"=-1"), 3);
    EXPECT_EQ(db.Scalar(S(R"(SELECT "deleted" FROM "pszok_collect" WHERE "id"=%1)").arg(receipt->Id)), -1);

    // The older family's receipt likewise goes with its lines.
    TPszokCollectPtr local = NewReceipt(S("P/7"));
    local->entries = {Line(1), Line(2)};
    Facade().StorePszokCollect(local);
    Facade().DeletePszokCollect(*local);
    EXPECT_EQ(LinesOf(local->Id, "AND \"deleted\"=-1"), 2);
}

} // namespace
