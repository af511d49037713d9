#pragma once

#include "BeanEditUnit.h"
#include "BeansBdo.h"

class QGroupBox;

// One waste part of a KPO card (frame 482): its mass, whether it counts into
// the stocks, for electrical and electronic equipment its ZSEiE group, and a
// served commune. Stored locally at "Zapisz"; nothing goes to BDO.
class TBdoKpoPartFrame : public TBeanEditFrameOf<TBdoKpoPart>
{
public:
    TBdoKpoPartFrame();

    QDoubleSpinBox *FMass = nullptr;
    QCheckBox *FUseInStock = nullptr;
    QWidget *ZseieGB = nullptr;
    QLabel *FZseieGroup = nullptr;
    QLabel *FZseieKind = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QComboBox *FCommune = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    // "Wybierz..." of the ZSEiE group: the chooser (82) with the stocks of
    // the card's waste code.
    void ChooseZseieBtnClick();

private:
    void ShowZseie();
    TZseiePtr m_zseie;
};
