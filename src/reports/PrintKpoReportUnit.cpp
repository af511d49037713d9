/*
 * Prints the selected KPO cards into one report, card after card, and ends in a PDF or a preview.
 * PrintKpoCards and PrintKpoTransportCards branch on the era of the current period: from era 2
 * both hand over to PrintKpoCardsFromDataSets, and earlier eras use their own templates. The paths
 * share one order: collect the cards, load the template, then for each card bind data and
 * variables, settle the visible pages and prepare. OutputKpoCards closes the run. A second report
 * serves to measure whether a card fits the small layout.
 */
#include "PrintKpoReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "KpoCardDataSetsUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

namespace {

// The selected cards of the parameter; the DOC export forgets the data of an
// earlier printout.
std::vector<TKpoPtr> SelectedKpos(const TKpoReportParameter &parameter, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    std::vector<TKpoPtr> cards;
    for (const TKpoPtr &card : parameter.Kpos) {
        // Null entries and unselected cards are skipped, so the result can be empty and callers
        // must cope with that.
        if (card && card->Selected)
            cards.push_back(card);
    }
    return cards;
}

// Throws when the company, department or period is not selected, so code after this call may use
// all three without a test.
int CurrentEra()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentDepartment || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy, oddziału lub okresu."));
    return PeriodEra(*context.CurrentPeriod);
}

// Two copies of a card: the forms print a card once for each row.
std::shared_ptr<TMemoryDataSet> KpoCopies()
{
    // The set does not depend on a card, so callers build it once and bind it again for each card.
    auto copies = std::make_shared<TMemoryDataSet>();
    copies->AddField(QStringLiteral("copy"), TReportFieldType::Integer);
    copies->AppendRow({1});
    copies->AppendRow({2});
    return copies;
}

// The set is opened just for the count and left closed again, so it must not be called on a set
// someone is reading.
bool HasRows(TReportDataSet &dataSet)
{
    dataSet.Open();
    const bool rows = dataSet.RecordCount() > 0;
    dataSet.Close();
    return rows;
}

// Shows the pages of the layout the "KpoPrintType" option asks for and
// answers "show_single": on print type 2 the measuring report, showing only
// its size test page, tells whether two copies fit one page. The equipment
// page prints only when the card has equipment lists.
int ChooseKpoLayout(TReport &output, TReport &measure, bool hasEquipment)
{
    // The reports are reused for the next card, so pages shown for the last one must be hidden
    // first. The loop relies on kpoSizeTestPage being the lowest page number and kpoBigPrint the
    // highest.
    for (int page = kpoSizeTestPage; page <= kpoBigPrint; ++page) {
        output.SetPageVisible(page, false);
        measure.SetPageVisible(page, page == kpoSizeTestPage);
    }
    // Becomes 1 only for print type 1. When type 2 falls back to one copy per page, the same pages
    // are shown but the answer stays 0.
    int showSingle = 0;
    bool onePerPage = false;
    switch (Settings().KpoPrintType) {
    case 1:
        onePerPage = true;
        showSingle = 1;
        break;
    case 2:
        // Passing true discards the pages measured for the card before, so the count concerns this
        // card alone: 1 page selects the two-on-one layout, 2 pages select one copy per page.
        measure.PrepareReport(true);
        if (measure.Prepared().PageCount() == 1)
            output.SetPageVisible(kpoSmallPrintTwoOnOne, true);
        else
            onePerPage = true;
        break;
    default:
        output.SetPageVisible(kpoBigPrint, true);
        break;
    }
    if (onePerPage) {
        output.SetPageVisible(kpoSmallPrintOneOnOneKpoPage, true);
        output.SetPageVisible(kpoSmallPrintOneOnOneZseiePage, hasEquipment);
    }
    return showSingle;
}

// The output: a PDF of the prepared pages, the preview of one card prepared
// again, or of the cards prepared one after another.
void OutputKpoCards(TReportFlow &flow, const TKpoReportParameter &parameter, const std::vector<TKpoPtr> &cards)
{
    QStringList numbers;
    for (const TKpoPtr &card : cards)
        numbers << card->number.text();
    flow.Report().ExportName = DocumentExportName(QStringLiteral("kpo"), numbers);
    // With no cards a PDF is not written, but a preview still opens. The second argument is false
    // just for the preview of a single card, which is prepared again; three cards or a PDF keep
    // the pages already gathered. Finish runs in both cases.
    if (!cards.empty() || parameter.PdfFileName.isEmpty())
        flow.Output(parameter.PdfFileName, cards.size() != 1 || !parameter.PdfFileName.isEmpty());
    flow.Finish();
}

QString Flag(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

QString KpoFormOfCard(const TKpo &card)
{
    // A card stored without a date of issue was issued on its date, as its
    // editor shows it.
    const bool issued = card.signature_date.isValid() && card.signature_date.date().year() > 1900;
    // The issue date counts only with the setting on and a year after 1900; a value such as 30
    // December 1899 falls back to the card's date.
    const QDateTime reference = Settings().KpoPrintSignatureDate && issued ? card.signature_date : card.date;
    // The first day of the newer form is included: 30 April 2019 gives "kpo_15", 1 May 2019 gives
    // "kpo_19".
    return reference.date() >= QDate(2019, 5, 1) ? QStringLiteral("kpo_19") : QStringLiteral("kpo_15");
}

void PrintKpoCardsFromDataSets(TKpoReportParameter &parameter, IReportHost &host)
{
    // Called for its exception alone, since the form here follows the card's date and not the era.
    CurrentEra();
    const std::vector<TKpoPtr> cards = SelectedKpos(parameter, host);
    // every card prints on the form of the first, as stored: the lists
    // refuse to print cards of both forms together
    QString form = QStringLiteral("kpo_19");
    if (!cards.empty()) {
        // The first card is read anew into a separate object, so the caller's list object stays
        // untouched. An Id of 0 after the read means there is no stored card, and the listed one
        // decides instead.
        auto first = std::make_shared<TKpo>();
        first->Id = cards.front()->Id;
        DataDao()->GetKpo(first);
        form = KpoFormOfCard(first->Id ? *first : *cards.front());
    }
    TReportFlow flow(host);
    TReport &output = flow.Report();
    flow.LoadTemplate(form, true);
    // Measuring needs its own report with the same template: preparing the size test in the output
    // would throw away the pages of earlier cards.
    std::unique_ptr<TReport> measure = host.CreateReport();
    LoadReportTemplate(*measure, form, true);
    // A single card has a DOC form of its own; any other number of cards uses "multi".
    flow.SetDocTemplate(cards.size() == 1 ? form + QStringLiteral(".rtf") : QStringLiteral("multi"));
    const TKpoCardDataSets sets = CreateKpoCardDataSets(host);
    const auto copies = KpoCopies();
    const TSettings &settings = Settings();
    for (size_t n = 0; n < cards.size(); ++n) {
        // The sets are created once and refilled here for each card, so a card must be fully
        // prepared before the next turn of the loop.
        const TKpoPreparedCard prepared = PrepareKpoCardDataSets(cards[n]->Id, sets, host);
        host.GetDataSet(1)->SetDataSet(sets.main);
        host.GetDataSet(2)->SetDataSet(sets.carriers);
        host.GetDataSet(3)->SetDataSet(sets.transfers);
        const TWasteCode *code = prepared.card->wastecode.get();
        // Both reports get the same data and variables, or the measured page count would not hold
        // for the output.
        for (TReport *report : {&output, measure.get()}) {
            report->SetDataSet(QStringLiteral("Copies"), copies);
            report->SetDataSet(QStringLiteral("SQL_KPO6"), prepared.zseieGiven);
            report->SetDataSet(QStringLiteral("SQL_KPO7"), prepared.zseieCollected);
            FillStandardReportVariables(*report);
            report->SetVariable(QStringLiteral("print_notes"), settings.PrintNotes);
            report->SetVariable(QStringLiteral("print_dep_name"), settings.KpoPrintDepName);
            report->SetVariable(QStringLiteral("kpo_id"), prepared.card->Id);
            report->SetVariable(QStringLiteral("high_precision"), Flag(settings.KpoHighPrecision));
            // The option is overridden for infectious waste: with KpoHideDpu on, an infectious
            // code still gives "0". A card without a waste code counts as not infectious.
            report->SetVariable(QStringLiteral("hide_dpu"), Flag(settings.KpoHideDpu && !(code && code->infectious)));
            report->SetVariable(QStringLiteral("show_single"), 0);
        }
        const bool equipment = HasRows(*prepared.zseieGiven) || HasRows(*prepared.zseieCollected);
        const int showSingle = ChooseKpoLayout(output, *measure, equipment);
        // The layout is known only after measuring, so this replaces the 0 set in the loop above
        // and must come before PrepareReport.
        output.SetVariable(QStringLiteral("show_single"), showSingle);
        // True for the first card starts a new set of pages; later cards are added behind it.
        output.PrepareReport(n == 0);
    }
    OutputKpoCards(flow, parameter, cards);
}

void PrintKpoCards(TKpoReportParameter &parameter, IReportHost &host)
{
    const int era = CurrentEra();
    // The hand-over comes before cards are collected or a report is created, since the called
    // function does both itself.
    if (era >= 2) {
        PrintKpoCardsFromDataSets(parameter, host);
        return;
    }
    const std::vector<TKpoPtr> cards = SelectedKpos(parameter, host);
    const QString form = era == 0 ? QStringLiteral("kpo") : QStringLiteral("kpo_11");
    TReportFlow flow(host);
    TReport &output = flow.Report();
    flow.LoadTemplate(form, true);
    std::unique_ptr<TReport> measure = host.CreateReport();
    // For era 0 the measuring report stays without a template, and the IsLoaded test in the loop
    // then skips it.
    if (era == 1)
        LoadReportTemplate(*measure, form, true);
    flow.SetDocTemplate(cards.size() == 1 ? form + QStringLiteral(".rtf") : QStringLiteral("multi"));
    const auto copies = KpoCopies();
    for (size_t n = 0; n < cards.size(); ++n) {
        const TKpoOldCardData data = PrepareKpoOldCardData(cards[n]->Id, host);
        // The DOC queries describe one card, so they are prepared only when a single card is
        // printed.
        if (cards.size() == 1)
            PrepareKpoDocQueries(data, host);
        for (TReport *report : {&output, measure.get()}) {
            if (!report->IsLoaded())
                continue;
            report->SetDataSet(QStringLiteral("Card"), data.cardSet);
            report->SetDataSet(QStringLiteral("Carriers"), data.carriers);
            report->SetDataSet(QStringLiteral("Transfers"), data.transfers);
            report->SetDataSet(QStringLiteral("SQL_KPO6"), data.zseieGiven);
            report->SetDataSet(QStringLiteral("SQL_KPO7"), data.zseieCollected);
            report->SetDataSet(QStringLiteral("Copies"), copies);
            FillStandardReportVariables(*report);
            report->SetVariable(QStringLiteral("kpo_id"), data.card->Id);
            report->SetVariable(QStringLiteral("show_phone"), Settings().KpoPhone ? -1 : 0);
            report->SetVariable(QStringLiteral("show_single"), 0);
        }
        // Only the era 1 form has the pages ChooseKpoLayout switches; for era 0 the template's own
        // pages stay as they are and show_single remains 0.
        if (era == 1) {
            const bool equipment = HasRows(*data.zseieGiven) || HasRows(*data.zseieCollected);
            output.SetVariable(QStringLiteral("show_single"), ChooseKpoLayout(output, *measure, equipment));
        }
        output.PrepareReport(n == 0);
    }
    OutputKpoCards(flow, parameter, cards);
}

void PrintKpoTransportCards(TKpoReportParameter &parameter, IReportHost &host)
{
    if (CurrentEra() >= 2) {
        PrintKpoCardsFromDataSets(parameter, host);
        return;
    }
    // the pages of "kpo_transport": one copy, two copies on a page, landscape
    enum { singlePage, doublePage, bigPage };
    const std::vector<TKpoPtr> cards = SelectedKpos(parameter, host);
    TReportFlow flow(host);
    TReport &output = flow.Report();
    flow.LoadTemplate(QStringLiteral("kpo_transport"), true);
    flow.SetDocTemplate(cards.size() == 1 ? QStringLiteral("kpo_transport.rtf") : QStringLiteral("multi"));
    const int printType = Settings().KpoPrintType;
    // Exactly one page is shown: type 1 gives singlePage, 2 gives doublePage, the rest bigPage.
    // Nothing depends on the card or is measured, so this is done once before the loop.
    const int shown = printType == 1 ? singlePage : printType == 2 ? doublePage : bigPage;
    for (int page = singlePage; page <= bigPage; ++page)
        output.SetPageVisible(page, page == shown);
    const auto copies = KpoCopies();
    for (size_t n = 0; n < cards.size(); ++n) {
        const TKpoOldCardData data = PrepareKpoTransportData(cards[n]->Id, host);
        if (cards.size() == 1)
            PrepareKpoDocQueries(data, host);
        output.SetDataSet(QStringLiteral("Card"), data.cardSet);
        // The carriers set is bound as "Parties" here, unlike the "Carriers" of PrintKpoCards,
        // because names must match the template in use.
        output.SetDataSet(QStringLiteral("Parties"), data.carriers);
        output.SetDataSet(QStringLiteral("Transfers"), data.transfers);
        output.SetDataSet(QStringLiteral("Copies"), copies);
        FillStandardReportVariables(output);
        output.SetVariable(QStringLiteral("kpo_id"), data.card->Id);
        output.SetVariable(QStringLiteral("show_phone"), Settings().KpoPhone ? -1 : 0);
        // The company pointer needs no test, since CurrentEra has already thrown if none is
        // selected.
        output.SetVariable(QStringLiteral("company_id"), WorkingContext().CurrentCompany->Id);
        output.PrepareReport(n == 0);
    }
    OutputKpoCards(flow, parameter, cards);
}
