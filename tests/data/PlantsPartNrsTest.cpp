/*
 * Checks how part numbers, installations and processing schemes are stored, listed, cached and
 * protected from deletion. Rows come either from raw SQL helpers or from the DAO's save methods,
 * and are read back through DAO lists, cached lists and direct queries. Raw SQL does not pass
 * through the caches, so a test that needs such rows in a cached list reloads it first. Many
 * checks compare shared pointers, because readers are expected to get the one cached bean and not
 * a copy. In these tables a "deleted" value of -1 marks a deleted row and 0 a live one.
 */
#include "AppErrors.h"
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ContextServicesUnit.h"
#include "DataDaoImplIBX.h"

namespace {

class Plants : public BasicsTest
{
protected:
    // The data services are attached first because the loads that follow go through them. The
    // tests then look up waste codes and methods by id in these loaded dictionaries.
    Plants()
    {
        AttachDataServices(Dao());
        ContextServices().LoadRecyclingMethods();
        ContextServices().LoadDisposalMethods();
        ContextServices().LoadWasteCodes();
        ContextServices().LoadZseieCategories();
        Context().CurrentDepartment->company = Context().CurrentCompany;
    }

    TDataDaoImplIBX &General() { return *Dao().General(); }
    int PeriodId() { return Context().CurrentPeriod->Id; }

    // Stores an installation without the DAO, so no cache knows of it until it is reloaded. Kind 0
    // is the kind listed among the processing installations, kind 1 among the other ones.
    int PlantRow(int department, const QString &shortname, int kind = 0, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"department_id\", \"shortname\", \"kind\", "
                                     "\"deleted\") VALUES ({id}, %1, '%2', %3, %4)")
                          .arg(department)
                          .arg(shortname)
                          .arg(kind)
                          .arg(deleted));
    }
    // Makes a type that is not custom and is flagged for the 2010 list alone; as with the deleted
    // flags, -1 means set.
    int PlantType(const QString &name)
    {
        return Insert(QStringLiteral("INSERT INTO \"plant_type\" (\"id\", \"name\", \"custom\", \"list_2008\", "
                                     "\"list_2010\") VALUES ({id}, '%1', 0, 0, -1)")
                          .arg(name));
    }
    int Keo(int department, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"department_id\", \"period_id\", \"deleted\") "
                                     "VALUES ({id}, %1, %2, %3)")
                          .arg(department)
                          .arg(PeriodId())
                          .arg(deleted));
    }
    // The column name is a parameter, so one helper can tie a register entry to a part number
    // ("part_nr_id") or directly to an installation ("plant_id").
    int KeoEntry(int keo, const QString &column, int value, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"connected_type\", "
                                     "\"%1\", \"deleted\") VALUES ({id}, %2, 3, 0, %3, %4)")
                          .arg(column)
                          .arg(keo)
                          .arg(value)
                          .arg(deleted));
    }
    // A period of 0 stands for the current one, which works because a stored period has an id
    // above 0.
    int PartNrRow(const QString &name, const QString &date, int period = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"date\", \"department_id\", "
                                     "\"period_id\") VALUES ({id}, '%1', '%2', %3, %4)")
                          .arg(name, date)
                          .arg(DepartmentId)
                          .arg(period ? period : PeriodId()));
    }
    void SetDeleted(const char *table, int id, int deleted)
    {
        db.Execute(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=%2 WHERE \"id\"=%3")
                       .arg(QLatin1String(table))
                       .arg(deleted)
                       .arg(id));
    }
    // A line of a waste code of a permit (deleted: the permit's flag) naming the installation.
    void PermitLine(int plant, int deleted)
    {
        // A permit reaches an installation over three tables: the permit, its waste code and a
        // line of that code. The flag sits on the permit at the top, so a check must climb up to
        // it from the line.
        const int decision =
            Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"deleted\") VALUES ({id}, %1)").arg(deleted));
        const int code = Insert(QStringLiteral("INSERT INTO \"decision_code\" (\"id\", \"decision_id\", "
                                               "\"wastecode_id\") VALUES ({id}, %1, 4013)")
                                    .arg(decision));
        Insert(QStringLiteral("INSERT INTO \"decision_code_element\" (\"id\", \"decision_code_id\", "
                              "\"element_type\", \"plant_id\") VALUES ({id}, %1, 1, %2)")
                   .arg(code)
                   .arg(plant));
    }
    // A live commune entry of the department that the installation serves.
    void ServeCommune(int plant, int department)
    {
        // The department is a parameter so that a test can hang the entry on a deleted department
        // while the entry itself stays live.
        const int info = Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", "
                                               "\"period_id\") VALUES ({id}, %1, %2)")
                                    .arg(department)
                                    .arg(PeriodId()));
        Insert(QStringLiteral("INSERT INTO \"commune_info_to_plant\" (\"id\", \"commune_info_id\", "
                              "\"plant_id\") VALUES ({id}, %1, %2)")
                   .arg(info)
                   .arg(plant));
    }
    // Joins the names in list order, so one comparison checks content and order together. An empty
    // list gives an empty text, which equals the "" expected for a page past the end.
    static QString Names(const TPartNrList &list)
    {
        QStringList names;
        for (const auto &partNr : list)
            names << partNr->name;
        return names.join(QLatin1Char(' '));
    }
};

// ================================================================ part numbers

TEST_F(Plants, PartNumberPagesRunBackAndForthFromTheDate)
{
    const int keo = Keo(DepartmentId);
    const struct
    {
        const char *name, *date;
        int entryDeleted; // -2: no entry at all
    } rows[] = {
        {"P1", "2024-01-10", 0}, {"P2", "2024-02-10", 0}, {"P3", "2024-03-10", 0}, {"P4", "2024-04-10", 0},
        {"P5", "2024-05-10", 0}, {"P6", "2024-06-10", 0}, {"D", "2024-03-20", -1}, {"N", "2024-03-25", -2},
    };
    for (const auto &row : rows) {
        const int partNr = PartNrRow(QLatin1String(row.name), QLatin1String(row.date));
        if (row.entryDeleted != -2) {
            KeoEntry(keo, QStringLiteral("part_nr_id"), partNr, row.entryDeleted);
            KeoEntry(keo, QStringLiteral("part_nr_id"), partNr, row.entryDeleted); // used twice, listed once
        }
    }
    // The date lies in 2024 but the period is 2023. The full list checked at the end must leave it
    // out by its period, whatever its date.
    PartNrRow(QStringLiteral("other year"), QStringLiteral("2024-03-01"), Dao().PeriodIdByName(QStringLiteral("2023")));
    // Midnight of 31 March divides the rows: P1 to P3 lie before it and P4 to P6 after it.
    const QDateTime date(QDate(2024, 3, 31), QTime(0, 0));

    // Pages from 0 upwards go back in time, newest first: with size 2, page 0 is P3 P2, page 1 is
    // P1 and page 2 is empty. Negative pages go forward, oldest first: -1 is P4 P5 and -2 is P6.
    const struct
    {
        int size, index;
        const char *expected;
    } cases[] = {
        {2, 0, "P3 P2"}, {2, 1, "P1"},        {2, 2, ""},           {2, -1, "P4 P5"},
        {2, -2, "P6"},   {10, 0, "P3 P2 P1"}, {10, -1, "P4 P5 P6"},
    };
    for (const auto &c : cases) {
        TPartNrList page;
        Dao().GetPartNrPage(*Context().CurrentDepartment, *Context().CurrentPeriod, c.size, c.index, date, page);
        EXPECT_EQ(Names(page), QLatin1String(c.expected)) << "size " << c.size << ", index " << c.index;
    }
    // The list holds every part number of the department and period, used or not.
    TPartNrList all;
    Dao().GetPartNrs(*Context().CurrentDepartment, *Context().CurrentPeriod, all);
    // The expected order is that of insertion and not of the dates: D and N are from March, yet
    // they follow P6 from June.
    EXPECT_EQ(Names(all), QStringLiteral("P1 P2 P3 P4 P5 P6 D N"));
}

TEST_F(Plants, AStoredPartNumberIsCachedAtOnceAndKeepsItsDepartment)
{
    // The cache is filled before the insert, so finding the bean afterwards shows that the insert
    // itself added it.
    ReloadCachedList(clkPartNrs);
    auto partNr = std::make_shared<TPartNr>();
    partNr->name = QStringLiteral("PN/1");
    partNr->date = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
    partNr->department = Context().CurrentDepartment;
    partNr->period = Context().CurrentPeriod;
    General().InsertPartNr(partNr);
    ASSERT_GT(partNr->Id, 0);
    // Compares pointers: the cache must hold the caller's own bean, not an equal copy.
    EXPECT_EQ(General().LookupPartNr(partNr->Id), partNr);

    partNr->name = QStringLiteral("PN/2");
    partNr->date = QDateTime(QDate(2024, 6, 1), QTime(9, 0));
    // The bean is given another department on purpose. The update must write the name and date but
    // leave the department column alone, as the joined text read back shows.
    partNr->department = std::make_shared<TDepartment>();
    partNr->department->Id = DepartmentRow();
    General().UpdatePartNr(*partNr);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" || '|' || \"department_id\" || '|' || \"period_id\" FROM "
                                           "\"part_nr\" WHERE \"id\"=%1")
                                .arg(partNr->Id)),
              QStringLiteral("PN/2|%1|%2").arg(DepartmentId).arg(PeriodId()));
    // The list refills the cached bean in place.
    db.Execute(QStringLiteral("UPDATE \"part_nr\" SET \"name\"='PN/3' WHERE \"id\"=%1").arg(partNr->Id));
    ReloadCachedList(clkPartNrs);
    EXPECT_EQ(General().LookupPartNr(partNr->Id), partNr);
    EXPECT_EQ(partNr->name.text(), QStringLiteral("PN/3"));
    // The time of day survives too: 9:00 was written by the update and comes back with the reload.
    EXPECT_EQ(partNr->date, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
}

// ================================================================ installations

TEST_F(Plants, AnInstallationIsStoredAndReadBack)
{
    const int type2008 = PlantType(QStringLiteral("spalarnia"));
    const int type2010 = PlantType(QStringLiteral("kompostownia"));
    const int processingType = Insert(QStringLiteral("INSERT INTO \"plant_processing_type\" (\"id\", \"name\") "
                                                     "VALUES ({id}, 'termiczne')"));
    // The fixture does not load the processing types, and this row has only just been inserted, so
    // the dictionary is loaded here, before the lookup by id.
    ContextServices().LoadPlantProcessingTypes();
    ReloadCachedList(clkPlantTypes);

    auto plant = std::make_shared<TPlant>();
    plant->name = QStringLiteral("Instalacja termicznego przekształcania");
    plant->shortname = QStringLiteral("ITPOK");
    plant->kind = 0;
    plant->capacity = 12000.5;
    plant->decision_limit = 10000;
    // The two type fields are independent references and get different types, so a mix-up between
    // the columns would show when they are read back.
    plant->plant_type = LookupCachedBean<TPlantType>(clkPlantTypes, type2008);
    plant->plant_type_2010 = LookupCachedBean<TPlantType>(clkPlantTypes, type2010);
    plant->plant_processing_type = CachedPlantProcessingType(processingType);
    plant->department = Context().CurrentDepartment;
    plant->Modified = true;
    Dao().SavePlant(plant);
    ASSERT_GT(plant->Id, 0);
    // A successful save clears the Modified flag that was set before it.
    EXPECT_FALSE(plant->Modified);

    auto other = std::make_shared<TPlant>();
    other->shortname = QStringLiteral("inna");
    other->kind = 1;
    other->department = Context().CurrentDepartment;
    Dao().SavePlant(other);

    ReloadCachedList(clkPlants);
    const TPlantList &cached = CachedList<TPlant>(clkPlants);
    ASSERT_EQ(IdsOf(cached), (std::vector<int>{plant->Id, other->Id}));
    // Takes a copy of the cached bean, so the edits made further down do not reach the cache
    // before they are saved.
    TPlant read = *cached[0];
    EXPECT_EQ(read.name.text(), plant->name.text());
    EXPECT_EQ(read.shortname.text(), QStringLiteral("ITPOK"));
    EXPECT_DOUBLE_EQ(read.capacity, 12000.5);
    EXPECT_DOUBLE_EQ(read.decision_limit, 10000);
    // The references must point to the same beans as the saved installation's, so these are
    // comparisons of pointers and not of names.
    EXPECT_EQ(read.plant_type, plant->plant_type);
    EXPECT_EQ(read.plant_type_2010, plant->plant_type_2010);
    EXPECT_EQ(read.plant_processing_type, plant->plant_processing_type);
    // The two cached lists divide the installations by kind: kind 0 goes into the first and kind 1
    // into the second.
    EXPECT_EQ(IdsOf(CachedProcessingPlantList()), std::vector<int>{plant->Id});
    EXPECT_EQ(IdsOf(CachedOtherPlantList()), std::vector<int>{other->Id});

    // An update changes everything but the department.
    auto changed = std::make_shared<TPlant>(read);
    changed->shortname = QStringLiteral("ITPOK 2");
    changed->plant_type = nullptr;
    changed->department = std::make_shared<TDepartment>();
    changed->department->Id = DepartmentRow();
    Dao().SavePlant(changed);
    // A bean with nothing but an id is enough for GetPlant, which fills in the rest and sets
    // Loaded.
    TPlant fresh;
    fresh.Id = plant->Id;
    Dao().GetPlant(fresh);
    EXPECT_TRUE(fresh.Loaded);
    EXPECT_EQ(fresh.shortname.text(), QStringLiteral("ITPOK 2"));
    EXPECT_EQ(fresh.plant_type, nullptr);
    EXPECT_EQ(fresh.plant_type_2010, plant->plant_type_2010);
    ASSERT_TRUE(fresh.department);
    // The save was given a different department; the stored one is still the original.
    EXPECT_EQ(fresh.department->Id, DepartmentId);

    // Deleted installations are no longer listed, in the department or the company.
    Dao().DeletePlant(*other);
    TPlantList list;
    Dao().GetPlantList(*Context().CurrentDepartment, list);
    EXPECT_EQ(IdsOf(list), std::vector<int>{plant->Id});
    const int deletedDepartment = DepartmentRow(CompanyId, -1);
    // The installation X is itself live, but its department is deleted, so the company's list must
    // not contain it.
    PlantRow(deletedDepartment, QStringLiteral("X"));
    const int otherDepartmentPlant = PlantRow(DepartmentRow(), QStringLiteral("Y"));
    Dao().GetCompanyPlantList(*Context().CurrentCompany, list);
    // The company's list also covers its other live departments. It is not sorted by short name,
    // since "ITPOK 2" would then come before "Y".
    EXPECT_EQ(IdsOf(list), (std::vector<int>{otherDepartmentPlant, plant->Id}));
}

TEST_F(Plants, ACustomTypeIsStoredOnceWithTheFirstInstallationThatNamesIt)
{
    ReloadCachedList(clkPlantTypes);
    // The type has no id yet. Saving the installation has to store the type as well and put the
    // new id into this bean.
    auto custom = std::make_shared<TPlantType>();
    custom->name = QStringLiteral("sortownia ręczna");
    custom->custom = true;
    auto first = std::make_shared<TPlant>();
    first->shortname = QStringLiteral("S1");
    first->department = Context().CurrentDepartment;
    first->plant_type = custom;
    Dao().SavePlant(first);
    ASSERT_GT(custom->Id, 0);
    // The three flags read back show a custom type that is on the 2008 list and not on the 2010
    // one, in line with its use as plant_type and not as plant_type_2010.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" || '|' || \"custom\" || '|' || \"list_2008\" || '|' || "
                                           "\"list_2010\" FROM \"plant_type\" WHERE \"id\"=%1")
                                .arg(custom->Id)),
              QStringLiteral("sortownia ręczna|-1|-1|0"));
    EXPECT_EQ(BeanWithId(CachedList<TPlantType>(clkPlantTypes), custom->Id), custom);

    // A second installation of the same type renames it, never adds another.
    custom->name = QStringLiteral("sortownia");
    auto second = std::make_shared<TPlant>();
    second->shortname = QStringLiteral("S2");
    second->department = Context().CurrentDepartment;
    second->plant_type = custom;
    Dao().SavePlant(second);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"plant_type\" WHERE \"custom\" <> 0")), 1);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"plant_type\" WHERE \"id\"=%1").arg(custom->Id)),
              QStringLiteral("sortownia"));
}

TEST_F(Plants, AFailedInstallationLeavesNoCustomTypeBehind)
{
    ReloadCachedList(clkPlantTypes);
    auto custom = std::make_shared<TPlantType>();
    custom->name = QStringLiteral("myjnia cystern");
    custom->custom = true;
    auto plant = std::make_shared<TPlant>();
    // The database's code page holds no star: the installation cannot be written.
    plant->shortname = QStringLiteral("M★1");
    plant->department = Context().CurrentDepartment;
    plant->plant_type = custom;
    // The save stores two things, the type and the installation, and they must succeed or fail
    // together. The checks that follow cover the table, the ids in both beans and the cache.
    EXPECT_THROW(Dao().SavePlant(plant), EAppError);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"plant_type\" WHERE \"custom\" <> 0")), 0);
    // An id of 0 marks a bean as not stored. With the ids back at 0, the retry below inserts both
    // rows; a leftover id would point to a row that does not exist.
    EXPECT_EQ(custom->Id, 0);
    EXPECT_EQ(plant->Id, 0);
    EXPECT_EQ(BeanWithId(CachedList<TPlantType>(clkPlantTypes), custom->Id), nullptr);

    // Saved again with a storable name, both are stored once.
    plant->shortname = QStringLiteral("M1");
    // The retry uses the same two beans, which shows that the failed save left them fit for use.
    Dao().SavePlant(plant);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"plant_type\" WHERE \"custom\" <> 0")), 1);
    EXPECT_GT(custom->Id, 0);
}

TEST_F(Plants, TypeListPutsOtherLast)
{
    // Inserted first, and by the alphabet it belongs between Cementownia and Żwirownia, so its
    // last place in the result comes from a rule of its own.
    const int other = PlantType(QStringLiteral("inna"));
    const int zeta = PlantType(QStringLiteral("Żwirownia"));
    const int alpha = PlantType(QStringLiteral("biogazownia"));
    const int beta = PlantType(QStringLiteral("Cementownia"));
    TPlantTypeList types;
    Dao().GetPlantTypeList(types);
    // The other names are sorted without regard to case: the lower-case "biogazownia" comes before
    // "Cementownia", and the Polish "Ż" comes after both.
    EXPECT_EQ(IdsOf(types), (std::vector<int>{alpha, beta, zeta, other}));
}

TEST_F(Plants, AnInstallationInUseCannotBeDeleted)
{
    // The text is cut inside the <sel> tag, right after the short name ITP. Each of the four
    // endings closes the tag and names the place of use.
    const QString prefix = QStringLiteral("Nie można usunąć. Instalacja <sel>ITP");
    const QString inRegister = prefix + QStringLiteral("</sel> została użyta w ewidencji.");
    const QString inPermit = prefix + QStringLiteral("</sel> została użyta w decyzji.");
    const QString inVehicles = prefix + QStringLiteral("</sel> została użyta w karcie ewidencji pojazdu.");
    const QString inCommune = prefix + QStringLiteral("</sel> została użyta jako instalacja w gminie.");

    // One way of using an installation: make creates the rows for a given installation id, and
    // refusal is the exact text expected afterwards. An empty text means it may still be deleted.
    struct TUse
    {
        const char *name;
        std::function<void(int plant)> make;
        QString refusal;
    };
    // Live uses stand beside ones whose entry, card, permit or department is deleted. The latter
    // must not block the deletion, whichever level of the chain carries the flag.
    const std::vector<TUse> uses = {
        {"register entry", [&](int plant) { KeoEntry(Keo(DepartmentId), QStringLiteral("plant_id"), plant); },
         inRegister},
        {"deleted register entry",
         [&](int plant) { KeoEntry(Keo(DepartmentId), QStringLiteral("plant_id"), plant, -1); }, QString()},
        {"entry of a deleted card",
         [&](int plant) { KeoEntry(Keo(DepartmentId, -1), QStringLiteral("plant_id"), plant); }, QString()},
        {"part number of an entry",
         [&](int plant) {
             const int partNr = PartNrRow(QStringLiteral("P"), QStringLiteral("2024-01-01"));
             // An indirect use: the entry names the part number, and the part number names the
             // installation. The check has to follow both steps to refuse.
             db.Execute(
                 QStringLiteral("UPDATE \"part_nr\" SET \"plant_id\"=%1 WHERE \"id\"=%2").arg(plant).arg(partNr));
             KeoEntry(Keo(DepartmentId), QStringLiteral("part_nr_id"), partNr);
         },
         inRegister},
        {"permit",
         [&](int plant) {
             const int decision = Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\") VALUES ({id})"));
             Insert(QStringLiteral("INSERT INTO \"decision_element\" (\"id\", \"decision_id\", \"d_plant_id\") "
                                   "VALUES ({id}, %1, %2)")
                        .arg(decision)
                        .arg(plant));
         },
         inPermit},
        {"element of a deleted permit",
         [&](int plant) {
             const int decision =
                 Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"deleted\") VALUES ({id}, -1)"));
             // This case fills "r_plant_id", whereas the live permit above fills "d_plant_id".
             Insert(QStringLiteral("INSERT INTO \"decision_element\" (\"id\", \"decision_id\", \"r_plant_id\") "
                                   "VALUES ({id}, %1, %2)")
                        .arg(decision)
                        .arg(plant));
         },
         QString()},
        {"line of a permit's waste code", [&](int plant) { PermitLine(plant, 0); }, inPermit},
        {"line of a deleted permit", [&](int plant) { PermitLine(plant, -1); }, QString()},
        {"vehicle card",
         [&](int plant) {
             const int kep = Insert(QStringLiteral("INSERT INTO \"kep\" (\"id\") VALUES ({id})"));
             Insert(QStringLiteral("INSERT INTO \"kep_managed\" (\"id\", \"kep_id\", \"plant_id\") VALUES ({id}, %1, "
                                   "%2)")
                        .arg(kep)
                        .arg(plant));
         },
         inVehicles},
        {"commune", [&](int plant) { ServeCommune(plant, DepartmentId); }, inCommune},
        {"commune of a deleted department", [&](int plant) { ServeCommune(plant, DepartmentRow(CompanyId, -1)); },
         QString()},
    };
    // Every use gets an installation of its own, so uses do not pile up. The check before make
    // shows that deletion was allowed until then, so the refusal comes from that use alone.
    for (const TUse &use : uses) {
        TPlant plant;
        plant.Id = PlantRow(DepartmentId, QStringLiteral("ITP"));
        plant.shortname = QStringLiteral("ITP");
        EXPECT_EQ(Dao().CanDeletePlant(plant), QString()) << use.name;
        use.make(plant.Id);
        EXPECT_EQ(Dao().CanDeletePlant(plant), use.refusal) << use.name;
    }

    // The refusal names the last use found.
    TPlant both;
    both.Id = PlantRow(DepartmentId, QStringLiteral("ITP"));
    both.shortname = QStringLiteral("ITP");
    // The commune entry is created before the register entry, yet its message is the one returned.
    // So "last" refers to the order in which the uses are checked, not to when they were stored.
    ServeCommune(both.Id, DepartmentId);
    KeoEntry(Keo(DepartmentId), QStringLiteral("plant_id"), both.Id);
    EXPECT_EQ(Dao().CanDeletePlant(both), inCommune);
}

TEST_F(Plants, TheCommunesOfAnInstallationAreThoseOfLiveEntriesOfTheCompany)
{
    Dao().GetVoivodships(CachedVoivodshipList());
    struct TUnit
    {
        int voivodship, poviat, commune;
    };
    // Three communes already in the database are taken, each with its parents found by climbing
    // from commune to poviat to voivodship, so the three ids of a unit belong together.
    std::vector<TUnit> units;
    for (int row = 1; row <= 3; ++row) {
        TUnit unit;
        // Both places of %1 are filled by the one argument, so row 2 gives "ROWS 2 TO 2", the
        // second commune by id.
        unit.commune =
            int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"adm_commune\" ORDER BY \"id\" ROWS %1 TO %1").arg(row)));
        unit.poviat = int(
            db.Scalar(QStringLiteral("SELECT \"poviat_id\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(unit.commune)));
        unit.voivodship = int(
            db.Scalar(QStringLiteral("SELECT \"voivodship_id\" FROM \"adm_poviat\" WHERE \"id\"=%1").arg(unit.poviat)));
        units.push_back(unit);
    }
    ASSERT_EQ(units.size(), 3u);
    // The second company exists to own a live department that the installation's company must not
    // take into account.
    const int otherCompany = Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\") VALUES ({id}, "
                                                   "'Inna')"));
    const int foreignDepartment = Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", "
                                                        "\"name\") VALUES ({id}, %1, 'Obcy')")
                                             .arg(otherCompany));
    const int plant = PlantRow(DepartmentId, QStringLiteral("ITP"));
    // Stores a commune entry with all three levels of the unit and links it to the one
    // installation. The flag here deletes the entry, not its department.
    const auto serve = [&](const TUnit &unit, int department, int deleted = 0) {
        const int info = Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", "
                                               "\"voivodship_id\", \"poviat_id\", \"commune_id\", \"deleted\") "
                                               "VALUES ({id}, %1, %2, %3, %4, %5)")
                                    .arg(department)
                                    .arg(unit.voivodship)
                                    .arg(unit.poviat)
                                    .arg(unit.commune)
                                    .arg(deleted));
        Insert(QStringLiteral("INSERT INTO \"commune_info_to_plant\" (\"id\", \"commune_info_id\", \"plant_id\") "
                              "VALUES ({id}, %1, %2)")
                   .arg(info)
                   .arg(plant));
    };
    serve(units[0], DepartmentId);
    serve(units[0], DepartmentRow()); // the same commune twice
    // The second commune is served twice, but once through a deleted entry and once through a live
    // entry of a deleted department, so neither counts. The third is served for another company
    // alone. That leaves the first commune, listed once.
    serve(units[1], DepartmentId, -1);
    serve(units[1], DepartmentRow(CompanyId, -1));
    serve(units[2], foreignDepartment);

    TPlant installation;
    installation.Id = plant;
    TCommuneList communes;
    Dao().GetPlantCommuneList(installation, communes);
    ASSERT_EQ(IdsOf(communes), std::vector<int>{units[0].commune});
    // The commune is the register's own, as every reader shares it.
    const TVoivodshipPtr voivodship = CachedVoivodship(units[0].voivodship);
    EXPECT_EQ(communes[0], Dao().LookupCommuneOfPoviat(units[0].commune,
                                                       Dao().LookupPoviatOfVoivodship(units[0].poviat, voivodship)));
}

// ================================================================ processing schemes

class Schemes : public Plants
{
protected:
    // The fixture Plants is constructed first, so the services are ready. Both installations are
    // written with raw SQL, hence the two reloads: one list serves the current department, the
    // other the whole company, where the foreign department's installation is found.
    Schemes()
    {
        ourPlant = PlantRow(DepartmentId, QStringLiteral("NASZA"));
        otherPlant = PlantRow(DepartmentRow(), QStringLiteral("OBCA"));
        ReloadCachedList(clkPlants);
        ReloadCachedList(clkCompanyPlants);
    }
    TProcessingSchemePtr NewScheme(const QString &name, int plant, int processingType = 0, int wastecode = 3052)
    {
        auto scheme = std::make_shared<TProcessingScheme>();
        scheme->company = Context().CurrentCompany;
        scheme->name = name;
        scheme->wastecode = CachedWasteCode(wastecode);
        scheme->processing_type = processingType;
        // An id of 0 means a scheme outside any installation, which gets method type 1 instead.
        // Otherwise a bean with just the id serves as the reference to be saved.
        if (plant) {
            scheme->plant = std::make_shared<TPlant>();
            scheme->plant->Id = plant;
        } else {
            scheme->method_type = 1;
        }
        Dao().SaveProcessingScheme(scheme);
        return scheme;
    }
    int CommuneInfo(int department)
    {
        return Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", \"period_id\") VALUES "
                                     "({id}, %1, %2)")
                          .arg(department)
                          .arg(PeriodId()));
    }
    // Both hold 0 until the constructor fills them, and NewScheme reads 0 as no installation.
    int ourPlant = 0, otherPlant = 0;
};

TEST_F(Schemes, ASchemeIsStoredWithItsElementsAndKeepsWhatIsFixed)
{
    // Without these codes the lookups below could compare null with null and pass without proving
    // anything, so the test stops here if one is absent.
    ASSERT_TRUE(CachedWasteCode(3052) && CachedWasteCode(3062));
    auto scheme = std::make_shared<TProcessingScheme>();
    scheme->company = Context().CurrentCompany;
    scheme->name = QStringLiteral("Kompostowanie");
    scheme->wastecode = CachedWasteCode(3052);
    scheme->scheme_type = 0;
    scheme->processing_type = 0;
    scheme->recycling_method = CachedRecyclingMethod(4103);
    scheme->plant = LookupCachedBean<TPlant>(clkPlants, ourPlant);
    // Makes an element that is not stored yet, with the id -2. The dry percentage is half of the
    // other one, so 40 comes with 20.
    const auto element = [](int wastecode, double percent, bool deleted = false) {
        auto e = std::make_shared<TProcessingSchemeElement>();
        e->Id = -2;
        e->wastecode = CachedWasteCode(wastecode);
        e->percent = percent;
        e->dry_percent = percent / 2;
        e->Deleted = deleted;
        return e;
    };
    // The third element is marked deleted before it was ever stored. The save must write two rows,
    // not three, and also drop it from the scheme's own list.
    scheme->elements = {element(3062, 60), element(3072, 40), element(3078, 5, true)};
    Dao().SaveProcessingScheme(scheme);
    ASSERT_GT(scheme->Id, 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"processing_scheme_element\" WHERE \"scheme_id\"=%1")
                            .arg(scheme->Id)),
              2);
    EXPECT_EQ(scheme->elements.size(), 2u);

    // The update changes name, methods, installation and method type, never
    // the waste code or the kind of processing.
    auto edited = std::make_shared<TProcessingScheme>(*scheme);
    edited->name = QStringLiteral("Kompostowanie 2");
    edited->wastecode = CachedWasteCode(3062);
    edited->processing_type = 1;
    edited->recycling_method = nullptr;
    edited->disposal_method = CachedDisposalMethod(4208);
    edited->plant = nullptr;
    edited->method_type = 1;
    // One save has to handle three cases at once: the 60 percent element is removed, the 40
    // percent one changes to 35, and a new one is added.
    edited->elements[0]->Deleted = true;
    edited->elements[1]->percent = 35;
    edited->elements.push_back(element(3078, 5));
    Dao().SaveProcessingScheme(edited);

    TProcessingSchemeList list;
    Dao().GetProcessingSchemeList(*Context().CurrentCompany, *Context().CurrentDepartment, list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{scheme->Id});
    const TProcessingScheme &read = *list[0];
    EXPECT_EQ(read.name, QStringLiteral("Kompostowanie 2"));
    // The edited bean asked for waste code 3062 and processing type 1; the stored values 3052 and
    // 0 show that the update left both alone.
    EXPECT_EQ(read.wastecode, CachedWasteCode(3052));
    EXPECT_EQ(read.processing_type, 0);
    EXPECT_EQ(read.recycling_method, nullptr);
    EXPECT_EQ(read.disposal_method, CachedDisposalMethod(4208));
    EXPECT_EQ(read.plant, nullptr);
    EXPECT_EQ(read.method_type, 1);

    // The elements are loaded by a separate call that fills the scheme it is given, so a
    // modifiable copy is passed to it.
    TProcessingScheme withElements = read;
    Dao().GetProcessingSchemeElementList(withElements);
    ASSERT_EQ(withElements.elements.size(), 2u);
    EXPECT_EQ(withElements.elements[0]->wastecode, CachedWasteCode(3072));
    EXPECT_DOUBLE_EQ(withElements.elements[0]->percent, 35);
    // The dry percentage was set once, as half of 40. Changing the percentage to 35 does not
    // recalculate it, so 20 is read back.
    EXPECT_DOUBLE_EQ(withElements.elements[0]->dry_percent, 20);
    EXPECT_EQ(withElements.elements[1]->wastecode, CachedWasteCode(3078));
    EXPECT_TRUE(CachedWasteCode(3052)->Loaded);

    Dao().DeleteProcessingScheme(read);
    Dao().GetProcessingSchemeList(*Context().CurrentCompany, *Context().CurrentDepartment, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Schemes, TheDepartmentSeesSchemesOutsideInstallationsAndInItsOwn)
{
    const auto outside = NewScheme(QStringLiteral("poza"), 0);
    const auto ours = NewScheme(QStringLiteral("nasza"), ourPlant);
    NewScheme(QStringLiteral("obca"), otherPlant);
    const auto disposal = NewScheme(QStringLiteral("unieszkodliwianie"), ourPlant, 1);
    NewScheme(QStringLiteral("inny kod"), ourPlant, 0, 3062);

    ReloadCachedList(clkProcessingSchemes);
    const TProcessingSchemeList &cached = CachedList<TProcessingScheme>(clkProcessingSchemes);
    // Five schemes were stored and four are listed. The one left out belongs to the installation
    // of the other department.
    EXPECT_EQ(IdsOf(cached).size(), 4u);
    // The scheme was saved with an installation bean that held just an id; read through the cache,
    // it points to the full installation from the cached list.
    EXPECT_EQ(Dao().General()->LookupProcessingScheme(ours->Id)->plant, LookupCachedBean<TPlant>(clkPlants, ourPlant));

    TProcessingSchemeList matching;
    // Of the four visible schemes, the one for waste code 3062 and the one of processing type 1
    // drop out, which leaves the scheme outside installations and the department's own.
    Dao().GetMatchingProcessingSchemeList(*Context().CurrentCompany, Context().CurrentDepartment.get(), nullptr,
                                          *CachedWasteCode(3052), 0, 0, matching);
    EXPECT_EQ(IdsOf(matching), (std::vector<int>{outside->Id, ours->Id}));
    Dao().GetMatchingProcessingSchemeList(*Context().CurrentCompany, Context().CurrentDepartment.get(), nullptr,
                                          *CachedWasteCode(3052), 1, 0, matching);
    // The same query with processing type 1 turns the choice round: the disposal scheme alone
    // remains.
    EXPECT_EQ(IdsOf(matching), std::vector<int>{disposal->Id});
}

TEST_F(Schemes, TheCommunalVariantTakesOnlySchemesOfInstallationsServingTheCommune)
{
    // Neither of these two may be found: the first has no installation at all, and the second has
    // one that is not linked to the commune entry.
    NewScheme(QStringLiteral("poza"), 0);
    NewScheme(QStringLiteral("nasza"), ourPlant);
    const auto other = NewScheme(QStringLiteral("obca"), otherPlant);
    TCommuneInfo info;
    // The query needs the id of the entry alone; the installations are found through the link
    // table filled next.
    info.Id = CommuneInfo(DepartmentId);
    Insert(QStringLiteral("INSERT INTO \"commune_info_to_plant\" (\"id\", \"commune_info_id\", \"plant_id\") VALUES "
                          "({id}, %1, %2)")
               .arg(info.Id)
               .arg(otherPlant));
    TProcessingSchemeList matching;
    // Passing a commune entry and no department selects the communal variant. The result is the
    // very scheme that the departmental variant leaves out, since here the link to the commune
    // decides and not the installation's department.
    Dao().GetMatchingProcessingSchemeList(*Context().CurrentCompany, nullptr, &info, *CachedWasteCode(3052), 0, 0,
                                          matching);
    ASSERT_EQ(IdsOf(matching), std::vector<int>{other->Id});
    // The installation of another department comes from the company's list.
    EXPECT_EQ(matching[0]->plant, LookupCachedBean<TPlant>(clkCompanyPlants, otherPlant, false));
}

} // namespace
