/*
 * Checks how communal waste records are stored and read: refusals to delete a commune entry or an
 * installation, round trips of entries, contracts and reports, saves that must be undone whole,
 * and the waste masses proposed from the register. The fixture picks real communes, adds a second
 * department and fills the cached lists; its row helpers insert bare SQL rows and hand back their
 * ids. A test then passes beans to Dao() and compares either the beans or the rows, read past the
 * DAO through db. Cached lists matter throughout, because several loads must return the object
 * already cached. Flags are stored as -1 for true and 0 for false, and beans with zero or negative
 * ids are new ones waiting for an insert.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "TestText.h"

namespace {

// A communal department of the sample company: its commune entries, register
// cards, contracts and communal reports in the upgraded database.
class CommunalData : public BasicsTest
{
protected:
    // Runs after the member initialisers at the end of the class, so otherDepartment already has
    // its row here. The cached department list is replaced whole with the current department and
    // the second one. Refusal texts that quote "Oddział B" depend on this name, so renaming it
    // here breaks those expectations.
    CommunalData()
    {
        // Names of the company's departments come from the cached list.
        auto own = Context().CurrentDepartment;
        // Renames the shared bean of the context, not a copy. The list below then holds that same
        // pointer, which lets later tests compare a loaded department with
        // Context().CurrentDepartment by address.
        own->name = S("Oddział A");
        auto other = std::make_shared<TDepartment>();
        other->Id = otherDepartment;
        other->name = S("Oddział B");
        CachedList<TDepartment>(clkDepartments) = {own, other};
        // The administrative register the program loads at start.
        Dao().GetVoivodships(CachedVoivodshipList());
    }

    // Read at the moment of the call, so rows made after UseYear() fall in that year, while rows
    // made by member initialisers stay in the period that was current before.
    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    int PeriodOfYear(const char *year)
    {
        return int(db.Scalar(
            QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\" = '%1'").arg(QLatin1String(year))));
    }
    // Switches the context to the period with this name. When no period matches, the current one
    // silently stays, so the year has to exist in the database.
    void UseYear(const char *year)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == QLatin1String(year))
                Context().CurrentPeriod = period;
    }
    // Takes the lowest id, which keeps the result the same on each run even if several rows carry
    // the code.
    int WasteCode(const char *code)
    {
        return int(db.Scalar(
            QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\" WHERE \"code\" = '%1'").arg(QLatin1String(code))));
    }

    // Inserts a commune entry and returns its id. A period of 0 means the current one. The poviat
    // is derived from the commune: communeId gets poviat, and anything else gets secondPoviat, so
    // secondCommune is the only other commune that gives a consistent row. Pass -1 as deleted for
    // an entry deleted by flag.
    int InfoRow(int department, int commune, int commune_type = 0, int period = 0, int deleted = 0)
    {
        // The {id} mark is no QString marker, so arg() leaves it in the text and Insert receives
        // it as written. The same holds for the other row helpers.
        return Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"voivodship_id\", \"poviat_id\", \"commune_id\", \"commune_type\", "
                                     "\"deleted\") VALUES ({id}, %1, %2, %3, %4, %5, %6, %7)")
                          .arg(department)
                          .arg(period ? period : PeriodId())
                          .arg(voivodship)
                          .arg(commune == communeId ? poviat : secondPoviat)
                          .arg(commune)
                          .arg(commune_type)
                          .arg(deleted));
    }
    // Builds a bean by hand with just the ids of the entry, its department and its commune,
    // without reading the row. The commune is fixed to communeId, so it suits entries of that
    // commune alone. Other fields, such as commune_type, keep their defaults here even when the
    // row holds something else.
    TCommuneInfoPtr Info(int id, int department = DepartmentId)
    {
        auto info = std::make_shared<TCommuneInfo>();
        info->Id = id;
        info->department = std::make_shared<TDepartment>();
        info->department->Id = department;
        info->commune = std::make_shared<TCommune>();
        info->commune->Id = communeId;
        return info;
    }
    // A register card; `communal` -1 for a communal card.
    int KeoRow(int department, int commune, int communal = -1, int keoType = 0, int wastecode = 0,
               const char *number = "KEO-7", int deleted = 0)
    {
        // A wastecode or commune of 0 becomes SQL NULL, not the number 0. That lets a case make a
        // card with no commune of its own, so that a use can be found solely through the card's
        // entries.
        return Insert(
            QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                           "\"wastecode_id\", \"communal\", \"communal_keo_type\", \"commune_id\", \"is_ex\", "
                           "\"deleted\") VALUES ({id}, '%1', %2, %3, %4, %5, %6, %7, 0, %8)")
                .arg(QLatin1String(number))
                .arg(department)
                .arg(PeriodId())
                .arg(wastecode ? QString::number(wastecode) : QStringLiteral("NULL"))
                .arg(communal)
                .arg(keoType)
                .arg(commune ? QString::number(commune) : QStringLiteral("NULL"))
                .arg(deleted));
    }
    // An entry; `columns` and `values` add columns, each list starting with ", ".
    int EntryRow(int keo, int type, const char *date = "2024-05-10 12:00:00", const QString &columns = {},
                 const QString &values = {}, int deleted = 0)
    {
        // The column names go in first and the values last. Callers must resolve their own markers
        // before the call, as in ", %1" with its arg() already applied: a marker left inside the
        // columns text would be taken by the next arg() and shift the remaining numbers. Both
        // lists must name the same number of items.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"deleted\"%1) VALUES ({id}, %2, %3, '%4', 0, %5%6)")
                          .arg(columns)
                          .arg(keo)
                          .arg(type)
                          .arg(QLatin1String(date))
                          .arg(deleted)
                          .arg(values));
    }
    int PlantRow(int department, const char *shortname = "Sortownia")
    {
        // The marker %2 stands twice and arg() replaces both, so name and shortname are equal and
        // a refusal quoting either reads the same.
        return Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"department_id\", \"name\", \"shortname\", "
                                     "\"deleted\") VALUES ({id}, %1, '%2', '%2', 0)")
                          .arg(department)
                          .arg(QLatin1String(shortname)));
    }
    // Lists the installation under a commune entry. The deletion cases depend on how many entries
    // list it, so link it just to those the case means.
    void LinkPlant(int info, int plant)
    {
        Insert(QStringLiteral("INSERT INTO \"commune_info_to_plant\" (\"id\", \"plant_id\", \"commune_info_id\", "
                              "\"deleted\") VALUES ({id}, %1, %2, 0)")
                   .arg(plant)
                   .arg(info));
    }
    // The date is fixed at 15 March 2024, which the refusal texts quote as 15.03.2024. Report type
    // 0 appears in those texts as the half-yearly report on collected communal waste, type 1 as
    // the yearly one of the collection point.
    int ReportRow(int department, int info, int reportType = 0, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"commune_info_id\", \"report_type\", \"date\", \"deleted\") VALUES ({id}, %1, "
                                     "%2, %3, %4, '2024-03-15 09:30:00', %5)")
                          .arg(department)
                          .arg(PeriodId())
                          .arg(info)
                          .arg(reportType)
                          .arg(deleted));
    }
    // Makes a sorting remainder of the report that names the installation. This is the link by
    // which a report counts as a use of an installation, independent of which entries list it.
    void SortingRestRow(int report, int plant)
    {
        Insert(QStringLiteral("INSERT INTO \"communal_report_sorting_rest\" (\"id\", \"communal_report_id\", "
                              "\"plant_id\", \"deleted\") VALUES ({id}, %1, %2, 0)")
                   .arg(report)
                   .arg(plant));
    }
    // The contract belongs to the second department, never to the current one, so a refusal based
    // on it shows that the search crosses departments. The number U/1 is quoted in the expected
    // texts.
    int ContractRow(int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"contract\" (\"id\", \"department_id\", \"number\", \"created\", "
                                     "\"deleted\") VALUES ({id}, %1, 'U/1', '2024-01-02', %2)")
                          .arg(otherDepartment)
                          .arg(deleted));
    }
    // Street, house, postal code and city are fixed because the refusal quotes the whole address.
    // The commune is communeId, the one whose entry the deletion cases try to remove.
    void AddressRow(int contract, const char *flat, int deleted = 0)
    {
        Insert(QStringLiteral("INSERT INTO \"address\" (\"id\", \"contract_id\", \"street\", \"house_nr\", "
                              "\"flat_nr\", \"postal_code\", \"city\", \"commune_id\", \"deleted\") VALUES ({id}, %1, "
                              "'Polna', '5', '%2', '00-950', 'Warszawa', %3, %4)")
                   .arg(contract)
                   .arg(QLatin1String(flat))
                   .arg(communeId)
                   .arg(deleted));
    }
    QString Text(const QString &sql) { return db.ScalarText(sql); }

    // The members from here on are initialised in the order of declaration, and each query uses
    // the ones above it, so they must not be reordered. The join drops poviats without communes,
    // and the HAVING clause asks for at least two of the rest; that guarantees secondPoviat finds
    // a row.
    const int voivodship = int(db.Scalar(QStringLiteral(
        "SELECT FIRST 1 p.\"voivodship_id\" FROM \"adm_poviat\" AS p JOIN \"adm_commune\" AS c ON c.\"poviat_id\" "
        "= p.\"id\" GROUP BY p.\"voivodship_id\" HAVING COUNT(DISTINCT p.\"id\") > 1 ORDER BY p.\"voivodship_id\"")));
    const int poviat =
        int(db.Scalar(QStringLiteral("SELECT MIN(p.\"id\") FROM \"adm_poviat\" AS p WHERE "
                                     "p.\"voivodship_id\" = %1 AND EXISTS (SELECT 1 FROM \"adm_commune\" "
                                     "AS c WHERE c.\"poviat_id\" = p.\"id\")")
                          .arg(voivodship)));
    // The next poviat of the same voivodship that has a commune. Being greater than poviat, which
    // is the minimum, it is always a different one.
    const int secondPoviat =
        int(db.Scalar(QStringLiteral("SELECT MIN(p.\"id\") FROM \"adm_poviat\" AS p WHERE p.\"voivodship_id\" = %1 "
                                     "AND p.\"id\" > %2 AND EXISTS (SELECT 1 FROM \"adm_commune\" AS c WHERE "
                                     "c.\"poviat_id\" = p.\"id\")")
                          .arg(voivodship)
                          .arg(poviat)));
    const int communeId =
        int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"poviat_id\" = %1").arg(poviat)));
    const int secondCommune = int(db.Scalar(
        QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"poviat_id\" = %1").arg(secondPoviat)));
    // Inserts a row for each test, before the constructor body puts the department into the cached
    // list.
    const int otherDepartment = DepartmentRow();
};

// ================================================================ usage checks

struct TUseCase
{
    // Becomes the last part of the test's name through the lambda at the end of each
    // instantiation. GoogleTest accepts letters, digits and underscores there and wants the names
    // unique within a suite.
    const char *name;
    // Makes the rows of the case for the entry of the own department.
    std::function<void(CommunalData &, int info)> rows;
    // The exact text expected back, compared whole: the <sel> marks and the \r\n breaks count as
    // well.
    const char *refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TUseCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TUseCase &useCase, std::ostream *os)
{
    *os << useCase.name;
}

// The case lambdas are not members and cannot reach protected helpers, so the using declarations
// make them public here. TUseCase is declared earlier and knows just CommunalData, hence the
// static_cast in the lambdas; it is valid because the tests pass *this of this class or of one
// derived from it. A helper that a new case needs has to be added to this list.
class CommuneInfoDeletion : public CommunalData, public ::testing::WithParamInterface<TUseCase>
{
public:
    using BasicsTest::CompanyId;
    using BasicsTest::DepartmentId;
    using BasicsTest::DepartmentRow;
    using CommunalData::AddressRow;
    using CommunalData::communeId;
    using CommunalData::ContractRow;
    using CommunalData::EntryRow;
    using CommunalData::InfoRow;
    using CommunalData::KeoRow;
    using CommunalData::LinkPlant;
    using CommunalData::otherDepartment;
    using CommunalData::PlantRow;
    using CommunalData::ReportRow;
    using CommunalData::SortingRestRow;
};

// The entry is made before the rows of the case, since many of them refer to its id. The bean for
// the check is built by Info() and carries ids alone, so what the refusal names has to be looked
// up by the DAO.
TEST_P(CommuneInfoDeletion, RefusesWithTheFirstUseFound)
{
    const int info = InfoRow(DepartmentId, communeId);
    GetParam().rows(*this, info);
    EXPECT_EQ(Dao().CanDeleteCommuneInfo(*Info(info)), S(GetParam().refusal));
}

// Shared by the cases where a register card or a collection entry ties the commune to kept
// records; the other refusals name the place of use instead.
const char *const KeptRecords = "Nie można usunąć gminy, dla której jest prowadzona ewidencja";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommuneInfoDeletion,
    ::testing::Values(
        TUseCase{"Unused", [](CommunalData &, int) {}, ""},
        // Only a card of another department: the commune's records are kept there.
        TUseCase{"CardInAnotherDepartment",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     // KeoRow's default of -1 makes this a communal card. It belongs to the second
                     // department while the entry being deleted is of the current one, so a search
                     // limited to the own department would miss it.
                     f.KeoRow(f.otherDepartment, f.communeId);
                 },
                 KeptRecords},
        TUseCase{"DeletedCardOnly",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     f.KeoRow(f.otherDepartment, f.communeId, -1, 0, 0, "KEO-7", -1);
                 },
                 ""},
        TUseCase{"CollectionEntryOnAnOwnCard",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     // The card is not communal and has no commune (both arguments are 0), so the
                     // commune_id of the kind 10 entry is the only thing that leads to the
                     // commune.
                     f.EntryRow(f.KeoRow(CommuneInfoDeletion::DepartmentId, 0, 0), 10, "2024-05-10 12:00:00",
                                QStringLiteral(", \"commune_id\""), QStringLiteral(", %1").arg(f.communeId));
                 },
                 KeptRecords},
        TUseCase{"ContractAddressWithFlat",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     // The flat is joined to the house number with " /", so house 5 and flat 2
                     // read "Polna 5 /2 00-950 Warszawa".
                     f.AddressRow(f.ContractRow(), "2");
                 },
                 "Nie można usunąć gminy. Została użyta w umowie <sel>U/1</sel>, adres: <sel>Polna 5 /2 00-950 "
                 "Warszawa</sel>."},
        TUseCase{"ContractAddressWithoutFlat",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     f.AddressRow(f.ContractRow(), "");
                 },
                 "Nie można usunąć gminy. Została użyta w umowie <sel>U/1</sel>, adres: <sel>Polna 5 00-950 "
                 "Warszawa</sel>."},
        TUseCase{"DeletedAddressOrDeletedContract",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     // Two separate rows try the two flags one by one: a deleted address in a live
                     // contract, then a live address in a deleted contract. Flat numbers 2 and 3
                     // tell them apart if either turns up in a refusal.
                     f.AddressRow(f.ContractRow(), "2", -1);
                     f.AddressRow(f.ContractRow(-1), "3");
                 },
                 ""},
        TUseCase{"ReportOfTheEntry",
                 [](CommunalData &t, int info) {
                     // The report hangs on the very entry being deleted, so the case needs the id
                     // passed in, unlike those above.
                     static_cast<CommuneInfoDeletion &>(t).ReportRow(CommuneInfoDeletion::DepartmentId, info);
                 },
                 "Nie można usunąć gminy, dla której sporządzono sprawozdanie."},
        TUseCase{"ReportOfADeletedDepartment",
                 [](CommunalData &t, int info) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     // The report itself is live and refers to the entry; only its department
                     // carries the deleted flag.
                     f.ReportRow(f.DepartmentRow(CommuneInfoDeletion::CompanyId, -1), info);
                 },
                 ""},
        TUseCase{"InstallationUsedInProcessing",
                 [](CommunalData &t, int info) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     f.LinkPlant(info, plant);
                     // The kind 4 entry names the commune as well as the installation, yet the
                     // expected text is the one about the installation and not KeptRecords. So the
                     // kind of an entry decides whether it counts as a kept record: kind 10 does,
                     // kind 4 does not.
                     f.EntryRow(f.KeoRow(CommuneInfoDeletion::DepartmentId, 0, 0, 0, 0, "KEO-9"), 4,
                                "2024-05-10 12:00:00", QStringLiteral(", \"commune_id\", \"plant_id\""),
                                QStringLiteral(", %1, %2").arg(f.communeId).arg(plant));
                 },
                 "Nie można usunąć gminy. Instalacja <sel>Sortownia</sel> została użyta w przetwarzaniu na KEO "
                 "<sel>KEO-9</sel>."},
        // The report of another department's entry of the commune names an
        // installation only this entry lists.
        TUseCase{"InstallationOnlyThisEntryListsInASortingRemainder",
                 [](CommunalData &t, int info) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     f.LinkPlant(info, plant);
                     // The second department has its own entry for the commune, without a link to
                     // the installation. The report hangs on that entry, so the refusal comes
                     // through the installation and not through a report on the entry being
                     // deleted. "Oddział B" is the name set in the fixture's constructor.
                     const int otherInfo = f.InfoRow(f.otherDepartment, f.communeId);
                     f.SortingRestRow(f.ReportRow(f.otherDepartment, otherInfo), plant);
                 },
                 "Nie można usunąć gminy. W sprawozdaniu półrocznym\r\no odebranych odpadach komunalnych z dnia "
                 "<sel>15.03.2024</sel> w oddziale <sel>Oddział B</sel>\r\nwykorzystano instalację "
                 "<sel>Sortownia</sel>."},
        TUseCase{"InstallationAnotherEntryListsToo",
                 [](CommunalData &t, int info) {
                     auto &f = static_cast<CommuneInfoDeletion &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     f.LinkPlant(info, plant);
                     const int otherInfo = f.InfoRow(f.otherDepartment, f.communeId);
                     // The difference from the case above that matters: the second department's
                     // entry lists the installation too, so it stays listed for the commune when
                     // the first entry goes.
                     f.LinkPlant(otherInfo, plant);
                     f.SortingRestRow(f.ReportRow(f.otherDepartment, otherInfo, 1), plant);
                 },
                 ""}),
    [](const ::testing::TestParamInfo<TUseCase> &info) { return std::string(info.param.name); });

// A class of its own because GoogleTest ties TEST_P and its instantiations to the fixture class.
// Deriving from CommuneInfoDeletion brings the published helpers and the parameter along, while
// the deletion cases are not run again here.
class CommunePlantRemoval : public CommuneInfoDeletion
{
};

TEST_P(CommunePlantRemoval, RefusesWithTheFirstUseFound)
{
    const int info = InfoRow(DepartmentId, communeId);
    GetParam().rows(*this, info);
    // The case does not hand back the installation it made, so the highest id is taken. A case
    // must therefore make the installation it means last; COALESCE gives 0 when there is none at
    // all.
    const int plant = int(db.Scalar(QStringLiteral("SELECT COALESCE(MAX(\"id\"), 0) FROM \"plant\"")));
    TPlant bean;
    bean.Id = plant;
    // The removal is asked for by the current department, which is also the one the cases create
    // the installation in.
    bean.department = Context().CurrentDepartment;
    EXPECT_EQ(Dao().CanRemoveCommunePlant(bean, *Info(info)), S(GetParam().refusal));
}

// The installation of each case is the last one made.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommunePlantRemoval,
    ::testing::Values(
        TUseCase{"Unused",
                 [](CommunalData &t, int) {
                     static_cast<CommunePlantRemoval &>(t).PlantRow(CommuneInfoDeletion::DepartmentId);
                 },
                 ""},
        TUseCase{"OwnManagementOnACommunalCard",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommunePlantRemoval &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     // Kind 16 on a communal card of the second department. The installation is
                     // not linked to the entry, so the use is found from the register alone. The
                     // date in the refusal is the default 2024-05-10 written as 10.05.2024.
                     f.EntryRow(f.KeoRow(f.otherDepartment, f.communeId), 16, "2024-05-10 12:00:00",
                                QStringLiteral(", \"plant_id\""), QStringLiteral(", %1").arg(plant));
                 },
                 "Została użyta w KEO: <sel>KEO-7</sel> we własnym gospodarowaniu z dnia <sel>10.05.2024</sel>."},
        TUseCase{"DeletedEntry",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommunePlantRemoval &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     // The same entry as in the case before with the deleted flag set, so the flag
                     // is the only difference between the two.
                     f.EntryRow(f.KeoRow(f.otherDepartment, f.communeId), 16, "2024-05-10 12:00:00",
                                QStringLiteral(", \"plant_id\""), QStringLiteral(", %1").arg(plant), -1);
                 },
                 ""},
        TUseCase{"ProcessingInTheInstallationsDepartment",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommunePlantRemoval &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     // Kind 3 on a card that is not communal; the commune and a department are
                     // named by the entry itself. The expected name "Dział" is neither of the two
                     // names the constructor put into the cached list, so this text does not take
                     // its department from there.
                     f.EntryRow(f.KeoRow(CommuneInfoDeletion::DepartmentId, 0, 0, 0, 0, "KEO-8"), 3,
                                "2024-06-01 08:00:00",
                                QStringLiteral(", \"plant_id\", \"commune_id\", \"department_id\""),
                                QStringLiteral(", %1, %2, %3").arg(plant).arg(f.communeId).arg(f.otherDepartment));
                 },
                 "Została użyta w oddziale <sel>Dział</sel> w KEO: <sel>KEO-8</sel> w przetwarzaniu z dnia "
                 "<sel>01.06.2024</sel>."},
        TUseCase{"MovedToOwnManagement",
                 [](CommunalData &t, int) {
                     auto &f = static_cast<CommunePlantRemoval &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     // The card carries the commune but is not marked communal, and the entry is
                     // of kind 19. Compared with kind 16 above, the refusal uses other words for
                     // the use, so the kind selects the phrase.
                     f.EntryRow(f.KeoRow(CommuneInfoDeletion::DepartmentId, f.communeId, 0, 0, 0, "KEO-5"), 19,
                                "2024-02-29 10:00:00", QStringLiteral(", \"plant_id\""),
                                QStringLiteral(", %1").arg(plant));
                 },
                 "Została użyta w KEO: <sel>KEO-5</sel> w przesunięciu odpadów komunalnych do własnego gospodarowania "
                 "z dnia <sel>29.02.2024</sel>."},
        TUseCase{"SortingRemainderOfACollectionPointReport",
                 [](CommunalData &t, int info) {
                     auto &f = static_cast<CommunePlantRemoval &>(t);
                     const int plant = f.PlantRow(CommuneInfoDeletion::DepartmentId);
                     f.LinkPlant(info, plant);
                     const int otherInfo = f.InfoRow(f.otherDepartment, f.communeId);
                     // Report type 1 selects the wording of the yearly collection point report;
                     // the deletion case with type 0 gets the half-yearly one. The refusal quotes
                     // date and department but not the installation, as the caller already knows
                     // which one it asked about.
                     f.SortingRestRow(f.ReportRow(f.otherDepartment, otherInfo, 1), plant);
                 },
                 "Wykorzystano ją w sprawozdaniu rocznym\r\no zebranych odpadach na PSZOK z dnia <sel>15.03.2024</sel> "
                 "w oddziale <sel>Oddział B</sel>."}),
    [](const ::testing::TestParamInfo<TUseCase> &info) { return std::string(info.param.name); });

// ================================================================ commune entries

TEST_F(CommunalData, CommuneEntryIsStoredWholeWithItsAgglomerations)
{
    // The bean is filled with nested beans that carry ids alone, which is enough for the save: it
    // stores references, not the commune or poviat themselves.
    auto info = std::make_shared<TCommuneInfo>();
    info->department = Context().CurrentDepartment;
    info->period = Context().CurrentPeriod;
    info->voivodship = std::make_shared<TVoivodship>();
    info->voivodship->Id = voivodship;
    info->poviat = std::make_shared<TPoviat>();
    info->poviat->Id = poviat;
    info->commune = std::make_shared<TCommune>();
    info->commune->Id = communeId;
    info->commune_type = 2;
    info->household_nr = 120;
    info->recycling_fee_2016 = 12.5;
    info->calculate_recycling = true;
    info->custom_kpo_patterns = true;
    info->pattern_communal_given = S("[L]/GM/[R]");
    info->name = S("Urząd Gminy");
    info->pszok_keo_type = 2;
    auto agglomeration = std::make_shared<TAgglomeration>();
    agglomeration->name = S("Aglomeracja Północ");
    // The agglomeration has no id yet. Saving the entry must insert it too and write the new id
    // back into this same object, which the checks below read.
    info->agglomerations.push_back(agglomeration);

    Dao().SaveCommuneInfo(info);

    ASSERT_GT(info->Id, 0);
    ASSERT_GT(agglomeration->Id, 0);
    // The columns are joined into one text so that one comparison covers them all. The expected
    // tail "0|-1|-1" means not deleted, calculate_recycling set and custom_kpo_patterns set.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"department_id\" || '|' || \"period_id\" || '|' || \"deleted\" || '|' || "
                                  "\"calculate_recycling\" || '|' || \"custom_kpo_patterns\" FROM \"commune_info\" "
                                  "WHERE \"id\" = %1")
                       .arg(info->Id)),
              QStringLiteral("%1|%2|0|-1|-1").arg(DepartmentId).arg(PeriodId()));

    // Saved again: the agglomeration is renamed, not inserted again.
    agglomeration->name = S("Aglomeracja Południe");
    // Changed along with the agglomeration so that the load below can tell the second save from
    // the first: 130 must come back, not 120.
    info->household_nr = 130;
    Dao().SaveCommuneInfo(info);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_agglomeration\" WHERE \"commune_info_id\" = %1")
                            .arg(info->Id)),
              1);

    // A fresh bean with nothing but the id, so what the checks find in it can only have come from
    // the load.
    auto loaded = std::make_shared<TCommuneInfo>();
    loaded->Id = info->Id;
    Dao().GetCommuneInfo(loaded);
    EXPECT_TRUE(loaded->Loaded);
    EXPECT_EQ(loaded->commune ? loaded->commune->Id : 0, communeId);
    EXPECT_EQ(loaded->poviat ? loaded->poviat->Id : 0, poviat);
    // Compares pointers, not ids: the load has to take the department from the cached list, where
    // the constructor put the context's own bean.
    EXPECT_EQ(loaded->department, Context().CurrentDepartment);
    EXPECT_EQ(loaded->commune_type, 2);
    EXPECT_EQ(loaded->household_nr, 130);
    EXPECT_DOUBLE_EQ(loaded->recycling_fee_2016, 12.5);
    EXPECT_TRUE(loaded->calculate_recycling);
    EXPECT_EQ(loaded->pattern_communal_given, S("[L]/GM/[R]"));
    EXPECT_EQ(loaded->name.text(), S("Urząd Gminy"));
    EXPECT_EQ(loaded->pszok_keo_type, 2);
    ASSERT_EQ(loaded->agglomerations.size(), 1u);
    EXPECT_EQ(loaded->agglomerations[0]->name.text(), S("Aglomeracja Południe"));
    // The way back to the entry is a weak pointer, hence lock(). It must lead to the loaded bean
    // itself; a strong pointer here would make a cycle in which neither object is ever freed.
    EXPECT_EQ(loaded->agglomerations[0]->commune_info.lock(), loaded);

    // Deletion sets the flag and keeps the row, so the query below still finds it.
    Dao().DeleteCommuneInfo(*loaded);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"commune_info\" WHERE \"id\" = %1").arg(info->Id)),
              -1);
}

// Four rows surround the one wanted: an entry of another year, a deleted one and one of another
// department must all stay out of the department's list, while the company's list of communes also
// reaches back to the year before.
TEST_F(CommunalData, ListsOfEntriesAndCommunesKeepTheirPeriods)
{
    const int own = InfoRow(DepartmentId, communeId, 1);
    // The second commune was served only the year before.
    InfoRow(DepartmentId, secondCommune, 0, PeriodOfYear("2023"));
    InfoRow(DepartmentId, communeId, 0, 0, -1);
    // Another department serves the same commune this year.
    InfoRow(otherDepartment, communeId);
    // An entry the cards already hold stays the same object.
    auto cached = std::make_shared<TCommuneInfo>();
    // The cached bean starts with its id alone. After the load it must be the object in the list
    // and have commune_type 1 from the row, so loading fills the existing bean instead of
    // replacing it. Screens that hold the pointer then see the new values.
    cached->Id = own;
    CachedList<TCommuneInfo>(clkCommuneInfos) = {cached};

    TCommuneInfoList list;
    Dao().GetCommuneInfoList(*Context().CurrentDepartment, list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{own});
    EXPECT_EQ(list[0], cached);
    EXPECT_EQ(cached->commune_type, 1);
    EXPECT_EQ(cached->department, Context().CurrentDepartment);

    TCommuneInfoList company;
    Dao().GetCompanyCommuneInfoList(company);
    // Two live entries of this year name communeId, one per department, yet the company's list
    // holds a single one.
    EXPECT_EQ(IdsOf(company).size(), 1u);
    TCommuneList communes;
    Dao().GetCompanyCommuneList(communes);
    std::vector<int> communeIds = IdsOf(communes);
    // Sorted because the order of the list is not part of the check. The expected vector assumes
    // that communeId is the lower of the two ids.
    std::sort(communeIds.begin(), communeIds.end());
    EXPECT_EQ(communeIds, (std::vector<int>{communeId, secondCommune}));
}

// ================================================================ contracts

TEST_F(CommunalData, ContractDatesAreDaysAndAMissingOneIsNull)
{
    auto contract = std::make_shared<TContract>();
    contract->department = Context().CurrentDepartment;
    contract->number = S("U/2024/1");
    contract->created = QDate(2024, 1, 31);
    contract->kind_keo = true;
    Dao().SaveContract(contract);
    ASSERT_GT(contract->Id, 0);
    // In SQL, joining NULL to a text gives NULL, so without COALESCE one missing date would wipe
    // out the whole line. A dash stands for a missing date, and the cast to ten characters leaves
    // the day without a time. The text is reused after each save below.
    const QString row = QStringLiteral("SELECT COALESCE(CAST(\"created\" AS VARCHAR(10)), '-') || '|' || "
                                       "COALESCE(CAST(\"expires\" AS VARCHAR(10)), '-') || '|' || "
                                       "COALESCE(CAST(\"termineted\" AS VARCHAR(10)), '-') || '|' || \"kind_keo\" || "
                                       "'|' || \"kind_ozb\" FROM \"contract\" WHERE \"id\" = %1")
                            .arg(contract->Id);
    EXPECT_EQ(Text(row), QStringLiteral("2024-01-31|-|-|-1|0"));

    // The columns are checked in the order created, expires, termineted, with a different date in
    // each, so two swapped columns would show.
    contract->expires = QDate(2025, 12, 31);
    contract->termineted = QDate(2024, 6, 30);
    Dao().SaveContract(contract);
    EXPECT_EQ(Text(row), QStringLiteral("2024-01-31|2025-12-31|2024-06-30|-1|0"));

    // Cleared on the screen, cleared in the row.
    contract->expires = QDate();
    Dao().SaveContract(contract);
    EXPECT_EQ(Text(row), QStringLiteral("2024-01-31|-|2024-06-30|-1|0"));

    // Opened while no cached department holds it: saved again, it keeps its department.
    CachedList<TDepartment>(clkDepartments).clear();
    auto loaded = std::make_shared<TContract>();
    loaded->Id = contract->Id;
    Dao().GetContract(loaded);
    EXPECT_TRUE(loaded->Loaded);
    EXPECT_EQ(loaded->number.text(), S("U/2024/1"));
    EXPECT_EQ(loaded->created, QDate(2024, 1, 31));
    EXPECT_FALSE(loaded->expires.isValid());
    EXPECT_EQ(loaded->termineted, QDate(2024, 6, 30));
    Dao().SaveContract(loaded);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"contract\" WHERE \"id\" = %1").arg(loaded->Id)),
              DepartmentId);
}

// A contract of the cached list is stored against the list's last read: a
// change another workstation stored since is never overwritten unseen, and
// the list read again gives the same bean that change and a save that holds.
TEST_F(CommunalData, AContractOfTheCachedListIsStoredAgainstItsLastRead)
{
    // The row is inserted without kind_keo, which is why the query further down reads it through
    // COALESCE.
    const int id = ContractRow();
    TDepartment department;
    department.Id = otherDepartment;
    TContractList list;
    Dao().GetContractList(department, list);
    // Caching the list is what makes the second read below return the same bean; without it the
    // pointer comparison would have nothing to match.
    CachedList<TContract>(clkContracts) = list;
    const TContractPtr contract = BeanWithId(list, id);
    ASSERT_TRUE(contract);

    // Plays the other workstation: the row changes behind the DAO's back, after the list was read.
    db.Execute(QStringLiteral("UPDATE \"contract\" SET \"number\"='U/2' WHERE \"id\"=%1").arg(id));
    contract->kind_keo = true;
    EXPECT_THROW(Dao().SaveContract(contract), ERecordChanged);
    const QString row =
        QStringLiteral("SELECT \"number\" || '|' || COALESCE(\"kind_keo\", 0) FROM \"contract\" WHERE \"id\"=%1")
            .arg(id);
    // The other workstation's number survives and the refused kind_keo is not stored, so nothing
    // of the failed save reached the row.
    EXPECT_EQ(Text(row), QStringLiteral("U/2|0"));

    TContractList again;
    Dao().GetContractList(department, again);
    ASSERT_EQ(BeanWithId(again, id), contract);
    EXPECT_EQ(contract->number.text(), QStringLiteral("U/2"));
    // Set once more after the second read, so the outcome does not depend on whether that read
    // kept the unsaved mark. The save now passes because the bean matches the row again, and the
    // result "U/2|-1" holds both changes.
    contract->kind_keo = true;
    Dao().SaveContract(contract);
    EXPECT_EQ(Text(row), QStringLiteral("U/2|-1"));
}

// Follows two addresses through a contract's life: one stored beforehand on its own, one created
// together with the contract. The list of the department's addresses outside contracts is read at
// each stage to show when an address leaves it and that it does not return.
TEST_F(CommunalData, ContractAddressesFollowTheirContract)
{
    InfoRow(DepartmentId, communeId);
    // An address of the department not yet in a contract.
    auto free = std::make_shared<TContractAddress>();
    free->department = Context().CurrentDepartment;
    free->street = S("Leśna");
    free->house_nr = S("1");
    free->city = S("Łódź");
    free->commune = std::make_shared<TCommune>();
    free->commune->Id = communeId;
    Dao().SaveContractAddress(free);
    ASSERT_GT(free->Id, 0);
    TContractAddressList freeList;
    Dao().GetDepartmentContractAddressList(*Context().CurrentDepartment, freeList);
    EXPECT_EQ(IdsOf(freeList), std::vector<int>{free->Id});

    auto contract = std::make_shared<TContract>();
    contract->department = Context().CurrentDepartment;
    contract->number = S("U/3");
    contract->created = QDate(2024, 2, 1);
    auto added = std::make_shared<TContractAddress>();
    added->Id = -2; // a new address of the editor's list
    added->Modified = true;
    added->department = Context().CurrentDepartment;
    added->street = S("Polna");
    // Twenty-four characters long. The contract's save must still go through with it, and the
    // address is counted among the stored ones below.
    added->flat_nr = S("12345678901234567890-cut");
    added->commune = free->commune;
    // A mix of a new address and a stored one. The first has to be inserted and the second, which
    // keeps its id, attached to the contract by an update; together they give the count of 2.
    contract->addresses = {added, free};
    Dao().SaveContract(contract);

    EXPECT_GT(added->Id, 0);
    EXPECT_FALSE(added->Modified);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"address\" WHERE \"contract_id\" = %1 AND \"deleted\" = 0")
                      .arg(contract->Id)),
        2);
    // The list still holds the address from the first read, so finding it empty also shows that
    // loading replaces the contents instead of adding to them.
    Dao().GetDepartmentContractAddressList(*Context().CurrentDepartment, freeList);
    EXPECT_TRUE(freeList.empty());

    auto loaded = std::make_shared<TContract>();
    loaded->Id = contract->Id;
    Dao().GetContract(loaded);
    ASSERT_EQ(loaded->addresses.size(), 2u);
    for (const auto &address : loaded->addresses)
        EXPECT_EQ(address->commune ? address->commune->Id : 0, communeId);

    // An address removed in the editor is deleted by flag.
    added->Deleted = true;
    Dao().SaveContract(contract);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"address\" WHERE \"id\" = %1").arg(added->Id)), -1);

    // A deleted contract leaves the list; its addresses stay its own.
    Dao().SetContractDeleted(*contract);
    TContractList contracts;
    Dao().GetContractList(*Context().CurrentDepartment, contracts);
    EXPECT_TRUE(contracts.empty());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"address\" WHERE \"id\" = %1").arg(free->Id)), 0);
    Dao().GetDepartmentContractAddressList(*Context().CurrentDepartment, freeList);
    EXPECT_TRUE(freeList.empty());
}

// A contract and its addresses are one write: an address that cannot be
// stored leaves neither the contract nor the addresses before it.
TEST_F(CommunalData, AContractWhoseAddressFailsIsNotStoredAtAll)
{
    auto contract = std::make_shared<TContract>();
    contract->department = Context().CurrentDepartment;
    contract->number = S("U/9");
    contract->created = QDate(2024, 2, 1);
    // Gives each address its own commune bean and the id asked for. Negative ids mark new
    // addresses; a positive one claims a row that already exists.
    const auto address = [&](int id) {
        auto made = std::make_shared<TContractAddress>();
        made->Id = id;
        made->department = Context().CurrentDepartment;
        made->street = S("Polna");
        made->commune = std::make_shared<TCommune>();
        made->commune->Id = communeId;
        return made;
    };
    // The second is a stored address that another workstation deleted for good.
    contract->addresses = {address(-1), address(987654321), address(-3)};
    const qint64 contracts = db.Scalar(S(R"(SELECT COUNT(*) FROM "contract")"));
    const qint64 addresses = db.Scalar(S(R"(SELECT COUNT(*) FROM "address")"));
    EXPECT_ANY_THROW(Dao().SaveContract(contract));
    // The ids in memory must be as before the save. If the contract or the first address kept an
    // id from the undone write, the next try would update rows that do not exist.
    EXPECT_EQ(contract->Id, 0);
    EXPECT_EQ(contract->addresses[0]->Id, -1);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "contract")")), contracts);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "address")")), addresses);

    // Without the bad address the same beans can be saved: the two remaining ones give the count
    // of 2, with no leftovers from the first try.
    contract->addresses.erase(contract->addresses.begin() + 1);
    Dao().SaveContract(contract);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "address" WHERE "contract_id"=%1)").arg(contract->Id)), 2);
}

// ================================================================ communal reports

TEST_F(CommunalData, ReportWithTemporaryIdsIsInsertedWholeAndUpdatedLineByLine)
{
    const int info = InfoRow(DepartmentId, communeId);
    const int code = WasteCode("20 03 01");
    // An earlier report made directly as a row, so that the new one has something to follow.
    const int earlierId = ReportRow(DepartmentId, info);
    auto earlier = std::make_shared<TCommunalReport>();
    earlier->Id = earlierId;

    auto report = std::make_shared<TCommunalReport>();
    report->department = Context().CurrentDepartment;
    report->period = Context().CurrentPeriod;
    report->commune_info = Info(info);
    report->commune_kind = 2;
    report->semester = 1;
    report->date = QDateTime(QDate(2024, 7, 15), QTime(10, 0));
    report->prev_communal_report = earlier;
    report->market_share = 42.5;
    report->report_version = 2;
    // Captures the waste code by reference, so it is usable only while this test runs, as here.
    // All three lines share one code, which shows that lines are kept apart by their ids and not
    // by the code.
    const auto wasteLine = [&](int id, double collected) {
        auto line = std::make_shared<TCommunalReportEvidence>();
        line->Id = id;
        line->wastecode = std::make_shared<TWasteCode>();
        line->wastecode->Id = code;
        line->collected_mass = collected;
        return line;
    };
    const auto processingLine = [](int id, double mass) {
        auto line = std::make_shared<TCommunalReportEvidenceElement>();
        line->Id = id;
        line->mass = mass;
        return line;
    };
    auto first = wasteLine(-2, 10);
    // Temporary ids are unique among lines of one kind and may repeat between kinds: both a waste
    // line and a processing line have -2 here. A save must therefore match a processing line to
    // its parent by the object that holds it.
    first->elements = {processingLine(-2, 4), processingLine(-3, 1.5)};
    auto second = wasteLine(-3, 3);
    second->elements = {processingLine(-4, 3)};
    // A line made with id 0 is new as well.
    auto third = wasteLine(0, 1);
    report->evidences = {first, second, third};
    auto element = std::make_shared<TCommunalReportElement>();
    element->Id = -2;
    element->mass = 2;
    element->plant_name = S("Kompostownia");
    report->elements = {element};
    auto sorting = std::make_shared<TCommunalReportSorting>();
    sorting->Id = -2;
    sorting->mass = 0.5;
    report->sortings = {sorting};
    auto rest = std::make_shared<TCommunalReportSortingRest>();
    rest->Id = -2;
    rest->selective_mass = 1.25;
    report->sorting_rests = {rest};

    Dao().SaveCommunalReport(report);

    ASSERT_GT(report->Id, 0);
    // The lines are of different types, so they are gathered as pointers to their common base to
    // check the ids in one loop.
    for (const TBeanPtr &line : std::vector<TBeanPtr>{first, second, third, first->elements[0], first->elements[1],
                                                      second->elements[0], element, sorting, rest})
        EXPECT_GT(line->Id, 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"communal_report_evidence\" WHERE "
                                       "\"communal_report_id\" = %1 AND \"deleted\" = 0")
                            .arg(report->Id)),
              3);
    // The processing lines carry the new id of their waste line.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"communal_report_evidence_elem\" WHERE "
                                       "\"communal_report_ev_id\" = %1")
                            .arg(first->Id)),
              2);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"prev_communal_report_id\" FROM \"communal_report\" WHERE \"id\" = %1")
                            .arg(report->Id)),
              earlierId);
    // The result is the reverse of what the name suggests: it is false while a live report follows
    // this one and true when none does. Callers read true as permission to delete.
    EXPECT_FALSE(Dao().CountFollowingCommunalReports(*earlier));

    auto loaded = std::make_shared<TCommunalReport>();
    loaded->Id = report->Id;
    Dao().GetCommunalReport(loaded);
    ASSERT_EQ(loaded->evidences.size(), 3u);
    EXPECT_EQ(loaded->evidences[0]->Id, first->Id);
    ASSERT_EQ(loaded->evidences[0]->elements.size(), 2u);
    // The remaining mass is worked out from the processing lines: 10 collected minus 4 and 1.5
    // leaves 4.5.
    EXPECT_DOUBLE_EQ(loaded->evidences[0]->remaining_mass, 10 - 4 - 1.5);
    EXPECT_EQ(loaded->elements.size(), 1u);
    EXPECT_EQ(loaded->sortings.size(), 1u);
    ASSERT_EQ(loaded->sorting_rests.size(), 1u);
    EXPECT_DOUBLE_EQ(loaded->sorting_rests[0]->selective_mass, 1.25);
    EXPECT_EQ(loaded->date, report->date);
    EXPECT_EQ(loaded->prev_communal_report ? loaded->prev_communal_report->Id : 0, earlierId);
    EXPECT_EQ(loaded->report_version, 2);
    EXPECT_EQ(loaded->department, Context().CurrentDepartment);

    // A waste line deleted in the editor: its processing lines stay as they are.
    second->Deleted = true;
    // Changed so that a wrongly written processing line would show. Its waste line is deleted, and
    // nothing of this 99 may reach the row.
    second->elements[0]->mass = 99;
    first->stored_mass = 2;
    report->prev_communal_report = nullptr;
    Dao().SaveCommunalReport(report);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"communal_report_evidence\" WHERE \"id\" = %1").arg(second->Id)),
        -1);
    // Packs two columns into one number. An untouched line has mass 3 and deleted 0, which gives
    // 30; a stored change would give 990, and a set deleted flag 29.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(\"mass\" AS INTEGER) * 10 + \"deleted\" FROM "
                                       "\"communal_report_evidence_elem\" WHERE \"id\" = %1")
                            .arg(second->elements[0]->Id)),
              30);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"stored_mass\" FROM \"communal_report_evidence\" WHERE \"id\" = %1")
                            .arg(first->Id)),
              2);
    // A cleared predecessor must be NULL in the row. COALESCE turns it into -1, which no real id
    // uses, so it cannot be confused with a stored reference.
    EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE(\"prev_communal_report_id\", -1) FROM \"communal_report\" WHERE "
                                  "\"id\" = %1")
                       .arg(report->Id)),
              QStringLiteral("-1"));
    EXPECT_TRUE(Dao().CountFollowingCommunalReports(*earlier));
}

// Shows that only a live follower blocks deletion: the same question gives false while the annual
// report exists and true once it is deleted by flag.
TEST_F(CommunalData, ReportTakenOverByALiveReportCannotBeDeleted)
{
    const int info = InfoRow(DepartmentId, communeId);
    auto first = std::make_shared<TCommunalReport>();
    first->Id = ReportRow(DepartmentId, info);
    // Written out because ReportRow() has no column for the predecessor.
    const int annual = Insert(QStringLiteral("INSERT INTO \"communal_report\" (\"id\", \"department_id\", "
                                             "\"period_id\", \"commune_info_id\", \"report_type\", "
                                             "\"prev_communal_report_id\", \"deleted\") VALUES ({id}, %1, %2, %3, 0, "
                                             "%4, 0)")
                                  .arg(DepartmentId)
                                  .arg(PeriodId())
                                  .arg(info)
                                  .arg(first->Id));
    EXPECT_FALSE(Dao().CountFollowingCommunalReports(*first));
    auto later = std::make_shared<TCommunalReport>();
    later->Id = annual;
    Dao().DeleteCommunalReport(*later);
    EXPECT_TRUE(Dao().CountFollowingCommunalReports(*first));

    TCommunalReportList list;
    Dao().GetCommunalReportList(0, list);
    // Both rows have type 0 and share department, period and entry, so the deleted flag is the
    // only thing that keeps the second out of the list.
    EXPECT_EQ(IdsOf(list), std::vector<int>{first->Id});
}

// Saved, read again and saved again: every line once, and what the
// management lines and sorting rests hold read back as stored.
TEST_F(CommunalData, ReportReadAgainAndSavedAgainWritesEveryLineOnce)
{
    const int info = InfoRow(DepartmentId, communeId);
    auto report = std::make_shared<TCommunalReport>();
    report->department = Context().CurrentDepartment;
    report->period = Context().CurrentPeriod;
    report->commune_info = Info(info);
    report->commune_kind = 0;
    auto evidence = std::make_shared<TCommunalReportEvidence>();
    evidence->Id = -2;
    evidence->wastecode = std::make_shared<TWasteCode>();
    evidence->wastecode->Id = WasteCode("20 01 01");
    evidence->collected_mass = 4;
    auto processing = std::make_shared<TCommunalReportEvidenceElement>();
    processing->Id = -2;
    processing->mass = 4;
    processing->from_store_mass = 1;
    evidence->elements = {processing};
    report->evidences = {evidence};
    // The three marks are set so that the two lines are opposites: bio and package against
    // construction. The masses differ as well, 3 for type 1 and 1 for type 2, so values mixed up
    // between the lines or between construction and the other marks would be noticed.
    const auto management = [&](int id, int type, bool marks) {
        auto element = std::make_shared<TCommunalReportElement>();
        element->Id = id;
        element->type = type;
        element->wastecode = evidence->wastecode;
        element->mass = type == 2 ? 1 : 3;
        element->bio = marks;
        element->package = marks;
        element->construction = !marks;
        return element;
    };
    report->elements = {management(-2, 1, true), management(-3, 2, false)};
    auto rest = std::make_shared<TCommunalReportSortingRest>();
    rest->Id = -2;
    // Polish letters outside Latin-1 check that the text survives both the write and the read.
    rest->landfill = S("Składowisko w Łężkowicach");
    rest->rate_big = 0.4;
    report->sorting_rests = {rest};

    Dao().SaveCommunalReport(report);
    auto loaded = std::make_shared<TCommunalReport>();
    loaded->Id = report->Id;
    Dao().GetCommunalReport(loaded);
    ASSERT_EQ(loaded->elements.size(), 2u);
    EXPECT_EQ(loaded->elements[0]->type, 1);
    EXPECT_TRUE(loaded->elements[0]->bio);
    EXPECT_TRUE(loaded->elements[0]->package);
    EXPECT_FALSE(loaded->elements[0]->construction);
    EXPECT_EQ(loaded->elements[1]->type, 2);
    EXPECT_TRUE(loaded->elements[1]->construction);
    ASSERT_EQ(loaded->sorting_rests.size(), 1u);
    EXPECT_EQ(loaded->sorting_rests[0]->landfill.text(), S("Składowisko w Łężkowicach"));

    // From here on the loaded report is saved, not the one first built. Its lines have real ids,
    // so the saves must update the rows instead of inserting them a second time.
    loaded->evidences[0]->stored_mass = 0.5;
    // The KPOK cards the report took are kept with it, each way once.
    loaded->kpok_cards = {{71, 1}, {71, 2}};
    Dao().SaveCommunalReport(loaded);
    loaded->kpok_cards.emplace_back(72, 1);
    // Two saves with two and then three pairs must leave 3 rows. Adding the pairs again on each
    // save would leave 5.
    Dao().SaveCommunalReport(loaded);
    // The two-argument arg() fills both names in one pass, then the next call fills the id.
    const auto count = [&](const char *table, const char *owner, int id) {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = %3")
                             .arg(QLatin1String(table), QLatin1String(owner))
                             .arg(id));
    };
    EXPECT_EQ(count("communal_report_evidence", "communal_report_id", report->Id), 1);
    EXPECT_EQ(count("communal_report_evidence_elem", "communal_report_ev_id", evidence->Id), 1);
    EXPECT_EQ(count("communal_report_element", "communal_report_id", report->Id), 2);
    EXPECT_EQ(count("communal_report_sorting_rest", "communal_report_id", report->Id), 1);
    EXPECT_EQ(count("communal_report_kpok", "communal_report_id", report->Id), 3);
    auto again = std::make_shared<TCommunalReport>();
    again->Id = report->Id;
    Dao().GetCommunalReport(again);
    EXPECT_EQ(again->kpok_cards, (std::vector<std::pair<int, int>>{{71, 1}, {71, 2}, {72, 1}}));
    // The mass is multiplied by ten and cut to an integer so that the text does not depend on how
    // the database prints decimals: 0.5 becomes 5. The join picks one waste line and one
    // management line of the same report, giving "5|2".
    EXPECT_EQ(Text(QStringLiteral("SELECT CAST(\"stored_mass\" * 10 AS INTEGER) || '|' || \"type\" FROM "
                                  "\"communal_report_evidence\" AS e "
                                  "JOIN \"communal_report_element\" AS m ON m.\"communal_report_id\" = "
                                  "e.\"communal_report_id\" WHERE e.\"id\" = %1 AND m.\"id\" = %2")
                       .arg(evidence->Id)
                       .arg(loaded->elements[1]->Id)),
              QStringLiteral("5|2"));
}

// A line that fails in the middle of a save leaves the stored report as it
// was: header, earlier lines and new lines alike; the report in memory keeps
// its temporary ids for the next try.
TEST_F(CommunalData, AFailureInTheMiddleOfASaveLeavesTheStoredReportAsItWas)
{
    const int info = InfoRow(DepartmentId, communeId);
    auto report = std::make_shared<TCommunalReport>();
    report->department = Context().CurrentDepartment;
    report->period = Context().CurrentPeriod;
    report->commune_info = Info(info);
    report->property_nr = 10;
    auto evidence = std::make_shared<TCommunalReportEvidence>();
    evidence->Id = -2;
    evidence->collected_mass = 3;
    report->evidences = {evidence};
    Dao().SaveCommunalReport(report);
    // One text for three places a save writes to: property_nr of the header, collected_mass of the
    // waste line and the number of sorting lines. The join gives one row because the report has a
    // single waste line.
    const QString stored =
        QStringLiteral("SELECT r.\"property_nr\" || '|' || CAST(e.\"collected_mass\" AS INTEGER) || '|' || (SELECT "
                       "COUNT(*) FROM \"communal_report_sorting\" AS s WHERE "
                       "s.\"communal_report_id\" = r.\"id\") FROM \"communal_report\" AS r JOIN "
                       "\"communal_report_evidence\" AS e ON e.\"communal_report_id\" = r.\"id\" "
                       "WHERE r.\"id\" = %1")
            .arg(report->Id);
    EXPECT_EQ(Text(stored), QStringLiteral("10|3|0"));

    report->property_nr = 20;
    evidence->collected_mass = 5;
    auto sorting = std::make_shared<TCommunalReportSorting>();
    sorting->Id = -2;
    sorting->Modified = true;
    // A rest another workstation's save took away: its update finds no row.
    auto gone = std::make_shared<TCommunalReportSortingRest>();
    // A positive id claims a stored row, so the save tries an update, and there is no row for it
    // to change.
    gone->Id = 999999;
    report->sortings = {sorting};
    report->sorting_rests = {gone};

    EXPECT_THROW(Dao().SaveCommunalReport(report), EAppError);
    EXPECT_EQ(Text(stored), QStringLiteral("10|3|0"));
    // The temporary id and the Modified flag must both survive the failure. With a real id or a
    // cleared flag, the next save would not insert the line.
    EXPECT_EQ(sorting->Id, -2);
    EXPECT_TRUE(sorting->Modified);

    report->sorting_rests.clear();
    Dao().SaveCommunalReport(report);
    // All three parts are now stored, and the sorting line exists once, so nothing remained from
    // the failed try.
    EXPECT_EQ(Text(stored), QStringLiteral("20|5|1"));
    EXPECT_GT(sorting->Id, 0);
    EXPECT_FALSE(sorting->Modified);
}

// A recount of the annual report gives an item its new register mass (and
// cuts the user's mass to it): the next save stores both, the item's kind
// stays as it was made.
TEST_F(CommunalData, AnItemsRegisterMassIsStoredAfterARecount)
{
    const int info = InfoRow(DepartmentId, communeId);
    auto report = std::make_shared<TCommunalReport>();
    report->department = Context().CurrentDepartment;
    report->period = Context().CurrentPeriod;
    report->commune_info = Info(info);
    report->report_version = 3;
    auto evidence = std::make_shared<TCommunalReportEvidence>();
    evidence->Id = -2;
    evidence->collected_mass = 12;
    auto item = std::make_shared<TCommunalReportEvidenceElement>();
    item->Id = -2;
    item->evidence_kind = 3;
    // The register mass and the user's mass start equal at 5 and both drop to 4 below. An update
    // that wrote mass alone would leave max_mass at 5.
    item->max_mass = 5;
    item->mass = 5;
    evidence->elements = {item};
    report->evidences = {evidence};
    Dao().SaveCommunalReport(report);

    item->max_mass = 4;
    item->mass = 4;
    // The first save gave the item a real id, so this one takes the path of an update, which is
    // where max_mass could be left out.
    Dao().SaveCommunalReport(report);
    auto loaded = std::make_shared<TCommunalReport>();
    loaded->Id = report->Id;
    Dao().GetCommunalReport(loaded);
    ASSERT_EQ(loaded->evidences.size(), 1u);
    ASSERT_EQ(loaded->evidences[0]->elements.size(), 1u);
    const auto &stored = *loaded->evidences[0]->elements[0];
    EXPECT_DOUBLE_EQ(stored.max_mass, 4);
    EXPECT_DOUBLE_EQ(stored.mass, 4);
    EXPECT_EQ(stored.evidence_kind, 3);
}

// ================================================================ proposals from the register

class CommunalProposals : public CommunalData
{
protected:
    // The commune's own entry (urban-rural) and a report on it.
    TCommunalReportPtr Report(int reportType, int semester, bool wholeYear = false, int communeKind = 2)
    {
        // The report is never saved; it only tells the proposal what to count. Semester 0 is the
        // first half-year and 1 the second. Commune kind 2 puts no limit on the properties, while
        // 1 asks for uninhabited ones. The numbers follow the order of the parameters, so
        // Report(0, 1, true) is a type 0 report for the second half-year counted over the whole
        // year.
        auto report = std::make_shared<TCommunalReport>();
        report->department = Context().CurrentDepartment;
        report->period = Context().CurrentPeriod;
        report->commune_info = Info(info);
        report->report_type = reportType;
        report->semester = semester;
        report->whole_year = wholeYear;
        report->commune_kind = communeKind;
        return report;
    }
    // "code:commune type=collected/remaining[mass,mass]" per waste line.
    QString Lines(const TCommunalReportPtr &report)
    {
        // Turns the proposal into one comparable text. For example "20 03 01:1=6/4[2]" is 6
        // collected in part 1, a processing line of 2, and 4 remaining. Lines are joined in the
        // order the DAO returns them, so the expected texts check the order too.
        TCommunalReportEvidenceList list;
        Dao().GetCommunalReportWasteMassList(report, list);
        QStringList lines;
        for (const auto &line : list) {
            QStringList masses;
            for (const auto &element : line->elements)
                masses << QString::number(element->mass);
            // The code is looked up by id in the database, so the text does not depend on whether
            // the bean carries more than its id.
            const QString code = line->wastecode ? Text(QStringLiteral("SELECT \"code\" FROM \"wastecode\" WHERE "
                                                                       "\"id\" = %1")
                                                            .arg(line->wastecode->Id))
                                                 : QString();
            lines << QStringLiteral("%1:%2=%3/%4[%5]")
                         .arg(code)
                         .arg(line->commune_type)
                         .arg(line->collected_mass)
                         .arg(line->remaining_mass)
                         .arg(masses.join(QLatin1Char(',')));
        }
        return lines.join(QLatin1Char(';'));
    }
    // A collection entry (kind 10) of the card: mass, part of the commune, properties.
    void Collected(int card, double mass, int communeType, const char *date = "2024-03-01 08:00:00",
                   int communeKind = 0)
    {
        // The part of the commune is written to the entry even for codes that are not split by it;
        // the proposal has to ignore it there.
        EntryRow(card, 10, date, QStringLiteral(", \"community_mass\", \"commune_type\", \"commune_kind\""),
                 QStringLiteral(", %1, %2, %3").arg(mass).arg(communeType).arg(communeKind));
    }
    // Given to a contractor on a transfer card (kind 13).
    void Given(int card, double mass, const char *date = "2024-03-02 08:00:00")
    {
        // A hand-over needs a contractor and a transfer card that names it, so each call makes
        // both anew. The entry has no commune_type, which is why the masses given away turn up in
        // lines of part 0.
        const int contrahent = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", "
                                                     "\"company_id\", \"deleted\") VALUES ({id}, 'Odbiorca', %1, 0)")
                                          .arg(CompanyId));
        const int kpo = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"contrahent_id\", \"deleted\") VALUES "
                                              "({id}, %1, 0)")
                                   .arg(contrahent));
        EntryRow(card, 13, date, QStringLiteral(", \"given_mass\", \"kpo_id\", \"commune_kind\""),
                 QStringLiteral(", %1, %2, 0").arg(mass).arg(kpo));
        // Overwritten by each call, so it is of use right after the last hand-over made.
        lastContrahent = contrahent;
    }

    // Commune type 2 is the urban-rural one, the kind whose mixed waste is split. The base class
    // is built first, so communeId is known here. The row falls in the period current at
    // construction; a test that changes the year has to add an entry of its own.
    const int info = InfoRow(DepartmentId, communeId, 2);
    const int mixed = WasteCode("20 03 01");
    const int paper = WasteCode("20 01 01");
    int lastContrahent = 0;
};

// Part 1 of the mixed waste adds up to 2 + 1 = 3 and part 0 stays at 5. Paper is entered for part
// 1 but reported in part 0, since its code is not split. The glass was never collected, so 0 minus
// the 1.5 given away leaves -1.5, and its line comes after those with collected waste.
TEST_F(CommunalProposals, GeneralRuleSplitsMixedWasteByPartOfTheCommuneAndAddsLinesForWhatWasGivenAway)
{
    const int mixedCard = KeoRow(DepartmentId, communeId, -1, 0, mixed, "KEO-M");
    Collected(mixedCard, 5, 0);
    Collected(mixedCard, 2, 1);
    Collected(mixedCard, 1, 1);
    // Outside the first half-year, and deleted: neither counts there.
    Collected(mixedCard, 100, 0, "2024-07-01 00:00:00");
    // The 50 is on the same card and in the same half-year as the counted entries, so the deleted
    // flag alone must keep it out.
    EntryRow(mixedCard, 10, "2024-03-01 08:00:00", QStringLiteral(", \"community_mass\""), QStringLiteral(", 50"), -1);
    const int paperCard = KeoRow(DepartmentId, communeId, -1, 0, paper, "KEO-P");
    Collected(paperCard, 4, 1);
    // Paper given away with nothing collected in the range; the contractor is
    // not cached and keeps its id.
    const int glassCard = KeoRow(DepartmentId, communeId, -1, 0, WasteCode("20 01 02"), "KEO-G");
    Given(glassCard, 1.5);

    auto report = Report(0, 0);
    TCommunalReportEvidenceList list;
    Dao().GetCommunalReportWasteMassList(report, list);
    EXPECT_EQ(Lines(report),
              QStringLiteral("20 01 01:0=4/4[];20 03 01:0=5/5[];20 03 01:1=3/3[];20 01 02:0=0/-1.5[1.5]"));
    // Temporary ids: every line is inserted by the next save.
    EXPECT_EQ(IdsOf(list), (std::vector<int>{-2, -3, -4, -5}));
    ASSERT_EQ(list[3]->elements.size(), 1u);
    EXPECT_EQ(list[3]->elements[0]->Id, -2);
    ASSERT_TRUE(list[3]->elements[0]->contrahent);
    EXPECT_EQ(list[3]->elements[0]->contrahent->Id, lastContrahent);

    // The second half-year counted over the whole year, and without it.
    EXPECT_EQ(Lines(Report(0, 1, true)),
              QStringLiteral("20 01 01:0=4/4[];20 03 01:0=105/105[];20 03 01:1=3/3[];20 01 02:0=0/-1.5[1.5]"));
    EXPECT_EQ(Lines(Report(0, 1, false)), QStringLiteral("20 03 01:0=100/100[]"));
    // Only uninhabited properties: the entries above are all of inhabited ones.
    EXPECT_EQ(Lines(Report(0, 0, false, 1)), QString());
}

// Only an urban-rural commune splits 20 03 01 by the part an entry names.
TEST_F(CommunalProposals, ACommuneOfOneAreaKeepsMixedWasteInOneLine)
{
    // Both commune types run in one test against the same database, so the second round also
    // counts the card of the first.
    for (int communeType : {0, 1}) {
        db.Execute(QStringLiteral("UPDATE \"commune_info\" SET \"commune_type\" = %1 WHERE \"id\" = %2")
                       .arg(communeType)
                       .arg(info));
        // The type was changed directly in the row. An entry still cached would keep its old type,
        // so the cache is emptied to make the DAO read the new one.
        CachedList<TCommuneInfo>(clkCommuneInfos).clear();
        const int card = KeoRow(DepartmentId, communeId, -1, 0, mixed, communeType ? "KEO-W" : "KEO-M");
        Collected(card, 5, 0);
        Collected(card, 2, 1);
        // Each round adds 5 + 2 = 7, so the first expects 7 and the second 14. The marker %1
        // stands twice and both places get the same number, as nothing was given away.
        EXPECT_EQ(Lines(Report(0, 0)), QStringLiteral("20 03 01:0=%1/%1[]").arg(communeType ? 14 : 7)) << communeType;
    }
}

// Two things separate the reports: the type of card and whose cards count. The collection point
// report takes cards of type 1 from the own department and finds 2, leaving out the other
// department's 3. The company report takes cards of type 0 from both and finds the 7 of the other
// department.
TEST_F(CommunalProposals, CollectionPointReportCountsOnlyTheOwnDepartmentWhileCompanyReportCountsAll)
{
    InfoRow(otherDepartment, communeId, 2);
    Collected(KeoRow(DepartmentId, communeId, -1, 1, paper, "KEO-1"), 2, 0);
    Collected(KeoRow(otherDepartment, communeId, -1, 1, paper, "KEO-2"), 3, 0);
    Collected(KeoRow(otherDepartment, communeId, -1, 0, paper, "KEO-3"), 7, 0);
    // A card that is not communal never counts.
    Collected(KeoRow(DepartmentId, communeId, 0, 0, paper, "KEO-4"), 11, 0);

    EXPECT_EQ(Lines(Report(1, 0)), QStringLiteral("20 01 01:0=2/2[]"));
    EXPECT_EQ(Lines(Report(0, 0)), QStringLiteral("20 01 01:0=7/7[]"));
}

// One read serves every kind of entry: what was collected counts on a card of
// a department serving the commune in the report's year, a hand-over in any
// year, a move inside the company without an entry; moves out keep no part.
TEST_F(CommunalProposals, EachKindOfEntryFollowsItsOwnCommuneEntryRule)
{
    // The second department served the commune only in 2023. Its cards of this year are therefore
    // the test for which kinds of entry need a commune entry in the report's year.
    InfoRow(otherDepartment, communeId, 2, PeriodOfYear("2023"));
    const int mixedCard = KeoRow(DepartmentId, communeId, -1, 0, mixed, "KEO-M");
    Collected(mixedCard, 6, 1);
    const int plant = PlantRow(otherDepartment);
    // Kind 19 moves 2 to an installation of the second department and keeps the part of the
    // commune, so it is taken off the collected 6 in part 1 and leaves 4.
    EntryRow(mixedCard, 19, "2024-04-01 08:00:00",
             QStringLiteral(", \"given_mass\", \"department_id\", \"plant_id\", \"commune_type\""),
             QStringLiteral(", 2, %1, %2, 1").arg(otherDepartment).arg(plant));
    // Kind 14 also names part 1, but a move out keeps no part. Its 1.5 lands in a line of part 0,
    // where nothing was collected, and gives -1.5.
    EntryRow(mixedCard, 14, "2024-04-02 08:00:00",
             QStringLiteral(", \"given_mass\", \"department_id\", \"commune_type\""),
             QStringLiteral(", 1.5, %1, 1").arg(otherDepartment));
    const int paperCard = KeoRow(otherDepartment, communeId, -1, 0, paper, "KEO-P");
    // These 3 must not appear, since the department has no entry for this year. The hand-over of 1
    // on the same card does count, which leaves paper with 0 collected and -1 remaining.
    Collected(paperCard, 3, 0);
    Given(paperCard, 1);

    EXPECT_EQ(Lines(Report(0, 0)), QStringLiteral("20 03 01:1=6/4[2];20 01 01:0=0/-1[1];20 03 01:0=0/-1.5[1.5]"));
}

// The first call asks for the whole year and the second does not, yet both must give the same
// text. If the choice were honoured, the 6 collected in February would be added to the 4 of
// September.
TEST_F(CommunalProposals, In2016TheSecondHalfYearIgnoresTheWholeYearChoice)
{
    UseYear("2016");
    // The member info was inserted before the year was changed, so 2016 needs its own entry. Cards
    // made after this point fall in 2016 too, because KeoRow() asks for the current period at each
    // call.
    InfoRow(DepartmentId, communeId, 2, PeriodId());
    const int card = KeoRow(DepartmentId, communeId, -1, 0, mixed);
    Collected(card, 6, 1, "2016-02-01 08:00:00");
    Collected(card, 4, 1, "2016-09-01 08:00:00");
    Given(card, 1, "2016-10-01 08:00:00");
    // Processed in an own installation (kind 16, collected from the commune).
    const int plant = PlantRow(DepartmentId);
    EntryRow(card, 16, "2016-11-01 08:00:00", QStringLiteral(", \"manage_mass\", \"plant_id\", \"commune_type\""),
             QStringLiteral(", 2.5, %1, 1").arg(plant));

    // Of the 4 collected in the second half-year, the installation processed 2.5, which leaves 1.5
    // in part 1. The 1 given away has no part and forms its own line of part 0.
    EXPECT_EQ(Lines(Report(0, 1, true)), QStringLiteral("20 03 01:1=4/1.5[2.5];20 03 01:0=0/-1[1]"));
    EXPECT_EQ(Lines(Report(0, 1, false)), QStringLiteral("20 03 01:1=4/1.5[2.5];20 03 01:0=0/-1[1]"));
    EXPECT_EQ(Lines(Report(0, 0)), QStringLiteral("20 03 01:1=6/6[]"));
}

} // namespace
