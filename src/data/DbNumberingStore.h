#pragma once

#include "DocumentNumberUnit.h"

class TDataDao;

// The numbering service's counters and templates in the database. A number
// is taken by one update of its counter, which the server serializes, so two
// workstations never take the same number.
class TDbNumberingStore : public TNumberingStore
{
public:
    explicit TDbNumberingStore(TDataDao &dao) : m_dao(dao) {}

    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) override;
    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind) override;
    // "UPDATE ... SET actual_number = actual_number + 1 ... RETURNING" in a
    // transaction of its own that waits for another workstation's take of
    // the same counter to end and then reads what it committed.
    std::optional<int> TakeCardNumber(int counterId) override;
    // KEO, KEP and KEZSEiE cards: a live card of the department and period;
    // invoices: a live invoice of the department's company and the period.
    bool CardNumberInUse(int kind, int departmentId, int periodId, const QString &number) override;

private:
    TDataDao &m_dao;
};
