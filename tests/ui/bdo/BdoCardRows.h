#pragma once

// What BDO holds for the transfer cards of the sample company EKO-TRANS
// (tests/fixtures/screens/70-bdo-cards.sql): the company with its two
// departments' places of business and its API key, and the contractor MPO
// Poznań with its place "Baza Gajowa" and a key of its own, with which the
// tests act as the receiver.
#include "companies/BdoSandboxRows.h"

namespace BdoCardRows {
inline const QString CompanyId = QStringLiteral("7a1b2c3d-0000-4000-8000-000000000001");
inline const QString PoznanEup = QStringLiteral("7a1b2c3d-0000-4000-8000-000000000011");
inline const QString SwarzedzEup = QStringLiteral("7a1b2c3d-0000-4000-8000-000000000012");
inline const QString MpoId = QStringLiteral("8b2c3d4e-0000-4000-8000-000000000001");
inline const QString MpoEup = QStringLiteral("8b2c3d4e-0000-4000-8000-000000000011");
inline const QString ClientId = QStringLiteral("eko-trans-api");
inline const QString ClientSecret = QStringLiteral("Et-Secret-77");
inline const QString MpoClientId = QStringLiteral("mpo-poznan-api");
inline const QString MpoClientSecret = QStringLiteral("Mpo-Secret-31");

// The sandbox's own ids of the waste codes the cards name (the program
// takes them from its dictionary).
inline int SandboxCode(const char *code)
{
    return TBdoSandbox::WasteCodeId(QString::fromUtf8(code));
}

inline QJsonObject SandboxState()
{
    using BdoRows::Address;
    using BdoRows::Firm;
    using BdoRows::Place;
    const QString wlkp = QStringLiteral("WIELKOPOLSKIE");
    return {{QStringLiteral("accounts"), QJsonArray{BdoRows::Account(ClientId, ClientSecret, {PoznanEup, SwarzedzEup}),
                                                    BdoRows::Account(MpoClientId, MpoClientSecret, {MpoEup})}},
            {QStringLiteral("companies"),
             QJsonArray{Firm(CompanyId, QStringLiteral("000123456"),
                             QStringLiteral("EKO-TRANS Gospodarka Odpadami Sp. z o.o."), QStringLiteral("7781234567"),
                             Address(wlkp, QStringLiteral("Poznań"), QStringLiteral("Poznań"), QStringLiteral("Poznań"),
                                     QStringLiteral("Przemysłowa"), QStringLiteral("61-001")),
                             QStringLiteral("12"), QStringLiteral("61-001")),
                        Firm(MpoId, QStringLiteral("000045671"),
                             QStringLiteral("Miejskie Przedsiębiorstwo Oczyszczania Sp. z o.o."),
                             QStringLiteral("7820011223"),
                             Address(wlkp, QStringLiteral("Poznań"), QStringLiteral("Poznań"), QStringLiteral("Poznań"),
                                     QStringLiteral("Gajowa"), QStringLiteral("60-815")),
                             QStringLiteral("4"), QStringLiteral("60-815"))}},
            {QStringLiteral("eups"),
             QJsonArray{Place(PoznanEup, CompanyId, QStringLiteral("000123456"), QStringLiteral("Zakład Poznań"),
                              QStringLiteral("Poznań"), QStringLiteral("Przemysłowa"), QStringLiteral("12"),
                              QStringLiteral("61-001")),
                        Place(SwarzedzEup, CompanyId, QStringLiteral("000123456"), QStringLiteral("Sortownia Swarzędz"),
                              QStringLiteral("Swarzędz"), QStringLiteral("Rabowicka"), QStringLiteral("8"),
                              QStringLiteral("62-020")),
                        Place(MpoEup, MpoId, QStringLiteral("000045671"), QStringLiteral("Baza Gajowa"),
                              QStringLiteral("Poznań"), QStringLiteral("Gajowa"), QStringLiteral("4"),
                              QStringLiteral("60-815"))}}};
}
} // namespace BdoCardRows
