#pragma once

// The three coupled fields of a produced waste bound to their edits: the
// mass, the dry-matter content (%) and the dry mass, by the rules of
// TDryMassCoupling (ProcessingBatch.h). Focus on an edit makes it the field
// the user is in; a change there sets the others without their own change
// being taken as the user's. The produced-waste editors of the processing
// entries (KEO, KEOK, KEZSEiE) share it.

#include "ProcessingBatch.h"

#include <QObject>
#include <functional>

class QDoubleSpinBox;

class TCoupledDryMassFields : public QObject
{
public:
    // `changed` runs after each change the user made (the editor's change check).
    TCoupledDryMassFields(QDoubleSpinBox *mass, QDoubleSpinBox *content, QDoubleSpinBox *dryMass,
                          std::function<void()> changed);

    // Shows the values; the mass becomes the field the user is in.
    void Show(double mass, double content, double dryMass);
    const TDryMassCoupling &Values() const { return m_values; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Changed(TDryMassCoupling::TField field, double value);
    void ShowValues();

    QDoubleSpinBox *m_mass;
    QDoubleSpinBox *m_content;
    QDoubleSpinBox *m_dryMass;
    std::function<void()> m_changed;
    TDryMassCoupling m_values;
    bool m_showing = false;
};
