#include "BdoApiKpoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BdoRestKpoUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"

TBdoApiKpoBF::TBdoApiKpoBF() : m_rest(std::make_unique<TBdoRestKpo>()) {}

TBdoApiKpoBF::~TBdoApiKpoBF() = default;

TBdoApiKpoBF &BdoApiKpoBFInstance()
{
    static TBdoApiKpoBF instance;
    return instance;
}

// ================================================================ helpers

TBdoResponse TBdoApiKpoBF::NoTokenResponse()
{
    TBdoResponse response;
    response.Status = bsNoToken;
    return response;
}

QString TBdoApiKpoBF::CardToken(const TBdoKpo &card)
{
    if (!card.department)
        return BdoAuthBFInstance().GetContextToken();
    return BdoAuthBFInstance().GetContextToken(
        TBdoPlace{card.department->Id, card.department->bdo_id, card.department->name});
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoApiKpoBF::FetchKpoStatus(const TKpoParam &param, const QString &token)
{
    auto response = m_rest->GetCardStatus(param, token);
    for (int resend = 0; resend < 5 && (response->Status == bsTimeOut || response->Status == bsNotFound); ++resend)
        response = m_rest->GetCardStatus(param, token);
    return response;
}

std::unique_ptr<TBdoKpoResponse> TBdoApiKpoBF::FetchKpoDetails(const TKpoParam &param, const QString &token)
{
    auto response = m_rest->GetCardDetails(param, token);
    for (int resend = 0; resend < 5 && response->Status == bsTimeOut; ++resend)
        response = m_rest->GetCardDetails(param, token);
    return response;
}

void TBdoApiKpoBF::CopyBdoKpoFields(TBdoKpo &local, const TBdoKpo &fromBdo)
{
    // A card BDO moved back to planned keeps the number it had.
    if (!(fromBdo.status == ksPlanned && local.status != ksPlanned))
        local.number = fromBdo.number;
    local.last_modification_time = fromBdo.last_modification_time;
    local.status = fromBdo.status;
    local.revision_number = fromBdo.revision_number;
    local.bdo_id = fromBdo.bdo_id;
    local.carrier_company_id = fromBdo.carrier_company_id;
    local.receiver_company_id = fromBdo.receiver_company_id;
    local.receiver_eup_id = fromBdo.receiver_eup_id;
    local.wastecode = fromBdo.wastecode;
    local.car_number = fromBdo.car_number;
    local.mass = fromBdo.mass;
    local.planned_date = fromBdo.planned_date;
    local.recycling_method = fromBdo.recycling_method;
    local.disposal_method = fromBdo.disposal_method;
    local.certificate_number = fromBdo.certificate_number;
    local.additional_info = fromBdo.additional_info;
    local.is_ex = fromBdo.is_ex;
    local.ex_description = fromBdo.ex_description;
    local.hazard_waste_reclass = fromBdo.hazard_waste_reclass;
    local.hazard_waste_reclass_desc = fromBdo.hazard_waste_reclass_desc;
    local.transport_date = fromBdo.transport_date;
    local.approval_user = fromBdo.approval_user;
    local.approved_date = fromBdo.approved_date;
    local.confirmation_user = fromBdo.confirmation_user;
    local.confirmation_date = fromBdo.confirmation_date;
    local.acceptance_user = fromBdo.acceptance_user;
    local.accepted_date = fromBdo.accepted_date;
    local.corrected_mass = fromBdo.corrected_mass;
    local.comment = fromBdo.comment;
    local.is_revised = fromBdo.is_revised;
    local.revised_at = fromBdo.revised_at;
    local.revised_by = fromBdo.revised_by;
    local.revised_mass = fromBdo.revised_mass;
    local.revised_wastecode = fromBdo.revised_wastecode;
    local.rejected_user = fromBdo.rejected_user;
    local.rejection_date = fromBdo.rejection_date;
    local.withdrowal_date = fromBdo.withdrowal_date;
    local.withdrown_user = fromBdo.withdrown_user;
    local.transport_confiration_user = fromBdo.transport_confiration_user;
    local.transport_confiration_date = fromBdo.transport_confiration_date;
    local.previous_status = fromBdo.previous_status;
    local.service_produced = fromBdo.service_produced;
    local.service_comment = fromBdo.service_comment.text(); // the column holds 100 characters
    local.voivodship = fromBdo.voivodship;
    local.poviat = fromBdo.poviat;
    local.commune = fromBdo.commune;
    local.version = fromBdo.version;
}

TBdoCompanyPtr TBdoApiKpoBF::FindOrFetchBdoCompany(const QString &companyId, const QString &token)
{
    if (companyId.isEmpty())
        return nullptr;
    TBdoCompanyBF &mirrors = *ServiceInstance<TBdoCompanyBF>();
    if (auto company = mirrors.FindBdoCompanyByBdoId(companyId))
        return company;
    TBdoCompanyPtr company;
    try {
        company = BdoApiSearchBFInstance().FetchCompany(companyId, token);
    } catch (const EBdoRequestError &error) {
        AppendBdoLogLine(QStringLiteral("KPO PARTY NOT FETCHED ") + companyId + QStringLiteral(": ") + error.Message());
    }
    if (company)
        mirrors.StoreBdoCompany(company);
    return company;
}

TBdoDepartmentPtr TBdoApiKpoBF::FindOrFetchBdoEup(const QString &eupId, const QString &token)
{
    if (eupId.isEmpty())
        return nullptr;
    TBdoCompanyBF &mirrors = *ServiceInstance<TBdoCompanyBF>();
    if (auto place = mirrors.FindBdoDepartmentByEupId(eupId))
        return place;
    TBdoDepartmentPtr place;
    try {
        place = BdoApiSearchBFInstance().FetchEup(eupId, token);
    } catch (const EBdoRequestError &error) {
        AppendBdoLogLine(QStringLiteral("KPO PARTY NOT FETCHED ") + eupId + QStringLiteral(": ") + error.Message());
    }
    if (place)
        mirrors.StoreBdoDepartment(place);
    return place;
}

void TBdoApiKpoBF::ResolveKpoPartiesWithToken(TBdoKpo &card, const QString &token)
{
    card.sender_bdo_company = FindOrFetchBdoCompany(card.sender_company_id, token);
    card.carrier_bdo_company = FindOrFetchBdoCompany(card.carrier_company_id, token);
    card.receiver_bdo_company = FindOrFetchBdoCompany(card.receiver_company_id, token);
    card.sender_bdo_eup = FindOrFetchBdoEup(card.sender_eup_id, token);
    card.receiver_bdo_eup = FindOrFetchBdoEup(card.receiver_eup_id, token);
}

void TBdoApiKpoBF::ResolveKpoParties(TBdoKpo &card)
{
    const QString token = CardToken(card);
    if (!token.isEmpty())
        ResolveKpoPartiesWithToken(card, token);
}
