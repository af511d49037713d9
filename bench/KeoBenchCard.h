/*
 * Fills a sandbox register with one card and a repeatable run of entries. Each entry's kind, mass
 * and date are worked out from its index alone, with no random source, so equal arguments build
 * equal content in each run. The card is added first, and the entries then point to it through the
 * same keoId.
 */
#pragma once

// A KEO card of the BDO sandbox's demo place of business with its entries,
// for the download benchmarks: two fifths generated, a fifth each handed over
// and received (holders not obliged to keep records) and treated (by R3,
// which EnterDemoBenchPlace gives BDO's id).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "BdoSandbox.h"
#include "DemoBenchPlace.h"

#include <QDate>
#include <QJsonObject>

// Turns an entry's index into a midnight timestamp in 2024, starting again after 360 days: 0 gives
// 2024-01-01, 59 gives 2024-02-29, 359 gives 2024-12-25, and 360 is 2024-01-01 again. A negative
// index would fall in 2023.
inline QString KeoBenchDay(int n)
{
    return QDate(2024, 1, 1).addDays(n % 360).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

// The card of the year 2024 numbered "<number>/2024/KEO", of 15 01 01, with
// `count` entries.
inline void AddKeoBenchCard(TBdoSandbox &sandbox, const QString &cardId, int number, int count)
{
    // The year here must stay the one KeoBenchDay counts from, or the entries' dates would lie
    // outside the card's year.
    sandbox.AddRegisterCard(QStringLiteral("keo"),
                            {{QStringLiteral("keoId"), cardId},
                             {QStringLiteral("eupId"), BdoSandboxDemo::Eup1},
                             {QStringLiteral("year"), 2024},
                             {QStringLiteral("cardNumber"), QStringLiteral("%1/2024/KEO").arg(number)},
                             {QStringLiteral("wasteCodeId"), kDemoBenchCodeId}});
    // With a count of zero the card stays empty.
    for (int n = 0; n < count; ++n) {
        // The remainder is taken first, then divided as a double, so masses run from 0.5 to 10.1
        // and are never zero; entry 100 gets 0.5 + 3 / 10.0 = 0.8.
        const double mass = 0.5 + n % 97 / 10.0;
        // The shares are exact only when count is a multiple of five: 7 entries give 4 generated
        // and one of each other kind. As 360 divides by five, a given date always gets the same
        // kind.
        switch (n % 5) {
        case 0:
        case 1:
            // The whole mass is booked to the installation, so the part outside it is 0.
            sandbox.AddRegisterEntry(QStringLiteral("KeoGenerated"),
                                     {{QStringLiteral("keoId"), cardId},
                                      {QStringLiteral("installationName"), QStringLiteral("Sortownia odpadów")},
                                      {QStringLiteral("wasteMassInstallation"), mass},
                                      {QStringLiteral("wasteMassExcludingInstallation"), 0},
                                      {QStringLiteral("wasteFromServices"), false},
                                      {QStringLiteral("manufactureDate"), KeoBenchDay(n)}});
            break;
        case 2:
            sandbox.AddRegisterEntry(QStringLiteral("KeoForwarded"),
                                     {{QStringLiteral("keoId"), cardId},
                                      {QStringLiteral("transferWay"), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER")},
                                      {QStringLiteral("wasteMass"), mass},
                                      {QStringLiteral("wasteCollectionDate"), KeoBenchDay(n)},
                                      {QStringLiteral("additionalInfo"), QStringLiteral("Przekazano rolnikowi")}});
            break;
        case 3:
            sandbox.AddRegisterEntry(QStringLiteral("KeoCollected"),
                                     {{QStringLiteral("keoId"), cardId},
                                      {QStringLiteral("collectionWay"), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER")},
                                      {QStringLiteral("collectedMass"), mass},
                                      {QStringLiteral("collectedDate"), KeoBenchDay(n)}});
            break;
        default:
            // Reached by remainder 4. Mass and date have their own keys in each kind, so a branch
            // can't be copied without renaming them.
            sandbox.AddRegisterEntry(QStringLiteral("KeoTreated"),
                                     {{QStringLiteral("keoId"), cardId},
                                      {QStringLiteral("installationName"), QStringLiteral("Kompostownia")},
                                      {QStringLiteral("treatedWasteMass"), mass},
                                      {QStringLiteral("wasteProcessId"), kDemoBenchProcessId},
                                      {QStringLiteral("processR"), true},
                                      {QStringLiteral("isRecycle"), true},
                                      {QStringLiteral("wasteRecycleTime"), KeoBenchDay(n)}});
            break;
        }
    }
}
