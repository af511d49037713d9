// The waybill printout on a test database: the live transports of the
// waybill, each with its customer's address (of the order's contractor place
// when it has one), phone, kind and cash amount.
#include "CardPrintFixture.h"
#include "PrintContainerWaybillUnit.h"
#include "TestText.h"

namespace {

// Helpers that insert the rows a waybill needs, in foreign-key order: a customer, then an order
// for it, then a transport tying that order to a waybill. Customer and Order hand back the id from
// Row so that the next call can refer to it, and Transport fills in the shared container itself.
class ContainerWaybillPrint : public CardPrintTest
{
protected:
    // The name fills both the short and the long name, because %2 appears twice. House number 5
    // and the Lublin postal code are fixed, so a street of Lipowa should print as "Lipowa 5".
    int Customer(const char *name, const char *street, const char *phone)
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", "phone", )"
                     R"("kind", "deleted")"),
                   S("%1, '%2', '%2', '%3', '5', '20-100', 'Lublin', '%4', 0, 0")
                       .arg(CompanyId)
                       .arg(QString::fromUtf8(name), QString::fromUtf8(street), QString::fromUtf8(phone)));
    }
    // The place is text because it goes unquoted into the SQL: either the digits of a contrah_dep
    // id or the word NULL for an order without a place.
    int Order(int customer, const QString &place)
    {
        return Row(S("ct_mt_container_order"),
                   S(R"("department_id", "period_id", "contrahent_id", "contrahent_dep_id", "number", "date", )"
                     R"("month", "order_type", "order_status", "required_action", "price_netto", "deleted")"),
                   S("%1, %2, %3, %4, 'Z/{id}', '2024-05-06', 5, 0, 1, 0, 0, 0")
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(customer)
                       .arg(place));
    }
    // The arg calls must keep this order, since each fills the lowest-numbered markers still left:
    // order, container and waybill take %1 to %3, the pair of strings %4 and %5, then kind and
    // deleted %6 and %7. The cash is spliced in as an unquoted number, so it needs a decimal
    // point.
    void Transport(int order, int waybill, const char *time, int kind, const char *cash, int deleted = 0)
    {
        Row(S("ct_mt_container_transport"),
            S(R"("order_id", "container_id", "waybill_id", "date", "cash_amount", "mass", "price_netto", )"
              R"("transport_status", "transport_kind", "deleted")"),
            S("%1, %2, %3, '2024-05-07 %4', %5, 0, 0, 1, %6, %7")
                .arg(order)
                .arg(container)
                .arg(waybill)
                .arg(QString::fromLatin1(time), QString::fromLatin1(cash))
                .arg(kind)
                .arg(deleted));
    }

    // Runs while the fixture is being constructed, after its base class and before SetUp, so Row
    // and DepartmentId must already work by then.
    int container =
        Row(S("ct_mt_container"), S(R"("department_id", "name", "deleted")"), S("%1, 'KP-7', 0").arg(DepartmentId));
};

TEST_F(ContainerWaybillPrint, TransportsOfTheWaybillWithTheirCustomers)
{
    const int firm = Customer("Eko-Recykling S.A.", "Przemysłowa", "81 555 12 34");
    // Street and town differ from the firm's own, so the printout shows which of the two addresses
    // was used. The row has no phone; the one expected is the firm's.
    const int place = Row(S("contrah_dep"),
                          S(R"("contrahent_id", "name", "longname", "street", "house_nr", "postal_code", "city", )"
                            R"("deleted")"),
                          S("%1, 'Sortownia', 'Sortownia', 'Hutnicza', '1', '22-100', 'Chełm', 0").arg(firm));
    const int shop = Customer("Sklep Pod Lipą", "Lipowa", "600 100 200");
    const int dustcar = Row(S("ct_mt_dustcar"), S(R"("department_id", "name", "deleted")"),
                            S("%1, 'MAN TGS WX 1234', 0").arg(DepartmentId));
    const int waybill = Row(
        S("ct_mt_container_waybill"), S(R"("department_id", "period_id", "dustcar_id", "date", "number", "deleted")"),
        S("%1, %2, %3, '2024-05-07', '12/2024', 0").arg(DepartmentId).arg(PeriodIdOf(S("2024"))).arg(dustcar));
    // The number column is left out here, for the last check of the test.
    const int other =
        Row(S("ct_mt_container_waybill"), S(R"("department_id", "period_id", "dustcar_id", "date", "deleted")"),
            S("%1, %2, %3, '2024-05-07', 0").arg(DepartmentId).arg(PeriodIdOf(S("2024"))).arg(dustcar));
    // The later transport is inserted first, so insertion order alone cannot satisfy the time
    // check below.
    Transport(Order(firm, QString::number(place)), waybill, "14:07:33", 2, "150.5");
    Transport(Order(shop, S("NULL")), waybill, "08:30:00", 0, "0");
    Transport(Order(shop, S("NULL")), waybill, "09:00:00", 1, "99", 1); // deleted
    // Kind 1 occurs only in this row and the deleted one, each with its own amount, so a leak of
    // either shows up in the text.
    Transport(Order(shop, S("NULL")), other, "10:00:00", 1, "77");

    PrintContainerWaybill(waybill, host);
    // An assertion that stops the test, because shown[0] is read next.
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    for (const QString &expected :
         {S("Transporty na dzień: "), S("List przewozowy nr 12/2024"), S("Rodzaj pojazdu: MAN TGS WX 1234"),
          S("Eko-Recykling S.A."), S("Hutnicza 1"), S("22-100 Chełm"), S("81 555 12 34"), S("odbiór"), S("150,50"),
          S("14:07"), S("Sklep Pod Lipą"), S("Lipowa 5"), S("20-100 Lublin"), S("podstawienie"), S("08:30")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The firm's own street must give way to the place's, and nothing may come from the two
    // excluded transports.
    for (const QString &absent : {S("Przemysłowa"), S("99,00"), S("77,00"), S("wymiana")})
        EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
    // The morning's transport first.
    EXPECT_LT(text.indexOf(S("08:30")), text.indexOf(S("14:07")));
    KeepFirstPage(shown[0], S("container_waybill"));

    // A waybill stored before waybills were numbered prints no number.
    PrintContainerWaybill(other, host);
    // Printouts accumulate in shown, so the second one is at index 1.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[1].PageText(0).contains(S("List przewozowy"))) << shown[1].PageText(0).toStdString();
}

} // namespace
