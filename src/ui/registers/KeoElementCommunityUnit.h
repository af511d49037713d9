#pragma once

// Panel 137: communal waste collected, recorded on an ordinary KEO card of
// 2011 and 2012 (kind 10): the date, the commune the waste arose in, its
// origin and the masses. Confirmed, it is stored and the editor closes.

#include "BaseKeoElementUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;

class TKeoElementCommunityFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementCommunityFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    // Confirmed: the entry is stored at once (the card keeps no unsaved
    // entries), announced to the card, and the editor closes.
    void SaveBean() override;

    QDateEdit *FDate = nullptr;
    QComboBox *FCommune = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;

private:
    // The commune settings the commune list was filled from.
    TCommuneInfoList m_communes;
    TCommunePtr ChosenCommune() const;
};
