/*
 * Parses the text of a report expression into a tree of TExprNode and evaluates that tree against
 * a context supplied by the caller. Parser works by recursive descent: Next() reads one token
 * ahead, ParseLevel() climbs through the binary operators, and ParsePrimary() builds literals,
 * names, fields and calls. EvaluateNode() walks the finished tree, taking variables, fields and
 * running sums from the context, while CompareValues() and Arithmetic() settle how values of
 * different types meet. Further helpers inspect a parsed tree without evaluating it.
 */
#include "ReportExpression.h"

#include "ReportErrors.h"
#include "ReportFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <type_traits>

// A node of the parsed tree; args owns the operands or call arguments in source order. In a sum()
// node aggregate.argument points at the child held in args[0], so that child must not be replaced
// on its own.
struct TExprNode
{
    enum Kind { Literal, Variable, Field, Unary, Binary, Call, Aggregate };
    Kind kind = Literal;
    QVariant value; // Literal
    QString name;   // Variable, Field (data set), Call (upper-case function)
    QString field;  // Field
    QString op;     // Unary, Binary
    std::vector<std::unique_ptr<TExprNode>> args;
    TAggregateCall aggregate;
};

namespace {

// Single quotes give String, which is a value. Double quotes give QuotedName, which the parser
// accepts only after the dot of a field.
enum class TokenKind { End, Number, String, Name, QuotedName, Symbol };

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;
    QVariant value;
    int pos = 0;
};

// Keeps one token of lookahead: m_token is the first token not yet consumed, and the Parse methods
// leave it on whatever follows the part they have read. The text is held by reference, so the
// string must outlive the parser.
class Parser
{
public:
    // A null terminator means that the expression runs to the end of the text. Loading the first
    // token here means that a bad first character throws from the constructor.
    Parser(const QString &text, int pos, QChar terminator) : m_text(text), m_pos(pos), m_terminator(terminator)
    {
        m_start = pos;
        Next();
    }

    std::unique_ptr<TExprNode> ParseAll()
    {
        auto node = ParseOr();
        // ParseOr() stops at the first token it cannot use, as after the 1 in "1 2", so leftovers
        // have to be caught here.
        if (m_token.kind != TokenKind::End)
            Fail(QStringLiteral("nieoczekiwany znak \"%1\"").arg(m_token.text));
        return node;
    }

    // EndPos() and Source() are meaningful only after ParseAll() has returned, because Next() sets
    // both ends on meeting the end token. For "[a + 1] kg" read from position 1 with "]" as
    // terminator, Source() is "a + 1" and EndPos() is 7, just past the bracket.
    int EndPos() const { return m_end; }
    QString Source() const { return m_text.mid(m_start, m_exprEnd - m_start); }

private:
    // Quotes everything from the start of the expression to the end of the string, since the
    // expression's own end may not be known yet.
    [[noreturn]] void Fail(const QString &what) const
    {
        throw EReportError(QStringLiteral("Błąd w wyrażeniu \"%1\": %2").arg(m_text.mid(m_start).trimmed(), what));
    }

    void SkipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    void Next()
    {
        SkipSpaces();
        m_token = Token();
        m_token.pos = m_pos;
        if (m_pos >= m_text.size()) {
            if (!m_terminator.isNull())
                Fail(QStringLiteral("brak znaku \"%1\" na końcu").arg(m_terminator));
            m_exprEnd = m_end = int(m_text.size());
            return;
        }
        const QChar c = m_text[m_pos];
        // Inside brackets the terminator is an ordinary character. With "," as terminator, "sum(x,
        // B), y" passes the first comma at depth 1 and stops at the second, at depth 0. Quoted
        // texts are read whole further down, so a terminator inside one is not seen here.
        if (!m_terminator.isNull() && c == m_terminator && m_depth == 0) {
            m_exprEnd = m_pos;
            m_end = m_pos + 1;
            m_pos = int(m_text.size());
            return;
        }
        if (c.isDigit()) {
            const int from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
            bool isFloat = false;
            // The dot belongs to the number only when a digit follows; in "1." it is left to
            // become a symbol.
            if (m_pos + 1 < m_text.size() && m_text[m_pos] == QLatin1Char('.') && m_text[m_pos + 1].isDigit()) {
                isFloat = true;
                ++m_pos;
                while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                    ++m_pos;
            }
            m_token.kind = TokenKind::Number;
            m_token.text = m_text.mid(from, m_pos - from);
            if (isFloat) {
                m_token.value = m_token.text.toDouble();
            } else {
                bool ok = false;
                const qlonglong n = m_token.text.toLongLong(&ok);
                // A whole number too big for 64 bits becomes a double instead of failing.
                m_token.value = ok ? QVariant(n) : QVariant(m_token.text.toDouble());
            }
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    Fail(QStringLiteral("niezamknięty tekst"));
                if (m_text[m_pos] == c) {
                    // A doubled quote stands for one quote of the same sort, so 'it''s' yields
                    // it's; a single one closes the text.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        value += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            m_token.kind = c == QLatin1Char('\'') ? TokenKind::String : TokenKind::QuotedName;
            m_token.text = value;
            m_token.value = value;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int from = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            m_token.kind = TokenKind::Name;
            m_token.text = m_text.mid(from, m_pos - from);
            return;
        }
        // Tried before the single characters, otherwise "<=" would come out as "<" followed by
        // "=".
        static const char *const twoChar[] = {"<>", "<=", ">="};
        for (const char *sym : twoChar) {
            if (m_text.mid(m_pos, 2) == QLatin1String(sym)) {
                m_token.kind = TokenKind::Symbol;
                m_token.text = QLatin1String(sym);
                m_pos += 2;
                return;
            }
        }
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            m_token.kind = TokenKind::Symbol;
            m_token.text = c;
            ++m_pos;
            // The depth changes as the bracket is read, one token ahead of the parser, so the next
            // call of Next() already knows whether the terminator counts.
            if (c == QLatin1Char('('))
                ++m_depth;
            else if (c == QLatin1Char(')'))
                --m_depth;
            return;
        }
        Fail(QStringLiteral("nieoczekiwany znak \"%1\"").arg(c));
    }

    bool IsSymbol(const char *s) const { return m_token.kind == TokenKind::Symbol && m_token.text == QLatin1String(s); }
    bool IsKeyword(const char *s) const
    {
        return m_token.kind == TokenKind::Name && m_token.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }

    void Expect(const char *s)
    {
        if (!IsSymbol(s))
            Fail(m_token.kind == TokenKind::End
                     ? QStringLiteral("brak \"%1\"").arg(QLatin1String(s))
                     : QStringLiteral("oczekiwano \"%1\" zamiast \"%2\"").arg(QLatin1String(s), m_token.text));
        Next();
    }

    static std::unique_ptr<TExprNode> MakeBinary(const QString &op, std::unique_ptr<TExprNode> a,
                                                 std::unique_ptr<TExprNode> b)
    {
        auto node = std::make_unique<TExprNode>();
        node->kind = TExprNode::Binary;
        node->op = op;
        node->args.push_back(std::move(a));
        node->args.push_back(std::move(b));
        return node;
    }

    // Binary operators by precedence, lowest first; "not" stands between
    // "and" and the comparisons.
    static constexpr int NotLevel = 2;

    // The index in this table is the level number that ParseLevel() works with. NotLevel is the
    // index of the comparisons and has to move with them if a row is put in before.
    static const std::vector<std::vector<const char *>> &Levels()
    {
        static const std::vector<std::vector<const char *>> levels = {
            {"or"}, {"and"}, {"=", "<>", "<", ">", "<=", ">="}, {"+", "-"}, {"*", "/", "div", "mod"}};
        return levels;
    }

    // The operator of the level at the current token, or none.
    const char *LevelOperator(int level) const
    {
        for (const char *op : Levels()[size_t(level)]) {
            if (QChar::fromLatin1(op[0]).isLetter() ? IsKeyword(op) : IsSymbol(op))
                return op;
        }
        return nullptr;
    }

    std::unique_ptr<TExprNode> ParseOr() { return ParseLevel(0); }

    // Operands come from the next level up, so 2 + 3 * 4 multiplies first and gives 14. The loop
    // folds to the left, so 10 - 4 - 3 becomes (10 - 4) - 3 = 3.
    std::unique_ptr<TExprNode> ParseLevel(int level)
    {
        if (level == int(Levels().size()))
            return ParseUnary();
        // "not a = b and c" reads as (not (a = b)) and c. Recursing at the same level lets "not
        // not a" through.
        if (level == NotLevel && IsKeyword("not")) {
            Next();
            auto node = std::make_unique<TExprNode>();
            node->kind = TExprNode::Unary;
            node->op = QStringLiteral("not");
            node->args.push_back(ParseLevel(level));
            return node;
        }
        auto left = ParseLevel(level + 1);
        while (const char *op = LevelOperator(level)) {
            Next();
            left = MakeBinary(QLatin1String(op), std::move(left), ParseLevel(level + 1));
        }
        return left;
    }

    // Signs bind tighter than the binary operators and may be stacked: -a * b is (-a) * b.
    std::unique_ptr<TExprNode> ParseUnary()
    {
        if (IsSymbol("-") || IsSymbol("+")) {
            const QString op = m_token.text;
            Next();
            auto node = std::make_unique<TExprNode>();
            node->kind = TExprNode::Unary;
            node->op = op;
            node->args.push_back(ParseUnary());
            return node;
        }
        return ParsePrimary();
    }

    std::unique_ptr<TExprNode> ParsePrimary()
    {
        auto node = std::make_unique<TExprNode>();
        switch (m_token.kind) {
        case TokenKind::Number:
        case TokenKind::String:
            node->kind = TExprNode::Literal;
            node->value = m_token.value;
            Next();
            return node;
        case TokenKind::Symbol:
            if (IsSymbol("(")) {
                Next();
                auto inner = ParseOr();
                Expect(")");
                return inner;
            }
            Fail(QStringLiteral("nieoczekiwany znak \"%1\"").arg(m_token.text));
        case TokenKind::QuotedName:
            Fail(QStringLiteral("nieoczekiwany tekst \"%1\"").arg(m_token.text));
        case TokenKind::End:
            Fail(QStringLiteral("wyrażenie jest niepełne"));
        case TokenKind::Name:
            break;
        }
        const QString name = m_token.text;
        Next();
        // Tested before calls and fields, so neither word can name a variable, a function or a
        // data set.
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            node->kind = TExprNode::Literal;
            node->value = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return node;
        }
        if (IsSymbol("(")) {
            Next();
            return ParseCall(name);
        }
        if (IsSymbol(".")) {
            Next();
            if (m_token.kind != TokenKind::Name && m_token.kind != TokenKind::QuotedName)
                Fail(QStringLiteral("brak nazwy pola po \"%1.\"").arg(name));
            node->kind = TExprNode::Field;
            node->name = name;
            node->field = m_token.text;
            Next();
            return node;
        }
        node->kind = TExprNode::Variable;
        node->name = name;
        return node;
    }

    // Entered with the opening bracket already consumed. sum and count get their own node kind,
    // because their band is a bare name and not an expression. The argument counts of the built-in
    // functions are checked here, which lets EvaluateNode() index args without testing.
    std::unique_ptr<TExprNode> ParseCall(const QString &spelled)
    {
        const QString function = spelled.toUpper();
        auto node = std::make_unique<TExprNode>();
        if (function == QLatin1String("SUM") || function == QLatin1String("COUNT")) {
            node->kind = TExprNode::Aggregate;
            node->aggregate.isCount = function == QLatin1String("COUNT");
            if (!node->aggregate.isCount) {
                node->args.push_back(ParseOr());
                // Only borrowed; args keeps the ownership. The child lives on the heap, so its
                // address stays the same when the pointers to it are moved.
                node->aggregate.argument = node->args.back().get();
                if (IsSymbol(","))
                    Next();
                else {
                    Expect(")");
                    return node;
                }
            }
            if (m_token.kind != TokenKind::Name)
                Fail(QStringLiteral("funkcja %1 oczekuje nazwy pasma").arg(function));
            node->aggregate.band = m_token.text;
            Next();
            Expect(")");
            return node;
        }
        node->kind = TExprNode::Call;
        node->name = function;
        if (!IsSymbol(")")) {
            for (;;) {
                node->args.push_back(ParseOr());
                if (!IsSymbol(","))
                    break;
                Next();
            }
        }
        Expect(")");
        const int count = int(node->args.size());
        if (function == QLatin1String("IF")) {
            if (count != 3)
                Fail(QStringLiteral("funkcja IF oczekuje trzech argumentów"));
        } else if (function == QLatin1String("FORMATFLOAT")) {
            if (count != 2)
                Fail(QStringLiteral("funkcja FormatFloat oczekuje dwóch argumentów"));
        } else if (function == QLatin1String("FORMAT")) {
            if (count < 1)
                Fail(QStringLiteral("funkcja Format oczekuje wzorca"));
        } else {
            node->name = spelled; // asked of the context under its own spelling
        }
        return node;
    }

    const QString &m_text;
    int m_pos;
    // m_start is where the expression begins, m_exprEnd where its text ends and m_end where the
    // caller may read on; with a terminator the last two differ by that one character.
    int m_start;
    int m_end = 0;
    int m_exprEnd = 0;
    int m_depth = 0;
    QChar m_terminator;
    Token m_token;
};

bool IsTextLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool IsDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Bool does not count as integral, since IsNumericValue() leaves it out, so arithmetic on a Bool
// runs in double.
bool IsIntegral(const QVariant &v)
{
    return IsNumericValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool IsNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// -1, 0 or 1.
int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool numA = IsNumericValue(a) || a.typeId() == QMetaType::Bool;
    const bool numB = IsNumericValue(b) || b.typeId() == QMetaType::Bool;
    // Bool joins the numbers as 0 or 1. One side must be a number; the other may be null and then
    // counts as 0. Two nulls fall through to the text comparison, where both are empty and so
    // equal.
    if ((numA || IsNullValue(a)) && (numB || IsNullValue(b)) && (numA || numB)) {
        const double x = NumericValue(a);
        const double y = NumericValue(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date is taken as the start of its day, so it equals a date-time at midnight and is
    // less than any later one.
    if (IsDateLike(a) && IsDateLike(b)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // What is left compares as displayed text, case included. A number against a text goes
    // character by character: 9 < '10' is false, because "9" sorts after "1".
    const int c = ReportDisplayText(a).compare(ReportDisplayText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whole numbers stay whole except through "/"; "div" and "mod" keep the sign
// of the dividend, as in Delphi.
template <class T> QVariant Calculate(const QString &op, T x, T y)
{
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Tested ahead of all three dividing operators: dividing whole numbers by zero is undefined in
    // C++, and doubles would give infinity or NaN instead of an error.
    if (y == 0)
        throw EReportError(QStringLiteral("Dzielenie przez zero"));
    if (op == QLatin1String("/"))
        return double(x) / double(y);
    // Only div and mod are left here. For whole numbers -7 div 2 is -3 and -7 mod 2 is -1; for
    // doubles 7.5 div 2 cuts 3.75 to 3, and 7.5 mod 2 is 1.5.
    if constexpr (std::is_integral_v<T>) {
        return op == QLatin1String("div") ? x / y : x % y;
    } else {
        return op == QLatin1String("div") ? QVariant(qlonglong(std::trunc(x / y))) : QVariant(std::fmod(x, y));
    }
}

// Picks the type to calculate in. With a text on either side "+" joins, so 5 + ' kg' gives "5 kg".
// Whole numbers and nulls stay in 64-bit integers, null being 0. The rest goes through
// NumericValue(), which reads '1,5' * 2 as 3 and throws for text that is no number.
QVariant Arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    if (op == QLatin1String("+") && (IsTextLike(a) || IsTextLike(b)))
        return ReportDisplayText(a) + ReportDisplayText(b);
    if ((IsIntegral(a) || IsNullValue(a)) && (IsIntegral(b) || IsNullValue(b)))
        return Calculate<qlonglong>(op, a.toLongLong(), b.toLongLong());
    return Calculate<double>(op, NumericValue(a), NumericValue(b));
}

// Lists a parent before its children and also finds a sum() nested in another one's argument. The
// pointers lead into the tree itself, so what a caller changes through them is what EvaluateNode()
// later hands to the context.
void CollectAggregates(TExprNode *node, std::vector<TAggregateCall *> &out)
{
    if (!node)
        return;
    if (node->kind == TExprNode::Aggregate)
        out.push_back(&node->aggregate);
    for (auto &arg : node->args)
        CollectAggregates(arg.get(), out);
}

// A sum's argument is also a child in args, so names used inside it are found too.
bool NodeUsesVariable(const TExprNode *node, const QString &name)
{
    if (!node)
        return false;
    if (node->kind == TExprNode::Variable && node->name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto &arg : node->args) {
        if (NodeUsesVariable(arg.get(), name))
            return true;
    }
    return false;
}

bool NodeReadsDataSet(const TExprNode *node, const QString &dataSet)
{
    if (!node)
        return false;
    if (node->kind == TExprNode::Field && node->name.compare(dataSet, Qt::CaseInsensitive) == 0)
        return true;
    if (node->kind == TExprNode::Aggregate)
        return true; // running values change as rows are read
    for (const auto &arg : node->args) {
        if (NodeReadsDataSet(arg.get(), dataSet))
            return true;
    }
    return false;
}

} // namespace

// Dates and other types not tested here are false. Text is read with either decimal sign, so '0,5'
// is true, while '0', 'false' and 'yes' are not.
bool ReportTruth(const QVariant &value)
{
    if (IsNullValue(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumericValue(value))
        return value.toDouble() != 0;
    if (IsTextLike(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double n = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && n != 0;
    }
    return false;
}

TReportExpression TReportExpression::Parse(const QString &text)
{
    TReportExpression expr;
    expr.m_text = text.trimmed();
    // Blank text is no error: it gives an empty expression, which evaluates to an invalid
    // QVariant.
    if (expr.m_text.isEmpty())
        return expr;
    Parser parser(text, 0, QChar());
    expr.m_root = parser.ParseAll();
    return expr;
}

// Unlike in Parse(), having nothing before the terminator is an error, because ParsePrimary() then
// meets the end token. pos is written only after parsing has succeeded, so a throw leaves it as it
// was.
TReportExpression TReportExpression::ParseUntil(const QString &text, int &pos, QChar terminator)
{
    TReportExpression expr;
    Parser parser(text, pos, terminator);
    expr.m_root = parser.ParseAll();
    expr.m_text = parser.Source().trimmed();
    pos = parser.EndPos();
    return expr;
}

QVariant TReportExpression::Evaluate(IReportExpressionContext &context) const
{
    if (!m_root)
        return QVariant();
    try {
        return EvaluateNode(m_root.get(), context);
    } catch (const EReportError &e) {
        // A message that already opens this way names its expression, for instance one evaluated
        // by the context on the way. Passing it on unchanged keeps that inner expression in the
        // message and avoids a doubled prefix.
        if (e.Message().startsWith(u"Błąd w wyrażeniu"))
            throw;
        throw EReportError(QStringLiteral("Błąd w wyrażeniu \"%1\": %2").arg(m_text, e.Message()));
    }
}

// Static, so a subtree can be evaluated alone, such as TAggregateCall::argument or the side
// returned by IsFieldEquality(). Errors from such a direct call lack the expression's text, which
// Evaluate() adds.
QVariant TReportExpression::EvaluateNode(const TExprNode *node, IReportExpressionContext &context)
{
    switch (node->kind) {
    case TExprNode::Literal:
        return node->value;
    case TExprNode::Variable: {
        QVariant value;
        if (!context.Variable(node->name, value))
            throw EReportError(QStringLiteral("nieznana zmienna %1").arg(node->name));
        return value;
    }
    case TExprNode::Field:
        return context.Field(node->name, node->field);
    case TExprNode::Aggregate:
        return context.Aggregate(node->aggregate);
    case TExprNode::Unary: {
        const QVariant v = EvaluateNode(node->args[0].get(), context);
        if (node->op == QLatin1String("not"))
            return !ReportTruth(v);
        if (node->op == QLatin1String("+"))
            return v;
        // A whole number keeps its type under minus; other values go through NumericValue(), so
        // -'1,5' is -1.5.
        if (IsIntegral(v))
            return -v.toLongLong();
        return -NumericValue(v);
    }
    case TExprNode::Binary: {
        const QString &op = node->op;
        if (op == QLatin1String("and")) {
            // The right side is evaluated only when the left one is true, so "n <> 0 and 10 / n >
            // 1" does not divide when n is 0.
            return ReportTruth(EvaluateNode(node->args[0].get(), context)) &&
                   ReportTruth(EvaluateNode(node->args[1].get(), context));
        }
        if (op == QLatin1String("or")) {
            return ReportTruth(EvaluateNode(node->args[0].get(), context)) ||
                   ReportTruth(EvaluateNode(node->args[1].get(), context));
        }
        const QVariant a = EvaluateNode(node->args[0].get(), context);
        const QVariant b = EvaluateNode(node->args[1].get(), context);
        if (op == QLatin1String("="))
            return CompareValues(a, b) == 0;
        if (op == QLatin1String("<>"))
            return CompareValues(a, b) != 0;
        if (op == QLatin1String("<"))
            return CompareValues(a, b) < 0;
        if (op == QLatin1String(">"))
            return CompareValues(a, b) > 0;
        if (op == QLatin1String("<="))
            return CompareValues(a, b) <= 0;
        if (op == QLatin1String(">="))
            return CompareValues(a, b) >= 0;
        return Arithmetic(op, a, b);
    }
    case TExprNode::Call: {
        const QString &f = node->name;
        // Handled before the arguments are evaluated below, because only the chosen branch may
        // run: if(n = 0, 0, 10 / n) must not divide by zero.
        if (f == QLatin1String("IF")) {
            return ReportTruth(EvaluateNode(node->args[0].get(), context)) ? EvaluateNode(node->args[1].get(), context)
                                                                           : EvaluateNode(node->args[2].get(), context);
        }
        QVariantList args;
        for (const auto &arg : node->args)
            args << EvaluateNode(arg.get(), context);
        if (f == QLatin1String("FORMATFLOAT"))
            return FormatFloat(args[0].toString(), NumericValue(args[1]));
        if (f == QLatin1String("FORMAT")) {
            // The pattern is taken off the list, so that index 0 in DelphiFormat() means the first
            // value after it.
            const QString pattern = args.takeFirst().toString();
            return DelphiFormat(pattern, args);
        }
        QVariant result;
        if (!context.Function(f, args, result))
            throw EReportError(QStringLiteral("nieznana funkcja %1").arg(f));
        return result;
    }
    }
    return QVariant();
}

// Copies of an expression share one tree. The pointers stay valid while any copy lives, and a
// change made through them shows in all copies.
std::vector<TAggregateCall *> TReportExpression::AggregateCalls() const
{
    std::vector<TAggregateCall *> out;
    CollectAggregates(m_root.get(), out);
    return out;
}

bool TReportExpression::UsesVariable(const QString &name) const
{
    return NodeUsesVariable(m_root.get(), name);
}

bool TReportExpression::IsFieldEquality(const QString &dataSet, QString &field, const TExprNode *&other) const
{
    const TExprNode *root = m_root.get();
    if (!root || root->kind != TExprNode::Binary || root->op != QLatin1String("="))
        return false;
    for (int side : {0, 1}) {
        const TExprNode *f = root->args[size_t(side)].get();
        const TExprNode *o = root->args[size_t(1 - side)].get();
        if (f->kind == TExprNode::Field && f->name.compare(dataSet, Qt::CaseInsensitive) == 0 &&
            !NodeReadsDataSet(o, dataSet)) {
            field = f->field;
            other = o;
            return true;
        }
    }
    return false;
}
