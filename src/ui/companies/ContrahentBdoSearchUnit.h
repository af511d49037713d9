#pragma once

#include "BdoSearchFrame.h"
#include "BeansCompanies.h"

#include <functional>

// Panel 499: a company found in BDO by its BDO number, NIP or any of its data
// becomes a new contractor. Opened by the contractor list, which sets the
// result routine and opens the editor on the contractor handed to it.
class TContrahentBdoSearchFrame : public TBdoSearchFrameOf<TBdoCompany>
{
public:
    TContrahentBdoSearchFrame();

    QLineEdit *FSearchNumber = nullptr;
    QLineEdit *FSearchAll = nullptr;
    // The opener's result routine.
    std::function<void(const TContrahentPtr &)> OnChosen;

    void InitColumns() override;
    quint32 BalloonColumns() override { return 1u << 3; }
    QStringList GetBalloonTitles(const TBean &bean) override;
    QStringList GetBalloonTexts(const TBean &bean) override;
    void Search() override;
    void Choose(std::shared_ptr<TBdoCompany> chosen) override;
};
