#pragma once

#include "BeanEditUnit.h"
#include "BeansCompanies.h"

class QComboBox;

// The installation of a contractor (frame 293): confirmed into the contractor
// editor, stored with the contractor.
class TContrahentPlantFrame : public TBeanEditFrameOf<TContrahentPlant>
{
public:
    TContrahentPlantFrame();

    QLineEdit *FName = nullptr;
    QComboBox *FContrahentDep = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};

// The contractor whose departments the installation may belong to.
TContrahentPtr &PlantEditorContrahent();
