#pragma once

// Communal waste received with a transfer card (kind 9) on a communal card:
// panel 232 (a collection card, or any card up to 2016) asks the kind of
// property and, for 20 03 01 of an urban-rural commune, the area, and needs
// a sender; panel 344 (a PSZOK card from 2017) always receives for
// processing. Both ask whose data stand as the handing-over party on the
// printed card (proposed by the commune's setting for a new entry) and
// number the card by the commune's own patterns when it has them.

#include "KeoElementReceivedBaseUnit.h"

class QButtonGroup;

class TKeoCommunalReceivedKpoFrame : public TKeoElementReceivedBaseFrame
{
public:
    TKeoCommunalReceivedKpoFrame();

    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QButtonGroup *FOwnerDataType = nullptr;

    bool HasChanges() override;
    bool ValidateInput() override;
    void ClearControls() override;
    void FillControls() override;
    void StoreControls() override;
    QString NumberPattern() const override;
    bool IsCarNumberVisible() const override { return false; }
    bool IsServiceProducedVisible() const override { return false; }
    int WarehouseOrigin() const override { return 16; }

protected:
    // Panel 344: no kind of property, area or destination; the purpose fixed.
    explicit TKeoCommunalReceivedKpoFrame(bool pszok2017);
    const bool Pszok2017;
    // The card's commune setting, read again for each entry shown.
    TCommuneInfoPtr CommuneInfo;
};

class TKeoCommunalReceivedKpo2017Frame : public TKeoCommunalReceivedKpoFrame
{
public:
    TKeoCommunalReceivedKpo2017Frame();

    bool IsCarNumberVisible() const override;
    int WarehouseOrigin() const override { return 5; }
};
