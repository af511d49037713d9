#pragma once

#include "BdoWasteReportSectionUnit.h"
#include "BeanListUnit.h"
#include "BeansBdo.h"

class QAction;
class QToolButton;
class TWasteReportBF;

// Panel 494, the page "Dział 12." of the report editor: the waste collected
// at the report's places of business. The rows (waste code, stream and
// mass) come from the KEO and communal KEO registers' receipts and are never
// listed; BDO takes new rows only, so a row changed after it was sent stays
// changed and the send says so.
class TBdoWasteReportSectionXIIListFrame : public TBeanListFrameOf<TBdoWasteReportDepartmentSection12>,
                                           public TBdoWasteReportSectionListFrame
{
public:
    TBdoWasteReportSectionXIIListFrame();

    QAction *AddCollectingMenu = nullptr;
    QAction *AddKeoRowsMenu = nullptr;
    QAction *AddKeokRowsMenu = nullptr;
    QPushButton *DownloadBtn = nullptr;
    QToolButton *DownloadMenuBtn = nullptr;
    QAction *CorrectMenu = nullptr;
    QPushButton *SendBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
    void PlaceButtons() override;
    int GridWidth() override { return SectionGridWidth(*this, TBeanListFrame::GridWidth()); }
    // Asks for a chosen row and deletes nothing: BDO deletes no record of this section.
    void DeleteBeanBtnClick() override;

    void AddCollectingMenuClick();
    void AddKeoRowsMenuClick();
    void AddKeokRowsMenuClick();
    void DownloadBtnClick();
    void CorrectMenuClick();
    void SendBtnClick();

private:
    using TCollectedSum = void (TWasteReportBF::*)(const TBdoWasteReportDepartmentSection12Ptr &,
                                                   TBdoWasteReportSection12CollectedList &);
    void AddRows(TCollectedSum sum);
    bool Download(TBdoWasteReportDepartmentSection12List &downloaded);
};

// Panel 569: the rows of a section XII record as a list; nothing fills it
// and no control of the report opens it.
class TBdoWasteReportSectionXIICollectedListFrame : public TBeanListFrameOf<TBdoWasteReportSection12Collected>
{
public:
    void InitColumns() override;
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
};
