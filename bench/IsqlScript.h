#pragma once

// isql-fb for the benchmarks: the fill of a benchmark's database and the
// reference runs of statements.

#include "FbQuery.h"
#include "TestDatabase.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>
#include <variant>
#include <vector>

inline void WriteTextFile(const QString &file, const QString &text)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + file.toStdString());
    out.write(text.toUtf8());
}

// Runs the script on the database file (embedded, SYSDBA, UTF8, stopping at
// the first error); answers what isql-fb printed.
inline QString RunIsqlScript(const QString &script, const QString &file)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, file});
    isql.waitForFinished(-1);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().left(2000).toStdString());
    return QString::fromUtf8(isql.readAllStandardOutput());
}

// The "Elapsed time" isql-fb reported for each statement of a script run
// with SET STATS ON, in seconds.
inline std::vector<double> ReportedElapsedSeconds(const QString &output)
{
    static const QRegularExpression elapsed(QStringLiteral("Elapsed time= *([0-9.]+) sec"));
    std::vector<double> times;
    for (auto match = elapsed.globalMatch(output); match.hasNext();)
        times.push_back(match.next().captured(1).toDouble());
    return times;
}

// A benchmark's database: the upgraded database with the fill script run on
// it (the builder of a TDatabaseTemplate).
inline void FillUpgradedCopy(const QString &file, const QString &fillScript)
{
    QFile::copy(TDatabaseTemplate::UpgradedAsBuilt().CachedFile(), file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir folder;
    const QString script = folder.path() + QStringLiteral("/fill.sql");
    WriteTextFile(script, fillScript);
    RunIsqlScript(script, file);
}

// A fill script of one EXECUTE BLOCK: `block` holds its declarations and
// its BEGIN ... END (UTF-8), the script ends it and commits.
inline QString ExecuteBlockScript(const char *block)
{
    return QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS\n") + QString::fromUtf8(block) +
           QStringLiteral("^\nSET TERM ; ^\nCOMMIT;\n");
}

// A parameter's value as an isql literal.
inline QString Literal(const TFbParam::TValue &value)
{
    struct
    {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(double v) const { return QString::number(v, 'g', 17); }
        QString operator()(const QString &v) const
        {
            return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        QString operator()(const QDate &v) const { return v.toString(QStringLiteral("''yyyy-MM-dd''")); }
        QString operator()(const QTime &v) const { return v.toString(QStringLiteral("''HH:mm:ss.zzz''")); }
        QString operator()(const QDateTime &v) const
        {
            return v.toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss.zzz''"));
        }
        QString operator()(bool v) const { return v ? QStringLiteral("-1") : QStringLiteral("0"); }
        QString operator()(const QByteArray &v) const
        {
            return QStringLiteral("x'") + QString::fromLatin1(v.toHex()) + QLatin1Char('\'');
        }
    } visitor;
    return std::visit(visitor, value);
}

inline const TFbParam::TValue &ParamValue(const TFbQuery &query, const QString &name)
{
    static const TFbParam::TValue null;
    const auto &params = query.Params();
    const auto found = std::find_if(params.begin(), params.end(), [&](const TFbParam &p) {
        return p.Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == params.end() ? null : found->Value();
}

// An EXECUTE BLOCK's input parameters can only be given by the client: isql
// gets the block without them, their values written where its statements
// name them (": name" or ":name", outside quotes).
inline QString BlockWithInlinedInputs(const TFbQuery &query)
{
    static const QRegularExpression block(QStringLiteral(R"(^\s*EXECUTE\s+BLOCK\s*\((.*?)\)\s*AS\b)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression input(QStringLiteral(R"((\w+)\s+[^=]+?\s*=\s*:(\w+))"));
    static const QRegularExpression reference(QStringLiteral(R"(:\s*(\w+))"));
    const QString sql = query.SQL();
    const QRegularExpressionMatch header = block.match(sql);
    if (!header.hasMatch())
        return {};
    QHash<QString, QString> values;
    for (auto it = input.globalMatch(header.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch item = it.next();
        values.insert(item.captured(1).toLower(), Literal(ParamValue(query, item.captured(2).toLower())));
    }
    const QString body = sql.mid(header.capturedEnd());
    QString out = QStringLiteral("EXECUTE BLOCK AS");
    QChar quote;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar ch = body.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u':') {
            const QRegularExpressionMatch name = reference.match(body, i, QRegularExpression::NormalMatch,
                                                                 QRegularExpression::AnchorAtOffsetMatchOption);
            const auto value = name.hasMatch() ? values.constFind(name.captured(1).toLower()) : values.cend();
            if (value != values.cend()) {
                out += *value;
                i = name.capturedEnd() - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// The statement as isql gets it: every parameter marker outside quotes
// replaced by its value.
inline QString WithLiterals(const TFbQuery &query)
{
    if (!query.ParamCheck)
        return query.SQL();
    if (const QString block = BlockWithInlinedInputs(query); !block.isEmpty())
        return block;
    QStringList names;
    const QString marked = ParseNamedParams(query.SQL(), names);
    QString out;
    QChar quote;
    qsizetype next = 0;
    for (const QChar ch : marked) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
            out += ch;
        } else if (ch == u'?' && next < names.size()) {
            out += Literal(ParamValue(query, names.at(next++)));
        } else {
            out += ch;
        }
    }
    return out;
}
