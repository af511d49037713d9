#pragma once

#include "BeanListUnit.h"
#include "BeansPackaging.h"

class QTabBar;

// Frame 28, "Lista stawek opłat za opakowania": the product fee rate of every
// packaging material, one page a year, read only.
class TPackFeeFrame : public TBeanListFrameOf<TPackCardType>
{
public:
    TPackFeeFrame();

    QTabBar *Pager = nullptr;

    static constexpr int kFirstYear = 2009;
    static constexpr int kLastYear = 2022;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    bool HasFilterRow() override { return false; }
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
    // The year of the active page.
    int PageYear() const;
};
