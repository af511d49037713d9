#pragma once

#include "BdoWasteReportSectionUnit.h"
#include "BeanListUnit.h"
#include "BeansBdo.h"

class QAction;
class QToolButton;
class TWasteReportBF;
class TWasteReportSendRun;

// Panel 493, the page "Dział 11." of the report editor: the waste produced
// at the report's places of business, one record for the place's own
// production and one per commune of waste produced from services. The rows
// (waste code and mass, outside or in installations) come from the KEO
// register's sums and are never listed: the actions work on them.
class TBdoWasteReportSectionXIListFrame : public TBeanListFrameOf<TBdoWasteReportDepartmentSection11>,
                                          public TBdoWasteReportSectionListFrame
{
public:
    TBdoWasteReportSectionXIListFrame();

    QAction *AddProducingMenu = nullptr;
    QAction *AddServicePlacesMenu = nullptr;
    QAction *AddOutsideRowsMenu = nullptr;
    QAction *AddServiceRowsMenu = nullptr;
    QAction *AddInsideRowsMenu = nullptr;
    QPushButton *DownloadBtn = nullptr;
    QToolButton *DownloadMenuBtn = nullptr;
    QAction *CorrectMenu = nullptr;
    QAction *DownloadOutsideMenu = nullptr;
    QAction *DownloadInsideMenu = nullptr;
    QPushButton *SendBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
    void PlaceButtons() override;
    int GridWidth() override { return SectionGridWidth(*this, TBeanListFrame::GridWidth()); }

    void AddProducingMenuClick();
    void AddServicePlacesMenuClick();
    void AddOutsideRowsMenuClick();
    void AddServiceRowsMenuClick();
    void AddInsideRowsMenuClick();
    void DownloadBtnClick();
    void CorrectMenuClick();
    void DownloadOutsideMenuClick() { DownloadRows(0); }
    void DownloadInsideMenuClick() { DownloadRows(1); }
    void SendBtnClick();

private:
    using TProducedSum = void (TWasteReportBF::*)(const TBdoWasteReportDepartmentSection11Ptr &,
                                                  TBdoWasteReportSection11ProducedList &);
    // The sums of the records of one kind (own production or services) merged into their rows.
    void AddRows(bool services, std::initializer_list<TProducedSum> sums);
    bool Download(TBdoWasteReportDepartmentSection11List &downloaded);
    void DownloadRows(int kind);
    void SendFlags(const TBdoWasteReportDepartmentSection11Ptr &record, TWasteReportSendRun &run);
};

// Panel 568: the rows of a section XI record as a list; nothing fills it
// and no control of the report opens it.
class TBdoWasteReportSectionXIProducedListFrame : public TBeanListFrameOf<TBdoWasteReportSection11Produced>
{
public:
    void InitColumns() override;
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
};

// What the produced and collected rows' lists show of a stream.
QString WasteStreamCaption(int stream);

// The columns of the row lists 568 and 569 (the waste code's bean complete where used).
template <typename Row> TColumnConfigArray SectionRowColumns()
{
    return {RowNumberColumn(QStringLiteral("Lp."), 35),
            TextColumn<Row>(QStringLiteral("Kod odpadu"), 80,
                            [](const Row &r) { return r.wastecode ? QString(r.wastecode->code) : QString(); }),
            TextColumn<Row>(QStringLiteral("Strumień"), 150,
                            [](const Row &r) { return WasteStreamCaption(r.stream_type); }),
            NumberColumn<Row>(QStringLiteral("Masa [Mg]"), 90, 4, [](const Row &r) { return r.mass; }),
            NumberColumn<Row>(QStringLiteral("Sucha masa [Mg]"), 100, 4, [](const Row &r) { return r.dry_mass; }),
            TextColumn<Row>(QStringLiteral("Status"), 190,
                            [](const Row &r) { return SectionRowStateCaption(r.entry_status); })};
}
