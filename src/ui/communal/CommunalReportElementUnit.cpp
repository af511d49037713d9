/*
 * Edits one management line of a communal report, for both the 2016 and the 2018 form, on a line
 * held in memory. The constructor builds every control and rule once, and ShowLine must then run
 * for each line to fill the lists, ranges and values that depend on the report and the waste code.
 * ShowVisibility works out from the way of handing over, the processing type and the marks which
 * controls apply. That hidden state is shared data: the rules, HasChanges and StoreLine read it to
 * tell whether a value counts. SaveBean finally writes the controls back into the line.
 */
#include "CommunalReportElementUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalReportBFUnit.h"
#include "ContextServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "LookupEditUnit.h"
#include "ProgramUtils.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

// Bounds both the memo while typing and the text cut in StoreLine, so the two stay in step.
constexpr int kPlantInfoLength = 200;
// Compared with the Id of the waste code, not with its text. ShowVisibility offers the extra
// choice about 20 03 01 for this Id alone, and only on the 2018 form.
constexpr int kMixedWasteId = 4049; // 20 03 01

// The R methods of the code's entries of the decree types, each once.
TRecyclingMethodList MethodsOf(const TDecreeList &entries, std::initializer_list<int> types)
{
    // Entries without a recycling method are skipped, and a method that several entries share is
    // taken at its first occurrence, judged by Id.
    TRecyclingMethodList methods;
    for (const auto &entry : entries)
        if (entry->recycling_method && std::find(types.begin(), types.end(), entry->decree_type) != types.end() &&
            IndexOfBeanId(methods, entry->recycling_method->Id) < 0)
            methods.push_back(entry->recycling_method);
    // The order is that of plain text, not of numbers, so a symbol "R12" comes before "R3".
    std::sort(methods.begin(), methods.end(),
              [](const auto &a, const auto &b) { return QString(a->symbol) < QString(b->symbol); });
    return methods;
}

// Selects a method in a combo by its Id, so an equal method held in another object is found too.
// The list must be the one the combo was filled from, because the position found there is turned
// into a combo index. A null method leaves nothing chosen.
template <typename M> void ChooseMethod(QComboBox *combo, const std::vector<std::shared_ptr<M>> &list, const M *method)
{
    combo->setCurrentIndex(method ? ComboIndexOfListPosition(combo, int(IndexOfBeanId(list, method->Id))) : -1);
}

// The bean of the chosen item of a combo filled by FillReferenceCombo without a first item.
template <typename T>
std::shared_ptr<T> ContrahentPlantChosen(const QComboBox *combo, const std::vector<std::shared_ptr<T>> &list)
{
    // The position counts in the list that filled the combo, so list and combo have to be refilled
    // together. With nothing chosen, or a position outside the list, the answer is nullptr, which
    // the rules treat as a missing choice.
    const int position = ReferenceComboPosition(combo, TFirstItem::None);
    return position >= 0 && position < int(list.size()) ? list[std::size_t(position)] : nullptr;
}

} // namespace

TCommunalReportElementFrame::TCommunalReportElementFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Informacja o gospodarowaniu"));
    AddLabelField(QStringLiteral("Kod odpadu:"), [](const TCommunalReportElement &line) {
        return line.wastecode ? QString(line.wastecode->code) : QString();
    });
    // A line with a contractor shows that contractor. A line with only a department belongs to the
    // user's own company, so the current company's name stands here. With neither, the label stays
    // empty.
    AddLabelField(QStringLiteral("Kontrahent:"), [](const TCommunalReportElement &line) {
        if (line.contrahent)
            return QString(line.contrahent->short_name);
        const TCompanyPtr &company = WorkingContext().CurrentCompany;
        return line.department && company ? QString(company->shortname) : QString();
    });
    AddLabelField(QStringLiteral("Oddział:"), [](const TCommunalReportElement &line) {
        if (line.contrahent)
            return line.contrahent_dep ? QString(line.contrahent_dep->name) : QString();
        return line.department ? QString(line.department->name) : QString();
    });
    // Two rows share this caption: the label is for a line with a department, the combo below for
    // a line with a contractor. ShowVisibility shows them only while the way is processing in an
    // installation.
    FPlantL = AddLabelField(QStringLiteral("Instalacja"), [](const TCommunalReportElement &line) {
        return line.plant ? line.plant->GetDisplayName() : QString();
    });
    FContrahentPlant = new QComboBox(FieldsPanel);
    connect(FContrahentPlant, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Instalacja"), FContrahentPlant, false);
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TCommunalReportElement::mass, 4);
    // The item order is the stored value: manage_type 0 to 3 is used directly as the index here,
    // in the options of ShowLine and in ShowVisibility. Reordering the texts would change the
    // meaning of stored lines.
    FManageType = new QComboBox(FieldsPanel);
    FManageType->addItems({QStringLiteral("zbierającemu"), QStringLiteral("do przetwarzania w instalacji"),
                           QStringLiteral("do przetwarzania poza instalacją"), QStringLiteral("osobie fizycznej")});
    AddFieldRow(QStringLiteral("Przekazane"), FManageType, false);
    // The callback is empty on purpose here: the four flag boxes get their real handler near the
    // end of the constructor, when the controls that ShowVisibility touches have been created.
    FHasProcessingInfo = NewFlagEdit(FieldsPanel, [] {});
    AddFieldRow(QStringLiteral("Znany ostateczny recykler"), FHasProcessingInfo, false);
    FPlantInfo = NewMemoEdit(FieldsPanel, kPlantInfoLength, [this] { CheckModified(); });
    FPlantInfo->setMaximumHeight(70);
    AddFieldRow(QStringLiteral("Nazwa i adres instalacji"), FPlantInfo, false);
    m_recyclerGroup = BeginGroup(QStringLiteral("Kontrahent"));
    auto *recyclerRow = new QWidget(FieldsPanel);
    auto *recyclerLayout = new QHBoxLayout(recyclerRow);
    recyclerLayout->setContentsMargins(0, 0, 0, 0);
    FProcessorL = NewValueLabel(recyclerRow);
    ChooseProcessorBtn = new QPushButton(QStringLiteral("Wybierz..."), recyclerRow);
    // A null answer from the chooser leaves the recycler as it was. The search box below passes
    // its result on unconditionally, so a bean that is not a contractor clears the recycler.
    connect(ChooseProcessorBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    TakeProcessor(chosen);
            });
        });
    });
    FSearchContrahent = new TLookupEdit(QStringLiteral("szukaj..."), recyclerRow);
    FSearchContrahent->Chosen = [this](const TBeanPtr &bean) {
        TakeProcessor(std::dynamic_pointer_cast<TContrahent>(bean));
    };
    recyclerLayout->addWidget(FProcessorL, 1);
    recyclerLayout->addWidget(ChooseProcessorBtn);
    recyclerLayout->addWidget(FSearchContrahent, 1);
    AddFieldRow(QStringLiteral("Recykler"), recyclerRow, false);
    FProcessorPlant = new QComboBox(FieldsPanel);
    connect(FProcessorPlant, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Instalacja"), FProcessorPlant, false);
    EndGroup();
    // Visibility is settled before the check for changes, because HasChanges ignores some controls
    // while they are hidden. The other handlers that call both keep the same order.
    FProcessingType = NewRadioGroup(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")},
                                    [this] { ShowVisibility(), CheckModified(); });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioGroupBox(FProcessingType), false);
    FRecyclingMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecyclingMethod, false);
    FDisposalMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposalMethod, false);
    FROutMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FROutMethod, false);
    FRFizMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRFizMethod, false);
    for (QComboBox *combo : {FRecyclingMethod, FDisposalMethod, FROutMethod, FRFizMethod})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    FBioEx = NewFlagEdit(FieldsPanel, [] {});
    AddFieldRow(QString(), FBioEx, false);
    FPackageEx = NewFlagEdit(FieldsPanel, [] {});
    AddFieldRow(QString(), FPackageEx, false);
    FConstructionEx = NewFlagEdit(FieldsPanel, [] {});
    AddFieldRow(QString(), FConstructionEx, false);
    FManageMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    // The caption is empty because ShowVisibility sets it according to the marks and the form. A
    // hidden box stores 0 and does not count as a change. Both sides are rounded to four places
    // before comparing, so a held 1.23456 shown as 1.2346 is not taken for an edit.
    m_manageMassLabel = AddCustomField(
        QString(), FManageMass, false,
        [this](const TBean &bean) { SetNumberEditValue(FManageMass, Of(bean).manage_mass); },
        [this](TBean &bean) { Of(bean).manage_mass = FManageMass->isHidden() ? 0 : NumberEditValue(FManageMass); },
        [this](const TBean &bean) {
            return !FManageMass->isHidden() &&
                   RoundHalfEven(4, NumberEditValue(FManageMass)) != RoundHalfEven(4, Of(bean).manage_mass);
        });
    FOtherMass = NewNumberEdit(FieldsPanel, 4, [this] { CheckModified(); });
    // This range is fixed, unlike those of FMass and FManageMass, which ShowLine sets anew for
    // each line.
    FOtherMass->setRange(0, 1000000);
    AddCustomField(
        QStringLiteral("Masa - inny odzysk [Mg]"), FOtherMass, false,
        [this](const TBean &bean) { SetNumberEditValue(FOtherMass, Of(bean).other_mass); },
        [this](TBean &bean) { Of(bean).other_mass = FOtherMass->isHidden() ? 0 : NumberEditValue(FOtherMass); },
        [this](const TBean &bean) {
            return !FOtherMass->isHidden() &&
                   RoundHalfEven(4, NumberEditValue(FOtherMass)) != RoundHalfEven(4, Of(bean).other_mass);
        });
    FProcessingInfo = new QComboBox(FieldsPanel);
    // "Brak informacji" (0) is never offered: no item chosen stands for it.
    FProcessingInfo->addItems({QStringLiteral("Składowanie"), QStringLiteral("Termiczne przekształcanie"),
                               QStringLiteral("Przetwarzanie MBP"), QStringLiteral("Sortowanie"),
                               QStringLiteral("Inne procesy przetwarzania")});
    connect(FProcessingInfo, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // The stored value is the item index plus one: a stored 3 selects index 2, "Przetwarzanie
    // MBP". A stored 0 gives index -1, no choice, and a hidden combo stores 0 again.
    AddCustomField(
        QStringLiteral("Informacja o przetwarzaniu 20 03 01"), FProcessingInfo, false,
        [this](const TBean &bean) { FProcessingInfo->setCurrentIndex(Of(bean).processing_info - 1); },
        [this](TBean &bean) {
            Of(bean).processing_info = FProcessingInfo->isHidden() ? 0 : FProcessingInfo->currentIndex() + 1;
        },
        [this](const TBean &bean) {
            return !FProcessingInfo->isHidden() && FProcessingInfo->currentIndex() + 1 != Of(bean).processing_info;
        });
    FStoredPeriod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Termin odbioru: rok"), FStoredPeriod, false);
    FStoredSemester = new QComboBox(FieldsPanel);
    FStoredSemester->addItems({QStringLiteral("I półrocze"), QStringLiteral("II półrocze")});
    AddFieldRow(QStringLiteral("Półrocze"), FStoredSemester, false);
    connect(FStoredPeriod, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // The years on offer depend on the half-year chosen, so they are refilled first.
    // FillStoredYears blocks the signals of the year combo, which is why the check for changes has
    // to be called here.
    connect(FStoredSemester, &QComboBox::currentIndexChanged, this, [this] {
        FillStoredYears();
        CheckModified();
    });
    connect(FManageType, &QComboBox::currentIndexChanged, this, [this] {
        ShowVisibility();
        CheckModified();
    });
    for (QCheckBox *box : {FHasProcessingInfo, FBioEx, FPackageEx, FConstructionEx})
        BindFlagEdit(box, [this] {
            ShowVisibility();
            CheckModified();
        });

    // isHidden tells whether the control itself was hidden, while isVisible would also be false
    // when a parent is not on the screen. The rules therefore give the same answer before the
    // frame is shown.
    const auto visible = [](const QWidget *control) { return !control->isHidden(); };
    // A way the line no longer allows (a stored line of the 2018 form).
    AddRule(
        FManageType,
        [this] {
            const auto *model = qobject_cast<const QStandardItemModel *>(FManageType->model());
            const int chosen = FManageType->currentIndex();
            return !m_form2018 || (chosen >= 0 && model->item(chosen)->isEnabled());
        },
        QStringLiteral("Należy wybrać jedną z aktywnych opcji dla pola \"Przekazane\""));
    // A hidden recycled mass counts as 0 and cannot fail the rule. When it is shown, 5 Mg managed
    // with 6 Mg recycled is refused, and 5 with 5 passes.
    AddRule(
        FMass, [this] { return FMass->value() >= (FManageMass->isHidden() ? 0.0 : FManageMass->value()); },
        QStringLiteral("Masa recyklingu nie może być większa od masy gospodarowanych odpadów"));
    AddRule(
        FMass, [this] { return FMass->value() != 0; }, QStringLiteral("Masa nie może być równa zero"));
    // One rule serves all three R combos, though it is attached to the first. It passes when none
    // of them is shown, as with disposal.
    AddRule(
        FRecyclingMethod, [this] { return !ShownRecyclingCombo() || ChosenRecycling(); },
        QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        FDisposalMethod,
        [this, visible] { return !visible(FDisposalMethod) || ComboBean(FDisposalMethod, CachedDisposalMethodList()); },
        QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    AddRule(
        FContrahentPlant,
        [this, visible] { return !visible(FContrahentPlant) || ContrahentPlantChosen(FContrahentPlant, m_plants); },
        QStringLiteral("Należy wybrać instalację"));
    AddRule(
        FProcessingInfo, [this, visible] { return !visible(FProcessingInfo) || FProcessingInfo->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać dodatkowe informacje o przetwarzaniu kodu 20 03 01"));
    // The group is asked and not the combo, because ShowVisibility hides the group as a whole and
    // leaves the combo's own hidden state alone.
    AddRule(
        FProcessorPlant, [this] { return m_recyclerGroup->isHidden() || ChosenProcessorPlant(); },
        QStringLiteral("Należy wybrać instalację recyklera"));
    AddRule(
        FStoredSemester, [this, visible] { return !visible(FStoredSemester) || FStoredSemester->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać półrocze"));
    AddRule(
        FStoredPeriod, [this, visible] { return !visible(FStoredPeriod) || FStoredPeriod->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rok"));
    resize(640, 640);
}

// Fills the editor for one line in a fixed order: lists and ranges first, then the values chosen
// from them, and visibility last. While m_filling is set, the signals raised by filling cannot
// rearrange the controls or report changes from a half-filled state. A null report is tolerated
// and counts as year 0, but the line itself must exist.
void TCommunalReportElementFrame::ShowLine(const TCommunalReportPtr &report, const TCommunalReportElementPtr &line,
                                           double maxMass)
{
    m_report = report;
    m_filling = true;
    const int year = report ? CommunalReportYear(*report) : 0;
    // A report of type 0 tells its form by its version. Other types go by the year: 2017 still
    // gives the 2016 form, 2018 the newer one.
    m_form2018 = report && (report->report_type == 0 ? report->report_version >= 1 : year >= 2018);
    const QString yearText = QString::number(year);
    PopulateRecyclingMethodCombo(FRecyclingMethod, yearText, false);
    PopulateDisposalMethodCombo(FDisposalMethod, yearText, false);
    // The code's own R methods for processing outside an installation and
    // for natural persons.
    TWasteCode *code = line->wastecode.get();
    // The entries are loaded only when both lists are empty. This has to happen before MethodsOf
    // reads them, or the lists for ways 2 and 3 would come out empty.
    if (code && code->rd_decrees_2.empty() && code->list_decrees.empty())
        ContextServices().LoadWasteCodeDecrees(*code);
    m_outMethods = code ? MethodsOf(code->rd_decrees_2, {4}) : TRecyclingMethodList();
    // The methods the settings allow are appended after the sorted ones, and the whole is not
    // sorted again. With R3 and R5 already held, an added R1 ends up last, and another R5 is
    // skipped by its Id.
    if (code && Settings().GetAllowPpu())
        for (const auto &method : MethodsOf(code->rd_decrees_2, {8}))
            if (IndexOfBeanId(m_outMethods, method->Id) < 0)
                m_outMethods.push_back(method);
    if (code && Settings().GetAllowLossStatus())
        for (const auto &method : MethodsOf(code->rd_decrees_2, {9}))
            if (IndexOfBeanId(m_outMethods, method->Id) < 0)
                m_outMethods.push_back(method);
    m_personMethods = code ? MethodsOf(code->list_decrees, {3}) : TRecyclingMethodList();
    PopulateRecyclingMethodComboFromList(FROutMethod, m_outMethods);
    PopulateRecyclingMethodComboFromList(FRFizMethod, m_personMethods);
    // The contractor's installations of the line's department.
    m_plants.clear();
    // The contractor is loaded before its installations are read. Those kept are not deleted and
    // belong to the same department as the line; for a line without a department these are the
    // ones that have none either.
    if (line->contrahent) {
        ServiceInstance<TContrahentBF>()->LoadContrahent(line->contrahent);
        for (const auto &plant : line->contrahent->plants)
            if (!plant->Deleted && IdOf(plant->contrahent_dep) == IdOf(line->contrahent_dep))
                m_plants.push_back(plant);
    }
    FillReferenceCombo(FContrahentPlant, TFirstItem::None, TBeanList(m_plants.begin(), m_plants.end()),
                       IdOf(line->contrahent_plant));
    // The final recycler: the owner of the line's installation of it.
    TBeanList contrahents;
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        contrahents.push_back(contrahent);
    FSearchContrahent->SetBeans(contrahents);
    // TakeProcessor refills the installations and clears the choice, so the line's own
    // installation can only be selected after it. One deleted since is no longer in the list,
    // which leaves nothing chosen.
    TakeProcessor(line->processor_plant && line->processor_plant->contrahent ? line->processor_plant->contrahent
                                                                             : line->processor);
    FProcessorPlant->setCurrentIndex(int(IndexOfBeanId(m_processorPlants, IdOf(line->processor_plant))));
    // The upper limit never falls below the mass the line already has: with 3 Mg still open and a
    // line of 5 Mg the range is 0 to 5. The ranges must be set before ShowBean, because a spin box
    // cuts a value down to its range.
    FMass->setRange(0, std::max(maxMass, line->mass));
    FManageMass->setRange(0, std::max(maxMass, line->mass));
    // The base class fills only the fields given with a getter or a member. Those added by
    // AddFieldRow have no binding and are set by hand below.
    TBeanEditFrameOf<TCommunalReportElement>::ShowBean(line);
    TitleLabel->setText(code ? QString(code->code) : QString());

    // The ways the line allows, its way, the final recycler and the methods.
    const auto options = m_form2018
                             ? ManageTypeOptions2018(*line, year, !m_outMethods.empty(), !m_personMethods.empty())
                             : ManageTypeOptions(*line, !m_outMethods.empty(), !m_personMethods.empty());
    auto *model = qobject_cast<QStandardItemModel *>(FManageType->model());
    // Disabling an item stops the user from picking it but not setCurrentIndex below, so a stored
    // way that is no longer allowed still appears. On the 2018 form the first rule then refuses to
    // save it.
    for (int i = 0; i < 4; ++i)
        model->item(i)->setEnabled(options[std::size_t(i)]);
    FManageType->setCurrentIndex(line->manage_type);
    SetFlagEditValue(FHasProcessingInfo, line->has_processing_info);
    SetMemoEditText(FPlantInfo, line->plant_info);
    SetRadioGroupValue(FProcessingType, line->processing_type);
    // The line has one recycling method, tried in each of the three R combos with that combo's own
    // list. Only the combo on show is read back, by ChosenRecycling.
    ChooseMethod(FRecyclingMethod, CachedRecyclingMethodList(), line->recycling_method.get());
    ChooseMethod(FDisposalMethod, CachedDisposalMethodList(), line->disposal_method.get());
    ChooseMethod(FROutMethod, m_outMethods, line->recycling_method.get());
    ChooseMethod(FRFizMethod, m_personMethods, line->recycling_method.get());
    // The marks: a box per sub-code the code has, ticked when the line has it.
    m_sub[0] = !code ? nullptr : m_form2018 ? code->CommunalBio2018SubCode() : code->CommunalBio2016SubCode();
    m_sub[1] = code ? code->CommunalPackage2016SubCode() : nullptr;
    m_sub[2] = code ? code->CommunalConstruction2016SubCode() : nullptr;
    const TWasteCodePtr held[3] = {line->bio_wastecode, line->package_wastecode, line->construction_wastecode};
    QCheckBox *const boxes[3] = {FBioEx, FPackageEx, FConstructionEx};
    for (int i = 0; i < 3; ++i) {
        SetFieldVisible(boxes[i], m_sub[i] != nullptr);
        if (m_sub[i]) {
            boxes[i]->setText((i == 0 && m_form2018 ? QStringLiteral("Biodegradowalny: \n") : QStringLiteral("Kod ")) +
                              m_sub[i]->code);
            boxes[i]->setToolTip(m_sub[i]->DescriptionForPeriod());
        }
        SetFlagEditValue(boxes[i], held[i] != nullptr);
    }
    // When the stored waste was received.
    FStoredSemester->setCurrentIndex(line->type == 2 && line->stored_period ? line->stored_semester : -1);
    FillStoredYears();
    if (line->stored_period)
        FStoredPeriod->setCurrentIndex(FStoredPeriod->findText(line->stored_period->period_name));
    m_filling = false;
    // The calls made while filling returned at once, so the visibility is worked out here for the
    // first time for this line.
    ShowVisibility();
    CheckModified();
}

// Offers the years from 2012 up to the one before the report's and keeps the year chosen if it is
// still there. For a second-half report of 2019 that is 2012 to 2018, plus 2019 while the first
// half is chosen. Switching to the second half drops 2019, and if it was chosen the combo is left
// empty for the rule to catch. Without a report no year is offered.
void TCommunalReportElementFrame::FillStoredYears()
{
    const QString chosen = FStoredPeriod->currentText();
    const int year = m_report ? CommunalReportYear(*m_report) : 0;
    // The report's own year only for the first half of a second-half report.
    const bool ownYear =
        m_report && m_report->report_type == 0 && m_report->semester == 1 && FStoredSemester->currentIndex() == 0;
    // Without the block, clearing and refilling would run the change handler for states that exist
    // only in between.
    const QSignalBlocker block(FStoredPeriod);
    FStoredPeriod->clear();
    for (const auto &period : CachedPeriodList()) {
        const int periodYear = QString(period->period_name).toInt();
        if (periodYear > 2011 && (periodYear < year || (ownYear && periodYear == year)))
            FStoredPeriod->addItem(period->period_name);
    }
    FStoredPeriod->setCurrentIndex(FStoredPeriod->findText(chosen));
}

// Derives the state of the controls from the way chosen, the processing type, the marks and the
// line. Steps further down use what earlier ones set, so the order matters. It does nothing
// without a line or while ShowLine is filling.
void TCommunalReportElementFrame::ShowVisibility()
{
    const TCommunalReportElementPtr line = Bean();
    if (!line || m_filling)
        return;
    const int manageType = FManageType->currentIndex();
    const int year = m_report ? CommunalReportYear(*m_report) : 0;
    const bool ownInstallation = line->department && line->dep_move_type == 0;
    SetFieldVisible(FHasProcessingInfo, manageType == 0);
    const bool knownRecycler = manageType == 0 && FHasProcessingInfo->isChecked();
    SetFieldVisible(FPlantInfo, knownRecycler && !m_form2018);
    m_recyclerGroup->setVisible(knownRecycler && m_form2018);
    SetFieldVisible(FPlantL, manageType == 1 && line->department);
    SetFieldVisible(FContrahentPlant, manageType == 1 && line->contrahent);
    // For a hand-over to a collector the processing is known only when the final recycler is. The
    // other three ways always show it.
    const bool processingShown = manageType != 0 || knownRecycler;
    SetFieldVisible(RadioGroupBox(FProcessingType), processingShown);
    bool processingEnabled = true;
    // The user's own installation has its processing type and methods locked up to 2016: a report
    // of 2016 disables them, one of 2017 does not. A contractor's installation is open in any
    // year.
    if (manageType == 1)
        processingEnabled = year > 2016 || !ownInstallation;
    // Ways 2 and 3 have only R methods to offer, so the type is set to recovery and locked.
    if (manageType >= 2) {
        processingEnabled = false;
        SetRadioGroupValue(FProcessingType, 0);
    }
    RadioGroupBox(FProcessingType)->setEnabled(processingEnabled);
    // Read only now, after the type may have been forced to 0. Reading it earlier could show or
    // hide the mass fields by a disposal choice that no longer holds.
    const int processing = RadioGroupValue(FProcessingType);
    SetFieldVisible(FRecyclingMethod, processingShown && processing == 0 && manageType <= 1);
    SetFieldVisible(FDisposalMethod, processingShown && processing == 1 && manageType <= 1);
    FRecyclingMethod->setEnabled(processingEnabled);
    FDisposalMethod->setEnabled(processingEnabled);
    SetFieldVisible(FROutMethod, manageType == 2);
    SetFieldVisible(FRFizMethod, manageType == 3);
    FRFizMethod->setEnabled(!line->is_org);
    // The marks of packaging and construction waste bring the recycled mass.
    const TWasteCode *code = line->wastecode.get();
    // CountsAs looks at whether the mark boxes are hidden, which ShowLine has settled for the
    // waste code before this runs.
    const bool package = code && CountsAs(code->package_waste_2016, FPackageEx);
    const bool construction = code && CountsAs(code->construction_waste_2016, FConstructionEx);
    SetFieldVisible(FManageMass, processingShown && processing == 0 && (package || construction));
    m_manageMassLabel->setText(package || m_form2018
                                   ? QStringLiteral("Masa - ponowne użycie\ni recykling [Mg]")
                                   : QStringLiteral("Masa - ponowne użycie,\nrecykling i inny odzysk [Mg]"));
    SetFieldVisible(FOtherMass, m_form2018 && code && CountsAs(code->construction_waste_2016, FConstructionEx));
    SetFieldVisible(FProcessingInfo, m_form2018 && code && code->Id == kMixedWasteId);
    SetFieldVisible(FStoredPeriod, line->type == 2);
    SetFieldVisible(FStoredSemester, line->type == 2 && m_report && m_report->report_type == 0);
}

// Sets the recycler and rebuilds the list of its installations, without selecting one, even when
// the same recycler is taken again. A null processor empties both. The contractor is loaded only
// when it differs from the current one, and before its installations are read.
void TCommunalReportElementFrame::TakeProcessor(const TContrahentPtr &processor)
{
    if (processor && processor != m_processor)
        ServiceInstance<TContrahentBF>()->LoadContrahent(processor);
    m_processor = processor;
    SetLabelText(FProcessorL, processor ? QString(processor->short_name) : QString());
    m_processorPlants.clear();
    if (processor)
        for (const auto &plant : processor->plants)
            if (!plant->Deleted)
                m_processorPlants.push_back(plant);
    FillReferenceCombo(FProcessorPlant, TFirstItem::None, TBeanList(m_processorPlants.begin(), m_processorPlants.end()),
                       0);
    FProcessorPlant->setCurrentIndex(-1);
    FSearchContrahent->clear();
    CheckModified();
}

TContrahentPlantPtr TCommunalReportElementFrame::ChosenProcessorPlant() const
{
    return ContrahentPlantChosen(FProcessorPlant, m_processorPlants);
}

// A hidden box means the code has no sub-code to choose between, so the flag alone decides. A
// flagged code with an unticked box does not count, and an unflagged one does not count even when
// ticked.
bool TCommunalReportElementFrame::CountsAs(bool flagged, const QCheckBox *ex) const
{
    return flagged && (ex->isHidden() || ex->isChecked());
}

// At most one of the three is shown: the first for ways 0 and 1, the second for way 2, the third
// for way 3. The result is nullptr for disposal and for a collector whose final recycler is
// unknown.
QComboBox *TCommunalReportElementFrame::ShownRecyclingCombo() const
{
    for (QComboBox *combo : {FRecyclingMethod, FROutMethod, FRFizMethod})
        if (!combo->isHidden())
            return combo;
    return nullptr;
}

// Each combo was filled from its own list, so its choice has to be looked up in that same list;
// the same index means different methods in different combos.
TRecyclingMethodPtr TCommunalReportElementFrame::ChosenRecycling() const
{
    QComboBox *combo = ShownRecyclingCombo();
    if (combo == FRecyclingMethod)
        return ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
    if (combo == FROutMethod)
        return ComboBean(FROutMethod, m_outMethods);
    if (combo == FRFizMethod)
        return ComboBean(FRFizMethod, m_personMethods);
    return nullptr;
}

// The base class compares the bound fields, and the rest is compared here by hand. Beans are
// compared by Id, so reloaded objects with the same Id are not a change. While ShowLine fills the
// controls the answer is always no.
bool TCommunalReportElementFrame::HasChanges()
{
    const TCommunalReportElementPtr line = Bean();
    if (!line || m_filling)
        return false;
    if (TBeanEditFrameOf<TCommunalReportElement>::HasChanges())
        return true;
    const auto shown = [](const QWidget *control) { return !control->isHidden(); };
    const bool processingShown = shown(RadioGroupBox(FProcessingType));
    const int processing = RadioGroupValue(FProcessingType);
    // The processing type on show decides which pair is compared: the R method with the held R
    // method, or the D method with the held D method.
    const int method =
        processing == 0 ? IdOf(ChosenRecycling()) : IdOf(ComboBean(FDisposalMethod, CachedDisposalMethodList()));
    const int held = processing == 0 ? IdOf(line->recycling_method) : IdOf(line->disposal_method);
    const TWasteCodePtr codes[3] = {line->bio_wastecode, line->package_wastecode, line->construction_wastecode};
    const QCheckBox *boxes[3] = {FBioEx, FPackageEx, FConstructionEx};
    for (int i = 0; i < 3; ++i)
        if (shown(boxes[i]) && boxes[i]->isChecked() != (codes[i] != nullptr))
            return true;
    return IdOf(ContrahentPlantChosen(FContrahentPlant, m_plants)) != IdOf(line->contrahent_plant) ||
           FManageType->currentIndex() != line->manage_type ||
           FlagEditValue(FHasProcessingInfo) != line->has_processing_info ||
           (processingShown && processing != line->processing_type) ||
           (shown(FPlantInfo) && MemoEditText(FPlantInfo) != line->plant_info) ||
           (shown(m_recyclerGroup) && IdOf(ChosenProcessorPlant()) != IdOf(line->processor_plant)) ||
           ((processingShown || shown(FROutMethod) || shown(FRFizMethod)) && method != held) ||
           (line->type == 2 &&
            (FStoredSemester->currentIndex() != line->stored_semester ||
             FStoredPeriod->currentText() != (line->stored_period ? QString(line->stored_period->period_name) : "")));
}

// The unbound controls go into the edited line and, when there is one, into the list's line.
// StoreLine takes its values from the controls, so both receive the same choices.
void TCommunalReportElementFrame::SaveBean()
{
    TBeanEditFrameOf<TCommunalReportElement>::SaveBean();
    StoreLine(*Bean());
    if (ListBean)
        StoreLine(*ListBean);
}

void TCommunalReportElementFrame::StoreLine(TCommunalReportElement &line)
{
    const auto shown = [](const QWidget *control) { return !control->isHidden(); };
    line.contrahent_plant = shown(FContrahentPlant) ? ContrahentPlantChosen(FContrahentPlant, m_plants) : nullptr;
    line.manage_type = FManageType->currentIndex();
    line.processing_type = RadioGroupValue(FProcessingType);
    // One method at most is kept, the other is cleared. A collector without a known recycler has
    // no R combo shown, so ChosenRecycling gives no method for it.
    line.recycling_method = line.processing_type == 0 ? ChosenRecycling() : nullptr;
    line.disposal_method = line.processing_type == 1 ? ComboBean(FDisposalMethod, CachedDisposalMethodList()) : nullptr;
    line.has_processing_info = shown(FHasProcessingInfo) && FlagEditValue(FHasProcessingInfo);
    line.plant_info = MemoEditText(FPlantInfo).left(kPlantInfoLength);
    // The recycler is kept only through its installation: without one, contractor and department
    // are cleared as well. On the 2016 form these three fields are left as they were.
    if (m_form2018) {
        line.processor_plant = ChosenProcessorPlant();
        line.processor = line.processor_plant ? m_processor : nullptr;
        line.processor_dep = line.processor_plant ? line.processor_plant->contrahent_dep : nullptr;
    }
    // Each mark: the flag when the code carries it and the box is hidden or
    // ticked; the sub-code when ticked, the line's own code without a box.
    const TWasteCodePtr &code = line.wastecode;
    const bool flags[3] = {code && (m_form2018 ? code->bio_2018 : code->bio_2016), code && code->package_waste_2016,
                           code && code->construction_waste_2016};
    const QCheckBox *boxes[3] = {FBioEx, FPackageEx, FConstructionEx};
    bool *marks[3] = {&line.bio, &line.package, &line.construction};
    TWasteCodePtr *codes[3] = {&line.bio_wastecode, &line.package_wastecode, &line.construction_wastecode};
    // For a code flagged as packaging, a ticked box stores true with the sub-code, an unticked one
    // false with no code, and no box at all true with the code itself.
    for (int i = 0; i < 3; ++i) {
        *marks[i] = CountsAs(flags[i], boxes[i]);
        if (shown(boxes[i]))
            *codes[i] = boxes[i]->isChecked() ? m_sub[i] : nullptr;
        else
            *codes[i] = flags[i] ? code : nullptr;
    }
    // No half-year chosen has index -1, stored as 0; this can happen where the combo is hidden and
    // its rule does not apply. The period is cleared first, so a year matching no period name
    // leaves none behind.
    if (line.type == 2) {
        line.stored_semester = std::max(0, FStoredSemester->currentIndex());
        line.stored_period = nullptr;
        for (const auto &period : CachedPeriodList())
            if (QString(period->period_name) == FStoredPeriod->currentText())
                line.stored_period = period;
    }
    line.Modified = true;
}
