/*
 * Builds the sandbox's side of the sample report from constants, JSON records and one loader.
 * LoadSandbox is the way in: it loads the state, then adds the offices, the PKD codes, the report
 * and the records of its sections, which hang on the report by ReportId. SandboxState and
 * PoznanPlace supply the larger pieces. The ids and numbers are constants so that tests can
 * compare what the program shows or stores with what BDO was given.
 */
#pragma once

// What BDO holds for the annual waste report of the sample rows
// (tests/fixtures/screens/73-waste-report.sql): EKO-TRANS's key with its
// two places of business, whose identification numbers are the
// departments' "Numer MPD", the report of the current year as a draft with
// the records BDO already has, the marshal's offices and two PKD codes.
#include "BdoCardRows.h"
#include "BdoSandbox.h"

#include <QDate>

namespace BdoWasteReportRows {
// Ties BDO's report to the local row 720001: the list test expects that row's editor to show this
// id and the number below.
inline const QString ReportId = QStringLiteral("d1e2f3a4-0000-4000-8000-000000000001");
inline const QString ReportNumber = QStringLiteral("SP/000123456/2026");
inline const QString PoznanPlaceId = QStringLiteral("d1e2f3a4-0000-4000-8000-000000000011");
inline const QString PoznanXiId = QStringLiteral("d1e2f3a4-0000-4000-8000-000000000021");
inline const QString PoznanXiiId = QStringLiteral("d1e2f3a4-0000-4000-8000-000000000041");
inline const QString PoznanNumber = QStringLiteral("E/0012345/2019");
inline const QString SwarzedzNumber = QStringLiteral("E/0023456/2020");
// The marshal's offices of wielkopolskie and mazowieckie (the address list's 4249 and 4245).
inline const QString WielkopolskieOffice = QStringLiteral("2ff16020-64a2-4d5f-9fff-2ff0079f4470");
// The new-report test expects this id in BDO's record of a report made for mazowieckie.
inline const QString MazowieckieOffice = QStringLiteral("686991e0-e5b4-4e20-a734-8b15a5f9f67b");

inline QJsonObject SandboxState()
{
    using BdoRows::Place;
    const QString company = BdoCardRows::CompanyId;
    QJsonObject state = BdoCardRows::SandboxState();
    // Replaces the whole array of places taken from the card rows, so these two are the only ones
    // left; the other keys of that state stay as they were.
    state[QStringLiteral("eups")] = QJsonArray{
        Place(BdoCardRows::PoznanEup, company, PoznanNumber, QStringLiteral("Zakład Poznań"), QStringLiteral("Poznań"),
              QStringLiteral("Przemysłowa"), QStringLiteral("12"), QStringLiteral("61-001")),
        Place(BdoCardRows::SwarzedzEup, company, SwarzedzNumber, QStringLiteral("Sortownia Swarzędz"),
              QStringLiteral("Swarzędz"), QStringLiteral("Rabowicka"), QStringLiteral("8"), QStringLiteral("62-020"))};
    return state;
}

// The place "Zakład Poznań" as BDO's section I shows it.
inline QJsonObject PoznanPlace()
{
    // Two ids side by side: the first is the record's own within the report, while eupId is the
    // place itself. The PKD code 381 is one of those LoadSandbox adds, where its key is spelt
    // pkd_id and not pkdId.
    return {{"woSection1T1AssignedEupId", PoznanPlaceId},
            {"eupId", BdoCardRows::PoznanEup},
            {"eupName", "Zakład Poznań"},
            {"identificationNumber", PoznanNumber},
            {"htmlAddress", "Przemysłowa 12, 61-001 Poznań"},
            {"formattedAddress", "Przemysłowa 12, 61-001 Poznań"},
            {"wasteActivitiesLaunchTime", "2019-03-01T00:00:00"},
            {"wasteManagementWayManufacturing", true},
            {"wasteManagementWayCollecting", true},
            {"wasteManagementWayRecovering", true},
            {"wasteManagementWayRecoveringRecycling", true},
            {"woEupPkd", QJsonArray{QJsonObject{{"pkdId", 381},
                                                {"symbol", "38.11.Z"},
                                                {"description", "Zbieranie odpadów innych niż niebezpieczne"}}}}};
}

// The sandbox holding the sample report as the program sent it.
inline void LoadSandbox(TBdoSandbox &sandbox)
{
    sandbox.LoadState(SandboxState());
    // The report below refers to its office by name, not by id, so the name has to be spelt the
    // same in both places.
    sandbox.AddAdministrationUnit(WielkopolskieOffice,
                                  QStringLiteral("Urzad Marszalkowski Województwa Wielkopolskiego"));
    sandbox.AddAdministrationUnit(MazowieckieOffice, QStringLiteral("Urzad Marszalkowski Województwa Mazowieckiego"));
    sandbox.AddPkd(
        {{"pkd_id", 381}, {"symbol", "38.11.Z"}, {"description", "Zbieranie odpadów innych niż niebezpieczne"}});
    // This code and 383 are not on the place's record, which has 381 alone. The three symbols
    // begin with 38, the text that the search scene types in.
    sandbox.AddPkd({{"pkd_id", 382},
                    {"symbol", "38.21.Z"},
                    {"description", "Obróbka i usuwanie odpadów innych niż niebezpieczne"}});
    sandbox.AddPkd(
        {{"pkd_id", 383}, {"symbol", "38.32.Z"}, {"description", "Odzysk surowców z materiałów segregowanych"}});
    // The year comes from the clock, to agree with the period that the tests and scenes select.
    sandbox.AddWasteReport(BdoCardRows::ClientId,
                           {{"reportId", ReportId},
                            {"businessId", ReportNumber},
                            {"year", QDate::currentDate().year()},
                            {"publicAdministrationUnitName", "Urzad Marszalkowski Województwa Wielkopolskiego"},
                            {"reportStatus", "Draft"}});
    sandbox.AddWasteReportRecord(QStringLiteral("AssignedEup"), ReportId, PoznanPlace());
    // The records of sections XI and XII give the place by name and identification number and
    // carry no eupId, so PoznanNumber has to be the same here as in SandboxState.
    sandbox.AddWasteReportRecord(QStringLiteral("ProducedWasteInformation"), ReportId,
                                 {{"woSection11T1ProducedWasteInformationId", PoznanXiId},
                                  {"eupName", "Zakład Poznań"},
                                  {"eupIdentificationNumber", PoznanNumber}});
    sandbox.AddWasteReportRecord(QStringLiteral("CollectedWasteGeneralInformation"), ReportId,
                                 {{"woSection12T1CollectedWasteGeneralInformationId", PoznanXiiId},
                                  {"eupName", "Zakład Poznań"},
                                  {"eupIdentificationNumber", PoznanNumber}});
}
} // namespace BdoWasteReportRows
