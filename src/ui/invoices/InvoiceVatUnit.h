#pragma once

#include "BeanEditUnit.h"
#include "BeansInvoices.h"

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class TElementGrid;
class TLookupEdit;

// The editor of an invoice of a kind (0 VAT, 1 margin): number, dates,
// payment, the buyer, receiver and seller, the modes of prices and discounts
// and the lines, whose VAT summary and totals follow every change. Stored in
// one write.
class TInvoiceBaseFrame : public TBeanEditFrameOf<TInvoice>
{
public:
    explicit TInvoiceBaseFrame(int kind);

    QLineEdit *FNumber = nullptr;
    QDateEdit *FMakeOutDate = nullptr;
    QDateEdit *FSellDate = nullptr;
    QLineEdit *FMakeOutPlace = nullptr;
    QComboBox *FCurrency = nullptr;
    // The złoty of one euro and the day of that rate (shown for EUR only).
    QDoubleSpinBox *FExchangeRate = nullptr;
    QDateEdit *FExchangeRateDate = nullptr;
    // Where a sale at 0 %, "np" or "o.o." goes (VAT invoices), or the margin
    // procedure (margin invoices).
    QComboBox *FSalePlace = nullptr;
    QComboBox *FMarginProcedure = nullptr;
    QButtonGroup *FDiscountType = nullptr;
    QButtonGroup *FPriceType = nullptr;
    QLineEdit *FComment = nullptr;
    QComboBox *FInvoicePaymentType = nullptr;
    QDateEdit *FPaymentDate = nullptr;
    QLineEdit *FAccountPrefix = nullptr;
    QLineEdit *FAccountNumber = nullptr;
    QLineEdit *FBankName = nullptr;
    QLineEdit *FSwiftCode = nullptr;
    QDoubleSpinBox *FAmountPaid = nullptr;
    QLabel *FAmountLeft = nullptr;
    QCheckBox *FInvoicePaid = nullptr;

    TLookupEdit *FSearchContrahent = nullptr;
    QPushButton *ChooseContrahentBtn = nullptr;
    QLabel *FContrahentL = nullptr;
    QPlainTextEdit *FContrahentName = nullptr;
    QPlainTextEdit *FContrahentAddress = nullptr;
    QLineEdit *FContrahentNip = nullptr;

    TLookupEdit *FSearchReceiver = nullptr;
    QPushButton *ChooseReceiverBtn = nullptr;
    QPushButton *ClearReceiverBtn = nullptr;
    QLabel *FReceiverL = nullptr;
    QPlainTextEdit *FReceiverName = nullptr;
    QPlainTextEdit *FReceiverAddress = nullptr;

    QPlainTextEdit *FCompanyName = nullptr;
    QPlainTextEdit *FCompanyAddress = nullptr;
    QLineEdit *FCompanyNip = nullptr;
    QLineEdit *FCompanyBdo = nullptr;
    QComboBox *FMakeOutPerson = nullptr;

    TElementGrid *Lines = nullptr;
    // The totals of the lines: net, VAT, gross and the gross in words.
    QLabel *FTotals = nullptr;

    QWidget *BuyerPage = nullptr;
    // The print options of the stored invoice (a new one is printed once saved).
    QPushButton *PrintBtn = nullptr;
    void PrintBtnClick();

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The chosen buyer and receiver (full beans) and payment type.
    TContrahentPtr Buyer;
    TContrahentPtr Receiver;
    TInvoicePaymentTypePtr PaymentType;

    void ApplyBuyer(const TContrahentPtr &contrahent);
    void ApplyReceiver(const TContrahentPtr &contrahent);
    void ClearReceiver();

protected:
    TContrahentPtr NumberingContrahent() const override { return Buyer; }
    QDate NumberingDate() const override;
    void Changed();
    // The summary and totals from the lines; the grid and the totals shown follow.
    void Recompute();
    // Refuses (EAppError) `line`, in place of `replaced` or added, when a sum
    // of the invoice would not fit; nothing changes.
    void CheckSumsWith(const TInvoiceElementPtr &line, const TBeanPtr &replaced) const;

    const int m_kind;
    int m_priceType = 0;
    int m_discountType = 0;

private:
    // The invoice as the editor holds it: its lines are the grid's, so a
    // switch of modes changes them in place.
    TInvoice WorkingInvoice() const;
    void ShowTotals();
    void ShowPaymentType();
    void ShowModeCaptions();
    void ShowCurrencyFields();
    // The dates and rate checked against the period's year and the currency.
    bool ValidateDates(const TInvoice &invoice);
    void PaymentTypeChosen();
    void MakeOutDateChanged();
    void PaymentDateChanged();
    void PriceTypeClicked(int type);
    void DiscountTypeClicked(int type);
    void StoreControls(TInvoice &invoice) const;
    bool Refuse(const QString &message);

    TInvoice m_totals;
    int m_priceColumn = 0;
    int m_discountColumn = 0;
    bool m_filling = false;
};

// The editor of a VAT invoice (frame 92), with "Dodaj z ważeń..." in its
// making.
class TInvoiceVatFrame : public TInvoiceBaseFrame
{
public:
    TInvoiceVatFrame();

    // The columns of the line grid, by number.
    enum { ColName = 1, ColPkwiu, ColGtu, ColUnit, ColCount, ColPrice, ColDiscount, ColRate, ColNet, ColVat, ColGross };

    // Lines made of the weighings, one per product with their masses summed,
    // in the order of each product's first weighing.
    void AddElementsFromWeights(const TWeightList &weights);
    // "Dodaj z ważeń...": the weighing list as a chooser.
    QPushButton *AddWeightsBtn = nullptr;
    void AddWeightsBtnClick();

private:
    // A line of the product of the weighing with the mass; false when it gives none.
    bool AddElementOfWeight(const TWeightPtr &weight, double mass);
};

// The editor of a margin invoice (frame 346): gross prices, no receiver, and
// every line at the exempt rate "zw.".
class TInvoiceMarginFrame : public TInvoiceBaseFrame
{
public:
    TInvoiceMarginFrame();

    // The columns of the line grid, by number.
    enum { ColName = 1, ColPkwiu, ColUnit, ColCount, ColPrice, ColDiscount, ColGross };
};

// A line of an invoice: name, PKWiU, unit, quantity, price and discount;
// with `vat` also the VAT rate with its exemption reason and GTU code, or all
// of them from an article. Confirmed into the invoice editor, stored with it.
class TInvoiceElementBaseFrame : public TBeanEditFrameOf<TInvoiceElement>
{
public:
    explicit TInvoiceElementBaseFrame(bool vat);

    TLookupEdit *FInvoiceType = nullptr;
    QPushButton *InvoiceTypeChooseBtn = nullptr;
    QLineEdit *FArticleName = nullptr;
    QLineEdit *FPKWiU = nullptr;
    QLineEdit *FUnitName = nullptr;
    QDoubleSpinBox *FCount = nullptr;
    QDoubleSpinBox *FUnitPrice = nullptr;
    QDoubleSpinBox *FDiscount = nullptr;
    QComboBox *FVatRate = nullptr;
    QComboBox *FVatEx = nullptr;
    QComboBox *FGtu = nullptr;

    // The invoice's modes, set before a line is shown.
    bool GrossPrices = false;
    bool DiscountIsAmount = false;
    bool EuroCurrency = false;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;
    void ApplyInvoiceArticle(const TInvoiceTypePtr &article);

    std::shared_ptr<class TVatChoice> Vat;

private:
    void HoldDiscount();
    // The quantity box holds another count than the line's.
    bool CountTyped(double count) const;

    QLabel *m_priceCaption = nullptr;
    QLabel *m_discountCaption = nullptr;
};

// A line of a VAT invoice (frame 113).
class TInvoiceVatElementFrame : public TInvoiceElementBaseFrame
{
public:
    TInvoiceVatElementFrame() : TInvoiceElementBaseFrame(true) {}
};

// A line of a margin invoice (frame 348): no rate of its own to choose.
class TInvoiceMarginElementFrame : public TInvoiceElementBaseFrame
{
public:
    TInvoiceMarginElementFrame() : TInvoiceElementBaseFrame(false) {}
};
