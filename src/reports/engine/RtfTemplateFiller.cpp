/*
 * Turns an RTF template with << >> placeholders into finished RTF in two passes. Parse cuts the
 * template into a tree in which a scan holds the nodes up to its endscan; Render walks that tree,
 * copying text, evaluating expressions through TFillContext and repeating a scan's children for
 * the rows it takes. Unclosed placeholders and unpaired scans are therefore reported before a data
 * set is moved. The two passes' link to the data is the cursor of the shared data sets: scans move
 * it, and field lookups read the row it stands on.
 */
#include "RtfTemplateFiller.h"

#include "ReportErrors.h"
#include "ReportExpression.h"
#include "ReportFormat.h"

namespace {

// The kind decides which members count; the others keep their defaults.
struct TNode
{
    enum Kind { Text, Value, Scan } kind = Text;
    QByteArray text;
    TReportExpression expression;
    int dataSet = 0;             // Scan: 0-based
    TReportExpression condition; // Scan: the rows it takes, all when empty
    std::vector<TNode> children;
};

// Gives the 0-based index, or -1 for a name that does not fit. With two data sets "ds1" gives 0
// and "DS2" gives 1, while "ds0", "ds3" and "dsx" give -1.
int DataSetNumber(const QString &name, int count)
{
    if (!name.startsWith(QLatin1String("ds"), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int n = name.mid(2).toInt(&ok);
    return ok && n >= 1 && n <= count ? n - 1 : -1;
}

// Keeps references to the data sets and the function passed to Fill, so it must not outlive that
// call.
class TFillContext : public IReportExpressionContext
{
public:
    TFillContext(const std::vector<std::shared_ptr<TReportDataSet>> &dataSets,
                 const TRtfTemplateFiller::TFunctionCall &functions)
        : m_dataSets(dataSets), m_functions(functions)
    {}

    bool Variable(const QString &, QVariant &) override { return false; }

    QVariant Field(const QString &dataSet, const QString &field) override
    {
        const int n = DataSetNumber(dataSet, int(m_dataSets.size()));
        // An empty pointer in the list counts as an unknown data set here, whereas a scan over it
        // prints nothing.
        if (n < 0 || !m_dataSets[size_t(n)])
            throw EReportError(QStringLiteral("nieznany zbiór danych %1").arg(dataSet));
        return m_dataSets[size_t(n)]->FieldValue(field);
    }

    QVariant Aggregate(const TAggregateCall &) override
    {
        // An aggregate ends the whole fill with an error instead of yielding a value.
        throw EReportError(QStringLiteral("funkcje SUM i COUNT nie działają w dokumencie RTF"));
    }

    bool Function(const QString &name, const QVariantList &args, QVariant &result) override
    {
        // Fill's default is an empty std::function, and calling one throws std::bad_function_call,
        // hence the test first.
        return m_functions && m_functions(name, args, result);
    }

    const std::vector<std::shared_ptr<TReportDataSet>> &m_dataSets;
    const TRtfTemplateFiller::TFunctionCall &m_functions;
};

std::vector<TNode> Parse(const QByteArray &rtf, int dataSetCount)
{
    std::vector<TNode> root;
    // The open lists, innermost last. While a scan is open, nodes go into its own list and not its
    // parent's, so the parent does not reallocate and the pointers stay valid.
    std::vector<std::vector<TNode> *> stack{&root};
    qsizetype pos = 0;
    while (pos < rtf.size()) {
        const qsizetype open = rtf.indexOf("<<", pos);
        if (open < 0) {
            stack.back()->push_back({TNode::Text, rtf.mid(pos), {}, 0, {}, {}});
            break;
        }
        if (open > pos)
            stack.back()->push_back({TNode::Text, rtf.mid(pos, open - pos), {}, 0, {}, {}});
        // The first ">>" closes the placeholder, even inside a quoted string, so an expression
        // cannot contain it.
        const qsizetype close = rtf.indexOf(">>", open + 2);
        if (close < 0)
            throw EReportError(
                QStringLiteral("Szablon RTF: niezamknięte pole \"%1\"").arg(QString::fromLatin1(rtf.mid(open, 40))));
        // RTF control words are not stripped here, so a placeholder has to stand unbroken in the
        // file's bytes.
        const QString inner = QString::fromLatin1(rtf.mid(open + 2, close - open - 2)).trimmed();
        pos = close + 2;
        // The space is part of the match: a bare "scan" falls through and is parsed as an
        // expression.
        if (inner.startsWith(QLatin1String("scan "), Qt::CaseInsensitive)) {
            // "scan dsN" or "scan dsN where <condition>"
            QString name = inner.mid(5).trimmed();
            QString condition;
            // For "scan ds2 where ds2.kind = '1'" the name is "ds2 where ds2.kind = '1'" at this
            // point; " where " is found at 3, so the condition starts at 3 + 7 = 10 and the name
            // shrinks to "ds2".
            const qsizetype where = name.indexOf(QLatin1String(" where "), 0, Qt::CaseInsensitive);
            if (where >= 0) {
                condition = name.mid(where + 7).trimmed();
                name = name.left(where).trimmed();
                if (condition.isEmpty())
                    throw EReportError(QStringLiteral("Szablon RTF: pusty warunek przy %1").arg(name));
            }
            const int n = DataSetNumber(name, dataSetCount);
            if (n < 0)
                throw EReportError(QStringLiteral("Szablon RTF: nieznany zbiór danych %1").arg(name));
            TNode scan;
            scan.kind = TNode::Scan;
            scan.dataSet = n;
            if (!condition.isEmpty())
                scan.condition = TReportExpression::Parse(condition);
            stack.back()->push_back(std::move(scan));
            // Taken from the node in the tree, after the move; the local scan's own list is not
            // the one that gets rendered.
            stack.push_back(&stack.back()->back().children);
        } else if (inner.compare(QLatin1String("endscan"), Qt::CaseInsensitive) == 0) {
            // With the root list alone on the stack there is no scan to close, and popping would
            // leave nowhere to put nodes.
            if (stack.size() == 1)
                throw EReportError(QStringLiteral("Szablon RTF: endscan bez scan"));
            stack.pop_back();
        } else {
            TNode value;
            value.kind = TNode::Value;
            value.expression = TReportExpression::Parse(inner);
            stack.back()->push_back(std::move(value));
        }
    }
    if (stack.size() != 1)
        throw EReportError(QStringLiteral("Szablon RTF: scan bez endscan"));
    return root;
}

void Render(const std::vector<TNode> &nodes, TFillContext &context, QByteArray &out)
{
    for (const TNode &node : nodes) {
        switch (node.kind) {
        case TNode::Text:
            out += node.text;
            break;
        case TNode::Value:
            // Values are escaped, but template text is copied raw, as it is RTF already.
            out += RtfEscape(ReportDisplayText(node.expression.Evaluate(context)));
            break;
        case TNode::Scan: {
            TReportDataSet *ds = context.m_dataSets[size_t(node.dataSet)].get();
            if (!ds)
                break;
            // Starts from the first row each time, so an inner scan runs in full for each outer
            // row: 2 rows of ds1 around 3 rows of ds2 give 6 copies.
            for (ds->First(); !ds->Eof(); ds->Next())
                if (node.condition.IsEmpty() || ReportTruth(node.condition.Evaluate(context)))
                    Render(node.children, context, out);
            // Rewound so that fields after the endscan read the first row and not a position past
            // the end.
            ds->First();
            break;
        }
        }
    }
}

} // namespace

QByteArray RtfEscape(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            // The space ends the control word and is not printed; without it a following letter
            // would be read as part of the word.
            out += "\\line ";
        } else if (u == '\r') {
            // Dropped, so "\r\n" gives one line break and not two.
            continue;
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray TRtfTemplateFiller::Fill(const QByteArray &rtfTemplate,
                                    const std::vector<std::shared_ptr<TReportDataSet>> &dataSets,
                                    const TFunctionCall &functions)
{
    const std::vector<TNode> nodes = Parse(rtfTemplate, int(dataSets.size()));
    TFillContext context(dataSets, functions);
    QByteArray out;
    Render(nodes, context, out);
    return out;
}
