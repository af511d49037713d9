#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The purpose caption of an intake of that code at a point of that kind of
// water (empty where the kind has no such purpose).
QString WaterPurposeCaption(int sourceType, int useType);
// "Pobór wody", "Zakup wody", "Sprzedaż wody".
QString WaterActionCaption(int action);

// Panel 40, "Ewidencja poboru wody": the intake, purchase and sale records
// of the company's points of the period and half-year.
class TFeeWaterUseListFrame : public TBeanListFrameOf<TFeeWaterUse>
{
public:
    TFeeWaterUseListFrame();

    QPushButton *AddPurchaseBtn = nullptr;
    QPushButton *AddSaleBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;

private:
    int m_newAction = 0;
};

// Panel 74: one record; saving it recounts its point (and the one it left).
class TFeeWaterUseFrame : public TBeanEditFrameOf<TFeeWaterUse>
{
public:
    TFeeWaterUseFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FWaterSource = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QCheckBox *FIsSludge = nullptr;
    QButtonGroup *FUnderwaterUse = nullptr;
    QButtonGroup *FLandUse = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    // Any field differs from the record, or no point is chosen.
    bool HasChanges() override;

private:
    TFeeWatersourcePtr ChosenPoint() const;
    void ApplyVisibility();
};

// Panel 41, "Wykaz opłat za emisję": the fee of one chosen water point.
class TWaterEwidenceFrame : public TBaseFrame
{
public:
    TWaterEwidenceFrame();

    QComboBox *FWaterComboBox = nullptr;
    QTableWidget *TechEvidenceGrid = nullptr;
    QTableWidget *TotalsGrid = nullptr;
    QLabel *FBilans = nullptr;

    void ResetFrame() override;
    void PointChosen(int index);

private:
    void ShowFigures();

    TFeeWatersourceList m_points;
    TFeeWatersourcePtr m_point;
    TFeeWaterStatsPtr m_stats;
};
