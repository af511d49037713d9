#pragma once

#include "BdoWasteReportSectionUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansBdo.h"
#include "BeansDictionaries.h"

#include <functional>

class QAction;
class QComboBox;
class QToolButton;
class TBeanGrid;
class TFixedDateTimePicker;

// Panel 492, the page "Dział 1." of the report editor: the report's places
// of business. They are added from the register (the departments with KEO
// cards, or with waste produced from services, in the report's
// voivodship), edited in 518, downloaded from BDO and sent there. Adding and
// editing are open while the report is a draft in BDO.
class TBdoWasteReportSectionIListFrame : public TBeanListFrameOf<TBdoWasteReportDepartment>,
                                         public TBdoWasteReportSectionListFrame
{
public:
    TBdoWasteReportSectionIListFrame();

    QAction *AddWithKeoMenu = nullptr;
    QAction *AddServiceMenu = nullptr;
    QToolButton *EditMenuBtn = nullptr;
    QAction *SetManufacturingMenu = nullptr;
    QAction *SetCollectingMenu = nullptr;
    QPushButton *DownloadBtn = nullptr;
    QToolButton *DownloadMenuBtn = nullptr;
    QAction *CorrectMenu = nullptr;
    QPushButton *SendBtn = nullptr;

    void InitColumns() override;
    void ResetFrame() override;
    void FetchBeans() override;
    bool CanAdd() override;
    bool CanEdit() override;
    void BeforeAdd() override;
    void PlaceButtons() override;
    int GridWidth() override { return SectionGridWidth(*this, TBeanListFrame::GridWidth()); }
    void DeleteBeanBtnClick() override;

    void AddWithKeoMenuClick();
    void AddServiceMenuClick();
    void SetManufacturingMenuClick() { SetWay(true); }
    void SetCollectingMenuClick() { SetWay(false); }
    void DownloadBtnClick();
    void CorrectMenuClick();
    void SendBtnClick();

private:
    // New places of the departments the section lacks; answers how many.
    int AddDepartments(const TDepartmentList &departments, bool manufacturing);
    void SetWay(bool manufacturing);
    // BDO's places of the report; false when the download failed (the user was told).
    bool Download(TBdoWasteReportDepartmentList &downloaded);
};

// Panel 518: one place of business of section I with its ways of waste
// management, start date and PKD codes (added from BDO's dictionary, 584).
class TBdoWasteReportSectionIFrame : public TBeanEditFrameOf<TBdoWasteReportDepartment>
{
public:
    TBdoWasteReportSectionIFrame();

    QComboBox *FDepartment = nullptr;
    QLabel *FBdoNumber = nullptr;
    TFixedDateTimePicker *FStartDate = nullptr;
    QCheckBox *FManufacturing = nullptr;
    QCheckBox *FCollecting = nullptr;
    QCheckBox *FRecovering = nullptr;
    QCheckBox *FPreparingToReuse = nullptr;
    QCheckBox *FRecycling = nullptr;
    QCheckBox *FGroundworks = nullptr;
    QCheckBox *FOtherRecovering = nullptr;
    QCheckBox *FDisposal = nullptr;
    QCheckBox *FStorage = nullptr;
    QCheckBox *FOtherDisposal = nullptr;
    TBeanGrid *PkdGrid = nullptr;
    QPushButton *PkdSearch = nullptr;
    QPushButton *DeletePkdBtn = nullptr;

    // The codes as the editor holds them (stored with the place).
    const TBdoPkdList &Pkds() const { return m_pkds; }
    // The code chosen in the PKD search.
    void PkdChosen(const TBdoPkdPtr &pkd);

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    void FDepartmentChange();
    void PkdSearchClick();
    void DeletePkdBtnClick();
    // A row of the PKD grid chosen (the first data row is 0).
    void PkdGridClickCell(int row);

private:
    TDepartmentPtr ChosenDepartment() const;
    QDate ChosenStartDate() const;
    void ShowStartDate(const QDate &date);
    void FillPkdGrid();
    bool Refuse(QWidget *control, const QString &message);

    TBdoPkdList m_pkds;
    TBdoPkdPtr m_selectedPkd;
};

// Panel 584, "Wyszukiwanie PKD": BDO's PKD codes found by symbol or
// description, one chosen for the caller ("Wybierz" or a double click).
class TBdoPkdSearchFrame : public TBeanListFrameOf<TBdoPkd>
{
public:
    TBdoPkdSearchFrame();

    QLineEdit *FSearch = nullptr;
    // Set by the opener: the report's access token and what takes the choice.
    QString Token;
    std::function<void(const TBdoPkdPtr &)> OnChosen;

    void InitColumns() override;
    void ResetFrame() override;
    void AdjustWidth() override;
    void AddBeanBtnClick() override { Search(); }
    void EditBeanBtnClick() override { Choose(); }
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;

    void Search();
    void Choose();

private:
    // The codes found; the grid's rows are numbered copies (the hidden index).
    TBdoPkdList m_found;
};
