#pragma once

// What the entry downloads of the KEO and KEOK facades store (the rules of
// TBdoEntryStore) and how one kind of entries is downloaded: the same for both
// card kinds but for what the kind's traits say. `Kind` gives:
//   using TMirror, TApi, TRest;                    the BDO copy, its facade and requests
//   static constexpr ... Mirror;                   the entry's member holding its copy
//   static QString Name();                         "KEO" or "KEOK"
//   static bool Candidate(const TNewKeoElement &, int group);
//   static bool Matches(const TNewKeoElement &, const TMirror &, int group);
//   static void LoadMirror(TMirror &);             the stored copy read whole
//   static void StoreMirror(const std::shared_ptr<TMirror> &);
//   static void BeforeCompare(const TNewKeoElement &, TMirror &stored, int group);
//   static int TransferRole(int group);            the role of the entry's transfer cards
//   static bool NamesKpok(int group);              a refresh looks its KPOK (and KPO) card up
//   static bool NamesKpo(int group);               ... and its KPO card
//   static bool LooksUpKpo(int group);             a new entry looks its KPO card up
//   static bool Admit(TKeoElementSearchParam &, int group, const TMirror &);
//       a new entry of that copy is made (else it is logged and passed over)
//   static TMirrors Known(TKeoElementSearchParam &, const TMirrors &, int group);
//       the downloaded copies the program has an entry of (the others logged)
//   static QStringList SyncedIds(const TKeo &, int group);
//   static TNewKeoElementList EntriesOf(const QString &bdoId);   those linked to a BDO entry

#include "BdoEntryStore.h"
#include "BdoEntrySyncSteps.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

// The downloaded copies whose process and country the catalogue holds; the
// others are left out, each logged with the step that mends it (stored, an
// entry would lose its process or country).
template <typename Mirror>
std::vector<std::shared_ptr<Mirror>> WithBdoIdsHeld(TKeoElementSearchParam &param,
                                                    const std::vector<std::shared_ptr<Mirror>> &mirrors)
{
    std::vector<std::shared_ptr<Mirror>> held;
    held.reserve(mirrors.size());
    for (const std::shared_ptr<Mirror> &mirror : mirrors) {
        const TBdoElementAbroad *abroad = nullptr;
        if constexpr (requires { mirror->bdo_keo_element_abroad; })
            abroad = mirror->bdo_keo_element_abroad.get();
        else
            abroad = mirror->bdo_keok_element_abroad.get();
        const QString missing = BdoEntryWithoutIdText(*mirror, abroad);
        if (missing.isEmpty())
            held.push_back(mirror);
        else
            param.Log << missing;
    }
    return held;
}

template <typename Kind> class TBdoKeoFamilyRules
{
public:
    using TEntry = TNewKeoElement;
    using TMirror = typename Kind::TMirror;
    using TMirrorPtr = std::shared_ptr<TMirror>;
    using TApi = typename Kind::TApi;

    TBdoKeoFamilyRules(TKeoElementSearchParam &param, int group) : m_param(param), m_group(group) {}

    QString Name() const { return Kind::Name(); }
    QString LinkedId(const TNewKeoElement &entry) const { return entry.bdo_ids; }
    bool Candidate(const TNewKeoElement &entry) const { return Kind::Candidate(entry, m_group); }
    void LoadCandidate(TNewKeoElement &entry)
    {
        ServiceInstance<TKeoBF>()->LoadKeoElement(entry);
        const TMirrorPtr &copy = entry.*Kind::Mirror;
        if (copy && copy->Id > 0)
            Kind::LoadMirror(*copy);
    }
    bool Matches(const TNewKeoElement &entry, const TMirror &downloaded) const
    {
        return Kind::Matches(entry, downloaded, m_group);
    }

    bool Refresh(const TNewKeoElementPtr &entry, const TMirrorPtr &downloaded)
    {
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        const TMirrorPtr stored = (*entry).*Kind::Mirror;
        if (!stored || stored->Id <= 0)
            return false;
        Kind::LoadMirror(*stored);
        Kind::BeforeCompare(*entry, *stored, m_group);
        if (!TApi::BdoEntryDiffers(*stored, *downloaded))
            return true;
        TApi::CopyBdoEntryFields(*stored, *downloaded);
        TApi::UpdateEntryFromBdo(*entry, *stored, *m_param.Card);
        if (Kind::NamesKpok(m_group)) {
            stored->bdo_kpo = Kind::NamesKpo(m_group) ? FindKpo(stored->kpo_id) : nullptr;
            stored->bdo_kpok = FindKpok(stored->kpok_id);
        }
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
        return true;
    }

    void Pair(const TNewKeoElementPtr &entry, const TMirrorPtr &downloaded)
    {
        const TMirrorPtr stored = (*entry).*Kind::Mirror;
        TApi::CopyBdoEntryFields(*stored, *downloaded);
        stored->bdo_id = downloaded->bdo_id;
        TApi::UpdateEntryFromBdo(*entry, *stored, *m_param.Card);
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        entry->bdo_ids = stored->bdo_id;
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
    }

    TNewKeoElementPtr NewEntry(const TMirrorPtr &downloaded, QString &missingCard)
    {
        auto entry = std::make_shared<TNewKeoElement>();
        if (!TApi::NewEntryFromBdo(*entry, downloaded, m_param.Card)) {
            m_param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            return nullptr;
        }
        if (!downloaded->kpo_id.isEmpty() && Kind::LooksUpKpo(m_group)) {
            downloaded->bdo_kpo = FindKpo(downloaded->kpo_id);
            if (!downloaded->bdo_kpo) {
                missingCard = MissingCard(QStringLiteral("KPO"), *downloaded);
                return nullptr;
            }
        }
        if (!downloaded->kpok_id.isEmpty()) {
            downloaded->bdo_kpok = FindKpok(downloaded->kpok_id);
            if (!downloaded->bdo_kpok) {
                missingCard = MissingCard(QStringLiteral("KPOK"), *downloaded);
                return nullptr;
            }
        }
        return Kind::Admit(m_param, m_group, *downloaded) ? entry : nullptr;
    }

    void StoreInWrite(const TMirrorPtr &copy, const TNewKeoElementPtr &entry)
    {
        Kind::StoreMirror(copy);
        KeoDBInstance()->StoreKeoElement(entry);
    }

private:
    TBdoKpoPtr FindKpo(const QString &bdoId) const
    {
        return ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(bdoId, Kind::TransferRole(m_group));
    }
    TBdoKpokPtr FindKpok(const QString &bdoId) const
    {
        return ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(bdoId, Kind::TransferRole(m_group));
    }
    static QString MissingCard(const QString &cardKind, const TMirror &downloaded)
    {
        return QStringLiteral("Brak ") + cardKind + QStringLiteral(" ") + downloaded.card_number.text() +
               QStringLiteral(" w programie.");
    }

    TKeoElementSearchParam &m_param;
    int m_group;
};

// One group's download step, as the shared steps take it.
template <typename Kind, typename Page, typename Detail>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, typename Kind::TMirror>
BdoKeoFamilyKind(typename Kind::TRest &rest, TKeoElementSearchParam &param, int group, quint8 step, bool enabled,
                 const QString &word,
                 std::unique_ptr<Page> (Kind::TRest::*search)(const TKeoElementSearchParam &, const QString &),
                 std::shared_ptr<Detail> (Kind::TRest::*details)(const TKeoElementParam &, const QString &),
                 std::shared_ptr<typename Kind::TMirror> (*convert)(const Detail &), bool stopOnFailedDetail)
{
    using TMirrors = std::vector<std::shared_ptr<typename Kind::TMirror>>;
    auto sync = BdoEntryKindRequests(rest, param, search, details, convert, group);
    sync.step = step;
    sync.enabled = enabled;
    SetBdoEntryKindWords(sync, word, word);
    sync.stopOnFailedDetail = stopOnFailedDetail;
    sync.syncedIds = [&param, group] { return Kind::SyncedIds(*param.Card, group); };
    sync.store = [&param, group](const TMirrors &mirrors) {
        TBdoKeoFamilyRules<Kind> rules(param, group);
        TBdoEntryStore store(rules, param.CardEntries);
        StoreBdoEntries(param, WithBdoIdsHeld(param, Kind::Known(param, mirrors, group)), store.Steps());
    };
    sync.gone = [&param](const QString &bdoId) {
        KeepOrDeleteBdoEntriesGone(Kind::EntriesOf(bdoId), param.KeepDeleted);
    };
    return sync;
}

// The download of a card's entries, group by group (`groups`, each a
// BdoKeoFamilyKind), logged as the card kind's ("KEO", "KEOK"); the card's
// local entries are let go after it.
// The card's BDO id the entry requests name: the one given, else the card's.
inline void SetBdoKeoFamilyCardId(TKeoElementSearchParam &param)
{
    if (param.BdoCardId.isEmpty() && param.Card)
        param.BdoCardId = param.Card->bdo_id;
}

template <typename... Groups>
void RunBdoKeoFamilySync(TKeoElementSearchParam &param, const QString &kindName, const Groups &...groups)
{
    const QString number = param.Card ? param.Card->EffectiveNumber() : QString();
    RunBdoEntrySync(param.Log, QStringLiteral("Start synchronizacji ") + kindName + QStringLiteral(": ") + number,
                    [&param] { return BdoEntrySyncCancelled(param); },
                    {[&](QString &token) { RunBdoEntryStep(param, token, groups); }...});
    param.CardEntries.clear();
}
