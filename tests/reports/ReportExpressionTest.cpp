/*
 * Checks the expression language on its own, without templates or pages. A small context supplies
 * variables, one row of data and one function, and Eval parses a text and evaluates it against a
 * fresh copy of that context. The tests cover results, the wording of faults raised in parsing or
 * evaluation, and the parser's stopping point when an expression is embedded in a longer text.
 */
#include "ReportExpression.h"
#include "ReportDataSet.h"
#include "ReportErrors.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// Variables and one data set "m" with one row.
class TestContext : public IReportExpressionContext
{
public:
    TestContext()
    {
        // The keys must be lower case, since Variable lowers the requested name before looking it
        // up. "quoted" holds text that looks like an expression, to show that a value is not
        // parsed again.
        variables = {
            {QStringLiteral("a"), 5},
            {QStringLiteral("b"), 2.5},
            {QStringLiteral("s"), QStringLiteral("tekst")},
            {QStringLiteral("d"), QDate(2024, 1, 15)},
            {QStringLiteral("flag"), true},
            {QStringLiteral("empty"), QVariant()},
            {QStringLiteral("quoted"), QStringLiteral("O'Neill ['x' + 1]")},
        };
        data.AddField(QStringLiteral("id"), TReportFieldType::Integer);
        data.AddField(QStringLiteral("mass"), TReportFieldType::Float);
        data.AddField(QStringLiteral("Nazwa pola"));
        data.AppendRow({3, 1234.5, QStringLiteral("Beczka")});
    }

    bool Variable(const QString &name, QVariant &value) override
    {
        // Presence is tested separately from the value because "empty" exists with a null value:
        // it has to return true, while an unknown name returns false and leads to the fault
        // "nieznana zmienna".
        const QString key = name.toLower();
        if (!variables.contains(key))
            return false;
        value = variables.value(key);
        return true;
    }
    QVariant Field(const QString &dataSet, const QString &field) override
    {
        // The text thrown here has no prefix; the tests expect the evaluator to put "Błąd w
        // wyrażeniu" in front of it.
        if (dataSet.compare(QLatin1String("m"), Qt::CaseInsensitive) != 0)
            throw EReportError(QStringLiteral("nieznany zbiór danych %1").arg(dataSet));
        return data.FieldValue(field);
    }
    QVariant Aggregate(const TAggregateCall &) override { return 0; }
    bool Function(const QString &name, const QVariantList &args, QVariant &result) override
    {
        // Returning false says that the function is not known here, which is what turns Brak(1)
        // into a named fault. The name is compared with case, unlike the variables and the data
        // set.
        if (name != QLatin1String("Twice"))
            return false;
        result = args.value(0).toInt() * 2;
        return true;
    }

    QHash<QString, QVariant> variables;
    TMemoryDataSet data;
};

QVariant Eval(const char *text)
{
    TestContext context;
    return TReportExpression::Parse(QString::fromUtf8(text)).Evaluate(context);
}

TEST(ReportExpressionTest, EvaluatesTheLanguage)
{
    // Several cases are chosen so that a wrong precedence changes the answer: -a + 1 gives -4 and
    // would give -6 if the minus took in the sum, and "not flag or a = 5" would be false if "not"
    // covered both sides. "if(flag, 1, 1 / 0)" passes only if the branch not taken is left
    // unevaluated.
    const struct
    {
        const char *text;
        QVariant expected;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"7 / 2", 3.5},
        {"7 div 2", 3},
        {"7 mod 2", 1},
        {"1.5 * 2", 3.0},
        {"a + b", 7.5},
        {"-a + 1", -4},
        {"'x' + a", QStringLiteral("x5")},
        {"'it''s'", QStringLiteral("it's")},
        {"s + ' ' + m.\"Nazwa pola\"", QStringLiteral("tekst Beczka")},
        {"M.MASS - 0.5", 1234.0},
        {"a > 3 and b < 3", true},
        {"not flag or a = 5", true},
        {"a <> 5", false},
        {"'abc' < 'abd'", true},
        {"d = d and d >= d", true},
        {"empty = '' and empty = 0", true},
        {"if(a > 3, 'duży', 'mały')", QStringLiteral("duży")},
        {"IF(empty, 1, 2)", 2},
        {"if(flag, 1, 1 / 0)", 1},
        {"FormatFloat('#,##0.00', m.mass)", QStringLiteral("1\u00A0234,50")},
        {"Format('%2.3f', b)", QStringLiteral("2,500")},
        {"format('%s/%d', s, a)", QStringLiteral("tekst/5")},
        {"quoted", QStringLiteral("O'Neill ['x' + 1]")},
        {"Twice(m.id)", 6},
    };
    for (const auto &c : cases) {
        const QVariant value = Eval(c.text);
        // Comparing texts lets an int and a 64-bit integer agree, but a double 7.0 also reads "7".
        // The type check below is therefore needed to make sure that whole-number arithmetic stays
        // whole.
        EXPECT_EQ(value.toString(), c.expected.toString()) << c.text;
        if (c.expected.typeId() == QMetaType::Int) {
            EXPECT_TRUE(value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) << c.text;
        }
    }
}

TEST(ReportExpressionTest, NamesTheFaultOfABadExpression)
{
    const struct
    {
        const char *text;
        const char *fault;
    } cases[] = {
        {"1 +", "niepełne"},
        {"(1 + 2", "brak \")\""},
        {"'abc", "niezamknięty tekst"},
        {"if(1, 2)", "trzech argumentów"},
        {"1 # 2", "nieoczekiwany znak"},
        {"nieznana + 1", "nieznana zmienna nieznana"},
        {"m.brak", "nieznane pole brak"},
        {"x.id", "nieznany zbiór danych x"},
        {"1 / 0", "Dzielenie przez zero"},
        {"Brak(1)", "nieznana funkcja Brak"},
        {"count()", "nazwy pasma"},
    };
    for (const auto &c : cases) {
        // Parsing and evaluation both happen inside Eval, so one handler serves syntax faults such
        // as "1 +" and faults that appear only with values, such as 1 / 0.
        try {
            Eval(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EReportError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.fault)))
                << c.text << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Błąd w wyrażeniu"))) << e.Message().toStdString();
        }
    }
}

// A variable whose value is itself an expression: its fault is told once,
// with the expression that failed, not wrapped again by the one that used it.
TEST(ReportExpressionTest, AFaultOfAnInnerExpressionIsToldOnce)
{
    struct : TestContext
    {
        bool Variable(const QString &name, QVariant &value) override
        {
            if (name.compare(QLatin1String("inner"), Qt::CaseInsensitive) != 0)
                return TestContext::Variable(name, value);
            // The inner expression is evaluated against this same context, so its "a" comes back
            // through this method and falls to the base class. The exception passes through the
            // evaluation of "inner + 1" on its way out.
            value = TReportExpression::Parse(QStringLiteral("a / 0")).Evaluate(*this);
            return true;
        }
    } context;
    try {
        TReportExpression::Parse(QStringLiteral("inner + 1")).Evaluate(context);
        ADD_FAILURE() << "a division by zero was accepted";
    } catch (const EReportError &e) {
        EXPECT_EQ(e.Message().count(QStringLiteral("Błąd w wyrażeniu")), 1) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"a / 0\""))) << e.Message().toStdString();
    }
}

TEST(ReportExpressionTest, ReadsUpToTheClosingBracketOfATextPart)
{
    const QString text = QStringLiteral("x [if(a > 1, ']', 'y')] z");
    // The position starts just after the opening bracket, at index 2. The bracket inside the
    // quotes must not end the expression, and afterwards the position stands just past the real
    // closing one, so the rest of the text is " z".
    int pos = 3;
    const TReportExpression e = TReportExpression::ParseUntil(text, pos, QLatin1Char(']'));
    TestContext context;
    EXPECT_EQ(e.Evaluate(context).toString(), QStringLiteral("]"));
    EXPECT_EQ(text.mid(pos), QStringLiteral(" z"));
}

} // namespace
