#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class TElementGrid;

// The factor of a treatment method code (0 to 8).
double WaterTreatmentFactor(int code);

// Opens the water point list as a chooser; `take` gets the point picked.
void ChooseWaterSource(std::function<void(TFeeWatersourcePtr)> take);

// Panel 39, "Ujęcia wody": the company's water intake points of the period
// and half-year, "Kopiuj z okresu..."; as a child panel the chooser of the
// discharge point editor ("Wybierz", "Wróć").
class TFeeWaterSourceListFrame : public TBeanListFrameOf<TFeeWatersource>
{
public:
    TFeeWaterSourceListFrame();

    QPushButton *MoveFromPreviousBtn = nullptr;
    QPushButton *ChoseWaterBtn = nullptr;
    QPushButton *BackWaterBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;

    void ChoseWaterBtnClick();
    void CopyFromPeriod();
};

// Panel 188: a water intake point, its address, treatment, permits and the
// contents of its water.
class TFeeWaterSourceFrame : public TBeanEditFrameOf<TFeeWatersource>
{
public:
    TFeeWaterSourceFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FDepartment = nullptr;
    QButtonGroup *FSourceType = nullptr;
    QButtonGroup *FTreatmentType1 = nullptr;
    QButtonGroup *FTreatmentType2 = nullptr;
    QLineEdit *FPostalCode = nullptr;
    QLineEdit *FCity = nullptr;
    QLineEdit *FStreet = nullptr;
    QLineEdit *FHouseNr = nullptr;
    QLineEdit *FFlatNr = nullptr;
    QCheckBox *FDecisionRequired = nullptr;
    TElementGrid *DecisionGrid = nullptr;
    TElementGrid *SubstanceGrid = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

private:
    void ApplyVisibility();
    int TreatmentCode() const;
};

// Panel 189, "Edycja parametru ujęcia": the content of one substance.
class TFeeWaterSubstanceFrame : public TBeanEditFrameOf<TFeeWaterSubstance>
{
public:
    TFeeWaterSubstanceFrame();

    QDoubleSpinBox *FRate = nullptr;
};
