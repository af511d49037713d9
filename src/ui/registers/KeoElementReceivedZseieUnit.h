#pragma once

// Panel 138: waste electrical and electronic equipment (ZSEiE) received with
// a transfer card (kinds 11 and 12; "Przyjęcie ZSEiE" makes 12). The entry's
// mass is not typed: it is the sum of its ZSEiE lines on the page "Przyjęte
// ZSEIE", each edited in panel 95 and stored with the entry.

#include "KeoElementReceivedBaseUnit.h"

#include <memory>

class TZseieEntryPage;

class TKeoElementReceivedZseieFrame : public TKeoElementReceivedBaseFrame
{
public:
    TKeoElementReceivedZseieFrame();
    ~TKeoElementReceivedZseieFrame() override;

    std::unique_ptr<TZseieEntryPage> Zseie;

    bool HasChanges() override;
    void FillControls() override;
    void StoreControls() override;
    bool IsMassEditable() const override { return false; }
    bool IsStockVisible() const override { return false; }
    bool IsTransfersPageVisible() const override { return false; }
    bool IsCarNumberVisible() const override { return true; }
    bool IsServiceProducedVisible() const override { return false; }

protected:
    void AfterSave() override;
};
