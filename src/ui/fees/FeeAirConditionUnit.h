#pragma once

#include "FeePlantEditFrame.h"
#include "FeePlantFields.h"

class QComboBox;
class QLineEdit;

// Panel 153, "Klimatyzacja": one air-conditioning installation with its
// source, the quantity of refrigerant used and the substances it emits.
class TFeeAirConditionFrame : public TFeePlantEditFrame
{
public:
    TFeeAirConditionFrame();

    QComboBox *FDepartment = nullptr;
    QLineEdit *FName = nullptr;
    QLineEdit *FEntity = nullptr;
    QLineEdit *FComment = nullptr;
    QLineEdit *FMass = nullptr;

    bool ValidateInput() override;

private:
    QList<TFeeNumberField> m_numbers;
};
