#include "GridSortKeys.h"

#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <algorithm>

namespace {

// Characters below this code may have weights; all above need the collator.
constexpr char16_t kTableEnd = 0x2200;
// primary << 16 | secondary; 0 for a character the collator ignores.
constexpr quint32 kNoWeight = 0xFFFFFFFFu;

// Characters whose collation may be more than one weight: those with a
// compatibility decomposition (ligatures, fractions, superscripts) and the
// few letters that collate as two.
bool MayHaveWeights(char16_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    if (!(c < 0x180 || (c >= 0x2010 && c <= 0x2030) || c == 0x20AC))
        return false;
    switch (c) {
    case 0xC6:  // Æ
    case 0xE6:  // æ
    case 0xDF:  // ß
    case 0x130: // İ
    case 0x152: // Œ
    case 0x153: // œ
        return false;
    default:
        break;
    }
    const QChar ch(c);
    if (ch.category() == QChar::Other_NotAssigned || ch.isMark())
        return false;
    const auto tag = ch.decompositionTag();
    return tag == QChar::NoDecomposition || tag == QChar::Canonical;
}

int Compare(char16_t a, char16_t b)
{
    return CompareTextNoCase(QString(QChar(a)), QString(QChar(b)));
}

// The weights read off the collator: the characters sorted one by one give
// the order; two neighbours share a primary weight when the next character
// decides between them ("éa" before "eb"), else the later one gets the next.
std::vector<quint32> ReadWeights()
{
    std::vector<quint32> table(kTableEnd, kNoWeight);
    std::vector<char16_t> chars;
    for (char16_t c = 0; c < kTableEnd; ++c) {
        if (!MayHaveWeights(c))
            continue;
        const QString text = QString(QChar(c));
        if (CompareTextNoCase(text, QString()) == 0) {
            table[c] = 0;
            continue;
        }
        const QChar ch(c);
        // A sign that the collator weighs on the second level only would
        // need a key of its own shape.
        if (!ch.isLetterOrNumber() && CompareTextNoCase(text + QLatin1Char('b'), QStringLiteral("a")) > 0 &&
            CompareTextNoCase(text + QLatin1Char('a'), QStringLiteral("b")) < 0)
            continue;
        chars.push_back(c);
    }
    std::stable_sort(chars.begin(), chars.end(), [](char16_t a, char16_t b) { return Compare(a, b) < 0; });

    quint32 primary = 1;
    quint32 secondary = 1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            const char16_t x = chars[i - 1];
            const char16_t y = chars[i];
            if (Compare(x, y) != 0) {
                const bool samePrimary =
                    CompareTextNoCase(QString(QChar(y)) + QLatin1Char('a'), QString(QChar(x)) + QLatin1Char('b')) < 0;
                if (samePrimary) {
                    ++secondary;
                } else {
                    ++primary;
                    secondary = 1;
                }
            }
        }
        table[chars[i]] = primary << 16 | secondary;
    }
    return table;
}

const std::vector<quint32> &Weights()
{
    static const std::vector<quint32> table = ReadWeights();
    return table;
}

// Appends the key of one text; false when a character has no weights.
bool AppendKey(const QString &text, std::vector<quint16> &key, std::vector<quint16> &secondaries)
{
    const std::vector<quint32> &table = Weights();
    const qsizetype length = text.size();
    const QChar *chars = text.constData();
    const std::size_t start = key.size();
    key.resize(start + std::size_t(length) * 2 + 1);
    secondaries.resize(std::size_t(length));
    quint16 *primary = key.data() + start;
    quint16 *secondary = secondaries.data();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= kTableEnd)
            return false;
        const quint32 weight = table[c];
        if (weight == kNoWeight)
            return false;
        if (weight == 0)
            continue;
        *primary++ = quint16(weight >> 16);
        *secondary++ = quint16(weight & 0xFFFF);
    }
    // The level separator, then the second level.
    *primary++ = 0;
    const std::size_t count = std::size_t(secondary - secondaries.data());
    std::copy(secondaries.data(), secondary, primary);
    key.resize(std::size_t(primary - key.data()) + count);
    return true;
}

} // namespace

bool TextSortKey(const QString &text, std::vector<quint16> &key)
{
    key.clear();
    std::vector<quint16> secondaries;
    return AppendKey(text, key, secondaries);
}

bool TTextSortKeys::Build(const std::vector<QString> &texts)
{
    SLOWDOWN_PROBE("TTextSortKeys::Build");
    m_prefix.clear();
    m_weights.clear();
    m_offsets.clear();
    m_prefix.reserve(texts.size());
    m_offsets.reserve(texts.size() + 1);
    m_weights.reserve(texts.size() * 16);
    std::vector<quint16> secondaries;
    m_offsets.push_back(0);
    bool all = true;
    for (const QString &text : texts) {
        const std::size_t start = m_weights.size();
        if (!AppendKey(text, m_weights, secondaries)) {
            m_weights.resize(start);
            m_prefix.push_back(0);
            m_offsets.push_back(quint32(start));
            all = false;
            continue;
        }
        quint64 prefix = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const quint16 weight = start + i < m_weights.size() ? m_weights[start + i] : 0;
            prefix = prefix << 16 | weight;
            // The level separator ends the primary weights.
            if (weight == 0) {
                prefix <<= 16 * (3 - i);
                break;
            }
        }
        m_prefix.push_back(prefix);
        m_offsets.push_back(quint32(m_weights.size()));
    }
    return all;
}

int TTextSortKeys::CompareTails(int a, int b) const
{
    const quint16 *x = m_weights.data() + m_offsets[a];
    const quint16 *xEnd = m_weights.data() + m_offsets[a + 1];
    const quint16 *y = m_weights.data() + m_offsets[b];
    const quint16 *yEnd = m_weights.data() + m_offsets[b + 1];
    for (; x != xEnd && y != yEnd; ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    if (x == xEnd)
        return y == yEnd ? 0 : -1;
    return 1;
}
