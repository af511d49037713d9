#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The expression language of the report templates.
//
//   literals      12, 1.5, 'text' ('' inside for an apostrophe), true, false
//   variables     company_name (report variables; Page, TotalPages, Line)
//   fields        master.mass, master."field name" (current row of a data set)
//   operators     + - * / div mod, = <> < > <= >=, and or not, ( )
//   functions     if(c, a, b), sum(expr[, Band]), count(Band),
//                 FormatFloat('#,##0.00', x), Format('%2.3f', x, ...);
//                 other names are asked of the context (the DOC output's
//                 user functions)
//
// Names, functions and keywords ignore case. "+" joins texts when either side
// is text. Variable values are values, never expressions: a text variable
// is used as it stands, whatever it holds.

struct TExprNode;

// One sum() or count() in an expression; the engine keeps its running value.
struct TAggregateCall
{
    bool isCount = false;
    QString band;                        // the data band whose rows are added; empty: the nearest one
    const TExprNode *argument = nullptr; // what sum() adds up
};

// What an expression reads while it is evaluated.
class IReportExpressionContext
{
public:
    virtual ~IReportExpressionContext() = default;
    // A report variable or built-in name; false when there is none.
    virtual bool Variable(const QString &name, QVariant &value) = 0;
    // A field of a data set's current row; throws EReportError when unknown.
    virtual QVariant Field(const QString &dataSet, const QString &field) = 0;
    // The running value of a sum() or count().
    virtual QVariant Aggregate(const TAggregateCall &call) = 0;
    // A function the language does not know itself; false when there is none.
    virtual bool Function(const QString &name, const QVariantList &args, QVariant &result)
    {
        Q_UNUSED(name);
        Q_UNUSED(args);
        Q_UNUSED(result);
        return false;
    }
};

class TReportExpression
{
public:
    TReportExpression() = default;

    // Throws EReportError naming the expression and the fault.
    static TReportExpression Parse(const QString &text);
    // Parses from "pos" up to the "terminator" character that closes the
    // expression at bracket depth 0 (outside texts); pos is left after it.
    static TReportExpression ParseUntil(const QString &text, int &pos, QChar terminator);

    bool IsEmpty() const { return !m_root; }
    const QString &Text() const { return m_text; }

    QVariant Evaluate(IReportExpressionContext &context) const;
    static QVariant EvaluateNode(const TExprNode *node, IReportExpressionContext &context);

    std::vector<TAggregateCall *> AggregateCalls() const;
    bool UsesVariable(const QString &name) const;
    // For "ds.field = other" (either way round) where "other" reads nothing
    // of data set ds: the field and the other side.
    bool IsFieldEquality(const QString &dataSet, QString &field, const TExprNode *&other) const;

private:
    QString m_text;
    std::shared_ptr<TExprNode> m_root;
};

// How a value reads as a condition: true, a non-zero number, the text "true"
// or a non-zero number as text.
bool ReportTruth(const QVariant &value);
