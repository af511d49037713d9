/*
 * Lists the invoices of one kind with a tick box each and sends them to the print options panel,
 * either for printing or for saving as PDF files. Both buttons first insist on a tick, then fill
 * the shared InvoicePrintRequest and open the panel, which reads it when its own button is
 * pressed.
 */
#include "InvoicePdfExportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "InvoicePrintUnit.h"
#include "InvoiceVatListUnit.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QPushButton>

QString TInvoicePdfExportFrame::LastFolder;

TInvoicePdfExportFrame::TInvoicePdfExportFrame(int kind)
    : TCardSelectionButtons(static_cast<TBeanListFrame &>(*this)), m_kind(kind)
{
    SetSelectionColumn(true);
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintAllBtnClick(); }); });
    connect(SaveAllBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveAllBtnClick(); }); });
}

void TInvoicePdfExportFrame::InitFrame()
{
    TBeanListFrameOf<TInvoice>::InitFrame();
    SetRowRange(5, 20);
}

void TInvoicePdfExportFrame::InitColumns()
{
    SetCaption(InvoiceListCaption(m_kind));
    SetColumns(TInvoiceBaseListFrame::Columns(m_kind));
}

// The old rows are dropped first, so without a current company or period the list is empty rather
// than stale.
void TInvoicePdfExportFrame::FetchBeans()
{
    const TWorkingContext &context = WorkingContext();
    Beans.clear();
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().ListInvoices(context.CurrentCompany, context.CurrentPeriod, m_kind, Beans);
}

void TInvoicePdfExportFrame::ResetFrame()
{
    // Nothing is ticked when the list shows.
    ClearSelectAll();
    // The base resets first, so that the ticks are taken off the beans the list holds afterwards.
    TBeanListFrameOf<TInvoice>::ResetFrame();
    for (const TInvoicePtr &invoice : Beans)
        invoice->Selected = false;
}

void TInvoicePdfExportFrame::PlaceButtons()
{
    TBeanListFrameOf<TInvoice>::PlaceButtons();
    Place(*this);
}

void TInvoicePdfExportFrame::AdjustWidth()
{
    TBeanListFrameOf<TInvoice>::AdjustWidth();
    Widen(*this);
}

// Shows the message itself; a caller just returns on true.
bool TInvoicePdfExportFrame::RefusedWithoutTicks() const
{
    if (std::any_of(Beans.begin(), Beans.end(), [](const TInvoicePtr &invoice) { return invoice->Selected; }))
        return false;
    MainServices().ShowInfo(QStringLiteral("Nie wybrano żadnych faktur"));
    return true;
}

void TInvoicePdfExportFrame::PrintAllBtnClick()
{
    if (RefusedWithoutTicks())
        return;
    TInvoicePrintRequest &request = InvoicePrintRequest();
    // Starting from a fresh request keeps a folder or mode of an earlier run out of this one. The
    // whole list is passed on, with the ticks in the beans marking the chosen invoices.
    request = TInvoicePrintRequest();
    request.Mode = ipmInvoices;
    request.Invoices = Beans;
    MainServices().OpenChildFrame(fnInvoicePrintFrame);
}

void TInvoicePdfExportFrame::SaveAllBtnClick()
{
    if (RefusedWithoutTicks())
        return;
    // No value means the choice was abandoned: nothing is said and LastFolder stays. A blank text
    // is an answer without a folder and gets the message below.
    const std::optional<QString> folder = KeoPdfFolderChooser()(LastFolder);
    if (!folder)
        return;
    LastFolder = *folder;
    if (folder->trimmed().isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać folder do zapisu"));
        return;
    }
    TInvoicePrintRequest &request = InvoicePrintRequest();
    request = TInvoicePrintRequest();
    request.Mode = ipmPdfFiles;
    request.Invoices = Beans;
    request.Folder = *folder;
    MainServices().OpenChildFrame(fnInvoicePrintFrame);
}
