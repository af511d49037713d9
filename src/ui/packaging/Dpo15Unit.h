#pragma once

// The line editor of the DPO/DPR documents of the older and 2015 forms
// (panel 117): one packaging-waste line in kilograms; a line of a 2015
// document also tells its household origin, its transfer card's number and
// whether the packaging is multi-material.

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

class TDpoElementPackageFrame : public TBeanEditFrameOf<TDpoElement>
{
public:
    TDpoElementPackageFrame();

    // The form of the line's document (0 older, 1 2015), handed over before each show.
    int DocumentVersion = 0;

    QDoubleSpinBox *FRecieivedMass = nullptr;
    QDoubleSpinBox *FRecycledMass = nullptr;
    QComboBox *FPackagingTypeCB = nullptr;
    QComboBox *FRecyclingTypeCB = nullptr;
    QComboBox *RMethodCB = nullptr;
    QCheckBox *FCommunal = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QCheckBox *FMultiMaterial = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

private:
    void ListPackagingKinds();
    void ListRecoveryKinds(int kept, bool keepListed);
    QLabel *m_packagingLabel = nullptr;
};

// "Odpad poużytkowy" (panel 116): one post-use product line, its mass in kg
// and its recovery method.
class TDpoElementProductFrame : public TBeanEditFrameOf<TDpoElement>
{
public:
    TDpoElementProductFrame();

    QDoubleSpinBox *FRecieivedMass = nullptr;
    QComboBox *RMethodCB = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};

// The recovery methods of the period's year without the 10th to 15th
// entries of the catalogue (but the given one's own); the given one chosen.
void PopulateDpoLineMethodCombo(QComboBox *combo, const TRecyclingMethodPtr &own);
