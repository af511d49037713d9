/*
 * Pairs one sludge test with one soil test and shows the sludge dose they permit on a parcel, then
 * checks a chosen mass against it. The caller sets Soil, Mass and DosePurpose first, because
 * ShowBean derives the limits and the selected tests from them. Choosing a test goes through
 * Recalculate, which refills Dose and the labels, while MassChanged derives DryMass from the mass
 * and the sludge test. ConfirmSave compares DryMass with what Dose leaves for the parcel, and
 * SaveBean puts the mass and both tests where the caller reads them.
 */
#include "KekosDoseUnit.h"

#include "BeansCompanies.h"
#include "BeansPlain.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLocale>
#include <QPushButton>

namespace {

// The index of a metal here is its index in the arrays of SludgeProbeMetals, SoilProbeMetals, the
// limits and Dose. Reordering one of them alone would put numbers beside the wrong name.
const char *const kDoseMetalNames[] = {"Kadm", "Miedź", "Nikiel", "Ołów", "Cynk", "Rtęć", "Chrom"};

// Fixed decimals in Polish notation: 1.5 with four decimals reads "1,5000". The locale is built at
// the first call and kept for later ones.
QString DoseNumber(double value, int decimals)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    return polish.toString(value, 'f', decimals);
}

// An exceeded value is bold and red.
void ShowDoseValue(QLabel *label, double value, bool exceeded)
{
    // The colour comes from `exceeded` and not from the rounded text, so a value slightly over its
    // limit can look equal to it at two decimals and still be red.
    SetLabelText(label, DoseNumber(value, 2));
    // The empty style is set as well, since the labels are reused: without it a label once red
    // would stay red after a better test is chosen.
    label->setStyleSheet(exceeded ? QStringLiteral("color: red; font-weight: bold;") : QString());
}

// The numbering 0 to 5 is the one returned by TKekosElementManageFrame::DosePurpose, not the order
// of the purpose buttons in that editor. A number outside it, such as -1 for no purpose, gives an
// empty text.
QString DosePurposeText(int purpose)
{
    static const char *const texts[] = {"uprawa płodów, prod. pasz", "rekultywacja terenów na cele rolne",
                                        "dostosowanie gruntów",      "produkcja kompostu",
                                        "uprawa innych roślin",      "rekultywacja terenów na cele nierolne"};
    return purpose >= 0 && purpose <= 5 ? QString::fromUtf8(texts[purpose]) : QString();
}

// The braces fill the array by position, so the order of the fields has to follow kDoseMetalNames:
// cadmium at 0, chrome at 6.
TSludgeMetals SludgeProbeMetals(const TKekosComposition &p)
{
    return {p.cadmium, p.copper, p.nickel, p.lead, p.zinc, p.mercury, p.chrome};
}

// Same order as for the sludge, which lets Recalculate treat both tests in one loop over the
// metals.
TSludgeMetals SoilProbeMetals(const TSoilProbe &p)
{
    return {p.cadmium, p.copper, p.nickel, p.lead, p.zinc, p.mercury, p.chrome};
}

} // namespace

// Builds three columns: parcel, doses and mass first, then the sludge test, then the soil test
// with the contents after the dose. The labels stay empty until ShowBean fills them.
TKekosElementDoseFrame::TKekosElementDoseFrame()
{
    resize(980, 640);
    CaptionLabel->setText(QStringLiteral("Obliczanie dawki komunalnego osadu ściekowego"));
    // Callbacks that load nothing, store nothing and report no difference. The fields are
    // therefore not bound to the bean; ShowBean, HasChanges and SaveBean do that work themselves.
    const auto none = [](const TBean &) {};
    const auto keep = [](TBean &) {};
    const auto same = [](const TBean &) { return false; };
    const auto addLabel = [&](const QString &caption) {
        QLabel *label = NewValueLabel(FieldsPanel);
        AddCustomField(caption, label, false, none, keep, same);
        return label;
    };

    BeginColumns();
    BeginGroup(QStringLiteral("Dane działki"));
    FContrahent = addLabel(QStringLiteral("Właściciel"));
    FSoilNr = addLabel(QStringLiteral("Działka"));
    FSoilArea = addLabel(QStringLiteral("Powierzchnia [ha]"));
    FDensity = addLabel(QStringLiteral("Masa 1 ha suchej gleby [Mg]"));
    FSoilTypeL = addLabel(QStringLiteral("Rodzaj gleby"));
    FPurposeL = addLabel(QStringLiteral("Cel stosowania"));
    FPurposeL->setWordWrap(true);
    EndGroup();
    BeginGroup(QStringLiteral("Dopuszczalna dawka"));
    AddCustomField(QString(),
                   NewDoseTable({QStringLiteral("Roczna:"), QStringLiteral("Na 2 lata:"), QStringLiteral("Na 3 lata:")},
                                FYearL, FSoilL, true),
                   false, none, keep, same);
    EndGroup();
    BeginGroup(QStringLiteral("Historia stosowania"));
    AddCustomField(QString(),
                   NewDoseTable({QStringLiteral("1 rok"), QStringLiteral("2 lata"), QStringLiteral("3 lata")}, FUsageL,
                                FUsageSoilL, false),
                   false, none, keep, same);
    EndGroup();
    BeginGroup(QStringLiteral("Zastosuj"));
    FMass = NewNumberEdit(FieldsPanel, 4, [this] { MassChanged(); });
    FMass->setRange(0, 1e9);
    AddCustomField(QStringLiteral("Masa \nosadu [Mg]"), FMass, false, none, keep, same);
    FDryMassL = addLabel(QStringLiteral("Sucha masa [Mg]"));
    EndGroup();

    NextColumn();
    BeginGroup(QStringLiteral("Badanie osadu ściekowego"));
    FKekosProbe = new QComboBox(FieldsPanel);
    // The signal `activated` comes from a choice by the user and not from setCurrentIndex, so
    // ShowBean can preselect a test without starting a calculation halfway through its filling.
    connect(FKekosProbe, &QComboBox::activated, this, [this](int index) { ChooseSludgeProbe(index); });
    AddCustomField(QStringLiteral("Badanie"), AsWidget(FKekosProbe), false, none, keep, same);
    FDryMass = addLabel(QStringLiteral("Zawartość s.m. :"));
    FSalmonella = addLabel(QStringLiteral("Salmonella"));
    FParasites = addLabel(QStringLiteral("Pasożyty"));
    // The metal tables span their group: beside the captions' column the
    // two numbers of a metal and their captions had no room.
    FieldsLayout->addRow(NewMetalBox(0, QStringLiteral("Metale\n[mg/kg s.m.]"), QStringLiteral("Osad")));
    EndGroup();

    NextColumn();
    BeginGroup(QStringLiteral("Badanie gleby"));
    FSoilProbe = new QComboBox(FieldsPanel);
    connect(FSoilProbe, &QComboBox::activated, this, [this](int index) { ChooseSoilProbe(index); });
    AddCustomField(QStringLiteral("Badanie"), AsWidget(FSoilProbe), false, none, keep, same);
    FDate = addLabel(QStringLiteral("Data"));
    FPh = addLabel(QStringLiteral("pH (min. 5,6)"));
    // The first argument is the left column of a pair in MetalLabels: 2 takes columns 2 and 3 for
    // the soil, 4 in the next call takes 4 and 5 for the state after the dose.
    FieldsLayout->addRow(NewMetalBox(2, QStringLiteral("Metale\n[mg/kg s.m.]"), QStringLiteral("Gleba")));
    FieldsLayout->addRow(NewMetalBox(4, QString(), QStringLiteral("Po zas. maks.\ndawki")));
    EndGroup();
    EndGroup();

    PrintBtn = new QPushButton(QStringLiteral("Drukuj informację..."), this);
    AddBottomButton(PrintBtn);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
}

// Keeps the style number beside applying it. HasChanges passes 1 while something differs from the
// entry and 2 when nothing does.
void TKekosElementDoseFrame::SetPrintBtnStyle(int style)
{
    PrintBtnStyle = style;
    SetEditButtonStyle(PrintBtn, style);
}

void TKekosElementDoseFrame::PrintBtnClick()
{
    const auto entry = Bean();
    if (!entry)
        return;
    // ShowBean puts an empty test in place of a missing one, so the pointer can be followed here
    // and Id 0 means that nothing was chosen.
    if (SludgeProbe->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać badanie osadu ściekowego"));
        return;
    }
    if (SoilProbe->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać badanie gleby"));
        return;
    }
    // The sheet prints the dose as shown: no second calculation.
    auto report = std::make_shared<TDoseReport>();
    report->DoseDate = entry->date;
    report->SoilProbeId = SoilProbe->Id;
    report->KekosProbeId = SludgeProbe->Id;
    report->SoilId = Soil ? Soil->Id : 0;
    report->Purpose = DosePurpose;
    report->ContentAfterDose = Dose.after;
    // The limits are looked up with the same group and soil type as in Recalculate, so the sheet
    // and the screen show the same ones.
    report->SoilLimits = SoilMetalLimits(m_limits.group, Soil ? Soil->soil_type : 0);
    report->SludgeLimits = SludgeMetalLimits(m_limits.group);
    report->MaxDose = Dose.d;
    report->DryDoses = Dose.perHectare;
    report->WetDoses = Dose.wet;
    TKekosElementDoseReportParameter parameter;
    parameter.DoseReport = report;
    PrintBtn->setEnabled(false);
    // A shared_ptr made with a deleter runs it even for a null pointer. The button is thus enabled
    // again when the method is left, also by an exception from the report, and stays disabled in
    // between.
    const std::shared_ptr<void> enableAgain(nullptr, [this](void *) { PrintBtn->setEnabled(true); });
    RunKekosDoseReport(parameter);
}

// Builds a header row and three rows of two value labels, one per hectare and one for the whole
// parcel. `rows` must hold at least three captions. The box owns the labels; the two arrays keep
// plain pointers through which Recalculate and ShowBean write the numbers.
QWidget *TKekosElementDoseFrame::NewDoseTable(const QStringList &rows, std::array<QLabel *, 3> &perHectare,
                                              std::array<QLabel *, 3> &perParcel, bool bold)
{
    auto *box = new QWidget(FieldsPanel);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("[Mg sm/ha]"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("[Mg sm na działkę]"), box), 0, 2);
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(rows[k], box), k + 1, 0);
        perHectare[k] = NewValueLabel(box);
        perParcel[k] = NewValueLabel(box);
        for (QLabel *label : {perHectare[k], perParcel[k]}) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont font = label->font();
            font.setBold(bold);
            label->setFont(font);
        }
        grid->addWidget(perHectare[k], k + 1, 1);
        grid->addWidget(perParcel[k], k + 1, 2);
    }
    return box;
}

// Fills two neighbouring columns of MetalLabels and MetalHeaders, the value at `valueColumn` and
// its limit at the next. With six columns the largest start is 4; a greater one would write past
// the arrays.
QWidget *TKekosElementDoseFrame::NewMetalBox(int valueColumn, const QString &corner, const QString &valueCaption)
{
    auto *box = new QWidget(FieldsPanel);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    // The captions keep the width their text needs in the font they are
    // painted with (a width fixed here would hold the font of the moment);
    // the long one goes on two lines.
    for (int c = 0; c < 2; ++c) {
        auto *header = new QLabel(c == 0 ? valueCaption : QStringLiteral("Limit"), box);
        header->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        grid->addWidget(header, 0, c + 1);
        MetalHeaders[valueColumn + c] = header;
    }
    if (!corner.isEmpty()) {
        auto *title = new QLabel(corner, box);
        title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        grid->addWidget(title, 0, 0);
    }
    // The numbers stand at the right, the names take what is left.
    grid->setColumnStretch(0, 1);
    // Row 0 holds the captions, so metal m stands in grid row m + 1: cadmium in row 1, chrome in
    // row 7.
    for (int m = 0; m < 7; ++m) {
        grid->addWidget(new QLabel(QString::fromUtf8(kDoseMetalNames[m]), box), m + 1, 0);
        for (int c = 0; c < 2; ++c) {
            QLabel *label = NewValueLabel(box);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, m + 1, c + 1);
            MetalLabels[valueColumn + c][m] = label;
        }
    }
    return box;
}

// Expects Soil, Mass and DosePurpose to be set already. The order inside matters: limits, then
// tests, then the combo boxes, and the calculation last, because it reads all of them.
void TKekosElementDoseFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKekosElement>(bean);
    SludgePurposeLimits(DosePurpose, m_limits);
    // An empty test replaces a missing one, which spares the other methods a null check; its Id of
    // 0 marks it as not chosen.
    SludgeProbe = entry->kekos_probe ? entry->kekos_probe : std::make_shared<TKekosProbe>();
    SoilProbe = entry->soil_probe ? entry->soil_probe : std::make_shared<TSoilProbe>();

    FKekosProbe->clear();
    if (entry->kekos)
        for (const auto &probe : entry->kekos->probes)
            FKekosProbe->addItem(probe->number.text());
    FSoilProbe->clear();
    if (Soil)
        for (const auto &probe : Soil->probes)
            FSoilProbe->addItem(probe->number.text());
    // A combo box selects its first item by itself when items are added to an empty one. Going
    // back to -1 keeps a test from looking chosen when the entry names none.
    FKekosProbe->setCurrentIndex(-1);
    FSoilProbe->setCurrentIndex(-1);
    if (entry->kekos) {
        const auto &probes = entry->kekos->probes;
        for (int i = 0; i < int(probes.size()); ++i)
            if (probes[i] == SludgeProbe)
                FKekosProbe->setCurrentIndex(i);
    }
    // The soil test is found by Id, so a different object of the same test still matches. An empty
    // test with Id 0 selects nothing.
    if (Soil)
        for (int i = 0; i < int(Soil->probes.size()); ++i)
            if (SoilProbe->Id != 0 && Soil->probes[i]->Id == SoilProbe->Id)
                FSoilProbe->setCurrentIndex(i);

    static const char *const soilTypes[] = {"lekka", "średnia", "ciężka"};
    const int soilType = Soil ? Soil->soil_type : 0;
    SetLabelText(FContrahent, Soil && Soil->contrahent ? Soil->contrahent->short_name.text() : QString());
    SetLabelText(FSoilNr, Soil ? Soil->soil_number.text() : QString());
    SetLabelText(FSoilArea, DoseNumber(Soil ? Soil->area : 0, 2));
    SetLabelText(FDensity, DoseNumber(Soil ? Soil->density : 0, 2));
    SetLabelText(FSoilTypeL, soilType >= 0 && soilType <= 2 ? QString::fromUtf8(soilTypes[soilType]) : QString());
    SetLabelText(FPurposeL, DosePurposeText(DosePurpose));
    SetFieldVisible(FPh, m_limits.needsPh);

    const TSoilUsageList noUsages;
    const TSludgeUsageHistory history =
        SludgeUsageHistory(Soil ? Soil->usages : noUsages, entry->date, Soil ? Soil->area : 0, entry->Id);
    for (int k = 0; k < 3; ++k) {
        SetLabelText(FUsageL[k], DoseNumber(history.perHectare[k], 4));
        SetLabelText(FUsageSoilL[k], DoseNumber(history.perParcel[k], 4));
    }
    TBeanEditFrameOf<TKekosElement>::ShowBean(bean);
    {
        // Setting the value would call MassChanged too early, before Recalculate has run. The
        // signal is held back and MassChanged is called below instead, once the dose is known.
        const QSignalBlocker blocker(FMass);
        FMass->setValue(Mass);
    }
    Recalculate();
    MassChanged();
    PrintBtn->setEnabled(true);
    SetPrintBtnStyle(1);
}

// The position in the box equals the position in the card's list, as ShowBean added the tests in
// that order. The dry mass depends on the dry matter of the test, so MassChanged has to follow.
void TKekosElementDoseFrame::ChooseSludgeProbe(int index)
{
    const auto entry = Bean();
    if (index < 0 || !entry || !entry->kekos || index >= int(entry->kekos->probes.size()))
        return;
    SludgeProbe = entry->kekos->probes[index];
    Recalculate();
    MassChanged();
}

// The dry mass does not depend on the soil, so a new calculation and the check for changes are
// enough here.
void TKekosElementDoseFrame::ChooseSoilProbe(int index)
{
    if (index < 0 || !Soil || index >= int(Soil->probes.size()))
        return;
    SoilProbe = Soil->probes[index];
    Recalculate();
    CheckModified();
}

void TKekosElementDoseFrame::MassChanged()
{
    const double mass = std::max(FMass->value(), 0.0);
    // The dry matter of the test is a percentage: 12.5 Mg of sludge at 20 % gives 12.5 * 20 / 100
    // = 2.5 Mg.
    DryMass = mass * SludgeProbe->dry_mass / 100;
    SetLabelText(FDryMassL, DoseNumber(DryMass, 4));
    CheckModified();
}

// Gathers the parcel and both tests into one input, has the dose computed and repaints the labels
// that depend on it. A missing parcel counts as zero area and density.
void TKekosElementDoseFrame::Recalculate()
{
    TSludgeDoseInput input;
    input.limits = m_limits;
    input.soilType = Soil ? Soil->soil_type : 0;
    input.area = Soil ? Soil->area : 0;
    input.density = Soil ? Soil->density : 0;
    input.hasSludgeProbe = SludgeProbe->Id > 0;
    input.sludge = SludgeProbeMetals(*SludgeProbe);
    input.salmonella = SludgeProbe->salmonella;
    input.parasites = SludgeProbe->parasites;
    input.dryMatter = SludgeProbe->dry_mass;
    input.hasSoilProbe = SoilProbe->Id > 0;
    input.soil = SoilProbeMetals(*SoilProbe);
    input.soilPh = SoilProbe->ph;
    Dose = ComputeSludgeDose(input);

    const TSludgeMetals sludgeLimits = SludgeMetalLimits(m_limits.group);
    const TSludgeMetals soilLimits = SoilMetalLimits(m_limits.group, input.soilType);
    // The flags for the red values come from the computed Dose, so this loop has to run before
    // Dose may be emptied further down. Limits are passed with false and stay plain.
    for (int m = 0; m < 7; ++m) {
        ShowDoseValue(MetalLabels[0][m], input.sludge[m], Dose.sludgeMetalOver[m]);
        ShowDoseValue(MetalLabels[1][m], sludgeLimits[m], false);
        ShowDoseValue(MetalLabels[2][m], input.soil[m], Dose.soilMetalOver[m]);
        ShowDoseValue(MetalLabels[3][m], soilLimits[m], false);
        ShowDoseValue(MetalLabels[4][m], Dose.after[m], false);
        ShowDoseValue(MetalLabels[5][m], soilLimits[m], false);
    }
    SetLabelText(FDryMass, DoseNumber(SludgeProbe->dry_mass, 2) + QStringLiteral("%"));
    // A non-zero value means that salmonella was not isolated, zero that it was. A dash stands for
    // no chosen test.
    SetLabelText(FSalmonella, SludgeProbe->Id == 0           ? QStringLiteral("-")
                              : SludgeProbe->salmonella != 0 ? QStringLiteral("nie wyizolowano")
                                                             : QStringLiteral("wyizolowano"));
    FSalmonella->setStyleSheet(Dose.salmonellaOver ? QStringLiteral("color: red; font-weight: bold;") : QString());
    SetLabelText(FParasites, QString::number(SludgeProbe->parasites));
    FParasites->setStyleSheet(Dose.parasitesOver ? QStringLiteral("color: red; font-weight: bold;") : QString());
    SetLabelText(FDate, SoilProbe->Id <= 0 ? QStringLiteral("-")
                                           : SoilProbe->date.date().toString(QStringLiteral("yyyy-MM-dd")));
    ShowDoseValue(FPh, SoilProbe->ph, Dose.phUnder);
    const double area = Soil ? Soil->area : 0;
    // Without both tests there is nothing to compute a dose from.
    const bool tested = SludgeProbe->Id > 0 && SoilProbe->Id > 0;
    // Emptying Dose, and not just the labels, keeps the numbers of an earlier pair of tests from
    // reaching ConfirmSave.
    if (!tested)
        Dose = TSludgeDose{};
    for (int k = 0; k < 3; ++k) {
        SetLabelText(FYearL[k], tested ? DoseNumber(Dose.perHectare[k], 4) : QStringLiteral("-"));
        // The dose for the parcel is the one per hectare times its area: 3 Mg/ha on 2.5 ha makes
        // 7.5 Mg.
        SetLabelText(FSoilL[k], tested ? DoseNumber(Dose.perHectare[k] * area, 4) : QStringLiteral("-"));
    }
}

// Returning false refuses the save after a message. Both tests must be chosen first, since without
// them Dose is empty and there is nothing to compare the mass with.
bool TKekosElementDoseFrame::ConfirmSave()
{
    if (SludgeProbe->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać badanie osadu ściekowego"));
        return false;
    }
    if (SoilProbe->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać badanie gleby"));
        return false;
    }
    // The parcel takes at most the largest dose over its area, less what it
    // has taken within the years of the limit.
    const TSoilUsageList noUsages;
    const auto entry = Bean();
    const TSludgeDoseLeft left =
        SludgeDoseLeft(Dose, m_limits, Soil ? Soil->usages : noUsages, entry ? entry->date : QDateTime(),
                       SoilProbe->date, Soil ? Soil->area : 0, entry ? entry->Id : 0);
    // DryMass comes from a multiplication and a division, so the last bits may lie over a limit
    // that it equals on paper. The small margin lets such a mass pass.
    if (DryMass > left.left + 1e-9) {
        if (left.allowed > 0 && left.earlier > 0)
            MainServices().ShowInfo(
                QStringLiteral("Sucha masa osadu (%1 Mg) przekracza dawkę, którą działka może jeszcze przyjąć "
                               "(%2 Mg s.m.): z dopuszczalnych %3 Mg s.m. zastosowano już %4 Mg s.m.")
                    .arg(DoseNumber(DryMass, 4), DoseNumber(left.left, 4), DoseNumber(left.allowed, 4),
                         DoseNumber(left.earlier, 4)));
        else
            MainServices().ShowInfo(QStringLiteral("Sucha masa osadu (%1 Mg) przekracza dopuszczalną dawkę dla "
                                                   "działki (%2 Mg s.m.)")
                                        .arg(DoseNumber(DryMass, 4), DoseNumber(left.left, 4)));
        return false;
    }
    return true;
}

// Tests are compared by Id, and an empty test equals a missing one in the entry. The call also
// repaints the print button, so it has an effect beyond its answer.
bool TKekosElementDoseFrame::HasChanges()
{
    const auto entry = Bean();
    if (!entry)
        return false;
    const auto sameProbe = [](const TBeanPtr &chosen, const TBeanPtr &held) {
        return held ? chosen->Id == held->Id : chosen->Id == 0;
    };
    const bool changed = !sameProbe(SludgeProbe, entry->kekos_probe) || !sameProbe(SoilProbe, entry->soil_probe) ||
                         FMass->value() != Mass;
    SetPrintBtnStyle(changed ? 1 : 2);
    return changed;
}

void TKekosElementDoseFrame::SaveBean()
{
    // The caller reads Mass and DryMass from the frame after the save; the entry itself receives
    // the two tests and no mass here.
    Mass = FMass->value();
    // DryMass follows every change of the mass or of the sludge test.
    // The entry of the applied-sludge editor, not the copy shown here.
    for (const auto &held : {Bean(), ListBean})
        if (held) {
            held->kekos_probe = SludgeProbe;
            held->soil_probe = SoilProbe;
        }
    Saved = true;
}
