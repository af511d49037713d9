/*
 * Checks how settings, legal acts, offices and water authorities pass between the database and the
 * program's objects. The fixture attaches the data access object to the global settings; the flag
 * tests then write through a setter and read both the raw column and the getter, so two errors
 * that cancel each other out would still show. The list tests check the parsing of legal acts, the
 * order of the lists and the numbering of their entries.
 */
#include "ApplicationSettingsUnit.h"
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "DataDaoImplIBX.h"

namespace {

TEST(SettingFlags, StoredTextsReadAsYesOrNo)
{
    const struct
    {
        const char *text;
        bool yes;
    } cases[] = {{"-1", true},   {"0", false},     {"1", true}, {" -1 ", true},
                 {"True", true}, {"false", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(FlagFromText(QString::fromLatin1(c.text)), c.yes) << c.text;
    // A word outside the accepted ones raises an error instead of reading as no, unlike the empty
    // text in the table above.
    EXPECT_THROW(FlagFromText(QStringLiteral("tak")), EConvertError);
}

class SettingsInDatabase : public BasicsTest
{
protected:
    SettingsInDatabase()
    {
        CreateSettings();
        AttachDataServices(Dao());
        Settings().DatabaseReady = [] { return true; };
    }
    ~SettingsInDatabase() override
    {
        // The settings and the attached services are global, so both are reset here; otherwise the
        // next test would start with this one's values and data access object.
        DetachDataServices();
        CreateSettings();
    }
    // Reads the stored value past the settings and the data access object. The query has no WHERE,
    // so it relies on the table holding a single row.
    qint64 Column(const char *table, const char *column)
    {
        return db.Scalar(QStringLiteral("SELECT \"%2\" FROM \"%1\"").arg(QLatin1String(table), QLatin1String(column)));
    }
};

TEST_F(SettingsInDatabase, FlagsRoundTripThroughTheSettings)
{
    // Pairs each column with its setter and getter. The flag require_login differs from the rest:
    // it lies in version_info and is read back through the data access object.
    const struct
    {
        const char *table, *column;
        std::function<void(bool)> set;
        std::function<bool()> get;
    } flags[] = {
        {"settings", "allow_ppu", [](bool v) { Settings().SetAllowPpu(v); }, [] { return Settings().GetAllowPpu(); }},
        {"settings", "allow_loss_status", [](bool v) { Settings().SetAllowLossStatus(v); },
         [] { return Settings().GetAllowLossStatus(); }},
        {"settings", "allow_evidence_on_kep", [](bool v) { Settings().SetAllowEvidenceOnKep(v); },
         [] { return Settings().GetAllowEvidenceOnKep(); }},
        {"version_info", "require_login", [](bool v) { Settings().SetRequireLogin(v); },
         [this] { return Dao().GetRequireLogin(); }},
    };
    for (const auto &flag : flags) {
        // True comes first, so the second write has to replace a stored -1 with 0; a column or
        // getter stuck at either value fails one of the two passes.
        for (bool value : {true, false}) {
            flag.set(value);
            EXPECT_EQ(Column(flag.table, flag.column), value ? -1 : 0) << flag.column;
            EXPECT_EQ(flag.get(), value) << flag.column;
        }
    }
    // This setting is a number and not a flag, so 2 must come back as 2 and not be folded into -1.
    Settings().SetKeoActivity(2);
    EXPECT_EQ(Column("settings", "keo_activity"), 2);
    EXPECT_EQ(Settings().GetKeoActivity(), 2);
}

TEST_F(SettingsInDatabase, OtherColumnsRoundTripThroughTheDataAccessObject)
{
    Dao().SetPersonPrintType(255);
    EXPECT_EQ(Dao().GetPersonPrintType(), 255);
    Dao().SetTpp(QStringLiteral("kod TPP"));
    Dao().SetTppPath(QStringLiteral("C:\\TPP\\"));
    EXPECT_EQ(Dao().GetTpp(), QStringLiteral("kod TPP"));
    EXPECT_EQ(Dao().GetTppPath(), QStringLiteral("C:\\TPP\\"));
    // Both getters below must return this one stored text.
    Dao().SetVersionInfoData(QStringLiteral("skrót"));
    EXPECT_EQ(Dao().GetVersionInfoData(), QStringLiteral("skrót"));
    EXPECT_EQ(Dao().GetDbProgramVersion(), QStringLiteral("skrót"));
}

TEST_F(SettingsInDatabase, FailedFlagWritePassesTheServersErrorOnUnchanged)
{
    // The constraint admits only 0, so the server refuses the -1 that stands for true. Its name in
    // the message shows that the server's own text came through.
    db.Execute(QStringLiteral("ALTER TABLE \"settings\" ADD CONSTRAINT \"CHK_TEST_PPU\" CHECK (\"allow_ppu\" = 0)"));
    const QString error = ErrorOf([this] { Dao().SetAllowPpu(true); });
    EXPECT_TRUE(error.contains(QLatin1String("CHK_TEST_PPU"))) << error.toStdString();
    EXPECT_FALSE(error.startsWith(QStringLiteral("Błąd zapisu danych"))) << error.toStdString();
    // The refused write must leave no transaction open and the old value in place.
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
    EXPECT_FALSE(Dao().GetAllowPpu());
}

TEST_F(SettingsInDatabase, ProcessingMethodSettingsMakeWasteCodesReadTheirMethodsAgain)
{
    auto code = std::make_shared<TWasteCode>();
    code->Loaded = true;
    CachedWasteCodeList().push_back(code);
    // Loaded is set back to true by hand before the second and third setter, so each check sees
    // the effect of one setter alone. The first two must clear it on the cached code, the third
    // must leave it.
    Settings().SetAllowPpu(true);
    EXPECT_FALSE(code->Loaded);
    code->Loaded = true;
    Settings().SetAllowLossStatus(true);
    EXPECT_FALSE(code->Loaded);
    code->Loaded = true;
    Settings().SetAllowEvidenceOnKep(true);
    EXPECT_TRUE(code->Loaded);
}

// ---------------------------------------------------------------- reference lists

TEST(LegalActs, LinesAreReadFieldByField)
{
    // The fields are id, parent, level, title and link, parted by semicolons. An empty parent
    // reads as 0, and a line may end in CRLF or LF. Id 1 occurs twice, so ids in this list need
    // not be unique.
    const TLegalActList acts = ParseLegalActs(QStringLiteral("1;;0;Ustawa o odpadach;https://a/1\r\n"
                                                             "1;;0;Pokaż rozporządzenia;\n"
                                                             "11;1;1;Rozporządzenie;https://a/11\n"));
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0]->Id, 1);
    EXPECT_EQ(acts[0]->parent_id, 0);
    EXPECT_EQ(acts[0]->link, QStringLiteral("https://a/1"));
    EXPECT_TRUE(acts[1]->link.isEmpty());
    EXPECT_EQ(acts[2]->parent_id, 1);
    EXPECT_EQ(acts[2]->level, 1);
    EXPECT_EQ(acts[2]->title.text(), QStringLiteral("Rozporządzenie"));
    // A title of 300 characters is cut to 255 without an error.
    EXPECT_EQ(
        ParseLegalActs(QStringLiteral("1;;0;") + QString(300, QLatin1Char('x')) + QStringLiteral(";"))[0]->title.size(),
        255);
    // In turn: no semicolon after the title, then letters in place of the id, the parent and the
    // level. An empty link is allowed, but its separator is not optional.
    for (const char *bad : {"1;;0;bez odnośnika", "x;;0;Tytuł;", "1;y;0;Tytuł;", "1;;z;Tytuł;"})
        EXPECT_THROW(ParseLegalActs(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST_F(SettingsInDatabase, BuiltInLegalActsFormATreeOfActsAndTheirRegulations)
{
    TLegalActList acts;
    Dao().GetLegalActs(acts);
    ASSERT_FALSE(acts.empty());
    EXPECT_EQ(acts.front()->level, 0);
    // Regulations must follow their act directly in the list, so the last id seen at level 0 is
    // the parent each of them has to name.
    int lastAct = 0;
    for (const auto &act : acts) {
        if (act->level == 0) {
            lastAct = act->Id;
        } else {
            EXPECT_EQ(act->level, 1) << act->title.text().toStdString();
            EXPECT_EQ(act->parent_id, lastAct) << act->title.text().toStdString();
        }
        // Entries with this title may come without a link, as in the parser test above, so they
        // are left out of the address check.
        if (act->title != QStringLiteral("Pokaż rozporządzenia")) {
            EXPECT_TRUE(act->link.startsWith(QStringLiteral("https://isap.sejm.gov.pl/"))) << act->link.toStdString();
        }
    }
}

TEST_F(SettingsInDatabase, OfficesComeByVoivodshipAndAuthoritiesKeepTheirNumberApart)
{
    Dao().GetVoivodships(CachedVoivodshipList());
    TAddressList offices;
    Dao().GetAddressList(offices);
    ASSERT_FALSE(offices.empty());
    for (std::size_t i = 0; i < offices.size(); ++i) {
        // Stops the test here because the comparison below dereferences the voivodship of both
        // neighbours.
        ASSERT_TRUE(offices[i]->voivodship) << offices[i]->name.toStdString();
        if (i > 0) {
            EXPECT_LE(CompareTextNoCase(offices[i - 1]->voivodship->name, offices[i]->voivodship->name), 0);
        }
    }

    Insert(QStringLiteral("INSERT INTO \"fee_rzgw\" (\"id\", \"name\") VALUES ({id}, 'RZGW Testowy')"));
    TFeeRzgwList authorities;
    Dao().GetFeeRzgwList(authorities);
    const auto it = std::find_if(authorities.begin(), authorities.end(),
                                 [](const TFeeRzgwPtr &a) { return a->name == QStringLiteral("RZGW Testowy"); });
    ASSERT_NE(it, authorities.end());
    // The key of the inserted row arrives in rzgw_id, from 500000 up, while Id stays 0, so the two
    // numbers cannot be used for one another.
    EXPECT_GE((*it)->rzgw_id, 500000);
    EXPECT_EQ((*it)->Id, 0);
}

} // namespace
