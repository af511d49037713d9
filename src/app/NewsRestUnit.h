#pragma once

#include "BeanBase.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

// The news feed: a JSON array of {"id", "subject", "message", "date"}. The
// messages before the first one that cannot be read are kept.
TNewsList ParseNewsFeed(const QByteArray &feed);

// The update service (UpdateBaseUrl: the custom address of the settings, else
// the maker's) + "news/list.json?id=1"; empty without a service.
QString NewsFeedUrl();

// Downloads the feed on the main thread's event loop; `done` gets what was
// read, nothing on any failure (no message: news are no work of the user's).
class TNewsFetcher
{
public:
    TNewsFetcher();
    ~TNewsFetcher();
    void Start(std::function<void(const TNewsList &)> done);
    int TimeoutMs = 20000;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
