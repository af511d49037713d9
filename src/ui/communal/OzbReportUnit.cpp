/*
 * Gathers a commune, a quarter, a basis for counting contracts and a preparing person, packs them
 * into a parameter object and starts the report or its attachment. The constructor builds two
 * groups for the contract basis, and the year of the current period decides which one is shown and
 * later read. ResetFrame has to run before the page is used, because it fills the commune and
 * person combos from which the buttons take their choices. The attachment needs only the commune
 * and the quarter.
 */
#include "OzbReportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FormRows.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Gives 0 when no period is set. ResetFrame and PrintOZBButtonClick both treat that as a year up
// to 2016, so the group shown is also the one read.
int OzbPeriodYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// The order matters: the attachment sends the position of the caption in this list, counted from
// 0, as its quarter.
const QStringList kQuarters = {QStringLiteral("I kwartał"), QStringLiteral("II kwartał"), QStringLiteral("III kwartał"),
                               QStringLiteral("IV kwartał")};

} // namespace

TOzbReportFrame::TOzbReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(640, 470);
    auto *form = new QFormLayout(MainPanel);
    CommunalComboBox2 = new QComboBox(MainPanel);
    form->addRow(QStringLiteral("Gmina"), CommunalComboBox2);
    QuarterRadioGroup2 = NewRadioGroup(MainPanel, kQuarters, [] {});
    form->addRow(QStringLiteral("Sprawozdanie za:"), RadioGroupBox(QuarterRadioGroup2));
    const QString countCaption = QStringLiteral("Oblicz liczbę umów na odbiór\n(tab. III) na podstawie:");
    const QStringList bases = {QStringLiteral("podanej liczby w danych gminy"),
                               QStringLiteral("liczby kontrahentów, z którymi podpisano umowę")};
    FContractCount2 = NewRadioGroup(MainPanel, bases, [] {});
    form->addRow(countCaption, RadioGroupBox(FContractCount2));
    FContractCount2017 = NewRadioGroup(
        MainPanel, bases + QStringList{QStringLiteral("liczby kontrahentów, od których odebrano nieczystości")}, [] {});
    form->addRow(countCaption, RadioGroupBox(FContractCount2017));
    FReportPersonOZB = new QComboBox(MainPanel);
    form->addRow(QStringLiteral("Osoba sporządzająca"), FReportPersonOZB);
    auto *buttons = new QHBoxLayout;
    PrintOZBButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOZBZButton = new QPushButton(QStringLiteral("Załącznik"), MainPanel);
    buttons->addWidget(PrintOZBButton);
    buttons->addWidget(PrintOZBZButton);
    buttons->addStretch();
    form->addRow(QString(), buttons);
    connect(CommunalComboBox2, &QComboBox::activated, this, [this] { RunButtonHandler([this] { CommuneChosen(); }); });
    connect(PrintOZBButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintOZBButtonClick(); }); });
    connect(PrintOZBZButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintOZBZButtonClick(); }); });
    SetRadioGroupValue(QuarterRadioGroup2, 0);
    SetRadioGroupValue(FContractCount2, 0);
    SetRadioGroupValue(FContractCount2017, 0);
}

void TOzbReportFrame::ResetFrame()
{
    const bool before2017 = OzbPeriodYear() <= 2016;
    SetFormRowVisible(form(), RadioGroupBox(FContractCount2), before2017);
    SetFormRowVisible(form(), RadioGroupBox(FContractCount2017), !before2017);
    ReloadCachedList(clkCommuneInfos);
    PopulateCommuneInfoCombo(CommunalComboBox2, false, {});
    // The position is noted before the combo is refilled and put back if the new list still
    // reaches that far. Otherwise a list of exactly one person selects that person.
    const int chosen = FReportPersonOZB->currentIndex();
    m_persons = PopulateCompanyPersonCombo(FReportPersonOZB, nullptr);
    if (chosen >= 0 && chosen < FReportPersonOZB->count())
        FReportPersonOZB->setCurrentIndex(chosen);
    else if (FReportPersonOZB->count() == 1)
        FReportPersonOZB->setCurrentIndex(0);
    PrintOZBButton->setEnabled(true);
    TBaseFrame::ResetFrame();
}

QFormLayout *TOzbReportFrame::form() const
{
    return static_cast<QFormLayout *>(MainPanel->layout());
}

TCommuneInfoPtr TOzbReportFrame::ChosenCommune() const
{
    return ComboBean(CommunalComboBox2, CachedList<TCommuneInfo>(clkCommuneInfos));
}

void TOzbReportFrame::CommuneChosen()
{
    const TCommuneInfoPtr info = ChosenCommune();
    if (!info)
        return;
    // The details are loaded into the bean first, since the commune's stored basis is read from it
    // next. Only the group for years up to 2016 follows it; the newer group keeps the user's
    // choice.
    ConnectedDao().GetCommuneInfo(info);
    SetRadioGroupValue(FContractCount2, info->ozb_calculate_properties);
}

void TOzbReportFrame::PrintOZBButtonClick()
{
    const TCommuneInfoPtr info = ChosenCommune();
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    const auto person = ComboBean(FReportPersonOZB, m_persons);
    if (!person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie"));
        return;
    }
    PrintOZBButton->setEnabled(false);
    TOzbReportParameter parameter;
    // checkedId gives -1 when no button is checked, and max turns that into the first option, 0.
    parameter.Quarter = std::max(0, QuarterRadioGroup2->checkedId());
    parameter.CommuneInfo = info->commune;
    parameter.ContractCountType =
        std::max(0, (OzbPeriodYear() > 2016 ? FContractCount2017 : FContractCount2)->checkedId());
    parameter.PersonId = person->Id;
    RunOzbReport(parameter);
    PrintOZBButton->setEnabled(true);
}

void TOzbReportFrame::PrintOZBZButtonClick()
{
    const TCommuneInfoPtr info = ChosenCommune();
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    TOOKZReportParameter parameter;
    // The quarter is found by the checked button's caption, so "III kwartał" gives 2, and with
    // nothing checked the first quarter gives 0. The captions must stay those of kQuarters,
    // because indexOf returns -1 for a text it does not find.
    parameter.PeriodPart = quint8(kQuarters.indexOf(
        QuarterRadioGroup2->checkedButton() ? QuarterRadioGroup2->checkedButton()->text() : kQuarters.first()));
    parameter.Keo = false;
    parameter.CommuneInfo = info->commune;
    RunOOKZReport(parameter);
}
