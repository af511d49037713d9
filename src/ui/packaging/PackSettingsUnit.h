#pragma once

#include "BeanEditUnit.h"
#include "BeansPackaging.h"

class QButtonGroup;
class QDoubleSpinBox;
class QGroupBox;

// Frame 21, "Obowiązek odzysku opakowań za rok": how the company meets its
// packaging recovery obligation in the year; before 2014 one method with the
// masses carried over, from 2014 one method a card kind.
class TPackSettingsFrame : public TBeanEditFrameOf<TPackSettings>
{
public:
    TPackSettingsFrame();

    // Before 2014.
    QGroupBox *Panel2013 = nullptr;
    QButtonGroup *FMethod2013 = nullptr;
    QGroupBox *SurplusGroup = nullptr;
    // "Tworzywa sztuczne" .. "Szkło" as shown, then "Odzysk ogółem".
    std::vector<QDoubleSpinBox *> FSurplus;
    // From 2014.
    QGroupBox *Panel2014 = nullptr;
    QButtonGroup *FKind[4] = {};
    QButtonGroup *FStartYear = nullptr;
    QButtonGroup *FRateKind = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

private:
    int m_year = 0;
    void UpdateLayout();
};
