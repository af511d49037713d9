#pragma once

// The entry made from a transfer card on a KEZSEiE card as equipment (frame
// 554): taken over (kind 2) when the firm received it, handed over (kind 3)
// when it sent it. The equipment group is required; a receiver says from
// whom the equipment came ("Przyjęte od*").

#include "BdoKpoEvidenceEntryUnit.h"

class QButtonGroup;

class TBdoKpoEvidenceKezZseieElementFrame : public TBdoKpoEntryFrame<TNewKezZseieElement>
{
public:
    TBdoKpoEvidenceKezZseieElementFrame();

    QButtonGroup *FZseieSource = nullptr;

protected:
    void LoadStoredEntry(TNewKezZseieElement &entry) override;
    void ShowEntry(const TNewKezZseieElement &entry) override;
    TTransferCardFacts TransferCardOf(const TNewKezZseieElement &entry) const override;
    TBeanPtr CardOf(const TNewKezZseieElement &entry) const override;
    TWasteCodePtr StoredWasteCode(const TNewKezZseieElement &entry) const override;
    double RecordMass(const TNewKezZseieElement &entry) const override;
    QString RecordInfo(const TNewKezZseieElement &entry) const override;
    QString RecordBdoId(const TNewKezZseieElement &entry) const override;
    TZseiePtr EntryZseie(const TNewKezZseieElement &entry) const override;
    TBeanList OfferedCards() override;
    QString CardText(const TBean &card) const override;
    bool CardLinked(const TBean &card) const override;
    void WasteCodeShown() override;
    bool ValidateMore() override;
    void FillEntry(TNewKezZseieElement &entry, const TBeanPtr &card) override;
    void StoreLocally(const TNewKezZseieElementPtr &entry) override;
    TActionResult Send(const TNewKezZseieElementPtr &entry) override;
};

// The KEZSEiE cards of the department and period, of the code when one is
// given; the text a card is offered with.
TBeanList KezseieCardsOfCode(const TWasteCode *code);
QString KezseieCardText(const TBean &card);
// The group's rule of the KEZSEiE editors.
bool KezZseieChosen(const TZseiePtr &zseie);
