#include "BdoWasteReportSectionIUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiWasteReportBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FixedDateTimePickerUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "WasteReportBFUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

TWasteReportBF &SectionIStore()
{
    return *WasteReportBFInstance();
}

// The ways of waste management of a place BDO holds, with its PKD codes.
void TakeWaysOf(TBdoWasteReportDepartment &place, const TBdoWasteReportDepartment &fromBdo)
{
    // Only the way flags and the PKD list are taken, and the list is replaced, not merged.
    // Department, start date and entry_status stay as they are, so the caller sets the status
    // itself.
    place.manufacturing = fromBdo.manufacturing;
    place.collecting = fromBdo.collecting;
    place.recovering = fromBdo.recovering;
    place.preparing_to_reuse = fromBdo.preparing_to_reuse;
    place.recycling = fromBdo.recycling;
    place.groundworks = fromBdo.groundworks;
    place.other_recovering_processes = fromBdo.other_recovering_processes;
    place.disposal = fromBdo.disposal;
    place.storage = fromBdo.storage;
    place.other_disposal_process = fromBdo.other_disposal_process;
    place.pkds = fromBdo.pkds;
}

// The same place of business: the departments' BDO places.
bool SamePlaceOfBusiness(const TBdoWasteReportDepartment &a, const TBdoWasteReportDepartment &b)
{
    // The id must not be empty: two departments that both lack a BDO id would otherwise compare as
    // equal and be joined.
    return a.department && b.department && !a.department->bdo_id.isEmpty() &&
           a.department->bdo_id == b.department->bdo_id;
}

// First day of the current year, used as a default start date; a null date when no period is set.
QDate PeriodStart()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->date_from : QDate();
}

} // namespace

// ================================================================ the list (492)

TBdoWasteReportSectionIListFrame::TBdoWasteReportSectionIListFrame()
{
    SetEditorPanel(fnBdoWasteReportSectionIFrame);
    QMenu *addMenu = AddBeanMenu();
    AddWithKeoMenu = addMenu->addAction(QStringLiteral("Dodaj wszystkie z województwa z ewidencją"));
    AddServiceMenu = addMenu->addAction(QStringLiteral("Dodaj wszystkie z wytworzeniami w ramach usług"));
    // Creates the arrow button whose menu the next two lines fill, so it has to come first.
    EditMenuBtn = AttachDropDownArrow(EditBeanBtn);
    SetManufacturingMenu = EditMenuBtn->menu()->addAction(QStringLiteral("Ustaw wytwarzanie"));
    SetCollectingMenu = EditMenuBtn->menu()->addAction(QStringLiteral("Ustaw zbieranie"));
    const TSectionButtons buttons = AddSectionButtons(*this);
    DownloadBtn = buttons.Download;
    DownloadMenuBtn = buttons.DownloadMenu;
    SendBtn = buttons.Send;
    CorrectMenu = DownloadMenuBtn->menu()->addAction(QStringLiteral("Popraw błędy dodawania"));
    PlaceDropDownArrow(AddBeanMenuBtn);
    PlaceDropDownArrow(EditMenuBtn);

    OnTriggered(AddWithKeoMenu, this, [this] { AddWithKeoMenuClick(); });
    OnTriggered(AddServiceMenu, this, [this] { AddServiceMenuClick(); });
    OnTriggered(SetManufacturingMenu, this, [this] { SetManufacturingMenuClick(); });
    OnTriggered(SetCollectingMenu, this, [this] { SetCollectingMenuClick(); });
    OnClicked(DownloadBtn, this, [this] { DownloadBtnClick(); });
    OnTriggered(CorrectMenu, this, [this] { CorrectMenuClick(); });
    OnClicked(SendBtn, this, [this] { SendBtnClick(); });
}

void TBdoWasteReportSectionIListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Dział 1."));
    // The ticks made in this column are what SetWay reads as Selected.
    SetSelectionColumn(true);
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 35),
         Text(
             QStringLiteral("Nazwa"), 160,
             [](const TBdoWasteReportDepartment &p) { return p.department ? QString(p.department->name) : QString(); }),
         Text(QStringLiteral("Numer MPD"), 110,
              [](const TBdoWasteReportDepartment &p) {
                  // A place may have no department yet, so each column that reads through it
                  // checks for null first.
                  return p.department ? QString(p.department->bdo_number) : QString();
              }),
         Text(QStringLiteral("Województwo"), 110,
              [](const TBdoWasteReportDepartment &p) {
                  return p.department && p.department->voivodship ? QString(p.department->voivodship->name) : QString();
              }),
         Text(QStringLiteral("Status"), 230,
              [](const TBdoWasteReportDepartment &p) { return SectionIStateCaption(p.entry_status); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Date(QStringLiteral("Data rozp."), 80, [](const TBdoWasteReportDepartment &p) { return p.start_date; })});
}

void TBdoWasteReportSectionIListFrame::ResetFrame()
{
    TBeanListFrameOf<TBdoWasteReportDepartment>::ResetFrame();
    // Adding and editing need the report in BDO as a draft.
    const bool open = WasteReportOpenForChanges(Report.get());
    // Set after the base reset, and from the same condition as CanAdd and CanEdit, so buttons and
    // checks agree.
    AddBeanBtn->setEnabled(open);
    EditBeanBtn->setEnabled(open);
}

void TBdoWasteReportSectionIListFrame::FetchBeans()
{
    // The places have to be loaded before Report->departments is read. Beans then shares the place
    // objects with the report, so a change to a listed place shows in the report too.
    LoadReportPlaces(Report);
    Beans = Report ? Report->departments : TBdoWasteReportDepartmentList();
}

bool TBdoWasteReportSectionIListFrame::CanAdd()
{
    return WasteReportOpenForChanges(Report.get());
}

bool TBdoWasteReportSectionIListFrame::CanEdit()
{
    return WasteReportOpenForChanges(Report.get());
}

void TBdoWasteReportSectionIListFrame::BeforeAdd()
{
    // The year's start is a provisional date: choosing a department in the editor replaces it with
    // that department's own. The status wresToSend makes SendBtnClick create the place in BDO.
    auto place = std::make_shared<TBdoWasteReportDepartment>();
    place->report = Report;
    place->start_date = PeriodStart();
    place->entry_status = wresToSend;
    SelectedBean = place;
}

void TBdoWasteReportSectionIListFrame::PlaceButtons()
{
    TBeanListFrameOf<TBdoWasteReportDepartment>::PlaceButtons();
    // The arrow is placed again because the base class has just laid out the edit button it
    // belongs to.
    PlaceDropDownArrow(EditMenuBtn);
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *b : {DownloadBtn, SendBtn}) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

void TBdoWasteReportSectionIListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TBdoWasteReportDepartmentPtr place = Selected();
    if (!place)
        return;
    // Refused before the question is asked: a place that carries a BDO id is not deleted from
    // here.
    if (!place->bdo_id.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Nie ma możliwości usuwania danych oddziału połączonego z BDO"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć oddział ze sprawozdania")) != mrYes)
        return;
    SectionIStore().DeleteReportDepartment(*place);
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

// Adds a place for each department not yet in the list and returns how many were prepared. Null
// entries and duplicates are skipped: with department 5 already listed, the input 5, 7, 7 gives
// one new place, for 7, and returns 1.
int TBdoWasteReportSectionIListFrame::AddDepartments(const TDepartmentList &departments, bool manufacturing)
{
    TWasteReportChanges changes;
    const auto listed = [&](const TDepartment &department) {
        const auto has = [&](const TBdoWasteReportDepartmentPtr &place) {
            return place->department && place->department->Id == department.Id;
        };
        // The new places are not in Beans during the loop, so the ones gathered so far are
        // searched as well; otherwise a department given twice would be added twice.
        return std::any_of(Beans.begin(), Beans.end(), has) ||
               std::any_of(changes.places.begin(), changes.places.end(), has);
    };
    for (const TDepartmentPtr &department : departments) {
        if (!department || listed(*department))
            continue;
        auto place = NewReportBean<TBdoWasteReportDepartment>();
        place->report = Report;
        place->department = department;
        // Bulk adding takes the department's own start date, not the start of the year that
        // BeforeAdd uses.
        place->start_date = department->start_date;
        place->entry_status = wresToSend;
        place->manufacturing = manufacturing;
        changes.places.push_back(place);
    }
    StoreChangesOrReload(*this, changes);
    return int(changes.places.size());
}

void TBdoWasteReportSectionIListFrame::AddWithKeoMenuClick()
{
    // The menu entry checks for itself, since ResetFrame here switches only the two main buttons.
    if (!CanAdd())
        return;
    TDepartmentList departments;
    SectionIStore().ListDepartmentsWithKeo(*Report, departments);
    // With false no way of waste management is set, which is why the message asks the user to set
    // it. The editor refuses a place without one.
    const int added = AddDepartments(departments, false);
    if (added > 0)
        MainServices().ShowInfo(QStringLiteral("Ilość dodanych oddziałów: %1. <br> Należy ustawić w nich rodzaj "
                                               "działalności.")
                                    .arg(added));
    ResetFrame();
}

void TBdoWasteReportSectionIListFrame::AddServiceMenuClick()
{
    if (!CanAdd())
        return;
    TDepartmentList departments;
    SectionIStore().ListDepartmentsWithServiceProduction(*Report, departments);
    // These departments were selected for their production in services, so manufacturing is ticked
    // at once and no reminder is needed.
    AddDepartments(departments, true);
    ResetFrame();
}

// Sets one flag on the ticked places, manufacturing for true and collecting for false. It never
// clears a flag, and the other flag keeps its value.
void TBdoWasteReportSectionIListFrame::SetWay(bool manufacturing)
{
    if (!CanEdit())
        return;
    // Gathered before the progress frame opens; with nothing ticked the user gets a hint and no
    // frame.
    TBdoWasteReportDepartmentList ticked;
    for (const TBdoWasteReportDepartmentPtr &place : Beans)
        if (place->Selected)
            ticked.push_back(place);
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć oddziały na liście"));
        return;
    }
    MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return;
    progress->SetHeaderText(manufacturing ? QStringLiteral("Oznacz na KEO wytwarzanie")
                                          : QStringLiteral("Oznacz na KEO zbieranie"));
    progress->SetTaskBeans(ticked);
    progress->PrepareResultTaskOf<TBdoWasteReportDepartment>(
        [manufacturing](const TBdoWasteReportDepartmentPtr &place) {
            TActionResult result;
            // The change is made on a copy, so a failed store leaves the listed place as it was.
            // Only after a successful store is the copy written back into the same object, which
            // the list and the report share.
            auto changed = std::make_shared<TBdoWasteReportDepartment>(*place);
            (manufacturing ? changed->manufacturing : changed->collecting) = true;
            // A place already matching BDO now differs from it. Status 8 is one that SendBtnClick
            // sends as an update; places in other statuses keep theirs.
            if (changed->entry_status == wresInBdo)
                changed->entry_status = 8;
            try {
                SectionIStore().StoreReportDepartment(changed);
            } catch (const EAppError &error) {
                // The error becomes the task's result, headed by the name of the place, so the
                // user can tell which one failed.
                result.Message = PlaceName(place.get()) + QStringLiteral(": ") + error.Message();
                return result;
            }
            *place = *changed;
            result.Success = true;
            return result;
        });
    progress->SetContinueOnError(false);
    // The list is reset after the run so that it shows the flags and statuses just stored.
    progress->SetAfterCloseHandler([this] { ResetFrame(); });
}

bool TBdoWasteReportSectionIListFrame::Download(TBdoWasteReportDepartmentList &downloaded)
{
    // A failed download is told by the service and merges nothing: taken
    // for an empty list it would delete every place BDO holds.
    return Report && BdoApiWasteReportBFInstance().DownloadSectionIDepartments(Report, downloaded).Success;
}

void TBdoWasteReportSectionIListFrame::DownloadBtnClick()
{
    TBdoWasteReportDepartmentList downloaded;
    if (!Download(downloaded))
        return;
    TWasteReportChanges changes;
    // The callbacks tell the merge how BDO's record overwrites a local one, which records belong
    // together without being connected yet, and how a place known only to BDO is built. The places
    // to store are gathered in changes.places.
    MergeDownloadedRecords(
        Beans, downloaded,
        [](TBdoWasteReportDepartment &place, const TBdoWasteReportDepartment &fromBdo) {
            // TakeWaysOf does not touch the status, so it is set here: after taking BDO's ways the
            // place counts as matching BDO.
            TakeWaysOf(place, fromBdo);
            place.entry_status = wresInBdo;
            return true;
        },
        // Made here and in BDO by hand: joined through the place of business.
        [](const TBdoWasteReportDepartment &place, const TBdoWasteReportDepartment &fromBdo) {
            // SendBtnClick would create places in these statuses. Joining them to the entry found
            // in BDO avoids a second record here and a second create there, for example when an
            // earlier create arrived but its answer was lost.
            return (place.entry_status == wresToSend || place.entry_status == wresAddError ||
                    place.entry_status == wresAddUnanswered) &&
                   SamePlaceOfBusiness(place, fromBdo);
        },
        [this](const TBdoWasteReportDepartmentPtr &fromBdo) {
            // Works on a copy of the downloaded record and links it to the report of this list.
            auto place = std::make_shared<TBdoWasteReportDepartment>(*fromBdo);
            place->report = Report;
            return place;
        },
        changes.places);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

void TBdoWasteReportSectionIListFrame::CorrectMenuClick()
{
    TBdoWasteReportDepartmentList downloaded;
    if (!Download(downloaded))
        return;
    TWasteReportChanges changes;
    // Narrower than the normal download: it only joins places whose adding failed with entries
    // that BDO does hold. The call passes no callback for building places, so it gives no way to
    // add those known only to BDO.
    JoinFailedRecords(
        Beans, downloaded,
        [](const TBdoWasteReportDepartment &place, const TBdoWasteReportDepartment &fromBdo) {
            return place.entry_status == wresAddError && SamePlaceOfBusiness(place, fromBdo);
        },
        changes.places);
    StoreChangesOrReload(*this, changes);
    ResetFrame();
}

void TBdoWasteReportSectionIListFrame::SendBtnClick()
{
    TBdoApiWasteReportBF &bdo = BdoApiWasteReportBFInstance();
    TWasteReportSendRun run;
    // Loops over a copy of the list, so a change to Beans while sending cannot disturb the
    // iteration.
    const TBdoWasteReportDepartmentList places = Beans;
    for (const TBdoWasteReportDepartmentPtr &place : places) {
        // The status decides the request. The first group has no confirmed entry in BDO and is
        // created; the second has one and is updated, including places in wresInBdo that were not
        // changed since. Any other status is skipped. A failed request does not stop the loop, as
        // each outcome is only recorded under the name of the place.
        switch (place->entry_status) {
        case wresNotClassified:
        case wresToSend:
        case wresAddError:
        case wresAddUnanswered:
            run.Add(PlaceName(place.get()), bdo.SendSectionICreate(place));
            break;
        case wresInBdo:
        case wresUpdateError:
        case 8:
            run.Add(PlaceName(place.get()), bdo.SendSectionIUpdate(place));
            break;
        default:
            break;
        }
    }
    // Reset before the summary appears, so the list behind it already shows the new statuses.
    ResetFrame();
    run.Show({});
}

// ================================================================ the place (518)

TBdoWasteReportSectionIFrame::TBdoWasteReportSectionIFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Dział I Tab. 1. Dane identyfikujące podmiot"));
    FDepartment = new QComboBox(FieldsPanel);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    FDepartment->setMinimumWidth(260);
    // The three callbacks show the bean in the control, write the control back to the bean, and
    // tell whether the two differ. The other custom fields of this frame follow the same pattern.
    AddCustomField(
        QStringLiteral("Oddział"), FDepartment, true,
        [this](const TBean &bean) {
            const TDepartmentPtr &department = Of(bean).department;
            FDepartment->setCurrentIndex(
                ComboIndexOfListPosition(FDepartment, IndexOfBeanId(CachedCompanyDepartments(), IdOf(department))));
            // The place of a record is chosen once.
            FDepartment->setEnabled(!department);
        },
        [this](TBean &bean) { Of(bean).department = ChosenDepartment(); },
        [this](const TBean &bean) { return IdOf(ChosenDepartment()) != IdOf(Of(bean).department); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Showing
    // a record therefore does not run FDepartmentChange, which would overwrite its stored start
    // date.
    connect(FDepartment, &QComboBox::activated, this, [this] { RunButtonHandler([this] { FDepartmentChange(); }); });
    FBdoNumber = AddLabelField(QStringLiteral("Numer MPD"), [](const TBdoWasteReportDepartment &place) {
        return place.department ? QString(place.department->bdo_number) : QString();
    });
    FStartDate = new TFixedDateTimePicker(FieldsPanel);
    FStartDate->setObjectName(QStringLiteral("FStartDate"));
    FStartDate->SetShowCheckbox(true);
    FStartDate->setMinimumWidth(130);
    connect(FStartDate, &QDateEdit::dateChanged, this, [this] { CheckModified(); });
    // Ticking or clearing the box changes the chosen value while the date stays the same, so
    // dateChanged alone would miss it.
    connect(FStartDate, &TFixedDateTimePicker::CheckedChanged, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Data rozpoczęcia działalności\nw zakresie gospodarki odpadami"), FStartDate, false,
        [this](const TBean &bean) { ShowStartDate(Of(bean).start_date); },
        [this](TBean &bean) { Of(bean).start_date = ChosenStartDate(); },
        [this](const TBean &bean) { return ChosenStartDate() != Of(bean).start_date; });

    BeginGroup(QStringLiteral("Sposób gospodarowania odpadami"));
    BeginColumns();
    // Makes one check box bound to the given flag of the place. Inner boxes get a blank label,
    // which indents them as processes under their way.
    const auto way = [this](const QString &caption, bool TBdoWasteReportDepartment::*member, bool inner) {
        auto *box = new QCheckBox(caption, FieldsPanel);
        if (inner)
            FieldsLayout->addRow(QStringLiteral("  "), box);
        else
            FieldsLayout->addRow(box);
        BindFlagField(box, member);
        return box;
    };
    FManufacturing = way(QStringLiteral("Wytwarzanie"), &TBdoWasteReportDepartment::manufacturing, false);
    FCollecting = way(QStringLiteral("Zbieranie"), &TBdoWasteReportDepartment::collecting, false);
    FRecovering = way(QStringLiteral("Odzysk"), &TBdoWasteReportDepartment::recovering, false);
    FPreparingToReuse =
        way(QStringLiteral("Przygotowanie do ponownego użycia"), &TBdoWasteReportDepartment::preparing_to_reuse, true);
    FRecycling = way(QStringLiteral("Recykling"), &TBdoWasteReportDepartment::recycling, true);
    FGroundworks = way(QStringLiteral("Prace ziemne"), &TBdoWasteReportDepartment::groundworks, true);
    FOtherRecovering =
        way(QStringLiteral("Pozostałe procesy odzysku"), &TBdoWasteReportDepartment::other_recovering_processes, true);
    NextColumn();
    FDisposal = way(QStringLiteral("Unieszkodliwianie"), &TBdoWasteReportDepartment::disposal, false);
    FStorage = way(QStringLiteral("Składowanie"), &TBdoWasteReportDepartment::storage, true);
    FOtherDisposal =
        way(QStringLiteral("Inny proces unieszkodliwiania"), &TBdoWasteReportDepartment::other_disposal_process, true);
    EndGroup();
    EndGroup();
    // A process ticked ticks its way; unticking changes nothing else.
    for (QCheckBox *process : {FPreparingToReuse, FRecycling, FGroundworks, FOtherRecovering})
        connect(process, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                FRecovering->setChecked(true);
        });
    for (QCheckBox *process : {FStorage, FOtherDisposal})
        connect(process, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                FDisposal->setChecked(true);
        });

    BeginGroup(QStringLiteral("Kody PKD"));
    PkdGrid = new TBeanGrid(FieldsPanel);
    PkdGrid->setObjectName(QStringLiteral("PkdGrid"));
    PkdGrid->SetFilterRowVisible(false);
    PkdGrid->SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TBdoPkd>(QStringLiteral("Kod PKD"), 90, [](const TBdoPkd &p) { return p.symbol; }),
         TextColumn<TBdoPkd>(QStringLiteral("Opis"), 140, [](const TBdoPkd &p) { return p.description; })});
    PkdGrid->setMinimumHeight(120);
    // Grid and buttons are packed into one widget because a custom field takes a single control.
    auto *pkdRow = new QWidget(FieldsPanel);
    auto *pkdLayout = new QHBoxLayout(pkdRow);
    pkdLayout->setContentsMargins(0, 0, 0, 0);
    pkdLayout->addWidget(PkdGrid, 1);
    auto *pkdButtons = new QVBoxLayout;
    PkdSearch = new QPushButton(QStringLiteral("Dodaj"), pkdRow);
    DeletePkdBtn = new QPushButton(QStringLiteral("Usuń"), pkdRow);
    for (QPushButton *b : {PkdSearch, DeletePkdBtn}) {
        SetTag(b, 1);
        b->setFixedSize(80, 30);
        pkdButtons->addWidget(b);
    }
    pkdButtons->addStretch(1);
    pkdLayout->addLayout(pkdButtons);
    // The grid edits m_pkds, a working copy of the list. The bean gets it only when the fields are
    // written back, so abandoned edits leave the bean's codes alone.
    AddCustomField(
        QString(), pkdRow, false,
        [this](const TBean &bean) {
            m_pkds = Of(bean).pkds;
            m_selectedPkd.reset();
            FillPkdGrid();
        },
        [this](TBean &bean) { Of(bean).pkds = m_pkds; },
        [this](const TBean &bean) {
            const TBdoPkdList &stored = Of(bean).pkds;
            // The sizes are compared first, since std::equal would otherwise read past the end of
            // a shorter m_pkds. Order counts: codes 3, 5 against 5, 3 are reported as a change.
            return stored.size() != m_pkds.size() ||
                   !std::equal(stored.begin(), stored.end(), m_pkds.begin(),
                               [](const TBdoPkdPtr &a, const TBdoPkdPtr &b) { return IdOf(a) == IdOf(b); });
        });
    EndGroup();
    connect(PkdSearch, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PkdSearchClick(); }); });
    connect(DeletePkdBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeletePkdBtnClick(); }); });
    connect(PkdGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { PkdGridClickCell(row); });
    resize(620, 580);

    Store = [](TBdoWasteReportDepartment &place) {
        if (place.entry_status == wresInBdo)
            place.entry_status = 8;
        // The store works on a shared copy, which is then copied back so that whatever the store
        // set in it reaches the edited place.
        auto stored = std::make_shared<TBdoWasteReportDepartment>(place);
        SectionIStore().StoreReportDepartment(stored);
        place = *stored;
    };
}

void TBdoWasteReportSectionIFrame::ResetFrame()
{
    TBeanEditFrameOf<TBdoWasteReportDepartment>::ResetFrame();
    m_selectedPkd.reset();
    PopulateDepartmentCombo(FDepartment);
}

TDepartmentPtr TBdoWasteReportSectionIFrame::ChosenDepartment() const
{
    // Null while nothing is chosen. The choice is resolved against the same cached list that the
    // show callback uses to find the combo position.
    return ComboBean(FDepartment, CachedCompanyDepartments());
}

QDate TBdoWasteReportSectionIFrame::ChosenStartDate() const
{
    // No date while its box is cleared.
    return FStartDate->Checked() ? FStartDate->date() : QDate();
}

void TBdoWasteReportSectionIFrame::ShowStartDate(const QDate &date)
{
    // Without a valid date the box is cleared and the picker falls back to the year's start. That
    // fallback is for display only, as ChosenStartDate gives no date while the box is cleared.
    FStartDate->SetChecked(date.isValid());
    FStartDate->setDate(date.isValid() ? date : PeriodStart());
}

void TBdoWasteReportSectionIFrame::ShowBean(const TBeanPtr &bean)
{
    // The combo has to be filled first, because the base class then runs the show callback, which
    // selects the department by its index.
    PopulateDepartmentCombo(FDepartment);
    TBeanEditFrameOf<TBdoWasteReportDepartment>::ShowBean(bean);
}

// Brings the number and start date along with the chosen department, replacing a date the user may
// have entered before.
void TBdoWasteReportSectionIFrame::FDepartmentChange()
{
    const TDepartmentPtr department = ChosenDepartment();
    FBdoNumber->setText(department ? QString(department->bdo_number) : QString());
    ShowStartDate(department ? department->start_date : QDate());
    CheckModified();
}

// Marks the control, shows the message and returns false, so that a check can refuse with a single
// return statement.
bool TBdoWasteReportSectionIFrame::Refuse(QWidget *control, const QString &message)
{
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

bool TBdoWasteReportSectionIFrame::ValidateInput()
{
    // Clears the mark of an earlier attempt, so only the control refused this time stands out.
    MarkError(nullptr);
    const TDepartmentPtr department = ChosenDepartment();
    if (!department)
        return Refuse(FDepartment, QStringLiteral("Należy wybrać oddział (MPD)."));
    // Way and processes must agree in both directions. Ticking recycling ticks recovery by itself,
    // but the user can untick recovery afterwards, and that case is refused here. Recovery ticked
    // without any of its four processes is refused as well. Disposal follows the same rule with
    // its two.
    const bool anyRecovery = FPreparingToReuse->isChecked() || FRecycling->isChecked() || FGroundworks->isChecked() ||
                             FOtherRecovering->isChecked();
    if (anyRecovery && !FRecovering->isChecked())
        return Refuse(FRecovering, QStringLiteral("Należy zaznaczyć odzysk."));
    if (FRecovering->isChecked() && !anyRecovery)
        return Refuse(FRecovering, QStringLiteral("Należy zaznaczyć przynajmniej jeden sposób odzysku."));
    const bool anyDisposal = FStorage->isChecked() || FOtherDisposal->isChecked();
    if (anyDisposal && !FDisposal->isChecked())
        return Refuse(FDisposal, QStringLiteral("Należy zaznaczyć unieszkodliwianie."));
    if (FDisposal->isChecked() && !anyDisposal)
        return Refuse(FDisposal, QStringLiteral("Należy zaznaczyć przynajmniej jeden sposób unieszkodliwiania."));
    if (!FManufacturing->isChecked() && !FCollecting->isChecked() && !FRecovering->isChecked() &&
        !FDisposal->isChecked())
        return Refuse(FManufacturing, QStringLiteral("Należy zaznaczyć sposób gospodarowania odpadami."));
    if (FStartDate->date().year() < 1970)
        return Refuse(FStartDate,
                      QStringLiteral("Należy podać datę rozpoczęcia działalności w zakresie gospodarki odpadami."));
    // Only a new record, with Id 0, is checked for duplicates, since the department of a record is
    // chosen once. The record's own entry in the list is left out, or it could be found as its own
    // duplicate.
    if (CurrentBean && CurrentBean->Id == 0 && ListFrame)
        for (int i = 0; i < ListFrame->ListBeanCount(); ++i) {
            const auto *other = dynamic_cast<const TBdoWasteReportDepartment *>(ListFrame->ListBeanAt(i).get());
            if (other && other != ListBean.get() && IdOf(other->department) == department->Id)
                return Refuse(FDepartment,
                              QStringLiteral("W dziale I istnieje już wpis z oddziałem ") + department->name);
        }
    return true;
}

void TBdoWasteReportSectionIFrame::FillPkdGrid()
{
    // The model gets bare pointers while m_pkds owns the codes. After a change to m_pkds this
    // method has to run again, or the grid could point to codes already released.
    std::vector<TBean *> rows;
    for (const TBdoPkdPtr &pkd : m_pkds)
        if (pkd)
            rows.push_back(pkd.get());
    PkdGrid->Model->SetBeans(std::move(rows));
    // With no code selected, -1 stands for no selection.
    PkdGrid->Model->SetSelectedId(m_selectedPkd ? m_selectedPkd->Id : -1);
}

void TBdoWasteReportSectionIFrame::PkdGridClickCell(int row)
{
    if (row < 0 || row >= PkdGrid->Model->ShownCount())
        return;
    // The code is found by the id of the shown row, not by using the row number as an index into
    // m_pkds.
    const int id = PkdGrid->Model->ShownId(row);
    m_selectedPkd = BeanWithId(m_pkds, id);
    PkdGrid->Model->SetSelectedId(id);
}

void TBdoWasteReportSectionIFrame::PkdSearchClick()
{
    MainServices().OpenChildFrame(fnBdoPkdSearchFrame);
    auto *search = dynamic_cast<TBdoPkdSearchFrame *>(MainServices().TopFrame());
    if (!search)
        return;
    // The place refers to its report without owning it, so the report may be gone; the search then
    // gets an empty token.
    const TBdoWasteReportPtr report = CurrentBean ? Bean()->report.lock() : nullptr;
    search->Token = report ? report->report_access_token : QString();
    // Set only after the frame is open, since it is reached as the top frame. The callback
    // captures this editor, which has to outlive the search.
    search->OnChosen = [this](const TBdoPkdPtr &pkd) { PkdChosen(pkd); };
}

void TBdoWasteReportSectionIFrame::PkdChosen(const TBdoPkdPtr &pkd)
{
    if (!pkd)
        return;
    // A code already listed is refused with the search left open, so the user can pick another
    // one. Only an accepted code closes it.
    if (BeanWithId(m_pkds, pkd->Id)) {
        MainServices().ShowInfo(QStringLiteral("Podany kod już został dodany"));
        return;
    }
    m_pkds.push_back(pkd);
    MainServices().CloseChildFrame();
    FillPkdGrid();
    CheckModified();
}

void TBdoWasteReportSectionIFrame::DeletePkdBtnClick()
{
    if (!m_selectedPkd) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć PKD na liście."));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Usunąć kod ") + m_selectedPkd->symbol + QLatin1Char('?')) != mrYes)
        return;
    const int id = m_selectedPkd->Id;
    m_pkds.erase(std::remove_if(m_pkds.begin(), m_pkds.end(), [id](const TBdoPkdPtr &pkd) { return IdOf(pkd) == id; }),
                 m_pkds.end());
    // Dropped before the grid is refilled, so the removed code is not passed on as the selected
    // one.
    m_selectedPkd.reset();
    FillPkdGrid();
    CheckModified();
}

// ================================================================ the PKD search (584)

TBdoPkdSearchFrame::TBdoPkdSearchFrame()
{
    auto *fields = new QWidget(MainPanel);
    // Lies in the strip above the grid for which InitColumns reserves 40 pixels of extra height.
    fields->setGeometry(21, 64, 520, 30);
    auto *layout = new QFormLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    FSearch = new QLineEdit(fields);
    FSearch->setObjectName(QStringLiteral("FSearch"));
    layout->addRow(QStringLiteral("Symbol lub opis"), FSearch);
    connect(FSearch, &QLineEdit::returnPressed, this, [this] { RunButtonHandler([this] { Search(); }); });
    // The list's standard buttons are reused under new captions. DeleteBeanBtnClick accordingly
    // closes the search and deletes nothing.
    const std::pair<QPushButton *, QString> buttons[] = {{AddBeanBtn, QStringLiteral("Wyszukaj w BDO")},
                                                         {EditBeanBtn, QStringLiteral("Wybierz")},
                                                         {DeleteBeanBtn, QStringLiteral("Zamknij")}};
    for (const auto &[button, caption] : buttons) {
        button->setText(caption);
        button->resize(120, 30);
    }
}

void TBdoPkdSearchFrame::InitColumns()
{
    SetCaption(QStringLiteral("Wyszukiwanie PKD"));
    SetTopExtraHeight(40);
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Symbol"), 90, [](const TBdoPkd &p) { return p.symbol; }),
                Text(QStringLiteral("Opis"), 420, [](const TBdoPkd &p) { return p.description; })});
}

void TBdoPkdSearchFrame::ResetFrame()
{
    // Emptied before the base reset, so hits and search text of an earlier use do not come back.
    FSearch->clear();
    Beans.clear();
    m_found.clear();
    TBeanListFrameOf<TBdoPkd>::ResetFrame();
}

void TBdoPkdSearchFrame::AdjustWidth()
{
    TBeanListFrameOf<TBdoPkd>::AdjustWidth();
    resize(width() + 50, height());
}

void TBdoPkdSearchFrame::DeleteBeanBtnClick()
{
    MainServices().CloseChildFrame();
}

void TBdoPkdSearchFrame::BeanGridDblClickCell(int row, int column)
{
    // The click handler runs first so that the double-clicked row is the selected one when Choose
    // reads the selection.
    BeanGridClickCell(row, column);
    Choose();
}

void TBdoPkdSearchFrame::Search()
{
    TBdoPkdList found;
    // A failure is told by the service and leaves the list empty.
    BdoApiWasteReportBFInstance().SearchPkdInBdo(FSearch->text().trimmed(), Token, found);
    m_found = found;
    Beans.clear();
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The grid shows copies with running ids, while m_found keeps the hits with their own.
        // Three hits are shown as 1, 2 and 3, so each row has a distinct id to select by, and id 2
        // leads back to m_found[1].
        auto row = std::make_shared<TBdoPkd>(*found[i]);
        row->Id = int(i) + 1;
        Beans.push_back(row);
    }
    // The old selection belonged to the previous result, and its running id could now match a
    // different code.
    SelectedId = -1;
    SelectedBean.reset();
    FillGrid();
}

void TBdoPkdSearchFrame::Choose()
{
    const TBeanPtr row = ListBeanWithId(SelectedId);
    // The range check protects the index into m_found below: with three hits only ids 1 to 3 pass.
    // SelectedRow 0 counts as nothing chosen.
    if (!row || SelectedRow == 0 || row->Id < 1 || row->Id > int(m_found.size())) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć PKD na liście."));
        return;
    }
    // Hands over the original hit, not the renumbered copy, because PkdChosen looks for duplicates
    // by the code's own id. The call comes last, as the callback may close this frame.
    if (OnChosen)
        OnChosen(m_found[std::size_t(row->Id - 1)]);
}
