#pragma once

// Frame 292: the commune's report on communal waste of the 2016 form (up to
// 2017 and the first half of 2018), and the collection point's reports of the
// 2016 (301) and 2018 (402) forms. The report's lines are edited in memory on
// its pages and stored with the report in one write.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class TBeanGrid;

class TCommunalReportEditFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    // `pszok`: the report of a selective collection point, whose parameters
    // are the person and the date only; `form2018`: its 2018 form, without
    // the page of what was handed over from storage and with the choice of
    // showing the hand-overs to collectors.
    explicit TCommunalReportEditFrame(bool pszok = false, bool form2018 = false);
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    // The tab of that caption (-1: none).
    int PageIndex(const QString &caption) const;

    // "Przelicz ponownie": the evidence lines merged with the register's.
    void RecountFromEvidence();
    // "»" and "«" of the management pages (type 1 or 2).
    void AddToReport(int type);
    void RemoveFromReport(int type);
    // A double click on a management line: its editor (294).
    void EditReportElement(int type);
    // "Generuj" and "Załącznik".
    void PrintReportBtnClick();
    void PrintOOKZButtonClick();

    TBeanGrid *EvidenceGrid = nullptr;
    QPushButton *RecountFromEvidenceBtn = nullptr;
    // "Uzupełnij informacje o magazynowaniu": the chosen line's storage editor.
    QPushButton *EditEvidenceBtn = nullptr;
    // "Dodaj kod spoza listy": a code the register does not hold (391).
    QPushButton *AddEvidenceBtn = nullptr;
    void AddEvidenceBtnClick();
    void EditEvidenceBtnClick();
    // "Usuń" of page 1 (periods after 2018): an evidence line without hand-over lines.
    QPushButton *DeleteEvidenceBtn = nullptr;
    void DeleteEvidenceBtnClick();
    // "Usuń" under the hand-over lines of the 2018 form: a line nothing was managed of.
    QPushButton *DeleteHandOverBtn = nullptr;
    void DeleteHandOverLine();
    // The 2018 form of a commune's report: "Dodaj z KPOK" with its five
    // items, and "Obszar" (from 2020), the area of the cards of 20 03 01.
    QPushButton *AddKpokBtn = nullptr;
    QMenu *KpokPopupMenu = nullptr;
    QComboBox *FCommuneType = nullptr;
    QLabel *FCommuneTypeL = nullptr;
    // Opens the KPOK chooser in the mode; the cards chosen are added the way given.
    void AddFromKpok(int addition, int mode);
    // Per management page (type 1 at index 0, type 2 at index 1, none in the
    // 2018 form): the processing lines still to be managed and the
    // management lines.
    TBeanGrid *EvidenceElementGrid[2] = {};
    TBeanGrid *ReportElementGrid[2] = {};
    QPushButton *AddToReportBtn[2] = {};
    QPushButton *RemoveFromReportBtn[2] = {};
    // Page 4 (index 0): the sorting rests; page 5 (index 1): the sorting lines.
    TBeanGrid *SortingGrid[2] = {};
    QPushButton *AddSortingBtn[2] = {};
    QPushButton *EditSortingBtn[2] = {};
    QPushButton *DeleteSortingBtn[2] = {};
    void AddSorting();
    void AddSortingRest();
    void EditSortingLine(int page);
    void DeleteSortingLine(int page);
    QComboBox *FReportPerson = nullptr;
    QDateEdit *FDate = nullptr;
    // "Pokaż przekazania do zbierających" (2018 form only).
    QCheckBox *FShowCollectors = nullptr;
    QSpinBox *FPropertyNr = nullptr;
    QComboBox *FPreviousSemesterCommunalReport = nullptr;
    QCheckBox *FCalculateRecycling = nullptr;
    QSpinBox *FCitizensCount = nullptr;
    QSpinBox *FVillagersCount = nullptr;
    QSpinBox *FInhabitantCount = nullptr;
    QDoubleSpinBox *FMarketShare = nullptr;
    QButtonGroup *FRecyclingType = nullptr;
    QButtonGroup *FRecyclingKpg = nullptr;
    QDoubleSpinBox *FRecyclingFee = nullptr;
    QButtonGroup *FRecyclingFormula = nullptr;
    QDoubleSpinBox *FCommunityMassGUS = nullptr;
    QCheckBox *FSelectiveInBio = nullptr;
    QPushButton *PrintReportBtn = nullptr;
    QPushButton *PrintOOKZButton = nullptr;

private:
    bool m_pszok = false;
    bool m_form2018 = false;
    // The management pages: types 1 and 2, or type 1 only.
    int m_types = 2;
    QString m_parametersCaption;
    void Refresh();
    void ShowVisibility();
    void RefreshSortings();
    void OpenSortingEditor(const TCommunalReportSortingPtr &line);
    void OpenSortingRestEditor(const TCommunalReportSortingRestPtr &line);
    TCommunalReportSortingList m_sortings;
    TCommunalReportSortingRestList m_rests;
    void OpenElementEditor(const TCommunalReportElementPtr &element, double maxMass, std::function<void()> confirmed);
    std::vector<std::shared_ptr<class TPerson>> m_persons;
    TCommunalReportList m_firstHalves;
    // The rows of the management pages' left grids.
    struct TOpenLine
    {
        TCommunalReportEvidencePtr evidence;
        TCommunalReportEvidenceElementPtr line;
        double mass = 0;
    };
    std::vector<TOpenLine> m_open[2];
    TCommunalReportElementList m_managed[2];
    const TOpenLine *OpenLineOf(int type, const TBean &line) const;
    // The live evidence lines, as the first page lists them.
    TCommunalReportEvidenceList m_evidences;
};

// Frame 395: the commune's report of the 2018 form (the second half of 2018,
// 2019, and the half-years from 2020): one management page, the KPOK cards
// added to the register's data, the recycling parameters always shown.
class TCommunalReport2018EditFrame : public TCommunalReportEditFrame
{
public:
    TCommunalReport2018EditFrame() : TCommunalReportEditFrame(false, true) {}
};

// Frame 301: the PSZOK report of the 2016 form (up to 2017).
class TPszokReportFrame : public TCommunalReportEditFrame
{
public:
    TPszokReportFrame() : TCommunalReportEditFrame(true) {}
};

// Frame 402: the PSZOK report of the 2018 form (from 2018).
class TPszokReport2018Frame : public TCommunalReportEditFrame
{
public:
    TPszokReport2018Frame() : TCommunalReportEditFrame(true, true) {}
};

// Frame 297: what of an evidence line is stored and what of each processing
// line came from storage; confirmed into the report in memory.
class TCommunalReportEvidenceFrame : public TBeanEditFrameOf<TCommunalReportEvidence>
{
public:
    TCommunalReportEvidenceFrame();
    void ShowBean(const TBeanPtr &bean) override;
    // Asks before the management lines the change invalidates are dropped.
    bool ConfirmSave() override;

    // The report whose line is edited.
    TCommunalReportPtr Report;
    QDoubleSpinBox *FStoredMass = nullptr;
    TBeanGrid *EvidenceElementGrid = nullptr;
    QLabel *FBalanceL = nullptr;

private:
    void ShowBalance();
    std::vector<TCommunalReportEvidenceElementPtr> m_lines;
    // The parts from storage typed so far, by line; the grid's boxes show them.
    std::vector<double> m_fromStore;
    // Puts a box of its part from storage on every processing line shown.
    void PlaceFromStoreEdits();

public:
    // The box of the processing line shown in that row (nullptr: none).
    QDoubleSpinBox *FromStoreEdit(int row) const;
};
