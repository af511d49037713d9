// The general object: metal-scrap receipt forms, liquid-waste cards and
// opening balances.

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDaoImplIBX.h"

#include "BeanTable.h"
#include "ContrahentDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentRows.h"
#include "FbClient.h"
#include "MappedTables.h"

namespace {

const TBeanTable<TFpom> &FpomTable()
{
    using T = TBeanTable<TFpom>;
    // department_id, wastecode_id and period_id are written by the insert alone: an update does
    // not touch them, so GetFpom can leave whatever the form already holds in these three.
    static const T table("fpom", {
                                     T::Key<&TFpom::Id>("id"),
                                     T::Column<&TFpom::number>("number"),
                                     T::Column<&TFpom::comment>("comment"),
                                     T::Column<&TFpom::surname>("surname"),
                                     T::Column<&TFpom::address1>("address1"),
                                     T::Column<&TFpom::address2>("address2"),
                                     T::Column<&TFpom::mass>("mass"),
                                     T::Column<&TFpom::document_number>("document_number"),
                                     T::Column<&TFpom::pesel>("pesel"),
                                     T::Column<&TFpom::date>("date"),
                                     T::Column<&TFpom::source>("source"),
                                     T::Column<&TFpom::waste_origin>("waste_origin"),
                                     T::Column<&TFpom::waste_value>("waste_value"),
                                     T::Column<&TFpom::department>("department_id", bcfInsertOnly),
                                     T::Column<&TFpom::wastecode>("wastecode_id", bcfInsertOnly),
                                     T::Column<&TFpom::period>("period_id", bcfInsertOnly),
                                     T::Column<&TFpom::contrahent>("contrahent_id"),
                                     T::Column<&TFpom::company_data>("company_data"),
                                 });
    return table;
}

const TBeanTable<TOzb> &OzbTable()
{
    using T = TBeanTable<TOzb>;
    // Department, commune and period are written by an update as well, so a card needs all three
    // set before it is saved. GetOzbs fills them, and keeps the bare id of a commune it cannot
    // find.
    static const T table("ozb", {
                                    T::Key<&TOzb::Id>("id"),
                                    T::Column<&TOzb::number>("number"),
                                    T::Column<&TOzb::comment>("comment"),
                                    T::Column<&TOzb::department>("department_id"),
                                    T::Column<&TOzb::commune>("commune_id"),
                                    T::Column<&TOzb::period>("period_id"),
                                });
    return table;
}

const TBeanTable<TOzbElement> &OzbElementTable()
{
    using T = TBeanTable<TOzbElement>;
    // An update writes the four references too. GetOzbElementList fills only the card and the
    // names, so an entry from that list needs LoadOzbElement before it is saved: until then its
    // contractor, catchment and agglomeration are not set.
    static const T table("ozb_element", {
                                            T::Key<&TOzbElement::Id>("id"),
                                            T::Column<&TOzbElement::ozb>("ozb_id"),
                                            T::Column<&TOzbElement::contrahent>("contrahent_id"),
                                            T::Column<&TOzbElement::catchment>("catchment_id"),
                                            T::Column<&TOzbElement::agglomeration>("agglomeration_id"),
                                            T::Column<&TOzbElement::date>("date"),
                                            T::Column<&TOzbElement::type>("type"),
                                            T::Column<&TOzbElement::kind>("kind"),
                                            T::Column<&TOzbElement::mass>("mass"),
                                        });
    return table;
}

const TBeanTable<TBalance> &OpeningBalanceTable()
{
    using T = TBeanTable<TBalance>;
    // SaveOpeningBalance takes only the binding from here and writes its own statements, because a
    // new row also needs an element_type that this list does not name.
    static const T table("balance", {
                                        T::Key<&TBalance::Id>("id"),
                                        T::Column<&TBalance::wastecode>("wastecode_id"),
                                        T::Column<&TBalance::department>("department_id"),
                                        T::Column<&TBalance::opening_balance>("opening_balance"),
                                        T::Column<&TBalance::date>("date"),
                                    });
    return table;
}

QString ShortNameOf(const TContrahentPtr &contrahent)
{
    return contrahent ? contrahent->short_name.text() : QString();
}

} // namespace

TMappedTables DocumentMappedTables()
{
    return {MappedTable(FpomTable()), MappedTable(OzbTable()), MappedTable(OzbElementTable()),
            MappedTable(OpeningBalanceTable())};
}

// Builds an insert for all mapped columns plus the deleted flag, fixed at 0. Each column brings
// its own trailing comma, and the flag closes the list. A table t with the columns id and date
// gives INSERT INTO "t" ("id", "date", "deleted") VALUES (:id, :date, 0), so the parameters are
// named after the columns.
QString InsertLiveRowSql(const TBeanTableBase &table)
{
    QString columns, values;
    for (const TBeanColumn &column : table.Columns()) {
        columns += QLatin1Char('"') + column.name + QLatin1String("\", ");
        values += QLatin1Char(':') + column.name + QLatin1String(", ");
    }
    // The closing 0) is added after arg has run: written straight behind %3 it would read as %30,
    // a two-digit place marker to QString, and the 0 would no longer be part of the text.
    return QStringLiteral("INSERT INTO \"%1\" (%2\"deleted\") VALUES (%3").arg(table.Table(), columns, values) +
           QStringLiteral("0)");
}

// ================================================================ metal-scrap receipt forms

TFpomPtr TDataDaoImplIBX::LookupFpom(int id)
{
    return LookupCachedBean<TFpom>(clkFpoms, id);
}

// Refreshes the cached forms in place from the period's rows, so a screen holding one sees the new
// values. A form already in the cache keeps its waste_value, comment and entries here; GetFpom
// reads those.
void TDataDaoImplIBX::GetFpomList(const TDepartment &department, const TPeriod &period, TFpomList &result)
{
    const TFpomList rows = ReadLiveRowsOf(FpomTable(), department.Id, period.Id);
    result = ReuseCachedBeans(rows, CachedList<TFpom>(clkFpoms));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TFpom &row = *rows[i];
        TFpom &form = *result[i];
        form.number = row.number.text();
        form.wastecode = row.wastecode ? CachedWasteCode(row.wastecode->Id) : nullptr;
        form.mass = row.mass;
        form.date = row.date;
        form.surname = row.surname.text();
        form.address1 = row.address1.text();
        form.address2 = row.address2.text();
        form.document_number = row.document_number.text();
        form.pesel = row.pesel.text();
        form.source = row.source.text();
        form.waste_origin = row.waste_origin.text();
        form.contrahent = row.contrahent ? ContrahentOrPlaceholder(row.contrahent->Id) : nullptr;
        form.company_data = row.company_data.text();
    }
}

// Reads the whole form with its live entries, ordered by date and then id. Both results are
// collected before the lookups start, because those may run queries of their own. An id without a
// row gives the form the values of an empty TFpom.
void TDataDaoImplIBX::GetFpom(const TFpomPtr &form)
{
    TFpom row;
    TKeoElementList entries;
    {
        TPooledQuery q;
        q->SetSQL(FpomTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(form->Id);
        q->Open();
        if (!q->Eof())
            FpomTable().Read(*q, row);
        q->Close();
        q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"fpom_id\"=:fpom_id AND \"deleted\"=0 "
                                 "ORDER BY \"date\", \"id\""));
        q->ParamByName("fpom_id").SetInteger(form->Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // Only the ids are taken from this query; LoadKeoElementDetails fills the entries
            // further down, after the pooled query has been given back.
            auto entry = std::make_shared<TKeoElement>();
            entry->Id = q->FieldByName("id").AsInteger();
            entry->fpom = form;
            entries.push_back(std::move(entry));
        }
    }
    form->number = row.number.text();
    form->mass = row.mass;
    form->date = row.date;
    form->surname = row.surname.text();
    form->address1 = row.address1.text();
    form->address2 = row.address2.text();
    form->document_number = row.document_number.text();
    form->pesel = row.pesel.text();
    form->source = row.source.text();
    form->waste_origin = row.waste_origin.text();
    form->waste_value = row.waste_value;
    form->company_data = row.company_data.text();
    form->comment = row.comment.text();
    form->contrahent = row.contrahent ? LookupContrahent(row.contrahent->Id) : nullptr;
    // With contractor 58 in the row and none in the cache, the bean carrying Id 58 is kept, so a
    // save writes 58 back. The other branch reads a cached contractor whole, and is also taken
    // when the form has no contractor, with a null pointer.
    if (!form->contrahent && row.contrahent)
        form->contrahent = row.contrahent; // no cache holds it: the id is kept
    else
        LoadContrahentWhole(form->contrahent);
    // A form read by id alone takes its fixed references from its row.
    if (!form->department && row.department) {
        form->department = FindCachedDepartment(row.department->Id);
        if (!form->department)
            form->department = row.department;
    }
    if (!form->wastecode && row.wastecode) {
        form->wastecode = CachedWasteCode(row.wastecode->Id);
        if (!form->wastecode)
            form->wastecode = row.wastecode;
    }
    // No cache is asked for the period: the form takes the bean that came with the row.
    if (!form->period && row.period)
        form->period = row.period;
    for (const auto &entry : entries)
        LoadKeoElementDetails(entry, true);
    form->elements = std::move(entries);
}

void TDataDaoImplIBX::SaveFpom(const TFpomPtr &form)
{
    // The form and its entries are one write: a refused entry leaves no form
    // whose stored totals no entry backs.
    TFbQuery &q = *m_updateQuery;
    RunInRunningOrOwnWrite([&] {
        const bool wasModified = form->Modified;
        if (form->Id == 0)
            InsertLiveRow(FpomTable(), q, form);
        else
            UpdateBean(FpomTable(), q, *form);
        form->Modified = false;
        // The flag is cleared inside the write, which may belong to a larger transaction that
        // fails later; this handler then puts the old value back. It holds the form weakly, so a
        // waiting handler does not keep a closed form in memory.
        OnWriteRollback([weak = std::weak_ptr<TFpom>(form), wasModified] {
            if (const auto held = weak.lock())
                held->Modified = wasModified;
        });
        // An entry held unchanged is not written again: its row already says
        // it, and an entry saved new in this editor is not read whole, so its
        // update would be refused.
        for (const auto &entry : form->elements) {
            // A stored entry, say with Id 12, gets past this test only when it is modified or
            // flagged deleted. One without an id goes on to StoreKeoElement whatever its flags
            // are.
            if (entry->Id > 0 && !entry->Modified && !entry->Deleted)
                continue;
            // A new entry is tied to the form here, after the form has been written and has its
            // id; an entry already stored keeps the link it has.
            if (entry->Id <= 0)
                entry->fpom = form;
            StoreKeoElement(entry);
        }
    });
}

void TDataDaoImplIBX::DeleteFpom(int formId)
{
    // The screens delete forms of the cached list; any other id is read from
    // its row, so its entries are deleted with it all the same.
    TFpomPtr form = BeanWithId(CachedList<TFpom>(clkFpoms), formId);
    if (!form) {
        form = std::make_shared<TFpom>();
        form->Id = formId;
    }
    // GetFpom replaces the entries in memory with the live ones in the database, so an entry
    // stored since the form was opened is deleted as well.
    GetFpom(form);
    for (const auto &entry : form->elements)
        DeleteKeoElement(entry->Id);
    DeleteByFlag("fpom", formId);
}

// Gives the id of the first row found, or 0 when no entry names the form. The statement sets no
// order and does not look at the deleted flag, so an entry flagged deleted counts too.
int TDataDaoImplIBX::GetFpomKeoElementIds(int formId)
{
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT keoel.\"id\" AS id FROM \"keo_element\" AS keoel WHERE keoel.\"fpom_id\"=:fpom_id"));
    q->ParamByName("fpom_id").SetInteger(formId);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

// ================================================================ liquid-waste cards

void TDataDaoImplIBX::SaveOzb(const TOzbPtr &card)
{
    // Only the card's own row is written. Its entries are saved one by one through SaveOzbElement,
    // which binds the card's id, so a new card is saved before its entries.
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            if (card->Id == 0)
                InsertLiveRow(OzbTable(), q, card);
            else
                UpdateBean(OzbTable(), q, *card);
        },
        TWriteStart::BeforeGuard);
    card->Modified = false;
}

void TDataDaoImplIBX::SaveOzbElement(const TOzbElementPtr &entry)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            if (entry->Id == 0)
                InsertLiveRow(OzbElementTable(), q, entry);
            else
                UpdateBean(OzbElementTable(), q, *entry);
        },
        TWriteStart::BeforeGuard);
    entry->Modified = false;
    // GetOzbElementList takes these names from its joins. They are set again here so that an entry
    // whose contractor or catchment was changed shows the new one without another read.
    entry->contrahent_name = ShortNameOf(entry->contrahent);
    entry->catchment_name = ShortNameOf(entry->catchment);
}

void TDataDaoImplIBX::GetOzbs(const TDepartmentPtr &department, const TPeriodPtr &period, TOzbList &result)
{
    TOzbList rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\",\"number\",\"comment\",\"department_id\",\"commune_id\",\"period_id\","
                                 "\"deleted\" FROM \"ozb\" WHERE \"deleted\"=0 AND \"period_id\"=:period_id AND "
                                 "\"department_id\"=:department_id ORDER BY \"id\""));
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->ParamByName("department_id").SetInteger(department ? department->Id : 0);
        q->Open();
        OzbTable().ReadAll(*q, rows);
    }
    result = ReuseCachedBeans(rows, CachedList<TOzb>(clkOzbs));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TOzb &card = *result[i];
        card.number = rows[i]->number.text();
        card.comment = rows[i]->comment.text();
        // Department and period are the caller's own objects rather than beans made from the row:
        // the WHERE clause has matched their ids already.
        card.department = department;
        card.period = period;
        const int communeId = rows[i]->commune ? rows[i]->commune->Id : 0;
        card.commune = communeId ? LookupCommuneOfCommuneInfos(communeId) : nullptr;
        // Without this a card of commune 14, absent from the cached communes, would lose its
        // commune on the next update.
        if (!card.commune && communeId)
            card.commune = rows[i]->commune; // no commune entry holds it: the id is kept
    }
}

// Reads the entries for showing: the values and the joined names, but no contractor, catchment or
// agglomeration bean. contrahent is joined twice, once for each role, and the joins are LEFT so an
// entry lacking one of them is still listed. The card's old entries are replaced as a whole.
void TDataDaoImplIBX::GetOzbElementList(const TOzbPtr &card)
{
    TOzbElementList entries;
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT o_e.\"id\", o_e.\"date\", o_e.\"type\", o_e.\"kind\", o_e.\"mass\", c.\"short_name\" AS "
        "contrahent_name, "
        "cat.\"short_name\" AS catchment_name, ca.\"name\" AS agglomeration_name FROM \"ozb_element\" AS o_e "
        "LEFT JOIN \"contrahent\" AS c ON o_e.\"contrahent_id\" = c.\"id\" LEFT JOIN \"contrahent\" AS cat ON "
        "o_e.\"catchment_id\" = cat.\"id\" LEFT JOIN \"commune_agglomeration\" AS ca ON o_e.\"agglomeration_id\" = "
        "ca.\"id\" WHERE o_e.\"ozb_id\"=:ozb_id AND o_e.\"deleted\"=0 ORDER BY o_e.\"date\", o_e.\"id\""));
    q->ParamByName("ozb_id").SetInteger(card->Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto entry = std::make_shared<TOzbElement>();
        entry->Id = q->FieldByName("id").AsInteger();
        entry->ozb = card;
        entry->date = q->FieldByName("date").AsDate();
        entry->type = q->FieldByName("type").AsInteger();
        entry->kind = q->FieldByName("kind").AsInteger();
        entry->mass = q->FieldByName("mass").AsDouble();
        entry->contrahent_name = q->FieldByName("contrahent_name").AsString();
        entry->catchment_name = q->FieldByName("catchment_name").AsString();
        entry->agglomeration_name = q->FieldByName("agglomeration_name").AsString();
        entries.push_back(std::move(entry));
    }
    card->elements = std::move(entries);
}

// Completes an entry from its row so that it can be edited and saved. When the row is gone it
// returns at once, with the entry and its Loaded flag as they were.
void TDataDaoImplIBX::LoadOzbElement(TOzbElement &entry)
{
    int ozbId = 0, contrahentId = 0, catchmentId = 0, agglomerationId = 0;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"ozb_id\",\"contrahent_id\", \"catchment_id\", \"agglomeration_id\", "
                                 "\"date\",\"type\", \"kind\",\"mass\" FROM \"ozb_element\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            return;
        ozbId = q->FieldByName("ozb_id").AsInteger();
        contrahentId = q->FieldByName("contrahent_id").AsInteger();
        catchmentId = q->FieldByName("catchment_id").AsInteger();
        agglomerationId = q->FieldByName("agglomeration_id").AsInteger();
        entry.date = q->FieldByName("date").AsDate();
        entry.type = q->FieldByName("type").AsInteger();
        entry.kind = q->FieldByName("kind").AsInteger();
        entry.mass = q->FieldByName("mass").AsDouble();
    }
    // The entry gets a new card bean with only the id, in place of the card it was listed under.
    // An update needs no more than the id for ozb_id.
    entry.ozb = std::make_shared<TOzb>();
    entry.ozb->Id = ozbId;
    entry.contrahent = ContrahentOrPlaceholder(contrahentId);
    entry.catchment = ContrahentOrPlaceholder(catchmentId);
    // Cleared first, so that a row without an agglomeration does not leave the earlier one on the
    // entry.
    entry.agglomeration = nullptr;
    if (agglomerationId > 0) {
        entry.agglomeration = std::make_shared<TAgglomeration>();
        entry.agglomeration->Id = agglomerationId;
    }
    entry.Loaded = true;
}

void TDataDaoImplIBX::SetOzbDeleted(const TOzb &card)
{
    DeleteByFlag("ozb", card.Id);
}

void TDataDaoImplIBX::SetOzbElementDeleted(const TOzbElement &entry)
{
    DeleteByFlag("ozb_element", entry.Id);
}

// ================================================================ opening balances

void TDataDaoImplIBX::SaveOpeningBalance(const TBalancePtr &balance)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            if (balance->Id == 0) {
                // The stock, statistics and alert reads count only live
                // waste-code balances, as the warehouse writes them.
                AssignNewId(balance);
                // Written by hand since the two trailing values are fixed: deleted 0 and
                // element_type 0. The table's binding fills the other five.
                q.SetSQL(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"wastecode_id\", \"department_id\", "
                                        "\"opening_balance\", \"date\", \"deleted\", \"element_type\") VALUES (:id, "
                                        ":wastecode_id, :department_id, :opening_balance, :date, 0, 0)"));
                OpeningBalanceTable().Bind(q, *balance);
                q.ExecSQL();
            } else {
                // Waste code and department stay as inserted; only the amount and its date can
                // change.
                q.SetSQL(QStringLiteral("UPDATE \"balance\" SET \"opening_balance\"=:opening_balance, \"date\"=:date "
                                        "WHERE \"id\"=:id"));
                OpeningBalanceTable().Bind(q, *balance);
                ExecSQLExpectingRow(q);
            }
        },
        TWriteStart::BeforeGuard);
    balance->Modified = false;
}

// The row itself is removed, unlike the forms and cards above, which are flagged and then filtered
// out by the reads.
void TDataDaoImplIBX::DeleteOpeningBalance(const TBalance &balance)
{
    TFbQuery &q = *m_updateQuery;
    RunInWriteTransaction(
        [&] {
            q.SetSQL(QStringLiteral("DELETE FROM \"balance\" WHERE \"id\"=:id"));
            q.ParamByName("id").SetInteger(balance.Id);
            ExecSQLExpectingRow(q);
        },
        TWriteStart::BeforeGuard);
}
