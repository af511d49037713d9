/*
 * Prints the DPO and DPR confirmations through one shared routine, in which a flag picks the
 * template, the queries, the captions and the export name. The version of the document picks a row
 * of the form table, and the order of the queries in that row decides the data set names in the
 * report. The list of copies is built apart from the printing, from plain values, and goes out
 * twice: once for the printed pages and once for the DOC export.
 */
#include "PrintDpoReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// Each query list follows the order of kDpoQuerySetNames. A list may be shorter than that array
// but must not be longer, as PrintDpoOrDpr uses the same index for both.
struct TDpoPrintForm
{
    const char *dpoTemplate;
    const char *dprTemplate;
    QStringList dpoQueries;
    QStringList dprQueries;
};

// The table is static, so the reference handed out stays valid after the call.
const TDpoPrintForm &DpoPrintForm(int version)
{
    // The DPR shares the head (with the "recycling" flag) and the summary queries of the DPO. The forms
    // before 2018 keep their masses in kg and print them in Mg: their queries convert.
    static const TDpoPrintForm forms[] = {
        {"dpo", "dpr", {"SQL_DPO1", "SQL_DPO2", "SQL_DPO3_KG"}, {"SQL_DPO1", "SQL_DPR2", "SQL_DPO3_KG"}},
        {"dpo_15_pack",
         "dpr_15_pack",
         {"SQL_DPO1_2015", "SQL_DPO2_2015", "SQL_DPO3_KG", "SQL_DPO4_2015"},
         {"SQL_DPO1_2015", "SQL_DPR2_2015", "SQL_DPO3_KG", "SQL_DPR4_2015"}},
        {"dpo_15_prod",
         "dpr_15_prod",
         {"SQL_DPO_PROD_1_2015", "SQL_DPO_PROD_2_2015"},
         {"SQL_DPO_PROD_1_2015", "SQL_DPR_PROD_2_2015"}},
        {"dpo_18",
         "dpr_18",
         {"SQL_DPO1_2018", "SQL_DPO2_2018", "SQL_DPO3"},
         {"SQL_DPO1_2018", "SQL_DPO2_2018", "SQL_DPO3"}},
    };
    // The version is used directly as the index, so these bounds must change together with the
    // number of rows. An unknown version stops here, before PrintDpoOrDpr touches the DOC export
    // or loads a template.
    if (version < 0 || version > 3)
        throw EAppError(QStringLiteral("Nieznana wersja dokumentu DPO/DPR."));
    return forms[version];
}

// The names of the report's data sets, in the order of the queries.
const char *const kDpoQuerySetNames[] = {"Head", "Lines", "Summary", "MultiMaterial"};

void PrintDpoOrDpr(TDpoReportParameter &parameter, IReportHost &host, bool dpr)
{
    // A missing document must be refused before the next statement takes a reference to it.
    if (!parameter.Dpo)
        throw EAppError(QStringLiteral("Nie wybrano dokumentu do wydrukowania."));
    const TDpo &dpo = *parameter.Dpo;
    const TDpoPrintForm &form = DpoPrintForm(dpo.document_version);
    const QString name = QLatin1String(dpr ? form.dprTemplate : form.dpoTemplate);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(name);
    flow.SetDocTemplate(name + QStringLiteral(".rtf"));

    const TWorkingContext &context = WorkingContext();
    // Without a current period the year is 0, which DpoFirstCopyTwice answers with false, so copy
    // "A" then prints once.
    const int year = context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0;
    const QList<TDpoCopy> copies = DpoCopies(dpo.document_version, dpr, dpo.communal);
    const TCardReportField copyFields[] = {{"kod", TReportFieldType::String, 10},
                                           {"dla", TReportFieldType::String, 150}};
    // Two sets are needed because the printed pages may repeat copy "A" while the DOC export lists
    // each copy once. For version 1 with a regional installation in 2017 the printout gets A, A,
    // B, C and the export A, B, C.
    auto docCopies = CreateCardReportDataSet(host, copyFields);
    auto printedCopies = CreateCardReportDataSet(host, copyFields);
    for (const TDpoCopy &copy : copies) {
        docCopies->AppendRow({copy.letter, copy.caption});
        printedCopies->AppendRow({copy.letter, copy.caption});
        if (copy.letter == QLatin1String("A") && DpoFirstCopyTwice(dpo.document_version, bool(dpo.ripok), year))
            printedCopies->AppendRow({copy.letter, copy.caption});
    }
    report.SetDataSet(QStringLiteral("Copies"), printedCopies);

    report.SetVariable(QStringLiteral("dpo_id"), dpo.Id);
    // The setting reaches the template as the text "-1" or "0", not as a Boolean.
    report.SetVariable(QStringLiteral("high_precision"),
                       Settings().DpoHighPrecision ? QStringLiteral("-1") : QStringLiteral("0"));
    FillStandardReportVariables(report);

    // All queries of the form get the same two values. For version 3 the DPO and DPR query lists
    // are equal, so "recycling" is the only thing that tells these queries which of the two is
    // printed.
    const QVariantMap values{{QStringLiteral("dpo_id"), dpo.Id}, {QStringLiteral("recycling"), dpr ? 1 : 0}};
    const QStringList &queries = dpr ? form.dprQueries : form.dpoQueries;
    // The export gets the copies first and then the queries in their listed order, so a new query
    // belongs at the end of its list to keep the earlier positions.
    std::vector<std::shared_ptr<TReportDataSet>> docSets{docCopies};
    for (int i = 0; i < queries.size(); ++i) {
        auto query = BoundResourceQuery(host, queries[i], values);
        // The index pairs a query with its name. The "dpo_15_prod" form has two queries and so
        // fills just "Head" and "Lines"; "dpo_15_pack" has four and reaches "MultiMaterial".
        report.SetDataSet(QLatin1String(kDpoQuerySetNames[i]), query);
        docSets.push_back(query);
    }
    host.GetDocExport().DataSets = docSets;
    report.ExportName = dpr ? DocumentExportName(QStringLiteral("dpr"), {dpo.dpr_number.text()})
                            : DocumentExportName(QStringLiteral("dpo"), {dpo.dpo_number.text()});
    flow.Output(QString(), false);
    flow.Finish();
}

} // namespace

// Builds the captions first and gives out the letters afterwards by position, so the order within
// each caption list is part of the printed form.
QList<TDpoCopy> DpoCopies(int version, bool dpr, bool communal)
{
    const QString forWho = QStringLiteral("przeznaczony dla ");
    const QString handing =
        dpr ? QStringLiteral("przekazującego odpad do recyklingu") : QStringLiteral("przekazującego odpad do odzysku");
    const QString inspector = QStringLiteral("wojewódzkiego inspektora ochrony środowiska");
    const QString introducer =
        QStringLiteral("wprowadzającego produkty w opakowaniach lub organizacji odzysku opakowań");
    const QString marshal = QStringLiteral("marszałka województwa");
    const QString processor = dpr ? QStringLiteral("prowadzącego recykling")
                                  : QStringLiteral("prowadzącego inne niż recykling procesy odzysku");
    QStringList captions;
    switch (version) {
    case 0: // the old form's own spelling, kept as printed
        captions = {forWho + (dpr ? QStringLiteral("przekazującgo odpad do recyklingu")
                                  : QStringLiteral("przekazującgo odpad do odzysku")),
                    forWho + (dpr ? QStringLiteral("prowadzącego recykling") : QStringLiteral("prowadzącego odzysk")),
                    forWho + inspector};
        break;
    case 1:
        captions = {forWho + introducer, forWho + processor, forWho + marshal};
        break;
    case 2:
        captions = {forWho + handing,
                    forWho + (dpr ? QStringLiteral("prowadzącego recykling") : QStringLiteral("prowadzącego odzysk")),
                    forWho + inspector};
        break;
    // Version 3 lands here, and so would an unknown version; for printing, DpoPrintForm has
    // refused those already.
    default: {
        const QString copyFor = QStringLiteral("egzemplarz ") + forWho;
        captions = {copyFor + QStringLiteral("wprowadzającego produkty w opakowaniach, organizacji odzysku opakowań "
                                             "lub organizacji samorządu gospodarczego"),
                    copyFor + processor, copyFor + marshal};
        // This caption must stay last: at index 3 it becomes copy "D", and the three before it
        // keep their letters whether it is there or not.
        if (communal)
            captions << copyFor + QStringLiteral("podmiotu, o którym mowa w art. 23 ust. 5 ustawy z dnia 13 czerwca "
                                                 "2013 r. o gospodarce opakowaniami i odpadami opakowaniowymi");
    }
    }
    QList<TDpoCopy> copies;
    // The letter is 'A' plus the index, so 0 gives "A" and 2 gives "C". A caption put in front
    // would shift the others and also change whose copy PrintDpoOrDpr doubles, as it looks for the
    // letter "A".
    for (int i = 0; i < captions.size(); ++i)
        copies.append({QString(QLatin1Char(char('A' + i))), captions[i]});
    return copies;
}

bool DpoFirstCopyTwice(int version, bool hasRegionalInstallation, int periodYear)
{
    // All three conditions must hold: version 1 with an installation gives true for 2017 and false
    // for 2016.
    return version == 1 && hasRegionalInstallation && periodYear > 2016;
}

void PrintDpoDocument(TDpoReportParameter &parameter, IReportHost &host)
{
    PrintDpoOrDpr(parameter, host, false);
}

void PrintDprDocument(TDpoReportParameter &parameter, IReportHost &host)
{
    PrintDpoOrDpr(parameter, host, true);
}
