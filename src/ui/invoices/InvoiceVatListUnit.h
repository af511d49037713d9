#pragma once

#include "BeanListUnit.h"
#include "BeansInvoices.h"

#include <functional>

class QComboBox;
class QLabel;

// The VAT invoices of one month of the current company and period (frame
// 19, "Faktury VAT"), with a sum row, and the month's JPK_V7M file.
class TInvoiceVatListFrame : public TBeanListFrameOf<TInvoice>
{
public:
    TInvoiceVatListFrame();

    QLabel *LMonth = nullptr;
    QComboBox *FMonth = nullptr;
    QPushButton *JpkBtn = nullptr;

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

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    // A new invoice of the company and its settings, dated today.
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;

    void JpkBtnClick();
    // The month chosen, 1-12; 0 for "Wszystkie".
    int ChosenMonth() const;

private:
    bool m_monthChosen = false;
};

// Asks where the JPK_V7M file goes; empty when the user gave up.
std::function<QString()> &JpkFileChooser();
