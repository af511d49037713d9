#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A keeper of secrets outside our own files: the desktop's keyring. Another
// platform puts its own behind the same calls.
class ISecretKeeper
{
public:
    virtual ~ISecretKeeper() = default;
    // For the log: which keeper holds the secrets.
    virtual QString Name() const = 0;
    virtual bool Store(const QString &scope, const QString &name, const QString &secret) = 0;
    // Nothing when the keeper does not answer or holds nothing under the name.
    virtual std::optional<QString> Lookup(const QString &scope, const QString &name) = 0;
};

using TSecretKeeperFactory = std::function<std::unique_ptr<ISecretKeeper>()>;

// The desktop's keyring, or none where no secret service can answer (no
// session bus, or TAVORIN_SECRET_STORE=file). A factory set here replaces it.
std::unique_ptr<ISecretKeeper> DesktopSecretKeeper();
void SetSecretKeeperFactory(TSecretKeeperFactory factory);

// What our files keep in place of a secret. With a keeper the file holds only
// the reference "keyring:"; without one, the secret sealed (AES-256-GCM, the
// name bound to it) with a random key in its own owner-only file of the data
// folder, so that neither the settings file nor a database copy alone tells
// the secret. A value in neither form is an old clear one, read as it is.
class TSecretStore
{
public:
    // The key file lives in the folder, which also names the keyring entries.
    TSecretStore(QString folder, std::unique_ptr<ISecretKeeper> keeper);
    ~TSecretStore();

    // The form to write; empty for an empty secret; nothing when neither the
    // keeper nor the key file could take it (error says why).
    std::optional<QString> Protect(const QString &name, const QString &secret, QString *error = nullptr);
    // The secret of a stored form; nothing when a protected form cannot be
    // opened (keeper silent, key file missing, value altered).
    std::optional<QString> Reveal(const QString &name, const QString &stored, QString *error = nullptr);

    static bool IsProtected(const QString &stored);
    QString KeyFileName() const;
    // Which store took the last secret: the keeper's name or the key file's.
    QString LastStoreName() const { return m_lastStore; }

private:
    std::optional<QByteArray> ReadKey(bool create, QString *error);

    QString m_folder;
    std::unique_ptr<ISecretKeeper> m_keeper;
    QString m_lastStore;
};
