#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoRestSearchUnit.h"
#include "BeanBase.h"

#include <functional>
#include <memory>
#include <vector>

// The register searches for the rest of the program: resent on a time-out,
// tokens renewed before they expire and after BDO refused them, converted
// into local records, failed searches told to the user.
class TBdoApiSearchBF
{
public:
    TBdoApiSearchBF();
    TBdoRestSearch &Rest() { return *m_rest; }

    // Nothing when BDO does not know the record (HTTP 404); any other
    // failure throws EBdoRequestError with the reason.
    std::shared_ptr<TBdoCompany> FetchCompany(const QString &companyId, const QString &token);
    std::shared_ptr<TBdoDepartment> FetchEup(const QString &eupId, const QString &token);
    std::unique_ptr<TBdoCompanyListResponse> SearchCompanyList(const QString &query, const QString &token);
    std::shared_ptr<TBdoCompany> FindCompanyByRegistrationNumber(const QString &number, const QString &token);
    std::shared_ptr<TBdoCompany> FindCompanyByNip(const QString &nip, const QString &token);
    void SearchCompanies(const QString &query, const QString &token, std::vector<std::shared_ptr<TBdoCompany>> &list);
    void LoadCompanyEups(const QString &query, const QString &companyId, const QString &token,
                         std::vector<std::shared_ptr<TBdoDepartment>> &list);
    // Every place of business of the company; a failure throws
    // EBdoRequestError (never an empty list).
    void FetchCompanyEups(const QString &companyId, const QString &token,
                          std::vector<std::shared_ptr<TBdoDepartment>> &list);

    // A new token for one BDO refused (HTTP 401), empty when there is none;
    // the request is then sent once more with it.
    std::function<QString(const QString &rejectedToken)> RenewToken;
    // The token to send in place of the given one (renewed when it is about
    // to expire).
    std::function<QString(const QString &token)> FreshToken;

private:
    template <typename Response>
    std::unique_ptr<Response> Resend(const std::function<std::unique_ptr<Response>(const QString &)> &send,
                                     const QString &token);
    std::shared_ptr<TBdoCompany> FindCompany(const QString &query, const QString &token, QString TCompanyDTO::*member);
    void ShowSearchError(const TBdoResponse &response) const;

    std::unique_ptr<TBdoRestSearch> m_rest;
};

// The program's one search service; its tokens are renewed by BdoAuthBFInstance().
TBdoApiSearchBF &BdoApiSearchBFInstance();
