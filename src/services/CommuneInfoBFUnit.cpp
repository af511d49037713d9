/*
 * Carries a department's commune entry over into the following year. The carry-over looks up the
 * next year's period, reads the whole entry, checks that the department has no entry for that
 * commune there yet, and only then saves a copy. Refusals and most failures come back as a message
 * in the result.
 */
#include "CommuneInfoBFUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "ServicesDao.h"

// The Id is not copied, so the copy does not pass for the source entry. A field not assigned here
// keeps the default of a new entry.
TCommuneInfoPtr CommuneInfoForPeriod(const TCommuneInfo &info, const TPeriodPtr &period)
{
    auto next = std::make_shared<TCommuneInfo>();
    next->period = period;
    next->department = info.department;
    next->voivodship = info.voivodship;
    next->poviat = info.poviat;
    next->commune = info.commune;
    next->household_nr = info.household_nr;
    next->other_nr = info.other_nr;
    next->ozb_nr = info.ozb_nr;
    next->decision = info.decision;
    next->register_number = info.register_number;
    next->number_ozb = info.number_ozb;
    next->recipient = info.recipient;
    next->recycling_type_2016 = info.recycling_type_2016;
    next->recycling_kpg_2016 = info.recycling_kpg_2016;
    next->recycling_fee_2016 = info.recycling_fee_2016;
    next->citizens_count = info.citizens_count;
    next->villagers_count = info.villagers_count;
    next->pszok_keo_type = info.pszok_keo_type;
    // An urban-rural commune stays one: its reports split 20 03 01 by area.
    next->commune_type = info.commune_type;
    return next;
}

TActionResult CarryCommuneInfoOver(const TCommuneInfoPtr &info)
{
    TActionResult result;
    // With 2023 as the working year this finds the period of 2024. Without a working period `next`
    // stays null and ends in the same refusal as a missing year.
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    TPeriodPtr next;
    if (current)
        for (const auto &period : CachedPeriodList())
            if (PeriodYear(*period) == PeriodYear(*current) + 1)
                next = period;
    if (!next) {
        result.Message = QStringLiteral("Nie przeniesiono gminy ") + info->GetDisplayName() +
                         QStringLiteral(" - brak kolejnego roku");
        return result;
    }
    try {
        // The whole entry: the list holds only part of it.
        auto whole = std::make_shared<TCommuneInfo>();
        whole->Id = info->Id;
        ConnectedDao().GetCommuneInfo(whole);
        // The department read with the entry goes first, the listed one stands in when that is
        // null.
        const TDepartmentPtr department = whole->department ? whole->department : info->department;
        for (const auto &existing : ServiceInstance<TKeoBF>()->ListCommuneInfo(department, next))
            if (existing->commune && info->commune && existing->commune->Id == info->commune->Id) {
                result.Message = QStringLiteral("Nie przeniesiono gminy ") + info->GetDisplayName() +
                                 QStringLiteral(" - już istnieje");
                return result;
            }
        // Must precede the copying, which takes the department from `whole`.
        whole->department = department;
        ConnectedDao().SaveCommuneInfo(CommuneInfoForPeriod(*whole, next));
    } catch (const std::exception &error) {
        // A lost connection goes on to the caller; other exceptions become this entry's message.
        if (IsLostConnection(error))
            throw;
        result.Message = QStringLiteral("Nie przeniesiono gminy ") + info->GetDisplayName() + QStringLiteral(": ") +
                         ErrorText(error);
        return result;
    }
    result.Success = true;
    return result;
}
