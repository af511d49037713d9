/*
 * Turns the data of vehicle card entries, transfers and shredder shares into answers the caller
 * acts on: a column, a position, a refusal text, a date range. The refusal checks return text,
 * empty when the input passes, while the two deletes throw EAppError, since they check and write
 * in one call. Nothing is kept between calls, and apart from the deletes and their right check the
 * functions work on their arguments alone.
 */
#include "KepRules.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <algorithm>

// The processing and recycling types matter for transfers only. With processing type 0 the
// recycling types 0, 1 and 2 give columns 5, 6 and 7, and any other value gives 8.
int KepManagedMassColumn(int type, int processingType, int recyclingType)
{
    switch (type) {
    case kKepProduced:
        return 3;
    case kKepParts:
        return 4;
    case kKepTransfer:
        if (processingType == 1)
            return 9;
        if (processingType != 0)
            return -1;
        return recyclingType >= 0 && recyclingType <= 2 ? 5 + recyclingType : 8;
    case kKepAbroad:
        return 11;
    default:
        return -1;
    }
}

// The entry is recognised by its pointer, not by its Id or date. The rest of the list must already
// be in date order, because the entry moves only by swaps with its neighbours. A new entry of 5
// March joining 3, 5 and 9 March is appended at index 3, swaps once with the 9th and ends at index
// 2.
int PlaceKepManagedEntry(TKepManagedList &list, const TKepManagedPtr &entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) {
        list.push_back(entry);
        it = list.end() - 1;
    }
    std::size_t i = std::size_t(it - list.begin());
    // In an ordered list at most one of the two loops moves the entry: this one when its date
    // grew, the next when it shrank. Equal dates are not swapped.
    while (i + 1 < list.size() && list[i]->date > list[i + 1]->date) {
        std::swap(list[i], list[i + 1]);
        ++i;
    }
    while (i > 0 && list[i]->date < list[i - 1]->date) {
        std::swap(list[i], list[i - 1]);
        --i;
    }
    return int(i);
}

// The checks run in a fixed order and the first that fails gives the text. The test of the
// processing type has to precede those of the methods, which look only at types 0 and 1.
QString KepTransferRefusal(const TKepTransferInput &input)
{
    if (input.mass == 0)
        return QStringLiteral("Masa musi być większa niż 0");
    if (!input.receiver)
        return QStringLiteral("Należy wybrać kontrahenta");
    const bool blank = input.number.trimmed().isEmpty();
    // A new transfer may leave the number quite empty, but not fill it with spaces; a stored one
    // needs a real number.
    if ((input.stored && blank) || (!input.stored && blank && !input.number.isEmpty()))
        return QStringLiteral("Należy wpisać numer karty");
    // Stored with neither, the transfer would count in the card's sum row but in no column.
    if (input.processingType != 0 && input.processingType != 1)
        return QStringLiteral("Należy wybrać, czy odpad jest przekazany do odzysku, czy do unieszkodliwiania");
    if (input.processingType == 0 && !input.recyclingMethod)
        return QStringLiteral("Należy wybrać metodę odzysku");
    if (input.processingType == 0 && (input.recyclingType < 0 || input.recyclingType > 3))
        return QStringLiteral("Należy wybrać sposób gospodarowania");
    if (input.processingType == 1 && !input.disposalMethod)
        return QStringLiteral("Należy wybrać metodę unieszkodliwiania");
    if (input.signatureShown) {
        // A monthly transfer may be signed from the first day of its month: dated 15 March and
        // signed 1 March it passes, while a single transfer with the same dates is refused.
        const bool early = input.monthly ? input.signatureDate < QDate(input.date.year(), input.date.month(), 1)
                                         : input.date > input.signatureDate;
        if (early)
            return QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania");
    }
    if (!input.wasteCode)
        return QStringLiteral("Wybierz kod odpadu lub produkt");
    if (input.realProduct && !input.warehouse)
        return QStringLiteral("Należy wybrać magazyn");
    return {};
}

void StoreKepTransferProcessing(TKepManaged &entry, TKpo &card, int processingType, int recyclingType,
                                const TRecyclingMethodPtr &recovery, const TDisposalMethodPtr &disposal)
{
    // Both methods are cleared first, so a transfer switched from recovery to disposal, or back,
    // keeps no method of its former kind.
    card.recycling_method = nullptr;
    card.disposal_method = nullptr;
    entry.processing_type = processingType;
    if (processingType == 1) {
        entry.recycling_type = -1;
        card.disposal_method = disposal;
    } else {
        // Every processing type but 1 is stored as recovery, so the values should have passed
        // KepTransferRefusal before.
        entry.recycling_type = recyclingType;
        card.recycling_method = recovery;
    }
}

std::pair<QDate, QDate> KepMonthlyDates(int year, int month)
{
    const QDate first(year, month, 1);
    // One month on and one day back finds the last day whatever the month's length: February 2024
    // gives 1 and 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}

std::pair<QDate, QDate> KepWholeYearRange(int year)
{
    return {QDate(year, 1, 1), QDate(year + 1, 1, 31)};
}

QString KepReportTemplate(int era)
{
    // Eras outside 1 to 3 take the nearest template: 0 prints as era 1, and 4 as era 3.
    if (era <= 1)
        return QStringLiteral("kep");
    return era == 2 ? QStringLiteral("kep_15") : QStringLiteral("kep_19");
}

bool MayDeleteKepRecords()
{
    const TUserPtr &user = CurrentUser();
    // Without a signed-in user the right is missing too.
    return user && user->keo_permission;
}

namespace {

// Called ahead of the transaction, so a refused delete writes nothing.
void RequireKepDeleteRight()
{
    if (!MayDeleteKepRecords())
        throw EAppError(QStringLiteral("Nie masz uprawnień aby usuwać wpisy kart ewidencji."));
}

} // namespace

void DeleteKepCard(const TKep &card)
{
    RequireKepDeleteRight();
    // The lists of the bean passed in decide, not a query, so the card must come with its entries
    // loaded.
    if (!card.collected.empty() || !card.managed.empty())
        throw EAppError(QStringLiteral("Nie można usunąć karty ewidencji pojazdu, na której są wpisy"));
    RunInWriteTransaction([&] { ConnectedDao().DeleteKep(card.Id); }, TWriteStart::InsideGuard);
}

void DeleteKepManagedEntry(const TKepManaged &entry)
{
    RequireKepDeleteRight();
    // The entry and its transfer card go together or not at all.
    RunInWriteTransaction(
        [&] {
            ConnectedDao().DeleteKepManaged(entry.Id);
            // A transfer may have no card, or one whose Id shows it was not stored; then only the
            // entry is deleted.
            if (entry.type == kKepTransfer && entry.kpo && entry.kpo->Id > 0)
                ConnectedDao().DeleteKpo(entry.kpo->Id);
        },
        TWriteStart::InsideGuard);
}

double ClampZKepShare(double share)
{
    // The negated test also catches NaN, for which every comparison is false; "share < 0" would
    // let it through.
    if (!(share >= 0))
        return 0;
    return share > 100 ? 100 : share;
}

QString ZKepShareSumRefusal(const TZKepShredderDataList &list)
{
    for (const auto &item : list) {
        // With two decimals the smallest real excess is 100.01, far above the tolerance, so it is
        // still refused.
        const double sum =
            item->RecyclingPercent + item->EnergyPercent + item->OtherProcessesPercent + item->DisposalPercent;
        // Shares are typed with two decimals: a sum of exactly 100 is not refused for a rounding rest.
        if (sum > 100 + 1e-9) {
            const QString name = item->contrahent ? item->contrahent->short_name.text() : QString();
            return QStringLiteral("Suma procentów dla kontrahenta <sel>") + name +
                   QStringLiteral("</sel> jest większa niż 100%");
        }
    }
    return {};
}

// Operators are matched by Id and the fresh beans are changed in place. One without a match, or
// without an operator, keeps the values it came with.
void CarryOverZKepShares(const TZKepShredderDataList &last, TZKepShredderDataList &fresh)
{
    for (const auto &item : fresh) {
        if (!item->contrahent)
            continue;
        for (const auto &old : last) {
            if (!old->contrahent || old->contrahent->Id != item->contrahent->Id)
                continue;
            item->RecyclingPercent = old->RecyclingPercent;
            item->EnergyPercent = old->EnergyPercent;
            item->OtherProcessesPercent = old->OtherProcessesPercent;
            item->DisposalPercent = old->DisposalPercent;
            item->RecyclingMass = old->RecyclingMass;
            item->EnergyMass = old->EnergyMass;
            item->OtherProcessesMass = old->OtherProcessesMass;
            item->DisposalMass = old->DisposalMass;
            break;
        }
    }
}
