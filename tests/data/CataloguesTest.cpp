/*
 * Checks the catalogue side of the data layer against a real database: waste codes and their
 * decrees, dictionaries, periods, report persons, contractors, car persons and carrier cards. A
 * test writes rows by SQL or saves beans, calls the DAO or the context services, then compares the
 * beans or the stored columns. Tests that look beans up in the cached lists load those lists after
 * their rows are inserted, because a cached bean is compared by pointer as well as by value. Rows
 * are marked deleted with -1 and live with 0, and several tests switch that flag to see a row drop
 * out or come back.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ContextServicesUnit.h"
#include "DataDaoImplIBX.h"

#include <QSet>

namespace {

class Catalogues : public BasicsTest
{
protected:
    // Connects the context services to this test's DAO once the base constructor has set up the
    // database and the context. The base destructor detaches them again, so a test needs no
    // clean-up of its own.
    Catalogues() { AttachDataServices(Dao()); }

    TDataDaoImplIBX &General() { return *Dao().General(); }
    int PeriodId() { return Context().CurrentPeriod->Id; }

    // A parent of 0 is stored as NULL, which makes the code a root; any other value is written as
    // the parent's id.
    int WasteCode(const QString &code, int level, int parent = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"wastecode\" (\"id\", \"code\", \"level\", \"parent_id\") VALUES "
                                     "({id}, '%1', %2, %3)")
                          .arg(code)
                          .arg(level)
                          .arg(parent ? QString::number(parent) : QStringLiteral("NULL")));
    }
    // The hidden flag is stored as -1 or 0, the same way as the deleted flags.
    int Product(int wastecode, bool hidden)
    {
        return Insert(QStringLiteral("INSERT INTO \"product\" (\"id\", \"wastecode_id\", \"is_hidden\", "
                                     "\"product_type\") VALUES ({id}, %1, %2, 1)")
                          .arg(wastecode)
                          .arg(hidden ? -1 : 0));
    }
    int Decree(int wastecode, int type)
    {
        return Insert(QStringLiteral("INSERT INTO \"decree\" (\"id\", \"wastecode_id\", \"decree_type\", \"lp\") "
                                     "VALUES ({id}, %1, %2, 'lp')")
                          .arg(wastecode)
                          .arg(type));
    }
    int Contrahent(const QString &code, int company = CompanyId, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"code\", \"deleted\") "
                                     "VALUES ({id}, %1, '%2', %3)")
                          .arg(company)
                          .arg(code)
                          .arg(deleted));
    }
};

// The list is expected to join a code with its hidden product alone. Codes below level 2 come
// without a product, and from level 2 up a product bean is present, even if it is an empty one.
TEST_F(Catalogues, WasteCatalogueHoldsEveryCodeOnceWithItsHiddenProduct)
{
    const int chapter = WasteCode(QStringLiteral("99"), 0);
    const int code = WasteCode(QStringLiteral("99 01 01"), 2, chapter);
    const int codeProduct = Product(code, true);
    const int withoutProduct = WasteCode(QStringLiteral("99 01 02"), 2, chapter);
    const int subCode = WasteCode(QStringLiteral("99 01 01 br"), 3, code);
    // Ordinary products named after codes must not multiply them.
    Product(chapter, false);
    // The second ordinary product matters: a join that took in ordinary products would return the
    // chapter twice, and the duplicate check below would fail.
    Product(chapter, false);
    Product(subCode, false);

    TWasteCodeList codes;
    Dao().GetWasteCodes(codes);
    QSet<int> seen;
    for (const auto &wasteCode : codes) {
        EXPECT_FALSE(seen.contains(wasteCode->Id)) << wasteCode->code.text().toStdString() << " twice";
        seen.insert(wasteCode->Id);
        EXPECT_EQ(wasteCode->product != nullptr, wasteCode->level >= 2) << wasteCode->code.text().toStdString();
    }
    // The database brings its own catalogue, so the codes added here are looked up by id and not
    // by their place in the list.
    EXPECT_GT(codes.size(), 1000u);
    EXPECT_TRUE(seen.contains(chapter));
    // A level 2 code with no hidden product is left out altogether, whereas the level 3 sub-code
    // without one stays in the list.
    EXPECT_FALSE(seen.contains(withoutProduct));
    const auto byId = [&codes](int id) { return BeanWithId(codes, id); };
    ASSERT_TRUE(byId(code) && byId(subCode));
    EXPECT_EQ(byId(code)->product->Id, codeProduct);
    EXPECT_TRUE(byId(code)->product->is_hidden);
    // The product points back to the very bean in the list, not to a second copy of the code.
    EXPECT_EQ(byId(code)->product->wastecode, byId(code));
    // The sub-code has an ordinary product only, so it gets an empty product bean with id 0
    // instead of a null pointer or the ordinary one.
    EXPECT_EQ(byId(subCode)->product->Id, 0);
    EXPECT_EQ(byId(subCode)->parent_id, code);
}

// Decrees are sorted into three lists by type: 1 goes to rd_decrees_1, 2 and 3 go to list_decrees,
// and 0 and 7 go to rd_decrees_2. Type 8 joins the last list when PPU is allowed and type 9 when
// the loss status is allowed.
TEST_F(Catalogues, DecreeListsOfACodeIncludeItsSubCodesAndFollowTheSettings)
{
    const int code = WasteCode(QStringLiteral("99 01 01"), 2);
    Product(code, true);
    const int subCode = WasteCode(QStringLiteral("99 01 01 br"), 3, code);
    const int type1 = Decree(code, 1);
    const int type0 = Decree(code, 0);
    const int type7OfSub = Decree(subCode, 7);
    const int type8 = Decree(code, 8);
    const int type9 = Decree(subCode, 9);
    const int type2 = Decree(code, 2);
    const int type3OfSub = Decree(subCode, 3);
    Decree(WasteCode(QStringLiteral("99 01 03"), 2), 0); // another code's
    // Must follow the inserts, since the codes are fetched from the cached list below.
    ContextServices().LoadWasteCodes();

    const struct
    {
        bool ppu, lossStatus;
        // The expected order is 9, 8, 7, 0. The rows are inserted so that ids fall along with the
        // types here, so this order is descending by either.
        std::vector<int> recovery;
    } cases[] = {
        {false, false, {type7OfSub, type0}},
        {true, false, {type8, type7OfSub, type0}},
        {false, true, {type9, type7OfSub, type0}},
        {true, true, {type9, type8, type7OfSub, type0}},
    };
    for (const auto &c : cases) {
        Dao().SetAllowPpu(c.ppu);
        Dao().SetAllowLossStatus(c.lossStatus);
        // The same cached bean is loaded again in each case, so its lists have to be refilled;
        // appending would leave the decrees of the previous case in them.
        TWasteCode &wasteCode = *CachedWasteCode(code);
        Dao().LoadWasteCodeDecrees(wasteCode);
        EXPECT_EQ(IdsOf(wasteCode.rd_decrees_2), c.recovery) << c.ppu << c.lossStatus;
        EXPECT_EQ(IdsOf(wasteCode.rd_decrees_1), std::vector<int>{type1});
        EXPECT_EQ(IdsOf(wasteCode.list_decrees), (std::vector<int>{type3OfSub, type2}));
        EXPECT_EQ(IdsOf(wasteCode.sub_codes), std::vector<int>{subCode});
        EXPECT_TRUE(wasteCode.Loaded);
    }
    // Inclusion works downwards only: the sub-code gets its own type 3 decree but not the type 2
    // decree of its parent.
    TWasteCode &sub = *CachedWasteCode(subCode);
    Dao().LoadWasteCodeDecrees(sub);
    EXPECT_TRUE(sub.sub_codes.empty());
    EXPECT_EQ(IdsOf(sub.list_decrees), std::vector<int>{type3OfSub});
}

// The ids 4101, 4215 and 3052 belong to rows the database already holds, as nothing is inserted
// here. The lists must be loaded first, because the lookups read the cache.
TEST_F(Catalogues, StartUpDictionariesComeFromTheDatabase)
{
    TContextServices &services = ContextServices();
    services.LoadRecyclingMethods();
    services.LoadDisposalMethods();
    services.LoadZseieCategories();
    services.LoadPlantProcessingTypes();
    services.LoadWasteCodes();
    // R1-R13 and D1-D15 of the act of 2012.
    ASSERT_TRUE(CachedRecyclingMethod(4101) && CachedDisposalMethod(4215));
    EXPECT_EQ(CachedRecyclingMethod(4101)->symbol.text(), QStringLiteral("R1"));
    EXPECT_EQ(CachedDisposalMethod(4215)->symbol.text(), QStringLiteral("D15"));
    EXPECT_NE(CachedWasteCode(3052), nullptr);
    // Each equipment sub-group follows its group and hangs under it.
    ASSERT_FALSE(CachedZseieList().empty());
    for (const auto &zseie : CachedZseieList()) {
        // The parent pointer has to agree with parent_id: a positive id needs a linked bean with
        // that id, and otherwise the pointer stays null.
        if (zseie->parent_id > 0) {
            ASSERT_TRUE(zseie->parent) << zseie->Id;
            EXPECT_EQ(zseie->parent->Id, zseie->parent_id);
        } else {
            EXPECT_EQ(zseie->parent, nullptr);
        }
    }
}

TEST_F(Catalogues, PeriodsAreFoundByName)
{
    EXPECT_EQ(Dao().PeriodIdByName(QStringLiteral("2024")), PeriodId());
    // An unknown name gives 0 here, and GetPeriodByName below answers a bean with id 0, so callers
    // test the id and not the pointer.
    EXPECT_EQ(Dao().PeriodIdByName(QStringLiteral("1999")), 0);
    const TPeriodPtr period = Dao().GetPeriodByName(QStringLiteral("2024"));
    EXPECT_EQ(period->Id, PeriodId());
    EXPECT_EQ(period->period_name.text(), QStringLiteral("2024"));
    EXPECT_EQ(Dao().GetPeriodByName(QStringLiteral("1999"))->Id, 0);
}

TEST_F(Catalogues, ReportPersonsAreStoredPerDepartment)
{
    auto person = std::make_shared<TReportPerson>();
    person->department = Context().CurrentDepartment;
    person->report_name = QStringLiteral("Anna");
    person->report_surname = QStringLiteral("Kowalska");
    person->report_email = QStringLiteral("anna@example.pl");
    // The bean has no id yet, so the save inserts a row and writes the new id back into the bean.
    Dao().SaveReportPerson(person);
    ASSERT_GT(person->Id, 0);

    // An update never moves the person to another department.
    auto moved = std::make_shared<TReportPerson>(*person);
    moved->department = std::make_shared<TDepartment>();
    moved->department->Id = DepartmentRow();
    moved->report_phone = QStringLiteral("123");
    Dao().SaveReportPerson(moved);

    // A second person in the other department proves that the list is filtered by department.
    auto other = std::make_shared<TReportPerson>();
    other->department = moved->department;
    Dao().SaveReportPerson(other);

    TReportPersonList persons;
    Dao().GetReportPersons(DepartmentId, persons);
    ASSERT_EQ(IdsOf(persons), std::vector<int>{person->Id});
    EXPECT_EQ(persons[0]->report_phone.text(), QStringLiteral("123"));
    // Only the id is set beforehand; the load fills in the rest and sets Loaded.
    TReportPerson loaded;
    loaded.Id = person->Id;
    Dao().LoadReportPerson(loaded);
    EXPECT_TRUE(loaded.Loaded);
    EXPECT_EQ(loaded.report_surname.text(), QStringLiteral("Kowalska"));
    EXPECT_EQ(loaded.report_email.text(), QStringLiteral("anna@example.pl"));

    Dao().DeleteReportPerson(*person);
    Dao().GetReportPersons(DepartmentId, persons);
    EXPECT_TRUE(persons.empty());
    // The row stays in the table with its deleted flag set, and just the list stops showing it.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"report_person\" WHERE \"id\"=%1").arg(person->Id)),
              -1);
}

TEST_F(Catalogues, NextContrahentCodeFollowsTheLargestNumericCode)
{
    const int otherCompany = Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\") VALUES ({id}, "
                                                   "'Inna')"));
    TCompany company;
    company.Id = CompanyId;
    // Clears the contractors the database came with, so the largest code is known; with none left,
    // numbering starts at 00001.
    db.Execute(QStringLiteral("DELETE FROM \"contrahent\""));
    EXPECT_EQ(Dao().GetNextContrahentCode(company), QStringLiteral("00001"));

    Contrahent(QStringLiteral("00007"));
    Contrahent(QStringLiteral("12"));
    Contrahent(QStringLiteral("ABC"));
    Contrahent(QStringLiteral("900"), CompanyId, -1);
    Contrahent(QStringLiteral("500"), otherCompany);
    // 00007 and 12 count as the numbers 7 and 12, so the next is 13, padded to five digits. ABC is
    // not a number, 900 is deleted and 500 belongs to another company, so none of them counts.
    EXPECT_EQ(Dao().GetNextContrahentCode(company), QStringLiteral("00013"));
    // Contractors shared by all companies are numbered together.
    db.Execute(QStringLiteral("UPDATE \"settings\" SET \"multi_contrah\" = -1"));
    // With the setting on, the other company's 500 is the largest live code and gives 00501. The
    // deleted 900 still does not count.
    EXPECT_EQ(Dao().GetNextContrahentCode(company), QStringLiteral("00501"));
    Contrahent(QStringLiteral("99999"));
    // Five digits are a minimum width: 99999 + 1 grows to six digits and is not cut.
    EXPECT_EQ(Dao().GetNextContrahentCode(company), QStringLiteral("100000"));
}

TEST_F(Catalogues, APersonNamedByALiveDocumentIsInUse)
{
    const int person = Insert(QStringLiteral("INSERT INTO \"person\" (\"id\") VALUES ({id})"));
    const struct
    {
        const char *name;
        QString insert; // "%1" the person, "%2" the department
        const char *table;
    } uses[] = {
        {"dpu", QStringLiteral("INSERT INTO \"dpu\" (\"id\", \"person_id\", \"department_id\") VALUES ({id}, %1, %2)"),
         "dpu"},
        {"movement",
         QStringLiteral("INSERT INTO \"waste_moving\" (\"id\", \"own_transport_person_id\", "
                        "\"department_id\") VALUES ({id}, %1, %2)"),
         "waste_moving"},
        {"dpo", QStringLiteral("INSERT INTO \"dpo\" (\"id\", \"person_id\", \"department_id\") VALUES ({id}, %1, %2)"),
         "dpo"},
        {"communal report",
         QStringLiteral("INSERT INTO \"communal_report\" (\"id\", \"person_id\", "
                        "\"department_id\") VALUES ({id}, %1, %2)"),
         "communal_report"},
        {"invoice", QStringLiteral("INSERT INTO \"invoice\" (\"id\", \"person_id\") VALUES ({id}, %1)"), "invoice"},
    };
    TPerson contact;
    contact.Id = person;
    // True means that no live document names the person, and false that one does.
    EXPECT_TRUE(Dao().CountPersonUses(contact));
    for (const auto &use : uses) {
        const int department = DepartmentRow();
        // Replaces the markers by text because the invoice statement has no "%2"; a replace that
        // finds nothing leaves it as it is, where a second arg() would lack its marker.
        const int row = Insert(QString(use.insert)
                                   .replace(QStringLiteral("%1"), QString::number(person))
                                   .replace(QStringLiteral("%2"), QString::number(department)));
        EXPECT_FALSE(Dao().CountPersonUses(contact)) << use.name;
        // The invoice row names no department, so it can be released only by its own deleted flag.
        if (QLatin1String(use.table) != QLatin1String("invoice")) {
            db.Execute(QStringLiteral("UPDATE \"department\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(department));
            EXPECT_TRUE(Dao().CountPersonUses(contact)) << use.name << " of a deleted department";
            // Brings the department back, so that the next check depends on the document's own
            // deleted flag. Deleting the document afterwards leaves the person unused for the next
            // case.
            db.Execute(QStringLiteral("UPDATE \"department\" SET \"deleted\"=0 WHERE \"id\"=%1").arg(department));
        }
        db.Execute(
            QStringLiteral("UPDATE \"%1\" SET \"deleted\"=-1 WHERE \"id\"=%2").arg(QLatin1String(use.table)).arg(row));
        EXPECT_TRUE(Dao().CountPersonUses(contact)) << use.name << " deleted";
    }
    // A carrier of a movement names the person through the movement's contractors.
    const int movement = Insert(QStringLiteral("INSERT INTO \"waste_moving\" (\"id\", \"department_id\") VALUES "
                                               "({id}, %1)")
                                    .arg(DepartmentId));
    Insert(QStringLiteral("INSERT INTO \"waste_moving_to_contrahent\" (\"id\", \"waste_moving_id\", \"person_id\") "
                          "VALUES ({id}, %1, %2)")
               .arg(movement)
               .arg(person));
    EXPECT_FALSE(Dao().CountPersonUses(contact));
    // The link row itself is not marked; deleting the movement it belongs to is enough to free the
    // person.
    db.Execute(QStringLiteral("UPDATE \"waste_moving\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(movement));
    EXPECT_TRUE(Dao().CountPersonUses(contact));
}

TEST_F(Catalogues, DepartmentFlagsSeeOnlyLiveRows)
{
    TDepartment department;
    department.Id = DepartmentRow();
    EXPECT_FALSE(Dao().DepartmentHasKep(department));
    EXPECT_FALSE(Dao().DepartmentHasCommuneInfo(department));
    // Inserted as deleted, so the department must still count as having none until the flag is set
    // to 0 below.
    const int kep = Insert(QStringLiteral("INSERT INTO \"kep\" (\"id\", \"department_id\", \"deleted\") VALUES ({id}, "
                                          "%1, -1)")
                               .arg(department.Id));
    Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\") VALUES ({id}, %1)")
               .arg(department.Id));
    EXPECT_FALSE(Dao().DepartmentHasKep(department));
    EXPECT_TRUE(Dao().DepartmentHasCommuneInfo(department));
    db.Execute(QStringLiteral("UPDATE \"kep\" SET \"deleted\"=0 WHERE \"id\"=%1").arg(kep));
    EXPECT_TRUE(Dao().DepartmentHasKep(department));
}

TEST_F(Catalogues, ShredderDataSumsTheShreddedMassPerContractor)
{
    TContrahentList contrahents;
    for (int i = 0; i < 3; ++i) {
        contrahents.push_back(std::make_shared<TContrahent>());
        contrahents.back()->Id = Contrahent(QString::number(i));
    }
    // Supplies the cached contractors from this list, so the results can be compared by pointer.
    // The list is declared first because the loader captures it by reference and must be gone
    // before it.
    TTestLoader<TContrahent> loader(clkContrahents, [&] { return contrahents; });
    const int kep = Insert(QStringLiteral("INSERT INTO \"kep\" (\"id\", \"department_id\", \"period_id\") VALUES "
                                          "({id}, %1, %2)")
                               .arg(DepartmentId)
                               .arg(PeriodId()));
    // The last argument fills four columns at once: type, processing_type, recycling_type and
    // deleted. The default, 8, 0, 3, 0, is the combination that is summed.
    const auto entry = [&](int contrahent, double mass, const QString &kind = QStringLiteral("8, 0, 3, 0")) {
        const int kpo =
            Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"contrahent_id\") VALUES ({id}, %1)").arg(contrahent));
        Insert(QStringLiteral("INSERT INTO \"kep_managed\" (\"id\", \"kep_id\", \"kpo_id\", \"given_mass\", \"type\", "
                              "\"processing_type\", \"recycling_type\", \"deleted\") VALUES ({id}, %1, %2, %3, %4)")
                   .arg(kep)
                   .arg(kpo)
                   .arg(mass)
                   .arg(kind));
    };
    const int first = contrahents[0]->Id, second = contrahents[1]->Id, third = contrahents[2]->Id;
    // The third contractor is entered before the first, so the expected result order cannot come
    // from the order of entry.
    entry(third, 1.5);
    entry(third, 2.25);
    entry(first, 4);
    entry(first, 10, QStringLiteral("8, 0, 3, -1")); // deleted
    entry(first, 10, QStringLiteral("8, 0, 2, 0"));  // another kind of recycling
    entry(first, 10, QStringLiteral("7, 0, 3, 0"));  // another entry type
    entry(second, 0);                                // nothing shredded

    TZKepShredderDataList data;
    Dao().GetZKepShredderData(data);
    // Two rows for three contractors: the second one's mass is 0, so it gets no row.
    ASSERT_EQ(data.size(), 2u);
    // The id is a running number within the result, not the id of a contractor or an entry.
    EXPECT_EQ(data[0]->Id, 1);
    EXPECT_EQ(data[0]->contrahent, contrahents[0]);
    EXPECT_DOUBLE_EQ(data[0]->Mass, 4);
    EXPECT_EQ(data[1]->Id, 2);
    EXPECT_EQ(data[1]->contrahent, contrahents[2]);
    // 1.5 + 2.25 from the two entries of the third contractor.
    EXPECT_DOUBLE_EQ(data[1]->Mass, 3.75);
}

TEST_F(Catalogues, ACarPersonIsAContractorOrTextsNeverBoth)
{
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->Id = Contrahent(QStringLiteral("1"));
    auto person = std::make_shared<TCarPerson>();
    person->car_id = 900001;
    person->lp = 1;
    person->person_type = 1;
    person->name = QStringLiteral("Jan Nowak");
    person->contrahent = contrahent;
    General().StoreCarPerson(person);
    ASSERT_GT(person->Id, 0);
    // In SQL, joining text with a NULL gives NULL, so COALESCE names the empty columns and keeps
    // the whole row readable as one string.
    const auto row = [&] {
        return db.ScalarText(QStringLiteral("SELECT COALESCE(\"name\", 'NULL') || '|' || COALESCE(\"address\", "
                                            "'NULL') || '|' || COALESCE(\"contrahent_id\", 0) || '|' || "
                                            "\"person_type\" || '|' || \"car_id\" FROM \"car_person\" WHERE \"id\"=%1")
                                 .arg(person->Id));
    };
    // The name set on the bean is not stored, because a contractor is set and takes precedence
    // over the texts.
    EXPECT_EQ(row(), QStringLiteral("NULL|NULL|%1|1|900001").arg(contrahent->Id));

    person->contrahent = nullptr;
    person->address = QStringLiteral("Łódź");
    person->person_type = 0; // never changes
    General().StoreCarPerson(person);
    // The name comes back without being set again: the first save left it in the bean and kept it
    // out of the row only. The stored type remains 1 although the bean now says 0.
    EXPECT_EQ(row(), QStringLiteral("Jan Nowak|Łódź|0|1|900001"));

    person->contrahent = contrahent;
    General().StoreCarPerson(person);
    EXPECT_EQ(row(), QStringLiteral("NULL|NULL|%1|1|900001").arg(contrahent->Id));

    // Storing a bean marked Deleted flags the row with -1 and keeps it in the table.
    person->Deleted = true;
    General().StoreCarPerson(person);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"car_person\" WHERE \"id\"=%1").arg(person->Id)), -1);
}

TEST_F(Catalogues, CarrierCardsAreTheCardsOfKindTwoRefilledInPlace)
{
    const auto kpo = [&](int type, int deleted = 0) {
        return Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"period_id\", \"kpo_type\", "
                                     "\"deleted\", \"number\", \"mass\", \"wastecode_id\") VALUES ({id}, %1, %2, %3, "
                                     "%4, 'K/1', 2.5, 3052)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(type)
                          .arg(deleted));
    };
    // One live card of kind 2 among a card of kind 0, one of kind 1 and a deleted one of kind 2,
    // so both the kind and the deleted flag are tested.
    const int carried = kpo(2);
    kpo(0);
    kpo(1);
    kpo(2, -1);
    // Waste codes are loaded before the cards, whose wastecode is checked below to be the cached
    // bean itself.
    ContextServices().LoadWasteCodes();
    ReloadCachedList(clkCarrierKpos);
    ASSERT_EQ(IdsOf(CachedList<TKpo>(clkCarrierKpos)), std::vector<int>{carried});
    // Keeps a pointer to the cached card, to see later whether it is refilled or replaced.
    const TKpoPtr held = CachedList<TKpo>(clkCarrierKpos)[0];
    EXPECT_EQ(held->number.text(), QStringLiteral("K/1"));
    EXPECT_DOUBLE_EQ(held->mass, 2.5);
    EXPECT_EQ(held->wastecode, CachedWasteCode(3052));

    // Changes the row behind the cache's back, so the held bean shows K/1 until the next read.
    db.Execute(QStringLiteral("UPDATE \"kpo\" SET \"number\"='K/2' WHERE \"id\"=%1").arg(carried));
    TKpoList list;
    Dao().GetKposOfType(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    ASSERT_EQ(list.size(), 1u);
    // The list passed in was empty, yet the same bean comes back with the new number. Whoever
    // holds a pointer to the card therefore sees the fresh values.
    EXPECT_EQ(list[0], held);
    EXPECT_EQ(held->number.text(), QStringLiteral("K/2"));
}

} // namespace
