#pragma once

// Panels 504, 505 and 506: an entry of a BDO KEO card whose waste went to,
// or came from, a party without a transfer card: handed over to a natural
// person with the recovery method allowed for it (504, kind 8), handed over
// to a holder exempt from keeping records (505, kind 22), received from such
// a holder (506, kind 2); on a BDO KEOK card, received from such a holder
// (552, kind 2, BDO's way "NOT_OBLIGATED_WASTE_HOLDER"). Saved locally or in
// BDO; a change is asked about when the user leaves.

#include "BaseBdoKeoElementUnit.h"
#include "BeanBase.h"
#include "BeansRegisters.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TLookupEdit;

// What tells the three apart.
struct TBdoKeoPartyKind
{
    int EntryKind = 0;
    QString Title;
    bool Received = false;
    // The new BDO record: its element type, and its way (given or collected type).
    int ElementType = 0;
    int Way = 0;
    bool Commune = false;
    bool Zseie = false;
    bool Installation = false;
    bool RecoveryMethod = false;
    // A KEOK card's entry: its BDO record is a KEOK one.
    bool Keok = false;
};

class TBdoKeoElementPartyFrame : public TBaseBdoKeoElementFrame
{
public:
    explicit TBdoKeoElementPartyFrame(const TBdoKeoPartyKind &kind);

    const TBdoKeoPartyKind Kind;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    // 506
    QComboBox *FCommune = nullptr;
    QLineEdit *FBdoPlantName = nullptr;
    // 505 and 506
    QWidget *ZseieGB = nullptr;
    QLabel *FZseieGroup = nullptr;
    TLookupEdit *FSearchZseie = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QToolButton *ClearZseie = nullptr;
    // 504
    QComboBox *FDecree = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseZseieBtnClick();
    void ClearZseieClick();
    // The category taken (chooser, search field).
    void TakeZseie(const TZseiePtr &zseie);

private:
    void ShowZseie();
    TZseiePtr m_zseie;
    TDecreeList m_decrees;
};

class TBdoKeoElementPersonGivenFrame : public TBdoKeoElementPartyFrame
{
public:
    TBdoKeoElementPersonGivenFrame();
};

class TBdoKeoElementExemptGivenFrame : public TBdoKeoElementPartyFrame
{
public:
    TBdoKeoElementExemptGivenFrame();
};

class TBdoKeoElementExemptCollectedFrame : public TBdoKeoElementPartyFrame
{
public:
    TBdoKeoElementExemptCollectedFrame();
};

class TBdoKeokElementExemptCollectedFrame : public TBdoKeoElementPartyFrame
{
public:
    TBdoKeokElementExemptCollectedFrame();
};
