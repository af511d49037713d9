#pragma once

// The communes the current department serves in the period (61), with the
// carrying of the ticked ones over to the next year.

#include "BeanListUnit.h"
#include "BeansCompanies.h"

class QPushButton;

class TCommuneInfoListFrame : public TBeanListFrameOf<TCommuneInfo>
{
public:
    TCommuneInfoListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;

    // "Przenieś na kolejny rok": the ticked entries through the progress panel.
    void MoveKeoToNextYearBtnClick();

    QPushButton *MoveKeoToNextYearBtn = nullptr;
};
