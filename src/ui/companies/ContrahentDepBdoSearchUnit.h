#pragma once

#include "BdoSearchFrame.h"
#include "BeansCompanies.h"

#include <functional>

// Panel 572: a place of business of the contractor's BDO company becomes a
// new department of the contractor. Opened by the contractor's department
// list, which sets the contractor and the result routine.
class TContrahentDepBdoSearchFrame : public TBdoSearchFrameOf<TBdoDepartment>
{
public:
    TContrahentDepBdoSearchFrame();

    QLineEdit *FSearchAll = nullptr;
    // The contractor whose places are searched.
    TContrahentPtr Contrahent;
    std::function<void(const TContrahentDepPtr &)> OnChosen;

    void InitColumns() override;
    quint32 BalloonColumns() override { return 1u << 3; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void Search() override;
    void Choose(std::shared_ptr<TBdoDepartment> chosen) override;
};

// A new department of the contractor made of a place of business of its BDO
// firm: address, area found by the names BDO writes, MPD number, linked.
TContrahentDepPtr NewContrahentDepFromBdoPlace(const TContrahentPtr &contrahent, const TBdoDepartment &place);
