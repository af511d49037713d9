#pragma once

// What the vehicle register card (KEP) screens and the vehicle statement
// decide without widgets: the card column of a managed entry, the checks and
// the stored form of a transfer, the print range and template, the deletes
// (each one write, by a user with the register right) and the shredder shares.

#include "BeanBase.h"

#include <QDate>
#include <QString>
#include <utility>

// Managed entry types.
constexpr int kKepProduced = 4;
constexpr int kKepParts = 7;
constexpr int kKepTransfer = 8;
constexpr int kKepAbroad = 10;

// The card grid's column holding the entry's mass: 3 produced, 4 parts,
// 5..8 transferred for recycling, energy recovery, other recovery and
// shredding, 9 disposal, 11 abroad; -1 when the entry shows no mass.
int KepManagedMassColumn(int type, int processingType, int recyclingType);

// The card's managed entries kept in date order: an entry stored (a new one
// joins the list) moves to the place of its date, after the entries of the
// same date. Answers its position.
int PlaceKepManagedEntry(TKepManagedList &list, const TKepManagedPtr &entry);

// What the transfer editor holds when "Zapisz" is pressed.
struct TKepTransferInput
{
    double mass = 0;
    bool receiver = false;
    bool stored = false;
    QString number;
    int processingType = -1; // -1: nothing ticked under "Przekazany do"
    bool recyclingMethod = false;
    int recyclingType = -1;
    bool disposalMethod = false;
    bool signatureShown = false;
    bool monthly = false;
    QDate date;          // of the transfer (the month's first day when monthly)
    QDate signatureDate; // "Data wystawienia"
    bool wasteCode = false;
    bool realProduct = false;
    bool warehouse = false;
};

// The first refusal of the transfer's save; empty when it passes.
QString KepTransferRefusal(const TKepTransferInput &input);

// The processing of a transfer as stored: disposal keeps recycling type -1
// and the D method only, recovery its way and the R method only.
void StoreKepTransferProcessing(TKepManaged &entry, TKpo &card, int processingType, int recyclingType,
                                const TRecyclingMethodPtr &recovery, const TDisposalMethodPtr &disposal);

// A monthly transfer: its date (the month's first day) and the signature
// date the month list gives (the month's last day).
std::pair<QDate, QDate> KepMonthlyDates(int year, int month);

// The printout's range with "Od:" unticked: 1 January of the card's year to
// 31 January of the next one.
std::pair<QDate, QDate> KepWholeYearRange(int year);
// The card printout's template by the legal era of the card's year.
QString KepReportTemplate(int era);

// The register right the deletes need; the refusal raised without it.
bool MayDeleteKepRecords();
// The card, refused with entries or without the right; flagged deleted.
void DeleteKepCard(const TKep &card);
// A managed entry with its transfer card (type 8), one write.
void DeleteKepManagedEntry(const TKepManaged &entry);

// ---------------------------------------------------------------- vehicle statement

// A typed share: above 100 is 100, below 0 (or not a number) is 0.
double ClampZKepShare(double share);
// The first operator whose four shares add up to more than 100; empty when none.
QString ZKepShareSumRefusal(const TZKepShredderDataList &list);
// Each new operator found in the last list takes over its shares and masses.
void CarryOverZKepShares(const TZKepShredderDataList &last, TZKepShredderDataList &fresh);
