/*
 * Builds the form for one sorting line, with four masses and the origin of the waste, and ties the
 * masses together with one rule. The constructor binds each box to its field; ShowBean then adapts
 * the form to the waste code of the line shown. The code itself is only displayed here, not
 * chosen.
 */
#include "CommunalSortingUnit.h"

#include "BeansCatalogues.h"
#include "CommunalKeoRules.h"

#include <QDoubleSpinBox>
#include <QLabel>

TCommunalSortingFrame::TCommunalSortingFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Kod odpadu"));
    FDescriptionL = AddLabelField(QStringLiteral("Rodzaj odpadu"), [](const TCommunalSorting &line) {
        return line.wastecode ? line.wastecode->DescriptionForPeriod() : QString();
    });
    FDescriptionL->setWordWrap(true);
    FMass = AddNumberField(QStringLiteral("Masa\nwysortowana[Mg]"), &TCommunalSorting::mass, 4);
    FRecyclingMass = AddNumberField(QStringLiteral("Recykling [Mg]"), &TCommunalSorting::recycling_mass, 4);
    FReuseMass = AddNumberField(QStringLiteral("Ponowne\nużycie [Mg]"), &TCommunalSorting::reuse_mass, 4);
    FOtherMass = AddNumberField(QStringLiteral("Inny odzysk [Mg]"), &TCommunalSorting::other_mass, 4);
    // No mass below 0: a negative one typed stays 0.
    for (QDoubleSpinBox *edit : {FMass, FRecyclingMass, FReuseMass, FOtherMass})
        edit->setMinimum(0);
    FCommuneKind = AddRadioField(QStringLiteral("Pochodzenie z nieruchomości"), &TCommunalSorting::commune_kind,
                                 {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")});
    // The hidden other recovery still counts: the line keeps its stored value.
    AddRule(
        FMass,
        [this] {
            // CommunalSortingRefusal returns a reason, so an empty text means the four masses are
            // accepted. The rule's message is fetched once from the same function with a sample,
            // mass 0 and recycling 1, so it stays the same whatever was typed.
            return CommunalSortingRefusal(FMass->value(), FRecyclingMass->value(), FReuseMass->value(),
                                          FOtherMass->value())
                .isEmpty();
        },
        CommunalSortingRefusal(0, 1, 0, 0));
    resize(560, 320);
}

void TCommunalSortingFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalSorting>::ShowBean(bean);
    // Read after the base call, which takes over the new bean. Without a line or a waste code the
    // title is empty and other recovery is hidden.
    const TCommunalSorting *line = Bean().get();
    const TWasteCode *code = line ? line->wastecode.get() : nullptr;
    TitleLabel->setText(code ? QString(code->code) : QString());
    SetFieldVisible(FOtherMass, code && code->construction_waste);
}
