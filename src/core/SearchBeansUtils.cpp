/*
 * Matches a text to a bean in two ways: linear walks over the cached lists, and an index that
 * gives the same answers from hash tables and sorted collator keys. The index fills its waste
 * code, contractor and own department tables in the constructor, but a contractor's departments on
 * demand. Among duplicates the first waste code answers, while for contractors and departments it
 * is the last; both ways keep to that, so they stay interchangeable.
 */
#include "SearchBeansUtils.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"

#include "DataUnit.h"
#include "ProgramUtils.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <unordered_map>

TWasteCodePtr TExcelSearchBeanUtils::FindWasteCodeByCode(const QString &text) const
{
    for (const auto &code : CachedWasteCodeList())
        if (code->code == text)
            return code;
    return nullptr;
}

TContrahentPtr TExcelSearchBeanUtils::FindContrahentByText(const QString &text) const
{
    TContrahentPtr found;
    // There is no early return: a later match overwrites an earlier one, so with equal names at
    // positions 3 and 7 the contractor at 7 is returned.
    for (const auto &contrahent : CachedContrahentList())
        if (CompareTextNoCase(contrahent->short_name, text) == 0)
            found = contrahent;
    return found;
}

TContrahentDepPtr TExcelSearchBeanUtils::FindContrahentDepartmentByName(const TContrahent *contrahent,
                                                                        const QString &text) const
{
    if (!contrahent)
        return nullptr;
    TContrahentDepPtr found;
    for (const auto &department : contrahent->departments)
        if (CompareTextNoCase(department->name, text) == 0)
            found = department;
    return found;
}

TDepartmentPtr TExcelSearchBeanUtils::FindDepartmentByName(const QString &text) const
{
    TDepartmentPtr found;
    for (const auto &department : CachedCompanyDepartments())
        if (department->name == text)
            found = department;
    return found;
}

// ================================================================ indexed

namespace {

// Beans by the sort key of a name under the case-ignoring collator: equal
// keys are exactly the names CompareTextNoCase calls equal. Among equal
// names the last of the list answers, as the finders' walk does.
template <typename Bean> class TNoCaseNameIndex
{
public:
    template <typename List, typename Name> void Build(const List &beans, Name name)
    {
        // Sort keys can be compared only when they come from collators set up alike, so Build and
        // Find both take theirs from NoCaseCollator.
        QCollator &collator = NoCaseCollator();
        m_entries.clear();
        m_entries.reserve(beans.size());
        for (const auto &bean : beans)
            m_entries.push_back({collator.sortKey(name(*bean)), bean});
        // Stable: equal names keep the list's order, so the last one answers.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const TEntry &a, const TEntry &b) { return a.key.compare(b.key) < 0; });
    }

    std::shared_ptr<Bean> Find(const QString &text) const
    {
        const QCollatorSortKey key = NoCaseCollator().sortKey(text);
        // upper_bound stops at the first key greater than the text's, so the entry before it ends
        // any run of equal names: with keys a, b, b, c and the text b it stops at index 3 and
        // index 2 answers.
        const auto end =
            std::upper_bound(m_entries.begin(), m_entries.end(), key,
                             [](const QCollatorSortKey &k, const TEntry &e) { return k.compare(e.key) < 0; });
        // The test for begin comes first because std::prev has nothing to step back to in an empty
        // index or when the text sorts before the first name. Otherwise the entry before may still
        // be a smaller name, hence the comparison.
        if (end == m_entries.begin() || std::prev(end)->key.compare(key) != 0)
            return nullptr;
        return std::prev(end)->bean;
    }

private:
    struct TEntry
    {
        QCollatorSortKey key;
        std::shared_ptr<Bean> bean;
    };
    std::vector<TEntry> m_entries;
};

} // namespace

struct TExcelSearchIndex::TData
{
    QHash<QString, TWasteCodePtr> codes;
    TNoCaseNameIndex<TContrahent> contrahents;
    QHash<QString, TDepartmentPtr> departments;
    // Keyed by the contractor's address, which does not keep the contractor alive.
    std::unordered_map<const TContrahent *, TNoCaseNameIndex<TContrahentDep>> contrahentDepartments;
};

TExcelSearchIndex::TExcelSearchIndex() : m_data(std::make_unique<TData>())
{
    // QHash::insert replaces the value of a key it already holds, so the contains test is what
    // keeps the first code.
    for (const auto &code : CachedWasteCodeList())
        if (!m_data->codes.contains(code->code))
            m_data->codes.insert(code->code, code);
    m_data->contrahents.Build(CachedContrahentList(), [](const TContrahent &c) { return QString(c.short_name); });
    // Here the replacement is wanted: the last department of a name stays.
    for (const auto &department : CachedCompanyDepartments())
        m_data->departments.insert(department->name, department);
}

TExcelSearchIndex::~TExcelSearchIndex() = default;

TWasteCodePtr TExcelSearchIndex::FindWasteCodeByCode(const QString &text) const
{
    return m_data->codes.value(text);
}

TContrahentPtr TExcelSearchIndex::FindContrahentByText(const QString &text) const
{
    return m_data->contrahents.Find(text);
}

TContrahentDepPtr TExcelSearchIndex::FindContrahentDepartmentByName(const TContrahent *contrahent, const QString &text)
{
    if (!contrahent)
        return nullptr;
    auto found = m_data->contrahentDepartments.find(contrahent);
    // The index stays in the map even when the contractor had no departments, so Build does not
    // run again for that address and departments added later are not found.
    if (found == m_data->contrahentDepartments.end()) {
        found = m_data->contrahentDepartments.emplace(contrahent, TNoCaseNameIndex<TContrahentDep>()).first;
        found->second.Build(contrahent->departments, [](const TContrahentDep &d) { return QString(d.name); });
    }
    return found->second.Find(text);
}

TDepartmentPtr TExcelSearchIndex::FindDepartmentByName(const QString &text) const
{
    return m_data->departments.value(text);
}
