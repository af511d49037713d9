/*
 * Builds the editor for one carrier, with the contractor as a plain label and the contact person
 * and means of transport open to change. The constructor registers each field with the base frame.
 * For the person it passes three callbacks that show, store and compare, and the last two can only
 * work on the list the first one left in m_persons.
 */
#include "WasteMovingTransportUnit.h"

#include "BeansCompanies.h"
#include "ComboUtils.h"

#include <QComboBox>

TWasteMovingTransportFrame::TWasteMovingTransportFrame()
{
    CaptionLabel->setText(QStringLiteral("Dane transportującego"));
    FContrahentL = AddLabelField(QStringLiteral("Nazwa"), [](const TWasteMovingTransport &carrier) {
        return carrier.contrahent ? carrier.contrahent->GetDisplayName() : QStringLiteral("-");
    });
    FPerson = new QComboBox(FieldsPanel);
    FPerson->setObjectName(QStringLiteral("FPerson"));
    connect(FPerson, &QComboBox::activated, this, [this] { CheckModified(); });
    AddCustomField(
        QStringLiteral("Osoba do kontaktów"), FPerson, false,
        [this](const TBean &bean) {
            const TWasteMovingTransport &carrier = Of(bean);
            m_persons = PopulateOwnerPersonCombo(FPerson, carrier.contrahent.get(), carrier.person.get(), true);
        },
        [this](TBean &bean) { Of(bean).person = ComboBean(FPerson, m_persons); },
        [this](const TBean &bean) {
            // Persons are compared by id and not by pointer, so another object for the same person
            // does not count as a change.
            return BeanEditDetail::IdOf(ComboBean(FPerson, m_persons).get()) !=
                   BeanEditDetail::IdOf(Of(bean).person.get());
        });
    BeginGroup(QStringLiteral("Środki transportu"));
    FAir = AddFlagField(QStringLiteral("Powietrzny (A)"), &TWasteMovingTransport::air);
    FInlandWaters = AddFlagField(QStringLiteral("Wodny śródlądowy (W)"), &TWasteMovingTransport::inland_waters);
    FRail = AddFlagField(QStringLiteral("Kolejowy (T)"), &TWasteMovingTransport::rail);
    FRoad = AddFlagField(QStringLiteral("Drogowy (R)"), &TWasteMovingTransport::road);
    FSea = AddFlagField(QStringLiteral("Morski (S)"), &TWasteMovingTransport::sea);
    EndGroup();
    // One ticked means out of the five satisfies the rule; FRoad is only the control it is
    // registered on.
    AddRule(
        FRoad,
        [this] {
            return FlagEditValue(FAir) || FlagEditValue(FInlandWaters) || FlagEditValue(FRail) ||
                   FlagEditValue(FRoad) || FlagEditValue(FSea);
        },
        QStringLiteral("Należy wybrać przynajmniej jeden środek transportu"));
    resize(420, 330);
}
