// The PSZOK receipts of 2020 in their BDO form (430), opened from the
// communal menu: a receipt whose line is in BDO is not deleted locally.
#include "CommunalScreenFixture.h"

#include "PszokCollectListUnit.h"

#include <QPushButton>

namespace {

// Checks that the list refuses to delete a receipt while one of its lines is in BDO, and lets it
// go afterwards. The fixture writes a receipt with two lines on one card straight into the
// database; the test opens the list, presses delete, clears the flag of the blocking line and
// presses delete again. After both attempts the stored flags are read back, so a message without
// the matching write, or a write behind a refusal, fails the test.
class PszokCollectList : public CommunalScreenTest
{
protected:
    static constexpr int Receipt = 950301;
    void AddReceiptOf2020()
    {
        // Two lines on purpose: 950302 has "bdo_synchronized" 0 and 950303 has -1, so one
        // synchronized line must be enough to block the receipt.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "is_ex", "deleted") VALUES (950300, 'KEOK/1', 200003, )"
                   R"(1000003, 4049, -1, 2, 2791, 0, 0))"),
                 S(R"(INSERT INTO "pszok_collect" ("id", "department_id", "period_id", "commune_id", "number", )"
                   R"("date", "mass", "keo_type", "deleted") VALUES (950301, 200003, 1000003, 2791, 'P/1/2020', )"
                   R"('2020-03-05', 3, 2, 0))"),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "received_mass", )"
                   R"("pszok_collect_id", "bdo_synchronized", "connected_type", "deleted") VALUES (950302, 950300, 2, )"
                   R"('2020-03-05 00:00:00', 1, 950301, 0, 0, 0))"),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "received_mass", )"
                   R"("pszok_collect_id", "bdo_synchronized", "connected_type", "deleted") VALUES (950303, 950300, 2, )"
                   R"('2020-03-05 00:00:00', 2, 950301, -1, 0, 0))")});
    }
    QString Deleted()
    {
        // The receipt's flag comes first, then the flags of its lines in id order: "0|0,0" means
        // nothing was deleted, "-1|-1,-1" that the receipt went with both lines.
        return CommittedText(S(R"(SELECT (SELECT "deleted" FROM "pszok_collect" WHERE "id"=950301) || '|' || )"
                               R"(LIST("deleted") FROM (SELECT "deleted" FROM "keo_element" WHERE )"
                               R"("pszok_collect_id"=950301 ORDER BY "id"))"));
    }
};

TEST_F(PszokCollectList, AReceiptWithALineInBdoIsNotDeletedLocally)
{
    AddReceiptOf2020();
    StartIn(2020);
    auto *list = dynamic_cast<TBdoPszokCollectListFrame *>(OpenFromMenu(S("Komunalne"), S("Przyjęcie do PSZOK")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ShownIds(*list), QList<int>{Receipt});
    EXPECT_EQ(list->BeanGrid->Model->CellText(0, 5), S("P/1/2020"));
    EXPECT_EQ(list->BeanGrid->Model->CellText(0, 3), S("-"));

    ASSERT_TRUE(ClickRowOf(*list, Receipt));
    // A yes is supplied here too, so the receipt cannot stay merely because a question was
    // answered with no.
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć przyjęcia, którego pozycje są zapisane w BDO. Usuwanie wpisów z BDO "
                               "nie jest jeszcze obsługiwane."));
    EXPECT_FALSE(Toasts().contains(S("Obiekt został usunięty")));
    EXPECT_EQ(Deleted(), S("0|0,0"));

    // Once no line is in BDO, the receipt goes with its lines.
    Execute({S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0 WHERE "id"=950303)")});
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć obiekt?"));
    EXPECT_TRUE(Toasts().contains(S("Obiekt został usunięty")));
    EXPECT_EQ(Deleted(), S("-1|-1,-1"));
    EXPECT_TRUE(ShownIds(*list).isEmpty());
}

} // namespace
