// The general object: the legal catalogues (waste codes, methods, equipment
// groups), report persons, the persons of a vehicle certificate, part
// numbers and the small helpers of the department and contractor screens.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDaoImplIBX.h"

#include "BeanTables.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// The decree ids of a code and of its direct sub-codes, of the given types,
// newest type first.
std::vector<int> DecreeIdsOfCode(int wastecodeId, const QString &typeCondition)
{
    // The type condition goes into the SQL as text, inside parentheses, so that a condition made
    // of several OR parts still applies together with the waste code test. Sub-codes are followed
    // one level down only: for a code 10 whose child is 11 and grandchild 12, the decrees of 10
    // and 11 are found and those of 12 are not.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT d.\"id\", d.\"decree_type\" FROM \"decree\" AS d WHERE (") + typeCondition +
              QStringLiteral(") AND (d.\"wastecode_id\" = :wastecode_id OR d.\"wastecode_id\" IN (SELECT "
                             "w.\"id\" FROM \"wastecode\" AS w WHERE w.\"parent_id\" = :wastecode_id)) ORDER BY "
                             "d.\"decree_type\" DESC, d.\"id\""));
    q->ParamByName("wastecode_id").SetInteger(wastecodeId);
    q->Open();
    std::vector<int> ids;
    for (; !q->Eof(); q->Next())
        ids.push_back(q->FieldByName("id").AsInteger());
    return ids;
}

} // namespace

// ================================================================ catalogues

void TDataDaoImplIBX::GetWasteCodes(TWasteCodeList &result)
{
    result.clear();
    // A level-2 code comes only when it has a hidden product. Levels below 2 and level 3 come with
    // or without one, which is why the product is joined with a LEFT JOIN.
    TPooledQuery q;
    // Only the hidden product of a code is joined: a chapter, group or
    // sub-code that ordinary products name comes once, like every code.
    q->SetSQL(
        QStringLiteral("SELECT ws.*, prod.\"id\" AS prod_id FROM \"wastecode\" AS ws LEFT JOIN \"product\" AS prod ON "
                       "prod.\"wastecode_id\" = ws.\"id\" AND prod.\"is_hidden\" = -1 WHERE prod.\"id\" IS NOT NULL OR "
                       "ws.\"level\" < 2 OR ws.\"level\" = 3 ORDER BY ws.\"code\", ws.\"id\", prod.\"id\""));
    q->Open();
    // The join repeats a code that has several hidden products. The rows of one code are sorted by
    // product id, so the first one wins: with hidden products 7 and 9 the code is listed once,
    // with product 7.
    QSet<int> seen;
    for (; !q->Eof(); q->Next()) {
        auto code = std::make_shared<TWasteCode>();
        WasteCodeTable().Read(*q, *code);
        if (seen.contains(code->Id))
            continue;
        seen.insert(code->Id);
        if (code->level == 2 || code->level == 3) {
            // The product is built from the joined id alone, without reading its own row. The code
            // and the product point at each other, so a screen can start from either one.
            auto product = std::make_shared<TProduct>();
            product->Id = q->FieldByName("prod_id").AsInteger();
            product->wastecode = code;
            product->is_hidden = true;
            product->product_type = 1;
            code->product = product;
        }
        result.push_back(code);
    }
}

// Works in two stages: first the ids are read with queries of their own, then they are turned into
// shared beans. The lists of the code are replaced only after all the id reads have succeeded, so
// a failing read leaves the old ones in place.
void TDataDaoImplIBX::LoadWasteCodeDecrees(TWasteCode &code)
{
    const bool allowPpu = GetAllowPpu();
    const bool allowLossStatus = GetAllowLossStatus();
    // The recovery list has five fixed types, and the two settings add types 8 and 9. With PPU
    // allowed and loss status not, the condition reads "IN (0, 4, 5, 6, 7) OR = 8", and decrees of
    // type 8 come first because the ids are read by descending type.
    QString recoveryTypes = QStringLiteral("d.\"decree_type\" IN (0, 4, 5, 6, 7)");
    if (allowPpu)
        recoveryTypes += QStringLiteral(" OR d.\"decree_type\" = 8");
    if (allowLossStatus)
        recoveryTypes += QStringLiteral(" OR d.\"decree_type\" = 9");
    const std::vector<int> type1 = DecreeIdsOfCode(code.Id, QStringLiteral("d.\"decree_type\" = 1"));
    const std::vector<int> recovery = DecreeIdsOfCode(code.Id, recoveryTypes);
    const std::vector<int> listed = DecreeIdsOfCode(code.Id, QStringLiteral("d.\"decree_type\" IN (2, 3)"));
    std::vector<int> subCodes;
    if (code.level == 2) {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"wastecode\" WHERE \"parent_id\" = :wastecode_id ORDER BY "
                                 "\"id\""));
        q->ParamByName("wastecode_id").SetInteger(code.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            subCodes.push_back(q->FieldByName("id").AsInteger());
    }
    // The lookups run after the reads: a lookup may reload the decrees.
    const auto decrees = [this](const std::vector<int> &ids) {
        TDecreeList list;
        // The order of the ids is kept. An id that LookupDecree cannot find is left out, so a list
        // can be shorter than the ids read for it.
        for (int id : ids)
            if (auto decree = LookupDecree(id))
                list.push_back(decree);
        return list;
    };
    code.rd_decrees_1 = decrees(type1);
    code.rd_decrees_2 = decrees(recovery);
    code.list_decrees = decrees(listed);
    if (code.level == 2) {
        // Only a level-2 code has its sub-codes rebuilt; on other levels the list stays untouched.
        // Clearing first keeps a second load from listing each sub-code twice.
        code.sub_codes.clear();
        for (int id : subCodes)
            if (auto subCode = CachedWasteCode(id))
                code.sub_codes.push_back(subCode);
    }
    // Set last, so an exception on the way does not leave the code marked as loaded with half of
    // its lists.
    code.Loaded = true;
}

namespace {
// Every method of one of the two tables, which share their columns.
template <typename T>
void ReadProcessingMethods(const TBeanTable<TProcessingMethod> &table, std::vector<std::shared_ptr<T>> &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(" ORDER BY \"id\""));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // The table describes the common base TProcessingMethod, so T has to derive from it.
        // Creating a T here gives each list its own bean type while the column mapping is shared.
        auto method = std::make_shared<T>();
        table.Read(*q, *method);
        result.push_back(method);
    }
}
} // namespace

void TDataDaoImplIBX::GetRecyclingMethods(TRecyclingMethodList &result)
{
    ReadProcessingMethods(RecyclingMethodTable(), result);
}

void TDataDaoImplIBX::GetDisposalMethods(TDisposalMethodList &result)
{
    ReadProcessingMethods(DisposalMethodTable(), result);
}

void TDataDaoImplIBX::GetZseieCategories(TZseieList &result)
{
    result.clear();
    // The CASE gives a parent and its children the same sort key, the parent's id. With parents 10
    // and 20, child 21 of 10 and child 22 of 20, all of one type, the order is 10, 21, 20, 22.
    // This needs a child to have the type of its parent and a higher id than it.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"zseie\" ORDER BY \"zseie_type\" DESC, CASE WHEN \"parent_id\" IS NULL "
                             "THEN \"id\" ELSE \"parent_id\" END, \"id\""));
    q->Open();
    ZseieTable().ReadAll(*q, result);
    // Each parent comes directly before its children.
    TZseiePtr group;
    // The parent is taken from the row order and not searched by parent_id, so the loop depends on
    // the ORDER BY above. The link is set before the row itself may become the current group, so a
    // row is never made its own parent.
    for (const TZseiePtr &zseie : result) {
        zseie->parent = zseie->parent_id > 0 ? group : nullptr;
        if (zseie->level == 0)
            group = zseie;
    }
}

// ================================================================ report persons

void TDataDaoImplIBX::GetReportPersons(int departmentId, TReportPersonList &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(ReportPersonTable().SelectSql() +
              QStringLiteral(" WHERE \"deleted\" = 0 AND \"department_id\" = :dep_id ORDER BY \"id\""));
    q->ParamByName("dep_id").SetInteger(departmentId);
    q->Open();
    // Persons of a department that is not cached are still returned; only the shared department
    // bean is not set on them.
    ReportPersonTable().ReadAll(*q, result);
    // The department is the cached one where it is cached.
    if (auto department = FindCachedDepartment(departmentId))
        for (const auto &person : result)
            person->department = department;
}

void TDataDaoImplIBX::LoadReportPerson(TReportPerson &person)
{
    // There is no test of the deleted flag, so a person deleted since the list was read can still
    // be loaded, for example to be shown on an open screen.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"report_name\", \"report_surname\", \"report_phone\", \"report_fax\", "
                             "\"report_email\" FROM \"report_person\" WHERE \"id\" = :id"));
    q->ParamByName("id").SetInteger(person.Id);
    q->Open();
    if (!q->Eof())
        ReportPersonTable().Read(*q, person);
    // Set even when the row was not found; the person then keeps the values it came with.
    person.Loaded = true;
}

void TDataDaoImplIBX::SaveReportPerson(const TReportPersonPtr &person)
{
    TFbQuery &q = *m_updateQuery;
    // An id of 0 or below marks a person not stored yet, which is inserted; any other id updates
    // the existing row.
    RunInWriteTransaction(
        [&] {
            if (person->Id <= 0)
                InsertBean(ReportPersonTable(), q, person);
            else
                UpdateBean(ReportPersonTable(), q, *person);
        },
        TWriteStart::BeforeGuard);
    // Reached only when the write has returned normally. A write that throws leaves the person
    // marked as modified, so the change is still known to be unsaved.
    person->Modified = false;
}

void TDataDaoImplIBX::DeleteReportPerson(const TReportPerson &person)
{
    DeleteByFlag("report_person", person.Id);
}

// SQL cannot bind a table name as a parameter, so the name goes into the text while the id is
// bound. The row stays in the table and drops out of the reads that ask for deleted = 0. The
// condition tests the id alone, so deleting a row that is already flagged succeeds again.
void TDataDaoImplIBX::DeleteByFlag(const char *table, int id)
{
    TFbQuery &q = *m_updateQuery;
    // A facade's write (a transfer card deleted with its entry) takes it in.
    RunInRunningOrOwnWrite([&] {
        // The table's name is the caller's own text, never outside input.
        q.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"deleted\" = -1 WHERE \"id\" = :id").arg(QLatin1String(table)));
        q.ParamByName("id").SetInteger(id);
        ExecSQLExpectingRow(q);
    });
}

// ================================================================ dismantling data

void TDataDaoImplIBX::GetZKepShredderData(TZKepShredderDataList &result)
{
    result.clear();
    const TWorkingContext &context = WorkingContext();
    // The department and period come from the working context and not from parameters. Without
    // either of them the result is an empty list, not an error.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return;
    // The rows are collected first and the query is given back at the end of the block, because
    // LookupContrahent may reload the contractors with a query of its own.
    std::vector<std::pair<int, double>> rows;
    {
        TPooledQuery q;
        // The masses are summed per contractor of the transfer card: entries of 120 and 80 for one
        // contractor give a single row of 200. A vehicle card without matching entries adds only
        // NULL, and the HAVING condition drops a group whose sum is NULL or 0. Entries without a
        // transfer card gather in one row with no contractor id.
        q->SetSQL(QStringLiteral(
            "SELECT kpo.\"contrahent_id\", SUM(km.\"given_mass\") AS \"given_mass\" FROM \"kep\" AS kep LEFT JOIN "
            "\"kep_managed\" AS km ON km.\"kep_id\" = kep.\"id\" AND km.\"type\" = 8 AND km.\"deleted\" = 0 AND "
            "km.\"processing_type\" = 0 AND km.\"recycling_type\" = 3 LEFT JOIN \"kpo\" AS kpo ON km.\"kpo_id\" = "
            "kpo.\"id\" WHERE kep.\"department_id\" = :department_id AND kep.\"period_id\" = :period_id AND "
            "kep.\"deleted\" = 0 GROUP BY kpo.\"contrahent_id\" HAVING SUM(km.\"given_mass\") > 0 ORDER BY "
            "kpo.\"contrahent_id\""));
        q->ParamByName("department_id").SetInteger(context.CurrentDepartment->Id);
        q->ParamByName("period_id").SetInteger(context.CurrentPeriod->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.emplace_back(q->FieldByName("contrahent_id").AsInteger(), q->FieldByName("given_mass").AsDouble());
    }
    int position = 0;
    for (const auto &[contrahentId, mass] : rows) {
        auto data = std::make_shared<TZKepShredderData>();
        // A running number from 1 in the order of the rows, not the id of any database row.
        data->Id = ++position;
        data->contrahent = LookupContrahent(contrahentId);
        data->Mass = mass;
        result.push_back(data);
    }
}

void TDataDaoImplIBX::StoreCarPerson(const TCarPersonPtr &person)
{
    TFbQuery &q = *m_updateQuery;
    // Joins the vehicle's write when it stores its persons.
    RunInRunningOrOwnWrite([&] {
        // The deletion uses a plain ExecSQL, so a person that has no row yet, such as one added
        // and removed before saving, passes without an error. The update below insists on finding
        // its row.
        if (person->Deleted) {
            q.SetSQL(QStringLiteral("UPDATE \"car_person\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(person->Id);
            q.ExecSQL();
            return;
        }
        // Only the statement's parameters are cleared; the bean in memory keeps its texts. It must
        // run after Bind, which would otherwise fill the three parameters again.
        const auto clearOtherSide = [&] {
            // Either the contractor or the texts: the other side is NULL, so
            // a person switched between them keeps nothing of the old one.
            if (person->contrahent)
                for (const char *text : {"name", "address", "nationality"})
                    q.ParamByName(QLatin1StringView(text)).SetNull();
        };
        if (person->Id > 0) {
            q.SetSQL(CarPersonTable().UpdateSql());
            CarPersonTable().Bind(q, *person);
            clearOtherSide();
            ExecSQLExpectingRow(q);
        } else {
            // The id has to be assigned before Bind copies the bean's values into the parameters
            // of the insert.
            AssignNewId(person);
            q.SetSQL(CarPersonTable().InsertSql());
            CarPersonTable().Bind(q, *person);
            clearOtherSide();
            q.ExecSQL();
        }
    });
    person->Modified = false;
}

// ================================================================ helpers

QString TDataDaoImplIBX::GetNextContrahentCode(const TCompany &company)
{
    // When contractors are shared, the codes form one series for all companies; otherwise each
    // company has its own. The SQL contains the company_id parameter only in the second case, so
    // it is bound under the same condition. Codes of deleted contractors do not count and can be
    // given out again.
    const bool shared = GetMultiContrah();
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT c.\"code\" FROM \"contrahent\" AS c WHERE c.\"deleted\" = 0 AND ") +
              (shared ? QString() : QStringLiteral("c.\"company_id\" = :company_id AND ")) +
              QStringLiteral("c.\"code\" <> '' ORDER BY c.\"code\""));
    if (!shared)
        q->ParamByName("company_id").SetInteger(company.Id);
    q->Open();
    // The codes are texts, so their sort order is no help in finding the largest number: "100000"
    // sorts before "99999". Each code is therefore converted and compared. The 64-bit type keeps
    // the +1 below from overflowing when a code holds the largest int.
    qint64 largest = 0;
    for (; !q->Eof(); q->Next()) {
        bool ok = false;
        // A code that is no whole number counts as 0.
        const int value = q->FieldByName("code").AsString().toInt(&ok);
        if (ok)
            largest = std::max<qint64>(largest, value);
    }
    // Five digits is the minimum width, not a limit. Codes "00007", "A12" and "12" give "00013",
    // no codes at all give "00001", and "99999" is followed by "100000".
    return QStringLiteral("%1").arg(largest + 1, 5, 10, QLatin1Char('0'));
}

bool TDataDaoImplIBX::DepartmentHasKep(const TDepartment &department)
{
    // One row is enough for the answer, so the query stops at the first live card, and being at
    // the end right after Open means there is none.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"kep\" WHERE \"department_id\" = :department_id AND "
                             "\"deleted\" = 0"));
    q->ParamByName("department_id").SetInteger(department.Id);
    q->Open();
    return !q->Eof();
}

bool TDataDaoImplIBX::DepartmentHasCommuneInfo(const TDepartment &department)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"commune_info\" WHERE \"department_id\" = :department_id "
                             "AND \"deleted\" = 0"));
    q->ParamByName("department_id").SetInteger(department.Id);
    q->Open();
    return !q->Eof();
}

void TDataDaoImplIBX::GetKposOfType(const TDepartment &department, const TPeriod &period, TKpoList &result)
{
    // Holds one row between the read and the lookups: the reference ids as plain numbers and the
    // other columns in a scratch card that never reaches the result.
    struct TRow
    {
        int id, wastecode, contrahent, receiver, producer;
        TKpo values;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kpo\" WHERE \"department_id\" = :department_id AND \"period_id\" = "
                                 ":period_id AND \"deleted\" = 0 AND \"kpo_type\" = 2 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // The ids are filled by position, so their order must follow the fields of TRow. They
            // are all ints, and the compiler would not notice two of them swapped.
            TRow row{q->FieldByName("id").AsInteger(),
                     q->FieldByName("wastecode_id").AsInteger(),
                     q->FieldByName("contrahent_id").AsInteger(),
                     q->FieldByName("receiver_id").AsInteger(),
                     q->FieldByName("producer_id").AsInteger(),
                     {}};
            TKpo &v = row.values;
            v.number = q->FieldByName("number").AsString();
            v.own_number = q->FieldByName("own_number").AsString();
            v.mass = q->FieldByName("mass").AsDouble();
            v.dry_mass = q->FieldByName("dry_mass").AsDouble();
            v.monthly = q->FieldByName("monthly").AsBoolean();
            v.month = q->FieldByName("month").AsString();
            v.date = q->FieldByName("date").AsDateTime();
            v.kpo_type = q->FieldByName("kpo_type").AsInteger();
            v.commited = q->FieldByName("commited").AsBoolean();
            rows.push_back(std::move(row));
        }
    }
    // Cards already cached are refilled in place, so screens holding them stay valid.
    QHash<int, TKpoPtr> cached;
    // Indexed by id once, so each row finds its card without walking the cached list again.
    for (const auto &kpo : CachedList<TKpo>(clkCarrierKpos))
        cached.insert(kpo->Id, kpo);
    TKpoList list;
    for (const TRow &row : rows) {
        // An id that is not cached gives a null pointer, and a new card is made below. That card
        // goes into the result only; the cached list is not changed here.
        TKpoPtr kpo = cached.value(row.id);
        if (!kpo) {
            kpo = std::make_shared<TKpo>();
            kpo->Id = row.id;
        }
        kpo->number = row.values.number;
        kpo->own_number = row.values.own_number;
        kpo->wastecode = CachedWasteCode(row.wastecode);
        kpo->mass = row.values.mass;
        kpo->dry_mass = row.values.dry_mass;
        kpo->monthly = row.values.monthly;
        kpo->month = row.values.month;
        kpo->date = row.values.date;
        kpo->kpo_type = row.values.kpo_type;
        kpo->commited = row.values.commited;
        // An id of 0 stands for no contractor. Null is assigned explicitly, so a refilled card
        // loses a contractor that its row no longer names.
        kpo->contrahent = row.contrahent > 0 ? LookupContrahent(row.contrahent) : nullptr;
        kpo->receiver = row.receiver > 0 ? LookupContrahent(row.receiver) : nullptr;
        kpo->producer = row.producer > 0 ? LookupContrahent(row.producer) : nullptr;
        list.push_back(kpo);
    }
    // The result is replaced only at the end. A failing read or lookup leaves the caller's list as
    // it was, and the caller may even pass the cached list that was searched above.
    result = std::move(list);
}

int TDataDaoImplIBX::PeriodIdByName(const QString &periodName)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT p.\"id\" AS period_id FROM \"period\" AS p WHERE p.\"period_name\" = "
                             ":period_name ORDER BY p.\"id\""));
    q->ParamByName("period_name").SetString(periodName);
    q->Open();
    // When several periods share the name, the one with the lowest id is taken. An unknown name
    // gives 0.
    return q->Eof() ? 0 : q->FieldByName("period_id").AsInteger();
}

TPeriodPtr TDataDaoImplIBX::GetPeriodByName(const QString &periodName)
{
    // The answer is a new bean with only its name and id set, not the cached period. It is never
    // null: for an unknown name its Id is 0, and that is what a caller has to test.
    auto period = std::make_shared<TPeriod>();
    period->period_name = periodName;
    period->Id = PeriodIdByName(periodName);
    return period;
}

bool TDataDaoImplIBX::CountPersonUses(const TPerson &person)
{
    // Each statement must name its parameter :person_id, since the same value is bound by that
    // name. Documents of a deleted department do not count as a use; invoices are judged by their
    // own deleted flag alone.
    return !AnyCounted(
        {
            "SELECT COUNT(*) AS n FROM \"dpu\" AS d JOIN \"department\" AS dep ON d.\"department_id\" = dep.\"id\" "
            "WHERE d.\"person_id\" = :person_id AND d.\"deleted\" = 0 AND dep.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"waste_moving\" AS wm JOIN \"department\" AS dep ON wm.\"department_id\" = "
            "dep.\"id\" WHERE (wm.\"organizer_person_id\" = :person_id OR wm.\"importer_person_id\" = :person_id OR "
            "wm.\"producer_person_id\" = :person_id OR wm.\"receiver_person_id\" = :person_id OR "
            "wm.\"own_transport_person_id\" = :person_id) AND wm.\"deleted\" = 0 AND dep.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"waste_moving_to_contrahent\" AS wc JOIN \"waste_moving\" AS wm ON "
            "wc.\"waste_moving_id\" = wm.\"id\" JOIN \"department\" AS dep ON wm.\"department_id\" = dep.\"id\" "
            "WHERE wc.\"person_id\" = :person_id AND wm.\"deleted\" = 0 AND dep.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"dpo\" AS d JOIN \"department\" AS dep ON d.\"department_id\" = dep.\"id\" "
            "WHERE d.\"person_id\" = :person_id AND d.\"deleted\" = 0 AND dep.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"communal_report\" AS cr JOIN \"department\" AS dep ON cr.\"department_id\" "
            "= dep.\"id\" WHERE cr.\"person_id\" = :person_id AND cr.\"deleted\" = 0 AND dep.\"deleted\" = 0",
            "SELECT COUNT(*) AS n FROM \"invoice\" WHERE \"person_id\" = :person_id AND \"deleted\" = 0",
        },
        QLatin1StringView("person_id"), person.Id);
}

// ================================================================ part numbers

void TDataDaoImplIBX::GetPartNrs(const TDepartment &department, const TPeriod &period, TPartNrList &result)
{
    TPartNrList rows;
    {
        TPooledQuery q;
        q->SetSQL(PartNrTable().SelectSql() + QStringLiteral(" WHERE \"department_id\" = :department_id AND "
                                                             "\"period_id\" = :period_id ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        PartNrTable().ReadAll(*q, rows);
    }
    // The part numbers already cached are refilled in place. The list sets
    // neither department nor period: the caller knows them.
    TPartNrList list = ReuseCachedBeans(rows, CachedList<TPartNr>(clkPartNrs));
    // ReuseCachedBeans answers one bean per row in the same order, so list[i] belongs to rows[i].
    // Name and date are copied over because a cached bean may still hold older values.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list[i]->name = rows[i]->name;
        list[i]->date = rows[i]->date;
    }
    result = std::move(list);
}

void TDataDaoImplIBX::GetPartNrPage(const TDepartment &department, const TPeriod &period, int pageSize, int pageIndex,
                                    const QDateTime &date, TPartNrList &result)
{
    result.clear();
    // A negative index pages forwards in time from the date.
    const bool forwards = pageIndex < 0;
    // Turns the negative indexes into pages counted from 0: -1 becomes 0 and -2 becomes 1. With a
    // page size of 20, index 2 skips 40 rows back in time, and index -2 skips 20 rows forwards.
    const int index = forwards ? -pageIndex - 1 : pageIndex;
    // A negative page size becomes 0, which gives an empty page instead of an invalid statement.
    const int size = std::max(pageSize, 0);
    std::vector<int> ids;
    {
        TPooledQuery q;
        // Backwards takes dates up to and including the given one, forwards only later ones, so a
        // part number dated exactly then is not on both sides. The test on ke.deleted also drops
        // part numbers without any entry, and the grouping lists one with several entries once.
        // The id breaks ties between equal dates, so pages neither repeat nor miss a row. The
        // skipped count is multiplied in 64 bits to avoid an overflow.
        q->SetSQL(QStringLiteral("SELECT FIRST %1 SKIP %2 pn.\"id\", pn.\"date\" FROM \"part_nr\" AS pn LEFT JOIN "
                                 "\"keo_element\" AS ke ON ke.\"part_nr_id\" = pn.\"id\" WHERE pn.\"department_id\" = "
                                 ":department_id AND pn.\"period_id\" = :period_id AND ke.\"deleted\" = 0 AND "
                                 "pn.\"date\" %3 :date GROUP BY pn.\"id\", pn.\"date\" ORDER BY pn.\"date\" %4, "
                                 "pn.\"id\" %4")
                      .arg(size)
                      .arg(qint64(size) * index)
                      .arg(forwards ? QStringLiteral(">") : QStringLiteral("<="),
                           forwards ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->ParamByName("date").SetDateTime(date);
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("id").AsInteger());
    }
    // Runs after the query is given back, as a lookup may reload the part numbers. Each id adds
    // one bean, so the page keeps its length and order.
    for (int id : ids)
        result.push_back(LookupPartNr(id));
}

void TDataDaoImplIBX::InsertPartNr(const TPartNrPtr &partNr)
{
    TFbQuery &q = *m_updateQuery;
    RunInRunningOrOwnWrite([&] {
        // The insert comes first: if it throws, the cached list has not been touched.
        InsertBean(PartNrTable(), q, partNr);
        AppendBean(CachedList<TPartNr>(clkPartNrs), partNr);
        // When this joins a running write, the rollback can come long after this method has
        // returned. The handler therefore captures its own copy of the pointer and not a reference
        // to the parameter.
        OnWriteRollback([partNr] { std::erase(CachedList<TPartNr>(clkPartNrs), partNr); });
    });
}

void TDataDaoImplIBX::UpdatePartNr(const TPartNr &partNr)
{
    TFbQuery &q = *m_updateQuery;
    // The bean is only read and the cached list stays as it is, so unlike InsertPartNr there is
    // nothing in memory to undo on a rollback.
    RunInRunningOrOwnWrite([&] { UpdateBean(PartNrTable(), q, partNr); });
}
