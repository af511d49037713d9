/*
 * Holds the project's JSON reader against Qt's on the same texts, so that code moved from one to
 * the other sees the same values. Fixed texts check values, member lookup and refusals; a random
 * run then mangles sample replies and compares whatever both readers accept, walking the two trees
 * together. The last test puts replies of each kind through the node and the document form of the
 * reply rule and expects the same verdict. Refusals are expected as EBdoReplyError.
 */
#include "BdoJsonReader.h"
#include "AppErrors.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoHttpClient.h"
#include "BdoRestBaseUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

bool QtReads(const QString &text)
{
    // The verdict comes from the error code; the parsed document is dropped.
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

TEST(BdoJsonReader, ReadsEveryValueAsQtsReaderGivesItsText)
{
    // Each member read from the text equals what the transfer objects took
    // from Qt's document of the same text.
    const QString text = QString::fromUtf8(R"({
        "plain": "Łódź", "empty": "", "null": null, "yes": true, "no": false,
        "quote": "a\"b", "backslash": "C:\\dane", "slash": "a\/b", "lines": "a\nb\r\nc", "tab": "a\tb",
        "controls": "\b\f", "letter": "\u0142\u00F3d\u017a", "pair": "\ud83d\ude00", "blanks"  :  " x ",
        "zero": 0, "negative": -3, "minusZero": -0, "mass": 12.5, "small": 0.000123, "tiny": 1.5E-7,
        "exponent": 1e3, "year": 2026, "big": 123456789012345678, "long": 0.30000000000000004,
        "list": [1, "a", {"x": 1}], "object": {"in": [ ]}, "emptyObject": {}
    })");
    // Without this, a slip in the text would give Qt an empty object and the loop over its keys
    // would check nothing.
    ASSERT_TRUE(QtReads(text));
    const QJsonObject qt = QJsonDocument::fromJson(text.toUtf8()).object();
    const TBdoJsonNode node = TBdoJsonNode::Parse(text);
    ASSERT_TRUE(node.IsObject());
    // The loop below walks Qt's keys only, so this count is what would reveal a surplus member on
    // our side.
    EXPECT_EQ(node.Size(), int(qt.size()));
    for (const QString &key : qt.keys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(node.Member(QStringView(key)).Text(), BdoJsonValueText(qt.value(key)));
    }
    // The escapes mix upper and lower case hex digits with a plain "d" between them.
    EXPECT_EQ(node.Member(QLatin1StringView("letter")).Text(), QString::fromUtf8("łódź"));
    // Two escapes, one for each half of a surrogate pair, have to join into a single character.
    EXPECT_EQ(node.Member(QLatin1StringView("pair")).Text(), QString::fromUtf8("😀"));
    // Numbers come out as text with a decimal comma, though JSON writes a point.
    EXPECT_EQ(node.Member(QLatin1StringView("mass")).Text(), QStringLiteral("12,5"));
    const std::vector<TBdoJsonNode> list = node.Member(QLatin1StringView("list")).Elements();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Text(), QStringLiteral("a"));
    EXPECT_EQ(list[2].Member(QLatin1StringView("x")).Integer(), 1);
    EXPECT_TRUE(node.Member(QLatin1StringView("object")).Member(QLatin1StringView("in")).IsArray());
    EXPECT_TRUE(node.Member(QLatin1StringView("object")).Member(QLatin1StringView("in")).Elements().empty());
    EXPECT_EQ(node.Member(QLatin1StringView("emptyObject")).Size(), 0);
    // What is no array has no elements; what is no object no members.
    EXPECT_TRUE(node.Member(QLatin1StringView("plain")).Elements().empty());
    EXPECT_TRUE(node.Member(QLatin1StringView("list")).Member(QLatin1StringView("x")).IsUndefined());
}

TEST(BdoJsonReader, MembersAreFoundInAnyOrderAndAMissingOneIsUndefined)
{
    const TBdoJsonNode node = TBdoJsonNode::Parse(QStringLiteral(R"({"a":1,"b":2,"c":3,"d":4})"));
    // In order, backwards, and after a miss: each one found.
    for (const char *key : {"a", "b", "c", "d", "d", "c", "b", "a", "x", "c", "a"}) {
        SCOPED_TRACE(key);
        const TBdoJsonNode member = node.Member(QLatin1StringView(key));
        if (QLatin1StringView(key) == QLatin1StringView("x")) {
            EXPECT_TRUE(member.IsUndefined());
            continue;
        }
        // The values follow the alphabet, so "c" must give 'c' - 'a' + 1 = 3. The result may not
        // depend on where the previous lookup ended, not even after the miss on "x".
        EXPECT_EQ(member.Integer(), key[0] - 'a' + 1);
    }
    // Starts as true so that the miss has to clear it; the hit that follows has to set it again.
    bool found = true;
    EXPECT_EQ(node.MemberText(QLatin1StringView("missing"), found), QString());
    EXPECT_FALSE(found);
    EXPECT_EQ(node.MemberText(QLatin1StringView("b"), found), QStringLiteral("2"));
    EXPECT_TRUE(found);
    // A text of digits is a whole number too; a fraction is none.
    bool ok = false;
    EXPECT_EQ(TBdoJsonNode::Parse(QStringLiteral(R"(["17", 2.5])")).Elements()[0].Integer(&ok), 17);
    EXPECT_TRUE(ok);
    // 2.5 is not cut to 2: the result is 0 with the flag cleared. Callers need the flag to tell
    // this from a real 0.
    EXPECT_EQ(TBdoJsonNode::Parse(QStringLiteral(R"(["17", 2.5])")).Elements()[1].Integer(&ok), 0);
    EXPECT_FALSE(ok);
}

TEST(BdoJsonReader, RefusesWhatIsNoJson)
{
    // Whether a text counts as cut depends on what is still open at its end. The one ending after
    // "x has an open string and a lone { an open object, so both are cut. [1 2] closes properly
    // and is merely wrong, and nul has nothing open, so neither is.
    const struct
    {
        const char *text;
        // Qt's reader takes some texts JSON does not allow; BDO writes none of them.
        bool qtReadsIt;
        // It ends inside a text or before its objects and lists close.
        bool cut;
    } broken[] = {
        {R"({"a":1,})", false, false},     {R"({"a" 1})", false, false},  {R"({"a":01})", false, false},
        {R"({"a":"x)", false, true},       {R"([1 2])", false, false},    {R"({"a":1} x)", false, false},
        {R"({'a':1})", false, false},      {R"({"a":-})", false, false},  {R"({"a":tru})", false, false},
        {R"({"a":"\u12"})", false, false}, {R"({"a":1e})", false, false}, {R"({a:1})", false, false},
        {R"({"a":[1,]})", false, false},   {R"({"a":1}})", false, false}, {R"({)", false, true},
        {R"(nul)", false, false},          {R"({"a":[1,)", false, true},  {R"({"a":"\x"})", true, false},
        {R"({"a":.5})", true, false},      {R"({"a":1.})", true, false},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.text);
        const QString json = QString::fromUtf8(b.text);
        // Qt's own verdict is pinned as well, so a change in its behaviour shows up here and not
        // as a puzzling difference in the random test.
        EXPECT_EQ(QtReads(json), b.qtReadsIt);
        try {
            // Reaching the next line means the text was accepted. ADD_FAILURE records that without
            // throwing, so the remaining texts still run.
            TBdoJsonNode::Parse(json);
            ADD_FAILURE() << "read";
        } catch (const EBdoReplyError &error) {
            // The messages of the replies Qt's reader refuses.
            EXPECT_EQ(error.Message(),
                      b.cut ? QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź jest niepełna (została ucięta).")
                            : QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem "
                                             "JSON."));
        }
    }
    // A control character in a text is read as it stands, as Qt reads it.
    EXPECT_EQ(TBdoJsonNode::Parse(QStringLiteral("{\"a\":\"x\ty\"}")).Member(QLatin1StringView("a")).Text(),
              QStringLiteral("x\ty"));
    // Objects nested beyond any reply of BDO's.
    EXPECT_THROW(TBdoJsonNode::Parse(QString(100, QLatin1Char('[')) + QString(100, QLatin1Char(']'))), EBdoReplyError);
    // Blank text is an undefined node and no error, which lets a step answered with blanks pass in
    // the reply test below.
    EXPECT_TRUE(TBdoJsonNode::Parse(QStringLiteral("  \r\n")).IsUndefined());
}

namespace {

// Qt's value and ours hold the same: same kind, same text, same members.
bool SameAsQt(const QJsonValue &qt, const TBdoJsonNode &node, QString &where)
{
    // Objects and arrays are walked recursively by the shape Qt found; any other value is compared
    // through its text form.
    if (qt.isObject()) {
        const QJsonObject object = qt.toObject();
        // A repeated name counts each time on our side: {"a":1,"a":2} has size 2 here and 1 in
        // Qt's object. Only a smaller count is therefore a difference at this point.
        if (!node.IsObject() || node.Size() < int(object.size()))
            return false;
        // A name sent twice: Qt keeps the last, ours reads one of them
        // (BDO sends each once).
        if (node.Size() > int(object.size()))
            return true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            where += QLatin1Char('.') + it.key();
            if (!SameAsQt(it.value(), node.Member(QStringView(it.key())), where))
                return false;
            where.chop(it.key().size() + 1);
        }
        return true;
    }
    if (qt.isArray()) {
        const QJsonArray array = qt.toArray();
        const std::vector<TBdoJsonNode> elements = node.Elements();
        // The sizes must agree before the loop, which indexes our elements by Qt's positions.
        // Asking a node that is no array for its elements is harmless, as it gives an empty list.
        if (!node.IsArray() || elements.size() != size_t(array.size()))
            return false;
        for (qsizetype i = 0; i < array.size(); ++i)
            if (!SameAsQt(array.at(i), elements[size_t(i)], where += QStringLiteral("[%1]").arg(i)))
                return false;
        return true;
    }
    // The kind is checked first, so an object or list standing where Qt has a simple value is a
    // mismatch whatever its text.
    return !node.IsObject() && !node.IsArray() && node.Text() == BdoJsonValueText(qt);
}

} // namespace

// Replies cut, doubled and mixed up at random: whatever our reader takes,
// Qt's takes too and reads the same, and what Qt's refuses ours refuses with
// its Polish message; nothing reads past the text.
TEST(BdoJsonReader, ReadsMangledRepliesAsQtsReaderDoes)
{
    const QStringList seeds = {
        QString::fromUtf8(
            R"({"items":[{"kpoId":"a1-b2","mass":"12,5000","cardNumber":"KPO/1/2026","isWasteGenerating":false,
            "wasteCodeId":150101,"remarks":"Łódź \"x\" \u0142\n","receiver":null,"parts":[1,-2.5e3,0]}],
            "pageNumber":1,"totalPagesNumber":3,"hasNextPage":true})"),
        QString::fromUtf8(R"([{"a":{"b":[[],{}]},"c":"\/\t\\"},true,null,-0.000123E+2])"),
    };
    // Mostly JSON punctuation, digits and the letters of true, false and null, so that an edit
    // often lands close to valid JSON, where two readers are likeliest to disagree.
    const QString alphabet = QStringLiteral("{}[]\":,\\ntrufalse0123456789.-+eE \tżu/x");
    // A fixed start gives the same texts on every run, so a failure can be repeated.
    quint32 seed = 20261214;
    // The product wraps at 32 bits, which is well defined for unsigned numbers. The low bits of
    // such a generator repeat quickly, so they are shifted out before the remainder is taken. The
    // bound must not be 0, as it is the divisor.
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int readByBoth = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text = seeds[qsizetype(next(quint32(seeds.size())))];
        // One to three edits. A removal or a cut at position 0 can empty the text, and the loop
        // must then stop because its length is the next bound.
        for (quint32 edits = 1 + next(3); edits > 0 && !text.isEmpty(); --edits) {
            const qsizetype at = qsizetype(next(quint32(text.size())));
            switch (next(4)) {
            case 0:
                // Takes out one to four characters; QString clips a count that runs past the end.
                text.remove(at, 1 + qsizetype(next(4)));
                break;
            case 1:
                text.insert(at, alphabet.at(qsizetype(next(quint32(alphabet.size())))));
                break;
            case 2:
                text[at] = alphabet.at(qsizetype(next(quint32(alphabet.size()))));
                break;
            default:
                text.truncate(at);
            }
        }
        // Blank text can't be compared: ours reads it as undefined while Qt's reports an error.
        if (text.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument qt = QJsonDocument::fromJson(text.toUtf8(), &error);
        // Declared outside the try block because the comparison below still needs it.
        TBdoJsonNode node;
        bool ours = true;
        try {
            node = TBdoJsonNode::Parse(text);
        } catch (const EBdoReplyError &refused) {
            // Only the reply error is an accepted refusal; any other exception escapes and fails
            // the test.
            ours = false;
            EXPECT_TRUE(refused.Message().startsWith(QStringLiteral("Nieprawidłowa odpowiedź BDO: ")));
        }
        // Only documents are compared: Qt's reader takes no bare value.
        if (ours && !node.IsObject() && !node.IsArray())
            continue;
        // Qt's reader takes a few texts JSON does not allow (".5", "1.", "\\x"); ours refuses them.
        if (error.error == QJsonParseError::NoError && !ours)
            continue;
        // The rule runs one way. Ours may be stricter, and those texts were skipped above, but a
        // text that only ours accepts is a failure.
        ASSERT_TRUE(!ours || error.error == QJsonParseError::NoError) << "only ours reads " << text.toStdString();
        if (!ours)
            continue;
        QString where;
        const QJsonValue root = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
        // Stops at the first difference and prints the mangled text, which is all that is needed
        // to replay the case alone.
        ASSERT_TRUE(SameAsQt(root, node, where)) << where.toStdString() << " differs in " << text.toStdString();
        ++readByBoth;
    }
    // The mangling leaves enough replies whole to compare.
    EXPECT_GT(readByBoth, 1000);
}

TEST(BdoJsonReader, TheReplyRuleReadsEachKindAsTheDocumentReaderDoes)
{
    // An empty or blank body is fine for a step and an empty one for a record, and both give an
    // undefined node; an object needs its body. A step's body, once there is one, must still be
    // JSON. Status 302 fails even with a well-formed object, while 201 passes like 200.
    const struct
    {
        const char *name;
        int status;
        QString body;
        TBdoReplyKind kind;
        bool fails;
        bool undefined;
    } cases[] = {
        {"a step without a body", 204, QString(), TBdoReplyKind::Step, false, true},
        {"a step with blanks", 200, QStringLiteral(" \n"), TBdoReplyKind::Step, false, true},
        {"a record BDO does not show", 200, QString(), TBdoReplyKind::Record, false, true},
        {"an object", 201, QStringLiteral(R"({"keoId":"k"})"), TBdoReplyKind::Object, false, false},
        {"an object without a body", 200, QString(), TBdoReplyKind::Object, true, false},
        {"a list where an object is due", 200, QStringLiteral("[]"), TBdoReplyKind::Object, true, false},
        {"an object where a list is due", 200, QStringLiteral("{}"), TBdoReplyKind::List, true, false},
        {"a list", 200, QStringLiteral("[1]"), TBdoReplyKind::List, false, false},
        {"no JSON", 200, QStringLiteral("Not found"), TBdoReplyKind::Step, true, false},
        {"a redirect", 302, QStringLiteral("{}"), TBdoReplyKind::Object, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TBdoReply reply{c.status, c.body};
        // Each form has its own flag and its own try block, so a throw from the first doesn't keep
        // the second from running.
        bool nodeFailed = false;
        bool documentFailed = false;
        TBdoJsonNode node;
        try {
            node = BdoReplyNode(reply, c.kind);
        } catch (const EBdoReplyError &) {
            nodeFailed = true;
        }
        try {
            // The returned value is ignored; only whether it throws matters here.
            BdoReplyJson(reply, c.kind);
        } catch (const EBdoReplyError &) {
            documentFailed = true;
        }
        EXPECT_EQ(nodeFailed, c.fails);
        EXPECT_EQ(documentFailed, c.fails);
        // After a failure the node is still the default one, so the last column means nothing for
        // failing rows.
        if (!c.fails)
            EXPECT_EQ(node.IsUndefined(), c.undefined);
    }
}
