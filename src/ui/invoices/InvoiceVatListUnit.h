#pragma once

#include "BeanListUnit.h"
#include "BeansInvoices.h"

#include <functional>

class QDate;

class QComboBox;
class QLabel;

// The invoices of a kind (0 VAT, 1 margin) issued in one month of the
// current company and period, with a sum row.
class TInvoiceBaseListFrame : public TBeanListFrameOf<TInvoice>
{
public:
    explicit TInvoiceBaseListFrame(int kind);

    QLabel *LMonth = nullptr;
    QComboBox *FMonth = nullptr;
    QPushButton *JpkBtn = nullptr;
    // The export list of the kind: the ticked invoices printed or saved as PDF files.
    QPushButton *PrintAllInvoiceBtn = nullptr;
    // "Raport...": the register of the kind over a date range.
    QPushButton *PrintInvoiceReportBtn = nullptr;

    void InitColumns() override;
    // The columns of the invoices of a kind, the export lists' too.
    static TColumnConfigArray Columns(int kind);
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    // Margin invoices from 2011 only.
    bool CanAdd() override;
    // A new invoice of the company and its settings, dated today.
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;

    void JpkBtnClick();
    // Asks for the date range (frame 75), then prints the register.
    void PrintInvoiceReportBtnClick();
    // The register of the kind's invoices issued from one date to the other.
    void PrintListReport(const QDate &from, const QDate &to);
    // The month chosen, 1-12; 0 for "Wszystkie".
    int ChosenMonth() const;

private:
    const int m_kind;
    bool m_monthChosen = false;
};

// The VAT invoices (frame 19, "Faktury VAT") and the month's JPK_V7M file.
class TInvoiceVatListFrame : public TInvoiceBaseListFrame
{
public:
    TInvoiceVatListFrame() : TInvoiceBaseListFrame(0) {}

    // The columns, by number.
    enum {
        ColNumber = 1,
        ColBuyer,
        ColMadeOut,
        ColSold,
        ColPayment,
        ColNetto,
        ColVat,
        ColBrutto,
        ColCurrency,
        ColPaid
    };
};

// The margin invoices (frame 345, "Faktury marża").
class TInvoiceMarginListFrame : public TInvoiceBaseListFrame
{
public:
    TInvoiceMarginListFrame() : TInvoiceBaseListFrame(1) {}

    // The columns, by number.
    enum { ColNumber = 1, ColBuyer, ColMadeOut, ColSold, ColPayment, ColBrutto, ColCurrency, ColPaid };
};

// "Lista faktur VAT" or "Lista faktur marża".
QString InvoiceListCaption(int kind);

// Asks where the JPK_V7M file goes, starting at `proposed`; empty when the user gave up.
std::function<QString(const QString &proposed)> &JpkFileChooser();
// The file the dialog proposes for the month: "JPK_V7M_2026_02.xml" in the
// user's documents folder.
QString JpkProposedFile(int year, int month);
