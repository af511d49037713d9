/*
 * Builds a ready-to-run report from generated rows, so that equal entry counts give equal data.
 * SampleReport fills two in-memory tables made by Table, a master and its transfers, which share
 * the entry number as their key. It then loads the layout and hands it the tables, the variables
 * and the caller's query runner, which answers with one fixed person.
 */
#pragma once

// The engine's sample report (resources/reports/sample.xml) over a number of
// register entries, every fourth with two transfers: the reference of the
// report benchmarks.

#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QDate>
#include <memory>

// Entries that make about 1,000 pages.
inline constexpr int Entries1000Pages = 30500;

// A query runner that answers the sample's one query of persons.
class TPersonsRunner : public IReportQueryRunner
{
public:
    // Ignores the query text and its parameters: whatever is asked, the same single row comes
    // back.
    TQueryResult RunQuery(const QString &, const QVariantMap &) override
    {
        TQueryResult r;
        r.columns = {QStringLiteral("FIRST_NAME"), QStringLiteral("SURNAME")};
        r.rows.push_back({QStringLiteral("Anna"), QStringLiteral("Kowalska")});
        return r;
    }
};

// An in-memory data set of these fields.
inline std::shared_ptr<TMemoryDataSet> Table(std::initializer_list<std::pair<const char *, TReportFieldType>> fields)
{
    auto ds = std::make_shared<TMemoryDataSet>();
    for (const auto &[name, type] : fields)
        ds->AddField(QLatin1String(name), type);
    return ds;
}

// The sample report with its data; the runner must outlive it.
inline std::unique_ptr<TReport> SampleReport(TPersonsRunner &runner, int entries = Entries1000Pages)
{
    using T = TReportFieldType;
    auto master = Table({{"id", T::Integer},
                         {"entry_date", T::Date},
                         {"code", T::String},
                         {"description", T::String},
                         {"mass", T::Float},
                         {"hazardous", T::Boolean},
                         {"note", T::String}});
    auto transfers =
        Table({{"entry_id", T::Integer}, {"transfer_date", T::Date}, {"carrier", T::String}, {"mass", T::Float}});
    const char *const codes[] = {"15 01 01", "15 01 02", "15 01 10*", "16 01 03"};
    for (int i = 0; i < entries; ++i) {
        // Splits the entries into 40 consecutive groups, 0 to 39, by integer division: with 30500
        // entries, i = 762 still gives 0 and i = 763 gives 1. With no entries the loop never
        // divides.
        const int group = i * 40 / entries;
        // Eighths from 0.125 to 0.875 are exact in binary, so the two half-mass transfers add up
        // to precisely the entry's mass.
        const double mass = 0.125 * (i % 7 + 1);
        // The offset stops at 359, 25 December, so even a transfer two days later stays in 2024.
        const QDate date = QDate(2024, 1, 1).addDays(i % 360);
        // Values follow the order of the fields declared for master.
        master->AppendRow({i + 1, date, QString::fromLatin1(codes[group % 4]),
                           QStringLiteral("Opakowania z papieru i tektury, grupa %1").arg(group), mass, group % 4 == 2,
                           i % 5 == 2 ? QStringLiteral("odpad z remontu magazynu") : QString()});
        // Picks i = 1, 5, 9, whose transfers carry entry_id 2, 6, 10, the master's id.
        if (i % 4 == 1) {
            transfers->AppendRow({i + 1, date.addDays(1), QStringLiteral("Przewóz Sp. z o.o."), mass / 2});
            transfers->AppendRow({i + 1, date.addDays(2), QStringLiteral("Transport Ekolog"), mass / 2});
        }
    }
    auto report = std::make_unique<TReport>();
    report->SetQueryRunner(&runner);
    report->LoadFromResource(QStringLiteral("sample"));
    report->SetDataSet(QStringLiteral("frxDBDataset1"), master);
    report->SetDataSet(QStringLiteral("frxDBDataset2"), transfers);
    // This table has its one field but no rows.
    report->SetDataSet(QStringLiteral("frxDBDataset3"), Table({{"description", T::String}}));
    report->SetVariable(QStringLiteral("company_id"), 1);
    report->SetVariable(QStringLiteral("company_name"), QStringLiteral("Zakład Odzysku"));
    report->SetVariable(QStringLiteral("period_name"), QStringLiteral("2024"));
    report->SetVariable(QStringLiteral("show_notes"), true);
    report->SetVariable(QStringLiteral("limit"), 5.0);
    report->SetVariable(QStringLiteral("footer"), QStringLiteral("Wydruk z programu"));
    return report;
}
