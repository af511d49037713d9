#pragma once

#include "BeanBase.h"
#include "SettingsPagesUnit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// Tab "Faktury" (339): the invoice settings of the settings file, the user's
// own payment methods and the legal bases of VAT exemptions. The lists are
// edited in memory and stored with the dialog's "OK", in one transaction.
class TInvoiceSettingsFrame : public TOptionsFrame
{
    Q_OBJECT

public:
    TInvoiceSettingsFrame();

    void ResetFrame() override;
    void SaveToSettings() override;

    void AddPaymentTypeClick();
    void PaymentTypeGridClickCell(int row);
    void SavePaymentTypeClick();
    void DeletePaymentTypeClick();
    void AddVatExClick();
    void VatExGridClickCell(int row);
    void SaveVatExClick();
    void DeleteVatExClick();

    QTableWidget *PaymentTypeGrid = nullptr;
    QGroupBox *PaymentTypePanel = nullptr;
    QLineEdit *FPaymentName = nullptr;
    QSpinBox *FPaymentDays = nullptr;
    QCheckBox *FShowBankInfo = nullptr;
    // Said of a type supplied with the program, which is shown but not edited.
    QLabel *FSuppliedL = nullptr;
    QPushButton *SavePaymentType = nullptr;
    QPushButton *DeletePaymentType = nullptr;
    QTableWidget *VatExGrid = nullptr;
    QGroupBox *VatExPanel = nullptr;
    QLineEdit *FVatExShortName = nullptr;
    QLineEdit *FVatExDescription = nullptr;
    QComboBox *FVatRate = nullptr;
    QPushButton *SaveVatEx = nullptr;
    QPushButton *DeleteVatEx = nullptr;

private:
    void FillGrids();
    // The panel's fields for the user's own type; a supplied one is only shown.
    void ShowPaymentTypeEditable(bool editable);

    TInvoicePaymentTypeList m_paymentTypes;
    TVatExList m_exemptions;
    TInvoicePaymentTypePtr m_paymentType;
    TVatExPtr m_exemption;
};
