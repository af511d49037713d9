#pragma once

// Contracts with property owners: the department's list (58), the contract
// editor (146) with its property addresses kept in memory until the contract
// is saved, and the address editor (147). The same address editor, saving
// directly and without agglomeration, keeps the department's own property
// addresses (529) listed by 528.

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansCommunal.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TElementGrid;
class TLookupEdit;
class TContrahentField;

class TContractListFrame : public TBeanListFrameOf<TContract>
{
public:
    TContractListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    QString GetListMessage(int kind) override;
};

class TContractFrame : public TBeanEditFrameOf<TContract>
{
public:
    TContractFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

    QLineEdit *FNumber = nullptr;
    QCheckBox *FBreakeRules = nullptr;
    QDateEdit *FCreated = nullptr;
    QDateEdit *FExpires = nullptr;
    QDateEdit *FTerminated = nullptr;
    QToolButton *ClearExpires = nullptr;
    QToolButton *ClearTerminated = nullptr;
    QCheckBox *KeoCheckBox = nullptr;
    QCheckBox *OzbCheckBox = nullptr;
    QLabel *FContrahentL = nullptr;
    QPushButton *ChooseContrahentButton = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    TElementGrid *AddressGrid = nullptr;
    TContrahentField *Owner = nullptr;
};

class TContractAddressFrame : public TBeanEditFrameOf<TContractAddress>
{
public:
    // `ownAddress`: an address of the department's own list (529), saved at once.
    explicit TContractAddressFrame(bool ownAddress = false);
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

    QComboBox *FCommune = nullptr;
    QLineEdit *FPostalCode = nullptr;
    QLineEdit *FCity = nullptr;
    QComboBox *FAgglomeration = nullptr;

private:
    void CommuneChosen();
    TCommuneInfoPtr ChosenInfo() const;
    bool m_ownAddress = false;
    TCommuneInfoList m_infos;
    TAgglomerationList m_agglomerations;
};

class TPszokAddressFrame : public TContractAddressFrame
{
public:
    TPszokAddressFrame() : TContractAddressFrame(true) {}
};

// The department's property addresses without a contract (528); opened as a
// child panel it is the receipt editors' chooser ("Wybierz").
class TPszokAddressListFrame : public TBeanListFrameOf<TContractAddress>
{
public:
    TPszokAddressListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void ResetFrame() override;
    void BeanGridDblClickCell(int row, int column) override;
    void PlaceButtons() override;
    QString GetListMessage(int kind) override;

    void ChoseAddressBtnClick();
    QPushButton *ChoseAddressBtn = nullptr;
};

// The chooser's protocol: the receipt editor hands over what takes the
// chosen address before it opens the list as a child panel.
void OpenPszokAddressChooser(std::function<void(TContractAddressPtr)> take);
