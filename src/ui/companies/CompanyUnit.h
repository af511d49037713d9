#pragma once

#include "BeanEditUnit.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TAdministrativeSelevtion;
class TElementGrid;

// Frame 114: one of the user's own companies, stored at once ("Zapisz").
// Its persons are edited in memory (frame 265) and stored with it.
class TCompanyFrame : public TBeanEditFrameOf<TCompany>
{
public:
    TCompanyFrame();

    QPlainTextEdit *FName = nullptr;
    QLineEdit *FShortName = nullptr;
    QLineEdit *FStreet = nullptr;
    QLineEdit *FHouseNr = nullptr;
    QLineEdit *FFlatNr = nullptr;
    QLineEdit *FNip = nullptr;
    QLineEdit *FRegon = nullptr;
    QLineEdit *FPhone = nullptr;
    QLineEdit *FFax = nullptr;
    QLineEdit *FEmail = nullptr;
    QLineEdit *FPkd = nullptr;
    QLineEdit *FBdoNumber = nullptr;
    QLineEdit *FBankName = nullptr;
    QLineEdit *FAccountPrefix = nullptr;
    QLineEdit *FAccountNumber = nullptr;
    QLineEdit *FSwiftCode = nullptr;
    QLineEdit *FTaxOfficeCode = nullptr;
    QLineEdit *FZseieNumber = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    // "Wyczyść datę" beside the end date.
    QToolButton *ClearEndDate = nullptr;
    TElementGrid *PersonGrid = nullptr;
    // "Rodzaj podmiotu": the company's roles in packaging.
    QGroupBox *PackKindGroup = nullptr;
    QPushButton *SynchronizeBdoBtn = nullptr;
    TAdministrativeSelevtion *Area = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    // The short name is taken by another company of the cached list (letters
    // a to z compared without case).
    bool IsShortNameFree(const QString &shortName, int ownId) const;
    // The account as stored: prefix, blank, number; without a prefix the number alone.
    QString ComposeAccount() const;
    void SynchronizeBdoBtnClick();

private:
    QList<QWidget *> m_dateFields;
};

// The stored account split into its country prefix and its number.
void SplitAccountNumber(const QString &stored, QString &prefix, QString &number);
// Upper case for the letters a to z only, as short names are compared.
QString AsciiUpper(const QString &text);
