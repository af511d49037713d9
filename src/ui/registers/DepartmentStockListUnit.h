#pragma once

#include "BeanListUnit.h"
#include "BeansCompanies.h"

class QDateEdit;

// Panel 427: the stock of each waste code the department uses at the end of
// a chosen day. The list is computed only on "Wczytaj"; a new date only
// highlights the button and keeps the figures shown.
class TDepartmentStockListFrame : public TBeanListFrameOf<TWastecodeStock>
{
public:
    TDepartmentStockListFrame();

    QDateEdit *FDate = nullptr;
    QPushButton *LoadDataBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    quint32 BalloonColumns() override { return 1u << 1; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    bool CanEdit() override { return false; }

    void LoadDataBtnClick();
    void FDateChange();
    // Whether the next fill computes the stocks.
    bool LoadRequested() const { return m_load; }

private:
    void HighlightLoad(bool on);
    bool m_load = false;
};
