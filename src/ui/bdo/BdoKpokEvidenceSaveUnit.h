#pragma once

// Putting a batch of KPOK cards onto register cards: the cards the firm
// collected (531), handed over (532) and received (533) on the KEOK card of
// their waste code and commune or on the KEO card of their code, locally
// ("Zapisz lokalnie") or also in BDO ("Zapisz w BDO"), card by card with a
// progress bar; and a batch put locally on one KEOK card the user chooses
// (515).

#include "BdoKpoEvidenceSaveUnit.h"

// 531, 532, 533: the card kind ("odpadów komunalnych", "odpadów", "ZSEiE")
// and the additional information; 533 also the installation name.
class TBdoKpokEvidencePutFrame : public TBdoEvidenceSaveFrame
{
public:
    // `keoTypes` the items of "Karta ewidencji:" (the first puts on KEOK
    // cards, the second on KEO cards, a third "ZSEiE" is never enabled).
    TBdoKpokEvidencePutFrame(const QString &heading, const QStringList &keoTypes, bool withPlant);

    QButtonGroup *FKeoType = nullptr;
    QCheckBox *FPart = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QLineEdit *FBdoPlantName = nullptr;
    TBdoKpokList KpokList;

    void SetKpokList(const TBdoKpokList &cards);
    void ResetFrame() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The KEOK check of the batch: each card has a commune, a KEOK card of
    // its code and commune, linked with BDO unless the save is local.
    bool CheckKeokCards();
    // The KEO check: a KEO card of each card's code, linked unless local.
    bool CheckKeoCards();

private:
    // Puts one card; empty when its entry was made (and, saving in BDO,
    // accepted there), else the line that names the card.
    QString PutCard(const TBdoKpokPtr &card, bool onKeok, const QString &info, const QString &plant);
};

class TBdoKpokEvidenceReceivedFrame : public TBdoKpokEvidencePutFrame
{
public:
    TBdoKpokEvidenceReceivedFrame();
};

class TBdoKpokEvidenceGivenFrame : public TBdoKpokEvidencePutFrame
{
public:
    TBdoKpokEvidenceGivenFrame();
};

class TBdoKpokEvidenceCollectedFrame : public TBdoKpokEvidencePutFrame
{
public:
    TBdoKpokEvidenceCollectedFrame();
};

// 515: the batch put locally on the KEOK card chosen in the combo.
class TBdoKpokEvidenceFrame : public TBeanEditFrame
{
public:
    TBdoKpokEvidenceFrame();

    QComboBox *FKeo = nullptr;
    QLabel *FWastecodeL = nullptr;
    QLabel *FCommuneL = nullptr;
    TBdoKpokList KpokList;
    TKeoPtr ChosenKeok;
    std::function<void()> OnCompleted;

    void SetKpokList(const TBdoKpokList &cards);
    void InitFrame() override;
    void ResetFrame() override;
    void FillKeokCombo();
    void FKeoItemSelectionChanged(int index);
    bool HasChanges() override { return false; }
    void SaveBean() override;
    void CallOnSaved() override;

private:
    TKeoList m_cards;
};
