#pragma once

// The KPO lists by status (frames 445 to 451 and 523), each with the
// editor its roles open, the columns it leaves out and its bulk action.
#include "BdoCardListUnit.h"

#include <QPushButton>

class TBdoKpoStatusListFrame : public TBdoKpoBaseListFrame
{
public:
    // Every status list edits its cards ("Edytuj").
    explicit TBdoKpoStatusListFrame(int status)
    {
        Status = status;
        EditBeanBtn->show();
    }
    bool CanEdit() override { return true; }
    QList<int> HiddenColumns() override;

protected:
    // Hidden besides the base's by role; the planned list replaces those.
    virtual QList<int> OwnHiddenColumns() { return {}; }
};

// 445: planned cards; "Dodaj", "Edytuj", "Usuń" and "Zatwierdź".
class TBdoKpoPlannedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoPlannedListFrame();
    QPushButton *ApproveBtn = nullptr;
    QList<int> HiddenColumns() override { return {3, 4, 5, 7, 11, 12, 13, 22}; }
    int EditorOfRole(int) override;
    bool CanAdd() override;
    void BeforeAdd() override;
    void DeleteBeanBtnClick() override { DeleteTickedPlannedCards(); }
    void ApproveBtnClick();
};

// 447: approved cards; "Potwierdź" (the sender's or the carrier's confirmation).
class TBdoKpoApprovedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoApprovedListFrame();
    QPushButton *ConfirmBtn = nullptr;
    int EditorOfRole(int role) override;
    void ConfirmBtnClick();

protected:
    QList<int> OwnHiddenColumns() override { return {3, 4, 7, 11}; }
};

// 448: confirmation generated; the receiver's "Potwierdź przyjęcie".
class TBdoKpoConfirmedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoConfirmedListFrame();
    QPushButton *AcceptBtn = nullptr;
    int EditorOfRole(int role) override;
    void ResetFrame() override;
    void AcceptBtnClick();

protected:
    QList<int> OwnHiddenColumns() override { return {3, 4, 11}; }
};

// 446: receipt confirmed; the carrier's "Potwierdź transport".
class TBdoKpoAcceptedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoAcceptedListFrame();
    QPushButton *ConfirmTransportBtn = nullptr;
    int EditorOfRole(int role) override;
    void ResetFrame() override;
    void ConfirmTransportBtnClick();
};

// 449: transport confirmed; "Export miesięczny".
class TBdoKpoTransportedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoTransportedListFrame();
    QPushButton *ExportMonthBtn = nullptr;
    int EditorOfRole(int role) override;
};

// 450: rejected cards, with the reason of the rejection in the chooser.
class TBdoKpoRejectedListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoRejectedListFrame() : TBdoKpoStatusListFrame(6) {}
    int EditorOfRole(int role) override;
    QList<int> HiddenColumns() override;

protected:
    QList<int> OwnHiddenColumns() override { return {3, 4, 11}; }
};

// 451: withdrawn cards, with the reason in the chooser.
class TBdoKpoWithdrownListFrame : public TBdoKpoStatusListFrame
{
public:
    TBdoKpoWithdrownListFrame() : TBdoKpoStatusListFrame(3) {}
    int EditorOfRole(int role) override;
    QList<int> HiddenColumns() override;

protected:
    QList<int> OwnHiddenColumns() override { return {3, 4, 7, 11}; }
};

// 523: every status, status 1 first; no editing and no downloads.
class TBdoKpoAllStatusListFrame : public TBdoKpoBaseListFrame
{
public:
    TBdoKpoAllStatusListFrame();
    void InitColumns() override;
    QList<int> HiddenColumns() override;
};
