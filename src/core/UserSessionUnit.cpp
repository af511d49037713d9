/*
 * Holds the current user and turns passwords into salted digests that carry their own iteration
 * count and salt. PasswordMatchesDigest takes both back out of the text, derives a key from the
 * password and compares it with the stored one, so digests made with another count still match. A
 * digest without the prefix is compared as plain SHA-512 instead.
 */
#include "UserSessionUnit.h"
#include "BeansDictionaries.h"

#include "ApplicationSettingsUnit.h"
#include "ProgramUtils.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

TUserPtr &CurrentUser()
{
    static TUserPtr user;
    return user;
}

bool CurrentUserSeesAll()
{
    const TUserPtr &user = CurrentUser();
    // With a login required and no user set, the answer is false.
    return !Settings().GetRequireLogin() || (user && user->admin);
}

TUserPtr NewDefaultUser()
{
    auto user = std::make_shared<TUser>();
    user->Id = 2;
    user->login = QStringLiteral("Domyślny");
    user->admin = true;
    user->company_permission = true;
    user->kpo_permission = true;
    user->keo_permission = true;
    user->all_unit_permission = true;
    return user;
}

namespace {

const QLatin1StringView kPbkdf2Prefix("pbkdf2-sha512$");
// The iterations of PBKDF2-HMAC-SHA-512 OWASP names for stored passwords.
constexpr int kPbkdf2Iterations = 210000;
constexpr int kPbkdf2KeyBytes = 64;

QByteArray Pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha512, password.toUtf8(), salt, iterations,
                                              kPbkdf2KeyBytes);
}

// Compares every byte whatever the first difference.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

QString PasswordDigest(const QString &password)
{
    return PasswordDigest(password, kPbkdf2Iterations);
}

QString PasswordDigest(const QString &password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The generator fills 32-bit words, so the 16 bytes are passed as 4; until then the salt is
    // uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return kPbkdf2Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(Pbkdf2(password, salt, iterations).toBase64());
}

bool IsOldPasswordDigest(const QString &digest)
{
    return !digest.startsWith(kPbkdf2Prefix);
}

bool PasswordMatchesDigest(const QString &password, const QString &digest)
{
    // An empty digest lacks the prefix and so counts as old; the isEmpty test makes it match no
    // password.
    if (IsOldPasswordDigest(digest))
        return !digest.isEmpty() &&
               SameBytes(TextToSha512Hex(password).toLatin1(), digest.trimmed().toLower().toLatin1());
    const QStringList parts = digest.mid(kPbkdf2Prefix.size()).split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 3 ? parts[0].toInt(&ok) : 0;
    // ok stays false unless there are three parts and the first is a number. The upper limit
    // bounds the time one comparison can take.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[2].toLatin1());
    // The cheap length checks come first, so a malformed salt or key is refused before the costly
    // derivation.
    return !salt.isEmpty() && key.size() == kPbkdf2KeyBytes && SameBytes(Pbkdf2(password, salt, iterations), key);
}
