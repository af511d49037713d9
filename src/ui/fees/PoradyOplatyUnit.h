#pragma once

#include "BaseFrameUnit.h"

#include <QPointer>

class QTabWidget;
class TPoradyOplatyYearFrame;

// The first and last year of the rates (the tabs "2009" .. "2026").
constexpr int FirstRatesYear = 2009;
constexpr int LastRatesYear = 2026;

// "Stawki opłat" (panels 37, 42 and 47): a tab per year, on the active one the
// rates of that year (frame 303), moved from tab to tab. The scope says which
// pages it shows: 0 the air fees, 1 water intake, 2 wastewater and rainwater.
class TPoradyOplatyFrame : public TBaseFrame
{
public:
    explicit TPoradyOplatyFrame(int scope);

    QTabWidget *PoradyOplatyPager = nullptr;
    QPointer<TPoradyOplatyYearFrame> YearFrame;

    void ResetFrame() override;
    void AdjustHeight() override;
    void AdjustWidth() override;

    // The year the tab of a period name stands for: not a number 2026, limited to 2009..2026.
    static int TabYear(const QString &periodName);

private:
    void PoradyOplatyPagerChange();

    int m_scope = 0;
    bool m_switching = false;
};
