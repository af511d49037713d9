#pragma once

// Panels 500 and 501: an entry of a BDO KEO card made from a transfer card,
// waste handed over (kind 7) or received (kind 9) with a KPO or KPOK; panels
// 541, 542 and 543 the same on a BDO KEOK card, and waste collected from
// property owners (kind 10). The number, date and BDO id are BDO's; the user
// changes the mass, the additional information and (501) the commune. There
// is no save button: leaving a changed editor asks, and "Tak" stores and
// sends the change (a KEOK entry: created in state 1, updated in state 2,
// stored only in any other). Every editable field counts as a change (the
// commune and the information too, which would otherwise be lost without a
// question).

#include "BaseBdoKeoElementUnit.h"
#include "BeansRegisters.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What tells the editors apart.
struct TBdoKpoEntryKind
{
    // "Przekazane", "Przyjęte" or "Odebrane".
    QString Way;
    // The entry's mass that the record's mass is.
    double TNewKeoElement::*Mass = nullptr;
    // The record's way (given or collected type) and its value that names a
    // KPO; 0 when the card is always a KPOK.
    int TBdoRegisterEntry::*KpoWay = nullptr;
    int KpoValue = 0;
    bool Commune = false;
    // A KEOK card's entry: its KEOK record, sent by the state.
    bool Keok = false;
};

class TBdoKeoElementKpoFrame : public TBaseBdoKeoElementFrame
{
public:
    explicit TBdoKeoElementKpoFrame(const TBdoKpoEntryKind &kind);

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
    const TBdoKpoEntryKind m_kind;
};

class TBdoKeoElementKpoGivenFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeoElementKpoGivenFrame();
};

class TBdoKeoElementKpoCollectedFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeoElementKpoCollectedFrame();
};

class TBdoKeokElementKpokGivenFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeokElementKpokGivenFrame();
};

class TBdoKeokElementKpokCollectedFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeokElementKpokCollectedFrame();
};

class TBdoKeokElementKpokReceivedFrame : public TBdoKeoElementKpoFrame
{
public:
    TBdoKeokElementKpokReceivedFrame();
};
