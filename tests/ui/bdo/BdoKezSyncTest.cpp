// The KEZSEiE card synchronisation (panel 525) as the KEZSEiE list's
// "Powiąż z BDO..." opens it: the pairing of local and BDO cards, BDO's
// cards taken over and local cards created in BDO.
#include "BdoKezCardFixture.h"

#include "SyncCardGrid.h"
#include "SynchronizeKezWithBdoUnit.h"

namespace {

// Puts local cards and mirrors of BDO cards into the database, opens the pairing screen from the
// list, ticks cards in its two grids and presses a button. The outcome is read back from three
// places: the last message, the link stored on the local card and the connected flag on the
// mirror. Rows have to be inserted before the screen opens, as it shows what it read then. The
// local ids 7337xx and BDO ids 7338xx keep these rows apart and let one test remove them between
// its cases.
class BdoKezSync : public BdoKezCardTest
{
protected:
    // Mirrors of BDO cards of the department in 2024, not connected.
    void AddBdoCards(const QList<std::tuple<int, int, bool>> &cards) // id, waste code, ex
    {
        // The id also fills the end of the BDO id and the card number, as arg replaces every %1 at
        // once. It needs six digits to complete the last group of the UUID. The period is looked
        // up by name, so without a period 2024 nothing would be inserted.
        QStringList sql;
        for (const auto &[id, code, ex] : cards)
            sql << S(R"(INSERT INTO "bdo_kez" ("id", "company_id", "department_id", "period_id", "bdo_id", )"
                     R"("number", "wastecode_id", "is_ex", "kez_connected", "deleted") SELECT %1, 199998, 200003, )"
                     R"("id", 'c0de7330-0000-4000-8000-000000%1', '%1/2024/KEZS', %2, %3, 0, 0 FROM "period" )"
                     R"(WHERE "period_name"='2024')")
                       .arg(id)
                       .arg(code)
                       .arg(ex ? -1 : 0);
        Execute(sql);
    }
    void AddLocalCards(const QList<std::pair<int, int>> &cards) // id, waste code
    {
        // The cards get no BDO link and have collecting as their only activity set; -1 stands for
        // true in these columns.
        QStringList sql;
        for (const auto &[id, code] : cards)
            sql << S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                     R"("collect", "bdo_synchronized", "deleted") SELECT %1, 'L/%1', 200003, "id", %2, -1, 0, 0 FROM )"
                     R"("period" WHERE "period_name"='2024')")
                       .arg(id)
                       .arg(code);
        Execute(sql);
    }
    TSynchronizeKezWithBdoFrame *OpenSync()
    {
        TBdoKezListFrame *list = OpenKezList();
        if (!list)
            return nullptr;
        list->RefreshBdoKeoBtn->click();
        auto *screen = TopFrameAs<TSynchronizeKezWithBdoFrame>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    static void TickCards(TSyncCardGrid &grid, const QList<int> &ids)
    {
        for (int id : ids) {
            const int row = grid.Grid->Model->ShownRowOfId(id);
            // A failed assertion here leaves this helper but not the test that called it. The
            // check keeps a missing card from being clicked as row 0, since the model counts from
            // 0 and the grid's cells from 1.
            ASSERT_GE(row, 0) << id;
            grid.ClickCell(row + 1, grid.CheckColumn());
        }
    }
    QString LinkOf(int card)
    {
        // Gives the link and the flag as one text: "733811:-1" for a card linked to 733811, "-:0"
        // for a free one.
        return Text(S(R"(SELECT COALESCE(CAST("bdo_kez_id" AS VARCHAR(20)), '-') || ':' || "bdo_synchronized" FROM )"
                      R"("kezseie" WHERE "id"=%1)")
                        .arg(card));
    }
    QString Connected(int bdoCard)
    {
        return Text(S(R"(SELECT "kez_connected" FROM "bdo_kez" WHERE "id"=%1)").arg(bdoCard));
    }
};

} // namespace

TEST_F(BdoKezSync, ChosenCardsArePairedByWasteCodeAndExCardsOnlyAsTheFirstPair)
{
    struct TCase
    {
        const char *name;
        QList<int> local, bdo;
        QString linked; // local:BDO pairs
        const char *message;
    };
    // In the third case all four cards share one waste code and the BDO cards are ex, so one pair
    // is made and 733702 and 733802 stay free. In the fourth the codes differ, and each local card
    // finds the BDO card of its own code.
    const QList<TCase> cases{
        {"nothing of BDO's", {733701}, {}, {}, "Należy zaznaczyć przynajmniej jedną KEZSEiE z BDO"},
        {"nothing local", {}, {733801}, {}, "Należy zaznaczyć przynajmniej jedną lokalną KEZSEiE"},
        {"two ex cards of a code", {733701, 733702}, {733801, 733802}, S("733701:733801"), "Połączono 1 kart"},
        {"ordinary cards", {733703, 733704}, {733803, 733804}, S("733703:733803 733704:733804"), "Połączono 2 kart"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A pairing changes both tables, so every case starts from rows made anew. Removing them
        // first also keeps the fixed ids from clashing.
        Execute({S(R"(DELETE FROM "kezseie" WHERE "id" BETWEEN 733700 AND 733799)"),
                 S(R"(DELETE FROM "bdo_kez" WHERE "id" BETWEEN 733800 AND 733899)")});
        AddLocalCards({{733701, 3762}, {733702, 3762}, {733703, 3765}, {733704, 3764}});
        AddBdoCards({{733801, 3762, true}, {733802, 3762, true}, {733803, 3765, false}, {733804, 3764, false}});
        // The program is started once, in the first case and after its rows are in. Later cases
        // close the frames, so that the list and screen are opened again on the new rows.
        if (!form)
            StartIn();
        form->CloseAllChildFrames();
        TSynchronizeKezWithBdoFrame *screen = OpenSync();
        ASSERT_NE(screen, nullptr);
        TickCards(*screen->KezGrid, c.local);
        TickCards(*screen->BdoKezGrid, c.bdo);
        // Queued before the click, because the whole pairing, its question included, runs before
        // click returns.
        answers << mrYes;
        screen->ConnectBtn->click();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message));
        QStringList pairs;
        // Looks at all four local cards and not just the ticked ones, so a link made on a card
        // nobody chose would show up.
        for (int card : {733701, 733702, 733703, 733704}) {
            const QString link = LinkOf(card);
            if (link.endsWith(S(":-1")))
                pairs << QString::number(card) + QLatin1Char(':') + link.section(':', 0, 0);
        }
        EXPECT_EQ(pairs.join(' '), c.linked);
        // The mirror has to be marked as well as the local card. Empty parts are skipped because
        // the cases without a pair would otherwise yield one empty text.
        for (const QString &pair : c.linked.split(' ', Qt::SkipEmptyParts))
            EXPECT_EQ(Connected(pair.section(':', 1).toInt()), S("-1"));
    }
}

TEST_F(BdoKezSync, BdosCardIsTakenOverByOneLocalCardOrANewOne)
{
    AddLocalCards({{733711, 3762}, {733712, 3762}});
    AddBdoCards({{733811, 3762, false}, {733812, 3765, false}});
    StartIn();
    TSynchronizeKezWithBdoFrame *screen = OpenSync();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->CaptionLabel->text(), S("Synchronizacja z BDO"));
    // The first card's code has two local cards and the second's has none, which covers both ways
    // of taking a card over in one go.
    TickCards(*screen->BdoKezGrid, {733811, 733812});
    screen->CreateLocalKezFromKezBtn->click();
    EXPECT_EQ(LinkOf(733711), S("733811:-1"));
    EXPECT_EQ(LinkOf(733712), S("-:0")) << "a second local card of the code stays free";
    const QString report = Shown().last();
    EXPECT_TRUE(report.contains(S("733811/2024/KEZS (16 02 13*): powiązano L/733711, bez powiązania pozostały "
                                  "L/733712")))
        << report.toStdString();
    // A code without a local card gets a new one, numbered, without activities.
    const QString made = Text(S(R"(SELECT "id" || ':' || "produce" || "collect" || "recycle" || "dispose" FROM )"
                                R"("kezseie" WHERE "bdo_kez_id"=733812 AND "deleted"=0)"));
    EXPECT_TRUE(made.endsWith(S(":0000"))) << made.toStdString();
    EXPECT_EQ(Connected(733812), S("-1"));
    EXPECT_TRUE(report.contains(S("733812/2024/KEZS (16 02 16): utworzono"))) << report.toStdString();
    // The list shows the cards made.
    screen->CloseBeanBtn->click();
    auto *list = TopFrameAs<TBdoKezListFrame>();
    ASSERT_NE(list, nullptr);
    // The two local cards added above and the one just created make three; the other two come with
    // the fixture.
    EXPECT_EQ(RowIds(*list->BeanGrid).size(), 5);
}

TEST_F(BdoKezSync, CardsAreCreatedInBdoOnlyInTheCurrentYearAndWithAnActivity)
{
    StartIn();
    TSynchronizeKezWithBdoFrame *screen = OpenSync();
    ASSERT_NE(screen, nullptr);
    TickCards(*screen->KezGrid, {BdoKezRows::OtherCard});
    // Cleared after the screen is open, so the empty list below shows that the refusal came before
    // anything was sent to BDO.
    sandbox.ClearRequests();
    screen->SendToKezBtn->click();
    EXPECT_EQ(Shown().last(), S("Karty można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na zakładanie kart "
                                "na poprzednie lub przyszłe lata."));
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}

// "Pobierz z BDO" tells a search BDO does not answer, never an empty list
// alone.
TEST_F(BdoKezSync, ADownloadThatFailsIsTold)
{
    StartIn();
    TSynchronizeKezWithBdoFrame *screen = OpenSync();
    ASSERT_NE(screen, nullptr);
    // Set once the screen is open, so that it is the download that meets the error and not the
    // opening.
    sandbox.Fault(S("WasteRegister/ElectronicWasteRecordCard/v1/Kezs/search"), TSandboxFault::Http500, -1);
    // Emptied so the whole list can be compared: the failure is told once, with no second message
    // beside it.
    messages.clear();
    screen->SynchronizeBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie")});
}

TEST_F(BdoKezSync, ADepartmentNotLinkedToBdoCannotPairItsCards)
{
    // Changed before the program starts, so it reads the department as not linked from the
    // beginning.
    Execute({S(R"(UPDATE "department" SET "bdo_synchronized"=0 WHERE "id"=200003)")});
    StartIn();
    TBdoKezListFrame *list = OpenKezList();
    ASSERT_NE(list, nullptr);
    list->RefreshBdoKeoBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zsynchronizować firmę i oddział z BDO przed pobraniem danych"));
    // The same list is still on top, so the refusal came before a pairing screen was opened.
    EXPECT_EQ(TopFrameAs<TBdoKezListFrame>(), list);
}
