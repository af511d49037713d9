#pragma once

// Panel 253: waste of a vehicle register card (KEP) handed over in the
// country on a transfer card (entry type 8). The entry and its card are
// edited together: the card's number, dates or month, mass, receiver,
// transport, the recovery or disposal it goes to; the entry keeps the mass
// and the way of processing the KEP card sums by column. Opened by the KEP
// card ("Przekazanie", "Edytuj") and by the transfer card's view (143).

#include "BaseKepElementUnit.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TContrahentChoice;
class TKpoCardDates;
class TKpoTransportChoice;
class TProductWarehouseChoice;

class TKepManagedKpoFrame : public TKepManagedEditFrame
{
public:
    TKepManagedKpoFrame();
    ~TKepManagedKpoFrame() override;

    // ---------------------------------------------------------------- page "Dane podstawowe"
    QWidget *BasicPage = nullptr;
    QLabel *FWasteCodeTop = nullptr;
    QLineEdit *FNumber = nullptr;
    std::unique_ptr<TKpoCardDates> Dates;
    // The controls of `Dates`.
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QCheckBox *FMonthly = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FRecyclingType = nullptr;
    QComboBox *FDisposalMethod = nullptr;
    QCheckBox *FReceipt = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FPrintComment = nullptr;
    QGroupBox *WasteCodeGB = nullptr;
    QLabel *FWasteCodeL = nullptr;
    QPushButton *ChooseCodeBtn = nullptr;
    QToolButton *ClearCodeBtn = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;

    // ---------------------------------------------------------------- page "Kontrahent, transport"
    QWidget *ContrahentPage = nullptr;
    std::unique_ptr<TContrahentChoice> Receiver;
    QPlainTextEdit *FDest = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;
    std::unique_ptr<TKpoTransportChoice> Transport;

    QPushButton *PrintBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void TakeWasteCode(const TWasteCodePtr &code);
    void PrintBtnClick();

protected:
    void StoreInputs(TKepManaged &entry) override;
    QString StoredMessage(bool added) const override;

private:
    void BuildBasicPage();
    void BuildContrahentPage();
    void FProcessingTypeClick();
    void ReceiverChosen();
    void RefreshCodeLabels();
    void Changed();
    bool IsMonthly() const;
    int Year() const;
    int Era() const;
    // The transfer date as it will be stored.
    QDate ShownDate() const;
    TRecyclingMethodPtr ChosenRecyclingMethod() const;
    TDisposalMethodPtr ChosenDisposalMethod() const;
    const TKpo &Card() const;
    static int ShownProcessingType(const TKepManaged &entry);

    // The receiver shown (a choice of another one refills what follows it).
    TContrahentPtr m_receiver;
    bool m_filling = false;
};
