#pragma once

// Sort keys of text columns. Sorting a long list with the locale's collator
// costs a collator call per comparison; these keys order texts exactly as
// CompareTextNoCase does (Polish, case ignored) but compare as plain arrays of
// weights. The weights are read off the collator itself, once, for the
// characters whose collation is one weight each (Latin letters, digits,
// punctuation); a text with any other character has no key and is ordered
// with the collator, alone: the other texts of its column keep theirs.

#include <QString>
#include <QtGlobal>
#include <vector>

class TTextSortKeys
{
public:
    // Keys of the texts; false when a text has none (see HasKey).
    bool Build(const std::vector<QString> &texts);
    // Every key holds at least the level separator: an empty one is none.
    bool HasKey(int i) const { return m_offsets[std::size_t(i) + 1] != m_offsets[std::size_t(i)]; }

    // Below 0, 0 or above 0 as text a sorts before, with or after text b
    // (both with keys).
    int Compare(int a, int b) const
    {
        if (m_prefix[a] != m_prefix[b])
            return m_prefix[a] < m_prefix[b] ? -1 : 1;
        return CompareTails(a, b);
    }
    std::size_t Size() const { return m_prefix.size(); }
    // The first weights of a text: texts with different prefixes compare as them.
    quint64 Prefix(int i) const { return m_prefix[std::size_t(i)]; }
    int CompareTails(int a, int b) const;

private:
    // The first four primary weights, for the quick first comparison.
    std::vector<quint64> m_prefix;
    // Per text: its primary weights, a 0, its secondary weights.
    std::vector<quint16> m_weights;
    // Where the weights of each text start, and where the last ones end.
    std::vector<quint32> m_offsets;
};

// The key of one text as a list of weights (tests compare it with the collator).
bool TextSortKey(const QString &text, std::vector<quint16> &key);
