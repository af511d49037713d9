#pragma once

// The register entries made from one communal transfer card (frame 535): the
// list of one transfer card (534) read by the KPOK's BDO id, whose "Dodaj"
// offers a KEOK, a KEO and a KEZSEiE entry; a sender's receive card has one
// kind only, the waste collected from property owners on a KEOK card (550),
// opened at once. The KPOK views host it on their "Ewidencja" page.

#include "BdoKpoEvidenceElementListUnit.h"

class QToolButton;

// A new entry of the kind made from the communal card, with its BDO entry
// record, on the card proposed (KEOK: the last communal card of the code and
// of the KPOK's commune that is not "ex", none without a commune; KEO: the
// last one of the code that is not "ex"; KEZSEiE: the last one of the code),
// with the mass still to record, not in BDO, in state 1.
TBeanPtr ProposeKpokEntry(const TBdoKpokPtr &card, TKpoEntryKind kind, double listedMass);

class TBdoKpokEvidenceElementListFrame : public TBdoKpoEvidenceElementListFrame
{
public:
    TBdoKpokEvidenceElementListFrame();

    TBdoKpokPtr Kpok;
    // The arrow of "Dodaj" with its items; hidden for a sender's receive card.
    QToolButton *AddArrow = nullptr;

    void SetKpok(const TBdoKpokPtr &card);
    void FetchBeans() override;
    void ResetFrame() override;
    void AddBeanBtnClick() override;
    void AddEntry(TKpoEntryKind kind) override;
    void BeforeAdd() override;
    void EditBeanBtnClick() override;
    // A sender's card of waste collected from property owners.
    bool ReceiveCard() const;
};
