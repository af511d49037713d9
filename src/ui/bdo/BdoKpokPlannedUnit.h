#pragma once

#include "BdoPlannedCardUnit.h"

// The sender's KPOK card (frame 465), the transfer card of communal waste in
// receive mode ("Odbiór", 0) or transfer mode ("Przekazanie", 1): planned and
// changed in BDO, approved, confirmed, withdrawn and revised, its documents
// downloaded. A receive card names the commune the waste came from and
// carries no mass until it is received.
class TBdoKpokPlannedFrame : public TBdoPlannedCardFrameOf<TBdoKpok>
{
public:
    TBdoKpokPlannedFrame();

    // "Gmina": "Brak" and the communes the firm serves, or, for a commune it
    // does not serve, the commune's name in place of the combo.
    QComboBox *FCommune = nullptr;
    QLabel *FCommuneL = nullptr;
    // "Obszar": "zamieszkały", "niezamieszkały" or a text of one's own.
    QComboBox *FCommuneArea = nullptr;
    TCommunePtr ChosenCommune;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    void UpdateStatusControls() override;

protected:
    bool ValidateCard() override;
    void ShowCardValues() override;
    void CopyControlsToCard(TBdoKpoBase &card) override;

private:
    // The card's commune is none the firm serves (told once the card is shown).
    bool m_unservedCommune = false;
};

// The new card the planned list's "Dodaj" prepares: planned, dated now to
// the minute, of the role and mode, its receiver a contractor, no sender.
TBdoKpokPtr NewPlannedKpok(int role, int mode);
// A new planned card of the role and mode made from a stored one (read again,
// its parties linked): its receiver, transport, waste, commune and additional
// information, not its mass, number, dates or sender.
TBdoKpokPtr CopyOfKpok(const TBdoKpokPtr &source, int role, int mode);
// The copy in frame 465, which then tells the list of the source's status nothing.
TBdoKpokPlannedFrame *OpenKpokCopy(const TBdoKpokPtr &source, int role, int mode);
