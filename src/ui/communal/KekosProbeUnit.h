#pragma once

// The laboratory tests of a sewage-sludge card: the list (302) on the card's
// page "Badania" and the test's editor (233), which stores it at once.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QButtonGroup;

class TKekosProbeListFrame : public TBeanListFrameOf<TKekosProbe>
{
public:
    TKekosProbeListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    void AfterAdd() override;
    void AfterDelete() override;
    QString GetListMessage(int kind) override;

    // The card whose tests are listed, given by the card before each reset;
    // the list keeps the card's own list of tests in step.
    TKekosPtr Card;
};

class TKekosProbeFrame : public TBeanEditFrameOf<TKekosProbe>
{
public:
    TKekosProbeFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    QLineEdit *FNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QButtonGroup *FSalmonella = nullptr;
    QButtonGroup *FWasteForm = nullptr;
};
