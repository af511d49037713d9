/*
 * Writes register entries with everything that hangs on them, and deletes entries and cards by
 * setting their "deleted" to -1 instead of removing the row. A save runs from StoreKeoElement
 * through WriteKeoElement to an insert or an update, and then to the detail rows, produced
 * entries, car and warehouse lines, which refer to the entry's id and so come after it. Almost all
 * writes share m_updateQuery, so one statement has to be finished before the next text is set.
 * Several changes to objects in memory are paired with an OnWriteRollback callback that puts the
 * old state back. The remaining methods check entries and cards and refresh display texts.
 */
#include "AppErrors.h"
#include "BeanTables.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "UserSessionUnit.h"
#include "WarehouseElementLines.h"

#include <algorithm>

// ================================================================ register entries: writes

void FreeWeighings(TFbQuery &q, const char *column, int id)
{
    // The column is the caller's own text, never outside input.
    q.SetSQL(QStringLiteral("UPDATE \"weights\" SET \"company_id\" = NULL, \"action\" = 0, \"kpo_id\" = NULL, "
                            "\"kpo_element_id\" = NULL, \"keo_element_id\" = NULL WHERE \"%1\" = :id")
                 .arg(QLatin1String(column)));
    // The column filtered on may be one of those set to NULL, as with keo_element_id, so a second
    // run with the same id finds nothing more to change.
    q.ParamByName("id").SetInteger(id);
    q.ExecSQL();
}

// Flags the live warehouse lines of a set of entries. The set is given as SQL: a SELECT that
// returns the column "id" and holds the parameter :id, which is bound here. It is put into each
// statement, so it must still find the entries when this runs; a SELECT that asks for live entries
// has to come before the entries are flagged.
void FlagWarehouseElementsOfEntries(TFbQuery &q, const QString &entries, int id)
{
    // Joined through the owner columns' indexes, not a scan of every line.
    const QString merge =
        QStringLiteral("MERGE INTO \"warehouse_document_element\" w USING (%1) o ON w.\"%2\" = "
                       "o.\"id\" AND w.\"deleted\" = 0 WHEN MATCHED THEN UPDATE SET \"deleted\" = -1");
    // The entry SELECT becomes the inner part of a second one that gives the ids of a detail
    // table. Both texts go in with one arg call, which fills the places in a single pass, so
    // nothing inside the inserted SQL is taken for a place of its own.
    const QString lines =
        QStringLiteral("SELECT l.\"id\" FROM \"%1\" l JOIN (%2) e ON l.\"keo_element_id\" = e.\"id\"");
    // A warehouse line can hang on an entry in three ways: directly, through a zseie_element row
    // or through a communal_element row. For entry 7 the second statement first collects the
    // zseie_element rows with keo_element_id 7 and then flags the lines that name one of those
    // rows.
    for (const QString &sql :
         {merge.arg(entries, QStringLiteral("keo_element_id")),
          merge.arg(lines.arg(QStringLiteral("zseie_element"), entries), QStringLiteral("zseie_element_id")),
          merge.arg(lines.arg(QStringLiteral("communal_element"), entries), QStringLiteral("communal_element_id"))}) {
        q.SetSQL(sql);
        q.ParamByName("id").SetInteger(id);
        q.ExecSQL();
    }
}

// The variant for one known owner, used when a single detail row is deleted. Lines flagged earlier
// are left out, so repeating the call changes nothing.
void FlagWarehouseElementsOf(TFbQuery &q, const char *ownerColumn, int ownerId)
{
    // The column is the caller's own text, never outside input.
    q.SetSQL(QStringLiteral("UPDATE \"warehouse_document_element\" SET \"deleted\" = -1 WHERE \"%1\" = :id AND "
                            "\"deleted\" = 0")
                 .arg(QLatin1String(ownerColumn)));
    q.ParamByName("id").SetInteger(ownerId);
    q.ExecSQL();
}

namespace {

// The INSERT of a described table with the literal 0 in "deleted".
QString InsertSqlWithLiveFlag(const TBeanTableBase &table)
{
    QString sql = table.InsertSql();
    // Relies on the shape of the statement: the first closing bracket ends the column list and the
    // last one ends the values. INSERT INTO "t" ("a") VALUES (:a) becomes INSERT INTO "t" ("a",
    // "deleted") VALUES (:a, 0).
    const qsizetype columnsEnd = sql.indexOf(QLatin1Char(')'));
    sql.insert(columnsEnd, QStringLiteral(", \"deleted\""));
    // Searched after the first insertion, since that one moved the end of the text.
    sql.insert(sql.lastIndexOf(QLatin1Char(')')), QStringLiteral(", 0"));
    return sql;
}

// The entry's UPDATE: every written column but the insert-only ones, the card
// only when the entry holds one, and the stamp of the change.
QString KeoElementUpdateSql(bool withCard)
{
    QString sql = QStringLiteral("UPDATE \"keo_element\" SET ");
    bool first = true;
    for (const TBeanColumn &column : KeoElementTable().Columns()) {
        // Key and insert-only columns stay out, so an update cannot change them.
        if (column.flags & (bcfKey | bcfInsertOnly))
            continue;
        // With no card in the entry the column is left out altogether, so the row keeps the card
        // it has instead of getting NULL.
        if (!withCard && column.name == QLatin1StringView("keo_id"))
            continue;
        if (!first)
            sql += QStringLiteral(", ");
        // Cleared only after both skips above, so a skipped first column leaves no stray comma
        // behind.
        first = false;
        // The battery flags belong to a move (kind 14); another kind reads
        // them as no battery and keeps what its row holds.
        if (column.name == QLatin1StringView("car_battery") || column.name == QLatin1StringView("battery_from_owner"))
            sql += QLatin1Char('"') + column.name +
                   QStringLiteral("\"=CASE WHEN CAST(:type AS INTEGER)=14 THEN CAST(:") + column.name +
                   QStringLiteral(" AS SMALLINT) ELSE \"") + column.name + QStringLiteral("\" END");
        else
            sql += QLatin1Char('"') + column.name + QStringLiteral("\"=:") + column.name;
    }
    // The tail starts with a comma and so needs at least one column before it. It also adds the
    // parameters modified_by and id, which the caller binds itself.
    return sql + QStringLiteral(", \"modified_at\"=current_timestamp, \"modified_by\"=:modified_by WHERE \"id\"=:id");
}

// A user id of 0, as ModifyingUserId gives when nobody is known, is stored as NULL and not as a
// reference to a user 0.
void BindUser(TFbParam &param, int userId)
{
    if (userId > 0)
        param.SetInteger(userId);
    else
        param.SetNull();
}

// Removes the row for good, unlike the entries, which are only flagged. Used for detail rows.
void DeleteRow(TFbQuery &q, const char *table, int id)
{
    q.SetSQL(QStringLiteral("DELETE FROM \"%1\" WHERE \"id\" = :id").arg(QLatin1String(table)));
    q.ParamByName("id").SetInteger(id);
    q.ExecSQL();
}

// Delete, insert or update of one detail row by its state; a row deleted
// takes its warehouse lines (kept in `linesColumn`) with it.
template <typename Bean>
void StoreDetailRow(TFbQuery &q, const TBeanTable<Bean> &table, const char *name, const std::shared_ptr<Bean> &row,
                    const char *linesColumn = nullptr)
{
    if (row->Deleted) {
        // A row deleted before it was ever saved has no id and nothing in the database to remove.
        if (row->Id > 0) {
            DeleteRow(q, name, row->Id);
            if (linesColumn)
                FlagWarehouseElementsOf(q, linesColumn, row->Id);
        }
        return;
    }
    // An id of 0 or below marks a row that is not in the database yet.
    if (row->Id <= 0)
        InsertBean(table, q, row);
    else
        UpdateBean(table, q, *row);
    // The flag is cleared before the write is committed, so a rollback has to set it again or the
    // change would look saved. The weak pointer keeps the callback from holding a row nobody else
    // needs.
    if (row->Modified) {
        row->Modified = false;
        OnWriteRollback([weak = std::weak_ptr<Bean>(row)] {
            if (const auto held = weak.lock())
                held->Modified = true;
        });
    }
}

// The rows flagged deleted leave the owner's list once written; they come
// back when the write is rolled back, so the next save deletes them again.
template <typename Owner, typename Row>
void DropDeletedRows(const std::shared_ptr<Owner> &owner, std::vector<std::shared_ptr<Row>> Owner::*rows)
{
    std::vector<std::shared_ptr<Row>> &list = (*owner).*rows;
    // With nothing deleted there is no need to copy the list or register a callback.
    if (std::none_of(list.begin(), list.end(), [](const auto &row) { return row->Deleted; }))
        return;
    // Must come before the erase, because the copy taken here is the full list. It also keeps the
    // deleted rows alive for a possible rollback.
    OnWriteRollback([weak = std::weak_ptr<Owner>(owner), rows, old = list] {
        if (const auto held = weak.lock())
            (*held).*rows = old;
    });
    std::erase_if(list, [](const auto &row) { return row->Deleted; });
}

} // namespace

// Gives 0 both when the program runs without a login and when no user is set. BindUser and
// InsertKeoElement read 0 as "no user".
int TDataDaoImplIBX::ModifyingUserId()
{
    if (!GetRequireLogin())
        return 0;
    const TUserPtr &user = CurrentUser();
    return user ? user->Id : 0;
}

void TDataDaoImplIBX::StoreKeoElement(const TKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::StoreKeoElement");
    // The texts are refreshed after the write has returned, so an exception coming out of it
    // leaves them as they were.
    RunInRunningOrOwnWrite([&] { WriteKeoElement(entry); });
    RefreshKeoElementTexts(*entry);
}

// Must run inside a write, since it uses m_updateQuery without opening one. It calls itself
// through WriteKeoElementChildren for the entries produced from this one, so a whole chain is
// saved in one go.
void TDataDaoImplIBX::WriteKeoElement(const TKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::WriteKeoElement");
    // For a deleted entry the sorting row that produced it is removed first, then the entry is
    // flagged. An entry that was never saved has no row to flag, and the children are not written
    // in either case.
    if (entry->Deleted) {
        if (entry->produced_from_sorting && entry->produced_from_sorting->Id > 0)
            DeleteRow(*m_updateQuery, "communal_sorting", entry->produced_from_sorting->Id);
        if (entry->Id > 0)
            DeleteKeoElementRow(entry->Id);
        return;
    }
    if (entry->Id <= 0)
        InsertKeoElement(entry);
    else
        UpdateKeoElement(entry);
    // Comes after the insert, which gives a new entry the id its children refer to.
    WriteKeoElementChildren(entry);
    // The old value is remembered, so a rollback restores exactly that and does not mark an
    // unmodified entry as changed.
    const bool wasModified = entry->Modified;
    entry->Modified = false;
    OnWriteRollback([weak = std::weak_ptr<TKeoElement>(entry), wasModified] {
        if (const auto held = weak.lock())
            held->Modified = wasModified;
    });
}

void TDataDaoImplIBX::WritePartNr(const TPartNrPtr &partNr, const TKeoElement &entry)
{
    TFbQuery &q = *m_updateQuery;
    // A batch that is already stored is only updated; filling in a department and period and
    // adding to the cache concern new ones.
    if (partNr->Id >= 1) {
        UpdateBean(PartNrTable(), q, *partNr);
        return;
    }
    // A new batch belongs where its entry's card is.
    if (!partNr->department && entry.keo)
        partNr->department = entry.keo->department;
    if (!partNr->period && entry.keo)
        partNr->period = entry.keo->period;
    InsertBean(PartNrTable(), q, partNr);
    TPartNrList &cached = CachedList<TPartNr>(clkPartNrs);
    // The new batch joins the cached list at once, so it can be found there without a reload.
    AppendBean(cached, partNr);
    OnWriteRollback([partNr] {
        // The list is fetched again here instead of being captured, so the batch is taken out of
        // the list that is cached when the rollback happens.
        TPartNrList &list = CachedList<TPartNr>(clkPartNrs);
        std::erase(list, partNr);
    });
}

void TDataDaoImplIBX::InsertKeoElement(const TKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::InsertKeoElement");
    // The transfer card and the batch are written before the entry, because the entry's row refers
    // to them and they may be new too.
    if (entry->kpo)
        WriteKpo(entry->kpo);
    if (entry->part_nr)
        WritePartNr(entry->part_nr, *entry);
    const int userId = ModifyingUserId();
    if (userId > 0) {
        // A bare user with just the id is enough for the reference in the row; nothing else of the
        // user is written here.
        entry->created_by = std::make_shared<TUser>();
        entry->created_by->Id = userId;
    } else {
        entry->created_by = nullptr;
    }
    FollowWarehouseFlag(entry->has_warehouse_document_element, entry->warehouse_element, entry->product_elements);
    TFbQuery &q = *m_updateQuery;
    const int previous = entry->Id;
    // The old id comes back on a rollback. Otherwise the entry would look stored, and the next
    // save would try to update a row that does not exist.
    entry->Id = NewId();
    OnWriteRollback([weak = std::weak_ptr<TKeoElement>(entry), previous] {
        if (const auto held = weak.lock())
            held->Id = previous;
    });
    // The text depends on the table description alone, so it is built once and kept.
    static const QString sql = InsertSqlWithLiveFlag(KeoElementTable());
    q.SetSQL(sql);
    KeoElementTable().Bind(q, *entry);
    q.ExecSQL();
    RefuseEntryOnDeletedCard(IdOf(entry->keo));
}

void TDataDaoImplIBX::UpdateKeoElement(const TKeoElementPtr &entry)
{
    // Every reference the entry lacks is written as NULL: an entry read for a
    // list only would lose its transfer card, contractor, installation...
    if (!entry->Loaded)
        throw EAppError(QStringLiteral("Wpis nie został wczytany w całości, więc nie może zostać zapisany. "
                                       "Otwórz go ponownie i zapisz jeszcze raz."));
    // The order is the same as on insert: what the entry refers to is written first.
    if (entry->kpo)
        WriteKpo(entry->kpo);
    if (entry->part_nr)
        WritePartNr(entry->part_nr, *entry);
    FollowWarehouseFlag(entry->has_warehouse_document_element, entry->warehouse_element, entry->product_elements);
    TFbQuery &q = *m_updateQuery;
    // Both statements are made on the first call and kept. The one without the card is taken when
    // the entry holds none, so its row stays on the card it has.
    static const TCheckedUpdateSql withCard = KeoElementTable().CheckedUpdate(q, KeoElementUpdateSql(true));
    static const TCheckedUpdateSql withoutCard = KeoElementTable().CheckedUpdate(q, KeoElementUpdateSql(false));
    const int user = ModifyingUserId();
    ExecCheckedUpdate(KeoElementTable(), q, entry->keo ? withCard : withoutCard, *entry, [&](TFbQuery &update) {
        KeoElementTable().Bind(update, *entry);
        // KeoElementUpdateSql adds these two parameters outside its list of columns, so they are
        // set separately from the bean's own values.
        update.ParamByName("id").SetInteger(entry->Id);
        BindUser(update.ParamByName("modified_by"), user);
    });
}

// Writes what belongs to an entry that already has its id. Each detail row first gets its link
// back to the entry, then it is stored, and then its warehouse lines are written, since those
// refer to the detail row. Rows marked deleted leave the lists only after their loop, because
// erasing inside it would break the iteration.
void TDataDaoImplIBX::WriteKeoElementChildren(const TKeoElementPtr &entry)
{
    TFbQuery &q = *m_updateQuery;
    for (const auto &line : entry->zseie_elements) {
        line->keo_element = entry;
        FollowWarehouseFlag(line->has_warehouse_document_element, line->warehouse_element);
        FollowWarehouseFlag(line->has_warehouse_document_elem_to, line->warehouse_element_to);
        // Both warehouse lines of the row, the plain one and the "to" one, are kept under
        // zseie_element_id, so this one column name is enough to flag both when the row is
        // deleted.
        StoreDetailRow(q, ZseieElementTable(), "zseie_element", line, "zseie_element_id");
        // For a deleted row StoreDetailRow has already dealt with the lines; writing them again
        // would work against that.
        if (!line->Deleted) {
            WriteOwnedWarehouseElement(line, &TZseieElement::warehouse_element,
                                       &TWarehouseDocumentElement::zseie_element_id);
            WriteOwnedWarehouseElement(line, &TZseieElement::warehouse_element_to,
                                       &TWarehouseDocumentElement::zseie_element_id);
        }
    }
    DropDeletedRows(entry, &TKeoElement::zseie_elements);
    for (const auto &row : entry->communal_elements) {
        row->keo_element = entry;
        FollowWarehouseFlag(row->has_warehouse_document_element, row->warehouse_element);
        StoreDetailRow(q, CommunalElementTable(), "communal_element", row, "communal_element_id");
        if (!row->Deleted)
            WriteOwnedWarehouseElement(row, &TCommunalElement::warehouse_element,
                                       &TWarehouseDocumentElement::communal_element_id);
    }
    DropDeletedRows(entry, &TKeoElement::communal_elements);
    for (const auto &sorting : entry->communal_sortings) {
        sorting->keo_element = entry;
        StoreDetailRow(q, CommunalSortingTable(), "communal_sorting", sorting);
    }
    DropDeletedRows(entry, &TKeoElement::communal_sortings);
    // Here the entry is the product of a sorting, not its source, so the link set is `produced`
    // and not `keo_element`.
    if (const auto &sorting = entry->produced_from_sorting) {
        sorting->produced = entry;
        StoreDetailRow(q, CommunalSortingTable(), "communal_sorting", sorting);
    }
    // The entries made from this one's batch follow its method and batch.
    const int producedType = entry->method_type != 0 ? 4 : 3;
    // Entries of a processing with a method_type other than 0 get produced_type 4, the others 3.
    // By now the batch has been written with the entry, so the nested WriteKeoElement finds it
    // with an id and updates it instead of inserting it twice.
    for (const auto &produced : entry->produced_entries) {
        produced->produced_type = producedType;
        produced->part_nr = entry->part_nr;
        WriteKeoElement(produced);
    }
    if (entry->car) {
        entry->car->keo_element = entry;
        WriteCar(entry->car);
    }
    // Its own line, and the products of its batch with the batch.
    WriteOwnedWarehouseElement(entry, &TKeoElement::warehouse_element, &TWarehouseDocumentElement::keo_element_id);
    // The products take over the batch before they are written, so a batch changed on the entry
    // reaches them in the same save.
    for (const auto &product : entry->product_elements)
        product->part_nr = entry->part_nr;
    WriteOwnedWarehouseElements(entry, &TKeoElement::product_elements, &TWarehouseDocumentElement::keo_element_id);
}

// The detail rows stay in their tables, and the flagging of warehouse lines depends on that: it
// finds part of the lines through them. Weighings are not flagged but freed from the entry.
void TDataDaoImplIBX::DeleteKeoElementRow(int entryId)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::DeleteKeoElementRow");
    TFbQuery &q = *m_updateQuery;
    q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\"=-1, \"modified_at\"=current_timestamp, "
                            "\"modified_by\"=:modified_by WHERE \"id\"=:id"));
    BindUser(q.ParamByName("modified_by"), ModifyingUserId());
    q.ParamByName("id").SetInteger(entryId);
    q.ExecSQL();
    FreeWeighings(q, "keo_element_id", entryId);
    // Its warehouse lines go with it: a live line would still count in the warehouse.
    FlagWarehouseElementsOfEntries(q, QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"id\" = :id"), entryId);
}

void TDataDaoImplIBX::DeleteKeoElement(int entryId)
{
    RunInRunningOrOwnWrite([&] { DeleteKeoElementRow(entryId); });
}

// The common part of the four methods below, which differ in the column that ties the entries to
// the deleted owner. The column text goes into the SQL as it is, so it has to be the name of a
// keo_element column.
void TDataDaoImplIBX::FlagDeleteKeoElementsBy(const char *column, int id)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        // The column is this file's own text, never outside input. The lines
        // first, while the entries are still found live.
        FlagWarehouseElementsOfEntries(
            q,
            QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"%1\" = :id AND \"deleted\" = 0")
                .arg(QLatin1String(column)),
            id);
        q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\"=-1, \"modified_at\"=current_timestamp, "
                                "\"modified_by\"=:modified_by WHERE \"%1\"=:id")
                     .arg(QLatin1String(column)));
        BindUser(q.ParamByName("modified_by"), ModifyingUserId());
        q.ParamByName("id").SetInteger(id);
        q.ExecSQL();
    });
}

void TDataDaoImplIBX::DeleteKeoElementsMovedTo(int entryId)
{
    FlagDeleteKeoElementsBy("moved_to_id", entryId);
}

void TDataDaoImplIBX::DeleteKeoElementsMovedToKezseie(int kezseieEntryId)
{
    FlagDeleteKeoElementsBy("moved_to_kezseie_coll_id", kezseieEntryId);
}

// The entries produced from a batch carry the same batch as the entry that was processed, as
// WriteKeoElementChildren sets it, so both sides go together.
void TDataDaoImplIBX::DeleteKeoElementsOfPartNr(int partNrId)
{
    FlagDeleteKeoElementsBy("part_nr_id", partNrId);
}

// Covers the entries of the card; the card's own flag is set by DeleteKeo.
void TDataDaoImplIBX::DeleteKeoElementsOfCard(int keoId)
{
    FlagDeleteKeoElementsBy("keo_id", keoId);
}

// Catches entries added to a card while it was being deleted. Both statements ask that the card
// itself is flagged, so for a live card nothing happens. Since only committed data is read, the
// deletion of the card must be committed before this is called.
void TDataDaoImplIBX::FlagEntriesLeftOnDeletedCard(int keoId)
{
    // Not the snapshot of a write: an entry committed after it began would
    // stay unseen. Read committed with a wait: an entry whose write still
    // runs is waited for, and flagged once committed.
    TFbDatabase &database = m_updateQuery->Database();
    TFbTransaction transaction(database, TFbIsolation::ReadCommittedWaiting);
    // Puts a bound on the wait, so a writer that never finishes ends in the catch below instead of
    // blocking this call.
    transaction.LockTimeout = 30;
    TFbQuery q(database, transaction);
    try {
        transaction.StartTransaction();
        // The warehouse lines go first: the SELECT looks for entries with "deleted" 0, and after
        // the UPDATE below it would find none.
        FlagWarehouseElementsOfEntries(q,
                                       QStringLiteral("SELECT e.\"id\" FROM \"keo_element\" e JOIN \"keo\" k ON "
                                                      "k.\"id\" = e.\"keo_id\" WHERE e.\"keo_id\" = :id AND "
                                                      "e.\"deleted\" = 0 AND k.\"deleted\" <> 0"),
                                       keoId);
        q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\"=-1, \"modified_at\"=current_timestamp, "
                                "\"modified_by\"=:modified_by WHERE \"keo_id\"=:id AND \"deleted\"=0 AND EXISTS "
                                "(SELECT 1 FROM \"keo\" WHERE \"id\"=:id AND \"deleted\"<>0)"));
        BindUser(q.ParamByName("modified_by"), ModifyingUserId());
        q.ParamByName("id").SetInteger(keoId);
        q.ExecSQL();
        transaction.Commit();
    } catch (const std::exception &error) {
        // A failure ends here and is not passed on, so the caller cannot tell from this method
        // that entries were left behind.
        q.Close();
        transaction.Rollback();
        // The card is deleted already; what is left is told in the log.
        AppendLogLine(QStringLiteral("Nie można usunąć wpisów dodanych do usuniętej karty %1: ").arg(keoId) +
                      ErrorText(error));
    }
}

// Cuts the link from the entries to the processing entry and changes nothing else: they stay live,
// and their modified_at and modified_by are not touched.
void TDataDaoImplIBX::ClearCfsgProcessingLinks(int processingEntryId)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"cfsg_processing_element_id\"=NULL "
                                "WHERE \"cfsg_processing_element_id\"=:processing_element_id"));
        q.ParamByName("processing_element_id").SetInteger(processingEntryId);
        q.ExecSQL();
    });
}

// Flags the card alone. Its entries are the business of DeleteKeoElementsOfCard and
// FlagEntriesLeftOnDeletedCard.
void TDataDaoImplIBX::DeleteKeo(const TKeo &card)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"keo\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(card.Id);
        ExecSQLExpectingRow(q);
    });
}

// An empty result means the card may be deleted; otherwise the text is the reason to show to the
// user.
QString TDataDaoImplIBX::CheckKeoDeletable(const TKeo &card)
{
    TPooledQuery q;
    // One live entry is enough to block the card: any of the six listed types, a type 1 entry with
    // a batch, or a connected entry. A plain type 2 entry does not block it.
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND \"deleted\"=0 "
                             "AND (\"type\" IN (6, 15, 16, 17, 18, 20) OR (\"type\"=1 AND \"part_nr_id\" IS NOT NULL) "
                             "OR \"connected\"=-1)"));
    q->ParamByName("keo_id").SetInteger(card.Id);
    q->Open();
    if (q->FieldByName("n").AsInteger() < 1)
        return {};
    return QStringLiteral("Nie można usunąć karty, na której istnieją wpisy z formularza przyjęcia metali, \r\n"
                          "załącznika nr 7, wytworzone w procesie przetwarzania odpady, \r\n"
                          "przetworzone odpady komunalne lub dane pojazdu ze stacji demontażu.");
}

// Counts the live entries that use the batch, leaving out the entry itself, so an entry saved
// again does not collide with its own batch. An entry without a batch has nothing to collide with.
bool TDataDaoImplIBX::IsPartNrFree(const TKeoElement &entry)
{
    if (!entry.part_nr)
        return true;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS count1 FROM \"keo_element\" AS keoel WHERE "
                             "keoel.\"part_nr_id\"=:part_nr AND keoel.\"deleted\"=0 AND NOT (keoel.\"id\"=:keoel_id)"));
    q->ParamByName("part_nr").SetInteger(entry.part_nr->Id);
    q->ParamByName("keoel_id").SetInteger(entry.Id);
    q->Open();
    return q->FieldByName("count1").AsInteger() < 1;
}

// Follows the link backwards: the entry moved here holds this entry's id in moved_to_id, and the
// number wanted is that of its card. Without such an entry the result is empty.
QString TDataDaoImplIBX::GetMovedFromKeoNumber(const TKeoElement &entry)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT keo.\"number\" AS number FROM \"keo_element\" AS keo_el LEFT JOIN \"keo\" AS keo "
                             "ON keo_el.\"keo_id\" = keo.\"id\" WHERE keo_el.\"moved_to_id\" = :moved_to_id"));
    q->ParamByName("moved_to_id").SetInteger(entry.Id);
    q->Open();
    return q->Eof() ? QString() : q->FieldByName("number").AsString();
}

// Rebuilds in memory the texts that the card's list shows, so a saved entry reads right without
// loading the card again. The database is not touched.
void TDataDaoImplIBX::RefreshKeoElementTexts(TKeoElement &entry)
{
    const auto communeName = [](const TCommunePtr &commune) { return commune ? commune->name.text() : QString(); };
    const auto communeDisplay = [](const TCommunePtr &commune) {
        return commune ? commune->GetDisplayName() : QString();
    };
    entry.commune_text.clear();
    const int kind = entry.type;
    if ((kind == 1 && entry.produced_type == 2) || kind == 7 || kind == 8) {
        entry.commune_text = communeName(entry.pgo_commune);
    } else if (kind == 9 || kind == 10) {
        entry.commune_text = entry.pgo_commune ? communeDisplay(entry.pgo_commune) : communeDisplay(entry.commune);
    } else if ((kind >= 2 && kind <= 4 && !entry.connected) || kind == 15 || kind == 20) {
        // A connected entry of kinds 2 to 4 does not get here and keeps the empty text set above.
        entry.commune_text = communeDisplay(entry.commune);
    }
    // With a transfer card its contractor counts, even when that is empty; the entry's own
    // contractor is not used as a substitute.
    if (entry.kpo)
        entry.contrahent_text = entry.kpo->contrahent ? entry.kpo->contrahent->short_name.text() : QString();
    else
        entry.contrahent_text = entry.contrahent ? entry.contrahent->short_name.text() : QString();
    entry.plant_text = entry.plant ? entry.plant->shortname.text() : QString();
    if ((kind == 3 || kind == 4) && entry.keo) {
        // The products of a processing show the plant that processed them. The card's list may
        // hold other objects for the same entries, so they are looked up by id.
        for (const auto &produced : entry.produced_entries)
            if (const auto listed = BeanWithId(entry.keo->entries, produced->Id))
                listed->plant_text = entry.plant_text;
    }
}
