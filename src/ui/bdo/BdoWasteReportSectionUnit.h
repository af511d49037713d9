#pragma once

// What the annual report's screens share: the captions of the report's and
// the rows' states, the report a section list shows, temporary ids of beans
// made in memory, and the summary of a run of sends.
//
// A section action works on the beans in memory (new ones with temporary
// ids, changed ones Modified, removed ones Deleted) and writes them with one
// TWasteReportBF::StoreChanges, so that a failure part way leaves the report
// as it was stored; the list then reloads what is stored.

#include "ActionResultUnit.h"
#include "BeansBdo.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TBaseFrame;
class TBeanListFrame;
struct TWasteReportChanges;

// "Robocze" .. "Pozostawione bez rozpoznania"; empty for any other value.
QString WasteReportStateCaption(int state);
// The "Status" captions of section I and of sections XI and XII.
QString SectionIStateCaption(int state);
QString SectionRowStateCaption(int state);

// The base of the three section lists of the report editor.
class TBdoWasteReportSectionListFrame
{
public:
    virtual ~TBdoWasteReportSectionListFrame() = default;
    // The report the list shows; the editor resets the list afterwards,
    // which reloads it.
    virtual void SetReport(const TBdoWasteReportPtr &report) { Report = report; }
    const TBdoWasteReportPtr &ShownReport() const { return Report; }

protected:
    TBdoWasteReportPtr Report;
};

// The report's places of business, read into it: the section records take
// their places from it.
void LoadReportPlaces(const TBdoWasteReportPtr &report);
// The places of the report of that department.
TBdoWasteReportDepartmentList PlacesOfDepartment(const TBdoWasteReport &report, const TDepartment *department);
// The department's name of a place; empty without one.
QString PlaceName(const TBdoWasteReportDepartment *place);
QString PlaceNumber(const TBdoWasteReportDepartment *place);

// "Pobierz z BDO" with its drop-down and "Wyślij do BDO", beside a section
// list's own buttons, as wide as they.
struct TSectionButtons
{
    QPushButton *Download = nullptr;
    QToolButton *DownloadMenu = nullptr;
    QPushButton *Send = nullptr;
};
TSectionButtons AddSectionButtons(TBeanListFrame &list);
// "Dodaj" of sections XI and XII opens the list of its ways (the records
// come from the register only); "Edytuj" is not offered.
QMenu *RegisterAddMenu(TBeanListFrame &list);
// The item or button runs the handler as a button does (a user error shown).
void OnTriggered(QAction *action, QObject *owner, const std::function<void()> &handler);
void OnClicked(QPushButton *button, QObject *owner, const std::function<void()> &handler);

// The grid's width beside the section lists' wider buttons.
int SectionGridWidth(const QWidget &list, int natural);

// The report exists in BDO and is a draft there: its sections may be changed.
bool WasteReportOpenForChanges(const TBdoWasteReport *report);

// A temporary id of a bean made in memory: -2, -3, ... (-1 marks a list's
// new row).
int NextTemporaryId();
// A new bean of the list with a temporary id, marked Modified.
template <typename Bean> std::shared_ptr<Bean> NewReportBean()
{
    auto bean = std::make_shared<Bean>();
    bean->Id = NextTemporaryId();
    bean->Modified = true;
    return bean;
}

// A stored bean an action changed: marked Modified and listed once in `changed`.
template <typename Bean>
void MarkReportBeanChanged(const std::shared_ptr<Bean> &bean, std::vector<std::shared_ptr<Bean>> &changed)
{
    if (!bean->Modified)
        changed.push_back(bean);
    bean->Modified = true;
}

// A row changed here after BDO took it: the next send updates it (section XI).
inline constexpr int kWrChangedLocally = 8;

// The register's sums merged into the stored rows of a record: a sum's match
// is the first stored row `same` pairs with it; a match whose mass differs
// takes the new mass (a row BDO holds becomes changed), a sum without one
// becomes a new row to send. Stored rows without a sum stay as they are.
// What changed is listed in `changed`; new rows join `stored`.
template <typename Row, typename Same>
void MergeComputedRows(const std::vector<std::shared_ptr<Row>> &computed, std::vector<std::shared_ptr<Row>> &stored,
                       const Same &same, std::vector<std::shared_ptr<Row>> &changed)
{
    for (const std::shared_ptr<Row> &row : computed) {
        std::shared_ptr<Row> match;
        for (const std::shared_ptr<Row> &held : stored)
            if (same(*held, *row)) {
                match = held;
                break;
            }
        if (!match) {
            row->Id = NextTemporaryId();
            row->entry_status = wresToSend;
            row->Modified = true;
            stored.push_back(row);
            changed.push_back(row);
        } else if (std::abs(match->mass - row->mass) > 0.00001) {
            match->mass = row->mass;
            if (match->entry_status == wresInBdo)
                match->entry_status = kWrChangedLocally;
            MarkReportBeanChanged(match, changed);
        }
    }
}

// The list holds a bean with that BDO id.
template <typename Bean> bool ListsBdoId(const std::vector<std::shared_ptr<Bean>> &beans, const QString &bdoId)
{
    for (const std::shared_ptr<Bean> &bean : beans)
        if (!bdoId.isEmpty() && bean->bdo_id == bdoId)
            return true;
    return false;
}

// Both records of section XI or XII hang on the same place of business (the place's BDO id).
template <typename Record> bool SamePlaceInBdo(const Record &a, const Record &b)
{
    return a.report_department && b.report_department && !a.report_department->bdo_id.isEmpty() &&
           a.report_department->bdo_id == b.report_department->bdo_id;
}

// A section's records downloaded from BDO merged into the list's `local`:
// a BDO record updates the records holding its BDO id (`take`, which
// answers whether it changed one); without one it joins the records made
// here that `joins` pairs with it, which take its id, state 2 and `take`;
// without those it is added (`added` makes the new record, nil when it
// cannot be kept here). A record with a BDO id BDO no longer lists is
// deleted. What changed is listed in `changed`.
template <typename Record, typename Take, typename Joins, typename Added>
void MergeDownloadedRecords(const std::vector<std::shared_ptr<Record>> &local,
                            const std::vector<std::shared_ptr<Record>> &downloaded, const Take &take,
                            const Joins &joins, const Added &added, std::vector<std::shared_ptr<Record>> &changed)
{
    for (const std::shared_ptr<Record> &fromBdo : downloaded) {
        bool found = false;
        for (const std::shared_ptr<Record> &record : local)
            if (!record->bdo_id.isEmpty() && record->bdo_id == fromBdo->bdo_id) {
                if (take(*record, *fromBdo))
                    MarkReportBeanChanged(record, changed);
                found = true;
            }
        for (const std::shared_ptr<Record> &record : local)
            if (!found && joins(*record, *fromBdo)) {
                record->bdo_id = fromBdo->bdo_id;
                record->entry_status = wresInBdo;
                take(*record, *fromBdo);
                MarkReportBeanChanged(record, changed);
            }
        if (found || ListsBdoId(local, fromBdo->bdo_id))
            continue;
        if (const std::shared_ptr<Record> record = added(fromBdo)) {
            record->Id = NextTemporaryId();
            record->entry_status = wresInBdo;
            record->Modified = true;
            changed.push_back(record);
        }
    }
    for (const std::shared_ptr<Record> &record : local)
        if (!record->bdo_id.isEmpty() && !ListsBdoId(downloaded, record->bdo_id)) {
            record->Deleted = true;
            changed.push_back(record);
        }
}

// "Popraw błędy dodawania": a BDO record no local one holds gives its id
// and state 2 to every record `joins` pairs with it (one whose creation
// failed, of the same place).
template <typename Record, typename Joins>
void JoinFailedRecords(const std::vector<std::shared_ptr<Record>> &local,
                       const std::vector<std::shared_ptr<Record>> &downloaded, const Joins &joins,
                       std::vector<std::shared_ptr<Record>> &changed)
{
    for (const std::shared_ptr<Record> &fromBdo : downloaded) {
        if (ListsBdoId(local, fromBdo->bdo_id))
            continue;
        for (const std::shared_ptr<Record> &record : local)
            if (joins(*record, *fromBdo)) {
                record->bdo_id = fromBdo->bdo_id;
                record->entry_status = wresInBdo;
                MarkReportBeanChanged(record, changed);
            }
    }
}

// "Należy najpierw wysłać dział 1".
void ShowSendSectionIFirst();
// Records of sections XI and XII go to BDO only with their place: false,
// and the user told so, when a record's place of section I is not there.
template <typename Record> bool PlacesSentFirst(const std::vector<std::shared_ptr<Record>> &records)
{
    for (const std::shared_ptr<Record> &record : records)
        if (!record->report_department || record->report_department->bdo_id.isEmpty()) {
            ShowSendSectionIFirst();
            return false;
        }
    return true;
}

// Every row of a record failed to be created (also when it has none): then
// the failed ones are sent again.
template <typename Row> bool AllRowsFailed(const std::vector<std::shared_ptr<Row>> &rows)
{
    for (const std::shared_ptr<Row> &row : rows)
        if (row->entry_status != wresAddError)
            return false;
    return true;
}

// A record of section XI or XII whose creation (or, in XI, flag) failed,
// of the same place as BDO's: "Popraw błędy dodawania" joins them.
template <typename Record> bool JoinsFailedRecord(const Record &record, const Record &fromBdo)
{
    return (record.entry_status == wresAddError || record.entry_status == wresUpdateError) &&
           SamePlaceInBdo(record, fromBdo);
}

// A section XI or XII record BDO holds as a new record here; nil, and its
// place's number noted, when section I here lacks its place.
template <typename Record>
std::shared_ptr<Record> KeptRecord(const std::shared_ptr<Record> &fromBdo, QStringList &unknownPlaces)
{
    if (!fromBdo->report_department || fromBdo->report_department->Id <= 0) {
        unknownPlaces << PlaceNumber(fromBdo->report_department.get());
        return nullptr;
    }
    return std::make_shared<Record>(*fromBdo);
}

// The places whose section XI or XII records BDO holds but section I here
// lacks: the user is told to download section I first.
void ShowPlacesNotDownloaded(const QStringList &numbers);

// Writes the changes in one transaction (nothing when there are none). A
// failure reloads the list first, so that it shows what is stored, and is
// raised again.
void StoreChangesOrReload(TBaseFrame &list, const TWasteReportChanges &changes);

// A run of sends: the failures with BDO's reasons and the lines about what
// was not sent, shown together once the run has ended.
class TWasteReportSendRun
{
public:
    // A send's result; a failure is kept with what was sent.
    void Add(const QString &what, const TActionResult &result);
    void Note(const QString &line) { m_notes << line; }
    bool Failed() const { return !m_failures.isEmpty(); }
    // The failures and notes in one message, else the toast `done` (none
    // when empty).
    void Show(const QString &done) const;

private:
    QStringList m_failures;
    QStringList m_notes;
};

// The two texts of the sections' downloads and sends.
inline const QString kWasteReportSearchError =
    QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie");
inline const QString kWasteReportSent = QStringLiteral("Dane zostały wysłane do BDO");
