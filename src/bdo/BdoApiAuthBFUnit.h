#pragma once

#include "ActionResultUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoRestAuthUnit.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A department as the token service needs it: its id, its place-of-business
// id in BDO and its name (for the log).
struct TBdoPlace
{
    int id = 0;
    QString bdo_id;
    QString name;
};

// The user's access to a department with the BDO token kept for it in memory.
struct TBdoPermissionRecord
{
    int id = 0;
    int company_id = 0;
    TBdoPlace department;
    QString access_token;
    QDateTime expires;
};

// A token with the moment it stops being valid (null: not known, so only a
// refusal renews it).
struct TBdoToken
{
    QString value;
    QDateTime expires;
};

// The user's BDO API key for a company.
struct TBdoCredentials
{
    int company_id = 0;
    QString client_id;
    QString client_secret;
};

// What the token service reads of the session and the database; the services
// layer implements it.
class IBdoAuthStore
{
public:
    virtual ~IBdoAuthStore() = default;
    // The company and department chosen in the main window (0 / none: none).
    virtual int CurrentCompanyId() = 0;
    virtual std::optional<TBdoPlace> CurrentDepartment() = 0;
    // The current user may work in every department.
    virtual bool UserHasAllUnitPermission() = 0;
    // The current user's API keys of live companies, in the order read.
    virtual std::vector<TBdoCredentials> ListUserBdoCredentials() = 0;
    // The current user's permission records as stored.
    virtual std::vector<TBdoPermissionRecord> ListUserPermissions() = 0;
};

// Obtains and keeps the BDO access tokens: one per department for the card
// and report operations, and the general token for the register searches.
class TBdoAuthBF
{
public:
    // The company the supplied database contains as a sample.
    static constexpr int SampleCompanyId = 199998;

    explicit TBdoAuthBF(IBdoAuthStore *store = nullptr);

    // A new store or a new login: the permission records are read again.
    void SetStore(IBdoAuthStore *store);
    void ForgetUser();
    TBdoRestAuth &Rest() { return *m_rest; }

    // The token of the department (the current one without it); empty, after
    // telling the user, when none could be had.
    QString GetContextToken(std::optional<TBdoPlace> department = std::nullopt);
    // The token for the register searches; empty after a failure.
    QString GetGeneralToken();
    // A new token; a time-out is resent up to 2 more times. Empty after a
    // failure, whose reason goes to `failure` when given.
    QString RequestEupToken(const QString &eupId, const QString &clientId, const QString &clientSecret,
                            QString *failure = nullptr);
    // The places of business the key may act for. A key BDO refuses, or BDO
    // not answering, throws EBdoRequestError with the reason: an outage must
    // not look like a key without places.
    void GetAccountEups(const QString &clientId, const QString &clientSecret,
                        std::vector<std::shared_ptr<TBdoDepartment>> &list);
    bool IsBdoReachable();

    // The last complete key of the company among the user's keys.
    std::optional<TBdoCredentials> FindUserCredentials(int companyId);
    // The user's record for the department; a user with the all-units right
    // gets a new one kept in memory only. Null when there is none.
    TBdoPermissionRecord *FindOrAddPermission(const TBdoPlace &department);
    void StoreGeneralToken(const QString &token, const QDateTime &expires = {});
    QString CachedGeneralToken() const;

    // BDO refused the token (HTTP 401): it is forgotten wherever it is kept
    // and a new one is obtained the same way. Empty when the token was not
    // one of ours or no new one could be had.
    QString RenewToken(const QString &rejectedToken);
    // The token to send now: one of ours that expires within a minute is
    // renewed first, any other is answered as it is.
    QString FreshToken(const QString &token);

    TBdoToken GeneralToken;
    TBdoToken SampleCompanyToken;
    // The time the tokens' lifetimes are measured by.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    // Renewed this many seconds before the token expires, so that a request
    // under way does not carry a token that runs out.
    static constexpr int RenewalMargin = 60;

    bool IsDue(const QDateTime &expires) const;
    TBdoToken RequestToken(const QString &eupId, const QString &clientId, const QString &clientSecret, int resends,
                           QString *failure = nullptr);
    TBdoToken &GeneralTokenSlot();
    QString Replace(const QString &token, bool onlyWhenDue);
    bool SampleCompanyIsCurrent() const;
    void ShowInfo(const QString &text) const;

    std::unique_ptr<TBdoRestAuth> m_rest;
    IBdoAuthStore *m_store = nullptr;
    std::vector<std::shared_ptr<TBdoPermissionRecord>> m_permissions;
};

// The program's one token service.
TBdoAuthBF &BdoAuthBFInstance();
