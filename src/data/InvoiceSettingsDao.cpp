/*
 * Lists the payment methods and VAT exemption bases, tells whether one is still in use, and stores
 * the changed ones. The list functions stamp each bean from the row it was read from, and
 * StoreInvoiceSettings passes the bean to the TRowCheck of the same table when it updates. A
 * stored entry should therefore reach the save as the object that was listed. The save chooses
 * between deletion, update and insert by the bean's flags and id. It does not call the IsUnused
 * functions, so a caller that cares must ask them before marking an entry Deleted.
 */
#include "InvoiceSettingsDao.h"
#include "BeansInvoices.h"

#include "BeanTable.h"
#include "DataUtils.h"
#include "FbQuery.h"

#include <algorithm>

namespace InvoiceSettingsDao {

namespace {

// An entry marked deleted: a stored one gets "deleted" -1, a new one nothing.
void StoreDeletion(TFbQuery &q, const char *table, int id)
{
    // An entry added and deleted before any save has no row yet, so there is nothing to mark.
    if (id <= 0)
        return;
    q.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=-1 WHERE \"id\"=:id").arg(QLatin1String(table)));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

// What the settings' saves write, checked against the lists' reads.
const TRowCheck &PaymentTypeCheck()
{
    // These are the columns the update of a payment method sets. Keep the list, that update and
    // the select in ListPaymentTypes in step. "ord_number" and "defined_by" are missing here
    // because only the insert writes them.
    static const TRowCheck check("invoice_payment_type", {"name", "days", "show_bank_info"});
    return check;
}

const TRowCheck &VatExemptionCheck()
{
    // The rate is left out because an update never writes "vat_rate_id"; an exemption keeps the
    // rate it was inserted with.
    static const TRowCheck check("vat_ex", {"short_name", "description"});
    return check;
}

} // namespace

// The statement has no ORDER BY; the order comes from TInvoicePaymentType::Compare after the read,
// and the stable sort keeps entries that compare equal as they were fetched.
TInvoicePaymentTypeList ListPaymentTypes()
{
    TInvoicePaymentTypeList result;
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT \"id\", \"name\", \"days\", \"show_bank_info\", \"ord_number\", \"defined_by\", ") +
        TRowCheck::VersionColumn() + QStringLiteral(" FROM \"invoice_payment_type\" WHERE \"deleted\"=0"));
    q->Open();
    while (!q->Eof()) {
        auto type = std::make_shared<TInvoicePaymentType>();
        type->Id = q->FieldByName("id").AsInteger();
        type->name = q->FieldByName("name").AsString();
        type->days = q->FieldByName("days").AsInteger();
        type->show_bank_info = q->FieldByName("show_bank_info").AsInteger() != 0;
        type->ord_number = q->FieldByName("ord_number").AsInteger();
        type->defined_by = q->FieldByName("defined_by").AsInteger();
        // Must run while the query still stands on this row, before Next().
        PaymentTypeCheck().Stamp(*q, *type);
        result.push_back(type);
        q->Next();
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto &a, const auto &b) { return TInvoicePaymentType::Compare(*a, *b) < 0; });
    return result;
}

// BETWEEN includes both bounds, so rates 9010 to 9013 are read. The inner join drops an exemption
// whose rate row does not exist, which is why each result can be given a rate object without a
// test.
TVatExList ListVatExemptions()
{
    TVatExList result;
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT e.\"id\", e.\"short_name\", e.\"description\", ") +
        TRowCheck::VersionColumn(QLatin1StringView("e")) +
        QStringLiteral(", r.\"id\" AS \"rate_id\", r.\"description\" AS \"rate_description\" FROM \"vat_ex\" e JOIN "
                       "\"vat_rate\" r ON "
                       "r.\"id\"=e.\"vat_rate_id\" WHERE e.\"deleted\"=0 AND e.\"vat_rate_id\" BETWEEN :first "
                       "AND :last ORDER BY e.\"vat_rate_id\", e.\"id\""));
    // The bounds come from the header's constants; a further exempt rate outside them would need
    // those changed, not this statement.
    q->ParamByName("first").SetInteger(kFirstExemptRate);
    q->ParamByName("last").SetInteger(kLastExemptRate);
    q->Open();
    while (!q->Eof()) {
        auto exemption = std::make_shared<TVatEx>();
        exemption->Id = q->FieldByName("id").AsInteger();
        exemption->short_name = q->FieldByName("short_name").AsString();
        exemption->description = q->FieldByName("description").AsString();
        VatExemptionCheck().Stamp(*q, *exemption);
        exemption->vat_rate = std::make_shared<TVatRate>();
        exemption->vat_rate->Id = q->FieldByName("rate_id").AsInteger();
        exemption->vat_rate->description = q->FieldByName("rate_description").AsString();
        result.push_back(exemption);
        q->Next();
    }
    return result;
}

// Only live invoices count: a method used by deleted invoices alone is reported as unused.
bool IsPaymentTypeUnused(int id)
{
    return !AnyCounted({"SELECT COUNT(*) AS \"n\" FROM \"invoice\" WHERE \"payment_type_id\"=:id AND \"deleted\"=0"},
                       QLatin1StringView("id"), id);
}

// All three tables must be free of the basis. The deletion flag is looked at for "invoice_type"
// only; any row of "invoice_element" or "product" with this basis counts as a use.
bool IsVatExemptionUnused(int id)
{
    return !AnyCounted({"SELECT COUNT(*) AS \"n\" FROM \"invoice_element\" WHERE \"vat_ex_id\"=:id",
                        "SELECT COUNT(*) AS \"n\" FROM \"invoice_type\" WHERE \"vat_ex_id\"=:id AND \"deleted\"=0",
                        "SELECT COUNT(*) AS \"n\" FROM \"product\" WHERE \"vat_ex_id\"=:id"},
                       QLatin1StringView("id"), id);
}

// Both lists are handled inside one write transaction, so a failure among the exemptions also
// undoes the payment methods already written.
void StoreInvoiceSettings(const TInvoicePaymentTypeList &paymentTypes, const TVatExList &exemptions)
{
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        for (const TInvoicePaymentTypePtr &type : paymentTypes) {
            // Deleted is tested before Modified, so an entry that was edited and then deleted is
            // only marked deleted and its edits are not written.
            if (type->Deleted) {
                StoreDeletion(q, "invoice_payment_type", type->Id);
                continue;
            }
            if (!type->Modified)
                continue;
            // Binds what update and insert have in common. It captures by reference and reads the
            // id when called, not when defined, so an insert binds the key assigned just before.
            const auto bind = [&](TFbQuery &query) {
                query.ParamByName("id").SetInteger(type->Id);
                query.ParamByName("name").SetString(type->name);
                query.ParamByName("days").SetInteger(type->days);
                // True is stored as -1, as in the "deleted" column; the list reads any value other
                // than 0 as true.
                query.ParamByName("show_bank_info").SetInteger(type->show_bank_info ? -1 : 0);
            };
            if (type->Id > 0) {
                PaymentTypeCheck().Update(q,
                                          QStringLiteral("UPDATE \"invoice_payment_type\" SET \"name\"=:name, "
                                                         "\"days\"=:days, \"show_bank_info\"=:show_bank_info WHERE "
                                                         "\"id\"=:id"),
                                          *type, bind);
                continue;
            }
            // The key has to be assigned before bind(q) runs, or the row would be inserted with
            // the old id of 0 or below.
            AssignNewId(type);
            q.SetSQL(QStringLiteral("INSERT INTO \"invoice_payment_type\" (\"id\", \"name\", \"days\", "
                                    "\"show_bank_info\", \"ord_number\", \"defined_by\", \"deleted\") VALUES "
                                    "(:id, :name, :days, :show_bank_info, :ord_number, :defined_by, 0)"));
            // Bound here and not in `bind`, since the update statement has no such parameters.
            q.ParamByName("ord_number").SetInteger(type->ord_number);
            q.ParamByName("defined_by").SetInteger(type->defined_by);
            bind(q);
            ExecSQLExpectingRow(q);
        }
        for (const TVatExPtr &exemption : exemptions) {
            if (exemption->Deleted) {
                StoreDeletion(q, "vat_ex", exemption->Id);
                continue;
            }
            if (!exemption->Modified)
                continue;
            // The same scheme as for payment methods: shared parameters here, the insert's extra
            // one further down.
            const auto bind = [&](TFbQuery &query) {
                query.ParamByName("id").SetInteger(exemption->Id);
                query.ParamByName("short_name").SetString(exemption->short_name);
                query.ParamByName("description").SetString(exemption->description);
            };
            if (exemption->Id > 0) {
                VatExemptionCheck().Update(q,
                                           QStringLiteral("UPDATE \"vat_ex\" SET \"short_name\"=:short_name, "
                                                          "\"description\"=:description WHERE \"id\"=:id"),
                                           *exemption, bind);
                continue;
            }
            AssignNewId(exemption);
            q.SetSQL(QStringLiteral("INSERT INTO \"vat_ex\" (\"id\", \"vat_rate_id\", \"short_name\", "
                                    "\"description\", \"deleted\") VALUES (:id, :vat_rate_id, :short_name, "
                                    ":description, 0)"));
            // An exemption without a rate object is stored with rate 0, which lies outside the
            // range ListVatExemptions reads.
            q.ParamByName("vat_rate_id").SetInteger(exemption->vat_rate ? exemption->vat_rate->Id : 0);
            bind(q);
            ExecSQLExpectingRow(q);
        }
    });
}

} // namespace InvoiceSettingsDao
