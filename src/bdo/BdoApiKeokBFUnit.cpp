// The card side of the KEOK facade: the department's communal cards of the
// year downloaded into the mirror, one card refreshed, created, updated and
// verified against BDO.

#include "BdoApiKeokBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardActions.h"
#include "BdoEntryStateUnit.h"
#include "BdoEntrySyncSteps.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoRegisterCardSteps.h"
#include "BdoRestKeokUnit.h"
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

// The REST client is created with the facade and lives as long as it does; the card methods below
// all send their requests through it.
TBdoApiKeokBF::TBdoApiKeokBF() : m_rest(std::make_unique<TBdoRestKeok>()) {}

// Defined here and not in the header, where TBdoRestKeok is only declared: the unique_ptr needs
// the complete type to delete it.
TBdoApiKeokBF::~TBdoApiKeokBF() = default;

TBdoApiKeokBF &BdoApiKeokBFInstance()
{
    // Built at the first call and kept until the program ends, so callers share one REST client
    // and must not delete the facade.
    static TBdoApiKeokBF instance;
    return instance;
}

namespace {

// A new card is read back this often for the number BDO gave it.
constexpr int kKeokNumberReads = 3;

} // namespace

// ================================================================ the year's cards

bool TBdoApiKeokBF::SearchAllKeokCards(const QString &token, TKeokCardItems &items, QString &errorText, int year)
{
    TKeokSearchParam param;
    // Zero or a negative year means the current register year. CreateKeokInBdo passes the calendar
    // year instead, and the two can differ when the user works in an earlier period.
    param.Year = year > 0 ? year : CurrentRegisterYear();
    return SearchAllRegisterCards<TKeokSearchDTO>(
        [&](int index) {
            // One parameter object serves all pages; only its page index changes from request to
            // request.
            param.PageIndex = index;
            return m_rest->SearchCards(param, token);
        },
        {}, items, errorText);
}

TBdoKeokPtr TBdoApiKeokBF::DownloadKeokCard(const QString &bdoId, const QString &token)
{
    // The request is given as a lambda so that ReadRegisterCard can repeat it, and BdoKeokFromDto
    // turns the answer into a mirror.
    return ReadRegisterCard<TBdoKeok, TBdoKeokDTO>([&] { return m_rest->GetCard(TKeokParam{bdoId}, token); },
                                                   BdoKeokFromDto);
}

bool TBdoApiKeokBF::FetchKeokCards(const TKeokCardItems &items, const QString &token, TBdoKeokList &cards,
                                   QString &errorText)
{
    // A search item supplies only the id here; the card's values come from a separate request for
    // each item.
    return FetchRegisterCards<TBdoKeok, TBdoKeokSearchDTO>(
        items, [&](const TBdoKeokSearchDTO &item) { return DownloadKeokCard(item.keokId, token); },
        QStringLiteral("Nie udało się pobrać danych Keok "), cards, errorText);
}

bool TBdoApiKeokBF::KeokDiffers(const TBdoKeok &stored, const TBdoKeok &downloaded)
{
    // Masses closer than 0.00005 count as equal, which hides rounding in the doubles but not a
    // change in the fourth decimal: 12.34 and 12.34004 are the same, 12.34 and 12.3401 differ. The
    // commune is compared by id, not by pointer.
    return RegisterCardValuesDiffer(stored, downloaded) || stored.community != downloaded.community ||
           qAbs(stored.mass - downloaded.mass) >= 0.00005 || IdOf(stored.commune) != IdOf(downloaded.commune);
}

void TBdoApiKeokBF::CopyKeokFields(TBdoKeok &stored, const TBdoKeok &downloaded)
{
    // Has to cover what KeokDiffers compares; a field compared but not copied would make the card
    // count as changed at each download.
    CopyRegisterCardValues(stored, downloaded);
    stored.community = downloaded.community;
    stored.mass = downloaded.mass;
    stored.commune = downloaded.commune;
}

TActionResult TBdoApiKeokBF::SyncKeokCardsWithBdo(const TDepartmentPtr &department)
{
    TBdoKeokBF &mirror = *ServiceInstance<TBdoKeokBF>();
    // The shared steps know nothing of KEOK, so the texts, requests and storage are all handed
    // over in this object. Its lambdas hold references to locals of this method, so it must not be
    // kept after the call.
    TRegisterCardKind<TBdoKeok, TBdoKeokSearchDTO> kind;
    kind.word = QStringLiteral("KEOK");
    kind.none = QStringLiteral("Brak Keok w BDO");
    kind.unchanged = QStringLiteral("Brak zmian dla Keok");
    kind.search = [this](const QString &token, TKeokCardItems &items, QString &errorText) {
        return SearchAllKeokCards(token, items, errorText);
    };
    kind.fetch = [this](const TKeokCardItems &items, const QString &token, TBdoKeokList &cards, QString &errorText) {
        return FetchKeokCards(items, token, cards, errorText);
    };
    // The department is part of the lookup, so a mirror of the same BDO id under another
    // department is not taken for this one.
    kind.findStored = [&](const TBdoKeok &card) { return mirror.FindBdoKeokByBdoId(card.bdo_id, department); };
    kind.differs = KeokDiffers;
    kind.copy = CopyKeokFields;
    kind.store = [&](const TBdoKeokPtr &card) { mirror.StoreBdoKeok(card); };
    return DownloadRegisterCards(department, kind);
}

TActionResult TBdoApiKeokBF::RefreshKeokFromBdo(const TBdoKeokPtr &card)
{
    // The caller's object is updated in place and then stored, so whoever holds this pointer sees
    // the refreshed values.
    return RefreshRegisterCard<TBdoKeok>(
        *card, [&](const QString &token) { return DownloadKeokCard(card->bdo_id, token); }, KeokDiffers, CopyKeokFields,
        [&] { ServiceInstance<TBdoKeokBF>()->StoreBdoKeok(card); });
}

// ================================================================ create and update

TBdoKeokPtr TBdoApiKeokBF::BdoKeokFromKeo(const TKeo &card)
{
    // The card's initial mass becomes the mirror's mass; FillBdoVerification reads the same figure
    // back from BDO as the initial mass.
    auto mirror = NewRegisterCardMirror<TBdoKeok>(card);
    mirror->commune = card.commune;
    mirror->community = card.community;
    mirror->mass = card.initial_mass;
    mirror->is_ex = card.is_ex;
    mirror->ex_description = card.ex_description;
    return mirror;
}

bool TBdoApiKeokBF::CreateKeokInBdo(const TKeoPtr &card)
{
    TBdoKeokPtr mirror = BdoKeokFromKeo(*card);
    // Not const, because the create below may go out with another token, and the reading of the
    // number afterwards needs the one last used.
    QString token = RegisterDepartmentToken(mirror->department);
    if (token.isEmpty())
        return false;
    TRegisterCardCreate<TBdoKeok, TBdoKeokSearchDTO> kind;
    // BDO makes a card in the year of the day.
    kind.year = QDate::currentDate().year();
    // Existing cards of the year are searched through this, so that a card BDO already holds can
    // be linked instead of being created twice.
    kind.search = [&](TKeokCardItems &items, QString &errorText) {
        return SearchAllKeokCards(token, items, errorText, kind.year);
    };
    kind.mark = QStringLiteral("/KEOK");
    kind.idOf = [](const TBdoKeokSearchDTO &item) { return item.keokId; };
    kind.findStored = [&](const QString &bdoId) {
        return ServiceInstance<TBdoKeokBF>()->FindBdoKeokByBdoId(bdoId, mirror->department);
    };
    kind.download = [&](const TBdoKeokSearchDTO &item) { return DownloadKeokCard(item.keokId, token); };
    // Of the code and the commune.
    kind.matches = [&](const TBdoKeok &held) {
        // The waste code and the commune's teryt must both agree. Two cards that both lack a
        // commune agree on that part, while a card with one does not match a card without.
        return SameBdoWasteCode(held.wastecode, mirror->wastecode) &&
               (held.commune ? held.commune->teryt.text() : QString()) ==
                   (mirror->commune ? mirror->commune->teryt.text() : QString());
    };
    kind.create = [&](TBdoKeok &made) {
        return SendWithContextToken(mirror->department, [&](const QString &sent) {
            // Remembers the token each attempt is sent with, so a renewed token replaces the
            // refused one for the requests that follow.
            token = sent;
            return m_rest->CreateCard(made, sent);
        });
    };
    // When the create gets no answer, the local card is marked and stored, so the doubt about it
    // outlasts this call.
    kind.markUnanswered = [&] { MarkUnansweredCardCreate(*card, [&] { KeoDBInstance()->StoreKeo(card); }); };
    bool created = false;
    // On failure the method ends before the mirror is marked as connected or linked to the card.
    // On success, created tells a newly made card from one that was found and linked.
    if (!LinkOrCreateRegisterCard(mirror, QStringLiteral("KEOK ") + card->EffectiveNumber(), kind, created))
        return false;
    mirror->keo_connected = true;
    if (created) {
        // BDO's create answers the card's id; its number is read back.
        std::shared_ptr<TBdoKeokDTO> read;
        // Stops at the first answer and tries at most kKeokNumberReads times. The card already
        // exists in BDO by now, so a failed read is only logged and the link is still made without
        // the number.
        for (int again = 0; again < kKeokNumberReads && !read; ++again)
            read = m_rest->GetCard(TKeokParam{mirror->bdo_id}, token);
        if (read)
            mirror->number = read->cardNumber.left(100);
        else
            AppendBdoLogLine(QStringLiteral("KEOK NUMBER NOT READ ") + mirror->bdo_id);
    }
    LinkCreatedRegisterCard(
        card, &TKeo::bdo_keok, mirror, [&] { TBdoKeokDB().StoreBdoKeok(mirror); },
        [&] { KeoDBInstance()->StoreKeo(card); });
    return true;
}

bool TBdoApiKeokBF::UpdateKeokInBdo(const TBdoKeokPtr &card)
{
    // The mirror is marked as connected and stored only after BDO has accepted the update, so a
    // refused one leaves the local record as it was.
    if (!SendRegisterCardUpdate([&](const QString &token) { return m_rest->UpdateCard(*card, token); }))
        return false;
    card->keo_connected = true;
    ServiceInstance<TBdoKeokBF>()->StoreBdoKeok(card);
    return true;
}

// ================================================================ verification

bool TBdoApiKeokBF::FillBdoVerification(TKeoVerify &verify, QString &failure)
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
    // The four kinds are switched on together, because the same parameters serve the four searches
    // below.
    param.FetchOwnerCollected = param.FetchCollected = param.FetchTreated = param.FetchForwarded = true;
    param.SumsOnly = true;
    // Each kind's count and mass, from the first page of its search.
    const auto sums = [&](const auto &read, int &count, double &mass) {
        // The count and mass are written even when the search failed, so the figures in verify are
        // of use only if the whole method returns true.
        const auto search = SearchAllBdoEntries(param, token, read);
        count = search.total;
        mass = RegisterSumMass(search.sums, 0);
        return !search.failed;
    };
    const auto pages = [&](auto search) {
        // Binds one search method of the REST client to the shared parameters, leaving just the
        // token open; this way the four searches differ only in the method and the page type.
        return [this, &param, search](const QString &t) { return (m_rest.get()->*search)(param, t); };
    };
    // The first failure ends the verification with its own reason, and the searches after it are
    // not sent.
    if (!sums(BdoEntryPages<TKeokCollectedSearchDTO>(pages(&TBdoRestKeok::SearchReceivedEntries)),
              verify.bdo_collected_count, verify.bdo_collected_mass)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przyjętych odpadach");
        return false;
    }
    if (!sums(BdoEntryPages<TKeokGivenSearchDTO>(pages(&TBdoRestKeok::SearchTransferredEntries)),
              verify.bdo_given_count, verify.bdo_given_mass)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przekazanych odpadach");
        return false;
    }
    if (!sums(BdoEntryPages<TKeokReceivedSearchDTO>(pages(&TBdoRestKeok::SearchOwnerCollectedEntries)),
              verify.bdo_communal_collected_count, verify.bdo_communal_collected_mass)) {
        failure = QStringLiteral("Nie udało się pobrać danych o odebranych odpadach");
        return false;
    }
    // The first of the processed sums is the total ("totalWasteMass").
    if (!sums(BdoEntryPages<TKeokProcessingSearchDTO>(pages(&TBdoRestKeok::SearchProcessedEntries)),
              verify.bdo_processed_count, verify.bdo_processed_mass)) {
        failure = QStringLiteral("Nie udało się pobrać danych o przetworzonych odpadach");
        return false;
    }
    // The initial mass is not part of the entry sums, so the card itself is read last. The values
    // already gathered do not save the result if this read fails.
    const TBdoKeokPtr bdoCard = DownloadKeokCard(card.bdo_id, token);
    if (!bdoCard) {
        failure = QStringLiteral("Nie udało się pobrać danych o stanach magazynowych");
        return false;
    }
    verify.bdo_initial_mass = bdoCard->mass;
    return true;
}

TKeoVerifyPtr TBdoApiKeokBF::VerifyKeokCard(const TKeoPtr &card)
{
    // The shared verification calls back for BDO's side only; FillBdoVerification writes straight
    // into the object that is returned to the caller.
    return VerifyRegisterCard(
        card, [this](TKeoVerify &verify, QString &failure) { return FillBdoVerification(verify, failure); }, true);
}
