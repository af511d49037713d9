#pragma once

// The editor of a register entry of waste received from another holder with
// a transfer card (kpo_type 1): the card's number, dates and masses, the
// purpose, the place of production, the commune the waste came from, the
// sender with its department, the DPU receipt of infectious medical waste
// with its producer and bag date, the transport, the monthly card's partial
// transfers, the product and warehouse, and "Przetwarzanie", which hands a
// DPU receipt over to its processing entry (frame 131).

#include "KeoElementWithKpoUnit.h"

class TKeoElementReceivedBaseFrame : public TKeoElementWithKpoFrame
{
public:
    TKeoElementReceivedBaseFrame();
    ~TKeoElementReceivedBaseFrame() override;

    QButtonGroup *FPurpose = nullptr;
    QWidget *PurposeRow = nullptr;
    QCheckBox *FReceivedFromCommune = nullptr;
    QComboBox *FReceivedCommune = nullptr;
    QCheckBox *FReceivedFromDpuCollector = nullptr;
    QDateEdit *FBagDate = nullptr;
    QGroupBox *DpuProducerGB = nullptr;
    // The producer named on a DPU receipt through a collector.
    std::unique_ptr<TContrahentChoice> DpuProducer;
    QPushButton *DpuProcessBtn = nullptr;

    void ResetFrame() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void ClearControls() override;
    void FillControls() override;
    void StoreControls() override;
    void SetContrahent(const TContrahentPtr &contrahent) override;
    // A commune's collection counts here: offered by the descendants.
    virtual bool IsCommunalReceiptVisible() const { return false; }
    // The origin of the card's warehouse line.
    virtual int WarehouseOrigin() const { return 5; }

    void FDpuReceiptClick();
    void FReceivedFromDpuCollectorClick();
    void DpuProcessBtnClick();
    void RefreshContrahentDepartments();
    void RefreshDpuControls();

protected:
    void AfterMonthlySwitch() override;
    void PrepareTransfer(TKpoElement &element) const override;
    void AfterSave() override;

private:
    bool IsDpuProcessReady() const;
    bool BagDateShown() const;
    TCommuneInfoPtr ChosenCommuneInfo() const;
    bool HasProcessingEntry() const;
};
