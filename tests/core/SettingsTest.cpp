/*
 * Checks TSettings against real INI files: reading with defaults, saving, file permissions,
 * passwords, and the settings kept in a database. Most tests go through Load, which writes the
 * given text, creates settings and runs Initialize; passing saved bytes back to Load shows what
 * the next start would read. Where passwords go depends on the globally installed keeper factory,
 * which SetUp, UseKeyring and TearDown replace. WeightKind decides whether a save writes the
 * Jonkar keys, the GS keys or neither.
 */
#include "ApplicationSettingsUnit.h"
#include "IniFile.h"
#include "SecretStore.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>

namespace {

class TFakeStore : public IDbSettingsStore
{
public:
    // Counts calls of GetKeoActivityMode and GetRequireLogin only, so a test can prove that the
    // database was not asked.
    int reads = 0;
    bool requireLogin = true;
    // Differs from the 0 that settings answer while the database is not ready, so the two cannot
    // be confused.
    int keoActivity = 3;
    int GetKeoActivityMode() override
    {
        ++reads;
        return keoActivity;
    }
    void SetKeoActivityMode(int mode) override { keoActivity = mode; }
    bool GetRequireLogin() override
    {
        ++reads;
        return requireLogin;
    }
    void SetRequireLogin(bool value) override { requireLogin = value; }
    bool GetAllowPpu() override { return true; }
    void SetAllowPpu(bool) override {}
    bool GetAllowLossStatus() override { return true; }
    void SetAllowLossStatus(bool) override {}
    bool GetAllowEvidenceOnKep() override { return true; }
    void SetAllowEvidenceOnKep(bool) override {}
};

// A keyring in memory that answers while it is running.
class TFakeKeyring : public ISecretKeeper
{
public:
    // Static, because the factory makes a new keyring object each time it is called and the
    // entries have to survive from one Load to the next. TearDown clears them so that nothing
    // leaks into another test.
    static QHash<QString, QString> &Entries()
    {
        static QHash<QString, QString> entries;
        return entries;
    }
    explicit TFakeKeyring(bool running) : m_running(running) {}
    QString Name() const override { return QStringLiteral("pęk kluczy testu"); }
    bool Store(const QString &scope, const QString &name, const QString &secret) override
    {
        if (m_running)
            Entries().insert(scope + name, secret);
        // False tells the caller that nothing was kept, so it has to put the secret elsewhere.
        return m_running;
    }
    std::optional<QString> Lookup(const QString &scope, const QString &name) override
    {
        if (!m_running || !Entries().contains(scope + name))
            return std::nullopt;
        return Entries().value(scope + name);
    }

private:
    bool m_running;
};

class SettingsTest : public ::testing::Test
{
protected:
    // No test reaches the desktop's keyring: without a keeper of their own
    // the passwords are sealed with the data folder's key file.
    void SetUp() override
    {
        SetSecretKeeperFactory([] { return std::unique_ptr<ISecretKeeper>(); });
    }
    void TearDown() override
    {
        // The factory is global and would otherwise stay in force after this fixture is gone.
        SetSecretKeeperFactory({});
        TFakeKeyring::Entries().clear();
    }
    static void UseKeyring(bool running)
    {
        // The flag is captured by value, so later keyrings get the state given here. Tests call
        // this before the Load that is meant to see the change.
        SetSecretKeeperFactory([running] { return std::make_unique<TFakeKeyring>(running); });
    }

    // Replaces only tavorin.ini. The key file and the log stay in the folder, so text sealed by an
    // earlier save can still be opened. No test goes on using a reference from an earlier call.
    TSettings &Load(const QByteArray &ini)
    {
        folder.WriteFile(QStringLiteral("tavorin.ini"), ini);
        TSettings &settings = CreateSettings();
        // Must be set before Initialize, which looks for tavorin.ini in this folder.
        settings.DataFolder = folder.Path();
        settings.Initialize();
        return settings;
    }

    TTestFolder folder;
};

} // namespace

TEST_F(SettingsTest, FileWithoutOptionsGivesTheDefaults)
{
    const TSettings &s = Load("[DB]\r\nPath=/srv/odpady.fdb\r\nPort=3050\r\n");
    EXPECT_EQ(s.Path, "/srv/odpady.fdb");
    EXPECT_EQ(s.Port, "3050");
    // These options are on when their key is absent, so a missing key must not be read as 0.
    EXPECT_TRUE(s.KpoOrgNumber && s.DpoHighPrecision && s.KpoHideDpu && s.ShowPszokOnZZ && s.ShowTutorialN);
    EXPECT_FALSE(s.MultiKeo || s.KpoZeroMass || s.CloseOnSave || s.ShowZvkExport || s.LogBdoLimit);
    EXPECT_EQ(s.WeightDBInstance, "Default");
    EXPECT_EQ(s.WeightTimerIntervalSecond, 5);
    EXPECT_EQ(s.LimitProduced, 90);
    EXPECT_EQ(s.Width, 600);
    EXPECT_EQ(s.Theme, 2);
    EXPECT_EQ(s.Dpi, 96);
}

TEST_F(SettingsTest, ValuesAreReadByType)
{
    // MultiKeo, KpoOrgNumber and LimitProduced are given values that differ from their defaults
    // (off, on and 90), so a match proves the file was read.
    const TSettings &s = Load("[Options]\r\nMultiKeo=1\r\nKpoOrgNumber=0\r\nKpoPrintType=2\r\nLimitX=3\r\n"
                              "WeightTimerIntervalSecond=abc\r\nShowPszokOnZZ=yes\r\n"
                              "[Alerts]\r\nLimitProduced=75\r\n[MyTheme]\r\nName=plum\r\n");
    EXPECT_TRUE(s.MultiKeo);
    EXPECT_FALSE(s.KpoOrgNumber);
    EXPECT_EQ(s.KpoPrintType, 2);
    EXPECT_EQ(s.WeightTimerIntervalSecond, 5) << "not a number reads as the default";
    EXPECT_TRUE(s.ShowPszokOnZZ) << "not a number reads as the default";
    EXPECT_EQ(s.LimitProduced, 75);
    EXPECT_EQ(s.Theme, 4);
}

TEST(SettingsThemes, NamesAreComparedExactly)
{
    // "Grey" differs from "grey" only in case and gives 2, the same number as the empty name.
    // Several names share a number: "grey" and "mac" are both 0.
    const std::pair<const char *, int> cases[] = {
        {"grey", 0},  {"Grey", 2},      {"mac", 0},  {"bright_grey", 1}, {"ocean", 2}, {"blue", 2},
        {"faceb", 2}, {"raspberry", 3}, {"plum", 4}, {"autumn", 5},      {"", 2},
    };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(TSettings::ThemeNumber(QString::fromLatin1(name)), number) << name;
}

TEST_F(SettingsTest, SaveWritesDialogKeysAndKeepsTheRest)
{
    // Each section starts with a value of its own, so the checks can tell a key that was
    // overwritten from one that was left alone.
    TSettings &s = Load("[DB]\r\nPath=old\r\n[Jonkar]\r\nJonkarHost=j1\r\n[GS]\r\nGSHost=g1\r\n"
                        "[Proxy]\r\nCustomProxyUrl=http://p\r\n[Placement]\r\nTop=7\r\n[Own]\r\nKeep=me\r\n");
    s.Path = QStringLiteral("C:/nowa ścieżka/odpady.fdb");
    s.MultiKeo = true;
    s.JonkarHost = QStringLiteral("changed");
    s.GSHost = QStringLiteral("changed");
    s.CustomProxyUrl = QStringLiteral("changed");
    s.Top = 99;
    // With 0 neither the Jonkar nor the GS keys are written, although both hosts were changed in
    // memory.
    s.WeightKind = 0;
    s.SaveSettings();

    TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_EQ(ini.ReadString("DB", "Path", {}), QStringLiteral("C:/nowa ścieżka/odpady.fdb"));
    EXPECT_EQ(ini.ReadString("Options", "MultiKeo", {}), "1");
    // The key was not in the file; the save adds it with its default, on, written as "1".
    EXPECT_EQ(ini.ReadString("Options", "KpoOrgNumber", {}), "1");
    EXPECT_EQ(ini.ReadString("Jonkar", "JonkarHost", {}), "j1");
    EXPECT_EQ(ini.ReadString("GS", "GSHost", {}), "g1");
    // The proxy address and the window placement were changed in memory too, but SaveSettings does
    // not write them.
    EXPECT_EQ(ini.ReadString("Proxy", "CustomProxyUrl", {}), "http://p");
    EXPECT_EQ(ini.ReadString("Placement", "Top", {}), "7");
    // A key the program does not know survives the save.
    EXPECT_EQ(ini.ReadString("Own", "Keep", {}), "me");
    EXPECT_FALSE(ini.ValueExists("Options", "ShowArchiveMenu"));

    // The object still holds the changed hosts. With 3 the save writes the GS keys, so GSHost
    // changes now while JonkarHost stays "j1".
    s.WeightKind = 3;
    s.SaveSettings();
    TIniFile again(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_EQ(again.ReadString("GS", "GSHost", {}), "changed");
    EXPECT_EQ(again.ReadString("Jonkar", "JonkarHost", {}), "j1");
}

TEST_F(SettingsTest, NewSettingsFileIsPrivateAndNothingIsWrittenWithoutDataFolder)
{
    // Initialize is not called and the folder holds no INI file, so the save has to create it.
    TSettings &s = CreateSettings();
    s.DataFolder = folder.Path();
    s.Password = QStringLiteral("sekret");
    s.SaveSettings();
    const QFileInfo file(folder.Path(QStringLiteral("tavorin.ini")));
    ASSERT_TRUE(file.exists());
    // The mask covers the rights of group and others; both must be without access from the start.
    EXPECT_EQ(file.permissions() & 0x0077, 0);

    // Has a program folder but no data folder. The save must not fall back to the program folder
    // or to the working folder.
    TSettings &none = CreateSettings();
    none.ProgramFolder = folder.Path(QStringLiteral("program/"));
    none.SaveSettings();
    EXPECT_FALSE(QFileInfo::exists(folder.Path(QStringLiteral("program/tavorin.ini"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("tavorin.ini")));
}

TEST_F(SettingsTest, SettingsFileReadableByOthersIsMadePrivateAtTheNextStart)
{
    const QByteArray content = "[DB]\r\nPassword=sekret\r\n";
    const QString file = folder.WriteFile(QStringLiteral("tavorin.ini"), content);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);

    Load(content); // no value changes, nothing to write
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << "readable by others";
    // 0x6000 is ReadOwner (0x4000) together with WriteOwner (0x2000); removing those as well would
    // lock the program out of its own file.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x6000, 0x6000) << "the owner keeps reading and writing";
    // A clear DB password is left in place by reading alone and changes only at a save, unlike
    // BdoFallbackClientSecret, which is sealed when it is read.
    EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.ini")), content);
}

TEST_F(SettingsTest, SaveWritesNoPasswordInTheClearAndReadsItBack)
{
    TSettings &s = Load("[DB]\r\nPath=/srv/odpady.fdb\r\n");
    s.Password = QStringLiteral("db-sekret");
    s.JonkarPassword = QStringLiteral("jonkar-sekret");
    s.GSPassword = QStringLiteral("gs-sekret");
    // One save writes one weighing system's keys, so it takes two saves, with 1 and then 3, to get
    // all three passwords into the file.
    s.WeightKind = 1; // the Jonkar keys
    s.SaveSettings();
    s.WeightKind = 3; // the GS keys
    s.SaveSettings();

    const QByteArray file = folder.ReadFile(QStringLiteral("tavorin.ini"));
    const QByteArray log = folder.ReadFile(QStringLiteral("tavorin.log"));
    for (const char *secret : {"db-sekret", "jonkar-sekret", "gs-sekret"}) {
        EXPECT_FALSE(file.contains(secret)) << secret << " in\n" << file.toStdString();
        // Base64 would hide a password from the plain search above without protecting it.
        EXPECT_FALSE(file.contains(QByteArray(secret).toBase64())) << secret;
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
    const TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    for (const auto &[section, key] : {std::pair{"DB", "Password"}, {"Jonkar", "JonkarPassword"}, {"GS", "GSPassword"}})
        EXPECT_TRUE(ini.ReadString(section, key, {}).startsWith(QLatin1String("sealed:1:"))) << key;
    // The log names the place where the passwords were kept, here the key file, and not the
    // passwords.
    EXPECT_TRUE(log.contains("Hasła ustawień zapisane w: plik klucza")) << log.toStdString();

    // Works because tavorin.key is still in the folder beside the rewritten INI file.
    const TSettings &again = Load(file);
    EXPECT_EQ(again.Password, "db-sekret");
    EXPECT_EQ(again.JonkarPassword, "jonkar-sekret");
    EXPECT_EQ(again.GSPassword, "gs-sekret");
    EXPECT_EQ(again.Path, "/srv/odpady.fdb");

    // The settings file alone (copied without the key file) tells nothing.
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("tavorin.key"))));
    // Loading still succeeds without the key; the three passwords simply come back empty.
    const TSettings &alone = Load(file);
    EXPECT_TRUE(alone.Password.isEmpty() && alone.JonkarPassword.isEmpty() && alone.GSPassword.isEmpty());
}

TEST_F(SettingsTest, OldClearPasswordsAreReadAndProtectedAtTheNextSave)
{
    const QByteArray old = "[DB]\r\nPassword=masterkey\r\n[Jonkar]\r\nJonkarPassword=j-haslo\r\n"
                           "[GS]\r\nGSPassword=gs-haslo\r\n";
    // Values without a known prefix are taken as the passwords themselves, so older files keep
    // working.
    TSettings &s = Load(old);
    EXPECT_EQ(s.Password, "masterkey");
    EXPECT_EQ(s.JonkarPassword, "j-haslo");
    EXPECT_EQ(s.GSPassword, "gs-haslo");

    // This save seals the DB and GS passwords. The Jonkar one stays in the clear until a save with
    // WeightKind 1.
    s.WeightKind = 3;
    s.SaveSettings();
    const QByteArray file = folder.ReadFile(QStringLiteral("tavorin.ini"));
    EXPECT_FALSE(file.contains("masterkey"));
    EXPECT_FALSE(file.contains("gs-haslo"));
    EXPECT_TRUE(file.contains("j-haslo")) << "the Jonkar keys are not written while GS is in use";

    // The file now mixes sealed and clear values, and one load has to read both kinds.
    const TSettings &again = Load(file);
    EXPECT_EQ(again.Password, "masterkey");
    EXPECT_EQ(again.JonkarPassword, "j-haslo");
    EXPECT_EQ(again.GSPassword, "gs-haslo");
}

TEST_F(SettingsTest, AFallbackClientSecretTypedInTheClearIsSealedInTheFileWhenRead)
{
    // Typed by hand (the program never writes the key); the other lines stay as they were.
    const QByteArray typed = "; konto zapasowe\r\n[BDO]\r\nBdoFallbackClientId=klient-1\r\n"
                             "BdoFallbackClientSecret=c1ient-sekret\r\n[Options]\r\nKpoPhone=1\r\n";
    // Load is enough to change the file here; no save is called before the checks below.
    const TSettings &s = Load(typed);
    EXPECT_EQ(s.BdoFallbackClientSecret, "c1ient-sekret");

    const QByteArray file = folder.ReadFile(QStringLiteral("tavorin.ini"));
    EXPECT_FALSE(file.contains("c1ient-sekret")) << file.toStdString();
    EXPECT_FALSE(folder.ReadFile(QStringLiteral("tavorin.log")).contains("c1ient-sekret"));
    const TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_TRUE(ini.ReadString(QStringLiteral("BDO"), QStringLiteral("BdoFallbackClientSecret"), {})
                    .startsWith(QLatin1String("sealed:1:")))
        << file.toStdString();
    EXPECT_EQ(ini.ReadString(QStringLiteral("BDO"), QStringLiteral("BdoFallbackClientId"), {}), "klient-1");
    // The hand-written comment line survives, so sealing touches the one value and leaves the text
    // around it.
    EXPECT_TRUE(file.contains("; konto zapasowe")) << file.toStdString();
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Options"), QStringLiteral("KpoPhone"), false));

    // Read again from the sealed form, which a second read leaves alone.
    EXPECT_EQ(Load(file).BdoFallbackClientSecret, "c1ient-sekret");
    // Sealing uses a fresh nonce, so sealing the value a second time would change the text. Equal
    // bytes show that it did not happen.
    EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.ini")), file);
    // A save of the dialog keeps the sealed form.
    Settings().SaveSettings();
    EXPECT_EQ(Load(folder.ReadFile(QStringLiteral("tavorin.ini"))).BdoFallbackClientSecret, "c1ient-sekret");

    // With the desktop's keyring the file keeps only the reference.
    UseKeyring(true);
    // Loads the clear text again. The key file from the first part still exists, yet a keyring
    // that answers is preferred to it.
    Load(typed);
    const QByteArray referenced = folder.ReadFile(QStringLiteral("tavorin.ini"));
    EXPECT_TRUE(referenced.contains("BdoFallbackClientSecret=keyring:")) << referenced.toStdString();
    EXPECT_EQ(Load(referenced).BdoFallbackClientSecret, "c1ient-sekret");
}

TEST_F(SettingsTest, AFallbackClientSecretThatCannotBeSealedStaysInTheFile)
{
    // Neither the keyring nor the key file can take it: nothing is lost.
    const QByteArray typed = "[BDO]\r\nBdoFallbackClientSecret=c1ient-sekret\r\n";
    // A folder that has the key file's name keeps the key file from being created, and SetUp's
    // factory supplies no keyring.
    ASSERT_TRUE(QDir().mkpath(folder.Path(QStringLiteral("tavorin.key"))));
    const TSettings &s = Load(typed);
    EXPECT_EQ(s.BdoFallbackClientSecret, "c1ient-sekret");
    // The clear value is the only copy of the secret, so the file must stay as it was, byte for
    // byte.
    EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.ini")), typed);
}

TEST_F(SettingsTest, PasswordsInTheKeyringStayThereWhileItIsSilent)
{
    UseKeyring(true);
    TSettings &s = Load("[DB]\r\nPassword=masterkey\r\n");
    s.Password = QStringLiteral("db-sekret");
    s.SaveSettings();
    const QByteArray file = folder.ReadFile(QStringLiteral("tavorin.ini"));
    EXPECT_TRUE(file.contains("Password=keyring:")) << file.toStdString();
    EXPECT_FALSE(file.contains("db-sekret") || file.contains("masterkey"));
    // No key file is made while the keyring accepts the secrets.
    EXPECT_FALSE(QFileInfo::exists(folder.Path(QStringLiteral("tavorin.key"))));
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("tavorin.log")).contains("Hasła ustawień zapisane w: pęk kluczy testu"));
    EXPECT_EQ(Load(file).Password, "db-sekret");

    // The keyring does not answer: no password, and a save (of another
    // setting) keeps the reference rather than clearing it.
    UseKeyring(false);
    TSettings &silent = Load(file);
    // Empty here means that the password could not be fetched, not that the user removed it. The
    // save below has to respect that difference.
    EXPECT_TRUE(silent.Password.isEmpty());
    silent.MultiKeo = true;
    silent.SaveSettings();
    // The entry was in the static map all along, so the kept "keyring:" reference finds it again.
    // Had the save cleared the reference, the password would be out of reach.
    UseKeyring(true);
    EXPECT_EQ(Load(folder.ReadFile(QStringLiteral("tavorin.ini"))).Password, "db-sekret");
}

TEST_F(SettingsTest, FileNamesOfTemplates)
{
    TSettings &s = CreateSettings();
    s.ProgramFolder = QStringLiteral("/opt/tavorin/");
    s.DataFolder = QStringLiteral("/home/u/.local/share/Veltrano/TavorinM/");
    // An empty name falls back to empty.xls. Templates come from the program folder, while user
    // reports below come from the data folder.
    EXPECT_EQ(s.TemplateFile({}), "/opt/tavorin/templates/empty.xls");
    EXPECT_EQ(s.TemplateFile("kpo.xls"), "/opt/tavorin/templates/kpo.xls");
    EXPECT_EQ(s.UserReportFile("keo_custom.fr3"), "/home/u/.local/share/Veltrano/TavorinM/reports/keo_custom.fr3");
}

TEST(SettingsDatabase, AnswersNothingUntilTheDatabaseIsReadyAndCachesRequireLogin)
{
    TSettings &s = CreateSettings();
    TFakeStore store;
    bool ready = false;
    s.DbStore = &store;
    // Captures by reference, so setting ready later changes the answers without installing a new
    // function.
    s.DatabaseReady = [&] { return ready; };

    // The store would say true, but while it is not ready the answer is false and the store is not
    // asked.
    EXPECT_FALSE(s.GetRequireLogin());
    EXPECT_EQ(s.GetKeoActivity(), 0);
    s.SetKeoActivity(1);
    EXPECT_EQ(store.keoActivity, 3) << "a change while not ready is lost";
    EXPECT_EQ(store.reads, 0);

    ready = true;
    // The false given before the database was ready was not cached, so this call reads the store.
    EXPECT_TRUE(s.GetRequireLogin());
    // Changed behind the settings' back, to show that the next call does not read the store again.
    store.requireLogin = false;
    EXPECT_TRUE(s.GetRequireLogin()) << "read once, then from the cache";
    EXPECT_EQ(s.GetKeoActivity(), 3);
    // Setting the value must also renew the cache, or the old true would still be returned.
    s.SetRequireLogin(false);
    EXPECT_FALSE(s.GetRequireLogin());
    EXPECT_TRUE(s.GetAllowPpu() && s.GetAllowLossStatus() && s.GetAllowEvidenceOnKep());
    EXPECT_FALSE(s.LoggedUserPreparesDocuments());
}
