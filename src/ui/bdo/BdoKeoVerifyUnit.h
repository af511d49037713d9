#pragma once

// The verification of register cards against BDO, as the user reads it:
// one card's figures side by side (567 KEO, 574 KEOK: entry counts, masses,
// the entries' BDO states, the opening stock) and the list of several cards
// with a yes/no column per comparison (549 KEO, 573 KEOK). The comparisons
// are TKeoVerify's (masses apart by more than 0.00001 Mg, counts unequal);
// the figures come from the BDO facades' verification.

#include "BeanBase.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QPushButton;
class QTableWidget;

class TBdoKeoVerifyFrame : public TBeanEditFrame
{
public:
    TBdoKeoVerifyFrame();

    // The blocks: entry counts, masses, entry states, opening stock; rows
    // "BDO" and "Program" (the states: one row "Ilość").
    QTableWidget *CountGrid = nullptr;
    QTableWidget *MassGrid = nullptr;
    QTableWidget *StateGrid = nullptr;
    QTableWidget *InitialGrid = nullptr;
    TKeoVerifyPtr Verify;

    void InitFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    void UpdateButtonCaptions() override;

protected:
    explicit TBdoKeoVerifyFrame(bool keok);

private:
    bool m_keok = false;
};

class TBdoKeokVerifyFrame : public TBdoKeoVerifyFrame
{
public:
    TBdoKeokVerifyFrame() : TBdoKeoVerifyFrame(true) {}
};

class TBdoKeoVerifyListFrame : public TBeanListFrameOf<TKeoVerify>
{
public:
    TBdoKeoVerifyListFrame();

    QPushButton *BackBtn = nullptr;

    // The results to list (the opener's).
    void SetVerifications(TKeoVerifyList verifications);
    void BackBtnClick();

    void InitFrame() override;
    void ResetFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;

protected:
    explicit TBdoKeoVerifyListFrame(bool keok);

private:
    bool m_keok = false;
    TKeoVerifyList m_verifications;
};

class TBdoKeokVerifyListFrame : public TBdoKeoVerifyListFrame
{
public:
    TBdoKeokVerifyListFrame() : TBdoKeoVerifyListFrame(true) {}
};

// The card's "Weryfikacja": the card verified against BDO and its result
// shown (567, 574); a verification BDO did not answer: "Nie udało się pobrać
// danych z BDO".
void VerifyKeoCardOnScreen(const TKeoPtr &card);
void VerifyKeokCardOnScreen(const TKeoPtr &card);
// The card list's "Weryfikacja": the ticked cards verified one by one in the
// progress panel (going on after failures); its "Wyniki" replaces the panel
// with the list of the results (549, 573). No card: "Należy zaznaczyć KEO na
// liście".
void VerifyKeoCardsInProgress(const TKeoList &cards);
void VerifyKeokCardsInProgress(const TKeoList &cards);
// The screens opened over the current panel with the results given.
TBdoKeoVerifyFrame *ShowKeoVerification(const TKeoVerifyPtr &verify, bool keok = false);
TBdoKeoVerifyListFrame *ShowKeoVerifications(const TKeoVerifyList &verifications, bool keok = false);
