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

// Why a year shows no water, wastewater or rainwater rate: from 2018 these
// fees follow the water act's own rates, before 2017 no public table was
// found; empty for a year that has its rates.
QString WaterRatesMissingNote(int year);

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
    void ShowNoRatesNote(QLabel *note, bool anyRate);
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
