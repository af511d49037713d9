#pragma once

// A PSZOK receipt from 2020 (539) with its lines kept in memory until the
// receipt is saved, and the line editor (540). Each line is an entry of a KEO
// or KEOK card of the PSZOK's commune (the commune's register kind), saved in
// BDO line by line or locally; a line BDO refused is named after the save,
// never told as saved.

#include "BeansRegisters.h"
#include "PszokCollectParts.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TElementGrid;
class TLookupEdit;
class TContrahentField;

class TBdoPszokCollectFrame : public TPszokReceiptFrame
{
public:
    TBdoPszokCollectFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;
    bool ConfirmSave() override;

    QLabel *FContrahentAddressL = nullptr;
    QAction *SaveLocalBtn = nullptr;
    // The register kind of the receipt: 1 KEO, 2 KEOK, another none.
    int KeoType = 0;

    // The button itself: the lines saved and sent to BDO.
    void SaveInBdoClick();
    // "Zapisz lokalnie": refused while a line is in BDO.
    void SaveLocalClick();

protected:
    void TakeCommuneInfo(const TCommuneInfoPtr &info) override;
    double LiveMass() const override;
    void ShowTotal() override;

private:
    void TakeKeoType(int keoType);
    void ShowContrahentAddress();
    void StoreReceipt(TPszokCollect &receipt);
    bool m_saveLocally = false;
};

class TBdoPszokCollectElementFrame : public TPszokLineFrameOf<TNewKeoElement>
{
public:
    TBdoPszokCollectElementFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

    // The receipt's register kind, handed over before a line is shown.
    int KeoType = 0;

    QDoubleSpinBox *FMass = nullptr;
    QWidget *ZseieGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    TLookupEdit *FSearchZseie = nullptr;

protected:
    bool TakeWasteCode(const TWasteCodePtr &code) override;
    void FillCards() override;

private:
    void TakeZseie(const TZseiePtr &zseie);
    void ShowZseie();
    TZseiePtr m_zseie;
};
