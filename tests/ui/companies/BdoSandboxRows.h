/*
 * Builds the JSON state for a BDO sandbox, the matching contractor objects, and the settings that
 * lead the program to that sandbox. SandboxState puts together accounts, firms and places from the
 * small builders above it, and the shared id constants tie the three lists to each other and to
 * the tests' SQL. PointBdoServicesAt takes the address from a sandbox object, so it is called once
 * that object can give its address. The functions and constants are inline, which lets several
 * test sources include them.
 */
#pragma once

// What BDO holds for the sample rows of tests/fixtures/screens/40-bdo.sql: the
// company RECYKL-POL with its API key and two places of business, another
// firm's key, a key without places, a key whose firm BDO does not give back,
// and the firms the contractors are found as.
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoSandbox.h"
#include "BeansCompanies.h"

#include <QJsonArray>
#include <QJsonObject>

namespace BdoRows {
// A firm and its places share the first group of digits, as a1f0c3d2 here, but the link that
// counts is the companyId passed to Place. Tests also write these ids into rows of their own, so a
// changed value has to go through the constants.
inline const QString RecyklPolId = QStringLiteral("a1f0c3d2-0000-4000-8000-000000000001");
inline const QString KaliszEup = QStringLiteral("a1f0c3d2-0000-4000-8000-000000000011");
inline const QString OstrowEup = QStringLiteral("a1f0c3d2-0000-4000-8000-000000000012");
inline const QString OtherFirmEup = QStringLiteral("c3f2e5d4-0000-4000-8000-000000000041");
// A place whose companyId matches no Firm in SandboxState: the place can be found, its company
// can't.
inline const QString OrphanEup = QStringLiteral("d4a3f6e5-0000-4000-8000-000000000051");
inline const QString TransOdpadId = QStringLiteral("b2e1d4c3-0000-4000-8000-000000000021");
inline const QString TransBazaEup = QStringLiteral("b2e1d4c3-0000-4000-8000-000000000031");
inline const QString TransSortowniaEup = QStringLiteral("b2e1d4c3-0000-4000-8000-000000000032");
inline const QString EkoSkupId = QStringLiteral("e5b4a7f6-0000-4000-8000-000000000061");
// This pair is used twice, for the account in SandboxState and for the settings in
// PointBdoServicesAt. Both sides have to read it from here, or the program would present a key
// that the sandbox doesn't hold.
inline const QString ClientId = QStringLiteral("recykl-pol-api");
inline const QString ClientSecret = QStringLiteral("Rp-9f3a-Secret-77");

// BDO's labelled address text of a firm or a place.
inline QString Address(const QString &voivodship, const QString &poviat, const QString &commune, const QString &city,
                       const QString &street, const QString &postalCode)
{
    // One arg() call with all six texts replaces the markers in a single pass, so a value that
    // itself contains a % and a digit is left alone. The building number isn't part of this text;
    // Firm and Place give it in a field of its own.
    return QStringLiteral("Województwo: %1, Powiat: %2, Gmina: %3, Miejscowość: %4, Ulica: %5, Kod pocztowy: %6")
        .arg(voivodship, poviat, commune, city, street, postalCode);
}

// The address comes ready made from Address, so the postal code is passed twice, inside that text
// and for its own field, and the two must agree. nipEu, pesel and localNumber are present but
// empty. Country and teryt are the same for every firm, the one in Poznań included, so they can't
// be used to tell firms apart.
inline QJsonObject Firm(const QString &id, const QString &number, const QString &name, const QString &nip,
                        const QString &address, const QString &building, const QString &postalCode)
{
    return {{QStringLiteral("companyId"), id},
            {QStringLiteral("registrationNumber"), number},
            {QStringLiteral("name"), name},
            {QStringLiteral("nip"), nip},
            {QStringLiteral("nipEu"), QString()},
            {QStringLiteral("pesel"), QString()},
            {QStringLiteral("country"), QStringLiteral("Polska")},
            {QStringLiteral("address"), address},
            {QStringLiteral("buildingNumber"), building},
            {QStringLiteral("localNumber"), QString()},
            {QStringLiteral("postalCode"), postalCode},
            {QStringLiteral("teryt"), QStringLiteral("3061011")}};
}

// Unlike Firm, this builds the address text itself. Voivodship, poviat and commune are fixed, and
// only city, street and postal code vary: the place in Poznań also gets the commune Kalisz. The
// registration number is that of the firm, so two places of one firm share it and only eupId tells
// them apart.
inline QJsonObject Place(const QString &id, const QString &companyId, const QString &number, const QString &name,
                         const QString &city, const QString &street, const QString &building, const QString &postalCode)
{
    return {{QStringLiteral("eupId"), id},
            {QStringLiteral("companyId"), companyId},
            {QStringLiteral("registrationNumber"), number},
            {QStringLiteral("name"), name},
            {QStringLiteral("address"), Address(QStringLiteral("WIELKOPOLSKIE"), QStringLiteral("kaliski"),
                                                QStringLiteral("Kalisz"), city, street, postalCode)},
            {QStringLiteral("buildingNumber"), building},
            {QStringLiteral("localNumber"), QString()},
            {QStringLiteral("postalCode"), postalCode},
            {QStringLiteral("teryt"), QStringLiteral("3061011")},
            {QStringLiteral("province"), QStringLiteral("WIELKOPOLSKIE")},
            {QStringLiteral("district"), QStringLiteral("kaliski")},
            {QStringLiteral("commune"), QStringLiteral("Kalisz")},
            {QStringLiteral("locality"), city},
            {QStringLiteral("street"), street}};
}

// The array lists the ids of the places the key covers; an empty one makes a key that is valid but
// has no places.
inline QJsonObject Account(const QString &id, const QString &secret, const QJsonArray &eups)
{
    return {
        {QStringLiteral("clientId"), id}, {QStringLiteral("clientSecret"), secret}, {QStringLiteral("eupIds"), eups}};
}

// Returned by value, so a caller may change its copy without touching another test. The lists
// refer to each other by id: ClientId covers KaliszEup, that place names RecyklPolId, and the firm
// with that companyId is in the list. For OrphanEup the chain breaks at the last step.
// TransBazaEup and TransSortowniaEup belong to no account, so they are found through their firm
// and not through a key.
inline QJsonObject SandboxState()
{
    const QString wlkp = QStringLiteral("WIELKOPOLSKIE");
    return {
        {QStringLiteral("accounts"),
         QJsonArray{Account(ClientId, ClientSecret, {KaliszEup, OstrowEup}),
                    Account(QStringLiteral("inna-firma-api"), QStringLiteral("If-Secret-1"), {OtherFirmEup}),
                    Account(QStringLiteral("bez-miejsc-api"), QStringLiteral("Bm-Secret-2"), {}),
                    Account(QStringLiteral("bez-firmy-api"), QStringLiteral("Bf-Secret-3"), {OrphanEup})}},
        {QStringLiteral("companies"),
         QJsonArray{
             Firm(RecyklPolId, QStringLiteral("000098765"), QStringLiteral("RECYKL-POL Odzysk Surowców Sp. z o.o."),
                  QStringLiteral("6181234567"),
                  Address(wlkp, QStringLiteral("Kalisz"), QStringLiteral("Kalisz"), QStringLiteral("Kalisz"),
                          QStringLiteral("Łódzka"), QStringLiteral("62-800")),
                  QStringLiteral("45"), QStringLiteral("62-800")),
             Firm(QStringLiteral("c3f2e5d4-0000-4000-8000-000000000001"), QStringLiteral("000011111"),
                  QStringLiteral("Zielony Punkt Sp. z o.o."), QStringLiteral("7792223344"),
                  Address(wlkp, QStringLiteral("Poznań"), QStringLiteral("Poznań"), QStringLiteral("Poznań"),
                          QStringLiteral("Głogowska"), QStringLiteral("60-101")),
                  QStringLiteral("3"), QStringLiteral("60-101")),
             Firm(TransOdpadId, QStringLiteral("000055555"), QStringLiteral("TRANS-ODPAD Wywóz Nieczystości Sp. j."),
                  QStringLiteral("6221112233"),
                  Address(wlkp, QStringLiteral("ostrowski"), QStringLiteral("Ostrów Wielkopolski"),
                          QStringLiteral("Ostrów Wielkopolski"), QStringLiteral("Kaliska"), QStringLiteral("63-400")),
                  QStringLiteral("17"), QStringLiteral("63-400")),
             Firm(EkoSkupId, QStringLiteral("000077777"), QStringLiteral("EKO-SKUP Skup Złomu Jan Kowalczyk"),
                  QStringLiteral("9512345678"),
                  Address(wlkp, QStringLiteral("kaliski"), QStringLiteral("Opatówek"), QStringLiteral("Opatówek"),
                          QStringLiteral("Polna"), QStringLiteral("62-860")),
                  QStringLiteral("8"), QStringLiteral("62-860"))}},
        {QStringLiteral("eups"),
         QJsonArray{Place(KaliszEup, RecyklPolId, QStringLiteral("000098765"),
                          QStringLiteral("Zakład przetwarzania Kalisz"), QStringLiteral("Kalisz"),
                          QStringLiteral("Łódzka"), QStringLiteral("45"), QStringLiteral("62-800")),
                    Place(OstrowEup, RecyklPolId, QStringLiteral("000098765"), QStringLiteral("Magazyn odpadów Ostrów"),
                          QStringLiteral("Ostrów Wielkopolski"), QStringLiteral("Wrocławska"), QStringLiteral("120"),
                          QStringLiteral("63-400")),
                    Place(OtherFirmEup, QStringLiteral("c3f2e5d4-0000-4000-8000-000000000001"),
                          QStringLiteral("000011111"), QStringLiteral("Punkt zbiórki Poznań"), QStringLiteral("Poznań"),
                          QStringLiteral("Głogowska"), QStringLiteral("3"), QStringLiteral("60-101")),
                    Place(OrphanEup, QStringLiteral("d4a3f6e5-0000-4000-8000-000000000001"),
                          QStringLiteral("000033333"), QStringLiteral("Miejsce bez firmy"), QStringLiteral("Konin"),
                          QStringLiteral("Przemysłowa"), QStringLiteral("1"), QStringLiteral("62-500")),
                    Place(TransBazaEup, TransOdpadId, QStringLiteral("000055555"),
                          QStringLiteral("Baza transportowa Ostrów"), QStringLiteral("Ostrów Wielkopolski"),
                          QStringLiteral("Kaliska"), QStringLiteral("17"), QStringLiteral("63-400")),
                    Place(TransSortowniaEup, TransOdpadId, QStringLiteral("000055555"),
                          QStringLiteral("Sortownia Pleszew"), QStringLiteral("Pleszew"), QStringLiteral("Targowa"),
                          QStringLiteral("4"), QStringLiteral("63-300"))}}};
}

// The contractors of the sample rows as their editors hold them.
inline TContrahentPtr EkoSkup()
{
    // None of the BDO fields is set, which makes this the contractor without a link. The nip
    // equals that of the firm EkoSkupId, but the postal code and city differ: 62-800 Kalisz here,
    // 62-860 Opatówek in the sandbox. Data taken over from BDO can therefore be told from what was
    // here before.
    auto c = std::make_shared<TContrahent>();
    c->Id = 240010;
    c->short_name = QStringLiteral("EKO-SKUP");
    c->longname = QStringLiteral("EKO-SKUP Skup Złomu Jan Kowalczyk");
    c->nip = QStringLiteral("9512345678");
    c->street = QStringLiteral("Polna");
    c->house_nr = QStringLiteral("8");
    c->postal_code = QStringLiteral("62-800");
    c->city = QStringLiteral("Kalisz");
    return c;
}
inline TContrahentPtr TransOdpad()
{
    // The linked counterpart: number, id and the synchronized flag are set together and agree with
    // the firm TransOdpadId in SandboxState. Address and nip are left as a new object has them.
    auto c = std::make_shared<TContrahent>();
    c->Id = 240011;
    c->short_name = QStringLiteral("TRANS-ODPAD");
    c->longname = QStringLiteral("TRANS-ODPAD Wywóz Nieczystości Sp. j.");
    c->bdo_number = QStringLiteral("000055555");
    c->bdo_id = TransOdpadId;
    c->bdo_synchronized = true;
    return c;
}
inline TContrahentDepPtr TransDepartment(int id)
{
    // Each call makes its own contractor object, so two departments built here don't share one and
    // a change to the first isn't seen in the second. The address is the one of TransSortowniaEup,
    // Targowa 4 in Pleszew, yet no BDO field is set on the department.
    auto d = std::make_shared<TContrahentDep>();
    d->Id = id;
    d->contrahent = TransOdpad();
    d->name = QStringLiteral("Sortownia");
    d->longname = QStringLiteral("Sortownia odpadów w Pleszewie");
    d->street = QStringLiteral("Targowa");
    d->house_nr = QStringLiteral("4");
    d->postal_code = QStringLiteral("63-300");
    d->city = QStringLiteral("Pleszew");
    return d;
}

// The program's BDO services pointed at the sandbox, with no token kept
// from before; the searches use the company's key (the settings' account).
inline void PointBdoServicesAt(const TBdoSandbox &sandbox)
{
    // Has to be a reference: on a copy the assignments below would be lost at the end of the
    // function. The place must be one that the account covers, and KaliszEup is listed for
    // ClientId.
    TSettings &settings = Settings();
    settings.BdoApiAddress = sandbox.BaseAddress();
    settings.BdoFallbackEupId = KaliszEup;
    settings.BdoFallbackClientId = ClientId;
    settings.BdoFallbackClientSecret = ClientSecret;
    // Tokens outlive a single test because the service object is shared. One obtained from an
    // earlier sandbox could otherwise be sent to the new address, and the login under test would
    // be skipped.
    BdoAuthBFInstance().GeneralToken = {};
    BdoAuthBFInstance().SampleCompanyToken = {};
    BdoAuthBFInstance().ForgetUser();
}
} // namespace BdoRows
