#pragma once

// The KPO card past planning as each party sees it: the receiver's view
// (478, role 2) with its answer to a card whose confirmation was generated,
// the sender's view (470, role 0) with the card's printout, and the carrier's
// view (472, role 1), read only, with the transport confirmation of an
// approved card in the dialog 475.

#include "BdoCardViewUnit.h"

class QDateEdit;
class QTimeEdit;
class TAdministrativeSelevtion;
class TBdoKpoEvidenceElementListFrame;
class TBdoKpoPartListFrame;

class TBdoKpoCardViewFrame : public TBdoCardViewOf<TBdoKpo>
{
public:
    using TBdoCardViewOf<TBdoKpo>::TBdoCardViewOf;

protected:
    void LoadStoredCard(const TBdoKpoPtr &card, bool linkParties) override;
    void StoreStoredCard(const TBdoKpoPtr &card) override;
    // "Dane dodatkowe": the information and the place a service produced the waste at.
    void AddServiceGroup();
    void ShowService(const TBdoKpo &card);

public:
    QGroupBox *ServiceGB = nullptr;
    QCheckBox *FServiceProduced = nullptr;
    QPlainTextEdit *FServiceComment = nullptr;
    TAdministrativeSelevtion *ServiceArea = nullptr;
};

// 478 and 470: what the receiver's and the sender's views share.
class TBdoKpoRoleViewFrame : public TBdoKpoCardViewFrame
{
public:
    explicit TBdoKpoRoleViewFrame(bool receiver);

    const bool Receiver;
    QWidget *RevisionPage = nullptr;
    QLabel *FRevisedWasteCode = nullptr;
    QLabel *FRevisedMass = nullptr;
    TBdoKpoPartListFrame *WasteParts = nullptr;
    // "Ewidencja": the register entries made from the card.
    TBdoKpoEvidenceElementListFrame *Evidence = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void GetKpoBtnClick();
    // The entries changed: the card's recorded masses summed again and the
    // list behind told.
    void EvidenceChanged();

protected:
    void ShowCard() override;
    void ApplyStatusRules() override;
};

class TBdoKpoReceiverConfirmedFrame : public TBdoKpoRoleViewFrame
{
public:
    TBdoKpoReceiverConfirmedFrame() : TBdoKpoRoleViewFrame(true) {}
};

class TBdoKpoSenderAcceptedFrame : public TBdoKpoRoleViewFrame
{
public:
    TBdoKpoSenderAcceptedFrame() : TBdoKpoRoleViewFrame(false) {}
};

// 472: the carrier's view; nothing of it is stored.
class TBdoKpoCarrierApprovedFrame : public TBdoKpoCardViewFrame
{
public:
    TBdoKpoCarrierApprovedFrame();

    QLineEdit *FCarNumber = nullptr;
    TCardPartyBox Sender;
    TCardPartyBox Receiver;
    QWidget *WithdrawnPage = nullptr;
    QLabel *FWithdrawnDate = nullptr;
    QPlainTextEdit *FWithdrawnComment = nullptr;
    // ConfirmMenu is "Wygeneruj potwierdzenie".
    QAction *GetConfirmationPdf = nullptr; // "Potwierdzenie transportu"
    QAction *GetKpoPdf = nullptr;          // "Wydruk KPO"

    void ResetFrame() override;
    bool HasChanges() override { return false; }
    void SaveBean() override {}
    void DownloadDocument(bool confirmation);

protected:
    void ShowCard() override;
    void ApplyStatusRules() override;
};

// 475: "Potwierdź transport", the carrier's confirmation sent in the check so
// that BDO's refusal keeps the dialog open with its input.
class TBdoKpoConfirmCardFrame : public TBeanEditFrameOf<TBdoKpo>
{
public:
    TBdoKpoConfirmCardFrame();

    QDateEdit *FTransportDate = nullptr;
    QTimeEdit *FTransportTime = nullptr;
    QComboBox *FCarNumber = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;
    // The date and the time chosen.
    QDateTime TransportStart() const;
};

// "Data transportu może różnić się ..." or "... datą przeszłą." for a start
// against the planned one and today; empty when it may be sent.
QString CarrierTransportDateProblem(const QDate &chosen, const QDate &planned, const QDate &today);
