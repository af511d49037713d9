#pragma once

// The statistics of waste electrical and electronic equipment (ZSEiE): one
// menu shown from three left menus (panels 370, 376, 377) over five page
// frames that exist once for the whole program.
#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <QDate>
#include <array>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TBeanGrid;
class TStatsDateFilter;
class TZseieMenuShared;
struct TZseieStatsRange;

// A page of the menu: the scope (0 the whole company, 1 the department) and
// the dates the menu sets before each load.
class TZseieStatsPageFrame : public TBaseFrame
{
public:
    using TBaseFrame::TBaseFrame;

    void SetFilter(quint8 scope, const QDate &dateFrom, const QDate &dateTo);
    quint8 Scope() const { return m_scope; }
    const QDate &DateFrom() const { return m_dateFrom; }
    const QDate &DateTo() const { return m_dateTo; }

protected:
    // The range of the current company, department and period.
    TZseieStatsRange Range() const;

private:
    quint8 m_scope = 1;
    QDate m_dateFrom;
    QDate m_dateTo;
};

// Panels 370, 376 and 377: "Ogólne", "Ewidencja", "Zakład ZSEiE", "PSZOK" and
// "Bilans" with the scope and the dates. The page frames, which pages are
// loaded and the chosen scope are shared by the three; the dates and the
// radio belong to each. A page loads when it is shown while out of date;
// a change of the filter marks every page out of date and loads the one shown.
class TZseieStatisticsMenuFrame : public TBaseFrame
{
public:
    TZseieStatisticsMenuFrame();

    QRadioButton *CompanyScope = nullptr;
    QRadioButton *DepartmentScope = nullptr;
    QTabWidget *MenuPager = nullptr;
    TStatsDateFilter *FilterPanel = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    void AdjustWidth() override;

    // The shared frame of a page, made on first need.
    TZseieStatsPageFrame *PageFrame(int index);
    // The shared frame of a page when it was made.
    TZseieStatsPageFrame *MadePageFrame(int index) const;
    bool IsPageLoaded(int index) const;
    // The remembered scope of the three menus.
    quint8 RememberedScope() const;

private:
    TZseieMenuShared &Shared() const;
    void AttachPageFrames();
    void DockPageFrames();
    void LoadPage(int index);
    void MenuPagerChange(int index);
    void StatsTypeClick();
    void DateFilterClick();

    QButtonGroup *m_statsType = nullptr;
    std::array<QWidget *, 5> m_pages{};
};

// Panels 371, 372 and 374: one table of the equipment in Mg per group, kind
// and waste code with a filter row and "Suma", and "Eksport".
class TZseieStatsGridFrame : public TZseieStatsPageFrame
{
public:
    enum TKind { zskGlobal, zskEvidence, zskPszok };
    explicit TZseieStatsGridFrame(TKind kind);

    TBeanGrid *StatsGrid = nullptr;
    QPushButton *ExportButton = nullptr;
    QComboBox *FCommune = nullptr; // the collection point's only

    void ResetFrame() override;

    // The commune of the chosen entry; none for "Wszystkie gminy".
    TCommunePtr SelectedCommune() const;
    const TZseieStatsList &Rows() const { return m_rows; }

private:
    void FillCommuneCombo();
    void LoadStats();
    void ExportButtonClick();

    TKind m_kind;
    TZseieStatsList m_rows;
    TCommuneInfoList m_communes;
};

// Panel 371, "Ogólne": received, given, processed and their balance.
class TGlobalZseieStatisticsFrame : public TZseieStatsGridFrame
{
public:
    TGlobalZseieStatisticsFrame() : TZseieStatsGridFrame(zskGlobal) {}
};

// Panel 372, "Ewidencja": the register cards, by households and other users.
class TBasicKeoZseieStatisticsFrame : public TZseieStatsGridFrame
{
public:
    TBasicKeoZseieStatisticsFrame() : TZseieStatsGridFrame(zskEvidence) {}
};

// Panel 374, "PSZOK": the collection point of one commune or all.
class TPszokZseieStatisticsFrame : public TZseieStatsGridFrame
{
public:
    TPszokZseieStatisticsFrame() : TZseieStatsGridFrame(zskPszok) {}
};

// Panel 373, "Zakład ZSEiE": the KEZSEiE cards' received, given, processed
// and produced equipment in five tables on pages of their own, exported as
// five sheets.
class TKezZseieStatisticsFrame : public TZseieStatsPageFrame
{
public:
    TKezZseieStatisticsFrame();

    QTabWidget *MenuPager = nullptr;
    TBeanGrid *MainStatsGrid = nullptr;
    TBeanGrid *ReceivedStatsGrid = nullptr;
    TBeanGrid *ProcessedStatsGrid = nullptr;
    TBeanGrid *ProducedStatsGrid = nullptr;
    TBeanGrid *GivenStatsGrid = nullptr;
    QPushButton *ExportButton = nullptr;

    void ResetFrame() override;

private:
    void ExportButtonClick();

    std::array<TZseieStatsList, 5> m_rows;
};

// Panel 375, "Bilans": per group the net movement of each period and the
// stock from the opening stock on, for all waste codes or one; the dates do
// not apply.
class TZseieBalanceStatisticsFrame : public TZseieStatsPageFrame
{
public:
    TZseieBalanceStatisticsFrame();

    QComboBox *WasteCodeCB = nullptr;
    TBeanGrid *BilansGrid = nullptr;
    QPushButton *ExportButton = nullptr;

    void ResetFrame() override;

    const TZseieBalanceStatList &Rows() const { return m_rows; }
    static int PeriodColumn(int index) { return 5 + index; }
    int StockColumn() const { return 5 + int(m_periods.size()); }

private:
    void LayOut();
    void FillWasteCodeCombo();
    void LoadStats();
    void FillStatsGrid();
    void WasteCodeChanged(int index);
    void ExportButtonClick();

    TPeriodList m_periods;
    TWasteCodeList m_codes;
    TZseieBalanceStatList m_rows;
};
