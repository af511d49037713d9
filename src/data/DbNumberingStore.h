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
    // A live document of the kind's series in the department (in the period,
    // unless `periodId` is 0: then in any year).
    bool CardNumberInUse(int kind, int departmentId, int periodId, const QString &number, int exceptId = 0,
                         bool typed = false) override;
    // A row of "card_number_issued" (series, department or, for invoices,
    // firm, and the number as compared), whose unique index refuses a second.
    bool ReserveNumber(int kind, int departmentId, int counterId, const QString &number) override;

private:
    TDataDao &m_dao;
};

// The SQL of a number as the numbering compares it (DocumentNumberKey): the
// unique indexes over the documents' numbers are built of it.
QString DocumentNumberKeySql(const QString &expression);
