/*
 * Turns the text of a BDO reply into a flat, indexed tree and answers questions about it through
 * light nodes. The parser walks the text once with a cursor and appends one entry per value,
 * noting mostly where each value stands in the text instead of copying it. A node is that tree
 * plus an entry's index, so going to a member or element builds another node on the same tree.
 * Numbers and texts are converted when a node is asked for them. Asking for something absent, or
 * of the wrong type, gives an undefined node, an empty text or zero, while malformed JSON is
 * refused during parsing.
 */
#include "BdoJsonReader.h"

#include "BdoApiRestDTOUnit.h"
#include "SlowdownProbe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

// The values of the text in the order they begin: an object's or array's
// members follow it, each linked to the next of its container.
struct TBdoJsonNode::TTree
{
    // Links are indexes into `entries`, not pointers, because the vector may move its contents
    // while it grows during parsing.
    struct TEntry
    {
        TType type = Undefined;
        // The next member of the same object or array; -1 after the last.
        int next = -1;
        // The first member of an object or array; -1 when empty.
        int first = -1;
        int count = 0;
        // The member's name and the value's text (a string without its
        // quotes, a number as written) in the reply; a string or name with
        // escapes is read into `decoded` (its place there, else -1).
        qsizetype keyAt = 0;
        qsizetype keyLength = 0;
        int decodedKey = -1;
        qsizetype valueAt = 0;
        qsizetype valueLength = 0;
        int decoded = -1;
    };

    // Entries hold offsets into this text, so it must not change once parsing has begun.
    QString text;
    std::vector<TEntry> entries;
    std::vector<QString> decoded;

    // A number as JSON wrote it.
    double Number(const TEntry &entry) const
    {
        const QStringView written = QStringView(text).mid(entry.valueAt, entry.valueLength);
        double value = 0;
        if (!ReadBdoDecimal(written, value))
            value = written.toDouble();
        return value;
    }

    // The view points into the tree's own strings, so it must not outlive the tree. An array
    // element has no name and gives an empty view.
    QStringView Key(const TEntry &entry) const
    {
        return entry.decodedKey >= 0 ? QStringView(decoded[size_t(entry.decodedKey)])
                                     : QStringView(text).mid(entry.keyAt, entry.keyLength);
    }
};

// Reads a JSON text into the tree: RFC 8259 (no comments, no trailing
// commas, no numbers without digits before or after the point), except that
// a control character in a string is taken as it stands, as Qt's reader
// takes it.
namespace {

// The value of one hex digit in either case, e.g. 'b' or 'B' gives 11; -1 for any other character.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Recursive descent over the tree's text. `m_at` moves forward between `m_begin` and `m_end`, and
// each Parse method leaves it just behind what it read. Errors go through Fail, which does not
// return, so no method has to hand back a failure.
class TBdoJsonParser
{
public:
    // The tree's text must already be set, since the cursor pointers are taken from it here.
    explicit TBdoJsonParser(TBdoJsonNode::TTree &tree)
        : m_tree(tree), m_begin(tree.text.constData()), m_at(m_begin), m_end(m_begin + tree.text.size())
    {}

    // The outermost value gets entry 0, because a container adds its own entry before those of its
    // members; Parse builds the root node on that.
    void ParseDocument()
    {
        SkipBlanks();
        ParseValue(0);
        SkipBlanks();
        if (m_at != m_end)
            Fail("garbage at the end of the document");
    }

private:
    // Objects and arrays nested deeper than this are no reply of BDO's.
    static constexpr int kMaxDepth = 64;

    // `what` goes to the log, as Qt's reader's own words do.
    [[noreturn]] void Fail(const char *what) const
    {
        const QString &text = m_tree.text;
        // The reply is passed on as UTF-8, so the error position is counted in bytes too: the
        // length of the text before the cursor once converted. After one "ą" that is 2, not 1.
        // This call must not return, as Fail is declared noreturn.
        RefuseUnreadableBdoReply(text.toUtf8(), QLatin1String(what),
                                 QStringView(text).first(m_at - m_begin).toUtf8().size());
    }

    void SkipBlanks()
    {
        while (m_at != m_end && (*m_at == u' ' || *m_at == u'\t' || *m_at == u'\n' || *m_at == u'\r'))
            ++m_at;
    }

    // Steps over `c` if it is next and otherwise leaves the cursor alone, which suits optional
    // parts such as a sign or a comma.
    bool Take(char16_t c)
    {
        if (m_at != m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void Expect(char16_t c)
    {
        if (!Take(c))
            Fail(m_at == m_end ? "unterminated document" : "unexpected character");
    }

    // Adds an entry and answers its place.
    int NewEntry(TBdoJsonNode::TType type)
    {
        // This can move the entries, so callers keep the index and look the entry up again instead
        // of holding a reference across it.
        m_tree.entries.emplace_back();
        m_tree.entries.back().type = type;
        return int(m_tree.entries.size()) - 1;
    }

    // A string at the quote: its text (without quotes) where it stands, or
    // its place in `decoded` when it has escapes.
    void ParseString(qsizetype &start, qsizetype &length, int &decoded)
    {
        Expect(u'"');
        const QChar *from = m_at;
        // Most of the work ends here for a string without escapes: only its position is recorded
        // and nothing is copied.
        while (m_at != m_end && *m_at != u'"' && *m_at != u'\\')
            ++m_at;
        if (m_at != m_end && *m_at == u'"') {
            start = from - m_begin;
            length = m_at - from;
            decoded = -1;
            ++m_at;
            return;
        }
        // An escape was met: the part already passed is copied, and the rest is added to it piece
        // by piece.
        QString text(from, m_at - from);
        while (m_at != m_end && *m_at != u'"') {
            if (*m_at != u'\\') {
                text += *m_at++;
                continue;
            }
            ++m_at;
            // The text ended right after a backslash; the Expect below then reports the
            // unterminated document.
            if (m_at == m_end)
                break;
            switch (m_at->unicode()) {
            case u'"':
            case u'\\':
            case u'/':
                text += *m_at;
                break;
            case u'b':
                text += QLatin1Char('\b');
                break;
            case u'f':
                text += QLatin1Char('\f');
                break;
            case u'n':
                text += QLatin1Char('\n');
                break;
            case u'r':
                text += QLatin1Char('\r');
                break;
            case u't':
                text += QLatin1Char('\t');
                break;
            case u'u': {
                // The cursor is on the 'u', so it and four digits need five characters.
                if (m_end - m_at < 5)
                    Fail("unterminated \\u escape");
                // Four hex digits exactly: the number readers would also take
                // blanks and signs.
                ushort code = 0;
                for (const QChar *digit = m_at + 1; digit != m_at + 5; ++digit) {
                    const int value = HexDigit(digit->unicode());
                    if (value < 0)
                        Fail("illegal \\u escape");
                    code = ushort(code * 16 + value);
                }
                // A character beyond 16 bits comes as two escapes; each half is appended as it is,
                // and together they form the UTF-16 pair.
                text += QChar(code);
                // Moves to the last digit; the common step after the switch goes past it.
                m_at += 4;
                break;
            }
            default:
                Fail("illegal escape sequence");
            }
            ++m_at;
        }
        Expect(u'"');
        start = 0;
        length = 0;
        // The index is taken before the push, so it is the place the text is about to get.
        decoded = int(m_tree.decoded.size());
        m_tree.decoded.push_back(std::move(text));
    }

    void ParseDigits()
    {
        const QChar *from = m_at;
        while (m_at != m_end && m_at->unicode() >= u'0' && m_at->unicode() <= u'9')
            ++m_at;
        if (m_at == from)
            Fail("illegal number");
    }

    void ParseNumber(int entry)
    {
        const QChar *from = m_at;
        Take(u'-');
        // Nothing may follow a leading zero but a point or an exponent: in "01" the 1 stays
        // unread, and the caller refuses it.
        if (!Take(u'0'))
            ParseDigits();
        // Counts the characters before the point, a minus sign included, so a long fraction does
        // not set off the range check below.
        const qsizetype whole = m_at - from;
        if (Take(u'.'))
            ParseDigits();
        bool exponent = false;
        if (Take(u'e') || Take(u'E')) {
            if (!Take(u'+'))
                Take(u'-');
            ParseDigits();
            exponent = true;
        }
        // A number no double holds is refused, as Qt's reader refuses it;
        // only an exponent or some three hundred digits can make one.
        if (exponent || whole > 300) {
            bool ok = false;
            const double value = QStringView(from, m_at - from).toDouble(&ok);
            if (!ok || !std::isfinite(value))
                Fail("number out of range");
        }
        m_tree.entries[size_t(entry)].valueAt = from - m_begin;
        m_tree.entries[size_t(entry)].valueLength = m_at - from;
    }

    // The entry is added only after the whole word has matched. It needs no position in the text,
    // as its type says everything.
    void ParseWord(const char *word, TBdoJsonNode::TType type)
    {
        for (const char *c = word; *c; ++c)
            if (!Take(char16_t(*c)))
                Fail("illegal value");
        NewEntry(type);
    }

    // Parses a value at the cursor; answers its entry.
    int ParseValue(int depth)
    {
        if (m_at == m_end)
            Fail("unterminated string");
        switch (m_at->unicode()) {
        case u'{':
            return ParseContainer(depth, true);
        case u'[':
            return ParseContainer(depth, false);
        case u'"': {
            const int entry = NewEntry(TBdoJsonNode::String);
            qsizetype start = 0;
            qsizetype length = 0;
            int decoded = -1;
            ParseString(start, length, decoded);
            auto &e = m_tree.entries[size_t(entry)];
            e.valueAt = start;
            e.valueLength = length;
            e.decoded = decoded;
            return entry;
        }
        case u't':
            ParseWord("true", TBdoJsonNode::True);
            // ParseWord adds exactly one entry, so the last one is the word's.
            return int(m_tree.entries.size()) - 1;
        case u'f':
            ParseWord("false", TBdoJsonNode::False);
            return int(m_tree.entries.size()) - 1;
        case u'n':
            ParseWord("null", TBdoJsonNode::Null);
            return int(m_tree.entries.size()) - 1;
        default: {
            const char16_t c = m_at->unicode();
            if (c != u'-' && (c < u'0' || c > u'9'))
                Fail("illegal value");
            const int entry = NewEntry(TBdoJsonNode::Number);
            ParseNumber(entry);
            return entry;
        }
        }
    }

    // Called with the cursor on the opening bracket. For {"a":[1,2],"b":3} the entries are 0 the
    // object, 1 the array, 2 and 3 its numbers, 4 the 3. The object's `first` is 1 and entry 1's
    // `next` is 4, so following `next` skips nested values.
    int ParseContainer(int depth, bool object)
    {
        // The outermost value has depth 0, so 64 levels are read and the 65th is refused; this
        // also bounds the recursion.
        if (depth >= kMaxDepth)
            Fail("too deeply nested");
        const int container = NewEntry(object ? TBdoJsonNode::Object : TBdoJsonNode::Array);
        ++m_at;
        SkipBlanks();
        if (Take(object ? u'}' : u']'))
            return container;
        int previous = -1;
        int count = 0;
        for (;;) {
            qsizetype keyAt = 0;
            qsizetype keyLength = 0;
            int decodedKey = -1;
            if (object) {
                // Also catches a trailing comma in an object; in an array, ParseValue refuses the
                // closing bracket as an illegal value.
                if (m_at == m_end || *m_at != u'"')
                    Fail("member name expected");
                ParseString(keyAt, keyLength, decodedKey);
                SkipBlanks();
                Expect(u':');
                SkipBlanks();
            }
            const int member = ParseValue(depth + 1);
            // Taken only after ParseValue, which may have added entries and moved the vector.
            auto &entry = m_tree.entries[size_t(member)];
            entry.keyAt = keyAt;
            entry.keyLength = keyLength;
            entry.decodedKey = decodedKey;
            if (previous < 0)
                m_tree.entries[size_t(container)].first = member;
            else
                m_tree.entries[size_t(previous)].next = member;
            previous = member;
            ++count;
            SkipBlanks();
            if (Take(u','))
                SkipBlanks();
            else
                break;
        }
        Expect(object ? u'}' : u']');
        m_tree.entries[size_t(container)].count = count;
        return container;
    }

    TBdoJsonNode::TTree &m_tree;
    const QChar *m_begin;
    const QChar *m_at;
    const QChar *m_end;
};

TBdoJsonNode TBdoJsonNode::Parse(const QString &text)
{
    // A blank reply is no error: it gives an undefined node without a tree.
    if (text.trimmed().isEmpty())
        return {};
    auto tree = std::make_shared<TTree>();
    tree->text = text;
    // About one value per 24 characters of a reply.
    tree->entries.reserve(size_t(text.size() / 24 + 4));
    TBdoJsonParser(*tree).ParseDocument();
    return TBdoJsonNode(std::move(tree), 0);
}

TBdoJsonNode TBdoJsonNode::FromObject(const QJsonObject &object)
{
    // Going through text gives these nodes the same kind of tree as a parsed reply, so the methods
    // need just one form.
    return Parse(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

TBdoJsonNode::TType TBdoJsonNode::Type() const
{
    // Undefined when there is no tree; the other methods test the type before they touch `m_tree`.
    return m_tree ? m_tree->entries[size_t(m_index)].type : Undefined;
}

TBdoJsonNode TBdoJsonNode::Member(QLatin1StringView key) const
{
    // A missing name, or a node that is no object, gives an undefined node, so calls can be
    // chained without a check at each step.
    const int member = FindMember(key);
    return member < 0 ? TBdoJsonNode() : TBdoJsonNode(m_tree, member);
}

TBdoJsonNode TBdoJsonNode::Member(QStringView key) const
{
    const int member = FindMember(key);
    return member < 0 ? TBdoJsonNode() : TBdoJsonNode(m_tree, member);
}

QString TBdoJsonNode::MemberText(QLatin1StringView key, bool &found) const
{
    SLOWDOWN_PROBE("TBdoJsonNode::MemberText");
    const int member = FindMember(key);
    // Tells a missing member from a null or empty one, whose text is empty as well.
    found = member >= 0;
    return found ? TextOf(*m_tree, member) : QString();
}

// Callers tend to gain when they ask in the reply's own order. With members a, b, c and the last
// hit on a, asking for b succeeds at the first try, while a again takes three: b, c, then round to
// a.
template <typename Key> int TBdoJsonNode::FindMember(Key key) const
{
    if (Type() != Object)
        return -1;
    const TTree &tree = *m_tree;
    const TTree::TEntry &object = tree.entries[size_t(m_index)];
    // From the member after the last one found, round to it.
    int member =
        m_hint >= 0 && tree.entries[size_t(m_hint)].next >= 0 ? tree.entries[size_t(m_hint)].next : object.first;
    // The count limits the search to one full round. For an empty object it is 0, so the -1 in
    // `member` is never used as an index.
    for (int tried = 0; tried < object.count; ++tried) {
        const TTree::TEntry &entry = tree.entries[size_t(member)];
        if (tree.Key(entry) == key) {
            m_hint = member;
            return member;
        }
        member = entry.next >= 0 ? entry.next : object.first;
    }
    return -1;
}

std::vector<TBdoJsonNode> TBdoJsonNode::Elements() const
{
    std::vector<TBdoJsonNode> elements;
    if (Type() != Array)
        return elements;
    elements.reserve(size_t(m_tree->entries[size_t(m_index)].count));
    // Follows the links instead of counting up, since the contents of a nested element lie between
    // it and the next one.
    for (int member = m_tree->entries[size_t(m_index)].first; member >= 0;
         member = m_tree->entries[size_t(member)].next)
        elements.push_back(TBdoJsonNode(m_tree, member));
    return elements;
}

int TBdoJsonNode::Size() const
{
    const TType type = Type();
    return type == Array || type == Object ? m_tree->entries[size_t(m_index)].count : 0;
}

double TBdoJsonNode::NumberValue() const
{
    // A string of digits is not converted and gives 0; Integer does read such strings.
    return Type() == Number ? m_tree->Number(m_tree->entries[size_t(m_index)]) : 0;
}

QString TBdoJsonNode::Text() const
{
    return m_tree ? TextOf(*m_tree, m_index) : QString();
}

QString TBdoJsonNode::TextOf(const TTree &tree, int index)
{
    const TTree::TEntry &entry = tree.entries[size_t(index)];
    switch (entry.type) {
    case String:
        if (entry.decoded >= 0)
            return tree.decoded[size_t(entry.decoded)];
        return QStringView(tree.text).mid(entry.valueAt, entry.valueLength).toString();
    case Number:
        // The number goes through a double and is written anew, so the text can differ from the
        // one in the reply.
        return BdoNumberText(tree.Number(entry));
    case True:
        return QStringLiteral("True");
    case False:
        return QStringLiteral("False");
    default:
        // Null, objects and arrays have no text of their own.
        return {};
    }
}

// Accepts a number or a string that holds one, so "12" gives 12. Anything unreadable gives 0,
// which only `ok` tells from a real 0; `ok` may be null.
int TBdoJsonNode::Integer(bool *ok) const
{
    bool read = false;
    int number = 0;
    if (Type() == Number) {
        const double value = NumberValue();
        read = value == double(int(value));
        number = int(value);
    } else if (Type() == String) {
        number = Text().toInt(&read);
    }
    if (ok)
        *ok = read;
    return read ? number : 0;
}
