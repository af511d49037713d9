// The local copy of the annual waste report and its proposals from the
// register.

#include "../data/BasicsFixture.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "CompanyServicesUnit.h"
#include "ProgramUtils.h"
#include "TestText.h"
#include "WasteReportBFUnit.h"

#include <algorithm>
#include <tuple>

namespace {

// These ids must match rows already in the test database: they go straight into SQL and into
// lookups by id. The two communes are paired below with poviat 104 and voivodship 3, so changing
// one of them means changing the others with it.
constexpr int kMazowieckie = 3;
constexpr int kLubelskie = 2;
constexpr int kPodlaskie = 4;
constexpr int kMazowieckieOffice = 4245;
constexpr int kLubelskieOffice = 4244;
constexpr int kPoviatMinski = 104;
constexpr int kCommuneMinsk = 1550;
constexpr int kCommuneCeglow = 1551;
// The 2024 period has to be the current period of the context, because StoredReport takes its
// period from there and the register rows meant to count are written with this id. The 2023 one
// marks rows that must be left out.
constexpr int kYear2024 = 1000007;
constexpr int kYear2023 = 1000006;

// The company's department (in mazowieckie, synchronised with BDO), the
// layers the report reads through and the start-up lists it resolves in.
class WasteReport : public BasicsTest
{
protected:
    WasteReport()
    {
        // The services come first because BF() and the cached lists used below and in the tests
        // rely on them.
        InstallCompanyServices();
        InstallWasteReportServices();
        // Without this list CachedVoivodship would have nothing to resolve ids in.
        Dao().GetVoivodships(CachedVoivodshipList());
        // The flag is written as -1 for true. The update goes past the cached beans, so the
        // departments have to be reloaded after it, or the tests would see the old voivodship.
        db.Execute(S(R"(UPDATE "department" SET "voivodship_id"=%1, "bdo_synchronized"=-1 WHERE "id"=%2)")
                       .arg(kMazowieckie)
                       .arg(DepartmentId));
        ReloadCachedList(clkDepartments);
        // These codes carry just an Id. That is enough for comparing beans and storing references,
        // but a test must not expect a symbol or description from them.
        for (const int id : {3003, 3004, 3005, 4011, 4034, 4036}) {
            auto code = std::make_shared<TWasteCode>();
            code->Id = id;
            CachedWasteCodeList().push_back(code);
        }
    }
    ~WasteReport() override
    {
        // Taken down in the reverse order of installation, so the report layer goes before the
        // company services installed ahead of it.
        UninstallWasteReportServices();
        UninstallCompanyServices();
    }

    TWasteReportBF &BF() { return *WasteReportBFInstance(); }

    // Looks the office up in a freshly filled local list, so tests compare offices by id rather
    // than by pointer.
    TAddressPtr Office(int id)
    {
        TAddressList offices;
        Dao().GetAddressList(offices);
        return BeanWithId(offices, id);
    }

    // Gives a report that is already in the database, so its Id can be used by places and
    // sections. Company and period come from the context, and the office decides which voivodship
    // the proposals look at.
    TBdoWasteReportPtr StoredReport(int officeId = kMazowieckieOffice)
    {
        auto report = std::make_shared<TBdoWasteReport>();
        report->company = Context().CurrentCompany;
        report->period = Context().CurrentPeriod;
        report->administration = Office(officeId);
        BF().StoreReport(report);
        return report;
    }

    // The report must be stored first, since the place refers to it. The place holds the report
    // weakly, so the caller has to keep the report alive for as long as the place is used.
    TBdoWasteReportDepartmentPtr StoredPlace(const TBdoWasteReportPtr &report, const TDepartmentPtr &department)
    {
        auto place = std::make_shared<TBdoWasteReportDepartment>();
        place->report = report;
        place->department = department;
        BF().StoreReportDepartment(place);
        // Added by hand so that the report in memory knows its places. Section records are listed
        // from the report alone, and the tests expect them to point to this very bean.
        report->departments.push_back(place);
        return place;
    }

    // Unlike the other beans here, a PKD code brings its own Id instead of getting one from the
    // store, so one test can store a given id just once.
    TBdoPkdPtr StoredPkd(int id, const char *symbol)
    {
        auto pkd = std::make_shared<TBdoPkd>();
        pkd->Id = id;
        pkd->symbol = S(symbol);
        pkd->description = S("Działalność ") + S(symbol);
        BF().StorePkd(*pkd);
        return pkd;
    }

    // Counts the link rows directly in the table, so it also sees links of a deleted place, which
    // the listing no longer returns.
    int PkdLinks(int placeId)
    {
        return int(
            db.Scalar(S(R"(SELECT COUNT(*) FROM "bdo_waste_report_department_pkd" WHERE "report_department_id"=%1)")
                          .arg(placeId)));
    }
};

// ================================================================ the report and its sections

TEST_F(WasteReport, AReportKeepsItsContactAndOfficeAsItWasMade)
{
    auto report = std::make_shared<TBdoWasteReport>();
    report->company = Context().CurrentCompany;
    report->period = Context().CurrentPeriod;
    report->administration = Office(kMazowieckieOffice);
    report->email = S("biuro@eko.pl");
    report->phone = S("22 100 20 30");
    report->number = S("R/1");
    report->status = 1;
    report->entry_status = wresToSend;
    report->submit_date = QDateTime(QDate(2025, 3, 1), QTime(9, 15));
    BF().StoreReport(report);
    // The bean started without an Id, and the store has to fill it in. That Id is what turns the
    // second store below into an update.
    ASSERT_GT(report->Id, 0);

    // A later store changes what BDO gives, not how the report was made.
    report->email = S("inny@eko.pl");
    report->phone = S("0");
    report->administration = Office(kLubelskieOffice);
    report->number = S("R/1/K");
    report->bdo_id = S("5f0c");
    report->status = 4;
    report->entry_status = wresInBdo;
    BF().StoreReport(report);

    TBdoWasteReportList reports;
    BF().ListReports(reports);
    // One id in the list shows that the second store changed the existing row and did not insert
    // another.
    ASSERT_EQ(IdsOf(reports), std::vector<int>{report->Id});
    const TBdoWasteReport &read = *reports.front();
    EXPECT_EQ(read.email, S("biuro@eko.pl"));
    EXPECT_EQ(read.phone, S("22 100 20 30"));
    EXPECT_EQ(IdOf(read.administration), kMazowieckieOffice);
    // The office comes back with its voivodship resolved, not as a bare id; the proposals depend
    // on it.
    EXPECT_EQ(IdOf(read.administration->voivodship), kMazowieckie);
    EXPECT_EQ(read.number, S("R/1/K"));
    EXPECT_EQ(read.bdo_id, S("5f0c"));
    EXPECT_EQ(read.status, 4);
    EXPECT_EQ(read.entry_status, wresInBdo);
    EXPECT_EQ(read.submit_date, QDateTime(QDate(2025, 3, 1), QTime(9, 15)));
    // Compared by pointer: the listing has to hand out the context's own beans, not equal copies.
    EXPECT_EQ(read.company, Context().CurrentCompany);
    EXPECT_EQ(read.period, Context().CurrentPeriod);

    // Reports of another year and deleted ones are not listed.
    const TBdoWasteReportPtr deleted = StoredReport();
    // Two reports are now out of view for different reasons, one deleted and one moved to 2023.
    // The list is empty only if both conditions are applied.
    BF().DeleteReport(*deleted);
    db.Execute(S(R"(UPDATE "bdo_waste_report" SET "period_id"=%1 WHERE "id"=%2)").arg(kYear2023).arg(report->Id));
    BF().ListReports(reports);
    EXPECT_TRUE(reports.empty());
}

// Follows one place through four stores and a deletion, checking the link table and the listed
// bean side by side. The links go from 3 to 1, then to 2, and stay at 2 after the deletion.
TEST_F(WasteReport, APlaceOfBusinessRewritesItsPkdCodes)
{
    TBdoPkdList codes = {StoredPkd(3811, "38.11.Z"), StoredPkd(3812, "38.12.Z"), StoredPkd(4941, "49.41.Z")};
    // The codes were stored after the cached list was set up, so it is read again here; the check
    // against the cached bean below needs them in it.
    ReloadCachedList(clkBdoPkds);
    const TBdoWasteReportPtr report = StoredReport();
    // Built by hand instead of with StoredPlace because its dates, flags and codes have to be set
    // before the first store.
    auto place = std::make_shared<TBdoWasteReportDepartment>();
    place->report = report;
    place->department = CachedCompanyDepartments().front();
    place->start_date = QDate(2019, 5, 1);
    place->collecting = true;
    place->storage = true;
    place->entry_status = wresToSend;
    place->pkds = codes;
    BF().StoreReportDepartment(place);
    EXPECT_EQ(PkdLinks(place->Id), 3);

    // Going from three codes to one shows that a store also removes links that are no longer in
    // the bean. If it merely added missing ones, the count would stay at 3.
    place->pkds = {codes[1]};
    place->collecting = false;
    BF().StoreReportDepartment(place);
    EXPECT_EQ(PkdLinks(place->Id), 1);

    TBdoWasteReportDepartmentList places;
    BF().ListReportDepartments(report, places);
    ASSERT_EQ(IdsOf(places), std::vector<int>{place->Id});
    const TBdoWasteReportDepartment &read = *places.front();
    // The place refers to its report weakly, so the pointer has to be locked before it can be
    // compared.
    EXPECT_EQ(read.report.lock(), report);
    EXPECT_EQ(read.department, CachedCompanyDepartments().front());
    EXPECT_EQ(read.start_date, QDate(2019, 5, 1));
    EXPECT_FALSE(read.collecting);
    EXPECT_TRUE(read.storage);
    // Never set on the bean, so it has to come back as false, next to one flag that was switched
    // off and one left on.
    EXPECT_FALSE(read.manufacturing);
    EXPECT_EQ(read.entry_status, wresToSend);
    ASSERT_EQ(IdsOf(read.pkds), std::vector<int>{3812});
    EXPECT_EQ(read.pkds.front(), CachedList<TBdoPkd>(clkBdoPkds)[1]) << "the cached code";

    // A code stored after the dictionary was read is found by reading it again.
    const TBdoPkdPtr later = StoredPkd(4942, "49.42.Z");
    // The cached list is deliberately not reloaded between storing 4942 and listing the place, so
    // the listing meets an id that the list does not hold yet.
    place->pkds.push_back(later);
    BF().StoreReportDepartment(place);
    BF().ListReportDepartments(report, places);
    EXPECT_EQ(IdsOf(places.front()->pkds), (std::vector<int>{3812, 4942}));
    EXPECT_EQ(places.front()->pkds.back()->symbol, S("49.42.Z"));

    // A deleted place is not listed; its links stay.
    BF().DeleteReportDepartment(*place);
    BF().ListReportDepartments(report, places);
    EXPECT_TRUE(places.empty());
    EXPECT_EQ(PkdLinks(place->Id), 2);
}

// StorePkd inserts and does not update, so a second store of the same id has to fail with a
// message and leave the first row as it was.
TEST_F(WasteReport, AStoredPkdIdCannotBeStoredAgain)
{
    StoredPkd(3811, "38.11.Z");
    TBdoPkd again;
    again.Id = 3811;
    again.symbol = S("38.11.Z");
    const QString error = ErrorOf([&] { BF().StorePkd(again); });
    // Just the beginning of the message is compared, because what follows it may depend on the
    // database.
    EXPECT_TRUE(error.startsWith(S("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "bdo_pkd")")), 1);

    TBdoPkdList list;
    BF().ListPkd(list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{3811});
    // The second bean had no description, so finding the old text proves that the failed store
    // overwrote nothing.
    EXPECT_EQ(list.front()->description, S("Działalność 38.11.Z"));
}

TEST_F(WasteReport, SectionRecordsOfDeletedPlacesAreNotListed)
{
    // The new department must be in the cached list before a place can be made for it, hence the
    // reload right after the insert.
    const int second = DepartmentRow();
    ReloadCachedList(clkDepartments);
    const TBdoWasteReportPtr report = StoredReport();
    const TBdoWasteReportDepartmentPtr kept = StoredPlace(report, BeanWithId(CachedCompanyDepartments(), DepartmentId));
    const TBdoWasteReportDepartmentPtr gone = StoredPlace(report, BeanWithId(CachedCompanyDepartments(), second));
    // Both vectors are filled in the order of the loop: index 0 belongs to the kept place and
    // index 1 to the one deleted later.
    std::vector<int> xi, xii;
    for (const auto &place : {kept, gone}) {
        auto record = std::make_shared<TBdoWasteReportDepartmentSection11>();
        record->report_department = place;
        record->produced_in = 1;
        BF().StoreSectionXIDepartment(record);
        xi.push_back(record->Id);
        auto collected = std::make_shared<TBdoWasteReportDepartmentSection12>();
        collected->report_department = place;
        BF().StoreSectionXIIDepartment(collected);
        xii.push_back(collected->Id);
    }
    // The place alone is deleted and its section records are left untouched, so the listings have
    // to look at the state of the place and not just at that of the record.
    BF().DeleteReportDepartment(*gone);

    TBdoWasteReportDepartmentSection11List records;
    BF().ListSectionXIDepartments(*report, records);
    ASSERT_EQ(IdsOf(records), std::vector<int>{xi[0]});
    // The same object as the one added to the report by StoredPlace, not a second bean for the
    // same row.
    EXPECT_EQ(records.front()->report_department, kept);
    EXPECT_EQ(records.front()->produced_in, 1);
    TBdoWasteReportDepartmentSection12List collected;
    BF().ListSectionXIIDepartments(*report, collected);
    ASSERT_EQ(IdsOf(collected), std::vector<int>{xii[0]});
    EXPECT_EQ(collected.front()->report_department, kept);

    // A deleted record goes too.
    BF().DeleteSectionXIDepartment(*records.front());
    BF().ListSectionXIDepartments(*report, records);
    EXPECT_TRUE(records.empty());
}

// Checks that listing a record also loads the choices below it: the poviats of its voivodship and,
// when a poviat is set, that poviat's communes.
TEST_F(WasteReport, AServiceRecordComesBackWithTheListsOfItsEditor)
{
    const TBdoWasteReportPtr report = StoredReport();
    const TBdoWasteReportDepartmentPtr place = StoredPlace(report, CachedCompanyDepartments().front());
    auto inVoivodship = std::make_shared<TBdoWasteReportDepartmentSection11>();
    inVoivodship->report_department = place;
    inVoivodship->service_produced = true;
    inVoivodship->voivodship = CachedVoivodship(kPodlaskie);
    BF().StoreSectionXIDepartment(inVoivodship);
    auto inPoviat = std::make_shared<TBdoWasteReportDepartmentSection11>();
    inPoviat->report_department = place;
    inPoviat->service_produced = true;
    inPoviat->voivodship = CachedVoivodship(kLubelskie);
    BF().StoreSectionXIDepartment(inPoviat);
    // Moves the stored row to mazowieckie and poviat 104 while the bean in memory still says
    // lubelskie, so what the listing returns can come only from the database.
    db.Execute(S(R"(UPDATE "bdo_wr_section_xi_department" SET "voivodship_id"=%1, "poviat_id"=%2 WHERE "id"=%3)")
                   .arg(kMazowieckie)
                   .arg(kPoviatMinski)
                   .arg(inPoviat->Id));
    // A precondition of the test: if the poviats had been loaded before, finding them loaded after
    // the listing would prove nothing.
    ASSERT_FALSE(CachedVoivodship(kPodlaskie)->Loaded) << "read on first use only";

    TBdoWasteReportDepartmentSection11List records;
    BF().ListSectionXIDepartments(*report, records);
    ASSERT_EQ(IdsOf(records), (std::vector<int>{inVoivodship->Id, inPoviat->Id}));
    const TBdoWasteReportDepartmentSection11 &first = *records[0];
    EXPECT_TRUE(first.service_produced);
    EXPECT_EQ(first.voivodship, CachedVoivodship(kPodlaskie));
    EXPECT_TRUE(first.voivodship->Loaded);
    EXPECT_FALSE(first.voivodship->poviats.empty());
    // An empty poviat or commune column is read as a null pointer, not as a bean with Id 0.
    EXPECT_EQ(first.poviat, nullptr);
    EXPECT_EQ(first.commune, nullptr);
    const TBdoWasteReportDepartmentSection11 &second = *records[1];
    ASSERT_EQ(IdOf(second.poviat), kPoviatMinski);
    EXPECT_TRUE(second.poviat->Loaded) << "the communes of its poviat";
    EXPECT_FALSE(second.poviat->communes.empty());
}

// Takes a produced and a collected row through insert, update and listing under their section
// records. Each listing is asked for one record and has to return that record's single live row.
TEST_F(WasteReport, ProducedAndCollectedRowsAreStoredAndListedLive)
{
    const TBdoWasteReportPtr report = StoredReport();
    const TBdoWasteReportDepartmentPtr place = StoredPlace(report, CachedCompanyDepartments().front());
    auto xi = std::make_shared<TBdoWasteReportDepartmentSection11>();
    xi->report_department = place;
    BF().StoreSectionXIDepartment(xi);
    auto xii = std::make_shared<TBdoWasteReportDepartmentSection12>();
    xii->report_department = place;
    BF().StoreSectionXIIDepartment(xii);

    auto produced = std::make_shared<TBdoWasteReportSection11Produced>();
    produced->section_xi_department = xi;
    produced->wastecode = CachedWasteCode(3003);
    produced->produced_type = 1;
    produced->stream_type = 2;
    produced->mass = 1.5;
    produced->dry_mass = 0.25;
    BF().StoreSectionXIProduced(produced);
    // The second store of the same bean updates its row: the new mass, code and BDO id have to be
    // read back, while the dry mass and produced type keep their first values.
    produced->mass = 1.75;
    produced->wastecode = CachedWasteCode(3004);
    produced->bdo_id = S("p-1");
    BF().StoreSectionXIProduced(produced);
    auto dropped = std::make_shared<TBdoWasteReportSection11Produced>(*produced);
    // The copy would otherwise carry the Id of the original, so storing it would update that row
    // and deleting it would remove the row the test still expects.
    dropped->Id = 0;
    BF().StoreSectionXIProduced(dropped);
    BF().DeleteSectionXIProduced(*dropped);

    auto collected = std::make_shared<TBdoWasteReportSection12Collected>();
    collected->section_xii_department = xii;
    collected->wastecode = CachedWasteCode(4034);
    collected->stream_type = 1;
    collected->mass = 3;
    BF().StoreSectionXIICollected(collected);
    // Changed after the first store, so reading it back shows that an update writes the status as
    // well.
    collected->entry_status = wresUpdateError;
    BF().StoreSectionXIICollected(collected);

    TBdoWasteReportSection11ProducedList producedRows;
    BF().ListSectionXIProduced(xi, producedRows);
    ASSERT_EQ(IdsOf(producedRows), std::vector<int>{produced->Id});
    EXPECT_EQ(producedRows.front()->section_xi_department, xi);
    EXPECT_EQ(producedRows.front()->wastecode, CachedWasteCode(3004));
    EXPECT_DOUBLE_EQ(producedRows.front()->mass, 1.75);
    EXPECT_DOUBLE_EQ(producedRows.front()->dry_mass, 0.25);
    EXPECT_EQ(producedRows.front()->bdo_id, S("p-1"));
    EXPECT_EQ(producedRows.front()->produced_type, 1);

    TBdoWasteReportSection12CollectedList collectedRows;
    BF().ListSectionXIICollected(xii, collectedRows);
    ASSERT_EQ(IdsOf(collectedRows), std::vector<int>{collected->Id});
    EXPECT_EQ(collectedRows.front()->wastecode, CachedWasteCode(4034));
    EXPECT_EQ(collectedRows.front()->entry_status, wresUpdateError);
    EXPECT_DOUBLE_EQ(collectedRows.front()->mass, 3.0);
}

// ================================================================ proposals

// One register for every proposal: the report of 2024 to the office of
// mazowieckie; the own department there ("home"), one in lubelskie that
// produced service waste in two communes of mazowieckie ("away"), one in
// mazowieckie with transfer cards only ("cards") and one not synchronised
// with BDO.
class WasteReportProposals : public WasteReport
{
protected:
    WasteReportProposals()
    {
        // The three departments are inserted before one reload. They must be in the cached list by
        // the time the proposals turn department ids into beans.
        away = Department(kLubelskie, -1);
        cards = Department(kMazowieckie, -1);
        unsynced = Department(kMazowieckie, 0);
        ReloadCachedList(clkDepartments);

        // Produced outside installations: KEO 1.5 and KEZSEiE 0.5 of 3003;
        // 3004 adds up to 0; a deleted entry and another year do not count.
        const int keo3003 = Keo(DepartmentId, 3003);
        // The two entries have different produced types but count together, 1.0 + 0.5 = 1.5. The
        // 7.0 on the same card is deleted and the 9.0 belongs to 2023, so either of them would
        // show up clearly in the sum.
        Entry(keo3003, 1, 0, 1.0);
        Entry(keo3003, 1, 4, 0.5);
        Entry(keo3003, 1, 0, 7.0, {}, -1);
        Entry(Keo(DepartmentId, 3003, kYear2023), 1, 0, 9.0);
        Entry(Keo(DepartmentId, 3004), 1, 0, 0.0);
        // The card itself is for 3005 while its managed rows name 3003. The expected row is under
        // 3003, so the code has to be taken from the managed row and not from the card.
        const int kez = Insert(S(R"(INSERT INTO "kezseie" ("id", "department_id", "period_id", "wastecode_id", )"
                                 R"("deleted") VALUES ({id}, %1, %2, 3005, 0))")
                                   .arg(DepartmentId)
                                   .arg(kYear2024));
        // Type 5 counts and type 6 does not: 1.5 from KEO plus 0.5 gives the expected 2.0, whereas
        // counting the 4.0 as well would give 6.0.
        for (const auto &[type, mass] : {std::pair{5, 0.5}, std::pair{6, 4.0}})
            Insert(S(R"(INSERT INTO "kezseie_managed" ("id", "kezseie_id", "type", "wastecode_id", )"
                     R"("produced_mass", "deleted") VALUES ({id}, %1, %2, 3003, %3, 0))")
                       .arg(kez)
                       .arg(type)
                       .arg(mass));
        // Produced in installations: 2.25 of 3005.
        Entry(Keo(DepartmentId, 3005), 1, 3, 2.25);
        // Entries that sum to 0 only at the register's precision: no row.
        const int keoZero = Keo(DepartmentId, 3004);
        // In binary doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so a plain comparison with 0
        // would propose a row for 3004. The same masses are entered as received, to test the
        // collected sums in the same way.
        for (const double mass : {0.1, 0.2, -0.3}) {
            Entry(keoZero, 1, 0, mass);
            Entry(keoZero, 2, 0, 0, 0, 0, mass);
        }
        // Service waste of "home" in Mińsk (0.7 outside, 0.3 in an
        // installation) and Cegłów (0.9), and of "away" in both.
        const int keoService = Keo(DepartmentId, 3004);
        Entry(keoService, 1, 2, 0.7, kCommuneMinsk);
        Entry(keoService, 1, 5, 0.3, kCommuneMinsk);
        Entry(keoService, 1, 2, 0.9, kCommuneCeglow);
        const int keoAway = Keo(away, 3003);
        // The department lies in lubelskie but the waste arose in mazowieckie, so it belongs to
        // the service waste proposals and not to those that go by the department's own voivodship.
        Entry(keoAway, 1, 2, 1.0, kCommuneMinsk);
        Entry(keoAway, 1, 2, 1.0, kCommuneCeglow);

        // Collected on KEO: 20 01 34 (stream 1) and 3003 (stream 2); on KEOK
        // (communal) 3003 (an id up to 4011: stream 1) and 4034 (stream 0).
        Entry(Keo(DepartmentId, 4034), 2, 0, 0, 0, 0, 4.0);
        Entry(Keo(DepartmentId, 3003), 9, 0, 0, 0, 0, 1.0);
        // The communal card has the same code as the ordinary one above, 2.5 against 1.0. The two
        // sums have to stay apart, and the code gets stream 1 here but stream 2 there.
        Entry(Keo(DepartmentId, 3003, kYear2024, -1), 2, 0, 0, 0, 0, 2.5);
        Entry(Keo(DepartmentId, 4034, kYear2024, -1), 21, 0, 0, 0, 0, 0.5);

        // Transfer cards: paper sender cards of 3003 (3) and 4034 (left
        // out), a sender card in BDO; receipts of 3005 (a paper card without
        // acceptance, one accepted, a realised one with its fixed mass) and
        // of 3004 adding up to 0.
        Kpo(DepartmentId, 0, 0, 3003, 3.0);
        Kpo(DepartmentId, 0, 0, 4034, 1.0);
        // A large mass on a card with another status: if it counted as a paper card, the proposal
        // for 3003 would be 11.0 instead of 3.0.
        Kpo(DepartmentId, 0, 4, 3003, 8.0);
        Kpo(DepartmentId, 2, 0, 3005, 5.0);
        // The receipts of 3005 add up to 2.0 + 1.23456 = 3.23456, which is rounded to 3.2346. The
        // 5.0 is missing because that card has no acceptance, and the 9.0 because the fixed mass
        // replaces it.
        Kpo(DepartmentId, 2, 0, 3005, 2.0, S("'2024-05-06 10:00:00'"));
        Kpo(DepartmentId, 2, 7, 3005, 9.0, S("NULL"), 1.23456);
        Kpo(DepartmentId, 2, 4, 3004, 0.0);
        Kpo(cards, 0, 4, 3003, 1.0);
        // This department is in the right voivodship and has a card, so the synchronisation flag
        // is the one thing that can keep it off the list.
        Kpo(unsynced, 0, 4, 3003, 1.0);

        report = StoredReport();
        home = StoredPlace(report, BeanWithId(CachedCompanyDepartments(), DepartmentId));
        // The three section records are not stored. The sums take them as input for the place and
        // commune and as the parent of the proposed rows.
        producedRecord = std::make_shared<TBdoWasteReportDepartmentSection11>();
        producedRecord->report_department = home;
        serviceRecord = std::make_shared<TBdoWasteReportDepartmentSection11>();
        serviceRecord->report_department = home;
        serviceRecord->service_produced = true;
        // An Id is enough here, as the service sums pick the entries of the commune by it.
        auto minsk = std::make_shared<TCommune>();
        minsk->Id = kCommuneMinsk;
        serviceRecord->commune = minsk;
        collectedRecord = std::make_shared<TBdoWasteReportDepartmentSection12>();
        collectedRecord->report_department = home;
    }

    // Insert replaces {id} with the new id, also inside the name, and returns it. The flag is -1
    // for synchronised and 0 for not.
    int Department(int voivodship, int synchronised)
    {
        return Insert(S(R"(INSERT INTO "department" ("id", "company_id", "name", "voivodship_id", )"
                        R"("bdo_synchronized", "deleted") VALUES ({id}, %1, 'Dział {id}', %2, %3, 0))")
                          .arg(CompanyId)
                          .arg(voivodship)
                          .arg(synchronised));
    }
    // The number is built from the id, so cards never share one. Passing -1 as communal makes it a
    // KEOK card.
    int Keo(int department, int code, int period = kYear2024, int communal = 0)
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, %4, 0))")
                          .arg(department)
                          .arg(period)
                          .arg(code)
                          .arg(communal));
    }
    // For entries of type 1 the produced type decides which proposal they feed: 0 and 4 count as
    // produced outside installations, 3 as produced in one, 2 as service waste outside and 5 as
    // service waste in one. Passing a commune also fills the matching voivodship and poviat; with
    // 0 all three stay NULL.
    void Entry(int keo, int type, int producedType, double produced, int commune = 0, int deleted = 0,
               double received = 0)
    {
        Insert(S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "produced_type", "produced_mass", )"
                 R"("received_mass", "pgo_voivodship_id", "pgo_poviat_id", "pgo_commune_id", "connected_type", )"
                 R"("deleted") VALUES ({id}, %1, %2, %3, %4, %5, %6, %7, %8, 0, %9))")
                   .arg(keo)
                   .arg(type)
                   .arg(producedType)
                   .arg(produced)
                   .arg(received)
                   .arg(commune ? QString::number(kMazowieckie) : S("NULL"))
                   .arg(commune ? QString::number(kPoviatMinski) : S("NULL"))
                   .arg(commune ? QString::number(commune) : S("NULL"))
                   .arg(deleted));
    }
    // Role 0 is the sender's card and role 2 the receiver's. The acceptance date goes into the SQL
    // as it stands, so it has to be either NULL or a literal with its own quotes. A fixed mass
    // other than 0 also switches on its use, so a fixed mass of 0 cannot be expressed.
    void Kpo(int department, int role, int status, int code, double corrected, const QString &accepted = S("NULL"),
             double fixedMass = 0)
    {
        // Each arg call fills the lowest marker still left, so the values must follow the order of
        // the markers; swapping two calls would put them into each other's columns.
        Insert(S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "status", )"
                 R"("wastecode_id", "corrected_mass", "use_fixed_mass", "fixed_mass", "accepted_date", "is_ex", )"
                 R"("commited", "service_produced", "deleted") VALUES ({id}, %1, %2, %3, %4, %5, %6, %7, %8, %9, )"
                 R"(%10, 0, 0, 0, 0))")
                   .arg(CompanyId)
                   .arg(department)
                   .arg(kYear2024)
                   .arg(role)
                   .arg(status)
                   .arg(code)
                   .arg(corrected)
                   .arg(fixedMass != 0 ? -1 : 0)
                   .arg(fixedMass)
                   .arg(accepted));
    }

    int away = 0, cards = 0, unsynced = 0;
    // Held by the fixture for the whole test, because the places refer to it just weakly.
    TBdoWasteReportPtr report;
    TBdoWasteReportDepartmentPtr home;
    TBdoWasteReportDepartmentSection11Ptr producedRecord, serviceRecord;
    TBdoWasteReportDepartmentSection12Ptr collectedRecord;
};

// A proposed row: waste code, mass, stream type and (section XI) produced type.
using TProposedRow = std::tuple<int, double, int, int>;

// Turns the rows into tuples that can be compared as a whole, whatever order they were returned
// in. Rounding to six places hides noise from adding doubles, yet still tells 3.23456 from the
// expected 3.2346.
std::vector<TProposedRow> RowsOf(const TBdoWasteReportSection11ProducedList &rows)
{
    std::vector<TProposedRow> result;
    for (const auto &row : rows)
        result.emplace_back(IdOf(row->wastecode), RoundHalfUp(6, row->mass), row->stream_type, row->produced_type);
    std::sort(result.begin(), result.end());
    return result;
}

// Section XII rows have no produced type, so -1 takes its place and both sections can share one
// tuple.
std::vector<TProposedRow> RowsOf(const TBdoWasteReportSection12CollectedList &rows)
{
    std::vector<TProposedRow> result;
    for (const auto &row : rows)
        result.emplace_back(IdOf(row->wastecode), RoundHalfUp(6, row->mass), row->stream_type, -1);
    std::sort(result.begin(), result.end());
    return result;
}

// Runs the five department proposals against the same register, so one table shows which
// department each of them lets in and which it leaves out.
TEST_F(WasteReportProposals, PlacesOfBusiness)
{
    const struct
    {
        const char *name;
        // A pointer to the listing method, which lets one loop call methods that share this
        // signature.
        void (TWasteReportBF::*list)(const TBdoWasteReport &, TDepartmentList &);
        std::vector<int> expected;
    } cases[] = {
        {"with KEO cards in the voivodship", &TWasteReportBF::ListDepartmentsWithKeo, {DepartmentId}},
        {"with transfer cards in the voivodship", &TWasteReportBF::ListDepartmentsWithBdoKpo, {DepartmentId, cards}},
        {"with service waste produced in the voivodship",
         &TWasteReportBF::ListDepartmentsWithServiceProduction,
         {DepartmentId, away}},
        {"with waste produced", &TWasteReportBF::ListDepartmentsWithProduction, {DepartmentId}},
        {"with waste collected", &TWasteReportBF::ListDepartmentsWithCollection, {DepartmentId}},
    };
    for (const auto &c : cases) {
        // Starts with one department in it, so a method that appended instead of replacing would
        // return an id too many.
        TDepartmentList departments = {CachedCompanyDepartments().front()}; // replaced
        (BF().*c.list)(*report, departments);
        std::vector<int> ids = IdsOf(departments);
        // No order is promised, so the ids are sorted first; the expected lists above must
        // therefore be in ascending order.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.expected) << c.name;
        for (const auto &department : departments)
            EXPECT_EQ(department, BeanWithId(CachedCompanyDepartments(), department->Id)) << "the cached bean";
    }
}

// A place is a pair of department and commune. The 0.7 and 0.3 of the own department in the first
// commune make one place, and with two departments in two communes four are expected.
TEST_F(WasteReportProposals, ServiceWasteInTwoCommunesGivesTwoPlaces)
{
    std::vector<TDepartmentCommune> places;
    BF().ListServiceProductionPlaces(*report, places);
    std::vector<std::pair<int, int>> found;
    for (const TDepartmentCommune &place : places) {
        found.emplace_back(IdOf(place.department), IdOf(place.commune));
        EXPECT_EQ(IdOf(place.voivodship), kMazowieckie);
        EXPECT_EQ(IdOf(place.poviat), kPoviatMinski);
        // Compared by pointer, so the commune has to come from the list of its loaded poviat and
        // not be a separate bean with the same id.
        EXPECT_EQ(place.commune, BeanWithId(place.poviat->communes, IdOf(place.commune))) << "the poviat's commune";
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{DepartmentId, kCommuneMinsk},
                                                       {DepartmentId, kCommuneCeglow},
                                                       {away, kCommuneMinsk},
                                                       {away, kCommuneCeglow}}));
}

// The sums are taken while the table of cases is being built; the loop at the end merely compares.
// The records are read and not changed, so the order of the cases does not matter.
TEST_F(WasteReportProposals, MassesPerWasteCode)
{
    using TRows = std::vector<TProposedRow>;
    auto produced = [this](void (TWasteReportBF::*sum)(const TBdoWasteReportDepartmentSection11Ptr &,
                                                       TBdoWasteReportSection11ProducedList &),
                           const TBdoWasteReportDepartmentSection11Ptr &record) {
        TBdoWasteReportSection11ProducedList rows;
        (BF().*sum)(record, rows);
        // Proposed rows must already point to the record they were made for, since the tuples
        // compared later no longer show it.
        for (const auto &row : rows)
            EXPECT_EQ(row->section_xi_department, record);
        return RowsOf(rows);
    };
    auto collected = [this](void (TWasteReportBF::*sum)(const TBdoWasteReportDepartmentSection12Ptr &,
                                                        TBdoWasteReportSection12CollectedList &)) {
        TBdoWasteReportSection12CollectedList rows;
        (BF().*sum)(collectedRecord, rows);
        return RowsOf(rows);
    };
    const struct
    {
        const char *name;
        TRows rows;
        TRows expected;
    } cases[] = {
        {"KEO 1.5 and KEZSEiE 0.5 of a code are one row; a sum of 0 none",
         produced(&TWasteReportBF::SumProducedByWasteCode, producedRecord),
         {{3003, 2.0, 2, 0}}},
        {"in installations",
         produced(&TWasteReportBF::SumProducedInInstallationByWasteCode, producedRecord),
         {{3005, 2.25, 2, 1}}},
        {"paper sender cards, 20 01 34 left out",
         produced(&TWasteReportBF::SumProducedFromKpoByWasteCode, producedRecord),
         {{3003, 3.0, 2, 0}}},
        {"service waste of the record's commune",
         produced(&TWasteReportBF::SumServiceProducedByWasteCode, serviceRecord),
         {{3004, 0.7, 2, 0}}},
        {"service waste in installations",
         produced(&TWasteReportBF::SumServiceProducedInInstallationByWasteCode, serviceRecord),
         {{3004, 0.3, 2, 1}}},
        {"collected on KEO: 20 01 34 in stream 1",
         collected(&TWasteReportBF::SumCollectedOnKeoByWasteCode),
         {{3003, 1.0, 2, -1}, {4034, 4.0, 1, -1}}},
        {"collected on KEOK: stream 1 up to id 4011",
         collected(&TWasteReportBF::SumCollectedOnKeokByWasteCode),
         {{3003, 2.5, 1, -1}, {4034, 0.5, 0, -1}}},
        {"received on KPO: accepted paper cards, fixed masses, rounded, sums of 0 too",
         collected(&TWasteReportBF::SumReceivedOnKpoByWasteCode),
         {{3004, 0.0, 2, -1}, {3005, 3.2346, 2, -1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rows, c.expected) << c.name;
}

// The office gives the voivodship and the record's commune narrows down the service waste. When
// they are missing the call has to end in an error, not in an empty proposal that could pass for a
// real result.
TEST_F(WasteReportProposals, AReportWithoutItsOfficeIsRefused)
{
    // Changes the bean in memory alone; the stored report keeps its office, so the refusal depends
    // on what is passed in.
    report->administration = nullptr;
    TDepartmentList departments;
    EXPECT_FALSE(ErrorOf([&] { BF().ListDepartmentsWithKeo(*report, departments); }).isEmpty());
    serviceRecord->commune = nullptr;
    TBdoWasteReportSection11ProducedList rows;
    EXPECT_FALSE(ErrorOf([&] { BF().SumServiceProducedByWasteCode(serviceRecord, rows); }).isEmpty());
}

} // namespace
