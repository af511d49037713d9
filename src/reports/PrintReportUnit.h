#pragma once

#include "ReportParameterUnit.h"

#include <QString>
#include <functional>

class IReportHost;
class TCommunalReport;

// The print entries: a screen fills a parameter object and calls the entry
// of its report kind; the entry hands it, with the main window's report
// host, to the print routine. The print routines come with their
// printouts, which register them in PrintRoutines(); until then an entry
// tells the user that the printout is not available.

// The main window's report host, set at start-up.
extern IReportHost *PrintReportHost;

template <class P> using TPrintRoutine = std::function<void(P &, IReportHost &)>;

struct TPrintRoutines
{
    TPrintRoutine<TKeoReportParameter> Keo;
    TPrintRoutine<TKeZseieReportParameter> Kezseie;
    TPrintRoutine<TKpoReportParameter> Kpo;
    TPrintRoutine<TKpoReportParameter> KpoTransport;
    TPrintRoutine<TBatteryReportParameter> Battery;
    TPrintRoutine<TKepReportParameter> Kep;
    TPrintRoutine<TFPomReportParameter> Fpom;
    TPrintRoutine<TCarListReportParameter> CarList;
    TPrintRoutine<TDpoReportParameter> Dpo;
    TPrintRoutine<TDpoReportParameter> Dpr;
    TPrintRoutine<TDpuReportParameter> Dpu;
    TPrintRoutine<TZodpReportParameter> Zodp;
    TPrintRoutine<TKekosReportParameter> Kekos;
    TPrintRoutine<TKekosElementDoseReportParameter> KekosDose;
    TPrintRoutine<TOzbReportParameter> Ozb;
    TPrintRoutine<TZKekosReportParameter> ZKekos;
    TPrintRoutine<TZseieReportParameter> CollectedZseie;
    TPrintRoutine<TZZReportParameter> ZZ;
    TPrintRoutine<TZseieReportParameter> ProcessedZseie;
    TPrintRoutine<TZseieReportParameter> Zseie;
    TPrintRoutine<TOplatyReportParameter> Charges;
    TPrintRoutine<TOpakReportParameter> Opak;
    TPrintRoutine<TOpakReportParameter> Opak2016;
    TPrintRoutine<TOsop1ReportParameter> Osop1;
    TPrintRoutine<TOOKReportParameter> OOK;
    TPrintRoutine<TOOKZReportParameter> OOKZ;
    TPrintRoutine<TZKepReportParameter> ZKep;
    TPrintRoutine<TContrahentStatisticsReportParameter> ContrahentStatistics;
    TPrintRoutine<TWasteMovingReportParameter> WasteMoving;
    TPrintRoutine<TCauldronUseReportParameter> CauldronUse;
    TPrintRoutine<TMobileUseReportParameter> MobileUse;
    TPrintRoutine<TInvoiceReportParameter> Invoice;
    TPrintRoutine<TInvoiceReportReportParameter> InvoiceList;
    TPrintRoutine<TPszokReportParameter> Pszok;
    TPrintRoutine<TOOK16ReportParameter> OOK16;
    TPrintRoutine<TOOK16ReportParameter> OOK16Zero; // the zero report of the 2016 form
    TPrintRoutine<TPszok16ReportParameter> Pszok16;
    TPrintRoutine<TOOK16ReportParameter> OOK18;
    TPrintRoutine<TOOK16ReportParameter> BdoOOK;
    TPrintRoutine<TPszok16ReportParameter> Pszok18;
    TPrintRoutine<TSludgeUseReportParameter> SludgeUse;
    TPrintRoutine<TPszokCollectReportParameter> PszokCollect;
    TPrintRoutine<TBdoKpoReportParameter> BdoKpo;
    std::function<void(int, IReportHost &)> BdoWaste; // the id of an annual waste report
    // Whether a communal report is a zero report (the entity's flag).
    std::function<bool(const TCommunalReport &)> IsZeroCommunalReport;
};

TPrintRoutines &PrintRoutines();

// Registers the print routines the program has: the KEO card, the KPO card
// and its transport printout, the environmental fees report and the fee use
// reports. The main window's start calls it.
void InstallPrintRoutines();

// The text shown for a printout whose routine is not there yet.
extern const QString PrintoutNotAvailableText;

void RunKeoReport(TKeoReportParameter &parameter);
void RunKezseieReport(TKeZseieReportParameter &parameter);
void RunKpoReport(TKpoReportParameter &parameter);
void RunKpoTransportReport(TKpoReportParameter &parameter);
void RunBatteryReport(TBatteryReportParameter &parameter);
void RunKepReport(TKepReportParameter &parameter);
void RunFpomReport(TFPomReportParameter &parameter);
void RunCarListReport(TCarListReportParameter &parameter);
void RunDpoReport(TDpoReportParameter &parameter);
void RunDprReport(TDpoReportParameter &parameter);
void RunDpuReport(TDpuReportParameter &parameter);
void RunZodpReport(TZodpReportParameter &parameter);
void RunKekosReport(TKekosReportParameter &parameter);
void RunKekosDoseReport(TKekosElementDoseReportParameter &parameter);
void RunOzbReport(TOzbReportParameter &parameter);
void RunZKekosReport(TZKekosReportParameter &parameter);
void RunCollectedZseieReport(TZseieReportParameter &parameter);
void RunZZReport(TZZReportParameter &parameter);
void RunProcessedZseieReport(TZseieReportParameter &parameter);
void RunZseieReport(TZseieReportParameter &parameter);
void RunChargesReport(TOplatyReportParameter &parameter);
void RunOpakReport(TOpakReportParameter &parameter);
void RunOpak2016Report(TOpakReportParameter &parameter);
void RunOsop1Report(TOsop1ReportParameter &parameter);
void RunOOKReport(TOOKReportParameter &parameter);
void RunOOKZReport(TOOKZReportParameter &parameter);
void RunZKepReport(TZKepReportParameter &parameter);
void RunContrahentStatisticsReport(TContrahentStatisticsReportParameter &parameter);
void RunWasteMovingReport(TWasteMovingReportParameter &parameter);
void RunCauldronUseReport(TCauldronUseReportParameter &parameter);
void RunMobileUseReport(TMobileUseReportParameter &parameter);
void RunInvoiceReport(TInvoiceReportParameter &parameter);
void RunInvoiceListReport(TInvoiceReportReportParameter &parameter);
void RunPszokReport(TPszokReportParameter &parameter);
void RunOOK16Report(TOOK16ReportParameter &parameter);
void RunPszok16Report(TPszok16ReportParameter &parameter);
void RunOOK18Report(TOOK16ReportParameter &parameter);
void RunBdoOOKReport(TOOK16ReportParameter &parameter);
void RunPszok18Report(TPszok16ReportParameter &parameter);
void RunSludgeUseReport(TSludgeUseReportParameter &parameter);
void RunPszokCollectReport(TPszokCollectReportParameter &parameter);
void RunBdoKpoReport(TBdoKpoReportParameter &parameter);
void RunBdoWasteReport(int reportId);
