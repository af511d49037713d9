/*
 * Edits one element of the annual communal report and writes it back into the same object.
 * ShowElement loads the controls under m_filling, then lifts the flag and runs ShowVisibility and
 * CheckModified on the complete state. Visibility is part of the data here: the rules, HasChanges
 * and SaveBean ask Shown, and a hidden mass is saved as 0. The receiver's places are held in
 * m_receiverDeps, in the order of the combo's items, so a combo position leads back to a place.
 */
#include "BdoCommunalReportElementUnit.h"

#include "BdoCommunalReportRules.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "CommunalReportBFUnit.h"
#include "ContextServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kElementMixedWaste = 4049; // 20 03 01

// The party of an element: its BDO firm and place, else the own company and department.
QString ElementPartyText(const TCommunalReportElement &element, bool place)
{
    // The BDO firm takes precedence over the working context. A firm without a place, like an
    // element without a department, shows "--" as its place.
    if (element.bdo_company)
        return place ? (element.bdo_department ? element.bdo_department->GetDisplayName() : QStringLiteral("--"))
                     : element.bdo_company->GetDisplayName();
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    if (place)
        return element.department ? QString(element.department->name) : QStringLiteral("--");
    return company ? QString(company->shortname) : QString();
}

// Id 0 means no method and clears the combo. Otherwise the position in the cached list is
// translated to a combo index, since the two need not be equal.
template <typename M> void ChooseElementMethod(QComboBox *combo, const std::vector<std::shared_ptr<M>> &list, int id)
{
    combo->setCurrentIndex(id ? ComboIndexOfListPosition(combo, int(IndexOfBeanId(list, id))) : -1);
}

bool SameElementMass(double a, double b)
{
    return RoundHalfEven(4, a) == RoundHalfEven(4, b);
}

} // namespace

TBdoCommunalReportElementFrame::TBdoCommunalReportElementFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Informacja o gospodarowaniu"));
    AddLabelField(QStringLiteral("Kod odpadu:"),
                  [](const TCommunalReportElement &e) { return e.wastecode ? QString(e.wastecode->code) : QString(); });
    AddLabelField(QStringLiteral("Kontrahent:"),
                  [](const TCommunalReportElement &e) { return ElementPartyText(e, false); });
    AddLabelField(QStringLiteral("Oddział:"),
                  [](const TCommunalReportElement &e) { return ElementPartyText(e, true); });
    // Visibility is settled first, because the change check asks Shown about fields that this very
    // edit may have hidden or revealed.
    const auto changed = [this] {
        ShowVisibility();
        CheckModified();
    };
    FMass = NewNumberEdit(FieldsPanel, 4, changed);
    FMass->setRange(0, 999999);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FProcessingType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, changed);
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioGroupBox(FProcessingType), false);
    FRecyclingMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecyclingMethod, false);
    FDisposalMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposalMethod, false);
    FManageMass = NewNumberEdit(FieldsPanel, 4, changed);
    FManageMass->setRange(0, 999999);
    AddFieldRow(QStringLiteral("Masa - ponowne użycie\ni recykling [Mg]"), FManageMass, false);
    FOtherMass = NewNumberEdit(FieldsPanel, 4, changed);
    FOtherMass->setRange(0, 999999);
    AddFieldRow(QStringLiteral("Masa - inny odzysk [Mg]"), FOtherMass, false);
    FBioEx = NewFlagEdit(FieldsPanel, changed);
    AddFieldRow(QString(), FBioEx, false);
    FConstructionEx = NewFlagEdit(FieldsPanel, changed);
    AddFieldRow(QString(), FConstructionEx, false);
    FProcessingInfo = new QComboBox(FieldsPanel);
    // "Brak informacji" (0) is never offered: no item chosen stands for it.
    FProcessingInfo->addItems({QStringLiteral("Składowanie"), QStringLiteral("Termiczne przekształcanie"),
                               QStringLiteral("Przetwarzanie MBP"), QStringLiteral("Sortowanie"),
                               QStringLiteral("Inne procesy przetwarzania")});
    AddFieldRow(QStringLiteral("Informacja o przetwarzaniu 20 03 01"), FProcessingInfo, false);
    for (QComboBox *combo : {FRecyclingMethod, FDisposalMethod, FProcessingInfo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { CheckModified(); });
    // R1 burns the waste: nothing of it is recycled.
    connect(FRecyclingMethod, &QComboBox::currentIndexChanged, this, [this] { ShowVisibility(); });
    FHasProcessingInfo = NewFlagEdit(FieldsPanel, changed);
    FHasProcessingInfo->setText(QStringLiteral("Inny ostateczny odbiorca"));
    AddFieldRow(QString(), FHasProcessingInfo, false);
    m_receiverGroup = BeginGroup(QStringLiteral("Ostateczny odbiorca"));
    FReceiver = new TContrahentField(FieldsPanel, QStringLiteral("Wybierz..."));
    FReceiver->Changed = [this] { TakeReceiver(FReceiver->Chosen); };
    AddFieldRow(QStringLiteral("Nazwa:"), FReceiver, false);
    FReceiverNipL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("NIP:"), FReceiverNipL, false);
    FReceiverBdoL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("BDO:"), FReceiverBdoL, false);
    FReceiverDep = new QComboBox(FieldsPanel);
    connect(FReceiverDep, &QComboBox::currentIndexChanged, this, [this] {
        ShowReceiverDep();
        CheckModified();
    });
    AddFieldRow(QStringLiteral("MPD:"), FReceiverDep, false);
    FReceiverDepAddresL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Adres:"), FReceiverDepAddresL, false);
    EndGroup();
    FBdoPlantName = new QLineEdit(FieldsPanel);
    FBdoPlantName->setMaxLength(50);
    connect(FBdoPlantName, &QLineEdit::textEdited, this, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Nazwa instalacji"), FBdoPlantName, false);

    // A hidden recycled mass passes whatever it still contains, as SaveBean writes 0 for it. When
    // shown, 10.5 recycled out of a mass of 10 is refused, while 10 out of 10 is accepted.
    AddRule(
        FManageMass, [this] { return !Shown(FManageMass) || FManageMass->value() <= FMass->value(); },
        QStringLiteral("Masa recyklingu nie może być większa od masy gospodarowanych odpadów"));
    // The edit's range starts at 0, so refusing zero leaves just positive masses.
    AddRule(
        FMass, [this] { return FMass->value() != 0; }, QStringLiteral("Masa nie może być równa zero"));
    // Radio value 0 is recovery and 1 is disposal. This rule and the next one each let the other
    // type pass, so the method of the hidden combo is not demanded.
    AddRule(
        FRecyclingMethod,
        [this] {
            return RadioGroupValue(FProcessingType) != 0 || ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
        },
        QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        FDisposalMethod,
        [this] {
            return RadioGroupValue(FProcessingType) != 1 || ComboBean(FDisposalMethod, CachedDisposalMethodList());
        },
        QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    // Catches an element whose processing_info is still 0: ShowElement then leaves the combo at
    // index -1.
    AddRule(
        FProcessingInfo, [this] { return !Shown(FProcessingInfo) || FProcessingInfo->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać dodatkowe informacje o przetwarzaniu kodu 20 03 01"));
    SaveBeanBtn->setText(QStringLiteral("Zatwierdź"));
    resize(640, 660);
}

// Asks isHidden, not isVisible: isVisible is also false while the frame or a parent is off screen,
// which would make fields in use look absent.
bool TBdoCommunalReportElementFrame::Shown(const QWidget *control) const
{
    return !control->isHidden();
}

void TBdoCommunalReportElementFrame::ShowElement(const TCommunalReportPtr &report,
                                                 const TCommunalReportElementPtr &element)
{
    m_report = report;
    // While this is set, ShowVisibility returns at once, so controls that are half old and half
    // new cannot switch fields, and TakeReceiver keeps its message about missing places to itself.
    m_filling = true;
    TWasteCode *code = element->wastecode.get();
    // The decrees are fetched when both lists are empty; a code that already has either of them is
    // not loaded again.
    if (code && code->rd_decrees_2.empty() && code->list_decrees.empty())
        ContextServices().LoadWasteCodeDecrees(*code);
    // Both combos get their items for the report's year before a method is chosen, since
    // ChooseElementMethod can select only among items already there. Without a report the year is
    // 0.
    const QString year = QString::number(report ? CommunalReportYear(*report) : 0);
    PopulateRecyclingMethodCombo(FRecyclingMethod, year, false);
    PopulateDisposalMethodCombo(FDisposalMethod, year, false);
    TBeanEditFrameOf<TCommunalReportElement>::ShowBean(element);
    const TCommunalReportElement &e = *Bean();
    FMass->setValue(e.mass);
    FManageMass->setValue(e.manage_mass);
    FOtherMass->setValue(e.other_mass);
    SetRadioGroupValue(FProcessingType, e.processing_type);
    ChooseElementMethod(FRecyclingMethod, CachedRecyclingMethodList(), IdOf(e.recycling_method));
    ChooseElementMethod(FDisposalMethod, CachedDisposalMethodList(), IdOf(e.disposal_method));
    // The sub-codes stay in members because ShowVisibility shows a mark just when its sub-code
    // exists, and SaveBean stores that sub-code when the mark is ticked.
    m_bioSub = code ? code->CommunalBio2018SubCode() : nullptr;
    m_constructionSub = code ? code->CommunalConstruction2016SubCode() : nullptr;
    if (m_bioSub)
        FBioEx->setText(QStringLiteral("Biodegradowalny: \n") + m_bioSub->code);
    if (m_constructionSub)
        FConstructionEx->setText(QStringLiteral("Kod ") + m_constructionSub->code);
    FBioEx->setChecked(e.bio_wastecode != nullptr);
    FConstructionEx->setChecked(e.construction_wastecode != nullptr);
    // Stored values start at 1 and combo items at 0: 3 selects index 2, "Przetwarzanie MBP", and 0
    // gives -1, nothing chosen. SaveBean adds the 1 back.
    FProcessingInfo->setCurrentIndex(e.processing_info - 1);
    FHasProcessingInfo->setChecked(e.has_processing_info);
    FReceiver->FillSearch();
    FReceiver->Take(e.processor);
    // Has to run before the place is set: it rebuilds m_receiverDeps and the combo, in which the
    // next line looks up the stored place. That line also replaces an only place preselected here.
    TakeReceiver(e.processor);
    FReceiverDep->setCurrentIndex(int(IndexOfBeanId(m_receiverDeps, IdOf(e.processor_dep))));
    FBdoPlantName->setText(e.plant_name);
    // Lifted before the two calls below, as ShowVisibility does nothing while it is set.
    m_filling = false;
    ShowVisibility();
    CheckModified();
}

void TBdoCommunalReportElementFrame::ShowVisibility()
{
    const TCommunalReportElementPtr element = Bean();
    if (!element || m_filling)
        return;
    const TWasteCode *code = element->wastecode.get();
    const int processing = RadioGroupValue(FProcessingType);
    SetFieldVisible(FRecyclingMethod, processing == 0);
    SetFieldVisible(FDisposalMethod, processing == 1);
    // Needs more than the recovery type: the chosen method is passed along, since it can rule out
    // recycling. Hence a change of method has to come back to this method too.
    SetFieldVisible(FManageMass,
                    BdoElementMayRecycle(processing, ComboBean(FRecyclingMethod, CachedRecyclingMethodList()).get()));
    SetFieldVisible(FBioEx, m_bioSub != nullptr);
    SetFieldVisible(FConstructionEx, m_constructionSub != nullptr);
    // Other recovery needs the recovery type, a code flagged as construction waste and, where the
    // construction mark is offered, that mark ticked. It reads the mark's visibility, so it must
    // stay after the line that sets it.
    SetFieldVisible(FOtherMass, processing == 0 && code && code->construction_waste_2016 &&
                                    (FConstructionEx->isHidden() || FConstructionEx->isChecked()));
    SetFieldVisible(FProcessingInfo, code && code->Id == kElementMixedWaste);
    m_receiverGroup->setVisible(FHasProcessingInfo->isChecked());
}

void TBdoCommunalReportElementFrame::TakeReceiver(const TContrahentPtr &receiver)
{
    // Loaded before anything is read, as the labels and the list of places below come from the
    // contractor's own fields.
    if (receiver)
        ServiceInstance<TContrahentBF>()->LoadContrahent(receiver);
    SetLabelText(FReceiverNipL, receiver ? QString(receiver->nip) : QString());
    SetLabelText(FReceiverBdoL, receiver ? QString(receiver->bdo_number) : QString());
    // Deleted places are skipped, so combo positions belong to this list and not to
    // receiver->departments. With places A, B (deleted) and C, position 1 is C.
    m_receiverDeps.clear();
    if (receiver)
        for (const auto &department : receiver->departments)
            if (!department->Deleted)
                m_receiverDeps.push_back(department);
    {
        // Without the blocker, filling the combo would run its handler on passing states. The
        // address is therefore refreshed by hand after the block.
        const QSignalBlocker block(FReceiverDep);
        FillReferenceCombo(FReceiverDep, TFirstItem::None, TBeanList(m_receiverDeps.begin(), m_receiverDeps.end()), 0);
        // An only place is chosen at once. With none or several nothing is chosen, so that a place
        // is not taken by accident.
        FReceiverDep->setCurrentIndex(m_receiverDeps.size() == 1 ? 0 : -1);
    }
    ShowReceiverDep();
    if (!m_filling && receiver && m_receiverDeps.empty())
        MainServices().ShowInfo(QStringLiteral("Wybrany kontrahent nie posiada MPD.<br>Należy przejść do "
                                               "synchronizacji kontrahenta i pobrać listę MPD."));
    if (!m_filling)
        CheckModified();
}

TContrahentDepPtr TBdoCommunalReportElementFrame::ChosenReceiverDep() const
{
    // The range test turns "nothing chosen" (a negative position) into nullptr, which callers
    // treat as no place.
    const int position = ReferenceComboPosition(FReceiverDep, TFirstItem::None);
    return position >= 0 && position < int(m_receiverDeps.size()) ? m_receiverDeps[std::size_t(position)] : nullptr;
}

void TBdoCommunalReportElementFrame::ShowReceiverDep()
{
    const TContrahentDepPtr department = ChosenReceiverDep();
    SetLabelText(FReceiverDepAddresL, department ? department->AddressBlock() : QString());
}

bool TBdoCommunalReportElementFrame::HasChanges()
{
    const TCommunalReportElementPtr element = Bean();
    if (!element)
        return false;
    const int processing = RadioGroupValue(FProcessingType);
    // Only the method of the chosen type is compared; a switch between recovery and disposal is
    // caught by the comparison of the type itself.
    const bool methodChanged =
        processing == 0
            ? IdOf(ComboBean(FRecyclingMethod, CachedRecyclingMethodList())) != IdOf(element->recycling_method)
            : IdOf(ComboBean(FDisposalMethod, CachedDisposalMethodList())) != IdOf(element->disposal_method);
    // A hidden mass is compared with itself and a hidden mark is passed over, so a field the user
    // cannot see does not by itself count as a change.
    return methodChanged || processing != element->processing_type ||
           (Shown(FBioEx) && FBioEx->isChecked() != (element->bio_wastecode != nullptr)) ||
           (Shown(FConstructionEx) && FConstructionEx->isChecked() != (element->construction_wastecode != nullptr)) ||
           !SameElementMass(Shown(FManageMass) ? FManageMass->value() : element->manage_mass, element->manage_mass) ||
           !SameElementMass(Shown(FOtherMass) ? FOtherMass->value() : element->other_mass, element->other_mass) ||
           !SameElementMass(FMass->value(), element->mass) ||
           FHasProcessingInfo->isChecked() != element->has_processing_info;
}

void TBdoCommunalReportElementFrame::SaveBean()
{
    TCommunalReportElement &e = *Bean();
    const TWasteCodePtr &code = e.wastecode;
    e.mass = FMass->value();
    // With the box unticked both receiver fields are cleared, even if the hidden group still has a
    // contractor and a place chosen.
    const bool receiver = FHasProcessingInfo->isChecked();
    e.processor = receiver ? FReceiver->Chosen : nullptr;
    e.processor_dep = receiver ? ChosenReceiverDep() : nullptr;
    e.manage_mass = Shown(FManageMass) ? FManageMass->value() : 0;
    e.other_mass = Shown(FOtherMass) ? FOtherMass->value() : 0;
    // Both methods are cleared before one is set, so an element changed from recovery to disposal
    // does not keep its old R method beside the new D one.
    e.recycling_method = nullptr;
    e.disposal_method = nullptr;
    e.processing_type = RadioGroupValue(FProcessingType);
    if (e.processing_type == 0)
        e.recycling_method = ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
    else
        e.disposal_method = ComboBean(FDisposalMethod, CachedDisposalMethodList());
    e.processing_info = Shown(FProcessingInfo) ? FProcessingInfo->currentIndex() + 1 : 0;
    e.has_processing_info = receiver;
    // A mark shown counts when ticked; without one the code's own flag decides.
    const auto mark = [&](bool flagged, const QCheckBox *box, const TWasteCodePtr &sub, bool &counts,
                          TWasteCodePtr &subCode) {
        // For a flagged code: with no mark shown it counts and the code itself is stored; with a
        // mark ticked it counts and the sub-code is stored; with a mark unticked it does not count
        // and nothing is stored. An unflagged code does not count, but a ticked mark still stores
        // its sub-code.
        counts = flagged && (!Shown(box) || box->isChecked());
        subCode = Shown(box) ? (box->isChecked() ? sub : nullptr) : (flagged ? code : nullptr);
    };
    mark(code && code->bio_2018, FBioEx, m_bioSub, e.bio, e.bio_wastecode);
    mark(code && code->construction_waste_2016, FConstructionEx, m_constructionSub, e.construction,
         e.construction_wastecode);
    // Packaging has no mark on the form, so the code's flag decides alone.
    e.package = code && code->package_waste_2016;
    e.plant_name = FBdoPlantName->text().trimmed();
    e.Modified = true;
    // The base save comes last, so what it passes on is the completely filled element.
    TBeanEditFrameOf<TCommunalReportElement>::SaveBean();
}
