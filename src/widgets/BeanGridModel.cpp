/*
 * Feeds a Qt table view from a list of raw bean pointers, turning each bean into cell texts,
 * numbers, dates, colours and totals according to the column configurations. Three index layers
 * carry the data: m_beans holds the beans as given, m_order is their sorted sequence as indices
 * into it, and m_shown is the part of m_order that passes the filter. Cell values are made lazily,
 * a column at a time, in caches indexed by bean, so sorting and filtering leave them valid apart
 * from the row numbers. A change to beans or columns must drop the caches first, then sort, then
 * rebuild m_shown, all between beginResetModel and endResetModel.
 */
#include "BeanGridModel.h"

#include "AppErrors.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QCollator>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// The smallest possible key, so cells without a date sort before every real date and need no
// special case in the comparison.
constexpr qint64 kNoDateKey = std::numeric_limits<qint64>::min();
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kMsecsPerDay = 86400000;

// Milliseconds counted from the Julian day number, using the date and time parts as they read,
// without any time zone conversion. ParseDateKey builds its keys the same way, so dates from beans
// and dates read from texts can be compared.
qint64 DateKey(const QDateTime &value)
{
    if (!value.isValid())
        return kNoDateKey;
    return value.date().toJulianDay() * kMsecsPerDay + value.time().msecsSinceStartOfDay();
}

// Reads two digits as a number, or gives -1 when either character is not a digit. The caller must
// have checked that at + 1 lies inside the text.
int TwoDigits(QStringView text, qsizetype at)
{
    const QChar a = text[at];
    const QChar b = text[at + 1];
    if (!a.isDigit() || !b.isDigit())
        return -1;
    return a.digitValue() * 10 + b.digitValue();
}

// "dd.MM.yyyy", optionally followed by " HH:mm" or " HH:mm:ss".
qint64 ParseDateKey(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    // The length is tested first because the fixed positions read below, up to index 9, would
    // otherwise run past the end.
    if (t.size() < 10 || t[2] != u'.' || t[5] != u'.')
        return kNoDateKey;
    const int day = TwoDigits(t, 0);
    const int month = TwoDigits(t, 3);
    const int century = TwoDigits(t, 6);
    const int year = TwoDigits(t, 8);
    if (day < 0 || month < 0 || century < 0 || year < 0)
        return kNoDateKey;
    const QDate date(century * 100 + year, month, day);
    // Refuses days that do not exist, such as 31.02.2024.
    if (!date.isValid())
        return kNoDateKey;
    qint64 msecs = 0;
    // An unreadable time does not spoil the date: msecs stays 0 and the key means midnight. For
    // "31.12.2024 23:59" the time part is (23 * 60 + 59) * 60 * 1000 = 86340000.
    if (t.size() >= 16 && t[10] == u' ' && t[13] == u':') {
        const int hour = TwoDigits(t, 11);
        const int minute = TwoDigits(t, 14);
        const int second = t.size() >= 19 && t[16] == u':' ? TwoDigits(t, 17) : 0;
        if (hour >= 0 && minute >= 0 && second >= 0)
            msecs = ((hour * 60 + minute) * 60 + second) * 1000;
    }
    return date.toJulianDay() * kMsecsPerDay + msecs;
}

// The number a cell text shows; NaN for an empty cell or no number.
double ParseCellNumber(const QString &text)
{
    // Strips the grouping spaces and turns the decimal comma into a point, so "1 234,50" becomes
    // "1234.50" and gives 1234.5. The buffer takes 63 characters plus the closing zero; a longer
    // text counts as no number.
    char buffer[64];
    int length = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // 0xA0 is the no-break space, which can stand between groups of digits just as the plain
        // one can.
        if (c == u' ' || c == 0xA0)
            continue;
        if (length == int(sizeof buffer) - 1)
            return kNoNumber;
        if (c == u',')
            buffer[length++] = '.';
        else if (c < 0x80)
            buffer[length++] = char(c);
        else
            return kNoNumber;
    }
    if (length == 0)
        return kNoNumber;
    buffer[length] = 0;
    char *end = nullptr;
    const double value = std::strtod(buffer, &end);
    // The whole text has to be consumed: "12 kg" becomes "12kg", strtod stops at the k, and the
    // cell counts as having no number.
    return end == buffer + length ? value : kNoNumber;
}

// Brings a bean's number to the decimals its column shows, so that sorting, range filters and sums
// work with the figure the user sees: 1.236 with 2 decimals becomes 1.24. NaN and infinities pass
// through unchanged.
double RoundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

bool EqualsNoCase(const QString &a, const QString &b)
{
    // Comparing the lengths first spares the case-insensitive comparison for texts that cannot
    // match; Matches runs this for the listed values on every row it tests.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------- formatting

QString FormatGridNumber(double value, int decimals)
{
    // NaN is the mark for a missing number, so it shows as an empty cell.
    if (!std::isfinite(value))
        return {};
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    static const QString group = polish.groupSeparator();
    QString text = polish.toString(value, 'f', decimals);
    // Qt 6.4 joins the first digit of 1 000 000 and longer figures of 7, 10,
    // 13 ... digits to the next group ("1000 000"): Polish leaves out the
    // separator of a figure of four digits only.
    if (const qsizetype first = text.indexOf(group); first > 0) {
        // The sign is not a digit: in "-1000 000" the separator stands at 5, less 1 for the sign
        // leaves 4 digits, and the missing one goes in at 5 - 3 = 2, giving "-1 000 000". A plain
        // "1000" has no separator and never gets here.
        const qsizetype digits = first - (text.startsWith(polish.negativeSign()) ? polish.negativeSign().size() : 0);
        if (digits == 4)
            text.insert(first - 3, group);
    }
    // A figure that rounds to 0 (a sum of masses off by 1e-17) has no sign:
    // "-0,0000" would read as a stock below 0.
    if (text.startsWith(polish.negativeSign()) &&
        std::all_of(text.cbegin() + polish.negativeSign().size(), text.cend(),
                    [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char(','); }))
        text.remove(0, polish.negativeSign().size());
    return text;
}

QString FormatGridDate(const QDateTime &value, bool withTime)
{
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    // The zero date of the old records stands for no date.
    if (date == QDate(1899, 12, 30))
        return {};
    char buffer[32];
    int length = 0;
    if (withTime)
        length = std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d", date.day(), date.month(), date.year(),
                               value.time().hour(), value.time().minute());
    else
        length = std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.day(), date.month(), date.year());
    return QString::fromLatin1(buffer, length);
}

// The column has no getter of its own; its Kind alone makes MakeText number the rows by their
// place in the sort order.
TColumnConfig RowNumberColumn(const QString &caption, int width)
{
    TColumnConfig column{caption, width, edNone};
    column.Kind = TCellKind::RowNumber;
    return column;
}

// One set of colours shared by all grid models. It is returned by reference, so a change made
// through it shows in each model the next time its cells are painted.
TGridColors &GridColors()
{
    static TGridColors colors;
    return colors;
}

// ---------------------------------------------------------------- the model

struct TBeanGridModel::TColumnCache
{
    // Each vector is indexed by the bean's place in m_beans, not by the shown row. The Has flags
    // tell a column not yet made from one made for an empty list, where the vector is empty as
    // well.
    std::vector<QString> Texts;
    bool HasTexts = false;
    std::vector<double> Numbers;
    bool HasNumbers = false;
    std::vector<qint64> Dates;
    bool HasDates = false;
    TTextSortKeys Keys;
    bool HasKeys = false;
};

TBeanGridModel::TBeanGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Defined here rather than in the header because destroying the cache vector needs the complete
// TColumnCache, which only this source defines.
TBeanGridModel::~TBeanGridModel() = default;

void TBeanGridModel::SetColumns(TColumnConfigArray columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // The sort column is kept across a change of columns as long as its number still names a
    // configured column; -1 means unsorted. The rows keep their present order.
    if (m_sortColumn >= int(m_columns.size()))
        m_sortColumn = -1;
    // Filter conditions refer to columns by number, which may mean something else among the new
    // columns.
    m_filter = {};
    InvalidateCells();
    UpdateShown();
    endResetModel();
}

void TBeanGridModel::InvalidateCells()
{
    m_cache.clear();
    // One entry more than the configured columns: the last belongs to the id column, which has no
    // configuration.
    m_cache.resize(m_columns.size() + 1);
    // Has to be reset together with the caches. FillRowTexts returns at once while it is set,
    // which would leave the emptied columns without texts.
    m_rowTextsFilled = false;
    m_totalsValid = false;
}

// Takes over a new list, drops the filter and applies the remembered sorting again. The model
// neither copies nor deletes the beans, so they must stay alive until the next call replaces them.
void TBeanGridModel::SetBeans(std::vector<TBean *> beans, int resortLimit)
{
    beginResetModel();
    m_beans = std::move(beans);
    m_order.resize(m_beans.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_filter = {};
    InvalidateCells();
    // Large lists are left in the order given: with a resortLimit of 1000, 999 beans are sorted
    // again and 1000 are not. The caches must already be dropped here, since sorting reads them
    // and they still describe the old beans.
    if (m_sortColumn >= 0 && BeanCount() < resortLimit)
        SortRows(m_sortColumn, m_sortAscending);
    m_positionsValid = false;
    UpdateShown();
    endResetModel();
}

// For beans changed in place: every cell is made again and the filter is applied to the new
// values, but the rows are not sorted again and keep their places.
void TBeanGridModel::Refresh()
{
    beginResetModel();
    InvalidateCells();
    UpdateShown();
    endResetModel();
}

void TBeanGridModel::RefreshColumn(int column)
{
    if (column < 0 || column > IdColumn())
        return;
    m_cache[std::size_t(column)] = TColumnCache();
    m_totalsValid = false;
    // Without this check an empty grid would announce a range ending at row -1.
    if (ShownCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(ShownCount() - 1, column));
}

// Searches the shown rows from the top, so a bean hidden by the filter gives -1 just like an
// unknown id, and of several beans with one id the first shown is found.
int TBeanGridModel::ShownRowOfId(int id) const
{
    for (int row = 0; row < ShownCount(); ++row)
        if (m_beans[m_shown[row]]->Id == id)
            return row;
    return -1;
}

QString TBeanGridModel::CellText(int row, int column) const
{
    // The public cell methods take a shown row, the private ones the bean's index; m_shown
    // translates between them. The row is not checked here and must be below ShownCount().
    return TextOf(m_shown[row], column);
}

double TBeanGridModel::CellNumber(int row, int column) const
{
    return NumberOf(m_shown[row], column);
}

QString TBeanGridModel::TextOf(int index, int column) const
{
    const TColumnCache &cache = m_cache[column];
    if (cache.HasTexts)
        return cache.Texts[index];
    return MakeText(index, column);
}

// Makes one cell text without the cache. The column's own Text function wins over its Kind, the
// getter for the Kind comes next, and RowTexts serves the columns that have neither.
QString TBeanGridModel::MakeText(int index, int column) const
{
    const TBean &bean = *m_beans[index];
    if (column == IdColumn())
        return QString::number(bean.Id);
    const TColumnConfig &config = m_columns[column];
    if (config.Text)
        return config.Text(bean);
    switch (config.Kind) {
    case TCellKind::RowNumber:
        // Numbers follow the sort order of all rows, not the filtered list, so a filtered grid may
        // show 3 and 7 as its only rows.
        UpdatePositions();
        return QString::number(m_position[index] + 1);
    case TCellKind::Number:
        if (config.Number)
            return FormatGridNumber(config.Number(bean), config.Decimals);
        break;
    case TCellKind::Date:
    case TCellKind::DateTime:
        if (config.Date)
            return FormatGridDate(config.Date(bean), config.Kind == TCellKind::DateTime);
        break;
    case TCellKind::Flag:
        if (config.Flag)
            return config.Flag(bean) ? QStringLiteral("Tak") : QStringLiteral("Nie");
        break;
    case TCellKind::Text:
        break;
    }
    if (FromRowTexts(column)) {
        const QStringList texts = RowTexts(bean);
        // RowTexts starts at column 1, so its first text, index 0, belongs there. A list shorter
        // than the columns leaves the remaining cells empty.
        return column - 1 < texts.size() ? texts[column - 1] : QString();
    }
    return {};
}

// Tells whether a column depends on RowTexts. This has to agree with the order of choices in
// MakeText: a column with its own getter must answer false, or FillRowTexts would overwrite what
// the getter shows.
bool TBeanGridModel::FromRowTexts(int column) const
{
    if (column <= 0 || column >= IdColumn() || !RowTexts)
        return false;
    const TColumnConfig &config = m_columns[column];
    switch (config.Kind) {
    case TCellKind::Number:
        return !config.Text && !config.Number;
    case TCellKind::Date:
    case TCellKind::DateTime:
        return !config.Text && !config.Date;
    case TCellKind::Flag:
        return !config.Text && !config.Flag;
    case TCellKind::RowNumber:
        return false;
    case TCellKind::Text:
        break;
    }
    return !config.Text;
}

// RowTexts yields a whole row at once, so all columns depending on it are filled in one pass.
// Asking column by column would call it again for each bean and column.
void TBeanGridModel::FillRowTexts() const
{
    if (m_rowTextsFilled)
        return;
    std::vector<int> columns;
    for (int column = 1; column < IdColumn(); ++column)
        if (FromRowTexts(column)) {
            columns.push_back(column);
            m_cache[column].Texts.assign(m_beans.size(), QString());
        }
    for (std::size_t index = 0; index < m_beans.size(); ++index) {
        const QStringList texts = RowTexts(*m_beans[index]);
        for (int column : columns)
            if (column <= texts.size())
                m_cache[column].Texts[index] = texts[column - 1];
    }
    for (int column : columns)
        m_cache[column].HasTexts = true;
    m_rowTextsFilled = true;
}

// Gives the column's texts for all beans, hidden ones included, making them on first use. The
// reference points into the cache and must not be kept past a sort, refresh or change of beans.
const std::vector<QString> &TBeanGridModel::Texts(int column) const
{
    TColumnCache &cache = m_cache[column];
    if (cache.HasTexts)
        return cache.Texts;
    if (FromRowTexts(column)) {
        FillRowTexts();
        return cache.Texts;
    } else {
        cache.Texts.resize(m_beans.size());
        for (std::size_t index = 0; index < m_beans.size(); ++index)
            cache.Texts[index] = MakeText(int(index), column);
    }
    cache.HasTexts = true;
    return cache.Texts;
}

double TBeanGridModel::NumberOf(int index, int column) const
{
    SLOWDOWN_PROBE("TBeanGridModel::NumberOf");
    if (m_cache[column].HasNumbers)
        return m_cache[column].Numbers[index];
    // The Number getter is used even when a Text function decides what the cell shows. Other
    // columns, the id column among them, have their number read from the cell text.
    if (column < IdColumn()) {
        const TColumnConfig &config = m_columns[column];
        if (config.Kind == TCellKind::Number && config.Number)
            return RoundTo(config.Number(*m_beans[index]), config.Decimals);
    }
    return ParseCellNumber(TextOf(index, column));
}

const std::vector<double> &TBeanGridModel::Numbers(int column) const
{
    TColumnCache &cache = m_cache[column];
    if (!cache.HasNumbers) {
        cache.Numbers.resize(m_beans.size());
        for (std::size_t index = 0; index < m_beans.size(); ++index)
            cache.Numbers[index] = NumberOf(int(index), column);
        cache.HasNumbers = true;
    }
    return cache.Numbers;
}

const std::vector<qint64> &TBeanGridModel::Dates(int column) const
{
    TColumnCache &cache = m_cache[column];
    if (!cache.HasDates) {
        cache.Dates.resize(m_beans.size());
        const TColumnConfig *config = column < IdColumn() ? &m_columns[column] : nullptr;
        // Unlike numbers, dates follow the shown text when the column has a Text function: they
        // are then parsed from it, and texts that are no date get kNoDateKey.
        const bool fromBean = config && config->Date && !config->Text;
        for (std::size_t index = 0; index < m_beans.size(); ++index) {
            if (fromBean) {
                QDateTime value = config->Date(*m_beans[index]);
                // A date shown without its time filters and sorts by the day.
                if (config->Kind == TCellKind::Date && value.isValid())
                    value = value.date().startOfDay();
                cache.Dates[index] = DateKey(value);
            } else {
                cache.Dates[index] = ParseDateKey(TextOf(int(index), column));
            }
        }
        cache.HasDates = true;
    }
    return cache.Dates;
}

// Inverts m_order: if m_order is 2, 0, 1, then bean 2 is at position 0 and m_position becomes 1,
// 2, 0. SetBeans and SortRows mark it outdated when the order changes.
void TBeanGridModel::UpdatePositions() const
{
    if (m_positionsValid)
        return;
    m_position.resize(m_order.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_position[m_order[i]] = int(i);
    m_positionsValid = true;
}

double TBeanGridModel::ColumnMaximum(int column) const
{
    if (m_beans.empty())
        return 0;
    double result = -std::numeric_limits<double>::infinity();
    // Cells without a number count as 0 here, so a column holding -5, -3 and an empty cell has the
    // maximum 0. Hidden rows count too.
    for (double value : Numbers(column))
        result = std::max(result, std::isnan(value) ? 0.0 : value);
    return result;
}

double TBeanGridModel::ColumnMinimum(int column) const
{
    if (m_beans.empty())
        return 0;
    double result = std::numeric_limits<double>::infinity();
    for (double value : Numbers(column))
        result = std::min(result, std::isnan(value) ? 0.0 : value);
    return result;
}

// Lists each text once, ignoring case, in the order of the beans and not of the sorted rows. The
// first spelling met is kept, and an empty cell contributes an empty entry.
QStringList TBeanGridModel::DistinctTexts(int column) const
{
    const std::vector<QString> &texts = Texts(column);
    QStringList result;
    QHash<QString, int> seen;
    for (const QString &text : texts) {
        const QString key = text.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key, 1);
        result << text;
    }
    return result;
}

// ---------------------------------------------------------------- sorting

void TBeanGridModel::Sort(int column, bool ascending)
{
    SLOWDOWN_PROBE("TBeanGridModel::Sort");
    beginResetModel();
    // SortRows changes only m_order and sends no signals, so it has to run inside a model reset
    // and be followed by UpdateShown; the filter stays in force.
    SortRows(column, ascending);
    UpdateShown();
    endResetModel();
}

void TBeanGridModel::SortRows(int column, bool ascending)
{
    SLOWDOWN_PROBE("TBeanGridModel::SortRows");
    // Remembered before the early returns below, so a column chosen while the grid is empty is
    // applied when SetBeans brings rows.
    m_sortColumn = column;
    m_sortAscending = ascending;
    m_positionsValid = false;
    // Row numbers follow the new order.
    for (int c = 0; c < IdColumn(); ++c)
        if (m_columns[c].Kind == TCellKind::RowNumber)
            m_cache[c] = TColumnCache();
    if (column < 0 || column > IdColumn() || m_beans.empty())
        return;
    const TColumnConfig *config = column < IdColumn() ? &m_columns[column] : nullptr;
    // Equal rows keep their order in either direction.
    auto sortRows = [&](std::vector<int> &order, auto less) {
        if (ascending)
            std::stable_sort(order.begin(), order.end(), less);
        else
            std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
    };
    auto sortBy = [&](auto less) { sortRows(m_order, less); };
    // The same over (key, row) pairs, which sort without looking anything up.
    auto sortRowsByKeys = [&](std::vector<int> &order, auto keyOf, auto less) {
        SLOWDOWN_PROBE("SortRowsByKeys");
        using TKey = decltype(keyOf(0));
        std::vector<std::pair<TKey, int>> keyed;
        keyed.reserve(order.size());
        for (int index : order)
            keyed.emplace_back(keyOf(index), index);
        auto compare = [&less](const std::pair<TKey, int> &a, const std::pair<TKey, int> &b) { return less(a, b); };
        if (ascending)
            std::stable_sort(keyed.begin(), keyed.end(), compare);
        else
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&compare](const auto &a, const auto &b) { return compare(b, a); });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].second;
    };
    auto sortByKeys = [&](auto keyOf, auto less) { sortRowsByKeys(m_order, keyOf, less); };
    if (!config) {
        sortBy([this](int a, int b) { return m_beans[a]->Id < m_beans[b]->Id; });
        return;
    }
    // A comparison supplied by the column goes before its Kind and works on the shown texts.
    if (config->Compare) {
        const std::vector<QString> &texts = Texts(column);
        sortBy([&texts, config](int a, int b) { return config->Compare(texts[a], texts[b]) < 0; });
        return;
    }
    switch (config->Kind) {
    // Row numbers are made from the order itself, so sorting by them would change nothing.
    case TCellKind::RowNumber:
        return;
    case TCellKind::Number: {
        // Cells without a number first.
        const std::vector<double> &numbers = Numbers(column);
        sortByKeys([&numbers](int index) { return numbers[std::size_t(index)]; },
                   [](const auto &a, const auto &b) {
                       const double x = a.first;
                       const double y = b.first;
                       // NaN compares false with everything, which would make it equal to every
                       // number and give stable_sort an inconsistent order. Here all NaN cells are
                       // equal to each other and less than any number; in descending order they
                       // come last.
                       if (std::isnan(x) || std::isnan(y))
                           return std::isnan(x) && !std::isnan(y);
                       return x < y;
                   });
        return;
    }
    case TCellKind::Date:
    case TCellKind::DateTime: {
        const std::vector<qint64> &dates = Dates(column);
        sortByKeys([&dates](int index) { return dates[std::size_t(index)]; },
                   [](const auto &a, const auto &b) { return a.first < b.first; });
        return;
    }
    case TCellKind::Flag:
    case TCellKind::Text:
        break;
    }
    TColumnCache &cache = m_cache[column];
    const std::vector<QString> &texts = Texts(column);
    // The keys depend neither on direction nor on the present order, so sorting the same column
    // again reuses them.
    if (!cache.HasKeys) {
        cache.Keys.Build(texts);
        cache.HasKeys = true;
    }
    const TTextSortKeys &keys = cache.Keys;
    // Texts with characters the quick keys do not know are ordered by the
    // collator's own keys and then merged into the others.
    std::vector<int> quick;
    std::vector<int> rare;
    quick.reserve(m_order.size());
    // Both lists are filled in the present order of m_order, which the stable sorts below rely on
    // for equal texts.
    for (int index : m_order)
        (keys.HasKey(index) ? quick : rare).push_back(index);
    sortRowsByKeys(
        quick, [&keys](int index) { return keys.Prefix(index); },
        [&keys](const auto &a, const auto &b) {
            // The prefix travels with the pair, so the tails are looked up only when two prefixes
            // are equal.
            if (a.first != b.first)
                return a.first < b.first;
            return keys.CompareTails(a.second, b.second) < 0;
        });
    if (rare.empty()) {
        m_order = std::move(quick);
        return;
    }
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> rareKeys;
    rareKeys.reserve(rare.size());
    // Each rare text is turned into a sort key once, instead of being analysed by the collator at
    // every comparison.
    for (int index : rare)
        rareKeys.push_back(collator.sortKey(texts[std::size_t(index)]));
    std::vector<int> rareOrder(rare.size());
    // Holds places within rare, not bean indices, because rareKeys runs parallel to rare.
    std::iota(rareOrder.begin(), rareOrder.end(), 0);
    sortRows(rareOrder,
             [&rareKeys](int a, int b) { return rareKeys[std::size_t(a)].compare(rareKeys[std::size_t(b)]) < 0; });
    // Equal texts keep the order they had, as in a stable sort of them all.
    std::vector<int> position(m_beans.size());
    // Has to be recorded before the merge, which writes its result over m_order.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        position[std::size_t(m_order[i])] = int(i);
    // Each rare text is merged in where the collator puts it, searched from
    // the place of the one before with growing steps: a few rare texts cost
    // a few comparisons each, many cost about one each.
    auto out = m_order.begin();
    auto from = quick.cbegin();
    for (int k : rareOrder) {
        const int row = rare[std::size_t(k)];
        const QString &text = texts[std::size_t(row)];
        const auto before = [&](int other) {
            // The merge only moves forward, so this comparison must order texts the same way as
            // the quick keys and the collator do. On equal texts the earlier position wins in both
            // directions.
            const int order = CompareTextNoCase(texts[std::size_t(other)], text);
            return (ascending ? order < 0 : order > 0) ||
                   (order == 0 && position[std::size_t(other)] < position[std::size_t(row)]);
        };
        auto low = from;
        std::ptrdiff_t step = 1;
        // Steps double until an entry no longer comes before the rare text. With ten quick texts,
        // five of which belong before it, entries 0, 2 and 6 are tried, then the search runs over
        // 3 to 6 and finds 5.
        while (step < quick.cend() - low && before(low[step - 1])) {
            low += step;
            step *= 2;
        }
        const auto to = std::partition_point(low, step < quick.cend() - low ? low + step : quick.cend(), before);
        out = std::copy(from, to, out);
        *out++ = row;
        from = to;
    }
    // The quick texts after the last rare one. Both lists together are as long as m_order, so the
    // output fills it exactly.
    std::copy(from, quick.cend(), out);
}

// ---------------------------------------------------------------- filtering

void TBeanGridModel::ApplyFilter(TGridFilter filter)
{
    SLOWDOWN_PROBE("TBeanGridModel::ApplyFilter");
    beginResetModel();
    m_filter = std::move(filter);
    UpdateShown();
    endResetModel();
}

bool TBeanGridModel::Matches(const TGridCondition &condition, int index) const
{
    switch (condition.Kind) {
    case TGridCondition::Contains:
        // Reads the caches directly, without making missing values. UpdateShown has to prepare
        // every column a condition names before this is called.
        if (m_cache[condition.Column].Texts[index].contains(condition.Text, Qt::CaseInsensitive))
            return true;
        return condition.OrColumn >= 0 &&
               m_cache[condition.OrColumn].Texts[index].contains(condition.Text, Qt::CaseInsensitive);
    case TGridCondition::Between: {
        const double value = m_cache[condition.Column].Numbers[index];
        // Both limits belong to the range; a cell without a number never matches.
        return !std::isnan(value) && value >= condition.Min && value <= condition.Max;
    }
    case TGridCondition::During: {
        const qint64 value = m_cache[condition.Column].Dates[index];
        // The end is exclusive: from 01.03 00:00 to 02.03 00:00 covers all of 1 March and nothing
        // of the 2nd. Cells without a date never match.
        return value != kNoDateKey && value >= DateKey(condition.From) && value < DateKey(condition.To);
    }
    case TGridCondition::OneOf: {
        const QString &text = m_cache[condition.Column].Texts[index];
        return std::any_of(condition.Values.begin(), condition.Values.end(),
                           [&text](const QString &value) { return EqualsNoCase(text, value); });
    }
    case TGridCondition::Nothing:
        return false;
    case TGridCondition::RowTest:
        // A condition without a test function lets every row pass.
        return !condition.Test || condition.Test(*m_beans[index]);
    }
    return true;
}

// Rebuilds m_shown from m_order and the filter. It must run after each change of order, cells or
// filter; the totals are dropped because they cover shown rows only.
void TBeanGridModel::UpdateShown()
{
    m_totalsValid = false;
    if (!m_filter.IsActive()) {
        m_shown = m_order;
        return;
    }
    // Everything a condition reads is made for all rows first; then one pass.
    std::vector<TGridCondition> conditions = m_filter.Conditions;
    // Works on a copy, so the corrections made below do not alter the stored filter.
    for (TGridCondition &condition : conditions) {
        const int columns = IdColumn() + 1;
        if (condition.Kind != TGridCondition::Nothing && condition.Kind != TGridCondition::RowTest &&
            (condition.Column < 0 || condition.Column >= columns)) {
            // A condition on a column that does not exist matches no row, so the grid comes out
            // empty instead of the cache being read out of range.
            condition.Kind = TGridCondition::Nothing;
            continue;
        }
        switch (condition.Kind) {
        case TGridCondition::Contains:
            Texts(condition.Column);
            if (condition.OrColumn >= columns)
                condition.OrColumn = -1;
            if (condition.OrColumn >= 0)
                Texts(condition.OrColumn);
            break;
        case TGridCondition::OneOf:
            Texts(condition.Column);
            break;
        case TGridCondition::Between:
            Numbers(condition.Column);
            break;
        case TGridCondition::During:
            Dates(condition.Column);
            break;
        case TGridCondition::Nothing:
        case TGridCondition::RowTest:
            break;
        }
    }
    m_shown.clear();
    for (int index : m_order) {
        bool pass = true;
        // All conditions must hold; the first that fails decides.
        for (const TGridCondition &condition : conditions)
            if (!Matches(condition, index)) {
                pass = false;
                break;
            }
        if (pass)
            m_shown.push_back(index);
    }
}

// ---------------------------------------------------------------- the sum row

bool TBeanGridModel::HasSumRow() const
{
    // Looks at all beans, not the shown ones, so the sum row stays when a filter hides every row.
    return !m_beans.empty() &&
           std::any_of(m_columns.begin(), m_columns.end(), [](const TColumnConfig &c) { return c.Summed; });
}

// The strict total of the shown rows, computed anew at each call. An empty cell or "-" is skipped,
// but any other text that is no number raises EConvertError, whereas SumText passes over such
// cells silently.
double TBeanGridModel::ColumnTotal(int column) const
{
    double total = 0;
    for (int index : m_shown) {
        const double value = NumberOf(index, column);
        if (std::isnan(value)) {
            const QString text = TextOf(index, column).trimmed();
            if (!text.isEmpty() && text != QLatin1String("-"))
                throw EConvertError(QStringLiteral("Cell does not contain a float value"));
            continue;
        }
        total += value;
    }
    return total;
}

QString TBeanGridModel::SumText(int column) const
{
    SLOWDOWN_PROBE("TBeanGridModel::SumText");
    if (column == 0)
        return QStringLiteral("Suma");
    if (column >= IdColumn())
        return QStringLiteral("-1");
    const TColumnConfig &config = m_columns[column];
    // Shows the text all shown rows share, or dashes as soon as one differs.
    if (config.SumCommonText) {
        if (m_shown.empty())
            return {};
        const QString first = TextOf(m_shown.front(), column);
        for (int index : m_shown)
            if (TextOf(index, column) != first)
                return QStringLiteral("-----");
        return first;
    }
    if (!config.Summed)
        return {};
    if (!m_totalsValid) {
        // NaN marks a total not yet computed, so each column is summed when first asked for and
        // then kept until the shown rows or cells change.
        m_totals.assign(m_columns.size() + 1, kNoNumber);
        m_totalsValid = true;
    }
    double &total = m_totals[column];
    if (std::isnan(total)) {
        total = 0;
        const std::vector<double> &numbers = Numbers(column);
        for (int index : m_shown)
            if (!std::isnan(numbers[index]))
                total += numbers[index];
    }
    // With SumPositiveOnly a total of 0 or below leaves the cell empty.
    if (config.SumPositiveOnly && !(total > 0))
        return {};
    return FormatGridNumber(total, config.Kind == TCellKind::Number ? config.Decimals : 4);
}

// ---------------------------------------------------------------- selection

void TBeanGridModel::SetSelectedId(int id)
{
    if (id == m_selectedId)
        return;
    // Both rows are looked up so that the old one loses its highlight and the new one gains it. A
    // row that is filtered out gives -1 and needs no repaint.
    const int oldRow = ShownRowOfId(m_selectedId);
    m_selectedId = id;
    const int newRow = ShownRowOfId(id);
    for (int row : {oldRow, newRow})
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---------------------------------------------------------------- Qt model

int TBeanGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : ShownCount();
}

int TBeanGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : IdColumn() + 1;
}

QVariant TBeanGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= ShownCount())
        return {};
    const int column = index.column();
    const int beanIndex = m_shown[index.row()];
    const TColumnConfig *config = column < IdColumn() ? &m_columns[column] : nullptr;
    const bool flag = config && config->Kind == TCellKind::Flag;
    switch (role) {
    case Qt::DisplayRole:
        // A flag is drawn as a check box alone; its "Tak" or "Nie" is still available through the
        // edit role.
        return flag ? QVariant() : QVariant(TextOf(beanIndex, column));
    case Qt::EditRole:
        return TextOf(beanIndex, column);
    case Qt::CheckStateRole:
        if (!flag)
            return {};
        // Must match the word MakeText gives for a set flag. A flag column with its own Text
        // function is checked only if that returns exactly "Tak".
        return TextOf(beanIndex, column) == QLatin1String("Tak") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (!config)
            return {};
        Qt::Alignment alignment = config->Alignment;
        // The Kind chooses a side only when the column's configuration sets no horizontal
        // alignment.
        if (!(alignment & Qt::AlignHorizontal_Mask)) {
            if (config->Kind == TCellKind::Number)
                alignment |= Qt::AlignRight;
            else if (config->Kind == TCellKind::Flag || config->Kind == TCellKind::RowNumber)
                alignment |= Qt::AlignHCenter;
            else
                alignment |= Qt::AlignLeft;
        }
        return QVariant::fromValue(alignment | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The selected row's colours go before the alert colours, and those before the alternating
        // stripes. The first row, 0, gives (0 + 2) % 2 = 0 and so gets EvenRowBack.
        const TGridColors &colors = GridColors();
        const TBean &bean = *m_beans[beanIndex];
        const bool background = role == Qt::BackgroundRole;
        // -1 means that no row is selected.
        if (m_selectedId != -1 && bean.Id == m_selectedId)
            return background ? colors.SelectionBack : colors.SelectionText;
        if ((AlertRow && AlertRow(bean)) || (AlertCell && AlertCell(bean, column)))
            return background ? colors.AlertBack : colors.AlertText;
        if (!background)
            return colors.ListText;
        // Grid rows count from 1 under one fixed header row.
        return (index.row() + 2) % 2 == 1 ? colors.OddRowBack : colors.EvenRowBack;
    }
    case Qt::ToolTipRole:
        return CellHint ? QVariant(CellHint(*m_beans[beanIndex], column)) : QVariant();
    default:
        return {};
    }
}

QVariant TBeanGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The id column has no configuration and therefore no caption.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < IdColumn())
        return m_columns[section].Caption;
    return {};
}

Qt::ItemFlags TBeanGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are neither selectable nor editable for Qt; the highlighted row comes from
    // m_selectedId through the colours in data.
    return Qt::ItemIsEnabled;
}
