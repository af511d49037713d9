#pragma once

#include "BeanBase.h"
#include "PageMenuFrameUnit.h"

#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TBeanGrid;
class TStatsDateFilter;

// A page of the communal statistics: the commune (none: every commune of
// the department) and the dates its next load uses; "Eksport" writes its
// tables, one sheet each, into the page's template.
class TCommunalStatsPageFrame : public TBaseFrame
{
public:
    TCommunalStatsPageFrame();

    QPushButton *ExportButton = nullptr;

    void SetFilter(const TCommunePtr &commune, const QDate &dateFrom, const QDate &dateTo);
    void ResetFrame() override;

protected:
    struct TSheet
    {
        TBeanGrid *grid;
        QString name;
        QList<int> numericColumns;
        int firstRow;
    };
    virtual void LoadStats() = 0;
    virtual QString TemplateName() const = 0;
    virtual std::vector<TSheet> Sheets() const = 0;
    // The grids in a pager of two pages, the first shown.
    QTabWidget *TwoPages(const QString &first, TBeanGrid *firstGrid, const QString &second, TBeanGrid *secondGrid);
    void Finish(QWidget *content);

    TCommunePtr m_commune;
    QDate m_from, m_to;

private:
    void ExportButtonClick();
};

// Panel 360, "Ogólne przekazane": per code of the collection cards what was
// collected, moved to other departments and given away, and the balance.
class TCommunalComMainStatsFrame : public TCommunalStatsPageFrame
{
public:
    TCommunalComMainStatsFrame();
    TBeanGrid *StatsGrid = nullptr;

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalComMainStatsList m_rows;
};

// Panel 361, "Ogólne PSZOK": the same of the collection point's transfer cards.
class TCommunalPszokMainStatsFrame : public TCommunalStatsPageFrame
{
public:
    TCommunalPszokMainStatsFrame();
    TBeanGrid *StatsGrid = nullptr;

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalPszokMainStatsList m_rows;
};

// Panel 362, "Przyjęte": collected from inhabited and uninhabited properties
// and received at the collection point ("Razem"); 20 03 01 of the town and
// the village ("20 03 01").
class TCommunalReceivedStatsFrame : public TCommunalStatsPageFrame
{
public:
    TCommunalReceivedStatsFrame();
    QTabWidget *Pager = nullptr;
    TBeanGrid *AllStatsGrid = nullptr;
    TBeanGrid *Collected200301StatsGrid = nullptr;

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalReceivedStatsList m_rows;
    TCommunalCollected200301StatsList m_mixed;
};

// Panel 363, "Przesunięte do przetworzenia": the communal move-outs for
// processing, to an installation ("w instalacji") or not ("poza instalacją").
class TCommunalMovedForProcessingStatsFrame : public TCommunalStatsPageFrame
{
public:
    TCommunalMovedForProcessingStatsFrame();
    QTabWidget *Pager = nullptr;
    TBeanGrid *InStatsGrid = nullptr;
    TBeanGrid *OutStatsGrid = nullptr;

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalMovedForProcessingInStatsList m_in;
    TCommunalMovedForProcessingOutStatsList m_out;
};

// Panel 364, "Przekazane": given away by the origin of each part, and from
// the collection point ("Razem"); 20 03 01 of the town and the village.
class TCommunalGivenStatsFrame : public TCommunalStatsPageFrame
{
public:
    TCommunalGivenStatsFrame();
    QTabWidget *Pager = nullptr;
    TBeanGrid *AllStatsGrid = nullptr;
    TBeanGrid *Given200301StatsGrid = nullptr;

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalGivenStatsList m_rows;
    TCommunalGiven200301StatsList m_mixed;
};

// Panel 576, "Odebrane": from 2020 the company's own BDO collection cards
// (KPOK) per commune and code, by the kind of property.
class TBdoCommunalStatsFrame : public TCommunalStatsPageFrame
{
public:
    TBdoCommunalStatsFrame();
    TBeanGrid *BeanGrid = nullptr;

    void SetDateRange(const QDate &dateFrom, const QDate &dateTo);

protected:
    void LoadStats() override;
    QString TemplateName() const override;
    std::vector<TSheet> Sheets() const override;

private:
    TCommunalBdoStatsList m_rows;
};

// Panel 359, "Statystyki komunalne" from 2017: the commune, the dates and the
// pages; before 2020 the five pages of the communal register, from 2020 the
// page of the BDO cards alone. A page loads on its first visit after the
// commune or the dates changed.
class TCommunalStatistics2017MenuFrame : public TPageMenuFrame
{
public:
    TCommunalStatistics2017MenuFrame();

    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    TStatsDateFilter *FilterPanel = nullptr;

    void InitFrame() override;
    void ResetFrame() override;

    TCommunePtr SelectedCommune() const;
    bool IsPageLoaded(int index) const;

protected:
    void MenuPagerChange(int index) override;

private:
    void LoadPageFrame(int index);
    void ClearLoadedFlags();
    void ReloadActivePage();

    std::vector<bool> m_loaded;
    int m_bdoPage = 0;
    bool m_resetting = false;
};
