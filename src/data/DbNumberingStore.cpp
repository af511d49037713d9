#include "DbNumberingStore.h"

#include "DataDao.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "FbQuery.h"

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

bool TDbNumberingStore::CardNumberInUse(int kind, int departmentId, int periodId, const QString &number)
{
    // Invoices are numbered per department but kept per company: a number
    // typed on an invoice of the department's company is passed over.
    if (kind == dkInvoice) {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"invoice\" WHERE \"company_id\"=(SELECT \"company_id\" "
                                 "FROM \"department\" WHERE \"id\"=:department_id) AND \"period_id\"=:period_id AND "
                                 "\"number\"=:number AND \"deleted\"=0"));
        q->ParamByName("department_id").SetInteger(departmentId);
        q->ParamByName("period_id").SetInteger(periodId);
        q->ParamByName("number").SetString(number);
        q->Open();
        return q->FieldByName("n").AsInteger() > 0;
    }
    // The table comes from this list only, never from outside text.
    const char *table = kind == dkKeo ? "keo" : kind == dkKep ? "kep" : kind == dkKezseie ? "kezseie" : nullptr;
    if (!table)
        return false;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"department_id\"=:department_id AND "
                             "\"period_id\"=:period_id AND \"number\"=:number AND \"deleted\"=0")
                  .arg(QLatin1StringView(table)));
    q->ParamByName("department_id").SetInteger(departmentId);
    q->ParamByName("period_id").SetInteger(periodId);
    q->ParamByName("number").SetString(number);
    q->Open();
    return q->FieldByName("n").AsInteger() > 0;
}
