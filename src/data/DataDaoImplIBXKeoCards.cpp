/*
 * Reads register cards: their activity flags, entries, mass balance, and the lists of cards of a
 * department and period. LoadKeoCardContent fetches a card's entries with two statements, one for
 * the entries' own rows and one for what their references add, joins them by id, sorts them in
 * memory and hands the list to the card. The entries live in memory blocks that are reused between
 * reads. The card lists follow one pattern: rows are read first, and then references are replaced
 * by the cached objects, mostly after the query has been given back. GetKeoCards also reuses
 * cached card objects, while the other lists make new ones.
 */
#include "BeanTables.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

// ================================================================ register cards: content, balance, lists

namespace {

// The five flags of the activity queries: set when the number read is below 0.
void ReadActivityFlags(const TFbQuery &q, TKeo &card)
{
    // A true flag is stored as -1, so a sum of flags is below 0 as soon as one of them is set: two
    // decisions that both allow collecting give -2. The statements of KeoCardActivitySql that
    // count something turn their counts negative to fit this test.
    card.produce = q.FieldByName("produce").AsInteger() < 0;
    card.collect = q.FieldByName("collect").AsInteger() < 0;
    card.recycle = q.FieldByName("recycle").AsInteger() < 0;
    card.dispose = q.FieldByName("dispose").AsInteger() < 0;
    card.community = q.FieldByName("community").AsInteger() < 0;
}

// The columns of the card's entry list: the entry's own row.
constexpr std::array EntryListColumns{
    QLatin1StringView("id"),
    QLatin1StringView("date"),
    QLatin1StringView("type"),
    QLatin1StringView("produced_type"),
    QLatin1StringView("produced_mass"),
    QLatin1StringView("community_mass"),
    QLatin1StringView("manage_mass"),
    QLatin1StringView("parts_mass"),
    QLatin1StringView("bdo_synchronized"),
    QLatin1StringView("bdo_keo_element_id"),
    QLatin1StringView("bdo_keok_element_id"),
    QLatin1StringView("given_mass"),
    QLatin1StringView("received_mass"),
    QLatin1StringView("monthly"),
    QLatin1StringView("month"),
    QLatin1StringView("comment"),
    QLatin1StringView("connected"),
    QLatin1StringView("connected_type"),
    QLatin1StringView("department_id"),
    QLatin1StringView("part"),
    QLatin1StringView("recycling_method_id"),
    QLatin1StringView("disposal_method_id"),
    QLatin1StringView("plant_id"),
    QLatin1StringView("entry_status"),
    QLatin1StringView("kpo_id"),
    QLatin1StringView("fpom_id"),
};
// The values are indexes into the column positions found for EntryListColumns, so both must keep
// the same order: elType is 2, and entry 2 of the array is "type". A new column has to be added at
// the same place in both, and to the SELECT of KeoCardEntryListSql.
enum TEntryListColumn {
    elId,
    elDate,
    elType,
    elProducedType,
    elProducedMass,
    elCommunityMass,
    elManageMass,
    elPartsMass,
    elBdoSynchronized,
    elBdoKeoElementId,
    elBdoKeokElementId,
    elGivenMass,
    elReceivedMass,
    elMonthly,
    elMonth,
    elComment,
    elConnected,
    elConnectedType,
    elDepartmentId,
    elPart,
    elRecyclingMethodId,
    elDisposalMethodId,
    elPlantId,
    elEntryStatus,
    elKpoId,
    elFpomId,
};

// The columns of the rows the entries' references add.
constexpr std::array EntryReferenceColumns{
    QLatin1StringView("id"),
    QLatin1StringView("k_mass"),
    QLatin1StringView("k_number"),
    QLatin1StringView("k_month"),
    QLatin1StringView("k_monthly"),
    QLatin1StringView("k_comment"),
    QLatin1StringView("k_contrahent"),
    QLatin1StringView("bke_bdo_id"),
    QLatin1StringView("bke_mass"),
    QLatin1StringView("bke_card"),
    QLatin1StringView("bkk_bdo_id"),
    QLatin1StringView("bkk_mass"),
    QLatin1StringView("bkk_card"),
    QLatin1StringView("f_number"),
    QLatin1StringView("f_comment"),
    QLatin1StringView("f_contrahent"),
    QLatin1StringView("e_contrahent"),
    QLatin1StringView("managing_commune"),
    QLatin1StringView("pgo_commune_name"),
    QLatin1StringView("commune_name"),
    QLatin1StringView("commune_kind_code"),
    QLatin1StringView("processing_plant_id"),
};
// Tied to EntryReferenceColumns in the same way: erBkeBdoId is 7, and so is the place of
// "bke_bdo_id". The names are mostly aliases, so they have to match the AS parts of
// KeoCardEntryReferencesSql.
enum TEntryReferenceColumn {
    erId,
    erKpoMass,
    erKpoNumber,
    erKpoMonth,
    erKpoMonthly,
    erKpoComment,
    erKpoContrahent,
    erBkeBdoId,
    erBkeMass,
    erBkeCard,
    erBkkBdoId,
    erBkkMass,
    erBkkCard,
    erFpomNumber,
    erFpomComment,
    erFpomContrahent,
    erContrahent,
    erManagingCommune,
    erPgoCommuneName,
    erCommuneName,
    erCommuneKind,
    erProcessingPlantId,
};

} // namespace

// Chooses where a card's five activity flags come from: the department's decisions (0), the
// decision elements for the card's waste code (1), the entries on the card (2) or the card's own
// columns (any other mode). All four give the column names that ReadActivityFlags asks for, but
// they take different parameters, which LoadKeoCardContent binds by mode.
const char *KeoCardActivitySql(int mode)
{
    switch (mode) {
    case 0:
        // Only decisions linked to the period through decision_to_period count. As a sum without
        // grouping, the statement gives one row even when no decision matches.
        return "SELECT SUM(dcs.\"produce\") AS produce, SUM(dcs.\"collect\") AS collect, SUM(dcs.\"recycle\") AS "
               "recycle, SUM(dcs.\"dispose\") AS dispose, SUM(dcs.\"community\") AS community FROM \"department\" AS "
               "dep LEFT JOIN \"decision\" AS dcs ON dep.\"id\" = dcs.\"department_id\" AND dcs.\"deleted\"=0 INNER "
               "JOIN \"decision_to_period\" AS dcp ON (dcp.\"decision_id\"=dcs.\"id\" AND "
               "dcp.\"period_id\"=:period_id) WHERE dep.\"id\" =:department_id";
    case 1:
        // Counts and flags are mixed here: pgo is a flag of -1 or 0, while the counts are
        // positive. With pgo 0 and produced_count 3 the sum gives -3 and the flag is set, and a
        // recycled_count of 2 becomes -2. Both end up below 0, as ReadActivityFlags expects.
        return "SELECT SUM(decel.\"pgo\"-decel.\"produced_count\") AS produce, SUM(decel.\"collect\") AS collect, "
               "SUM(decel.\"recycled_count\"*-1) AS recycle, SUM(decel.\"disposed_count\"*-1) AS dispose, "
               "SUM(decel.\"community\") AS community FROM \"department\" AS dep LEFT JOIN \"decision\" AS dcs ON "
               "dep.\"id\" = dcs.\"department_id\" AND dcs.\"deleted\"=0 INNER JOIN \"decision_to_period\" AS dcp ON "
               "(dcp.\"decision_id\"=dcs.\"id\" AND dcp.\"period_id\"=:period_id) LEFT JOIN \"decision_element\" AS "
               "decel ON decel.\"decision_id\" = dcs.\"id\" AND decel.\"deleted\"=0 AND "
               "decel.\"wastecode_id\"=:wastecode_id WHERE dep.\"id\" =:department_id";
    case 2:
        // Each flag is a negated count of matching entries: three entries of type 4 give -3 and so
        // set recycle, and none gives 0. An entry of type 16 is joined to its communal elements
        // and may be counted several times, which does no harm because just the sign is used. Its
        // method_type decides between recycle (0) and dispose (1).
        return "SELECT "
               "-SUM(CASE WHEN keoel.\"type\"=1 THEN 1 ELSE 0 END) AS produce, "
               "-SUM(CASE WHEN keoel.\"type\" IN (2,6,9,11,12,15) THEN 1 ELSE 0 END) AS collect, "
               "-SUM(CASE WHEN keoel.\"type\"=4 OR (keoel.\"type\"=16 AND ce.\"method_type\"=0) THEN 1 ELSE 0 END) "
               "AS recycle, "
               "-SUM(CASE WHEN keoel.\"type\"=3 OR (keoel.\"type\"=16 AND ce.\"method_type\"=1) THEN 1 ELSE 0 END) "
               "AS dispose, "
               "-SUM(CASE WHEN keoel.\"type\"=10 THEN 1 ELSE 0 END) AS community "
               "FROM \"keo_element\" AS keoel LEFT JOIN \"communal_element\" AS ce ON "
               "keoel.\"id\"=ce.\"keo_element_id\" "
               "AND keoel.\"type\"=16 WHERE keoel.\"keo_id\"=:keo_id AND keoel.\"deleted\"=0";
    default:
        return "SELECT * FROM \"keo\" WHERE \"id\" =:keo_id";
    }
}

// Reads the entries' own columns without joins and without an order; LoadKeoCardContent sorts
// them. The columns must cover EntryListColumns.
const char *KeoCardEntryListSql()
{
    return "SELECT ke.\"id\", ke.\"date\", ke.\"type\", ke.\"produced_type\", ke.\"produced_mass\", "
           "ke.\"community_mass\", ke.\"manage_mass\", ke.\"parts_mass\", ke.\"bdo_synchronized\", "
           "ke.\"bdo_keo_element_id\", ke.\"bdo_keok_element_id\", ke.\"given_mass\", ke.\"received_mass\", "
           "ke.\"monthly\", ke.\"month\", ke.\"comment\", ke.\"connected\", ke.\"connected_type\", "
           "ke.\"department_id\", ke.\"part\", ke.\"recycling_method_id\", ke.\"disposal_method_id\", "
           "ke.\"plant_id\", ke.\"entry_status\", ke.\"kpo_id\", ke.\"fpom_id\" "
           "FROM \"keo_element\" AS ke WHERE ke.\"keo_id\"=:keo_id AND ke.\"deleted\"=0";
}

// The long WHERE repeats, one by one, the conditions under which a join or a subquery can give
// something. A new reference therefore needs a condition here as well as its join, or entries that
// have nothing but that reference would get no row. The two subqueries take the first match, so an
// entry stays one row.
const char *KeoCardEntryReferencesSql()
{
    // Only the entries that have something to join: most entries of a big
    // card have none, and joining every row costs the server most of the read.
    return "SELECT ke.\"id\", "
           "kpo.\"mass\" AS k_mass, kpo.\"number\" AS k_number, kpo.\"month\" AS k_month, "
           "kpo.\"monthly\" AS k_monthly, kpo.\"comment\" AS k_comment, kc.\"short_name\" AS k_contrahent, "
           "bke.\"bdo_id\" AS bke_bdo_id, bke.\"mass\" AS bke_mass, bke.\"card_number\" AS bke_card, "
           "bkk.\"bdo_id\" AS bkk_bdo_id, bkk.\"mass\" AS bkk_mass, bkk.\"card_number\" AS bkk_card, "
           "fp.\"number\" AS f_number, fp.\"comment\" AS f_comment, "
           "fc.\"short_name\" AS f_contrahent, c.\"short_name\" AS e_contrahent, "
           "CASE WHEN ke.\"type\" IN (3, 4) AND ke.\"connected\"<>0 AND ke.\"connected_type\"=1 THEN "
           "(SELECT FIRST 1 mc.\"name\" FROM \"keo_element\" AS m JOIN \"keo\" AS mk ON mk.\"id\"=m.\"keo_id\" "
           "JOIN \"adm_commune\" AS mc ON mc.\"id\"=mk.\"commune_id\" WHERE m.\"communal_managed_id\"=ke.\"id\") "
           "END AS managing_commune, "
           "pc.\"name\" AS pgo_commune_name, ec.\"name\" AS commune_name, ec.\"kind\" AS commune_kind_code, "
           "CASE WHEN ke.\"type\"=1 AND ke.\"produced_type\" IN (3, 4) AND ke.\"part_nr_id\" IS NOT NULL THEN "
           "(SELECT FIRST 1 pr.\"plant_id\" FROM \"keo_element\" AS pr WHERE pr.\"part_nr_id\"=ke.\"part_nr_id\" "
           "AND pr.\"type\" IN (3, 4) AND pr.\"deleted\"=0) END AS processing_plant_id "
           "FROM \"keo_element\" AS ke "
           "LEFT JOIN \"kpo\" AS kpo ON kpo.\"id\"=ke.\"kpo_id\" "
           "LEFT JOIN \"contrahent\" AS kc ON kc.\"id\"=kpo.\"contrahent_id\" "
           "LEFT JOIN \"bdo_keo_element\" AS bke ON bke.\"id\"=ke.\"bdo_keo_element_id\" "
           "LEFT JOIN \"bdo_keok_element\" AS bkk ON bkk.\"id\"=ke.\"bdo_keok_element_id\" "
           "LEFT JOIN \"fpom\" AS fp ON fp.\"id\"=ke.\"fpom_id\" "
           "LEFT JOIN \"contrahent\" AS fc ON fc.\"id\"=fp.\"contrahent_id\" "
           "LEFT JOIN \"contrahent\" AS c ON c.\"id\"=ke.\"contrahent_id\" "
           "LEFT JOIN \"adm_commune\" AS pc ON pc.\"id\"=ke.\"pgo_commune_id\" "
           "LEFT JOIN \"adm_commune\" AS ec ON ec.\"id\"=ke.\"commune_id\" "
           "WHERE ke.\"keo_id\"=:keo_id AND ke.\"deleted\"=0 AND (ke.\"kpo_id\" IS NOT NULL OR "
           "ke.\"bdo_keo_element_id\" IS NOT NULL OR ke.\"bdo_keok_element_id\" IS NOT NULL OR "
           "ke.\"fpom_id\" IS NOT NULL OR ke.\"contrahent_id\" IS NOT NULL OR ke.\"pgo_commune_id\" IS NOT NULL OR "
           "ke.\"commune_id\" IS NOT NULL OR (ke.\"type\" IN (3, 4) AND ke.\"connected\"<>0 AND "
           "ke.\"connected_type\"=1) OR (ke.\"type\"=1 AND ke.\"produced_type\" IN (3, 4) AND "
           "ke.\"part_nr_id\" IS NOT NULL))";
}

// An entry can count in more than one sum. A connected type 3 entry with connected_type 1, no
// received mass and a manage_mass of 5 adds 5 to received and 5 to managed. Type 1 is split by
// produced_type: 1 and 3 go to produced, and 0, 2 and 4 to produced_other. The day range leaves
// out its upper end, so the caller passes the day after the last one.
const char *KeoCardBalanceSql()
{
    // One pass over the card's entries of the range gives all six sums. A
    // mass left empty by an older program counts as 0, also in a sum of two.
    return "SELECT "
           "SUM(CASE WHEN \"type\"=1 AND \"produced_type\" IN (1, 3) THEN \"produced_mass\" END) AS produced, "
           "SUM(CASE WHEN \"type\"=1 AND \"produced_type\" IN (0, 2, 4) THEN \"produced_mass\" END) AS "
           "produced_other, "
           "SUM(CASE WHEN \"type\"=10 THEN \"community_mass\" END) AS community, "
           "SUM(CASE WHEN \"type\" IN (2, 6, 9, 11, 12, 15, 17, 20) OR (\"type\" IN (3, 4) AND \"connected\"=-1 AND "
           "\"connected_type\"=1) THEN COALESCE(\"received_mass\", 0)+COALESCE(\"manage_mass\", 0) END) AS received, "
           "SUM(CASE WHEN \"type\" IN (3, 4, 5) THEN \"manage_mass\" END) AS managed, "
           "SUM(CASE WHEN \"type\" IN (7, 8, 13, 14, 16, 18, 19, 22) THEN COALESCE(\"given_mass\", 0)+"
           "COALESCE(\"manage_mass\", 0) END) AS given "
           "FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND \"deleted\"=0 AND \"date\" >= :date_from AND "
           "\"date\" < :date_after";
}

// The suffix brings its own leading space, so it can be put straight after a name; for an unknown
// kind nothing is added.
QString CommuneKindSuffix(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral(" (miejska)");
    case 2:
        return QStringLiteral(" (wiejska)");
    case 3:
        return QStringLiteral(" (miejsko-wiejska)");
    case 4:
        return QStringLiteral(" (miasto)");
    case 5:
        return QStringLiteral(" (obszar wiejski)");
    default:
        return {};
    }
}

namespace {

// The entries of one card read come from a few big blocks instead of one
// allocation each: a hundred thousand allocations of a kilobyte each cost
// more than the rest of the read. A block is freed when the last entry in it
// (of any block of the read) is gone.
class TEntryArena
{
public:
    TEntryArena() = default;
    TEntryArena(const TEntryArena &) = delete;
    TEntryArena &operator=(const TEntryArena &) = delete;
    // Runs when the last shared pointer to the arena is gone. Each entry holds one through its
    // allocator, so no entry can still lie in the blocks at this point.
    ~TEntryArena() { ReleaseBlocks(m_blocks); }

    // Hands out memory by moving a mark forward in the newest block; single pieces are never given
    // back. There is no lock in the arena itself, so one arena must be filled by one thread at a
    // time.
    void *Allocate(std::size_t size, std::size_t align)
    {
        // Rounds the mark up to the next multiple of the alignment: with 10 bytes used and an
        // alignment of 8 this gives (10 + 7) / 8 * 8 = 16.
        std::size_t at = (m_used + align - 1) / align * align;
        // When the piece does not fit, a new block is opened and the rest of the old one stays
        // unused. A piece larger than a whole block could never fit and is refused, which also
        // keeps this from opening blocks without end.
        if (m_blocks.empty() || at + size > BlockSize) {
            if (size > BlockSize)
                throw std::bad_alloc();
            m_blocks.push_back(NewBlock());
            at = 0;
        }
        // The mark belongs to the newest block alone; earlier blocks are treated as full.
        m_used = at + size;
        return static_cast<std::byte *>(m_blocks.back()) + at;
    }

private:
    // Every page of a block is written, so the system may give it as one
    // huge page: far fewer page faults for a big card.
    static constexpr std::size_t BlockSize = std::size_t(2) << 20;
    // Blocks of entries gone are kept for the next read: fresh memory costs
    // the system a zeroed page each, which for a big card was a third of its
    // load, and the next card (or the same one read again) needs as much. Up
    // to two contents of a card of 100 000 entries, since a card read again
    // gives up its old entries only once the new ones are read.
    static constexpr std::size_t KeptBlocks = 128;
    // Shared by all arenas of the process, which may be filled or released on different threads,
    // hence the lock. With 128 blocks of 2 MiB it holds at most 256 MiB.
    struct TKeptBlocks
    {
        std::mutex lock;
        std::vector<void *> blocks;
    };
    static TKeptBlocks &Kept()
    {
        // Made on first use; the language guarantees that this happens once even if two threads
        // arrive together.
        static TKeptBlocks kept;
        return kept;
    }
    static void *NewBlock()
    {
        {
            TKeptBlocks &kept = Kept();
            const std::lock_guard guard(kept.lock);
            if (!kept.blocks.empty()) {
                // A kept block still has the bytes of its former entries in it. Whoever uses it
                // must construct objects there and not count on zeroed memory.
                void *block = kept.blocks.back();
                kept.blocks.pop_back();
                return block;
            }
        }
#ifdef __linux__
        // The size equals the alignment, which satisfies the rule of aligned_alloc that the size
        // be a multiple of it. A block that starts on a 2 MiB boundary can be backed by one huge
        // page of that size.
        void *block = std::aligned_alloc(BlockSize, BlockSize);
        if (!block)
            throw std::bad_alloc();
        // This is a hint, and its result is ignored on purpose: if the system declines, the block
        // works with ordinary pages.
        madvise(block, BlockSize, MADV_HUGEPAGE);
        return block;
#else
        return ::operator new(BlockSize);
#endif
    }
    static void ReleaseBlocks(std::vector<void *> &blocks)
    {
        {
            TKeptBlocks &kept = Kept();
            const std::lock_guard guard(kept.lock);
            // Moves blocks to the kept ones until the limit is reached; the others stay in the
            // list and are freed below. With 127 kept and 3 coming back, one is kept and two are
            // freed.
            while (!blocks.empty() && kept.blocks.size() < KeptBlocks) {
                kept.blocks.push_back(blocks.back());
                blocks.pop_back();
            }
        }
        // Done outside the lock, so that giving memory back to the system does not hold up another
        // read waiting for a block.
        for (void *block : blocks)
            FreeBlock(block);
    }
    static void FreeBlock(void *block)
    {
#ifdef __linux__
        // Has to match the way NewBlock gets its memory: free for aligned_alloc here, operator
        // delete for operator new on other platforms.
        std::free(block);
#else
        ::operator delete(block);
#endif
    }
    std::vector<void *> m_blocks;
    // The first call does not depend on this value, since an empty block list opens a block
    // anyway.
    std::size_t m_used = 0;
};

// Lets std::allocate_shared place an entry in the arena. The control block of the shared pointer
// keeps a copy of the allocator and with it the arena, so the memory lives as long as any entry or
// weak pointer made from it.
template <typename T> struct TEntryArenaAllocator
{
    using value_type = T;
    std::shared_ptr<TEntryArena> arena;

    explicit TEntryArenaAllocator(std::shared_ptr<TEntryArena> a) : arena(std::move(a)) {}
    // Needed because allocate_shared does not allocate a plain T: it converts the allocator to its
    // own internal type, which holds the entry together with its reference counts.
    template <typename U> TEntryArenaAllocator(const TEntryArenaAllocator<U> &other) : arena(other.arena) {}
    T *allocate(std::size_t n) { return static_cast<T *>(arena->Allocate(n * sizeof(T), alignof(T))); }
    // Does nothing, because the arena gives its blocks back as a whole. One entry still held thus
    // keeps the blocks of its entire read.
    void deallocate(T *, std::size_t) {}
    // Two allocators are equal when memory from one may be returned through the other, which here
    // means the same arena.
    template <typename U> bool operator==(const TEntryArenaAllocator<U> &other) const { return arena == other.arena; }
};

// What an entry's references add to its row; an entry without a row of
// references reads as all of them empty (NULL).
struct TEntryReferences
{
    double kpoMass = 0;
    QString kpoNumber, kpoMonth, kpoComment, kpoContrahent;
    bool kpoMonthly = false;
    // Kept apart from the values, because a missing BDO entry must be told from one with an empty
    // text or a mass of 0. True by default, as for an entry without a row of references.
    bool bkeNull = true, bkkNull = true;
    QString bkeBdoId, bkeCard, bkkBdoId, bkkCard;
    double bkeMass = 0, bkkMass = 0;
    QString fpomNumber, fpomComment, fpomContrahent, contrahent;
    QString managingCommune, pgoCommuneName;
    bool communeNull = true;
    QString communeName;
    int communeKind = 0;
    int processingPlantId = 0;
};

// `at` holds the position of each column in the order of TEntryReferenceColumn, so no name has to
// be searched for in each row.
TEntryReferences ReadEntryReferences(const TFbQuery &q, const std::vector<int> &at)
{
    const auto f = [&](TEntryReferenceColumn column) { return q.Fields(at[column]); };
    TEntryReferences r;
    r.kpoMass = f(erKpoMass).AsDouble();
    r.kpoNumber = f(erKpoNumber).AsString();
    r.kpoMonth = f(erKpoMonth).AsString();
    r.kpoMonthly = f(erKpoMonthly).AsBoolean();
    r.kpoComment = f(erKpoComment).AsString();
    r.kpoContrahent = f(erKpoContrahent).AsString();
    // bdo_id stands for the whole joined row: a LEFT JOIN without a match gives NULL here, and
    // ApplyEntryReferences then leaves the entry's masses and card numbers alone.
    r.bkeNull = f(erBkeBdoId).IsNull();
    r.bkeBdoId = f(erBkeBdoId).AsString();
    r.bkeMass = f(erBkeMass).AsDouble();
    r.bkeCard = f(erBkeCard).AsString();
    r.bkkNull = f(erBkkBdoId).IsNull();
    r.bkkBdoId = f(erBkkBdoId).AsString();
    r.bkkMass = f(erBkkMass).AsDouble();
    r.bkkCard = f(erBkkCard).AsString();
    r.fpomNumber = f(erFpomNumber).AsString();
    r.fpomComment = f(erFpomComment).AsString();
    r.fpomContrahent = f(erFpomContrahent).AsString();
    r.contrahent = f(erContrahent).AsString();
    r.managingCommune = f(erManagingCommune).AsString();
    r.pgoCommuneName = f(erPgoCommuneName).AsString();
    r.communeNull = f(erCommuneName).IsNull();
    r.communeName = f(erCommuneName).AsString();
    r.communeKind = f(erCommuneKind).AsInteger();
    r.processingPlantId = f(erProcessingPlantId).AsInteger();
    return r;
}

// One row of the entry list into a new entry, with its own values (which its
// references may replace); the ids of the cached references are kept for
// after the query is given back.
struct TListedEntry
{
    // An id of 0 means no such reference. The ids stay here because the entry holds objects and
    // not ids, and those are looked up after the query is closed.
    TKeoElementPtr entry;
    int departmentId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
    int plantId = 0;
    int processingPlantId = 0;
    int kpoId = 0;
    int fpomId = 0;
};

// The list's order of an entry: its instant (entries without a date first),
// then its id; `at` is its place among the rows read.
struct TEntryOrder
{
    // A number instead of a date, so a comparison is a plain one of integers. The id breaks ties
    // and makes the order the same on each read.
    qint64 instant;
    int id;
    int at;
    bool operator<(const TEntryOrder &other) const
    {
        return instant != other.instant ? instant < other.instant : id < other.id;
    }
};

// Fills what the list shows and no more, and it does not set Loaded. UpdateKeoElement refuses an
// entry without Loaded, because saving a partly read one would empty the references that were not
// read.
TListedEntry ReadListedEntry(const TFbQuery &q, const std::vector<int> &at, const std::shared_ptr<TEntryArena> &arena)
{
    const auto f = [&](TEntryListColumn column) { return q.Fields(at[column]); };
    TListedEntry row;
    // One allocation from the arena holds both the entry and its reference counts.
    auto e = std::allocate_shared<TKeoElement>(TEntryArenaAllocator<TKeoElement>(arena));
    row.entry = e;
    e->Id = f(elId).AsInteger();
    e->date = f(elDate).AsDateTime();
    e->type = f(elType).AsInteger();
    e->produced_type = f(elProducedType).AsInteger();
    e->produced_mass = f(elProducedMass).AsDouble();
    e->community_mass = f(elCommunityMass).AsDouble();
    e->manage_mass = f(elManageMass).AsDouble();
    e->parts_mass = f(elPartsMass).AsDouble();
    e->bdo_synchronized = f(elBdoSynchronized).AsBoolean();
    e->bdo_keo_element_id = f(elBdoKeoElementId).AsInteger();
    e->bdo_keok_element_id = f(elBdoKeokElementId).AsInteger();
    e->connected = f(elConnected).AsBoolean();
    e->connected_type = f(elConnectedType).AsInteger();
    e->part = f(elPart).AsString();
    e->entry_status = f(elEntryStatus).AsInteger();
    // These two ids decide in ApplyEntryReferences which source the contractor, comment and card
    // numbers come from.
    row.kpoId = f(elKpoId).AsInteger();
    row.fpomId = f(elFpomId).AsInteger();
    e->monthly = f(elMonthly).AsBoolean();
    e->month = f(elMonth).AsString();
    e->given_mass = f(elGivenMass).AsDouble();
    e->received_mass = f(elReceivedMass).AsDouble();
    e->comment = f(elComment).AsString();
    row.departmentId = f(elDepartmentId).AsInteger();
    row.recyclingMethodId = f(elRecyclingMethodId).AsInteger();
    row.disposalMethodId = f(elDisposalMethodId).AsInteger();
    row.plantId = f(elPlantId).AsInteger();
    return row;
}

// The values that the entry's transfer card, metal-scrap form, BDO entries,
// contractor and communes give it, over its own. An entry without a row of
// references keeps its own values: it has none of these (each one gives it a
// row), and every text they give is then empty.
void ApplyEntryReferences(TListedEntry &row, const TEntryReferences &r)
{
    TKeoElement &e = *row.entry;
    // Joins the two BDO ids without a separator; with one of them missing the text is just the
    // other.
    e.bdo_ids = r.bkeBdoId + r.bkkBdoId;
    // The transfer card comes first, then the metal-scrap form, then the entry's own contractor.
    // An entry with both a transfer card and a form takes nothing from the form.
    if (row.kpoId > 0) {
        e.comment = r.kpoComment;
        e.monthly = r.kpoMonthly;
        e.month = r.kpoMonth;
        // One mass serves as both given and received: a card of 1.2 gives 1.2 in both, whatever
        // the entry's row held.
        e.given_mass = e.received_mass = r.kpoMass;
        e.given_card = r.kpoNumber;
        e.received_card = e.given_card.text();
        e.contrahent_text = r.kpoContrahent;
    } else if (row.fpomId > 0) {
        // The form brings no mass and no month, so those stay as read from the entry's own row.
        e.comment = r.fpomComment;
        e.received_card = r.fpomNumber;
        e.contrahent_text = r.fpomContrahent;
    } else {
        e.contrahent_text = r.contrahent;
    }
    // A BDO communal entry wins over a BDO register entry.
    if (!r.bkeNull) {
        e.given_mass = e.received_mass = r.bkeMass;
        e.given_card = r.bkeCard;
        e.received_card = e.given_card.text();
    }
    // Runs after the register entry above and overwrites its masses and card numbers, which is how
    // the communal one wins. The order of the two blocks matters.
    if (!r.bkkNull) {
        e.given_mass = e.received_mass = r.bkkMass;
        e.given_card = r.bkkCard;
        e.received_card = e.given_card.text();
    }
    const int kind = e.type;
    const bool linkedToCommunal = (kind == 3 || kind == 4) && e.connected && e.connected_type == 1;
    // The name of the managing commune takes the place of a card number, cut to 30 characters; the
    // full name goes into commune_text below.
    if (linkedToCommunal)
        e.received_card = r.managingCommune.left(30);
    // The order of the branches matters: a type 3 or 4 entry linked to a communal card shows the
    // managing commune, and just those not linked fall through to their own commune.
    if ((kind == 1 && e.produced_type == 2) || kind == 7 || kind == 8) {
        e.commune_text = r.pgoCommuneName;
    } else if (kind == 2 || kind == 9 || kind == 10) {
        e.commune_text = r.pgoCommuneName;
        // The entry's own commune steps in when the first one is empty. The NULL test prevents a
        // text made of the kind suffix alone.
        if (e.commune_text.isEmpty() && !r.communeNull)
            e.commune_text = r.communeName + CommuneKindSuffix(r.communeKind);
    } else if (linkedToCommunal) {
        e.commune_text = r.managingCommune;
    } else if (kind == 3 || kind == 4 || kind == 15 || kind == 20) {
        e.commune_text = r.communeName;
    }
    // Kept as an id; LoadKeoCardContent turns it into a plant once the query is done.
    row.processingPlantId = r.processingPlantId;
}

} // namespace

// Reads the activity flags of a card and, if asked, replaces its list of entries. Without entries
// it stops after the flags, and the list the card holds stays as it is.
void TDataDaoImplIBX::LoadKeoCardContent(const TKeoPtr &card, bool withEntries)
{
    SLOWDOWN_PROBE("LoadKeoCardContent");
    // From 2020 on the card's own columns, whatever the setting.
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    // Goes by the year in which the current working period starts, not by the card's own period:
    // 2020 gives mode 3, while 2019, or no current period, leaves it to the setting.
    const int mode = current && current->date_from.year() > 2019 ? 3 : GetKeoActivityMode();
    card->activity_mode = mode;
    std::vector<TListedEntry> listed;
    std::vector<TEntryOrder> order;
    {
        TPooledQuery q;
        q->SetSQL(QLatin1StringView(KeoCardActivitySql(mode)));
        // Each mode binds just the parameters its statement has: 0 and 1 the department and
        // period, 1 also the waste code, 2 and 3 the card. A reference the card lacks is bound as
        // id 0.
        if (mode <= 1) {
            q->ParamByName("department_id").SetInteger(card->department ? card->department->Id : 0);
            q->ParamByName("period_id").SetInteger(card->period ? card->period->Id : 0);
        }
        if (mode == 1)
            q->ParamByName("wastecode_id").SetInteger(card->wastecode ? card->wastecode->Id : 0);
        if (mode >= 2)
            q->ParamByName("keo_id").SetInteger(card->Id);
        q->Open();
        // Without a row the card keeps the flags it had.
        if (!q->Eof())
            ReadActivityFlags(*q, *card);
        if (!withEntries)
            return;
        q->SetSQL(QLatin1StringView(KeoCardEntryListSql()));
        q->ParamByName("keo_id").SetInteger(card->Id);
        q->Open();
        // The positions are worked out once per statement, not once per row. They are not used
        // after the next SetSQL.
        const std::vector<int> &at = q->ColumnPositions(KeoCardEntryListSql(), EntryListColumns);
        // One arena for this read, shared by all its entries; the local pointer may go, since the
        // entries keep it alive.
        const auto arena = std::make_shared<TEntryArena>();
        // A card read again has about as many entries as before.
        listed.reserve(card->entries.size());
        order.reserve(card->entries.size());
        for (; !q->Eof(); q->Next()) {
            listed.push_back(ReadListedEntry(*q, at, arena));
            const TKeoElement &e = *listed.back().entry;
            // An entry without a date gets the smallest possible number and so comes first. The
            // place is stored as an index and not as a pointer, because `listed` may grow beyond
            // what was reserved and move its rows.
            order.push_back({e.date.isValid() ? e.date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), e.Id,
                             int(listed.size() - 1)});
        }
        // By id, to find each entry's row of references.
        std::vector<std::pair<int, int>> byId(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            byId[i] = {listed[i].entry->Id, int(i)};
        // Sorted once, so each row of references can be matched by binary search.
        std::sort(byId.begin(), byId.end());
        q->SetSQL(QLatin1StringView(KeoCardEntryReferencesSql()));
        q->ParamByName("keo_id").SetInteger(card->Id);
        q->Open();
        const std::vector<int> &refAt = q->ColumnPositions(KeoCardEntryReferencesSql(), EntryReferenceColumns);
        for (; !q->Eof(); q->Next()) {
            const int id = q->Fields(refAt[erId]).AsInteger();
            // The pair (id, 0) is not greater than any pair with that id, as indexes start at 0,
            // so the search lands on the entry itself. With {(4, 2), (9, 0)} and id 9 it finds (9,
            // 0), which is row 0 of `listed`.
            const auto it = std::lower_bound(byId.begin(), byId.end(), std::pair<int, int>(id, 0));
            // A row of references whose entry was not among the rows of the first statement is
            // skipped.
            if (it == byId.end() || it->first != id)
                continue;
            ApplyEntryReferences(listed[std::size_t(it->second)], ReadEntryReferences(*q, refAt));
        }
    }
    // By date and id. The server would sort the wide joined rows, several
    // times slower than sorting the entries here; comparing the dates
    // themselves would convert local times again on every comparison.
    std::sort(order.begin(), order.end());
    // References from the caches, after the query is given back.
    TKeoElementList entries;
    entries.reserve(listed.size());
    for (const TEntryOrder &place : order) {
        TListedEntry &row = listed[std::size_t(place.at)];
        TKeoElement &e = *row.entry;
        // Comes after the references, so for an entry with a department its part or department
        // name replaces the card numbers set before. The part has priority; if the department is
        // not in the cache either, the given number stays and is copied to the received one.
        if (row.departmentId > 0) {
            if (!e.part.isEmpty()) {
                e.given_card = e.part.text();
            } else if (const auto department = FindCachedDepartment(row.departmentId)) {
                e.given_card = department->name.text();
            }
            e.received_card = e.given_card.text();
        }
        e.recycling_method = CachedRecyclingMethod(row.recyclingMethodId);
        e.disposal_method = CachedDisposalMethod(row.disposalMethodId);
        e.has_disposal_method = e.disposal_method != nullptr;
        if (row.plantId > 0) {
            e.plant = LookupPlant(row.plantId);
            // For type 16 the id may belong to a plant found by the second lookup, which is tried
            // when the first gives nothing.
            if (!e.plant && e.type == 16)
                e.plant = LookupCompanyPlant(row.plantId);
        }
        e.plant_text = e.plant ? e.plant->shortname.text() : QString();
        // A product of a processing shows the plant that processed its batch in place of its own,
        // and an empty text when that plant is unknown. RefreshKeoElementTexts does the same after
        // a save, and the two have to agree.
        if (e.type == 1 && (e.produced_type == 3 || e.produced_type == 4)) {
            const auto plant = row.processingPlantId > 0 ? LookupPlant(row.processingPlantId) : nullptr;
            e.plant_text = plant ? plant->shortname.text() : QString();
        }
        // Takes the entry out of its row, so each row may be used once; `order` names each row
        // exactly once.
        entries.push_back(std::move(row.entry));
    }
    // The finished list is handed over in one step at the end, so an exception thrown earlier
    // leaves the card with its old entries.
    ListKeoEntries(card, std::move(entries));
}

// Fills the six sums of KeoCardBalanceSql for the days from `from` to `to`, both included.
void TDataDaoImplIBX::GetKeoBilansData(const TKeo &card, const QDate &from, const QDate &to, TKeoBilansData &result)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::GetKeoBilansData");
    TPooledQuery q;
    q->SetSQL(QLatin1StringView(KeoCardBalanceSql()));
    q->ParamByName("keo_id").SetInteger(card.Id);
    // The last day counts whole, whatever time its entries carry.
    q->ParamByName("date_from").SetDateTime(from.startOfDay());
    // The range ends before midnight of the next day: for 31 January the limit is 1 February
    // 00:00, so an entry at 23:59 on the 31st counts and one at midnight does not.
    q->ParamByName("date_after").SetDateTime(to.addDays(1).startOfDay());
    q->Open();
    TKeoBilansData &data = result;
    // Everything is reset first, so nothing from an earlier call remains in the result.
    data = {};
    data.produced_mass = q->FieldByName("produced").AsDouble();
    data.produced_other_mass = q->FieldByName("produced_other").AsDouble();
    data.community_mass = q->FieldByName("community").AsDouble();
    data.received_mass = q->FieldByName("received").AsDouble();
    data.managed_mass = q->FieldByName("managed").AsDouble();
    data.given_mass = q->FieldByName("given").AsDouble();
}

namespace {

// Cards that are not communal share one cached list, and communal ones have a list per type. Each
// type other than 0 and 1 goes to the third list.
int CardListKind(bool communal, int communalKeoType)
{
    if (!communal)
        return clkKeoCards;
    switch (communalKeoType) {
    case 0:
        return clkCommunalKeoCards0;
    case 1:
        return clkCommunalKeoCards1;
    default:
        return clkCommunalKeoCards2;
    }
}

// The values of a card read into another bean: everything but the entries.
void CopyCardRow(const TKeo &row, TKeo &card)
{
    card.number = row.number;
    // The row carries a waste code read with it; just its id is used, to take the shared object
    // from the cache. Department, period, commune and the BDO mirrors are left for the caller to
    // set.
    card.wastecode = CachedWasteCode(row.wastecode ? row.wastecode->Id : 0);
    card.communal = row.communal;
    card.communal_keo_type = row.communal_keo_type;
    card.produce = row.produce;
    card.collect = row.collect;
    card.recycle = row.recycle;
    card.dispose = row.dispose;
    card.community = row.community;
    card.is_ex = row.is_ex;
    card.ex_description = row.ex_description;
    card.initial_mass = row.initial_mass;
    card.bdo_synchronized = row.bdo_synchronized;
    card.bdo_create_unanswered = row.bdo_create_unanswered;
    card.bdo_id = row.bdo_id;
}

} // namespace

namespace {

// The cached BDO card mirrors of a kind, read again once when they lack one
// of the ids a card list links to.
template <typename Mirror, typename Link>
const std::vector<std::shared_ptr<Mirror>> &MirrorsOf(int kind, const TKeoList &cards, Link link)
{
    // `link` is the member of the card that points to its mirror. The first id missing from the
    // cache causes a reload and ends the loop, so there is one reload at most, even if several ids
    // are missing or remain unknown afterwards.
    for (const TKeoPtr &card : cards)
        if (const auto &mirror = (*card).*link; mirror && !BeanWithId(CachedList<Mirror>(kind), mirror->Id)) {
            ReloadCachedList(kind);
            break;
        }
    // Taken from the cache anew, after a possible reload. The caller gets a reference to the
    // cached list itself, not a copy.
    return CachedList<Mirror>(kind);
}

} // namespace

// Lists the cards of a department and period as the cached objects where they exist, so a card
// that is open elsewhere stays the same object and gets the fresh values. The result list is
// replaced, whereas the methods below add to theirs.
void TDataDaoImplIBX::GetKeoCards(const TDepartment &department, const TPeriod &period, bool communal,
                                  int communalKeoType, TKeoList &result)
{
    // Declared outside the block so that the query is given back before the cache lookups, which
    // may need to read the database themselves.
    TKeoList rows;
    {
        TPooledQuery q;
        q->SetSQL(KeoTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                                 "\"deleted\"=0 AND \"communal\"=:communal") +
                  (communal ? QStringLiteral(" AND \"communal_keo_type\"=:communal_keo_type") : QString()) +
                  QStringLiteral(" ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        // True is stored as -1 in this column, so 1 would find nothing.
        q->ParamByName("communal").SetInteger(communal ? -1 : 0);
        if (communal)
            q->ParamByName("communal_keo_type").SetInteger(communalKeoType);
        q->Open();
        KeoTable().ReadAll(*q, rows);
    }
    // The list runs parallel to `rows`: the loop below pairs them by index and relies on the same
    // length and order.
    TKeoList list = ReuseCachedBeans(rows, CachedList<TKeo>(CardListKind(communal, communalKeoType)));
    // A mirror no list holds keeps its id, so the card saved again writes it back.
    const TBdoKeoList &bdoKeos = MirrorsOf<TBdoKeo>(clkBdoKeos, rows, &TKeo::bdo_keo);
    const TBdoKeokList &bdoKeoks = MirrorsOf<TBdoKeok>(clkBdoKeoks, rows, &TKeo::bdo_keok);
    const auto departmentPtr = FindCachedDepartment(department.Id);
    const auto periodPtr = BeanWithId(CachedPeriodList(), period.Id);
    for (std::size_t i = 0; i < list.size(); ++i) {
        TKeo &card = *list[i];
        const TKeo &row = *rows[i];
        CopyCardRow(row, card);
        card.department = departmentPtr;
        card.period = periodPtr;
        card.bdo_keo = CachedOrPlaceholder(bdoKeos, IdOf(row.bdo_keo));
        card.bdo_keok = CachedOrPlaceholder(bdoKeoks, IdOf(row.bdo_keok));
        // A commune without live settings that year stays as its id: a save keeps it.
        card.commune = ResolvedReference(row.commune, [this](int id) { return LookupCommuneOfCommuneInfos(id); });
        // Cleared first, because a reused card may still hold the settings of an earlier read. If
        // several settings match the commune, the last one stays.
        card.commune_info = nullptr;
        if (card.commune)
            for (const auto &info : CachedList<TCommuneInfo>(clkCommuneInfos))
                if (info->commune && info->commune->Id == card.commune->Id)
                    card.commune_info = info;
    }
    result = std::move(list);
}

// Makes new card objects that are not shared with the cached lists, so changing one does not show
// in the card windows. The BDO mirrors are left as they were read.
void TDataDaoImplIBX::GetNonCommunalKeoCards(const TDepartment &department, const TPeriod &period, TKeoList &result)
{
    TKeoList rows;
    {
        TPooledQuery q;
        q->SetSQL(KeoTable().SelectSql() + QStringLiteral(" WHERE \"department_id\"=:department_id AND "
                                                          "\"period_id\"=:period_id AND \"deleted\"=0 AND "
                                                          "\"communal\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        KeoTable().ReadAll(*q, rows);
    }
    for (const auto &card : rows) {
        card->wastecode = CachedWasteCode(card->wastecode ? card->wastecode->Id : 0);
        card->department = FindCachedDepartment(department.Id);
        card->period = BeanWithId(CachedPeriodList(), period.Id);
        card->commune = ResolvedReference(card->commune, [this](int id) { return LookupCommuneOfCommuneInfos(id); });
    }
    // Adds to what `result` already holds, so a caller can collect cards from several calls.
    AppendBeanList(result, rows);
}

// Narrows the same kind of list to one waste code, again with new objects and cards that are not
// communal.
void TDataDaoImplIBX::GetKeoCardsForWasteCode(const TDepartment &department, const TPeriod &period,
                                              const TWasteCode &wastecode, TKeoList &result)
{
    TKeoList rows;
    {
        TPooledQuery q;
        q->SetSQL(
            KeoTable().SelectSql() +
            QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                           "\"wastecode_id\"=:wastecode_id AND \"deleted\"=0 AND \"communal\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->ParamByName("wastecode_id").SetInteger(wastecode.Id);
        q->Open();
        KeoTable().ReadAll(*q, rows);
    }
    // Called after the query is closed, since it may reload the cached mirrors.
    const TBdoKeoList &bdoKeos = MirrorsOf<TBdoKeo>(clkBdoKeos, rows, &TKeo::bdo_keo);
    for (const auto &card : rows) {
        card->wastecode = CachedWasteCode(wastecode.Id);
        card->department = FindCachedDepartment(department.Id);
        card->period = BeanWithId(CachedPeriodList(), period.Id);
        card->bdo_keo = CachedOrPlaceholder(bdoKeos, IdOf(card->bdo_keo));
        // A card that is not communal is linked through bdo_keo; the communal mirror and the
        // commune are emptied.
        card->bdo_keok = nullptr;
        card->commune = nullptr;
    }
    AppendBeanList(result, rows);
}

// A light list for choosing a card by number: the beans hold the id and number and nothing else
// from the row. Cards without a commune are taken, and of those with one just the
// communal_keo_type 1.
void TDataDaoImplIBX::GetKeoCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                                    const TWasteCode &wastecode, TKeoList &result)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"number\" FROM \"keo\" WHERE \"wastecode_id\"=:wastecode_id AND "
                             "\"department_id\"=:department_id AND \"period_id\"=:period_id AND \"deleted\"=0 AND "
                             "((\"commune_id\" IS NULL) OR (\"commune_id\" IS NOT NULL AND \"communal_keo_type\" = 1)) "
                             "ORDER BY \"number\""));
    q->ParamByName("wastecode_id").SetInteger(wastecode.Id);
    q->ParamByName("department_id").SetInteger(department.Id);
    q->ParamByName("period_id").SetInteger(period.Id);
    q->Open();
    // Reads straight into the caller's list, as there are no references to replace.
    KeoTable().ReadAll(*q, result);
}

// The counterpart for the kezseie cards. The beans again carry just the id and number, and the
// order is whatever the server gives.
void TDataDaoImplIBX::GetKezseieCardNumbersForWasteCode(const TDepartment &department, const TPeriod &period,
                                                        const TWasteCode &wastecode, TKezseieList &result)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"number\" FROM \"kezseie\" WHERE \"wastecode_id\"=:wastecode_id AND "
                             "\"department_id\"=:department_id AND \"period_id\"=:period_id AND \"deleted\"=0"));
    q->ParamByName("wastecode_id").SetInteger(wastecode.Id);
    q->ParamByName("department_id").SetInteger(department.Id);
    q->ParamByName("period_id").SetInteger(period.Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto card = std::make_shared<TKezseie>();
        card->Id = q->FieldByName("id").AsInteger();
        card->number = q->FieldByName("number").AsString();
        result.push_back(card);
    }
}

// Finds the cards of the old period that have no counterpart in the new one, as templates for new
// cards. A card counts as carried over if the new period has one for the same department with the
// same waste code and is_ex, and for communal cards also the same type and commune.
void TDataDaoImplIBX::GetKeoCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                             const TPeriod &newPeriod, bool communal, int communalKeoType,
                                             TKeoList &result)
{
    // The commune lookups and settings further down come from this cached list, so it is refreshed
    // before anything else.
    ReloadCachedList(clkCommuneInfos);
    struct TRow
    {
        // Plain values, so the rows can outlive the query; the cached objects are looked up after
        // it is given back.
        int id, wastecode, commune;
        QString number;
        bool isEx, produceOrCommunity, collect, recycle, dispose;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        // Both statements use a LEFT JOIN to the new period's cards and keep the rows where the
        // join found nothing. They give the same column names: first_flag is community for
        // communal cards and produce for the others, and mirror is the id of the matching BDO
        // card, so one loop reads either.
        if (communal)
            q->SetSQL(QStringLiteral(
                "SELECT k.\"id\", k.\"number\", k.\"wastecode_id\", k.\"is_ex\", k.\"commune_id\", "
                "k.\"bdo_keok_id\" AS mirror, k.\"community\" AS first_flag, k.\"collect\", k.\"recycle\", "
                "k.\"dispose\", bk.\"community\" AS b_first, bk.\"collect\" AS b_collect, bk.\"recycle\" AS b_recycle, "
                "bk.\"dispose\" AS b_dispose FROM \"keo\" k LEFT JOIN \"keo\" k2 ON "
                "k.\"wastecode_id\"=k2.\"wastecode_id\" AND k.\"is_ex\"=k2.\"is_ex\" AND k2.\"period_id\"=:new_id AND "
                "k.\"department_id\"=k2.\"department_id\" AND k2.\"communal\"=-1 AND "
                "k2.\"communal_keo_type\"=:communal_keo_type AND k.\"commune_id\"=k2.\"commune_id\" LEFT JOIN "
                "\"bdo_keok\" bk ON k.\"bdo_keok_id\"=bk.\"id\" WHERE k.\"communal\"=-1 AND k.\"period_id\"=:old_id "
                "AND k.\"department_id\"=:department_id AND k.\"communal_keo_type\"=:communal_keo_type AND "
                "k.\"deleted\"=0 AND k2.\"id\" IS NULL ORDER BY k.\"id\""));
        else
            q->SetSQL(QStringLiteral(
                "SELECT k.\"id\", k.\"number\", k.\"wastecode_id\", k.\"is_ex\", k.\"commune_id\", "
                "k.\"bdo_keo_id\" AS mirror, k.\"produce\" AS first_flag, k.\"collect\", k.\"recycle\", "
                "k.\"dispose\", bk.\"produce\" AS b_first, bk.\"collect\" AS b_collect, bk.\"recycle\" AS b_recycle, "
                "bk.\"dispose\" AS b_dispose FROM \"keo\" k LEFT JOIN \"keo\" k2 ON "
                "k.\"wastecode_id\"=k2.\"wastecode_id\" AND k.\"is_ex\"=k2.\"is_ex\" AND k2.\"period_id\"=:new_id AND "
                "k.\"department_id\"=k2.\"department_id\" AND k2.\"communal\"=0 LEFT JOIN \"bdo_keo\" bk ON "
                "k.\"bdo_keo_id\"=bk.\"id\" WHERE k.\"communal\"=0 AND k.\"period_id\"=:old_id AND "
                "k.\"department_id\"=:department_id AND k.\"deleted\"=0 AND k2.\"id\" IS NULL ORDER BY k.\"id\""));
        q->ParamByName("new_id").SetInteger(newPeriod.Id);
        q->ParamByName("old_id").SetInteger(oldPeriod.Id);
        q->ParamByName("department_id").SetInteger(department.Id);
        // This parameter occurs in the communal statement alone.
        if (communal)
            q->ParamByName("communal_keo_type").SetInteger(communalKeoType);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // The flags of the BDO card where the card has one.
            const bool mirrored = q->FieldByName("mirror").AsInteger() > 0;
            // A card whose own collect is 0 but whose BDO card has -1 is carried over with collect
            // set. For a card without a mirror the first name is read and the joined columns,
            // which are NULL, are not looked at.
            const auto flag = [&](const char *own, const char *mirror) {
                return (mirrored ? q->FieldByName(QLatin1StringView(mirror)) : q->FieldByName(QLatin1StringView(own)))
                           .AsInteger() != 0;
            };
            rows.push_back({q->FieldByName("id").AsInteger(), q->FieldByName("wastecode_id").AsInteger(),
                            q->FieldByName("commune_id").AsInteger(), q->FieldByName("number").AsString(),
                            q->FieldByName("is_ex").AsBoolean(), flag("first_flag", "b_first"),
                            flag("collect", "b_collect"), flag("recycle", "b_recycle"), flag("dispose", "b_dispose")});
        }
    }
    for (const TRow &row : rows) {
        auto card = std::make_shared<TKeo>();
        // This is the id of the old card, not of a new one. It tells the caller which card the
        // values come from, so it must not be kept when a new card is stored.
        card->Id = row.id;
        card->number = row.number;
        card->wastecode = CachedWasteCode(row.wastecode);
        card->is_ex = row.isEx;
        card->communal = communal;
        (communal ? card->community : card->produce) = row.produceOrCommunity;
        card->collect = row.collect;
        card->recycle = row.recycle;
        card->dispose = row.dispose;
        if (communal) {
            card->commune = LookupCommuneOfCommuneInfos(row.commune);
            card->communal_keo_type = communalKeoType;
            // Attaches the settings whose commune matches the row's id; with several matches the
            // last one stays.
            for (const auto &info : CachedList<TCommuneInfo>(clkCommuneInfos))
                if (info->commune && info->commune->Id == row.commune)
                    card->commune_info = info;
        }
        result.push_back(card);
    }
}

// The same idea for the kezseie cards, with the waste code as the sole link between the two
// periods. Both sides take live cards only, so a card deleted in the new period does not stop the
// old one from being offered.
void TDataDaoImplIBX::GetKezseieCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                                 const TPeriod &newPeriod, TKezseieList &result)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT * FROM (SELECT \"id\" AS id1, \"number\" AS num1, \"wastecode_id\" AS wsc1 FROM \"kezseie\" WHERE "
        "\"department_id\"=:department_id AND \"period_id\"=:old_id AND \"deleted\"=0) LEFT JOIN (SELECT \"id\" AS "
        "id2, \"number\" AS num2, \"wastecode_id\" AS wsc2 FROM \"kezseie\" WHERE \"department_id\"=:department_id "
        "AND \"period_id\"=:new_id AND \"deleted\"=0) ON wsc1=wsc2 WHERE id2 IS NULL"));
    q->ParamByName("department_id").SetInteger(department.Id);
    q->ParamByName("old_id").SetInteger(oldPeriod.Id);
    q->ParamByName("new_id").SetInteger(newPeriod.Id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto card = std::make_shared<TKezseie>();
        // As above, the id of the old card. The columns are read by the aliases ending in 1, which
        // belong to the old period's side of the join.
        card->Id = q->FieldByName("id1").AsInteger();
        card->number = q->FieldByName("num1").AsString();
        card->wastecode = CachedWasteCode(q->FieldByName("wsc1").AsInteger());
        result.push_back(card);
    }
}
