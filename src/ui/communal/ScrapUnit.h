#pragma once

// Scrap documents from 2020: the list (65), a document (66) with its items
// kept in memory until it is saved, and the item editor (235). Every item is
// an entry of a KEO card held in BDO: the save stores the document with its
// items in one write and then sends each item to BDO ("Zapisz w BDO"), or
// keeps them to be sent later ("Zapisz lokalnie"). An item BDO did not take is
// named after the save, never told as saved.

#include "BeanListUnit.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "FpomUnit.h"
#include "PszokCollectParts.h"

#include <set>

class QAction;
class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TContrahentField;
class TElementGrid;

class TScrapListFrame : public TBeanListFrameOf<TScrap>
{
public:
    TScrapListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int index) override;
};

class TScrapFrame : public TReceiptDocumentFrameOf<TScrap>
{
public:
    TScrapFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;
    bool ConfirmSave() override;

    QLineEdit *FNumber = nullptr;
    QLineEdit *FSource = nullptr;
    QPlainTextEdit *FComment = nullptr;
    TElementGrid *WasteGrid = nullptr;
    QLabel *FSumL = nullptr;
    QPushButton *PrintBtn = nullptr;
    QAction *SaveLocalBtn = nullptr;

    // The button itself: stored, then every item sent to BDO.
    void SaveInBdoClick();
    // "Zapisz lokalnie": refused while a live item is in BDO.
    void SaveLocalClick();

private:
    void ShowSums();
    void StoreDocument(TScrap &scrap);
    bool m_saveLocally = false;
    // Removed items BDO kept: still removed in the editor, tried again at the next save.
    std::set<int> m_removalsPending;
};

class TScrapElementFrame : public TPszokLineFrameOf<TNewKeoElement>
{
public:
    TScrapElementFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

    QLineEdit *FWasteOrigin = nullptr;
    QDoubleSpinBox *FReceivedMass = nullptr; // kg
    QDoubleSpinBox *FWasteValue = nullptr;
    QDoubleSpinBox *FUnitPrice = nullptr; // a working value, never stored
    QButtonGroup *FMaterial = nullptr;

protected:
    bool TakeWasteCode(const TWasteCodePtr &code) override;
    void FillCards() override;

private:
    void Recompute(bool priceFromValue);
    bool m_computing = false;
};
