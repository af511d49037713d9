#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansInvoices.h"

class QButtonGroup;
class QComboBox;

// The invoice articles ("usługi") of the current company and period (frame
// 20, "Lista usług").
class TInvoiceTypeListFrame : public TBeanListFrameOf<TInvoiceType>
{
public:
    TInvoiceTypeListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// One article (frame 112): its name, the line it makes and its price and rate.
class TInvoiceTypeFrame : public TBeanEditFrameOf<TInvoiceType>
{
public:
    TInvoiceTypeFrame();

    QLineEdit *FName = nullptr;
    QLineEdit *FArticleName = nullptr;
    QDoubleSpinBox *FUnitPrice = nullptr;
    QButtonGroup *FPriceType = nullptr;
    QComboBox *FVatRate = nullptr;
    QComboBox *FVatEx = nullptr;
    QComboBox *FGtu = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;

    std::shared_ptr<class TVatChoice> Vat;
};
