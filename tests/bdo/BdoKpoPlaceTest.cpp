/*
 * Tests the look-up that InstallKpoPlaceLookup puts behind KpoPlaceByTerytHook by comparing its
 * answers with direct SQL on a test database. The voivodships are cached first, because the place
 * must point to the cached object itself. Asking twice must give the same commune and poviat
 * objects.
 */
#include "BdoKpoDTOUnit.h"
#include "BdoKpoPlaceUnit.h"
#include "BeansDictionaries.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace {

// The look-up the program installs, on the upgraded database with its
// administrative register.
class KpoPlaceLookup : public ::testing::Test
{
protected:
    KpoPlaceLookup()
    {
        // The lists are global and may still hold objects from another test.
        ClearCachedLists();
        db.Dao().GetVoivodships(CachedVoivodshipList());
        InstallKpoPlaceLookup();
    }
    ~KpoPlaceLookup() override
    {
        // The hook goes first, while the database is still there; db is destroyed after this body
        // has run.
        KpoPlaceByTerytHook() = [](const QString &) { return TKpoPlace(); };
        DetachDataServices();
        ClearCachedLists();
    }

    TTestDb db{TDbMode::Embedded};
};

TEST_F(KpoPlaceLookup, ACodeGivesItsCommuneWithThePoviatAndVoivodship)
{
    // Takes the code from the register itself, so no particular commune is assumed.
    const QString teryt = db.ScalarText(QStringLiteral(
        "SELECT FIRST 1 c.\"teryt\" FROM \"adm_commune\" c WHERE c.\"teryt\"<>'' ORDER BY c.\"id\" DESC"));
    ASSERT_FALSE(teryt.isEmpty());
    const auto where = QStringLiteral(" FROM \"adm_commune\" c JOIN \"adm_poviat\" p ON p.\"id\"=c.\"poviat_id\" "
                                      "WHERE c.\"teryt\"='%1'")
                           .arg(teryt);
    const TKpoPlace place = KpoPlaceByTerytHook()(teryt);
    ASSERT_NE(place.commune, nullptr);
    ASSERT_NE(place.poviat, nullptr);
    EXPECT_EQ(place.commune->teryt.text(), teryt);
    EXPECT_EQ(place.commune->Id, db.Scalar(QStringLiteral("SELECT c.\"id\"") + where));
    EXPECT_EQ(place.poviat->Id, db.Scalar(QStringLiteral("SELECT p.\"id\"") + where));
    // The object's name is expected to hold at most 30 characters.
    EXPECT_EQ(place.poviat->name.text(), db.ScalarText(QStringLiteral("SELECT p.\"name\"") + where).left(30));
    ASSERT_NE(place.voivodship, nullptr);
    EXPECT_EQ(place.voivodship, CachedVoivodship(int(db.Scalar(QStringLiteral("SELECT p.\"voivodship_id\"") + where))));

    // kept: the same objects again
    const TKpoPlace again = KpoPlaceByTerytHook()(teryt);
    EXPECT_EQ(again.commune, place.commune);
    EXPECT_EQ(again.poviat, place.poviat);

    // An empty code and an unknown one give an empty place, not an error.
    for (const QString &unknown : {QString(), QStringLiteral("9999999")}) {
        const TKpoPlace none = KpoPlaceByTerytHook()(unknown);
        EXPECT_EQ(none.commune, nullptr);
        EXPECT_EQ(none.poviat, nullptr);
        EXPECT_EQ(none.voivodship, nullptr);
    }
}

} // namespace
