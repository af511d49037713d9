#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TBeanGrid;
class TLookupEdit;

// Panel 199, "Według kontrahenta" of the contractor statistics: for one
// contractor (and one of its places of business, or cards without one), per
// waste code, what the company or department received from it, gave to it,
// produced for it as a service and what it carried, in four tables that
// export into one workbook of four sheets.
class TContrahentStatsFrame : public TStatsPageFrame
{
public:
    TContrahentStatsFrame();

    QLabel *FContrahentL = nullptr;
    QPushButton *ChooseContrahentBtn = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    QComboBox *FContrahentDep = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QTabWidget *ContrahentStatsPager = nullptr;
    TBeanGrid *ConReceivedStatsGrid = nullptr;
    TBeanGrid *ConGivenStatsGrid = nullptr;
    TBeanGrid *ConProducedStatsGrid = nullptr;
    TBeanGrid *ConTransportedStatsGrid = nullptr;
    QPushButton *ExportBtn = nullptr;

    void ResetFrame() override;

    const TContrahentPtr &Contrahent() const { return m_contrahent; }
    void SetContrahent(const TContrahentPtr &contrahent);

private:
    void FillContrahentDepCombo();
    void ContrahentDepChosen(int index);
    void LoadContrahentStats();
    void FillStatsGrids();
    void ClearCurrentRows();
    void ContrahStatsDateFilterClick();
    void ExportBtnClick();

    TContrahentPtr m_contrahent;
    // The place of business chosen: every one, one of the contractor's, or
    // none (cards without a place).
    bool m_allPlaces = true;
    TContrahentDepPtr m_place;
    // The places the combo lists from item 2 on.
    TContrahentDepList m_places;
    TContrahStatsList m_received;
    TContrahStatsList m_given;
    TContrahStatsList m_produced;
    TContrahStatsList m_carried;
};
