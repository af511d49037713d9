#pragma once

// Child panel 340, "Opcje wydruku": which copies of the invoices to print
// ("oryginał i kopia", "oryginał", "kopia", "duplikat" with its date, "bez
// nagłówka"); it prints the invoice of the editor, the ticked invoices of an
// export list, or saves each ticked invoice into a PDF file of its own.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QPushButton;

enum TInvoicePrintMode { ipmOneInvoice = 0, ipmInvoices = 1, ipmPdfFiles = 2 };

// What the opener hands the options frame before it opens panel 340.
struct TInvoicePrintRequest
{
    int Mode = ipmOneInvoice;
    TInvoiceList Invoices; // the ticked ones take part (the one of the editor is ticked by it)
    QString Folder;        // where the PDF files go
};
TInvoicePrintRequest &InvoicePrintRequest();

// "Zapisano " + count + " fakturę" / " faktury" (2 to 4) / " faktur" + " w folderze " + folder.
QString SavedInvoiceFilesMessage(int count, const QString &folder);

class TInvoicePrintFrame : public TBaseFrame
{
public:
    explicit TInvoicePrintFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QButtonGroup *FPrintType = nullptr;
    QDateEdit *FDuplicateDate = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    void ResetFrame() override;
    void PrintButtonClick();

    // The copies flags of a choice: 1 the original, 2 the copy, 4 the duplicate.
    static int CopyFlags(int printType);

private:
    void PrintTypeClick();
    // The setting last taken: a change in the settings dialog is taken at the next showing.
    int m_settingTaken = -1;
};
