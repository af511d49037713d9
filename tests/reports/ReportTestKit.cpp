/*
 * Gives the report tests their common parts: a comparison with stored reference texts, a short way
 * to build data sets in memory, and the data of the sample report. FillSampleReport uses
 * MakeDataSet and puts the results into the slots of the fake host, from which a report made by
 * that host reads them. The sample data is computed from the entry number alone, without clock or
 * chance, so each run gives the same printout.
 */
#include "ReportTestKit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

// Returns an empty text when both agree, otherwise a description of the first difference, so a
// test can compare the result with an empty string.
QString CheckReference(const QString &name, const QString &actual)
{
    const QString path = QStringLiteral(TAVORIN_SOURCE_DIR "/tests/reports/reference/") + name;
    // In this mode the actual text becomes the new reference and the check passes whatever it
    // holds. The files lie in the source tree, so the changes should be looked through before they
    // are kept.
    if (qgetenv("TAVORIN_UPDATE_REFERENCE") == "1") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + path;
        file.write(actual.toUtf8());
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no reference %1; run the test with TAVORIN_UPDATE_REFERENCE=1 to create it").arg(path);
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList lines = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(expected.size(), lines.size()); ++i) {
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<end>");
        const QString a = i < lines.size() ? lines[i] : QStringLiteral("<end>");
        if (e != a)
            return QStringLiteral("%1 line %2:\n expected: %3\n actual:   %4").arg(name).arg(i + 1).arg(e, a);
    }
    return QString();
}

// Each row must list its values in the order of the fields.
std::shared_ptr<TMemoryDataSet> MakeDataSet(const QStringList &fields, const std::vector<QVariantList> &rows)
{
    auto ds = std::make_shared<TMemoryDataSet>();
    for (const QString &f : fields) {
        // "name:int", "name:float", "name:bool", "name:date" or a text field
        const QStringList parts = f.split(QLatin1Char(':'));
        TReportFieldType type = TReportFieldType::String;
        // value(1) gives an empty text when there is no colon, so a bare name such as code stays a
        // text field, and so does one with an unknown type.
        if (parts.value(1) == QLatin1String("int"))
            type = TReportFieldType::Integer;
        else if (parts.value(1) == QLatin1String("float"))
            type = TReportFieldType::Float;
        else if (parts.value(1) == QLatin1String("bool"))
            type = TReportFieldType::Boolean;
        else if (parts.value(1) == QLatin1String("date"))
            type = TReportFieldType::Date;
        ds->AddField(parts[0], type);
    }
    for (const auto &row : rows)
        ds->AppendRow(row);
    return ds;
}

// Fills the slots, the query answer and the variables that the sample template uses. Call it
// before the report is prepared; with 0 entries the data sets have fields but no rows.
void FillSampleReport(TReport &report, TFakeReportHost &host, int entries)
{
    // Code, description and a mark that is 1 for hazardous waste.
    static const char *const codes[][3] = {
        {"15 01 01", "Opakowania z papieru i tektury", "0"},
        {"15 01 02", "Opakowania z tworzyw sztucznych", "0"},
        {"15 01 10*",
         "Opakowania zawierające pozostałości substancji niebezpiecznych lub nimi zanieczyszczone "
         "(np. środkami ochrony roślin I i II klasy toksyczności - bardzo toksyczne i toksyczne)",
         "1"},
        {"16 01 03", "Zużyte opony", "0"},
    };
    auto master =
        MakeDataSet({"id:int", "entry_date:date", "code", "description", "mass:float", "hazardous:bool", "note"}, {});
    auto transfers = MakeDataSet({"entry_id:int", "transfer_date:date", "carrier", "mass:float"}, {});
    for (int i = 0; i < entries; ++i) {
        // Splits the entries into four runs of equal codes, so that rows of one group stay
        // together. With 60 entries, 0 to 14 give group 0 and 45 to 59 give group 3; as i is less
        // than entries, the index stays within the table.
        const int group = i * 4 / qMax(1, entries);
        const auto &code = codes[group];
        // For i = 8 this is 0.125 * 2 + 0.008 = 0.258. The small last part gives the entries
        // masses with three decimals.
        const double mass = 0.125 * (i % 7 + 1) + i * 0.001;
        const QDate date = QDate(2024, 1, 1).addDays(i * 3);
        master->AppendRow({i + 1, date, QString::fromUtf8(code[0]), QString::fromUtf8(code[1]), mass,
                           QString::fromLatin1(code[2]) == QLatin1String("1"),
                           i % 5 == 2 ? QStringLiteral("odpad z remontu magazynu") : QString()});
        // Every fourth entry, from the second on, has two transfers of half its mass each. They
        // are tied to it by entry_id: i = 1 gives entry 2 of 4 January, with transfers on the 5th
        // and 6th.
        if (i % 4 == 1) {
            transfers->AppendRow({i + 1, date.addDays(1), QStringLiteral("Przewóz Sp. z o.o."), mass / 2});
            transfers->AppendRow({i + 1, date.addDays(2), QStringLiteral("Transport \"Ekolog\""), mass / 2});
        }
    }
    host.GetDataSet(1)->SetDataSet(master);
    host.GetDataSet(2)->SetDataSet(transfers);
    // The third slot has a field but no rows, which lets a test see how a report prints an empty
    // data set.
    host.GetDataSet(3)->SetDataSet(MakeDataSet({"description"}, {}));
    // Whatever the SQL and its parameters, each query gets this one row, so the name of the person
    // is the same in every sample.
    host.runner.answer = [](const QString &, const QVariantMap &) {
        TQueryResult r;
        r.columns = {QStringLiteral("FIRST_NAME"), QStringLiteral("SURNAME")};
        r.rows.push_back({QStringLiteral("Anna"), QStringLiteral("Kowalska-Żółć")});
        return r;
    };
    report.SetVariable(QStringLiteral("company_id"), 7);
    // Quotes, an apostrophe and brackets are there on purpose: they have a meaning in expressions
    // and must still come through as plain text.
    report.SetVariable(QStringLiteral("company_name"), QStringLiteral("Zakład \"Odzysk\" O'Neill [Gdańsk]"));
    report.SetVariable(QStringLiteral("period_name"), QStringLiteral("2024"));
    report.SetVariable(QStringLiteral("show_notes"), true);
    report.SetVariable(QStringLiteral("limit"), 5.0);
    report.SetVariable(QStringLiteral("footer"), QStringLiteral("Wydruk z programu Veltrano - Tavorin odpadów"));
}
