#include "DbNumberingStore.h"

#include "DataDao.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "FbQuery.h"

#include <vector>

TCardTemplatePtr TDbNumberingStore::GetCardTemplate(const TDepartment &department, int kind)
{
    return m_dao.GetCardTemplate(department, kind);
}

TCardNumberPtr TDbNumberingStore::GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                                const QDate &date, int kind)
{
    return m_dao.GetCardNumber(department, period, monthly, date, kind);
}

std::optional<int> TDbNumberingStore::TakeCardNumber(int counterId)
{
    // Not the snapshot write transaction: a snapshot cannot update a row that
    // another workstation changed after it started, however long it waits.
    // Read committed with a wait: the row lock waits for the other
    // workstation's take to end and then locks the value it committed (a bare
    // UPDATE would fail with an update conflict there instead).
    TFbDatabase &database = UpdateQuery()->Database();
    TFbTransaction transaction(database, TFbIsolation::ReadCommittedWaiting);
    transaction.LockTimeout = kLockTimeoutSeconds;
    TFbQuery q(database, transaction);
    std::optional<int> taken;
    try {
        transaction.StartTransaction();
        q.SetSQL(QStringLiteral("SELECT \"id\" FROM \"card_number\" WHERE \"id\" = :id WITH LOCK"));
        q.ParamByName("id").SetInteger(counterId);
        q.Open();
        const bool exists = !q.Eof();
        q.Close();
        if (exists) {
            q.SetSQL(QStringLiteral("UPDATE \"card_number\" SET \"actual_number\" = COALESCE(\"actual_number\", 1) + 1 "
                                    "WHERE \"id\" = :id RETURNING \"actual_number\""));
            q.ParamByName("id").SetInteger(counterId);
            q.ExecSQL();
            taken = q.FieldByName("actual_number").AsInteger() - 1;
            q.Close();
        }
        transaction.Commit();
    } catch (const std::exception &error) {
        q.Close();
        transaction.Rollback();
        throw EAppError(WriteErrorText(ErrorText(error), 0));
    }
    return taken;
}

namespace {
// Where the documents of a numbering kind keep their numbers. Kinds that
// write one column are one series: a number one of them carries is taken
// for all of them (complete and incomplete vehicles, issued, received and
// transport KPO). The names come from this list only, never from outside text.
struct TNumberColumn
{
    const char *table;
    const char *column;
    bool perDepartment;
    // Documents received from others carry their issuers' numbers: the
    // automatic numbers pass them over, a typed number may equal one.
    bool received = false;
};

std::vector<TNumberColumn> NumberColumns(int kind)
{
    switch (kind) {
    case dkKeo:
        return {{"keo", "number", true}, {"bdo_keo", "number", true}};
    case dkKpo:
    case dkKpoReceipt:
    case dkKpoTransport:
        return {{"kpo", "number", true}};
    case dkKpoInternal:
        return {{"kpo", "own_number", true}};
    case dkFpomUntil2013:
    case dkFpomFrom2014:
        return {{"fpom", "number", true}};
    case dkKep:
        return {{"kep", "number", true}};
    case dkKekos:
        return {{"kekos", "number", true}};
    case dkOzb:
        return {{"ozb", "number", true}};
    case dkKezseie:
        return {{"kezseie", "number", true}, {"bdo_kez", "number", true}};
    case dkCompleteCarCertificate:
    case dkIncompleteCarCertificate:
        return {{"car", "doc_number", true}};
    case dkInvoice:
        // Invoices keep the firm, not the department: their numbers are the firm's.
        return {{"invoice", "number", false}};
    case dkDpu:
        return {{"dpu", "dpu_number", true}};
    case dkAnnex7:
        return {{"waste_moving", "number", true}};
    case dkDpo:
        return {{"dpo", "dpo_number", true}, {"dpo", "dpr_number", true}, {"pack_dpo", "dpo_number", true, true}};
    case dkPszokReceipt:
        return {{"pszok_collect", "number", true}};
    case dkContainerOrder:
        return {{"ct_mt_container_order", "number", true}};
    case dkContainerWaybill:
        return {{"ct_mt_container_waybill", "number", true}};
    default:
        return {};
    }
}

// The firm of a department: the scope of the invoices' numbers.
int CompanyOfDepartment(TFbQuery &q, int departmentId)
{
    q.SetSQL(QStringLiteral("SELECT \"company_id\" FROM \"department\" WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(departmentId);
    q.Open();
    const int company = q.Eof() ? 0 : q.FieldByName("company_id").AsInteger();
    q.Close();
    return company;
}
} // namespace

QString DocumentNumberKeySql(const QString &expression)
{
    return QStringLiteral("UPPER(TRIM(REPLACE(REPLACE(REPLACE(%1, ASCII_CHAR(13), ' '), ASCII_CHAR(10), ' '), "
                          "ASCII_CHAR(9), ' ')))")
        .arg(expression);
}

bool TDbNumberingStore::CardNumberInUse(int kind, int departmentId, int periodId, const QString &number, int exceptId,
                                        bool typed)
{
    for (const TNumberColumn &source : NumberColumns(kind)) {
        if (typed && source.received)
            continue;
        QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE %2=%3 AND \"deleted\"=0")
                          .arg(QLatin1StringView(source.table),
                               DocumentNumberKeySql(QStringLiteral("\"%1\"").arg(QLatin1StringView(source.column))),
                               DocumentNumberKeySql(QStringLiteral("CAST(:number AS VARCHAR(255))")));
        sql += source.perDepartment
                   ? QStringLiteral(" AND \"department_id\"=:department_id")
                   : QStringLiteral(" AND \"company_id\"=(SELECT \"company_id\" FROM \"department\" WHERE "
                                    "\"id\"=:department_id)");
        if (periodId != 0)
            sql += QStringLiteral(" AND \"period_id\"=:period_id");
        if (exceptId != 0)
            sql += QStringLiteral(" AND \"id\"<>:except_id");
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("number").SetString(number.left(255));
        q->ParamByName("department_id").SetInteger(departmentId);
        if (periodId != 0)
            q->ParamByName("period_id").SetInteger(periodId);
        if (exceptId != 0)
            q->ParamByName("except_id").SetInteger(exceptId);
        q->Open();
        if (q->FieldByName("n").AsInteger() > 0)
            return true;
    }
    return false;
}

bool TDbNumberingStore::ReserveNumber(int kind, int departmentId, int counterId, const QString &number)
{
    // Its own transaction, committed at once, that waits for another
    // workstation's record of the same number to end: the unique index over
    // series, scope and number lets one of them have it.
    TFbDatabase &database = UpdateQuery()->Database();
    TFbTransaction transaction(database, TFbIsolation::ReadCommittedWaiting);
    transaction.LockTimeout = kLockTimeoutSeconds;
    TFbQuery q(database, transaction);
    bool reserved = true;
    try {
        transaction.StartTransaction();
        const int scope = kind == dkInvoice ? CompanyOfDepartment(q, departmentId) : departmentId;
        const QString key = DocumentNumberKey(number).left(255);
        try {
            q.SetSQL(QStringLiteral("INSERT INTO \"card_number_issued\" (\"id\", \"series\", \"scope_id\", "
                                    "\"number_key\", \"card_number_id\") VALUES (gen_id(\"GUID\", 1), :series, "
                                    ":scope_id, :number_key, :card_number_id)"));
            q.ParamByName("series").SetInteger(NumberingSeries(kind));
            q.ParamByName("scope_id").SetInteger(scope);
            q.ParamByName("number_key").SetString(key);
            q.ParamByName("card_number_id").SetInteger(counterId);
            q.ExecSQL();
        } catch (const EFbError &error) {
            if (!IsDuplicateKey(error))
                throw;
            q.Close();
            q.SetSQL(QStringLiteral("SELECT \"card_number_id\" FROM \"card_number_issued\" WHERE \"series\"=:series "
                                    "AND \"scope_id\"=:scope_id AND \"number_key\"=:number_key"));
            q.ParamByName("series").SetInteger(NumberingSeries(kind));
            q.ParamByName("scope_id").SetInteger(scope);
            q.ParamByName("number_key").SetString(key);
            q.Open();
            reserved = !q.Eof() && q.FieldByName("card_number_id").AsInteger() == counterId;
        }
        q.Close();
        transaction.Commit();
    } catch (const std::exception &error) {
        q.Close();
        transaction.Rollback();
        throw EAppError(WriteErrorText(ErrorText(error), 0));
    }
    return reserved;
}
