/*
 * Checks how TSecretStore turns a named secret into text for a settings file and back again.
 * Without a keeper, Protect seals the secret with a key file in the data folder; with a keeper
 * that answers, the secret goes there and the text is only a reference. Reveal needs the same name
 * again and returns nothing when the key, the name or the keeper does not fit. The fixture gives
 * each test its own folder object, and a second store on the same folder shares its key file.
 */
#include "SecretStore.h"
#include "TestFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// A keyring in memory; answers only while it is "running".
class TMemoryKeeper : public ISecretKeeper
{
public:
    // The map is borrowed and must outlive the keeper. This lets a test look inside it, and lets a
    // second keeper with running set to false share the same entries.
    explicit TMemoryKeeper(QHash<QString, QString> &entries, bool running = true)
        : m_entries(entries), m_running(running)
    {}
    QString Name() const override { return QStringLiteral("pęk kluczy w pamięci"); }
    bool Store(const QString &scope, const QString &name, const QString &secret) override
    {
        if (m_running)
            m_entries.insert(scope + QLatin1Char('|') + name, secret);
        return m_running;
    }
    std::optional<QString> Lookup(const QString &scope, const QString &name) override
    {
        const QString key = scope + QLatin1Char('|') + name;
        // A silent keyring and a missing entry give the same answer, so the caller cannot tell
        // them apart here.
        if (!m_running || !m_entries.contains(key))
            return std::nullopt;
        return m_entries.value(key);
    }

private:
    QHash<QString, QString> &m_entries;
    bool m_running;
};

class SecretStoreTest : public ::testing::Test
{
protected:
    // The null keeper leaves the key file as the only way to seal.
    TSecretStore FileStore() const { return TSecretStore(folder.Path(), nullptr); }
    TTestFolder folder;
};

} // namespace

TEST_F(SecretStoreTest, SealedWithoutKeyringOpensOnlyWithItsKeyFile)
{
    const QString secrets[] = {
        QStringLiteral("sekret"),
        QStringLiteral("Zażółć gęślą jaźń;=\"'"),
        QString(300, QLatin1Char('x')),
    };
    TSecretStore store = FileStore();
    for (const QString &secret : secrets) {
        QString error;
        const std::optional<QString> stored = store.Protect(QStringLiteral("DB/Password"), secret, &error);
        ASSERT_TRUE(stored) << error.toStdString();
        EXPECT_TRUE(stored->startsWith(QLatin1String("sealed:1:"))) << stored->toStdString();
        EXPECT_FALSE(stored->contains(secret));
        // Rules out a secret that is merely encoded: neither the plain text nor its Base64 form
        // may show.
        EXPECT_FALSE(stored->contains(QString::fromLatin1(secret.toUtf8().toBase64())));
        EXPECT_TRUE(TSecretStore::IsProtected(*stored));
        EXPECT_EQ(store.Reveal(QStringLiteral("DB/Password"), *stored), secret);
        EXPECT_NE(store.Protect(QStringLiteral("DB/Password"), secret), stored) << "a fresh nonce each time";
    }
    EXPECT_TRUE(store.LastStoreName().contains(store.KeyFileName()));

    const QFileInfo key(store.KeyFileName());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    // In Qt's permission bits ReadGroup is 0x0040 and ReadOther is 0x0004, so the mask 0x0077
    // covers all rights of group and others.
    EXPECT_EQ(key.permissions() & 0x0077, 0) << "the key file is its owner's only";
    // The result is an engaged optional holding an empty text; nullopt, which means failure, would
    // not compare equal.
    EXPECT_EQ(store.Protect(QStringLiteral("DB/Password"), QString()), QString()) << "no password, nothing sealed";
}

TEST_F(SecretStoreTest, SealedValueThatDoesNotMatchItsKeyOrNameIsRefused)
{
    TSecretStore store = FileStore();
    const QString sealed = *store.Protect(QStringLiteral("DB/Password"), QStringLiteral("sekret"));
    // A character in the middle of the base64 text: all six of its bits are
    // data (near the end some are padding, which decoding ignores).
    QString altered = sealed;
    const qsizetype middle = altered.size() / 2;
    // Whichever character stands there, the replacement differs from it.
    altered[middle] = altered[middle] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    TTestFolder other; // the settings file copied alone to another machine
    TSecretStore elsewhere(other.Path(), nullptr);
    // Makes the other folder's key file exist. Otherwise its case below would fail for want of a
    // key and not because the key is a different one.
    ASSERT_TRUE(elsewhere.Protect(QStringLiteral("DB/Password"), QStringLiteral("inne")));

    struct TCase
    {
        const char *what;
        TSecretStore *store;
        QString name;
        // The text handed to Reveal. The "cut short" case keeps 20 characters: the 9 of
        // "sealed:1:" and 11 of the body, so it still looks sealed but cannot be opened.
        QString stored;
    } cases[] = {
        {"another key's name", &store, QStringLiteral("GS/GSPassword"), sealed},
        {"an altered byte", &store, QStringLiteral("DB/Password"), altered},
        {"cut short", &store, QStringLiteral("DB/Password"), sealed.left(20)},
        {"another folder's key", &elsewhere, QStringLiteral("DB/Password"), sealed},
    };
    for (const TCase &c : cases) {
        QString error;
        EXPECT_FALSE(c.store->Reveal(c.name, c.stored, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // The message may reach a user or a log, so it must not carry the secret.
        EXPECT_FALSE(error.contains(QLatin1String("sekret"))) << c.what;
    }

    // With the key gone, Reveal has to name the missing file. A newly made key could not open the
    // old text anyway.
    ASSERT_TRUE(QFile::remove(store.KeyFileName()));
    QString error;
    EXPECT_FALSE(store.Reveal(QStringLiteral("DB/Password"), sealed, &error));
    EXPECT_TRUE(error.contains(store.KeyFileName())) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(store.KeyFileName())) << "reading never makes a key";
}

TEST_F(SecretStoreTest, OldClearValuesAreReadAsTheyAre)
{
    TSecretStore store = FileStore();
    // The near misses matter most: "keyring" lacks the colon of a real reference and "sealed:2:"
    // is not the known prefix "sealed:1:", so both count as clear text.
    for (const QString &clear : {QStringLiteral("sekret"), QString(), QStringLiteral("keyring"),
                                 QStringLiteral("sealed:2:abc"), QStringLiteral("masterkey")}) {
        EXPECT_FALSE(TSecretStore::IsProtected(clear)) << clear.toStdString();
        EXPECT_EQ(store.Reveal(QStringLiteral("DB/Password"), clear), clear);
    }
    EXPECT_FALSE(QFileInfo::exists(store.KeyFileName()));
}

TEST_F(SecretStoreTest, KeyringKeepsTheSecretAndTheFileOnlyItsReference)
{
    QHash<QString, QString> keyring;
    TSecretStore store(folder.Path(), std::make_unique<TMemoryKeeper>(keyring));
    const std::optional<QString> stored = store.Protect(QStringLiteral("GS/GSPassword"), QStringLiteral("gs-hasło"));
    // The reference carries no name, which is why Reveal must be given one to find the entry.
    EXPECT_EQ(stored, QStringLiteral("keyring:"));
    // The store passes its data folder as the scope, and the keeper joins scope and name with "|".
    EXPECT_EQ(keyring.value(folder.Path() + QStringLiteral("|GS/GSPassword")), QStringLiteral("gs-hasło"));
    EXPECT_EQ(store.LastStoreName(), QStringLiteral("pęk kluczy w pamięci"));
    EXPECT_FALSE(QFileInfo::exists(store.KeyFileName()));
    EXPECT_EQ(store.Reveal(QStringLiteral("GS/GSPassword"), *stored), QStringLiteral("gs-hasło"));
    EXPECT_FALSE(store.Reveal(QStringLiteral("DB/Password"), *stored)) << "nothing under another name";

    // A keyring that stopped answering: the reference opens nothing, a new
    // secret is sealed with the key file instead.
    TSecretStore silent(folder.Path(), std::make_unique<TMemoryKeeper>(keyring, false));
    QString error;
    EXPECT_FALSE(silent.Reveal(QStringLiteral("GS/GSPassword"), *stored, &error));
    EXPECT_FALSE(error.isEmpty());
    // Store returns false here, and Protect then falls back to the key file.
    const std::optional<QString> sealed = silent.Protect(QStringLiteral("GS/GSPassword"), QStringLiteral("nowe"));
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(sealed->startsWith(QLatin1String("sealed:1:")));
    EXPECT_EQ(silent.Reveal(QStringLiteral("GS/GSPassword"), *sealed), QStringLiteral("nowe"));
}

TEST_F(SecretStoreTest, KeyFileReadableByOthersIsClosedWhenRead)
{
    TSecretStore store = FileStore();
    const QString sealed = *store.Protect(QStringLiteral("DB/Password"), QStringLiteral("sekret"));
    QFile::setPermissions(store.KeyFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Loose permissions do not stop the read; Reveal uses the key and takes the rights of group
    // and others away.
    EXPECT_EQ(store.Reveal(QStringLiteral("DB/Password"), sealed), QStringLiteral("sekret"));
    EXPECT_EQ(QFileInfo(store.KeyFileName()).permissions() & 0x0077, 0);
}

TEST_F(SecretStoreTest, WithoutADataFolderNothingIsSealedAndNoKeyIsMadeElsewhere)
{
    // With an empty folder the key's path would be a bare file name, which resolves against the
    // working folder.
    TSecretStore store(QString(), nullptr);
    QString error;
    EXPECT_FALSE(store.Protect(QStringLiteral("DB/Password"), QStringLiteral("sekret"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("tavorin.key"))) << "not in the working folder";
}
