#pragma once

// Frame 557: the annual communal report from 2020 (report version 3), filled
// from the register cards, kept locally and printed; nothing of it is sent to
// BDO. Its lines are edited in memory and stored with the header in one write.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QWidget;
class TBeanGrid;
class TBdoCommunalReportEvidenceListFrame;
class TBdoCommunalReportManageFrame;
class TBdoCommunalReportSortingRestListFrame;
struct TBdoReportSectionServices;

class TBdoCommunalReportFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    TBdoCommunalReportFrame();
    void ResetFrame() override;
    // Reads a stored report in full, then shows it (ShowReadReport).
    void ShowBean(const TBeanPtr &bean) override;
    // Shows a report already read: the copy the editor works on, its title,
    // pages and the grids of the page shown and of the sorting lines.
    void ShowReadReport(const TCommunalReportPtr &report);
    bool HasChanges() override;
    int PageIndex(const QString &caption) const;

    void AdjustWidth() override;
    void AdjustHeight() override;

    // "Przelicz z ewidencji": the register's lines merged into the report.
    void RecountFromRegister();
    // A line made by hand (565): its item joins the line of its code, else it is added.
    void AddEvidenceLine(const TCommunalReportEvidencePtr &line);
    // "Generuj" and "Załącznik".
    void PrintReportBtnClick();
    void PrintOOKZButtonClick();

    // The list of page 1 (559), made when the page is first shown.
    TBdoCommunalReportEvidenceListFrame *EvidenceList() const;
    // The management of page 2 (562), likewise.
    TBdoCommunalReportManageFrame *ManageFrame() const;
    // The residues of page 3 (563), likewise.
    TBdoCommunalReportSortingRestListFrame *SortingRestList() const;
    TBeanGrid *SortingGrid = nullptr;
    // Page 4's "Dodaj", "Edytuj" (or a double click) and "Usuń": the line editor 296.
    QPushButton *AddSortingBtn = nullptr;
    QPushButton *EditSortingBtn = nullptr;
    QPushButton *DeleteSortingBtn = nullptr;
    QSpinBox *FPropertyNr = nullptr;
    QCheckBox *FCalculateRecycling = nullptr;
    QCheckBox *FSelectiveInBio = nullptr;
    QSpinBox *FCitizensCount = nullptr;
    QSpinBox *FVillagersCount = nullptr;
    QSpinBox *FInhabitantCount = nullptr;
    QDoubleSpinBox *FMarketShare = nullptr;
    QButtonGroup *FRecyclingType = nullptr;
    QComboBox *FRecyclingKpg = nullptr;
    QDoubleSpinBox *FRecyclingFee = nullptr;
    QDoubleSpinBox *FCommunityMassGUS = nullptr;
    QPushButton *PrintReportBtn = nullptr;
    QPushButton *PrintOOKZButton = nullptr;

private:
    void Refresh();
    void AddSorting();
    void EditSorting();
    void DeleteSorting();
    TCommunalReportSortingPtr ChosenSorting() const;
    void ShowVisibility();
    void DockSections();
    template <typename T> T *PlacedSection(int number, int page);
    TBdoReportSectionServices Services();
    QPointer<TBdoCommunalReportEvidenceListFrame> m_evidenceList;
    QPointer<TBdoCommunalReportManageFrame> m_manage;
    QPointer<TBdoCommunalReportSortingRestListFrame> m_rests;
    TCommunalReportSortingList m_sortings;
};

class QLabel;

// Frame 560: one evidence line of the annual report: its stored mass and the
// masses the report assigns to its items (each part from stock within its
// mass); confirmed into the report in memory.
class TBdoCommunalReportEvidenceFrame : public TBeanEditFrameOf<TCommunalReportEvidence>
{
public:
    TBdoCommunalReportEvidenceFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    // Asks before the report elements the change withdraws are flagged.
    bool ConfirmSave() override;

    TCommunalReportPtr Report;
    QDoubleSpinBox *FStoredMass = nullptr;
    TBeanGrid *EvidenceElementGrid = nullptr;
    QLabel *FBalanceL = nullptr;
    // The boxes of the item shown in that row (nullptr: none).
    QDoubleSpinBox *MassEdit(int row) const;
    QDoubleSpinBox *FromStoreEdit(int row) const;

private:
    void PlaceEdits();
    void ShowBalance();
    bool ItemChanged(std::size_t i) const;
    TCommunalReportEvidenceElementList m_items;
    std::vector<double> m_mass;
    std::vector<double> m_fromStore;
};
