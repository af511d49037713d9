#pragma once

#include "BeanBase.h"

// The program's current user: set by the login panel, or to the built-in
// default user when the database asks for no login; none before either.
TUserPtr &CurrentUser();

// Whether the current user sees every company and department: with a login
// required, a user who is no administrator sees only those given to him.
bool CurrentUserSeesAll();

// The built-in user of a database without login: id 2, login "Domyślny", an
// administrator with every permission.
TUserPtr NewDefaultUser();

// The longest login the program takes (the login panel and the users page).
inline constexpr int kMaxLoginLength = 50;

// The stored form of a password: PBKDF2-HMAC-SHA-512 of its UTF-8 bytes with
// a random salt of 16 bytes, "pbkdf2-sha512$<iterations>$<salt>$<key>"
// (salt and key in Base64, 176 characters). The password is taken exactly
// as typed, on the login panel as on the users page, so every stored
// password can be used to log in.
QString PasswordDigest(const QString &password);
// The same with the iterations given: the digest names them and a login
// reads them from it (a test's users, whose every login would cost the full
// iterations' half second otherwise).
QString PasswordDigest(const QString &password, int iterations);
// Whether the password is the one of a stored digest: the form above, or the
// older unsalted one (the SHA-512 digest of its Windows-1250 bytes as 128
// hexadecimal digits), which a login replaces with the form above.
bool PasswordMatchesDigest(const QString &password, const QString &digest);
bool IsOldPasswordDigest(const QString &digest);
