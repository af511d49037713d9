#pragma once

// The section frames of the annual communal report (557), docked on its
// pages: they edit the report's lines in memory; the report editor stores
// them with the header.

#include "BeanListUnit.h"
#include "BeansCommunal.h"

class QPushButton;
class TBeanGrid;

// What the report editor offers its sections: its change check, the recount
// from the register and a line made by hand taken into the report.
struct TBdoReportSectionServices
{
    std::function<void()> Changed;
    std::function<void()> Recount;
    std::function<void(const TCommunalReportEvidencePtr &)> AddLine;
};

// Frame 559: the report's live evidence lines, with the recount, a code
// outside the register's list (565), a line's storage (560) and the deletion
// of a line that has no items.
class TBdoCommunalReportEvidenceListFrame : public TBeanListFrameOf<TCommunalReportEvidence>
{
public:
    TBdoCommunalReportEvidenceListFrame();
    void SetReport(const TCommunalReportPtr &report, const TBdoReportSectionServices &services);

    QPushButton *RecountBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void FillGrid() override;
    void PlaceButtons() override;
    void AdjustHeight() override;
    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int kind) override;

private:
    TCommunalReportPtr m_report;
    TBdoReportSectionServices m_services;
};

// Frame 562: on the left the items of the evidence lines whose mass the
// report elements do not describe yet, with what is left of it; on the
// right the report elements. "»" makes an element of an item's rest in the
// element editor (561), a double click edits one, "«" takes one away and
// "Usuń" drops an item nothing is described of yet.
class TBdoCommunalReportManageFrame : public TBaseFrame
{
public:
    TBdoCommunalReportManageFrame();
    void ShowReport(const TCommunalReportPtr &report, const TBdoReportSectionServices &services);

    TBeanGrid *EvidenceElementGrid = nullptr;
    TBeanGrid *ReportElementGrid = nullptr;
    QPushButton *AddToReportBtn = nullptr;
    QPushButton *RemoveFromReportBtn = nullptr;
    QPushButton *DeleteBeanBtn = nullptr;

    void AddToReportBtnClick();
    void RemoveFromReportBtnClick();
    void EditElement();
    void DeleteBeanBtnClick();
    // What is left of the item shown in the left grid.
    double Remaining(const TCommunalReportEvidenceElement &item) const;

private:
    void Refill();
    void OpenElement(const TCommunalReportElementPtr &element);
    TCommunalReportEvidenceElementPtr SelectedItem() const;
    TCommunalReportPtr m_report;
    TBdoReportSectionServices m_services;
    TCommunalReportEvidenceElementList m_items;
    std::vector<double> m_remaining;
    TCommunalReportElementList m_elements;
    TCommunalReportEvidenceElementPtr m_lastTaken;
};

// Frame 563: the report's residues sent to landfill; "Dodaj" takes a residue
// code in the waste-code chooser and then the editor (564).
class TBdoCommunalReportSortingRestListFrame : public TBeanListFrameOf<TCommunalReportSortingRest>
{
public:
    TBdoCommunalReportSortingRestListFrame();
    void SetReport(const TCommunalReportPtr &report, const TBdoReportSectionServices &services);

    void InitColumns() override;
    void FetchBeans() override;
    void FillGrid() override;
    void AddBeanBtnClick() override;
    void EditBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int kind) override;

private:
    void OpenRest(const TCommunalReportSortingRestPtr &rest, bool replace);
    TCommunalReportPtr m_report;
    TBdoReportSectionServices m_services;
};
