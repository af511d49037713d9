/*
 * Builds the editors for one waste line of a document: a packaging line with masses, packaging
 * kind, recovery kind and method, and a shorter one for a post-use product. The constructors tie
 * the widgets to the line through functions that show, store and compare a value, and add the
 * rules the input must meet. In the packaging editor the choices depend on one another: the method
 * decides which recovery kinds are listed, the form and the multi-material box which packaging
 * kinds. ShowBean therefore prepares the method and the box before the base class shows the line,
 * and DocumentVersion must be set before it runs.
 */
#include "Dpo15Unit.h"

#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QStringList &DpoOldPackagingTexts()
{
    // A text's position here is the packaging_type stored in the line, so the entries must not be
    // reordered. The numbering differs from that of the 2018 form: 0 is glass here and plastic
    // there.
    static const QStringList texts{QStringLiteral("ze szkła"),
                                   QStringLiteral("z tworzyw sztucznych"),
                                   QStringLiteral("z papieru i tektury"),
                                   QStringLiteral("z aluminium"),
                                   QStringLiteral("ze stali"),
                                   QStringLiteral("z drewna"),
                                   QStringLiteral("pozostałe")};
    return texts;
}

const QStringList &DpoOldRecoveryTexts()
{
    // The positions are the stored recycling_type: 0 and 1 are the two forms of recycling, 2 to 4
    // the other recovery, a split on which ListRecoveryKinds relies.
    static const QStringList texts{QStringLiteral("recyklingu materiału"), QStringLiteral("innych form recyklingu"),
                                   QStringLiteral("przekształcania we współspalarniach"),
                                   QStringLiteral("przekształcania w spalarniach"),
                                   QStringLiteral("innych sposobów odzysku")};
    return texts;
}

// Reads the kind from the item's data, not from its index, as the lists are filtered: with only
// the kinds 2 to 4 listed, the first item has index 0 but kind 2. Nothing chosen gives -1.
int DpoOldComboKind(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// Finds the method's place in the cached catalogue, counted from 0. It compares Ids, so the line
// may hold another object for the same method. A null method or one outside the catalogue gives
// -1.
int DpoOldMethodPosition(const TRecyclingMethodPtr &method)
{
    const TRecyclingMethodList &methods = CachedRecyclingMethodList();
    for (int i = 0; method && i < int(methods.size()); ++i)
        if (methods[i]->Id == method->Id)
            return i;
    return -1;
}

} // namespace

TDpoElementPackageFrame::TDpoElementPackageFrame()
{
    using T = TDpoElement;
    CaptionLabel->setText(QStringLiteral("Odpad opakowaniowy"));
    AddLabelField(QStringLiteral("Kod odpadu:"),
                  [](const T &line) { return line.wastecode ? line.wastecode->GetDisplayName() : QString(); });
    FRecieivedMass = AddNumberField(QStringLiteral("Masa przyjętych [kg]"), &T::received_mass, 0);
    FRecieivedMass->setMinimum(0);
    SetNumberColumn(FRecieivedMass, DoubleColumn("dpo_element", "received_mass"));
    FRecycledMass = AddNumberField(QStringLiteral("Masa poddanych odzyskowi [kg]"), &T::recycled_mass, 0);
    FRecycledMass->setMinimum(0);
    SetNumberColumn(FRecycledMass, DoubleColumn("dpo_element", "recycled_mass"));

    // The combos' items hold their kinds: items come and go with the rules below.
    FPackagingTypeCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    m_packagingLabel = AddCustomField(
        QStringLiteral("Rodzaj opakowania"), FPackagingTypeCB, false,
        [this](const TBean &b) { FPackagingTypeCB->setCurrentIndex(FPackagingTypeCB->findData(Of(b).packaging_type)); },
        [this](TBean &b) { Of(b).packaging_type = DpoOldComboKind(FPackagingTypeCB); },
        [this](const TBean &b) { return Of(b).packaging_type != DpoOldComboKind(FPackagingTypeCB); });
    FRecyclingTypeCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Poddany odzyskowi w wyniku"), FRecyclingTypeCB, false,
        [this](const TBean &b) { ListRecoveryKinds(Of(b).recycling_type, true); },
        [this](TBean &b) { Of(b).recycling_type = DpoOldComboKind(FRecyclingTypeCB); },
        [this](const TBean &b) { return Of(b).recycling_type != DpoOldComboKind(FRecyclingTypeCB); });
    // A new method changes which recovery kinds are allowed, so the list is rebuilt around the
    // current choice before the changes are checked. With keepListed false, a recycling kind the
    // new method does not offer is dropped and must be chosen again.
    RMethodCB = NewReferenceCombo(FieldsPanel, [this] {
        ListRecoveryKinds(DpoOldComboKind(FRecyclingTypeCB), false);
        CheckModified();
    });
    const auto chosenMethod = [this] { return ComboBean(RMethodCB, CachedRecyclingMethodList()); };
    // The show step is empty because ShowBean fills and sets this combo before the base class
    // shows the fields: the recovery kinds depend on it.
    AddCustomField(
        QStringLiteral("Metoda odzysku"), RMethodCB, false, [](const TBean &) {},
        [chosenMethod](TBean &b) { Of(b).recycling_method = chosenMethod(); },
        [chosenMethod](const TBean &b) {
            const TRecyclingMethodPtr method = chosenMethod();
            return (method ? method->Id : 0) != (Of(b).recycling_method ? Of(b).recycling_method->Id : 0);
        });
    FCommunal = AddFlagField(QStringLiteral("Pochodzenie z gospodarstw domowych"), &T::communal);
    FKpoNumber = AddTextField(QStringLiteral("Numer KPO"), &T::kpo_number);
    FMultiMaterial = AddFlagField(QStringLiteral("Opakowanie wielomateriałowe"), &T::multimaterial);
    connect(FMultiMaterial, &QCheckBox::toggled, this, [this] {
        ListPackagingKinds();
        CheckModified();
    });

    AddRule(
        FRecieivedMass, [this] { return NumberEditValue(FRecieivedMass) > 0; },
        QStringLiteral("Należy podać masę przyjętych odpadów"));
    AddRule(
        RMethodCB, [this] { return RMethodCB->currentIndex() >= 0; }, QStringLiteral("Należy wybrać metodę odzysku"));
    AddRule(
        FPackagingTypeCB, [this] { return FPackagingTypeCB->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać rodzaj opakowania"));
    AddRule(
        FRecyclingTypeCB, [this] { return FRecyclingTypeCB->currentIndex() >= 0; },
        QStringLiteral("Należy wybrać sposób odzysku"));
    AddRule(
        FKpoNumber, [this] { return DocumentVersion != 1 || !FKpoNumber->text().trimmed().isEmpty(); },
        QStringLiteral("Należy podać numer KPO"));
}

// "pozostałe" belongs to the 2015 form and to a single material only; a
// multi-material line names its predominant material.
void TDpoElementPackageFrame::ListPackagingKinds()
{
    const int kept = DpoOldComboKind(FPackagingTypeCB);
    const bool multi = DocumentVersion == 1 && FMultiMaterial->isChecked();
    const QSignalBlocker blocker(FPackagingTypeCB);
    FPackagingTypeCB->clear();
    const QStringList &kinds = DpoOldPackagingTexts();
    // Kinds 0 to 5 are listed in both forms, kind 6 only for a 2015 line of one material. If 6 was
    // chosen and the multi-material box is then ticked, findData returns -1 and the rule for the
    // packaging kind asks for a new choice.
    for (int kind = 0; kind < kinds.size(); ++kind)
        if (kind < 6 || (DocumentVersion == 1 && !multi))
            FPackagingTypeCB->addItem(kinds[kind], kind);
    FPackagingTypeCB->setCurrentIndex(FPackagingTypeCB->findData(kept));
    FitComboDropDownHeight(FPackagingTypeCB);
    m_packagingLabel->setText(multi ? QStringLiteral("Rodzaj przeważającego") : QStringLiteral("Rodzaj opakowania"));
}

// Recycling is listed only for the methods at the 2nd to 9th place of the
// catalogue; the line's own kind stays listed when it is shown.
void TDpoElementPackageFrame::ListRecoveryKinds(int kept, bool keepListed)
{
    // Places count from 0, so 1 to 8 are the 2nd to 9th entries. For the method at place 0 the
    // kinds 2, 3 and 4 are listed; a kept kind 0 joins them only if keepListed is true, otherwise
    // nothing is chosen.
    const int position = ComboListPosition(RMethodCB);
    const bool recycling = position >= 1 && position <= 8;
    const QSignalBlocker blocker(FRecyclingTypeCB);
    FRecyclingTypeCB->clear();
    const QStringList &kinds = DpoOldRecoveryTexts();
    for (int kind = 0; kind < kinds.size(); ++kind)
        if (kind >= 2 || recycling || (keepListed && kind == kept))
            FRecyclingTypeCB->addItem(kinds[kind], kind);
    FRecyclingTypeCB->setCurrentIndex(FRecyclingTypeCB->findData(kept));
    FitComboDropDownHeight(FRecyclingTypeCB);
}

void TDpoElementPackageFrame::ShowBean(const TBeanPtr &bean)
{
    const auto line = std::static_pointer_cast<TDpoElement>(bean);
    const bool form2015 = DocumentVersion == 1;
    for (QWidget *field : {static_cast<QWidget *>(FCommunal), static_cast<QWidget *>(FKpoNumber),
                           static_cast<QWidget *>(FMultiMaterial)})
        SetFieldVisible(field, form2015);
    resize(640, form2015 ? 330 : 260);
    // The method first: the recovery kinds listed follow it. The entries 10
    // to 15 of the catalogue are listed only as the line's own method.
    {
        const QSignalBlocker blocker(RMethodCB);
        PopulateDpoLineMethodCombo(RMethodCB, line ? line->recycling_method : nullptr);
    }
    {
        // The box must hold the line's value before ListPackagingKinds reads it. Its signal is
        // blocked so that the change does not run that method and CheckModified while the line is
        // not yet shown.
        const QSignalBlocker blocker(FMultiMaterial);
        FMultiMaterial->setChecked(line && line->multimaterial);
    }
    // Emptied first so that ListPackagingKinds finds no choice to keep: the kind of the line shown
    // before must not carry over.
    FPackagingTypeCB->clear();
    ListPackagingKinds();
    TBeanEditFrameOf<TDpoElement>::ShowBean(bean);
    // A kind unlisted for a multi-material line shows none chosen.
    if (line && FPackagingTypeCB->findData(line->packaging_type) < 0)
        FPackagingTypeCB->setCurrentIndex(-1);
}

void PopulateDpoLineMethodCombo(QComboBox *combo, const TRecyclingMethodPtr &own)
{
    const int ownPosition = DpoOldMethodPosition(own);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    PopulateRecyclingMethodCombo(combo, period ? QString::number(PeriodYear(*period)) : QString(), false);
    // Runs from the end because removing an item shifts those behind it. Places 9 to 14 are the
    // 10th to 15th entries: a line whose own method is at place 11 keeps that one and loses the
    // other five.
    for (int index = combo->count() - 1; index >= 0; --index) {
        const int position = combo->itemData(index, ComboListPositionRole).toInt();
        if (position >= 9 && position <= 14 && position != ownPosition)
            combo->removeItem(index);
    }
    combo->setCurrentIndex(ComboIndexOfListPosition(combo, ownPosition));
    FitComboDropDownHeight(combo);
}

// ================================================================ product line editor (116)

TDpoElementProductFrame::TDpoElementProductFrame()
{
    using T = TDpoElement;
    CaptionLabel->setText(QStringLiteral("Odpad poużytkowy"));
    AddLabelField(QStringLiteral("Kod odpadu:"),
                  [](const T &line) { return line.wastecode ? line.wastecode->GetDisplayName() : QString(); });
    FRecieivedMass = AddNumberField(QStringLiteral("Masa przyjętych [kg]"), &T::received_mass, 0);
    FRecieivedMass->setMinimum(0);
    SetNumberColumn(FRecieivedMass, DoubleColumn("dpo_element", "received_mass"));
    RMethodCB = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    const auto chosenMethod = [this] { return ComboBean(RMethodCB, CachedRecyclingMethodList()); };
    // Nothing else depends on the method in this editor, so the combo is filled by the field's own
    // show step, around the method the line has.
    AddCustomField(
        QStringLiteral("Metoda odzysku"), RMethodCB, false,
        [this](const TBean &b) { PopulateDpoLineMethodCombo(RMethodCB, Of(b).recycling_method); },
        [chosenMethod](TBean &b) { Of(b).recycling_method = chosenMethod(); },
        [chosenMethod](const TBean &b) {
            const TRecyclingMethodPtr method = chosenMethod();
            return (method ? method->Id : 0) != (Of(b).recycling_method ? Of(b).recycling_method->Id : 0);
        });
    AddRule(
        FRecieivedMass, [this] { return NumberEditValue(FRecieivedMass) > 0; },
        QStringLiteral("Należy podać masę przyjętych odpadów"));
    AddRule(
        RMethodCB, [this] { return RMethodCB->currentIndex() >= 0; }, QStringLiteral("Należy wybrać metodę odzysku"));
    resize(640, 200);
}

void TDpoElementProductFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TDpoElement>::ShowBean(bean);
}
