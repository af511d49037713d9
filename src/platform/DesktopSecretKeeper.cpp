// glib's headers come before Qt's: their "signals" member would meet Qt's macro.
#include <libsecret/secret.h>

#include "SecretStore.h"

#include <QByteArray>

namespace {

// Builds the schema once, on the first call, and returns the same static one afterwards. Its two
// attributes, "folder" and "name", together identify a secret, so the attribute lists in Store and
// Lookup must use exactly these names with string values.
const SecretSchema *Schema()
{
    static const SecretSchema schema = {"tavorin.Secret",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SecretSchemaAttributeType(0)},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// The Secret Service of the desktop session (GNOME Keyring, KWallet) through libsecret.
class TLibSecretKeeper : public ISecretKeeper
{
public:
    QString Name() const override { return QStringLiteral("pęk kluczy pulpitu (Secret Service)"); }

    // Files the secret under folder and name; libsecret replaces an item that already has the same
    // attributes. The label is only what a keyring program shows the user. False tells the caller
    // that nothing was stored.
    bool Store(const QString &scope, const QString &name, const QString &secret) override
    {
        // The UTF-8 bytes stay in named variables because the call below takes bare pointers into
        // them.
        const QByteArray folder = scope.toUtf8();
        const QByteArray key = name.toUtf8();
        const QByteArray label = QStringLiteral("Tavorin: %1").arg(name).toUtf8();
        const QByteArray value = secret.toUtf8();
        GError *error = nullptr;
        // The last nullptr ends the variable list of attribute pairs; without it libsecret would
        // read past the arguments.
        const gboolean stored =
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value.constData(),
                                       nullptr, &error, "folder", folder.constData(), "name", key.constData(), nullptr);
        if (error)
            g_error_free(error);
        return stored;
    }

    // Gives nothing both when the service fails and when it has no such item; the caller can't
    // tell the two apart.
    std::optional<QString> Lookup(const QString &scope, const QString &name) override
    {
        const QByteArray folder = scope.toUtf8();
        const QByteArray key = name.toUtf8();
        GError *error = nullptr;
        gchar *value = secret_password_lookup_sync(Schema(), nullptr, &error, "folder", folder.constData(), "name",
                                                   key.constData(), nullptr);
        if (error)
            g_error_free(error);
        if (!value)
            return std::nullopt;
        // The text is copied first, since the buffer belongs to libsecret's allocator and must go
        // back through secret_password_free.
        const QString secret = QString::fromUtf8(value);
        secret_password_free(value);
        return secret;
    }
};

TSecretKeeperFactory &Factory()
{
    static TSecretKeeperFactory factory;
    return factory;
}

} // namespace

void SetSecretKeeperFactory(TSecretKeeperFactory factory)
{
    Factory() = std::move(factory);
}

// A factory that is set decides alone, before the environment is looked at. With an empty factory
// the choice is made here, and nullptr means that there is no keeper to use.
std::unique_ptr<ISecretKeeper> DesktopSecretKeeper()
{
    if (Factory())
        return Factory()();
    // Without a session bus no secret service can answer; asking would only
    // wait for a bus that is not there.
    if (qEnvironmentVariable("TAVORIN_SECRET_STORE") == QLatin1String("file") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return nullptr;
    return std::make_unique<TLibSecretKeeper>();
}
