#pragma once

// The weighbridge program's database as the synchronisation reaches it: one
// access object for the life of the program, its connection opened on a
// thread of its own and bounded in time, its reads on the calling thread.

#include "BeansCatalogues.h"
#include "BeansTransfers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class TSettings;

// An open connection of a weighbridge database.
class TWeighbridgeLink
{
public:
    virtual ~TWeighbridgeLink() = default;
};

struct TWeightConnectAttempt;

class TWeightDao
{
public:
    TWeightDao();
    virtual ~TWeightDao();
    TWeightDao(const TWeightDao &) = delete;
    TWeightDao &operator=(const TWeightDao &) = delete;

    QString ConnectionString;
    // The last configuration or connection error; while it holds a text no
    // new attempt is made (the settings window empties it).
    QString LastError;
    // 0 nothing logged yet, 1 logged as connected, 2 logged as disconnected.
    int ConnectionState = 0;
    // How long one attempt may take before it counts as failed.
    int ConnectTimeoutMs = 15000;

    // Starts an attempt on a thread of its own unless one runs, the
    // connection is open or LastError holds a text, then waits for it at
    // most waitMs (the caller's thread does nothing else meanwhile: no
    // events are processed, so nothing re-enters). An attempt that is still
    // running takes its result to a later call. Answers IsConnected().
    bool Connect(int waitMs = 0);
    bool Connecting() const { return m_attempt != nullptr; }
    bool IsConnected() const { return m_link != nullptr; }
    // Drops the connection (after it was lost); the next Connect tries again.
    void Disconnect();

    // Sets ConnectionString, or LastError to the first setting missing.
    virtual void BuildConnectionString(const TSettings &settings) = 0;
    // The new weighings above maxId and the formerly open ones of `unfinished`.
    virtual TWeightList ReadWeighings(int maxId, const QList<int> &unfinished) = 0;
    virtual QList<int> ReadDeletedWeighingIds() = 0;
    virtual QList<int> ReadFinishedWeighingIds() = 0;
    virtual TProductList ReadProducts() = 0;
    // Adds the products without an external id; a name the weighbridge has
    // twice, letter case aside, is linked to neither and named in `ambiguous`.
    virtual int AddProducts(const TProductList &products, QStringList &ambiguous) = 0;

protected:
    using TOpener = std::function<std::unique_ptr<TWeighbridgeLink>()>;
    // What the attempt's thread runs: opens the connection or throws. It
    // takes copies of what it needs, as it may outlive this object.
    virtual TOpener Opener() const = 0;
    // The user's text of a failed attempt.
    virtual QString ConnectErrorText(const std::exception &error) const = 0;
    TWeighbridgeLink *Link() const { return m_link.get(); }

private:
    void Collect(int waitMs);

    std::shared_ptr<TWeightConnectAttempt> m_attempt;
    std::chrono::steady_clock::time_point m_started;
    std::unique_ptr<TWeighbridgeLink> m_link;
};

// The GS program's Firebird database.
class TWeightDaoImplGs : public TWeightDao
{
public:
    // What the connection opens; an empty host opens the file with the
    // embedded engine.
    struct TTarget
    {
        QString host, port, path, user, password;
    } Target;

    void BuildConnectionString(const TSettings &settings) override;
    TWeightList ReadWeighings(int maxId, const QList<int> &unfinished) override;
    QList<int> ReadDeletedWeighingIds() override;
    QList<int> ReadFinishedWeighingIds() override;
    TProductList ReadProducts() override;
    int AddProducts(const TProductList &products, QStringList &ambiguous) override;

protected:
    TOpener Opener() const override;
    QString ConnectErrorText(const std::exception &error) const override;
};

// The Jonkar program's SQL Server database over ODBC (FreeTDS). Not tried
// against a real SQL Server: its tests read an SQLite data source.
class TWeightDaoImplJonkar : public TWeightDao
{
public:
    // Seconds the driver may take to log in (the original's 5).
    int LoginSeconds = 5;

    void BuildConnectionString(const TSettings &settings) override;
    TWeightList ReadWeighings(int maxId, const QList<int> &unfinished) override;
    QList<int> ReadDeletedWeighingIds() override;
    QList<int> ReadFinishedWeighingIds() override;
    TProductList ReadProducts() override;
    int AddProducts(const TProductList &products, QStringList &ambiguous) override;

protected:
    TOpener Opener() const override;
    QString ConnectErrorText(const std::exception &error) const override;
};

// The Radwag kind: nothing to connect to, every attempt fails in words.
class TWeightDaoImplRadwag : public TWeightDao
{
public:
    void BuildConnectionString(const TSettings &) override {}
    TWeightList ReadWeighings(int, const QList<int> &) override { return {}; }
    QList<int> ReadDeletedWeighingIds() override { return {}; }
    QList<int> ReadFinishedWeighingIds() override { return {}; }
    TProductList ReadProducts() override { return {}; }
    int AddProducts(const TProductList &, QStringList &) override { return 0; }

protected:
    TOpener Opener() const override;
    QString ConnectErrorText(const std::exception &error) const override;
};

// The access object of the configured weighbridge, made by the main window at
// start; none without a weighbridge.
TWeightDao *WeighbridgeAccess();
void SetWeighbridgeAccess(std::unique_ptr<TWeightDao> dao);
