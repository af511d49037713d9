/*
 * Decides whether a register entry may be dated or changed under the department's lock date. Both
 * bean overloads reduce their date-times to plain dates and pass them to the first method, which
 * also tells the user about a refusal.
 */
#include "LockKeoBAUnit.h"

#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

TLockKeoBA *LockKeoBAInstance()
{
    return ServiceInstance<TLockKeoBA>();
}

bool TLockKeoBA::AllowEntryDate(int entryId, const QDate &storedDate, const QDate &chosenDate)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    const QDate lock = department ? department->cf_fc_modification_allowed_from : QDate();
    if (!lock.isValid())
        return true;
    // A new entry (id below 1) needs only its chosen date on or after the lock. With the lock on
    // the 10th, a stored entry of the 5th is refused even when moved to the 12th.
    const bool allowed = chosenDate >= lock && (entryId < 1 || storedDate >= lock);
    if (!allowed)
        MainServices().ShowInfo(QStringLiteral("Wprowadzanie danych w ewidencji jest dostępne od dnia ") +
                                DateCellText(lock) +
                                QStringLiteral(".<br>Aby móc wprowadzić dane sprzed tej daty, należy skontaktować "
                                               "się z administratorem."));
    return allowed;
}

bool TLockKeoBA::AllowEntryDate(const TKeoElement &entry, const QDateTime &chosenDate)
{
    return AllowEntryDate(entry.Id, entry.date.date(), chosenDate.date());
}

bool TLockKeoBA::AllowEntryDate(const TNewKeoElement &entry, const QDateTime &chosenDate)
{
    return AllowEntryDate(entry.Id, entry.date.date(), chosenDate.date());
}
