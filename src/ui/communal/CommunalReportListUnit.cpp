/*
 * Lists communal reports from the cache and starts new ones through a scope frame. Adding builds
 * an empty report, hands it to the scope frame that fits the year, and gets it back through
 * OnNext, which makes it the selected bean and opens its editor. Both scope frames work the same
 * way: they check the choices, store the fields, set report_version and take the commune's
 * settings before calling OnNext. That version then decides which editor panel the list opens, so
 * the version numbers set in the scope frames and the cases in OpenEditor have to stay in step.
 */
#include "CommunalReportListUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "CommunalReportBFUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Positions in the list that InitColumns builds, where the row number takes 0. ResetFrame sets
// widths by them, so a column added or moved there has to be moved here too.
enum TColumn { ColCommune = 1, ColSemester, ColProperties, ColContract };

// Without a current period the year is 0, which ResetFrame and AddBeanBtnClick treat like any
// early year: half-year column, half-year scope frame.
int CurrentYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

QString SemesterText(int semester)
{
    return semester == 0 ? QStringLiteral("I") : QStringLiteral("II");
}

// An annual report carries 255 as its commune_kind (see TBdoCommunalReportAddFrame), so it falls
// to the default and shows an empty cell.
QString PropertiesText(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("zamieszkałe");
    case 1:
        return QStringLiteral("niezamieszkałe");
    case 2:
        return QStringLiteral("wszystkie");
    default:
        return {};
    }
}

QString ContractText(int kind)
{
    return kind == 1 ? QStringLiteral("z gminą") : kind == 2 ? QStringLiteral("z firmami") : QString();
}

// The commune's settings a new report takes: the inhabitants of 1995 and
// the basis of the shares.
void TakeCommuneSettings(TCommunalReport &report)
{
    // Loads into a copy, so that whatever the DAO writes does not touch the commune object the
    // report got from the cached list. The report must already have its commune_info.
    auto info = std::make_shared<TCommuneInfo>(*report.commune_info);
    ConnectedDao().GetCommuneInfo(info);
    report.citizens_count = info->citizens_count;
    report.villagers_count = info->villagers_count;
    report.recycling_type = info->recycling_type_2016;
    report.recycling_kpg = info->recycling_kpg_2016;
    report.recycling_fee = info->recycling_fee_2016;
}

} // namespace

// ================================================================ list

TCommunalReportListFrame::TCommunalReportListFrame()
{
    SetEditorPanel(fnCommunalReportEditFrame);
}

void TCommunalReportListFrame::InitColumns()
{
    using T = TCommunalReport;
    SetCaption(QStringLiteral("Sprawozdania"));
    SetColumns(
        {RowNumberColumn(),
         Text("Gmina", 190, [](const T &r) { return r.commune_info ? r.commune_info->GetDisplayName() : QString(); }),
         Text("Półrocze", 70, [](const T &r) { return SemesterText(r.semester); }),
         Text("Nieruchomości", 109, [](const T &r) { return PropertiesText(r.commune_kind); }),
         Text("Umowa", 120, [](const T &r) { return ContractText(r.contract_kind); })});
}

void TCommunalReportListFrame::ResetFrame()
{
    // Half-years up to 2020, the kind of contract of the annual reports after.
    const bool annual = CurrentYear() > 2020;
    // One of the two columns gets a width and the other 0, which hides it. These widths replace
    // those given in InitColumns, for instance 120 instead of 70 for the half-year.
    SetColumnWidth(ColSemester, annual ? 0 : 120);
    SetColumnWidth(ColContract, annual ? 120 : 0);
    TBeanListFrameOf<TCommunalReport>::ResetFrame();
}

void TCommunalReportListFrame::FetchBeans()
{
    // Beans is taken from the cache, so the reload has to come first or the list would show the
    // earlier state.
    ReloadCachedList(clkCommunalReports0);
    Beans = CachedList<TCommunalReport>(clkCommunalReports0);
}

void TCommunalReportListFrame::AddBeanBtnClick()
{
    auto report = std::make_shared<TCommunalReport>();
    report->period = WorkingContext().CurrentPeriod;
    report->department = WorkingContext().CurrentDepartment;
    // Runs later, when the scope frame calls OnNext. The new report was not picked from the list,
    // so it is made the selected bean here before its editor opens.
    const auto next = [this](const TCommunalReportPtr &made) {
        SelectedBean = made;
        OpenEditor(made, true);
    };
    if (CurrentYear() >= 2020) {
        MainServices().OpenChildFrame(fnBdoCommunalReportAddFrame);
        // TopFrame has to be read right after OpenChildFrame, while the new frame is on top. If
        // the cast fails, the report made above is simply dropped.
        if (auto *scope = dynamic_cast<TBdoCommunalReportAddFrame *>(MainServices().TopFrame())) {
            scope->OnNext = next;
            scope->ShowBean(report);
        }
        return;
    }
    MainServices().OpenChildFrame(fnCommunalReportAddFrame);
    auto *scope = dynamic_cast<TCommunalReportAddFrame *>(MainServices().TopFrame());
    if (!scope)
        return;
    scope->OnNext = next;
    scope->ShowBean(report);
}

void TCommunalReportListBase::DeleteBeanBtnClick()
{
    // The bean is looked up again by its id, and message 0 is shown when the list has no such
    // bean. The uses of *Selected() further down rely on this check.
    SelectedBean = ListBeanWithId(SelectedId);
    if (!SelectedBean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    // A report a later one took over is refused before anything is asked.
    if (!ConnectedDao().CountFollowingCommunalReports(*Selected())) {
        MainServices().ShowInfo(TakenOverRefusal());
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    ConnectedDao().DeleteCommunalReport(*Selected());
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}

QString TCommunalReportListFrame::TakenOverRefusal() const
{
    return QStringLiteral("Nie można usunąć sprawozdania z 1. półrocza, które zostało wybrane w sprawozdaniu rocznym");
}

// The panel is chosen anew for each report before the base class opens it, because one list serves
// several forms. Versions 1 and 2 share a panel; the 3 set by TBdoCommunalReportAddFrame goes
// through the default. A bean that is not a TCommunalReport keeps the panel set last.
void TCommunalReportListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    if (const auto report = std::dynamic_pointer_cast<TCommunalReport>(bean)) {
        switch (report->report_version) {
        case 0:
            SetEditorPanel(fnCommunalReportEditFrame);
            break;
        case 1:
        case 2:
            SetEditorPanel(fnCommunalReport2018EditFrame);
            break;
        default:
            SetEditorPanel(fnBdoCommunalReportFrame);
            break;
        }
    }
    TBeanListFrameOf<TCommunalReport>::OpenEditor(bean, replace);
}

// DeleteBeanBtnClick asks for 0 with nothing selected, 1 as the question and 2 when done; 2 is
// answered by the default branch.
QString TCommunalReportListBase::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć sprawozdanie na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć sprawozdanie?");
    default:
        return QStringLiteral("Sprawozdanie zostało usunięte");
    }
}

// ================================================================ scope of a new report

TCommunalReportAddFrame::TCommunalReportAddFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zakres danych"));
    FCommune = AddReferenceField<TCommuneInfo>(QStringLiteral("Gmina"), &TCommunalReport::commune_info,
                                               [] { return CachedList<TCommuneInfo>(clkCommuneInfos); });
    FSemester = AddRadioField(QStringLiteral("Okres"), &TCommunalReport::semester,
                              {QStringLiteral("I półrocze"), QStringLiteral("II półrocze")});
    FCommuneKind =
        AddRadioField(QStringLiteral("Nieruchomości"), &TCommunalReport::commune_kind,
                      {QStringLiteral("zamieszkałe"), QStringLiteral("niezamieszkałe"), QStringLiteral("wszystkie")});
    FZeroReport = AddFlagField(QStringLiteral("Sprawozdanie zerowe"), &TCommunalReport::zero_report);
    SaveBeanBtn->hide();
    NextBtn = new QPushButton(QStringLiteral("Dalej..."), MainPanel);
    AddBottomButton(NextBtn);
    connect(NextBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ContinueBtnClick(); }); });
    connect(FCommune, &QComboBox::currentIndexChanged, this, [this] { Restyle(); });
    // On a switch between the buttons idToggled fires twice, once for each of them, so this code
    // has to bear repeating. The version may change with the half-year, and the zero-report box is
    // shown for version 0 only.
    connect(FSemester, &QButtonGroup::idToggled, this, [this] {
        SetFieldVisible(FZeroReport, Version() == 0);
        Restyle();
    });
    connect(FCommuneKind, &QButtonGroup::idToggled, this, [this] { Restyle(); });
    resize(420, 300);
}

void TCommunalReportAddFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalReport>::ShowBean(bean);
    CloseBeanBtn->setText(QStringLiteral("Wróć"));
    if (!bean)
        return;
    const TCommuneInfoList &communes = CachedList<TCommuneInfo>(clkCommuneInfos);
    // A single commune leaves nothing to choose. This follows the base call, so that showing the
    // new report's empty commune does not undo it.
    if (communes.size() == 1)
        FCommune->setCurrentIndex(0);
    // Version 2 offers no half-year; ContinueBtnClick takes the hidden group as the sign to store
    // a fixed one.
    SetFieldVisible(RadioGroupBox(FSemester), Version() != 2);
    SetFieldVisible(FZeroReport, Version() == 0);
    Restyle();
}

// Reads the radio group, not the report. Nothing checked (-1) counts as half-year 0, so there is a
// version even before the user has chosen.
int TCommunalReportAddFrame::Version() const
{
    return CommunalReportVersion(CurrentYear(), std::max(0, FSemester->checkedId()));
}

// Changes the look of the button and whether it is the default one. The button stays enabled, and
// ContinueBtnClick checks the choices itself and names the missing one.
void TCommunalReportAddFrame::Restyle()
{
    const bool ready = FCommune->currentIndex() >= 0 && FSemester->checkedId() >= 0 && FCommuneKind->checkedId() >= 0;
    NextBtn->setProperty("buttonStyle", ready ? 2 : 1);
    NextBtn->setDefault(ready);
}

void TCommunalReportAddFrame::ContinueBtnClick()
{
    // isVisibleTo tells whether the group itself was hidden, whatever the state of the window
    // around the frame.
    const bool halfYearShown = RadioGroupBox(FSemester)->isVisibleTo(this);
    if (FCommune->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        return;
    }
    if (halfYearShown && FSemester->checkedId() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać półrocze"));
        return;
    }
    if (FCommuneKind->checkedId() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać teren"));
        return;
    }
    const TCommunalReportPtr report = Bean();
    StoreFields(*report);
    // Has to follow StoreFields, which writes the radio group's own value. A hidden group gives 1,
    // which SemesterText shows as II.
    report->semester = halfYearShown ? FSemester->checkedId() : 1;
    report->report_version = Version();
    report->report_type = 0;
    // A zero report and one of version 2 skip the register and go straight to the presets.
    if (!report->zero_report && report->report_version != 2)
        FillFromRegister(report);
    PresetNewCommunalReport(*report);
    // Comes last, so that the five commune figures are those of the settings whatever the earlier
    // steps wrote to them.
    TakeCommuneSettings(*report);
    if (OnNext)
        OnNext(report);
}

// ================================================================ scope of a new annual report

TBdoCommunalReportAddFrame::TBdoCommunalReportAddFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zakres danych"));
    FCommune = AddReferenceField<TCommuneInfo>(QStringLiteral("Gmina"), &TCommunalReport::commune_info,
                                               [] { return CachedList<TCommuneInfo>(clkCommuneInfos); });
    // Nothing is chosen at first: the kind is the item's index + 1.
    FContractKind =
        NewRadioGroup(FieldsPanel, {QStringLiteral("z gminą"), QStringLiteral("z firmami")}, [this] { Restyle(); });
    AddCustomField(
        QStringLiteral("Umowa na odbiór"), RadioGroupBox(FContractKind), false,
        [this](const TBean &bean) {
            // Shown one lower and stored one higher: contract_kind 0 gives -1, no button, while "z
            // firmami" is index 1 and is stored as 2, the value ContractText expects.
            SetRadioGroupValue(FContractKind, static_cast<const TCommunalReport &>(bean).contract_kind - 1);
        },
        [this](TBean &bean) {
            static_cast<TCommunalReport &>(bean).contract_kind = RadioGroupValue(FContractKind) + 1;
        },
        [](const TBean &) { return false; });
    SaveBeanBtn->hide();
    NextBtn = new QPushButton(QStringLiteral("Dalej..."), MainPanel);
    AddBottomButton(NextBtn);
    connect(NextBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ContinueBtnClick(); }); });
    connect(FCommune, &QComboBox::currentIndexChanged, this, [this] { Restyle(); });
    resize(420, 220);
}

void TBdoCommunalReportAddFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalReport>::ShowBean(bean);
    CloseBeanBtn->setText(QStringLiteral("Wróć"));
    if (!bean)
        return;
    if (CachedList<TCommuneInfo>(clkCommuneInfos).size() == 1)
        FCommune->setCurrentIndex(0);
    Restyle();
}

void TBdoCommunalReportAddFrame::Restyle()
{
    const bool ready = FCommune->currentIndex() >= 0 && FContractKind->checkedId() >= 0;
    NextBtn->setProperty("buttonStyle", ready ? 2 : 1);
    NextBtn->setDefault(ready);
}

void TBdoCommunalReportAddFrame::ContinueBtnClick()
{
    if (FCommune->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        return;
    }
    if (FContractKind->checkedId() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rodzaj umowy"));
        return;
    }
    const TCommunalReportPtr report = Bean();
    // Brings the chosen commune into the report, which TakeCommuneSettings below dereferences; the
    // check above has made sure there is one.
    StoreFields(*report);
    report->report_version = 3;
    report->commune_kind = 255;
    report->report_type = 0;
    report->date = NewCommunalReportDate();
    TakeCommuneSettings(*report);
    // No evidence lines yet: the editor's "Przelicz z ewidencji" brings them.
    if (OnNext)
        OnNext(report);
}
