#pragma once

// The KPOK register (menu 508 with its four pages by role and mode, list 514
// on each): the finished communal transfer cards with the mass register
// entries already account for, their record status, and the actions that
// put them onto KEOK or KEO cards, mark their contract kind and settled
// status, remove their entries and move their ZSEiE entries from KEO to
// KEZSEiE cards. The list also serves other screens as a chooser of cards.

#include "BdoKpoEvidenceListUnit.h"

// The record status of a KPOK card: "OK (dekl.)" only for transfer cards.
QString KpokRecordStatus(const TBdoKpok &card);
// The WEEE group a collected card's ZSEiE entries take by the card's waste
// code (catalogue ids 4024 and 4035); nil for any other code.
TZseiePtr ZseieGroupOfKpokCode(const TBdoKpok &card);

class TBdoKpokEvidenceListFrame : public TBdoRegisterListFrameOf<TBdoKpokRoleModeListFrame>
{
public:
    TBdoKpokEvidenceListFrame();

    QPushButton *ChooseBtn = nullptr;
    // "Wróć": the chooser closed without a choice (shown with "Wybierz").
    QPushButton *BackBtn = nullptr;
    QPushButton *KpokReceivedBtn = nullptr;
    QPushButton *KpokGivenBtn = nullptr;
    QPushButton *KpokCollectedBtn = nullptr;
    QMenu *EditPopup = nullptr;
    QAction *MarkContractCompanyMenu = nullptr;
    QAction *MarkSettledMenu = nullptr;
    QAction *MarkNotSettledMenu = nullptr;
    QMenu *DeletePopupMenu = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void RoleChanged() override;
    void InitColumns() override;
    void FetchBeans() override;
    quint32 CheckBoxColumns() override;
    void PlaceButtons() override;
    bool CanEdit() override { return true; }

    // The chooser: "Wybierz" hands the ticked cards (read again, their
    // parties resolved) to `choose`; the button shows while one is set.
    void SetOnChoose(std::function<void(const TBdoKpokList &)> choose);

    // False (with the refusal shown) when none is ticked or one is recorded already.
    bool CheckKpoksForEvidence(const TBdoKpokList &cards);

    void ChooseBtnClick();
    void KpokReceivedBtnClick();
    void KpokGivenBtnClick();
    void KpokCollectedBtnClick();
    void MoveZseieFromKeoToKezBtnClick();
    void ExcellExportBtnClick();
    void DeleteDuplicatedKpoClick();
    void DeleteEvidenceMenuItemClick();
    void DeleteAllLocalClick();
    void MarkContractCommuneMenuClick() { MarkContractKind(1); }
    void MarkContractCompanyMenuClick() { MarkContractKind(2); }
    void ClearContractCompanyMenuClick() { MarkContractKind(0); }
    void MarkSettledMenuClick() { MarkSettledStatus(1); }
    void MarkNotSettledMenuClick() { MarkSettledStatus(2); }

    // The steps of the bulk runs, one card each.
    static bool SetContractKindStep(const TBdoKpokPtr &card, int kind);
    static bool SetSettledStatusStep(const TBdoKpokPtr &card, int status);
    // True only when every register entry made from the card was removed.
    static bool RemoveKpokEvidenceStep(const TBdoKpokPtr &card);
    // A collected card's KEO entries moved onto the last KEZSEiE card of its
    // code with the group of its code; a card of another code is done at once.
    static TActionResult MoveZseieStep(const TBdoKpokPtr &card);

private:
    void HideColumnsByRoleMode();
    void OpenPutFrame(int frame, const TBdoKpokList &cards);
    void MarkContractKind(int kind);
    void MarkSettledStatus(int status);
    std::function<void(const TBdoKpokList &)> m_choose;
};

class TBdoKpokEvidenceMenuFrame : public TBdoRegisterMenuFrame
{
public:
    TBdoKpokEvidenceMenuFrame();
    // The list of the active page: "Odbiór" (role 0, mode 0), "Przyjęcie
    // tryb odbioru" (2, 0), "Przekazanie" (0, 1), "Przyjęcie tryb
    // przekazania" (2, 1).
    TBdoKpokEvidenceListFrame *ActiveList();

protected:
    TBeanListFrame *MakeList(int page) override;
    void SetListMonth(TBeanListFrame &list, int month) override;
    int CountCards() override;
};
