/*
 * Checks how dictionary data moves between database rows, cached lists and the beans callers hold.
 * Some tests insert rows and read them through the data access object; others put a counting
 * loader behind a cached list, so that each reload can be seen. A lookup is judged by the bean it
 * answers, often by pointer identity, and by the reloads it caused. The order of steps matters
 * within a test: a row or bean added after a reload is unknown to the cache until the next one.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"

namespace {

// Gives each test one poviat in voivodship 3 and one commune in that poviat, both inserted anew,
// so lookups can go down all three levels.
class Dictionaries : public BasicsTest
{
protected:
    static constexpr int Mazowieckie = 3;

    Dictionaries()
    {
        // Voivodship() answers from the cached list, so the list has to be filled before a test
        // asks for it.
        Dao().GetVoivodships(CachedVoivodshipList());
        poviat = Insert(QStringLiteral("INSERT INTO \"adm_poviat\" (\"id\", \"name\", \"voivodship_id\") VALUES "
                                       "({id}, 'Powiat testowy', 3)"));
        // The commune row needs the poviat's id, so it is inserted second; {id} is left in the
        // text for Insert, which returns the id it used.
        commune = Insert(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\", \"teryt\", "
                                        "\"kind\") VALUES ({id}, 'Gmina testowa', %1, '1499012', 2)")

                             .arg(poviat));
    }

    // Repeated calls answer from the cached list, so what a lookup loads into the bean is visible
    // through it later.
    TVoivodshipPtr Voivodship() { return CachedVoivodship(Mazowieckie); }

    int poviat = 0;
    int commune = 0;
};

TEST_F(Dictionaries, PoviatsAndCommunesAreReadOnceOnFirstUse)
{
    const TVoivodshipPtr voivodship = Voivodship();
    ASSERT_TRUE(voivodship);
    // These two checks have to come before the first lookup, which fills the list and sets Loaded.
    EXPECT_FALSE(voivodship->Loaded);
    EXPECT_TRUE(voivodship->poviats.empty());

    const TPoviatPtr found = Dao().LookupPoviatOfVoivodship(poviat, voivodship);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name.text(), QStringLiteral("Powiat testowy"));
    EXPECT_TRUE(voivodship->Loaded);
    // The commune is looked for in the poviat bean just found, not in the whole commune table.
    const TCommunePtr gmina = Dao().LookupCommuneOfPoviat(commune, found);
    ASSERT_TRUE(gmina);
    EXPECT_EQ(gmina->teryt.text(), QStringLiteral("1499012"));
    EXPECT_EQ(gmina->kind, 2);

    // Read lists stay: a poviat added afterwards is not read again.
    const int later = Insert(QStringLiteral("INSERT INTO \"adm_poviat\" (\"id\", \"name\", \"voivodship_id\") VALUES "
                                            "({id}, 'Powiat późniejszy', 3)"));
    EXPECT_FALSE(Dao().LookupPoviatOfVoivodship(later, voivodship));
    // The same bean is answered, not an equal copy, so pointers held by callers stay valid for
    // comparison.
    EXPECT_EQ(Dao().LookupPoviatOfVoivodship(poviat, voivodship), found);

    // Without a parent there is no list to search, and the answer is null even for an id that
    // exists.
    EXPECT_FALSE(Dao().LookupPoviatOfVoivodship(poviat, nullptr));
    EXPECT_FALSE(Dao().LookupCommuneOfPoviat(commune, nullptr));
}

// A contractor missing from the cache costs one reload, after which the answer is final for that
// call. Id 0 stands for no contractor and costs none.
TEST_F(Dictionaries, CachedListLookupsReloadOnceOnAMiss)
{
    // What the "database" holds; the cache holds what the last reload read.
    TContrahentList stored;
    const auto contrahent = [](int id, int externalId = 0) {
        auto bean = std::make_shared<TContrahent>();
        bean->Id = id;
        bean->external_id = externalId;
        return bean;
    };
    stored.push_back(contrahent(700001, 41));
    // The lambda captures the list by reference, so a contractor pushed into it later is found by
    // the next reload.
    TTestLoader<TContrahent> loader(clkContrahents, [&] { return stored; });
    ReloadCachedList(clkContrahents);
    // Another workstation adds a contractor after the reload.
    stored.push_back(contrahent(700002, 42));

    TDataDaoImplIBX &general = *Dao().General();
    const struct
    {
        const char *what;
        std::function<TContrahentPtr()> lookup;
        int expectedId; // 0: none
        // How many loader calls this one lookup may cause.
        int reloads;
    } cases[] = {
        {"cached", [&] { return general.LookupContrahent(700001); }, 700001, 0},
        {"added elsewhere", [&] { return general.LookupContrahent(700002); }, 700002, 1},
        {"nowhere", [&] { return general.LookupContrahent(799999); }, 0, 1},
        {"nowhere again", [&] { return general.LookupContrahent(799999); }, 0, 1},
        {"id 0", [&] { return general.LookupContrahent(0); }, 0, 0},
        {"external id", [&] { return general.LookupContrahentByExternalId(41, true); }, 700001, 0},
        {"external id missing, no reload", [&] { return general.LookupContrahentByExternalId(43, false); }, 0, 0},
        {"external id missing", [&] { return general.LookupContrahentByExternalId(43, true); }, 0, 1},
    };
    // The cases share one cache and run in order. "added elsewhere" misses 700002, reloads once
    // and finds it; "nowhere again" reloads a second time because a miss is not remembered.
    for (const auto &c : cases) {
        // Only the difference counts, since the loader has already been called by the first reload
        // and by earlier cases.
        const int before = loader.Calls();
        const TContrahentPtr found = c.lookup();
        EXPECT_EQ(found ? found->Id : 0, c.expectedId) << c.what;
        EXPECT_EQ(loader.Calls() - before, c.reloads) << c.what;
    }
}

// Unlike a contractor, an unknown part number gives a usable bean instead of null, but only after
// one reload has failed to find it.
TEST_F(Dictionaries, LookupOfAPartNumberThatIsNowhereAnswersANewBeanWithItsId)
{
    TTestLoader<TPartNr> loader(clkPartNrs, [] { return TPartNrList{}; });
    const TPartNrPtr partNr = Dao().General()->LookupPartNr(710001);
    ASSERT_TRUE(partNr);
    EXPECT_EQ(partNr->Id, 710001);
    EXPECT_EQ(loader.Calls(), 1);
    // The new bean belongs to the caller alone and is not added to the cached list.
    EXPECT_TRUE(CachedList<TPartNr>(clkPartNrs).empty());
    EXPECT_FALSE(Dao().General()->LookupPartNr(0));
}

TEST_F(Dictionaries, DecreeReloadRefillsTheCachedBeansInPlace)
{
    AttachDataServices(Dao());
    const int decree = Insert(QStringLiteral("INSERT INTO \"decree\" (\"id\", \"lp\", \"description\", "
                                             "\"decree_type\", \"wastecode_id\") VALUES ({id}, '1.', 'Pierwszy', 8, "
                                             "999999)"));
    const TDecreePtr held = Dao().LookupDecree(decree);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->decree_type, 8);
    EXPECT_EQ(held->wastecode_id, 0); // no such waste code
    // The row is changed by plain SQL behind the cache, so the held bean can get the new text only
    // from the reload.
    db.Execute(QStringLiteral("UPDATE \"decree\" SET \"description\"='Zmieniony' WHERE \"id\"=%1").arg(decree));
    ReloadCachedList(clkDecrees);
    // The reload keeps the bean and overwrites its fields; a list of fresh beans would leave
    // holders of the old pointer with stale text.
    EXPECT_EQ(Dao().LookupDecree(decree), held);
    EXPECT_EQ(held->description.text(), QStringLiteral("Zmieniony"));
}

TEST_F(Dictionaries, EntriesAreStoredAndDeletedWithTheirContractorLinks)
{
    const int dictionaryId = Insert(QStringLiteral("INSERT INTO \"dictionary\" (\"id\", \"name\", \"label\") VALUES "
                                                   "({id}, 'contrahent_type', 'Rodzaje kontrahentów')"));
    TDictionaryPtr dictionary = Dao().GetDictionary(QStringLiteral("contrahent_type"));
    EXPECT_EQ(dictionary->Id, dictionaryId);
    EXPECT_EQ(dictionary->label.text(), QStringLiteral("Rodzaje kontrahentów"));
    EXPECT_TRUE(dictionary->elements.empty());

    // This entry keeps its default id while the other gets -2; both are inserted and receive a
    // positive id from the save.
    auto kept = std::make_shared<TDictionaryElement>();
    kept->dictionary_id = dictionaryId;
    kept->content = QStringLiteral("Odbiorca");
    auto removed = std::make_shared<TDictionaryElement>();
    removed->Id = -2; // new in the screen's list
    removed->dictionary_id = dictionaryId;
    removed->content = QStringLiteral("Dostawca");
    Dao().SaveDictionaryElement(kept);
    Dao().SaveDictionaryElement(removed);
    ASSERT_GT(kept->Id, 0);
    ASSERT_GT(removed->Id, 0);
    // With a positive id the save updates the row, so the dictionary later shows one entry with
    // the longer text, not two.
    kept->content = QStringLiteral("Odbiorca odpadów");
    Dao().SaveDictionaryElement(kept);

    // Both entries get a link to the same contractor, to show that the delete removes only the
    // links of its own entry.
    for (int element : {kept->Id, removed->Id})
        db.Execute(QStringLiteral("INSERT INTO \"contrah_to_dict_elem\" (\"contrahent_id\", "
                                  "\"dictionary_element_id\") VALUES (720001, %1)")
                       .arg(element));
    Dao().DeleteDictionaryElement(removed->Id);

    dictionary = Dao().GetDictionary(QStringLiteral("contrahent_type"));
    ASSERT_EQ(dictionary->elements.size(), 1u);
    EXPECT_EQ(dictionary->elements[0]->content.text(), QStringLiteral("Odbiorca odpadów"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"contrah_to_dict_elem\" WHERE "
                                       "\"dictionary_element_id\"=%1")
                            .arg(removed->Id)),
              0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"contrah_to_dict_elem\" WHERE "
                                       "\"dictionary_element_id\"=%1")
                            .arg(kept->Id)),
              1);

    // An entry deleted meanwhile is not silently "saved".
    EXPECT_EQ(ErrorOf([&] { Dao().SaveDictionaryElement(removed); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));

    // An unknown name gives an empty dictionary with id 0, not null, so callers tell it by the id.
    const TDictionaryPtr none = Dao().GetDictionary(QStringLiteral("brak"));
    EXPECT_EQ(none->Id, 0);
    EXPECT_TRUE(none->name.isEmpty());
    EXPECT_TRUE(none->elements.empty());
}

TEST_F(Dictionaries, CommuneOfCommuneSettingsIsFoundInTheDepartmentsThenInTheCompanys)
{
    const int second = Insert(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES "
                                             "({id}, 'Gmina druga', %1)")
                                  .arg(poviat));
    // The communes hang on the poviat bean, so it is looked up first; the commune taken from it is
    // the very bean expected back below.
    const TPoviatPtr powiat = Dao().LookupPoviatOfVoivodship(poviat, Voivodship());
    const TCommunePtr own = Dao().LookupCommuneOfPoviat(commune, powiat);
    auto info = std::make_shared<TCommuneInfo>();
    info->Id = 730001;
    info->commune = own;
    // The loader answers the same single entry each time, so no reload can bring in the second
    // commune and it has to come from the database.
    TTestLoader<TCommuneInfo> loader(clkCommuneInfos, [&] { return TCommuneInfoList{info}; });
    ReloadCachedList(clkCommuneInfos);

    // Another department of the company serves a second commune this year.
    const int otherDepartment = Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", "
                                                      "\"name\", \"deleted\") VALUES ({id}, %1, 'Drugi', 0)")

                                           .arg(CompanyId));
    // The row carries the current period and the other department of the same company, which is
    // what makes the second commune reachable.
    Insert(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"department_id\", \"period_id\", "
                          "\"voivodship_id\", \"poviat_id\", \"commune_id\", \"deleted\") VALUES ({id}, %1, %2, 3, %3, "
                          "%4, 0)")

               .arg(otherDepartment)
               .arg(Context().CurrentPeriod->Id)
               .arg(poviat)
               .arg(second));

    // Found in the cached list, so the count stays at the 1 of the explicit reload.
    EXPECT_EQ(Dao().LookupCommuneOfCommuneInfos(commune), own);
    EXPECT_EQ(loader.Calls(), 1);
    // The cached list misses, one reload raises the count to 2 and misses again, then the other
    // department's row gives the commune.
    const TCommunePtr found = Dao().LookupCommuneOfCommuneInfos(second);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name.text(), QStringLiteral("Gmina druga"));
    EXPECT_EQ(loader.Calls(), 2);
    // Neither id 0 nor an id without a row gives a commune; the answer is null, not an empty bean.
    EXPECT_FALSE(Dao().LookupCommuneOfCommuneInfos(0));
    EXPECT_FALSE(Dao().LookupCommuneOfCommuneInfos(799999));
}

} // namespace
