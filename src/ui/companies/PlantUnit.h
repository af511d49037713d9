#pragma once

// The installations of the current department: list 7 and editor 109.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCompanies.h"

class QComboBox;
class QButtonGroup;

class TPlantListFrame : public TBeanListFrameOf<TPlant>
{
public:
    TPlantListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    QString GetListMessage(int kind) override;
    void AddBeanBtnClick() override;
    void DeleteBeanBtnClick() override;
    void AfterEdit() override;
};

class TPlantFrame : public TBeanEditFrameOf<TPlant>
{
public:
    TPlantFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    QPlainTextEdit *FName = nullptr;
    QLineEdit *FShortName = nullptr;
    QButtonGroup *FKind = nullptr;
    QWidget *KindPanel = nullptr;
    QComboBox *FPlantType = nullptr;
    QLineEdit *FCustomName = nullptr;
    QComboBox *FPlantType2011 = nullptr;
    QComboBox *FProcessingType = nullptr;
    QDoubleSpinBox *FCapacity = nullptr;
    QDoubleSpinBox *FDecisionLimit = nullptr;

private:
    void ShowKindPanel();
    void ShowCustomName();
    // The entry of "Rodzaj do 2010 r." chosen; nil for none.
    TPlantTypePtr ChosenType2008() const;
    TPlantTypeList m_types2008;
    QWidget *m_customLabel = nullptr;
};

// The kinds "Rodzaj do 2010 r." and "Rodzaj od 2011 r." offer (no custom entries).
TPlantTypeList PlantTypesOfList(bool list2010);
// Stores an installation as the editor does: kind 1 keeps no figures and no
// kinds, the owner is the current department; one transaction. Refused
// without the KEO permission.
void StorePlant(TPlant &plant);
