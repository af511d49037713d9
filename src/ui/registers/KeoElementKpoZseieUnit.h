#pragma once

// Panel 139: waste electrical and electronic equipment (ZSEiE) handed over
// with a transfer card (kind 13). The entry's mass is the sum of its ZSEiE
// lines on the page "Przekazane - ZSEiE", each edited in panel 95 and stored
// with the entry; "Zwolniony " is not offered.

#include "KeoElementKpoBaseUnit.h"

#include <memory>

class TZseieEntryPage;

class TKeoElementKpoZseieFrame : public TKeoElementKpoBaseFrame
{
public:
    TKeoElementKpoZseieFrame();
    ~TKeoElementKpoZseieFrame() override;

    std::unique_ptr<TZseieEntryPage> Zseie;

    bool HasChanges() override;
    void FillControls() override;
    void StoreControls() override;
    bool IsMassEditable() const override { return false; }
    bool IsStockVisible() const override { return false; }
    bool IsTransfersPageVisible() const override { return false; }
    bool IsCarNumberVisible() const override { return true; }
    bool IsServiceProducedVisible() const override { return false; }
    bool IsNoObligationAvailable() const override { return false; }

protected:
    void AfterSave() override;
};
