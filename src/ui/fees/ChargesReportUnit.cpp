/*
 * Lets the user choose an area and starts the report of environmental charges for the current
 * company. ResetFrame sets the form up for the current period, reloads the departments' areas and
 * fills the voivodship box; picking a voivodship then fills the poviats, and picking a poviat
 * fills the communes. Each box has a bean list beside it, and the two must be refilled together
 * because choices are looked up in the list. The form also warns when vehicle fees would be left
 * out because the company's address has no voivodship.
 */
#include "ChargesReportUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CompanyBFUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// These values follow the order of the radio buttons and also index the table of messages in
// PrintOplatyReportButtonClick, so the three places have to change together.
constexpr int kByVoivodship = 0;
constexpr int kByPoviat = 1;
constexpr int kByCommune = 2;

// Keeps the first bean for each Id and the order of arrival. Departments in poviats 5, 7 and 5
// give the list 5, 7. Neither the bean nor the list entries may be null.
template <class T> void AddOnce(std::vector<std::shared_ptr<T>> &list, const std::shared_ptr<T> &bean)
{
    for (const auto &known : list)
        if (known->Id == bean->Id)
            return;
    list.push_back(bean);
}

// The id of the area chosen in the box, 0 for none.
template <class T> int AreaIdOf(const QComboBox *combo, const std::vector<std::shared_ptr<T>> &list)
{
    const auto chosen = ComboBean(combo, list);
    return chosen ? chosen->Id : 0;
}

template <class T> QStringList AreaNames(const std::vector<std::shared_ptr<T>> &list)
{
    // Gives one name per bean in list order, with no entry left out, so the rows of the box match
    // the list that ComboBean searches.
    QStringList names;
    for (const auto &bean : list)
        names << bean->name.text();
    return names;
}

} // namespace

TChargesReportFrame::TChargesReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(760, 300);
    TitleLabel = new QLabel(QStringLiteral("Raport opłat środowiskowych"), MainPanel);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont title = TitleLabel->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setBold(true);
    TitleLabel->setFont(title);
    TitleLabel->setGeometry(20, 16, 600, 32);

    FType = new QWidget(MainPanel);
    FType->setGeometry(20, 56, 200, 136);
    auto *typeLayout = new QVBoxLayout(FType);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(new QLabel(QStringLiteral("Generuj według:"), FType));
    // A change of type only shows or hides boxes through ApplyType; the lists and choices already
    // made stay.
    FTypeGroup =
        NewRadioGroup(FType, {QStringLiteral("województwa"), QStringLiteral("powiatu"), QStringLiteral("gminy")},
                      [this] { ApplyType(); });
    typeLayout->addWidget(RadioGroupBox(FTypeGroup));

    LVoivodship = new QLabel(QStringLiteral("Województwo"), MainPanel);
    FVoivodship = new QComboBox(MainPanel);
    FVoivodship->setObjectName(QStringLiteral("FVoivodship"));
    Hint1 = new QLabel(MainPanel);
    Hint1->setObjectName(QStringLiteral("Hint1"));
    Hint1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    CompanyDataBtn = new QPushButton(QStringLiteral("Dane firmy..."), MainPanel);
    CompanyDataBtn->setObjectName(QStringLiteral("CompanyDataBtn"));
    // Hidden until LoadVoivodships finds that the company's address has no voivodship.
    CompanyDataBtn->hide();
    LPoviat = new QLabel(QStringLiteral("Powiat"), MainPanel);
    LPoviat->setGeometry(236, 104, 100, 28);
    FPoviat = new QComboBox(MainPanel);
    FPoviat->setObjectName(QStringLiteral("FPoviat"));
    FPoviat->setGeometry(336, 104, 250, 28);
    LCommune = new QLabel(QStringLiteral("Gmina"), MainPanel);
    LCommune->setGeometry(236, 140, 100, 28);
    FCommune = new QComboBox(MainPanel);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    FCommune->setGeometry(336, 140, 250, 28);
    PrintOplatyReportButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOplatyReportButton->setObjectName(QStringLiteral("PrintOplatyReportButton"));
    PrintOplatyReportButton->setGeometry(20, 204, 120, 32);
    FOmittedL = new QLabel(MainPanel);
    FOmittedL->setObjectName(QStringLiteral("FOmittedL"));
    FOmittedL->setWordWrap(true);
    FOmittedL->setStyleSheet(QStringLiteral("color: #a04000;"));
    FOmittedL->setGeometry(20, 244, 640, 48);
    FOmittedL->hide();

    // a choice acts only when the user picks it from the list
    connect(FVoivodship, &QComboBox::activated, this, [this] { RunButtonHandler([this] { VoivodshipChosen(); }); });
    connect(FPoviat, &QComboBox::activated, this, [this] { RunButtonHandler([this] { PoviatChosen(); }); });
    connect(PrintOplatyReportButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintOplatyReportButtonClick(); }); });
    connect(CompanyDataBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CompanyDataBtnClick(); }); });
}

void TChargesReportFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    // False without a period as well as for a year out of range. The whole panel is then disabled,
    // the voivodship box is emptied and a notice is shown.
    const bool ok = context.CurrentPeriod && IsPeriodYearInRange(*context.CurrentPeriod);
    const bool byArea = Settings().FeeReportCommune;
    FType->setVisible(byArea);
    // without the type choice the voivodship moves into its place
    const int left = byArea ? 236 : 106;
    // The position depends on a setting, so it is set on each reset and not in the constructor.
    // With the type choice shown, left is 236 and the box starts at 336, in line with the poviat
    // and commune boxes; without it the box starts at 206.
    LVoivodship->setGeometry(left, 68, 100, 28);
    FVoivodship->setGeometry(left + 100, 68, 250, 28);
    Hint1->setGeometry(left + 356, 68, 24, 28);
    CompanyDataBtn->setGeometry(left + 390, 68, 120, 28);
    MainPanel->setEnabled(ok);

    // Each reset returns to the voivodship type, which hides the two lower boxes. ApplyType is
    // called directly, so the visibility is right whether or not setting the group runs its
    // callback.
    SetRadioGroupValue(FTypeGroup, kByVoivodship);
    ApplyType();
    // The lists are cleared together with their boxes, so that no poviat or commune from an
    // earlier visit can still be looked up.
    m_poviats.clear();
    m_communes.clear();
    FillCombo(FPoviat, QString(), {});
    FillCombo(FCommune, QString(), {});

    // the departments' areas as stored now
    for (const auto &department : CachedList<TDepartment>(clkDepartments))
        if (department)
            ServiceInstance<TCompanyBF>()->LoadDepartment(*department);

    if (ok)
        LoadVoivodships();
    else {
        FillCombo(FVoivodship, QString(), {});
        FOmittedL->hide();
        CompanyDataBtn->hide();
    }
    if (!ok)
        MainServices().ShowInfo(QStringLiteral("Opłaty można wprowadzić tylko dla lat 2009-2026"));
    PrintOplatyReportButton->setEnabled(true);
}

// Also runs after the company has been saved from the editor opened here, so the hint, the button
// and the warning follow the new address without reopening the form.
void TChargesReportFrame::LoadVoivodships()
{
    const TWorkingContext &context = WorkingContext();
    // Emptied first, so a missing company leaves both the list and the box without entries.
    m_voivodships.clear();
    if (!context.CurrentCompany) {
        FillCombo(FVoivodship, QString(), {});
        return;
    }
    DataDao()->GetFeeVoivodshipIds(*context.CurrentCompany, m_voivodships);
    FillCombo(FVoivodship, QString(), AreaNames(m_voivodships));
    // The full data is loaded into a copy, which leaves the fields of the shared company object in
    // the context untouched.
    TCompany company = *context.CurrentCompany;
    ServiceInstance<TCompanyBF>()->LoadCompany(company);
    // A voivodship object with Id 0 counts as no voivodship, just like a null pointer. ShowOmitted
    // makes the same test, so the button and the warning agree.
    const bool companyArea = company.voivodship && company.voivodship->Id > 0;
    QString hint = QStringLiteral(
        "Województwa są brane z danych oddziałów, do których przypisano miejsca korzystania ze środowiska. Wyjątkiem "
        "są samochody, które są przypisane do firmy: należą do województwa z adresu firmy.");
    if (!companyArea)
        hint += QStringLiteral("\nW adresie firmy nie podano województwa: uzupełnij adres firmy (przycisk „Dane "
                               "firmy...”), aby opłaty za pojazdy weszły do wykazu.");
    if (m_voivodships.empty())
        hint += QStringLiteral("\nLista jest pusta: uzupełnij województwo w adresach oddziałów, do których przypisano "
                               "miejsca korzystania ze środowiska (Firma › Oddziały).");
    Hint1->setToolTip(hint);
    CompanyDataBtn->setVisible(!companyArea);
    ShowOmitted(company);
}

void TChargesReportFrame::CompanyDataBtnClick()
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    if (!company)
        return;
    MainServices().OpenChildFrame(fnCompanyFrame);
    // The editor has just been opened, so it is expected on top. The cast guards the case where
    // another kind of frame is there, and then nothing is set up.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    // The callbacks and the flag are set before ShowBean, so the editor is prepared by the time it
    // gets the company. The callback holds a bare pointer to this frame, which must still exist
    // when a save runs it.
    editor->OnSaved = [this] { LoadVoivodships(); };
    editor->OnDeleted = nullptr;
    editor->EditExisting = true;
    editor->ShowBean(company);
}

void TChargesReportFrame::ShowOmitted(const TCompany &company)
{
    // Vehicles belong to the area of the company's own address: without its
    // voivodship no statement takes them.
    const TWorkingContext &context = WorkingContext();
    // The rows are read only when the address lacks a voivodship; otherwise both totals stay 0 and
    // the label is emptied and hidden.
    double fees = 0;
    int records = 0;
    if (!company.voivodship || company.voivodship->Id <= 0) {
        TMobileDataList rows;
        ConnectedDao().GetMobileDataList(company, context.CurrentPeriod, context.CurrentSemester, rows);
        for (const TMobileDataPtr &row : rows)
            if (row->Id > 0 && row->expend > 0) {
                // Only rows with an id and a consumption above zero get here. Fees of 10.50 and
                // 3.25 add up to 13.75, which the label shows as 13,75 with a decimal comma.
                ++records;
                fees += row->fee;
            }
    }
    FOmittedL->setText(records == 0
                           ? QString()
                           : QStringLiteral("W danych firmy nie podano województwa: opłaty za pojazdy (%1 zł) "
                                            "nie wejdą do wykazu żadnego obszaru, bo pojazdy należą do obszaru "
                                            "adresu firmy. Uzupełnij województwo w danych firmy.")
                                 .arg(QString::number(fees, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
    // Depends on the number of records and not on the sum, so a consumption whose fee is 0 still
    // brings up the warning, with 0,00.
    FOmittedL->setVisible(records > 0);
}

void TChargesReportFrame::ApplyType()
{
    // A negative group value, with no button checked, is treated as the voivodship type. The
    // commune type shows the poviat box too, because the communes are filled from the chosen
    // poviat.
    const int type = std::max(kByVoivodship, RadioGroupValue(FTypeGroup));
    FPoviat->setVisible(type == kByPoviat || type == kByCommune);
    LPoviat->setVisible(type == kByPoviat || type == kByCommune);
    FCommune->setVisible(type == kByCommune);
    LCommune->setVisible(type == kByCommune);
}

void TChargesReportFrame::VoivodshipChosen()
{
    // Both lower levels are emptied before the lookup, so a changed or missing voivodship cannot
    // leave areas of the previous one behind.
    m_poviats.clear();
    m_communes.clear();
    const auto voivodship = ComboBean(FVoivodship, m_voivodships);
    if (voivodship)
        for (const auto &department : CachedList<TDepartment>(clkDepartments))
            if (department && department->poviat && department->voivodship &&
                department->voivodship->Id == voivodship->Id)
                AddOnce(m_poviats, department->poviat);
    // The poviats come from the departments and not from a full dictionary, so an area without a
    // department is not offered. Departments with no poviat or no voivodship are passed over.
    FillCombo(FPoviat, QString(), AreaNames(m_poviats));
    FillCombo(FCommune, QString(), {});
}

void TChargesReportFrame::PoviatChosen()
{
    // Only the level below is rebuilt; the poviat list must stay, as the choice is looked up in it
    // on the next line.
    m_communes.clear();
    const auto poviat = ComboBean(FPoviat, m_poviats);
    if (poviat)
        for (const auto &department : CachedList<TDepartment>(clkDepartments))
            if (department && department->commune && department->poviat && department->poviat->Id == poviat->Id)
                AddOnce(m_communes, department->commune);
    FillCombo(FCommune, QString(), DisplayNames(m_communes));
}

void TChargesReportFrame::PrintOplatyReportButtonClick()
{
    // When the type choice is hidden by the setting, its radio value is ignored and the voivodship
    // counts. isVisibleTo asks about this frame, so the answer does not depend on whether the
    // frame itself is on screen.
    const int type = FType->isVisibleTo(this) ? std::max(kByVoivodship, RadioGroupValue(FTypeGroup)) : kByVoivodship;
    const int areaId = type == kByCommune  ? AreaIdOf(FCommune, m_communes)
                       : type == kByPoviat ? AreaIdOf(FPoviat, m_poviats)
                                           : AreaIdOf(FVoivodship, m_voivodships);
    // Id 0 means nothing was chosen at the level in use. The message is picked by type, so type 1
    // asks for a poviat, and the report is not started.
    if (!areaId) {
        static const char *const missing[] = {"Należy wybrać województwo", "Należy wybrać powiat",
                                              "Należy wybrać gminę"};
        MainServices().ShowInfo(QString::fromUtf8(missing[type]));
        return;
    }
    // Disabled while the report runs, so a second click cannot start another one; ResetFrame
    // enables the button as well.
    PrintOplatyReportButton->setEnabled(false);
    TOplatyReportParameter parameter;
    parameter.VoivodshipId = areaId;
    RunChargesReport(parameter);
    PrintOplatyReportButton->setEnabled(true);
}
