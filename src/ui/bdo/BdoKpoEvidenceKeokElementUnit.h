#pragma once

// The entry made from a transfer card on a communal card (KEOK, frame 426):
// the KEO editor (473) whose cards are the communal cards of the code and of
// the commune chosen here, and whose BDO record is a KEOK entry's.

#include "BdoKpoEvidenceKeoElementUnit.h"

class TBdoKpoEvidenceKeokElementFrame : public TBdoKpoEvidenceKeoElementFrame
{
public:
    TBdoKpoEvidenceKeokElementFrame();

    // Only the memo and the mass count: the local date does not.
    bool HasChanges() override;

protected:
    const TBdoRegisterEntry *Record(const TNewKeoElement &entry) const override;
    void LoadStoredEntry(TNewKeoElement &entry) override;
    QString RecordInfo(const TNewKeoElement &entry) const override;
    // A stored entry shows its card's commune, fixed; a new one starts with none.
    void ShowCommune(const TNewKeoElement &entry) override;
    void WasteCodeShown() override;
    // The communal cards of the code and the chosen commune (none before a
    // commune is chosen), then the next period's when the acceptance falls
    // in a later year.
    TBeanList OfferedCards() override;
    void FillRecord(TNewKeoElement &entry) override;
    void StoreLocally(const TNewKeoElementPtr &entry) override;
    TActionResult Send(const TNewKeoElementPtr &entry) override;

public:
    // A commune chosen: its cards offered and selected anew.
    void FCommuneItemSelectionChanged();
};
