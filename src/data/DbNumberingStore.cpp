#include "DbNumberingStore.h"

#include "DataDao.h"
#include "DataUtils.h"
#include "FbClient.h"

TCardTemplatePtr TDbNumberingStore::GetCardTemplate(const TDepartment &department, int kind)
{
    return m_dao.GetCardTemplate(department, kind);
}

TCardNumberPtr TDbNumberingStore::GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly,
                                                const QDate &date, int kind)
{
    return m_dao.GetCardNumber(department, period, monthly, date, kind);
}

bool TDbNumberingStore::AdvanceCardNumber(int counterId, int expected)
{
    bool advanced = false;
    RunInWriteTransaction(
        [&] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("UPDATE \"card_number\" SET \"actual_number\" = :next_number WHERE \"id\" = :id "
                                    "AND \"actual_number\" = :expected"));
            q.ParamByName("next_number").SetInteger(expected + 1);
            q.ParamByName("id").SetInteger(counterId);
            q.ParamByName("expected").SetInteger(expected);
            try {
                q.ExecSQL();
                advanced = q.RowsAffected() == 1;
            } catch (const EFbError &error) {
                // The other workstation's update won; nothing was changed here.
                if (!IsConcurrentUpdate(error))
                    throw;
            }
        },
        TWriteStart::BeforeGuard);
    return advanced;
}
