/*
 * Writes a container kind and an order with one transport through the container services, then
 * checks the result by querying the database directly or by reloading the cached lists. The
 * fixture supplies a contrahent row and attaches the services. Both tests build on the same kind
 * and order, and the first goes on to store that order object twice more, so each step depends on
 * the ids and values left by the one before.
 */
#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "ContainerBFUnit.h"
#include "TestText.h"

#include <QDateTime>

namespace {

// Orders of the sample department and year written through the facade.
class ContainerFacade : public BasicsTest
{
protected:
    ContainerFacade() { AttachContainerServices(); }

    // Initialised after the base class but before the constructor body, so this insert runs before
    // the container services are attached.
    int contrahent =
        Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "code") VALUES ({id}, %1, 'KL'))").arg(CompanyId));

    TContainerPtr Kind(const QString &name)
    {
        auto kind = std::make_shared<TContainer>();
        kind->Name = name;
        kind->Department = Context().CurrentDepartment;
        ContainerBFInstance().StoreContainer(kind);
        return kind;
    }
    // Leaves OrderedContainers empty, so a test that adds a line later exercises an insert within
    // the update of an existing order.
    TContainerOrderPtr StoredOrder(const TContainerPtr &kind)
    {
        auto order = std::make_shared<TContainerOrder>();
        order->Number = S("1/2024");
        order->Contrahent = std::make_shared<TContrahent>();
        order->Contrahent->Id = contrahent;
        order->Department = Context().CurrentDepartment;
        order->Period = Context().CurrentPeriod;
        order->Month = 5;
        auto transport = std::make_shared<TContainerTransport>();
        transport->Container = kind;
        transport->Date = QDateTime(QDate(2024, 5, 7), QTime(8, 0));
        order->Transports = {transport};
        ContainerBFInstance().StoreContainerOrder(order);
        return order;
    }
    QString Stored(const QString &sql) { return db.ScalarText(sql); }
};

TEST_F(ContainerFacade, NewContainerAndChangedTransportInOneWrite)
{
    const TContainerPtr kind = Kind(S("KP-7"));
    const TContainerOrderPtr order = StoredOrder(kind);
    const TContainerTransportPtr transport = order->Transports.front();

    auto line = std::make_shared<TOrderedContainer>();
    // A non-positive id marks a line with no row yet; the store replaces it with the real one.
    line->Id = -1;
    line->Container = kind;
    line->Count = 2;
    order->OrderedContainers = {line};
    order->Number = S("2/2024");
    transport->TransportStatus = 1;
    transport->Mass = 2.5;
    ContainerBFInstance().StoreContainerOrder(order);
    EXPECT_GT(line->Id, 0);
    EXPECT_EQ(Stored(S(R"(SELECT "transport_status" || '/' || "mass" FROM "ct_mt_container_transport" )"
                       R"(WHERE "id"=%1)")
                         .arg(transport->Id)),
              S("1/2.500000000000000"));

    // A transport update that fails takes the whole write with it.
    order->Number = S("3/2024");
    auto other = std::make_shared<TOrderedContainer>();
    other->Container = kind;
    order->OrderedContainers.push_back(other);
    // Points to a fresh object instead of changing kind->Id, because both ordered lines share kind
    // and must stay valid for the transport to be the part that fails.
    transport->Container = std::make_shared<TContainer>();
    transport->Container->Id = kind->Id + 1000000; // no such kind
    try {
        ContainerBFInstance().StoreContainerOrder(order);
        ADD_FAILURE() << "stored";
    } catch (const std::exception &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(S("Błąd zapisu danych: "))) << error.what();
    }
    // The number from the previous write, the single line and the unset id of the new one together
    // show that neither the database nor the object keeps part of the failed write.
    EXPECT_EQ(Stored(S(R"(SELECT "number" FROM "ct_mt_container_order" WHERE "id"=%1)").arg(order->Id)), S("2/2024"));
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "ct_mt_ordered_container" WHERE "order_id"=%1)").arg(order->Id)), 1);
    EXPECT_LE(other->Id, 0);
}

TEST_F(ContainerFacade, CachedListsReadTheCurrentDepartmentAndPeriod)
{
    const TContainerPtr kind = Kind(S("KP-7"));
    const TContainerOrderPtr order = StoredOrder(kind);
    ReloadCachedList(clkContainers);
    ReloadCachedList(clkContainerOrders);
    ReloadCachedList(clkContainerTransports);
    EXPECT_EQ(IdsOf(CachedList<TContainer>(clkContainers)), std::vector<int>{kind->Id});
    EXPECT_EQ(IdsOf(CachedList<TContainerOrder>(clkContainerOrders)), std::vector<int>{order->Id});
    EXPECT_EQ(IdsOf(CachedList<TContainerTransport>(clkContainerTransports)),
              std::vector<int>{order->Transports.front()->Id});
    // The name check ignores case, and its second argument is the id to leave out: 0 excludes no
    // kind, while the kind's own id lets it keep its name.
    EXPECT_FALSE(ContainerBFInstance().IsContainerNameFree(S("kp-7"), 0));
    EXPECT_TRUE(ContainerBFInstance().IsContainerNameFree(S("kp-7"), kind->Id));
}

} // namespace
