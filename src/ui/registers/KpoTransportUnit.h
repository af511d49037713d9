#pragma once

// Child panel 103: a transfer card on which the current department is the
// carrier (kpo_type 2, "KPO - transport"): the waste is taken from a producer
// to a receiver, with the department's own vehicles or by an outside
// carrier. Numbered with document kind 17, kept only here, printed on the
// KPO form. A monthly card gathers the partial transfers of one month (panel
// 83) and its mass is their sum. Only the carrier's list (panel 14) opens it.

#include "BeanEditUnit.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TContrahentChoice;
class TLookupEdit;

class TKpoTransportFrame : public TBeanEditFrameOf<TKpo>
{
public:
    TKpoTransportFrame();
    ~TKpoTransportFrame() override;

    // Page "Dane podstawowe".
    QLabel *FCodeL = nullptr;
    QLabel *FDescriptionL = nullptr;
    QLineEdit *FNumber = nullptr;
    QCheckBox *FMonthly = nullptr;
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FMassL = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLabel *FDryMassL = nullptr;
    QCheckBox *FPrintSum = nullptr;
    QCheckBox *FReceipt = nullptr;
    QCheckBox *FDpuReceipt = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FPrintComment = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;
    // Page "Kontrahent, transport".
    std::unique_ptr<TContrahentChoice> Producer;
    std::unique_ptr<TContrahentChoice> Receiver;
    QPlainTextEdit *FDest = nullptr;
    QButtonGroup *FTransportType = nullptr;
    QLabel *FTransport = nullptr;
    TLookupEdit *FSearchTransporter = nullptr;
    QPushButton *TransportChooseBtn = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    // Page "Przekazane odpady".
    QTableWidget *KpoTransportElementsGrid = nullptr;
    QLabel *FBilans = nullptr;
    QPushButton *AddKpoMassBtn = nullptr;
    QPushButton *EditKpoMassBtn = nullptr;
    QPushButton *DeleteKpoMassBtn = nullptr;
    QPushButton *PrintBtn = nullptr;

    // The outside carrier chosen (the card's first carrier when shown).
    TContrahentPtr Carrier;
    // The partial transfer chosen in the grid (-1: none).
    int KpoElementSelectedId = -1;

    void ResetFrame() override;
    // A stored card is read again.
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // Handlers.
    void FMonthlyClick();
    void FMonthChange();
    void FDateChange();
    void FTransportTypeClick();
    void SetCarrier(const TContrahentPtr &carrier);
    void AddKpoMassBtnClick();
    void EditKpoMassBtnClick();
    void DeleteKpoMassBtnClick();
    void PrintBtnClick();
    // Makes the partial transfer with that id the chosen one.
    void SelectPartialTransfer(int id);
    // The rows of the partial-transfer grid: "date|mass".
    QStringList PartialTransferRows() const;
    // Every change handler ends here.
    void RefreshModified();

private:
    bool IsMonthly() const;
    int Era() const;
    QDate MonthStart() const;
    QStringList VehiclesOffered() const;
    void OfferVehicles(const QString &text);
    void ShowMonthly();
    void FillPartialTransfers();
    void OpenPartialTransferEditor(const TKpoElementPtr &element);
    bool Refuse(const QString &message) const;
    bool m_filling = false;
    QDate m_lastDate;
    int m_receiverId = 0;
};
