#pragma once

#include "BeanEditUnit.h"
#include "BeansPackaging.h"

class QButtonGroup;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;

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
    // From 2015: the agreement levels of card kinds 1 to 3 and the campaign.
    QPushButton *FPlannedBtn[4] = {};
    QPushButton *FReachedBtn[4] = {};
    QButtonGroup *FCampaignType = nullptr;
    QPushButton *CampaignBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;

private:
    int m_year = 0;
    QWidget *m_agreementRows[4] = {};
    void UpdateLayout();
    // Opens the agreement editor on the kind's planned (0) or reached (1) levels.
    void OpenAgreement(int kind, int agreementType);
    void OpenCampaign();
};
