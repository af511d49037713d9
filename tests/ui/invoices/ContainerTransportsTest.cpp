// "Kontenery" › "Lista transportów": the planned transports of the
// department's orders; transports of one day ticked make a waybill for a
// chosen vehicle, which executes them and keeps their masses and KPO lines;
// the waybill is listed and printed.
#include "../registers/KeoScreenFixture.h"

#include "BeanGridUnit.h"
#include "ContainerTransportUnit.h"
#include "GridUtils.h"
#include "ListRowIds.h"
#include "ReportEngine.h"
#include "ReportPreview.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The ids are written into the rows by hand, so the rows can refer to one another and the
// expectations can name a transport without reading its id back from the database.
constexpr int TransportCustomer = 960101;
constexpr int TransportKind = 960102;
constexpr int Vehicle = 960103;
constexpr int TransportOrder = 960104;
// The first two transports share 5 March and the third is on 6 March: a pair that may go on one
// waybill and one that may not join it.
constexpr int MorningTransport = 960111;
constexpr int AfternoonTransport = 960112;
constexpr int NextDayTransport = 960113;

// Stores one order with three planned transports, starts the program in 2025 and diverts report
// previews into a list of page texts. The helpers act through mouse clicks on the grid and tabs,
// and check the outcome in committed rows.
class ContainerTransports : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        const int period = PeriodId(2025);
        // Rows come after the ones they name: the customer, container and vehicle stand before the
        // order, and the order before its transports, which carry its id.
        QStringList rows{
            S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", )"
              R"("postal_code", "city", "phone", "kind", "deleted") VALUES (%1, %2, 'Eko-Dom', 'Eko-Dom Sp. z o.o.', )"
              R"('Lipowa', '5', '62-020', 'Swarzędz', '61 555 10 20', 0, 0))")
                .arg(TransportCustomer)
                .arg(Company),
            S(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") VALUES (%1, %2, 'KP-7', 0))")
                .arg(TransportKind)
                .arg(Department),
            S(R"(INSERT INTO "ct_mt_dustcar" ("id", "department_id", "name", "deleted") )"
              R"(VALUES (%1, %2, 'MAN TGS', 0))")
                .arg(Vehicle)
                .arg(Department),
            S(R"(INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", "contrahent_id", "number", )"
              R"("date", "month", "order_type", "order_status", "required_action", "price_netto", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 'Z/1/2025', '2025-03-03', 3, 0, 1, 0, 100, 0))")
                .arg(TransportOrder)
                .arg(Department)
                .arg(period)
                .arg(TransportCustomer)};
        // Only what differs between the transports is listed. Mass and cash stay text so that they
        // enter the SQL as written, without passing through the formatting of a double.
        const struct
        {
            int id;
            const char *date;
            int kind;
            const char *mass;
            const char *cash;
        } transports[] = {{MorningTransport, "2025-03-05 10:00:00", 0, "0", "0"},
                          {AfternoonTransport, "2025-03-05 15:30:00", 2, "3.5", "120"},
                          {NextDayTransport, "2025-03-06 09:00:00", 2, "1.25", "0"}};
        // Each arg fills the lowest-numbered marker still left, so the calls must follow the order
        // %1 to %7. The status is a fixed 0 and no waybill is given: every transport starts
        // planned and unassigned.
        for (const auto &t : transports)
            rows << S(R"(INSERT INTO "ct_mt_container_transport" ("id", "order_id", "container_id", "date", )"
                      R"("price_netto", "cash_amount", "mass", "transport_status", "transport_kind", "deleted") )"
                      R"(VALUES (%1, %2, %3, '%4', 100, %5, %6, 0, %7, 0))")
                        .arg(t.id)
                        .arg(TransportOrder)
                        .arg(TransportKind)
                        .arg(QLatin1StringView(t.date))
                        .arg(QLatin1StringView(t.cash))
                        .arg(QLatin1StringView(t.mass))
                        .arg(t.kind);
        // The rows are stored before the program starts in 2025, so the list opened later finds
        // them.
        Execute(rows);
        StartIn(2025);
        // The hook receives each previewed report and keeps the text of its first page, page 0. It
        // captures this fixture, so it must not stay installed longer than the fixture lives.
        ReportPreviewHook = [this](TReport &report) { printed << report.Prepared().PageText(0); };
    }
    void TearDown() override
    {
        // Cleared before the base class tears down: a later preview would otherwise write into the
        // list of a destroyed fixture.
        ReportPreviewHook = nullptr;
        KeoScreenTest::TearDown();
    }
    // A click in the row's selection box ticks or unticks it.
    static void Tick(TBeanListFrame &list, int id)
    {
        // The row is looked up by id at each click, because positions change once executed
        // transports leave the list.
        list.BeanGridClickCell(GridRowOfId(*list.BeanGrid, id), list.SelectionColumn);
    }
    static void TurnToPage(TContainerTransportMenuFrame &menu, int index)
    {
        // The page is turned by a click in the middle of its tab, so the pager reacts as it does
        // to a user.
        QTabBar *tabs = menu.MenuPager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    QString Transport(int id)
    {
        // Status, waybill and mass come back as one text, such as 0|0|3.500000000000000 for a
        // planned transport of 3.5. A missing waybill must be turned into 0, since joining a null
        // would make the whole text null.
        return CommittedText(S(R"(SELECT "transport_status" || '|' || COALESCE("waybill_id", 0) || '|' || "mass" )"
                               R"(FROM "ct_mt_container_transport" WHERE "id"=%1)")
                                 .arg(id));
    }

    // One entry for each previewed report; empty means that no preview was asked for.
    QStringList printed;
};

// One run through the whole path, whose parts lean on each other: the ticks left by a refusal, the
// transports already executed and the numbers already taken decide what the later steps expect.
TEST_F(ContainerTransports, TransportsOfOneDayMakeAWaybillThatIsPrinted)
{
    auto *menu = dynamic_cast<TContainerTransportMenuFrame *>(OpenFromMenu(S("Kontenery"), S("Lista transportów")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TContainerTransportListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(list, nullptr);
    // The lists are compared by position as well as by content, so the order of the rows is
    // checked too.
    EXPECT_EQ(ListRowIds(*list), QList<int>({MorningTransport, AfternoonTransport, NextDayTransport}));
    EXPECT_FALSE(list->AddBeanBtn->isVisible());
    const TBeanGridModel &model = *list->BeanGrid->Model;
    EXPECT_EQ(model.CellText(model.ShownRowOfId(MorningTransport), 2), S("Eko-Dom"));
    EXPECT_EQ(model.CellText(model.ShownRowOfId(MorningTransport), 1), S("05.03.2025 10:00"));

    QTest::mouseClick(list->AddToWaybillBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć transporty"));
    Tick(*list, MorningTransport);
    Tick(*list, NextDayTransport);
    QTest::mouseClick(list->AddToWaybillBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wszystkie transporty muszą być z tego samego dnia"));
    EXPECT_EQ(TopFrameAs<TContainerWaybillFrame>(), nullptr);

    // The refusal left both ticks in place, so it is enough to untick the transport of 6 March and
    // tick the second one of 5 March.
    Tick(*list, NextDayTransport);
    Tick(*list, AfternoonTransport);
    QTest::mouseClick(list->AddToWaybillBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TContainerWaybillFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj pojazdu"));
    // The refused save left the transport planned, off a waybill and with its mass.
    EXPECT_EQ(Transport(AfternoonTransport), S("0|0|3.500000000000000"));

    editor->FDustcar->setFocus();
    // One Down from the unchosen state takes the first vehicle offered; the assertion after it
    // stops the test if that is another one.
    QTest::keyClick(editor->FDustcar, Qt::Key_Down);
    ASSERT_EQ(editor->FDustcar->currentText(), S("MAN TGS"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("List przewozowy został zapisany"))) << Toasts().join('|').toStdString();
    // Nobody typed a date in the editor, so finding the waybill under 5 March also shows that it
    // took the day of its transports.
    const QString waybill = CommittedText(
        S(R"(SELECT "id" FROM "ct_mt_container_waybill" WHERE "dustcar_id"=%1 AND "date"='2025-03-05')").arg(Vehicle));
    ASSERT_FALSE(waybill.isEmpty());
    // Executed on the waybill, their masses kept; the next day's still planned.
    EXPECT_EQ(Transport(MorningTransport), S("1|%1|0.000000000000000").arg(waybill));
    EXPECT_EQ(Transport(AfternoonTransport), S("1|%1|3.500000000000000").arg(waybill));
    EXPECT_EQ(Transport(NextDayTransport), S("0|0|1.250000000000000"));
    // Numbered by the department's pattern of waybills, "[L]/[R]" by default.
    const QString numberOf = S(R"(SELECT "number" FROM "ct_mt_container_waybill" WHERE "id"=%1)");
    EXPECT_EQ(CommittedText(numberOf.arg(waybill)), S("1/2025"));
    // The save may or may not leave the editor open, so it is closed only if it is still on top.
    if (TopFrameAs<TContainerWaybillFrame>() == editor)
        QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The executed transports have left the list of planned ones.
    EXPECT_EQ(ListRowIds(*list), QList<int>({NextDayTransport}));

    // The next waybill takes the next number, never the same one: typed by
    // hand, in another letter case, the first one's number is refused.
    Tick(*list, NextDayTransport);
    QTest::mouseClick(list->AddToWaybillBtn, Qt::LeftButton);
    auto *second = TopFrameAs<TContainerWaybillFrame>();
    ASSERT_NE(second, nullptr);
    second->FDustcar->setFocus();
    QTest::keyClick(second->FDustcar, Qt::Key_Down);
    QTest::mouseClick(second->FNumber, Qt::LeftButton);
    // The trailing space makes the typed text differ from the stored 1/2025, yet it is refused,
    // and the message quotes the number without the space.
    QTest::keyClicks(second->FNumber, S("1/2025 "));
    QTest::mouseClick(second->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Numer 1/2025 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(second->ErrorControl(), second->FNumber);
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "ct_mt_container_waybill" WHERE "date"='2025-03-06')")), S("0"));
    // An emptied box asks for an automatic number again. The result is 2/2025, so the refused
    // attempt used up no number.
    second->FNumber->selectAll();
    QTest::keyClick(second->FNumber, Qt::Key_Delete);
    QTest::mouseClick(second->SaveBeanBtn, Qt::LeftButton);
    const QString nextWaybill = CommittedText(
        S(R"(SELECT "id" FROM "ct_mt_container_waybill" WHERE "dustcar_id"=%1 AND "date"='2025-03-06')").arg(Vehicle));
    ASSERT_FALSE(nextWaybill.isEmpty());
    EXPECT_EQ(CommittedText(numberOf.arg(nextWaybill)), S("2/2025"));
    if (TopFrameAs<TContainerWaybillFrame>() == second)
        QTest::mouseClick(second->CloseBeanBtn, Qt::LeftButton);

    TurnToPage(*menu, 1);
    auto *waybills = dynamic_cast<TContainerWaybillListFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(waybills, nullptr);
    EXPECT_EQ(ListRowIds(*waybills), QList<int>({waybill.toInt(), nextWaybill.toInt()}));
    const TBeanGridModel &waybillRows = *waybills->BeanGrid->Model;
    EXPECT_EQ(waybillRows.CellText(waybillRows.ShownRowOfId(waybill.toInt()), 1), S("1/2025"));
    // No row is chosen yet, so the click must end in a message, and the empty list of printed
    // pages shows that no report was made.
    QTest::mouseClick(waybills->PrintWaybillBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć list przewozowy"));
    EXPECT_TRUE(printed.isEmpty());
    ClickRowOf(*waybills, waybill.toInt());
    QTest::mouseClick(waybills->PrintWaybillBtn, Qt::LeftButton);
    // An assertion, because front() below may not be called on an empty list.
    ASSERT_EQ(printed.size(), 1);
    // The page gathers data from several rows: the vehicle's name, the customer's address reached
    // through the order, the two hours and kinds of transport, and the cash of 120 written as
    // 120,00.
    for (const QString &expected :
         {S("Rodzaj pojazdu: MAN TGS"), S("Eko-Dom Sp. z o.o."), S("Lipowa 5"), S("62-020 Swarzędz"), S("10:00"),
          S("15:30"), S("podstawienie"), S("odbiór"), S("120,00")})
        EXPECT_TRUE(printed.front().contains(expected)) << expected.toStdString() << "\n"
                                                        << printed.front().toStdString();
    EXPECT_TRUE(waybills->PrintWaybillBtn->isEnabled());
    form->CloseAllChildFrames();
}

} // namespace
