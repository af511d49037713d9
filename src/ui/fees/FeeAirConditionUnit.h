#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"
#include "FeePlantFields.h"

class QComboBox;
class QLineEdit;

// Panel 153, "Klimatyzacja": one air-conditioning installation with its
// source and the quantity of refrigerant used.
class TFeeAirConditionFrame : public TBeanEditFrameOf<TFeePlant>
{
public:
    TFeeAirConditionFrame();

    QComboBox *FDepartment = nullptr;
    QLineEdit *FName = nullptr;
    QLineEdit *FSourceName = nullptr;
    QLineEdit *FEntity = nullptr;
    QLineEdit *FComment = nullptr;
    QLineEdit *FMass = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    QList<TFeeNumberField> m_numbers;
};
