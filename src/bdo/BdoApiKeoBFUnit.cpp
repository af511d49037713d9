// The card side of the KEO facade: the department's cards of the year
// downloaded into the mirror, one card refreshed, created, updated and
// verified against BDO.

#include "BdoApiKeoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardActions.h"
#include "BdoEntryStateUnit.h"
#include "BdoEntrySyncSteps.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoRegisterCardSteps.h"
#include "BdoRestKeoUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

TBdoApiKeoBF::TBdoApiKeoBF() : m_rest(std::make_unique<TBdoRestKeo>())
{
    // The KEOK facade is looked up when an entry is removed, not while this object is being built,
    // so constructing one facade does not construct the other.
    RemoveKeokEntry = [](const TNewKeoElementPtr &entry) { return BdoApiKeokBFInstance().RemoveEntry(entry); };
}

// Defined here because the header only declares TBdoRestKeo, and the unique_ptr needs the complete
// type to delete it.
TBdoApiKeoBF::~TBdoApiKeoBF() = default;

TBdoApiKeoBF &BdoApiKeoBFInstance()
{
    static TBdoApiKeoBF instance;
    return instance;
}

// ================================================================ the year's cards

bool TBdoApiKeoBF::SearchAllKeoCards(const QString &token, TKeoCardItems &items, QString &errorText, int year)
{
    TKeoSearchParam param;
    // Zero or a negative year means the register year the program works in; CreateKeoInBdo passes
    // a year of its own.
    param.Year = year > 0 ? year : CurrentRegisterYear();
    return SearchAllRegisterCards<TKeoSearchDTO>(
        [&](int index) {
            // The same parameter object serves every page; only the index changes between the
            // calls.
            param.PageIndex = index;
            return m_rest->SearchCards(param, token);
        },
        {}, items, errorText);
}

TBdoKeoPtr TBdoApiKeoBF::DownloadKeoCard(const QString &bdoId, const QString &token)
{
    return ReadRegisterCard<TBdoKeo, TBdoKeoDTO>([&] { return m_rest->GetCard(TKeoParam{bdoId}, token); },
                                                 BdoKeoFromDto);
}

bool TBdoApiKeoBF::FetchKeoCards(const TKeoCardItems &items, const QString &token, TBdoKeoList &cards,
                                 QString &errorText)
{
    // A search item supplies just the card's id here; the values for the mirror come from a
    // separate download of each card.
    return FetchRegisterCards<TBdoKeo, TBdoKeoSearchDTO>(
        items, [&](const TBdoKeoSearchDTO &item) { return DownloadKeoCard(item.keoId, token); },
        QStringLiteral("Nie udało się pobrać danych KEO "), cards, errorText);
}

bool TBdoApiKeoBF::KeoDiffers(const TBdoKeo &stored, const TBdoKeo &downloaded)
{
    // Masses are compared to about half a unit of the fourth decimal place: 1.2 and 1.20004 count
    // as equal, 1.2 and 1.2001 as different. An exact comparison of doubles would report changes
    // that are only rounding.
    return RegisterCardValuesDiffer(stored, downloaded) || stored.produce != downloaded.produce ||
           qAbs(stored.mass - downloaded.mass) >= 0.00005;
}

// Keep this in step with KeoDiffers: a value compared there but not copied here would make the
// card look changed at each download.
void TBdoApiKeoBF::CopyKeoFields(TBdoKeo &stored, const TBdoKeo &downloaded)
{
    CopyRegisterCardValues(stored, downloaded);
    stored.produce = downloaded.produce;
    stored.mass = downloaded.mass;
}

// Only describes the KEO card to the shared download routine: its texts, and how to search, fetch,
// find, compare, copy and store it. The callbacks hold references to locals and to the department,
// so they must not be kept beyond this call.
TActionResult TBdoApiKeoBF::SyncKeoCardsWithBdo(const TDepartmentPtr &department)
{
    TBdoKeoBF &mirror = *ServiceInstance<TBdoKeoBF>();
    TRegisterCardKind<TBdoKeo, TBdoKeoSearchDTO> kind;
    kind.word = QStringLiteral("KEO");
    kind.none = QStringLiteral("Brak KEO w BDO");
    kind.unchanged = QStringLiteral("Brak zmian dla KEO");
    kind.search = [this](const QString &token, TKeoCardItems &items, QString &errorText) {
        return SearchAllKeoCards(token, items, errorText);
    };
    kind.fetch = [this](const TKeoCardItems &items, const QString &token, TBdoKeoList &cards, QString &errorText) {
        return FetchKeoCards(items, token, cards, errorText);
    };
    // A stored mirror is looked up by its BDO id within the department.
    kind.findStored = [&](const TBdoKeo &card) { return mirror.FindBdoKeoByBdoId(card.bdo_id, department); };
    kind.differs = KeoDiffers;
    kind.copy = CopyKeoFields;
    kind.store = [&](const TBdoKeoPtr &card) { mirror.StoreBdoKeo(card); };
    return DownloadRegisterCards(department, kind);
}

TActionResult TBdoApiKeoBF::RefreshKeoFromBdo(const TBdoKeoPtr &card)
{
    // The card must not be null and needs its BDO id. The caller's own object is handed over for
    // the new values, and the same object is then stored.
    return RefreshRegisterCard<TBdoKeo>(
        *card, [&](const QString &token) { return DownloadKeoCard(card->bdo_id, token); }, KeoDiffers, CopyKeoFields,
        [&] { ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(card); });
}

// ================================================================ create and update

TBdoKeoPtr TBdoApiKeoBF::BdoKeoFromKeo(const TKeo &card)
{
    auto mirror = NewRegisterCardMirror<TBdoKeo>(card);
    mirror->produce = card.produce;
    // The mirror's mass is the card's initial mass, not what was recorded on it since;
    // FillBdoVerification reads it back in the same sense.
    mirror->mass = card.initial_mass;
    mirror->is_ex = card.is_ex;
    mirror->ex_description = card.ex_description;
    return mirror;
}

// Works in three steps: a mirror is built from the local card, LinkOrCreateRegisterCard finds or
// creates its counterpart in BDO through the callbacks below, and only then are mirror and card
// linked and stored.
bool TBdoApiKeoBF::CreateKeoInBdo(const TKeoPtr &card)
{
    TBdoKeoPtr mirror = BdoKeoFromKeo(*card);
    const QString token = RegisterDepartmentToken(mirror->department);
    if (token.isEmpty())
        return false;
    TRegisterCardCreate<TBdoKeo, TBdoKeoSearchDTO> kind;
    // Today's calendar year, given to the search explicitly; without it SearchAllKeoCards would
    // take the current register year. The search callback reads it from this structure, so it must
    // be set before the routine runs.
    kind.year = QDate::currentDate().year();
    kind.search = [&](TKeoCardItems &items, QString &errorText) {
        return SearchAllKeoCards(token, items, errorText, kind.year);
    };
    kind.mark = QStringLiteral("/KEO");
    kind.idOf = [](const TBdoKeoSearchDTO &item) { return item.keoId; };
    kind.findStored = [&](const QString &bdoId) {
        return ServiceInstance<TBdoKeoBF>()->FindBdoKeoByBdoId(bdoId, mirror->department);
    };
    kind.download = [&](const TBdoKeoSearchDTO &item) { return DownloadKeoCard(item.keoId, token); };
    // Of the code and the "ex" data.
    kind.matches = [&](const TBdoKeo &held) {
        // The waste code alone does not identify a card, since the "ex" flag and description can
        // differ under one code. Blanks around the description do not count: "oil " matches "oil".
        return SameBdoWasteCode(held.wastecode, mirror->wastecode) && held.is_ex == mirror->is_ex &&
               held.ex_description.trimmed() == mirror->ex_description.trimmed();
    };
    // The create uses the token it is handed, whereas the searches and downloads above use the one
    // obtained at the start.
    kind.create = [&](TBdoKeo &made) {
        return SendWithContextToken(card->department,
                                    [&](const QString &sent) { return m_rest->CreateCard(made, sent); });
    };
    kind.markUnanswered = [&] { MarkUnansweredCardCreate(*card, [&] { KeoDBInstance()->StoreKeo(card); }); };
    bool created = false;
    // On failure the link below is not reached, so the card is not tied to a mirror without a
    // counterpart in BDO.
    if (!LinkOrCreateRegisterCard(mirror, QStringLiteral("KEO ") + card->EffectiveNumber(), kind, created))
        return false;
    // Set before the mirror is stored, so that the flag is saved with it.
    mirror->keo_connected = true;
    LinkCreatedRegisterCard(
        card, &TKeo::bdo_keo, mirror, [&] { TBdoKeoDB().StoreBdoKeo(mirror); },
        [&] { KeoDBInstance()->StoreKeo(card); });
    return true;
}

bool TBdoApiKeoBF::UpdateKeoInBdo(const TBdoKeoPtr &card)
{
    // The flag is set and the mirror stored only after BDO took the update; a refused one leaves
    // the stored mirror as it was.
    if (!SendRegisterCardUpdate([&](const QString &token) { return m_rest->UpdateCard(*card, token); }))
        return false;
    card->keo_connected = true;
    ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(card);
    return true;
}

// ================================================================ verification

bool TBdoApiKeoBF::FillBdoVerification(TKeoVerify &verify, QString &failure)
{
    const TKeo &card = *verify.keo;
    QString token = RegisterDepartmentToken(card.department);
    if (token.isEmpty()) {
        failure = QStringLiteral("Nie udało się wygenerować tokena dostępowego");
        return false;
    }
    TKeoElementSearchParam param;
    param.Card = verify.keo;
    param.BdoCardId = card.bdo_id;
    param.FetchGenerated = param.FetchCollected = param.FetchTreated = param.FetchForwarded = true;
    // Only counts and sums are needed here, not the entries themselves.
    param.SumsOnly = true;
    // Each kind's count and sums, from the first page of its search.
    QStringList values;
    // Each call overwrites `values`, so the masses of one kind must be taken out before the next
    // kind is searched.
    const auto sums = [&](const auto &read, int &count) {
        const auto search = SearchAllBdoEntries(param, token, read);
        count = search.total;
        values = search.sums;
        return !search.failed;
    };
    // Turns a search method of the REST client into a function of the token alone, so that the
    // four kinds can share `sums`. It refers to `param`, which must outlive it.
    const auto pages = [&](auto search) {
        return [this, &param, search](const QString &t) { return (m_rest.get()->*search)(param, t); };
    };
    if (!sums(BdoEntryPages<TKeoCollectedSearchDTO>(pages(&TBdoRestKeo::SearchCollectedEntries)),
              verify.bdo_collected_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przyjętych odpadach");
        return false;
    }
    verify.bdo_collected_mass = RegisterSumMass(values, 0);
    if (!sums(BdoEntryPages<TKeoGivenSearchDTO>(pages(&TBdoRestKeo::SearchForwardedEntries)), verify.bdo_given_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przekazanych odpadach");
        return false;
    }
    // BDO reports forwarded waste as two sums, and the given mass is both together.
    verify.bdo_given_mass = RegisterSumMass(values, 0) + RegisterSumMass(values, 1);
    if (!sums(BdoEntryPages<TKeoProducedSearchDTO>(pages(&TBdoRestKeo::SearchGeneratedEntries)),
              verify.bdo_produced_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o wytworzonych odpadach");
        return false;
    }
    // Here the two sums stay apart: the first is the produced mass, the second the part produced
    // by services.
    verify.bdo_produced_mass = RegisterSumMass(values, 0);
    verify.bdo_produced_services_mass = RegisterSumMass(values, 1);
    if (!sums(BdoEntryPages<TKeoProcessingSearchDTO>(pages(&TBdoRestKeo::SearchTreatedEntries)),
              verify.bdo_processed_count)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przetworzonych odpadach");
        return false;
    }
    verify.bdo_processed_mass = 0;
    // Treated waste comes as five sums, added into one mass: 1, 0, 2, 0 and 0.5 give 3.5.
    for (qsizetype i = 0; i < 5; ++i)
        verify.bdo_processed_mass += RegisterSumMass(values, i);
    // The initial mass is not among the entries' sums, so it is taken from the card itself.
    const TBdoKeoPtr bdoCard = DownloadKeoCard(card.bdo_id, token);
    if (!bdoCard) {
        failure = QStringLiteral("Nie udało się pobrać danych o stanach magazynowych");
        return false;
    }
    verify.bdo_initial_mass = bdoCard->mass;
    return true;
}

TKeoVerifyPtr TBdoApiKeoBF::VerifyKeoCard(const TKeoPtr &card)
{
    // Only BDO's side is supplied from here, as a callback; the shared routine builds the result
    // and decides whether to call it.
    return VerifyRegisterCard(
        card, [this](TKeoVerify &verify, QString &failure) { return FillBdoVerification(verify, failure); }, false);
}
