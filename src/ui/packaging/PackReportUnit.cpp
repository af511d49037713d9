/*
 * Offers the yearly packaging statements and starts the one whose button is pressed. ResetFrame
 * takes the year from the working period, shows either the two older panels or the newer one, and
 * loads the persons and settings that the print methods read later, so it has to run before a
 * button is used. Each button goes through a wrapper that keeps it disabled while its print method
 * works. That method shows the year's notices, stops when a condition is not met, and otherwise
 * hands a parameter object to the matching report function.
 */
#include "PackReportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Starts with a space because it is appended to the end of another message.
const QString kPackSupportRequest =
    QStringLiteral(" Przed złożeniem sprawozdania prosimy o kontakt z pomocą techniczną programu.");

const QString kPack2015Notice =
    QStringLiteral("Za 2015 rok będą obowiązywały nowe formularze. Do czasu ukazania się właściwego rozporządzenia "
                   "dane są prezentowane na dotychczas obowiązujących wzorach.");

// Gives 0 when no period is selected; ResetFrame then takes the branch below 2015 and shows the
// older panels.
int PackReportYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// A button that is off while its report is being produced.
void RunPackReportButton(QPushButton *button, const std::function<void()> &print)
{
    button->setEnabled(false);
    // The destructor switches the button on again however the function is left, also when print
    // throws. Without it a failed report would leave the button off until the next ResetFrame.
    struct TEnableAgain
    {
        QPushButton *button;
        ~TEnableAgain() { button->setEnabled(true); }
    } again{button};
    print();
}

} // namespace

// Builds the panels for all years at once and needs no period; ResetFrame decides later which of
// them are seen.
TPackReportFrame::TPackReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(760, 420);
    auto *layout = new QVBoxLayout(MainPanel);
    OpakPanel = new QGroupBox(QStringLiteral("Sprawozdania OPAK"), MainPanel);
    auto *opak = new QFormLayout(OpakPanel);
    OpakKind = NewRadioGroup(OpakPanel,
                             {QStringLiteral("OPAK-1 - Sprawozdanie o masie wytworzonych opakowań"),
                              QStringLiteral("OPAK-2 - Sprawozdanie o masie przywiezionych z zagranicy opakowań"),
                              QStringLiteral("OPAK-3 - Sprawozdanie o masie wywiezionych za granicę opakowań")},
                             [] {});
    OpakKind->button(0)->setChecked(true);
    opak->addRow(QStringLiteral("Sprawozdanie za:"), RadioGroupBox(OpakKind));
    OpakBtn = new QPushButton(QStringLiteral("Generuj"), OpakPanel);
    opak->addRow(OpakBtn);
    layout->addWidget(OpakPanel);

    Osop1Panel = new QGroupBox(QStringLiteral("Sprawozdanie OŚ-OP1"), MainPanel);
    auto *osop1 = new QFormLayout(Osop1Panel);
    Osop1Btn = new QPushButton(QStringLiteral("Generuj"), Osop1Panel);
    osop1->addRow(Osop1Btn);
    layout->addWidget(Osop1Panel);

    Opak2016Panel = new QGroupBox(QStringLiteral("Sprawozdanie o opakowaniach i produktach w opakowaniach"), MainPanel);
    auto *opak2016 = new QFormLayout(Opak2016Panel);
    PersonCombo = new QComboBox(Opak2016Panel);
    PersonCombo->setMinimumWidth(300);
    opak2016->addRow(QStringLiteral("Osoba sporządzająca"), PersonCombo);
    DeMinimisCheck = new QCheckBox(QStringLiteral("Zastosuj maksymalne stawki dla pomocy de minimis"), Opak2016Panel);
    opak2016->addRow(DeMinimisCheck);
    Opak2016Btn = new QPushButton(QStringLiteral("Generuj"), Opak2016Panel);
    opak2016->addRow(Opak2016Btn);
    layout->addWidget(Opak2016Panel);
    layout->addStretch(1);

    // Connects a button to a print method given as a member pointer, so the three buttons share
    // one path: RunButtonHandler outside, the disabling inside it, the print method innermost. The
    // lambdas copy button and print because they run after the constructor has returned.
    const auto handle = [this](QPushButton *button, void (TPackReportFrame::*print)()) {
        connect(button, &QPushButton::clicked, this, [this, button, print] {
            RunButtonHandler(
                [this, button, print] { RunPackReportButton(button, [this, print] { (this->*print)(); }); });
        });
    };
    handle(OpakBtn, &TPackReportFrame::PrintOpak);
    handle(Osop1Btn, &TPackReportFrame::PrintOsop1);
    handle(Opak2016Btn, &TPackReportFrame::PrintOpak2016);
}

void TPackReportFrame::ResetFrame()
{
    const int year = PackReportYear();
    const bool from2015 = year >= 2015;
    OpakPanel->setVisible(!from2015);
    Osop1Panel->setVisible(!from2015);
    Opak2016Panel->setVisible(from2015);
    const TWorkingContext &context = WorkingContext();
    const int company = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    if (from2015) {
        // PrintOpak2016 looks up m_persons by the combo's index, so the list and the combo must be
        // filled together and stay in the same order.
        m_persons = PopulateCompanyPersonCombo(PersonCombo, nullptr);
        // A single person is selected for the user. With none or several the index is -1, and
        // PrintOpak2016 stops until someone is chosen.
        PersonCombo->setCurrentIndex(PersonCombo->count() == 1 ? 0 : -1);
        DeMinimisCheck->setChecked(false);
        // The box is offered while the introduced sum is below 1000: 999 shows it, exactly 1000
        // hides it. The tick is cleared on the line before, so a choice made for one period does
        // not carry over to another.
        DeMinimisCheck->setVisible(ConnectedDao().GetProdIntroducedSum(company, context.CurrentPeriod) < 1000);
    }
    // Without a period a default settings object is used instead of a null pointer, because the
    // print methods read m_settings without checking it.
    m_settings = context.CurrentPeriod ? ConnectedDao().GetPackSettings(company, context.CurrentPeriod->Id)
                                       : std::make_shared<TPackSettings>();
    for (QPushButton *button : {OpakBtn, Osop1Btn, Opak2016Btn})
        button->setEnabled(true);
    TBaseFrame::ResetFrame();
}

void TPackReportFrame::PrintOpak()
{
    const int year = PackReportYear();
    if (year > 2015) {
        MainServices().ShowInfo(QStringLiteral("Raport można generować do roku 2015"));
        return;
    }
    if (year == 2015)
        MainServices().ShowInfo(kPack2015Notice);
    TOpakReportParameter parameter;
    // The form number is the checked id plus one, so id 2 gives form 3. With no button checked Qt
    // returns -1, which is raised to 0 and gives form 1.
    parameter.FormNumber = std::max(0, OpakKind->checkedId()) + 1;
    RunOpakReport(parameter);
}

void TPackReportFrame::PrintOsop1()
{
    const int year = PackReportYear();
    const std::array<int, 4> &methods = m_settings->packTypes;
    // From 2014 one kind settled on one's own is enough to go on: {0, 0, 1, 0} passes, {0, 0, 0,
    // 0} stops here.
    if (year >= 2014 && std::all_of(methods.begin(), methods.end(), [](int method) { return method == 0; })) {
        MainServices().ShowInfo(QStringLiteral("Wybrano sposób rozliczenia przez organizację odzysku i porozumienia. "
                                               "Aby wygenerować raport należy zmienić ustawienia."));
        return;
    }
    // Before 2014 a single method covers all packaging and is kept in element 0, so the other
    // three elements are not looked at.
    if (year < 2014 && methods[0] == 0) {
        MainServices().ShowInfo(QStringLiteral(
            "Wybrano sposób rozliczenia przez organizację odzysku. Aby wygenerować raport należy zmienić ustawienia."));
        return;
    }
    if (year == 2014)
        MainServices().ShowInfo(
            QStringLiteral("Ze względu na brak aktów wykonawczych do obowiązujących przepisów opłata produktowa jest "
                           "rozliczana w sposób indywidualny. Dane zawarte na obowiązującym <br> dotychczas formularzu "
                           "OŚ-OP1 mogą nie być wystarczające.") +
            kPackSupportRequest);
    if (year == 2015)
        MainServices().ShowInfo(kPack2015Notice);
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
}

void TPackReportFrame::PrintOpak2016()
{
    const int year = PackReportYear();
    if (year > 2018)
        MainServices().ShowInfo(QStringLiteral("Sprawozdanie ma charakter poglądowy. Właściwe sprawozdanie należy "
                                               "składać w BDO, jednak dotychczas nie zostało ono udostępnione. "));
    const int index = PersonCombo->currentIndex();
    // The index is -1 while nobody is selected. The upper bound protects the access to m_persons
    // further down.
    if (index < 0 || index >= int(m_persons.size())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą zestawienie"));
        return;
    }
    if (year == 2018) {
        MainServices().ShowInfo(
            QStringLiteral("W sprawozdaniu za 2018 rok, które zostało opublikowane 31 grudnia, pojawiły się informacje "
                           "o toksyczności importowanych i produkowanych opakowań.<br>Firmy, które w produkcji "
                           "stosują materiały toksyczne, prosimy o kontakt z pomocą techniczną programu."));
        // Elements 2 and 3 are the two hazardous kinds, and 1 means that the company settles them
        // itself. One of them is enough for the warning, which does not stop the report.
        if (m_settings->packTypes[2] == 1 || m_settings->packTypes[3] == 1)
            MainServices().ShowInfo(
                QStringLiteral("Uwaga! W ustawieniach rozliczania odpadów po środkach niebezpiecznych wybrano "
                               "samodzielny sposób rozliczania. Opłata produktowa za takie opakowania jest rozliczana "
                               "w sposób niejednoznaczny.") +
                kPackSupportRequest);
    }
    TOpakReportParameter parameter;
    parameter.PersonId = m_persons[std::size_t(index)]->Id;
    // isHidden reflects the hiding done by ResetFrame on the box itself, while isVisible would
    // also depend on its parents being on screen. A hidden box sends false.
    parameter.DeMinimis = !DeMinimisCheck->isHidden() && DeMinimisCheck->isChecked();
    RunOpak2016Report(parameter);
}
