/*
 * Sends the searches of the BDO register through one REST client and turns the answers into local
 * records. Requests pass through Resend, which picks the token, repeats a time-out and renews a
 * refused token once; the public methods differ in what they do with a final failure. The fetches
 * by id and FetchCompanyEups throw EBdoRequestError, the other searches tell the user and give an
 * empty result, and SearchCompanyList hands the raw response back. BdoApiSearchBFInstance fills in
 * the two token hooks, without which Resend sends the caller's token as it is.
 */
#include "BdoApiSearchBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "MainServicesUnit.h"

TBdoApiSearchBF::TBdoApiSearchBF() : m_rest(std::make_unique<TBdoRestSearch>()) {}

template <typename Response>
std::unique_ptr<Response> TBdoApiSearchBF::Resend(const std::function<std::unique_ptr<Response>(const QString &)> &send,
                                                  const QString &token)
{
    // Up to four sends in all, the first and three more, and only while the status is bsTimeOut;
    // any other status ends the loop at once. `send` must give an object even for a failure, as
    // its Status is read unchecked.
    const auto sendWithTimeouts = [&](const QString &t) {
        auto response = send(t);
        for (int i = 0; i < 3 && response->Status == bsTimeOut; ++i)
            response = send(t);
        return response;
    };
    const QString current = FreshToken ? FreshToken(token) : token;
    auto response = sendWithTimeouts(current);
    if (response->Status == bsUnauthorised && RenewToken) {
        // RenewToken gets the token that was really sent, which FreshToken may have exchanged for
        // the caller's. The renewed token has its own round of up to four sends, so one call can
        // make eight requests; a second refusal goes back to the caller, and an empty renewal
        // leaves the first response standing.
        const QString renewed = RenewToken(current);
        if (!renewed.isEmpty())
            response = sendWithTimeouts(renewed);
    }
    return response;
}

void TBdoApiSearchBF::ShowSearchError(const TBdoResponse &response) const
{
    MainServices().ShowInfo(BdoFetchErrorText(response));
}

namespace {

// True for a record BDO does not know (HTTP 404); any other failure is
// thrown, so that an outage never reads as "not found".
bool RecordWasFound(const TBdoResponse &response)
{
    if (response.Status == bsDone)
        return true;
    if (response.Status == bsNotFound)
        return false;
    throw EBdoRequestError(response.Status, BdoFetchErrorText(response));
}

} // namespace

std::shared_ptr<TBdoCompany> TBdoApiSearchBF::FetchCompany(const QString &companyId, const QString &token)
{
    const auto response =
        Resend<TBdoCompanyResponse>([&](const QString &t) { return m_rest->GetCompanyById(companyId, t); }, token);
    // Company is read only after a done status: a 404 gives null without touching it, and other
    // failures have left by the exception.
    return RecordWasFound(*response) ? BdoCompanyFromDto(*response->Company) : nullptr;
}

std::shared_ptr<TBdoDepartment> TBdoApiSearchBF::FetchEup(const QString &eupId, const QString &token)
{
    const auto response =
        Resend<TBdoDepartmentResponse>([&](const QString &t) { return m_rest->GetEupById(eupId, t); }, token);
    return RecordWasFound(*response) ? BdoDepartmentFromDto(*response->Department) : nullptr;
}

std::unique_ptr<TBdoCompanyListResponse> TBdoApiSearchBF::SearchCompanyList(const QString &query, const QString &token)
{
    return Resend<TBdoCompanyListResponse>([&](const QString &t) { return m_rest->SearchCompany(query, t); }, token);
}

std::shared_ptr<TBdoCompany> TBdoApiSearchBF::FindCompany(const QString &query, const QString &token,
                                                          QString TCompanyDTO::*member)
{
    const auto response = SearchCompanyList(query, token);
    if (response->Status != bsDone) {
        ShowSearchError(*response);
        return nullptr;
    }
    std::shared_ptr<TCompanyDTO> found;
    // The answer is narrowed to an exact, case-sensitive match of the chosen field. The loop does
    // not stop at a match, so the last of several wins. Null thus means either no exact match or a
    // failed search that the user was already told about.
    for (const auto &company : response->Companies)
        if ((*company).*member == query)
            found = company;
    return found ? BdoCompanyFromDto(*found) : nullptr;
}

std::shared_ptr<TBdoCompany> TBdoApiSearchBF::FindCompanyByRegistrationNumber(const QString &number,
                                                                              const QString &token)
{
    return FindCompany(number, token, &TCompanyDTO::registrationNumber);
}

std::shared_ptr<TBdoCompany> TBdoApiSearchBF::FindCompanyByNip(const QString &nip, const QString &token)
{
    return FindCompany(nip, token, &TCompanyDTO::nip);
}

void TBdoApiSearchBF::SearchCompanies(const QString &query, const QString &token,
                                      std::vector<std::shared_ptr<TBdoCompany>> &list)
{
    // Cleared before the request, so a failed search leaves an empty list and not the previous
    // results.
    list.clear();
    const auto response = SearchCompanyList(query, token);
    if (response->Status != bsDone) {
        ShowSearchError(*response);
        return;
    }
    for (const auto &company : response->Companies)
        list.push_back(BdoCompanyFromDto(*company));
}

void TBdoApiSearchBF::LoadCompanyEups(const QString &query, const QString &companyId, const QString &token,
                                      std::vector<std::shared_ptr<TBdoDepartment>> &list)
{
    list.clear();
    const auto response = Resend<TBdoDepartmentListResponse>(
        [&](const QString &t) { return m_rest->SearchCompanyEups(query, companyId, t); }, token);
    if (response->Status != bsDone) {
        ShowSearchError(*response);
        return;
    }
    for (const auto &department : response->Departments)
        list.push_back(BdoDepartmentFromDto(*department));
}

void TBdoApiSearchBF::FetchCompanyEups(const QString &companyId, const QString &token,
                                       std::vector<std::shared_ptr<TBdoDepartment>> &list)
{
    list.clear();
    const auto response = Resend<TBdoDepartmentListResponse>(
        [&](const QString &t) { return m_rest->SearchCompanyEups(QString(), companyId, t); }, token);
    if (response->Status != bsDone)
        throw EBdoRequestError(response->Status, BdoFetchErrorText(*response));
    for (const auto &department : response->Departments)
        list.push_back(BdoDepartmentFromDto(*department));
}

TBdoApiSearchBF &BdoApiSearchBFInstance()
{
    static TBdoApiSearchBF instance;
    // Set only while empty, so a hook assigned from outside stays in place on later calls. The
    // lambdas ask for the authorisation service when a token is needed, not when this instance is
    // built.
    if (!instance.RenewToken)
        instance.RenewToken = [](const QString &token) { return BdoAuthBFInstance().RenewToken(token); };
    if (!instance.FreshToken)
        instance.FreshToken = [](const QString &token) { return BdoAuthBFInstance().FreshToken(token); };
    return instance;
}
