/*
 * Builds a mailto address from its parts and hands it to the desktop's handler.
 */
#include "MailServices.h"

#include <QDesktopServices>

QUrl MailtoUrl(const QString &recipient, const QString &subject, const QString &body)
{
    // Mail programs expect CR LF between the lines of a mailto body.
    QString text = body;
    // Existing CR LF pairs become LF first; otherwise "a\r\nb" would end up as "a\r\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    // Encoding turns "&" in a text into "%26", so it can't start another field.
    const QString query = QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
                          QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

bool OpenMailMessage(const QString &recipient, const QString &subject, const QString &body)
{
    return QDesktopServices::openUrl(MailtoUrl(recipient, subject, body));
}
