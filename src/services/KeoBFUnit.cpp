/*
 * Saves and reads waste register cards and entries for the screens and the BDO services, mostly by
 * passing work to the data classes and shaping what comes back. Entry writes are grouped in one
 * transaction, while card figures, evidence rows and linked entries are plain reads. Several
 * methods depend on the working context, whose current department and period decide which rows
 * they see or create.
 */
#include "KeoBFUnit.h"

#include "AdmDBUnit.h"
#include "BdoKeoDBUnit.h"
#include "BdoKeokDBUnit.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

TKeoBF *KeoBFInstance()
{
    return ServiceInstance<TKeoBF>();
}

// The caller's `more` runs inside the same transaction as the entry, so an exception thrown from
// it also undoes the entry and its copies. An empty `more` is skipped.
void StoreEntryWithCopy(const TNewKeoElementPtr &entry, const std::function<void()> &more)
{
    RunInWriteTransaction([&] {
        if (entry->bdo_keo_element)
            TBdoKeoDB().StoreBdoKeoElement(entry->bdo_keo_element);
        if (entry->bdo_keok_element)
            TBdoKeokDB().StoreBdoKeokElement(entry->bdo_keok_element);
        KeoDBInstance()->StoreKeoElement(entry);
        if (more)
            more();
    });
}

namespace {

// The figures of a KEO card, or of a KEOK card (its group 0 is the communal
// collection, and it has no by-products nor entries needing a BDO card).
void FillVerification(TKeoDB &db, TKeoVerify &verify, bool keok)
{
    // Without a card the record keeps whatever figures it already had; they are not zeroed.
    if (!verify.keo)
        return;
    const TKeo &card = *verify.keo;
    // The KEO or KEOK query is picked once as a member pointer, so both kinds of card share the
    // calls below and differ only in where the egGenerated figures go.
    const auto count = keok ? &TKeoDB::CountSynchronizedKeokEntries : &TKeoDB::CountSynchronizedKeoEntries;
    const auto sum = keok ? &TKeoDB::SumSynchronizedKeokMass : &TKeoDB::SumSynchronizedKeoMass;
    verify.collected_count = (db.*count)(card, TKeoDB::egReceived);
    verify.given_count = (db.*count)(card, TKeoDB::egTransferred);
    verify.processed_count = (db.*count)(card, TKeoDB::egProcessed);
    (keok ? verify.communal_collected_count : verify.produced_count) = (db.*count)(card, TKeoDB::egGenerated);
    verify.collected_mass = (db.*sum)(card, TKeoDB::egReceived);
    verify.given_mass = (db.*sum)(card, TKeoDB::egTransferred);
    verify.processed_mass = (db.*sum)(card, TKeoDB::egProcessed);
    (keok ? verify.communal_collected_mass : verify.produced_mass) = (db.*sum)(card, TKeoDB::egGenerated);
    if (!keok)
        verify.produced_services_mass = db.SumSynchronizedByproductMass(card);
    // Taken from the card object in memory, unlike the other figures, which are queried; a stale
    // card gives a stale opening mass.
    verify.initial_mass = card.initial_mass;
    verify.add_errors = db.CountEntriesWithStatus(card, 3);
    verify.edit_errors = db.CountEntriesWithStatus(card, 4);
    verify.delete_errors = db.CountEntriesWithStatus(card, 5);
    verify.to_send = db.CountEntriesWithStatus(card, 1);
    if (!keok)
        verify.cannot_be_sent = db.CountEntriesNeedingBdoCard(card);
}

} // namespace

void TKeoBF::FillKeoVerification(TKeoVerify &verify)
{
    FillVerification(m_db, verify, false);
}

void TKeoBF::FillKeokVerification(TKeoVerify &verify)
{
    FillVerification(m_db, verify, true);
}

// Fields not copied here, such as the id and the opening mass, keep their defaults. A header field
// added to TKeo has to be added here too, or copies lose it.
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

// A read that may write: the first call for a commune without a setting stores one, and later
// calls find it in the cached list.
TCommuneInfoPtr TKeoBF::KeokCommuneInfo(const TCommunePtr &commune)
{
    if (!commune)
        return nullptr;
    if (TCommuneInfoPtr known = CommuneInfoOfCommune(commune.get()))
        return known;
    const TWorkingContext &context = WorkingContext();
    auto info = std::make_shared<TCommuneInfo>();
    TCommunePtr listed;
    TAdmDB().CommuneWithParents(commune->Id, info->voivodship, info->poviat, listed);
    // `listed` stays null when the lookup finds no commune, and the caller's own object is used
    // instead.
    info->commune = listed ? listed : commune;
    info->department = context.CurrentDepartment;
    info->period = context.CurrentPeriod;
    info->pszok_keo_type = 2;
    ConnectedDao().SaveCommuneInfo(info);
    // Must follow the save, since the lookup below reads the cached list. The cached object is
    // preferred so that callers share it; the fresh one is returned only if the lookup still
    // misses.
    ReloadCachedList(clkCommuneInfos);
    const TCommuneInfoPtr cached = CommuneInfoOfCommune(commune.get());
    return cached ? cached : info;
}

TCommunalReportEvidenceList TKeoBF::ListCommunalReportEvidence(const TCommunalReportPtr &report)
{
    SLOWDOWN_PROBE("TKeoBF::ListCommunalReportEvidence");
    TCommunalReportEvidenceList list;
    m_db.AddCommunalCollected(list, report);
    m_db.AddCommunalReceived(list, report);
    m_db.AddCommunalGivenToOthers(list, report);
    m_db.AddCommunalTransferred(list, report);
    m_db.AddTransferredWithoutCommune(list, report);
    m_db.AddProcessedInPlants(list, report);

    // Runs on across rows, so element ids are unique in the whole report: a first row with two
    // elements takes -2 and -3, and the next row starts at -4.
    int nextElementId = -2;
    for (const TCommunalReportEvidencePtr &evidence : list) {
        // Collected 10 less stored 4 leaves 6; an element of mass 5 with 1 taken from store then
        // brings it to 6 + 1 - 5 = 2.
        evidence->remaining_mass = evidence->collected_mass - evidence->stored_mass;
        for (const auto &element : evidence->elements)
            evidence->remaining_mass += element->from_store_mass - element->mass;
        evidence->Id = NextTempBeanId(list);
        for (const auto &element : evidence->elements)
            element->Id = nextElementId--;
    }
    return list;
}

namespace {

// The linked entries of the type on the current department's cards of the
// current period; none without a department or period.
TNewKeoElementList LinkedEntriesOfCurrentContext(TKeoDB &db, int type, bool withKeok)
{
    TNewKeoElementList list;
    const TWorkingContext &context = WorkingContext();
    // Both pointers are dereferenced below, so this check has to come first.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return list;
    db.ListBdoKeoLinkedEntriesByType(*context.CurrentDepartment, *context.CurrentPeriod, list, type);
    if (withKeok) {
        TNewKeoElementList keok;
        db.ListBdoKeokLinkedEntriesByType(*context.CurrentDepartment, *context.CurrentPeriod, keok, type);
        AppendBeanList(list, keok);
    }
    return list;
}

} // namespace

TNewKeoElementList TKeoBF::ListExportEntries()
{
    return LinkedEntriesOfCurrentContext(m_db, 18, true);
}

TNewKeoElementList TKeoBF::ListImportEntries()
{
    return LinkedEntriesOfCurrentContext(m_db, 21, false);
}
