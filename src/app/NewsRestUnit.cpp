/*
 * Turns the update service's news feed into TNews beans. Start takes the address from NewsFeedUrl,
 * sends one GET and returns; when the reply finishes, ParseNewsFeed converts its body and the list
 * goes to the callback. A refused address or a failed reply reaches the same callback with an
 * empty list.
 */
#include "NewsRestUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoHttpClient.h"
#include "BeansDictionaries.h"
#include "UpdateUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// CRLF is reduced to LF first, so a line end that is already CRLF does not become CR CR LF:
// "a\r\nb\nc" gives "a\r\nb\r\nc".
QString WindowsLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

TNewsList ParseNewsFeed(const QByteArray &feed)
{
    TNewsList result;
    const QJsonDocument document = QJsonDocument::fromJson(feed);
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QLatin1String("id"));
        bool ok = false;
        // The id may be a JSON number or a string of digits: 7 and "7" both give 7. `ok` is set
        // for the string form only, so the check below looks at it only then.
        const int messageId = id.isDouble() ? id.toInt() : id.toString().toInt(&ok);
        if (!object.contains(QLatin1String("id")) || (!id.isDouble() && !ok))
            break;
        auto news = std::make_shared<TNews>();
        news->message_id = messageId;
        news->subject = WindowsLines(object.value(QLatin1String("subject")).toString());
        news->message = WindowsLines(object.value(QLatin1String("message")).toString());
        // An unreadable date costs the message its date, not its place in the list.
        try {
            news->date = ParseBdoDateTime(object.value(QLatin1String("date")).toString());
        } catch (const EAppError &) {
            news->date = {};
        }
        result.push_back(news);
    }
    return result;
}

QString NewsFeedUrl()
{
    const QString base = UpdateBaseUrl();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("news/list.json?id=1");
}

TNewsFetcher::TNewsFetcher() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

TNewsFetcher::~TNewsFetcher() = default;

void TNewsFetcher::Start(std::function<void(const TNewsList &)> done)
{
    const QUrl url(NewsFeedUrl());
    // Plain http is accepted for a loopback host only. On refusal `done` runs before Start
    // returns.
    if (url.isEmpty() || (url.scheme() != QLatin1String("https") && !IsLoopbackHost(url.host()))) {
        done({});
        return;
    }
    const TSettings &settings = Settings();
    if (IsLoopbackHost(url.host())) {
        m_manager->setProxy(QNetworkProxy::NoProxy);
    } else if (settings.UseCustomProxy) {
        // fromUserInput also takes an address without a scheme; without a port, 8080 is used.
        const QUrl proxy = QUrl::fromUserInput(settings.CustomProxyUrl);
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port(8080)),
                                          proxy.userName(), proxy.password()));
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    // The reply belongs to m_manager, so the fetcher must live until the download ends.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (!ReplySucceeded(*reply)) {
            done({});
            return;
        }
        done(ParseNewsFeed(reply->readAll()));
    });
}
