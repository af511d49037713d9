/*
 * Edits three kinds of report lines: the mass of a sorted-out waste, the landfilled rest of
 * sorting, and a waste code added by hand with its receiver. In each frame ShowLine loads the line
 * and sets up what the form, year and waste code call for. Number and memo fields bound to a
 * member are loaded and stored by the base class; installations, contractors and departments are
 * not bound, so the frames keep them in their own members. A combo yields a position only, which
 * is resolved against the vector it was last filled from, so the two have to be refilled together.
 * SaveBean lets the base class store first and then writes the unbound choices.
 */
#include "CommunalReportSortingUnit.h"

#include "BdoCompanyBFUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "CommunalReportBFUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "LookupEditUnit.h"
#include "ServicesDao.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The bean of the chosen item of a combo filled by FillReferenceCombo without a first item.
template <typename T>
std::shared_ptr<T> PlantChosenIn(const QComboBox *combo, const std::vector<std::shared_ptr<T>> &list)
{
    // `list` has to be the vector the combo was filled from, in the same order. No choice, or a
    // position past the end, gives null, which the rules of the frames take as "not chosen".
    const int position = ReferenceComboPosition(combo, TFirstItem::None);
    return position >= 0 && position < int(list.size()) ? list[std::size_t(position)] : nullptr;
}

// "Wybierz...": the contractor chooser (6), closed on a choice, hands the contractor over.
QPushButton *NewChooseContrahentButton(QWidget *parent, std::function<void(const TContrahentPtr &)> take)
{
    auto *button = new QPushButton(QStringLiteral("Wybierz..."), parent);
    // The chooser's callback gets its own copy of `take`, so it does not depend on the click
    // handler still running when a contractor is picked. A null choice is dropped and the current
    // contractor stays.
    QObject::connect(button, &QPushButton::clicked, button, [take = std::move(take)] {
        RunButtonHandler([&take] {
            OpenContrahentChooser([take](const TContrahentPtr &chosen) {
                if (chosen)
                    take(chosen);
            });
        });
    });
    return button;
}

} // namespace

// Compares ids of waste code records, not the printed codes. The same three ids stand as literals
// in TCommunalReportSortingRestFrame::ShowLine, where they help decide whether the origin can be
// changed, so a change here has to be weighed there too.
bool IsSortedBiomassCode(const TWasteCode &code)
{
    return code.Id == 3988 || code.Id == 3994 || code.Id == 3995;
}

// ================================================================ sorting line

TCommunalReportSortingFrame::TCommunalReportSortingFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wysortowany odpad"));
    AddLabelField(QStringLiteral("Kod odpadu"), [](const TCommunalReportSorting &line) {
        return line.wastecode ? QString(line.wastecode->code) : QString();
    });
    FMass = AddNumberField(QStringLiteral("Masa przeznaczona do ponownego\nużycia lub recyklingu [Mg]"),
                           &TCommunalReportSorting::mass, 4);
    FBioMass = AddNumberField(QStringLiteral("Masa biodegradowalnych  [Mg]"), &TCommunalReportSorting::bio_mass, 4);
    for (QDoubleSpinBox *mass : {FMass, FBioMass}) {
        // A mass that is not visible passes both rules, because ShowLine hides the masses that do
        // not apply to the line and the user could not correct them. The loop variable is captured
        // by value, so each rule keeps its own field.
        AddRule(
            mass, [mass] { return !mass->isVisible() || mass->value() >= 0; },
            QStringLiteral("Masa nie może być ujemna"));
        AddRule(
            mass, [mass] { return !mass->isVisible() || mass->value() <= kLargestCommunalMass; },
            QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    }
    resize(560, 300);
}

void TCommunalReportSortingFrame::ShowLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line)
{
    // Comes before the visibility is worked out below, which depends on the line's code and on the
    // report's year and type.
    ShowBean(line);
    const TWasteCode *code = line->wastecode.get();
    TitleLabel->setText(code ? QString(code->code) : QString());
    TitleLabel->setToolTip(code ? code->DescriptionForPeriod() : QString());
    // From 2022 the annual report takes a sorted-out line of any code.
    SetFieldVisible(FMass, code && (code->package_waste_2016 || (report && CommunalReportYear(*report) > 2021)));
    // All the conditions have to hold: id 3994 in a report of type 0 shows the field for 2017 but
    // not for 2016, and without a report it stays hidden.
    SetFieldVisible(FBioMass, code && IsSortedBiomassCode(*code) && report && CommunalReportYear(*report) > 2016 &&
                                  report->report_type == 0);
}

// ================================================================ sorting rest

TCommunalReportSortingRestFrame::TCommunalReportSortingRestFrame(bool placedOnly) : m_placedOnly(placedOnly)
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Informacja o składowaniu 19 12 12"));
    // The radio group is not bound to a member of the line: ShowLine sets it from the
    // installations the line has and StoreLine turns it back into them. That is why its callback
    // has to call CheckModified itself.
    PlantKind = NewRadioGroup(FieldsPanel, {QStringLiteral("własna"), QStringLiteral("kontrahenta")}, [this] {
        ShowKind();
        CheckModified();
    });
    // Side by side, so that the fractions fit under them.
    if (auto *row = qobject_cast<QBoxLayout *>(RadioGroupBox(PlantKind)->layout()))
        row->setDirection(QBoxLayout::LeftToRight);
    m_plantKindLabel = AddFieldRow(QStringLiteral("Instalacja wytw. 19 12 12"), RadioGroupBox(PlantKind), false);
    FDepartmentPlant = new QComboBox(FieldsPanel);
    connect(FDepartmentPlant, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Instalacja"), FDepartmentPlant, false);
    m_contrahentGroup = BeginGroup(QStringLiteral("Kontrahent"));
    // The chosen contractor's name and the search box in one row.
    auto *nameRow = new QWidget(FieldsPanel);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    FContrahentName = NewValueLabel(nameRow);
    FSearchContrahent = new TLookupEdit(QStringLiteral("szukaj..."), nameRow);
    // A bean that is no contractor casts to null, and TakeContrahent then clears the name and the
    // installations.
    FSearchContrahent->Chosen = [this](const TBeanPtr &bean) {
        TakeContrahent(std::dynamic_pointer_cast<TContrahent>(bean));
    };
    ChooseContrahentBtn = NewChooseContrahentButton(nameRow, [this](const TContrahentPtr &contrahent) {
        TakeContrahent(contrahent);
        CheckModified();
    });
    nameLayout->addWidget(FContrahentName, 1);
    nameLayout->addWidget(ChooseContrahentBtn);
    nameLayout->addWidget(FSearchContrahent, 1);
    AddFieldRow(QStringLiteral("Nazwa"), nameRow, false);
    FContrahentPlant = new QComboBox(FieldsPanel);
    connect(FContrahentPlant, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Instalacja"), FContrahentPlant, false);
    EndGroup();
    FSourceType = NewRadioGroup(
        FieldsPanel, {QStringLiteral("selektywnie odebrane"), QStringLiteral("zmieszane (niesegregowane)")}, [this] {
            ShowOrigin();
            CheckModified();
        });
    AddFieldRow(QStringLiteral("Pochodzenie odpadów"), RadioGroupBox(FSourceType), false);
    FSelectiveMass = AddNumberField(QStringLiteral("Masa powstała z selektywnie\nzebranych [Mg]"),
                                    &TCommunalReportSortingRest::selective_mass, 4);
    FMixedMass = AddNumberField(QStringLiteral("Masa powstała z odpadów\nzmieszanych  [Mg]"),
                                &TCommunalReportSortingRest::mixed_mass, 4);
    const QString groups[2] = {QStringLiteral("Frakcja o wielkości powyżej 80mm"),
                               QStringLiteral("Frakcja o wielkości od 0 do 80mm")};
    // These arrays run in step: index 0 is the fraction above 80 mm and index 1 the one up to 80
    // mm, in the captions, the field pointers and the bean members alike. The double pointers let
    // the loop below assign the frame's own field members, so reordering one array would tie a
    // field to the wrong mass.
    QDoubleSpinBox **mixed[2] = {&FMixedBig, &FMixedSmall};
    QDoubleSpinBox **selective[2] = {&FSelectiveBig, &FSelectiveSmall};
    QDoubleSpinBox **rates[2] = {&FRateBig, &FRateSmall};
    double TCommunalReportSortingRest::*mixedMembers[2] = {&TCommunalReportSortingRest::mixed_big,
                                                           &TCommunalReportSortingRest::mixed_small};
    double TCommunalReportSortingRest::*selectiveMembers[2] = {&TCommunalReportSortingRest::selective_big,
                                                               &TCommunalReportSortingRest::selective_small};
    double TCommunalReportSortingRest::*rateMembers[2] = {&TCommunalReportSortingRest::rate_big,
                                                          &TCommunalReportSortingRest::rate_small};
    // One line each: the boxes' rows are as high as their fields, a second line would be cut.
    const QString rateCaptions[2] = {QStringLiteral("UB1 - udział odpadów ulegających biodegradacji"),
                                     QStringLiteral("UB2 - udział odpadów ulegających biodegradacji")};
    // Builds one box for each fraction with two masses and a share from 0 to 1. The masses are
    // connected to FollowFractions, which keeps the totals equal to their sums; the share has no
    // part in that.
    for (int i = 0; i < 2; ++i) {
        m_fractions[i] = BeginGroup(groups[i]);
        *mixed[i] = AddNumberField(QStringLiteral("Z odpadów zmieszanych [Mg]"), mixedMembers[i], 4);
        *selective[i] = AddNumberField(QStringLiteral("Z selektywnie zebranych [Mg]"), selectiveMembers[i], 4);
        // Three decimals from the 2018 form, two before it (ShowLine).
        *rates[i] = AddNumberField(rateCaptions[i], rateMembers[i], 3);
        (*rates[i])->setRange(0, 1);
        EndGroup();
        for (QDoubleSpinBox *fraction : {*mixed[i], *selective[i]})
            connect(fraction, &QDoubleSpinBox::valueChanged, this, [this] { FollowFractions(); });
    }
    FAt4 = AddNumberField(QStringLiteral("AT4 [mg O2/g]"), &TCommunalReportSortingRest::at4, 3);
    FNotBioMass = AddNumberField(QStringLiteral("Masa bez frakcji\nbiodegradowalnej [Mg]"),
                                 &TCommunalReportSortingRest::not_bio_mass, 4);
    for (QDoubleSpinBox *mass :
         {FSelectiveMass, FMixedMass, FSelectiveSmall, FSelectiveBig, FMixedSmall, FMixedBig, FNotBioMass}) {
        AddRule(
            mass, [mass] { return mass->value() >= 0; }, QStringLiteral("Masa nie może być ujemna"));
        AddRule(
            mass, [mass] { return mass->value() <= kLargestCommunalMass; },
            QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    }
    FLandfill = AddMemoField(QStringLiteral("Składowisko"), &TCommunalReportSortingRest::landfill);
    FLandfill->setMaximumHeight(50);
    // RadioGroupValue is -1 while nothing is chosen, which is how ShowLine leaves a line without
    // any installation.
    AddRule(
        RadioGroupBox(PlantKind), [this] { return RadioGroupValue(PlantKind) >= 0; },
        QStringLiteral("Należy wybrać rodzaj instalacji"));
    // One rule serves both installation combos, though it is attached to FDepartmentPlant. Kind 0
    // looks at the commune's installations and any other value at those of the contractor.
    AddRule(
        FDepartmentPlant,
        [this] {
            const int kind = RadioGroupValue(PlantKind);
            return kind == 0 ? PlantChosenIn(FDepartmentPlant, m_plants) != nullptr
                             : PlantChosenIn(FContrahentPlant, m_contrahentPlants) != nullptr;
        },
        QStringLiteral("Należy wybrać instalację"));
    resize(700, 630);
}

void TCommunalReportSortingRestFrame::ShowLine(const TCommunalReportPtr &report,
                                               const TCommunalReportSortingRestPtr &line)
{
    // The installations of the report's commune, through the company's commune entries.
    m_plants.clear();
    // The combo is filled from m_plants even when the report has no commune; it is then empty
    // rather than left with the installations of the line shown before.
    if (report && report->commune_info && report->commune_info->commune)
        ConnectedDao().GetCommunePlantList(*report->commune_info->commune, m_plants);
    FillReferenceCombo(FDepartmentPlant, TFirstItem::None, TBeanList(m_plants.begin(), m_plants.end()),
                       IdOf(line->plant));
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    FSearchContrahent->SetBeans(contrahents);
    // A line may name just the installation; its contractor is then taken from there, since
    // TakeContrahent needs one to list the installations.
    TContrahentPtr contrahent = line->contrahent;
    if (!contrahent && line->contrahent_plant)
        contrahent = line->contrahent_plant->contrahent;
    TakeContrahent(contrahent);
    // TakeContrahent refills this combo and leaves it without a choice, so the line's installation
    // can be selected only after it.
    FContrahentPlant->setCurrentIndex(int(IndexOfBeanId(m_contrahentPlants, IdOf(line->contrahent_plant))));
    const int year = report ? CommunalReportYear(*report) : 0;
    // Reports of type 0 go by their version, the others by their year: a type 0 report of version
    // 1 has the 2018 form, a report of another type for 2017 does not. ShowOrigin, HasChanges and
    // StoreLine rely on this flag, so it is set before they can use it for the new line.
    m_form2018 = report && (report->report_type == 0 ? report->report_version >= 1 : year >= 2018);
    m_code = IdOf(line->wastecode);
    m_collectionPoint = report && report->report_type != 0;
    // The precision has to be set before ShowBean loads the values, because a spin box rounds what
    // it is given: with two decimals a share of 0.125 would lose its last digit.
    for (QDoubleSpinBox *rate : {FRateBig, FRateSmall})
        rate->setDecimals(m_form2018 ? 3 : 2);
    ShowBean(line);
    CaptionLabel->setText(m_form2018 ? QStringLiteral("Informacja o składowaniu odpadu")
                                     : QStringLiteral("Informacja o składowaniu 19 12 12"));
    TitleLabel->setText(line->wastecode ? QString(line->wastecode->code) : QString());
    m_plantKindLabel->setText(m_form2018 ? QStringLiteral("Instalacja przetwarzająca")
                                         : QStringLiteral("Instalacja wytw. 19 12 12"));
    // From 2017 the totals follow their fractions; in the 2018 form only 19 12 12 has fractions.
    const bool fractions = report && report->report_type == 0 && year > 2016 && (!m_form2018 || m_code == 3999);
    for (QWidget *group : m_fractions)
        group->setVisible(fractions);
    // With fractions the totals are computed by FollowFractions, so typing into them is blocked;
    // without fractions they are entered by hand.
    FSelectiveMass->setEnabled(!fractions);
    FMixedMass->setEnabled(!fractions);
    SetFieldVisible(RadioGroupBox(FSourceType), m_form2018);
    // The line counts the origin from 1 and the radio group from 0, so 2 selects the mixed waste.
    // A line that still has 0 would give -1; it is raised to 0 and shows the selective origin.
    SetRadioGroupValue(FSourceType, std::max(0, line->source_type - 1));
    // Only the residues of sorting of a commune's report may come from either.
    RadioGroupBox(FSourceType)
        ->setEnabled(report && report->report_type == 0 &&
                     (m_code == 3988 || m_code == 3994 || m_code == 3995 || m_code == 3999));
    // Reads the origin, m_code, m_form2018 and m_collectionPoint, so it has to follow the lines
    // that set them.
    ShowOrigin();
    // A contractor's installation goes before an own one. With neither, no button is checked,
    // ShowKind hides both choices and the user has to pick a kind before the rules are met.
    SetRadioGroupValue(PlantKind, line->contrahent_plant ? 1 : line->plant ? 0 : -1);
    ShowKind();
    CheckModified();
}

// Makes the contractor the current one and rebuilds the list of its installations; null empties
// both. ShowLine, the search box and the chooser all come through here, so m_contrahent and
// m_contrahentPlants change together.
void TCommunalReportSortingRestFrame::TakeContrahent(const TContrahentPtr &contrahent)
{
    // Loaded before its installations are read below, and skipped when the same object is taken
    // again.
    if (contrahent && contrahent != m_contrahent)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    m_contrahent = contrahent;
    SetLabelText(FContrahentName, contrahent ? QString(contrahent->short_name) : QString());
    m_contrahentPlants.clear();
    if (contrahent)
        for (const auto &plant : contrahent->plants)
            if (!plant->Deleted && (!m_placedOnly || plant->contrahent_dep))
                m_contrahentPlants.push_back(plant);
    // The sorting has to precede the filling of the combo, because a chosen position is later
    // looked up in this vector. It holds copies of the pointers, so the contractor's own order
    // stays as it was.
    std::sort(m_contrahentPlants.begin(), m_contrahentPlants.end(),
              [](const auto &a, const auto &b) { return QString(a->name) < QString(b->name); });
    FillReferenceCombo(FContrahentPlant, TFirstItem::None,
                       TBeanList(m_contrahentPlants.begin(), m_contrahentPlants.end()), 0);
    // No installation is preselected, even if the contractor has just one, so the rule on
    // installations fails until the user picks one.
    FContrahentPlant->setCurrentIndex(-1);
    CheckModified();
}

// Decides which masses are shown for the form, the origin and the code. In the 2018 form this also
// affects the saved data: StoreLine writes zeros for the masses hidden here.
void TCommunalReportSortingRestFrame::ShowOrigin()
{
    if (!m_form2018) {
        for (QWidget *field : std::initializer_list<QWidget *>{FAt4, FNotBioMass})
            SetFieldVisible(field, false);
        // The editor is reused: a rest of the 2018 form hid fields of one origin.
        for (QWidget *field : {FSelectiveMass, FSelectiveBig, FSelectiveSmall, FMixedBig, FMixedSmall})
            SetFieldVisible(field, true);
        // In the older form a report of a type other than 0 has no total for mixed waste.
        SetFieldVisible(FMixedMass, !m_collectionPoint);
        return;
    }
    // Index 1 is the second button, mixed waste. From here on the fields of one origin are shown
    // and those of the other hidden.
    const bool mixed = RadioGroupValue(FSourceType) == 1;
    SetFieldVisible(FSelectiveMass, !mixed);
    SetFieldVisible(FMixedMass, mixed);
    for (QWidget *field : {FSelectiveBig, FSelectiveSmall})
        SetFieldVisible(field, !mixed);
    for (QWidget *field : {FMixedBig, FMixedSmall})
        SetFieldVisible(field, mixed);
    // AT4 needs both the mixed origin and one of these four codes: with mixed waste, id 3941 shows
    // it and id 3988 does not.
    SetFieldVisible(FAt4, mixed && (m_code == 3941 || m_code == 3942 || m_code == 3945 || m_code == 3999));
    SetFieldVisible(FNotBioMass, !mixed);
}

// Shows the installation choice of the selected kind; with nothing selected (-1) both are hidden.
// The hidden choice keeps its value on screen, but StoreLine does not write it.
void TCommunalReportSortingRestFrame::ShowKind()
{
    const int kind = RadioGroupValue(PlantKind);
    SetFieldVisible(FDepartmentPlant, kind == 0);
    m_contrahentGroup->setVisible(kind == 1);
}

void TCommunalReportSortingRestFrame::FollowFractions()
{
    if (m_fractions[0]->isHidden())
        return;
    FSelectiveMass->setValue(FSelectiveBig->value() + FSelectiveSmall->value());
    FMixedMass->setValue(FMixedBig->value() + FMixedSmall->value());
}

// Line breaks are removed without putting a space in their place, so "Nowe" and "Pole" on two
// lines become "NowePole". Trimming comes before the cut, so outer spaces do not use up the 500
// characters.
QString TCommunalReportSortingRestFrame::LandfillText() const
{
    QString text = MemoEditText(FLandfill);
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return text.trimmed().left(500);
}

bool TCommunalReportSortingRestFrame::HasChanges()
{
    const TCommunalReportSortingRestPtr line = Bean();
    if (!line)
        return false;
    if (TBeanEditFrameOf<TCommunalReportSortingRest>::HasChanges())
        return true;
    // Works out what StoreLine would write and compares that with the line; the kind that is not
    // selected counts as 0, as its installation would be cleared. In the 2018 form a line whose
    // source_type is still 0 counts as changed as soon as it is shown, because the radio group
    // already stands for 1.
    const int kind = RadioGroupValue(PlantKind);
    const int plant = kind == 0 ? IdOf(PlantChosenIn(FDepartmentPlant, m_plants)) : 0;
    const int contrahentPlant = kind == 1 ? IdOf(PlantChosenIn(FContrahentPlant, m_contrahentPlants)) : 0;
    // The origin is written by the save too.
    return LandfillText() != QString(line->landfill) || plant != IdOf(line->plant) ||
           contrahentPlant != IdOf(line->contrahent_plant) ||
           (m_form2018 && RadioGroupValue(FSourceType) + 1 != line->source_type);
}

void TCommunalReportSortingRestFrame::SaveBean()
{
    // The base class has to store first: StoreLine then replaces the landfill text with its
    // cleaned form and zeroes hidden masses, which a later store of the fields would bring back.
    // Both the edited bean and the one on the list get the unbound choices.
    TBeanEditFrameOf<TCommunalReportSortingRest>::SaveBean();
    StoreLine(*Bean());
    if (ListBean)
        StoreLine(*ListBean);
}

// Writes what the base class does not know of: the installation, the contractor, the origin and
// the cleaned landfill text. The kind that is not selected is set to null, so a line never keeps
// an own and a contractor's installation at once.
void TCommunalReportSortingRestFrame::StoreLine(TCommunalReportSortingRest &line) const
{
    const int kind = RadioGroupValue(PlantKind);
    line.plant = kind == 0 ? PlantChosenIn(FDepartmentPlant, m_plants) : nullptr;
    line.contrahent_plant = kind == 1 ? PlantChosenIn(FContrahentPlant, m_contrahentPlants) : nullptr;
    line.contrahent = kind == 1 ? m_contrahent : nullptr;
    line.landfill = LandfillText();
    if (m_form2018) {
        // The reverse of the shift in ShowLine: button 0 is stored as 1 and button 1 as 2.
        line.source_type = RadioGroupValue(FSourceType) + 1;
        // What the origin does not show is not kept.
        const auto shown = [](const QWidget *field) { return !field->isHidden(); };
        // The total stands for its fractions too, since ShowOrigin hides the three together. For a
        // mixed origin this clears the selective total and both its fractions, so amounts entered
        // before the origin was switched do not stay in the report.
        if (!shown(FSelectiveMass))
            line.selective_mass = line.selective_big = line.selective_small = 0;
        if (!shown(FMixedMass))
            line.mixed_mass = line.mixed_big = line.mixed_small = 0;
        if (!shown(FAt4))
            line.at4 = 0;
        if (!shown(FNotBioMass))
            line.not_bio_mass = 0;
    }
    line.Modified = true;
}

// ================================================================ a code outside the register

TCommunalReportEvidenceAddFrame::TCommunalReportEvidenceAddFrame(bool bdo) : m_bdo(bdo)
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    // The mass is not bound to the evidence bean, since it belongs to the element that SaveBean
    // fills. Hence the own callback for CheckModified and the reset in ShowLine.
    FMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    FMass->setRange(0, 999999);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    BeginGroup(QStringLiteral("Przejmujący"));
    FReceiverType = NewRadioGroup(FieldsPanel, {QStringLiteral("Kontrahent"), QStringLiteral("Oddział firmy")}, [this] {
        ShowReceiverType();
        CheckModified();
    });
    if (auto *row = qobject_cast<QBoxLayout *>(RadioGroupBox(FReceiverType)->layout()))
        row->setDirection(QBoxLayout::LeftToRight);
    AddFieldRow(QString(), RadioGroupBox(FReceiverType), false);
    // The positions in m_groups match the buttons of FReceiverType: 0 for a contractor, 1 for a
    // department of the company. ShowReceiverType relies on it.
    m_groups[0] = BeginGroup(QStringLiteral("Kontrahent"));
    FContrahentName = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Nazwa"), FContrahentName, false);
    auto *searchRow = new QWidget(FieldsPanel);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    ChooseContrahentBtn =
        NewChooseContrahentButton(searchRow, [this](const TContrahentPtr &contrahent) { TakeContrahent(contrahent); });
    FSearchContrahentReceiver = new TLookupEdit(QStringLiteral("szukaj..."), searchRow);
    FSearchContrahentReceiver->Chosen = [this](const TBeanPtr &bean) {
        TakeContrahent(std::dynamic_pointer_cast<TContrahent>(bean));
    };
    searchLayout->addWidget(ChooseContrahentBtn);
    searchLayout->addWidget(FSearchContrahentReceiver, 1);
    AddFieldRow(QString(), searchRow, false);
    FReceiverContrahentDepartment = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Oddział kontrahenta"), FReceiverContrahentDepartment, false);
    EndGroup();
    m_groups[1] = BeginGroup(QStringLiteral("Oddział firmy"));
    FDepartment = new QComboBox(FieldsPanel);
    // The installations offered depend on the department, so they are listed again whenever it
    // changes.
    connect(FDepartment, &QComboBox::currentIndexChanged, this, [this] {
        ShowDepartmentPlants();
        CheckModified();
    });
    AddFieldRow(QStringLiteral("Oddział firmy"), FDepartment, false);
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    EndGroup();
    EndGroup();
    // Looks at the contractor taken, not at the text in the search box: typing a name without
    // choosing it does not meet the rule.
    AddRule(
        FSearchContrahentReceiver, [this] { return RadioGroupValue(FReceiverType) != 0 || m_contrahent; },
        QStringLiteral("Należy wybrać kontrahenta"));
    // Just the annual variant asks for the contractor's department; otherwise the blank first item
    // is a valid choice.
    if (m_bdo) {
        const auto contrahentPanel = [this] { return RadioGroupValue(FReceiverType) == 0; };
        AddRule(
            FReceiverContrahentDepartment,
            [this, contrahentPanel] { return !contrahentPanel() || ChosenContrahentDep(); },
            QStringLiteral("Należy wybrać oddział kontrahenta"));
        AddRule(
            FReceiverContrahentDepartment,
            [this, contrahentPanel] { return !contrahentPanel() || ChosenContrahentDep()->bdo_synchronized; },
            QStringLiteral("Oddział kontrahenta musi być zsynchronizowany z BDO"));
    }
    // The department is required when the company itself receives the waste, while the
    // installation may stay at the "Brak" item.
    AddRule(
        FDepartment,
        [this] { return RadioGroupValue(FReceiverType) != 1 || PlantChosenIn(FDepartment, m_departments); },
        QStringLiteral("Należy wybrać oddział"));
    AddRule(
        FMass, [this] { return FMass->value() != 0; }, QStringLiteral("Należy podać masę"));
    resize(600, 460);
}

void TCommunalReportEvidenceAddFrame::ShowLine(const TCommunalReportEvidencePtr &evidence)
{
    ShowBean(evidence);
    TitleLabel->setText(evidence->wastecode ? QString(evidence->wastecode->code) : QString());
    // The frame is kept between lines: every new line starts without a mass.
    FMass->setValue(0);
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    // Given anew for each line, so that the search offers the contractors now in the cache.
    FSearchContrahentReceiver->SetBeans(contrahents);
    m_departments.clear();
    for (const TDepartmentPtr &department : CachedList<TDepartment>(clkDepartments))
        if (!department->Deleted)
            m_departments.push_back(department);
    FillReferenceCombo(FDepartment, TFirstItem::None, TBeanList(m_departments.begin(), m_departments.end()), 0);
    // Called directly as well, because a combo signals a change only when its index really
    // changes, and m_plants has to fit the refilled departments in any case.
    ShowDepartmentPlants();
    // The frame is reused, so without this the contractor of the line before would still be held
    // in m_contrahent and could be stored with the new one.
    TakeContrahent(nullptr);
    SetRadioGroupValue(FReceiverType, 0);
    ShowReceiverType();
    CheckModified();
}

// Makes the contractor the receiver and lists its departments that are not deleted; null clears
// both and shows a dash. ShowLine uses that to start afresh.
void TCommunalReportEvidenceAddFrame::TakeContrahent(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent != m_contrahent)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    m_contrahent = contrahent;
    SetLabelText(FContrahentName, contrahent ? QString(contrahent->short_name) : QStringLiteral("-"));
    FContrahentName->setToolTip(contrahent ? contrahent->GetDescription() : QString());
    m_contrahentDeps.clear();
    if (contrahent)
        for (const auto &department : contrahent->departments)
            if (!department->Deleted)
                m_contrahentDeps.push_back(department);
    FillReferenceCombo(FReceiverContrahentDepartment, TFirstItem::None,
                       TBeanList(m_contrahentDeps.begin(), m_contrahentDeps.end()), 0);
    // An empty first item: no department of the contractor.
    FReceiverContrahentDepartment->insertItem(0, QString());
    // Inserting a row above the current one moves the index along with it, so the blank item has
    // to be selected explicitly. ChosenContrahentDep allows for this extra row.
    FReceiverContrahentDepartment->setCurrentIndex(0);
    CheckModified();
}

// Lists the chosen department's installations of kind 0 that are not deleted. Without a department
// m_plants is empty and the combo offers only its "Brak" item.
void TCommunalReportEvidenceAddFrame::ShowDepartmentPlants()
{
    const TDepartmentPtr department = PlantChosenIn(FDepartment, m_departments);
    m_plants.clear();
    if (department)
        for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
            if (!plant->Deleted && plant->kind == 0 && IdOf(plant->department) == department->Id)
                m_plants.push_back(plant);
    FillReferenceCombo(FPlant, TFirstItem::Brak, TBeanList(m_plants.begin(), m_plants.end()), 0);
}

void TCommunalReportEvidenceAddFrame::ShowReceiverType()
{
    const int type = RadioGroupValue(FReceiverType);
    m_groups[0]->setVisible(type == 0);
    m_groups[1]->setVisible(type == 1);
}

// There is no earlier state to compare with, so anything that differs from what ShowLine starts
// with counts as a change: a mass, a contractor or the switch to a company department.
bool TCommunalReportEvidenceAddFrame::HasChanges()
{
    return Bean() && (FMass->value() != 0 || m_contrahent || RadioGroupValue(FReceiverType) == 1);
}

TContrahentDepPtr TCommunalReportEvidenceAddFrame::ChosenContrahentDep() const
{
    // Row 0 is the blank item and gives -1, hence null. With two departments, row 2 is the second
    // one, m_contrahentDeps[1].
    const int position = FReceiverContrahentDepartment->currentIndex() - 1;
    return position >= 0 && position < int(m_contrahentDeps.size()) ? m_contrahentDeps[std::size_t(position)] : nullptr;
}

void TCommunalReportEvidenceAddFrame::SaveBean()
{
    // The base class handles the evidence bean; the receiver and the mass go into its single
    // element, which is put together below.
    TBeanEditFrameOf<TCommunalReportEvidence>::SaveBean();
    // The annual report's line came with its one item.
    auto line = m_bdo && ListBean && ListBean->elements.size() == 1
                    ? ListBean->elements.front()
                    : std::make_shared<TCommunalReportEvidenceElement>();
    // Fills the fields of the selected receiver type only, so a contractor left over from before a
    // switch to the company's department is not written.
    if (RadioGroupValue(FReceiverType) == 0) {
        line->contrahent = m_contrahent;
        line->contrahent_dep = ChosenContrahentDep();
        if (m_bdo) {
            // The annual variant also links the matching BDO company and department, found by the
            // ids of the chosen contractor and its department. Where one of them is missing a null
            // QString is passed, so nothing null is dereferenced.
            TBdoCompanyBF &mirrors = *ServiceInstance<TBdoCompanyBF>();
            line->bdo_company = mirrors.FindBdoCompanyByBdoId(m_contrahent ? m_contrahent->bdo_id : QString());
            line->bdo_department =
                mirrors.FindBdoDepartmentByEupId(line->contrahent_dep ? line->contrahent_dep->bdo_id : QString());
        }
    } else {
        line->department = PlantChosenIn(FDepartment, m_departments);
        // Takes the same first-item mode the combo was filled with in ShowDepartmentPlants; the
        // result is an index into m_plants, and without a valid one the line gets no installation.
        const int position = ReferenceComboPosition(FPlant, TFirstItem::Brak);
        line->plant = position >= 0 && position < int(m_plants.size()) ? m_plants[std::size_t(position)] : nullptr;
    }
    line->mass = FMass->value();
    if (m_bdo)
        line->evidence_kind = 6;
    else
        line->max_mass = line->mass;
    // The element points back to its evidence, and the evidence then holds this element alone. A
    // second save in the annual variant therefore finds exactly one item and updates it instead of
    // making another.
    line->evidence = ListBean;
    if (ListBean)
        ListBean->elements = {line};
}
