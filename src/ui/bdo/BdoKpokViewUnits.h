#pragma once

// The KPOK card past planning as its receiver (288, role 2) and its sender
// (536, role 0) see it: the commune of the card and its area, the sender's
// "Z nieruchomości" and "Umowa", the receiver's answer to a card whose
// confirmation was generated, the sender's printout.

#include "BdoCardViewUnit.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;
class TBdoKpokEvidenceElementListFrame;

class TBdoKpokRoleViewFrame : public TBdoCardViewOf<TBdoKpok>
{
public:
    explicit TBdoKpokRoleViewFrame(bool receiver);

    const bool Receiver;
    // "Gmina": "Brak" and the served communes, or the name of one not served.
    QComboBox *FCommune = nullptr;
    QLabel *FCommuneName = nullptr;
    QComboBox *FCommuneArea = nullptr;
    // Sender, receive cards: "Z nieruchomości" and "Umowa".
    QGroupBox *SettledStatusGB = nullptr;
    QButtonGroup *FSettledStatus = nullptr;
    QGroupBox *ContractKindGB = nullptr;
    QButtonGroup *FContractKind = nullptr;
    // "Ewidencja": the register entries made from the card.
    TBdoKpokEvidenceElementListFrame *Evidence = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void GetKpokBtnClick();
    // The commune the combo names (nil: "Brak"); the card's own while it is
    // hidden for a commune not served.
    TCommunePtr ChosenCommune() const;
    // The entries changed: the card's recorded mass summed again and the
    // list behind told.
    void EvidenceChanged();

protected:
    void LoadStoredCard(const TBdoKpokPtr &card, bool linkParties) override;
    void StoreStoredCard(const TBdoKpokPtr &card) override;
    void ShowCard() override;
    void ApplyStatusRules() override;
    bool OwnValuesDiffer() override;
    void CopyOwnValues(TBdoKpoBase &card) override;
};

class TBdoKpokReceiverConfirmedFrame : public TBdoKpokRoleViewFrame
{
public:
    TBdoKpokReceiverConfirmedFrame() : TBdoKpokRoleViewFrame(true) {}
};

class TBdoKpokSenderAcceptedFrame : public TBdoKpokRoleViewFrame
{
public:
    TBdoKpokSenderAcceptedFrame() : TBdoKpokRoleViewFrame(false) {}
};
