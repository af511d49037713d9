#pragma once

#include "BeanEditUnit.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TAdministrativeSelevtion;
class TElementGrid;

// Frame 115: a department of the current company, stored at once with its
// persons (frame 265) and vehicle numbers (frame 200).
class TDepartmentFrame : public TBeanEditFrameOf<TDepartment>
{
public:
    TDepartmentFrame();

    QLineEdit *FShortName = nullptr;
    QPlainTextEdit *FLongname = nullptr;
    QLineEdit *FStreet = nullptr;
    QLineEdit *FHouse = nullptr;
    QLineEdit *FFlat = nullptr;
    QLineEdit *FPhone = nullptr;
    QLineEdit *FFax = nullptr;
    QLineEdit *FEmail = nullptr;
    QLineEdit *FBdoNumber = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    // "Usuń datę" beside the end date.
    QToolButton *ClearEndDate = nullptr;
    QComboBox *FRzgw = nullptr;
    // "Zaśw. o demontażu pojazdów" on the page of the dismantling station.
    QGroupBox *CertificateGroup = nullptr;
    QComboBox *FCertDecisionType1 = nullptr;
    QComboBox *FCertDecisionType2 = nullptr;
    QLineEdit *FDisContractAdm = nullptr;
    TElementGrid *CarNumberGrid = nullptr;
    TElementGrid *PersonGrid = nullptr;
    QPushButton *SynchronizeBdoBtn = nullptr;
    TAdministrativeSelevtion *Area = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;

    // No other department of the current company has the name (letters a
    // to z compared without case).
    bool IsShortNameFree(const QString &name, int ownId) const;
    void SynchronizeBdoBtnClick();
};
