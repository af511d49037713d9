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

class TBdoPszokCollectElementFrame : public TBeanEditFrameOf<TNewKeoElement>
{
public:
    TBdoPszokCollectElementFrame();
    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;

    // The receipt's commune and register kind, handed over before a line is shown.
    TCommunePtr Commune;
    int KeoType = 0;

    QWidget *WasteCodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    TLookupEdit *FSearchWastecode = nullptr;
    QComboBox *FKeo = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QWidget *ZseieGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    TLookupEdit *FSearchZseie = nullptr;

private:
    // The chooser's checks, for the chooser and the search box alike; false
    // leaves the code untaken (the chooser open).
    bool TakeWasteCode(const TWasteCodePtr &code);
    void TakeZseie(const TZseiePtr &zseie);
    void ShowZseie();
    void FillCards();
    TKeoPtr ChosenCard() const;
    TWasteCodePtr m_code;
    TZseiePtr m_zseie;
    TKeoList m_cards;
    bool m_filling = false;
};
