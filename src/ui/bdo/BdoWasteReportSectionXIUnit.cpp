/*
 * Runs the report editor's page for section 11, where a record covers either a place's own
 * production or waste produced from services in one commune, told apart by service_produced. Each
 * record owns rows whose produced_type is 0 for outside and 1 for inside installations, and two
 * answers, produced_out and produced_in, that are 0 while open, 1 for yes and 2 for no. Menu
 * actions first create records, then AddRows merges register sums into their rows. Sending must go
 * in the order records, rows, answers, since rows need a record in wresInBdo and the answers
 * follow from the rows.
 */
#include "BdoWasteReportSectionXIUnit.h"

#include "BdoApiWasteReportBFUnit.h"
#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "CheckListEditLinkUnit.h"
#include "MainServicesUnit.h"
#include "WasteReportBFUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

TWasteReportBF &SectionXIStore()
{
    return *WasteReportBFInstance();
}

// An answer of 0 is still open and gives an empty cell, as does a value other than 1 and 2.
// SendFlags turns 0 into 2, so the cell can change from empty to "Nie" after sending.
QString AnswerCaption(int answer)
{
    return answer == 1 ? QStringLiteral("Tak") : answer == 2 ? QStringLiteral("Nie") : QString();
}

// Both conditions are needed: a record of own production shows no commune even if one is set on
// it, for instance by the copy in DownloadBtnClick.
QString CommuneCaption(const TBdoWasteReportDepartmentSection11 &record)
{
    return record.service_produced && record.commune ? record.commune->GetDisplayName() : QString();
}

// The record named in a message: its place and, for services, its commune.
QString RecordCaption(const TBdoWasteReportDepartmentSection11 &record)
{
    const QString commune = CommuneCaption(record);
    const QString place = PlaceName(record.report_department.get());
    return commune.isEmpty() ? place : place + QStringLiteral(" (") + commune + QLatin1Char(')');
}

// Builds on RecordCaption, so a service row reads like "Oddział (Gmina), 17 01 01" and a row of
// own production like "Oddział, 17 01 01". Without a waste code the text ends after the comma and
// space.
QString RowCaption(const TBdoWasteReportDepartmentSection11 &record, const TBdoWasteReportSection11Produced &row)
{
    return RecordCaption(record) + QStringLiteral(", ") + (row.wastecode ? QString(row.wastecode->code) : QString());
}

// The department of a record's place; nil without one.
int DepartmentIdOf(const TBdoWasteReportDepartmentSection11 &record)
{
    return record.report_department ? IdOf(record.report_department->department) : 0;
}

} // namespace

// Kept outside the unnamed namespace because SectionRowColumns in the header calls it for the rows
// of sections 11 and 12 alike. A number outside 0 to 2 gives an empty text.
QString WasteStreamCaption(int stream)
{
    switch (stream) {
    case 0:
        return QStringLiteral("Komunalne z grupy 20");
    case 1:
        return QStringLiteral("Ze strumienia komunalnych, inne niż z grupy 20");
    case 2:
        return QStringLiteral("Inne");
    default:
        return {};
    }
}

// ================================================================ the list (493)

TBdoWasteReportSectionXIListFrame::TBdoWasteReportSectionXIListFrame()
{
    QMenu *addMenu = RegisterAddMenu(*this);
    AddProducingMenu = addMenu->addAction(QStringLiteral("Dodaj wszystkie z działu 1. z wytworzeniami"));
    AddServicePlacesMenu = addMenu->addAction(QStringLiteral("Dodaj wszystkie z działu 1. w ramach usług"));
    AddOutsideRowsMenu = addMenu->addAction(QStringLiteral("Dodaj wytworzenia poza instalacją"));
    AddServiceRowsMenu = addMenu->addAction(QStringLiteral("Dodaj wytworzenia w ramach usług"));
    AddInsideRowsMenu = addMenu->addAction(QStringLiteral("Dodaj wytworzenia w instalacji"));
    // Records stay until BDO no longer lists them.
    DeleteBeanBtn->hide();
    const TSectionButtons buttons = AddSectionButtons(*this);
    DownloadBtn = buttons.Download;
    DownloadMenuBtn = buttons.DownloadMenu;
    SendBtn = buttons.Send;
    // The extra actions join the menu that AddSectionButtons attached to the download button, so
    // they have to be added after that call.
    QMenu *downloads = DownloadMenuBtn->menu();
    CorrectMenu = downloads->addAction(QStringLiteral("Popraw błędy dodawania oddziałów"));
    DownloadOutsideMenu = downloads->addAction(QStringLiteral("Pobierz wytworzone poza instalacjami"));
    DownloadInsideMenu = downloads->addAction(QStringLiteral("Pobierz wytworzone w instalacjach"));

    OnTriggered(AddProducingMenu, this, [this] { AddProducingMenuClick(); });
    OnTriggered(AddServicePlacesMenu, this, [this] { AddServicePlacesMenuClick(); });
    OnTriggered(AddOutsideRowsMenu, this, [this] { AddOutsideRowsMenuClick(); });
    OnTriggered(AddServiceRowsMenu, this, [this] { AddServiceRowsMenuClick(); });
    OnTriggered(AddInsideRowsMenu, this, [this] { AddInsideRowsMenuClick(); });
    OnClicked(DownloadBtn, this, [this] { DownloadBtnClick(); });
    OnTriggered(CorrectMenu, this, [this] { CorrectMenuClick(); });
    OnTriggered(DownloadOutsideMenu, this, [this] { DownloadOutsideMenuClick(); });
    OnTriggered(DownloadInsideMenu, this, [this] { DownloadInsideMenuClick(); });
    OnClicked(SendBtn, this, [this] { SendBtnClick(); });
}

void TBdoWasteReportSectionXIListFrame::InitColumns()
{
    using TRecord = TBdoWasteReportDepartmentSection11;
    SetCaption(QStringLiteral("Dział 11."));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 35),
         Text(QStringLiteral("Nazwa"), 160, [](const TRecord &r) { return PlaceName(r.report_department.get()); }),
         Text(QStringLiteral("Numer MPD"), 110,
              [](const TRecord &r) { return PlaceNumber(r.report_department.get()); }),
         Text(QStringLiteral("Gmina"), 130, [](const TRecord &r) { return CommuneCaption(r); }),
         Text(QStringLiteral("W inst."), 60, [](const TRecord &r) { return AnswerCaption(r.produced_in); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Poza ins."), 70, [](const TRecord &r) { return AnswerCaption(r.produced_out); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Status"), 190, [](const TRecord &r) {
             return SectionRowStateCaption(r.entry_status);
         }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TBdoWasteReportSectionXIListFrame::FetchBeans()
{
    LoadReportPlaces(Report);
    // Emptied before the check, so without a report, or with one whose Id is not above 0, no
    // records of an earlier report stay on the page.
    Beans.clear();
    if (Report && Report->Id > 0)
        SectionXIStore().ListSectionXIDepartments(*Report, Beans);
}

void TBdoWasteReportSectionXIListFrame::PlaceButtons()
{
    // The base must place its own buttons first, since the two below copy their vertical
    // positions. The delete button is hidden in the constructor, so the send button can take
    // exactly its height on the page without covering it.
    TBeanListFrameOf<TBdoWasteReportDepartmentSection11>::PlaceButtons();
    DownloadBtn->move(ButtonsLeft(), EditBeanBtn->y());
    SendBtn->move(ButtonsLeft(), DeleteBeanBtn->y());
}

// ---------------------------------------------------------------- records

void TBdoWasteReportSectionXIListFrame::AddProducingMenuClick()
{
    if (!Report)
        return;
    TDepartmentList departments;
    SectionXIStore().ListDepartmentsWithProduction(*Report, departments);
    TWasteReportChanges changes;
    // Only records of own production count here, so a department that already has service records
    // can still get its own. Records gathered in this run are searched too, which keeps a
    // department listed twice from being added twice.
    const auto recorded = [&](int departmentId) {
        const auto own = [&](const TBdoWasteReportDepartmentSection11Ptr &record) {
            return !record->service_produced && DepartmentIdOf(*record) == departmentId;
        };
        return std::any_of(Beans.begin(), Beans.end(), own) ||
               std::any_of(changes.sectionXI.begin(), changes.sectionXI.end(), own);
    };
    for (const TDepartmentPtr &department : departments) {
        if (!department || recorded(department->Id))
            continue;
        // The department was tested before this loop, so when it has several places in the report
        // each of them gets a record.
        for (const TBdoWasteReportDepartmentPtr &place : PlacesOfDepartment(*Report, department.get())) {
            auto record = NewReportBean<TBdoWasteReportDepartmentSection11>();
            record->report_department = place;
            record->entry_status = wresToSend;
            changes.sectionXI.push_back(record);
        }
    }
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

void TBdoWasteReportSectionXIListFrame::AddServicePlacesMenuClick()
{
    if (!Report)
        return;
    std::vector<TDepartmentCommune> places;
    SectionXIStore().ListServiceProductionPlaces(*Report, places);
    // All places are checked before a record is created. One entry without a commune ends the
    // action with a message naming its department, and nothing is stored, not even for the places
    // that were complete.
    for (const TDepartmentCommune &place : places)
        if (!place.commune) {
            MainServices().ShowInfo(QStringLiteral("Znaleziono błędy w ewidencji wytworzeń w ramach usług.<br>Należy "
                                                   "skorzystać z opcji naprawy na liście KEO w oddziale <sel>") +
                                    place.department->GetDisplayName() + QStringLiteral("</sel>."));
            return;
        }
    TWasteReportChanges changes;
    // A service record is identified by department and commune together. Department 3 with
    // communes 10 and 11 gives two records for each of its places, while a second entry for 3 and
    // 10 is skipped because the records gathered so far are searched as well.
    const auto recorded = [&](int departmentId, int communeId) {
        const auto same = [&](const TBdoWasteReportDepartmentSection11Ptr &record) {
            return record->service_produced && DepartmentIdOf(*record) == departmentId &&
                   IdOf(record->commune) == communeId;
        };
        return std::any_of(Beans.begin(), Beans.end(), same) ||
               std::any_of(changes.sectionXI.begin(), changes.sectionXI.end(), same);
    };
    for (const TDepartmentCommune &place : places) {
        if (recorded(IdOf(place.department), IdOf(place.commune)))
            continue;
        for (const TBdoWasteReportDepartmentPtr &reportPlace : PlacesOfDepartment(*Report, place.department.get())) {
            auto record = NewReportBean<TBdoWasteReportDepartmentSection11>();
            record->report_department = reportPlace;
            record->service_produced = true;
            // The voivodship and poviat go along with the commune but take no part in the
            // duplicate test above.
            record->voivodship = place.voivodship;
            record->poviat = place.poviat;
            record->commune = place.commune;
            record->entry_status = wresToSend;
            changes.sectionXI.push_back(record);
        }
    }
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

// ---------------------------------------------------------------- rows from the register

void TBdoWasteReportSectionXIListFrame::AddRows(bool services, std::initializer_list<TProducedSum> sums)
{
    // Every sum is read before anything is written: a refused record stops them all.
    TWasteReportChanges changes;
    for (const TBdoWasteReportDepartmentSection11Ptr &record : Beans) {
        // Keeps the register sums apart: those for own production are not run on service records,
        // nor the service sums on the others.
        if (record->service_produced != services)
            continue;
        // Read once per record and used for each sum in the list, so both service sums are merged
        // against the same stored rows.
        TBdoWasteReportSection11ProducedList stored;
        SectionXIStore().ListSectionXIProduced(record, stored);
        for (const TProducedSum sum : sums) {
            TBdoWasteReportSection11ProducedList computed;
            (SectionXIStore().*sum)(record, computed);
            MergeComputedRows(
                computed, stored,
                [](const TBdoWasteReportSection11Produced &held, const TBdoWasteReportSection11Produced &row) {
                    // The kind belongs to the key because one code can be produced both outside
                    // and inside installations. A stored row of kind 0 does not match a computed
                    // row of kind 1 with the same code, so the two masses stay in separate rows.
                    return held.produced_type == row.produced_type && IdOf(held.wastecode) == IdOf(row.wastecode);
                },
                changes.produced);
        }
    }
    // The gathered changes hold rows only, which this page does not list, so the frame is not
    // reset.
    StoreChangesOrReload(*this, changes);
    MainServices().ShowToast(QStringLiteral("Operacja zakończona"));
}

void TBdoWasteReportSectionXIListFrame::AddOutsideRowsMenuClick()
{
    AddRows(false, {&TWasteReportBF::SumProducedByWasteCode});
}

void TBdoWasteReportSectionXIListFrame::AddInsideRowsMenuClick()
{
    AddRows(false, {&TWasteReportBF::SumProducedInInstallationByWasteCode});
}

void TBdoWasteReportSectionXIListFrame::AddServiceRowsMenuClick()
{
    // One menu action covers both kinds for services, while own production has a separate action
    // for each. The two sums share one run of AddRows and are therefore stored together.
    AddRows(true, {&TWasteReportBF::SumServiceProducedByWasteCode,
                   &TWasteReportBF::SumServiceProducedInInstallationByWasteCode});
}

// ---------------------------------------------------------------- downloads

bool TBdoWasteReportSectionXIListFrame::Download(TBdoWasteReportDepartmentSection11List &downloaded)
{
    // A failed download is told by the service and merges nothing: taken
    // for an empty list it would delete every record BDO holds.
    return Report && BdoApiWasteReportBFInstance().DownloadSectionXIDepartments(*Report, downloaded).Success;
}

void TBdoWasteReportSectionXIListFrame::DownloadBtnClick()
{
    TBdoWasteReportDepartmentSection11List downloaded;
    if (!Download(downloaded))
        return;
    using TRecord = TBdoWasteReportDepartmentSection11;
    TWasteReportChanges changes;
    QStringList unknownPlaces;
    MergeDownloadedRecords(
        Beans, downloaded,
        [](TRecord &record, const TRecord &fromBdo) {
            // Here a BDO record carries more than its id, so its kind and its area are copied over
            // the local values, and the callback returns true where the one of section 12 copies
            // nothing and returns false.
            record.service_produced = fromBdo.service_produced;
            record.voivodship = fromBdo.voivodship;
            record.poviat = fromBdo.poviat;
            record.commune = fromBdo.commune;
            return true;
        },
        [](const TRecord &record, const TRecord &fromBdo) {
            // Only a record waiting to be sent, refused or left without an answer may pair by
            // place. The commune has to agree as well, otherwise service records of one place in
            // two communes could be taken for each other.
            return (record.entry_status == wresToSend || record.entry_status == wresAddError ||
                    record.entry_status == wresAddUnanswered) &&
                   SamePlaceInBdo(record, fromBdo) && IdOf(record.commune) == IdOf(fromBdo.commune);
        },
        [&](const TBdoWasteReportDepartmentSection11Ptr &fromBdo) { return KeptRecord(fromBdo, unknownPlaces); },
        changes.sectionXI);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
    ShowPlacesNotDownloaded(unknownPlaces);
}

void TBdoWasteReportSectionXIListFrame::CorrectMenuClick()
{
    TBdoWasteReportDepartmentSection11List downloaded;
    if (!Download(downloaded))
        return;
    TWasteReportChanges changes;
    // Joins failed local records to the downloaded ones by the JoinsFailedRecord test, without the
    // field copying and the list of unknown places that DownloadBtnClick has.
    JoinFailedRecords(Beans, downloaded, JoinsFailedRecord<TBdoWasteReportDepartmentSection11>, changes.sectionXI);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

void TBdoWasteReportSectionXIListFrame::DownloadRows(int kind)
{
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    TWasteReportChanges changes;
    // Every record's rows are read before anything is written: a failed one changes nothing.
    for (const TBdoWasteReportDepartmentSection11Ptr &record : Beans) {
        // Rows can be asked for only under a record that BDO already knows, so one without an id
        // is passed over and its stored rows stay as they are.
        if (record->bdo_id.isEmpty())
            continue;
        TBdoWasteReportSection11ProducedList fromBdo;
        const TActionResult read = kind == 0 ? bdo.DownloadProducedOutsideEntries(record, fromBdo)
                                             : bdo.DownloadProducedInsideEntries(record, fromBdo);
        // Leaving here drops the changes gathered for earlier records too, because they are stored
        // only after the loop.
        if (!read.Success) {
            MainServices().ShowInfo(kWasteReportSearchError);
            return;
        }
        TBdoWasteReportSection11ProducedList stored;
        SectionXIStore().ListSectionXIProduced(record, stored);
        // Each downloaded entry is tried in three steps: a stored row with the same BDO id, then a
        // failed row that fits, and last a new row. Stored rows that BDO does not list are left
        // alone.
        for (const TBdoWasteReportSection11ProducedPtr &entry : fromBdo) {
            bool found = false;
            for (const TBdoWasteReportSection11ProducedPtr &row : stored)
                if (!row->bdo_id.isEmpty() && row->bdo_id == entry->bdo_id) {
                    // With the same id the values from BDO win, so a local mass of 2.5 against a
                    // downloaded 3.0 becomes 3.0.
                    row->wastecode = entry->wastecode;
                    row->stream_type = entry->stream_type;
                    row->mass = entry->mass;
                    row->dry_mass = entry->dry_mass;
                    MarkReportBeanChanged(row, changes.produced);
                    found = true;
                }
            if (found)
                continue;
            // Catches a row that BDO holds although the local send ended in an error or without an
            // answer. Lacking a shared id, it is recognised by kind, waste code and stream; the
            // mass is not compared.
            for (const TBdoWasteReportSection11ProducedPtr &row : stored)
                if ((row->entry_status == wresAddError || row->entry_status == wresUpdateError ||
                     row->entry_status == wresAddUnanswered) &&
                    row->produced_type == kind && IdOf(row->wastecode) == IdOf(entry->wastecode) &&
                    row->stream_type == entry->stream_type) {
                    // Only the id and the status are taken over, so the local mass stays. As the
                    // row now has an id and wresInBdo, the next send passes it on as an update and
                    // not as a second new entry.
                    row->bdo_id = entry->bdo_id;
                    row->entry_status = wresInBdo;
                    MarkReportBeanChanged(row, changes.produced);
                    found = true;
                }
            if (found)
                continue;
            // The downloaded object itself becomes the new row. It needs a temporary id, its
            // record and its kind before it joins the changes.
            entry->Id = NextTemporaryId();
            entry->section_xi_department = record;
            entry->produced_type = kind;
            entry->entry_status = wresInBdo;
            entry->Modified = true;
            changes.produced.push_back(entry);
        }
    }
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

// ---------------------------------------------------------------- sending

void TBdoWasteReportSectionXIListFrame::SendFlags(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                  TWasteReportSendRun &run)
{
    // A record without rows of a kind answers "Nie" for it.
    if (record->produced_in == 0)
        record->produced_in = 2;
    // Only an open answer is replaced, so a 1 set from the rows survives. A record with rows
    // outside installations alone arrives with produced_out 1 and produced_in 0, and leaves with 1
    // and 2.
    if (record->produced_out == 0)
        record->produced_out = 2;
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    run.Add(RecordCaption(*record), bdo.SendProducedOutsideFlag(record));
    // The status is read again after the first flag went out: the inside answer follows only if
    // the record is then in wresInBdo.
    if (record->entry_status == wresInBdo)
        run.Add(RecordCaption(*record), bdo.SendProducedInsideFlag(record));
}

void TBdoWasteReportSectionXIListFrame::SendBtnClick()
{
    if (!PlacesSentFirst(Beans))
        return;
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    TWasteReportSendRun run;
    // A copy of the pointers, so the three loops walk the same list while still seeing each status
    // that sending changes.
    const TBdoWasteReportDepartmentSection11List records = Beans;
    for (const TBdoWasteReportDepartmentSection11Ptr &record : records) {
        // A record not yet accepted is sent whole. One whose update failed only repeats its
        // answers, which gives it the chance to be in wresInBdo again before the rows are looked
        // at; a 2 filled in here for an open answer is replaced by 1 below if rows of that kind
        // exist.
        if (record->entry_status == wresToSend || record->entry_status == wresAddError ||
            record->entry_status == wresAddUnanswered)
            run.Add(RecordCaption(*record), bdo.SendSectionXIDepartment(record));
        else if (record->entry_status == wresUpdateError)
            SendFlags(record, run);
    }
    for (const TBdoWasteReportDepartmentSection11Ptr &record : records) {
        if (record->entry_status != wresInBdo)
            continue;
        TBdoWasteReportSection11ProducedList rows;
        SectionXIStore().ListSectionXIProduced(record, rows);
        // A failed row is sent again only once every row of its record failed.
        const bool allFailed =
            std::all_of(rows.begin(), rows.end(), [](const TBdoWasteReportSection11ProducedPtr &row) {
                // Two failed rows out of three make this false and are not repeated; three out of
                // three make it true and all are sent again. The value is fixed before the first
                // row goes out, so new results do not shift it midway.
                return row->entry_status == wresAddError;
            });
        // A row without a BDO id goes out as a new entry, one with an id as an update, even when
        // it was not changed locally. Whatever becomes of the sending, the row's existence sets
        // the answer for its kind to 1, which the last loop then sends.
        for (const TBdoWasteReportSection11ProducedPtr &row : rows) {
            const bool inside = row->produced_type == 1;
            if (row->bdo_id.isEmpty() && (row->entry_status != wresAddError || allFailed))
                run.Add(RowCaption(*record, *row),
                        inside ? bdo.SendProducedInsideEntry(row) : bdo.SendProducedOutsideEntry(row));
            else if (!row->bdo_id.isEmpty() &&
                     (row->entry_status == wresInBdo || row->entry_status == kWrChangedLocally))
                run.Add(RowCaption(*record, *row),
                        inside ? bdo.SendProducedInsideUpdate(row) : bdo.SendProducedOutsideUpdate(row));
            (inside ? record->produced_in : record->produced_out) = 1;
        }
    }
    // Comes last because the answers are known only after all rows were seen. A record that is not
    // in wresInBdo by now sends no answers in this loop.
    for (const TBdoWasteReportDepartmentSection11Ptr &record : records)
        if (record->entry_status == wresInBdo)
            SendFlags(record, run);
    ResetFrame();
    run.Show(kWasteReportSent);
}

// ================================================================ the rows (568)

void TBdoWasteReportSectionXIProducedListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Wytworzone odpady"));
    SetSelectionColumn(true);
    // Uses the same column template as the section 12 rows, which does not show produced_type, so
    // outside and inside rows look alike in this list.
    SetColumns(SectionRowColumns<TBdoWasteReportSection11Produced>());
}
