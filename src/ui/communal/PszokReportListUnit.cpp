/*
 * Lists communal reports and starts new ones through a short step that asks for the commune. The
 * list creates an empty report and passes it to that step, which fills it in and hands it back
 * through OnNext; the list then opens it in the editor matching its version. The version, set from
 * the year of the current period, must therefore be known before OnNext runs.
 */
#include "PszokReportListUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CommunalReportBFUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QPushButton>

TPszokReportListFrame::TPszokReportListFrame()
{
    SetEditorPanel(fnPszokReportFrame);
}

void TPszokReportListFrame::InitColumns()
{
    using T = TCommunalReport;
    SetCaption(QStringLiteral("Lista sprawozdań"));
    static const QStringList kinds = {QStringLiteral("zamieszkałe"), QStringLiteral("niezamieszkałe"),
                                      QStringLiteral("wszystkie")};
    // The range check guards the index into the three names: kind 2 shows "wszystkie", while -1 or
    // 3 shows an empty cell.
    SetColumns(
        {RowNumberColumn(),
         Text("Gmina", 190, [](const T &r) { return r.commune_info ? r.commune_info->GetDisplayName() : QString(); }),
         Text("Nieruchomości", 109,
              [](const T &r) { return r.commune_kind >= 0 && r.commune_kind < 3 ? kinds[r.commune_kind] : QString(); }),
         Date("Data", 75, [](const T &r) { return r.date; })});
}

void TPszokReportListFrame::FetchBeans()
{
    // The cached list is reloaded first, so reports saved since the last reading appear.
    ReloadCachedList(clkCommunalReports1);
    Beans = CachedList<TCommunalReport>(clkCommunalReports1);
}

void TPszokReportListFrame::AddBeanBtnClick()
{
    auto report = std::make_shared<TCommunalReport>();
    report->period = WorkingContext().CurrentPeriod;
    report->department = WorkingContext().CurrentDepartment;
    report->report_type = 1;
    MainServices().OpenChildFrame(fnPszokReportAddFrame);
    auto *scope = dynamic_cast<TPszokReportAddFrame *>(MainServices().TopFrame());
    if (!scope)
        return;
    // OnNext is set before the report is shown, so the button already has something to call. The
    // finished report becomes the selected one and is opened with `replace` set.
    scope->OnNext = [this](const TCommunalReportPtr &made) {
        SelectedBean = made;
        OpenEditor(made, true);
    };
    scope->ShowBean(report);
}

QString TPszokReportListFrame::TakenOverRefusal() const
{
    return QStringLiteral("Nie można usunąć sprawozdania, które...");
}

void TPszokReportListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The panel is chosen for each report just before the base opens it, since one list holds both
    // versions. Version 0 goes to fnPszokReportFrame, any other to fnPszokReport2018Frame.
    if (const auto report = std::dynamic_pointer_cast<TCommunalReport>(bean))
        SetEditorPanel(report->report_version == 0 ? fnPszokReportFrame : fnPszokReport2018Frame);
    TBeanListFrameOf<TCommunalReport>::OpenEditor(bean, replace);
}

TPszokReportAddFrame::TPszokReportAddFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Zakres danych"));
    FCommune = AddReferenceField<TCommuneInfo>(QStringLiteral("Gmina"), &TCommunalReport::commune_info,
                                               [] { return CachedList<TCommuneInfo>(clkCommuneInfos); });
    // The step ends with "Dalej" in place of the usual save button.
    SaveBeanBtn->hide();
    NextBtn = new QPushButton(QStringLiteral("Dalej"), MainPanel);
    AddBottomButton(NextBtn);
    connect(NextBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ContinueBtnClick(); }); });
    connect(FCommune, &QComboBox::currentIndexChanged, this,
            [this] { NextBtn->setProperty("buttonStyle", FCommune->currentIndex() >= 0 ? 2 : 1); });
    resize(420, 180);
}

void TPszokReportAddFrame::ShowBean(const TBeanPtr &bean)
{
    // The settings are reloaded before the base shows the report, so the combo and the count below
    // work on the same fresh list. A single commune is chosen at once.
    ReloadCachedList(clkCommuneInfos);
    TBeanEditFrameOf<TCommunalReport>::ShowBean(bean);
    CloseBeanBtn->setText(QStringLiteral("Wróć"));
    if (bean && CachedList<TCommuneInfo>(clkCommuneInfos).size() == 1)
        FCommune->setCurrentIndex(0);
}

void TPszokReportAddFrame::ContinueBtnClick()
{
    if (FCommune->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        return;
    }
    const TCommunalReportPtr report = Bean();
    // Copies the chosen commune into the report before the register data and presets are filled
    // in.
    StoreFields(*report);
    report->report_type = 1;
    report->commune_kind = 2;
    const TWorkingContext &context = WorkingContext();
    const int year = context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0;
    // A period of 2018 gives version 1 and one of 2017 gives 0; without a current period the year
    // counts as 0, which also gives version 0.
    report->report_version = year > 2017 ? 1 : 0;
    FillFromRegister(report);
    PresetNewCommunalReport(*report);
    if (OnNext)
        OnNext(report);
}
