#pragma once

// Panel 134: waste handed over to a natural person or an organisation that is
// no enterprise (kind 8): the recovery method of the list of wastes that may
// be handed over so, no receiver required, numbered only by the setting
// "KpoOrgNumber".

#include "KeoElementKpoBaseUnit.h"

class TKeoElementKpoOrgFrame : public TKeoElementKpoBaseFrame
{
public:
    TKeoElementKpoOrgFrame();

    QComboBox *FDecree = nullptr;
    QLabel *FDecreeHint = nullptr;

    void ResetFrame() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void ClearControls() override;
    void FillControls() override;
    void StoreControls() override;
    bool CanNumberAutomatically() const override;
    bool IsNoObligationAvailable() const override { return true; }
    bool IsContrahentMissing() const override { return false; }

    // The list-decree entry chosen, nil when none (or a hidden one).
    TDecreePtr ChosenDecree() const;
};
