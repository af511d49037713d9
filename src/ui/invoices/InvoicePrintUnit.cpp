/*
 * Asks which version of the invoices to print and runs the report, on paper or into PDF files. The
 * caller fills the shared request before opening the panel; the panel adds the copies, the titles
 * and the duplicate date, then closes itself whether the report succeeded or threw.
 */
#include "InvoicePrintUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansInvoices.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

// The values are positions: they must keep the order of the radio buttons in the constructor and
// of the flags in CopyFlags.
enum { iptOriginalAndCopy, iptOriginal, iptCopy, iptDuplicate, iptNoTitles };

} // namespace

// One request serves the whole program, created at the first call. Callers get a reference, so
// what they assign is what PrintButtonClick later reads.
TInvoicePrintRequest &InvoicePrintRequest()
{
    static TInvoicePrintRequest request;
    return request;
}

QString SavedInvoiceFilesMessage(int count, const QString &folder)
{
    const char *noun = count == 1 ? "fakturę" : count >= 2 && count <= 4 ? "faktury" : "faktur";
    return QStringLiteral("Zapisano %1 %2 w folderze %3").arg(count).arg(QString::fromUtf8(noun), folder);
}

// The flags are bits: 1 the original, 2 the copy, 4 the duplicate. Original and copy together give
// 1 + 2 = 3. Printing without titles also uses 1 and differs through PrintTitles. A value outside
// the table, such as -1 with no button chosen, falls back to the original.
int TInvoicePrintFrame::CopyFlags(int printType)
{
    static const int flags[] = {3, 1, 2, 4, 1};
    return printType >= 0 && printType < 5 ? flags[printType] : 1;
}

TInvoicePrintFrame::TInvoicePrintFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(420, 250);
    CaptionLabel = NewPrintOptionsCaption(MainPanel);
    IconCloseBtn = NewPanelCloseIcon(MainPanel);
    IconCloseBtn->move(width() - 37, 5);
    auto *caption = new QLabel(QStringLiteral("Drukuj"), MainPanel);
    caption->setGeometry(20, 52, 60, 24);
    FPrintType = NewRadioGroup(MainPanel,
                               {QStringLiteral("oryginał i kopia"), QStringLiteral("oryginał"), QStringLiteral("kopia"),
                                QStringLiteral("duplikat"), QStringLiteral("bez nagłówka")},
                               [this] { PrintTypeClick(); });
    RadioGroupBox(FPrintType)->setGeometry(84, 48, 180, 150);
    FDuplicateDate = new QDateEdit(MainPanel);
    FDuplicateDate->setObjectName(QStringLiteral("FDuplicateDate"));
    FDuplicateDate->setCalendarPopup(true);
    FDuplicateDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDuplicateDate->setGeometry(280, 118, 120, 26);
    FDuplicateDate->setDate(QDate::currentDate());
    PrintButton = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    CancelButton = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {PrintButton, CancelButton}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    PrintButton->move(width() - 190, 208);
    CancelButton->move(width() - 100, 208);
    connect(PrintButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintButtonClick(); }); });
    for (QPushButton *close : {CancelButton, IconCloseBtn})
        connect(close, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TInvoicePrintFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // The user's choice stays while the setting stays; a new setting is taken once.
    const int setting = Settings().InvoicePrintType;
    // With the setting still at 0, a user's choice of 2 survives the next opening; once the
    // setting becomes 1, it replaces that choice a single time.
    if (setting != m_settingTaken) {
        SetRadioGroupValue(FPrintType, setting);
        m_settingTaken = setting;
    }
    PrintButton->setEnabled(true);
    // Called directly because the date field must match the choice even when no radio button was
    // changed above.
    PrintTypeClick();
}

void TInvoicePrintFrame::PrintTypeClick()
{
    FDuplicateDate->setVisible(RadioGroupValue(FPrintType) == iptDuplicate);
}

// Saves a separate report for each ticked invoice in the PDF mode, and otherwise runs one report
// over the request's list.
void TInvoicePrintFrame::PrintButtonClick()
{
    const int printType = RadioGroupValue(FPrintType);
    TInvoiceReportParameter parameter;
    parameter.Copies = CopyFlags(printType);
    parameter.PrintTitles = printType != iptNoTitles;
    if (printType == iptDuplicate)
        parameter.DuplicateDate = FDuplicateDate->date().startOfDay();
    // A copy, so a change to the shared request during the report does not disturb this run. The
    // invoices are still shared pointers, so finish below reaches the caller's own bean.
    const TInvoicePrintRequest request = InvoicePrintRequest();
    PrintButton->setEnabled(false);
    // Runs after success and after failure alike. For a single invoice it also removes the tick,
    // which would otherwise stay on the bean after the panel closes.
    const auto finish = [this, &request] {
        if (request.Mode == ipmOneInvoice && !request.Invoices.empty())
            request.Invoices.front()->Selected = false;
        PrintButton->setEnabled(true);
        MainServices().CloseChildFrame();
    };
    try {
        if (request.Mode == ipmPdfFiles) {
            int count = 0;
            for (const TInvoicePtr &invoice : request.Invoices) {
                if (!invoice->Selected)
                    continue;
                // Each file starts from the common parameter, so copies, titles and duplicate date
                // are the same in all of them.
                TInvoiceReportParameter file = parameter;
                file.Invoices = {invoice};
                // Invoice numbers can hold characters such as a slash, which would be read as a
                // folder in the path, so the number is sanitized first.
                file.PdfFileName = QDir(request.Folder)
                                       .filePath(QStringLiteral("faktura ") + SanitizeFileName(invoice->number) +
                                                 QStringLiteral(".pdf"));
                RunInvoiceReport(file);
                ++count;
            }
            MainServices().ShowInfo(SavedInvoiceFilesMessage(count, request.Folder));
        } else {
            parameter.Invoices = request.Invoices;
            RunInvoiceReport(parameter);
        }
    } catch (...) {
        // The panel is closed before the error travels on to RunButtonHandler. If the third PDF
        // fails, the two written before it remain and the message with the count is not shown.
        finish();
        throw;
    }
    finish();
}
