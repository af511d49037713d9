/*
 * Opens the weighbridge database on a thread of its own, so that a slow server does not block the
 * caller, and serves reads through the resulting link. Connect runs one attempt at a time; Collect
 * waits for it within limits and either takes over its link or sets LastError, which blocks new
 * attempts until it is cleared. The subclasses supply the opener, the error text and the reads,
 * and each casts the link to the type its own opener made. One slot holds the access object in
 * use.
 */
#include "WeightDao.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DbConnection.h"
#include "GsWeighings.h"
#include "JonkarWeighings.h"
#include "OdbcClient.h"
#include "WeighbridgeConnection.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// Shared by the object and the attempt's thread: a given-up attempt finishes
// on its own and its connection is closed there.
struct TWeightConnectAttempt
{
    // Guards the fields below. The thread fills link and error before it sets done, and Collect
    // reads them only once done is true.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::unique_ptr<TWeighbridgeLink> link;
    QString error;
};

TWeightDao::TWeightDao() = default;

TWeightDao::~TWeightDao() = default;

bool TWeightDao::Connect(int waitMs)
{
    if (m_link)
        return true;
    if (!m_attempt) {
        // A failure is not retried until LastError is cleared, so repeated calls do not start a
        // thread each time.
        if (!LastError.isEmpty())
            return false;
        auto attempt = std::make_shared<TWeightConnectAttempt>();
        // Opener() runs here, on the caller's thread, and the functions it returns carry copies of
        // the settings. The new thread thus touches the attempt but not this object, which may be
        // gone before it ends.
        std::thread([attempt, open = Opener()] {
            std::unique_ptr<TWeighbridgeLink> link;
            QString error;
            // An exception leaving a thread's function would end the program, so the failure
            // travels as text.
            try {
                link = open();
            } catch (const std::exception &e) {
                error = QString::fromStdString(e.what());
                if (const auto *appError = dynamic_cast<const EAppError *>(&e))
                    error = appError->Message();
            }
            // Taken only after open() has returned; held any earlier, it would keep Collect from
            // giving up in time.
            const std::lock_guard lock(attempt->mutex);
            attempt->link = std::move(link);
            attempt->error = error;
            attempt->done = true;
            attempt->finished.notify_all();
        }).detach();
        m_attempt = attempt;
        m_started = std::chrono::steady_clock::now();
    }
    Collect(waitMs);
    return m_link != nullptr;
}

void TWeightDao::Collect(int waitMs)
{
    using namespace std::chrono;
    // The earlier of the caller's wait and the attempt's own limit. With a limit of 10000 ms, an
    // attempt begun 9900 ms ago and a waitMs of 500, this waits 100 ms.
    const auto deadline =
        std::min(steady_clock::now() + milliseconds(waitMs), m_started + milliseconds(ConnectTimeoutMs));
    std::unique_lock lock(m_attempt->mutex);
    // The condition is tested before sleeping too, so an attempt already finished is collected at
    // once, even with a wait of 0.
    m_attempt->finished.wait_until(lock, deadline, [this] { return m_attempt->done; });
    if (m_attempt->done) {
        m_link = std::move(m_attempt->link);
        // Only the text crossed the thread, so it is wrapped again for ConnectErrorText, which
        // takes an exception.
        if (!m_link)
            LastError = ConnectErrorText(EAppError(m_attempt->error));
    } else if (steady_clock::now() >= m_started + milliseconds(ConnectTimeoutMs)) {
        // Rounded up to whole seconds: 2500 ms is told as 3 s.
        LastError =
            QStringLiteral("brak odpowiedzi bazy danych wagi w ciągu %1 s").arg((ConnectTimeoutMs + 999) / 1000);
    } else {
        // Still within its limit: the attempt is kept for a later call.
        return;
    }
    // Released first, because the reset may destroy the attempt, and a mutex must not be destroyed
    // while locked.
    lock.unlock();
    m_attempt.reset();
}

void TWeightDao::Disconnect()
{
    // A running attempt is left alone, and LastError keeps its value.
    m_link.reset();
}

// ================================================================ GS

namespace {

struct TGsLink : TWeighbridgeLink
{
    TDbConnection db;
};

} // namespace

void TWeightDaoImplGs::BuildConnectionString(const TSettings &settings)
{
    const TWeighbridgeConnectionText text =
        GsConnectionText(settings.GSHost, settings.GSPort, settings.GSDBPath, settings.GSUser, settings.GSPassword);
    // The earlier text and target stay in place; the error is what keeps Connect from using them.
    if (!text.error.isEmpty()) {
        LastError = text.error;
        return;
    }
    ConnectionString = text.text;
    // The opener works from these parts, not from the joined text. User and password are taken
    // with their spaces.
    Target = {settings.GSHost.trimmed(), settings.GSPort.trimmed(), settings.GSDBPath.trimmed(), settings.GSUser,
              settings.GSPassword};
}

TWeightDao::TOpener TWeightDaoImplGs::Opener() const
{
    return [target = Target]() -> std::unique_ptr<TWeighbridgeLink> {
        auto link = std::make_unique<TGsLink>();
        link->db.ApplySettings(target.host, target.port, target.path, target.user, target.password);
        link->db.IBDatabase1.Open();
        return link;
    };
}

QString TWeightDaoImplGs::ConnectErrorText(const std::exception &error) const
{
    if (const auto *appError = dynamic_cast<const EAppError *>(&error))
        return GsConnectError(appError->Message());
    return GsConnectError(QString::fromStdString(error.what()));
}

namespace {

// Reports a read without a connection as an error instead of following a null pointer. The cast
// relies on the link coming from the GS opener.
TDbConnection &GsDb(TWeighbridgeLink *link)
{
    if (!link)
        throw EAppError(QStringLiteral("Brak połączenia z bazą danych wagi."));
    return static_cast<TGsLink *>(link)->db;
}

} // namespace

TWeightList TWeightDaoImplGs::ReadWeighings(int maxId, const QList<int> &unfinished)
{
    return ReadGsWeighings(GsDb(Link()).IBQueryL1, maxId, unfinished);
}

QList<int> TWeightDaoImplGs::ReadDeletedWeighingIds()
{
    return ReadGsDeletedWeighingIds(GsDb(Link()).IBQueryL1);
}

QList<int> TWeightDaoImplGs::ReadFinishedWeighingIds()
{
    return ReadGsFinishedWeighingIds(GsDb(Link()).IBQueryL1);
}

TProductList TWeightDaoImplGs::ReadProducts()
{
    return ReadGsProducts(GsDb(Link()).IBQueryL1);
}

int TWeightDaoImplGs::AddProducts(const TProductList &products, QStringList &ambiguous)
{
    TDbConnection &db = GsDb(Link());
    // Takes two query objects, one for writing and one for reading.
    return AddGsProducts(db.IBUpdateQuery, db.IBQueryL1, products, ambiguous);
}

// ================================================================ Jonkar

namespace {

struct TJonkarLink : TWeighbridgeLink
{
    std::unique_ptr<TOdbcConnection> db;
};

TOdbcConnection &JonkarDb(TWeighbridgeLink *link)
{
    if (!link)
        throw EAppError(QStringLiteral("Brak połączenia z bazą danych wagi."));
    return *static_cast<TJonkarLink *>(link)->db;
}

} // namespace

void TWeightDaoImplJonkar::BuildConnectionString(const TSettings &settings)
{
    const TWeighbridgeConnectionText text =
        JonkarConnectionText(settings.WindowsAuthentication, settings.JonkarHost, settings.JonkarInstance,
                             settings.JonkarDataBase, settings.JonkarUser, settings.JonkarPassword);
    if (!text.error.isEmpty()) {
        LastError = text.error;
        return;
    }
    ConnectionString = text.text;
}

TWeightDao::TOpener TWeightDaoImplJonkar::Opener() const
{
    return [text = ConnectionString, seconds = LoginSeconds]() -> std::unique_ptr<TWeighbridgeLink> {
        auto link = std::make_unique<TJonkarLink>();
        // Translated here, since the error number and state would be lost once only the text
        // leaves the thread.
        try {
            link->db = std::make_unique<TOdbcConnection>(text, seconds);
        } catch (const EOdbcError &error) {
            // The driver's first record decides the user's text.
            throw EAppError(JonkarConnectError(error.NativeError, error.SqlState));
        }
        return link;
    };
}

QString TWeightDaoImplJonkar::ConnectErrorText(const std::exception &error) const
{
    return ErrorText(error);
}

TWeightList TWeightDaoImplJonkar::ReadWeighings(int maxId, const QList<int> &unfinished)
{
    return ReadJonkarWeighings(JonkarDb(Link()), maxId, unfinished);
}

QList<int> TWeightDaoImplJonkar::ReadDeletedWeighingIds()
{
    return ReadJonkarDeletedWeighingIds(JonkarDb(Link()));
}

QList<int> TWeightDaoImplJonkar::ReadFinishedWeighingIds()
{
    return ReadJonkarFinishedWeighingIds(JonkarDb(Link()));
}

TProductList TWeightDaoImplJonkar::ReadProducts()
{
    return ReadJonkarProducts(JonkarDb(Link()));
}

int TWeightDaoImplJonkar::AddProducts(const TProductList &products, QStringList &ambiguous)
{
    return AddJonkarProducts(JonkarDb(Link()), products, ambiguous);
}

// ================================================================ Radwag

TWeightDao::TOpener TWeightDaoImplRadwag::Opener() const
{
    // Fails inside the attempt like a refused connection, so the text reaches LastError and no
    // further attempt follows.
    return []() -> std::unique_ptr<TWeighbridgeLink> {
        throw EAppError(QStringLiteral("program wagowy RadWag nie jest obsługiwany"));
    };
}

QString TWeightDaoImplRadwag::ConnectErrorText(const std::exception &error) const
{
    return QString::fromStdString(error.what());
}

namespace {

std::unique_ptr<TWeightDao> &WeighbridgeAccessSlot()
{
    // Created at first use, so it does not depend on the order in which other static objects are
    // set up.
    static std::unique_ptr<TWeightDao> dao;
    return dao;
}

} // namespace

TWeightDao *WeighbridgeAccess()
{
    return WeighbridgeAccessSlot().get();
}

void SetWeighbridgeAccess(std::unique_ptr<TWeightDao> dao)
{
    // The previous object is destroyed here, so a pointer obtained earlier from WeighbridgeAccess
    // must not be used afterwards. A null argument leaves no access object.
    WeighbridgeAccessSlot() = std::move(dao);
}
