/*
 * Prints the OS-OP1 packaging report and builds its data: the statement rows and totals, the
 * recovery table by method, and the company and preparer texts. PrintOsop1Form drives it all: it
 * checks the context, picks the template by year, has the DAO fill the statement, splits that into
 * two data sets and queries the method table. Numbers become texts on the way, so a cell can be
 * left blank instead of showing 0. The preview's variables must be set before the DOC form's head
 * row is built, because that row is read back from them.
 */
#include "PrintOsop1ReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ServicesDao.h"

#include <QLocale>

namespace {

// The platform's plain number text: up to 15 significant digits.
QString Osop1Number(double value)
{
    // The shared locale stays unchanged and the option goes on a copy. Polish rules give a decimal
    // comma, and without grouping 1234.5 prints as "1234,5".
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale plain = polish;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

// The masses of one query of table 2 added to the line.
void AddOsop1MethodMasses(IReportHost &host, const QString &resource, const QVariantMap &values, TOsop1MethodRow &row)
{
    // Masses are added and not assigned, so several queries can build up one line. A query without
    // rows leaves the line as it was, and a null mass counts as 0.
    const auto query = BoundResourceQuery(host, resource, values);
    if (query->RecordCount() == 0)
        return;
    query->First();
    for (std::size_t i = 0; i < row.masses.size(); ++i)
        row.masses[i] += query->FieldValue(QStringLiteral("mass%1").arg(i)).toDouble();
}

} // namespace

// Nine lines in print order, eight of them read by two queries each. The metals subtotal and the
// grand total are queried under their own type numbers, not summed from the lines above, so a
// change to one line's query values does not carry over to them.
std::vector<TOsop1MethodRow> BuildOsop1MethodRows(IReportHost &host, int company, int period)
{
    const QVariantMap values{{QStringLiteral("company_id"), company}, {QStringLiteral("period_id"), period}};
    // Packaging types: 0 glass, 1 plastics, 2 paper, 3 aluminium, 4 steel,
    // 5 wood; 34 the metals, 100 all.
    const auto ofType = [&](const char *label, int type) {
        TOsop1MethodRow row{QString::fromUtf8(label)};
        // The type goes into a copy, so the company and period values stay the same for the next
        // line.
        QVariantMap typed = values;
        typed.insert(QStringLiteral("packaging_type"), type);
        // Both queries add to the same row: a mass1 of 10 from the first and 5 from the second
        // prints as 15.
        AddOsop1MethodMasses(host, QStringLiteral("SQL_OSOP1_TABB_1"), typed, row);
        AddOsop1MethodMasses(host, QStringLiteral("SQL_OSOP1_TABB_2"), typed, row);
        return row;
    };
    // The order here is the order on the form, and the leading spaces indent the lines that belong
    // under the metals heading. That heading runs no query and keeps its zero masses, which the
    // print routine blanks.
    return {ofType("Opakowania ze szkła gospodarczego, poza ampułkami", 0),
            ofType("Opakowania z tworzyw sztucznych", 1),
            ofType("Opakowania z papieru i tektury", 2),
            TOsop1MethodRow{QStringLiteral("Opakowania z metali:"), true},
            ofType("   opakowania z aluminium", 3),
            ofType("   opakowania ze stali, w tym blachy stalowej", 4),
            ofType("   razem", 34),
            ofType("Opakowania z drewna", 5),
            ofType("Razem", 100)};
}

QString Osop1PreparerText(const QString &name, const QString &surname, const QString &phone, const QString &email)
{
    QStringList parts;
    // The outer trim removes the joining space when only the name or only the surname is filled.
    // With both blank the text is empty and the loop below drops it.
    const QString person = (name.trimmed() + QLatin1Char(' ') + surname.trimmed()).trimmed();
    for (const QString &part : {person, phone.trimmed(), email.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

QString PackagingMarshalVoivodship(const TCompany &company)
{
    // The voivodship pointer may be null, and then the form gets an empty text.
    return company.voivodship ? VoivodshipGenitiveName(company.voivodship->Id) : QString();
}

// The company and period of the context are dereferenced without a check, so the caller must make
// sure that both are set, as PrintOsop1Form does.
void SetPackagingFormVariables(TReport &report, const TWorkingContext &context)
{
    const TCompany &company = *context.CurrentCompany;
    report.SetVariable(QStringLiteral("company_id"), company.Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("um"), PackagingMarshalVoivodship(company));
    report.SetVariable(QStringLiteral("period_name"), context.CurrentPeriod->period_name.text());
    report.SetVariable(QStringLiteral("company_name"), company.longname.text());
    // The slash is written only with a flat number: street "Polna", house 5, flat 3 gives "Polna
    // 5/3, " and then the postal code and city; without a flat it is "Polna 5, ".
    report.SetVariable(QStringLiteral("company_address"),
                       company.street.text() + QLatin1Char(' ') + company.house_nr.text() +
                           (company.flat_nr.text().isEmpty() ? QString() : QLatin1Char('/') + company.flat_nr.text()) +
                           QStringLiteral(", ") + company.postal_code.text() + QLatin1Char(' ') + company.city.text());
    report.SetVariable(QStringLiteral("nip"), company.nip.text());
    report.SetVariable(QStringLiteral("regon"), company.regon.text());
}

QString Osop1ReportTemplate(int year)
{
    // The name serves both the preview template and, with ".rtf" added, the DOC template, so a new
    // form needs both under one name.
    return year > 2013 ? QStringLiteral("osop1_2014") : QStringLiteral("osop1");
}

void BuildOsop1DataSets(const TPackOsop1ElementList &statement, TMemoryDataSet &rows, TMemoryDataSet &totals)
{
    // Fields are declared before the empty check, so both sets have their columns even when no row
    // follows. AppendRow takes its values by position, so the field lists and the value lists
    // below must change together.
    rows.AddField(QStringLiteral("name"), TReportFieldType::String, 100);
    for (const char *field : {"mass", "mass_multi", "mass_to_rec", "mass_rec", "mass_rec_all", "per_rec", "per_to_rec",
                              "charge", "surplus"})
        rows.AddField(QLatin1String(field), TReportFieldType::String, 20);
    rows.AddField(QStringLiteral("lp"), TReportFieldType::Integer); // the line number of the DOC form
    for (const char *field : {"mass_to_rec", "mass_rec", "mass_rec_all", "per_rec", "per_to_rec", "per_rec_2",
                              "per_to_rec_2", "charge", "charge_2", "charge_all", "surplus"})
        totals.AddField(QLatin1String(field), TReportFieldType::String, 20);
    // Returning here also protects the call of back() further down, which needs at least one
    // element.
    if (statement.empty())
        return;
    // Without the year's rates the required levels, fees and surplus are left
    // blank: a 0 there would read as nothing due.
    const auto rated = [](const TPackOsop1Element &e, double value) {
        return e.rateMissing ? QString() : Osop1Number(value);
    };
    // The last element is the total and is left for the second set: seven elements give six rows
    // numbered 1 to 6. Writing the bound as i + 1 avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < statement.size(); ++i) {
        const TPackOsop1Element &e = *statement[i];
        rows.AppendRow({e.name, Osop1Number(e.mass), Osop1Number(e.massW), Osop1Number(e.massR),
                        Osop1Number(e.recoveryMass), Osop1Number(e.recoveryMass + e.massSur), Osop1Number(e.level),
                        rated(e, e.toRecycle), rated(e, e.feeDue), rated(e, e.surplus), int(i) + 1});
    }
    // A statement of a single element gives no kind rows, only this totals row.
    const TPackOsop1Element &t = *statement.back();
    totals.AppendRow({Osop1Number(t.massR), Osop1Number(t.recoveryMass), Osop1Number(t.recoveryMass + t.massSur),
                      Osop1Number(t.level), rated(t, t.toRecycle), Osop1Number(t.level2), rated(t, t.toRecycle2),
                      rated(t, t.feeDue), rated(t, t.feeDue2), rated(t, t.totalFee), rated(t, t.surplus)});
}

void PrintOsop1Form(TOsop1ReportParameter &, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    // Checked before anything is loaded, since the code below and SetPackagingFormVariables
    // dereference both pointers.
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    const int year = PeriodYear(*context.CurrentPeriod);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(Osop1ReportTemplate(year));
    flow.SetDocTemplate(Osop1ReportTemplate(year) + QStringLiteral(".rtf"));
    TPackOsop1ElementList statement;
    ConnectedDao().GetPackOsop1Elements(context.CurrentCompany->Id, context.CurrentPeriod, statement);
    auto rows = host.CreateClientDataSet();
    auto totals = host.CreateClientDataSet();
    BuildOsop1DataSets(statement, *rows, *totals);
    report.SetDataSet(QStringLiteral("frxDBDataset1"), rows);
    report.SetDataSet(QStringLiteral("frxDBDataset2"), totals);
    const int company = context.CurrentCompany->Id;
    const int period = context.CurrentPeriod->Id;
    auto methods = host.CreateClientDataSet();
    // The masses are text fields so that a heading line can show blanks where a numeric field
    // would hold a number.
    methods->AddField(QStringLiteral("label"), TReportFieldType::String, 100);
    for (int i = 0; i < 8; ++i)
        methods->AddField(QStringLiteral("mass%1").arg(i), TReportFieldType::String, 20);
    for (const TOsop1MethodRow &row : BuildOsop1MethodRows(host, company, period)) {
        QVariantList values{row.label};
        // A heading still gets eight empty texts, which keeps its row at nine values like the
        // others.
        for (double mass : row.masses)
            values << (row.heading ? QString() : Osop1Number(mass));
        methods->AppendRow(values);
    }
    report.SetDataSet(QStringLiteral("Methods"), methods);
    // The settings of the supplied database keep no person: the department's
    // report person prepares the report.
    const QVariantMap ids{
        {QStringLiteral("company_id"), company},
        {QStringLiteral("period_id"), period},
        {QStringLiteral("department_id"), context.CurrentDepartment ? context.CurrentDepartment->Id : 0}};
    const auto header = BoundResourceQuery(host, QStringLiteral("SQL_OSOP1_HEADER"), ids);
    QString preparer;
    // Without a header row the preparer stays empty and the report is printed all the same.
    if (header->RecordCount() > 0) {
        header->First();
        const auto field = [&](const char *name) { return header->FieldValue(QLatin1String(name)).toString(); };
        preparer = Osop1PreparerText(field("report_name"), field("report_surname"), field("report_phone"),
                                     field("report_email"));
    }
    // This and the preparer variable have to be set before the head row below, which copies their
    // values out of the report.
    SetPackagingFormVariables(report, context);
    report.SetVariable(QStringLiteral("preparer"), preparer);
    FillStandardReportVariables(report);
    // The DOC form: the head in one row, the kinds, the totals and table 2
    // as the preview prints them.
    auto head = host.CreateClientDataSet();
    QVariantList values;
    // Field and value are added in the same pass, so the row's values always match the order of
    // its fields.
    for (const char *name : {"um", "period_name", "company_name", "company_address", "nip", "regon", "preparer"}) {
        head->AddField(QLatin1String(name), TReportFieldType::String, 250);
        values << report.Variable(QLatin1String(name)).toString();
    }
    head->AppendRow(values);
    // The sets are passed without names, so their order in this list is what tells them apart.
    SetDocDataSets(host, {head, rows, totals, methods});
    flow.Output(QString(), false);
    flow.Finish();
}
