#pragma once

// isql-fb for the benchmarks: the fill of a benchmark's database and the
// reference runs of statements.

#include "FbQuery.h"
#include "TestDatabase.h"

#include <QFile>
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

// The statement as isql gets it: every parameter marker outside quotes
// replaced by its value.
inline QString WithLiterals(const TFbQuery &query)
{
    if (!query.ParamCheck)
        return query.SQL();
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
            const QString &name = names.at(next++);
            const auto &params = query.Params();
            const auto found = std::find_if(params.begin(), params.end(), [&](const TFbParam &p) {
                return p.Name().compare(name, Qt::CaseInsensitive) == 0;
            });
            out += found == params.end() ? QStringLiteral("NULL") : Literal(found->Value());
        } else {
            out += ch;
        }
    }
    return out;
}
