#pragma once

#include <QString>
#include <QUrl>

// Stand-in for sending mail through the user's mail program (Simple MAPI on
// Windows): a new message is handed to the desktop's mail program as a
// "mailto:" address, which the user checks and sends there.

// The "mailto:" address of a message with one recipient, a subject and a body
// (each part percent-encoded, line breaks as CR LF).
QUrl MailtoUrl(const QString &recipient, const QString &subject, const QString &body);

// Opens the new message in the mail program; false when the desktop has no
// program for "mailto:" addresses.
bool OpenMailMessage(const QString &recipient, const QString &subject, const QString &body);
