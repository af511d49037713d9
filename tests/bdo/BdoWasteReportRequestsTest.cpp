// The requests of the annual report against the sandbox: each one's method,
// address and body member by member, what its reply gives and how it fails.

#include "BdoWasteReportWire.h"

#include <functional>

namespace {

using BdoWasteReportRequestsTest = TBdoWasteReportWireTest;

QJsonObject JsonBody(const TSandboxRequest &request)
{
    return request.Json();
}

} // namespace

// ================================================================ the address

TEST_F(BdoWasteReportRequestsTest, TheServiceIsThatOfTheActivePeriodsYear)
{
    // The active period picks the service, and the period asked for goes into the body. With 2022
    // active and 2021 asked for, the request goes to "/manufacturingreportapi2022/" and carries
    // the year 2021. Up to 2020 the base has no year; from 2021 it ends with the active one.
    const struct
    {
        int active;
        int asked; // the year of the reports asked for
        const char *base;
    } cases[] = {
        {2019, 2019, "/manufacturingreportapi/"},     {2020, 2020, "/manufacturingreportapi/"},
        {2021, 2021, "/manufacturingreportapi2021/"}, {2022, 2022, "/manufacturingreportapi2022/"},
        {2022, 2021, "/manufacturingreportapi2022/"}, {2026, 2024, "/manufacturingreportapi2026/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.active);
        SetYear(c.active);
        EXPECT_EQ(TBdoRestWasteReport::ReportApiUrl(), sandbox.BaseAddress() + QLatin1String(c.base));
        // A bare period with nothing but its name is enough here, since the list request takes the
        // year from the name and not from the period's id.
        TPeriod asked;
        asked.period_name = QString::number(c.asked);
        const auto page = rest.GetReportList(demo::ClientId, demo::ClientSecret, asked);
        EXPECT_EQ(page->Error, 0) << page->Response.Message.toStdString();
        const TSandboxRequest sent = LastRequest();
        // One slash between the base and the path.
        EXPECT_EQ(QString::fromUtf8(sent.target),
                  QLatin1String(c.base) + QStringLiteral("Reporting/v1/Auth/getReportList"));
        // The year is sent as a JSON string. QJsonValue comparison respects the type, so a number
        // 2021 would not pass.
        EXPECT_EQ(JsonBody(sent).value("year"), QJsonValue(QString::number(c.asked)));
    }
    // The main API keeps its own address and client.
    EXPECT_EQ(rest.ApiUrl(QStringLiteral("WasteRegister/v1/Auth/getEupList")),
              sandbox.BaseAddress() + QStringLiteral("/api/WasteRegister/v1/Auth/getEupList"));
    // The two clients must be separate objects, so that settings made on one do not carry over to
    // the other.
    EXPECT_EQ(&rest.Client(), &rest.ReportClient());
}

// ================================================================ the report

TEST_F(BdoWasteReportRequestsTest, TheReportListAndTokensCarryTheKeyNotAToken)
{
    // The fixture's new report: the key, the year, the office and the contact.
    TSandboxRequest sent =
        sandbox.Requests(Endpoint(QStringLiteral("Reporting/v1/Auth/generateNewReportAccessToken"))).last();
    EXPECT_EQ(sent.method, "POST");
    // No token exists yet at this point. The key and its secret go in the body, and the
    // Authorization header must be absent.
    EXPECT_TRUE(sent.Header("authorization").isEmpty());
    // TopLevelKeys gives the members in the order they have in the sent bytes, and the list
    // comparison checks that order too. The QJsonObject comparison that follows ignores order, so
    // both checks are needed.
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"clientId", "clientSecret", "year", "publicAdministrationUnitId",
                                             "businessEmail", "businessPhone"}));
    EXPECT_EQ(JsonBody(sent), QJsonObject({{"clientId", demo::ClientId},
                                           {"clientSecret", demo::ClientSecret},
                                           {"year", "2021"},
                                           {"publicAdministrationUnitId", "unit-14"},
                                           {"businessEmail", "biuro@eko.pl"},
                                           {"businessPhone", "22 100 20 30"}}));
    // The sandbox's own record of the report, fetched while the report still exists. Its business
    // number is compared later with what the header request returns.
    const QJsonObject held = sandbox.WasteReport(report->bdo_id);
    EXPECT_EQ(held.value("publicAdministrationUnitName").toString(),
              QStringLiteral("Urzad Marszalkowski Wojewodztwa Mazowieckiego"));

    const auto page = rest.GetReportList(demo::ClientId, demo::ClientSecret, *period, 0);
    sent = LastRequest();
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("Reporting/v1/Auth/getReportList")));
    EXPECT_TRUE(sent.Header("authorization").isEmpty());
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"paginationParameters", "clientId", "clientSecret", "year"}));
    // The page goes in nested objects here, because this list is asked for with a body. The
    // section lists are GET requests and put the same three settings into the address.
    EXPECT_EQ(JsonBody(sent).value("paginationParameters").toObject(),
              QJsonObject(
                  {{"order", QJsonObject{{"isAscending", true}}}, {"page", QJsonObject{{"index", 0}, {"size", 50}}}}));
    EXPECT_EQ(JsonBody(sent).value("clientSecret"), QJsonValue(demo::ClientSecret));
    // The list holds just the report the fixture created. It is still a draft, as nothing in this
    // test submits it.
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->reportId, report->bdo_id);
    EXPECT_EQ(page->Items[0]->year, QStringLiteral("2021"));
    EXPECT_EQ(page->Items[0]->reportStatus, QStringLiteral("Draft"));
    EXPECT_EQ(page->totalPagesNumber, 1);

    const auto token = rest.GenerateExistingReportToken(demo::ClientId, demo::ClientSecret, report->bdo_id);
    // ASSERT and not EXPECT, because the token is used by the header and deletion requests below;
    // without it their failures would say nothing.
    ASSERT_EQ(token->Status, bsDone);
    sent = LastRequest();
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("Reporting/v1/Auth/generateExistingReportAccessToken")));
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"reportId", "clientId", "clientSecret"}));
    EXPECT_EQ(JsonBody(sent).value("reportId"), QJsonValue(report->bdo_id));
    // A report BDO does not hold is code 5, a key it refuses 6.
    EXPECT_EQ(rest.GenerateExistingReportToken(demo::ClientId, demo::ClientSecret, QStringLiteral("nie-ma"))->Status,
              bsNotFound);
    EXPECT_EQ(rest.GenerateExistingReportToken(demo::ClientId, QStringLiteral("zły"), report->bdo_id)->Status,
              bsUnauthorised);

    // From here on the token stands in for the key: it goes in the Authorization header as "Bearer
    // " and its text, and it also tells BDO which report is meant, so the address names none.
    const TBdoResponse header = rest.GetReportBusinessId(token->Value);
    ASSERT_EQ(header.Status, bsDone);
    EXPECT_EQ(header.Value, held.value("businessId").toString());
    sent = LastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoReport/header")));
    EXPECT_EQ(sent.Header("authorization"), "Bearer " + token->Value.toUtf8());

    // Neither the secret nor a token ever reaches the log.
    const QString log = Log();
    EXPECT_FALSE(log.contains(demo::ClientSecret));
    EXPECT_FALSE(log.contains(token->Value));
    EXPECT_FALSE(log.contains(report->report_access_token));
    // Shows that the log was being written at all. An empty log would pass the three checks above
    // just as well.
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("RESPONSE: OK")));

    // The deletion has to come last, since the requests above need the report and its token.
    ASSERT_EQ(rest.DeleteReport(token->Value).Status, bsDone);
    sent = LastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoReport")));
    EXPECT_TRUE(sandbox.WasteReport(report->bdo_id).isEmpty());
    // The report is gone, and its tokens with it.
    EXPECT_EQ(rest.GetReportBusinessId(token->Value).Status, bsUnauthorised);
}

TEST_F(BdoWasteReportRequestsTest, ANewReportWithoutYearOrOfficeIsNotSent)
{
    // Counted after the fixture has sent its own requests, so the comparison at the end shows
    // whether this test added one.
    const int sent = int(sandbox.Requests().size());
    // Each case is a copy of the fixture's valid report with one thing spoiled, so a refusal can
    // have no other cause and the shared report stays intact.
    TBdoWasteReport noOffice = *report;
    noOffice.administration = nullptr;
    TBdoWasteReport noYear = *report;
    noYear.period = nullptr;
    // This report has an office, but a newly made address that holds no BDO unit id. There is then
    // nothing to send as "publicAdministrationUnitId", so it is refused like a report with no
    // office.
    TBdoWasteReport officeNotInBdo = *report;
    officeNotInBdo.administration = std::make_shared<TAddress>();
    for (const TBdoWasteReport *r : {&noOffice, &noYear, &officeNotInBdo}) {
        const auto response = rest.GenerateNewReportToken(*r, demo::ClientId, demo::ClientSecret);
        EXPECT_EQ(response->Status, bsNotSent);
        EXPECT_TRUE(response->Message.startsWith(QStringLiteral("Sprawozdanie nie zostało utworzone w BDO: ")));
    }
    EXPECT_EQ(sandbox.Requests().size(), sent);
}

// ================================================================ section I

TEST_F(BdoWasteReportRequestsTest, SectionIRecordsMemberByMember)
{
    // The members that creating and updating a record have in common, in the order they are sent.
    // Item 0 is the launch time, items 1 to 10 are the flags and item 11 is the PKD list. The flag
    // loop below counts on these positions.
    const QStringList rest10 =
        Keys({"wasteActivitiesLaunchTime", "wasteManagementWayManufacturing", "wasteManagementWayCollecting",
              "wasteManagementWayRecovering", "wasteManagementWayRecoveringPreparingToReuse",
              "wasteManagementWayRecoveringRecycling", "wasteManagementWayRecoveringGroundworks",
              "wasteManagementWayRecoveringOtherRecoveringProcesses", "wasteManagementWayDisposal",
              "wasteManagementWayDisposalStorage", "wasteManagementWayDisposalOtherDisposalProcess", "pkdIds"});
    // Without a start date and PKD codes: null and an empty list.
    place->recovering = true;
    place->other_disposal_process = true;
    ASSERT_EQ(rest.CreateAssignedEup(*place).Status, bsDone);
    TSandboxRequest sent = LastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup")));
    EXPECT_EQ(sent.Header("authorization"), "Bearer " + report->report_access_token.toUtf8());
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"eupId"}) + rest10);
    QJsonObject body = JsonBody(sent);
    // A new record names the place by its BDO id. The record's own id does not exist until the
    // reply brings it.
    EXPECT_EQ(body.value("eupId"), QJsonValue(demo::Eup1));
    EXPECT_TRUE(body.value("wasteActivitiesLaunchTime").isNull());
    EXPECT_EQ(body.value("pkdIds"), QJsonValue(QJsonArray()));
    // In the order of the flag names above: index 2 is recovering and index 9 the other disposal
    // process, the two set on the place before sending.
    const bool flags[] = {false, false, true, false, false, false, false, false, false, true};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(body.value(rest10[i + 1]), QJsonValue(flags[i])) << rest10[i + 1].toStdString();
    // Creating the record writes the id from the reply into place->bdo_id. The update, the reads
    // and the sandbox lookup below all use that id, so the test stops if it is empty.
    ASSERT_FALSE(place->bdo_id.isEmpty());
    EXPECT_EQ(sandbox.WasteReportRecord(place->bdo_id).value("eupId").toString(), demo::Eup1);

    // With them: the day and the ids as numbers.
    place->start_date = QDate(2019, 5, 6);
    for (const int id : {381, 382}) {
        auto pkd = std::make_shared<TBdoPkd>();
        pkd->Id = id;
        place->pkds.push_back(pkd);
    }
    // An empty pointer in the list must be skipped. The expected body holds 381 and 382, with no
    // null and no 0 in third place.
    place->pkds.push_back(nullptr);
    ASSERT_EQ(rest.UpdateAssignedEup(*place).Status, bsDone);
    sent = LastRequest();
    EXPECT_EQ(sent.method, "PUT");
    // An update names the record by its own id, and "eupId" is not sent. The other members are
    // sent in full again, not just those that changed.
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"woSection1T1AssignedEupId"}) + rest10);
    body = JsonBody(sent);
    EXPECT_EQ(body.value("woSection1T1AssignedEupId"), QJsonValue(place->bdo_id));
    // A plain date goes out as midnight with milliseconds and a Z. The day is not shifted by the
    // local time zone: 6 May stays 6 May.
    EXPECT_EQ(body.value("wasteActivitiesLaunchTime"), QJsonValue("2019-05-06T00:00:00.000Z"));
    EXPECT_EQ(body.value("pkdIds"), QJsonValue(QJsonArray{381, 382}));

    TKeoSearchParam paging;
    // The index goes into the address as it is, without adding or taking away one: 1 here gives
    // Index=1, and 0 in the test of produced entries gives Index=0.
    paging.PageIndex = 1;
    const auto page = rest.ListAssignedEups(paging, report->report_access_token);
    sent = LastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(QString::fromUtf8(sent.target),
              QStringLiteral("/manufacturingreportapi2021/WoReport/v1/WoSection1T1/AssignedEupPagedList"
                             "?PaginationParameters.Order.IsAscending=true&PaginationParameters.Page.Index=1"
                             "&PaginationParameters.Page.Size=50"));
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->woSection1T1AssignedEupId, place->bdo_id);

    const auto record = rest.GetAssignedEup(place->bdo_id, report->report_access_token);
    ASSERT_EQ(record->Status, bsDone);
    // The query parameter is called woAssignedEupId here, while the bodies call the same id
    // "woSection1T1AssignedEupId".
    EXPECT_EQ(QString::fromUtf8(LastRequest().target),
              QStringLiteral("/manufacturingreportapi2021/WoReport/v1/WoSection1T1/AssignedEup?woAssignedEupId=") +
                  place->bdo_id);
    // Only the ids 381 and 382 were sent; the symbols come back from BDO. The order is kept, so
    // index 1 is code 382.
    ASSERT_EQ(record->Record->woEupPkd.size(), 2u);
    EXPECT_EQ(record->Record->woEupPkd[1]->symbol, QStringLiteral("38.21.Z"));
    EXPECT_EQ(record->Record->wasteManagementWayRecovering, QStringLiteral("True"));
    // A record of no report of the token's: code 5, nothing read.
    const auto unknown = rest.GetAssignedEup(QStringLiteral("nie-ma"), report->report_access_token);
    EXPECT_EQ(unknown->Status, bsNotFound);
    EXPECT_FALSE(unknown->Record);
}

// ================================================================ section XI

TEST_F(BdoWasteReportRequestsTest, SectionXIRecordsNameTheirCommuneOnlyForServices)
{
    SendPlace();
    auto commune = std::make_shared<TCommune>();
    commune->teryt = QStringLiteral("1412011");
    // The second row gives the record a commune although it is not for services. The code must
    // then be left empty, so the flag decides and not the presence of a commune.
    const struct
    {
        bool services;
        bool withCommune;
        const char *teryt;
    } cases[] = {{true, true, "1412011"}, {false, true, ""}, {false, false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.teryt);
        auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
        record->report_department = place;
        record->service_produced = c.services;
        record->commune = c.withCommune ? commune : nullptr;
        ASSERT_EQ(rest.CreateSectionXIDepartment(*record).Status, bsDone);
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation")));
        EXPECT_EQ(TopLevelKeys(sent.body), Keys({"woSection1T1AssignedEupId", "operateInTheFieldOfLinearFacility",
                                                 "wasteProducesInCommuneTercPk"}));
        // With no commune to name, the member is still sent, as an empty string and not as null.
        EXPECT_EQ(JsonBody(sent), QJsonObject({{"woSection1T1AssignedEupId", place->bdo_id},
                                               {"operateInTheFieldOfLinearFacility", c.services},
                                               {"wasteProducesInCommuneTercPk", QString::fromLatin1(c.teryt)}}));
        EXPECT_FALSE(record->bdo_id.isEmpty());
    }

    // The answers whether waste was produced outside and in installations:
    // only "Tak" (1) is yes.
    auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
    record->report_department = place;
    ASSERT_EQ(rest.CreateSectionXIDepartment(*record).Status, bsDone);
    // The program's answers have three values but BDO takes a boolean: 1 becomes true, while both
    // 2 and 0 become false. Each question has its own address and its own request, so setting one
    // does not send the other.
    for (const int answer : {1, 2, 0}) {
        SCOPED_TRACE(answer);
        record->produced_out = answer;
        record->produced_in = answer;
        ASSERT_EQ(rest.SetProducedOutsideFlag(*record).Status, bsDone);
        TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation/"
                                                         "WasteProducedOutsideInstallation/Info")));
        EXPECT_EQ(JsonBody(sent), QJsonObject({{"woSection11T1ProducedWasteInformationId", record->bdo_id},
                                               {"areWasteProducedOutsideInstallation", answer == 1}}));
        ASSERT_EQ(rest.SetProducedInsideFlag(*record).Status, bsDone);
        sent = LastRequest();
        EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation/"
                                                         "WasteProducedInInstallation/Info")));
        EXPECT_EQ(JsonBody(sent), QJsonObject({{"woSection11T1ProducedWasteInformationId", record->bdo_id},
                                               {"areWasteProducedInInstallation", answer == 1}}));
    }

    TKeoSearchParam paging;
    const auto page = rest.ListSectionXIDepartments(paging, report->report_access_token);
    EXPECT_EQ(LastRequest().endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection11T1")));
    ASSERT_EQ(page->Error, 0);
    // Three records from the loop over the cases and one more made for the flags.
    EXPECT_EQ(page->Items.size(), 4u);
    EXPECT_EQ(page->Items[0]->eupIdentificationNumber, QStringLiteral("000012345"));
    const auto details = rest.GetSectionXIDepartment(page->Items[0]->woSection11T1ProducedWasteInformationId,
                                                     report->report_access_token);
    ASSERT_EQ(details->Status, bsDone);
    EXPECT_EQ(QString::fromUtf8(LastRequest().target),
              QStringLiteral("/manufacturingreportapi2021/WoReport/v1/WoSection11T1/ProducedWasteInformation"
                             "?woSection11T1ProducedWasteInformationId=") +
                  page->Items[0]->woSection11T1ProducedWasteInformationId);
    // The first item is the first record created, the one for services with a commune. Changing
    // the order of the cases above would change the values expected here.
    EXPECT_EQ(details->Record->wasteProducesInCommuneTercPk, QStringLiteral("1412011"));
    EXPECT_EQ(details->Record->operateInTheFieldOfLinearFacility, QStringLiteral("True"));
}

TEST_F(BdoWasteReportRequestsTest, ProducedEntriesAreOtherWasteWithTheFoodStreamFrom2022)
{
    // The members are checked in sending order: the id first, then these, then the food stream
    // where the year has one, then the masses.
    const QStringList head =
        Keys({"wasteCodeId", "isExCode", "changedOtherTypeToHazardous", "wasteStreamMunicipalGroup20",
              "wasteStreamFromMunicipalWasteStreamOtherThanGroup20", "wasteStreamOther"});
    const QStringList masses = Keys({"municipalWasteMassInMgUnit", "dryMunicipalWasteMassInMgUnit"});
    const QString prefix = QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation/");
    for (const int year : {2021, 2022}) {
        SCOPED_TRACE(year);
        // The year has to be set before the record is sent. It decides which service the requests
        // go to and whether the body includes the food stream.
        SetYear(year);
        const auto record = SentSectionXI();
        const QStringList food = year >= 2022 ? Keys({"wasteStreamFood"}) : QStringList();
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(inside);
            const QString kind = inside ? QStringLiteral("WasteProducedInInstallation")
                                        : QStringLiteral("WasteProducedOutsideInstallation");
            const QString idKey = QStringLiteral("woSection11T1") + kind + QStringLiteral("Id");
            const auto entry = Produced(record);
            // Streams 0, 1 and 3 all go out as "wasteStreamOther" true and group 20 false: for
            // section XI the entry's stream_type does not choose the flags. The collected entries
            // of section XII do follow it.
            for (const int stream : {0, 1, 3}) {
                entry->stream_type = stream;
                // Cleared before each create so that the check at the end of the loop proves this
                // create has set the id, not an earlier one.
                entry->bdo_id.clear();
                const TBdoResponse created =
                    inside ? rest.CreateProducedInsideEntry(*entry) : rest.CreateProducedOutsideEntry(*entry);
                ASSERT_EQ(created.Status, bsDone) << created.Message.toStdString();
                const TSandboxRequest sent = LastRequest();
                EXPECT_EQ(sent.method, "POST");
                EXPECT_EQ(sent.endpoint, Endpoint(prefix + kind));
                EXPECT_EQ(TopLevelKeys(sent.body),
                          Keys({"woSection11T1ProducedWasteInformationId"}) + head + food + masses);
                const QJsonObject body = JsonBody(sent);
                EXPECT_EQ(body.value("woSection11T1ProducedWasteInformationId"), QJsonValue(record->bdo_id));
                EXPECT_EQ(body.value("wasteCodeId"), QJsonValue(kSandboxCode150101));
                EXPECT_EQ(body.value("wasteStreamOther"), QJsonValue(true));
                EXPECT_EQ(body.value("wasteStreamMunicipalGroup20"), QJsonValue(false));
                if (year >= 2022)
                    EXPECT_EQ(body.value("wasteStreamFood"), QJsonValue(false));
                EXPECT_EQ(body.value("municipalWasteMassInMgUnit"), QJsonValue(12.5));
                // The dry mass is sent with its four decimals. Rounding to three places would not
                // pass.
                EXPECT_EQ(body.value("dryMunicipalWasteMassInMgUnit"), QJsonValue(0.0125));
                EXPECT_FALSE(entry->bdo_id.isEmpty());
            }
            // The entry now holds the id from the third create, so the update changes that one and
            // leaves the first two as they were.
            entry->mass = 7;
            ASSERT_EQ(
                (inside ? rest.UpdateProducedInsideEntry(*entry) : rest.UpdateProducedOutsideEntry(*entry)).Status,
                bsDone);
            TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.method, "PUT");
            EXPECT_EQ(sent.endpoint, Endpoint(prefix + kind));
            // The entry's own id takes the place of the section record's id; the remaining members
            // are the same as in the create.
            EXPECT_EQ(TopLevelKeys(sent.body), QStringList{idKey} + head + food + masses);
            EXPECT_EQ(JsonBody(sent).value(idKey), QJsonValue(entry->bdo_id));
            // Read from the sandbox's store and not from the request, to show that the change
            // arrived under the right record.
            EXPECT_EQ(sandbox.WasteReportRecord(entry->bdo_id).value("municipalWasteMassInMgUnit"), QJsonValue(7));

            TKeoSearchParam paging;
            paging.PageIndex = 0;
            const auto list = inside ? rest.ListProducedInsideEntries(paging, *record)->Items.size()
                                     : rest.ListProducedOutsideEntries(paging, *record)->Items.size();
            // One entry for each of the three streams; the update has added none. The list is
            // limited to this record by the id at the end of the address, so earlier rounds of the
            // loop do not count.
            EXPECT_EQ(list, 3u);
            sent = LastRequest();
            EXPECT_EQ(QString::fromUtf8(sent.target),
                      sandbox.WasteReportEndpoint(year, QString()).prepend(QLatin1Char('/')) + prefix + kind +
                          QStringLiteral("List?PaginationParameters.Order.IsAscending=true"
                                         "&PaginationParameters.Page.Index=0&PaginationParameters.Page.Size=50"
                                         "&WoSection11T1ProducedWasteInformationId=") +
                          record->bdo_id);
            EXPECT_EQ(sent.Header("authorization"), "Bearer " + report->report_access_token.toUtf8());

            const QString stored = entry->bdo_id;
            const TBdoWasteReportProducedDTO &read =
                inside ? static_cast<const TBdoWasteReportProducedDTO &>(
                             *rest.GetProducedInsideEntry(stored, report->report_access_token))
                       : *rest.GetProducedOutsideEntry(stored, report->report_access_token);
            EXPECT_EQ(read.Error, 0);
            EXPECT_EQ(read.municipalWasteMassInMgUnit, QStringLiteral("7"));
            EXPECT_EQ(read.wasteStreamFood, year >= 2022 ? QStringLiteral("False") : QString());
            EXPECT_EQ(LastRequest().Query(idKey), stored);
        }
    }
    // Only the entry outside installations is deleted, named in the address.
    const auto record = SentSectionXI();
    const auto entry = Produced(record);
    ASSERT_EQ(rest.CreateProducedOutsideEntry(*entry).Status, bsDone);
    ASSERT_EQ(rest.DeleteProducedOutsideEntry(*entry).Status, bsDone);
    const TSandboxRequest sent = LastRequest();
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_TRUE(sent.body.isEmpty());
    // The service is that of 2022 because the last round of the loop above left that year active.
    // The id is in the address, as a deletion has no body.
    EXPECT_EQ(QString::fromUtf8(sent.target),
              QStringLiteral("/manufacturingreportapi2022/") + prefix +
                  QStringLiteral("WasteProducedOutsideInstallation?woSection11T1WasteProducedOutsideInstallationId=") +
                  entry->bdo_id);
    EXPECT_TRUE(sandbox.WasteReportRecord(entry->bdo_id).isEmpty());
    // The deletion leaves the entry's bdo_id as it was, so a second deletion asks for the same
    // record and BDO answers that it does not exist.
    EXPECT_EQ(rest.DeleteProducedOutsideEntry(*entry).Status, bsNotFound);
    // An entry read that fails is an entry with its error flag.
    EXPECT_EQ(rest.GetProducedOutsideEntry(entry->bdo_id, report->report_access_token)->Error, 1);
}

// ================================================================ section XII

TEST_F(BdoWasteReportRequestsTest, SectionXIIRecordsAndCollectedEntriesByStream)
{
    SendPlace();
    auto record = std::make_shared<TBdoWasteReportDepartmentSection12>();
    record->report_department = place;
    ASSERT_EQ(rest.CreateSectionXIIDepartment(*record).Status, bsDone);
    TSandboxRequest sent = LastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation")));
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"woReportId", "woSection1T1AssignedEupId"}));
    EXPECT_EQ(JsonBody(sent),
              QJsonObject({{"woReportId", report->bdo_id}, {"woSection1T1AssignedEupId", place->bdo_id}}));
    ASSERT_FALSE(record->bdo_id.isEmpty());

    // Each stream sets exactly one of the three flags: 0 is group 20, 1 is municipal waste other
    // than group 20, and 2 is other waste.
    const struct
    {
        int stream;
        bool group20;
        bool otherThan20;
        bool other;
    } streams[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true}};
    for (const auto &s : streams) {
        SCOPED_TRACE(s.stream);
        auto entry = std::make_shared<TBdoWasteReportSection12Collected>();
        entry->section_xii_department = record;
        entry->wastecode = wasteCode;
        entry->stream_type = s.stream;
        // The dry mass is left unset, and the body must then carry it as 0 and not leave the
        // member out.
        entry->mass = 3.25;
        ASSERT_EQ(rest.CreateCollectedWasteEntry(*entry).Status, bsDone);
        sent = LastRequest();
        EXPECT_EQ(sent.endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation/"
                                                         "CollectedWasteInformation")));
        // No food stream, whatever the year.
        EXPECT_EQ(TopLevelKeys(sent.body),
                  Keys({"woSection12T1CollectedWasteGeneralInformationId", "wasteCodeId", "isExCode",
                        "changedOtherTypeToHazardous", "wasteStreamMunicipalGroup20",
                        "wasteStreamFromMunicipalWasteStreamOtherThanGroup20", "wasteStreamOther",
                        "municipalWasteMassInMgUnit", "dryMunicipalWasteMassInMgUnit"}));
        const QJsonObject body = JsonBody(sent);
        EXPECT_EQ(body.value("woSection12T1CollectedWasteGeneralInformationId"), QJsonValue(record->bdo_id));
        EXPECT_EQ(body.value("wasteStreamMunicipalGroup20"), QJsonValue(s.group20));
        EXPECT_EQ(body.value("wasteStreamFromMunicipalWasteStreamOtherThanGroup20"), QJsonValue(s.otherThan20));
        EXPECT_EQ(body.value("wasteStreamOther"), QJsonValue(s.other));
        EXPECT_EQ(body.value("dryMunicipalWasteMassInMgUnit"), QJsonValue(0));
        EXPECT_FALSE(entry->bdo_id.isEmpty());
    }

    // A stream section XII does not know, or no waste code: not sent.
    const int requests = int(sandbox.Requests().size());
    auto entry = std::make_shared<TBdoWasteReportSection12Collected>();
    entry->section_xii_department = record;
    entry->wastecode = wasteCode;
    // 3 is a value that section XII has no flag for. It is refused before sending, and the message
    // gives the number so that the user can see which value was meant.
    entry->stream_type = 3;
    entry->mass = 1;
    TBdoResponse refused = rest.CreateCollectedWasteEntry(*entry);
    EXPECT_EQ(refused.Status, bsNotSent);
    EXPECT_EQ(refused.Message, QStringLiteral("Wpis nie został wysłany do BDO: nieznany strumień odpadów (3)."));
    // The stream is put right again so that the missing waste code is the only reason left for a
    // refusal.
    entry->stream_type = 2;
    entry->wastecode = nullptr;
    refused = rest.CreateCollectedWasteEntry(*entry);
    EXPECT_EQ(refused.Status, bsNotSent);
    EXPECT_EQ(refused.Message, QStringLiteral("Wpis nie został wysłany do BDO: brak kodu odpadu."));
    EXPECT_EQ(sandbox.Requests().size(), requests);

    TKeoSearchParam paging;
    const auto page = rest.ListSectionXIIDepartments(paging, report->report_access_token);
    EXPECT_EQ(LastRequest().endpoint, Endpoint(QStringLiteral("WoReport/v1/WoSection12T1")));
    ASSERT_EQ(page->Items.size(), 1u);
    const auto details = rest.GetSectionXIIDepartment(record->bdo_id, report->report_access_token);
    ASSERT_EQ(details->Status, bsDone);
    // The id is read back from the decoded query, so this check does not depend on how the address
    // is written.
    EXPECT_EQ(LastRequest().Query(QStringLiteral("woSection12T1CollectedWasteGeneralInformationId")), record->bdo_id);
    EXPECT_EQ(details->Record->eupIdentificationNumber, QStringLiteral("000012345"));
}

// ================================================================ PKD codes

TEST_F(BdoWasteReportRequestsTest, PkdQueriesGoPercentEncodedAndAreLoggedAsTyped)
{
    // The text holds a Polish letter and a space, the two things that need encoding in an address.
    const QString query = QStringLiteral("odpadów inn");
    const auto found = rest.SearchPkd(query, report->report_access_token);
    ASSERT_EQ(found->Status, bsDone);
    ASSERT_EQ(found->Items.size(), 1u);
    EXPECT_EQ(found->Items[0]->id, QStringLiteral("381"));
    EXPECT_EQ(found->Items[0]->symbol, QStringLiteral("38.11.Z"));
    const TSandboxRequest sent = LastRequest();
    EXPECT_EQ(sent.method, "GET");
    // The ó becomes its two UTF-8 bytes, %C3%B3, and the space becomes %20, not a plus sign.
    EXPECT_EQ(QString::fromUtf8(sent.target),
              QStringLiteral("/manufacturingreportapi2021/WoReport/Dictionary/v1/Pkd/search?query=odpad%C3%B3w%20inn"));
    EXPECT_EQ(sent.Query(QStringLiteral("query")), query);
    // The log keeps the text as the user typed it, apart from the address, so an entry can be
    // found by searching for the words themselves.
    EXPECT_TRUE(
        LogMessages().contains(QStringLiteral("API: WoReport/Dictionary/v1/Pkd/search?query=; REQUEST: odpadów inn")));
    // The ampersand belongs to the text looked for. Sent as it is, it would end the parameter and
    // start a second one with the value 38; encoded, the whole text is searched for and finds
    // nothing.
    EXPECT_TRUE(rest.SearchPkd(QStringLiteral("&query=38"), report->report_access_token)->Items.empty());
}

// ================================================================ failures

TEST_F(BdoWasteReportRequestsTest, FailuresAreTheTransportsCodes)
{
    SendPlace();
    auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
    record->report_department = place;
    const QString create = Endpoint(QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation"));
    // A reply that arrives but cannot be used, malformed or empty, gets the same code as a server
    // error. The delay of 1000 ms counts as a timeout only while the client's limit is shorter
    // than that.
    const struct
    {
        TSandboxFault fault;
        int delayMs;
        quint8 status;
    } faults[] = {
        {TSandboxFault::Http400, 0, bsBadRequest}, {TSandboxFault::Http401, 0, bsUnauthorised},
        {TSandboxFault::Http403, 0, bsForbidden},  {TSandboxFault::Http404, 0, bsNotFound},
        {TSandboxFault::Http500, 0, bsFailed},     {TSandboxFault::Delay, 1000, bsTimeOut},
        {TSandboxFault::Malformed, 0, bsFailed},   {TSandboxFault::Empty, 0, bsFailed},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(int(f.fault));
        sandbox.Fault(create, f.fault, 1, f.delayMs);
        // The id is cleared before each attempt, so an id present afterwards could only come from
        // the failed create.
        record->bdo_id.clear();
        EXPECT_EQ(rest.CreateSectionXIDepartment(*record).Status, f.status);
        // A create that failed gives the record no id.
        EXPECT_TRUE(record->bdo_id.isEmpty());
    }
    // A body BDO refuses: its text with the status.
    auto entry = Produced(std::make_shared<TBdoWasteReportDepartmentSection11>(*record));
    entry->section_xi_department->bdo_id = QStringLiteral("nie-ma");
    const TBdoResponse refused = rest.CreateProducedOutsideEntry(*entry);
    EXPECT_EQ(refused.Status, bsNotFound);
    // The message joins the HTTP status and the text of BDO's reply, so the user sees BDO's own
    // reason and not just a code.
    EXPECT_EQ(refused.Message, QStringLiteral("404 Nie znaleziono rekordu"));

    // A list that fails sets its page's error flag.
    sandbox.Fault(Endpoint(QStringLiteral("WoReport/v1/WoSection12T1")), TSandboxFault::Truncated);
    TKeoSearchParam paging;
    // A reply cut short does not throw out of the call. The caller gets a page and has to look at
    // Error before it uses the items.
    EXPECT_EQ(rest.ListSectionXIIDepartments(paging, report->report_access_token)->Error, 1);
    // A token that opens no report: 401, code 6.
    EXPECT_EQ(rest.ListSectionXIIDepartments(paging, QStringLiteral("obcy"))->Response.Status, bsUnauthorised);
}
