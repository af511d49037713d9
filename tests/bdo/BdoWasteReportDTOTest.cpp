// The annual report's objects as BDO sends them: every member required but
// the two BDO may leave out, and their conversion into the report's beans.

#include "AppErrors.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestWasteReportDtoUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The readers take a TBdoJsonNode, not a QJsonObject, so each sample passes through here. Keeping
// the samples as plain objects lets a test remove or replace one member before it wraps the
// result.
TBdoJsonNode WrJson(const QJsonObject &object)
{
    return TBdoJsonNode::FromObject(object);
}

// One item of BDO's report list. The year is a JSON number although the transfer object holds
// text, the submission time carries milliseconds, and the office name comes without Polish
// letters. The tests below rely on all three.
QJsonObject ReportItem()
{
    return {{"reportId", "rep-1"},
            {"businessId", "SP/2021/000007"},
            {"year", 2021},
            {"publicAdministrationUnitName", "Urzad Marszalkowski Wojewodztwa Mazowieckiego"},
            {"submittedAt", "2022-03-01T10:15:30.123"},
            {"reportStatusName", "Do korekty"},
            {"reportStatus", "ForCorrection"},
            {"reportTypeName", "Sprawozdanie"}};
}

QJsonObject PlaceRecord()
{
    return {{"woSection1T1AssignedEupId", "eup-rec-1"},
            {"eupId", "eup-1"},
            {"eupName", "Zakład\ngłówny"},
            {"identificationNumber", "000012345"},
            {"htmlAddress", "ul. Zielona 7"},
            {"formattedAddress", "ul. Zielona 7"},
            {"wasteActivitiesLaunchTime", "2019-05-06T00:00:00"},
            {"wasteManagementWayManufacturing", true},
            {"wasteManagementWayCollecting", false},
            {"wasteManagementWayRecovering", "True"},
            {"wasteManagementWayRecoveringPreparingToReuse", false},
            {"wasteManagementWayRecoveringRecycling", "true"},
            {"wasteManagementWayRecoveringGroundworks", false},
            {"wasteManagementWayRecoveringOtherRecoveringProcesses", false},
            {"wasteManagementWayDisposal", "TRUE"},
            {"wasteManagementWayDisposalStorage", false},
            {"wasteManagementWayDisposalOtherDisposalProcess", true},
            {"woEupPkd",
             QJsonArray{QJsonObject{{"pkdId", 381}, {"symbol", "38.11.Z"}, {"description", "Zbieranie\nodpadów"}},
                        QJsonObject{{"pkdId", ""}, {"symbol", "?"}, {"description", ""}}}}};
}

// The two parameters vary separately, so a test can pair a commune code with a record that is not
// for services. The other commune members stay filled even when teryt is empty, because the reader
// demands that they be present.
QJsonObject SectionXIRecord(bool services, const QString &teryt)
{
    return {{"woSection11T1ProducedWasteInformationId", "xi-1"},
            {"eupName", "Zakład główny"},
            {"eupIdentificationNumber", "000012345"},
            {"operateInTheFieldOfLinearFacility", services},
            {"wasteProducesInCommuneTercPk", teryt},
            {"wasteProducesInCommuneDistrict", "miński"},
            {"wasteProducesInCommuneProvince", "mazowieckie"},
            {"wasteProducesInCommuneCommune", "Mińsk Mazowiecki"},
            {"wasteProducesInCommuneType", "gmina miejska"}};
}

QJsonObject SectionXIIRecord()
{
    return {{"woSection12T1CollectedWasteGeneralInformationId", "xii-1"},
            {"eupName", "Zakład główny"},
            {"eupIdentificationNumber", "000012345"}};
}

// Entries produced inside and outside installations share these members and differ in the name of
// their id, so idKey decides which reader accepts the object. The null exCode still counts as
// present: the reader fails on a missing member, not on this null one.
QJsonObject ProducedEntry(const char *idKey)
{
    return {{"wasteProducesInCommuneCommune", ""},
            {idKey, "out-1"},
            {"wasteCodeId", 150101},
            {"isExCode", false},
            {"exCode", QJsonValue()},
            {"wasteStreamMunicipalGroup20", false},
            {"wasteStreamFromMunicipalWasteStreamOtherThanGroup20", false},
            {"wasteStreamOther", true},
            {"wasteStreamFood", false},
            {"municipalWasteMassInMgUnit", 12.5},
            {"dryMunicipalWasteMassInMgUnit", 0.25}};
}

// The converters get the company, period, place and waste code from program-wide state, not from
// arguments. The fixture therefore fills that state before each test and empties it afterwards,
// and the keys it sets must agree with the samples above.
class BdoWasteReportDTOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 2019 must stay out of this list: the report test uses it as a year for which the program
        // has no period.
        for (const char *year : {"2020", "2021", "2022"}) {
            auto period = std::make_shared<TPeriod>();
            period->Id = QString::fromLatin1(year).toInt();
            period->period_name = QString::fromLatin1(year);
            CachedPeriodList().push_back(period);
        }
        company = std::make_shared<TCompany>();
        company->Id = 7;
        WorkingContext().CurrentCompany = company;
        place = std::make_shared<TDepartment>();
        place->Id = 70;
        place->bdo_id = QStringLiteral("eup-1");
        CachedCompanyDepartments().push_back(place);
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = 3001;
        // BDO's number for the code, the same as "wasteCodeId" in ProducedEntry. It differs from
        // the program's Id of 3001, so a lookup by the wrong one of the two would find nothing.
        wasteCode->bdo_id = 150101;
        CachedWasteCodeList().push_back(wasteCode);
        commune = std::make_shared<TCommune>();
        commune->Id = 1550;
        poviat = std::make_shared<TPoviat>();
        poviat->Id = 104;
        voivodship = std::make_shared<TVoivodship>();
        voivodship->Id = 3;
        // The earlier hook is kept for TearDown to put back. The replacement captures this, so
        // leaving it installed would let a later call reach into a destroyed fixture.
        m_placeHook = KpoPlaceByTerytHook();
        KpoPlaceByTerytHook() = [this](const QString &teryt) {
            return teryt == QLatin1String("1412011") ? TKpoPlace{voivodship, poviat, commune} : TKpoPlace{};
        };
    }
    void TearDown() override
    {
        KpoPlaceByTerytHook() = m_placeHook;
        // The context and the cached lists outlive a test, and SetUp appends to the lists. Without
        // this reset the next test would find the earlier test's periods, places and codes ahead
        // of its own.
        WorkingContext() = TWorkingContext();
        ClearCachedLists();
    }

    TCompanyPtr company;
    TDepartmentPtr place;
    TWasteCodePtr wasteCode;
    TCommunePtr commune;
    TPoviatPtr poviat;
    TVoivodshipPtr voivodship;

private:
    std::function<TKpoPlace(const QString &)> m_placeHook;
};

} // namespace

// ================================================================ readers

TEST_F(BdoWasteReportDTOTest, EveryMemberIsRequiredButTheTwoBdoMayLeaveOut)
{
    // Each row pairs a complete object with its reader. A row that gives no optional list gets an
    // empty one, which declares every member of its object required. A new member in a sample is
    // thus checked as required unless it is named there.
    const struct
    {
        const char *name;
        QJsonObject object;
        std::function<bool(const QJsonObject &)> read;
        QStringList optional = {};
    } readers[] = {
        {"report", ReportItem(), [](const QJsonObject &o) { return bool(WasteReportDtoFromJson(WrJson(o))); }},
        {"section I list item",
         QJsonObject{{"woSection1T1AssignedEupId", "eup-rec-1"},
                     {"eupName", "Zakład"},
                     {"identificationNumber", "000012345"},
                     {"htmlAddress", "ul. Zielona 7"},
                     {"formattedAddress", "ul. Zielona 7"}},
         [](const QJsonObject &o) { return bool(WasteReportDepartmentShortDtoFromJson(WrJson(o))); }},
        {"section I record",
         PlaceRecord(),
         [](const QJsonObject &o) { return bool(WasteReportDepartmentDtoFromJson(WrJson(o))); },
         {"woEupPkd"}},
        {"section XI record", SectionXIRecord(false, ""),
         [](const QJsonObject &o) { return bool(SectionXIDepartmentDtoFromJson(WrJson(o))); }},
        {"section XII record", SectionXIIRecord(),
         [](const QJsonObject &o) { return bool(SectionXIIDepartmentDtoFromJson(WrJson(o))); }},
        {"produced outside",
         ProducedEntry("woSection11T1WasteProducedOutsideInstallationId"),
         [](const QJsonObject &o) { return bool(ProducedOutsideDtoFromJson(WrJson(o))); },
         {"wasteStreamFood"}},
        {"produced inside",
         ProducedEntry("woSection11T1WasteProducedInInstallationId"),
         [](const QJsonObject &o) { return bool(ProducedInsideDtoFromJson(WrJson(o))); },
         {"wasteStreamFood"}},
        {"PKD of the dictionary", QJsonObject{{"pkd_id", 1}, {"symbol", "A"}, {"description", "B"}},
         [](const QJsonObject &o) { return bool(PkdDtoFromJson(WrJson(o))); }},
        {"PKD of a place", QJsonObject{{"pkdId", 1}, {"symbol", "A"}, {"description", "B"}},
         [](const QJsonObject &o) { return bool(EupPkdDtoFromJson(WrJson(o))); }},
        {"section XI list item",
         QJsonObject{{"woSection11T1ProducedWasteInformationId", "xi-1"}, {"eupIdentificationNumber", "1"}},
         [](const QJsonObject &o) { return bool(SectionXIDepartmentShortDtoFromJson(WrJson(o))); }},
        {"section XII list item",
         QJsonObject{{"woSection12T1CollectedWasteGeneralInformationId", "xii-1"}, {"eupIdentificationNumber", "1"}},
         [](const QJsonObject &o) { return bool(SectionXIIDepartmentShortDtoFromJson(WrJson(o))); }},
        {"produced outside list item", QJsonObject{{"woSection11T1WasteProducedOutsideInstallationId", "o"}},
         [](const QJsonObject &o) { return bool(ProducedOutsideShortDtoFromJson(WrJson(o))); }},
        {"produced inside list item", QJsonObject{{"woSection11T1WasteProducedInInstallationId", "i"}},
         [](const QJsonObject &o) { return bool(ProducedInsideShortDtoFromJson(WrJson(o))); }},
    };
    for (const auto &r : readers) {
        SCOPED_TRACE(r.name);
        // The complete object has to be read first; otherwise a reader that refuses everything
        // could not be told from one that misses the removed member.
        EXPECT_TRUE(r.read(r.object));
        for (const QString &key : r.object.keys()) {
            // Each key is removed from a fresh copy, so exactly one member is absent at a time and
            // the error can name no other. ReportItem, with eight members, gives eight such reads.
            QJsonObject lacking = r.object;
            lacking.remove(key);
            if (r.optional.contains(key)) {
                EXPECT_TRUE(r.read(lacking)) << key.toStdString();
                continue;
            }
            // A reader that returns normally runs into ADD_FAILURE, while one that throws
            // EBdoReplyError skips it. The message is compared whole, so with "year" removed it
            // must name "year" in quotes.
            try {
                r.read(lacking);
                ADD_FAILURE() << "read without " << key.toStdString();
            } catch (const EBdoReplyError &error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"%1\".").arg(key));
            }
        }
    }
}

TEST_F(BdoWasteReportDTOTest, TextsAreReadAsTheTransferObjectsHoldThem)
{
    const auto report = WasteReportDtoFromJson(WrJson(ReportItem()));
    // The JSON number 2021 is held as the text "2021", the same form as the period names the
    // fixture caches.
    EXPECT_EQ(report->year, QStringLiteral("2021"));
    EXPECT_EQ(report->reportStatus, QStringLiteral("ForCorrection"));

    const auto record = WasteReportDepartmentDtoFromJson(WrJson(PlaceRecord()));
    // A line feed in BDO's text becomes a carriage return and line feed, so "Zakład\ngłówny" grows
    // by one character. PKD descriptions are treated the same way.
    EXPECT_EQ(record->eupName, QStringLiteral("Zakład\r\ngłówny"));
    // JSON booleans turn into the capitalised words "True" and "False". The converters then
    // compare words and never see a JSON boolean.
    EXPECT_EQ(record->wasteManagementWayManufacturing, QStringLiteral("True"));
    EXPECT_EQ(record->wasteManagementWayCollecting, QStringLiteral("False"));
    ASSERT_EQ(record->woEupPkd.size(), 2u);
    EXPECT_EQ(record->woEupPkd[0]->id, QStringLiteral("381"));
    EXPECT_EQ(record->woEupPkd[0]->description, QStringLiteral("Zbieranie\r\nodpadów"));

    // "woEupPkd" null or no list: no codes.
    for (const QJsonValue &none : {QJsonValue(), QJsonValue(QStringLiteral("brak")), QJsonValue(QJsonObject())}) {
        QJsonObject object = PlaceRecord();
        object["woEupPkd"] = none;
        EXPECT_TRUE(WasteReportDepartmentDtoFromJson(WrJson(object))->woEupPkd.empty());
    }

    // "wasteStreamFood": read when there and not null.
    QJsonObject entry = ProducedEntry("woSection11T1WasteProducedOutsideInstallationId");
    entry["wasteStreamFood"] = true;
    EXPECT_EQ(ProducedOutsideDtoFromJson(WrJson(entry))->wasteStreamFood, QStringLiteral("True"));
    // Null is handled like a missing member: the text stays empty and does not become "False".
    entry["wasteStreamFood"] = QJsonValue();
    EXPECT_EQ(ProducedOutsideDtoFromJson(WrJson(entry))->wasteStreamFood, QString());
    const auto read = ProducedOutsideDtoFromJson(WrJson(entry));
    EXPECT_EQ(read->woSection11T1WasteProducedOutsideInstallationId, QStringLiteral("out-1"));
    // Masses are held as text with a decimal comma, 12.5 as "12,5". The converter has to parse
    // that form back into a number.
    EXPECT_EQ(read->municipalWasteMassInMgUnit, QStringLiteral("12,5"));
    EXPECT_EQ(read->Error, 0);
}

// ================================================================ converters

TEST_F(BdoWasteReportDTOTest, ReportStatusesAreBdoWordsComparedExactly)
{
    // A word that matches none of the known ones gives 0, the same value as "Draft". Case counts:
    // "ForCorrection" is 3, but "forcorrection" falls back to 0.
    const struct
    {
        const char *word;
        int status;
    } cases[] = {{"Draft", 0},         {"Submitted", 1}, {"Corrected", 2},
                 {"ForCorrection", 3}, {"Confirmed", 4}, {"WithoutRecognition", 5},
                 {"forcorrection", 0}, {"CONFIRMED", 0}, {"", 0},
                 {"Rejected", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(WasteReportStatusFromBdoCode(QString::fromLatin1(c.word)), c.status) << c.word;
}

TEST_F(BdoWasteReportDTOTest, AReportTakesItsPeriodOfficeAndStatus)
{
    auto office = [](int id, const QString &name) {
        auto address = std::make_shared<TAddress>();
        address->Id = id;
        address->name = name;
        return address;
    };
    // Offices 2 and 3 both fit the name in ReportItem, one after its letters are simplified and
    // the other as it stands. Their order therefore decides the result, and swapping them would
    // change the expected id.
    const TAddressList offices = {
        office(1, QStringLiteral("Urząd Marszałkowski Województwa Lubelskiego")),
        office(2, QStringLiteral("Urząd Marszałkowski Wojewodztwa Mazowieckiego")),
        office(3, QStringLiteral("Urzad Marszalkowski Wojewodztwa Mazowieckiego")),
    };
    const TBdoWasteReportPtr report = BdoWasteReportFromDto(*WasteReportDtoFromJson(WrJson(ReportItem())), offices);
    EXPECT_EQ(report->company, company);
    ASSERT_TRUE(report->period);
    EXPECT_EQ(report->period->period_name.text(), QStringLiteral("2021"));
    EXPECT_EQ(report->bdo_id, QStringLiteral("rep-1"));
    EXPECT_EQ(report->number, QStringLiteral("SP/2021/000007"));
    EXPECT_EQ(report->status, 3);
    // The sample time ends in .123, yet the bean holds whole seconds. Keeping the milliseconds
    // would make this comparison fail.
    EXPECT_EQ(report->submit_date, QDateTime(QDate(2022, 3, 1), QTime(10, 15, 30)));
    // The first office whose name, Polish letters of those two words taken
    // away, is BDO's text.
    EXPECT_EQ(IdOf(report->administration), 2);
    EXPECT_EQ(report->entry_status, 0);
    EXPECT_TRUE(report->email.isEmpty());
    EXPECT_TRUE(report->report_access_token.isEmpty());

    // A name may match with its Polish letters or without them in the first two words.
    // "Województwa" keeps its ó, so "Wojewodztwa Lubelskiego" finds nothing, and neither does a
    // lower-case "urzad". An expected 0 means no office was found.
    const struct
    {
        const char *name;
        int office;
    } names[] = {
        {"Urząd Marszałkowski Województwa Lubelskiego", 1},
        {"Urzad Marszalkowski Województwa Lubelskiego", 1},
        {"urzad marszalkowski Województwa Lubelskiego", 0},
        {"Urzad Marszalkowski Wojewodztwa Lubelskiego", 0},
        {"", 0},
    };
    for (const auto &n : names)
        EXPECT_EQ(IdOf(OfficeByName(offices, QString::fromUtf8(n.name))), n.office) << n.name;

    // A year and an office the program lacks leave them empty; a date that
    // cannot be read refuses the report.
    QJsonObject other = ReportItem();
    other["year"] = "2019";
    other["publicAdministrationUnitName"] = "Inny urząd";
    const TBdoWasteReportPtr unknown = BdoWasteReportFromDto(*WasteReportDtoFromJson(WrJson(other)), offices);
    EXPECT_FALSE(unknown->period);
    EXPECT_FALSE(unknown->administration);
    // A null submission time is accepted and leaves the date invalid, as for a report not yet
    // given a date. Text that is no date throws instead, so the two cases must not be merged.
    other["submittedAt"] = QJsonValue();
    EXPECT_FALSE(BdoWasteReportFromDto(*WasteReportDtoFromJson(WrJson(other)), offices)->submit_date.isValid());
    other["submittedAt"] = "wczoraj";
    EXPECT_THROW(BdoWasteReportFromDto(*WasteReportDtoFromJson(WrJson(other)), offices), EConvertError);
}

TEST_F(BdoWasteReportDTOTest, ASectionIRecordTakesItsPlaceFlagsAndPkdCodes)
{
    const TBdoWasteReportDepartmentPtr record =
        BdoWasteReportDepartmentFromDto(*WasteReportDepartmentDtoFromJson(WrJson(PlaceRecord())));
    // The sample's "eupId" of "eup-1" leads to the cached place. The record's own id, "eup-rec-1",
    // is kept separately in bdo_id.
    EXPECT_EQ(record->department, place);
    EXPECT_EQ(record->bdo_id, QStringLiteral("eup-rec-1"));
    EXPECT_EQ(record->start_date, QDate(2019, 5, 6));
    // "TRUE" is not one of BDO's two words for true.
    const bool flags[] = {record->manufacturing,
                          record->collecting,
                          record->recovering,
                          record->preparing_to_reuse,
                          record->recycling,
                          record->groundworks,
                          record->other_recovering_processes,
                          record->disposal,
                          record->storage,
                          record->other_disposal_process};
    // The order must follow the flags array above. Index 2 comes from "True" and index 4 from
    // "true", which both count as yes; index 7, the disposal flag, comes from "TRUE" and is no.
    const bool expected[] = {true, false, true, false, true, false, false, false, false, true};
    for (size_t i = 0; i < std::size(flags); ++i)
        EXPECT_EQ(flags[i], expected[i]) << i;
    ASSERT_EQ(record->pkds.size(), 2u);
    EXPECT_EQ(record->pkds[0]->Id, 381);
    EXPECT_EQ(record->pkds[0]->symbol, QStringLiteral("38.11.Z"));
    // A PKD without an id is code 0.
    EXPECT_EQ(record->pkds[1]->Id, 0);
    // The link to the report is a weak pointer that the conversion leaves unset, so a converted
    // record does not yet know which report it belongs to.
    EXPECT_TRUE(record->report.expired());

    QJsonObject unknown = PlaceRecord();
    // A place the program does not know leaves the department empty but does not refuse the
    // record. A null launch time likewise gives an invalid date.
    unknown["eupId"] = "eup-of-nobody";
    unknown["wasteActivitiesLaunchTime"] = QJsonValue();
    const auto other = BdoWasteReportDepartmentFromDto(*WasteReportDepartmentDtoFromJson(WrJson(unknown)));
    EXPECT_FALSE(other->department);
    EXPECT_FALSE(other->start_date.isValid());

    // Digits count from the first character up to the first that is no digit: "12a" gives 12,
    // while "a12", " 12" and "-3" start with something else and give 0. No such id throws, unlike
    // a malformed waste code id.
    const struct
    {
        const char *id;
        int pkd;
    } ids[] = {{"", 0}, {"12", 12}, {"12a", 12}, {"a12", 0}, {" 12", 0}, {"-3", 0}};
    for (const auto &i : ids)
        EXPECT_EQ(BdoPkdFromDto(TBdoPkdDTO{QString::fromLatin1(i.id), {}, {}})->Id, i.pkd) << i.id;
}

TEST_F(BdoWasteReportDTOTest, SectionRecordsHoldTheirPlaceByRegistryNumberAndTheCommuneOfServices)
{
    const struct
    {
        bool services;
        const char *teryt;
        bool withCommune;
    } cases[] = {
        {true, "1412011", true},
        // Not a service: no commune, whatever the code says.
        {false, "1412011", false},
        // A code no commune has: no place at all.
        {true, "9999999", false},
        {true, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.teryt);
        const auto record = BdoWasteReportSectionXIDepartmentFromDto(
            *SectionXIDepartmentDtoFromJson(WrJson(SectionXIRecord(c.services, QString::fromLatin1(c.teryt)))));
        EXPECT_EQ(record->bdo_id, QStringLiteral("xi-1"));
        EXPECT_EQ(record->service_produced, c.services);
        ASSERT_TRUE(record->report_department);
        EXPECT_EQ(record->report_department->bdo_id, QStringLiteral("000012345"));
        // Commune, poviat and voivodship are set together or not at all. They come from one call
        // of the place hook, which knows only the code "1412011".
        EXPECT_EQ(record->commune, c.withCommune ? commune : nullptr);
        EXPECT_EQ(record->poviat, c.withCommune ? poviat : nullptr);
        EXPECT_EQ(record->voivodship, c.withCommune ? voivodship : nullptr);
        // BDO's section record has no member that answers these two questions, so after conversion
        // both stay at 0, unanswered.
        EXPECT_EQ(record->produced_in, 0);
        EXPECT_EQ(record->produced_out, 0);
    }
    const auto xii =
        BdoWasteReportSectionXIIDepartmentFromDto(*SectionXIIDepartmentDtoFromJson(WrJson(SectionXIIRecord())));
    EXPECT_EQ(xii->bdo_id, QStringLiteral("xii-1"));
    EXPECT_EQ(xii->report_department->bdo_id, QStringLiteral("000012345"));
}

TEST_F(BdoWasteReportDTOTest, ProducedEntriesTakeTheirStreamCodeAndMasses)
{
    // The flags are tested in order of precedence. "Other" wins over group 20 and gives 2, group
    // 20 wins over other than group 20 and gives 0, and other than group 20 alone gives 1. With
    // none of the three set the result is 3, whether or not the food flag is set.
    const struct
    {
        bool group20;
        bool otherThan20;
        bool other;
        bool food;
        int stream;
    } streams[] = {
        {true, false, true, false, 2}, {true, false, false, false, 0}, {false, true, false, false, 1},
        {true, true, false, false, 0}, {false, false, false, true, 3}, {false, false, false, false, 3},
    };
    for (const auto &s : streams) {
        QJsonObject object = ProducedEntry("woSection11T1WasteProducedInInstallationId");
        object["wasteStreamMunicipalGroup20"] = s.group20;
        object["wasteStreamFromMunicipalWasteStreamOtherThanGroup20"] = s.otherThan20;
        object["wasteStreamOther"] = s.other;
        object["wasteStreamFood"] = s.food;
        const auto entry = BdoWasteReportProducedInsideFromDto(*ProducedInsideDtoFromJson(WrJson(object)));
        EXPECT_EQ(entry->stream_type, s.stream) << s.group20 << s.otherThan20 << s.other << s.food;
        EXPECT_EQ(entry->produced_type, 1);
    }
    const auto outside = BdoWasteReportProducedOutsideFromDto(
        *ProducedOutsideDtoFromJson(WrJson(ProducedEntry("woSection11T1WasteProducedOutsideInstallationId"))));
    EXPECT_EQ(outside->bdo_id, QStringLiteral("out-1"));
    // This number is what tells the two kinds apart once they are beans: 0 for outside
    // installations, 1 for inside, as checked in the loop above.
    EXPECT_EQ(outside->produced_type, 0);
    EXPECT_EQ(outside->wastecode, wasteCode);
    EXPECT_DOUBLE_EQ(outside->mass, 12.5);
    EXPECT_DOUBLE_EQ(outside->dry_mass, 0.25);
    // The entry is not tied to its section XI record by the conversion, because the reply it was
    // read from does not name that record.
    EXPECT_FALSE(outside->section_xi_department);
    EXPECT_EQ(outside->entry_status, 0);

    // A malformed number and a number the catalogue lacks are different cases: "15 01 01" is
    // refused, while 999999 is accepted and leaves the code empty. Null is refused for the code
    // but allowed for the dry mass. Where refused is true, withCode is not looked at.
    const struct
    {
        const char *member;
        QJsonValue value;
        bool refused;
        bool withCode;
    } values[] = {
        {"wasteCodeId", 999999, false, false}, // a code the catalogue lacks: none
        {"wasteCodeId", "150101", false, true},
        {"wasteCodeId", "15 01 01", true, false},
        {"wasteCodeId", QJsonValue(), true, false},
        {"municipalWasteMassInMgUnit", "1.5", false, true},
        {"municipalWasteMassInMgUnit", -1, true, true},
        {"municipalWasteMassInMgUnit", "NaN", true, true},
        {"dryMunicipalWasteMassInMgUnit", "dużo", true, true},
        {"dryMunicipalWasteMassInMgUnit", QJsonValue(), false, true},
    };
    for (const auto &v : values) {
        SCOPED_TRACE(v.member);
        QJsonObject object = ProducedEntry("woSection11T1WasteProducedOutsideInstallationId");
        object[QLatin1String(v.member)] = v.value;
        // The reading stands outside the EXPECT_THROW below because it has to succeed for every
        // row. Readers check that members are present; their values are judged only in the
        // conversion.
        const auto dto = ProducedOutsideDtoFromJson(WrJson(object));
        if (v.refused) {
            EXPECT_THROW(BdoWasteReportProducedOutsideFromDto(*dto), EConvertError);
            continue;
        }
        EXPECT_EQ(BdoWasteReportProducedOutsideFromDto(*dto)->wastecode, v.withCode ? wasteCode : nullptr);
    }
}
