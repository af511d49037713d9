#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"
#include "FeePlantFields.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TElementGrid;

// "Źródło" (179): one emission source of an installation, the fuel burnt in
// it or what it uses, its protective devices and the substances it emits.
// Confirmed into the installation, whose save stores it.
class TFeePlantSourceFrame : public TBeanEditFrameOf<TFeePlantSource>
{
public:
    TFeePlantSourceFrame();

    // Set by the installation editor before a source is shown: uses are kept
    // per source, fuels are burnt in the installation, and its unit.
    bool UsesPerSource = false;
    bool LargePlant = false;
    QString PlantEntity;

    QLineEdit *FName = nullptr;
    QCheckBox *FCombustion = nullptr;
    QGroupBox *AdvGroupBox2 = nullptr;
    QComboBox *FFuelType = nullptr;
    QLineEdit *FCalorificValue = nullptr;
    QLineEdit *FSulfur = nullptr;
    QLineEdit *FFlammable = nullptr;
    QLineEdit *FAsh = nullptr;
    QLineEdit *FEntity = nullptr;
    QLineEdit *FComment = nullptr;
    TElementGrid *DeviceListGrid = nullptr;
    TElementGrid *SubstanceGrid = nullptr;
    QLabel *FSubstanceGroup = nullptr;
    QPushButton *ChoseGroupBtn = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;

private:
    void AddFuelFields();
    void AddDevices();
    void AddSubstances();
    void AddGroupField();
    void ShowCombustion();
    void ShowFuelType();
    // The group's lines replace the source's (after the user agreed).
    void TakeGroup(const TFeeSubstanceGroupPtr &group);
    TFeeSubstanceGroupPtr m_group;
    QList<TFeeNumberField> m_numbers;
    QLabel *m_sulfurLabel = nullptr;
    QLabel *m_calorificLabel = nullptr;
    QLabel *m_commentLabel = nullptr;
};
