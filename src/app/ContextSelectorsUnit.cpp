/*
 * Fills the top bar's company, department, period and half-year selectors from cached lists and
 * carries a pick in them through to WorkingContext(), the dependent lists and the panel on screen.
 * A pick in the first three runs in two steps: the selection handler checks the entry, asks the
 * leave question and sets m_selectionPending; the close-up handler then commits under
 * CommitGuarded. The changes cascade: a new company reloads its departments, choosing a department
 * resets the period's lists, and ReturnToListPanel finds the panel that fits the result. Selector
 * indexes are looked up in lists kept parallel to the entries, so entries are hidden rather than
 * left out. The Host callbacks must be set before a selection or commit runs, since except for
 * ConfirmLeavePanels they are called without a check.
 */
#include "ContextSelectorsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include "ApplicationSettingsUnit.h"
#include "BeansUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "IniFile.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QWheelEvent>

namespace {

bool LoginRequired()
{
    return Settings().GetRequireLogin();
}

// Two beans match when they are the same object or share a nonzero id, so a context bean still
// matches its copy in a reloaded list. Id 0 identifies nothing: two separate beans with id 0
// differ. A null on either side never matches, not even another null.
bool SameBean(const std::shared_ptr<TBean> &a, const std::shared_ptr<TBean> &b)
{
    return a && b && (a == b || (a->Id != 0 && a->Id == b->Id));
}

// The bean of the id the settings file names, else the first one marked as default.
template <typename T> std::shared_ptr<T> StartBean(const TBeanListOf<T> &list, int id)
{
    // The saved id wins over the default mark. If the list has no bean of that id, the first bean
    // with default_ set is taken, and null is returned when there is none, so callers must test
    // the result.
    if (std::shared_ptr<T> bean = BeanWithId(list, id))
        return bean;
    const auto found = std::find_if(list.begin(), list.end(), [](const std::shared_ptr<T> &b) { return b->default_; });
    return found != list.end() ? *found : nullptr;
}

void FitDropDown(TContextComboBox *combo)
{
    combo->setMaxVisibleItems(30);
}

} // namespace

bool IsHalfYearFeePanel(int panel)
{
    // Built once, at the first call, and shared by later calls.
    static const QSet<int> panels{29, 30, 31, 32, 33, 35, 36, 38, 39, 40, 41, 43, 44, 45, 46, 48, 172};
    return panels.contains(panel);
}

// ================================================================ selector

void TContextComboBox::SetItemHidden(int index, bool hidden)
{
    // The cast gives null when the view is not a QListView; hiding then does nothing and
    // IsItemHidden reports the entry as visible.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setRowHidden(index, hidden);
}

bool TContextComboBox::IsItemHidden(int index) const
{
    const auto *list = qobject_cast<const QListView *>(view());
    return list && list->isRowHidden(index);
}

int TContextComboBox::VisibleItemCount() const
{
    int count = 0;
    // The local count hides the method of the same name, hence this->count() for the number of
    // entries, hidden ones included.
    for (int i = 0; i < this->count(); ++i)
        if (!IsItemHidden(i))
            ++count;
    return count;
}

// Only the signal is emitted; the box itself does not move. That is why the selection handlers set
// the current index themselves instead of relying on Qt having done it.
void TContextComboBox::Pick(int index)
{
    Q_EMIT activated(index);
}

void TContextComboBox::wheelEvent(QWheelEvent *event)
{
    // Scrolling over a closed selector must not change the context.
    event->ignore();
}

void TContextComboBox::keyPressEvent(QKeyEvent *event)
{
    // On a closed combo box Qt steps to the next entry and reports it as
    // picked; here the keys open the list, where the user moves freely and
    // Enter picks.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        showPopup();
        event->accept();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only a printable character opens the list. Space, Enter, Tab and function keys fall through
    // to QComboBox, and so do combinations with Ctrl, Alt or Meta, so that shortcuts keep working.
    // Shift is not excluded, so a capital letter still searches.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        showPopup();
        // The key that opened the list is also used as the first letter of the search; otherwise
        // the user would have to type it twice.
        view()->keyboardSearch(text);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ================================================================ selectors

TContextSelectors::TContextSelectors(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ContextPanel"));
    // Two rows beside the top menu's two rows: company and period above,
    // department and half-year below.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Each selector takes two grid columns, the caption in the given one and the box in the next.
    // With column 0 the box lands in column 1, which leaves column 2 for the chooser button; the
    // period starts at column 3.
    const auto newSelector = [this, grid](const QString &caption, const QString &name, int width, int row, int column) {
        grid->addWidget(new QLabel(caption, this), row, column);
        auto *combo = new TContextComboBox(this);
        combo->setObjectName(name);
        combo->setFixedWidth(width);
        combo->setFocusPolicy(Qt::StrongFocus);
        grid->addWidget(combo, row, column + 1);
        return combo;
    };
    const auto newChooser = [this, grid](const QString &name, const QString &hint, int row) {
        auto *button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(name);
        button->setFixedWidth(26);
        button->setToolTip(hint);
        grid->addWidget(button, row, 2);
        return button;
    };
    CompanyComboBox = newSelector(QStringLiteral("Firma"), QStringLiteral("CompanyComboBox"), 170, 0, 0);
    CompanyChoise = newChooser(QStringLiteral("CompanyChoise"), QStringLiteral("Wybierz firmę z listy"), 0);
    DepartmentComboBox = newSelector(QStringLiteral("Oddział"), QStringLiteral("DepartmentComboBox"), 170, 1, 0);
    DepartmentChoise = newChooser(QStringLiteral("DepartmentChoise"), QStringLiteral("Wybierz oddział z listy"), 1);
    PeriodComboBox = newSelector(QStringLiteral("Rok"), QStringLiteral("PeriodComboBox"), 70, 0, 3);
    SemesterComboBox = new TContextComboBox(this);
    SemesterComboBox->setObjectName(QStringLiteral("SemesterComboBox"));
    SemesterComboBox->addItems({QStringLiteral("I  półrocze"), QStringLiteral("II półrocze")});
    SemesterComboBox->setCurrentIndex(0);
    SemesterComboBox->setFixedWidth(100);
    SemesterComboBox->hide();
    // Spans columns 3 and 4, the caption and the box of the period above it, because this selector
    // has no caption of its own.
    grid->addWidget(SemesterComboBox, 1, 3, 1, 2);
    UserLabel = new QLabel(QStringLiteral("Użytkownik:"), this);
    UserLabel->setObjectName(QStringLiteral("UserLabel"));
    LoginLabel = new QLabel(this);
    LoginLabel->setObjectName(QStringLiteral("LoginLabel"));
    grid->addWidget(UserLabel, 0, 5);
    grid->addWidget(LoginLabel, 1, 5);
    grid->setColumnMinimumWidth(5, 0);

    CompanyChoise->hide();
    DepartmentChoise->hide();
    // Nothing can be picked until the lists are filled; the Refresh methods and
    // SetAllComponentData enable the boxes according to what they find.
    for (TContextComboBox *combo : {CompanyComboBox, DepartmentComboBox, PeriodComboBox})
        combo->setEnabled(false);

    // The signal activated comes only from a user's pick, not from setCurrentIndex, so the Refresh
    // methods can move the selection without committing anything. The selection handler must run
    // before the close-up handler, which commits only what the first one marked as pending.
    connect(CompanyComboBox, &QComboBox::activated, this, [this](int index) {
        CompanyComboBoxItemSelectionChanged(index);
        CompanyComboBoxCloseUp();
    });
    connect(DepartmentComboBox, &QComboBox::activated, this, [this](int index) {
        DepartmentComboBoxItemSelectionChanged(index);
        DepartmentComboBoxCloseUp();
    });
    connect(PeriodComboBox, &QComboBox::activated, this, [this](int index) {
        PeriodComboBoxItemSelectionChanged(index);
        PeriodComboBoxCloseUp();
    });
    connect(SemesterComboBox, &QComboBox::activated, this,
            [this](int index) { SemesterComboBoxItemSelectionChanged(index); });
    connect(CompanyChoise, &QPushButton::clicked, this, [this] { CompanyChoiseClick(); });
    connect(DepartmentChoise, &QPushButton::clicked, this, [this] { DepartmentChoiseClick(); });
}

// Returns 0 when there is no data folder or the key is missing; StartBean then goes on to the
// default mark if no bean has that id.
int TContextSelectors::ReadDefaultId(const QString &key) const
{
    if (!Settings().HasDataFolder())
        return 0;
    return TIniFile(Settings().SettingsFileName()).ReadInteger(kDefaultContextSection, key, 0);
}

// ---------------------------------------------------------------- filling

void TContextSelectors::SetAllComponentData()
{
    // Also refills the department selector, as its last step.
    RefreshCompanyComboBox();
    DataDao()->LoadPeriods(CachedPeriodList());
    RefreshPeriodComboBox();
    // A period can be picked only once a department is current; CommitCompany keeps the same rule.
    PeriodComboBox->setEnabled(WorkingContext().CurrentDepartment != nullptr);
}

// Collects the permitted ids first and then writes the flag on every cached company, so flags left
// from another user are overwritten. Without a current user the set stays empty and no company is
// permitted. Matching goes by id, so the beans read for the user need not be the cached objects.
void TContextSelectors::MarkPermittedCompanies()
{
    const TUserPtr user = CurrentUser();
    QSet<int> permitted;
    if (user && user->all_unit_permission) {
        for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
            permitted.insert(company->Id);
    } else if (user && UsersDao()) {
        for (const TCompanyPtr &company : UsersDao()->ListUserCompanies(*user))
            permitted.insert(company->Id);
    }
    for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
        company->Permitted = permitted.contains(company->Id);
}

// Needs the department list of the company to be loaded already, because the flags are set on the
// cached beans. With a null company or no user, m_userDepartments stays empty and each department
// is marked as not permitted. RefreshDepartmentComboBox later uses that list to choose between
// entries and a notice.
void TContextSelectors::MarkPermittedDepartments(const TCompanyPtr &company)
{
    const TUserPtr user = CurrentUser();
    m_userDepartments.clear();
    if (company && user) {
        if (user->all_unit_permission)
            m_userDepartments = CachedCompanyDepartments();
        else if (UsersDao())
            m_userDepartments = UsersDao()->ListUserDepartments(*user, *company);
    }
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        department->Permitted = BeanWithId(m_userDepartments, department->Id) != nullptr;
}

// Rebuilds the box and m_companyEntries together, one element per entry. Companies the user may
// not use are added and then hidden, so the indexes of both stay equal. Permitted flags count only
// when login is required.
void TContextSelectors::RefreshCompanyComboBox()
{
    const bool login = LoginRequired();
    TCompanyList &companies = CachedList<TCompany>(clkCompanies);
    if (login)
        MarkPermittedCompanies();
    const bool anyPermitted =
        std::any_of(companies.begin(), companies.end(), [](const TCompanyPtr &c) { return c->Permitted; });

    CompanyComboBox->clear();
    CompanyComboBox->setCurrentIndex(-1);
    m_companyEntries.clear();
    if (companies.empty() || (login && !anyPermitted)) {
        CompanyComboBox->addItem(companies.empty() ? QStringLiteral("Brak firm w bazie")
                                                   : QStringLiteral("Brak dostępnych firm"));
        // The null element belongs to the notice text; the selection handler ignores an entry
        // without a bean.
        m_companyEntries.push_back(nullptr);
        CompanyComboBox->setCurrentIndex(0);
        CompanyComboBox->setEnabled(false);
    } else {
        CompanyComboBox->setEnabled(true);
        // Sorting comes before the loop, since the order of the list becomes the order of the
        // entries.
        OrderBeansByDisplayName(companies);
        for (const TCompanyPtr &company : companies) {
            CompanyComboBox->addItem(company->shortname);
            m_companyEntries.push_back(company);
            const int index = CompanyComboBox->count() - 1;
            if (login && !company->Permitted)
                CompanyComboBox->SetItemHidden(index, true);
            if (SameBean(company, WorkingContext().CurrentCompany))
                CompanyComboBox->setCurrentIndex(index);
        }
    }
    FitDropDown(CompanyComboBox);
    // Hidden entries do not count: with 20 companies of which 4 are permitted the button stays
    // hidden, and it appears from the fifth visible one.
    CompanyChoise->setVisible(CompanyComboBox->VisibleItemCount() > 4);
    RefreshDepartmentComboBox(true);
}

// Ends in one of three states: a notice that the database has no departments, the list of
// departments, or a notice that none is available to the user. Both notices leave the box
// disabled. With filterByUser false the permissions are not read again, and the flags and
// m_userDepartments of the last reading apply.
void TContextSelectors::RefreshDepartmentComboBox(bool filterByUser)
{
    const bool login = LoginRequired();
    if (filterByUser && login)
        MarkPermittedDepartments(WorkingContext().CurrentCompany);

    TDepartmentList &departments = CachedCompanyDepartments();
    DepartmentComboBox->clear();
    DepartmentComboBox->setCurrentIndex(-1);
    DepartmentComboBox->setEnabled(false);
    m_departmentEntries.clear();
    OrderBeansByDisplayName(departments);
    if (departments.empty()) {
        DepartmentComboBox->addItem(QStringLiteral("Brak oddziałów w bazie"));
        m_departmentEntries.push_back(nullptr);
    } else if (!login || !m_userDepartments.empty()) {
        for (const TDepartmentPtr &department : departments) {
            DepartmentComboBox->addItem(department->name);
            m_departmentEntries.push_back(department);
            const int index = DepartmentComboBox->count() - 1;
            if (login && !department->Permitted)
                DepartmentComboBox->SetItemHidden(index, true);
            if (SameBean(department, WorkingContext().CurrentDepartment))
                DepartmentComboBox->setCurrentIndex(index);
        }
        // With login required, all entries may have been hidden; the box then stays disabled
        // rather than opening an empty list.
        DepartmentComboBox->setEnabled(DepartmentComboBox->VisibleItemCount() > 0);
    } else {
        DepartmentComboBox->addItem(QStringLiteral("Brak dostępnych oddziałów"));
        m_departmentEntries.push_back(nullptr);
    }
    FitDropDown(DepartmentComboBox);
    DepartmentChoise->setVisible(DepartmentComboBox->VisibleItemCount() >= 5 && !DepartmentComboBox->isHidden());
}

void TContextSelectors::RefreshPeriodComboBox()
{
    const TPeriodList &periods = CachedPeriodList();
    // The index still refers to the entries before the refill. If the list read anew is shorter,
    // for example index 5 with 5 periods left, the position no longer exists and the current
    // period is dropped with it.
    if (PeriodComboBox->currentIndex() >= int(periods.size())) {
        PeriodComboBox->setCurrentIndex(-1);
        WorkingContext().CurrentPeriod = nullptr;
    }
    PeriodComboBox->clear();
    PeriodComboBox->setCurrentIndex(-1);
    // The database holds periods up to 2030: a year after the calendar's and
    // after those the program has rules for is not offered, unless it is
    // current already. The calendar's year is always offered, so a new year's
    // records can be started in its January.
    const int thisYear = QDate::currentDate().year();
    int lastInRange = -1;
    for (const TPeriodPtr &period : periods) {
        PeriodComboBox->addItem(period->period_name);
        const int index = PeriodComboBox->count() - 1;
        const bool current = SameBean(period, WorkingContext().CurrentPeriod);
        if (current)
            PeriodComboBox->setCurrentIndex(index);
        // Either test is enough: a past or present calendar year is offered even when the range
        // check rejects it, and a later year only when that check accepts it.
        const bool inRange = IsPeriodYearInRange(*period) || PeriodYear(*period) <= thisYear;
        if (inRange)
            lastInRange = index;
        // The entry is hidden, not skipped, because PeriodComboBoxItemSelectionChanged uses the
        // box index directly in the cached period list. Skipping one period would shift each later
        // pick to the wrong year.
        PeriodComboBox->SetItemHidden(index, !inRange && !current);
    }
    if (PeriodComboBox->currentIndex() < 0 && !periods.empty()) {
        const int index = lastInRange >= 0 ? lastInRange : int(periods.size()) - 1;
        PeriodComboBox->SetItemHidden(index, false);
        SetCurrentPeriod(periods[std::size_t(index)]);
        PeriodComboBox->setCurrentIndex(index);
    }
    FitDropDown(PeriodComboBox);
    FitDropDown(SemesterComboBox);
}

// ---------------------------------------------------------------- changing the context

void TContextSelectors::SelectCompany(const TCompanyPtr &company)
{
    WorkingContext().CurrentCompany = company;
    if (company)
        ContextServices().LoadCompany(*company);
    // The former company's department must not outlive the change. It stays null unless a start
    // department is found below that the user may use.
    WorkingContext().CurrentDepartment = nullptr;
    CachedCompanyDepartments().clear();
    ReloadCachedList(clkDepartments);
    const bool login = LoginRequired();
    // Has to follow the reload, since the flags belong to the beans just read, and precede the
    // Permitted test below.
    if (login)
        MarkPermittedDepartments(company);
    ClearCachedList(clkMobiles);
    ClearCachedList(clkContrahents);

    const TDepartmentPtr department =
        StartBean(CachedCompanyDepartments(), ReadDefaultId(QStringLiteral("Department")));
    if (department && (!login || department->Permitted))
        SelectDepartment(department);
}

void TContextSelectors::ChangeCompany(const TCompanyPtr &company)
{
    SelectCompany(company);
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkContrahentDeps);
}

// Also the path by which a company change reaches ResetPeriodData, when SelectCompany finds a
// start department.
void TContextSelectors::SelectDepartment(const TDepartmentPtr &department)
{
    WorkingContext().CurrentDepartment = department;
    if (department)
        ContextServices().LoadDepartment(*department);
    ResetPeriodData();
}

// Besides the context, this moves the limits of the shared date filter. Each limit falls back
// separately: for a period of 2024 with a valid date_from but no valid date_to, the upper limit
// becomes 31 December 2024. A null period leaves the former limits in place.
void TContextSelectors::SetCurrentPeriod(const TPeriodPtr &period)
{
    WorkingContext().CurrentPeriod = period;
    if (!period)
        return;
    const int year = PeriodYear(*period);
    TDateFromToEditLink *dates = FilterEditLinks().DateFromTo;
    dates->MinDate = period->date_from.isValid() ? period->date_from : QDate(year, 1, 1);
    dates->MaxDate = period->date_to.isValid() ? period->date_to : QDate(year, 12, 31);
}

// Handles the cached lists that depend on the context in three ways: emptied only, always read
// again, or read again when they hold entries. A new list kind that depends on the company,
// department or year has to join one of these groups, or it keeps the entries of the former
// context.
void TContextSelectors::ResetPeriodData()
{
    for (int kind : {clkDecisions, clkFeeDecisions, clkKeoCards, clkKpos, clkPlants, clkFeePlantsKind0, clkFpoms,
                     clkPartNrs, clkProcessingSchemes})
        ClearCachedList(kind);
    // Screens pick from these lists of the company, department or year
    // without reading them again: the commune entries, and every other one
    // that holds entries, are read anew for the context chosen, so that
    // nothing is linked to an entry of another year or company (a report of
    // 2023 to the commune entry of 2024).
    ReloadCachedList(clkCommuneInfos);
    for (int kind : {clkCommunalReports0,  clkCommunalReports1,
                     clkContracts,         clkFreeContractAddresses,
                     clkCommunalKeoCards0, clkCommunalKeoCards1,
                     clkCommunalKeoCards2, clkOzbs,
                     clkKekosCards,        clkDpus,
                     clkKezseieCards,      clkNewPartNrs,
                     clkVatRates,          clkInvoiceArticles,
                     clkFeePlantsKind1,    clkFeePlantsKind2,
                     clkFeeWatersources,   clkFeeSludges,
                     clkFeeReceivers,      clkFeeRainwaterAreas,
                     clkProducts,          clkSoils,
                     clkCompanyPlants,     clkWarehouses,
                     clkWastecodeInventory})
        if (!CachedListEmpty(kind))
            ReloadCachedList(kind);
}

void TContextSelectors::RefreshAfterContextChange()
{
    if (WorkingContext().CurrentDepartment)
        ReturnToListPanel();
    else
        Host.OpenMainPanel(fnWelcomeFrame);
    Host.UpdateLeftMenuAccess();
    ContextServices().RefreshAllAlerts();
}

// Decides which main panel to show for the context just set. A panel opened from the menu may have
// several variants, and the Active... functions name the one for the new context; an editor is
// replaced by its list, since its record belongs to the former context.
void TContextSelectors::ReturnToListPanel()
{
    // Asked for here and not earlier, so that it describes the context after the change.
    const TMenuContext context = Host.MenuContext();
    const int current = Host.CurrentMainPanel();
    const bool fromMenu = Host.CurrentPanelShownFromMenu();
    int panel = current;
    if (fromMenu) {
        switch (current) {
        case fnKeoListFrame:
        case fnBdoKeoListFrame:
            panel = ActiveKeoListPanel(context);
            break;
        case fnFpomListFrame:
        case fnScrapListFrame:
            panel = ActiveFpomListPanel(context);
            break;
        case fnCommunalReportFrame:
        case fnCommunalReportMenuFrame:
            panel = ActiveCommunalReportPanel(context);
            break;
        case fnCommunalStatisticsFrame:
        case fnCommunalStatistics2017MenuFrame:
            panel = ActiveCommunalStatsPanel(context);
            break;
        case fnCommunalKeoListFrame:
        case fnBdoKeokListFrame:
        case fnPszokKeoListFrame:
        case fnCommunalKeoMenuFrame:
            panel = ActiveCommunalKeoPanel(context);
            break;
        case fnKezseieListFrame:
        case fnBdoKezListFrame:
            panel = ActiveKezListPanel(context);
            break;
        case fnPszokCollectListFrame:
        case fnBdoPszokCollectListFrame:
            panel = ActivePszokCollectListPanel(context);
            break;
        default:
            break;
        }
    } else {
        // An editor or detail shown as main panel gives way to its list.
        switch (current) {
        case fnScrapFrame:
        case fnFpomFrame:
            panel = ActiveFpomListPanel(context);
            break;
        case 84:
            panel = fnDecisionListFrame;
            break;
        case fnPackCardFrame:
            panel = fnPackCardListFrame;
            break;
        case fnKeoFrame:
        case fnBdoKeoFrame:
            panel = ActiveKeoListPanel(context);
            break;
        case fnCommunalKeoFrame:
            panel = fnCommunalKeoListFrame;
            break;
        case fnPszokCollectFrame:
        case fnBdoPszokCollectFrame:
            panel = ActivePszokCollectListPanel(context);
            break;
        default:
            // Other panels not opened from the menu have no list assigned here, so the welcome
            // panel takes their place.
            panel = fnWelcomeFrame;
            break;
        }
    }
    // A panel whose menu button is missing or not visible in this context is not opened, even if
    // it was on screen before.
    if (panel == fnWelcomeFrame || !Host.PanelHasVisibleButton(panel)) {
        Host.OpenMainPanel(fnWelcomeFrame);
        return;
    }
    // Moving to another variant goes through SwitchMainPanel. When the panel stays the same, for
    // example fnKeoListFrame before and after, OpenMainPanel reloads it so that it shows the new
    // context's data.
    if (fromMenu && panel != current)
        Host.SwitchMainPanel(panel);
    else
        Host.OpenMainPanel(panel);
}

void TContextSelectors::UpdateSemesterVisibility(int mainPanel)
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const bool visible = IsHalfYearFeePanel(mainPanel) && period && PeriodReportScheme(*period) == 0;
    SemesterComboBox->setVisible(visible);
    // A hidden selector must not keep the second half-year in force. If index 1 was chosen and the
    // user moves to a panel outside the fee set, both the box and CurrentSemester return to 0, the
    // first half-year.
    if (!visible) {
        SemesterComboBox->setCurrentIndex(0);
        WorkingContext().CurrentSemester = 0;
    }
}

void TContextSelectors::SelectStartContext()
{
    const bool login = LoginRequired();
    // The period is set before the company, because ChangeCompany can lead to ResetPeriodData,
    // which reads lists for the chosen year.
    if (const TPeriodPtr period = StartBean(CachedPeriodList(), ReadDefaultId(QStringLiteral("Period"))))
        SetCurrentPeriod(period);

    ClearCachedList(clkCompanies);
    ReloadCachedList(clkCompanies);
    // The flags are set on the beans just read; the Permitted tests below depend on them.
    if (login)
        MarkPermittedCompanies();
    const TCompanyList &companies = CachedList<TCompany>(clkCompanies);
    const int companyId = ReadDefaultId(QStringLiteral("Company"));
    // A saved company that exists settles the matter: if the user may not use it, no company is
    // chosen and the default mark is not consulted.
    if (TCompanyPtr company = BeanWithId(companies, companyId)) {
        if (!login || company->Permitted)
            ChangeCompany(company);
        return;
    }
    const auto found =
        std::find_if(companies.begin(), companies.end(), [](const TCompanyPtr &c) { return c->default_; });
    if (found != companies.end() && (!login || (*found)->Permitted))
        ChangeCompany(*found);
    Host.RefreshTopMenu();
}

void TContextSelectors::DisableSelectors()
{
    SetSelectorsEnabled(false);
}

void TContextSelectors::EnableSelectors()
{
    SetSelectorsEnabled(true);
}

void TContextSelectors::SetSelectorsEnabled(bool enabled)
{
    // The list type is spelled out because combo boxes and buttons are different pointer types,
    // from which a braced list cannot deduce a common one.
    for (QWidget *control : std::initializer_list<QWidget *>{CompanyComboBox, DepartmentComboBox, PeriodComboBox,
                                                             CompanyChoise, DepartmentChoise})
        control->setEnabled(enabled);
}

// ---------------------------------------------------------------- picking an entry

void TContextSelectors::CommitGuarded(TContextComboBox *selector, const std::function<void()> &commit)
{
    // A second change cannot start before this one is complete.
    selector->setEnabled(false);
    Host.SetTopMenuEnabled(false);
    // The destructor does the restoring, so it also happens when the commit leaves by an
    // exception. Clearing m_selectionPending there keeps a later close-up from committing the same
    // pick again.
    struct TAfter
    {
        TContextSelectors &self;
        TContextComboBox *selector;
        ~TAfter()
        {
            selector->setEnabled(true);
            self.Host.SetTopMenuEnabled(true);
            self.m_selectionPending = false;
        }
    } after{*this, selector};
    commit();
}

// Accepts or refuses a pick without loading anything yet. Notice entries, indexes out of range and
// the company already current are ignored, so picking the same entry again costs no reload.
void TContextSelectors::CompanyComboBoxItemSelectionChanged(int index)
{
    if (index < 0 || index >= int(m_companyEntries.size()) || !m_companyEntries[std::size_t(index)])
        return;
    // A copy of the pointer, which keeps the company alive even if m_companyEntries is rebuilt
    // while the leave question is open.
    const TCompanyPtr company = m_companyEntries[std::size_t(index)];
    if (SameBean(company, WorkingContext().CurrentCompany))
        return;
    // Qt has already moved the box to the new entry when the signal arrives, so the position to go
    // back to is found from the context, which still holds the former company. If none is current,
    // the distance equals the number of entries and MayLeavePanels turns it into -1.
    const auto shown = std::find_if(m_companyEntries.begin(), m_companyEntries.end(), [](const TCompanyPtr &entry) {
        return entry && SameBean(entry, WorkingContext().CurrentCompany);
    });
    if (!MayLeavePanels(CompanyComboBox, int(shown - m_companyEntries.begin())))
        return;
    CompanyComboBox->setCurrentIndex(index);
    WorkingContext().CurrentCompany = company;
    m_selectionPending = true;
    // The panels stay blocked between the pick and its commit; the close-up handler enables them
    // again.
    Host.SetMainScrollBoxEnabled(false);
}

// Without a pending pick, as after a refusal or a repeated entry, only the scroll box is enabled.
void TContextSelectors::CompanyComboBoxCloseUp()
{
    if (m_selectionPending)
        CommitGuarded(CompanyComboBox, [this] { CommitCompany(); });
    Host.SetMainScrollBoxEnabled(true);
}

// The order matters: ChangeCompany loads the departments and may choose one, and only then can the
// department box be filled, the period box be enabled and a panel be chosen.
void TContextSelectors::CommitCompany()
{
    ChangeCompany(WorkingContext().CurrentCompany);
    RefreshDepartmentComboBox(true);
    PeriodComboBox->setEnabled(WorkingContext().CurrentDepartment != nullptr);
    RefreshAfterContextChange();
    Host.UpdateLeftMenuAccess();
    Host.RefreshTopMenu();
    CompanyComboBox->SetItemHidden(CompanyComboBox->currentIndex(), false);
}

// Works as the company handler does, with the department entries; the data is loaded in
// CommitDepartment.
void TContextSelectors::DepartmentComboBoxItemSelectionChanged(int index)
{
    if (index < 0 || index >= int(m_departmentEntries.size()) || !m_departmentEntries[std::size_t(index)])
        return;
    const TDepartmentPtr department = m_departmentEntries[std::size_t(index)];
    if (SameBean(department, WorkingContext().CurrentDepartment))
        return;
    const auto shown =
        std::find_if(m_departmentEntries.begin(), m_departmentEntries.end(), [](const TDepartmentPtr &entry) {
            return entry && SameBean(entry, WorkingContext().CurrentDepartment);
        });
    if (!MayLeavePanels(DepartmentComboBox, int(shown - m_departmentEntries.begin())))
        return;
    DepartmentComboBox->setCurrentIndex(index);
    WorkingContext().CurrentDepartment = department;
    m_selectionPending = true;
    Host.SetMainScrollBoxEnabled(false);
}

void TContextSelectors::DepartmentComboBoxCloseUp()
{
    if (m_selectionPending)
        CommitGuarded(DepartmentComboBox, [this] { CommitDepartment(); });
    Host.SetMainScrollBoxEnabled(true);
}

void TContextSelectors::CommitDepartment()
{
    SelectDepartment(WorkingContext().CurrentDepartment);
    // No test is needed here: the selection handler lets only an entry with a department through,
    // so one is current.
    PeriodComboBox->setEnabled(true);
    RefreshAfterContextChange();
    Host.UpdateLeftMenuAccess();
    Host.RefreshTopMenu();
    DepartmentComboBox->SetItemHidden(DepartmentComboBox->currentIndex(), false);
}

void TContextSelectors::PeriodComboBoxItemSelectionChanged(int index)
{
    const TPeriodList &periods = CachedPeriodList();
    if (index < 0 || index >= int(periods.size()))
        return;
    // The box index is valid for the period list because RefreshPeriodComboBox adds one entry per
    // period in list order, hidden ones included.
    const TPeriodPtr period = periods[std::size_t(index)];
    if (SameBean(period, WorkingContext().CurrentPeriod))
        return;
    const auto shown = std::find_if(periods.begin(), periods.end(), [](const TPeriodPtr &entry) {
        return SameBean(entry, WorkingContext().CurrentPeriod);
    });
    if (!MayLeavePanels(PeriodComboBox, int(shown - periods.begin())))
        return;
    PeriodComboBox->setCurrentIndex(index);
    // The date filter gets its new limits at the pick already, before CommitPeriod reloads the
    // lists.
    SetCurrentPeriod(period);
    m_selectionPending = true;
    Host.SetMainScrollBoxEnabled(false);
}

void TContextSelectors::PeriodComboBoxCloseUp()
{
    if (m_selectionPending)
        CommitGuarded(PeriodComboBox, [this] { CommitPeriod(); });
    Host.SetMainScrollBoxEnabled(true);
}

// Company and department stay as they are, so only the lists that depend on the period are
// renewed. The menu is updated before ReturnToListPanel, which asks whether the panel's button is
// visible.
void TContextSelectors::CommitPeriod()
{
    ResetPeriodData();
    Host.UpdateLeftMenuAccess();
    Host.RefreshTopMenu();
    if (WorkingContext().CurrentDepartment)
        ReturnToListPanel();
    else
        Host.OpenMainPanel(fnWelcomeFrame);
    ContextServices().RefreshAllAlerts();
    // Comes last because it needs the panel that is finally shown, which ReturnToListPanel may
    // have changed.
    UpdateSemesterVisibility(Host.CurrentMainPanel());
}

// Has no pending step and no guarded commit: a half-year change reloads no cached lists here, and
// showing the panel again is enough. The index serves directly as CurrentSemester, 0 for the first
// half and 1 for the second.
void TContextSelectors::SemesterComboBoxItemSelectionChanged(int index)
{
    if (index < 0 || index > 1 || index == WorkingContext().CurrentSemester)
        return;
    if (!MayLeavePanels(SemesterComboBox, WorkingContext().CurrentSemester))
        return;
    SemesterComboBox->setCurrentIndex(index);
    WorkingContext().CurrentSemester = index;
    if (WorkingContext().CurrentDepartment)
        ReturnToListPanel();
    else
        Host.OpenMainPanel(fnWelcomeFrame);
}

// Without a ConfirmLeavePanels callback the change is always allowed. On refusal the box goes back
// to the given index, or to no selection when the index lies past the end: with 5 entries, 5
// becomes -1. The chooser buttons pass a null selector, as they have moved no box.
bool TContextSelectors::MayLeavePanels(QComboBox *selector, int current)
{
    if (!Host.ConfirmLeavePanels || Host.ConfirmLeavePanels())
        return true;
    if (selector)
        selector->setCurrentIndex(current < selector->count() ? current : -1);
    return false;
}

// The choosers of long lists cover the panels and change the context from
// there: a modified editor is asked first.
void TContextSelectors::CompanyChoiseClick()
{
    if (!MayLeavePanels(nullptr, 0))
        return;
    Host.OpenChildFrame(fnCompanyChooseListFrame);
}

void TContextSelectors::DepartmentChoiseClick()
{
    if (!MayLeavePanels(nullptr, 0))
        return;
    Host.OpenChildFrame(fnDepartmentChooseListFrame);
}
