#pragma once

// The store of one kind's downloaded BDO copies over a card's entries, which
// the entry downloads of the KEO, KEOK and KEZSEiE facades share
// (docs/bdo-register-cards.md, "Entry download"): the card's entry linked to a
// copy's BDO id is refreshed, else an entry that never reached BDO pairs with
// it (once), else a new entry is made; new entries are stored many a write.
// The facade's rules say what is its own. `Rules` gives:
//   using TEntry, TMirror;
//   QString Name() const;                          the card kind, for the log
//   QString LinkedId(const TEntry &) const;        the BDO id the listed entry links to
//   bool Candidate(const TEntry &) const;          it may pair (its kind, never in BDO)
//   void LoadCandidate(TEntry &);                  read whole, with its copy
//   bool Refresh(const std::shared_ptr<TEntry> &, const std::shared_ptr<TMirror> &downloaded);
//       the linked entry and its copy take BDO's values and are stored when
//       BDO holds others; false when the entry has no stored copy
//   bool Matches(const TEntry &, const TMirror &downloaded) const;
//   void Pair(const std::shared_ptr<TEntry> &, const std::shared_ptr<TMirror> &downloaded);
//       the candidate takes the copy over, is in BDO (2) and stored
//   std::shared_ptr<TEntry> NewEntry(const std::shared_ptr<TMirror> &downloaded, QString &missingCard);
//       nil when it is passed over (with a line of its own in the log, or
//       the line of a transfer card the program lacks in missingCard)
//   void StoreInWrite(const std::shared_ptr<TMirror> &, const std::shared_ptr<TEntry> &);
//       the copy, then the entry, inside the running write

#include "BdoEntrySyncSteps.h"
#include "DataUtils.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QHash>
#include <utility>

// New entries stored a write: a commit for each would cost more than the entry.
constexpr size_t kNewBdoEntriesAWrite = 50;

template <typename Rules> class TBdoEntryStore
{
public:
    using TEntry = typename Rules::TEntry;
    using TMirror = typename Rules::TMirror;
    using TEntryPtr = std::shared_ptr<TEntry>;
    using TMirrorPtr = std::shared_ptr<TMirror>;

    TBdoEntryStore(Rules &rules, const std::vector<TEntryPtr> &entries) : m_rules(rules)
    {
        for (const TEntryPtr &entry : entries) {
            const QString id = rules.LinkedId(*entry);
            if (!id.isEmpty() && !m_linked.contains(BdoEntryIdKey(id)))
                m_linked.insert(BdoEntryIdKey(id), entry);
        }
        for (const TEntryPtr &entry : entries) {
            if (!rules.Candidate(*entry))
                continue;
            rules.LoadCandidate(*entry);
            m_candidates.push_back(entry);
        }
    }

    TBdoEntryStoreSteps<TMirror> Steps()
    {
        return {[this](const TMirrorPtr &downloaded) { return UpdateLinked(downloaded); },
                [this](const TMirrorPtr &downloaded) { return Pair(downloaded); },
                [this](const TMirrorPtr &downloaded) { return AddNew(downloaded); }, [this] { Flush(); }};
    }

private:
    bool UpdateLinked(const TMirrorPtr &downloaded)
    {
        const TEntryPtr entry = m_linked.value(BdoEntryIdKey(downloaded->bdo_id));
        return entry && m_rules.Refresh(entry, downloaded);
    }

    bool Pair(const TMirrorPtr &downloaded)
    {
        for (auto it = m_candidates.begin(); it != m_candidates.end(); ++it) {
            if (!m_rules.Matches(**it, *downloaded))
                continue;
            // Taken: it pairs with no other downloaded entry.
            const TEntryPtr entry = *it;
            m_candidates.erase(it);
            m_rules.Pair(entry, downloaded);
            m_linked.insert(BdoEntryIdKey(downloaded->bdo_id), entry);
            return true;
        }
        return false;
    }

    QString AddNew(const TMirrorPtr &downloaded)
    {
        QString missingCard;
        const TEntryPtr entry = m_rules.NewEntry(downloaded, missingCard);
        if (!entry)
            return missingCard;
        m_new.emplace_back(downloaded, entry);
        m_linked.insert(BdoEntryIdKey(downloaded->bdo_id), entry);
        if (m_new.size() >= kNewBdoEntriesAWrite)
            Flush();
        return {};
    }

    // A write that fails is rolled back whole and its entries stored one by
    // one, so the one that cannot be stored raises its own error and those
    // before it are kept.
    void Flush()
    {
        SLOWDOWN_PROBE("TBdoEntryStore::Flush");
        if (m_new.empty())
            return;
        const std::vector<std::pair<TMirrorPtr, TEntryPtr>> batch = std::move(m_new);
        m_new.clear();
        try {
            RunInWriteTransaction([&] {
                for (const auto &[copy, entry] : batch)
                    m_rules.StoreInWrite(copy, entry);
            });
        } catch (const EAppError &error) {
            AppendLogLine(m_rules.Name() + QStringLiteral(" ENTRIES BATCH STORE FAILED: ") + error.Message());
            for (const auto &item : batch)
                RunInWriteTransaction([&] { m_rules.StoreInWrite(item.first, item.second); });
        }
    }

    Rules &m_rules;
    QHash<QString, TEntryPtr> m_linked;
    std::vector<TEntryPtr> m_candidates;
    std::vector<std::pair<TMirrorPtr, TEntryPtr>> m_new;
};
