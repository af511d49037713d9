/*
 * Keeps three spin boxes and one TDryMassCoupling in step. Focus events tell the coupling which
 * field the user is in, a value change goes through Changed into the coupling, and ShowValues
 * writes all three results back. The flag m_showing separates the user's changes from those
 * written back.
 */
#include "CoupledDryMassFields.h"

#include <QDoubleSpinBox>
#include <QEvent>

TCoupledDryMassFields::TCoupledDryMassFields(QDoubleSpinBox *mass, QDoubleSpinBox *content, QDoubleSpinBox *dryMass,
                                             std::function<void()> changed)
    : QObject(mass), m_mass(mass), m_content(content), m_dryMass(dryMass), m_changed(std::move(changed))
{
    const std::pair<QDoubleSpinBox *, TDryMassCoupling::TField> fields[] = {
        {mass, TDryMassCoupling::fMass}, {content, TDryMassCoupling::fContent}, {dryMass, TDryMassCoupling::fDryMass}};
    for (const auto &pair : fields) {
        const TDryMassCoupling::TField field = pair.second;
        // The spin boxes must outlive this object or go with it; being a child of the mass box, it
        // is deleted together with that one.
        pair.first->installEventFilter(this);
        connect(pair.first, &QDoubleSpinBox::valueChanged, this,
                [this, field](double value) { Changed(field, value); });
    }
}

void TCoupledDryMassFields::Show(double mass, double content, double dryMass)
{
    m_values.Set(mass, content, dryMass);
    m_values.Enter(TDryMassCoupling::fMass);
    ShowValues();
}

bool TCoupledDryMassFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_mass)
            m_values.Enter(TDryMassCoupling::fMass);
        else if (watched == m_content)
            m_values.Enter(TDryMassCoupling::fContent);
        else if (watched == m_dryMass)
            m_values.Enter(TDryMassCoupling::fDryMass);
    }
    // Focus is only observed: the event goes on, so the spin box still handles it.
    return QObject::eventFilter(watched, event);
}

void TCoupledDryMassFields::Changed(TDryMassCoupling::TField field, double value)
{
    if (m_showing)
        return;
    switch (field) {
    case TDryMassCoupling::fMass:
        m_values.MassChanged(value);
        break;
    case TDryMassCoupling::fContent:
        m_values.ContentChanged(value);
        break;
    case TDryMassCoupling::fDryMass:
        m_values.DryMassChanged(value);
        break;
    }
    ShowValues();
    if (m_changed)
        m_changed();
}

void TCoupledDryMassFields::ShowValues()
{
    // setValue emits valueChanged at once, before it returns. Without the flag the first write
    // would re-enter Changed and recalculate from a half-updated set of boxes.
    m_showing = true;
    m_mass->setValue(m_values.Mass);
    m_content->setValue(m_values.Content);
    m_dryMass->setValue(m_values.DryMass);
    m_showing = false;
}
