#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TElementGrid;

// The catalogue substances every wastewater discharge point reports.
bool IsObligatorySludgeSubstance(const TFeeSubstance &substance);

// Panel 215, "Punkty zrzutu ścieków": the company's discharge points of the
// period and half-year, with "Kopiuj z okresu..." (panel 209).
class TFeeSludgeListFrame : public TBeanListFrameOf<TFeeSludge>
{
public:
    TFeeSludgeListFrame();

    QPushButton *MoveFromPreviousBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void CopyFromPeriod();
};

// Panel 193: a discharge point with its receiver, code, water points,
// permits and pollutant contents; a new one starts with the obligatory ones.
class TFeeSludgeFrame : public TBeanEditFrameOf<TFeeSludge>
{
public:
    TFeeSludgeFrame();

    QComboBox *FDepartment = nullptr;
    QLineEdit *FName = nullptr;
    QComboBox *FReceiver = nullptr;
    QButtonGroup *FSludgeType = nullptr;
    TElementGrid *WaterGrid = nullptr;
    QCheckBox *FDecisionRequired = nullptr;
    TElementGrid *DecisionGrid = nullptr;
    TElementGrid *SubstanceGrid = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

private:
    void ShowPermitGrid();
    bool MayAddParameter();
};

// Panel 194, "Edycja parametru ścieków": the content of one pollutant.
class TFeeSludgeSubstanceFrame : public TBeanEditFrameOf<TFeeSludgeSubstance>
{
public:
    TFeeSludgeSubstanceFrame();

    QDoubleSpinBox *FRate = nullptr;
};
