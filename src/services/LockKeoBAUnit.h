#pragma once

#include <QDate>
#include <QDateTime>

class TBean;
class TKeoElement;
class TNewKeoElement;

// The data-entry lock of the register: entries dated before the current
// department's lock date can neither be made nor changed, nor moved after it.
class TLockKeoBA
{
public:
    // `storedDate` is the date the entry holds (editors ask before they copy
    // the chosen date into the bean). A refusal is shown here, and the answer
    // is false.
    bool AllowEntryDate(int entryId, const QDate &storedDate, const QDate &chosenDate);
    bool AllowEntryDate(const TKeoElement &entry, const QDateTime &chosenDate);
    bool AllowEntryDate(const TNewKeoElement &entry, const QDateTime &chosenDate);
};

TLockKeoBA *LockKeoBAInstance();
