#pragma once

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QLabel;
class QTableWidget;
class QTabWidget;
class QLineEdit;

// A rates cell's text as HTML: only its <sub> and <sup> marks are tags, any
// other "<" is text ("<= 3 MW" kept whole).
QString RatesCellHtml(const QString &text);

// The water pages of the rates: intake, wastewater, rainwater.
enum class TWaterRatesPage { Intake, Wastewater, Rainwater };

// What a water page says above its grid: why the year shows no rate (before
// 2017 no public table was found; rainwater from 2019 is charged by the m³
// the program's areas do not hold), or, for a year of the water act's
// regime (from 2018) that has its rates, the parts of the water services'
// fee the program does not count; empty when there is nothing to say.
QString WaterRatesNote(int year, TWaterRatesPage page, bool anyRate);

// The rates of one year (frame 303) on the pages of a scope, read only; each
// page is read once per year and scope. A rate the year does not hold shows
// "brak stawki", never 0.
class TPoradyOplatyYearFrame : public TBaseFrame
{
public:
    TPoradyOplatyYearFrame();

    enum TPage { pgMobile, pgCauldron, pgEmissionTech, pgFuelHandling, pgPoultry, pgWater, pgSludge, pgRainwater };

    QTabWidget *PoradyOplatyYearPager = nullptr;
    QTableWidget *MobileGrid = nullptr;
    QTableWidget *CauldronGrid = nullptr;
    QTableWidget *EmissionTechGrid = nullptr;
    QList<QLineEdit *> EmissionTechGridFilter; // one per column, none for "Lp."
    QTableWidget *FuelHandlingGrid = nullptr;
    QTableWidget *PoultryGrid = nullptr;
    QTableWidget *WaterGrid1 = nullptr;
    QTableWidget *WaterGrid2 = nullptr;
    QTableWidget *SludgeGrid = nullptr;
    QTableWidget *RainwaterGrid = nullptr;
    QLabel *LMobileAnnotationExplanation = nullptr;
    // Why the year shows no water, wastewater or rainwater rate at all.
    QLabel *WaterNoRatesNote = nullptr;
    QLabel *SludgeNoRatesNote = nullptr;
    QLabel *RainwaterNoRatesNote = nullptr;

    void SetRatesScope(int scope) { m_scope = scope; }
    void SetRatesYear(const QString &year) { m_year = year; }
    void ClearLoadedPages();
    void ResetFrame() override;

    const QString &RatesYear() const { return m_year; }

private:
    void PoradyOplatyYearPagerChange();
    void FillPage(int page);
    void FillMobile();
    void FillCauldron();
    void FillEmissionTech();
    void FillFuelHandling();
    void FillPoultry();
    void FillWater();
    void ShowNoRatesNote(QLabel *note, TWaterRatesPage page, bool anyRate);
    void FillSludge();
    void FillRainwater();
    void SortEmissionTech(int column);
    void ApplyEmissionTechFilter();
    void NumberEmissionTechRows();

    int m_scope = 0;
    QString m_year;
    TPeriodPtr m_period;
    bool m_loaded[8] = {};
    int m_lastPage = 0;
    int m_sortColumn = 1;
    bool m_sortAscending = true;
    bool m_switching = false;
};
