#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

// Panel 44, "Odbiorniki ścieków": the company's receivers of wastewater and
// rainwater; one still used by a live point or area is kept.
class TFeeReceiverListFrame : public TBeanListFrameOf<TFeeReceiver>
{
public:
    TFeeReceiverListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
};

// Panel 191, "Odbiornik": a receiver's name, address and kind of water.
class TFeeReceiverFrame : public TBeanEditFrameOf<TFeeReceiver>
{
public:
    TFeeReceiverFrame();

    QLineEdit *FName = nullptr;
    QPlainTextEdit *FAddress = nullptr;
    QButtonGroup *FKind = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
