/*
 * Gathers the choices for three kinds of communal report and starts their generation. The
 * constructor builds the widgets and connections, while ResetFrame supplies the communes, persons
 * and periods, so it has to run before a report can be requested. Picking a commune in the first
 * two sections loads its stored settings into the widgets. Each print handler then resolves its
 * combo choices to beans, stops with a message if a required one is missing, and copies the widget
 * values into a parameter structure for the matching Run function. The sections keep separate
 * widgets but share the cached commune list and m_persons.
 */
#include "CommunalReportUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The position in this list is the period code handed to the reports: 0 to 3 for the quarters, 4
// and 5 for the half-years, 6 for the whole year. Reordering or inserting texts changes those
// codes, and the first four must stay the quarters because both period groups take them as a
// block.
const QStringList kQuarterTexts = {QStringLiteral("I kwartał"),   QStringLiteral("II kwartał"),
                                   QStringLiteral("III kwartał"), QStringLiteral("IV kwartał"),
                                   QStringLiteral("I półrocze"),  QStringLiteral("II półrocze"),
                                   QStringLiteral("cały rok")};

// The period code of the chosen item, from its text.
quint8 PeriodCode(const QButtonGroup *group)
{
    const QAbstractButton *chosen = group->checkedButton();
    return quint8(std::max<qsizetype>(0, chosen ? kQuarterTexts.indexOf(chosen->text()) : 0));
}

// Hands the new form layout back through the reference so that the caller can add rows. The box
// belongs to the parent and the layout to the box, so neither needs deleting.
QGroupBox *Section(QWidget *parent, const QString &caption, QFormLayout *&form)
{
    auto *box = new QGroupBox(caption, parent);
    form = new QFormLayout(box);
    return box;
}

} // namespace

// Builds the three sections and connects them, without loading any data. The commune and person
// combos and the first period group stay empty until ResetFrame.
TCommunalReportFrame::TCommunalReportFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(840, 600);
    auto *columns = new QHBoxLayout(MainPanel);
    QFormLayout *ook = nullptr;
    columns->addWidget(Section(MainPanel, QStringLiteral("Odbieranie odpadów komunalnych"), ook), 1);
    auto *right = new QVBoxLayout;
    columns->addLayout(right, 1);

    CommunalComboBox = new QComboBox(MainPanel);
    ook->addRow(QStringLiteral("Gmina"), CommunalComboBox);
    QuarterRadioGroup = new QButtonGroup(this);
    // A lasting container for the period buttons: RebuildPeriods replaces the buttons inside it,
    // while the form row itself stays.
    m_quarters = new QWidget(MainPanel);
    m_quarters->setLayout(new QVBoxLayout);
    ook->addRow(QStringLiteral("Sprawozdanie za:"), m_quarters);
    FRecycling = new QCheckBox(QStringLiteral("Obliczaj poziomy recyklingu"), MainPanel);
    ook->addRow(FRecycling);
    RecyclingPanel = new QGroupBox(
        QStringLiteral("Udział odpadów papieru, metali, tworzyw sztucznych i szkła w składzie morfologicznym"),
        MainPanel);
    auto *recycling = new QFormLayout(RecyclingPanel);
    // The callback reaches FRecyclingKpg and FRecyclingFee, which are created only further down,
    // so no button of this group is selected during construction; ResetFrame makes the first
    // selection.
    FRecyclingType = NewRadioGroup(RecyclingPanel,
                                   {QStringLiteral("na podstawie Krajowego planu gospodarki odpadami"),
                                    QStringLiteral("na podstawie badań gminy lub własnych")},
                                   [this] { ShowRecycling(); });
    recycling->addRow(RadioGroupBox(FRecyclingType));
    // The order of these captions must match kShares in PrintZZButtonClick, which is indexed by
    // the checked id.
    FRecyclingKpg = NewRadioGroup(RecyclingPanel,
                                  {QStringLiteral("dla miast powyżej 50 tys. - 46,8%"),
                                   QStringLiteral("dla miast poniżej 50 tys. - 32,4%"),
                                   QStringLiteral("dla terenów wiejskich - 27,7%")},
                                  [] {});
    recycling->addRow(RadioGroupBox(FRecyclingKpg));
    FRecyclingFee = NewNumberEdit(RecyclingPanel, 2, [] {});
    // Entered as a percentage; PrintZZButtonClick divides it by 100 before passing it on.
    FRecyclingFee->setRange(0, 100);
    recycling->addRow(QStringLiteral("%"), FRecyclingFee);
    ook->addRow(RecyclingPanel);
    FShowBioMass = new QCheckBox(QStringLiteral("Podaj poziom ograniczenia masy odpadów ulegających\n"
                                                "biodegradacji przekazanych do składowania"),
                                 MainPanel);
    ook->addRow(FShowBioMass);
    FBioMass = new QLineEdit(MainPanel);
    ook->addRow(FBioMass);
    FContractCount = NewRadioGroup(
        MainPanel, {QStringLiteral("podanej liczby w gminie"), QStringLiteral("wprowadzonych umów")}, [] {});
    ook->addRow(QStringLiteral("Oblicz liczbę nieruchomości\n(tab. VII) na podstawie:"), RadioGroupBox(FContractCount));
    FCommuneKind = NewRadioGroup(
        MainPanel, {QStringLiteral("wszystkich"), QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
        [] {});
    ook->addRow(QStringLiteral("Generuj raport dla\nnieruchomości"), RadioGroupBox(FCommuneKind));
    FReportPersonOOK = new QComboBox(MainPanel);
    ook->addRow(QStringLiteral("Osoba sporządzająca"), FReportPersonOOK);
    PrintZZButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOOKZButton = new QPushButton(QStringLiteral("Załącznik"), MainPanel);
    auto *ookButtons = new QHBoxLayout;
    ookButtons->addWidget(PrintZZButton);
    ookButtons->addWidget(PrintOOKZButton);
    ook->addRow(ookButtons);

    QFormLayout *ozb = nullptr;
    right->addWidget(Section(MainPanel, QStringLiteral("Nieczystości"), ozb));
    CommunalComboBox2 = new QComboBox(MainPanel);
    ozb->addRow(QStringLiteral("Gmina"), CommunalComboBox2);
    // This section offers the four quarters whatever the year, so its buttons are built once here
    // and RebuildPeriods leaves them alone.
    QuarterRadioGroup2 = NewRadioGroup(MainPanel, kQuarterTexts.mid(0, 4), [] {});
    ozb->addRow(QStringLiteral("Sprawozdanie za:"), RadioGroupBox(QuarterRadioGroup2));
    FContractCount2 = NewRadioGroup(
        MainPanel, {QStringLiteral("podanej liczby w gminie"), QStringLiteral("wprowadzonych umów")}, [] {});
    ozb->addRow(QStringLiteral("Oblicz liczbę umów na odbiór\n(tab. III) na podstawie:"),
                RadioGroupBox(FContractCount2));
    FReportPersonOZB = new QComboBox(MainPanel);
    ozb->addRow(QStringLiteral("Osoba sporządzająca"), FReportPersonOZB);
    PrintOZBButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    PrintOZBZButton = new QPushButton(QStringLiteral("Załącznik"), MainPanel);
    auto *ozbButtons = new QHBoxLayout;
    ozbButtons->addWidget(PrintOZBButton);
    ozbButtons->addWidget(PrintOZBZButton);
    ozb->addRow(ozbButtons);

    QFormLayout *pszok = nullptr;
    right->addWidget(Section(MainPanel, QStringLiteral("Raport dla PSZOK"), pszok));
    right->addStretch();
    CommunalComboBox4 = new QComboBox(MainPanel);
    pszok->addRow(QStringLiteral("Gmina"), CommunalComboBox4);
    FReportPersonPszok = new QComboBox(MainPanel);
    pszok->addRow(QStringLiteral("Osoba sporządzająca"), FReportPersonPszok);
    PrintPszokButton = new QPushButton(QStringLiteral("Generuj"), MainPanel);
    pszok->addRow(PrintPszokButton);

    // The inner lambdas copy the member pointer, since they run long after this local helper has
    // gone out of scope.
    const auto handle = [this](QPushButton *button, void (TCommunalReportFrame::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
    };
    handle(PrintZZButton, &TCommunalReportFrame::PrintZZButtonClick);
    handle(PrintOOKZButton, &TCommunalReportFrame::PrintOOKZButtonClick);
    handle(PrintOZBButton, &TCommunalReportFrame::PrintOZBButtonClick);
    handle(PrintOZBZButton, &TCommunalReportFrame::PrintOZBZButtonClick);
    handle(PrintPszokButton, &TCommunalReportFrame::PrintPszokButtonClick);
    // The activated signal comes only from a choice made by the user, so filling the combos in
    // ResetFrame does not load any commune settings.
    connect(CommunalComboBox, &QComboBox::activated, this, [this] { RunButtonHandler([this] { CommuneChosen(); }); });
    connect(CommunalComboBox2, &QComboBox::activated, this, [this] {
        RunButtonHandler([this] {
            if (const TCommuneInfoPtr info = Chosen(CommunalComboBox2)) {
                // Fills the bean in place, so the call has to precede the read of
                // ozb_calculate_properties.
                ConnectedDao().GetCommuneInfo(info);
                SetRadioGroupValue(FContractCount2, info->ozb_calculate_properties);
            }
        });
    });
    // Unlike activated, toggled also fires when code changes the state, so setChecked in
    // ResetFrame and CommuneChosen updates the visibility too, but only if the state really
    // changes.
    connect(FRecycling, &QCheckBox::toggled, this, [this] { ShowRecycling(); });
    connect(FShowBioMass, &QCheckBox::toggled, this, [this] { FBioMass->setVisible(FShowBioMass->isChecked()); });
    // These four defaults are set once; ResetFrame does not set them again, so the user's later
    // choices here outlast its own resets.
    SetRadioGroupValue(QuarterRadioGroup2, 0);
    SetRadioGroupValue(FContractCount, 0);
    SetRadioGroupValue(FContractCount2, 0);
    SetRadioGroupValue(FCommuneKind, 0);
}

void TCommunalReportFrame::ResetFrame()
{
    // Must come before the combos are filled, because Chosen later looks up the selection in this
    // same cached list.
    ReloadCachedList(clkCommuneInfos);
    for (QComboBox *combo : {CommunalComboBox, CommunalComboBox2, CommunalComboBox4})
        PopulateCommuneInfoCombo(combo, false, {});
    FRecycling->setChecked(false);
    FShowBioMass->setChecked(false);
    FBioMass->clear();
    // Hidden explicitly: if the box was already unchecked, setChecked(false) emits no toggled
    // signal and the field would stay visible. The ShowRecycling call below is needed for the same
    // reason.
    FBioMass->hide();
    SetRadioGroupValue(FRecyclingType, 0);
    FRecyclingFee->setValue(0);
    SetRadioGroupValue(FRecyclingKpg, 0);
    ShowRecycling();
    RebuildPeriods();
    for (QComboBox *combo : {FReportPersonOOK, FReportPersonOZB, FReportPersonPszok}) {
        // Each pass overwrites m_persons, and ChosenPerson resolves all three combos against the
        // last list, so the three fills have to yield matching persons.
        m_persons = PopulateCompanyPersonCombo(combo, nullptr);
        // A sole candidate is preselected; with several, the choice is left to the user, and the
        // print handlers refuse to run without one.
        if (combo->count() == 1)
            combo->setCurrentIndex(0);
    }
    // The print handlers disable these buttons while a report runs. If an exception leaves a
    // handler early, its own re-enabling line is skipped and this reset brings the button back.
    // The attachment buttons are not listed, as their handlers never disable them.
    for (QPushButton *button : {PrintZZButton, PrintOZBButton, PrintPszokButton})
        button->setEnabled(true);
    TBaseFrame::ResetFrame();
}

void TCommunalReportFrame::RebuildPeriods()
{
    // buttons() returns a copy of the list, so removing buttons from the group during the loop
    // does not disturb the iteration.
    for (QAbstractButton *button : QuarterRadioGroup->buttons()) {
        QuarterRadioGroup->removeButton(button);
        delete button;
    }
    // Without a current period the group falls back to the four quarters. A period in 2014 also
    // gives 4 buttons, one in 2015 gives all 7.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Quarters only up to 2014; from 2015 the half-years and the year too.
    const qsizetype count = period && PeriodYear(*period) >= 2015 ? kQuarterTexts.size() : 4;
    for (qsizetype i = 0; i < count; ++i) {
        auto *radio = new QRadioButton(kQuarterTexts[i], m_quarters);
        m_quarters->layout()->addWidget(radio);
        // The id equals the index in kQuarterTexts, and so the code that PeriodCode finds through
        // the caption.
        QuarterRadioGroup->addButton(radio, int(i));
    }
    // At least four buttons were just added, so button 0 exists. Any earlier period choice is lost
    // with each rebuild.
    QuarterRadioGroup->button(0)->setChecked(true);
}

void TCommunalReportFrame::ShowRecycling()
{
    RecyclingPanel->setVisible(FRecycling->isChecked());
    // Type 0 shows the fixed shares and type 1 the percentage field; with no type checked the id
    // is -1 and both are hidden.
    RadioGroupBox(FRecyclingKpg)->setVisible(FRecyclingType->checkedId() == 0);
    FRecyclingFee->setVisible(FRecyclingType->checkedId() == 1);
}

// Yields null when no commune is selected, which every caller tests before using the result.
TCommuneInfoPtr TCommunalReportFrame::Chosen(const QComboBox *combo) const
{
    return ComboBean(combo, CachedList<TCommuneInfo>(clkCommuneInfos));
}

std::shared_ptr<TPerson> TCommunalReportFrame::ChosenPerson(const QComboBox *combo) const
{
    return ComboBean(combo, m_persons);
}

// Overwrites the recycling, biomass and contract count choices with those stored for the commune.
// The period, the kind of properties, the person and the biomass text stay as entered.
void TCommunalReportFrame::CommuneChosen()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox);
    if (!info)
        return;
    // Loads the settings into the bean itself; the lines below read them from there, so this call
    // must stay first.
    ConnectedDao().GetCommuneInfo(info);
    SetRadioGroupValue(FContractCount, info->ook_calculate_properties);
    FShowBioMass->setChecked(info->calculate_bio_mass);
    FRecycling->setChecked(info->calculate_recycling);
    SetRadioGroupValue(FRecyclingType, info->recycling_type);
    SetRadioGroupValue(FRecyclingKpg, info->recycling_kpg);
    FRecyclingFee->setValue(info->recycling_fee);
    // Needed even though setChecked may already have triggered it: the recycling type is set after
    // that, and the checkbox may not have changed at all.
    ShowRecycling();
}

void TCommunalReportFrame::PrintZZButtonClick()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox);
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    static const double kShares[] = {0.468, 0.324, 0.277};
    const int kpg = FRecyclingKpg->checkedId();
    // The share is a fraction. With type 1, a fee of 35.5 gives 0.355; otherwise the second fixed
    // choice gives 0.324, and no choice (id -1) gives 0. It is computed even when recycling is
    // unticked, and the separate Recycling flag tells the report which case applies.
    const double share = FRecyclingType->checkedId() == 1 ? FRecyclingFee->value() / 100
                         : kpg >= 0 && kpg < 3            ? kShares[kpg]
                                                          : 0;
    // Text left in the hidden field is not passed on: with the box unticked the report gets an
    // empty string.
    const QString bioMass = FShowBioMass->isChecked() ? FBioMass->text().trimmed() : QString();
    const auto person = ChosenPerson(FReportPersonOOK);
    if (!person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą zestawienie"));
        return;
    }
    // Disabled only after both checks have passed, so the early returns above leave the button
    // usable.
    PrintZZButton->setEnabled(false);
    TOOKReportParameter parameter;
    parameter.PeriodPart = PeriodCode(QuarterRadioGroup);
    // checkedId gives -1 when nothing is selected; the maximum turns that into the first option.
    parameter.CommuneKind = std::max(0, FCommuneKind->checkedId());
    parameter.CommuneInfo = info->commune;
    parameter.Recycling = FRecycling->isChecked();
    parameter.Fee = share;
    parameter.Biomass = bioMass;
    parameter.ContractCountType = std::max(0, FContractCount->checkedId());
    parameter.PersonId = person->Id;
    RunOOKReport(parameter);
    PrintZZButton->setEnabled(true);
}

// Takes the commune and period from the same widgets as the main report of this section, but needs
// no person.
void TCommunalReportFrame::PrintOOKZButtonClick()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox);
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    TOOKZReportParameter parameter;
    parameter.PeriodPart = PeriodCode(QuarterRadioGroup);
    // Both attachment handlers fill the same parameter type and call the same function; this flag
    // tells the two apart, true here and false in PrintOZBZButtonClick.
    parameter.Keo = true;
    parameter.CommuneInfo = info->commune;
    RunOOKZReport(parameter);
}

void TCommunalReportFrame::PrintOZBButtonClick()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox2);
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    const auto person = ChosenPerson(FReportPersonOZB);
    if (!person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie"));
        return;
    }
    PrintOZBButton->setEnabled(false);
    TOzbReportParameter parameter;
    // Uses the button id directly, whereas the attachment goes through PeriodCode. The two agree
    // as long as the ids follow the caption order, 0 to 3.
    parameter.Quarter = std::max(0, QuarterRadioGroup2->checkedId());
    parameter.CommuneInfo = info->commune;
    parameter.ContractCountType = std::max(0, FContractCount2->checkedId());
    parameter.PersonId = person->Id;
    RunOzbReport(parameter);
    PrintOZBButton->setEnabled(true);
}

void TCommunalReportFrame::PrintOZBZButtonClick()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox2);
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Nie wybrałeś gminy"));
        return;
    }
    TOOKZReportParameter parameter;
    // Has to read the second period group, the one belonging to this section, just as the commune
    // comes from the second combo.
    parameter.PeriodPart = PeriodCode(QuarterRadioGroup2);
    parameter.Keo = false;
    parameter.CommuneInfo = info->commune;
    RunOOKZReport(parameter);
}

// Passes only a commune and a person, as this section has no period choice.
void TCommunalReportFrame::PrintPszokButtonClick()
{
    const TCommuneInfoPtr info = Chosen(CommunalComboBox4);
    if (!info) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę"));
        return;
    }
    const auto person = ChosenPerson(FReportPersonPszok);
    if (!person) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać osobę sporządzającą sprawozdanie"));
        return;
    }
    // Shown only once both choices are valid, and before the button is disabled and generation
    // starts.
    MainServices().ShowInfo(QStringLiteral(
        "UWAGA\r\nSprawozdanie jest wygenerowane na bazie projektu rozporządzenia z dnia 22 lipca 2015"));
    PrintPszokButton->setEnabled(false);
    TPszokReportParameter parameter;
    parameter.CommuneInfo = info->commune;
    parameter.PersonId = person->Id;
    RunPszokReport(parameter);
    PrintPszokButton->setEnabled(true);
}
