// The card side of the KEZSEiE facade: the department's cards of the year
// downloaded into the mirror, and a local card created in BDO.

#include "BdoApiKezBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardActions.h"
#include "BdoDictionaryUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoKezDTOUnit.h"
#include "BdoRegisterCardSteps.h"
#include "BdoRestKezUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KezDBUnit.h"

TBdoApiKezBF::TBdoApiKezBF() : m_rest(std::make_unique<TBdoRestKez>()) {}

// Defined here because the header only forward-declares TBdoRestKez, and std::unique_ptr needs the
// complete type to delete the client.
TBdoApiKezBF::~TBdoApiKezBF() = default;

TBdoApiKezBF &BdoApiKezBFInstance()
{
    // Built at the first call; the language guarantees a single initialisation even when two
    // threads arrive together.
    static TBdoApiKezBF instance;
    return instance;
}

// ================================================================ the year's cards

bool TBdoApiKezBF::SearchAllKezCards(const QString &token, TKezCardItems &items, QString &errorText)
{
    TKeoSearchParam param;
    // The search takes no year: the year's cards are told by their numbers.
    TRegisterCardSearchRule rule;
    rule.firstPageResends = 0;
    rule.sharedLaterResends = true;
    return SearchAllRegisterCards<TKezSearchDTO>(
        [&](int index) {
            // One `param` serves the whole search: just its page index changes from call to call.
            param.PageIndex = index;
            return m_rest->SearchCards(param, token);
        },
        rule, items, errorText);
}

TBdoKezPtr TBdoApiKezBF::DownloadKezCard(const QString &bdoId, const QString &token)
{
    // The request sits in a lambda so that ReadRegisterCard can send it again; BdoKezFromDto then
    // turns the answer into a mirror.
    return ReadRegisterCard<TBdoKez, TBdoKezDTO>([&] { return m_rest->GetCard(TKezParam{bdoId}, token); },
                                                 BdoKezFromDto);
}

bool TBdoApiKezBF::FetchKezCards(const TKezCardItems &items, const QString &token, TBdoKezList &cards,
                                 QString &errorText)
{
    return FetchRegisterCards<TBdoKez, TBdoKezSearchDTO>(
        items, [&](const TBdoKezSearchDTO &item) { return DownloadKezCard(item.kezsId, token); },
        QStringLiteral("Nie udało się pobrać danych KEZSEiE "), cards, errorText);
}

bool TBdoApiKezBF::KezDiffers(const TBdoKez &stored, const TBdoKez &downloaded)
{
    // Every group's card counts: a group whose card BDO made anew is
    // downloaded and sent to that card.
    for (size_t group = 0; group < 6; ++group)
        if (stored.bdo_id_group[group] != downloaded.bdo_id_group[group])
            return true;
    return RegisterCardValuesDiffer(stored, downloaded) || stored.produce != downloaded.produce;
}

// Has to copy whatever KezDiffers compares. A field compared but not copied would look changed at
// every download and be stored each time.
void TBdoApiKezBF::CopyKezFields(TBdoKez &stored, const TBdoKez &downloaded)
{
    CopyRegisterCardValues(stored, downloaded);
    stored.produce = downloaded.produce;
    for (size_t group = 0; group < 6; ++group)
        stored.bdo_id_group[group] = downloaded.bdo_id_group[group];
}

TActionResult TBdoApiKezBF::SyncKezCardsWithBdo(TBdoKezList &list)
{
    TActionResult result;
    list.clear();
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return result;
    TKezCardItems items;
    if (!SearchAllKezCards(token, items, result.Message))
        return result;
    TBdoKezList cards;
    QString fetchError;
    // A failed fetch does not end the method: `cards` holds what was read before the failure, and
    // the loop below still stores it.
    const bool fetched =
        FetchKezCards(RegisterCardsOfTheYear(items, QStringLiteral("/KEZS")), token, cards, fetchError);

    TBdoKezBF &mirror = *ServiceInstance<TBdoKezBF>();
    const TWorkingContext &context = WorkingContext();
    QStringList withoutCode;
    for (const TBdoKezPtr &card : cards) {
        // Set before the stores below, so that a new mirror is saved under the working context's
        // company and department.
        card->company = context.CurrentCompany;
        card->department = context.CurrentDepartment;
        // Any department's mirror of the company.
        const TBdoKezPtr stored = mirror.FindBdoKezByBdoId(card->bdo_id);
        // A mirror without its code could be neither listed by it nor linked.
        if (!stored && !card->wastecode) {
            withoutCode << card->number.text();
            continue;
        }
        if (!stored) {
            mirror.StoreBdoKez(card);
            list.push_back(card);
            continue;
        }
        // BDO's values go into the mirror already stored, which is then saved again; an unchanged
        // one costs no write.
        if (KezDiffers(*stored, *card)) {
            CopyKezFields(*stored, *card);
            mirror.StoreBdoKez(stored);
        }
        // The caller gets the stored object, not the downloaded one; it may belong to another
        // department of the company.
        list.push_back(stored);
    }
    // Success follows the fetch alone. Cards left out for want of a waste code are told in Info
    // and do not turn it false.
    result.Success = fetched;
    if (!fetched)
        result.Message = fetchError;
    if (!withoutCode.isEmpty())
        result.Info = LeftOutWithoutBdoIdText(QStringLiteral("%1 KEZSEiE").arg(withoutCode.size()), withoutCode,
                                              QStringLiteral("ich kod odpadu"));
    return result;
}

// ================================================================ create

TBdoKezPtr TBdoApiKezBF::BdoKezFromKezseie(const TKezseie &card)
{
    auto mirror = NewRegisterCardMirror<TBdoKez>(card);
    // The shared template fills what register cards have in common; `produce` is added here, or
    // the mirror sent by the create would lack the card's value.
    mirror->produce = card.produce;
    return mirror;
}

bool TBdoApiKezBF::CreateKezInBdo(const TKezseiePtr &card)
{
    TBdoKezPtr mirror = BdoKezFromKezseie(*card);
    const QString token = RegisterDepartmentToken(mirror->department);
    if (token.isEmpty())
        return false;
    // The callbacks below capture `token`, `mirror` and `card` by reference, so `kind` must not
    // outlive this call.
    TRegisterCardCreate<TBdoKez, TBdoKezSearchDTO> kind;
    kind.search = [&](TKezCardItems &items, QString &errorText) { return SearchAllKezCards(token, items, errorText); };
    // Together with the year below this narrows the search to cards whose number holds
    // "YYYY/KEZS", as the yearly download does.
    kind.mark = QStringLiteral("/KEZS");
    // The create names the period's year.
    kind.year = mirror->period ? PeriodYear(*mirror->period) : QDate::currentDate().year();
    kind.idOf = [](const TBdoKezSearchDTO &item) { return item.kezsId; };
    kind.findStored = [](const QString &bdoId) { return ServiceInstance<TBdoKezBF>()->FindBdoKezByBdoId(bdoId); };
    kind.download = [&](const TBdoKezSearchDTO &item) { return DownloadKezCard(item.kezsId, token); };
    // Within those cards the waste code alone decides whether a card found in BDO is the one
    // meant.
    kind.matches = [&](const TBdoKez &held) { return SameBdoWasteCode(held.wastecode, mirror->wastecode); };
    kind.create = [&](TBdoKez &made) {
        // Sent once: a lost reply must not make a second card in BDO.
        return SendWithContextToken(made.department,
                                    [&](const QString &sent) { return m_rest->CreateCard(made, sent); });
    };
    kind.markUnanswered = [&] { MarkUnansweredCardCreate(*card, [&] { TKezDB().StoreKezseie(card); }); };
    bool created = false;
    // On false the method leaves before kez_connected is set and before the mirror is linked to
    // the card.
    if (!LinkOrCreateRegisterCard(mirror, QStringLiteral("KEZSEiE ") + card->number.text(), kind, created))
        return false;
    // Set ahead of the linking write, so the flag is saved together with the mirror.
    mirror->kez_connected = true;
    // The mirror with its group cards' ids.
    LinkCreatedRegisterCard(
        card, &TKezseie::bdo_kez, mirror, [&] { TBdoKezDB().StoreBdoKez(mirror); },
        [&] { TKezDB().StoreKezseie(card); });
    return true;
}
