#pragma once

// The editors that put a communal transfer card (KPOK) on a register card:
// the KPO card's editors read the transfer card through the entry's KPOK
// link and name it in their headers. The KEOK editor (537) starts with the
// KPOK's commune and records the one chosen in the entry; the KEO editor
// (538) and the KEZSEiE equipment editor (555) differ in texts only. The
// waste a sender collected from property owners goes on a KEOK card by a
// reduced KEOK editor (550): card chosen by code and commune only.

#include "BdoKpoEvidenceKeoElementUnit.h"
#include "BdoKpoEvidenceKeokElementUnit.h"
#include "BdoKpoEvidenceKezZseieElementUnit.h"

class TBdoKpokEvidenceKeokElementFrame : public TBdoKpoEvidenceKeokElementFrame
{
public:
    TBdoKpokEvidenceKeokElementFrame();

protected:
    TTransferCardFacts TransferCardOf(const TNewKeoElement &entry) const override;
    void ShowEntry(const TNewKeoElement &entry) override;
    // A new entry starts with the KPOK's commune, so its cards are offered at once.
    void ShowCommune(const TNewKeoElement &entry) override;
    void FillRecord(TNewKeoElement &entry) override;
};

class TBdoKpokEvidenceKeoElementFrame : public TBdoKpoEvidenceKeoElementFrame
{
public:
    TBdoKpokEvidenceKeoElementFrame();

    // Only the memo and the mass count: the local date does not.
    bool HasChanges() override;

protected:
    TTransferCardFacts TransferCardOf(const TNewKeoElement &entry) const override;
    void ShowEntry(const TNewKeoElement &entry) override;
};

class TBdoKpokEvidenceKezZseieElementFrame : public TBdoKpoEvidenceKezZseieElementFrame
{
public:
    TBdoKpokEvidenceKezZseieElementFrame();

protected:
    TTransferCardFacts TransferCardOf(const TNewKezZseieElement &entry) const override;
    void ShowEntry(const TNewKezZseieElement &entry) override;
    QString CardText(const TBean &card) const override;
};

class TBdoKpokEvidenceKeokReceivedFrame : public TBdoKpokEvidenceKeokElementFrame
{
public:
    TBdoKpokEvidenceKeokReceivedFrame();

    bool ValidateInput() override;
    // The commune is fixed with the card and the code.
    void SaveBean() override;
    // A commune chosen: its cards offered anew, "Brak" named by code and commune.
    void FCommuneItemSelectionChanged();

protected:
    void ShowEntry(const TNewKeoElement &entry) override;
    // The current period's communal cards of the code and the commune only.
    TBeanList OfferedCards() override;
    void WasteCodeShown() override;
    // The commune only chose the card: the entry keeps none.
    void FillRecord(TNewKeoElement &entry) override;
};
