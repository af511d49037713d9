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
        return {{"dpo", "dpo_number", true}, {"dpo", "dpr_number", true}, {"pack_dpo", "dpo_number", true}};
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
} // namespace

bool TDbNumberingStore::CardNumberInUse(int kind, int departmentId, int periodId, const QString &number)
{
    for (const TNumberColumn &source : NumberColumns(kind)) {
        QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"%2\"=:number AND \"deleted\"=0")
                          .arg(QLatin1StringView(source.table), QLatin1StringView(source.column));
        sql += source.perDepartment
                   ? QStringLiteral(" AND \"department_id\"=:department_id")
                   : QStringLiteral(" AND \"company_id\"=(SELECT \"company_id\" FROM \"department\" WHERE "
                                    "\"id\"=:department_id)");
        if (periodId != 0)
            sql += QStringLiteral(" AND \"period_id\"=:period_id");
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("number").SetString(number);
        q->ParamByName("department_id").SetInteger(departmentId);
        if (periodId != 0)
            q->ParamByName("period_id").SetInteger(periodId);
        q->Open();
        if (q->FieldByName("n").AsInteger() > 0)
            return true;
    }
    return false;
}
