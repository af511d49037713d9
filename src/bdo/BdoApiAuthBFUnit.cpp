/*
 * Hands out BDO access tokens from memory and asks BDO for a new one when the kept one is missing
 * or about to run out. Department tokens live in the permission records, which are read from the
 * store at first use; general tokens live in two slots, one of them for the sample company.
 * GetGeneralToken may copy a record's token into a slot, so one token can sit in several places
 * and Replace has to clear them all before it asks anew. Without a store no department or user key
 * is found, and a new general token can come only from the fallback account.
 */
#include "BdoApiAuthBFUnit.h"

#include "ApplicationSettingsUnit.h"
#include "MainServicesUnit.h"

namespace {

// A token request is sent once and again while it times out.
std::unique_ptr<TBdoTokenResponse> GenerateToken(TBdoRestAuth &rest, const QString &eupId, const QString &clientId,
                                                 const QString &clientSecret, int resends)
{
    auto response = rest.GenerateEupAccessToken(eupId, clientId, clientSecret);
    // Only a time-out is resent; another failure goes back to the caller at once. With resends = 2
    // the request goes out at most 3 times.
    for (int i = 0; i < resends && response->Status == bsTimeOut; ++i)
        response = rest.GenerateEupAccessToken(eupId, clientId, clientSecret);
    return response;
}

} // namespace

// The REST client is owned here; the store is only borrowed and must live as long as this object
// uses it.
TBdoAuthBF::TBdoAuthBF(IBdoAuthStore *store) : m_rest(std::make_unique<TBdoRestAuth>()), m_store(store) {}

void TBdoAuthBF::SetStore(IBdoAuthStore *store)
{
    m_store = store;
    // FindOrAddPermission reads the store only while the list is empty, so records of the previous
    // store would otherwise go on being answered.
    ForgetUser();
}

// The list is the only owner of the records, so pointers handed out by FindOrAddPermission are
// dead after this.
void TBdoAuthBF::ForgetUser()
{
    m_permissions.clear();
}

void TBdoAuthBF::ShowInfo(const QString &text) const
{
    MainServices().ShowInfo(text);
}

bool TBdoAuthBF::SampleCompanyIsCurrent() const
{
    return m_store && m_store->CurrentCompanyId() == SampleCompanyId;
}

// A slot of its own keeps the sample company's general token apart from the one used for other
// companies. Without a store the ordinary slot is taken.
TBdoToken &TBdoAuthBF::GeneralTokenSlot()
{
    return SampleCompanyIsCurrent() ? SampleCompanyToken : GeneralToken;
}

void TBdoAuthBF::StoreGeneralToken(const QString &token, const QDateTime &expires)
{
    GeneralTokenSlot() = {token, expires};
}

QString TBdoAuthBF::CachedGeneralToken() const
{
    // GeneralTokenSlot is not const, so its choice is repeated here and the two must stay alike.
    // The lifetime is not checked.
    return (SampleCompanyIsCurrent() ? SampleCompanyToken : GeneralToken).value;
}

// With the margin of 60 seconds, a token that expires at 10:01:00 is still good at 10:00:00 (60
// left) and due at 10:00:01 (59 left). A moment already past gives a negative count and is due as
// well.
bool TBdoAuthBF::IsDue(const QDateTime &expires) const
{
    // Records stored before lifetimes were known hold the zero date: not known.
    return !IsBdoZeroDateTime(expires) && Clock().secsTo(expires) < RenewalMargin;
}

TBdoToken TBdoAuthBF::RequestToken(const QString &eupId, const QString &clientId, const QString &clientSecret,
                                   int resends, QString *failure)
{
    const auto response = GenerateToken(*m_rest, eupId, clientId, clientSecret, resends);
    if (response->Status != bsDone) {
        if (failure)
            *failure = response->Message;
        return {};
    }
    // A lifetime of 3600 ends one hour after Clock(); zero or less leaves the date null, so IsDue
    // has no moment to measure against.
    return {response->Value, response->ExpiresIn > 0 ? Clock().addSecs(response->ExpiresIn) : QDateTime()};
}

std::optional<TBdoCredentials> TBdoAuthBF::FindUserCredentials(int companyId)
{
    std::optional<TBdoCredentials> found;
    if (!m_store)
        return found;
    // There is no break: a later complete row replaces an earlier one, while an incomplete row is
    // passed over and cannot hide a complete one.
    for (const TBdoCredentials &row : m_store->ListUserBdoCredentials())
        if (row.company_id == companyId && !row.client_id.isEmpty() && !row.client_secret.isEmpty())
            found = row;
    return found;
}

TBdoPermissionRecord *TBdoAuthBF::FindOrAddPermission(const TBdoPlace &department)
{
    if (m_permissions.empty() && m_store)
        for (const TBdoPermissionRecord &record : m_store->ListUserPermissions())
            m_permissions.push_back(std::make_shared<TBdoPermissionRecord>(record));
    TBdoPermissionRecord *found = nullptr;
    // Records made here get ids below -1, apart from the positive ids of stored ones: with stored
    // ids 5 and 7 the first new record gets -2, the next -3.
    int smallestId = -1;
    for (const auto &record : m_permissions) {
        if (record->department.id == department.id)
            found = record.get();
        smallestId = qMin(smallestId, record->id);
    }
    if (found || !m_store || !m_store->UserHasAllUnitPermission())
        return found;
    auto record = std::make_shared<TBdoPermissionRecord>();
    record->id = smallestId - 1;
    record->company_id = m_store->CurrentCompanyId();
    record->department = department;
    // The list holds shared pointers, so the raw pointer returned stays valid when the list grows
    // later.
    m_permissions.push_back(record);
    return record.get();
}

QString TBdoAuthBF::GetContextToken(std::optional<TBdoPlace> department)
{
    if (!department && m_store)
        department = m_store->CurrentDepartment();
    const TBdoPlace place = department.value_or(TBdoPlace{});
    // The prefix takes 13 characters, which leaves 20 for the department's name.
    AppendBdoLogLine((QStringLiteral("BDO CONTEXT: ") + place.name).left(33));

    TBdoPermissionRecord *permission = FindOrAddPermission(place);
    if (permission && !permission->access_token.isEmpty() && !IsDue(permission->expires))
        return permission->access_token;

    // The key of the current company, not of the department's.
    const auto credentials = FindUserCredentials(m_store ? m_store->CurrentCompanyId() : 0);
    if (!credentials) {
        ShowInfo(QStringLiteral("Należy uzupełnić dane dostępowe dla użytkownika w <br>Opcje -> Ustawiania -> BDO"));
        return {};
    }
    QString failure;
    // Up to 4 requests in all, one more than the general token gets.
    const TBdoToken token = RequestToken(place.bdo_id, credentials->client_id, credentials->client_secret, 3, &failure);
    if (token.value.isEmpty())
        ShowInfo(QStringLiteral("Wystąpił błąd dostępu do BDO: <br><sel>") + failure + QStringLiteral("<sel>"));
    // An empty token after a failure makes the next operation ask again.
    if (permission) {
        permission->access_token = token.value;
        permission->expires = token.expires;
        // Replace asks anew with the place kept in the record, so the record takes over the place
        // this token was issued for.
        permission->department = place;
    }
    return token.value;
}

QString TBdoAuthBF::RequestEupToken(const QString &eupId, const QString &clientId, const QString &clientSecret,
                                    QString *failure)
{
    return RequestToken(eupId, clientId, clientSecret, 2, failure).value;
}

QString TBdoAuthBF::GetGeneralToken()
{
    const TBdoToken &cached = GeneralTokenSlot();
    if (!cached.value.isEmpty() && !IsDue(cached.expires))
        return cached.value;

    // The department's own token serves as the general one when it is still good, which saves a
    // request.
    const std::optional<TBdoPlace> department = m_store ? m_store->CurrentDepartment() : std::nullopt;
    TBdoPermissionRecord *permission = department ? FindOrAddPermission(*department) : nullptr;
    if (permission && !permission->access_token.isEmpty() && !IsDue(permission->expires)) {
        StoreGeneralToken(permission->access_token, permission->expires);
        return permission->access_token;
    }

    const auto credentials = FindUserCredentials(m_store ? m_store->CurrentCompanyId() : 0);
    // Once the user's key and the department's BDO id are both there, their answer is final: a
    // failed request returns empty and the fallback account is not tried.
    if (credentials && department && !department->bdo_id.isEmpty()) {
        const TBdoToken token = RequestToken(department->bdo_id, credentials->client_id, credentials->client_secret, 2);
        // A failure is stored too; the empty value fails the check at the top, so the next call
        // asks again.
        GeneralTokenSlot() = token;
        if (permission) {
            permission->access_token = token.value;
            permission->expires = token.expires;
        }
        return token.value;
    }

    // The fallback account of the settings; without one there is nothing to ask for.
    const TSettings &settings = Settings();
    TBdoToken token;
    if (!settings.BdoFallbackEupId.isEmpty() && !settings.BdoFallbackClientId.isEmpty() &&
        !settings.BdoFallbackClientSecret.isEmpty())
        token =
            RequestToken(settings.BdoFallbackEupId, settings.BdoFallbackClientId, settings.BdoFallbackClientSecret, 2);
    GeneralTokenSlot() = token;
    return token.value;
}

QString TBdoAuthBF::RenewToken(const QString &rejectedToken)
{
    return Replace(rejectedToken, false);
}

// Replace answers empty both for a token that need not be renewed and for a renewal that failed;
// the token passed in is returned in either case.
QString TBdoAuthBF::FreshToken(const QString &token)
{
    const QString renewed = Replace(token, true);
    // Without a new one the old token is still worth sending: it has not run out yet.
    return renewed.isEmpty() ? token : renewed;
}

QString TBdoAuthBF::Replace(const QString &token, bool onlyWhenDue)
{
    // Slots without a token hold an empty value, so an empty token would match them and pass for
    // one of ours.
    if (token.isEmpty())
        return {};
    bool general = false;
    std::optional<TBdoPlace> department;
    bool due = false;
    for (const TBdoToken *cached : {&GeneralToken, &SampleCompanyToken})
        if (cached->value == token) {
            general = true;
            due = due || IsDue(cached->expires);
        }
    // The place is copied out because the request below needs it after the records are cleared. If
    // several records hold the token, the last one decides the department.
    for (const auto &record : m_permissions)
        if (record->access_token == token) {
            department = record->department;
            due = due || IsDue(record->expires);
        }
    if ((!department && !general) || (onlyWhenDue && !due))
        return {};
    // Forgotten wherever it is kept, so that it is asked for anew.
    for (TBdoToken *cached : {&GeneralToken, &SampleCompanyToken})
        if (cached->value == token)
            *cached = {};
    for (const auto &record : m_permissions)
        if (record->access_token == token) {
            record->access_token.clear();
            record->expires = {};
        }
    AppendBdoLogLine(onlyWhenDue ? QStringLiteral("BDO: token wygasa, pobieranie nowego")
                                 : QStringLiteral("BDO: token odrzucony, pobieranie nowego"));
    // The caches had to be cleared first, or these calls could answer the same token again. When a
    // department held it, only that record is refilled; an emptied general slot picks the new
    // token up at the next GetGeneralToken.
    return department ? GetContextToken(department) : GetGeneralToken();
}

void TBdoAuthBF::GetAccountEups(const QString &clientId, const QString &clientSecret,
                                std::vector<std::shared_ptr<TBdoDepartment>> &list)
{
    // The list is filled only after the last page was read, so an exception leaves it empty and
    // not half filled.
    list.clear();
    TKeoSearchParam param;
    param.PageIndex = 1;
    param.PageSize = 50;
    const auto fetch = [&](int index) {
        param.PageIndex = index;
        auto page = m_rest->GetEupList(clientId, clientSecret, param);
        // Unlike a token request, a page is read again after any error, up to 4 reads in all.
        for (int retry = 0; retry < 3 && page->Error; ++retry)
            page = m_rest->GetEupList(clientId, clientSecret, param);
        // A refused key and an outage are told apart by their reason, never
        // shown as a key without places.
        if (page->Error)
            throw EBdoRequestError(page->Response.Status, BdoFetchErrorText(page->Response));
        return page;
    };
    // The first page tells how many there are: with a total of 3, pages 2 and 3 follow; with 1 the
    // loop does not run.
    const auto first = fetch(1);
    std::vector<std::shared_ptr<TEup>> items = first->Items;
    for (int index = 2; index <= first->totalPagesNumber; ++index) {
        const auto page = fetch(index);
        items.insert(items.end(), page->Items.begin(), page->Items.end());
    }
    for (const auto &item : items)
        list.push_back(BdoDepartmentFromEupDto(*item));
}

bool TBdoAuthBF::IsBdoReachable()
{
    return m_rest->CheckApiHealth();
}

// Built at the first call and without a store, so SetStore has to follow before tokens of
// departments can be had.
TBdoAuthBF &BdoAuthBFInstance()
{
    static TBdoAuthBF instance;
    return instance;
}
