#pragma once

// Panel 107: one communal waste record card (collection or PSZOK) of the
// current department and period. The KEO card's frame with the card's
// commune, the PSZOK flag, the commune's balance and the communal entry
// buttons the year allows.

#include "CommunalKeoRules.h"
#include "KeoUnit.h"

class QComboBox;

// The card a communal card list hands to panel 107 before it resets it.
TKeoPtr &EditedCommunalKeoCard();

class TCommunalKeoFrame : public TKeoFrame
{
public:
    explicit TCommunalKeoFrame(QWidget *parent = nullptr);

    QLabel *LCommune = nullptr;
    QComboBox *FCommune = nullptr;
    QLabel *FCommuneL = nullptr;
    QCheckBox *FPszok = nullptr;
    QLabel *LCommuneBilansCaption = nullptr;
    QLabel *CommuneBilans = nullptr;
    std::array<QPushButton *, cebCount> CommunalButtons{};

    void ResetFrame() override;
    void AdjustWidth() override;
    void AdjustHeight() override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    TKeoPtr CardToShow() const override;
    int CardListKind() const override;
    void KeoBackButtonClick() override;
    void UpdateEntryButtons() override;
    bool CanAddEntry() override;
    int EditorFrameOf(const TKeoElement &entry) const override;
    void UpdateBalance() override;
    void ApplyEraLayout() override;

    // A communal entry button: a new entry of its kind in its editor.
    void CommunalButtonClick(TCommunalEntryButton button);

private:
    void ShowCommune();
    // The offered buttons left to right before "Edytuj", wrapped onto a
    // further row when a row is full; the grid gives up the height.
    void ArrangeCommunalButtons();
    int ButtonRowsExtra = 0;
    bool IsPszokCard() const;
};
