#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"

class QPushButton;

// The installations of technological emission of the current company, period
// and half-year (173, first tab of "Emisja technologiczna"), edited in 174;
// "Kopiuj z okresu..." (panel 209) copies those of another period.
class TFeePlantListFrame : public TBeanListFrameOf<TFeePlant>
{
public:
    TFeePlantListFrame();

    QPushButton *MoveFromPreviousBtn = nullptr;

    void PlaceButtons() override;

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};
