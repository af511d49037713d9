/*
 * Turns a secret into a string that can be stored, and back. Protect offers the secret to the
 * keeper first and, if it is taken, returns only the "keyring:" marker; otherwise it encrypts with
 * AES-256-GCM under a key kept in a file and returns "sealed:1:" with the result in base64. Reveal
 * picks the way back by that prefix. Both forms are tied to the name, so Reveal must get the same
 * name as Protect.
 */
#include "SecretStore.h"

#include <gcrypt.h>

#include <QFile>
#include <QSaveFile>

namespace {

// These prefixes are part of the stored values: if one changed, Reveal would take older values for
// plain text.
const QLatin1String kKeyringForm("keyring:");
const QLatin1String kSealedForm("sealed:1:");
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// Qt reports the current user's access as ReadUser and WriteUser besides the owner flags, so both
// pairs belong in the mask.
const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Sets libgcrypt up once per process and keeps the outcome; a setup already finished elsewhere is
// left alone. It must succeed before ReadKey creates a key or RunGcm runs.
bool CryptoReady()
{
    static const bool ready = [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return true;
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ready;
}

// Encrypts or decrypts in place with the name as authenticated data; on
// decryption the tag is checked.
bool RunGcm(const QByteArray &key, const QByteArray &nonce, const QString &name, QByteArray &data, QByteArray &tag,
            bool encrypt)
{
    gcry_cipher_hd_t cipher = nullptr;
    if (gcry_cipher_open(&cipher, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0))
        return false;
    const QByteArray aad = name.toUtf8();
    // The gcry calls return 0 on success, hence the negations. Key, nonce and name must be set in
    // this order before any data is processed.
    bool ok = !gcry_cipher_setkey(cipher, key.constData(), size_t(key.size())) &&
              !gcry_cipher_setiv(cipher, nonce.constData(), size_t(nonce.size())) &&
              !gcry_cipher_authenticate(cipher, aad.constData(), size_t(aad.size()));
    if (ok && encrypt) {
        ok = !gcry_cipher_encrypt(cipher, data.data(), size_t(data.size()), nullptr, 0);
        tag.resize(kTagSize);
        ok = ok && !gcry_cipher_gettag(cipher, tag.data(), size_t(tag.size()));
    } else if (ok) {
        // The tag can be checked only after decryption, so data already holds unverified bytes
        // when this fails; callers may use it only on true.
        ok = !gcry_cipher_decrypt(cipher, data.data(), size_t(data.size()), nullptr, 0) &&
             !gcry_cipher_checktag(cipher, tag.constData(), size_t(tag.size()));
    }
    gcry_cipher_close(cipher);
    return ok;
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

TSecretStore::TSecretStore(QString folder, std::unique_ptr<ISecretKeeper> keeper)
    : m_folder(std::move(folder)), m_keeper(std::move(keeper))
{}

TSecretStore::~TSecretStore() = default;

bool TSecretStore::IsProtected(const QString &stored)
{
    return stored.startsWith(kKeyringForm) || stored.startsWith(kSealedForm);
}

QString TSecretStore::KeyFileName() const
{
    return m_folder + QStringLiteral("tavorin.key");
}

// With create false, a missing or unusable key is an error. With create true, a new random key is
// written in its place, and values sealed with the former key no longer open.
std::optional<QByteArray> TSecretStore::ReadKey(bool create, QString *error)
{
    if (m_folder.isEmpty()) {
        SetError(error, QStringLiteral("Brak folderu danych programu na plik klucza"));
        return std::nullopt;
    }
    const QString fileName = KeyFileName();
    QFile file(fileName);
    if (file.exists()) {
        // A key left readable by others (copied, restored) is closed at once.
        const QFileDevice::Permissions permissions = file.permissions();
        if (permissions & ~kOwnerOnly)
            file.setPermissions(permissions & kOwnerOnly);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray key = file.readAll();
            if (key.size() == kKeySize)
                return key;
        }
        if (!create) {
            SetError(error, QStringLiteral("Nieczytelny plik klucza ") + fileName);
            return std::nullopt;
        }
        // A damaged key opens nothing any more: a new one takes its place.
    } else if (!create) {
        SetError(error, QStringLiteral("Brak pliku klucza ") + fileName);
        return std::nullopt;
    }
    QByteArray key(kKeySize, '\0');
    gcry_randomize(key.data(), size_t(key.size()), GCRY_STRONG_RANDOM);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the old file. Permissions are narrowed before the key bytes are written.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(key) != key.size() || !out.commit()) {
        SetError(error, QStringLiteral("Nie można zapisać pliku klucza ") + fileName + QStringLiteral(": ") +
                            out.errorString());
        return std::nullopt;
    }
    return key;
}

std::optional<QString> TSecretStore::Protect(const QString &name, const QString &secret, QString *error)
{
    if (secret.isEmpty())
        return QString();
    // A keeper that refuses or fails is no error: the key file takes over below.
    if (m_keeper && m_keeper->Store(m_folder, name, secret)) {
        m_lastStore = m_keeper->Name();
        return QString(kKeyringForm);
    }
    if (!CryptoReady()) {
        SetError(error, QStringLiteral("Biblioteka szyfrująca niedostępna"));
        return std::nullopt;
    }
    const std::optional<QByteArray> key = ReadKey(true, error);
    if (!key)
        return std::nullopt;
    QByteArray nonce(kNonceSize, '\0');
    // GCM must not reuse a nonce under one key, so each call makes a new one and equal secrets
    // give different results.
    gcry_create_nonce(nonce.data(), size_t(nonce.size()));
    QByteArray data = secret.toUtf8();
    QByteArray tag;
    if (!RunGcm(*key, nonce, name, data, tag, true)) {
        SetError(error, QStringLiteral("Błąd szyfrowania"));
        return std::nullopt;
    }
    m_lastStore = QStringLiteral("plik klucza ") + KeyFileName();
    // The layout is nonce, ciphertext, tag: a secret of 5 bytes gives 12 + 5 + 16 = 33 bytes, or
    // 44 base64 characters.
    return kSealedForm + QString::fromLatin1((nonce + data + tag).toBase64());
}

std::optional<QString> TSecretStore::Reveal(const QString &name, const QString &stored, QString *error)
{
    if (stored.startsWith(kKeyringForm)) {
        std::optional<QString> secret = m_keeper ? m_keeper->Lookup(m_folder, name) : std::nullopt;
        if (!secret)
            SetError(error, QStringLiteral("Pęk kluczy pulpitu nie podał hasła ") + name);
        return secret;
    }
    // A value without either prefix counts as stored in plain text and is returned unchanged.
    if (!stored.startsWith(kSealedForm))
        return stored;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kSealedForm.size()).toLatin1());
    // Fewer than 12 + 16 = 28 bytes can't hold both nonce and tag; exactly 28 would mean empty
    // ciphertext.
    if (raw.size() < kNonceSize + kTagSize) {
        SetError(error, QStringLiteral("Uszkodzona zaszyfrowana wartość ") + name);
        return std::nullopt;
    }
    if (!CryptoReady()) {
        SetError(error, QStringLiteral("Biblioteka szyfrująca niedostępna"));
        return std::nullopt;
    }
    // No key is created here, since a new one could not open an existing value.
    const std::optional<QByteArray> key = ReadKey(false, error);
    if (!key)
        return std::nullopt;
    // Takes the layout apart again: of 33 bytes, 5 from offset 12 are ciphertext and the last 16
    // the tag.
    QByteArray data = raw.mid(kNonceSize, raw.size() - kNonceSize - kTagSize);
    QByteArray tag = raw.right(kTagSize);
    if (!RunGcm(*key, raw.left(kNonceSize), name, data, tag, false)) {
        SetError(error,
                 QStringLiteral("Zaszyfrowana wartość %1 nie pasuje do pliku klucza %2").arg(name, KeyFileName()));
        return std::nullopt;
    }
    return QString::fromUtf8(data);
}
