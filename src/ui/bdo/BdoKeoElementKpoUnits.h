#pragma once

// Panels 500 and 501: an entry of a BDO KEO card made from a transfer card,
// waste handed over (kind 7) or received (kind 9) with a KPO or KPOK. The
// number, date and BDO id are BDO's; the user changes the mass, the
// additional information and (501) the commune. There is no save button:
// leaving a changed editor asks, and "Tak" stores and sends the change.
// Every editable field counts as a change (the commune and the information
// too, which would otherwise be lost without a question).

#include "BaseBdoKeoElementUnit.h"
#include "BeansRegisters.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TBdoKeoElementKpoFrame : public TBaseBdoKeoElementFrame
{
public:
    explicit TBdoKeoElementKpoFrame(bool collected);

    QLabel *LKpoNumber = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QLineEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    // 501 only.
    QComboBox *FCommune = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

private:
    const bool m_collected;
};

class TBdoKeoElementKpoGivenFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeoElementKpoGivenFrame() : TBdoKeoElementKpoFrame(false) {}
};

class TBdoKeoElementKpoCollectedFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeoElementKpoCollectedFrame() : TBdoKeoElementKpoFrame(true) {}
};
