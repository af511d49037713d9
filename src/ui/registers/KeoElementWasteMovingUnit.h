#pragma once

// Panel 269: an entry of waste shipped abroad or brought from abroad (kinds
// 18 and 21), shown as its shipment has it: the entry is edited in the
// shipment.

#include "BaseKeoElementUnit.h"

class QLabel;

// The date and receiver of the shipment holding an entry (KEO, KEP or
// KEZSEiE) and the mass the shipment gave the entry; "-" for no receiver.
struct TShipmentEntryLabels
{
    QLabel *Date = nullptr;
    QLabel *Mass = nullptr;
    QLabel *Receiver = nullptr;

    void Show(int entryId, double mass) const;
};

class TKeoElementWasteMovingFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementWasteMovingFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FReceiver = nullptr;

    void InitFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
};
