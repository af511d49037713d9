#include "BdoApiKpokBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"

TBdoApiKpokBF::TBdoApiKpokBF() : m_rest(std::make_unique<TBdoRestKpok>()) {}

TBdoApiKpokBF::~TBdoApiKpokBF() = default;

TBdoResponse TBdoApiKpokBF::NoTokenResponse()
{
    TBdoResponse response;
    response.Status = bsNoToken;
    return response;
}

QString TBdoApiKpokBF::TokenFor(const TDepartmentPtr &department) const
{
    return ContextToken ? ContextToken(department) : QString();
}

TBdoApiSearchBF &TBdoApiKpokBF::SearchService() const
{
    return Search ? *Search : BdoApiSearchBFInstance();
}

// Early versions: every action fails until the actions are in place.
TActionResult TBdoApiKpokBF::PlanKpokInBdo(const TBdoKpokPtr &) { return {}; }
TActionResult TBdoApiKpokBF::UpdatePlannedKpokInBdo(const TBdoKpokPtr &) { return {}; }
TActionResult TBdoApiKpokBF::UpdateApprovedKpokInBdo(const TBdoKpokPtr &) { return {}; }
TActionResult TBdoApiKpokBF::ApproveKpok(const TBdoKpokPtr &) { return {}; }
TActionResult TBdoApiKpokBF::GenerateKpokConfirmation(const TBdoKpokPtr &) { return {}; }
TActionResult TBdoApiKpokBF::ConfirmKpokTransport(const TBdoKpokPtr &, const QDateTime &) { return {}; }
TActionResult TBdoApiKpokBF::ConfirmKpokReceipt(const TBdoKpokPtr &, const QString &, double) { return {}; }
TActionResult TBdoApiKpokBF::RejectKpok(const TBdoKpokPtr &, const QString &) { return {}; }
TActionResult TBdoApiKpokBF::ReviseKpok(const TBdoKpokPtr &, const TBdoKpok &) { return {}; }
bool TBdoApiKpokBF::WithdrawKpok(const TBdoKpokPtr &, const QString &) { return false; }
TBdoResponse TBdoApiKpokBF::DeleteKpokInBdo(const TBdoKpok &) { return NoTokenResponse(); }
bool TBdoApiKpokBF::RefreshBdoKpokAfterApiRequest(const TBdoKpokPtr &, int) { return false; }
TBdoResponse TBdoApiKpokBF::SendCreatePlannedKpok(TBdoKpok &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendUpdatePlannedKpok(const TBdoKpok &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendUpdateApprovedKpok(const TBdoKpok &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendApproveKpok(const TBdoKpok &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendGenerateKpokConfirmation(const TBdoKpok &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendConfirmKpokTransport(const TBdoKpok &, const QDateTime &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendConfirmKpokReceipt(const TBdoKpok &, const QString &, double) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendRejectKpok(const TBdoKpok &, const QString &) { return NoTokenResponse(); }
TBdoResponse TBdoApiKpokBF::SendReviseKpok(const TBdoKpok &, const TBdoKpok &) { return NoTokenResponse(); }

std::unique_ptr<TBdoKpokResponse> TBdoApiKpokBF::FetchKpokDetails(const TKpokParam &param, const QString &token)
{
    auto response = m_rest->GetCardDetails(param, token);
    for (int i = 0; i < 5 && response->Status == bsTimeOut; ++i)
        response = m_rest->GetCardDetails(param, token);
    return response;
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoApiKpokBF::FetchKpokStatus(const TKpokParam &param, const QString &token)
{
    auto response = m_rest->GetCardStatus(param, token);
    for (int i = 0; i < 5 && response->Status == bsTimeOut; ++i)
        response = m_rest->GetCardStatus(param, token);
    return response;
}

void TBdoApiKpokBF::CopyBdoKpokFields(TBdoKpok &, const TBdoKpok &) {}
void TBdoApiKpokBF::ResolveBdoParties(TBdoKpok &, const QString &) {}
void TBdoApiKpokBF::ResolveKpokParties(TBdoKpok &) {}

TBdoApiKpokBF &BdoApiKpokBFInstance()
{
    static TBdoApiKpokBF instance;
    if (!instance.ContextToken)
        instance.ContextToken = [](const TDepartmentPtr &department) {
            if (!department)
                return BdoAuthBFInstance().GetContextToken();
            return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
        };
    if (!instance.RenewToken)
        instance.RenewToken = [](const QString &token) { return BdoAuthBFInstance().RenewToken(token); };
    return instance;
}
