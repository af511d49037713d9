/*
 * Turns transfer cards into DPU lines, checks the lines and dates of a document, and stores
 * documents one at a time or in bulk. The checks are free functions that return the refusal for
 * the user, an empty string meaning accepted; the date windows rest on a running month number that
 * lets neighbouring months differ by 1 even across a year's end. The facade takes department and
 * period from the working context, which must be set beforehand. In bulk a row passes the line
 * check, gets its number, is copied into a fresh document and is then stored, in that order.
 */
#include "DpuBFUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <map>

namespace {

// The month (1..12) counted from January of the year, as a running month number.
int DpuMonthIndex(const QDate &date)
{
    // Leaves no gap at the new year: December 2023 gives 2023 * 12 + 11 = 24287 and January 2024
    // gives 24288, so a neighbouring month is found by adding or subtracting 1. The window checks
    // call this only with a valid date.
    return date.year() * 12 + date.month() - 1;
}

int DpuMonthIndex(int year, int month)
{
    // Must stay the same formula as the one for a date, since the two results are compared with
    // each other; `month` runs from 1 to 12.
    return year * 12 + month - 1;
}

QDate DpuFirstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
}

// The words arrive as UTF-8 bytes, some with Polish letters, so a Latin-1 conversion would garble
// them.
QString DpuNounOf(int count, const char *one, const char *few, const char *many)
{
    if (count == 1)
        return QString::fromUtf8(one);
    if (count >= 2 && count <= 4)
        return QString::fromUtf8(few);
    return QString::fromUtf8(many);
}

QDate DpuLineDate(bool monthly, const QDate &date)
{
    return monthly ? DpuFirstOfMonth(date) : date;
}

} // namespace

// For January 2024 `own` is 24288: a bag closed on 31 December 2023 (24287) passes, one closed on
// 30 November (24286) does not. The day within the month plays no part, and a missing date fails.
bool DpuBagDateInWindow(const QDate &date, int month, int year)
{
    if (!date.isValid())
        return false;
    const int index = DpuMonthIndex(date);
    const int own = DpuMonthIndex(year, month);
    return index == own || index == own - 1;
}

// The mirror of the bag window: for December 2024 (24299) a disposal in January 2025 (24300)
// passes, one in November 2024 does not.
bool DpuDisposalDateInWindow(const QDate &date, int month, int year)
{
    if (!date.isValid())
        return false;
    const int index = DpuMonthIndex(date);
    const int own = DpuMonthIndex(year, month);
    return index == own || index == own + 1;
}

// Works in two passes, first each live line by itself, then the sums per card, so cards are
// weighed only when the single lines have passed. Null and deleted lines are skipped in both; a
// document without live lines passes.
QString DpuLinesFault(const TDpuElementList &lines, int month, int year)
{
    for (const TDpuElementPtr &line : lines) {
        if (!line || line->Deleted)
            continue;
        const QString number = line->kpo_number.text();
        if (!DpuBagDateInWindow(line->bag_date, month, year))
            return QStringLiteral("Data zamknięcia worka o numerze KPO: ") + number +
                   QStringLiteral(" jest poza dopuszczalnym terminem. Musi być z wybranego miesiąca lub go "
                                  "poprzedzającego.");
        if (!line->kpo_date.isValid() || line->kpo_date.month() != month)
            return QStringLiteral("Data przyjęcia worka o numerze KPO: ") + number +
                   QStringLiteral(" jest spoza wybranego miesiąca");
        if (!DpuDisposalDateInWindow(line->disposal_date, month, year))
            return QStringLiteral("Data unieszkodliwienia worka o numerze KPO: ") + number +
                   QStringLiteral(" jest poza dopuszczalnym terminem. Musi być z wybranego miesiąca lub następnego.");
        if (line->mass == 0)
            return QStringLiteral("Masa odpadów w przyjęciu o numerze KPO: ") + number +
                   QStringLiteral(" nie może być równa zero");
        // With zero and negative masses refused here, a negative line cannot offset the excess of
        // another line of the same card in the sums below.
        if (line->mass < 0)
            return QStringLiteral("Masa odpadów w przyjęciu o numerze KPO: ") + number +
                   QStringLiteral(" nie może być ujemna");
        if (number.trimmed().isEmpty())
            return QStringLiteral("Należy podać numer KPO w każdej pozycji dokumentu");
    }
    // The lines of one card confirm at most the card's mass (compared to the gram).
    std::map<const TKpo *, double> perCard;
    // Lines are grouped by the card object they point to. A line that holds a number but no card
    // stays out of this check.
    for (const TDpuElementPtr &line : lines)
        if (line && !line->Deleted && line->kpo)
            perCard[line->kpo.get()] += line->mass;
    // A card whose own mass is 0 or less sets no ceiling. The margin of 1e-6 Mg absorbs rounding:
    // three lines of 0.1 add up to slightly more than 0.3 in binary and still fit a card of 0.3.
    for (const auto &[card, mass] : perCard)
        if (card->mass > 0 && mass > card->mass + 1e-6)
            return QStringLiteral("Masa pozycji dotyczących KPO %1 (%2 Mg) przekracza masę karty (%3 Mg)")
                .arg(card->number.text(), QString::number(mass, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')),
                     QString::number(card->mass, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')));
    return QString();
}

QString DpuDateFault(const QDate &date, int month, int year)
{
    if (!date.isValid())
        return QStringLiteral("Należy podać datę wystawienia dokumentu");
    // A month outside 1 to 12 or a year 0 makes this date invalid, and the lower bound then falls
    // away. The first day of the month itself is accepted.
    const QDate first(year, month, 1);
    if (first.isValid() && date < first)
        return QStringLiteral("Data wystawienia dokumentu nie może być wcześniejsza niż miesiąc, którego dotyczy (%1)")
            .arg(first.toString(QStringLiteral("dd.MM.yyyy")));
    return QString();
}

QString DpuElementFault(double mass, const QDate &bag, const QDate &kpo, const QDate &disposal)
{
    // Written as a negation so that NaN is refused along with zero and negative masses.
    if (!(mass > 0))
        return QStringLiteral("Masa musi być większa od zera");
    // The month of receipt sets both windows here, where DpuLinesFault uses the document's month.
    // Its validity is tested first because an invalid QDate reports month and year 0.
    if (!kpo.isValid() || !DpuBagDateInWindow(bag, kpo.month(), kpo.year()))
        return QStringLiteral("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z miesiąca "
                              "przyjęcia odpadów lub go poprzedzającego.");
    if (!DpuDisposalDateInWindow(disposal, kpo.month(), kpo.year()))
        return QStringLiteral("Data unieszkodliwienia worka jest poza dopuszczalnym terminem. Musi być z miesiąca "
                              "przyjęcia odpadów lub następnego.");
    return QString();
}

TDpuElementList DpuLinesOfCandidate(const TAvaiableDpuElement &candidate, const TKpo &card, int producerId,
                                    bool splitMonthly)
{
    TDpuElementList lines;
    const bool fromCollector = card.received_from_dpu_collector;
    // Once this branch is taken there is no falling back to the single line: a card without a
    // matching live transfer gives an empty list.
    if (card.monthly && (fromCollector || splitMonthly)) {
        for (const TKpoElementPtr &transfer : card.elements) {
            if (!transfer || transfer->Deleted)
                continue;
            // The transfers of a collector's card name their own producers, so those of others are
            // left out. On other cards the transfers are not filtered by producer.
            if (fromCollector && IdOf(transfer->dpu_producer) != producerId)
                continue;
            auto line = std::make_shared<TDpuElement>();
            const QDate day = transfer->date.date();
            line->kpo = candidate.kpo;
            line->kpo_number = candidate.kpo_number;
            line->wastecode = candidate.wastecode;
            line->mass = transfer->mass;
            // The day of the transfer serves as closing, receipt and disposal date alike, so the
            // line meets both windows for the month of that transfer.
            line->bag_date = day;
            line->kpo_date = day;
            line->disposal_date = day;
            line->bag_month = candidate.bag_month;
            line->kpo_month = candidate.kpo_month;
            line->disposal_month = candidate.disposal_month;
            line->contrah_dep = candidate.contrah_dep;
            // Only a collector's line points back to its partial transfer, and its department
            // comes from there, replacing the candidate's set just above.
            if (fromCollector) {
                line->kpo_el = transfer;
                line->contrah_dep = transfer->dpu_producer_dep;
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }
    // Copies only the TDpuElement part of the candidate. Id and flags are then reset, so the line
    // starts as a new one whatever state the candidate was in.
    auto line = std::make_shared<TDpuElement>(static_cast<const TDpuElement &>(candidate));
    line->Id = 0;
    line->Deleted = false;
    line->Modified = false;
    lines.push_back(std::move(line));
    return lines;
}

QString DpuDocumentsNoun(int count)
{
    return DpuNounOf(count, "dokument", "dokumenty", "dokumentów");
}

QString DpuCardsNoun(int count)
{
    return DpuNounOf(count, "kartę", "karty", "kart");
}

QString DpuPdfFileName(const QString &folder, const QString &number)
{
    // Only the number is cleaned, as the separators in `folder` must survive; a slash left in a
    // number such as 5/2024 would point into a subfolder.
    return folder + QStringLiteral("/dpu ") + SanitizeFileName(number) + QStringLiteral(".pdf");
}

// ================================================================ facade

TDpuList TDpuBF::ListDpus()
{
    const TWorkingContext &context = WorkingContext();
    TDpuList list;
    // Without a department or a period the list stays empty and the database is not asked.
    if (context.CurrentDepartment && context.CurrentPeriod)
        ConnectedDao().GetDpuList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    return list;
}

void TDpuBF::LoadDpu(const TDpuPtr &document)
{
    ConnectedDao().GetDpu(document);
}

void TDpuBF::StoreDpu(const TDpuPtr &document)
{
    Write([&] { ConnectedDao().SaveDpu(document); });
}

void TDpuBF::DeleteDpu(int id)
{
    Write([&] { ConnectedDao().DeleteDpu(id); });
}

TDpuBF::TBulkResult TDpuBF::CreateAndSaveDpus(const TDpuToBeSetccSzpitalList &rows, const QDate &date,
                                              const TPersonPtr &person,
                                              const std::function<void(const TDpuToBeSetccSzpitalPtr &)> &stored)
{
    const TWorkingContext &context = WorkingContext();
    // Without a period the year is 0, which no present-day bag date can match, so rows with live
    // lines end up refused.
    const int year = context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0;
    TBulkResult result;
    for (const TDpuToBeSetccSzpitalPtr &row : rows) {
        if (!row)
            continue;
        // The checks the editor makes come first: a refused row takes no number.
        const QString fault = DpuLinesFault(row->elements, row->month, year);
        if (!fault.isEmpty()) {
            result.Refused << (row->producer ? row->producer->GetDisplayName() : QString()) + QStringLiteral(": ") +
                                  fault;
            continue;
        }
        auto document = std::make_shared<TDpu>();
        // Proposal and commit belong together and finish before the next row asks for a number. A
        // non-empty answer from the commit replaces the proposal, so it has to be read before the
        // document is stored.
        document->dpu_number = ProposeDocumentNumber(dkDpu, nullptr, row->producer, {}, date);
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            document->dpu_number = fresh;
        document->dpu_type = 0;
        document->date = date;
        document->producer = row->producer;
        document->collector = row->collector;
        document->collector_dep = row->collector_dep;
        document->month = row->month;
        document->voivodship = row->voivodship;
        document->department = context.CurrentDepartment;
        document->period = context.CurrentPeriod;
        document->user = Settings().GetRequireLogin() ? CurrentUser() : nullptr;
        document->person = person;
        for (const TDpuElementPtr &prepared : row->elements) {
            // The prepared lines are copied, so the row keeps its own unchanged; the copy gets Id
            // 0 and is tied to the new document.
            auto line = std::make_shared<TDpuElement>(*prepared);
            line->Id = 0;
            line->dpu = document;
            document->elements.push_back(std::move(line));
        }
        // Each document is a write of its own. If one throws, `result` never reaches the caller,
        // and the `stored` calls made so far are what tells which rows went in.
        StoreDpu(document);
        ++result.Stored;
        if (stored)
            stored(row);
    }
    return result;
}

TDpuBF &DpuBF()
{
    static TDpuBF facade;
    return facade;
}
