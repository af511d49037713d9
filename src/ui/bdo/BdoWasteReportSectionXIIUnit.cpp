/*
 * Runs the report editor's page for section 12, where each record stands for a place that collects
 * waste and owns rows of waste code, stream and mass. FetchBeans fills Beans, and the menu and
 * button handlers work on that list. Handlers that add, merge or correct data gather it in one
 * TWasteReportChanges and pass it to a single StoreChangesOrReload call, so all reading comes
 * before the write. Records must exist before AddRows can give them rows, and sending takes the
 * records first, because rows go out only for a record whose status is wresInBdo.
 */
#include "BdoWasteReportSectionXIIUnit.h"

#include "BdoApiWasteReportBFUnit.h"
#include "BdoWasteReportSectionXIUnit.h"
#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "MainServicesUnit.h"
#include "WasteReportBFUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

TWasteReportBF &SectionXIIStore()
{
    return *WasteReportBFInstance();
}

// Names a collected row in the send messages as place, comma and code, for example "Magazyn, 15 01
// 01". A row without a waste code ends after the comma and space.
QString CollectedRowCaption(const TBdoWasteReportDepartmentSection12 &record,
                            const TBdoWasteReportSection12Collected &row)
{
    return PlaceName(record.report_department.get()) + QStringLiteral(", ") +
           (row.wastecode ? QString(row.wastecode->code) : QString());
}

} // namespace

// ================================================================ the list (494)

TBdoWasteReportSectionXIIListFrame::TBdoWasteReportSectionXIIListFrame()
{
    QMenu *addMenu = RegisterAddMenu(*this);
    AddCollectingMenu = addMenu->addAction(QStringLiteral("Dodaj wszystkie z działu 1. ze zbieraniem"));
    AddKeoRowsMenu = addMenu->addAction(QStringLiteral("Dodaj zebrane odpady KEO"));
    AddKeokRowsMenu = addMenu->addAction(QStringLiteral("Dodaj zebrane odpady KEOK"));
    const TSectionButtons buttons = AddSectionButtons(*this);
    DownloadBtn = buttons.Download;
    DownloadMenuBtn = buttons.DownloadMenu;
    SendBtn = buttons.Send;
    // This action hangs on the menu that AddSectionButtons created, so it can be added only after
    // that call.
    CorrectMenu = DownloadMenuBtn->menu()->addAction(QStringLiteral("Popraw błędy dodawania"));

    OnTriggered(AddCollectingMenu, this, [this] { AddCollectingMenuClick(); });
    OnTriggered(AddKeoRowsMenu, this, [this] { AddKeoRowsMenuClick(); });
    OnTriggered(AddKeokRowsMenu, this, [this] { AddKeokRowsMenuClick(); });
    OnClicked(DownloadBtn, this, [this] { DownloadBtnClick(); });
    OnTriggered(CorrectMenu, this, [this] { CorrectMenuClick(); });
    OnClicked(SendBtn, this, [this] { SendBtnClick(); });
}

void TBdoWasteReportSectionXIIListFrame::InitColumns()
{
    using TRecord = TBdoWasteReportDepartmentSection12;
    SetCaption(QStringLiteral("Dział 12."));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 35),
         Text(QStringLiteral("Nazwa"), 160, [](const TRecord &r) { return PlaceName(r.report_department.get()); }),
         Text(QStringLiteral("Numer MPD"), 110,
              [](const TRecord &r) { return PlaceNumber(r.report_department.get()); }),
         Text(QStringLiteral("Status"), 190, [](const TRecord &r) {
             return SectionRowStateCaption(r.entry_status);
         }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TBdoWasteReportSectionXIIListFrame::FetchBeans()
{
    LoadReportPlaces(Report);
    // Emptied before the check, so a missing report, or one whose Id is not above 0, leaves an
    // empty list instead of the previous report's records.
    Beans.clear();
    if (Report && Report->Id > 0)
        SectionXIIStore().ListSectionXIIDepartments(*Report, Beans);
}

void TBdoWasteReportSectionXIIListFrame::PlaceButtons()
{
    // The base goes first because both buttons take their height on the page from the edit and
    // delete buttons it places. With the delete button at y 100 and 25 high, the send button lands
    // at 100 + 25 + 10 = 135.
    TBeanListFrameOf<TBdoWasteReportDepartmentSection12>::PlaceButtons();
    DownloadBtn->move(ButtonsLeft(), EditBeanBtn->y());
    SendBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10);
}

void TBdoWasteReportSectionXIIListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
}

// ---------------------------------------------------------------- records and rows

void TBdoWasteReportSectionXIIListFrame::AddCollectingMenuClick()
{
    if (!Report)
        return;
    TDepartmentList departments;
    SectionXIIStore().ListDepartmentsWithCollection(*Report, departments);
    TWasteReportChanges changes;
    // Looks in the shown records and in those gathered during this run, so a department listed
    // twice is not recorded twice. The test is made once per department, ahead of the loop over
    // its places: a department with two places gets two records, and its second appearance in the
    // list is then skipped.
    const auto recorded = [&](int departmentId) {
        const auto of = [&](const TBdoWasteReportDepartmentSection12Ptr &record) {
            return record->report_department && IdOf(record->report_department->department) == departmentId;
        };
        return std::any_of(Beans.begin(), Beans.end(), of) ||
               std::any_of(changes.sectionXII.begin(), changes.sectionXII.end(), of);
    };
    for (const TDepartmentPtr &department : departments) {
        if (!department || recorded(department->Id))
            continue;
        for (const TBdoWasteReportDepartmentPtr &place : PlacesOfDepartment(*Report, department.get())) {
            auto record = NewReportBean<TBdoWasteReportDepartmentSection12>();
            record->report_department = place;
            record->entry_status = wresToSend;
            changes.sectionXII.push_back(record);
        }
    }
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

void TBdoWasteReportSectionXIIListFrame::AddRows(TCollectedSum sum)
{
    // Every sum is read before anything is written.
    TWasteReportChanges changes;
    for (const TBdoWasteReportDepartmentSection12Ptr &record : Beans) {
        TBdoWasteReportSection12CollectedList stored;
        SectionXIIStore().ListSectionXIICollected(record, stored);
        TBdoWasteReportSection12CollectedList computed;
        (SectionXIIStore().*sum)(record, computed);
        // The same code collected in two streams makes two rows.
        MergeComputedRows(
            computed, stored,
            [](const TBdoWasteReportSection12Collected &held, const TBdoWasteReportSection12Collected &row) {
                // Codes are compared by id because the two lists come from separate calls and may
                // hold different objects for one code. If a code is stored for stream 0 and
                // computed for streams 0 and 2, the first computed row finds its match and the
                // second finds none.
                return held.stream_type == row.stream_type && IdOf(held.wastecode) == IdOf(row.wastecode);
            },
            changes.collected);
    }
    // Only rows are gathered here and the grid shows records, so the frame is not reset as it is
    // after adding records.
    StoreChangesOrReload(*this, changes);
    MainServices().ShowToast(QStringLiteral("Operacja zakończona"));
}

void TBdoWasteReportSectionXIIListFrame::AddKeoRowsMenuClick()
{
    AddRows(&TWasteReportBF::SumCollectedOnKeoByWasteCode);
}

void TBdoWasteReportSectionXIIListFrame::AddKeokRowsMenuClick()
{
    AddRows(&TWasteReportBF::SumCollectedOnKeokByWasteCode);
}

// ---------------------------------------------------------------- downloads

bool TBdoWasteReportSectionXIIListFrame::Download(TBdoWasteReportDepartmentSection12List &downloaded)
{
    // A failed download is told by the service and merges nothing: taken
    // for an empty list it would delete every record BDO holds.
    return Report && BdoApiWasteReportBFInstance().DownloadSectionXIIDepartments(*Report, downloaded).Success;
}

void TBdoWasteReportSectionXIIListFrame::DownloadBtnClick()
{
    TBdoWasteReportDepartmentSection12List downloaded;
    if (!Download(downloaded))
        return;
    using TRecord = TBdoWasteReportDepartmentSection12;
    TWasteReportChanges changes;
    // Filled by the KeptRecord callback while the merge runs, and shown only after the changes are
    // stored and the list is reset.
    QStringList unknownPlaces;
    MergeDownloadedRecords(
        Beans, downloaded,
        // BDO holds nothing more of a record than its id.
        [](TRecord &, const TRecord &) { return false; },
        [](const TRecord &record, const TRecord &fromBdo) {
            // Lets a downloaded record pair by place only with a local one still waiting to be
            // sent, refused, or left without an answer. A local record in another state, such as
            // wresInBdo, is not matched this way.
            return (record.entry_status == wresToSend || record.entry_status == wresAddError ||
                    record.entry_status == wresAddUnanswered) &&
                   SamePlaceInBdo(record, fromBdo);
        },
        [&](const TBdoWasteReportDepartmentSection12Ptr &fromBdo) { return KeptRecord(fromBdo, unknownPlaces); },
        changes.sectionXII);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
    ShowPlacesNotDownloaded(unknownPlaces);
}

void TBdoWasteReportSectionXIIListFrame::CorrectMenuClick()
{
    TBdoWasteReportDepartmentSection12List downloaded;
    if (!Download(downloaded))
        return;
    TWasteReportChanges changes;
    // Works from the same download as DownloadBtnClick, but only joins failed local records to
    // their BDO counterparts by the JoinsFailedRecord test. No list of unknown places is kept, so
    // none is shown.
    JoinFailedRecords(Beans, downloaded, JoinsFailedRecord<TBdoWasteReportDepartmentSection12>, changes.sectionXII);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

// ---------------------------------------------------------------- sending

void TBdoWasteReportSectionXIIListFrame::SendBtnClick()
{
    if (!PlacesSentFirst(Beans))
        return;
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    TWasteReportSendRun run;
    QStringList unchanged;
    // Copies the pointers, not the records: the loops have a list of their own, while a status set
    // during sending is seen through both lists.
    const TBdoWasteReportDepartmentSection12List records = Beans;
    for (const TBdoWasteReportDepartmentSection12Ptr &record : records)
        if (record->entry_status == wresToSend || record->entry_status == wresAddError ||
            record->entry_status == wresAddUnanswered)
            run.Add(PlaceName(record->report_department.get()), bdo.SendSectionXIIDepartment(record));
    // The status is read again here, after the first loop has sent the records. A record that loop
    // did not bring to wresInBdo has its rows held back until a later send.
    for (const TBdoWasteReportDepartmentSection12Ptr &record : records) {
        if (record->entry_status != wresInBdo)
            continue;
        TBdoWasteReportSection12CollectedList rows;
        SectionXIIStore().ListSectionXIICollected(record, rows);
        // A failed row is sent again only once every row of its record failed.
        const bool allFailed =
            std::all_of(rows.begin(), rows.end(), [](const TBdoWasteReportSection12CollectedPtr &row) {
                // With three rows of which two are in wresAddError, this is false and those two
                // stay unsent; with all three failed it is true and all three go out again. It is
                // settled before the first row is sent, so results arriving during the loop do not
                // change it.
                return row->entry_status == wresAddError;
            });
        // A row without a BDO id is sent as new, subject to the rule above. A row with an id is
        // never sent here: it is only named in the note, and only if it was changed locally.
        for (const TBdoWasteReportSection12CollectedPtr &row : rows) {
            if (row->bdo_id.isEmpty() && (row->entry_status != wresAddError || allFailed))
                run.Add(CollectedRowCaption(*record, *row), bdo.SendCollectedEntry(row));
            else if (!row->bdo_id.isEmpty() && row->entry_status == kWrChangedLocally)
                unchanged << CollectedRowCaption(*record, *row);
        }
    }
    // BDO keeps no update of a collected entry: a row changed after it was
    // sent is not sent again, and the user is told which.
    if (!unchanged.isEmpty())
        run.Note(QStringLiteral("Zmiany wpisów wysłanych wcześniej nie zostały wysłane do BDO:<br>") +
                 unchanged.join(QStringLiteral("<br>")));
    ResetFrame();
    run.Show(kWasteReportSent);
}

// ================================================================ the rows (569)

void TBdoWasteReportSectionXIICollectedListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Zebrane odpady"));
    SetSelectionColumn(true);
    // The columns come from the template shared with the section 11 rows, so the row type must
    // offer wastecode, stream_type, mass, dry_mass and entry_status.
    SetColumns(SectionRowColumns<TBdoWasteReportSection12Collected>());
}
