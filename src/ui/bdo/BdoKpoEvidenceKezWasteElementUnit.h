#pragma once

// The entry of waste handed over on a transfer card and recorded on a
// KEZSEiE card as waste from used equipment (frame 580, the firm is the
// sender), with the stock of the waste code per KEZSEiE card and equipment
// group up to the card's acceptance date beside it.

#include "BdoKpoEvidenceEntryUnit.h"

class QTableWidget;

class TBdoKpoEvidenceKezWasteElementFrame : public TBdoKpoEntryFrame<TNewKezManagedElement>
{
public:
    TBdoKpoEvidenceKezWasteElementFrame();

    // Information only: "Lp.", "Karta", "Kod", "Grupa", "Stan Mg" and the hidden id.
    QTableWidget *ContrahentCarNumberGrid = nullptr;
    TKezseieStockList Stock;

    void ShowBean(const TBeanPtr &bean) override;

protected:
    void LoadStoredEntry(TNewKezManagedElement &entry) override;
    void ShowEntry(const TNewKezManagedElement &entry) override;
    TTransferCardFacts TransferCardOf(const TNewKezManagedElement &entry) const override;
    TBeanPtr CardOf(const TNewKezManagedElement &entry) const override;
    TWasteCodePtr StoredWasteCode(const TNewKezManagedElement &entry) const override;
    double RecordMass(const TNewKezManagedElement &entry) const override;
    QString RecordInfo(const TNewKezManagedElement &entry) const override;
    QString RecordBdoId(const TNewKezManagedElement &entry) const override;
    TZseiePtr EntryZseie(const TNewKezManagedElement &entry) const override;
    // Every KEZSEiE card of the department and period, whatever its code.
    TBeanList OfferedCards() override;
    QString CardText(const TBean &card) const override;
    bool CardLinked(const TBean &card) const override;
    // The entry's own card, else the only one, else none.
    TBeanPtr PreferredCard(const TBeanPtr &current) const override;
    // The stock of the code read again.
    void WasteCodeShown() override;
    bool ValidateMore() override;
    void FillEntry(TNewKezManagedElement &entry, const TBeanPtr &card) override;
    void StoreLocally(const TNewKezManagedElementPtr &entry) override;
    TActionResult Send(const TNewKezManagedElementPtr &entry) override;

private:
    void ShowStock();
};
