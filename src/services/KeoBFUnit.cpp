#include "KeoBFUnit.h"

#include "BeansCommunal.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"

TKeoBF *KeoBFInstance()
{
    return ServiceInstance<TKeoBF>();
}

namespace {

void FillStatusCounts(TKeoDB &db, TKeoVerify &verify)
{
    const TKeo &card = *verify.keo;
    verify.add_errors = db.CountEntriesWithStatus(card, 3);
    verify.edit_errors = db.CountEntriesWithStatus(card, 4);
    verify.delete_errors = db.CountEntriesWithStatus(card, 5);
    verify.to_send = db.CountEntriesWithStatus(card, 1);
}

} // namespace

void TKeoBF::FillKeoVerification(TKeoVerify &verify)
{
    if (!verify.keo)
        return;
    const TKeo &card = *verify.keo;
    verify.collected_count = m_db.CountSynchronizedKeoEntries(card, TKeoDB::egReceived);
    verify.given_count = m_db.CountSynchronizedKeoEntries(card, TKeoDB::egTransferred);
    verify.processed_count = m_db.CountSynchronizedKeoEntries(card, TKeoDB::egProcessed);
    verify.produced_count = m_db.CountSynchronizedKeoEntries(card, TKeoDB::egGenerated);
    verify.collected_mass = m_db.SumSynchronizedKeoMass(card, TKeoDB::egReceived);
    verify.given_mass = m_db.SumSynchronizedKeoMass(card, TKeoDB::egTransferred);
    verify.processed_mass = m_db.SumSynchronizedKeoMass(card, TKeoDB::egProcessed);
    verify.produced_mass = m_db.SumSynchronizedKeoMass(card, TKeoDB::egGenerated);
    verify.produced_services_mass = m_db.SumSynchronizedByproductMass(card);
    verify.initial_mass = card.initial_mass;
    FillStatusCounts(m_db, verify);
    verify.cannot_be_sent = m_db.CountEntriesNeedingBdoCard(card);
}

void TKeoBF::FillKeokVerification(TKeoVerify &verify)
{
    if (!verify.keo)
        return;
    const TKeo &card = *verify.keo;
    verify.collected_count = m_db.CountSynchronizedKeokEntries(card, TKeoDB::egReceived);
    verify.given_count = m_db.CountSynchronizedKeokEntries(card, TKeoDB::egTransferred);
    verify.processed_count = m_db.CountSynchronizedKeokEntries(card, TKeoDB::egProcessed);
    verify.communal_collected_count = m_db.CountSynchronizedKeokEntries(card, TKeoDB::egGenerated);
    verify.collected_mass = m_db.SumSynchronizedKeokMass(card, TKeoDB::egReceived);
    verify.given_mass = m_db.SumSynchronizedKeokMass(card, TKeoDB::egTransferred);
    verify.processed_mass = m_db.SumSynchronizedKeokMass(card, TKeoDB::egProcessed);
    verify.communal_collected_mass = m_db.SumSynchronizedKeokMass(card, TKeoDB::egGenerated);
    verify.initial_mass = card.initial_mass;
    FillStatusCounts(m_db, verify);
}

TKeoPtr TKeoBF::CopyKeoHeader(const TKeo &source)
{
    auto card = std::make_shared<TKeo>();
    card->number = source.number;
    card->department = source.department;
    card->period = source.period;
    card->wastecode = source.wastecode;
    card->produce = source.produce;
    card->collect = source.collect;
    card->recycle = source.recycle;
    card->dispose = source.dispose;
    card->community = source.community;
    card->commune = source.commune;
    card->communal = source.communal;
    card->communal_keo_type = source.communal_keo_type;
    card->is_ex = source.EffectiveIsEx();
    card->ex_description = source.EffectiveExDescription();
    return card;
}

TCommunalReportEvidenceList TKeoBF::ListCommunalReportEvidence(const TCommunalReportPtr &report)
{
    TCommunalReportEvidenceList list;
    m_db.AddCommunalCollected(list, report);
    m_db.AddCommunalReceived(list, report);
    m_db.AddCommunalGivenToOthers(list, report);
    m_db.AddCommunalTransferred(list, report);
    m_db.AddTransferredWithoutCommune(list, report);
    m_db.AddProcessedInPlants(list, report);

    int nextElementId = -2;
    for (const TCommunalReportEvidencePtr &evidence : list) {
        evidence->remaining_mass = evidence->collected_mass - evidence->stored_mass;
        for (const auto &element : evidence->elements)
            evidence->remaining_mass += element->from_store_mass - element->mass;
        evidence->Id = NextTempBeanId(list);
        for (const auto &element : evidence->elements)
            element->Id = nextElementId--;
    }
    return list;
}
