/*
 * Sends a print request from a Run entry to the routine held in a shared table of std::function
 * slots. InstallPrintRoutines fills the table, and an entry looks its slot up at call time, so a
 * routine assigned later takes effect at the next request. Call does the common work: it tells the
 * user when the slot is empty, otherwise it passes on the caller's parameter with the host behind
 * PrintReportHost. Table and host must both be set before a print can succeed. RunOOK16Report
 * chooses between two slots, and RunBdoWasteReport does its own check because its routine takes an
 * id.
 */
#include "PrintReportUnit.h"

#include "AppErrors.h"
#include "BeansCommunal.h"
#include "PrintBatteryReportUnit.h"
#include "PrintBdoKpoReportUnit.h"
#include "PrintBdoWasteReportUnit.h"
#include "PrintCarListReportUnit.h"
#include "PrintCommunalCardReportUnit.h"
#include "PrintCommunalReportUnit.h"
#include "PrintDpoReportUnit.h"
#include "PrintDpuReportUnit.h"
#include "PrintFeeUseReportUnit.h"
#include "PrintFpomReportUnit.h"
#include "PrintInvoiceReportUnit.h"
#include "PrintKekosDoseReportUnit.h"
#include "PrintKekosReportUnit.h"
#include "PrintKeoReportUnit.h"
#include "PrintKepReportUnit.h"
#include "PrintKezseieReportUnit.h"
#include "PrintKpoReportUnit.h"
#include "PrintOpak2016ReportUnit.h"
#include "PrintOpakReportUnit.h"
#include "PrintOplatyReportUnit.h"
#include "PrintOsop1ReportUnit.h"
#include "PrintOzbReportUnit.h"
#include "PrintPszokCollectUnit.h"
#include "PrintWasteMovingReportUnit.h"
#include "PrintZKekosReportUnit.h"
#include "PrintZkepReportUnit.h"
#include "PrintZodpReportUnit.h"
#include "PrintZseieReportUnit.h"
#include "PrintZzReportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

// Borrowed, not owned: nothing here deletes it, and the object has to outlive a running print.
// While it is null, an entry whose routine is registered ends in the EAppError of Host().
IReportHost *PrintReportHost = nullptr;
// The extern declaration in the header gives this const external linkage; without it the text
// would be private to this source file and other units could not link to it.
const QString PrintoutNotAvailableText = QStringLiteral("Ten wydruk nie jest jeszcze dostępny.");

// The table is built on the first call and shared by reference afterwards, so it is usable
// whichever source file is initialised first. Its slots start out empty, which Call reads as not
// registered.
TPrintRoutines &PrintRoutines()
{
    static TPrintRoutines routines;
    return routines;
}

void InstallPrintRoutines()
{
    // Several slots share a parameter type, such as Kpo with KpoTransport or OOK16 with OOK18 and
    // BdoOOK, so the compiler accepts a swapped pair and the user would get the wrong form.
    // Running this twice merely assigns the same functions again.
    TPrintRoutines &routines = PrintRoutines();
    routines.Keo = &PrintKeoReport;
    routines.Kep = &PrintKepReport;
    routines.Dpo = &PrintDpoDocument;
    routines.Dpr = &PrintDprDocument;
    routines.Kezseie = &PrintKezseieReport;
    routines.Kekos = &PrintKekosCard;
    routines.KekosDose = &PrintSludgeDoseInformation;
    routines.Ozb = &PrintOzbQuarterReport;
    // Slot and function names differ for these three, which share TZseieReportParameter: collected
    // goes to PrintZrReport, plain to PrintZseie18Report and processed to PrintPzseieReport.
    routines.CollectedZseie = &PrintZrReport;
    routines.Zseie = &PrintZseie18Report;
    routines.ProcessedZseie = &PrintPzseieReport;
    routines.ZZ = &PrintAnnualSummaryReport;
    routines.Osop1 = &PrintOsop1Form;
    routines.Opak = &PrintOpakForm;
    routines.Opak2016 = &PrintOpak2016Form;
    routines.Kpo = &PrintKpoCards;
    routines.KpoTransport = &PrintKpoTransportCards;
    routines.Charges = &PrintEnvironmentalFeesReport;
    routines.CauldronUse = &PrintBoilerFuelUseReport;
    routines.MobileUse = &PrintVehicleFuelUseReport;
    routines.SludgeUse = &PrintWastewaterUseReport;
    routines.Invoice = &PrintInvoices;
    routines.InvoiceList = &PrintInvoiceRegister;
    routines.OOK = &PrintOokForm;
    routines.Pszok = &PrintPszokForm;
    routines.OOK16 = &PrintOok16Form;
    // Has no Run entry of its own; RunOOK16Report switches to it by the flag tested below.
    routines.OOK16Zero = &PrintOok16ZeroForm;
    // The flag is read here because the header merely forward-declares TCommunalReport, while the
    // lambda needs the complete class.
    routines.IsZeroCommunalReport = [](const TCommunalReport &report) { return report.zero_report; };
    routines.OOK18 = &PrintOok18Form;
    routines.BdoOOK = &PrintBdoOokForm;
    routines.OOKZ = &PrintOokzForm;
    routines.Pszok16 = &PrintPszok16Form;
    routines.Pszok18 = &PrintPszok18Form;
    routines.PszokCollect = &PrintPszokCollectReceipt;
    routines.Fpom = &PrintFpomForm;
    routines.ZKep = &PrintZKepStatement;
    routines.Zodp = &PrintZodpCertificate;
    routines.CarList = &PrintCarList;
    routines.Battery = &PrintBatteryReport;
    routines.Dpu = &PrintDpuDocuments;
    routines.ZKekos = &PrintZKekosStatement;
    routines.BdoKpo = &PrintBdoKpoCards;
    routines.WasteMoving = &PrintWasteMovingAnnex;
    routines.ContrahentStatistics = &PrintContractorStatistics;
    routines.BdoWaste = &PrintBdoWasteReportForm;
}

namespace {

// Turns the pointer into a reference, so a print routine receives a host that exists; a missing
// one stops the print with an error before the routine starts.
IReportHost &Host()
{
    if (!PrintReportHost)
        throw EAppError(QStringLiteral("Drukowanie nie jest przygotowane: brak obsługi raportów"));
    return *PrintReportHost;
}

// P is deduced from both arguments, so a slot and a parameter of different types do not compile.
// The routine works on the caller's own object, and changes it makes there remain visible to the
// screen.
template <class P> void Call(const TPrintRoutine<P> &routine, P &parameter)
{
    // Tested before Host() is evaluated, so an unregistered printout gives the message even when
    // no host is set. Calling an empty std::function would throw std::bad_function_call.
    if (!routine) {
        ShowReportMessage(PrintoutNotAvailableText);
        return;
    }
    routine(parameter, Host());
}

} // namespace

void RunKeoReport(TKeoReportParameter &parameter)
{
    Call(PrintRoutines().Keo, parameter);
}

void RunKezseieReport(TKeZseieReportParameter &parameter)
{
    Call(PrintRoutines().Kezseie, parameter);
}

void RunKpoReport(TKpoReportParameter &parameter)
{
    Call(PrintRoutines().Kpo, parameter);
}

void RunKpoTransportReport(TKpoReportParameter &parameter)
{
    Call(PrintRoutines().KpoTransport, parameter);
}

void RunBatteryReport(TBatteryReportParameter &parameter)
{
    Call(PrintRoutines().Battery, parameter);
}

void RunKepReport(TKepReportParameter &parameter)
{
    Call(PrintRoutines().Kep, parameter);
}

void RunFpomReport(TFPomReportParameter &parameter)
{
    Call(PrintRoutines().Fpom, parameter);
}

void RunCarListReport(TCarListReportParameter &parameter)
{
    Call(PrintRoutines().CarList, parameter);
}

void RunDpoReport(TDpoReportParameter &parameter)
{
    Call(PrintRoutines().Dpo, parameter);
}

void RunDprReport(TDpoReportParameter &parameter)
{
    Call(PrintRoutines().Dpr, parameter);
}

void RunDpuReport(TDpuReportParameter &parameter)
{
    Call(PrintRoutines().Dpu, parameter);
}

void RunZodpReport(TZodpReportParameter &parameter)
{
    Call(PrintRoutines().Zodp, parameter);
}

void RunKekosReport(TKekosReportParameter &parameter)
{
    Call(PrintRoutines().Kekos, parameter);
}

void RunKekosDoseReport(TKekosElementDoseReportParameter &parameter)
{
    Call(PrintRoutines().KekosDose, parameter);
}

void RunOzbReport(TOzbReportParameter &parameter)
{
    Call(PrintRoutines().Ozb, parameter);
}

void RunZKekosReport(TZKekosReportParameter &parameter)
{
    Call(PrintRoutines().ZKekos, parameter);
}

void RunCollectedZseieReport(TZseieReportParameter &parameter)
{
    Call(PrintRoutines().CollectedZseie, parameter);
}

void RunZZReport(TZZReportParameter &parameter)
{
    Call(PrintRoutines().ZZ, parameter);
}

void RunProcessedZseieReport(TZseieReportParameter &parameter)
{
    Call(PrintRoutines().ProcessedZseie, parameter);
}

void RunZseieReport(TZseieReportParameter &parameter)
{
    Call(PrintRoutines().Zseie, parameter);
}

void RunChargesReport(TOplatyReportParameter &parameter)
{
    Call(PrintRoutines().Charges, parameter);
}

void RunOpakReport(TOpakReportParameter &parameter)
{
    Call(PrintRoutines().Opak, parameter);
}

void RunOpak2016Report(TOpakReportParameter &parameter)
{
    Call(PrintRoutines().Opak2016, parameter);
}

void RunOsop1Report(TOsop1ReportParameter &parameter)
{
    Call(PrintRoutines().Osop1, parameter);
}

void RunOOKReport(TOOKReportParameter &parameter)
{
    Call(PrintRoutines().OOK, parameter);
}

void RunOOKZReport(TOOKZReportParameter &parameter)
{
    Call(PrintRoutines().OOKZ, parameter);
}

void RunZKepReport(TZKepReportParameter &parameter)
{
    Call(PrintRoutines().ZKep, parameter);
}

void RunContrahentStatisticsReport(TContrahentStatisticsReportParameter &parameter)
{
    Call(PrintRoutines().ContrahentStatistics, parameter);
}

void RunWasteMovingReport(TWasteMovingReportParameter &parameter)
{
    Call(PrintRoutines().WasteMoving, parameter);
}

void RunCauldronUseReport(TCauldronUseReportParameter &parameter)
{
    Call(PrintRoutines().CauldronUse, parameter);
}

void RunMobileUseReport(TMobileUseReportParameter &parameter)
{
    Call(PrintRoutines().MobileUse, parameter);
}

void RunInvoiceReport(TInvoiceReportParameter &parameter)
{
    Call(PrintRoutines().Invoice, parameter);
}

void RunInvoiceListReport(TInvoiceReportReportParameter &parameter)
{
    Call(PrintRoutines().InvoiceList, parameter);
}

void RunPszokReport(TPszokReportParameter &parameter)
{
    Call(PrintRoutines().Pszok, parameter);
}

void RunOOK16Report(TOOK16ReportParameter &parameter)
{
    const TPrintRoutines &r = PrintRoutines();
    // The order of the tests guards the dereference and the call of an empty function. A parameter
    // without a communal report, or a table without the test, gets the ordinary form.
    const bool zero =
        parameter.CommunalReport && r.IsZeroCommunalReport && r.IsZeroCommunalReport(*parameter.CommunalReport);
    // Both operands are const slots of one type, so the conditional yields a reference and copies
    // no std::function. If the chosen slot is empty, the user gets the message; there is no
    // fallback to the other form.
    Call(zero ? r.OOK16Zero : r.OOK16, parameter);
}

void RunPszok16Report(TPszok16ReportParameter &parameter)
{
    Call(PrintRoutines().Pszok16, parameter);
}

// Shares its parameter type with RunOOK16Report but does not look at the zero flag: a zero report
// goes to the same slot.
void RunOOK18Report(TOOK16ReportParameter &parameter)
{
    Call(PrintRoutines().OOK18, parameter);
}

void RunBdoOOKReport(TOOK16ReportParameter &parameter)
{
    Call(PrintRoutines().BdoOOK, parameter);
}

void RunPszok18Report(TPszok16ReportParameter &parameter)
{
    Call(PrintRoutines().Pszok18, parameter);
}

void RunSludgeUseReport(TSludgeUseReportParameter &parameter)
{
    Call(PrintRoutines().SludgeUse, parameter);
}

void RunPszokCollectReport(TPszokCollectReportParameter &parameter)
{
    Call(PrintRoutines().PszokCollect, parameter);
}

void RunBdoKpoReport(TBdoKpoReportParameter &parameter)
{
    Call(PrintRoutines().BdoKpo, parameter);
}

void RunBdoWasteReport(int reportId)
{
    // Call does not fit, since it expects a slot that takes its parameter by reference and this
    // one takes the id by value. The order is the same: empty slot first, host second.
    const auto &routine = PrintRoutines().BdoWaste;
    if (!routine) {
        ShowReportMessage(PrintoutNotAvailableText);
        return;
    }
    routine(reportId, Host());
}
