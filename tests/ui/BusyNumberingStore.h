#pragma once

// Numbering as another workstation races it: the screens' tests of a number
// taken meanwhile.
#include "DataDao.h"
#include "DbNumberingStore.h"
#include "DocumentNumberUnit.h"

#include <QStringList>
#include <functional>
#include <memory>

// The number the next take of the counter of this kind gives another
// workstation first: the commit of the proposal then takes a fresh one.
class TBusyNumberingStore : public TNumberingStore
{
public:
    TBusyNumberingStore(std::shared_ptr<TNumberingStore> inner, std::function<void(int)> before)
        : m_inner(std::move(inner)), m_before(std::move(before))
    {}
    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) override
    {
        return m_inner->GetCardTemplate(department, kind);
    }
    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind) override
    {
        return m_inner->GetCardNumber(department, period, monthly, date, kind);
    }
    std::optional<int> TakeCardNumber(int counterId) override
    {
        m_before(counterId);
        return m_inner->TakeCardNumber(counterId);
    }
    bool CardNumberInUse(int kind, int departmentId, int periodId, const QString &number, int exceptId,
                         bool typed) override
    {
        return m_inner->CardNumberInUse(kind, departmentId, periodId, number, exceptId, typed);
    }
    bool ReserveNumber(int kind, int departmentId, int counterId, const QString &number) override
    {
        return m_inner->ReserveNumber(kind, departmentId, counterId, number);
    }

private:
    std::shared_ptr<TNumberingStore> m_inner;
    std::function<void(int)> m_before;
};

// From now on, each take of a counter is preceded by another workstation's
// take of the same counter (`execute` runs the statements on the test's
// database).
inline void AnotherWorkstationNumbersFirstIn(const std::function<void(const QStringList &)> &execute)
{
    SetNumberingStore(
        std::make_shared<TBusyNumberingStore>(std::make_shared<TDbNumberingStore>(*DataDao()), [execute](int id) {
            execute({QStringLiteral(R"(UPDATE "card_number" SET "actual_number"="actual_number"+1 WHERE "id"=%1)")
                         .arg(id)});
        }));
}

// The program's own numbering again.
inline void RestoreProgramNumbering()
{
    if (DataDao())
        SetNumberingStore(std::make_shared<TDbNumberingStore>(*DataDao()));
}
