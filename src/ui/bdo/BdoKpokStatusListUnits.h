#pragma once

// The KPOK lists by status (frames 452 to 458 and 64), each with the editor
// its roles open, the columns it leaves out by mode, and the planned cards'
// deletion and the carrier's transport confirmation.
#include "BdoCardListUnit.h"

class TBdoKpokStatusListFrame : public TBdoKpokBaseListFrame
{
public:
    explicit TBdoKpokStatusListFrame(int status) { Status = status; }
    bool CanEdit() override;
    QList<int> HiddenColumns() override;

protected:
    // Hidden besides the base's, for receive (mode 0) and transfer cards.
    virtual QList<int> OwnHiddenColumns(int) { return {}; }
    // The refusal of editing for the role; empty when the role may edit.
    virtual QString EditRefusal() const { return {}; }
};

// 452: planned cards; "Dodaj", "Edytuj", "Usuń".
class TBdoKpokPlannedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokPlannedListFrame();
    int EditorOfRole(int) override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override { DeleteTickedPlannedCards(); }

protected:
    QList<int> OwnHiddenColumns(int mode) override;
};

// 454: approved cards, edited by the sender only.
class TBdoKpokApprovedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokApprovedListFrame() : TBdoKpokStatusListFrame(2) {}
    int EditorOfRole(int) override;

protected:
    QList<int> OwnHiddenColumns(int mode) override;
    QString EditRefusal() const override;
};

// 455: confirmation generated.
class TBdoKpokConfirmedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokConfirmedListFrame();
    int EditorOfRole(int role) override;

protected:
    QList<int> OwnHiddenColumns(int mode) override;
    QString EditRefusal() const override;
};

// 453: receipt confirmed; the carrier's "Potwierdź transport" (receive
// cards through panel 388 with the end of the receipt).
class TBdoKpokAcceptedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokAcceptedListFrame();
    QPushButton *ConfirmTransportBtn = nullptr;
    int EditorOfRole(int role) override;
    void ResetFrame() override;
    void ConfirmTransportBtnClick();

protected:
    QList<int> OwnHiddenColumns(int mode) override;
    QString EditRefusal() const override;
};

// 456: transport confirmed; "Export miesięczny".
class TBdoKpokTransportedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokTransportedListFrame();
    QPushButton *ExportMonthBtn = nullptr;
    int EditorOfRole(int role) override;

protected:
    QList<int> OwnHiddenColumns(int mode) override;
    QString EditRefusal() const override;
};

// 457: rejected cards: the card's own role chooses the editor.
class TBdoKpokRejectedListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokRejectedListFrame() : TBdoKpokStatusListFrame(6) {}
    void EditBeanBtnClick() override;

protected:
    QList<int> OwnHiddenColumns(int mode) override;
};

// 458: withdrawn cards.
class TBdoKpokWithdrownListFrame : public TBdoKpokStatusListFrame
{
public:
    TBdoKpokWithdrownListFrame() : TBdoKpokStatusListFrame(3) {}
    int EditorOfRole(int role) override;

protected:
    QList<int> OwnHiddenColumns(int mode) override;
    QString EditRefusal() const override;
};

// 64: every status; no editing and no downloads.
class TBdoKpokAllStatusListFrame : public TBdoKpokBaseListFrame
{
public:
    TBdoKpokAllStatusListFrame();
    void InitColumns() override;
    QList<int> HiddenColumns() override;
};
