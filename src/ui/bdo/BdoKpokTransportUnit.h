#pragma once

// Panel 388: the carrier confirms the transport of receive KPOK cards with
// the end of the receipt, card by card.
#include "BeanEditUnit.h"
#include "BeansBdo.h"

class QProgressBar;
class QTimeEdit;

class TBdoKpokTransportFrame : public TBeanEditFrame
{
public:
    TBdoKpokTransportFrame();

    QDateEdit *FTransportDate = nullptr;
    QTimeEdit *FTransportTime = nullptr;
    QProgressBar *ProgressBar = nullptr;
    TBdoKpokList Cards;

    // The cards to confirm and what runs once the panel was closed.
    void SetCards(const TBdoKpokList &cards, std::function<void()> afterClose);
    // The end of the receipt the pickers show.
    QDateTime ReceiptEnd() const;

    bool HasChanges() override { return false; }
    // "Potwierdź transport": the check of every card, then the run.
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;

private:
    std::function<void()> m_afterClose;
};

// Opens panel 388 over the list with the cards.
void OpenKpokTransport(const TBdoKpokList &cards, std::function<void()> afterClose);
