// "Kontenery" › "Lista zleceń": a new order made as a user makes it (its
// refusals, the contractor and waste-code choosers, an ordered container and
// a transport confirmed into it); a stored order closed, its pickup turned
// into a KPO and invoiced, the invoice linked to the order once saved.
#include "../registers/KeoScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "CheckListEditLinkUnit.h"
#include "ContainerOrderUnit.h"
#include "ContrahentListUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "InvoiceRows.h"
#include "InvoiceVatUnit.h"
#include "ListRowIds.h"
#include "LookupEditUnit.h"
#include "NavigationUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// These ids are written into the rows by hand, so a test can name a row it never looked up:
// ListRowIds is compared with Order, and ShownRowOfId is asked for Pickup. Rows a single test adds
// take ids from the same range inside that test, so a new constant here must not collide with one
// of those in the same table.
constexpr int Customer = 960301;
constexpr int Kind = 960302;
constexpr int Order = 960304;
constexpr int Ordered = 960305;
constexpr int Delivery = 960306;
constexpr int Pickup = 960307;
constexpr int Other = 960309;

// Drives the orders' list and editor with clicks and keys, then compares what the screen says with
// what the database holds. SetUp stores one open order with its container kind, a delivery and a
// pickup, and then starts the program. The tests reach the list through OpenOrders, move about
// with the small static helpers and read the order back with Stored. A frame pointer is checked
// before use, since opening or closing a frame changes which one is on top.
class ContainerOrders : public KeoScreenTest
{
protected:
    // The base SetUp runs first because the department, the company and the database come from it.
    // Rows then go in so that each follows the ones whose ids it carries: contractor and kind,
    // then the order, then its container and transports.
    void SetUp() override
    {
        KeoScreenTest::SetUp();
        const int period = PeriodId(2025);
        // MIN gives a single row even if the code is stored more than once. What is kept is the
        // row's id as text, not the code "15 01 01" itself.
        code = CommittedText(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='15 01 01')"));
        // The order starts with status 1, which the list shows as "otwarte". Its delivery (kind 0,
        // no waste code, no mass) and its pickup (kind 2, 3.5 of mass) both have transport status
        // 1, and in that state the order can be closed at once. A transport newly added in the
        // editor is stored with status 0 and holds the closing back.
        Execute(
            {S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", )"
               R"("postal_code", "city", "kind", "deleted") VALUES (%1, %2, 'Eko-Dom', 'Eko-Dom Sp. z o.o.', )"
               R"('Lipowa', '5', '62-020', 'Swarzędz', 0, 0))")
                 .arg(Customer)
                 .arg(Company),
             S(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
               R"(VALUES (%1, %2, 'KP-7', 0))")
                 .arg(Kind)
                 .arg(Department),
             S(R"(INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", "contrahent_id", )"
               R"("wastecode_id", "number", "date", "month", "order_type", "order_status", "required_action", )"
               R"("price_netto", "deleted") VALUES (%1, %2, %3, %4, %5, 'Z/7/2025', '2025-03-03', 3, 0, 1, 0, 100, 0))")
                 .arg(Order)
                 .arg(Department)
                 .arg(period)
                 .arg(Customer)
                 .arg(code),
             S(R"(INSERT INTO "ct_mt_ordered_container" ("id", "order_id", "container_id", "count", "prolonged", )"
               R"("at_customer") VALUES (%1, %2, %3, 1, 0, 0))")
                 .arg(Ordered)
                 .arg(Order)
                 .arg(Kind),
             S(R"(INSERT INTO "ct_mt_container_transport" ("id", "order_id", "container_id", "wastecode_id", )"
               R"("date", "price_netto", "cash_amount", "mass", "transport_status", "transport_kind", "deleted") )"
               R"(VALUES (%1, %2, %3, NULL, '2025-03-05 10:00:00', 100, 0, 0, 1, 0, 0))")
                 .arg(Delivery)
                 .arg(Order)
                 .arg(Kind),
             S(R"(INSERT INTO "ct_mt_container_transport" ("id", "order_id", "container_id", "wastecode_id", )"
               R"("date", "price_netto", "cash_amount", "mass", "transport_status", "transport_kind", "deleted") )"
               R"(VALUES (%1, %2, %3, %4, '2025-03-20 09:00:00', 100, 0, 3.5, 1, 2, 0))")
                 .arg(Pickup)
                 .arg(Order)
                 .arg(Kind)
                 .arg(code)});
        // A second contractor for the editor's search box.
        Execute(
            {S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", )"
               R"("postal_code", "city", "kind", "deleted") VALUES (%1, %2, 'Zielony Punkt', 'Zielony Punkt s.c.', )"
               R"('Polna', '1', '60-001', 'Poznań', 0, 0))")
                 .arg(Other)
                 .arg(Company)});
        // The department numbers its orders (the program's pattern is empty).
        Execute({S(R"(UPDATE OR INSERT INTO "card_template" ("id", "pattern", "card_type", "department_id") )"
                   R"(VALUES (960399, 'Z/[L]/[R]', 18, %1) MATCHING ("card_type", "department_id"))")
                     .arg(Department)});
        // Comes last, so the program starts with all the rows above already stored. What it reads
        // once at the start would otherwise lack the contractors.
        StartIn(2025);
    }

    // Gives nullptr when the menu leads to some other frame, so callers assert on the result
    // before they click in it.
    TContainerOrderListFrame *OpenOrders()
    {
        return dynamic_cast<TContainerOrderListFrame *>(OpenFromMenu(S("Kontenery"), S("Lista zleceń")));
    }
    // The columns go into the SELECT as raw SQL. Several values have to be joined into one with
    // ||, and one null among them makes the whole text null, hence the COALESCE around
    // "invoice_id" in the callers. The text must hold no %1-like mark of its own, or the second
    // arg would fill that in with the id.
    QString Stored(const QString &columns, int id)
    {
        return CommittedText(S(R"(SELECT %1 FROM "ct_mt_container_order" WHERE "id"=%2)").arg(columns).arg(id));
    }
    // The tabs of a tab bar are not widgets of their own, so the click goes to the bar at the
    // centre of the tab's rectangle. The index counts from 0.
    static void TurnTo(QTabWidget *pager, int index)
    {
        QTest::mouseClick(pager->tabBar(), Qt::LeftButton, {}, pager->tabBar()->tabRect(index).center());
    }

    // Where the header draws a column's cell; the filter row lies under the same columns.
    static QPoint ColumnPoint(const TBeanGrid &grid, int column, int y)
    {
        // CellRect takes a header cell, not a column, so the column is translated first.
        const QRect cell = grid.Header->CellRect(grid.Header->CellOfColumn(column));
        // Just the x comes from the header. The y belongs to whichever widget is then clicked, the
        // header or the filter row, so the caller gives it in that widget's coordinates.
        return {cell.center().x(), y};
    }
    static void ClickFilterCell(TBeanGrid &grid, int column)
    {
        // The filter row may be hidden at first, and a click needs it on the screen. On later
        // calls for the same grid it is left as it is.
        if (!grid.FilterRowVisible())
            grid.SetFilterRowVisible(true);
        QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {}, ColumnPoint(grid, column, 5));
    }
    // Marks the check list's item with the arrow keys and toggles it with the space bar.
    static void ToggleCheckItem(TCheckListEditLink &values, const QString &item)
    {
        // The position in CheckItems doubles as the number of Down steps, so the list box must
        // show the same items in the same order. For the item at index 1 the keys are Home, Down,
        // Space.
        const int index = values.CheckItems.indexOf(item);
        // A failed ASSERT returns from this helper alone; the calling test goes on, and its next
        // expectation about the rows then fails as well.
        ASSERT_GE(index, 0) << item.toStdString();
        QListWidget *list = values.ListBox;
        // The keys act on the current item, so Home first sets a known start wherever the last
        // toggle left it. Toggling the same item twice brings the first state back.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
    }

    QString code;
};

// The waste code is typed into its search box as the contractor is, with the
// mouse or the keys; a code of a group (level below 2) is not offered.
TEST_F(ContainerOrders, TheWasteCodeIsTypedIntoItsSearchBox)
{
    // Both ways of choosing go through the whole path, each with a list and an editor of its own.
    // The pass ends by closing the frames, so the second one starts from the menu again.
    for (const TListChoice how : {TListChoice::Mouse, TListChoice::DownReturn}) {
        TContainerOrderListFrame *list = OpenOrders();
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TContainerOrderFrame>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->FSearchWasteCode->isVisible());
        // Five digits without blanks are enough to be offered "150101", while the field filled by
        // the choice shows the code in its spaced form, "15 01 01".
        ChooseInLookup(editor->FSearchWasteCode, S("15010"), S("150101"), how);
        EXPECT_TRUE(editor->FWasteCode->NameEdit->text().startsWith(S("15 01 01")))
            << editor->FWasteCode->NameEdit->text().toStdString();
        EXPECT_TRUE(editor->HasChanges());
        for (const TBeanPtr &bean : editor->FSearchWasteCode->Beans())
            EXPECT_GE(std::static_pointer_cast<TWasteCode>(bean)->level, 2);
        // "wynajem kontenera" has no waste code: its search box goes with it.
        QAbstractButton *rent = editor->FOrderType->button(1);
        // Aimed 8 pixels from the left edge at half the height, in place of the widget's centre
        // that QTest would take by default.
        QTest::mouseClick(rent, Qt::LeftButton, {}, QPoint(8, rent->height() / 2));
        EXPECT_FALSE(editor->FSearchWasteCode->isVisible());
        // The editor holds unsaved changes, so the answer No has to be ready before the close
        // button is clicked.
        answers = {mrNo};
        QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
        form->CloseAllChildFrames();
    }
}

// The refusals are met one at a time: each save fails on the first thing still lacking, that thing
// is supplied, and the next save fails on the one after it. The sequence is waste code,
// contractor, containers, so a change in the order of the editor's checks shows up here. The same
// editor stays open throughout and keeps what was entered before.
TEST_F(ContainerOrders, ANewOrderIsMadeWithItsContainerAndTransport)
{
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListRowIds(*list), QList<int>({Order}));
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // Row 0 is certain to be the stored order, as the line above found no other. Column 5 holds
    // the postal code and column 8 the status.
    EXPECT_EQ(model.CellText(0, 5), S("62-020"));
    EXPECT_EQ(model.CellText(0, 8), S("otwarte"));

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TContainerOrderFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kod odpadu"));

    QTest::mouseClick(editor->FWasteCode->ChooseBtn, Qt::LeftButton);
    auto *codes = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(codes, nullptr);
    // The filter narrows the codes, and the select button then takes the one left current, with no
    // row clicked in between.
    QTest::keyClicks(codes->WasteCodeFilter, S("150101"));
    QTest::mouseClick(codes->SelectWasteCodeButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);
    EXPECT_TRUE(editor->FWasteCode->NameEdit->text().contains(S("15 01 01")));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));

    QTest::mouseClick(editor->FContrahent->ChooseBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    ClickRowOf(*chooser, Customer);
    QTest::mouseClick(chooser->ChoseContrahentBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy dodać kontenery do zlecenia"));

    QTest::mouseClick(editor->ContainerGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TOrderedContainerFrame>();
    ASSERT_NE(line, nullptr);
    // With the focus in the box, one Down goes from no choice to the first kind. The assertion
    // after it makes sure that this is the kind from SetUp.
    line->FContainer->setFocus();
    QTest::keyClick(line->FContainer, Qt::Key_Down);
    ASSERT_EQ(line->FContainer->currentText(), S("KP-7"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać ilość kontenerów"));
    // Selecting first makes the typed digit replace the old value; otherwise it would be added to
    // the digits already there.
    line->FCount->selectAll();
    QTest::keyClicks(line->FCount, S("2"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);

    // A transport needs the order stored first: the first save opens it, and
    // "Otwórz zlecenie" asks for the same save.
    TurnTo(editor->Pager, 1);
    QTest::mouseClick(editor->TransportGrid->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zapisać zlecenie przed dodaniem transportu"));
    // An order not yet stored is told to save first. After the save the same button gives another
    // refusal, that just a closed order can be opened, so the two checks run in that order.
    QTest::mouseClick(editor->FOpenOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zapisać zlecenie przed zmianą"));
    // The number of the stored order typed, in another letter case and with
    // a blank before it, is refused; left empty, the box takes the next one.
    QTest::mouseClick(editor->FNumber, Qt::LeftButton);
    // The comparison drops the leading blank and ignores letter case, so " z/7/2025" meets the
    // stored "Z/7/2025". The message repeats the number trimmed but in the case it was typed.
    QTest::keyClicks(editor->FNumber, S(" z/7/2025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Numer z/7/2025 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
    // Still one order in the table: the refused save has left nothing behind.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order")")), S("1"));
    editor->FNumber->selectAll();
    QTest::keyClick(editor->FNumber, Qt::Key_Delete);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zlecenie zostało zapisane"))) << Toasts().join('|').toStdString();
    // The new order's id is not known in advance, so it is found by exclusion: the same
    // contractor, but not the order from SetUp.
    const QString id =
        CommittedText(S(R"(SELECT "id" FROM "ct_mt_container_order" WHERE "contrahent_id"=%1 AND "id"<>%2)")
                          .arg(Customer)
                          .arg(Order));
    ASSERT_FALSE(id.isEmpty());
    // The pattern 'Z/[L]/[R]' from SetUp gives running number 1 and the year 2025. The stored
    // "Z/7/2025" does not push the count on to 8.
    EXPECT_EQ(editor->FNumber->text(), S("Z/1/2025"));
    // Joined in one text, the row reads "Z/1/2025|1|1|" followed by the waste code's id: an open
    // order whose required action is 1 while it has no transport yet.
    EXPECT_EQ(Stored(S(R"("number" || '|' || "order_status" || '|' || "required_action" || '|' || "wastecode_id")"),
                     id.toInt()),
              editor->FNumber->text() + S("|1|1|") + code);
    EXPECT_EQ(CommittedText(S(R"(SELECT "count" || '|' || "container_id" FROM "ct_mt_ordered_container" )"
                              R"(WHERE "order_id"=%1)")
                                .arg(id)),
              S("2|%1").arg(Kind));
    QTest::mouseClick(editor->FOpenOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Można otworzyć tylko zamknięte zlecenie"));

    QTest::mouseClick(editor->TransportGrid->AddBtn, Qt::LeftButton);
    auto *transport = TopFrameAs<TContainerTransportFrame>();
    ASSERT_NE(transport, nullptr);
    EXPECT_NE(transport->FTransportKind->findText(S("podmiana")), -1);
    // A planned delivery has no mass to enter, so the field is hidden here; the pickup's editor in
    // the next test does take one.
    EXPECT_FALSE(transport->FMass->isVisible());
    transport->FContainer->setFocus();
    QTest::keyClick(transport->FContainer, Qt::Key_Down);
    QTest::mouseClick(transport->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);
    // Confirming the transport puts it just into the order's editor. Until the order itself is
    // saved this counts as a change, and closing is refused.
    QTest::mouseClick(editor->CloseOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zapisać zlecenie przed zmianą"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The aggregates let the count and the values come back in one row. With a count of 1, both
    // MINs are that row's own values: status 0 and kind 0.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) || '|' || MIN("transport_status") || '|' || MIN("transport_kind") )"
                              R"(FROM "ct_mt_container_transport" WHERE "order_id"=%1)")
                                .arg(id)),
              S("1|0|0"));
    // The planned delivery stands at the customer: the order stays open.
    QTest::mouseClick(editor->CloseOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy odebrać wszystkie kontenery lub przedłużyć zlecenie"));
    // The same planned transport blocks both ways out, closing and prolonging, each with its own
    // message. The status read afterwards is still 1, so neither attempt changed the stored order.
    QTest::mouseClick(editor->ProlongateOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Można przedłużyć tylko zlecenie bez zaplanowanych transportów"));
    EXPECT_EQ(Stored(S(R"("order_status")"), id.toInt()), S("1"));
    form->CloseAllChildFrames();
}

// Follows one stored order to its end: invoicing is refused while it is open, closing allows the
// invoice, the pickup gets its KPO, and the saved invoice's id appears in the order. The steps
// depend on one another, as the KPO made halfway is what later locks the transport's mass and
// status.
TEST_F(ContainerOrders, AClosedOrdersPickupMakesAKpoAndTheInvoiceIsLinked)
{
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Order);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TContainerOrderFrame>();
    ASSERT_NE(editor, nullptr);
    // The order has its kind already.
    QTest::mouseClick(editor->ContainerGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TOrderedContainerFrame>();
    ASSERT_NE(line, nullptr);
    line->FContainer->setFocus();
    QTest::keyClick(line->FContainer, Qt::Key_Down);
    line->FCount->selectAll();
    QTest::keyClicks(line->FCount, S("1"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wskazany rodzaj kontenera jest już w zleceniu"));
    // The refused line is left without saving, which brings the order's editor back on top with
    // its one container kind.
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);
    QTest::mouseClick(editor->InvoiceBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Dla zlecenia nie ma możliwości wystawienia faktury"));
    QTest::mouseClick(editor->CloseOrderBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zlecenie zostało zamknięte"))) << LastMessage().toStdString();
    // Closing takes the status from 1 to 4 and the required action from 0 to 2.
    EXPECT_EQ(Stored(S(R"("order_status" || '|' || "required_action")"), Order), S("4|2"));
    QTest::mouseClick(editor->ProlongateOrderBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Można przedłużyć tylko otwarte zlecenie"));

    TurnTo(editor->Pager, 1);
    TBeanGrid *grid = editor->TransportGrid->Grid;
    // The row is looked up by id, so the test does not depend on how the grid sorts the delivery
    // and the pickup. The check below guards against a pickup that is not shown.
    const int row = grid->Model->ShownRowOfId(Pickup);
    ASSERT_GE(row, 0);
    QTest::mouseClick(editor->CreateKpoBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć transporty"));
    // The tick is set by raising the grid's own click signal with the shown row and the tick
    // column, so no mouse position has to be worked out.
    Q_EMIT grid->CellClicked(row, editor->SelectionColumn);
    QTest::mouseClick(editor->CreateKpoBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("KPO zostało wystawione"))) << LastMessage().toStdString();
    // Inner joins lead from the transport through its KPO element to the KPO. Without the link
    // there would be no row, so the 3.5 proves both the link and the mass carried over.
    EXPECT_EQ(CommittedText(S(R"(SELECT k."mass" FROM "ct_mt_container_transport" t JOIN "kpo_element" e )"
                              R"(ON e."id"=t."kpo_element_id" JOIN "kpo" k ON k."id"=e."kpo_id" WHERE t."id"=%1)")
                                .arg(Pickup)),
              S("3.5"));

    // The KPO keeps 3,5 Mg: the transport keeps its mass and status too; no amount below zero.
    QTest::mouseClick(grid->View->viewport(), Qt::LeftButton, {},
                      grid->View->visualRect(grid->Model->index(row, 1)).center());
    QTest::mouseClick(editor->TransportGrid->EditBtn, Qt::LeftButton);
    auto *transport = TopFrameAs<TContainerTransportFrame>();
    ASSERT_NE(transport, nullptr);
    // Just the beginning of the message is compared; the rest of its wording may differ between
    // cancelling and changing the mass.
    const QString kpoLock = S("Transport ma już kartę przekazania odpadu");
    QTest::mouseClick(transport->CancelTransportBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(kpoLock)) << LastMessage().toStdString();
    transport->FMass->setFocus();
    transport->FMass->selectAll();
    QTest::keyClicks(transport->FMass, S("5"));
    QTest::mouseClick(transport->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(kpoLock)) << LastMessage().toStdString();
    EXPECT_EQ(TopFrameAs<TContainerTransportFrame>(), transport);
    // The 5 typed as mass is not put back, yet the next save complains of the amount: the check
    // for a negative amount comes before the KPO's lock.
    transport->FCashAmount->setFocus();
    transport->FCashAmount->selectAll();
    QTest::keyClicks(transport->FCashAmount, S("-20"));
    QTest::mouseClick(transport->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Kwota płatna u kierowcy nie może być ujemna"));
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);
    // The database turns a floating-point mass into text with fifteen decimals when it is joined
    // with ||, hence "3.500000000000000" here and "3.5" where the column was read alone. Status 1
    // shows that the cancelling had no effect.
    EXPECT_EQ(CommittedText(S(R"(SELECT "mass" || '|' || "transport_status" FROM "ct_mt_container_transport" )"
                              R"(WHERE "id"=%1)")
                                .arg(Pickup)),
              S("3.500000000000000|1"));

    QTest::mouseClick(editor->InvoiceBtn, Qt::LeftButton);
    auto *invoice = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(invoice, nullptr) << LastMessage().toStdString();
    ChooseInCombo(invoice->FInvoicePaymentType, S("Gotówka"));
    QTest::mouseClick(invoice->SaveBeanBtn, Qt::LeftButton);
    // COALESCE turns a missing link into "0", so a plain comparison tells whether saving the
    // invoice wrote its id into the order. The count that follows makes sure the id belongs to a
    // stored invoice.
    const QString stored = Stored(S(R"(COALESCE("invoice_id", 0))"), Order);
    EXPECT_NE(stored, S("0")) << LastMessage().toStdString();
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "invoice" WHERE "id"=%1)").arg(stored)), S("1"));
    form->CloseAllChildFrames();
}

// An order's transport price is net: with gross prices the default of new
// invoices, the order's invoice still takes 250,00 as net (not as a gross of
// 231,48 + 18,52), and a mass of four decimals keeps them and its amount when
// its line is merely opened and confirmed. By hand, at 8 %: 1 Mg x 250,00 =
// 250,00, VAT 20,00; 1,2345 Mg x 250,00 = 308,625, so 308,63, VAT 24,6904,
// so 24,69; the rate's VAT from its summed net 558,63 x 0,08 = 44,6904, so
// 44,69, gross 603,32.
TEST_F(ContainerOrders, TheOrdersNetPriceIsInvoicedAsNetAndAMassKeepsItsDecimals)
{
    constexpr int Exchange = 960308;
    // Changed before the list and the order are opened, so the editor reads the new values. The
    // pickup gets a mass of 1 and a price of 250, and a second transport with a four-decimal mass
    // joins it.
    Execute({S(R"(UPDATE "ct_mt_container_transport" SET "mass"=1, "price_netto"=250 WHERE "id"=%1)").arg(Pickup),
             S(R"(INSERT INTO "ct_mt_container_transport" ("id", "order_id", "container_id", "wastecode_id", )"
               R"("date", "price_netto", "cash_amount", "mass", "transport_status", "transport_kind", "deleted") )"
               R"(VALUES (%1, %2, %3, %4, '2025-03-12 09:00:00', 250, 0, 1.2345, 1, 1, 0))")
                 .arg(Exchange)
                 .arg(Order)
                 .arg(Kind)
                 .arg(code)});
    // Has to be set before the invoice is made, since it is the default a new invoice would take.
    Settings().InvoicePriceType = 1;
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Order);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TContainerOrderFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->CloseOrderBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zlecenie zostało zamknięte"))) << LastMessage().toStdString();
    TurnTo(editor->Pager, 1);
    TBeanGrid *grid = editor->TransportGrid->Grid;
    for (const int transport : {Pickup, Exchange})
        Q_EMIT grid->CellClicked(grid->Model->ShownRowOfId(transport), editor->SelectionColumn);
    QTest::mouseClick(editor->CreateKpoBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("KPO zostało wystawione"))) << LastMessage().toStdString();

    QTest::mouseClick(editor->InvoiceBtn, Qt::LeftButton);
    auto *invoice = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(invoice, nullptr) << LastMessage().toStdString();
    // Button 0 is the net price, chosen although the setting says 1; the saved invoice has
    // "price_type" 0 to match.
    EXPECT_TRUE(invoice->FPriceType->button(0)->isChecked());
    const TBeanGridModel &lines = *invoice->Lines->Grid->Model;
    ASSERT_EQ(lines.ShownCount(), 2);
    // Reads the cells afresh at each call, so the same lambda serves before and after the line is
    // edited. It refers to the invoice's own model and is valid while that frame is open.
    const auto row = [&](int r) {
        QStringList cells;
        for (const int column : {TInvoiceVatFrame::ColCount, TInvoiceVatFrame::ColPrice, TInvoiceVatFrame::ColRate,
                                 TInvoiceVatFrame::ColNet, TInvoiceVatFrame::ColVat, TInvoiceVatFrame::ColGross})
            cells << lines.CellText(r, column);
        return cells.join(QLatin1Char('|'));
    };
    // The pickup's line is expected first although its transport has the later date. Whole masses
    // are shown with three decimals, while a fourth appears where it is needed.
    const QString pickupRow = S("1,000|250,00|8%|250,00|20,00|270,00");
    const QString exchangeRow = S("1,2345|250,00|8%|308,63|24,69|333,32");
    EXPECT_EQ(row(0), pickupRow);
    EXPECT_EQ(row(1), exchangeRow);
    const QString totals = S("Razem netto: 558,63, VAT: 44,69, brutto: 603,32 zł");
    EXPECT_TRUE(invoice->FTotals->text().startsWith(totals)) << invoice->FTotals->text().toStdString();

    // Opened and confirmed as it is, the line keeps its mass and amounts.
    QTableView *view = invoice->Lines->Grid->View;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
    QTest::mouseClick(invoice->Lines->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TInvoiceVatElementFrame>();
    ASSERT_NE(line, nullptr) << LastMessage().toStdString();
    // The editor must show all four decimals. Were the mass cut to three, say 1,235, confirming
    // the line would make the net 308,75 instead of 308,63.
    EXPECT_EQ(line->FCount->text(), S("1,2345"));
    EXPECT_EQ(line->FUnitPrice->text(), S("250,00"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), invoice) << LastMessage().toStdString();
    EXPECT_EQ(row(1), exchangeRow);
    EXPECT_TRUE(invoice->FTotals->text().startsWith(totals)) << invoice->FTotals->text().toStdString();

    ChooseInCombo(invoice->FInvoicePaymentType, S("Gotówka"));
    QTest::mouseClick(invoice->SaveBeanBtn, Qt::LeftButton);
    const QString stored = Stored(S(R"(COALESCE("invoice_id", 0))"), Order);
    ASSERT_NE(stored, S("0")) << LastMessage().toStdString();
    // The casts to two decimals give texts of fixed length, whatever digits the stored number has.
    // The database writes a decimal point where the screen shows a comma.
    EXPECT_EQ(CommittedText(S(R"(SELECT "price_type" || '|' || CAST("price_netto" AS NUMERIC(9,2)) || '|' || )"
                              R"(CAST("price_vat" AS NUMERIC(9,2)) FROM "invoice" WHERE "id"=%1)")
                                .arg(stored)),
              S("0|558.63|44.69"));
    // The inner query sorts by mass so that the listed lines come in a known order: 1.0000 first,
    // then 1.2345.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(CAST("count" AS NUMERIC(9,4)) || ':' || )"
                              R"(CAST("price_netto" AS NUMERIC(9,2)), ' ') FROM (SELECT "count", "price_netto" )"
                              R"(FROM "invoice_element" WHERE "invoice_id"=%1 ORDER BY "count"))")
                                .arg(stored)),
              S("1.0000:250.00 1.2345:308.63"));
    form->CloseAllChildFrames();
}

// The list reads the contractors' places with the company, not on every open:
// an order moved at another workstation to a place added there still shows
// that place's address when the list is opened again.
TEST_F(ContainerOrders, AnOrderAtAPlaceAddedElsewhereShowsItsAddress)
{
    constexpr int Place = 960310;
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    // Makes sure the list has already been read and shows the contractor's own postal code before
    // the place is added behind the program's back.
    EXPECT_EQ(list->BeanGrid->Model->CellText(0, 5), S("62-020"));
    Execute({S(R"(INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "street", "postal_code", "city", )"
               R"("deleted") VALUES (%1, %2, 'Budowa', 'Leśna', '62-035', 'Kórnik', 0))")
                 .arg(Place)
                 .arg(Customer),
             S(R"(UPDATE "ct_mt_container_order" SET "contrahent_dep_id"=%1 WHERE "id"=%2)").arg(Place).arg(Order)});
    // The user goes to the transports and back to the orders.
    ASSERT_NE(OpenFromMenu(S("Kontenery"), S("Lista transportów")), nullptr);
    // The list is fetched again, and the model is taken from the new pointer, not from the frame
    // opened before the visit to the transports.
    list = OpenOrders();
    ASSERT_NE(list, nullptr);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    ASSERT_EQ(ListRowIds(*list), QList<int>({Order}));
    EXPECT_EQ(model.CellText(0, 5), S("62-035"));
    EXPECT_EQ(model.CellText(0, 6), S("Kórnik"));
}

// The added order differs from the one in SetUp in each filtered column: April against March,
// status 4 against 1, required action 2 against 0. Clearing its value in any of these filters must
// therefore leave just the first order.
TEST_F(ContainerOrders, TheListIsNarrowedByDateMonthStatusAndAction)
{
    constexpr int Closed = 960308;
    Execute({S(R"(INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", "contrahent_id", )"
               R"("number", "date", "month", "order_type", "order_status", "required_action", "price_netto", )"
               R"("deleted") VALUES (%1, %2, %3, %4, 'Z/8/2025', '2025-04-14', 4, 1, 4, 2, 0, 0))")
                 .arg(Closed)
                 .arg(Department)
                 .arg(PeriodId(2025))
                 .arg(Customer)});
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    TBeanGrid &grid = *list->BeanGrid;
    ASSERT_EQ(ListRowIds(*list).size(), 2);
    // One check list object serves all the columns, so its popup is closed at the end of each pass
    // before another column's cell is clicked.
    TCheckListEditLink &values = *FilterEditLinks().CheckList;

    // The column, the items its filter must offer in that order, and the item to clear, which is
    // the closed order's value each time.
    struct Case
    {
        int column;
        QStringList items;
        QString cleared;
    };
    // The labels are read from the grid while nothing is filtered yet; a row hidden by a filter
    // could not be found by its id.
    const QString statusClosed = grid.Model->CellText(grid.Model->ShownRowOfId(Closed), 8);
    const QString actionClosed = grid.Model->CellText(grid.Model->ShownRowOfId(Closed), 9);
    const QString actionOpen = grid.Model->CellText(grid.Model->ShownRowOfId(Order), 9);
    // Months in the calendar's order, not the alphabet's.
    for (const Case &c :
         {Case{2, {S("marzec"), S("kwiecień")}, S("kwiecień")}, Case{8, {S("otwarte"), statusClosed}, statusClosed},
          Case{9, {actionOpen, actionClosed}, actionClosed}}) {
        SCOPED_TRACE(c.column);
        ClickFilterCell(grid, c.column);
        EXPECT_EQ(values.CheckItems, c.items);
        // The items start ticked, so the first toggle takes the closed order out and the second
        // brings it back. That leaves no filter behind for the next column.
        ToggleCheckItem(values, c.cleared);
        EXPECT_EQ(ListRowIds(*list), QList<int>({Order}));
        ToggleCheckItem(values, c.cleared);
        EXPECT_EQ(ListRowIds(*list).size(), 2);
        values.ClosePopup();
    }
    // "Data" filters by a range of dates: "Akcja" scrolled the list to its right end, so the user
    // goes back to its left end first.
    QTest::keyClick(grid.View->horizontalScrollBar(), Qt::Key_Home);
    TDateFromToEditLink &dates = *FilterEditLinks().DateFromTo;
    ClickFilterCell(grid, 1);
    ASSERT_NE(dates.PopupWindow(), nullptr);
    EXPECT_TRUE(dates.PopupWindow()->isVisible());
    // April chosen in the month list with the keys: the March order goes.
    dates.MonthBox->setFocus();
    // Home goes to January, and three steps down pass February and March to reach April.
    QTest::keyClick(dates.MonthBox, Qt::Key_Home);
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(dates.MonthBox, Qt::Key_Down);
    EXPECT_EQ(ListRowIds(*list), QList<int>({Closed}));
    dates.ClosePopup();
}

TEST_F(ContainerOrders, TheEditorFindsTheContractorAndTicksEveryTransport)
{
    TContainerOrderListFrame *list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Order);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TContainerOrderFrame>();
    ASSERT_NE(editor, nullptr);

    // An ordered container is edited without stepping to the next one.
    TBeanGrid *containers = editor->ContainerGrid->Grid;
    // Column 1 is clicked to mark the row, as the edit button works on the marked one.
    QTest::mouseClick(containers->View->viewport(), Qt::LeftButton, {},
                      containers->View->visualRect(containers->Model->index(0, 1)).center());
    QTest::mouseClick(editor->ContainerGrid->EditBtn, Qt::LeftButton);
    ASSERT_NE(TopFrameAs<TOrderedContainerFrame>(), nullptr);
    EXPECT_TRUE(form->Navigator().PreviousBtn->isHidden());
    EXPECT_TRUE(form->Navigator().NextBtn->isHidden());
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TContainerOrderFrame>(), editor);

    // Part of the name in lower case finds "Zielony Punkt". The choice goes into the contractor
    // field and the search box is emptied, ready for another search.
    ChooseInLookup(editor->FSearchContrahent, S("zielo"), S("Zielony"), TListChoice::DownReturn);
    EXPECT_TRUE(editor->FContrahent->NameEdit->text().contains(S("Zielony Punkt")));
    EXPECT_TRUE(editor->FSearchContrahent->text().isEmpty());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(S(R"("contrahent_id")"), Order), QString::number(Other)) << LastMessage().toStdString();

    TurnTo(editor->Pager, 1);
    TBeanGrid *grid = editor->TransportGrid->Grid;
    // Gives the tick of each shown row in display order, read from the beans themselves and not
    // from what the grid paints.
    const auto ticked = [grid] {
        QList<bool> flags;
        for (int row = 0; row < grid->Model->ShownCount(); ++row)
            flags << grid->Model->ShownBean(row)->Selected;
        return flags;
    };
    ASSERT_EQ(ticked(), QList<bool>({false, false}));
    const QPoint header = ColumnPoint(*grid, editor->SelectionColumn, 5);
    // One click on the header's box ticks both transports, and a second at the same point clears
    // them. The header keeps a state of its own in CheckBoxes, which is checked as well because it
    // could drift from the rows.
    QTest::mouseClick(grid->Header, Qt::LeftButton, {}, header);
    EXPECT_EQ(ticked(), QList<bool>({true, true}));
    EXPECT_TRUE(grid->Header->CheckBoxes.value(editor->SelectionColumn));
    QTest::mouseClick(grid->Header, Qt::LeftButton, {}, header);
    EXPECT_EQ(ticked(), QList<bool>({false, false}));
    form->CloseAllChildFrames();
}

} // namespace
