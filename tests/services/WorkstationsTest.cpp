/*
 * Checks, against one database opened by two attachments, that a save made from an outdated read
 * is refused and that the other workstation's change survives. A table of record kinds supplies
 * functions to insert, load, change, store and delete a row, and two tests drive the whole table
 * through the same sequence, while the remaining tests cover single cases with their own rows.
 * Control passes between the workstations by At(), which switches the process-wide query pool and
 * data-access object, so it has to come before the loads and saves of the user it stands for.
 * Setup rows and the checks of stored columns go straight through the first attachment, whichever
 * workstation is acting.
 */
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BdoCompanyDBUnit.h"
#include "BdoKeoDBUnit.h"
#include "BdoLinkDBUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansInvoices.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "DecisionBFUnit.h"
#include "DpoBFUnit.h"
#include "FbQuery.h"
#include "InvoiceSettingsDao.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"
#include "TestDb.h"
#include "UserDao.h"
#include "WarehouseBFUnit.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Two workstations of one firm on a database of the private server: each has
// its own attachment and data-access object, and the program's query pool
// goes to the one that acts.
class TwoWorkstations : public ::testing::Test
{
public:
    // The constructor builds beans with these two ids and inserts no rows for them. The generated
    // row ids start at 500000, so rows made by Insert() do not take either number.
    static constexpr int CompanyId = 199998;
    static constexpr int DepartmentId = 199999;

    // Both databases already exist when this body runs, because members are initialised before it.
    // At(first) precedes the reading of the periods so that pool and data-access object already
    // point at a workstation. The period is picked by the name 2024 because the rows inserted
    // later carry its id and mostly dates of that year; the working context is set only when that
    // period is found, and the row builders then read CurrentPeriod from it.
    TwoWorkstations()
    {
        ClearCachedLists();
        InstallCompanyServices();
        InstallContrahentServices();
        AttachWarehouseServices();
        At(first);
        TPeriodList periods;
        first.Dao().LoadPeriods(periods);
        auto company = std::make_shared<TCompany>();
        company->Id = CompanyId;
        auto department = std::make_shared<TDepartment>();
        department->Id = DepartmentId;
        department->company = company;
        for (const TPeriodPtr &period : periods)
            if (period->period_name == QStringLiteral("2024"))
                WorkingContext() = TWorkingContext{company, department, period, 0};
    }
    // The body runs while both attachments still exist, since members are destroyed after it,
    // `second` before `first`. At(first) puts the globals back on the first workstation, whichever
    // one the test left acting, before the services are uninstalled. The lists and the working
    // context are process-wide, so they are emptied here to keep the beans of one test out of the
    // next.
    ~TwoWorkstations() override
    {
        At(first);
        UninstallContrahentServices();
        UninstallCompanyServices();
        ClearCachedLists();
        WorkingContext() = TWorkingContext{};
    }

    // The workstation whose user acts now.
    void At(TTestDb &workstation)
    {
        // The two globals are switched together because the record kinds use both: some reach the
        // data layer through DataDao(), others run pooled queries or UpdateQuery(). If only one
        // were switched, a single load or save could be split between the two attachments. Beans
        // already loaded are not affected; they stay tied to the moment they were read.
        FillQueryPool(workstation.Connection());
        SetDataDao(&workstation.Dao());
    }

    // Runs an INSERT on the first attachment and returns the id it used. Every "{id}" in the text
    // is replaced by the same number, so a row can carry its id in other columns too: with the
    // counter at 500000, 'K/{id}' is stored as K/500000 and the next call gets 500001. Callers
    // fill %1, %2 and so on before the call; arg() leaves "{id}" alone.
    int Insert(const QString &sqlWithId)
    {
        const int id = m_nextId++;
        first.Execute(QString(sqlWithId).replace(QStringLiteral("{id}"), QString::number(id)));
        return id;
    }
    // Reads through the first attachment regardless of who is acting. What the second workstation
    // wrote is therefore seen here only once it is committed, which makes this a check of the
    // stored state and not of a bean or of an open transaction.
    QString Text(const QString &sql) { return first.ScalarText(sql); }

    // A register entry on a card of the department in 2024.
    int EntryRow()
    {
        // An existing waste code is borrowed because the card needs a reference to one; which one
        // it is does not matter to the tests.
        const qint64 wastecode = first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
        // The card comes first, since the entry refers to it by `keo_id`. In a fresh fixture the
        // card gets 500000 and the entry 500001.
        const int card = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") "
                                               "VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0, 0)")
                                    .arg(DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
        // The id returned is the entry's, not the card's; tests that need the card look it up
        // through `keo_id`. The mass 3 and the comment are the two columns EntryKind() compares,
        // so an untouched row reads "przekazano|3.0".
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"given_mass\", \"comment\", \"deleted\") "
                                     "VALUES ({id}, %1, 7, '2024-05-10', 0, 3, 'przekazano', 0)")
                          .arg(card));
    }

    // A KEZSEiE card of the department in 2024.
    int KezseieCard()
    {
        // The card gets the department and period of the working context because its loader lists
        // cards by exactly these two. `produce` starts at 0 so that setting it to true in the
        // header kind is a real change, and the equipment and waste entries use the same card as
        // their parent.
        const qint64 wastecode = first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
        return Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", "
                                     "\"period_id\", \"wastecode_id\", \"produce\", \"collect\", \"recycle\", "
                                     "\"dispose\", \"bdo_synchronized\", \"deleted\") VALUES ({id}, 'Z/{id}', %1, %2, "
                                     "%3, 0, 0, 0, 0, 0, 0)")
                          .arg(DepartmentId)
                          .arg(WorkingContext().CurrentPeriod->Id)
                          .arg(wastecode));
    }

    // Declaration order matters: `second` attaches to the file whose path `first` supplies, so
    // `first` has to be constructed before it. Swapping the two lines would read the path from an
    // object that does not exist yet.
    TTestDb first{TDbMode::Server};
    TTestDb second{TDbMode::Server, TExistingDatabase{first.FilePath()}};

private:
    // Starts anew with each fixture object, and GoogleTest makes one for each TEST_F. The two
    // tests that write rows through the other attachment choose ids 100 or 200 above one of these,
    // which keeps them clear of the few numbers handed out there.
    int m_nextId = 500000;
};

// How a record is read, changed, stored and deleted by its editor's facade.
struct TRecordKind
{
    // Shown by SCOPED_TRACE next to a failure, which is the way to tell which kind of the loop
    // failed.
    const char *name;
    // Inserts the row with whatever parents it needs and returns the id that `load`, `columns` and
    // `named` take. This is the id of the row whose conflict is tested. It may be a child, such as
    // a shipment line, while `load` returns the owner that the editor saves.
    std::function<int(TwoWorkstations &)> row;
    // Reads on the acting workstation. Two calls have to give beans that do not share the changed
    // object: the tests hold one bean for each side, and with a shared object the other side's
    // change would also appear in this side's bean and nothing would be outdated. Some kinds copy
    // the bean they find in a list for this reason.
    std::function<TBeanPtr(int id)> load;
    // The change of the other workstation, and this one's.
    std::function<void(TBean &)> changeThere;
    // Applied up to three times in a test, twice to the same bean, so it has to set a fixed value
    // and not toggle or add. Its result also has to differ from what the other workstation stored,
    // or the check that a later save changed the row would fail.
    std::function<void(TBean &)> changeHere;
    // Has to let the refusal out as an exception, because RefusalOf() learns of it only by
    // catching. It is also used for the other workstation's save when `storeThere` is empty; an
    // omitted last member gets the default and tests as false.
    std::function<void(const TBeanPtr &)> store;
    // Called on the second workstation with a bean freshly loaded there. It may flag the row or
    // delete it for good; the deletion test accepts both outcomes.
    std::function<void(const TBeanPtr &)> remove;
    // The two changed columns as one text, of the row of that id.
    QString columns;
    // The record as the refusal names it.
    QString named;
    // The other workstation's save where it is another write path (an
    // administrator's, a synchronisation's); else `store`.
    std::function<void(const TBeanPtr &)> storeThere = {};
};

// The cast is unchecked. It holds because the functions of one kind are only passed beans that the
// same kind's `load` returned; mixing functions of two kinds in one table row would compile and
// read the wrong type.
TCompany &AsCompany(TBean &bean)
{
    return static_cast<TCompany &>(bean);
}
TContrahent &AsContrahent(TBean &bean)
{
    return static_cast<TContrahent &>(bean);
}
// A register entry of the BDO screens (the KEO facade) or of the card screens
// (the data layer), loaded and stored by the two functions.
template <typename Entry>
TRecordKind EntryKind(const char *name, std::function<void(const std::shared_ptr<Entry> &)> load,
                      std::function<void(const std::shared_ptr<Entry> &)> store)
{
    // The two functions are captured by value because the returned kind outlives this call. Both
    // entry types share the row, the columns and the name, so only the path of reading and writing
    // differs. Traced through the test, the columns go from "przekazano|3.0" to "poprawiono|3.0"
    // by the other save and to "poprawiono|8.0" by this one; the cast to one decimal keeps the
    // text form of the mass fixed.
    return {name,
            [](TwoWorkstations &test) { return test.EntryRow(); },
            [load](int id) {
                // A new bean for each call, with nothing but the id set; the loader fills in the
                // rest. This keeps the two workstations' copies separate.
                auto entry = std::make_shared<Entry>();
                entry->Id = id;
                load(entry);
                return TBeanPtr(entry);
            },
            [](TBean &bean) { static_cast<Entry &>(bean).comment = QStringLiteral("poprawiono"); },
            [](TBean &bean) { static_cast<Entry &>(bean).given_mass = 8; },
            [store](const TBeanPtr &bean) { store(std::static_pointer_cast<Entry>(bean)); },
            [store](const TBeanPtr &bean) {
                // Deletion goes through the ordinary save with the bean marked as deleted, so it
                // takes the same write path as a change.
                bean->Deleted = true;
                store(std::static_pointer_cast<Entry>(bean));
            },
            QStringLiteral(
                R"(SELECT "comment" || '|' || CAST("given_mass" AS NUMERIC(9,1)) FROM "keo_element" WHERE "id"=%1)"),
            QStringLiteral("rekord (wpis karty ewidencji odpadów, id %1)")};
}

TKeo &AsCard(TBean &bean)
{
    return static_cast<TKeo &>(bean);
}
// Returns the shared department of the working context, not a copy; changing it would affect
// whatever else reads the context.
TDepartmentPtr TheDepartment()
{
    return WorkingContext().CurrentDepartment;
}
// A row of the department's list read by the facade's list.
template <typename Bean> TBeanPtr FromList(const std::vector<std::shared_ptr<Bean>> &list, int id)
{
    // A linear search by id that hands out the list's own pointer. If the list's beans could be
    // shared between two reads, the caller has to copy the result before changing it.
    for (const auto &bean : list)
        if (bean->Id == id)
            return bean;
    // ADD_FAILURE records the failure and goes on, since GoogleTest's fatal assertions cannot be
    // used in a function that returns a value. The empty bean returned afterwards lets callers
    // that dereference or copy the result reach the end without a null pointer.
    ADD_FAILURE() << "row " << id << " not listed";
    return std::make_shared<Bean>();
}

// The contractor with departments of its own: the two workstations of the
// test share one process's cache of departments, two programs would not.
TBeanPtr OwnDepartments(const TContrahentPtr &contrahent)
{
    // The loop variable is a reference, so each pointer in the contractor's own list is replaced
    // by one to a copy. The copies keep the values that were read. Objects they point to in turn
    // are still shared, so a kind may change plain fields of a department but not something behind
    // one of its pointers.
    for (TContrahentDepPtr &department : contrahent->departments)
        department = std::make_shared<TContrahentDep>(*department);
    return contrahent;
}

// The integer the query (its "%1" the id) reads on the acting workstation.
int IdRead(const QString &sql, int id)
{
    // The pooled query belongs to the workstation last chosen by At(), in contrast to Text(),
    // which stays on the first attachment. Loaders use it to get from the tested row to the bean
    // that owns it. Without a matching row the answer is 0.
    TPooledQuery q;
    q->SetSQL(sql.arg(id));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

// A contractor with one department whose further columns (after its id,
// contractor, name) the caller names; answers the department's id.
int InsertContrahentDep(TwoWorkstations &test, const QString &columns, const QString &values)
{
    // The contractor is inserted first because the department refers to it. The caller's column
    // names and values are pasted in as text, so they have to match in number and order and have
    // to include "deleted", which the fixed part leaves out. With `"house_nr", "deleted"` and `5,
    // 0` the second INSERT ends in VALUES (500001, 500000, 'Baza', 5, 0).
    const int contrahent =
        test.Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", \"longname\", "
                                   "\"code\", \"kind\", \"deleted\") VALUES ({id}, %1, 'EKO', 'Eko', 'E1', 0, 0)")
                        .arg(TwoWorkstations::CompanyId));
    return test.Insert(
        QStringLiteral(
            "INSERT INTO \"contrah_dep\" (\"id\", \"contrahent_id\", \"name\", %1) VALUES ({id}, %2, 'Baza', %3)")
            .arg(columns)
            .arg(contrahent)
            .arg(values));
}

// The contractor of the department, as the workstation loads it.
TBeanPtr ContrahentOfDep(int id)
{
    // The tested row is the department, but the facade loads and saves whole contractors, so the
    // id is first translated to the owner's. The contractor has just the one department, which is
    // why the kinds using this loader can take departments.at(0).
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->Id = IdRead(QStringLiteral("SELECT \"contrahent_id\" FROM \"contrah_dep\" WHERE \"id\"=%1"), id);
    ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    return OwnDepartments(contrahent);
}

// A statement of the acting workstation in a write of its own.
void RunHere(const QString &sql)
{
    // For kinds whose deletion is not done by a facade call in this table. The statement uses the
    // acting workstation's update query inside a write transaction of its own, so it is a separate
    // write from any statement before or after it.
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(sql);
        q.ExecSQL();
    });
}

// An entry "Typ" of a dictionary of its own ("slownik<id>").
int DictionaryEntryRow(TwoWorkstations &test)
{
    // The dictionary is named after its own id, so 500000 gives "slownik500000". That gives each
    // call a dictionary with a single entry and lets DictionaryEntry() rebuild the name from the
    // id alone.
    const int dictionary =
        test.Insert(QStringLiteral("INSERT INTO \"dictionary\" (\"id\", \"name\", \"label\") VALUES ({id}, "
                                   "'slownik{id}', 'Słownik')"));
    return test.Insert(QStringLiteral("INSERT INTO \"dictionary_element\" (\"id\", \"dictionary_id\", \"content\") "
                                      "VALUES ({id}, %1, 'Typ')")
                           .arg(dictionary));
}

TDictionaryElementPtr DictionaryEntry(int id)
{
    // Goes from entry to dictionary id, from there to the name, and reads the dictionary by that
    // name, because the data layer is asked for dictionaries by name and not by entry. The cast at
    // the end undoes the widening to TBeanPtr that FromList() makes.
    const int dictionary =
        IdRead(QStringLiteral("SELECT \"dictionary_id\" FROM \"dictionary_element\" WHERE \"id\"=%1"), id);
    const TDictionaryPtr read = DataDao()->GetDictionary(QStringLiteral("slownik%1").arg(dictionary));
    return std::static_pointer_cast<TDictionaryElement>(FromList(read->elements, id));
}

// The saves whose UPDATE is written by hand (not a described bean's), as
// their screens and flows reach them. Every other hand-written UPDATE of the
// program (grep 'UPDATE \\"' and 'R"(UPDATE' in src/), and why it needs no
// check of a row read earlier:
// - flag deletions ("deleted"=-1 by id: warehouses, balances and their parts,
//   products, decisions and their parts, soils, registers, documents, users,
//   user permissions, catalogue rows, vehicle persons, shipments and their
//   lines, invoices and their settings, fee objects and their rows, BDO card
//   mirrors, report lines): a row deleted or changed elsewhere is deleted all
//   the same, as asked;
// - statements over many rows by a condition, not a row read earlier: the
//   entries' dates set from their transfer cards, the moves of entries to
//   another card ("keo_id", "kekos_id", "kezseie_id", "kep_id" by card), the
//   weighings freed by the deletion of their entry, card or company (a set
//   operation: the undo of a weighing's action reads the weighing anew and
//   writes it from that read after the release, see UndoWeightAction), the
//   "commited" flags of transfer cards, the warehouse lines flagged with
//   their owner, the entries' processing links cleared, the default company,
//   department and period, a vehicle's fuel rows re-rated, a substance's
//   fees copied from its parent, the permits' links cleared from fee rows,
//   the repair's fills;
// - one-row tables of the database itself ("settings", "version_info") and
//   the numbering's counters ("card_number"), taken by the server in turn
//   (DbNumberingStore);
// - the card's move to another period ("keo"."period_id"), written alone;
// - an update of a row the same write inserted or updated checked just
//   before (locked by it since): the ZSEiE group of a KEZSEiE collected entry
//   made from a BDO transfer card ("kezseie_collected"."zseie_id"), a user's
//   new password after the checked save of their row, the old single permit
//   cleared from a fee installation after its checked save;
// - flags and texts the save derives, not read from the row: an owner's
//   "has_warehouse_document_element" set by its warehouse line, the
//   contractor's unused method columns cleared after its checked save, a
//   message's "readed" flag of its own user, the masses of fee sources,
//   water intakes and sludge recomputed from their uses;
// - the opening balance of the data layer (no screen stores through it; the
//   warehouse screens' balances are checked above);
// - the batch of the card screens' entries (UpdatePartNr) is a described
//   bean's update, checked by the stamp of the batch list's read.
std::vector<TRecordKind> HandWrittenKinds()
{
    // The members are given by position: name, row, load, change there, change here, store,
    // remove, columns, named and, where needed, the other side's store. Both changes have one
    // type, and so have store and remove, so swapping a pair compiles. The name in `named` follows
    // the bean being saved here, with its unsaved change: the substance below is expected as "P2.
    // Pył", with the code P2 just entered here and the description as it was read.
    return {
        {"KEO card header",
         [](TwoWorkstations &test) {
             // `bdo_id` is not given, so it is null and the compared text needs COALESCE: in
             // Firebird, joining a null with || makes the whole text null, and no change could be
             // seen in it. With it, the untouched row reads "|0|".
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"communal\", \"is_ex\", "
                                               "\"ex_description\", \"bdo_synchronized\", \"deleted\") VALUES ({id}, "
                                               "'K/{id}', %1, %2, %3, 0, 0, '', 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
         },
         [](int id) { return TBeanPtr(TKeoDB().LoadKeo(id)); },
         [](TBean &bean) {
             // The link sets two fields at once, the id and the synchronised flag, and neither
             // overlaps with the description changed here. A save from the older read would
             // therefore write the empty link back, which is the loss this kind looks for.
             AsCard(bean).bdo_id = QStringLiteral("BDO-7");
             AsCard(bean).bdo_synchronized = true;
         },
         [](TBean &bean) { AsCard(bean).ex_description = QStringLiteral("zwolniony"); },
         // As the BDO link flows store it: without the activity flags.
         [](const TBeanPtr &bean) { KeoBFInstance()->StoreKeo(std::static_pointer_cast<TKeo>(bean), false); },
         [](const TBeanPtr &bean) { KeoBFInstance()->DeleteKeoCard(AsCard(*bean)); },
         QStringLiteral(R"(SELECT COALESCE("bdo_id", '') || '|' || "bdo_synchronized" || '|' || )"
                        R"("ex_description" FROM "keo" WHERE "id"=%1)"),
         QStringLiteral("rekord „K/%1” (karta ewidencji odpadów, id %1)")},
        {"KEZSEiE card header", [](TwoWorkstations &test) { return test.KezseieCard(); },
         [](int id) {
             // There is no read of one card in this kind; the department's list for the period is
             // read and searched. A card of another department or period would end as "not
             // listed".
             TKezseieList cards;
             DataDao()->GetKezseieCards(TheDepartment(), WorkingContext().CurrentPeriod, cards);
             return FromList(cards, id);
         },
         [](TBean &bean) {
             static_cast<TKezseie &>(bean).bdo_id = QStringLiteral("BDO-9");
             static_cast<TKezseie &>(bean).bdo_synchronized = true;
         },
         [](TBean &bean) { static_cast<TKezseie &>(bean).produce = true; },
         [](const TBeanPtr &bean) { KezBFInstance()->StoreKezseie(std::static_pointer_cast<TKezseie>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteKezseie(bean->Id); },
         QStringLiteral(R"(SELECT COALESCE("bdo_id", '') || '|' || "bdo_synchronized" || '|' || "produce" )"
                        R"(FROM "kezseie" WHERE "id"=%1)"),
         QStringLiteral("rekord „Z/%1” (karta ewidencji zużytego sprzętu, id %1)")},
        {"warehouse",
         [](TwoWorkstations &test) {
             // The untouched row reads "Plac|199999". The other save makes it "Plac
             // wschodni|199999", and after a new read this side's save makes it "Plac
             // wschodni|199997". The refusal still says "Plac", because this side's bean was read
             // before the rename.
             return test.Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                               "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Plac', 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) { return FromList(WarehouseBF().ListWarehouses(*TheDepartment(), {}), id); },
         [](TBean &bean) { static_cast<TWarehouse &>(bean).name = QStringLiteral("Plac wschodni"); },
         [](TBean &bean) {
             // A bean with only an id is put in place of the department, since the compared column
             // is `department_id`. Replacing the pointer matters here: the department of the
             // list's beans may be the shared one of the working context, and changing its id in
             // place would move the whole test.
             auto other = std::make_shared<TDepartment>();
             other->Id = TwoWorkstations::DepartmentId - 2;
             static_cast<TWarehouse &>(bean).department = other;
         },
         [](const TBeanPtr &bean) { WarehouseBF().StoreWarehouse(std::static_pointer_cast<TWarehouse>(bean)); },
         [](const TBeanPtr &bean) { WarehouseBF().DeleteWarehouse(bean->Id); },
         QStringLiteral(R"(SELECT "name" || '|' || "department_id" FROM "warehouse" WHERE "id"=%1)"),
         QStringLiteral("rekord „Plac” (magazyn, id %1)")},
        {"opening balance",
         [](TwoWorkstations &test) {
             // Two decimals are kept in the compared text because the other side stores 7.25. The
             // row goes from "5.00|2023-12-31" to "7.25|2023-12-31" and then to "7.25|2024-01-31".
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"wastecode_id\", "
                                               "\"department_id\", \"opening_balance\", \"date\", "
                                               "\"element_type\", \"deleted\") VALUES ({id}, %1, %2, 5, "
                                               "'2023-12-31', 0, 0)")
                                    .arg(wastecode)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) { return FromList(WarehouseBF().ListOpeningBalances(TheDepartment(), {}), id); },
         [](TBean &bean) { static_cast<TWastecodeInventory &>(bean).opening_balance = 7.25; },
         [](TBean &bean) { static_cast<TWastecodeInventory &>(bean).date = QDate(2024, 1, 31); },
         [](const TBeanPtr &bean) {
             WarehouseBF().StoreOpeningBalance(std::static_pointer_cast<TWastecodeInventory>(bean));
         },
         [](const TBeanPtr &bean) { WarehouseBF().DeleteOpeningBalance(bean->Id); },
         QStringLiteral(R"(SELECT CAST("opening_balance" AS NUMERIC(9,2)) || '|' || "date" FROM "balance" )"
                        R"(WHERE "id"=%1)"),
         QStringLiteral("rekord (bilans otwarcia, id %1)")},
        {"warehouse document line",
         [](TwoWorkstations &test) {
             // A line refers to an entry, a product and a warehouse, so all three are inserted
             // before it. The id returned is the line's. Starting from mass 3 and count 1, the
             // columns read "3.0|1.0", then "4.5|1.0" and last "4.5|2.0".
             const int entry = test.EntryRow();
             const int product =
                 test.Insert(QStringLiteral("INSERT INTO \"product\" (\"id\", \"company_id\", \"name\", "
                                            "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Złom', 0, 0)")
                                 .arg(TwoWorkstations::CompanyId));
             const int warehouse =
                 test.Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                            "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Plac', 0, 0)")
                                 .arg(TwoWorkstations::DepartmentId));
             return test.Insert(QStringLiteral("INSERT INTO \"warehouse_document_element\" (\"id\", "
                                               "\"keo_element_id\", \"product_id\", \"warehouse_id\", \"origin\", "
                                               "\"date\", \"unit_count\", \"unit_mass\", \"mass\", \"deleted\") "
                                               "VALUES ({id}, %1, %2, %3, 2, '2024-05-10', 1, 3, 3, 0)")
                                    .arg(entry)
                                    .arg(product)
                                    .arg(warehouse));
         },
         // The entry's lines, as its editor reads them on a workstation
         // that has the new product and warehouse in its lists.
         [](int id) {
             ReloadCachedList(clkProducts);
             ReloadCachedList(clkWarehouses);
             TPooledQuery q;
             q->SetSQL(
                 QStringLiteral("SELECT \"keo_element_id\" FROM \"warehouse_document_element\" WHERE \"id\" = :id"));
             q->ParamByName("id").SetInteger(id);
             q->Open();
             // The id is copied out before Close(), since the field is read from the open result.
             // The lines are then listed by their entry, and the tested one is picked out of that
             // list.
             const int entry = q->Fields(0).AsInteger();
             q->Close();
             return FromList(DataDao()->ReadWarehouseElementsOfKeoElement(entry), id);
         },
         [](TBean &bean) { static_cast<TWarehouseDocumentElement &>(bean).mass = 4.5; },
         [](TBean &bean) { static_cast<TWarehouseDocumentElement &>(bean).unit_count = 2; },
         [](const TBeanPtr &bean) {
             DataDao()->SaveWarehouseDocumentElement(std::static_pointer_cast<TWarehouseDocumentElement>(bean));
         },
         [](const TBeanPtr &bean) {
             // A line is deleted by saving it with the mark set, so the deletion passes through
             // the same function as a change of the line.
             bean->Deleted = true;
             DataDao()->SaveWarehouseDocumentElement(std::static_pointer_cast<TWarehouseDocumentElement>(bean));
         },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || CAST("unit_count" AS NUMERIC(9,1)) )"
                        R"(FROM "warehouse_document_element" WHERE "id"=%1)"),
         QStringLiteral("rekord (ruch magazynowy, id %1)")},
        {"shipment line",
         [](TwoWorkstations &test) {
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             // The shipment is the parent the line points to by `waste_moving_id`. Its id is used
             // only inside this function; the loader finds it again from the line.
             const int shipment =
                 test.Insert(QStringLiteral("INSERT INTO \"waste_moving\" (\"id\", \"department_id\", "
                                            "\"period_id\", \"number\", \"date\", \"element_type\", \"deleted\") "
                                            "VALUES ({id}, %1, %2, 'P/{id}', '2024-05-10', 0, 0)")
                                 .arg(TwoWorkstations::DepartmentId)
                                 .arg(WorkingContext().CurrentPeriod->Id));
             return test.Insert(QStringLiteral("INSERT INTO \"waste_moving_element\" (\"id\", \"waste_moving_id\", "
                                               "\"wastecode_id\", \"mass\", \"volume\", \"element_type\", "
                                               "\"deleted\") VALUES ({id}, %1, %2, 3, 1, 0, 0)")
                                    .arg(shipment)
                                    .arg(wastecode));
         },
         // The shipment as its editor reads it; its save writes the line.
         [](int id) {
             TPooledQuery q;
             q->SetSQL(QStringLiteral("SELECT \"waste_moving_id\" FROM \"waste_moving_element\" WHERE \"id\" = :id"));
             q->ParamByName("id").SetInteger(id);
             q->Open();
             // The returned bean is the shipment, although the id passed in is the line's. Exactly
             // one line is inserted for it, so elements.at(0) is the tested row; at() throws if
             // the shipment came back without lines, which shows a failed read at once.
             auto shipment = std::make_shared<TWasteMoving>();
             shipment->Id = q->Fields(0).AsInteger();
             q->Close();
             DataDao()->GetWasteMoving(shipment);
             return TBeanPtr(shipment);
         },
         [](TBean &bean) { static_cast<TWasteMoving &>(bean).elements.at(0)->mass = 4.5; },
         [](TBean &bean) { static_cast<TWasteMoving &>(bean).elements.at(0)->volume = 2; },
         [](const TBeanPtr &bean) { DataDao()->SaveWasteMoving(std::static_pointer_cast<TWasteMoving>(bean)); },
         [](const TBeanPtr &bean) {
             // Only the line is marked as deleted, and the shipment around it is saved. The
             // conflict to come is thus in the line, and the refusal names the line and not the
             // shipment.
             static_cast<TWasteMoving &>(*bean).elements.at(0)->Deleted = true;
             DataDao()->SaveWasteMoving(std::static_pointer_cast<TWasteMoving>(bean));
         },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || CAST("volume" AS NUMERIC(9,1)) )"
                        R"(FROM "waste_moving_element" WHERE "id"=%1)"),
         QStringLiteral("rekord (pozycja przemieszczenia odpadów, id %1)")},
        {"KEZSEiE equipment entry of the card screens",
         [](TwoWorkstations &test) {
             // The card is created while the arguments are being put together, so it exists before
             // the entry that refers to it and has the lower id. The id passed on to the loader is
             // the entry's.
             return test.Insert(QStringLiteral("INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", "
                                               "\"date\", \"mass\", \"type\", \"deleted\") VALUES ({id}, %1, "
                                               "'2024-05-10', 3, 1, 0)")
                                    .arg(test.KezseieCard()));
         },
         [](int id) {
             auto entry = std::make_shared<TKezseieElement>();
             entry->Id = id;
             DataDao()->LoadKezseieCollected(*entry);
             return TBeanPtr(entry);
         },
         [](TBean &bean) { static_cast<TKezseieElement &>(bean).mass = 4.5; },
         [](TBean &bean) { static_cast<TKezseieElement &>(bean).date = QDateTime(QDate(2024, 6, 1), QTime(0, 0)); },
         [](const TBeanPtr &bean) { DataDao()->SaveKezseieCollected(std::static_pointer_cast<TKezseieElement>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteKezseieCollected(static_cast<TKezseieElement &>(*bean)); },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || "date" FROM "kezseie_collected" )"
                        R"(WHERE "id"=%1)"),
         QStringLiteral("rekord (wpis karty ewidencji zużytego sprzętu, id %1)")},
        {"KEZSEiE waste entry of the card screens",
         [](TwoWorkstations &test) {
             // This entry keeps its mass in `managed_mass`, and it hangs on a card of its own made
             // in the same call. The columns start as "3.0|2024-05-10" and end as "4.5|2024-06-01"
             // when both changes have been stored one after the other.
             return test.Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", "
                                               "\"date\", \"managed_mass\", \"type\", \"deleted\") VALUES ({id}, "
                                               "%1, '2024-05-10', 3, 5, 0)")
                                    .arg(test.KezseieCard()));
         },
         [](int id) {
             auto entry = std::make_shared<TKezseieManaged>();
             entry->Id = id;
             DataDao()->LoadKezseieManaged(*entry);
             return TBeanPtr(entry);
         },
         [](TBean &bean) { static_cast<TKezseieManaged &>(bean).managed_mass = 4.5; },
         [](TBean &bean) { static_cast<TKezseieManaged &>(bean).date = QDate(2024, 6, 1); },
         [](const TBeanPtr &bean) { DataDao()->SaveKezseieManaged(std::static_pointer_cast<TKezseieManaged>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteKezseieManaged(static_cast<TKezseieManaged &>(*bean)); },
         QStringLiteral(R"(SELECT CAST("managed_mass" AS NUMERIC(9,1)) || '|' || "date" FROM "kezseie_managed" )"
                        R"(WHERE "id"=%1)"),
         QStringLiteral("rekord (wpis odpadów karty ewidencji zużytego sprzętu, id %1)")},
        {"vehicle card collection",
         [](TwoWorkstations &test) {
             // Vehicle cards have their own table, so EntryRow() cannot serve here: a card is made
             // first and a collection of mass 3 and one car on it. The two sides change these two
             // columns, from "3.0|1.0" through "4.5|1.0" to "4.5|2.0".
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             const int card = test.Insert(QStringLiteral("INSERT INTO \"kep\" (\"id\", \"number\", "
                                                         "\"department_id\", \"period_id\", \"wastecode_id\", "
                                                         "\"type\", \"deleted\") VALUES ({id}, 'P/{id}', %1, %2, %3, "
                                                         "0, 0)")
                                              .arg(TwoWorkstations::DepartmentId)
                                              .arg(WorkingContext().CurrentPeriod->Id)
                                              .arg(wastecode));
             return test.Insert(QStringLiteral("INSERT INTO \"kep_collected\" (\"id\", \"kep_id\", \"date\", "
                                               "\"mass\", \"car_count\", \"kpo_number\", \"type\", \"deleted\") "
                                               "VALUES ({id}, %1, '2024-05-10', 3, 1, '', 0, 0)")
                                    .arg(card));
         },
         [](int id) {
             auto entry = std::make_shared<TKepCollected>();
             entry->Id = id;
             DataDao()->LoadKepCollected(entry);
             return TBeanPtr(entry);
         },
         [](TBean &bean) { static_cast<TKepCollected &>(bean).mass = 4.5; },
         [](TBean &bean) { static_cast<TKepCollected &>(bean).car_count = 2; },
         [](const TBeanPtr &bean) { DataDao()->SaveKepCollected(std::static_pointer_cast<TKepCollected>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteKepCollected(bean->Id); },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || CAST("car_count" AS NUMERIC(9,1)) )"
                        R"(FROM "kep_collected" WHERE "id"=%1)"),
         QStringLiteral("rekord (wpis przyjętych pojazdów karty ewidencji pojazdów, id %1)")},
        {"decision",
         [](TwoWorkstations &test) {
             // The sign is left alone by both sides because the refusal names the decision by it.
             // The compared text goes from "Starosta|2030" to "Marszałek|2030" and then to
             // "Marszałek|2034".
             return test.Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"sign\", \"organization\", "
                                               "\"department_id\", \"kind\", \"period_year_from\", "
                                               "\"period_year_to\", \"deleted\") VALUES ({id}, 'OŚ.6220.1', "
                                               "'Starosta', %1, 0, 2020, 2030, 0)")
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             auto decision = std::make_shared<TDecision>();
             decision->Id = id;
             DecisionBF().LoadDecision(*decision);
             return TBeanPtr(decision);
         },
         [](TBean &bean) { static_cast<TDecision &>(bean).organization = QStringLiteral("Marszałek"); },
         [](TBean &bean) { static_cast<TDecision &>(bean).period_year_to = 2034; },
         [](const TBeanPtr &bean) { DecisionBF().StoreDecision(std::static_pointer_cast<TDecision>(bean)); },
         [](const TBeanPtr &bean) { DecisionBF().DeleteDecision(bean->Id); },
         QStringLiteral(R"(SELECT "organization" || '|' || "period_year_to" FROM "decision" WHERE "id"=%1)"),
         QStringLiteral("rekord „OŚ.6220.1” (decyzja, id %1)")},
        {"KEO card's opening mass",
         [](TwoWorkstations &test) {
             // Both sides change the same column here, as the opening is saved by a function that
             // is given one mass to store. That needs three different values: 5.00 as inserted,
             // 7.25 from the other side and 9.50 from this one. One decimal place would not do,
             // since 7.25 would be rounded in the compared text.
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"communal\", \"is_ex\", "
                                               "\"initial_mass\", \"bdo_synchronized\", \"deleted\") VALUES ({id}, "
                                               "'K/{id}', %1, %2, %3, 0, 0, 5, 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
         },
         [](int id) { return TBeanPtr(TKeoDB().LoadKeo(id)); }, [](TBean &bean) { AsCard(bean).initial_mass = 7.25; },
         [](TBean &bean) { AsCard(bean).initial_mass = 9.5; },
         [](const TBeanPtr &bean) { KeoBFInstance()->StoreKeoOpening(AsCard(*bean)); },
         [](const TBeanPtr &bean) { KeoBFInstance()->DeleteKeoCard(AsCard(*bean)); },
         QStringLiteral(R"(SELECT CAST("initial_mass" AS NUMERIC(9,2)) FROM "keo" WHERE "id"=%1)"),
         QStringLiteral("rekord „K/%1” (karta ewidencji odpadów, id %1)")},
        {"department's water authority",
         [](TwoWorkstations &test) {
             // The tested department is a new row, not the one of the working context, so deleting
             // or changing it does not disturb the other kinds. Its columns read "1|61 100", then
             // "2|61 100" after the other save and "2|61 200" at the end.
             return test.Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"name\", "
                                               "\"phone\", \"rzgw_id\", \"default\", \"deleted\") VALUES ({id}, %1, "
                                               "'Zakład', '61 100', 1, 0, 0)")
                                    .arg(TwoWorkstations::CompanyId));
         },
         [](int id) {
             auto department = std::make_shared<TDepartment>();
             department->Id = id;
             ServiceInstance<TCompanyBF>()->LoadDepartment(*department);
             return TBeanPtr(department);
         },
         [](TBean &bean) {
             // A new authority object is put into the department instead of changing the one it
             // points to, so that anything else holding the loaded object keeps its value. Only
             // its id is set, as this is what the `rzgw_id` column receives.
             auto other = std::make_shared<TFeeRzgw>();
             other->rzgw_id = 2;
             static_cast<TDepartment &>(bean).rzgw = other;
         },
         [](TBean &bean) { static_cast<TDepartment &>(bean).phone = QStringLiteral("61 200"); },
         [](const TBeanPtr &bean) {
             ServiceInstance<TCompanyBF>()->StoreDepartment(static_cast<TDepartment &>(*bean));
         },
         [](const TBeanPtr &bean) {
             ServiceInstance<TCompanyBF>()->DeleteDepartment(static_cast<TDepartment &>(*bean));
         },
         QStringLiteral(R"(SELECT COALESCE("rzgw_id", 0) || '|' || "phone" FROM "department" WHERE "id"=%1)"),
         QStringLiteral("rekord „Zakład” (oddział, id %1)")},
        {"contractor department's house and flat numbers",
         [](TwoWorkstations &test) {
             // The flat number is not given and would be null, hence the COALESCE in the compared
             // text. It reads "5|0" at first, "7|0" after the other side's house number and "7|3"
             // once the flat number is added from a new read.
             return InsertContrahentDep(test, QStringLiteral("\"house_nr\", \"deleted\""), QStringLiteral("5, 0"));
         },
         ContrahentOfDep, [](TBean &bean) { AsContrahent(bean).departments.at(0)->house_nr = QStringLiteral("7"); },
         [](TBean &bean) { AsContrahent(bean).departments.at(0)->flat_nr = QStringLiteral("3"); },
         [](const TBeanPtr &bean) {
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         },
         [](const TBeanPtr &bean) {
             // The department is marked and its contractor saved, because the department is
             // written as part of the contractor and not on its own in this kind.
             AsContrahent(*bean).departments.at(0)->Deleted = true;
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         },
         QStringLiteral(R"(SELECT COALESCE("house_nr", 0) || '|' || COALESCE("flat_nr", 0) FROM "contrah_dep" )"
                        R"(WHERE "id"=%1)"),
         QStringLiteral("rekord „Baza” (oddział kontrahenta, id %1)")},
        {"company data of the BDO linking screen",
         [](TwoWorkstations &test) {
             // The two sides write the same row by different paths: the company facade there, the
             // linking screen's own UPDATE here. The last function of this kind supplies the
             // facade save. The columns go from "61 100|Polna" through "61 200|Polna" to "61
             // 200|Leśna", so a blind write of all the linking data would bring the old phone
             // back.
             return test.Insert(
                 QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"longname\", "
                                "\"city\", \"street\", \"phone\", \"default\", \"deleted\") VALUES "
                                "({id}, 'EKO-LAS', 'EKO-LAS Sp. z o.o.', 'Gniezno', 'Polna', '61 100', 0, "
                                "0)"));
         },
         [](int id) {
             auto company = std::make_shared<TCompany>();
             company->Id = id;
             ServiceInstance<TCompanyBF>()->LoadCompany(*company);
             return TBeanPtr(company);
         },
         [](TBean &bean) { AsCompany(bean).phone = QStringLiteral("61 200"); },
         [](TBean &bean) { AsCompany(bean).street = QStringLiteral("Leśna"); },
         [](const TBeanPtr &bean) { TBdoLinkDB().StoreCompanyData(AsCompany(*bean)); },
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->DeleteCompany(AsCompany(*bean)); },
         QStringLiteral(R"(SELECT "phone" || '|' || "street" FROM "company" WHERE "id"=%1)"),
         QStringLiteral("rekord „EKO-LAS” (firma, id %1)"),
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->StoreCompany(AsCompany(*bean)); }},
        {"contractor department's BDO link",
         [](TwoWorkstations &test) {
             // The link starts as an empty text. The other side renames the department through the
             // contractor's save, while this side writes only the link: "Baza|" becomes "Baza
             // Nowa|" and, after a new read, "Baza Nowa|E-1". The refusal says "Baza" because the
             // bean read here still has the old name.
             return InsertContrahentDep(test, QStringLiteral("\"bdo_id\", \"deleted\""), QStringLiteral("'', 0"));
         },
         ContrahentOfDep, [](TBean &bean) { AsContrahent(bean).departments.at(0)->name = QStringLiteral("Baza Nowa"); },
         [](TBean &bean) { AsContrahent(bean).departments.at(0)->bdo_id = QStringLiteral("E-1"); },
         [](const TBeanPtr &bean) { TBdoLinkDB().LinkContrahentDep(*AsContrahent(*bean).departments.at(0)); },
         [](const TBeanPtr &bean) {
             AsContrahent(*bean).departments.at(0)->Deleted = true;
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         },
         QStringLiteral(R"(SELECT "name" || '|' || COALESCE("bdo_id", '') FROM "contrah_dep" WHERE "id"=%1)"),
         QStringLiteral("rekord „Baza” (oddział kontrahenta, id %1)"),
         [](const TBeanPtr &bean) {
             // The other workstation's path: a full save of the contractor with its departments,
             // against the single-department link used here.
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         }},
        {"vehicle of the fees",
         [](TwoWorkstations &test) {
             return test.Insert(QStringLiteral("INSERT INTO \"mobile\" (\"id\", \"name\", \"registration_number\", "
                                               "\"company_id\", \"start_date\", \"deleted\") VALUES ({id}, 'Ciągnik', "
                                               "'PO 1', %1, '2020-01-01', 0)")
                                    .arg(TwoWorkstations::CompanyId));
         },
         [](int id) {
             TMobileList list;
             // Vehicles are read as the list of the company in the working context, which is why
             // the row was inserted with that company's id.
             DataDao()->GetMobileList(*WorkingContext().CurrentCompany, list);
             // The found vehicle is copied so that each load gives an object of its own, even if
             // two reads of the list handed out the same one. The cast to TMobile comes before the
             // copy; copying through the base type would cut off the vehicle's own fields.
             return TBeanPtr(std::make_shared<TMobile>(*std::static_pointer_cast<TMobile>(FromList(list, id))));
         },
         [](TBean &bean) { static_cast<TMobile &>(bean).name = QStringLiteral("Ciągnik rolniczy"); },
         [](TBean &bean) { static_cast<TMobile &>(bean).registration_number = QStringLiteral("PO 2"); },
         [](const TBeanPtr &bean) { DataDao()->SaveMobile(std::static_pointer_cast<TMobile>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteMobile(std::static_pointer_cast<TMobile>(bean)); },
         QStringLiteral(R"(SELECT "name" || '|' || "registration_number" FROM "mobile" WHERE "id"=%1)"),
         QStringLiteral("rekord „Ciągnik” (pojazd silnikowy, id %1)")},
        {"boiler of the fees",
         [](TwoWorkstations &test) {
             // The quantity starts at 1 so that 2 is a change: "Kocioł|1" becomes "Kocioł
             // gazowy|1" by the other save and "Kocioł gazowy|2" by this one. Company and
             // department are both those of the working context, whose company the list is read
             // for.
             return test.Insert(QStringLiteral("INSERT INTO \"cauldron\" (\"id\", \"name\", \"company_id\", "
                                               "\"department_id\", \"start_date\", \"quantity\", \"deleted\") VALUES "
                                               "({id}, 'Kocioł', %1, %2, '2020-01-01', 1, 0)")
                                    .arg(TwoWorkstations::CompanyId)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             TCauldronList list;
             DataDao()->GetCauldronList(*WorkingContext().CurrentCompany, list);
             return FromList(list, id);
         },
         [](TBean &bean) { static_cast<TCauldron &>(bean).name = QStringLiteral("Kocioł gazowy"); },
         [](TBean &bean) { static_cast<TCauldron &>(bean).quantity = 2; },
         [](const TBeanPtr &bean) { DataDao()->SaveCauldron(std::static_pointer_cast<TCauldron>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteCauldron(std::static_pointer_cast<TCauldron>(bean)); },
         QStringLiteral(R"(SELECT "name" || '|' || "quantity" FROM "cauldron" WHERE "id"=%1)"),
         QStringLiteral("rekord „Kocioł” (kocioł, id %1)")},
        {"fuel handling place of the fees",
         [](TwoWorkstations &test) {
             // The start date is the column changed here, so the compared text ends in a date:
             // "Stacja|2020-01-01", then "Stacja paliw|2020-01-01", then "Stacja
             // paliw|2021-01-01".
             return test.Insert(QStringLiteral("INSERT INTO \"fee_fuel_handling_place\" (\"id\", \"name\", "
                                               "\"company_id\", \"department_id\", \"start_date\", \"deleted\") VALUES "
                                               "({id}, 'Stacja', %1, %2, '2020-01-01', 0)")
                                    .arg(TwoWorkstations::CompanyId)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             TFeeFuelHandlingPlaceList list;
             DataDao()->GetFeeFuelHandlingPlaceList(WorkingContext().CurrentCompany, list);
             return FromList(list, id);
         },
         [](TBean &bean) { static_cast<TFeeFuelHandlingPlace &>(bean).name = QStringLiteral("Stacja paliw"); },
         [](TBean &bean) { static_cast<TFeeFuelHandlingPlace &>(bean).start_date = QDate(2021, 1, 1); },
         [](const TBeanPtr &bean) {
             DataDao()->SaveFeeFuelHandlingPlace(std::static_pointer_cast<TFeeFuelHandlingPlace>(bean));
         },
         [](const TBeanPtr &bean) {
             DataDao()->DeleteFeeFuelHandlingPlace(std::static_pointer_cast<TFeeFuelHandlingPlace>(bean));
         },
         QStringLiteral(R"(SELECT "name" || '|' || "start_date" FROM "fee_fuel_handling_place" WHERE "id"=%1)"),
         QStringLiteral("rekord „Stacja” (miejsce przeładunku paliw, id %1)")},
        {"substance group of the fees",
         [](TwoWorkstations &test) {
             // No company or department is written, and the list is read without either: these
             // groups are not kept per firm in this kind. The row is found among whatever groups
             // the database already holds.
             return test.Insert(QStringLiteral("INSERT INTO \"fee_emission_tech_sub_group\" (\"id\", \"parent_id\", "
                                               "\"level\", \"defined_by\", \"name\", \"entity\", \"fuel_type\", "
                                               "\"combustion\", \"deleted\") VALUES ({id}, 130152, 2, 2, 'Grupa', "
                                               "'kg', 0, 0, 0)"));
         },
         [](int id) {
             TFeeSubstanceGroupList list;
             DataDao()->GetSubstanceGroups(list);
             // Copied for the same reason as the vehicle: the changes are made directly on the
             // bean, and the two workstations need separate ones.
             return TBeanPtr(std::make_shared<TFeeSubstanceGroup>(
                 *std::static_pointer_cast<TFeeSubstanceGroup>(FromList(list, id))));
         },
         [](TBean &bean) { static_cast<TFeeSubstanceGroup &>(bean).name = QStringLiteral("Grupa A"); },
         [](TBean &bean) { static_cast<TFeeSubstanceGroup &>(bean).entity = QStringLiteral("Mg"); },
         [](const TBeanPtr &bean) {
             DataDao()->SaveSubstanceGroup(std::static_pointer_cast<TFeeSubstanceGroup>(bean));
         },
         [](const TBeanPtr &bean) {
             DataDao()->DeleteSubstanceGroup(std::static_pointer_cast<TFeeSubstanceGroup>(bean));
         },
         QStringLiteral(R"(SELECT "name" || '|' || "entity" FROM "fee_emission_tech_sub_group" WHERE "id"=%1)"),
         QStringLiteral("rekord „Grupa” (grupa substancji, id %1)")},
        {"substance of the fees",
         [](TwoWorkstations &test) {
             // Description and code both appear in the name used by the refusal, so the expected
             // name mixes old and new. This side has the description "Pył" from its read and the
             // code P2 it has just entered; the other side's "Pył drobny" is not known to it.
             return test.Insert(
                 QStringLiteral("INSERT INTO \"fee_emission_tech_sub\" (\"id\", \"parent_id\", "
                                "\"level\", \"air_condition\", \"description\", \"code\", \"mg\", "
                                "\"combustion\", \"group\", \"sludge_group\", \"deleted\") VALUES ({id}, "
                                "0, 1, 0, 'Pył', 'P1', 0, 0, 1, 0, 0)"));
         },
         [](int id) {
             TFeeSubstanceList list;
             DataDao()->GetAirSubstances(list);
             return TBeanPtr(
                 std::make_shared<TFeeSubstance>(*std::static_pointer_cast<TFeeSubstance>(FromList(list, id))));
         },
         [](TBean &bean) { static_cast<TFeeSubstance &>(bean).description = QStringLiteral("Pył drobny"); },
         [](TBean &bean) { static_cast<TFeeSubstance &>(bean).code = QStringLiteral("P2"); },
         [](const TBeanPtr &bean) { DataDao()->SaveSubstance(std::static_pointer_cast<TFeeSubstance>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteSubstance(std::static_pointer_cast<TFeeSubstance>(bean)); },
         QStringLiteral(R"(SELECT "description" || '|' || "code" FROM "fee_emission_tech_sub" WHERE "id"=%1)"),
         QStringLiteral("rekord „P2. Pył” (substancja, id %1)")},
        {"dictionary entry", [](TwoWorkstations &test) { return DictionaryEntryRow(test); },
         [](int id) { return TBeanPtr(DictionaryEntry(id)); },
         [](TBean &bean) { static_cast<TDictionaryElement &>(bean).content = QStringLiteral("Odbiorca"); },
         [](TBean &bean) { static_cast<TDictionaryElement &>(bean).content = QStringLiteral("Dostawca"); },
         [](const TBeanPtr &bean) {
             DataDao()->SaveDictionaryElement(std::static_pointer_cast<TDictionaryElement>(bean));
         },
         [](const TBeanPtr &bean) { DataDao()->DeleteDictionaryElement(bean->Id); },
         QStringLiteral(R"(SELECT "content" FROM "dictionary_element" WHERE "id"=%1)"),
         QStringLiteral("rekord (pozycja słownika, id %1)")},
        {"contractor type", [](TwoWorkstations &test) { return DictionaryEntryRow(test); },
         [](int id) { return TBeanPtr(DictionaryEntry(id)); },
         [](TBean &bean) { static_cast<TDictionaryElement &>(bean).content = QStringLiteral("Odbiorca"); },
         [](TBean &bean) { static_cast<TDictionaryElement &>(bean).content = QStringLiteral("Dostawca"); },
         [](const TBeanPtr &bean) {
             // The contractor types' screen holds the dictionary the entry was read with.
             auto type = std::static_pointer_cast<TDictionaryElement>(bean);
             // The contractor facade's save works with the dictionary in this process-wide slot.
             // It is filled anew before each save, with the id taken from the entry itself, so
             // that a save on one workstation does not meet the dictionary left there by the other
             // one or by an earlier row.
             CachedContrahentTypeDictionary() = std::make_shared<TDictionary>();
             CachedContrahentTypeDictionary()->Id = type->dictionary_id;
             CachedContrahentTypeDictionary()->elements.push_back(type);
             ServiceInstance<TContrahentBF>()->StoreContrahentType(type);
         },
         [](const TBeanPtr &bean) { DataDao()->DeleteDictionaryElement(bean->Id); },
         QStringLiteral(R"(SELECT "content" FROM "dictionary_element" WHERE "id"=%1)"),
         QStringLiteral("rekord (pozycja słownika, id %1)")},
        {"numbering template",
         [](TwoWorkstations &test) {
             // Its own card kind: the template is found by department and kind.
             return test.Insert(QStringLiteral("INSERT INTO \"card_template\" (\"id\", \"pattern\", "
                                               "\"department_id\", \"card_type\") VALUES ({id}, 'K/[NR]', %1, {id})")
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) { return TBeanPtr(DataDao()->GetCardTemplate(*TheDepartment(), id)); },
         [](TBean &bean) { static_cast<TCardTemplate &>(bean).pattern = QStringLiteral("A/[NR]"); },
         [](TBean &bean) { static_cast<TCardTemplate &>(bean).pattern = QStringLiteral("B/[NR]"); },
         [](const TBeanPtr &bean) { DataDao()->UpdateCardTemplate(static_cast<TCardTemplate &>(*bean)); },
         [](const TBeanPtr &bean) {
             // This row is deleted for good and not flagged, so its columns read as an empty text
             // afterwards, and the deletion test expects the refused save to leave it that way.
             // The template was inserted with its id as the card kind too, which is why the loader
             // can pass the same number as the kind.
             RunHere(QStringLiteral("DELETE FROM \"card_template\" WHERE \"id\"=%1").arg(bean->Id));
         },
         QStringLiteral(R"(SELECT "pattern" FROM "card_template" WHERE "id"=%1)"),
         QStringLiteral("rekord (szablon numeracji, id %1)")},
        {"invoice payment type",
         [](TwoWorkstations &test) {
             // Payment types are listed without a company or department, so the row is found by id
             // among those already there. The columns go from "Przelew|14" to "Przelew bankowy|14"
             // and on to "Przelew bankowy|30".
             return test.Insert(QStringLiteral("INSERT INTO \"invoice_payment_type\" (\"id\", \"name\", \"days\", "
                                               "\"show_bank_info\", \"ord_number\", \"defined_by\", \"deleted\") "
                                               "VALUES ({id}, 'Przelew', 14, -1, 1, 1, 0)"));
         },
         [](int id) { return FromList(InvoiceSettingsDao::ListPaymentTypes(), id); },
         [](TBean &bean) { static_cast<TInvoicePaymentType &>(bean).name = QStringLiteral("Przelew bankowy"); },
         [](TBean &bean) { static_cast<TInvoicePaymentType &>(bean).days = 30; },
         [](const TBeanPtr &bean) {
             // The settings are saved as two lists, payment types and exemptions. The bean is
             // flagged as changed and passed as a list of one; the second list stays empty, so
             // nothing but this row takes part in the save.
             bean->Modified = true;
             InvoiceSettingsDao::StoreInvoiceSettings({std::static_pointer_cast<TInvoicePaymentType>(bean)}, {});
         },
         [](const TBeanPtr &bean) {
             bean->Deleted = true;
             InvoiceSettingsDao::StoreInvoiceSettings({std::static_pointer_cast<TInvoicePaymentType>(bean)}, {});
         },
         QStringLiteral(R"(SELECT "name" || '|' || "days" FROM "invoice_payment_type" WHERE "id"=%1)"),
         QStringLiteral("rekord (forma płatności, id %1)")},
        {"VAT exemption",
         [](TwoWorkstations &test) {
             // The exemption hangs on a VAT rate, and the first exempt one is taken from the
             // settings class instead of repeating its number here. The short name identifies the
             // row in the refusal: this side still has ZW1, as the other side's ZW2 came after its
             // read.
             return test.Insert(QStringLiteral("INSERT INTO \"vat_ex\" (\"id\", \"vat_rate_id\", \"short_name\", "
                                               "\"description\", \"deleted\") VALUES ({id}, %1, 'ZW1', 'art. 43', 0)")
                                    .arg(InvoiceSettingsDao::kFirstExemptRate));
         },
         [](int id) { return FromList(InvoiceSettingsDao::ListVatExemptions(), id); },
         [](TBean &bean) { static_cast<TVatEx &>(bean).short_name = QStringLiteral("ZW2"); },
         [](TBean &bean) { static_cast<TVatEx &>(bean).description = QStringLiteral("art. 113"); },
         [](const TBeanPtr &bean) {
             // The same save as for the payment types, with the roles exchanged: the first list is
             // empty and the exemption is the single element of the second.
             bean->Modified = true;
             InvoiceSettingsDao::StoreInvoiceSettings({}, {std::static_pointer_cast<TVatEx>(bean)});
         },
         [](const TBeanPtr &bean) {
             bean->Deleted = true;
             InvoiceSettingsDao::StoreInvoiceSettings({}, {std::static_pointer_cast<TVatEx>(bean)});
         },
         QStringLiteral(R"(SELECT "short_name" || '|' || "description" FROM "vat_ex" WHERE "id"=%1)"),
         QStringLiteral("rekord „ZW1” (zwolnienie z VAT, id %1)")},
        {"contract address",
         [](TwoWorkstations &test) {
             // The contract is a bare parent row, there because addresses are read and saved with
             // their contract. The id handed on is that of the address.
             const int contract = test.Insert(QStringLiteral("INSERT INTO \"contract\" (\"id\", \"department_id\", "
                                                             "\"deleted\") VALUES ({id}, %1, 0)")
                                                  .arg(TwoWorkstations::DepartmentId));
             return test.Insert(QStringLiteral("INSERT INTO \"address\" (\"id\", \"contract_id\", \"department_id\", "
                                               "\"street\", \"house_nr\", \"city\", \"deleted\") VALUES ({id}, %1, %2, "
                                               "'Polna', '1', 'Gniezno', 0)")
                                    .arg(contract)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             auto contract = std::make_shared<TContract>();
             // The contract is found from the address and loaded whole; its one address is then
             // addresses.at(0). The expected name "Kalisz, Polna 1" shows which values the refusal
             // uses: the city entered here together with the street and number as they were read,
             // not the street "Leśna" stored by the other side.
             contract->Id = IdRead(QStringLiteral("SELECT \"contract_id\" FROM \"address\" WHERE \"id\"=%1"), id);
             DataDao()->GetContract(contract);
             return TBeanPtr(contract);
         },
         [](TBean &bean) { static_cast<TContract &>(bean).addresses.at(0)->street = QStringLiteral("Leśna"); },
         [](TBean &bean) { static_cast<TContract &>(bean).addresses.at(0)->city = QStringLiteral("Kalisz"); },
         [](const TBeanPtr &bean) { DataDao()->SaveContract(std::static_pointer_cast<TContract>(bean)); },
         [](const TBeanPtr &bean) {
             // The contract stays and its address is marked as deleted, so the later save meets a
             // contract that is still there with an address that is gone.
             static_cast<TContract &>(*bean).addresses.at(0)->Deleted = true;
             DataDao()->SaveContract(std::static_pointer_cast<TContract>(bean));
         },
         QStringLiteral(R"(SELECT "street" || '|' || "city" FROM "address" WHERE "id"=%1)"),
         QStringLiteral("rekord „Kalisz, Polna 1” (adres umowy, id %1)")},
        {"commune agglomeration",
         [](TwoWorkstations &test) {
             // The agglomeration belongs to a commune information row, which is inserted first and
             // loaded and saved as the owner. Both sides rename the same agglomeration, so the
             // name goes from Gniezno to Kalisz and, after a new read, to Konin.
             const int info = test.Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", "
                                                         "\"deleted\") VALUES ({id}, %1, 0)")
                                              .arg(TwoWorkstations::DepartmentId));
             return test.Insert(QStringLiteral("INSERT INTO \"commune_agglomeration\" (\"id\", \"commune_info_id\", "
                                               "\"name\", \"deleted\") VALUES ({id}, %1, 'Gniezno', 0)")
                                    .arg(info));
         },
         [](int id) {
             auto info = std::make_shared<TCommuneInfo>();
             info->Id = IdRead(QStringLiteral("SELECT \"commune_info_id\" FROM \"commune_agglomeration\" WHERE "
                                              "\"id\"=%1"),
                               id);
             DataDao()->GetCommuneInfo(info);
             return TBeanPtr(info);
         },
         [](TBean &bean) { static_cast<TCommuneInfo &>(bean).agglomerations.at(0)->name = QStringLiteral("Kalisz"); },
         [](TBean &bean) { static_cast<TCommuneInfo &>(bean).agglomerations.at(0)->name = QStringLiteral("Konin"); },
         [](const TBeanPtr &bean) { DataDao()->SaveCommuneInfo(std::static_pointer_cast<TCommuneInfo>(bean)); },
         [](const TBeanPtr &bean) {
             // The row is flagged directly with the -1 that marks a deletion, without saving the
             // owner. Its text stays readable, and the deletion test checks that the refused save
             // leaves it as it was.
             RunHere(QStringLiteral("UPDATE \"commune_agglomeration\" SET \"deleted\"=-1 WHERE \"id\"=%1")
                         .arg(static_cast<TCommuneInfo &>(*bean).agglomerations.at(0)->Id));
         },
         QStringLiteral(R"(SELECT "name" FROM "commune_agglomeration" WHERE "id"=%1)"),
         QStringLiteral("rekord „Konin” (aglomeracja, id %1)")},
        {"user permission",
         [](TwoWorkstations &test) {
             // The login contains the id, so each run of this function makes a user with a login
             // of its own. The permission refers to the user, and it is the permission's id that
             // is returned.
             const int user = test.Insert(QStringLiteral("INSERT INTO \"user\" (\"id\", \"name\", \"surname\", "
                                                         "\"login\", \"admin\", \"deleted\") VALUES ({id}, 'Anna', "
                                                         "'Lis', 'alis{id}', 0, 0)"));
             return test.Insert(QStringLiteral("INSERT INTO \"user_permission\" (\"id\", \"user_id\", "
                                               "\"company_id\", \"department_id\", \"access_token\", \"deleted\") "
                                               "VALUES ({id}, %1, %2, %3, 'T1', 0)")
                                    .arg(user)
                                    .arg(TwoWorkstations::CompanyId)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             TUser user;
             // Permissions are listed for a user, so the owner is looked up from the permission
             // and a user bean with only that id is enough for the list. `expires` is left null at
             // the start; COALESCE turns it into an empty text, so the row reads "T1|" and not
             // null.
             user.Id = IdRead(QStringLiteral("SELECT \"user_id\" FROM \"user_permission\" WHERE \"id\"=%1"), id);
             return FromList(TUserDao(UpdateQuery()).ListUserPermissions(user), id);
         },
         [](TBean &bean) { static_cast<TPermission &>(bean).access_token = QStringLiteral("T2"); },
         [](TBean &bean) { static_cast<TPermission &>(bean).expires = QDateTime(QDate(2030, 1, 1), QTime(0, 0)); },
         [](const TBeanPtr &bean) {
             // The save wants the owner beside the permission. It is read again from the row each
             // time, because the kind's functions share nothing but the permission bean.
             TUser user;
             user.Id = IdRead(QStringLiteral("SELECT \"user_id\" FROM \"user_permission\" WHERE \"id\"=%1"), bean->Id);
             TUserDao(UpdateQuery()).StoreUserPermission(std::static_pointer_cast<TPermission>(bean), user);
         },
         [](const TBeanPtr &bean) { TUserDao(UpdateQuery()).DeleteUserPermission(static_cast<TPermission &>(*bean)); },
         QStringLiteral(R"(SELECT "access_token" || '|' || COALESCE(CAST("expires" AS DATE), '') FROM )"
                        R"("user_permission" WHERE "id"=%1)"),
         QStringLiteral("rekord (uprawnienie użytkownika, id %1)")},
        {"user password",
         [](TwoWorkstations &test) {
             // The loader finds the user by login, which is why the login is built from the id.
             // The columns go from "100|h0" to "200|h0" by the administrator's full save and to
             // "200|h1" by the password save; a password save that wrote the whole older bean
             // would bring the phone 100 back.
             return test.Insert(QStringLiteral("INSERT INTO \"user\" (\"id\", \"name\", \"surname\", \"login\", "
                                               "\"password\", \"admin\", \"phone\", \"deleted\") VALUES ({id}, 'Anna', "
                                               "'Lis', 'alis{id}', 'h0', 0, '100', 0)"));
         },
         [](int id) { return TBeanPtr(TUserDao(UpdateQuery()).FindUserByLogin(QStringLiteral("alis%1").arg(id))); },
         // An administrator changes the user elsewhere; the user sets a new password here.
         [](TBean &bean) { static_cast<TUser &>(bean).phone = QStringLiteral("200"); },
         [](TBean &bean) { static_cast<TUser &>(bean).password = QStringLiteral("h1"); },
         [](const TBeanPtr &bean) { TUserDao(UpdateQuery()).StorePassword(static_cast<TUser &>(*bean)); },
         [](const TBeanPtr &bean) { TUserDao(UpdateQuery()).DeleteUser(static_cast<TUser &>(*bean)); },
         QStringLiteral(R"(SELECT "phone" || '|' || "password" FROM "user" WHERE "id"=%1)"),
         QStringLiteral("rekord „alis%1” (użytkownik, id %1)"),
         [](const TBeanPtr &bean) { TUserDao(UpdateQuery()).StoreUser(std::static_pointer_cast<TUser>(bean)); }},
        {"weighing",
         [](TwoWorkstations &test) {
             // The id is used twice, as the row's key and as `weight_id`, which gives each
             // weighing its own number there. The columns read "3.0|PO 1", then "4.5|PO 1" and
             // finally "4.5|PO 2".
             return test.Insert(QStringLiteral("INSERT INTO \"weights\" (\"id\", \"weight_id\", \"date\", \"mass\", "
                                               "\"car_number\", \"action\", \"unfinished_in_external_database\", "
                                               "\"deleted\") VALUES ({id}, {id}, '2024-05-10 08:00:00', 3, 'PO 1', "
                                               "0, 0, 0)"));
         },
         [](int id) {
             auto weight = std::make_shared<TWeight>();
             weight->Id = id;
             DataDao()->LoadWeight(weight);
             return TBeanPtr(weight);
         },
         [](TBean &bean) { static_cast<TWeight &>(bean).mass = 4.5; },
         [](TBean &bean) { static_cast<TWeight &>(bean).car_number = QStringLiteral("PO 2"); },
         [](const TBeanPtr &bean) { DataDao()->SaveWeight(std::static_pointer_cast<TWeight>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteWeight(std::static_pointer_cast<TWeight>(bean)); },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || "car_number" FROM "weights" WHERE "id"=%1)"),
         QStringLiteral("rekord (ważenie, id %1)")},
        {"register entry's batch",
         [](TwoWorkstations &test) {
             // The entry is made without a batch, then the batch, and an UPDATE ties them
             // together. The batch's id is the one returned, since its row is the one whose
             // conflict is tested; the entry serves as the way to load and save it.
             const int entry = test.EntryRow();
             const int batch =
                 test.Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"date\", \"department_id\", "
                                            "\"period_id\", \"method_type\", \"processing_type\") VALUES ({id}, "
                                            "'P/1', '2024-05-10', %1, %2, 0, 0)")
                                 .arg(TwoWorkstations::DepartmentId)
                                 .arg(WorkingContext().CurrentPeriod->Id));
             test.first.Execute(
                 QStringLiteral("UPDATE \"keo_element\" SET \"part_nr_id\"=%1 WHERE \"id\"=%2").arg(batch).arg(entry));
             return batch;
         },
         [](int id) {
             auto entry = std::make_shared<TNewKeoElement>();
             // Finds the entry by its batch, which is unambiguous because the batch was made for
             // this entry alone. The loaded entry brings its batch along in `part_nr`, and the
             // changes are made there.
             entry->Id = IdRead(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"part_nr_id\"=%1"), id);
             KeoBFInstance()->LoadKeoElement(*entry);
             return TBeanPtr(entry);
         },
         [](TBean &bean) { static_cast<TNewKeoElement &>(bean).part_nr->name = QStringLiteral("P/2"); },
         [](TBean &bean) { static_cast<TNewKeoElement &>(bean).part_nr->method_type = 1; },
         [](const TBeanPtr &bean) { KeoBFInstance()->StoreKeoElement(std::static_pointer_cast<TNewKeoElement>(bean)); },
         [](const TBeanPtr &bean) {
             // The batch's id is taken first, then the entry is released from the batch, and only
             // then is the batch deleted, so no entry points to a row that is gone. The row is
             // removed for good, so its columns afterwards read as an empty text.
             const int batch = static_cast<TNewKeoElement &>(*bean).part_nr->Id;
             RunHere(QStringLiteral("UPDATE \"keo_element\" SET \"part_nr_id\"=NULL WHERE \"id\"=%1").arg(bean->Id));
             RunHere(QStringLiteral("DELETE FROM \"part_nr\" WHERE \"id\"=%1").arg(batch));
         },
         QStringLiteral(R"(SELECT "name" || '|' || "method_type" FROM "part_nr" WHERE "id"=%1)"),
         QStringLiteral("rekord „P/1 poza inst.” (partia, id %1)")},
        {"register entry's address abroad",
         [](TwoWorkstations &test) {
             // Built like the batch: an entry, a separate row for the address, and an UPDATE that
             // links them. The id returned is the address's. Any existing country will do, so the
             // one with the lowest id is selected within the INSERT.
             const int entry = test.EntryRow();
             const int abroad =
                 test.Insert(QStringLiteral("INSERT INTO \"keo_element_abroad\" (\"id\", \"bdo_country_id\", \"city\", "
                                            "\"street\", \"transport_type\", \"is_recycling\") VALUES ({id}, (SELECT "
                                            "MIN(\"id\") FROM \"bdo_country\"), 'Berlin', 'Hauptstraße', 1, 0)"));
             test.first.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"keo_element_abroad_id\"=%1 WHERE "
                                               "\"id\"=%2")
                                    .arg(abroad)
                                    .arg(entry));
             return abroad;
         },
         [](int id) {
             auto entry = std::make_shared<TNewKeoElement>();
             // Leads from the address back to the entry that carries it. The entry is loaded and
             // saved as a whole, and the changes go to its `abroad` part: from
             // "Berlin|Hauptstraße" to "Hamburg|Hauptstraße" and then "Hamburg|Ring".
             entry->Id =
                 IdRead(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"keo_element_abroad_id\"=%1"), id);
             KeoBFInstance()->LoadKeoElement(*entry);
             return TBeanPtr(entry);
         },
         [](TBean &bean) { static_cast<TNewKeoElement &>(bean).abroad->city = QStringLiteral("Hamburg"); },
         [](TBean &bean) { static_cast<TNewKeoElement &>(bean).abroad->street = QStringLiteral("Ring"); },
         [](const TBeanPtr &bean) { KeoBFInstance()->StoreKeoElement(std::static_pointer_cast<TNewKeoElement>(bean)); },
         [](const TBeanPtr &bean) {
             // The same order as for a batch: keep the address's id, clear the entry's reference,
             // then delete the address. The entry itself stays live, so the later refusal is about
             // the address alone.
             const int abroad = static_cast<TNewKeoElement &>(*bean).abroad->Id;
             RunHere(QStringLiteral("UPDATE \"keo_element\" SET \"keo_element_abroad_id\"=NULL WHERE \"id\"=%1")
                         .arg(bean->Id));
             RunHere(QStringLiteral("DELETE FROM \"keo_element_abroad\" WHERE \"id\"=%1").arg(abroad));
         },
         QStringLiteral(R"(SELECT "city" || '|' || "street" FROM "keo_element_abroad" WHERE "id"=%1)"),
         QStringLiteral("rekord (adres za granicą wpisu karty ewidencji odpadów, id %1)")},
        {"installation type",
         [](TwoWorkstations &test) {
             // A type is saved as part of an installation, so an installation using it is inserted
             // as well. Its id is dropped, because the loader finds it by the type; what is
             // returned and tested is the type's row.
             const int type = test.Insert(QStringLiteral("INSERT INTO \"plant_type\" (\"id\", \"name\", \"custom\", "
                                                         "\"list_2008\", \"list_2010\", \"deleted\") VALUES ({id}, "
                                                         "'Kompostownia', -1, -1, 0, 0)"));
             test.Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"name\", \"department_id\", "
                                        "\"plant_type_id\", \"deleted\") VALUES ({id}, 'Instalacja', %1, %2, 0)")
                             .arg(TwoWorkstations::DepartmentId)
                             .arg(type));
             return type;
         },
         [](int id) {
             auto plant = std::make_shared<TPlant>();
             plant->Id = IdRead(QStringLiteral("SELECT \"id\" FROM \"plant\" WHERE \"plant_type_id\"=%1"), id);
             DataDao()->GetPlant(*plant);
             TPlantTypeList types;
             DataDao()->GetPlantTypeList(types);
             // The installation's editor holds the type as the type list read it.
             plant->plant_type =
                 std::make_shared<TPlantType>(*std::static_pointer_cast<TPlantType>(FromList(types, id)));
             return TBeanPtr(plant);
         },
         [](TBean &bean) { static_cast<TPlant &>(bean).plant_type->name = QStringLiteral("Kompostownia A"); },
         [](TBean &bean) { static_cast<TPlant &>(bean).plant_type->name = QStringLiteral("Kompostownia B"); },
         [](const TBeanPtr &bean) { DataDao()->SavePlant(std::static_pointer_cast<TPlant>(bean)); },
         [](const TBeanPtr &bean) {
             // Only the type is flagged as deleted; the installation that uses it stays. The save
             // that follows on the other side therefore fails on the type and names it.
             RunHere(QStringLiteral("UPDATE \"plant_type\" SET \"deleted\"=-1 WHERE \"id\"=%1")
                         .arg(static_cast<TPlant &>(*bean).plant_type->Id));
         },
         QStringLiteral(R"(SELECT "name" FROM "plant_type" WHERE "id"=%1)"),
         QStringLiteral("rekord „Kompostownia B” (typ instalacji, id %1)")},
        {"BDO company mirror's name",
         [](TwoWorkstations &test) {
             // Mirror and registration numbers are built from the id, so they differ between rows.
             // Both sides change the name, from "Eko" to "Eko-Las" there and "Eko-Pol" here, and
             // the refusal shows the name that was about to be written here.
             return test.Insert(QStringLiteral("INSERT INTO \"bdo_company\" (\"id\", \"company_id\", \"name\", "
                                               "\"registration_number\", \"deleted\") VALUES ({id}, 'C-{id}', "
                                               "'Eko', '000{id}', 0)"));
         },
         [](int id) {
             TBdoCompanyList list;
             TBdoCompanyDB().ListBdoCompanies({}, list);
             return TBeanPtr(std::make_shared<TBdoCompany>(*std::static_pointer_cast<TBdoCompany>(FromList(list, id))));
         },
         [](TBean &bean) { static_cast<TBdoCompany &>(bean).name = QStringLiteral("Eko-Las"); },
         [](TBean &bean) { static_cast<TBdoCompany &>(bean).name = QStringLiteral("Eko-Pol"); },
         [](const TBeanPtr &bean) {
             // StoreBdoCompany() is given a surrounding write transaction by its caller, unlike
             // the facade saves above, which are called bare. The refusal raised inside has to
             // pass out of this wrapper for RefusalOf() to see it.
             RunInWriteTransaction(
                 [&] { TBdoCompanyDB().StoreBdoCompany(std::static_pointer_cast<TBdoCompany>(bean)); });
         },
         [](const TBeanPtr &bean) {
             RunHere(QStringLiteral("UPDATE \"bdo_company\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(bean->Id));
         },
         QStringLiteral(R"(SELECT "name" FROM "bdo_company" WHERE "id"=%1)"),
         QStringLiteral("rekord „Eko-Pol” (firma w BDO, id %1)")},
        {"BDO KEO mirror's move to another year",
         [](TwoWorkstations &test) {
             // The markers are filled by number and not by position in the text: %4 stands first
             // but receives the last argument. The order of the arg() calls is thus department,
             // period, waste code, company.
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"bdo_keo\" (\"id\", \"number\", \"bdo_id\", "
                                               "\"company_id\", \"department_id\", \"period_id\", \"mass\", "
                                               "\"wastecode_id\", \"deleted\") VALUES ({id}, 'B/{id}', 'BK-{id}', %4, "
                                               "%1, %2, 3, %3, 0)")
                                    .arg(TwoWorkstations::DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode)
                                    .arg(TwoWorkstations::CompanyId));
         },
         [](int id) {
             const TBdoKeoList list = TBdoKeoDB().ListBdoKeo();
             return TBeanPtr(std::make_shared<TBdoKeo>(*std::static_pointer_cast<TBdoKeo>(FromList(list, id))));
         },
         // A synchronisation elsewhere stores BDO's mass; the card is moved here.
         [](TBean &bean) { static_cast<TBdoKeo &>(bean).mass = 4.5; },
         [](TBean &bean) {
             // Any period other than the current one will do as the target, so the lowest id that
             // differs is read; here the second argument of IdRead() is the period to leave out.
             // The bean gets a new period object, since the loaded one may be shared. The columns
             // go from mass 3.0 to 4.5 with the period unchanged, then to 4.5 with the other
             // period.
             auto previous = std::make_shared<TPeriod>();
             previous->Id = IdRead(QStringLiteral("SELECT MIN(\"id\") FROM \"period\" WHERE \"id\"<>%1"),
                                   WorkingContext().CurrentPeriod->Id);
             static_cast<TBdoKeo &>(bean).period = previous;
         },
         [](const TBeanPtr &bean) {
             // Writes the move alone, not the whole mirror, and needs the write transaction opened
             // here. The other side stores the full mirror, as given in the kind's last function.
             RunInWriteTransaction([&] { TBdoKeoDB().MoveBdoKeoToPeriod(static_cast<TBdoKeo &>(*bean)); });
         },
         [](const TBeanPtr &bean) {
             RunHere(QStringLiteral("UPDATE \"bdo_keo\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(bean->Id));
         },
         QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(9,1)) || '|' || "period_id" FROM "bdo_keo" WHERE "id"=%1)"),
         QStringLiteral("rekord (karta ewidencji odpadów w BDO, id %1)"),
         [](const TBeanPtr &bean) {
             RunInWriteTransaction([&] { TBdoKeoDB().StoreBdoKeo(std::static_pointer_cast<TBdoKeo>(bean)); });
         }},
    };
}

std::vector<TRecordKind> RecordKinds()
{
    // The kinds not covered by the long note above HandWrittenKinds(). The two register entries
    // work on the same table and columns but by different paths, the KEO facade and the data
    // layer, so each path's check is exercised on its own.
    return {
        {"company",
         [](TwoWorkstations &test) {
             // Serves as the plain case of the scheme. Inserted as "Gniezno|61 100", the row
             // becomes "Kalisz|61 100" by the other save. This side still holds Gniezno and enters
             // the phone 61 200; a save without a check would write "Gniezno|61 200" and lose the
             // move to Kalisz. After a new read the result is "Kalisz|61 200".
             return test.Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"longname\", "
                                               "\"city\", \"phone\", \"default\", \"deleted\") VALUES ({id}, "
                                               "'EKO-LAS', 'EKO-LAS Sp. z o.o.', 'Gniezno', '61 100', 0, 0)"));
         },
         [](int id) {
             auto company = std::make_shared<TCompany>();
             company->Id = id;
             ServiceInstance<TCompanyBF>()->LoadCompany(*company);
             return company;
         },
         [](TBean &bean) { AsCompany(bean).city = QStringLiteral("Kalisz"); },
         [](TBean &bean) { AsCompany(bean).phone = QStringLiteral("61 200"); },
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->StoreCompany(AsCompany(*bean)); },
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->DeleteCompany(AsCompany(*bean)); },
         QStringLiteral(R"(SELECT "city" || '|' || "phone" FROM "company" WHERE "id"=%1)"),
         QStringLiteral("rekord „EKO-LAS” (firma, id %1)")},
        {"contractor",
         [](TwoWorkstations &test) {
             // The city and phone are filled in because they are the two compared columns, and a
             // null in either would make the joined text null. The contractor has no departments
             // or persons, so a conflict can only lie in its own row.
             return test.Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", "
                                               "\"longname\", \"code\", \"kind\", \"city\", \"phone\", \"deleted\") "
                                               "VALUES ({id}, %1, 'TRANS-ODPAD', 'Trans-Odpad', 'T1', 0, 'Gniezno', "
                                               "'61 100', 0)")
                                    .arg(TwoWorkstations::CompanyId));
         },
         [](int id) {
             auto contrahent = std::make_shared<TContrahent>();
             contrahent->Id = id;
             ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
             return contrahent;
         },
         [](TBean &bean) { AsContrahent(bean).city = QStringLiteral("Kalisz"); },
         [](TBean &bean) { AsContrahent(bean).phone = QStringLiteral("61 200"); },
         [](const TBeanPtr &bean) {
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         },
         [](const TBeanPtr &bean) { ServiceInstance<TContrahentBF>()->DeleteContrahentIfUnused(bean->Id); },
         QStringLiteral(R"(SELECT "city" || '|' || "phone" FROM "contrahent" WHERE "id"=%1)"),
         QStringLiteral("rekord „TRANS-ODPAD” (kontrahent, id %1)")},
        EntryKind<TNewKeoElement>(
            "register entry", [](const TNewKeoElementPtr &entry) { KeoBFInstance()->LoadKeoElement(*entry); },
            [](const TNewKeoElementPtr &entry) { KeoBFInstance()->StoreKeoElement(entry); }),
        EntryKind<TKeoElement>(
            "register entry of the card screens",
            [](const TKeoElementPtr &entry) { DataDao()->LoadKeoElementDetails(entry, true); },
            [](const TKeoElementPtr &entry) { DataDao()->StoreKeoElement(entry); }),
    };
}

std::vector<TRecordKind> AllRecordKinds()
{
    // Each call builds the kinds anew. The temporary list in the loop lives until the loop ends,
    // so its elements can be moved out of it.
    std::vector<TRecordKind> kinds = RecordKinds();
    for (TRecordKind &kind : HandWrittenKinds())
        kinds.push_back(std::move(kind));
    return kinds;
}

// What the refused store raised; empty when it stored.
QString RefusalOf(const std::function<void()> &store)
{
    // ERecordChanged is caught first so that its message comes back unaltered. Another application
    // error gets a prefix and so cannot equal an expected refusal, while its text still appears in
    // the failure. Exceptions of other types are not caught here and end the test as a failure.
    try {
        store();
    } catch (const ERecordChanged &refusal) {
        return refusal.Message();
    } catch (const EAppError &other) {
        return QStringLiteral("not a refusal: ") + other.Message();
    }
    return {};
}

} // namespace

// Two officers edit the same record: the one who stores second, from what he
// read before the first one stored, is refused with the record named, and the
// first one's change stays. After reading it again he stores his change.
TEST_F(TwoWorkstations, AStoreFromAnOlderReadIsRefusedAndTheOtherChangeKept)
{
    // The kinds run one after another in one database, each on rows it inserts itself. What an
    // earlier kind left behind stays there, so a new kind must find its row by id or by a value
    // built from the id.
    for (const TRecordKind &kind : AllRecordKinds()) {
        SCOPED_TRACE(kind.name);
        const int id = kind.row(*this);
        const QString columns = kind.columns.arg(id);
        // The untouched state, taken before either side has loaded. It is needed to show that the
        // other workstation's save really wrote something.
        const QString before = Text(columns);

        At(first);
        // Both sides read before either one stores, which makes this bean outdated as soon as the
        // other save is done. Loading it later would give the current state and leave nothing to
        // refuse.
        const TBeanPtr mine = kind.load(id);
        At(second);
        const TBeanPtr theirs = kind.load(id);
        kind.changeThere(*theirs);
        (kind.storeThere ? kind.storeThere : kind.store)(theirs);
        const QString stored = Text(columns);
        // Without this, a change that was not written would go unnoticed, and the comparison after
        // the refusal would prove nothing. Being an ASSERT it ends the test, so the kinds after a
        // failing one are not run, whereas the EXPECT checks let the loop go on.
        ASSERT_NE(stored, before);

        At(first);
        kind.changeHere(*mine);
        // The full message is compared, so the record's name and the advice to read again are part
        // of what is tested. An accepted save gives an empty text and fails here as well.
        EXPECT_EQ(RefusalOf([&] { kind.store(mine); }),
                  QStringLiteral("Zmiany nie zostały zapisane: ") + kind.named.arg(id) +
                      QStringLiteral(" został zmieniony na innym stanowisku po tym, jak go tu wczytano. Wczytaj go "
                                     "ponownie i wprowadź zmianę jeszcze raz."));
        EXPECT_EQ(Text(columns), stored) << "the first change stays, nothing of the second is written";

        // Read again, the change is entered once more and stored; a second
        // save of the same editor needs no new read.
        const TBeanPtr again = kind.load(id);
        kind.changeHere(*again);
        EXPECT_EQ(RefusalOf([&] { kind.store(again); }), QString());
        // Holds both changes, or this side's value alone where both sides write one column. It has
        // to differ from what the other side stored, which shows that the save after the new read
        // was written.
        const QString both = Text(columns);
        EXPECT_NE(both, stored);
        // Setting the same value again and saving the same bean shows that a successful save
        // leaves the bean up to date with the row. If it kept the stamp of its first read, its own
        // write would look like another workstation's change and be refused. The columns then have
        // to be the same as after the first of the two saves.
        kind.changeHere(*again);
        EXPECT_EQ(RefusalOf([&] { kind.store(again); }), QString());
        EXPECT_EQ(Text(columns), both);
    }
}

// A record deleted on another workstation after it was read is refused the
// same way: the save does not write into the deleted row.
TEST_F(TwoWorkstations, AStoreOfARecordDeletedMeanwhileIsRefused)
{
    for (const TRecordKind &kind : AllRecordKinds()) {
        SCOPED_TRACE(kind.name);
        const int id = kind.row(*this);
        const QString columns = kind.columns.arg(id);
        // Kept for the rows that are only flagged: their columns stay readable and have to be the
        // same after the deletion.
        const QString before = Text(columns);

        At(first);
        const TBeanPtr mine = kind.load(id);
        At(second);
        // The second workstation loads a bean of its own for the deletion, so it acts on a current
        // read and `mine` is not touched by marks set on the deleted bean.
        kind.remove(kind.load(id));
        // A row deleted for good (no flag) reads as nothing.
        const QString removed = Text(columns);
        // Two outcomes are possible. A flagged row still gives its text, as the queries do not
        // filter on "deleted", and the deletion must not have altered it. A row removed for good
        // gives an empty text, for which there is nothing to compare.
        if (!removed.isEmpty())
            EXPECT_EQ(removed, before);

        At(first);
        kind.changeHere(*mine);
        EXPECT_EQ(RefusalOf([&] { kind.store(mine); }),
                  QStringLiteral("Zmiany nie zostały zapisane: ") + kind.named.arg(id) +
                      QStringLiteral(" został usunięty na innym stanowisku po tym, jak go tu wczytano."));
        // Covers both ways of deleting: a flagged row has kept its old values, and a row removed
        // for good has not been inserted again by the save.
        EXPECT_EQ(Text(columns), removed);
    }
}

// An editor opened again reads the record anew into the beans it holds (the
// contractor's persons keep their objects): a save from the first read is
// refused, after the new read the save holds and keeps the other change.
TEST_F(TwoWorkstations, ARecordReadAgainIntoTheSameBeansIsStoredOverTheOtherChange)
{
    const int id = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", "
                                         "\"longname\", \"code\", \"kind\", \"deleted\") VALUES ({id}, %1, 'EKO', "
                                         "'Eko', 'E1', 0, 0)")
                              .arg(CompanyId));
    // The person is a child of the contractor and is saved with it. The id returned is not needed,
    // since the test takes it from the loaded bean.
    Insert(QStringLiteral("INSERT INTO \"person\" (\"id\", \"contrahent_id\", \"name\", \"surname\", \"phone\", "
                          "\"deleted\") VALUES ({id}, %1, 'Anna', 'Lis', '100', 0)")
               .arg(id));
    // One facade object serves both workstations; At() alone decides where its reads and writes
    // go.
    TContrahentBF &contrahents = *ServiceInstance<TContrahentBF>();
    const auto load = [&] {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = id;
        contrahents.LoadContrahent(contrahent);
        return contrahent;
    };

    At(first);
    const TContrahentPtr mine = load();
    // Checked before front() is used, which is not allowed on an empty list. The 1 also shows that
    // the person was read with the contractor.
    ASSERT_EQ(mine->persons.size(), 1u);
    // A second owner of the person object. It is compared with the list after the new read, to see
    // whether the same object is still there.
    const TPersonPtr person = mine->persons.front();
    At(second);
    const TContrahentPtr theirs = load();
    theirs->persons.front()->phone = QStringLiteral("200");
    contrahents.StoreContrahent(theirs);

    // Stored from the first read, the person would lose the other change.
    At(first);
    // The person is changed here as well, so this save would overwrite the phone 200 with 300. The
    // refusal names the person and not the contractor, because the contact's row is the one
    // changed elsewhere; only the start of the message is compared.
    person->phone = QStringLiteral("300");
    EXPECT_TRUE(RefusalOf([&] { contrahents.StoreContrahent(mine); })
                    .startsWith(QStringLiteral("Zmiany nie zostały zapisane: rekord (osoba kontaktowa, id %1) został "
                                               "zmieniony na innym stanowisku")
                                    .arg(person->Id)));

    // Reads into the bean already held instead of a new one. The next two checks show what this
    // means: the list still holds the same person object, and its phone is now the stored 200, the
    // unsaved 300 having been replaced.
    contrahents.LoadContrahent(mine);
    ASSERT_EQ(mine->persons.front(), person);
    EXPECT_EQ(person->phone, QStringLiteral("200"));
    // The contractor is changed this time, yet the save covers its person too. It passes only if
    // the new read also renewed what the person's check relies on, and not just the person's
    // visible values.
    mine->city = QStringLiteral("Kalisz");
    EXPECT_EQ(RefusalOf([&] { contrahents.StoreContrahent(mine); }), QString());
    // One query over both tables: the city comes from this save and the phone from the other
    // workstation's, giving "Kalisz|200".
    EXPECT_EQ(Text(QStringLiteral("SELECT c.\"city\" || '|' || p.\"phone\" FROM \"contrahent\" c JOIN \"person\" p ON "
                                  "p.\"contrahent_id\"=c.\"id\" WHERE c.\"id\"=%1")
                       .arg(id)),
              QStringLiteral("Kalisz|200"));
}

// A card deleted from its list read before another workstation added an
// entry to it: the deletion takes every entry of the card as stored, so none
// stays live on the deleted card (its list knew only the first).
TEST_F(TwoWorkstations, ACardDeletionTakesTheEntriesAddedElsewhereSinceItsListWasRead)
{
    const int listed = EntryRow();
    // EntryRow() returns the entry's id only, so the card it made is looked up from the entry.
    const int card =
        int(first.Scalar(QStringLiteral("SELECT \"keo_id\" FROM \"keo_element\" WHERE \"id\"=%1").arg(listed)));
    At(first);
    const TKeoPtr shown = TKeoDB().LoadKeo(card);
    ASSERT_TRUE(shown);
    // A bean with nothing but the id stands for the one entry the list knew. It is added by hand
    // so that the card passed to the deletion has a list that is about to become incomplete.
    auto entry = std::make_shared<TKeoElement>();
    entry->Id = listed;
    shown->entries.push_back(entry);

    // Written directly through the second attachment, without At(), so the first workstation
    // remains the acting one. The id is 100 above the listed entry, for example 500101 beside
    // 500001, which Insert() has not handed out.
    second.Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                  "\"connected_type\", \"produced_mass\", \"deleted\") VALUES (%1, %2, 1, "
                                  "'2024-05-11', 0, 2, 0)")
                       .arg(listed + 100)
                       .arg(card));

    // The card passed in knows one entry while the database holds two. The count below asks for
    // live entries by card, so it would be 1 if the deletion went by the bean's list.
    KeoBFInstance()->DeleteKeoCard(*shown);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"deleted\" FROM \"keo\" WHERE \"id\"=%1").arg(card)), QStringLiteral("-1"));
    EXPECT_EQ(
        Text(QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" WHERE \"keo_id\"=%1 AND \"deleted\"=0").arg(card)),
        QStringLiteral("0"));
}

// A card deleted while another workstation's write of a new entry on it runs:
// the entry, committed after the deletion, is flagged once it is; and a new
// entry stored on a card deleted meanwhile is refused. No live entry stays on
// the deleted card either way.
TEST_F(TwoWorkstations, ACardDeletionRacingAnEntrysInsertionLeavesNoLiveEntry)
{
    // The card's number is filled in at each use, because the query serves both halves of the test
    // with different cards.
    const QString live = QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" WHERE \"keo_id\"=%1 AND \"deleted\"=0");
    const auto cardOf = [&](int entry) {
        return int(first.Scalar(QStringLiteral("SELECT \"keo_id\" FROM \"keo_element\" WHERE \"id\"=%1").arg(entry)));
    };

    // The other write has written its entry and commits after the deletion.
    const int card = cardOf(EntryRow());
    {
        TFbDatabase &database = second.Connection().IBDatabase1;
        // A transaction of its own on the second attachment, outside the pool, so that it can be
        // held open while the deletion runs. Until its commit the entry inserted in it is
        // invisible to other transactions.
        TFbTransaction adding(database, TFbIsolation::Snapshot);
        TFbQuery insert(database, adding);
        adding.StartTransaction();
        insert.SetSQL(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"produced_mass\", \"deleted\") VALUES (%1, %2, 1, "
                                     "'2024-05-12', 0, 2, 0)")
                          .arg(card + 200)
                          .arg(card));
        insert.ExecSQL();
        // The commit comes from a second thread because the main one is busy inside the deletion
        // at that time. The delay of 1500 milliseconds gives the deletion time to start while the
        // entry is still uncommitted. The thread touches only the open transaction, and the main
        // thread works on the first attachment.
        std::thread commitLater([&] {
            QThread::msleep(1500);
            adding.Commit();
        });
        At(first);
        const TKeoPtr shown = TKeoDB().LoadKeo(card);
        ASSERT_TRUE(shown);
        KeoBFInstance()->DeleteKeoCard(*shown);
        // The join has to come before the block ends: the thread uses `adding` by reference, and
        // destroying a std::thread that is still joinable ends the program. It also ensures that
        // the entry is committed when the count below is read, so a count of 0 means flagged and
        // not merely unseen.
        commitLater.join();
    }
    EXPECT_EQ(Text(live.arg(card)), QStringLiteral("0"));

    // The other workstation stores a new entry on the card its list still shows.
    const int listed = EntryRow();
    const int other = cardOf(listed);
    // The second workstation reads the entry while its card is still live. This gives it a bean
    // that points to the card, as an open list would, before the first workstation deletes that
    // card.
    At(second);
    auto entry = std::make_shared<TKeoElement>();
    entry->Id = listed;
    DataDao()->LoadKeoElementDetails(entry, true);
    At(first);
    const TKeoPtr shown = TKeoDB().LoadKeo(other);
    ASSERT_TRUE(shown);
    KeoBFInstance()->DeleteKeoCard(*shown);
    At(second);
    // The copy keeps the card the original was read with. Setting the id to 0 makes it a new
    // entry, and the empty stamp takes away the trace of the original's read, so the refusal must
    // come from the deleted card and not from a check of an entry row.
    auto added = std::make_shared<TKeoElement>(*entry);
    added->Id = 0;
    added->RowStamp = {};
    // RefusalOf() returns the text without a prefix only for ERecordChanged, so this also checks
    // the kind of error. The count that follows shows that the deleted card has gained no live
    // entry.
    EXPECT_EQ(RefusalOf([&] { DataDao()->StoreKeoElement(added); }),
              QStringLiteral("Wpis nie został zapisany: karta ewidencji odpadów (id %1), na której go dodano, została "
                             "usunięta na innym stanowisku. Odśwież listę kart.")
                  .arg(other));
    EXPECT_EQ(Text(live.arg(other)), QStringLiteral("0"));
}

// With one document per transfer card, a card the other workstation put on
// its document after this one offered the card is refused at the save, and
// nothing of the document is written.
TEST_F(TwoWorkstations, ATransferCardTheOtherWorkstationConfirmedMeanwhileIsRefused)
{
    // The settings are process-wide and the fixture's destructor does not reset them, which is why
    // the test ends with another CreateSettings() call.
    CreateSettings().KpoMassOnDpo = 0;
    const qint64 contractor = first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"contrahent\""));
    const qint64 wastecode = first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
    // The card gets the contractor, department and period that the later listing works with. Its
    // number appears again in the document line and in the expected message, so the three have to
    // be kept alike.
    const int card = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"date\", \"contrahent_id\", "
                                           "\"department_id\", \"period_id\", \"kpo_type\", \"receipt\", \"mass\", "
                                           "\"deleted\") VALUES ({id}, 'KPO/7/2024', '2024-02-05', %1, %2, %3, 1, -1, "
                                           "4, 0)")
                                .arg(contractor)
                                .arg(DepartmentId)
                                .arg(WorkingContext().CurrentPeriod->Id));
    // Builds a new document at each call, so the two workstations share no bean. The documents
    // differ only in their number; both carry one line for the same transfer card. The nested
    // beans get only ids, and it is the id in `kpo` that the check at the end counts by.
    const auto document = [&](const QString &number) {
        auto dpo = std::make_shared<TDpo>();
        dpo->dpo_number = number;
        auto line = std::make_shared<TDpoElement>();
        line->wastecode = std::make_shared<TWasteCode>();
        line->wastecode->Id = int(wastecode);
        line->recycling_method = std::make_shared<TRecyclingMethod>();
        line->recycling_method->Id = 4103;
        line->received_mass = 4000;
        line->kpo_number = QStringLiteral("KPO/7/2024");
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = card;
        dpo->elements = {line};
        return dpo;
    };

    // Both offer the card; the other workstation saves first.
    At(first);
    // Both workstations have to be offered the card before either one saves. If the second listing
    // came after the save, it would test the list's own filter and not the check made while
    // storing.
    ASSERT_EQ(DpoBFInstance()->ListUncoveredQuarterKpo(int(contractor), 0, 0).size(), 1u);
    At(second);
    ASSERT_EQ(DpoBFInstance()->ListUncoveredQuarterKpo(int(contractor), 0, 0).size(), 1u);
    DpoBFInstance()->StoreDpo(document(QStringLiteral("DPO/1/2024")));

    At(first);
    const TDpoPtr mine = document(QStringLiteral("DPO/2/2024"));
    QString refusal;
    // This refusal is expected as a general application error, so it is caught here by that type.
    // If nothing is thrown the text stays empty and the search below fails. Only the sentence is
    // looked for, so the message may contain more than that.
    try {
        DpoBFInstance()->StoreDpo(mine);
    } catch (const EAppError &error) {
        refusal = error.Message();
    }
    EXPECT_TRUE(refusal.contains(
        QStringLiteral("Karta przekazania odpadu <sel>KPO/7/2024</sel> została już ujęta w innym dokumencie DPO/DPR.")))
        << refusal.toStdString();
    // The header must be missing as well as the line: neither a document without its line nor a
    // second line for the card may remain. The one line found by `kpo_id` is the one the second
    // workstation stored.
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM \"dpo\" WHERE \"dpo_number\"='DPO/2/2024'")),
              QStringLiteral("0"));
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM \"dpo_element\" WHERE \"kpo_id\"=%1").arg(card)),
              QStringLiteral("1"));
    CreateSettings();
}
