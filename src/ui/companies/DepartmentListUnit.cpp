/*
 * Shows the current company's departments from the cached list and keeps that cache, the working
 * context and the department combo box in step when departments are added, edited, deleted,
 * imported or fetched from BDO. Each load refills Beans from the cache, filtered by what the user
 * may see, so an added department has to reach the cache to be listed. Deleting clears the working
 * context first if the current department is the one that goes. The chooser reuses the list
 * without its editing buttons and either hands the chosen department to a callback or makes it the
 * current one.
 */
#include "DepartmentListUnit.h"

#include "AmountInWordsUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "CompanyBFUnit.h"
#include "CompanyRights.h"
#include "DataUnit.h"
#include "DepartmentSheetUnit.h"
#include "DialogCodes.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "UserSessionUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

// A department without a voivodship gives an empty text, so the column needs no null check of its
// own.
QString VoivodshipName(const TDepartment &department)
{
    return department.voivodship ? department.voivodship->name.text() : QString();
}

// The context is cleared before the menu is updated, so the update already runs with no current
// department.
void ForgetCurrentDepartment()
{
    WorkingContext().CurrentDepartment = nullptr;
    MainServices().UpdateLeftMenuAccess();
}

// Runs through the whole list without stopping, so of several units with the same name the last
// one wins. Only the searched text is trimmed: " Mazowieckie " finds "mazowieckie", but a unit
// whose own name has outer spaces is not found. Without a match the default-constructed pointer,
// nil, is returned.
template <typename List> typename List::value_type LastNamed(const QString &text, const List &units)
{
    const QString wanted = text.trimmed().toLower();
    typename List::value_type found;
    for (const auto &unit : units)
        if (QString(unit->name).toLower() == wanted)
            found = unit;
    return found;
}

} // namespace

// Returns a reference to one static function, so assigning to it replaces the chooser for later
// exports and imports alike.
std::function<QString(bool)> &DepartmentSheetFileChooser()
{
    static std::function<QString(bool)> chooser = [](bool save) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        // The save dialog's own overwrite question is switched off because ExportDepartmentClick
        // asks it; otherwise the user would have to answer twice.
        return save ? QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport oddziałów"),
                                                   InDocumentsFolder(QStringLiteral("oddzialy.xlsx")), filter, nullptr,
                                                   QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import oddziałów"), {}, filter);
    };
    return chooser;
}

std::function<void(const QString &)> &OpenExportedDepartmentSheet()
{
    static std::function<void(const QString &)> open = [](const QString &file) { OpenInShell(file); };
    return open;
}

TDepartmentListFrame::TDepartmentListFrame()
{
    SetEditorPanel(fnDepartmentFrame);
    // The right is checked before anything changes. The cached entry is erased only after the
    // service's deletion has returned, so an error raised there leaves the cached list as it was.
    // Entries are compared by Id, not by pointer, as the cache may hold another object for the
    // same department.
    Delete = [](TDepartment &department) {
        RequireCompanyPermission(kNoRightToDeleteDepartments);
        if (WorkingContext().CurrentDepartment && WorkingContext().CurrentDepartment->Id == department.Id)
            ForgetCurrentDepartment();
        ServiceInstance<TCompanyBF>()->DeleteDepartment(department);
        std::erase_if(CachedCompanyDepartments(),
                      [&](const TDepartmentPtr &cached) { return cached->Id == department.Id; });
    };
    GetMpdFromBdoBtn = new QPushButton(QStringLiteral("Pobierz z BDO"), MainPanel);
    connect(GetMpdFromBdoBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { GetMpdFromBdoClick(); }); });
    ImportBtn = new QPushButton(QStringLiteral("Import"), MainPanel);
    connect(ImportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ImportDepartmentClick(); }); });
    ExportBtn = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    connect(ExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportDepartmentClick(); }); });
}

// Takes the leading columns from the caller and appends the department's own, so a derived list
// can put other columns in front. The voivodship and BDO columns name their filter editors through
// a function, which is asked for the editor link when it is needed, not here.
void TDepartmentListFrame::AddDepartmentColumns(TColumnConfigArray columns)
{
    columns.insert(columns.end(),
                   {Text(QStringLiteral("Oddział"), 180, [](const TDepartment &d) { return d.name.text(); }),
                    Text(QStringLiteral("Numer MPD"), 150, [](const TDepartment &d) { return d.bdo_number.text(); }),
                    Text(QStringLiteral("Województwo"), 130, [](const TDepartment &d) { return VoivodshipName(d); })
                        .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                    Text(QStringLiteral("Miejscowość"), 130, [](const TDepartment &d) { return d.city.text(); }),
                    Text(QStringLiteral("Ulica"), 120,
                         [](const TDepartment &d) { return d.street.text() + u' ' + d.house_nr.text(); }),
                    Flag(QStringLiteral("BDO"), 40, [](const TDepartment &d) {
                        return d.bdo_synchronized;
                    }).Filter(edCustom, [] { return FilterEditLinks().Boolean; })});
    SetCaption(QStringLiteral("Oddziały"));
    SetColumns(std::move(columns));
}

void TDepartmentListFrame::InitColumns()
{
    AddDepartmentColumns({RowNumberColumn()});
}

// The inherited reset runs first, so the states set here are the ones that remain. Export and edit
// are not switched here: the export only reads, and the department editor guards its saving
// itself.
void TDepartmentListFrame::ResetFrame()
{
    TBeanListFrameOf<TDepartment>::ResetFrame();
    const bool permitted = HasCompanyPermission();
    AddBeanBtn->setEnabled(permitted);
    DeleteBeanBtn->setEnabled(permitted);
    GetMpdFromBdoBtn->setEnabled(permitted);
    ImportBtn->setEnabled(permitted);
}

// Beans receives the cache's own pointers, not copies, so a change made to a listed department is
// seen in the cache too. Users who do not see all get only departments flagged Permitted, which is
// why code that creates a department sets that flag.
void TDepartmentListFrame::FetchBeans()
{
    ReloadCachedList(clkDepartments);
    Beans.clear();
    const bool all = CurrentUserSeesAll();
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (all || department->Permitted)
            Beans.push_back(department);
}

// The current department may have disappeared from the reloaded cache. It is looked up by Id,
// because a reload can bring new objects for the same departments and a pointer comparison would
// then drop a valid choice.
void TDepartmentListFrame::BeforeLoad()
{
    ReloadCachedList(clkDepartments);
    const TDepartmentPtr current = WorkingContext().CurrentDepartment;
    if (current && !BeanWithId(CachedCompanyDepartments(), current->Id))
        ForgetCurrentDepartment();
}

// Kind 0 is the missing selection, 1 the question before a deletion and 2 its confirmation; other
// kinds fall through to the inherited texts. The question copes with no selection by leaving the
// name empty.
QString TDepartmentListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć oddział na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć oddział <sel>") +
               (Selected() ? Selected()->name.text() : QString()) + QStringLiteral("</sel>?");
    case 2:
        return QStringLiteral("Oddział został usunięty");
    default:
        return TBeanListFrameOf<TDepartment>::GetListMessage(kind);
    }
}

bool TDepartmentListFrame::CanAdd()
{
    if (HasCompanyPermission())
        return true;
    MainServices().ShowInfo(kNoRightToAddDepartments);
    return false;
}

// Prepares an unsaved department as SelectedBean, the same member from which AfterAdd later takes
// the department for the cache. The start date of 2008-01-01 matches the one given to departments
// added from BDO.
void TDepartmentListFrame::BeforeAdd()
{
    auto department = std::make_shared<TDepartment>();
    department->cf_fc_modification_allowed_from = QDate(2008, 1, 1);
    department->company = WorkingContext().CurrentCompany;
    SelectedBean = department;
}

// Refuses step by step: no right, nothing selected, fee objects assigned, other links. Only then
// does the inherited deletion run, which reaches the Delete function set in the constructor.
void TDepartmentListFrame::DeleteBeanBtnClick()
{
    RequireCompanyPermission(kNoRightToDeleteDepartments);
    const auto department = std::static_pointer_cast<TDepartment>(ListBeanWithId(SelectedId));
    if (!department) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    TDataDao &dao = ConnectedDao();
    if (dao.CountDepartmentFeeObjects(*department)) {
        MainServices().ShowInfo(
            QStringLiteral("Nie można usunąć oddziału, do którego są przypisane miejsca korzystania ze środowiska"));
        return;
    }
    // An empty text means that nothing refers to the department; otherwise the text itself tells
    // the user what does and is appended to the refusal.
    const QString links = dao.CollectDepartmentLinks(*department);
    if (!links.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Nie można usunąć oddziału. ") + links);
        return;
    }
    TBeanListFrameOf<TDepartment>::DeleteBeanBtnClick();
    MainServices().RefreshDepartmentComboBox(true);
}

// The new department enters the cache before the inherited step, so whatever that step reads from
// the cache already includes it. The Id check prevents a second entry when a reload has brought it
// in.
void TDepartmentListFrame::AfterAdd()
{
    if (const auto department = std::static_pointer_cast<TDepartment>(SelectedBean))
        if (!BeanWithId(CachedCompanyDepartments(), department->Id))
            CachedCompanyDepartments().push_back(department);
    TBeanListFrameOf<TDepartment>::AfterAdd();
    MainServices().RefreshDepartmentComboBox(false);
}

void TDepartmentListFrame::AfterEdit()
{
    TBeanListFrameOf<TDepartment>::AfterEdit();
    MainServices().RefreshDepartmentComboBox(false);
}

void TDepartmentListFrame::PlaceButtons()
{
    // Layout can be asked for before the constructor has made the extra buttons. ExportBtn is
    // created last, so once it is set the other two exist as well.
    TBeanListFrameOf<TDepartment>::PlaceButtons();
    if (!ExportBtn)
        return;
    // The buttons continue the column below "delete" with gaps of 10: with that button at y 100
    // and 30 high, import lands at 140, export at 180 and BDO at 220.
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *button : {ImportBtn, ExportBtn, GetMpdFromBdoBtn}) {
        button->move(ButtonsLeft(), top);
        button->resize(115, DeleteBeanBtn->height());
        top += DeleteBeanBtn->height() + 10;
    }
}

void TDepartmentListFrame::ExportDepartmentClick()
{
    const QString file = DepartmentSheetFileChooser()(true);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // The sheet is opened only when the export reports success, so a failed one does not bring up
    // an older file of that name.
    if (ExportDepartmentsToXls(file))
        OpenExportedDepartmentSheet()(file);
}

void TDepartmentListFrame::ImportDepartmentClick()
{
    RequireCompanyPermission(kNoRightToAddDepartments);
    const QString file = DepartmentSheetFileChooser()(false);
    if (file.isEmpty())
        return;
    ImportDepartmentsFromXls(file);
    ResetFrame();
    MainServices().RefreshDepartmentComboBox(true);
}

TVoivodshipPtr TDepartmentListFrame::MatchVoivodship(const QString &name)
{
    return LastNamed(name, CachedVoivodshipList());
}

// Searches only within the given voivodship, since the same name can occur in several. Its poviats
// are loaded first because the search reads them from the voivodship object. A nil parent gives
// nil, so an unmatched province leaves the poviat and then the commune empty too.
TPoviatPtr TDepartmentListFrame::MatchPoviat(const QString &name, const TVoivodshipPtr &voivodship)
{
    if (!voivodship)
        return nullptr;
    LoadPoviats(*voivodship);
    return LastNamed(name, voivodship->poviats);
}

TCommunePtr TDepartmentListFrame::MatchCommune(const QString &name, const TPoviatPtr &poviat)
{
    if (!poviat)
        return nullptr;
    LoadCommunes(*poviat);
    return LastNamed(name, poviat->communes);
}

void TDepartmentListFrame::GetMpdFromBdoClick()
{
    RequireCompanyPermission(kNoRightToAddDepartments);
    const TCompanyPtr company = WorkingContext().CurrentCompany;
    if (!company)
        return;
    // The question matters because places are recognised below by bdo_id alone: an existing
    // department not yet linked to BDO would be added a second time.
    if (MainServices().AskYesNo(QStringLiteral("Przed dodaniem oddziałów z BDO należy zsynchronizować istniejące "
                                               "oddziały ręcznie.<br> Czy kontynuować?")) != mrYes)
        return;
    TBdoAuthBF &auth = BdoAuthBFInstance();
    const auto key = auth.FindUserCredentials(company->Id);
    if (!key) {
        MainServices().ShowInfo(QStringLiteral("Należy uzupełnić dane dostępowe API dla firmy"));
        return;
    }
    // A failed request raises its error: an outage is never "nothing to add".
    std::vector<std::shared_ptr<TBdoDepartment>> places;
    auth.GetAccountEups(key->client_id, key->client_secret, places);
    int added = 0;
    for (const auto &place : places) {
        // The cache is searched anew for each place and already holds those added in earlier
        // rounds, so a place listed twice in the answer is added once. A repeated run skips the
        // known ones in the same way.
        const bool known = std::any_of(CachedCompanyDepartments().begin(), CachedCompanyDepartments().end(),
                                       [&](const TDepartmentPtr &d) { return d->bdo_id == place->eup_id; });
        if (known)
            continue;
        auto department = std::make_shared<TDepartment>();
        // The short name is cut to 20 characters while longname keeps the full text: "Zakład
        // Przetwarzania Odpadów" becomes "Zakład Przetwarzania".
        department->name = place->name.left(20);
        department->longname = place->name;
        department->bdo_number = place->registration_number;
        department->bdo_id = place->eup_id;
        department->bdo_synchronized = true;
        department->city = place->locality;
        department->postal_code = place->postal_code;
        department->street = place->street;
        department->house_nr = place->building_number;
        department->flat_nr = place->local_number;
        department->company = company;
        department->cf_fc_modification_allowed_from = QDate(2008, 1, 1);
        // The order is fixed: each match searches inside the unit found by the one before it.
        department->voivodship = MatchVoivodship(place->province);
        department->poviat = MatchPoviat(place->district, department->voivodship);
        department->commune = MatchCommune(place->commune, department->poviat);
        ServiceInstance<TCompanyBF>()->StoreDepartment(*department);
        // Without this flag the filter in FetchBeans would drop the object for users who do not
        // see all departments.
        department->Permitted = true;
        CachedCompanyDepartments().push_back(department);
        ++added;
    }
    FetchBeans();
    FillGrid();
    MainServices().RefreshDepartmentComboBox(true);
    MainServices().ShowInfo(QStringLiteral("Dodano %1 %2")
                                .arg(added)
                                .arg(PluralForm(QStringLiteral("oddział"), QStringLiteral("oddziały"),
                                                QStringLiteral("oddziałów"), added)));
}

// ================================================================ chooser

TDepartmentChooseListFrame::TDepartmentChooseListFrame()
{
    SetRowRange(5, 10);
    SetChooserExtraHeight(45);
    SelectDepartmentButton = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    BackDepartmentButton = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    connect(SelectDepartmentButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SelectDepartmentButtonClick(); }); });
    connect(BackDepartmentButton, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    // A click in the grid makes "Wybierz" bold to point to the next step; ResetFrame takes the
    // emphasis away again.
    connect(BeanGrid, &TBeanGrid::CellClicked, this,
            [this] { SelectDepartmentButton->setStyleSheet(QStringLiteral("font-weight: bold")); });
}

void TDepartmentChooseListFrame::InitColumns()
{
    SetSelectionColumn(true);
    TDepartmentListFrame::InitColumns();
}

// The inherited reset only enables or disables these buttons, so they are hidden after it to leave
// a plain chooser.
void TDepartmentChooseListFrame::ResetFrame()
{
    TDepartmentListFrame::ResetFrame();
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn, GetMpdFromBdoBtn, ImportBtn, ExportBtn})
        button->hide();
    SelectDepartmentButton->setStyleSheet(QString());
}

void TDepartmentChooseListFrame::PlaceButtons()
{
    TDepartmentListFrame::PlaceButtons();
    // The 45 pixels match the extra height reserved in the constructor. In a frame 400 high both
    // buttons stand at 355, with a gap of 10 between them.
    const int top = height() - 45;
    BackDepartmentButton->setGeometry(ButtonsLeft(), top, 80, 30);
    SelectDepartmentButton->setGeometry(ButtonsLeft() + 90, top, 80, 30);
}

// Drops the callback whenever the list is hidden, so the next showing chooses the current
// department again. A screen that wants its own choice must set the callback for each showing.
void TDepartmentChooseListFrame::hideEvent(QHideEvent *event)
{
    m_onChoose = nullptr;
    TDepartmentListFrame::hideEvent(event);
}

// The click handler runs first so that SelectedId belongs to the double-clicked row before it is
// looked up.
void TDepartmentChooseListFrame::BeanGridDblClickCell(int row, int column)
{
    BeanGridClickCell(row, column);
    if (const TBeanPtr bean = ListBeanWithId(SelectedId))
        ChooseDepartment(std::static_pointer_cast<TDepartment>(bean));
}

void TDepartmentChooseListFrame::SelectDepartmentButtonClick()
{
    const TBeanPtr bean = SelectedId > 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć oddział na liście"));
        return;
    }
    ChooseDepartment(std::static_pointer_cast<TDepartment>(bean));
}

void TDepartmentChooseListFrame::ChooseDepartment(const TDepartmentPtr &department)
{
    if (m_onChoose) {
        // The callback is copied because it may close this frame, and hideEvent then clears
        // m_onChoose; calling the member directly would destroy the function while it is running.
        const auto choose = m_onChoose;
        choose(department);
        return;
    }
    // The context is set before the refreshes so that they work with the new department. Resetting
    // SelectedId to -1 afterwards makes the next use of "Wybierz" require a fresh selection.
    WorkingContext().CurrentDepartment = department;
    MainServices().ChangeDepartment(department);
    MainServices().RefreshDepartmentComboBox(true);
    MainServices().RefreshAfterContextChange();
    SelectedId = -1;
}
