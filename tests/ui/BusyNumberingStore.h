#pragma once

// Another workstation numbering first: the counter of a kind moves just
// before the program takes its proposed number, so the commit of the
// proposal must take a fresh one.
#include "DataDao.h"
#include "DbNumberingStore.h"
#include "DocumentNumberUnit.h"

#include <functional>
#include <memory>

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

private:
    std::shared_ptr<TNumberingStore> m_inner;
    std::function<void(int)> m_before;
};

// Puts the busy store in place of the program's: `bump` moves the counter
// with the given id as the other workstation does.
inline void NumberFirstOnAnotherWorkstation(std::function<void(int counterId)> bump)
{
    SetNumberingStore(
        std::make_shared<TBusyNumberingStore>(std::make_shared<TDbNumberingStore>(*DataDao()), std::move(bump)));
}

// The program's own numbering again.
inline void RestoreProgramNumbering()
{
    if (DataDao())
        SetNumberingStore(std::make_shared<TDbNumberingStore>(*DataDao()));
}
