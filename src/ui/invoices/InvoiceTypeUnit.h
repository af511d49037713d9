#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansInvoices.h"

#include <functional>

class QButtonGroup;
class QComboBox;

// The invoice articles ("usługi") of the current company and period (frame
// 20, "Lista usług"); as a child panel the chooser of the VAT line editor.
class TInvoiceTypeListFrame : public TBeanListFrameOf<TInvoiceType>
{
public:
    TInvoiceTypeListFrame();

    QPushButton *ChoseBtn = nullptr;
    QPushButton *BackBtn = nullptr;
    QPushButton *MoveInvoiceFromLastPeriodBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void BeanGridDblClickCell(int row, int column) override;

    void ChoseBtnClick();
    // The previous period's articles stored again as new ones of this period.
    void MoveInvoiceFromLastPeriodBtnClick();
};

// The chooser protocol: `take` gets the article picked, after the chooser closed.
void OpenInvoiceArticleChooser(std::function<void(const TInvoiceTypePtr &)> take);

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
