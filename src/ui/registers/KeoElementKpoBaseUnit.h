#pragma once

// The editor of a register entry of waste handed over to another holder with
// a transfer card (kpo_type 0): the card's number (kind 1 when left empty),
// dates and masses, the requests for DPO/DPR or DPU documents by year, the
// battery flags, the place of production, the receiver with its department,
// the transport, the monthly card's partial transfers, the product and
// warehouse, and the permit and stock check of 2015-2019.

#include "KeoElementWithKpoUnit.h"

class TKeoElementKpoBaseFrame : public TKeoElementWithKpoFrame
{
public:
    TKeoElementKpoBaseFrame();
    ~TKeoElementKpoBaseFrame() override;

    QCheckBox *FCarBattery = nullptr;
    QCheckBox *FBatteryFromOwner = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void ClearControls() override;
    void FillControls() override;
    void StoreControls() override;
    void SetContrahent(const TContrahentPtr &contrahent) override;

    // A number is taken when the field is left empty: a new entry.
    virtual bool CanNumberAutomatically() const;
    virtual bool IsNoObligationAvailable() const { return true; }
    // The receiver is required.
    virtual bool IsContrahentMissing() const;
    bool IsCarBatteryVisible() const;
    bool IsBatteryFromOwnerVisible() const;
    // The permit's limit and the stock, in 2015-2019: false after the refusal.
    virtual bool CheckPermitLimits() const;

protected:
    void AfterMonthlySwitch() override;
};
