/*
 * Prints the sewage-sludge card for a range of dates and supplies its data to the DOC export.
 * PrintKekosCard picks the form by the era of the current period, then calls FillKekosCardData,
 * which prepares the queries, turns the entries into lines of text and registers five data sets
 * with the export. PrintKekosCard takes those sets back by their position there, so the order of
 * registration is shared between the two. The lines come either one per entry or grouped by month,
 * and the composition block is built separately from the tests or from the card.
 */
#include "PrintKekosReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <cmath>

namespace {

// The names are UTF-8 bytes and have to be read with fromUtf8, or letters such as "ń" would break.
// January is at index 0, hence month - 1 at the point of use.
const char *const kKekosMonthNames[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// Lines are filled by position, so the order here is the order of the cells. All columns are text,
// which lets a cell stay blank where a number would show 0.
const TCardReportField kKekosLineFields[] = {{"date", TReportFieldType::String, 15},
                                             {"produced_mass", TReportFieldType::String, 15},
                                             {"dry_produced_mass", TReportFieldType::String, 15},
                                             {"manage_mass", TReportFieldType::String, 15},
                                             {"dry_manage_mass", TReportFieldType::String, 15},
                                             {"purpose", TReportFieldType::String, 20},
                                             {"short_name", TReportFieldType::String, 200},
                                             {"adress", TReportFieldType::String, 255},
                                             {"number", TReportFieldType::String, 100},
                                             {"soil_data", TReportFieldType::String, 500},
                                             {"area", TReportFieldType::String, 20},
                                             {"soil_type", TReportFieldType::String, 20}};
// Names the first six columns; the rest are written by their number, 6 to 11. The 12 is the number
// of columns in the table above and has to change with it.
enum TKekosLineField { klDate, klProduced, klDryProduced, klManage, klDryManage, klPurpose, klCount = 12 };

// The composition block: the card's tests, or the card itself when it has none.
const char *const kKekosCompositionFields[] = {"ph",
                                               "dry_mass",
                                               "organic_substances",
                                               "nitrogen_generic",
                                               "nitrogen_ammonium",
                                               "phosphorus_generic",
                                               "calcium",
                                               "magnesium",
                                               "parasites",
                                               "cadmium",
                                               "copper",
                                               "nickel",
                                               "lead",
                                               "zinc",
                                               "mercury",
                                               "chrome"};

// A column the query does not have gives an invalid value, which later reads as null, 0 or empty
// text. Callers therefore need no check of their own, but a misspelt name raises no error either.
QVariant KekosField(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 ? set.Value(row, index) : QVariant();
}

// Rounded to three decimals as the card keeps them.
double KekosRounded(double mass)
{
    // For example 1.2346 becomes 1234.6, then 1235, then 1.235.
    return std::round(mass * 1000.0) / 1000.0;
}

// A mass as the card prints it: three decimals, nothing for 0.
QString KekosMassText(double mass)
{
    // The exact comparison with 0 works because callers round first: 0.0004 has become 0 by now
    // and leaves the cell blank.
    return mass == 0 ? QString() : FormatFloat(QStringLiteral("#,##0.000"), mass);
}

QString KekosSoilType(const QVariant &type)
{
    // Null has to be tested before the switch, since it converts to 0 and would print as "lekka".
    if (type.isNull())
        return {};
    switch (type.toInt()) {
    case 0:
        return QStringLiteral("lekka");
    case 1:
        return QStringLiteral("średnia");
    case 2:
        return QStringLiteral("ciężka");
    default:
        return {};
    }
}

QString KekosText(const TReportDataSet &set, int row, const char *name)
{
    return KekosField(set, row, name).toString();
}

// The application columns of an entry: masses, purpose, the holder of the
// land, the transfer card and the parcel.
void KekosApplication(const TReportDataSet &entries, int row, QVariantList &line)
{
    // Fills the columns from klManage onwards. The date and the produced masses are left to the
    // caller.
    line[klManage] = KekosMassText(KekosRounded(KekosField(entries, row, "manage_mass").toDouble()));
    line[klDryManage] = KekosMassText(KekosRounded(KekosField(entries, row, "dry_manage_mass").toDouble()));
    const int purpose = KekosField(entries, row, "purpose").toInt();
    line[klPurpose] = purpose == 0 ? QString() : QString::number(purpose);
    line[6] = KekosText(entries, row, "short_name");
    // The slash comes with the flat number: street "Polna", house 5 and flat 2 give "Polna 5/2",
    // and a blank flat gives "Polna 5". The postal code and the city follow.
    const QString flat = KekosText(entries, row, "flat_nr").trimmed();
    line[7] = KekosText(entries, row, "street") + QLatin1Char(' ') + KekosText(entries, row, "house_nr") +
              (flat.isEmpty() ? QString() : QLatin1Char('/') + flat) + QLatin1Char(' ') +
              KekosText(entries, row, "postal_code") + QLatin1Char(' ') + KekosText(entries, row, "city");
    line[8] = KekosText(entries, row, "number");
    // An entry without a parcel has a null soil_id, which reads as 0. Skipping it keeps the area
    // cell blank instead of "0" with two decimals.
    if (KekosField(entries, row, "soil_id").toInt() >= 1) {
        const QString crlf = QStringLiteral("\r\n");
        // One cell of four lines: voivodship, poviat, commune, then the parcel number and the
        // geodetic text joined by "; ".
        line[9] = KekosText(entries, row, "soil_voivodship") + crlf + KekosText(entries, row, "soil_poviat") + crlf +
                  KekosText(entries, row, "soil_commune") + crlf + KekosText(entries, row, "soil_number") +
                  QStringLiteral("; ") + KekosText(entries, row, "soil_geodetic");
        line[10] = FormatFloat(QStringLiteral("#,##0.00"), KekosField(entries, row, "area").toDouble());
    }
    line[11] = KekosSoilType(KekosField(entries, row, "soil_type"));
}

QVariantList KekosEmptyLine()
{
    // The list has its full length from the start because the cells are then assigned by index.
    return QVariantList(klCount, QString());
}

void FillKekosLines(const TKekosReportParameter &parameter, const TReportDataSet &entries, TMemoryDataSet &lines)
{
    // By month, production is added up into one line and applications are listed singly below it.
    // Otherwise each entry gives one line.
    if (parameter.MonthSum) {
        for (int month = 1; month <= 12; ++month) {
            double produced = 0;
            double dryProduced = 0;
            std::vector<int> applications;
            for (int r = 0; r < entries.RecordCount(); ++r) {
                if (KekosField(entries, r, "date").toDateTime().date().month() != month)
                    continue;
                // Masses are rounded before they are added, so the total agrees with the entries
                // as printed one by one: two of 0.0004 give 0, not 0.001.
                produced += KekosRounded(KekosField(entries, r, "produced_mass").toDouble());
                dryProduced += KekosRounded(KekosField(entries, r, "dry_produced_mass").toDouble());
                // A contractor marks an application of sludge. Such an entry still counts in the
                // sums above, and its own line is held back until the month's total has been
                // written.
                if (!KekosField(entries, r, "contrahent_id").isNull())
                    applications.push_back(r);
            }
            // A month of less than half a megagram is still sludge produced:
            // the row goes by the unrounded sum.
            if (produced > 0) {
                // A month without production gets no total line, though its applications are still
                // listed. The dry mass is formatted directly here, so a dry mass of 0 is printed
                // as a number and not left blank.
                QVariantList line = KekosEmptyLine();
                line[klDate] = QString::fromUtf8(kKekosMonthNames[month - 1]);
                line[klProduced] = FormatFloat(QStringLiteral("#,##0.000"), produced);
                line[klDryProduced] = FormatFloat(QStringLiteral("#,##0.000"), dryProduced);
                lines.AppendRow(line);
            }
            for (int r : applications) {
                QVariantList line = KekosEmptyLine();
                line[klDate] = DateCellText(KekosField(entries, r, "date").toDateTime().date());
                KekosApplication(entries, r, line);
                lines.AppendRow(line);
            }
        }
    } else {
        for (int r = 0; r < entries.RecordCount(); ++r) {
            QVariantList line = KekosEmptyLine();
            // A flag of -1 marks an entry kept for a whole month; its stored month text is printed
            // in place of a day.
            line[klDate] = KekosField(entries, r, "monthly").toInt() == -1
                               ? KekosText(entries, r, "month")
                               : DateCellText(KekosField(entries, r, "date").toDateTime().date());
            const int type = KekosField(entries, r, "type").toInt();
            // Type 1 is production and type 2 an application. Any other type still gets a line,
            // with nothing but its date.
            if (type == 1) {
                line[klProduced] = KekosMassText(KekosRounded(KekosField(entries, r, "produced_mass").toDouble()));
                line[klDryProduced] =
                    KekosMassText(KekosRounded(KekosField(entries, r, "dry_produced_mass").toDouble()));
            } else if (type == 2) {
                KekosApplication(entries, r, line);
            }
            lines.AppendRow(line);
        }
    }
    // A range without lines still gives the form one blank line.
    if (lines.RecordCount() == 0)
        lines.AppendRow(KekosEmptyLine());
}

// The composition blocks: one per live test by date, or the card's own
// values (with no date) when it has none.
std::shared_ptr<TMemoryDataSet> KekosComposition(const TReportDataSet &card, const TReportDataSet &probes)
{
    auto set = std::make_shared<TMemoryDataSet>();
    set->AddField(QStringLiteral("probe_date"), TReportFieldType::String, 10);
    // The same array declares the columns and later supplies the values, so both follow one order:
    // the date, these fields, salmonella, waste_form.
    for (const char *field : kKekosCompositionFields)
        set->AddField(QLatin1String(field), TReportFieldType::Float);
    set->AddField(QStringLiteral("salmonella"), TReportFieldType::Integer);
    set->AddField(QStringLiteral("waste_form"), TReportFieldType::Integer);
    const auto add = [&](const TReportDataSet &source, int row, const QString &date) {
        QVariantList values{date};
        for (const char *field : kKekosCompositionFields)
            values << KekosField(source, row, field).toDouble();
        const QVariant salmonella = KekosField(source, row, "salmonella");
        const QVariant form = KekosField(source, row, "waste_form");
        // -1 stands for "not given", because a null would otherwise turn into 0 and look like a
        // real answer. The waste form is read as text, so blanks count as not given too.
        values << (salmonella.isNull() ? -1 : qRound(salmonella.toDouble()))
               << (form.isNull() || form.toString().trimmed().isEmpty() ? -1 : form.toString().trimmed().toInt());
        set->AppendRow(values);
    };
    for (int r = 0; r < probes.RecordCount(); ++r)
        add(probes, r, DateCellText(KekosField(probes, r, "date").toDate()));
    // The card is a fallback for when there are no tests at all. If the card has no record either,
    // the set stays empty.
    if (set->RecordCount() == 0 && card.RecordCount() > 0)
        add(card, 0, QString());
    return set;
}

QString KekosTemplate(int era)
{
    // Eras 0 and 1 share the oldest form, era 2 has its own, and everything from 3 up uses
    // "kekos_19".
    if (era <= 1)
        return QStringLiteral("kekos");
    return era == 2 ? QStringLiteral("kekos_15") : QStringLiteral("kekos_19");
}

// Sets one parameter and leaves the query unopened; whoever reads its rows has to open it first.
std::shared_ptr<TReportQuery> KekosQuery(IReportHost &host, const char *resource, const char *param, int value)
{
    auto query = host.CreateResourceQuery(QLatin1String(resource));
    query->SetParamValue(QLatin1String(param), value);
    return query;
}

} // namespace

// Needs a current company and department, as both are dereferenced at once. Of the five queries
// the entries alone are opened here, because the lines are built from them.
std::shared_ptr<TMemoryDataSet> FillKekosCardData(const TKekosReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    const auto company = KekosQuery(host, "SQL_KEKOS1", "com_id", context.CurrentCompany->Id);
    const auto department = KekosQuery(host, "SQL_KEKOS2", "dep_id", context.CurrentDepartment->Id);
    const auto card = KekosQuery(host, "SQL_KEKOS3", "kekos_id", parameter.KekosId);
    const auto probes = KekosQuery(host, "SQL_KEKOS5", "kekos_id", parameter.KekosId);
    auto entries = KekosQuery(host, "SQL_KEKOS4", "kekos_id", parameter.KekosId);
    // whole days: the last one counts to its end
    entries->SetParamValue(QStringLiteral("from_date"), parameter.DateFrom.date());
    // With a last day of 31 March the bound passed is 1 April, so an entry made during the 31st
    // falls before it.
    entries->SetParamValue(QStringLiteral("to_next"), parameter.DateTo.date().addDays(1));
    entries->Open();
    auto lines = CreateCardReportDataSet(host, kKekosLineFields);
    FillKekosLines(parameter, *entries, *lines);
    // PrintKekosCard reads these by position: 0 company, 1 department, 2 card, 4 tests. Moving one
    // here means changing the indexes there.
    SetDocDataSets(host, {company, department, card, lines, probes});
    return lines;
}

void PrintKekosCard(TKekosReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = CardPrintContext();
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    const int era = PeriodEra(*context.CurrentPeriod);
    const QString form = KekosTemplate(era);
    flow.LoadTemplate(form);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    report.SetVariable(QStringLiteral("com_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("dep_id"), context.CurrentDepartment->Id);
    report.SetVariable(QStringLiteral("kekos_id"), parameter.KekosId);
    // Has to come before the export's data sets are used below, since this call puts them there.
    const auto lines = FillKekosCardData(parameter, host);
    TfrxDOCExport &doc = host.GetDocExport();
    report.SetDataSet(QStringLiteral("Company"), doc.DataSets[0]);
    report.SetDataSet(QStringLiteral("Department"), doc.DataSets[1]);
    report.SetDataSet(QStringLiteral("Card"), doc.DataSets[2]);
    // KekosComposition reads rows of the card and the tests directly, so both are opened before it
    // is called.
    doc.DataSets[2]->Open();
    doc.DataSets[4]->Open();
    // the form before 2015 prints the card's own values only
    const TMemoryDataSet noTests;
    // An empty set of tests makes KekosComposition fall back to the card's own values, which is
    // how the oldest forms get them.
    const TReportDataSet &tests = era <= 1 ? static_cast<const TReportDataSet &>(noTests) : *doc.DataSets[4];
    report.SetDataSet(QStringLiteral("Composition"), KekosComposition(*doc.DataSets[2], tests));
    host.GetDataSet(1)->SetDataSet(lines);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
