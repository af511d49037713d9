#pragma once

// Panel 83, "Dane przekazania": one partial transfer of a monthly transfer
// card (a delivery: date, mass, vehicle), with its warehouse line, the DPU
// data of infectious waste and the battery flags. It confirms into the
// transfer ("Zatwierdź"); its owner keeps the transfer in its card until the
// card is stored.

#include "BeanEditUnit.h"
#include "KpoEntryParts.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TLookupEdit;

class TKpoEditMassFrame : public TBeanEditFrameOf<TKpoElement>
{
public:
    TKpoEditMassFrame();
    ~TKpoEditMassFrame() override;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QComboBox *FCarNumber = nullptr;
    QCheckBox *FCarBattery = nullptr;
    QCheckBox *FBatteryFromOwner = nullptr;
    QGroupBox *DpuProducerPanel = nullptr;
    QDateEdit *FBagDate = nullptr;
    QGroupBox *DpuProducerGB = nullptr;
    std::unique_ptr<TContrahentChoice> DpuProducer;
    // The product and warehouse of the delivery's warehouse line.
    QWidget *StockPanel = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;

    // Handed over by the owner before ShowBean: the card of the transfer,
    // its waste code and the vehicles offered.
    void SetCard(const TKpoPtr &card, const TWasteCodePtr &wasteCode, const QStringList &vehicles);

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The product chooser's routine: a product of another waste code is refused.
    void ChooseProduct(const TProductPtr &product) { Stock->ChooseProduct(product); }

    // The origin of the line a transfer of a card of that kpo_origin gets.
    static int WarehouseOrigin(int kpoOrigin);

private:
    void Changed();
    TKpoPtr m_card;
    TWasteCodePtr m_wasteCode;
    QStringList m_vehicles;
    bool m_filling = false;
};
