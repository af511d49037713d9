#pragma once

// The transfers of communal waste with a transfer card from a communal card:
// panel 169 (kind 7, to a receiver) and panel 358 (kind 8, to a natural
// person or an organisation that is no enterprise). Both are the transfer
// editors of the register with the handed-over waste made of batches
// (edited in panel 151): the mass is their sum; whose data stand as the
// handing-over party on the printed card is proposed by the commune's
// setting; the card is numbered by the commune's own pattern when it keeps
// one; no battery options. The entry, its card and its batches are one write.

#include "KeoElementKpoOrgUnit.h"

class QButtonGroup;
class QLabel;
class TElementGrid;

template <class Base> class TCommunalKpoFrameOf : public Base
{
public:
    // `batchesCaption`: the caption of the batches' page.
    explicit TCommunalKpoFrameOf(const QString &batchesCaption);

    QButtonGroup *FOwnerDataType = nullptr;
    QWidget *BatchesPage = nullptr;
    QLabel *CaptionPanelCommunity = nullptr;
    TElementGrid *CommunalGrid = nullptr;
    QLabel *FCommunalBilans = nullptr;

    bool HasChanges() override;
    void FillControls() override;
    void StoreControls() override;
    QString NumberPattern() const override;
    bool IsMassEditable() const override { return false; }
    bool IsStockVisible() const override { return false; }
    bool IsTransfersPageVisible() const override { return false; }
    bool IsCarNumberVisible() const override { return true; }
    bool IsServiceProducedVisible() const override { return false; }

    // The batches shown, their sums in the masses and "Suma:".
    void RefreshBatches();

    // The card's commune setting, read anew and whole for each entry shown.
    TCommuneInfoPtr CommuneInfo;

protected:
    void AfterMonthlySwitch() override;
    void AfterSave() override;
    // A new batch of the entry.
    virtual TCommunalElementPtr NewBatch() const;
    // The columns of the batch grid shown for the year: no recovery columns.
    virtual void ShowBatchColumns();
};

class TKeoCommunalKpoFrame : public TCommunalKpoFrameOf<TKeoElementKpoBaseFrame>
{
public:
    TKeoCommunalKpoFrame();

    // "Odpady wysortowane": the fractions sorted out of mixed waste, before
    // 2016 (each edited in panel 236), stored with the entry.
    QWidget *SortPage = nullptr;
    QLabel *SortCaption = nullptr;
    TElementGrid *SortGrid = nullptr;

    bool HasChanges() override;
    void FillControls() override;
    bool IsNoObligationAvailable() const override { return false; }
    // A new card's empty number is taken only with "KpoForeignNumber": else
    // the card needs its number from its first save.
    bool CanNumberAutomatically() const override;
    void StoreControls() override;

    // "Dodaj" of the sorted fractions: the waste-code chooser, then the fraction's editor.
    void AddSortBtnClick();
    void SortCodeChosen();

protected:
    TCommunalElementPtr NewBatch() const override;
    void ShowBatchColumns() override;
    void AfterSave() override;
};

class TKeoElementCommunalKpoOrgFrame : public TCommunalKpoFrameOf<TKeoElementKpoOrgFrame>
{
public:
    TKeoElementCommunalKpoOrgFrame();
};
