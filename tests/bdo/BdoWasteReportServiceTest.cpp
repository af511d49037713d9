// The annual report service against the sandbox, storing into a database
// copy: the report list merged whole or not at all, tokens, section and
// entry downloads read in full or given up, sends with the states they
// leave, the PKD dictionary, and a log that holds no secret.

#include "BdoDemoKpoFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiWasteReportBFUnit.h"
#include "BdoDemoSandbox.h"
#include "BdoKpoPlaceUnit.h"
#include "BdoRestWasteReportUnit.h"
#include "BdoSandbox.h"
#include "BdoWasteReportWire.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyServicesUnit.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"
#include "WasteReportBFUnit.h"

#include <QSet>
#include <functional>

namespace {

// Row id of the office in the address list of the database copy. The constructor looks the row up
// by this id, and the list test expects a download to find the same row again from BDO's differing
// spelling of the name.
constexpr int kWrOffice = 4245; // Urząd Marszałkowski Województwa Mazowieckiego
const QString kWrSearchError = QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie");

// The number is padded to three digits, so WrId("rep", 7) is "rep-007" and WrId("SP/2024", 55) is
// "SP/2024-055". Tests build their expected ids with the same helper that filled the sandbox, so a
// change of format here moves both sides together.
QString WrId(const char *kind, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n, 3, 10, QLatin1Char('0'));
}

class BdoWasteReportService : public TBdoDemoKpoTest
{
protected:
    // The order matters: services and the place lookup go in first, then the cached lists are
    // loaded, and the department is taken from the cache just reloaded. The department and office
    // must be set before a test body builds reports, because the helpers below put both into the
    // beans they make.
    BdoWasteReportService()
    {
        InstallWasteReportServices();
        InstallKpoPlaceLookup();
        PointAtSandbox(facade.Rest(), 300);
        // As the program's start loads them.
        Dao().LoadPeriods(CachedPeriodList());
        Dao().GetVoivodships(CachedVoivodshipList());
        ReloadCachedList(clkDepartments);
        department = BeanWithId(CachedCompanyDepartments(), DepartmentId);
        department->bdo_id = demo::Eup1;
        department->bdo_number = QStringLiteral("000012345");
        TAddressList offices;
        Dao().GetAddressList(offices);
        office = BeanWithId(offices, kWrOffice);
        // The office's BDO id becomes the id of the sandbox's administration unit on the next
        // line, so a row without one would make report creation meaningless. EXPECT is used
        // because ASSERT cannot return from a constructor.
        EXPECT_FALSE(office->bdo_id.isEmpty());
        sandbox.AddAdministrationUnit(office->bdo_id, OfficeTextOfBdo());
        sandbox.AddPkd(SandboxPkd(381, QStringLiteral("38.11.Z"), QStringLiteral("Zbieranie odpadów")));
        sandbox.AddPkd(SandboxPkd(382, QStringLiteral("38.21.Z"), QStringLiteral("Obróbka odpadów")));
    }
    ~BdoWasteReportService() override
    {
        // The hook outlives the fixture, so it is put back to its uninstalled state here.
        // Otherwise a later test would go on using the lookup this one installed. This destructor
        // runs before the base fixture's, so what the base owns still exists at this point.
        KpoPlaceByTerytHook() = TUninstalledHook{"KpoPlaceByTeryt"};
        UninstallWasteReportServices();
    }

    TWasteReportBF &Store() { return *WasteReportBFInstance(); }

    // How BDO spells the office: without the Polish letters of its first words.
    QString OfficeTextOfBdo() const
    {
        // Copied first because QString::replace changes the string in place, and office->name has
        // to keep its Polish letters for the match to be a real one.
        QString text = office->name;
        return text.replace(QStringLiteral("Urząd Marszałkowski"), QStringLiteral("Urzad Marszalkowski"));
    }
    // The year is fixed at 2024, the same year the sandbox reports are given and the one the
    // current period stands for in these tests. A database copy with another current period would
    // send requests to paths that the counts here do not see.
    QString Endpoint(const QString &path) const { return TBdoSandbox::WasteReportEndpoint(2024, path); }
    int Scalar(const QString &sql) { return int(db.Scalar(sql)); }

    // A report of the demo key in BDO, with its places of business, XI and
    // XII records: `places` places, each with one record of each section.
    QString BdoReport(int places = 0, const QString &reportId = QStringLiteral("rep-main"))
    {
        const QString id = sandbox.AddWasteReport(demo::ClientId, {{"reportId", reportId}, {"year", 2024}});
        for (int n = 1; n <= places; ++n) {
            // The first is the current department's place of business.
            QJsonObject place = SandboxAssignedEup(n == 1 ? QStringLiteral("000012345") : WrId("nr", n));
            // Replaces the record id with a predictable one, eup-001 for the first place, which is
            // also the id OpenedReport gives its local record.
            place.insert("woSection1T1AssignedEupId", WrId("eup", n));
            // From the second place on, the place gets its own BDO id and a number such as nr-002
            // that no local department has. The first keeps what SandboxAssignedEup gave it, so it
            // is the one place that can be linked to the current department.
            if (n > 1)
                place.insert("eupId", WrId("bdo-eup", n));
            place.insert("woEupPkd",
                         QJsonArray{QJsonObject{{"pkdId", 381}, {"symbol", "38.11.Z"}, {"description", "Zbieranie"}},
                                    QJsonObject{{"pkdId", 382}, {"symbol", "38.21.Z"}, {"description", "Obróbka"}}});
            sandbox.AddWasteReportRecord(QStringLiteral("AssignedEup"), id, place);
            sandbox.AddWasteReportRecord(QStringLiteral("ProducedWasteInformation"), id,
                                         {{"woSection11T1ProducedWasteInformationId", WrId("xi", n)},
                                          {"eupIdentificationNumber", place.value("identificationNumber")}});
            sandbox.AddWasteReportRecord(QStringLiteral("CollectedWasteGeneralInformation"), id,
                                         {{"woSection12T1CollectedWasteGeneralInformationId", WrId("xii", n)},
                                          {"eupIdentificationNumber", place.value("identificationNumber")}});
        }
        return id;
    }

    // The local copy of a report of the current company and year.
    TBdoWasteReportPtr LocalReport(const QString &bdoId, const QString &number = {})
    {
        // An empty bdoId stands for a report never sent, which a list download must leave alone; a
        // filled one stands for a report that BDO once held. Storing gives the bean its Id, which
        // the tests use later to find the row.
        auto report = std::make_shared<TBdoWasteReport>();
        report->company = Context().CurrentCompany;
        // Without a period the report would not be listed, and tests that read it back through
        // ListReports would miss it.
        report->period = Context().CurrentPeriod;
        report->administration = office;
        report->email = QStringLiteral("biuro@eko.pl");
        report->phone = QStringLiteral("22 100 20 30");
        report->bdo_id = bdoId;
        report->number = number;
        // Starts as waiting to be sent, so a later wresInBdo on the same row can only come from
        // the code under test.
        report->entry_status = wresToSend;
        Store().StoreReport(report);
        return report;
    }

    // The stored report of BDO's report with its token, and its section I
    // record of the current department.
    TBdoWasteReportPtr OpenedReport(const QString &bdoId)
    {
        TBdoWasteReportPtr report = LocalReport(bdoId);
        // The call writes the token into the report bean, and the section downloads and sends made
        // with this report rely on it. EXPECT rather than ASSERT, since a fatal assertion cannot
        // leave a function that returns a value.
        EXPECT_EQ(facade.ObtainExistingReportToken(*report).Status, bsDone);
        auto place = std::make_shared<TBdoWasteReportDepartment>();
        place->report = report;
        place->department = department;
        // The same id as the first place of BdoReport. After BdoReport(0) the sandbox holds no
        // such place, and the record then exists on the local side alone.
        place->bdo_id = WrId("eup", 1);
        place->entry_status = wresInBdo;
        Store().StoreReportDepartment(place);
        // Storing the place does not add it to the bean's list, so it is added by hand. Section XI
        // and XII downloads take their places from the report they are given, and the tests
        // compare the result with this same pointer.
        report->departments.push_back(place);
        return report;
    }

    // Reads the column straight from the table instead of the bean, so a state set in memory but
    // never stored makes the test fail.
    int EntryStatus(const char *table, int id)
    {
        return Scalar(
            QStringLiteral(R"(SELECT "entry_status" FROM "%1" WHERE "id"=%2)").arg(QLatin1String(table)).arg(id));
    }

    TBdoApiWasteReportBF facade;
    TDepartmentPtr department;
    TAddressPtr office;
};

// The page indexes the list requests of an endpoint asked for, in order.
QList<int> PageIndexes(const QList<TSandboxRequest> &requests)
{
    QList<int> indexes;
    for (const TSandboxRequest &request : requests) {
        // List requests carry the page index either in the query or in a JSON body. An empty query
        // value means the body is to be read; if the index is missing there as well, toInt gives
        // 0.
        const QString query = request.Query(QStringLiteral("PaginationParameters.Page.Index"));
        indexes << (query.isEmpty() ? request.Json().value("paginationParameters")["page"]["index"].toInt()
                                    : query.toInt());
    }
    return indexes;
}

// The ids the detail requests asked for, in the order asked.
QStringList AskedIds(const QList<TSandboxRequest> &requests, const QString &query)
{
    // Duplicates are kept on purpose. The tests compare the count before and after
    // removeDuplicates, and equal counts prove that no record was read twice.
    QStringList ids;
    for (const TSandboxRequest &request : requests)
        ids << request.Query(query);
    return ids;
}

} // namespace

// ================================================================ the report list

TEST_F(BdoWasteReportService, AListOfSixtyReportsIsMergedWhole)
{
    // Sixty reports do not fit on one page of fifty, so the merge has to join two pages. Odd
    // numbers are submitted and even ones are drafts, which gives both statuses in one list.
    for (int n = 1; n <= 60; ++n)
        sandbox.AddWasteReport(demo::ClientId, {{"reportId", WrId("rep", n)},
                                                {"businessId", WrId("SP/2024", n)},
                                                {"year", 2024},
                                                {"reportStatus", n % 2 ? "Submitted" : "Draft"},
                                                {"submittedAt", "2025-03-01T10:00:00"},
                                                {"publicAdministrationUnitName", OfficeTextOfBdo()}});
    sandbox.AddWasteReport(demo::ClientId, {{"reportId", "rep-2023"}, {"year", 2023}});
    // Number 55 is on the second page, so a merge that stopped after the first would take this
    // report for one deleted in BDO. The old number is there to be overwritten.
    const TBdoWasteReportPtr onPageTwo = LocalReport(WrId("rep", 55), QStringLiteral("stary numer"));
    const TBdoWasteReportPtr gone = LocalReport(QStringLiteral("rep-usuniete"));
    const TBdoWasteReportPtr neverSent = LocalReport({});

    const TActionResult result = facade.DownloadReportList(*Context().CurrentPeriod);
    ASSERT_TRUE(result.Success) << result.Message.toStdString();
    const QString list = Endpoint(QStringLiteral("Reporting/v1/Auth/getReportList"));
    EXPECT_EQ(PageIndexes(sandbox.Requests(list)), (QList<int>{0, 2}));

    TBdoWasteReportList local;
    Store().ListReports(local);
    // 60 reports from BDO plus the one never sent make 61. The local copy of number 55 is matched
    // rather than added, the report missing in BDO is no longer listed, and the 2023 report stays
    // out.
    ASSERT_EQ(local.size(), 61u);
    QSet<QString> ids;
    for (const TBdoWasteReportPtr &report : local)
        ids << report->bdo_id;
    EXPECT_EQ(ids.size(), 61);
    // The never-sent report adds the empty id to the set. The first and the last report stand for
    // both ends of the paged list.
    EXPECT_TRUE(ids.contains(WrId("rep", 1)) && ids.contains(WrId("rep", 60)) && ids.contains(QString()));
    EXPECT_FALSE(ids.contains(QStringLiteral("rep-2023")));
    // BDO no longer holds it: deleted. Never sent: kept as it was.
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "deleted" FROM "bdo_waste_report" WHERE "id"=%1)").arg(gone->Id)), -1);
    const TBdoWasteReportPtr kept = BeanWithId(local, neverSent->Id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->entry_status, wresToSend);

    // The match takes BDO's number, status and date and keeps its contact.
    const TBdoWasteReportPtr matched = BeanWithId(local, onPageTwo->Id);
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->number, WrId("SP/2024", 55));
    // 55 is odd, so the sandbox report was added as "Submitted", which is stored as status 1.
    EXPECT_EQ(matched->status, 1);
    EXPECT_EQ(matched->entry_status, wresInBdo);
    EXPECT_EQ(matched->submit_date, QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    EXPECT_EQ(matched->email, QStringLiteral("biuro@eko.pl"));
    for (const TBdoWasteReportPtr &report : local) {
        // The never-sent report is skipped because it rightly keeps the state wresToSend, which
        // was checked above.
        if (report->Id == neverSent->Id)
            continue;
        EXPECT_EQ(report->entry_status, wresInBdo);
        // The sandbox gave the office name without some Polish letters, so reaching the right row
        // shows that the match does not depend on exact spelling.
        EXPECT_EQ(IdOf(report->administration), kWrOffice) << report->bdo_id.toStdString();
    }

    // Downloaded again: nothing doubles.
    ASSERT_TRUE(facade.DownloadReportList(*Context().CurrentPeriod).Success);
    // The same list variable is filled again. A count of 61 shows both that the rows were matched
    // by their BDO ids and that ListReports replaces the old content instead of adding to it.
    Store().ListReports(local);
    EXPECT_EQ(local.size(), 61u);
}

// A report missing from a list read in part may simply be on the page that failed. The merge
// therefore must not begin until the last page is in, or local reports would be marked deleted for
// no reason.
TEST_F(BdoWasteReportService, AListReadInPartChangesNothing)
{
    for (int n = 1; n <= 60; ++n)
        sandbox.AddWasteReport(demo::ClientId, {{"reportId", WrId("rep", n)}, {"year", 2024}});
    const TBdoWasteReportPtr gone = LocalReport(QStringLiteral("rep-usuniete"));
    const QString list = Endpoint(QStringLiteral("Reporting/v1/Auth/getReportList"));
    // The second page keeps failing: its first try and five more.
    TSandboxReply normal;
    // Scripted replies are used up in order. One normal reply lets the first page through, and the
    // six faults queued after it then fall on the second.
    normal.normal = true;
    sandbox.Script(list, normal, 1);
    sandbox.Fault(list, TSandboxFault::Http500, 6);

    const TActionResult result = facade.DownloadReportList(*Context().CurrentPeriod);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, kWrSearchError);
    // One request for the first page and six for the second, which is the first try and five
    // repeats.
    EXPECT_EQ(sandbox.Requests(list).size(), 7);
    TBdoWasteReportList local;
    Store().ListReports(local);
    // None of the reports from the good first page was stored, and the local report that BDO does
    // not hold is still listed.
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0]->Id, gone->Id);

    // Another year's list would take every local report for one BDO deleted.
    TPeriod otherYear = *Context().CurrentPeriod;
    // A copy of the current period with the id and name of 2023, so the shared period bean in the
    // context stays as it was.
    otherYear.Id = int(db.Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2023')")));
    otherYear.period_name = QStringLiteral("2023");
    // Scripts are cleared so that the refusal comes from the year itself and not from a fault left
    // over from the part above.
    sandbox.ClearScripts();
    EXPECT_FALSE(facade.DownloadReportList(otherYear).Success);
    Store().ListReports(local);
    EXPECT_EQ(IdsOf(local), std::vector<int>{gone->Id});

    // Without the company's key nothing is asked.
    store.withKey = false;
    // Earlier requests are dropped so that the empty request list at the end speaks for the call
    // without a key alone.
    sandbox.ClearRequests();
    const TActionResult noKey = facade.DownloadReportList(*Context().CurrentPeriod);
    EXPECT_FALSE(noKey.Success);
    EXPECT_EQ(noKey.Message, QStringLiteral("Należy uzupełnić dane dostępowe API dla firmy"));
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}

TEST_F(BdoWasteReportService, AReportIsStoredOnlyWithAYearTheProgramKnows)
{
    // An office BDO names that the program lacks: stored without an office.
    sandbox.AddWasteReport(
        demo::ClientId,
        {{"reportId", "rep-obcy-urzad"}, {"year", 2024}, {"publicAdministrationUnitName", "Urząd Gminy Nigdzie"}});
    // An office that cannot be matched does not fail the download: the report is stored and its
    // office is left null, so code that reads the administration has to expect null.
    ASSERT_TRUE(facade.DownloadReportList(*Context().CurrentPeriod).Success);
    TBdoWasteReportList local;
    Store().ListReports(local);
    ASSERT_EQ(local.size(), 1u);
    const TBdoWasteReportPtr stored = local[0];
    EXPECT_EQ(stored->bdo_id, QStringLiteral("rep-obcy-urzad"));
    EXPECT_FALSE(stored->administration);
    EXPECT_EQ(stored->entry_status, wresInBdo);

    // A year without a period here: never listed, so it would be stored
    // again at every download.
    auto noYear = std::make_shared<TBdoWasteReport>();
    noYear->company = Context().CurrentCompany;
    noYear->bdo_id = QStringLiteral("rep-bez-roku");
    // A copy with Id 0 looks like a freshly downloaded bean for a report already stored. The merge
    // has to recognise it by bdo_id and update the existing row rather than insert a second one.
    auto again = std::make_shared<TBdoWasteReport>(*stored);
    again->Id = 0;
    // The merge is called directly, so a bean without a period can be handed to it. The count that
    // follows takes in deleted rows too, so 1 means that noYear left no row at all and the copy
    // made no second one.
    facade.MergeReportList({again, noYear});
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_waste_report")")), 1);
    Store().ListReports(local);
    EXPECT_EQ(IdsOf(local), std::vector<int>{stored->Id});
}

// ================================================================ tokens, create, delete

TEST_F(BdoWasteReportService, AReportIsMadeInBdoAndFoundInTheListByItsNumber)
{
    // Enough reports before it that its id is on the list's second page.
    for (int n = 1; n <= 55; ++n)
        sandbox.AddWasteReport(demo::ClientId, {{"reportId", WrId("rep", n)}, {"year", 2024}});
    // With 55 reports already there the new one is the 56th, on the second page of fifty, so its
    // id is found only if the search by number reads on past the first page.
    TBdoWasteReportPtr report = LocalReport({});
    const TBdoResponse created = facade.CreateReportInBdo(*report);
    ASSERT_EQ(created.Status, bsDone) << created.Message.toStdString();
    // The sandbox's newest report is the one just made. The bean must hold its number and id, and
    // BDO must have been given the office's BDO id, not its name or local id.
    const QJsonObject held = sandbox.WasteReports().last();
    EXPECT_FALSE(report->report_access_token.isEmpty());
    EXPECT_EQ(report->number, held.value("businessId").toString());
    EXPECT_EQ(report->bdo_id, held.value("reportId").toString());
    EXPECT_EQ(held.value("__unitId").toString(), office->bdo_id);
    EXPECT_EQ(held.value("publicAdministrationUnitName").toString(), OfficeTextOfBdo());
    // Storing is the caller's.
    EXPECT_EQ(
        Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_waste_report" WHERE "bdo_id"='%1')").arg(report->bdo_id)),
        0);

    // A report already in BDO: its token, asked again after time-outs.
    TBdoWasteReportPtr again = LocalReport(report->bdo_id);
    const QString tokenPath = Endpoint(QStringLiteral("Reporting/v1/Auth/generateExistingReportAccessToken"));
    // Three late answers use up three tries and the fourth succeeds, hence four requests.
    sandbox.Fault(tokenPath, TSandboxFault::Delay, 3, 1000);
    EXPECT_EQ(facade.ObtainExistingReportToken(*again).Status, bsDone);
    EXPECT_EQ(sandbox.Requests(tokenPath).size(), 4);
    EXPECT_FALSE(again->report_access_token.isEmpty());
    // Four late answers use up every try. The requests were not cleared since the first call, so
    // the total is 4 + 4 = 8.
    sandbox.Fault(tokenPath, TSandboxFault::Delay, 4, 1000);
    // The token from the successful call is removed first; otherwise the check that a timed-out
    // call leaves none would be looking at the old one.
    again->report_access_token.clear();
    EXPECT_EQ(facade.ObtainExistingReportToken(*again).Status, bsTimeOut);
    EXPECT_EQ(sandbox.Requests(tokenPath).size(), 8);
    EXPECT_TRUE(again->report_access_token.isEmpty());
    // BDO no longer holds it: code 5 for the screens.
    TBdoWasteReportPtr unknown = LocalReport(QStringLiteral("nie-ma"));
    EXPECT_EQ(facade.ObtainExistingReportToken(*unknown).Status, bsNotFound);

    // A draft is deleted in BDO, a submitted report is refused and told.
    EXPECT_TRUE(facade.DeleteReportInBdo(*report));
    EXPECT_TRUE(sandbox.WasteReport(report->bdo_id).isEmpty());
    sandbox.AddWasteReport(demo::ClientId,
                           {{"reportId", "rep-zlozony"}, {"year", 2024}, {"reportStatus", "Submitted"}});
    TBdoWasteReportPtr submitted = LocalReport(QStringLiteral("rep-zlozony"));
    // A submitted report still gets its token. The refusal comes later, from the delete itself,
    // and its text reaches the user as a message.
    ASSERT_EQ(facade.ObtainExistingReportToken(*submitted).Status, bsDone);
    messages.clear();
    EXPECT_FALSE(facade.DeleteReportInBdo(*submitted));
    EXPECT_EQ(messages, QStringList{QStringLiteral("403 Nie można usunąć sprawozdania o statusie: Złożone")});

    // Without the key: nothing asked; the token request tells the user.
    store.withKey = false;
    sandbox.ClearRequests();
    messages.clear();
    TBdoWasteReportPtr fresh = LocalReport({});
    EXPECT_EQ(facade.CreateReportInBdo(*fresh).Status, bsNoToken);
    // Checked between the two calls because they behave differently without a key: the create
    // returns bsNoToken silently, while the token request also shows a message.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(facade.ObtainExistingReportToken(*again).Status, bsNoToken);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Należy uzupełnić dane dostępowe API dla firmy")});
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}

// ================================================================ section downloads

TEST_F(BdoWasteReportService, SectionIOf120RecordsIsReadPageByPageEachRecordOnce)
{
    // 120 records make pages of 50, 50 and 20. Each record takes a further detail request, and
    // those are what the duplicate check below counts.
    const TBdoWasteReportPtr report = OpenedReport(BdoReport(120));
    const TBdoWasteReportDepartmentPtr local = report->departments.front();
    TBdoWasteReportDepartmentList list;
    const TActionResult result = facade.DownloadSectionIDepartments(report, list);
    ASSERT_TRUE(result.Success) << result.Message.toStdString();
    ASSERT_EQ(list.size(), 120u);
    EXPECT_EQ(PageIndexes(sandbox.Requests(Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEupPagedList")))),
              (QList<int>{1, 2, 3}));
    QStringList asked = AskedIds(sandbox.Requests(Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup"))),
                                 QStringLiteral("woAssignedEupId"));
    EXPECT_EQ(asked.size(), 120);
    asked.removeDuplicates();
    EXPECT_EQ(asked.size(), 120);
    for (int n = 1; n <= 120; ++n) {
        // The order is checked as well: record n must be at position n - 1, whatever order the
        // detail answers came in.
        const TBdoWasteReportDepartment &record = *list[size_t(n - 1)];
        EXPECT_EQ(record.bdo_id, WrId("eup", n));
        // A record refers to its report through a weak pointer, so the caller has to keep the
        // report alive for as long as the records are used.
        EXPECT_EQ(record.report.lock(), report);
        ASSERT_EQ(record.pkds.size(), 2u);
    }
    // These compare pointers. The first place is linked to the cached department, while the second
    // has a number unknown here and stays without one.
    EXPECT_EQ(list[0]->department, department);
    EXPECT_FALSE(list[1]->department);
    // The PKD codes are stored once, and the records hold the cached beans.
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_pkd" WHERE "id" IN (381, 382))")), 2);
    // The first and the last record share one bean for code 381, and it is the cached one.
    // Separate copies per record would break comparison by pointer.
    EXPECT_EQ(list[0]->pkds[0], list[119]->pkds[0]);
    EXPECT_EQ(list[0]->pkds[0], LookupCachedBean<TBdoPkd>(clkBdoPkds, 381));
    // Nothing local is stored or changed by a download.
    TBdoWasteReportDepartmentList stored;
    Store().ListReportDepartments(report, stored);
    ASSERT_EQ(IdsOf(stored), std::vector<int>{local->Id});
    // The local record has the same BDO id as the first downloaded one, which carries two PKD
    // codes. It still has none, so the download left both the row and its codes alone.
    EXPECT_TRUE(stored[0]->pkds.empty());
}

// A section is handed over complete or not at all, because a caller that got the first hundred of
// 120 records could not tell that the rest was missing.
TEST_F(BdoWasteReportService, ASectionThatFailsOnItsThirdPageGivesNothing)
{
    const TBdoWasteReportPtr report = OpenedReport(BdoReport(120));
    const QString pages = Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEupPagedList"));
    const QString records = Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup"));
    TSandboxReply normal;
    normal.normal = true;
    const struct
    {
        const char *what;
        QString endpoint;
        // How many requests are answered normally before the faults begin: two list pages, or the
        // hundred records of those two pages. The fault therefore strikes when much has already
        // been read.
        int passed;
        TSandboxFault fault;
        int times;
    } cases[] = {
        // The third page, on its first try and five more.
        {"page", pages, 2, TSandboxFault::Http500, 6},
        {"page cut short", pages, 2, TSandboxFault::Truncated, 6},
        // Records of the third page; the reads on their way get it too.
        {"record", records, 100, TSandboxFault::Http500, 12},
        {"record not shown", records, 100, TSandboxFault::Empty, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A case may end before it uses up its faults, so leftovers are removed or they would hit
        // the next case too early.
        sandbox.ClearScripts();
        sandbox.Script(c.endpoint, normal, c.passed);
        sandbox.Fault(c.endpoint, c.fault, c.times);
        messages.clear();
        // The list starts with one element, so finding it empty afterwards proves that the failed
        // download cleared it and did not just leave it untouched.
        TBdoWasteReportDepartmentList list{std::make_shared<TBdoWasteReportDepartment>()};
        const TActionResult result = facade.DownloadSectionIDepartments(report, list);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, kWrSearchError);
        EXPECT_EQ(messages, QStringList{kWrSearchError});
        EXPECT_TRUE(list.empty());
        // Detail reads are started ahead of their turn. After giving up, none may remain pending
        // on the client, where a later download could run into it.
        EXPECT_EQ(facade.Rest().Client().StartedAheadCount(), 0);
    }
    // A record that times out is read again, five more times at most.
    sandbox.ClearScripts();
    sandbox.ClearRequests();
    const TBdoWasteReportPtr small = OpenedReport(BdoReport(0, QStringLiteral("rep-small")));
    sandbox.AddWasteReportRecord(QStringLiteral("AssignedEup"), small->bdo_id, SandboxAssignedEup(QStringLiteral("1")));
    // Five late answers and then a good one make six requests. Reads of records thus get more
    // tries than the token request, which stops after four.
    sandbox.Fault(records, TSandboxFault::Delay, 5, 1000);
    TBdoWasteReportDepartmentList list;
    EXPECT_TRUE(facade.DownloadSectionIDepartments(small, list).Success);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(sandbox.Requests(records).size(), 6);
}

TEST_F(BdoWasteReportService, SectionXIAndXIIRecordsTakeTheReportsPlaces)
{
    const QString bdoId = BdoReport(3);
    const QString teryt = db.ScalarText(QStringLiteral(R"(SELECT "teryt" FROM "adm_commune" WHERE "id"=1550)"));
    ASSERT_EQ(teryt.size(), 7);
    // A fourth XI record with the number of the first place, marked as a service and given a
    // commune code. It shows that two records may share one place and that the commune is resolved
    // from its code.
    sandbox.AddWasteReportRecord(QStringLiteral("ProducedWasteInformation"), bdoId,
                                 {{"woSection11T1ProducedWasteInformationId", "xi-uslugi"},
                                  {"eupIdentificationNumber", "000012345"},
                                  {"operateInTheFieldOfLinearFacility", true},
                                  {"wasteProducesInCommuneTercPk", teryt}});
    const TBdoWasteReportPtr report = OpenedReport(bdoId);
    const TBdoWasteReportDepartmentPtr place = report->departments.front();

    TBdoWasteReportDepartmentSection11List produced;
    ASSERT_TRUE(facade.DownloadSectionXIDepartments(*report, produced).Success);
    ASSERT_EQ(produced.size(), 4u);
    EXPECT_EQ(produced[0]->bdo_id, WrId("xi", 1));
    EXPECT_EQ(produced[0]->report_department, place);
    // A place the report's list lacks: the placeholder with its number.
    EXPECT_NE(produced[1]->report_department, place);
    // The placeholder carries the identification number in bdo_id, so that field is not a BDO
    // record id when the place is unknown here.
    EXPECT_EQ(produced[1]->report_department->bdo_id, WrId("nr", 2));
    EXPECT_FALSE(produced[0]->service_produced);
    EXPECT_FALSE(produced[0]->commune);
    EXPECT_TRUE(produced[3]->service_produced);
    EXPECT_EQ(produced[3]->report_department, place);
    EXPECT_EQ(IdOf(produced[3]->commune), 1550);
    // BDO sent the commune's code alone; the poviat and voivodship are filled in from it.
    EXPECT_TRUE(produced[3]->poviat && produced[3]->voivodship);

    TBdoWasteReportDepartmentSection12List collected;
    ASSERT_TRUE(facade.DownloadSectionXIIDepartments(*report, collected).Success);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(collected[0]->bdo_id, WrId("xii", 1));
    EXPECT_EQ(collected[0]->report_department, place);
    EXPECT_EQ(collected[2]->report_department->bdo_id, WrId("nr", 3));

    // A failed XII list: told, nothing given.
    sandbox.Fault(Endpoint(QStringLiteral("WoReport/v1/WoSection12T1")), TSandboxFault::Http500, 6);
    messages.clear();
    EXPECT_FALSE(facade.DownloadSectionXIIDepartments(*report, collected).Success);
    // The list still held three records from the successful call, so empty means that the failure
    // cleared it.
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(messages, QStringList{kWrSearchError});
}

TEST_F(BdoWasteReportService, ProducedEntriesAreReadFromEveryPage)
{
    const QString bdoId = BdoReport(1);
    // Entries are filed under the XI record's id, not under the report. Seventy of them take two
    // pages, and each has its own mass, so a mix-up between entries would show.
    for (int n = 1; n <= 70; ++n)
        sandbox.AddWasteReportRecord(QStringLiteral("WasteProducedOutsideInstallation"), WrId("xi", 1),
                                     {{"woSection11T1WasteProducedOutsideInstallationId", WrId("out", n)},
                                      {"municipalWasteMassInMgUnit", n + 0.5}});
    for (int n = 1; n <= 3; ++n)
        sandbox.AddWasteReportRecord(QStringLiteral("WasteProducedInInstallation"), WrId("xi", 1),
                                     {{"woSection11T1WasteProducedInInstallationId", WrId("in", n)},
                                      {"wasteStreamOther", false},
                                      {"wasteStreamMunicipalGroup20", true}});
    const TBdoWasteReportPtr report = OpenedReport(bdoId);
    // Built by hand and never stored: the entry downloads need the record's BDO id and its place,
    // not a database row.
    auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
    record->report_department = report->departments.front();
    record->bdo_id = WrId("xi", 1);

    TBdoWasteReportSection11ProducedList entries;
    ASSERT_TRUE(facade.DownloadProducedOutsideEntries(record, entries).Success);
    ASSERT_EQ(entries.size(), 70u);
    const QString prefix = QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation/");
    EXPECT_EQ(PageIndexes(sandbox.Requests(Endpoint(prefix + QStringLiteral("WasteProducedOutsideInstallationList")))),
              (QList<int>{0, 2}));
    QStringList asked =
        AskedIds(sandbox.Requests(Endpoint(prefix + QStringLiteral("WasteProducedOutsideInstallation"))),
                 QStringLiteral("woSection11T1WasteProducedOutsideInstallationId"));
    EXPECT_EQ(asked.size(), 70);
    asked.removeDuplicates();
    EXPECT_EQ(asked.size(), 70);
    for (int n = 1; n <= 70; ++n) {
        const TBdoWasteReportSection11Produced &entry = *entries[size_t(n - 1)];
        EXPECT_EQ(entry.bdo_id, WrId("out", n));
        EXPECT_EQ(entry.section_xi_department, record);
        EXPECT_EQ(entry.produced_type, 0);
        EXPECT_DOUBLE_EQ(entry.mass, n + 0.5);
        EXPECT_EQ(entry.wastecode, wasteCode);
    }
    // The same list is used again. Three entries instead of 73 show that a download replaces what
    // was there.
    ASSERT_TRUE(facade.DownloadProducedInsideEntries(record, entries).Success);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->produced_type, 1);
    EXPECT_EQ(entries[0]->stream_type, 0);

    // The second page keeps failing: nothing, and no message.
    const QString list = Endpoint(prefix + QStringLiteral("WasteProducedOutsideInstallationList"));
    TSandboxReply normal;
    normal.normal = true;
    sandbox.Script(list, normal, 1);
    sandbox.Fault(list, TSandboxFault::Http500, 6);
    messages.clear();
    const TActionResult failed = facade.DownloadProducedOutsideEntries(record, entries);
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Message, kWrSearchError);
    EXPECT_TRUE(entries.empty());
    // Unlike the section downloads, which show the message themselves, the entry downloads just
    // return it in the result, and telling the user is left to the caller.
    EXPECT_TRUE(messages.isEmpty());
}

// ================================================================ sends

TEST_F(BdoWasteReportService, EachSendLeavesItsStateStored)
{
    const TBdoWasteReportPtr report = OpenedReport(BdoReport(0));
    const QString sectionI = Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup"));
    const QString produced = QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation");

    auto place = std::make_shared<TBdoWasteReportDepartment>();
    place->report = report;
    place->department = department;
    place->entry_status = wresToSend;
    // Stored beforehand with the state wresToSend, so the states read below are changes the sends
    // made to an existing row.
    Store().StoreReportDepartment(place);
    // Refused: state 3 with BDO's reason; taken: state 2 and its BDO id.
    sandbox.Fault(sectionI, TSandboxFault::Http400);
    TActionResult result = facade.SendSectionICreate(place);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, QStringLiteral("400 Bad request"));
    EXPECT_EQ(EntryStatus("bdo_waste_report_department", place->Id), wresAddError);
    // The same place is sent again after a refusal. BDO gave a definite no, so a plain second
    // create is right; a create that got no answer is handled differently, as a later test shows.
    ASSERT_TRUE(facade.SendSectionICreate(place).Success);
    EXPECT_EQ(EntryStatus("bdo_waste_report_department", place->Id), wresInBdo);
    EXPECT_FALSE(place->bdo_id.isEmpty());
    // One fault is enough to make the send fail, so a send answered with 500 is not repeated by
    // itself, whereas a read is tried six times.
    sandbox.Fault(sectionI, TSandboxFault::Http500);
    EXPECT_FALSE(facade.SendSectionIUpdate(place).Success);
    EXPECT_EQ(EntryStatus("bdo_waste_report_department", place->Id), wresUpdateError);
    EXPECT_TRUE(facade.SendSectionIUpdate(place).Success);
    EXPECT_EQ(EntryStatus("bdo_waste_report_department", place->Id), wresInBdo);

    auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
    record->report_department = place;
    // The record was not stored before this. The send gives it its row, which is why its Id can be
    // used on the next line.
    ASSERT_TRUE(facade.SendSectionXIDepartment(record).Success);
    EXPECT_EQ(EntryStatus("bdo_wr_section_xi_department", record->Id), wresInBdo);

    // The rows form a sequence and must stay in this order, since each send works on the entry as
    // the previous one left it. The outside entry goes through states 2, update error, 2 and
    // delete error; the inside entry through add error, 2 and update error.
    const struct
    {
        const char *what;
        QString endpoint; // faulted once; empty: taken
        std::function<TActionResult(const TBdoWasteReportSection11ProducedPtr &)> send;
        int state;
    } sends[] = {
        {"outside create", {}, [&](auto &e) { return facade.SendProducedOutsideEntry(e); }, wresInBdo},
        {"outside update refused", produced + QStringLiteral("/WasteProducedOutsideInstallation"),
         [&](auto &e) { return facade.SendProducedOutsideUpdate(e); }, wresUpdateError},
        {"outside update", {}, [&](auto &e) { return facade.SendProducedOutsideUpdate(e); }, wresInBdo},
        {"outside delete refused", produced + QStringLiteral("/WasteProducedOutsideInstallation"),
         [&](auto &e) { return facade.DeleteProducedOutsideEntry(e); }, wresDeleteError},
        {"inside create refused", produced + QStringLiteral("/WasteProducedInInstallation"),
         [&](auto &e) { return facade.SendProducedInsideEntry(e); }, wresAddError},
        {"inside create", {}, [&](auto &e) { return facade.SendProducedInsideEntry(e); }, wresInBdo},
        {"inside update refused", produced + QStringLiteral("/WasteProducedInInstallation"),
         [&](auto &e) { return facade.SendProducedInsideUpdate(e); }, wresUpdateError},
    };
    auto entry = std::make_shared<TBdoWasteReportSection11Produced>();
    entry->section_xi_department = record;
    entry->wastecode = wasteCode;
    entry->mass = 2.5;
    for (const auto &s : sends) {
        SCOPED_TRACE(s.what);
        // Only the first inside row makes a new entry. At "inside create" the entry already has
        // type 1, so the refused one is sent again and has to reach wresInBdo from wresAddError.
        if (QLatin1String(s.what).startsWith(QLatin1String("inside create")) && entry->produced_type == 0) {
            entry = std::make_shared<TBdoWasteReportSection11Produced>();
            entry->section_xi_department = record;
            entry->wastecode = wasteCode;
            entry->mass = 2.5;
            entry->produced_type = 1;
        }
        if (!s.endpoint.isEmpty())
            sandbox.Fault(Endpoint(s.endpoint), TSandboxFault::Http500);
        const TActionResult sent = s.send(entry);
        EXPECT_EQ(sent.Success, s.state == wresInBdo);
        // Even a refused create leaves a stored row, so the user's entry is kept along with its
        // error state.
        EXPECT_GT(entry->Id, 0);
        EXPECT_EQ(EntryStatus("bdo_wr_section_xi_produced", entry->Id), s.state);
    }

    // A delete BDO took removes the entry here too.
    auto removed = std::make_shared<TBdoWasteReportSection11Produced>();
    removed->section_xi_department = record;
    removed->wastecode = wasteCode;
    removed->mass = 1;
    ASSERT_TRUE(facade.SendProducedOutsideEntry(removed).Success);
    ASSERT_TRUE(facade.DeleteProducedOutsideEntry(removed).Success);
    // The row is marked with -1 in "deleted" and stays in the table; BDO's own record is gone.
    EXPECT_EQ(
        Scalar(QStringLiteral(R"(SELECT "deleted" FROM "bdo_wr_section_xi_produced" WHERE "id"=%1)").arg(removed->Id)),
        -1);
    EXPECT_TRUE(sandbox.WasteReportRecord(removed->bdo_id).isEmpty());

    // A flag that times out is sent four times in all.
    const QString flag = Endpoint(produced + QStringLiteral("/WasteProducedOutsideInstallation/Info"));
    record->produced_out = 1;
    // Three late answers leave the fourth try to succeed; four use up every try. Both make four
    // requests, so the count alone does not tell success from failure, but the result and the
    // stored state do.
    for (const int timeouts : {3, 4}) {
        SCOPED_TRACE(timeouts);
        sandbox.ClearRequests();
        sandbox.Fault(flag, TSandboxFault::Delay, timeouts, 1000);
        EXPECT_EQ(facade.SendProducedOutsideFlag(record).Success, timeouts == 3);
        EXPECT_EQ(sandbox.Requests(flag).size(), 4);
        EXPECT_EQ(EntryStatus("bdo_wr_section_xi_department", record->Id), timeouts == 3 ? wresInBdo : wresUpdateError);
    }
    EXPECT_EQ(sandbox.WasteReportRecord(record->bdo_id).value("areWasteProducedOutsideInstallation"), QJsonValue(true));
    sandbox.Fault(Endpoint(produced + QStringLiteral("/WasteProducedInInstallation/Info")), TSandboxFault::Http403);
    EXPECT_FALSE(facade.SendProducedInsideFlag(record).Success);
    EXPECT_EQ(EntryStatus("bdo_wr_section_xi_department", record->Id), wresUpdateError);

    // Section XII: the record, and an entry not sent (a stream it does not know).
    auto collecting = std::make_shared<TBdoWasteReportDepartmentSection12>();
    collecting->report_department = place;
    ASSERT_TRUE(facade.SendSectionXIIDepartment(collecting).Success);
    EXPECT_EQ(EntryStatus("bdo_wr_section_xii_department", collecting->Id), wresInBdo);
    auto collected = std::make_shared<TBdoWasteReportSection12Collected>();
    collected->section_xii_department = collecting;
    collected->wastecode = wasteCode;
    // Stream type 3 cannot be expressed in a request, so the entry fails with wresAddError.
    // Changing the same entry to type 2 and sending it again then works.
    collected->stream_type = 3;
    collected->mass = 1;
    result = facade.SendCollectedEntry(collected);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(EntryStatus("bdo_wr_section_xii_collected", collected->Id), wresAddError);
    collected->stream_type = 2;
    EXPECT_TRUE(facade.SendCollectedEntry(collected).Success);
    EXPECT_EQ(EntryStatus("bdo_wr_section_xii_collected", collected->Id), wresInBdo);
}

// ================================================================ creates left without an answer

// Every create of the report loses its answer after BDO made the record (the
// connection closed, or the answer later than the client waits): the record
// waits in state 10 and the next send, as the screens' "Wyślij" makes it,
// links what BDO made instead of making it again.
TEST_F(BdoWasteReportService, ACreateLeftWithoutAnAnswerIsLinkedByTheNextSend)
{
    const QString reportId = BdoReport(0);
    // OpenedReport is not used here because it would add a place with a BDO id that the sandbox
    // does not hold. The report's places all come from newPlace below.
    const TBdoWasteReportPtr report = LocalReport(reportId);
    ASSERT_EQ(facade.ObtainExistingReportToken(*report).Status, bsDone);
    const QString produced = QStringLiteral("WoReport/v1/WoSection11T1/ProducedWasteInformation");
    const QString collecting = QStringLiteral("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation");

    // The parents the entries hang on, made and taken as usual.
    const auto newPlace = [&] {
        auto place = std::make_shared<TBdoWasteReportDepartment>();
        place->report = report;
        place->department = department;
        place->entry_status = wresToSend;
        Store().StoreReportDepartment(place);
        report->departments.push_back(place);
        return place;
    };
    // The parents are sent without faults first, because XI and XII records need a place that is
    // in BDO, and entries need the BDO id of their record.
    const TBdoWasteReportDepartmentPtr parentPlace = newPlace();
    ASSERT_TRUE(facade.SendSectionICreate(parentPlace).Success);
    auto parentXI = std::make_shared<TBdoWasteReportDepartmentSection11>();
    parentXI->report_department = parentPlace;
    ASSERT_TRUE(facade.SendSectionXIDepartment(parentXI).Success);
    auto parentXII = std::make_shared<TBdoWasteReportDepartmentSection12>();
    parentXII->report_department = parentPlace;
    ASSERT_TRUE(facade.SendSectionXIIDepartment(parentXII).Success);

    // Raised by 0.125 for every entry: 1.125, 1.25 and so on. No two entries are alike, so what
    // BDO holds can be matched to the entry that made it.
    double mass = 1;
    const auto producedEntry = [&](int type) {
        auto entry = std::make_shared<TBdoWasteReportSection11Produced>();
        entry->section_xi_department = parentXI;
        entry->wastecode = wasteCode;
        entry->produced_type = type;
        entry->mass = (mass += 0.125);
        return entry;
    };
    // Each kind: its create's endpoint, what BDO holds of the kind, and a
    // new record sent as the screen sends it; its stored state and BDO id.
    struct TRecordUnderTest
    {
        // Functions rather than values, because the state and the BDO id are read both after the
        // lost send and after the repeated one.
        std::function<int()> state;
        std::function<QString()> bdoId;
        std::function<TActionResult()> send;
    };
    // The returned function keeps the bean alive and reads its Id when called. The Id cannot be
    // taken now: an XI record, for one, gets its row during its first send.
    const auto stateOf = [&](const char *table, const std::shared_ptr<TBean> &bean) {
        return [this, table, bean] { return EntryStatus(table, bean->Id); };
    };
    const struct
    {
        const char *what;
        QString endpoint;
        // Counts what the sandbox holds under the right parent: the report for places and for XI
        // and XII records, the XI record for its entries.
        std::function<qsizetype()> held;
        std::function<TRecordUnderTest()> make;
    } kinds[] = {
        {"section I place", Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEup")),
         [&] { return sandbox.WasteReportRecords(QStringLiteral("AssignedEup"), reportId).size(); },
         [&] {
             // The place is captured by value in the functions returned, since this local pointer
             // is gone once make has returned.
             const TBdoWasteReportDepartmentPtr place = newPlace();
             return TRecordUnderTest{stateOf("bdo_waste_report_department", place), [place] { return place->bdo_id; },
                                     [&, place] { return facade.SendSectionICreate(place); }};
         }},
        {"section XI record", Endpoint(produced),
         [&] { return sandbox.WasteReportRecords(QStringLiteral("ProducedWasteInformation"), reportId).size(); },
         [&] {
             auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
             record->report_department = parentPlace;
             return TRecordUnderTest{stateOf("bdo_wr_section_xi_department", record),
                                     [record] { return record->bdo_id; },
                                     [&, record] { return facade.SendSectionXIDepartment(record); }};
         }},
        {"section XI entry outside installations",
         Endpoint(produced + QStringLiteral("/WasteProducedOutsideInstallation")),
         [&] {
             return sandbox.WasteReportRecords(QStringLiteral("WasteProducedOutsideInstallation"), parentXI->bdo_id)
                 .size();
         },
         [&] {
             const TBdoWasteReportSection11ProducedPtr entry = producedEntry(0);
             return TRecordUnderTest{stateOf("bdo_wr_section_xi_produced", entry), [entry] { return entry->bdo_id; },
                                     [&, entry] { return facade.SendProducedOutsideEntry(entry); }};
         }},
        {"section XI entry in installations", Endpoint(produced + QStringLiteral("/WasteProducedInInstallation")),
         [&] {
             return sandbox.WasteReportRecords(QStringLiteral("WasteProducedInInstallation"), parentXI->bdo_id).size();
         },
         [&] {
             const TBdoWasteReportSection11ProducedPtr entry = producedEntry(1);
             return TRecordUnderTest{stateOf("bdo_wr_section_xi_produced", entry), [entry] { return entry->bdo_id; },
                                     [&, entry] { return facade.SendProducedInsideEntry(entry); }};
         }},
        {"section XII record", Endpoint(collecting),
         [&] {
             return sandbox.WasteReportRecords(QStringLiteral("CollectedWasteGeneralInformation"), reportId).size();
         },
         [&] {
             auto record = std::make_shared<TBdoWasteReportDepartmentSection12>();
             record->report_department = parentPlace;
             return TRecordUnderTest{stateOf("bdo_wr_section_xii_department", record),
                                     [record] { return record->bdo_id; },
                                     [&, record] { return facade.SendSectionXIIDepartment(record); }};
         }},
    };
    const struct
    {
        const char *what;
        TSandboxFault fault;
        int delayMs;
    } faults[] = {
        {"connection closed after the write", TSandboxFault::LostAfterWrite, 0},
        {"answer later than the client waits", TSandboxFault::Delay, 1000},
    };
    for (const auto &fault : faults)
        for (const auto &kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + ", " + fault.what);
            // A new record for every pair of fault and kind, so no case starts from a state or a
            // BDO id that an earlier one left.
            const TRecordUnderTest record = kind.make();
            const qsizetype before = kind.held();
            // Exactly one fault, on the create. In both cases the sandbox has already made the
            // record, and the client just does not learn of it.
            sandbox.Fault(kind.endpoint, fault.fault, 1, fault.delayMs);
            const TActionResult lost = record.send();
            EXPECT_FALSE(lost.Success);
            EXPECT_TRUE(lost.Message.contains(QStringLiteral("BDO mogło go przyjąć"))) << lost.Message.toStdString();
            sandbox.ClearScripts();
            // The point of the test rests on this: BDO already holds the record, so a plain second
            // create would bring the count to before + 2.
            ASSERT_EQ(kind.held(), before + 1) << "BDO made the record";
            EXPECT_EQ(record.state(), wresAddUnanswered);
            EXPECT_TRUE(record.bdoId().isEmpty());

            // The second send finds the record in BDO's lists and takes over its id. The count
            // stays at before + 1 and the state moves from unanswered to wresInBdo.
            EXPECT_TRUE(record.send().Success);
            EXPECT_EQ(kind.held(), before + 1) << "and holds it once";
            EXPECT_EQ(record.state(), wresInBdo);
            EXPECT_FALSE(record.bdoId().isEmpty());
        }

    // A place whose lists cannot be read is not sent again, and says so.
    const TRecordUnderTest place = kinds[0].make();
    sandbox.Fault(kinds[0].endpoint, TSandboxFault::LostAfterWrite);
    EXPECT_FALSE(place.send().Success);
    sandbox.ClearScripts();
    const qsizetype held = kinds[0].held();
    sandbox.Fault(Endpoint(QStringLiteral("WoReport/v1/WoSection1T1/AssignedEupPagedList")), TSandboxFault::Http500, 6);
    const TActionResult unchecked = place.send();
    EXPECT_FALSE(unchecked.Success);
    EXPECT_EQ(unchecked.Message, QStringLiteral("Nie udało się sprawdzić, czy BDO dodało wpis wysłany wcześniej bez "
                                                "odpowiedzi; wpis nie został wysłany ponownie."));
    EXPECT_EQ(kinds[0].held(), held);
    // The state stays unanswered, so a later send can check again once the lists can be read.
    EXPECT_EQ(place.state(), wresAddUnanswered);
    sandbox.ClearScripts();

    // BDO lists no collected entries: one left without an answer is never
    // sent again, so BDO cannot come to hold it twice.
    auto collected = std::make_shared<TBdoWasteReportSection12Collected>();
    collected->section_xii_department = parentXII;
    collected->wastecode = wasteCode;
    collected->stream_type = 2;
    collected->mass = 1;
    const auto heldCollected = [&] {
        return sandbox.WasteReportRecords(QStringLiteral("CollectedWasteInformation"), parentXII->bdo_id).size();
    };
    sandbox.Fault(Endpoint(collecting + QStringLiteral("/CollectedWasteInformation")), TSandboxFault::LostAfterWrite);
    EXPECT_FALSE(facade.SendCollectedEntry(collected).Success);
    sandbox.ClearScripts();
    EXPECT_EQ(EntryStatus("bdo_wr_section_xii_collected", collected->Id), wresAddUnanswered);
    // No fault is set any more and the sandbox would accept the entry, so this failure shows that
    // the program itself holds it back.
    EXPECT_FALSE(facade.SendCollectedEntry(collected).Success);
    EXPECT_EQ(heldCollected(), 1);
}

// ================================================================ PKD codes and the log

TEST_F(BdoWasteReportService, PkdCodesFoundAreStoredOnce)
{
    const TBdoWasteReportPtr report = OpenedReport(BdoReport(0));
    TBdoPkdList found;
    // Both descriptions contain "odpadów", so the word finds two codes, while "38.21" finds the
    // one code with that symbol. The search thus covers descriptions and symbols.
    ASSERT_TRUE(facade.SearchPkdInBdo(QStringLiteral("odpadów"), report->report_access_token, found).Success);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Id, 381);
    ASSERT_TRUE(facade.SearchPkdInBdo(QStringLiteral("38.21"), report->report_access_token, found).Success);
    ASSERT_EQ(found.size(), 1u);
    // Code 382 was found by both searches and still has a single row.
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_pkd" WHERE "id" IN (381, 382))")), 2);
    EXPECT_EQ(found[0], LookupCachedBean<TBdoPkd>(clkBdoPkds, 382));

    const QString search = Endpoint(QStringLiteral("WoReport/Dictionary/v1/Pkd/search"));
    sandbox.Fault(search, TSandboxFault::Http400);
    messages.clear();
    // A single 400 ends the search at once, with a message, and clears the result of the previous
    // search. Late answers, below, are tried again up to four requests.
    EXPECT_FALSE(facade.SearchPkdInBdo(QStringLiteral("38"), report->report_access_token, found).Success);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Błąd pobierania danych z BDO:400 Bad request")});
    sandbox.ClearRequests();
    sandbox.Fault(search, TSandboxFault::Delay, 3, 1000);
    EXPECT_TRUE(facade.SearchPkdInBdo(QStringLiteral("38"), report->report_access_token, found).Success);
    EXPECT_EQ(sandbox.Requests(search).size(), 4);
}

// The calls before the check put different kinds of traffic in the log: token requests, the report
// list, a create, section downloads and a failed request. New calls that carry a token belong here
// too.
TEST_F(BdoWasteReportService, NoLogLineHoldsTheSecretOrAReportToken)
{
    const TBdoWasteReportPtr report = OpenedReport(BdoReport(2));
    ASSERT_TRUE(facade.DownloadReportList(*Context().CurrentPeriod).Success);
    TBdoWasteReportPtr created = LocalReport({});
    ASSERT_EQ(facade.CreateReportInBdo(*created).Status, bsDone);
    TBdoWasteReportDepartmentList places;
    ASSERT_TRUE(facade.DownloadSectionIDepartments(report, places).Success);
    // A token request that fails logs BDO's answer, not the key.
    sandbox.Fault(Endpoint(QStringLiteral("Reporting/v1/Auth/generateExistingReportAccessToken")),
                  TSandboxFault::Http400);
    EXPECT_EQ(facade.ObtainExistingReportToken(*report).Status, bsBadRequest);

    const QString log = Log();
    ASSERT_FALSE(log.isEmpty());
    // Proves that requests really are logged; without it the checks for absent text would also
    // pass on a log that recorded none of them.
    EXPECT_TRUE(log.contains(QStringLiteral("Reporting/v1/Auth/getReportList; REQUEST: ")));
    EXPECT_FALSE(log.contains(demo::ClientSecret));
    for (const QString &token : {report->report_access_token, created->report_access_token}) {
        // Every string contains the empty string, so an empty token would make the next check fail
        // for the wrong reason. It also shows that the failed token request left the report's
        // earlier token in place.
        ASSERT_FALSE(token.isEmpty());
        EXPECT_FALSE(log.contains(token));
    }
    EXPECT_FALSE(log.contains(QStringLiteral("report-")));
}
