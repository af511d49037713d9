#pragma once

#include "FeePlantEditFrame.h"
#include "FeePlantFields.h"

class QCheckBox;
class QComboBox;
class TElementGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The factor per unit of fuel of a line given per unit of energy (g/GJ):
// kJ/m3 x g/GJ gives kg per 10^6 m3 for a gaseous fuel (fuel type 3),
// kJ/kg x g/GJ gives kg/Mg for the others.
double CalorificFactor(int fuelType, double calorificValue, double calorificRate);
// Whether a substance group of that fuel type fits the fuel chosen (item
// index, -1 none): the same fuel, or a gaseous group for liquefied gas.
bool GroupFuelMatches(int groupFuelType, int fuelIndex);
// Whether the unit of the plant fits the group's unit ("m^3" read as "m3",
// "10^6*m3" as "10^6 m3"); liquefied gas takes a gaseous group's unit too.
bool GroupUnitMatches(const QString &plantUnit, const QString &groupEntity, int fuelIndex, int groupFuelType);

// Panel 196: one large combustion plant, its boiler and the fuel burnt in it.
class TFeeBigCauldronFrame : public TFeePlantEditFrame
{
public:
    TFeeBigCauldronFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FDepartment = nullptr;
    QLineEdit *FPower = nullptr;
    QComboBox *FFuelType = nullptr;
    QLineEdit *FCalorificValue = nullptr;
    QLineEdit *FSulfur = nullptr;
    QLineEdit *FAsh = nullptr;
    QLineEdit *FFlammable = nullptr;
    QLineEdit *FEntity = nullptr;
    QComboBox *FLiquidEntity = nullptr;
    QLineEdit *FComment = nullptr;
    // "Grupa substancji": the emission-factor set whose lines were taken over.
    QLabel *FSubstanceGroup = nullptr;
    QPushButton *ChoseGroupBtn = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    // The unit of the fuel as the fields hold it.
    QString PlantUnit() const;

private:
    void ShowFuelFields();
    void AddGroupField();
    // The group's lines replace the source's (after the user agreed).
    void TakeGroup(const TFeeSubstanceGroupPtr &group);
    TFeeSubstanceGroupPtr m_group;
    QList<TFeeNumberField> m_numbers;
    QLabel *m_sulfurLabel = nullptr;
    QLabel *m_calorificLabel = nullptr;
};
