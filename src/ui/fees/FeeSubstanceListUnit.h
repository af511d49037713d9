#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

// "Lista własnych substancji" (223, tab "Substancje" of "Katalog substancji"):
// the substances the user added to the catalogue. A substance still in use is
// not deleted; the refusal of the data layer is shown as it comes.
class TFeeSubstanceListFrame : public TBeanListFrameOf<TFeeSubstance>
{
public:
    TFeeSubstanceListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void DeleteBeanBtnClick() override;
};

// "Grupy substancji" (225, second tab of "Katalog substancji"): the substance
// groups the user defined, edited in 177; a group is deleted without a usage
// check.
class TFeeSubstanceGroupListFrame : public TBeanListFrameOf<TFeeSubstanceGroup>
{
public:
    TFeeSubstanceGroupListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int kind) override;
};

// One own substance (224): its name, its base substance (chosen in the
// catalogue, whose code it takes) and the two flags.
class TFeeSubstanceFrame : public TBeanEditFrameOf<TFeeSubstance>
{
public:
    TFeeSubstanceFrame();

    QLineEdit *FName = nullptr;
    QCheckBox *FCombustion = nullptr;
    QCheckBox *FAir = nullptr;
    TChooserEdit *FSubstanceL = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
