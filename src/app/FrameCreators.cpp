#include "BaseProgressUnit.h"
#include "BdoFrames.h"
#include "BdoSettingsUnit.h"
#include "CommunalFrames.h"
#include "CompanyFrames.h"
#include "FeeFrames.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "InvoiceFrames.h"
#include "LoginUnit.h"
#include "NewsListUnit.h"
#include "PackagingFrames.h"
#include "PrintFuelUnit.h"
#include "RegisterFrames.h"
#include "SettingsMenuUnit.h"
#include "ShipmentFrames.h"
#include "StatisticsFrames.h"
#include "StockFrames.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"
#include "ZseieChoiseUnit.h"

// The frames built so far. A number without a creator here shows the
// "not available" frame.
void RegisterBuiltFrames()
{
    RegisterFrameCreator(fnWelcomeFrame, [] { return new TWelcomeFrame; });
    RegisterFrameCreator(fnLoginFrame, [] { return new TLoginFrame; });
    RegisterFrameCreator(fnZseieChoiseFrame, [] { return new TZseieChoiseFrame; });
    RegisterFrameCreator(fnWarningDialogFrame, [] { return new TWarningDialogFrame; });
    RegisterFrameCreator(fnBaseProgressFrame, [] { return new TBaseProgressFrame; });
    RegisterFrameCreator(fnNewsListFrame, [] { return new TNewsListFrame; });
    RegisterFrameCreator(fnNewsFrame, [] { return new TNewsFrame; });
    // The date range of a printout, opened by the fee and invoice screens.
    RegisterFrameCreator(fnPrintFuelFrame, [] { return new TPrintFuelFrame; });
    // Settings dialog pages.
    RegisterFrameCreator(fnBdoSettingsFrame, [] { return new TBdoSettingsFrame; });
    for (const TAreaFrame &frame : CompanyFrames())
        RegisterFrameCreator(frame.first, frame.second);
    for (const TAreaFrame &frame : BdoFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // KEO cards and their printing.
    for (const TAreaFrame &frame : RegisterFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // The communes served.
    for (const TAreaFrame &frame : CommunalFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // Products.
    for (const TAreaFrame &frame : PackagingFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // The department's stocks and opening balances, the register's report menu.
    for (const TAreaFrame &frame : StockFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // Transboundary shipments and the entries of waste sent or brought from abroad.
    for (const TAreaFrame &frame : ShipmentFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // Invoices.
    for (const TAreaFrame &frame : InvoiceFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // Environmental fees.
    for (const TAreaFrame &frame : FeeFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // The waste statistics.
    for (const TAreaFrame &frame : StatisticsFrames())
        RegisterFrameCreator(frame.first, frame.second);
    // The pages of the settings dialog.
    for (const auto &frame : SettingsFrames())
        RegisterFrameCreator(frame.first, frame.second);
}
