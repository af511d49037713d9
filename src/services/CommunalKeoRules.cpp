/*
 * Answers the questions of the communal card screens from plain values and already loaded beans,
 * without reading or writing the database. Refusals come back as the text to show, an empty string
 * meaning that the action may go on. Masses are turned into whole units of 0.0001 before they are
 * added or compared. The one action with an effect outside, moving PSZOK entries, is left to the
 * callback the caller passes in.
 */
#include "CommunalKeoRules.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

std::vector<TCommunalEntryOffer> CommunalEntryButtons(int year, bool pszok, bool zseie, bool listDecree)
{
    std::vector<TCommunalEntryOffer> offers;
    if (year >= 2020)
        return offers;
    const bool upTo2015 = year <= 2015;
    const bool y2016 = year == 2016;
    const bool from2017 = year >= 2017;
    // Adds a button only when its condition holds, so the order of the calls below is the order on
    // the screen. A PSZOK card with a ZSEiE code in 2019, without list decree, gets kinds 9, 12,
    // 7, 13, 19, 14, 14.
    auto offer = [&](bool shown, TCommunalEntryButton button, const QString &caption, int kind) {
        if (shown)
            offers.push_back({button, caption, kind});
    };
    offer(!(from2017 && pszok), cebCommunity, QStringLiteral("Odbiór odpadów"), 10);
    // The RIPOK caption is seen in 2016 alone: up to 2015 the joint caption is used, and from 2017
    // the button is shown just for PSZOK cards.
    QString receipt = upTo2015 ? QStringLiteral("Przyjęcie do PSZOK/RIPOK")
                      : pszok  ? QStringLiteral("Przyjęcie do PSZOK")
                               : QStringLiteral("Przyjęcie do RIPOK");
    offer(upTo2015 || y2016 || pszok, cebReceived, receipt, 9);
    offer(!upTo2015 && pszok && zseie, cebReceivedZseie, QStringLiteral("Przyjęcie ZSEiE"), 12);
    offer(!from2017, cebProcessing, QStringLiteral("Przetwarzanie"), 16);
    offer(true, cebKpo, QStringLiteral("Przekazanie"), 7);
    offer(from2017 && listDecree, cebKpoOrg, QStringLiteral("Przekazanie osobie fiz."), 8);
    offer(!upTo2015 && pszok && zseie, cebKpoZseie, QStringLiteral("Przekazanie ZSEiE"), 13);
    offer(from2017, cebDepMoveProcessing, QStringLiteral("Przesunięcie do przetworzenia"), 19);
    // This button and the next share kind 14, so a caller must tell them apart by the button
    // value, not by the kind.
    offer(from2017 && (pszok || zseie), cebDepMoveZseie, QStringLiteral("Przesunięcie ZSEiE"), 14);
    offer(from2017, cebDepMoveCollect, QStringLiteral("Przesunięcie do zbierania"), 14);
    return offers;
}

bool CommunalMoveInZseieFilterShown(int year, bool pszok, bool zseie)
{
    return year >= 2018 && pszok && zseie;
}

QString CommunalAddEntryRefusal(bool stored, bool modified)
{
    // Checked before the modified flag, so a card never stored gets this message even when it also
    // has changes.
    if (!stored)
        return QStringLiteral("Przed wykonaniem akcji na karcie ewidencji należy ją najpierw zapisać");
    if (modified)
        return QStringLiteral("Przed dodaniem wpisu na karcie należy zapisać zmiany");
    return {};
}

QString CommuneCodeRefusal(const TKeo &card, const TKeoList &sameKindCards, bool multiKeo)
{
    if (card.Id > 0 || multiKeo || !card.commune || !card.wastecode)
        return {};
    for (const TKeoPtr &other : sameKindCards) {
        // The card may itself be in the list, so it is skipped by address; its Id cannot serve, as
        // it is not stored yet. Deleted cards do not block a new one.
        if (!other || other.get() == &card || other->Deleted || !other->commune || !other->wastecode)
            continue;
        if (other->commune->Id == card.commune->Id && other->wastecode->Id == card.wastecode->Id)
            return QStringLiteral("Dla gminy %1 istnieje już karta dla kodu: %2")
                .arg(card.commune->name.text().left(30), card.wastecode->code.text());
    }
    return {};
}

QString CommunalCardAddRefusal(int year)
{
    return year <= 2012 ? QStringLiteral("Karta ewidencji dla gmin można zakładać od 2013 roku") : QString();
}

bool CommunalCopyOffered(int year)
{
    return year >= 2014 && year <= 2020;
}

QString CarriedOverCardNumber(const QString &number, const QString &fromPeriod, const QString &toPeriod)
{
    // An empty period name would be found at position 0 and put the new name in front of the
    // number, hence the -1. With 2014 changed to 2015, "7/2014/2014" becomes "7/2015/2014".
    const qsizetype at = fromPeriod.isEmpty() ? -1 : number.indexOf(fromPeriod);
    if (at < 0)
        return number;
    QString result = number;
    return result.replace(at, fromPeriod.size(), toPeriod);
}

QString CarriedOverCardsMessage(int count)
{
    if (count == 1)
        return QStringLiteral("Utworzono 1 kartę ewidencji");
    if (count >= 2 && count <= 4)
        return QStringLiteral("Utworzono %1 karty ewidencji").arg(count);
    return QStringLiteral("Utworzono %1 kart ewidencji").arg(count);
}

namespace {
// Masses have four decimals: summed and compared in units of 0.0001 Mg, so
// that no rounding error of the binary fractions refuses or shows a mass.
qint64 MassUnits(double mass)
{
    return qRound64(mass * 10000.0);
}
} // namespace

QString CommunalSortingRefusal(double mass, double recycling, double reuse, double other)
{
    const auto units = MassUnits;
    // 0.3 against 0.1 + 0.2 + 0 compares 3000 with 3000 and passes; as doubles the sum comes out
    // slightly above 0.3 and would be refused.
    if (units(mass) < units(recycling) + units(reuse) + units(other))
        return QStringLiteral("Masa nie może być mniejsza od sumy mas recyklingu, ponownego zużycia i innego odzysku");
    return {};
}

bool CommunalAreaShown(const QString &wasteCode, const TCommuneInfo *info)
{
    // The code is compared as text, so it must be written with its spaces exactly as here.
    return info && info->commune_type == 2 && wasteCode == QStringLiteral("20 03 01");
}

QString CommunalReceivedNumberPattern(const TCommuneInfo *info, int communalKeoType)
{
    if (!info || !info->custom_kpo_patterns)
        return {};
    return communalKeoType != 0 ? info->pattern_pszok_received : info->pattern_communal_received;
}

QStringList MovePszokEntriesToKeok(const TKeoList &pszokCards, const TKeoList &keokCards,
                                   const std::function<void(const TKeo &source, const TKeo &target)> &merge)
{
    QStringList unmatched;
    // A missing commune or code matches nothing, not even another missing one, so incomplete cards
    // end up among the unmatched.
    const auto sameId = [](const auto &a, const auto &b) { return a && b && a->Id == b->Id; };
    for (const TKeoPtr &pszok : pszokCards) {
        if (!pszok)
            continue;
        bool matched = false;
        // The search goes on after a match, so with two KEOK cards of the same commune and code
        // `merge` runs twice for one PSZOK card.
        for (const TKeoPtr &keok : keokCards) {
            if (!keok || !sameId(keok->commune, pszok->commune) || !sameId(keok->wastecode, pszok->wastecode))
                continue;
            merge(*pszok, *keok);
            matched = true;
        }
        if (!matched)
            unmatched << QStringLiteral("Brak KEOK dla gminy %1 i kodu %2")
                             .arg(pszok->commune ? pszok->commune->GetDisplayName() : QString(),
                                  pszok->wastecode ? pszok->wastecode->code.text() : QString());
    }
    return unmatched;
}

TCommunalBatchTotals CommunalBatchTotals(const TCommunalElementList &batches)
{
    qint64 mass = 0, dry = 0;
    for (const TCommunalElementPtr &batch : batches) {
        if (!batch || batch->Deleted)
            continue;
        // Each batch is rounded to units before adding: 0.1 and 0.2 give 1000 + 2000 = 3000 units,
        // returned as 0.3.
        mass += MassUnits(batch->mass);
        dry += MassUnits(batch->dry_mass);
    }
    return {double(mass) / 10000.0, double(dry) / 10000.0};
}

QStringList CommunalOwnerDataItems(int year, int communalKeoType)
{
    QStringList items{QStringLiteral("dane firmy"), QStringLiteral("dane gminy")};
    if (year > 2014 && communalKeoType == 1)
        items << QStringLiteral("dane firmy i gminy");
    return items;
}

QString CommunalGivenNumberPattern(const TCommuneInfo *info, int communalKeoType)
{
    // An empty answer covers both a commune without settings and one whose own patterns are
    // switched off.
    if (!info || !info->custom_kpo_patterns)
        return {};
    return communalKeoType != 0 ? info->pattern_pszok_given : info->pattern_communal_given;
}
