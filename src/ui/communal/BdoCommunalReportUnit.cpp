/*
 * Edits an annual communal report and, in a second editor, one of its evidence lines. The report
 * editor shares one report object with the section frames, which it creates when their tab is
 * first refreshed, and gives them callbacks to report a change, recount or add a line. After a
 * change in memory it refills the current page through Refresh and then calls CheckModified, in
 * that order. The line editor keeps typed masses in arrays parallel to its item list and writes
 * them to the items on saving, after ConfirmSave has dealt with the report elements that depend on
 * them.
 */
#include "BdoCommunalReportUnit.h"

#include "BdoCommunalReportRules.h"
#include "BdoCommunalReportSections.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalReportBFUnit.h"
#include "CommunalReportEditing.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so the bean passed in must really be a TCommunalReport; the field
// callbacks of the report editor are called with that bean.
const TCommunalReport &BdoReportOf(const TBean &bean)
{
    return static_cast<const TCommunalReport &>(bean);
}

TBeanGrid *NewBdoReportGrid(QWidget *parent, TColumnConfigArray columns)
{
    auto *grid = new TBeanGrid(parent);
    grid->SetHeaderRows(1, 38);
    grid->SetColumns(std::move(columns));
    // A click records the row's bean id as the selection, which ChosenSorting reads later. The
    // grid is also the context object, so the connection ends with it.
    QObject::connect(grid, &TBeanGrid::CellClicked, grid,
                     [grid](int row, int) { grid->Model->SetSelectedId(grid->Model->ShownId(row)); });
    grid->setMinimumHeight(300);
    return grid;
}

// The model gets raw pointers and shares no ownership, so the caller has to keep the lines alive
// while they are shown. The two editors do this with m_sortings and m_items.
template <typename T> void ShowBdoLines(TBeanGrid *grid, const std::vector<std::shared_ptr<T>> &lines)
{
    std::vector<TBean *> beans;
    beans.reserve(lines.size());
    for (const auto &line : lines)
        beans.push_back(line.get());
    grid->Model->SetBeans(std::move(beans));
}

// Lines are removed by setting Deleted and stay in the report's own list, so what goes on screen
// has to be filtered. The result is a new vector of the same shared objects: an edit made through
// it reaches the report.
template <typename T> std::vector<std::shared_ptr<T>> LiveLines(const std::vector<std::shared_ptr<T>> &lines)
{
    std::vector<std::shared_ptr<T>> live;
    for (const auto &line : lines)
        if (!line->Deleted)
            live.push_back(line);
    return live;
}

// A line without a waste code gives an empty text instead of a null dereference.
QString BdoCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// Kinds count from 1 while the array counts from 0: kind 1 gives kinds[0], "Przetworzone", and
// kind 6 gives kinds[5]. Values outside 1 to 6, such as 0, give an empty text. A new kind needs
// both a new entry and a higher upper bound.
QString EvidenceKindText(int kind)
{
    static const char *const kinds[] = {"Przetworzone",       "Odebrane na własne MPD", "Odebrane do kontrahenta",
                                        "Przekazane z gminą", "Przekazane bez gminy",   "Podane przez użytkownika"};
    return kind >= 1 && kind <= 6 ? QString::fromUtf8(kinds[kind - 1]) : QString();
}

// The box has a QVBoxLayout so that a row of buttons can be added below the grid; the constructor
// below casts the layout back to that type and depends on it.
QWidget *PageBox(QWidget *parent, QWidget *grid)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return box;
}

// The same text creates the tab and is later handed to ShowCommunalReportPages to name it, so both
// uses must share this constant, line break included.
const QString kParametersCaption = QStringLiteral("5. Parametry\nraportu");

} // namespace

// The order of the calls matters: the pages with fields are added with AddPage, and the three
// section pages are inserted in front by index. Signals that lead to ShowVisibility and Refresh
// are connected last, when the controls and pages they use exist.
TBdoCommunalReportFrame::TBdoCommunalReportFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage = QStringLiteral("Sprawozdanie zostało zapisane");
    CaptionLabel->setText(QStringLiteral("Sprawozdanie za"));
    // Puts a widget among the fields with empty load and store steps and a change check that says
    // no. It suits the sorting lines, which are edited directly in the report's list and not
    // through a field.
    const auto noField = [this](QWidget *box) {
        AddCustomField(
            QString(), box, false, [](const TBean &) {}, [](TBean &) {}, [](const TBean &) { return false; });
    };

    // 4. What was sorted out of 20 03 01.
    AddPage(QStringLiteral("4. Wysortowane\nz 20 03 01"));
    using TSorting = TCommunalReportSorting;
    SortingGrid = NewBdoReportGrid(
        FieldsPanel,
        {RowNumberColumn(),
         TextColumn<TSorting>(QStringLiteral("Kod odpadu"), 100,
                              [](const TSorting &s) { return BdoCodeText(s.wastecode); }),
         NumberColumn<TSorting>(QStringLiteral("Masa [Mg]"), 120, 4, [](const TSorting &s) { return s.mass; }),
         NumberColumn<TSorting>(QStringLiteral("Masa ulegających\nbiodegradacji [Mg]"), 150, 4,
                                [](const TSorting &s) { return s.bio_mass; })});
    QWidget *sortingBox = PageBox(FieldsPanel, SortingGrid);
    auto *sortingButtons = new QHBoxLayout;
    AddSortingBtn = new QPushButton(QStringLiteral("Dodaj"), sortingBox);
    EditSortingBtn = new QPushButton(QStringLiteral("Edytuj"), sortingBox);
    DeleteSortingBtn = new QPushButton(QStringLiteral("Usuń"), sortingBox);
    for (QPushButton *button : {AddSortingBtn, EditSortingBtn, DeleteSortingBtn})
        sortingButtons->addWidget(button);
    sortingButtons->addStretch();
    static_cast<QVBoxLayout *>(sortingBox->layout())->addLayout(sortingButtons);
    connect(AddSortingBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddSorting(); }); });
    connect(EditSortingBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { EditSorting(); }); });
    connect(SortingGrid, &TBeanGrid::CellDoubleClicked, this, [this] { RunButtonHandler([this] { EditSorting(); }); });
    connect(DeleteSortingBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteSorting(); }); });
    noField(sortingBox);

    // 1. The evidence lines and 2. the report elements: their own frames,
    // docked when the page is shown.
    auto *evidencePage = new QWidget(Pager);
    evidencePage->setMinimumSize(940, 430);
    // Refresh finds the section pages by the fixed indexes 0, 1 and 2, so inserting a tab before
    // or between them means changing the numbers there as well. The pages start empty and get
    // their frames in Refresh.
    Pager->insertTab(0, evidencePage, QStringLiteral("1. Dane z\newidencji"));
    Pager->insertTab(1, new QWidget(Pager), QStringLiteral("2. Gospoda-\nrowanie"));
    Pager->insertTab(2, new QWidget(Pager), QStringLiteral("3. Składowanie pozos-\ntałości z sortowania"));

    // 5. The parameters.
    AddPage(kParametersCaption);
    FPropertyNr = AddIntegerField(QStringLiteral("Liczba właścicieli\nnieruchomości"), &TCommunalReport::property_nr,
                                  IntegerColumn("communal_report", "property_nr"));
    FCalculateRecycling = AddFlagField(QStringLiteral("Obliczaj poziomy recyklingu i ograniczania masy"),
                                       &TCommunalReport::calculate_recycling);
    FSelectiveInBio = AddFlagField(QStringLiteral("Uwzględnij 19 12 12 z selektywnie zebranych odpadów przy "
                                                  "obliczaniu masy odpadów ulegających biodegradacji"),
                                   &TCommunalReport::selective_in_bio);
    FCitizensCount =
        AddIntegerField(QStringLiteral("Liczba mieszkańców\nmiasta w 1995 r."), &TCommunalReport::citizens_count,
                        IntegerColumn("communal_report", "citizens_count"));
    FVillagersCount =
        AddIntegerField(QStringLiteral("Liczba mieszkańców\nwsi w 1995 r."), &TCommunalReport::villagers_count,
                        IntegerColumn("communal_report", "villagers_count"));
    FInhabitantCount = AddIntegerField(QStringLiteral("Liczba mieszkańców\ngminy"), &TCommunalReport::inhabitant_count,
                                       IntegerColumn("communal_report", "inhabitant_count"));
    FMarketShare = AddNumberField(QStringLiteral("Udział w rynku"), &TCommunalReport::market_share, 5);
    FMarketShare->setRange(0, 100);
    FMarketShare->setSuffix(QStringLiteral(" %"));
    // The checked id steers the two fields that follow: ShowVisibility shows the combo box for id
    // 0 and the own share for id 1. Reordering the options would swap them.
    FRecyclingType = AddRadioField(QStringLiteral("Udział odpadów papieru, metali,\ntworzyw sztucznych, szkła"),
                                   &TCommunalReport::recycling_type,
                                   {QStringLiteral("na podstawie Krajowego planu gospodarki odpadami"),
                                    QStringLiteral("na podstawie badań gminy lub własnych")});
    FRecyclingKpg = new QComboBox(FieldsPanel);
    FRecyclingKpg->addItems({QStringLiteral("dla miast powyżej 50 tys. - 49,3%"),
                             QStringLiteral("dla miast poniżej 50 tys. - 36,4%"),
                             QStringLiteral("dla terenów wiejskich - 31,8%")});
    AddCustomField(
        QString(), FRecyclingKpg, false,
        [this](const TBean &bean) {
            // The clamp keeps an out-of-range stored value from leaving the combo box without a
            // choice: 5 is shown as index 2, and -1 as index 0.
            FRecyclingKpg->setCurrentIndex(std::clamp(BdoReportOf(bean).recycling_kpg, 0, 2));
        },
        [this](TBean &bean) {
            auto &report = static_cast<TCommunalReport &>(bean);
            // The combo box is hidden when the other option is chosen, so its index is written
            // back only for option 0 and the stored value otherwise stays as it was.
            if (FRecyclingType->checkedId() == 0)
                report.recycling_kpg = FRecyclingKpg->currentIndex();
        },
        [this](const TBean &bean) {
            // The check has the same condition as the store step above; without it a hidden combo
            // box could report a change that saving would never write.
            return FRecyclingType->checkedId() == 0 && FRecyclingKpg->currentIndex() != BdoReportOf(bean).recycling_kpg;
        });
    connect(FRecyclingKpg, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    FRecyclingFee = AddNumberField(QStringLiteral("Udział własny"), &TCommunalReport::recycling_fee, 2);
    FRecyclingFee->setRange(0, 100);
    FRecyclingFee->setSuffix(QStringLiteral(" %"));
    FCommunityMassGUS = AddNumberField(QStringLiteral("Masa wytw. odpadów kom.\nprzez mieszk. na ter. wojew."),
                                       &TCommunalReport::communal_mass_gus, 5);
    FCommunityMassGUS->setRange(0, 100);
    PrintReportBtn = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOOKZButton = new QPushButton(QStringLiteral("Załącznik"), MainPanel);
    AddBottomButton(PrintOOKZButton);
    AddBottomButton(PrintReportBtn);
    connect(PrintReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintReportBtnClick(); }); });
    connect(PrintOOKZButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintOOKZButtonClick(); }); });
    // Switching between the options emits idToggled twice, once for the button going off and once
    // for the one going on. ShowVisibility works from the current state alone, so running it twice
    // does no harm.
    connect(FRecyclingType, &QButtonGroup::idToggled, this, [this] { ShowVisibility(); });
    connect(FCalculateRecycling, &QCheckBox::toggled, this, [this] { ShowVisibility(); });
    // Connected after the tabs are in place, because adding the first tab to a QTabWidget changes
    // its current index and would otherwise call Refresh during construction.
    connect(Pager, &QTabWidget::currentChanged, this, [this] { Refresh(); });

    // The semester is set before the store so that it is written with the report, and the cached
    // list is reloaded after it, so that it picks up the saved state.
    Store = [](TCommunalReport &report) {
        report.semester = 1;
        StoreEditedCommunalReport(report);
        ReloadCachedList(clkCommunalReports0);
    };
    resize(980, 600);
}

// The base reset runs first, so the print button ends up enabled whatever state it was left in,
// including by PrintReportBtnClick, which disables it while the report runs.
void TBdoCommunalReportFrame::ResetFrame()
{
    TBeanEditFrameOf<TCommunalReport>::ResetFrame();
    PrintReportBtn->setEnabled(true);
}

int TBdoCommunalReportFrame::PageIndex(const QString &caption) const
{
    return CommunalReportPageIndex(*Pager, caption);
}

// A positive Id marks a report that has already been stored, which is read from the database
// before it is shown. A new one has nothing to read and goes straight to ShowReadReport, which a
// caller with a report already read can use directly.
void TBdoCommunalReportFrame::ShowBean(const TBeanPtr &bean)
{
    const auto report = std::static_pointer_cast<TCommunalReport>(bean);
    if (report && report->Id > 0)
        ConnectedDao().GetCommunalReport(report);
    ShowReadReport(report);
}

// A null report is still passed on to the shared editor code, and the rest is skipped. Otherwise
// the base fields are filled first, since ShowVisibility decides from the state of their controls.
void TBdoCommunalReportFrame::ShowReadReport(const TCommunalReportPtr &report)
{
    SLOWDOWN_PROBE("TBdoCommunalReportFrame::ShowReadReport");
    ShowReadCommunalReportInEditor(*this, report);
    if (!report)
        return;
    const QString commune = report->commune_info ? report->commune_info->GetDisplayName() : QString();
    // Kinds 1 and 2 have their own wording; other values, 0 among them, read as "wszystkie".
    const QString kind = report->contract_kind == 1   ? QStringLiteral("z gminą ")
                         : report->contract_kind == 2 ? QStringLiteral("z firmami")
                                                      : QStringLiteral("wszystkie");
    TitleLabel->setText(commune + QStringLiteral("    Umowa ") + kind);
    // The pages are set up before Refresh, which fills whichever page is current by then. The
    // explicit Refresh is needed because currentChanged stays silent when the new report opens on
    // the same tab.
    ShowCommunalReportPages(*Pager, report->zero_report, kParametersCaption);
    ShowVisibility();
    Refresh();
    PrintReportBtn->setEnabled(true);
}

// Combines the stored year, type and formula with the current state of the checkbox and radio
// buttons, so a click takes effect before saving. For a 2020 report with recycling ticked and
// option 0, the inhabitants, both 1995 counts, the market share, the radio group and the combo box
// are shown. For 2021 the radio group and the combo box disappear and the others stay.
void TBdoCommunalReportFrame::ShowVisibility()
{
    const TCommunalReportPtr report = Bean();
    if (!report)
        return;
    const int year = CommunalReportYear(*report);
    const bool recycling = FCalculateRecycling->isChecked();
    SetFieldVisible(FPropertyNr, !report->zero_report);
    SetFieldVisible(FSelectiveInBio, report->report_type == 0 && year > 2016);
    for (QWidget *field : std::initializer_list<QWidget *>{FCitizensCount, FVillagersCount, FMarketShare})
        SetFieldVisible(field, recycling);
    SetFieldVisible(FInhabitantCount, recycling && year > 2016);
    // Year 2020 is the last to show the material shares; the two fields below depend on this flag
    // too, so they vanish together with their radio group.
    const bool shares = recycling && year < 2021;
    SetFieldVisible(RadioGroupBox(FRecyclingType), shares);
    SetFieldVisible(FRecyclingKpg, shares && FRecyclingType->checkedId() == 0);
    SetFieldVisible(FRecyclingFee, shares && FRecyclingType->checkedId() == 1);
    // The formula has no control: the stored one decides.
    SetFieldVisible(FCommunityMassGUS, recycling && report->recycling_formula == 1);
}

bool TBdoCommunalReportFrame::HasChanges()
{
    return CommunalReportEditorHasChanges(*this);
}

// Hands the report to the section on the current page, creating its frame on the first visit; the
// other sections wait until their tab is opened. The sorting grid is refilled on every call that
// has a report, whichever page is current.
void TBdoCommunalReportFrame::Refresh()
{
    SLOWDOWN_PROBE("TBdoCommunalReportFrame::Refresh");
    const TCommunalReportPtr report = Bean();
    if (!report)
        return;
    if (Pager->currentIndex() == 0) {
        if (!m_evidenceList) {
            // The cast gives null when the service returns no frame or one of another type. The
            // page then stays empty and the next Refresh on it tries again.
            m_evidenceList = dynamic_cast<TBdoCommunalReportEvidenceListFrame *>(
                MainServices().NewStandaloneFrame(fnBdoCommunalReportEvidenceListFrame));
            if (m_evidenceList) {
                m_evidenceList->setParent(Pager->widget(0));
                // Qt hides a widget when its parent changes, so it has to be shown again after
                // setParent.
                m_evidenceList->show();
                DockFrameOnPage(*m_evidenceList);
            }
        }
        if (m_evidenceList) {
            // The list frames get their report before ResetFrame, so that a reset which reads the
            // lines finds the current report and not the one shown before.
            m_evidenceList->SetReport(report,
                                      {[this] { CheckModified(); }, [this] { RecountFromRegister(); },
                                       [this](const TCommunalReportEvidencePtr &line) { AddEvidenceLine(line); }});
            m_evidenceList->ResetFrame();
        }
    }
    if (Pager->currentIndex() == 1) {
        if (!m_manage)
            m_manage = PlacedSection<TBdoCommunalReportManageFrame>(fnBdoCommunalReportManageFrame, 1);
        if (m_manage) {
            // Here the order is the reverse of the list frames: the frame is reset first and
            // ShowReport then puts in the report.
            m_manage->ResetFrame();
            m_manage->ShowReport(report, Services());
        }
    }
    if (Pager->currentIndex() == 2) {
        if (!m_rests)
            m_rests = PlacedSection<TBdoCommunalReportSortingRestListFrame>(fnBdoCommunalReportSortingRestListFrame, 2);
        if (m_rests) {
            m_rests->SetReport(report, Services());
            m_rests->ResetFrame();
        }
    }
    // Keeping the filtered list in the member holds the lines alive behind the raw pointers in the
    // grid, and lets ChosenSorting turn a selected id back into a shared pointer.
    m_sortings = LiveLines(report->sortings);
    ShowBdoLines(SortingGrid, m_sortings);
}

void TBdoCommunalReportFrame::AddSorting()
{
    // The refusal callback captures the shared pointer by value, so the report stays alive for as
    // long as the callback is kept and the year comes from the report the line was started for.
    const TCommunalReportPtr report = Bean();
    AddCommunalSortingLine(
        report, [report](const TWasteCode &code) { return Sorting2018Refusal(code, CommunalReportYear(*report)); },
        [this] {
            Refresh();
            CheckModified();
        });
}

// The model may remember an id whose row is no longer shown, for example after a deletion, so the
// id must have a visible row before it is looked up. Without a match the user is told to select a
// line and null comes back, so callers need no message of their own.
TCommunalReportSortingPtr TBdoCommunalReportFrame::ChosenSorting() const
{
    const int id = SortingGrid->Model->SelectedId();
    if (SortingGrid->Model->ShownRowOfId(id) >= 0)
        for (const TCommunalReportSortingPtr &line : m_sortings)
            if (line->Id == id)
                return line;
    MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
    return nullptr;
}

void TBdoCommunalReportFrame::EditSorting()
{
    if (const TCommunalReportSortingPtr line = ChosenSorting())
        OpenCommunalSortingLine(Bean(), line, [this] {
            Refresh();
            CheckModified();
        });
}

void TBdoCommunalReportFrame::DeleteSorting()
{
    // Nothing is refreshed when no line is chosen or when DropCommunalSortingLine returns false,
    // as the report is then treated as unchanged.
    const TCommunalReportSortingPtr line = ChosenSorting();
    if (!line || !DropCommunalSortingLine(Bean(), line))
        return;
    Refresh();
    CheckModified();
}

// An empty result from the register is still passed to the recount, and the user is told about it
// last, when the screen already shows the outcome.
void TBdoCommunalReportFrame::RecountFromRegister()
{
    const TCommunalReportPtr report = Bean();
    const TCommunalReportEvidenceList fresh = KeoBFInstance()->ListCommunalReportEvidence(report);
    RecountBdoCommunalReport(report, fresh);
    Refresh();
    CheckModified();
    if (fresh.empty())
        MainServices().ShowInfo(kEmptyRegisterRecount);
}

// Reached through the AddLine callback that the sections receive, so a line made in a section
// enters the report here and appears in the list at once.
void TBdoCommunalReportFrame::AddEvidenceLine(const TCommunalReportEvidencePtr &line)
{
    AddBdoEvidenceLine(Bean(), line);
    Refresh();
    CheckModified();
}

// Null until the first page has been refreshed with a report; the accessors of the other two
// sections behave in the same way for their pages.
TBdoCommunalReportEvidenceListFrame *TBdoCommunalReportFrame::EvidenceList() const
{
    return m_evidenceList.data();
}

TBdoCommunalReportManageFrame *TBdoCommunalReportFrame::ManageFrame() const
{
    return m_manage.data();
}

// Creates a section by its frame number and places it on the given page; null means the service
// gave no frame of type T, which Refresh checks. The template is defined in this source, so a call
// from another source file could not instantiate it.
template <typename T> T *TBdoCommunalReportFrame::PlacedSection(int number, int page)
{
    auto *frame = dynamic_cast<T *>(MainServices().NewStandaloneFrame(number));
    if (frame) {
        frame->setParent(Pager->widget(page));
        frame->show();
        DockFrameOnPage(*frame);
    }
    return frame;
}

// The callbacks hold a plain pointer to this editor and must not outlive it. The sections that
// keep them are children of the pager's pages.
TBdoReportSectionServices TBdoCommunalReportFrame::Services()
{
    return {[this] { CheckModified(); }, [this] { RecountFromRegister(); },
            [this](const TCommunalReportEvidencePtr &line) { AddEvidenceLine(line); }};
}

// Fits the sections created so far to their pages again; those not opened yet are skipped and are
// docked when they are created.
void TBdoCommunalReportFrame::DockSections()
{
    if (m_evidenceList)
        DockFrameOnPage(*m_evidenceList);
    if (m_manage)
        DockFrameOnPage(*m_manage);
    if (m_rests)
        DockFrameOnPage(*m_rests);
}

TBdoCommunalReportSortingRestListFrame *TBdoCommunalReportFrame::SortingRestList() const
{
    return m_rests.data();
}

void TBdoCommunalReportFrame::AdjustWidth()
{
    TBeanEditFrameOf<TCommunalReport>::AdjustWidth();
    // Qt normally puts layout work off until later. Activating the layout now gives the pages
    // their new sizes before the sections are fitted to them; AdjustHeight needs the same step.
    MainPanel->layout()->activate();
    DockSections();
}

void TBdoCommunalReportFrame::AdjustHeight()
{
    TBeanEditFrameOf<TCommunalReport>::AdjustHeight();
    MainPanel->layout()->activate();
    DockSections();
}

// The checks read the controls, so they see typed values, except for the formula, which has no
// control. One of the two 1995 counts is enough: 0 in towns and 1200 in villages passes. The check
// for unsaved changes comes last, so values are corrected first and then saved once.
void TBdoCommunalReportFrame::PrintReportBtnClick()
{
    const TCommunalReportPtr report = Bean();
    const auto refuse = [](const QString &text) { MainServices().ShowInfo(text); };
    if (FCalculateRecycling->isChecked()) {
        if (FCitizensCount->value() == 0 && FVillagersCount->value() == 0)
            return refuse(QStringLiteral("należy podać liczbę mieszkańców w 1995 r."));
        if (report->recycling_formula == 1 && FInhabitantCount->value() == 0)
            return refuse(QStringLiteral("Liczba mieszkańców gminy musi być większa niż 0"));
        if (report->recycling_formula == 1 && FCommunityMassGUS->value() == 0)
            return refuse(QStringLiteral("Masa wytworzonych odpadów na terenie województwa musi być większa niż 0"));
    }
    if (HasChanges())
        return refuse(QStringLiteral("Należy zapisać sprawozdanie"));
    // Disabled while the report runs, so that a second click cannot start another one.
    PrintReportBtn->setEnabled(false);
    TOOK16ReportParameter parameter;
    parameter.CommunalReport = ListBean ? ListBean : report;
    RunBdoOOKReport(parameter);
    PrintReportBtn->setEnabled(true);
}

void TBdoCommunalReportFrame::PrintOOKZButtonClick()
{
    const TCommunalReportPtr report = Bean();
    TOOKZReportParameter parameter;
    // The report covers the year (its stored semester is 1 whatever it covers).
    parameter.PeriodPart = 6;
    parameter.Keo = true;
    // Of the report only the commune is passed on, and a report without commune_info passes null.
    parameter.CommuneInfo = report->commune_info ? report->commune_info->commune : nullptr;
    RunOOKZReport(parameter);
}

// ================================================================ one evidence line

namespace {

// These are zero-based positions in the grid's column list, where the row number is column 0.
// Adding or moving a column before them means changing the three numbers, or the spin boxes land
// in the wrong cells.
constexpr int kItemRegisterColumn = 6;
constexpr int kItemMassColumn = 7;
constexpr int kItemFromStoreColumn = 8;

bool SameMass(double a, double b)
{
    return RoundHalfEven(4, a) == RoundHalfEven(4, b);
}

// The party of an item: its BDO company and place, else the own company and department.
QStringList ItemParty(const TCommunalReportEvidenceElement &item)
{
    // Both returns give exactly two texts, and the grid columns read [0] and [1] without a check,
    // so this count has to stay.
    if (item.bdo_company)
        return {item.bdo_company->GetDisplayName(),
                item.bdo_department ? item.bdo_department->GetDisplayName() : QStringLiteral("--")};
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    return {company ? QString(company->shortname) : QString(),
            item.department ? QString(item.department->name) : QStringLiteral("--")};
}

} // namespace

TBdoCommunalReportEvidenceFrame::TBdoCommunalReportEvidenceFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    AddLabelField(QStringLiteral("Odebrane [Mg]"),
                  [](const TCommunalReportEvidence &e) { return FormatGridNumber(e.collected_mass, 4); });
    FStoredMass = AddNumberField(QStringLiteral("Magazynowane [Mg]"), &TCommunalReportEvidence::stored_mass, 4);
    AddNumberField(QStringLiteral("W tym masa odebranych budowlanych\ni rozbiórkowych [Mg]"),
                   &TCommunalReportEvidence::construction_mass, 4);
    using TItem = TCommunalReportEvidenceElement;
    // Finds the item by its address and returns the value at the same index of the given array, so
    // the columns show what has been typed and not what the item still holds. An item not in the
    // list gives 0.
    const auto typed = [this](const std::vector<double> &values, const TItem &item) {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == &item)
                return values[i];
        return 0.0;
    };
    EvidenceElementGrid = NewBdoReportGrid(
        FieldsPanel,
        {RowNumberColumn(),
         TextColumn<TItem>(QStringLiteral("Ewidencja"), 95,
                           [](const TItem &i) { return EvidenceKindText(i.evidence_kind); }),
         TextColumn<TItem>(QStringLiteral("Kontrahent"), 100, [](const TItem &i) { return ItemParty(i)[0]; }),
         TextColumn<TItem>(QStringLiteral("Oddział"), 70, [](const TItem &i) { return ItemParty(i)[1]; }),
         TextColumn<TItem>(QStringLiteral("Instalacja"), 70,
                           [](const TItem &i) {
                               // The plant is shown only for items without a BDO company; for the
                               // others it is "--" even if a plant is set.
                               return !i.bdo_company && i.plant ? i.plant->GetDisplayName() : QStringLiteral("--");
                           }),
         TextColumn<TItem>(QStringLiteral("R/D"), 40,
                           [](const TItem &i) {
                               return i.recycling_method  ? QString(i.recycling_method->symbol)
                                      : i.disposal_method ? QString(i.disposal_method->symbol)
                                                          : QStringLiteral("--");
                           }),
         NumberColumn<TItem>(QStringLiteral("Masa\newidencja [Mg]"), 110, 4, [](const TItem &i) { return i.max_mass; }),
         NumberColumn<TItem>(QStringLiteral("Masa [Mg]"), 90, 4,
                             [this, typed](const TItem &i) { return typed(m_mass, i); }),
         NumberColumn<TItem>(QStringLiteral("Z magaz. [Mg]"), 100, 4,
                             [this, typed](const TItem &i) { return typed(m_fromStore, i); })});
    EvidenceElementGrid->setMinimumHeight(200);
    // A double click on the register's mass takes it as the report's.
    connect(EvidenceElementGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        const auto *item = static_cast<const TItem *>(EvidenceElementGrid->Model->ShownBean(row));
        // The value goes in through the spin box and not straight into m_mass, so the box's own
        // handler also updates the limit on the mass from stock, the balance and the change check.
        if (column == kItemRegisterColumn && item)
            if (QDoubleSpinBox *mass = MassEdit(row))
                mass->setValue(item->max_mass);
    });
    // A model reset makes the view drop the widgets set on its cells, so the spin boxes have to be
    // created again after each one.
    connect(EvidenceElementGrid->Model, &QAbstractItemModel::modelReset, this, [this] { PlaceEdits(); });
    AddCustomField(
        QString(), EvidenceElementGrid, false, [](const TBean &) {},
        [this](TBean &bean) {
            bool changed = !SameMass(FStoredMass->value(), static_cast<TCommunalReportEvidence &>(bean).stored_mass);
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (ItemChanged(i)) {
                    // The items are shared with the evidence line, so this writes into the line
                    // itself. Unchanged items are passed over and do not get the Modified mark.
                    m_items[i]->mass = m_mass[i];
                    m_items[i]->from_store_mass = m_fromStore[i];
                    m_items[i]->Modified = true;
                    changed = true;
                }
            if (changed)
                bean.Modified = true;
            // Runs after the loop, so the balance is counted from the masses just written to the
            // items.
            RecountBalance(static_cast<TCommunalReportEvidence &>(bean));
        },
        [](const TBean &) { return false; });
    // The label's own callback gives an empty text; ShowBalance fills it from the typed values
    // whenever one of them changes.
    FBalanceL = AddLabelField(QStringLiteral("Bilans [Mg]"), [](const TCommunalReportEvidence &) { return QString(); });
    connect(FStoredMass, &QDoubleSpinBox::valueChanged, this, [this] { ShowBalance(); });
    SaveBeanBtn->setText(QStringLiteral("Zatwierdź"));
    resize(980, 520);
}

void TBdoCommunalReportEvidenceFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalReportEvidence>::ShowBean(bean);
    if (!bean)
        return;
    const TCommunalReportEvidence &line = *Bean();
    TitleLabel->setText(BdoCodeText(line.wastecode));
    // The base class has already set the value, but under the range of the line shown before. If
    // that line had collected 5 and this one has 8 in store, the box would be stuck at 5, so the
    // value is set again once the new range is in place.
    FStoredMass->setRange(0, line.collected_mass);
    FStoredMass->setValue(line.stored_mass);
    m_items = LiveLines(line.elements);
    // Both arrays must have one entry per item, in the same order, before ShowBdoLines is called:
    // filling the grid resets the model, which runs PlaceEdits, and that reads them by index.
    m_mass.clear();
    m_fromStore.clear();
    for (const auto &item : m_items) {
        m_mass.push_back(item->mass);
        m_fromStore.push_back(item->from_store_mass);
    }
    ShowBdoLines(EvidenceElementGrid, m_items);
    ShowBalance();
}

// The index must be below the size of m_items; the three vectors are filled together in ShowBean
// and keep the same length.
bool TBdoCommunalReportEvidenceFrame::ItemChanged(std::size_t i) const
{
    return !SameMass(m_mass[i], m_items[i]->mass) || !SameMass(m_fromStore[i], m_items[i]->from_store_mass);
}

bool TBdoCommunalReportEvidenceFrame::HasChanges()
{
    const TCommunalReportEvidencePtr line = Bean();
    if (!line)
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (ItemChanged(i))
            return true;
    return !SameMass(FStoredMass->value(), line->stored_mass);
}

// Puts two spin boxes on each shown row that belongs to a known item. Rows are matched to items by
// address because the grid's order need not be that of m_items. The handlers keep the item's index
// and not the row.
void TBdoCommunalReportEvidenceFrame::PlaceEdits()
{
    TBeanGridModel &model = *EvidenceElementGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row) {
        const auto found = std::find_if(m_items.begin(), m_items.end(),
                                        [&](const auto &item) { return item.get() == model.ShownBean(row); });
        if (found == m_items.end())
            continue;
        const std::size_t i = std::size_t(found - m_items.begin());
        // The box gets an empty callback and its handler is connected after the first value is
        // set, so placing the boxes does not count as an edit.
        auto *mass = NewNumberEdit(EvidenceElementGrid->View, 4, [] {});
        mass->setRange(0, 999999);
        mass->setValue(m_mass[i]);
        auto *fromStore = NewNumberEdit(EvidenceElementGrid->View, 4, [] {});
        fromStore->setRange(0, m_mass[i]);
        fromStore->setValue(m_fromStore[i]);
        connect(mass, &QDoubleSpinBox::valueChanged, this, [this, i, fromStore](double value) {
            // The mass is stored before the maximum is lowered, because that can change the other
            // box and run its handler at once. With a mass of 10 and 8 from stock, typing 5 cuts
            // the stock part to 5, and the balance counted inside that handler already uses the
            // new mass.
            m_mass[i] = value;
            // What came from stock stays within the item's mass.
            fromStore->setMaximum(value);
            ShowBalance();
            CheckModified();
        });
        connect(fromStore, &QDoubleSpinBox::valueChanged, this, [this, i](double value) {
            m_fromStore[i] = value;
            ShowBalance();
            CheckModified();
        });
        // The view takes ownership of both boxes and deletes them with the cell's widget.
        EvidenceElementGrid->View->setIndexWidget(model.index(row, kItemMassColumn), mass);
        EvidenceElementGrid->View->setIndexWidget(model.index(row, kItemFromStoreColumn), fromStore);
    }
}

QDoubleSpinBox *TBdoCommunalReportEvidenceFrame::MassEdit(int row) const
{
    return CommunalGridCellEdit(*EvidenceElementGrid, row, kItemMassColumn);
}

QDoubleSpinBox *TBdoCommunalReportEvidenceFrame::FromStoreEdit(int row) const
{
    return CommunalGridCellEdit(*EvidenceElementGrid, row, kItemFromStoreColumn);
}

// Takes the stored mass and each item's mass, less its part from stock, off the collected mass.
// With 100 collected, 20 stored and items of 50 (10 from stock) and 45 (5 from stock), the result
// is 100 - 20 - 40 - 40 = 0. Mass taken from stock is added back because it does not use up what
// was collected.
void TBdoCommunalReportEvidenceFrame::ShowBalance()
{
    const TCommunalReportEvidencePtr line = Bean();
    if (!line)
        return;
    double balance = line->collected_mass - FStoredMass->value();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        balance -= m_mass[i] - m_fromStore[i];
    FBalanceL->setText(FormatGridNumber(balance, 4));
}

// Has to run before the typed values are written to the line, since it finds the changes by
// comparing the two. Without a report, or when no report element depends on the changes, saving
// goes ahead without a question.
bool TBdoCommunalReportEvidenceFrame::ConfirmSave()
{
    const TCommunalReportEvidencePtr line = Bean();
    if (!Report || !line)
        return true;
    // The report elements the change leaves without a basis: all of the code
    // and area when the stored mass changed, else those of each changed item.
    const bool storedChanged = !SameMass(FStoredMass->value(), line->stored_mass);
    TCommunalReportEvidenceElementList changed;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (ItemChanged(i))
            changed.push_back(m_items[i]);
    const TCommunalReportElementList concerned = ElementsOfChangedEvidence(*Report, *line, storedChanged, changed);
    if (concerned.empty())
        return true;
    if (MainServices().AskYesNo(QStringLiteral("Zapisanie zmian spowoduje usunięcie informacji o gospodarowaniu tym "
                                               "kodem z pozostałych zakładek")) != mrYes)
        return false;
    // Reached only after the user agrees, so a refusal leaves the elements untouched. They are
    // marked and not taken out of the report's list.
    for (const auto &element : concerned)
        element->Deleted = true;
    return true;
}
