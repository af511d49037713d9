#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansTransfers.h"
#include "ContainerBFUnit.h"
#include "ContainerOrderActions.h"
#include "ContainerRules.h"
#include "TestText.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <stdexcept>

namespace {

// Orders of the sample department and year changed by the order editor's actions.
class ContainerOrderActions : public BasicsTest
{
protected:
    ContainerOrderActions()
    {
        AttachDataServices(Dao());
        AttachContainerServices();
    }
    ~ContainerOrderActions() override { DetachDataServices(); }

    int contrahent =
        Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "code") VALUES ({id}, %1, 'KL'))").arg(CompanyId));
    TContainerPtr kind = Kind();

    TContainerPtr Kind()
    {
        auto made = std::make_shared<TContainer>();
        made->Name = S("KP-7");
        made->Department = Context().CurrentDepartment;
        ContainerBFInstance().StoreContainer(made);
        return made;
    }
    TWasteCodePtr Code(const char *code)
    {
        auto made = std::make_shared<TWasteCode>();
        made->Id =
            int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(QLatin1StringView(code))));
        return made;
    }
    // An order of the month with one ordered container of two, `atCustomer` placed.
    TContainerOrderPtr Order(int status, int month, int atCustomer, int type = 0)
    {
        auto order = std::make_shared<TContainerOrder>();
        // Each order a number of its own (one number names one order), the
        // first one the number the numbering gives first.
        order->Number = m_orders++ == 0 ? S("1/2024") : S("Z/%1").arg(m_orders);
        order->Date = QDate(2024, month, 6);
        order->Contrahent = std::make_shared<TContrahent>();
        order->Contrahent->Id = contrahent;
        order->Department = Context().CurrentDepartment;
        order->Period = Context().CurrentPeriod;
        order->Month = month;
        order->OrderStatus = status;
        order->OrderType = type;
        auto line = std::make_shared<TOrderedContainer>();
        line->Container = kind;
        line->Count = 2;
        line->AtCustomer = atCustomer;
        order->OrderedContainers = {line};
        return order;
    }
    TContainerTransportPtr Transport(const TContainerOrderPtr &order, int status, int transportKind, double mass = 0,
                                     const TWasteCodePtr &code = nullptr)
    {
        auto transport = std::make_shared<TContainerTransport>();
        transport->Container = kind;
        transport->Date = QDateTime(QDate(2024, order->Month, 7), QTime(9, 0));
        transport->TransportStatus = status;
        transport->TransportKind = transportKind;
        transport->Mass = mass;
        transport->WasteCode = code;
        transport->PriceNetto = 100;
        order->Transports.push_back(transport);
        return transport;
    }
    qint64 Count(const QString &sql) { return db.Scalar(sql); }
    int StoredStatus(const TContainerOrderPtr &order)
    {
        return int(Count(S(R"(SELECT "order_status" FROM "ct_mt_container_order" WHERE "id"=%1)").arg(order->Id)));
    }
    static TVatRatePtr Rate(int id, double rate, const QString &description)
    {
        auto made = std::make_shared<TVatRate>();
        made->Id = id;
        made->rate = rate;
        made->description = description;
        return made;
    }

private:
    int m_orders = 0;
};

// Every allowed and refused change of state with its message; an allowed one is stored.
TEST_F(ContainerOrderActions, StateChangesFollowTheTable)
{
    using E = TContainerOrderEvent;
    enum Transports { NoTransport, Planned, Executed, Cancelled };
    struct Case
    {
        const char *what;
        int status;
        E event;
        int atCustomer;
        Transports transports;
        const char *refusal; // nullptr: allowed
        int after;
    } const cases[] = {
        {"open an open order", 1, E::Open, 0, NoTransport, "Można otworzyć tylko zamknięte zlecenie", 1},
        {"open a closed order", 4, E::Open, 0, NoTransport, nullptr, 1},
        {"close an open order", 1, E::Close, 0, Executed, nullptr, 4},
        {"close a continued order", 2, E::Close, 0, NoTransport, nullptr, 4},
        {"close a closed order", 4, E::Close, 0, NoTransport, "Można zamknąć tylko otwarte zlecenie", 4},
        {"close a cancelled order", 5, E::Close, 0, NoTransport, "Można zamknąć tylko otwarte zlecenie", 5},
        {"close with a container at the customer", 1, E::Close, 1, NoTransport,
         "Należy odebrać wszystkie kontenery lub przedłużyć zlecenie", 1},
        {"close with a planned transport", 1, E::Close, 0, Planned,
         "Można zamknąć tylko zlecenie bez zaplanowanych transportów", 1},
        {"cancel without transports", 1, E::Cancel, 0, NoTransport, nullptr, 5},
        {"cancel with cancelled transports only", 1, E::Cancel, 0, Cancelled, nullptr, 5},
        {"cancel with a transport", 1, E::Cancel, 0, Executed, "Nie można anulować zlecenia z transportami", 1},
        {"cancel a continued order", 2, E::Cancel, 0, NoTransport, "Można anulować tylko otwarte zlecenie", 2},
        {"prolong an open order", 1, E::Prolong, 1, Executed, nullptr, 3},
        {"prolong a continued order", 2, E::Prolong, 0, NoTransport, nullptr, 3},
        {"prolong with a planned transport", 1, E::Prolong, 0, Planned,
         "Można przedłużyć tylko zlecenie bez zaplanowanych transportów", 1},
        {"prolong a prolonged order", 3, E::Prolong, 0, NoTransport, "Można przedłużyć tylko otwarte zlecenie", 3},
        {"prolong a closed order", 4, E::Prolong, 0, NoTransport, "Można przedłużyć tylko otwarte zlecenie", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TContainerOrderPtr order = Order(c.status, 5, c.atCustomer);
        if (c.transports != NoTransport)
            Transport(order, c.transports == Planned ? 0 : c.transports == Executed ? 1 : 2, 0);
        ContainerBFInstance().StoreContainerOrder(order);
        EXPECT_EQ(ChangeContainerOrderState(order, c.event), c.refusal ? QString::fromUtf8(c.refusal) : QString());
        EXPECT_EQ(order->OrderStatus, c.after);
        EXPECT_EQ(StoredStatus(order), c.after);
    }
}

// A December order continues in January of the next year's period, another
// month in the next month of the same period; the continuation starts with
// what stayed at the customer, stored in the write of the prolonged order.
TEST_F(ContainerOrderActions, ProlongingMakesTheNextMonthsOrder)
{
    for (const int month : {12, 5}) {
        SCOPED_TRACE(month);
        const TContainerOrderPtr order = Order(1, month, 1);
        ContainerBFInstance().StoreContainerOrder(order);
        TContainerOrderPtr next;
        ASSERT_EQ(ChangeContainerOrderState(order, TContainerOrderEvent::Prolong, &next), QString());
        ASSERT_TRUE(next);
        EXPECT_GT(next->Id, 0);
        EXPECT_EQ(next->OrderStatus, 2);
        EXPECT_EQ(next->Month, month == 12 ? 1 : 6);
        EXPECT_EQ(next->Period->period_name.text(), month == 12 ? S("2025") : S("2024"));
        // Numbered in its own year; "1/2024" is the first order's own number, so May's continuation takes 2.
        EXPECT_EQ(next->Number, month == 12 ? S("1/2025") : S("2/2024"));
        if (month == 12)
            EXPECT_EQ(next->Date, QDate(2025, 1, 1));
        ASSERT_EQ(next->OrderedContainers.size(), 1u);
        EXPECT_EQ(next->OrderedContainers.front()->Prolonged, 1);
        EXPECT_EQ(next->OrderedContainers.front()->AtCustomer, 1);
        EXPECT_EQ(next->RequiredAction, TContainerBA::RequiredDelivery);
        EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order" WHERE "id"=%1 AND "period_id"=%2 )"
                          R"(AND "order_status"=2 AND "month"=%3)")
                            .arg(next->Id)
                            .arg(next->Period->Id)
                            .arg(next->Month)),
                  1);
        EXPECT_EQ(StoredStatus(order), 3);
    }

    // A continuation that cannot be stored leaves the order open: a line
    // flagged deleted, not written with the order, is copied into it.
    const TContainerOrderPtr order = Order(1, 5, 1);
    auto dropped = std::make_shared<TOrderedContainer>();
    dropped->Container = std::make_shared<TContainer>();
    dropped->Container->Id = kind->Id + 1000000; // no such kind
    dropped->Deleted = true;
    order->OrderedContainers.push_back(dropped);
    ContainerBFInstance().StoreContainerOrder(order);
    const qint64 orders = Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order")"));
    EXPECT_THROW(ChangeContainerOrderState(order, TContainerOrderEvent::Prolong), std::exception);
    EXPECT_EQ(order->OrderStatus, 1);
    EXPECT_EQ(StoredStatus(order), 1);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_order")")), orders);
}

// "Utwórz KPO": one code for every selected transport; the KPO, its entry and
// the transports' links are stored in one write.
TEST_F(ContainerOrderActions, KpoOfTheSelectedTransports)
{
    const TWasteCodePtr code = Code("16 01 04*"), other = Code("20 03 01");
    const TContainerOrderPtr order = Order(4, 5, 0);
    const TContainerTransportPtr pickup = Transport(order, 1, 2, 3.5, code);
    const TContainerTransportPtr exchange = Transport(order, 1, 1, 1.25, other);
    order->RequiredAction = TContainerBA::RequiredAction(*order);
    ASSERT_EQ(order->RequiredAction, TContainerBA::RequiredKpo);
    ContainerBFInstance().StoreContainerOrder(order);

    EXPECT_EQ(CreateKpoForContainerOrder(order), S("Należy zaznaczyć transporty"));
    pickup->Selected = exchange->Selected = true;
    EXPECT_EQ(CreateKpoForContainerOrder(order), S("Wszystkie transporty muszą mieć taki sam kod odpadu"));
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "kpo")")), 0);

    exchange->Selected = false;
    // The order's store failing after the KPO's: none of it is kept.
    exchange->Container = std::make_shared<TContainer>();
    exchange->Container->Id = kind->Id + 1000000; // no such kind
    EXPECT_THROW(CreateKpoForContainerOrder(order), std::exception);
    EXPECT_FALSE(pickup->KpoElement);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "kpo")")), 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element")")), 0);
    exchange->Container = kind;

    ASSERT_EQ(CreateKpoForContainerOrder(order), QString());
    ASSERT_TRUE(pickup->KpoElement);
    EXPECT_FALSE(exchange->KpoElement);
    const int kpo = IdOf(pickup->KpoElement->kpo);
    EXPECT_EQ(
        Count(
            S(R"(SELECT COUNT(*) FROM "kpo" WHERE "id"=%1 AND "mass"=3.5 AND "monthly"<>0 AND "kpo_type"=1)").arg(kpo)),
        1);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "kpo_element" WHERE "kpo_id"=%1)").arg(kpo)), 1);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "kpo_id"=%1 AND "type"=9)").arg(kpo)), 1);
    EXPECT_EQ(Count(S(R"(SELECT "kpo_element_id" FROM "ct_mt_container_transport" WHERE "id"=%1)").arg(pickup->Id)),
              pickup->KpoElement->Id);

    // Deleting the KPO frees the transport in the same write: its KPO may be
    // made again, so the order stored as asking for its invoice asks for a KPO.
    db.Execute(S(R"(UPDATE "ct_mt_container_order" SET "required_action"=3 WHERE "id"=%1)").arg(order->Id));
    Dao().DeleteKpo(kpo);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "ct_mt_container_transport" WHERE "id"=%1 AND "kpo_element_id" IS NULL)")
                        .arg(pickup->Id)),
              1);
    EXPECT_EQ(Count(S(R"(SELECT "required_action" FROM "ct_mt_container_order" WHERE "id"=%1)").arg(order->Id)),
              TContainerBA::RequiredKpo);

    // Without the KPO action stored, nothing is made.
    order->RequiredAction = TContainerBA::RequiredInvoice;
    EXPECT_EQ(CreateKpoForContainerOrder(order),
              S("Wystawianie KPO jest dostępne dla zamkniętych lub przedłużonych zleceń"));
}

// Invoice lines by order type at the rate configured for it (whatever its
// place in the list); the linked invoice is read back and not offered again.
TEST_F(ContainerOrderActions, InvoiceOfTheExecutedTransports)
{
    const TVatRateList rates{Rate(1, 23, S("23%")), Rate(2, 5, S("5%")), Rate(3, 8, S("8%"))};
    const TWasteCodePtr code = Code("16 01 04*");

    const TContainerOrderPtr collection = Order(4, 5, 0, 0);
    Transport(collection, 1, 2, 2.345, code)->KpoElement = std::make_shared<TKpoElement>();
    Transport(collection, 1, 0); // a delivery is not charged by mass
    TInvoicePtr invoice;
    ASSERT_EQ(NewInvoiceForContainerOrder(*collection, rates, invoice), QString());
    ASSERT_EQ(invoice->Elements.size(), 1u);
    const TInvoiceElement &line = *invoice->Elements.front();
    EXPECT_EQ(line.unit_name.text(), S("Mg"));
    EXPECT_DOUBLE_EQ(line.price_netto, 234.50);
    EXPECT_DOUBLE_EQ(line.price_vat, 18.76);
    EXPECT_EQ(line.vat_rate, rates[2]);
    EXPECT_DOUBLE_EQ(invoice->price_brutto, 253.26);

    const TContainerOrderPtr rental = Order(4, 5, 0, 1);
    Transport(rental, 1, 0);
    Transport(rental, 1, 0);
    Transport(rental, 2, 0); // cancelled
    Transport(rental, 1, 2);
    ASSERT_EQ(NewInvoiceForContainerOrder(*rental, rates, invoice), QString());
    ASSERT_EQ(invoice->Elements.size(), 2u);
    for (const auto &delivery : invoice->Elements) {
        EXPECT_EQ(delivery->unit_name.text(), S("szt."));
        EXPECT_DOUBLE_EQ(delivery->count, 1);
        EXPECT_EQ(delivery->vat_rate, rates[0]);
    }
    EXPECT_EQ(NewInvoiceForContainerOrder(*rental, {rates[1], rates[2]}, invoice),
              S("Brak stawki VAT 23% w bieżącym zestawie stawek"));
    // A mass whose amount no invoice holds: 1 000 000 000 000 Mg x 100,00.
    const TContainerOrderPtr vast = Order(4, 5, 0, 0);
    Transport(vast, 1, 2, 1e12, code)->KpoElement = std::make_shared<TKpoElement>();
    TInvoicePtr none;
    EXPECT_EQ(NewInvoiceForContainerOrder(*vast, rates, none),
              S("Wartość netto pozycji (100 000 000 000 000,00) przekracza największą kwotę, jaką może mieć "
                "faktura: 9 999 999 999 999,99."));
    EXPECT_FALSE(none);

    // Linked to a stored invoice: read back, and no second invoice offered.
    ContainerBFInstance().StoreContainerOrder(collection);
    auto stored = std::make_shared<TInvoice>();
    stored->Id = Insert(S(R"(INSERT INTO "invoice" ("id", "deleted") VALUES ({id}, 0))"));
    LinkContainerOrderInvoice(collection, stored);
    EXPECT_EQ(collection->RequiredAction, TContainerBA::RequiredNothing);
    CachedList<TContainerOrder>(clkContainerOrders).clear();
    const TContainerOrderList orders = ContainerBFInstance().ListContainerOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(IdOf(orders.front()->Invoice), stored->Id);
    ContainerBFInstance().LoadContainerOrder(orders.front());
    EXPECT_EQ(NewInvoiceForContainerOrder(*orders.front(), rates, invoice),
              S("Dla zlecenia nie ma możliwości wystawienia faktury"));

    // Deleting the invoice frees the order in the same write: it asks for an
    // invoice again and one is offered.
    Dao().DeleteInvoice(stored->Id);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "invoice" WHERE "id"=%1 AND "deleted"<>0)").arg(stored->Id)), 1);
    const TContainerOrderList freed = ContainerBFInstance().ListContainerOrders();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_FALSE(freed.front()->Invoice);
    EXPECT_EQ(freed.front()->RequiredAction, TContainerBA::RequiredInvoice);
    ContainerBFInstance().LoadContainerOrder(freed.front());
    for (const auto &transport : freed.front()->Transports)
        if (transport->TransportKind == 2)
            transport->KpoElement = std::make_shared<TKpoElement>(); // as above: its KPO made
    EXPECT_EQ(NewInvoiceForContainerOrder(*freed.front(), rates, invoice), QString());
}

// The rate of each order type is read from the settings file: the line takes
// the configured one; an absent key keeps the default.
TEST_F(ContainerOrderActions, TheVatRateOfAnOrderTypeIsConfigured)
{
    const TVatRateList rates{Rate(1, 23, S("23%")), Rate(2, 5, S("5%")), Rate(3, 8, S("8%"))};
    const TSettings kept = Settings();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(S("tavorin.ini"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Options]\r\nContainerCollectionVatRate=5%\r\n");
    file.close();
    Settings().DataFolder = dir.path() + QLatin1Char('/');
    Settings().LoadSettings();
    EXPECT_EQ(ContainerOrderVatRate(0), S("5%"));
    EXPECT_EQ(ContainerOrderVatRate(1), S("23%"));

    const TContainerOrderPtr collection = Order(4, 5, 0, 0);
    Transport(collection, 1, 2, 2.345, Code("16 01 04*"))->KpoElement = std::make_shared<TKpoElement>();
    TInvoicePtr invoice;
    const QString refusal = NewInvoiceForContainerOrder(*collection, rates, invoice);
    Settings() = kept;
    ASSERT_EQ(refusal, QString());
    ASSERT_EQ(invoice->Elements.size(), 1u);
    EXPECT_EQ(invoice->Elements.front()->vat_rate, rates[1]);
}

} // namespace
