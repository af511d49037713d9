/*
 * Checks container orders, their lines, transports and waybills in two ways. The ContainersData
 * tests write beans through TContainerDao, then compare the rows by direct SQL and the beans by
 * reading them back. The ContainerRules tests need no database: they build beans in memory and run
 * tables of cases through the static functions of TContainerBA. In the stored tests the order of
 * calls matters: a container kind needs its id before a line or transport can refer to it, and an
 * order must be stored before its transports can be listed as open and grouped on a waybill.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansTransfers.h"
#include "ContainerDao.h"
#include "ContainerRules.h"
#include "TestText.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <stdexcept>

namespace {

// Orders, their containers and transports, and waybills stored and read
// through the container data access on the sample department and year.
class ContainersData : public BasicsTest
{
protected:
    TContainerDao dao;
    // These members are initialised right after the BasicsTest constructor has run, so the
    // context, the database and Insert must be ready by then; a base that prepared them in SetUp
    // would be too late.
    TDepartmentPtr department = Context().CurrentDepartment;
    TPeriodPtr period = Context().CurrentPeriod;
    // Insert puts the key of the new row in place of {id} and returns it, so later rows and Ref
    // beans can point to this contrahent.
    int contrahent = Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "code", "deleted") )"
                              R"(VALUES ({id}, 199998, 'KL', 0))"));
    // Looked up by code, so the tests do not depend on the keys of the sample data; MIN yields a
    // single row even if the code occurs more than once.
    int wastecode = int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='16 01 04*')")));

    qint64 Count(const QString &sql) { return db.Scalar(sql); }

    // The kind is stored before it is returned, so its Id is a real key that lines and transports
    // can refer to at once.
    TContainerPtr Kind(const QString &name)
    {
        auto kind = std::make_shared<TContainer>();
        kind->Name = name;
        kind->Department = department;
        dao.StoreContainer(kind);
        return kind;
    }
    // A bean with nothing but its id is enough where the store writes just a foreign key. It also
    // lets a test point to a row that does not exist, as the failed store below does.
    template <typename T> static std::shared_ptr<T> Ref(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
    // The order comes back unsaved and without lines or transports; the first StoreContainerOrder
    // inserts it and sets its Id. It carries the same department and period that the tests pass to
    // ListContainerOrders, which is how the lists find it.
    TContainerOrderPtr NewOrder()
    {
        auto order = std::make_shared<TContainerOrder>();
        order->Number = S("1/2024");
        order->Date = QDate(2024, 5, 6);
        order->Contrahent = Ref<TContrahent>(contrahent);
        order->Department = department;
        order->Period = period;
        order->Month = 5;
        order->OrderStatus = 1;
        return order;
    }
    // The caller picks the id because both 0 and a negative temporary id mean a line that has no
    // row yet.
    TOrderedContainerPtr Line(int id, const TContainerPtr &kind, int count, int atCustomer)
    {
        auto line = std::make_shared<TOrderedContainer>();
        line->Id = id;
        line->Container = kind;
        line->Count = count;
        line->AtCustomer = atCustomer;
        return line;
    }
    // Status is 0 for planned, 1 for executed and 2 for cancelled; the kind is 0 for a placing, 1
    // for an exchange and 2 for a pickup. The time has 33 seconds on purpose: the order test
    // compares the date read back with this one, so a store that cut the seconds would fail there.
    TContainerTransportPtr Transport(int id, const TContainerPtr &kind, int status, int transportKind, double mass = 0)
    {
        auto transport = std::make_shared<TContainerTransport>();
        transport->Id = id;
        transport->Container = kind;
        transport->Date = QDateTime(QDate(2024, 5, 7), QTime(14, 7, 33));
        transport->TransportStatus = status;
        transport->TransportKind = transportKind;
        transport->Mass = mass;
        return transport;
    }
    // The kpo row goes in first because the element refers to its key; the id returned is that of
    // the element, which a transport links to.
    int KpoElementRow()
    {
        const int kpo = Insert(S(R"(INSERT INTO "kpo" ("id", "contrahent_id") VALUES ({id}, %1))").arg(contrahent));
        return Insert(S(R"(INSERT INTO "kpo_element" ("id", "kpo_id", "mass", "dry_mass", "date") )"
                        R"(VALUES ({id}, %1, 3.5, 0, '2024-05-07'))")
                          .arg(kpo));
    }
};

// A container kind and a dustcar get the same name, so each case goes through both checks with the
// same expected answer. The first case also shows that Polish letters are compared without regard
// to case: ŻÓŁTY clashes with żółty.
TEST_F(ContainersData, NamesAreUniquePerDepartmentWhateverTheCase)
{
    const TContainerPtr kind = Kind(S("KP-7 żółty"));
    auto car = std::make_shared<TDustcar>();
    car->Name = S("KP-7 żółty");
    car->Department = department;
    dao.StoreDustcar(car);
    const auto other = std::make_shared<TDepartment>();
    other->Id = DepartmentRow();
    struct Case
    {
        const char *name;
        TDepartmentPtr department;
        bool ownId;
        bool free;
    } const cases[] = {
        {"kp-7 ŻÓŁTY", department, false, false}, // the case alone differs
        {"KP-7 żółty", department, true, true},   // the bean keeps its own name
        {"kp-7 żółty", other, false, true},       // another department
        {"KP-8 żółty", department, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the id of the bean being named, which is left out of the search.
        // With 0, as for a bean not stored yet, the stored "KP-7 żółty" is a clash; with its own
        // id the same name is free.
        EXPECT_EQ(
            TContainerBA::IsContainerNameFree(dao, c.department, QString::fromUtf8(c.name), c.ownId ? kind->Id : 0),
            c.free);
        EXPECT_EQ(TContainerBA::IsDustcarNameFree(dao, c.department, QString::fromUtf8(c.name), c.ownId ? car->Id : 0),
                  c.free);
    }
}

// Covers the beans a form can hand over in one order: new ones with id 0, new ones with a
// temporary negative id, and ones added and removed again before the store. Of three lines and two
// transports, two lines and one transport must become rows.
TEST_F(ContainersData, OrderIsStoredWithItsRowsInOneWrite)
{
    const TContainerPtr kind = Kind(S("KP-7"));
    const TContainerOrderPtr order = NewOrder();
    order->ContrahentDep = nullptr;
    order->WasteCode = Ref<TWasteCode>(wastecode);
    const TOrderedContainerPtr fresh = Line(0, kind, 2, 0), temporary = Line(-3, kind, 1, 1),
                               dropped = Line(-4, kind, 5, 0);
    // Deleted before it ever had a row, so there is nothing to insert or to mark: the store skips
    // it and its id stays at or below zero.
    dropped->Deleted = true;
    order->OrderedContainers = {fresh, temporary, dropped};
    const TContainerTransportPtr planned = Transport(-1, kind, 0, 0), cancelled = Transport(-2, kind, 2, 0);
    cancelled->Deleted = true;
    order->Transports = {planned, cancelled};
    dao.StoreContainerOrder(order);

    EXPECT_GT(order->Id, 0);
    EXPECT_GT(fresh->Id, 0);
    EXPECT_GT(temporary->Id, 0);
    EXPECT_GT(planned->Id, 0);
    EXPECT_LE(dropped->Id, 0);
    EXPECT_LE(cancelled->Id, 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_ordered_container" WHERE "order_id"=%1)").arg(order->Id)), 2);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_transport" WHERE "order_id"=%1)").arg(order->Id)), 1);

    // Read back in a fresh bean: every row and reference as stored.
    TContainerOrderList orders;
    // A listing reuses beans it already holds, as the reload test below shows. Emptying the cached
    // list forces the next read to build its bean from the rows, otherwise the checks could
    // compare the stored order with itself.
    ClearCachedList(clkContainerOrders);
    dao.ListContainerOrders(department, period, orders);
    ASSERT_EQ(IdsOf(orders), std::vector<int>{order->Id});
    const TContainerOrderPtr read = orders.front();
    dao.LoadContainerOrder(read);
    EXPECT_EQ(IdsOf(read->OrderedContainers), (std::vector<int>{fresh->Id, temporary->Id}));
    ASSERT_EQ(read->Transports.size(), 1u);
    EXPECT_EQ(read->Transports.front()->Date, planned->Date);
    EXPECT_EQ(read->OrderedContainers.front()->Container->Name, S("KP-7"));
    EXPECT_EQ(IdOf(read->WasteCode), wastecode);

    // An update clears the references the bean no longer holds.
    const int place =
        Insert(S(R"(INSERT INTO "contrah_dep" ("id", "contrahent_id") VALUES ({id}, %1))").arg(contrahent));
    // The reference is written past the bean, and the next listing must bring it into the bean
    // already held in read. The ASSERT confirms that, so setting it to nullptr afterwards is a
    // real change from a stored value to NULL.
    db.Execute(
        S(R"(UPDATE "ct_mt_container_order" SET "contrahent_dep_id"=%1 WHERE "id"=%2)").arg(place).arg(order->Id));
    dao.ListContainerOrders(department, period, orders);
    ASSERT_EQ(IdOf(read->ContrahentDep), place);
    read->ContrahentDep = nullptr;
    read->WasteCode = nullptr;
    read->Transports.front()->Container = kind;
    dao.StoreContainerOrder(read);
    // The count is 1 only if the update wrote NULL into both cleared columns; skipping unset
    // references would leave the old ids in the row and give 0.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order" WHERE "id"=%1 AND )"
                      R"("contrahent_dep_id" IS NULL AND "wastecode_id" IS NULL AND "invoice_id" IS NULL)")
                        .arg(order->Id)),
              1);
}

// The order and its line are valid and the transport alone breaks the write, so the zero counts
// show that one transaction covers the order and its rows. The counts run over whole tables and
// rely on the sample data having no container orders of its own.
TEST_F(ContainersData, FailedOrderStoreLeavesNothing)
{
    const TContainerPtr kind = Kind(S("KP-7"));
    const TContainerOrderPtr order = NewOrder();
    order->OrderedContainers = {Line(0, kind, 1, 0)};
    // The id lies a million above the kind just stored, so no row has it and the transport cannot
    // be written.
    order->Transports = {Transport(0, Ref<TContainer>(kind->Id + 1000000), 0, 0)}; // no such kind
    EXPECT_THROW(dao.StoreContainerOrder(order), std::exception);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order")")), 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_ordered_container")")), 0);
}

TEST_F(ContainersData, ReloadKeepsTheHeldOrderWithTheStoredValues)
{
    const TContainerOrderPtr order = NewOrder();
    dao.StoreContainerOrder(order);
    TContainerOrderList orders;
    dao.ListContainerOrders(department, period, orders);
    const TContainerOrderPtr held = orders.at(0);
    // The change goes past the dao, so the held bean is out of date until the next listing.
    db.Execute(
        S(R"(UPDATE "ct_mt_container_order" SET "order_status"=4, "number"='2/2024' WHERE "id"=%1)").arg(order->Id));
    dao.ListContainerOrders(department, period, orders);
    // This compares the pointers, not the contents: the listing must refresh the same object, so
    // that whoever holds the order sees the new status and number without fetching it again.
    EXPECT_EQ(orders.at(0), held);
    EXPECT_EQ(held->OrderStatus, 4);
    EXPECT_EQ(held->Number, S("2/2024"));
}

// A waybill stores the open transports it groups: their masses and KPO lines stay.
TEST_F(ContainersData, WaybillKeepsTheMassesAndKpoLinksOfItsTransports)
{
    const TContainerPtr kind = Kind(S("KP-7"));
    const TContainerOrderPtr order = NewOrder();
    const int kpoElement = KpoElementRow();
    // The pickup has a mass and a KPO link to lose, the placing has neither. The third transport,
    // added below, is already executed, so it must not appear among the open ones.
    const TContainerTransportPtr pickup = Transport(0, kind, 0, 2, 3.5), placing = Transport(0, kind, 0, 0);
    pickup->KpoElement = Ref<TKpoElement>(kpoElement);
    order->Transports = {pickup, placing, Transport(0, kind, 1, 1)};
    dao.StoreContainerOrder(order);

    TContainerTransportList open;
    dao.ListOpenContainerTransports(department, period, open);
    ASSERT_EQ(IdsOf(open), (std::vector<int>{pickup->Id, placing->Id}));
    // A transport listed without its order being loaded first still leads to the contrahent
    // through ShownOrder.
    EXPECT_EQ(IdOf(open.front()->ShownOrder->Contrahent), contrahent);

    auto car = std::make_shared<TDustcar>();
    car->Name = S("WX 1234");
    car->Department = department;
    // Stored before the waybill, which needs the key of the car for its own row.
    dao.StoreDustcar(car);
    auto waybill = std::make_shared<TContainerWaybill>();
    waybill->Department = department;
    waybill->Period = period;
    waybill->Dustcar = car;
    waybill->Date = QDate(2024, 5, 7);
    // This copies the list of shared pointers, so open still holds the two transports after the
    // store has emptied the list of the waybill.
    waybill->Transports = open;
    dao.StoreContainerWaybill(waybill);
    // The transports refer to the waybill, which no longer holds them.
    EXPECT_TRUE(waybill->Transports.empty());
    EXPECT_EQ(open.front()->Waybill, waybill);
    EXPECT_EQ(open.front()->TransportStatus, 1);

    // The row must meet all the conditions at once: the waybill is set, while the mass, the KPO
    // link and the order stay as the order store wrote them. The mass 3.5 is exact in binary, so
    // comparing it with = is reliable.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_transport" WHERE "id"=%1 AND "mass"=3.5 AND )"
                      R"("kpo_element_id"=%2 AND "waybill_id"=%3 AND "order_id"=%4)")
                        .arg(pickup->Id)
                        .arg(kpoElement)
                        .arg(waybill->Id)
                        .arg(order->Id)),
              1);
    TContainerWaybillList waybills;
    dao.ListContainerWaybills(department, period, waybills);
    ASSERT_EQ(IdsOf(waybills), std::vector<int>{waybill->Id});
    EXPECT_EQ(waybills.front()->Dustcar->Name, S("WX 1234"));
    // Two transports became executed through the waybill and one was stored so: 2 + 1 = 3.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_transport" WHERE "transport_status"=1)")), 3);

    // Nothing holds the waybill once its transports and lists let it go.
    const std::weak_ptr<TContainerWaybill> held = waybill;
    waybill.reset();
    waybills.clear();
    open.clear();
    // The caches share ownership of the beans they list, so clearing the local lists is not enough
    // to free them.
    CachedList<TContainerWaybill>(clkContainerWaybills).clear();
    CachedList<TContainerTransport>(clkContainerTransports).clear();
    order->Transports.clear();
    // The two local pointers keep their transports alive to the end of the test, so the way back
    // to the waybill has to be cut by hand. If the waybill still held its transports, the two
    // would own each other and never be freed.
    pickup->Waybill = nullptr;
    placing->Waybill = nullptr;
    EXPECT_TRUE(held.expired());
}

// The actions exclude one another in the order delivery (1), KPO (2), invoice (3), with 0 for
// nothing. A closed collection whose pickup has no KPO needs both a KPO and an invoice, and the
// action is 2; once the KPO is there it becomes 3, and with an invoice 0.
TEST(ContainerRules, RequiredActionFollowsTheRulesInTheirPrecedence)
{
    // One enum serves two columns: Short and AtCustomer describe the order line, None and the
    // remaining values the single transport.
    enum Parts { None, Short, AtCustomer, Pickup, PickupWithKpo, PlannedPickup, Placing };
    struct Case
    {
        const char *what;
        // Type 0 is a collection and 1 a rental. The status runs from 0 for new through open,
        // continued, prolonged and closed to 5 for cancelled.
        int type, status;
        Parts lines, transport;
        bool invoiced;
        bool delivery, kpo, invoice;
        int action;
    } const cases[] = {
        {"open, a container still to place", 0, 1, Short, None, false, true, false, false, 1},
        {"continued, a container still to place", 0, 2, Short, None, false, true, false, false, 1},
        {"open, every container at the customer", 0, 1, AtCustomer, None, false, false, false, false, 0},
        {"new order: nothing yet", 0, 0, Short, None, false, false, false, false, 0},
        {"closed collection, pickup without KPO", 0, 4, AtCustomer, Pickup, false, false, true, true, 2},
        {"prolonged collection, pickup without KPO", 0, 3, AtCustomer, Pickup, false, false, true, true, 2},
        {"closed collection, every pickup with KPO", 0, 4, AtCustomer, PickupWithKpo, false, false, false, true, 3},
        {"closed collection, invoiced", 0, 4, AtCustomer, PickupWithKpo, true, false, false, false, 0},
        {"closed rental: no KPO, an invoice", 1, 4, AtCustomer, Pickup, false, false, false, true, 3},
        {"closed, pickup only planned", 0, 4, AtCustomer, PlannedPickup, false, false, false, false, 0},
        {"closed, a placing only", 0, 4, AtCustomer, Placing, false, false, false, false, 0},
        {"cancelled", 0, 5, AtCustomer, Pickup, false, false, false, false, 0},
        {"unknown type", 2, 4, AtCustomer, Pickup, false, false, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TContainerOrder order;
        order.OrderType = c.type;
        order.OrderStatus = c.status;
        auto line = std::make_shared<TOrderedContainer>();
        line->Count = 2;
        // Two are ordered, so 2 at the customer leaves nothing to place, while 1 leaves one and
        // makes a delivery due in an open or continued order.
        line->AtCustomer = c.lines == AtCustomer ? 2 : 1;
        order.OrderedContainers = {line};
        if (c.transport != None) {
            auto transport = std::make_shared<TContainerTransport>();
            transport->TransportStatus = c.transport == PlannedPickup ? 0 : 1;
            transport->TransportKind = c.transport == Placing ? 0 : 2;
            // An element with nothing filled in is enough, since the rule asks whether the
            // transport has one; the invoice below works the same way.
            if (c.transport == PickupWithKpo)
                transport->KpoElement = std::make_shared<TKpoElement>();
            order.Transports = {transport};
        }
        if (c.invoiced)
            order.Invoice = std::make_shared<TInvoice>();
        // The three needs are checked apart from the action because the action shows just the
        // first of them: an action of 2 says nothing about the invoice that is due as well.
        EXPECT_EQ(TContainerBA::NeedsDelivery(order), c.delivery);
        EXPECT_EQ(TContainerBA::NeedsKpo(order), c.kpo);
        EXPECT_EQ(TContainerBA::NeedsInvoice(order), c.invoice);
        EXPECT_EQ(TContainerBA::RequiredAction(order), c.action);
    }
}

// The new count is the prolonged ones plus the deliveries less the pickups, planned or executed
// alike; exchanges and cancelled transports add nothing. Two deliveries and a planned pickup give
// 1 + 1 - 1 = 1, two prolonged and a pickup give 2 - 1 = 1.
TEST(ContainerRules, AtCustomerCountsLiveDeliveriesLessPickups)
{
    auto kind = std::make_shared<TContainer>(), other = std::make_shared<TContainer>();
    kind->Id = 7;
    other->Id = 8;
    struct Case
    {
        const char *what;
        std::vector<std::array<int, 2>> transports; // status, kind of transport
        // The value before matters when there are no transports: 5 stays 5, even with 2 ordered.
        // With transports it is replaced, not added to.
        int prolonged, before, expected;
    } const cases[] = {
        {"no transport: kept", {}, 0, 5, 5},
        {"one planned delivery", {{0, 0}}, 0, 0, 1},
        {"two deliveries, one executed", {{1, 0}, {0, 0}}, 0, 0, 2},
        {"a planned pickup takes one back", {{1, 0}, {1, 0}, {0, 2}}, 0, 0, 1},
        {"an exchange changes nothing", {{1, 0}, {1, 1}}, 0, 0, 1},
        {"a cancelled delivery changes nothing", {{1, 0}, {2, 0}}, 0, 0, 1},
        {"the prolonged ones count", {{0, 2}}, 2, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TContainerOrder order;
        auto line = std::make_shared<TOrderedContainer>();
        line->Container = kind;
        line->Count = 2;
        line->Prolonged = c.prolonged;
        line->AtCustomer = c.before;
        order.OrderedContainers = {line};
        for (const auto &[status, transportKind] : c.transports) {
            auto transport = std::make_shared<TContainerTransport>();
            transport->Container = kind;
            transport->TransportStatus = status;
            transport->TransportKind = transportKind;
            order.Transports.push_back(transport);
        }
        // Another kind's delivery counts for its own line only.
        auto foreign = std::make_shared<TContainerTransport>();
        foreign->Container = other;
        // Added only beside other transports; on its own it would turn the case without transports
        // into one with a transport, and the kept value would no longer be tested.
        if (!order.Transports.empty())
            order.Transports.push_back(foreign);
        TContainerBA::RecountAtCustomer(order);
        EXPECT_EQ(line->AtCustomer, c.expected);
    }
    // One of two ordered still to place: a delivery needed; the second one ends it.
    TContainerOrder order;
    // Delivery is asked for in open and continued orders; a new order would give no action
    // whatever the counts.
    order.OrderStatus = 1;
    auto line = std::make_shared<TOrderedContainer>();
    line->Container = kind;
    line->Count = 2;
    order.OrderedContainers = {line};
    // Status and kind keep their defaults, which count as a planned delivery.
    auto delivery = std::make_shared<TContainerTransport>();
    delivery->Container = kind;
    order.Transports = {delivery};
    // The recount has to come first, since the action is judged by AtCustomer of the line and not
    // by the transports. One delivery gives 1 of 2, and the copy added below gives 2 of 2.
    TContainerBA::RecountAtCustomer(order);
    EXPECT_EQ(TContainerBA::RequiredAction(order), TContainerBA::RequiredDelivery);
    order.Transports.push_back(std::make_shared<TContainerTransport>(*delivery));
    TContainerBA::RecountAtCustomer(order);
    EXPECT_EQ(TContainerBA::RequiredAction(order), TContainerBA::RequiredNothing);
}

TEST(ContainerRules, WaybillTakesTransportsOfOneDay)
{
    // The minutes are fixed and the hour varies, so the first case shows that different times
    // within a day are accepted.
    const auto at = [](int year, int month, int day, int hour) {
        auto transport = std::make_shared<TContainerTransport>();
        transport->Date = QDateTime(QDate(year, month, day), QTime(hour, 30));
        return transport;
    };
    struct Case
    {
        const char *what;
        TContainerTransportList ticked;
        // Compared word for word with the text the rule returns, so a changed message has to be
        // changed here too. An empty choice has its own message, apart from the one about
        // different days.
        QString refusal;
    } const cases[] = {
        {"5 March at 10 and at 15", {at(2024, 3, 5, 10), at(2024, 3, 5, 15)}, QString()},
        {"5 and 6 March",
         {at(2024, 3, 5, 10), at(2024, 3, 6, 10)},
         S("Wszystkie transporty muszą być z tego samego dnia")},
        {"5 March of two years", {at(2024, 3, 5, 10), at(2025, 3, 5, 10)}, QString()},
        {"5 March and 5 April",
         {at(2024, 3, 5, 10), at(2024, 4, 5, 10)},
         S("Wszystkie transporty muszą być z tego samego dnia")},
        {"nothing ticked", {}, S("Należy zaznaczyć transporty")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TContainerBA::WaybillRefusal(c.ticked), c.refusal);
    }
}

// The seconds are cut, not rounded: 14:07:33 gives 14:07 and not 14:08. A time of 0:00 counts as
// no time given, so a transport set for exactly midnight shows its date alone.
TEST(ContainerRules, TimeTextDropsTheSecondsAndMidnightGivesTheDate)
{
    EXPECT_EQ(TContainerBA::TransportTimeText(QDateTime(QDate(2024, 5, 7), QTime(14, 7, 33))), S("07.05.2024 14:07"));
    EXPECT_EQ(TContainerBA::TransportTimeText(QDateTime(QDate(2024, 5, 7), QTime(0, 0))), S("07.05.2024"));
}

// A code outside the known range, whether negative or too high, gives an empty caption instead of
// an error.
TEST(ContainerRules, CaptionsOfTheCodes)
{
    EXPECT_EQ(TContainerBA::TransportKindText(2), QString::fromUtf8("odbiór"));
    EXPECT_EQ(TContainerBA::TransportKindText(3), QString());
    EXPECT_EQ(TContainerBA::TransportStatusText(1), S("wykonany"));
    EXPECT_EQ(TContainerBA::OrderStatusText(3), QString::fromUtf8("przedłużone"));
    EXPECT_EQ(TContainerBA::OrderStatusText(-1), QString());
    EXPECT_EQ(TContainerBA::RequiredActionText(3), QString::fromUtf8("wystaw fakturę"));
    EXPECT_EQ(TContainerBA::RequiredActionText(4), QString());
}

} // namespace
