#pragma once

#include "DocumentNumberUnit.h"

class TDataDao;

// The numbering service's counters and templates in the database. A counter
// advances only through one conditional update, so two workstations that
// proposed the same number cannot both commit it.
class TDbNumberingStore : public TNumberingStore
{
public:
    explicit TDbNumberingStore(TDataDao &dao) : m_dao(dao) {}

    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) override;
    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind) override;
    // "UPDATE ... SET actual_number = expected + 1 WHERE id = ... AND
    // actual_number = expected" in a write of its own; false when the row
    // holds another value, also when another workstation's update of it
    // collides with this one.
    bool AdvanceCardNumber(int counterId, int expected) override;

private:
    TDataDao &m_dao;
};
