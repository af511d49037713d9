#pragma once

// What the read-mostly views of a KPO or KPOK card that left planning share:
// the number in the header (a double click copies it), the party, transport
// and waste-code groups shown and never edited, the date and time pairs, the
// page of the program's own data (another mass for the register cards, the
// canceled flag, DPO/DPR, the own note), "Zmień status" and "Pobierz" beside
// "Zapisz", the receipt dialogs opened over the view, and the documents
// downloaded from BDO. The view works on a copy of the list's card: the list's
// card takes the values once they are stored.

#include "BdoCardCopyUnit.h"
#include "BeanEditUnit.h"
#include "BeansBdo.h"

#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QTimeEdit;
class TBdoResponse;
class TBdoRestDocumentService;

// A party of the card as the view shows it: "Kontrahent" (the contractor with
// its place) or "Własna firma" (the own company with its department).
struct TCardPartyBox
{
    QGroupBox *Group = nullptr;
    QButtonGroup *Kind = nullptr;
    QWidget *ContrahentPnl = nullptr;
    QLabel *Name = nullptr;
    QLabel *Nip = nullptr;
    QLabel *BdoNumber = nullptr;
    QLabel *Mpd = nullptr;
    QLabel *MpdAddress = nullptr;
    QWidget *OwnPnl = nullptr;
    QLabel *OwnName = nullptr;
    QLabel *OwnNip = nullptr;
    QLabel *OwnBdoNumber = nullptr;
    QLabel *Department = nullptr;
    QLabel *DepartmentAddress = nullptr;

    // The MPD and address rows of the contractor's panel.
    void SetPlaceRowsVisible(bool visible);
};

// "Transport": the kind (0 own, 1 the other party, 2 external) with a panel
// each, the registration number in the combo of the kind shown.
struct TCardTransportBox
{
    QGroupBox *Group = nullptr;
    QButtonGroup *Kind = nullptr;
    QWidget *OwnPnl = nullptr;
    QLabel *OwnName = nullptr;
    QComboBox *OwnCar = nullptr;
    QWidget *PartyPnl = nullptr;
    QLabel *PartyName = nullptr;
    QLabel *PartyNip = nullptr;
    QLabel *PartyBdoNumber = nullptr;
    QComboBox *PartyCar = nullptr;
    QWidget *ForeignPnl = nullptr;
    QLabel *CarrierName = nullptr;
    QLabel *CarrierNip = nullptr;
    QLabel *CarrierBdoNumber = nullptr;
    QComboBox *ForeignCar = nullptr;
};

// A row of a date and a time picker ("dd.MM.yyyy", "HH:mm").
QWidget *NewDateTimeRow(QWidget *parent, QDateEdit *&date, QTimeEdit *&time);

// The folder chosen, the document downloaded and opened; a failure shows
// `failure` followed by BDO's text. False when nothing was opened.
bool DownloadBdoDocument(const std::function<TBdoResponse(TBdoRestDocumentService &, const QString &)> &save,
                         const QString &failure);

class TBdoCardViewFrame : public TBeanEditFrame
{
public:
    // `cardName` is "KPO" or "KPOK".
    explicit TBdoCardViewFrame(const QString &cardName);
    ~TBdoCardViewFrame() override;

    QLabel *FCaption = nullptr;
    QTabWidget *CardPager = nullptr;
    QWidget *BasicDataPage = nullptr;
    QWidget *AdditionalDataPage = nullptr;

    // The dates and masses, the other party and the transport (AddRoleBasics;
    // the carrier's view makes the date, time and mass itself).
    QDateEdit *FTransportDate = nullptr;
    QTimeEdit *FTransportTime = nullptr;
    QLabel *LAcceptedDate = nullptr;
    QDateEdit *FAcceptedDate = nullptr;
    QTimeEdit *FAcceptedTime = nullptr;
    QLabel *LMass = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *LCorrectedMass = nullptr;
    QDoubleSpinBox *FCorrectedMass = nullptr;
    TCardPartyBox Party; // "Przekazujący" (receiver) or "Przejmujący" (sender)
    TCardTransportBox Transport;
    // The rejection page (receiver), the parts and the evidence pages.
    QWidget *RejectionPage = nullptr;
    QDateEdit *FRejectionDate = nullptr;
    QTimeEdit *FRejectionTime = nullptr;
    QPlainTextEdit *FRejectionComment = nullptr;
    QWidget *WastePartPage = nullptr;
    QWidget *EvidencePage = nullptr;
    // "Potwierdź" and "Odrzuć" (receiver), the card's printout (sender).
    QAction *ConfirmMenu = nullptr;
    QAction *RejectMenu = nullptr;
    QAction *GetCardPdf = nullptr;

    // "Kod odpadu".
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    // "Informacje dodatkowe".
    QGroupBox *AdditionalInfoGB = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;

    // "Dane programu" (created by AddProgramPage).
    QWidget *ProgramDataPage = nullptr;
    QGroupBox *FixedMassGB = nullptr;
    QCheckBox *FUseFixedMass = nullptr;
    QDoubleSpinBox *FFixedMass = nullptr;
    QCheckBox *FCanceled = nullptr;
    QCheckBox *FIssueDpr = nullptr; // KPO receiver only
    QPlainTextEdit *FRemarks = nullptr;

    // Beside "Zapisz".
    QPushButton *ChangeStatusBtn = nullptr;
    QMenu *ChangeStatusPopupMenu = nullptr;
    QPushButton *GetDocumentsBtn = nullptr;
    QMenu *BdoDocumentMenu = nullptr;

    // The card shown: the view's copy.
    virtual TBdoKpoBase &Card() const = 0;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;
    // The number to the clipboard.
    void FCaptionDblClick();
    // The tab of a page (each stands in a scroll area); -1 for none.
    int PageIndex(const QWidget *page) const;
    void SetPageVisible(const QWidget *page, bool visible);

protected:
    // ---- what each card kind does
    // The list's card kept, the view's copy made and read again when stored.
    virtual TBeanPtr TakeCard(const TBeanPtr &bean) = 0;
    // The view's copy read again; the list's card takes it.
    virtual void ReloadCard() = 0;
    // Stores a copy of the card holding the view's values; the view and the
    // list take it once stored.
    virtual void StoreCard(const std::function<void(TBdoKpoBase &)> &fill) = 0;
    // Fills the controls from the card (Showing() is set meanwhile).
    virtual void ShowCard() = 0;
    // The enabled and visible controls and pages by the card's status.
    virtual void ApplyStatusRules() {}
    // The view's own values (besides the program data) differ from the card.
    virtual bool OwnValuesDiffer() { return false; }
    // Copies the view's own values into the card about to be stored.
    virtual void CopyOwnValues(TBdoKpoBase &) {}

    // ---- building
    QWidget *AddViewPage(const QString &caption);
    void AddToPage(QWidget *page, QWidget *widget);
    void AddToPage(QWidget *page, const QString &caption, QWidget *widget);
    QLabel *NewLabel(QWidget *parent);
    // A "Data i godzina" pair in a row of the page; answers the caption's label.
    QLabel *AddDateTimeRow(QWidget *page, const QString &caption, QDateEdit *&date, QTimeEdit *&time);
    TCardPartyBox AddPartyGroup(QWidget *page, const QString &caption);
    TCardTransportBox AddTransportGroup(QWidget *page, const QString &partyCaption);
    void AddWasteCodeGroup(QWidget *page, const QString &caption);
    void AddAdditionalInfoGroup(QWidget *page);
    // "Dane programu" with the DPO/DPR box when asked; `massAlwaysEnabled`
    // leaves "Masa [Mg]" enabled whatever the box says.
    void AddProgramPage(bool withDpr, bool massAlwaysEnabled);
    // "Zmień status" and "Pobierz" in the row of "Zapisz".
    void AddActionButtons();
    // The receiver's and the sender's views: the transport and receipt
    // dates, the declared and confirmed masses, the waste code, the other
    // party and the transport; `partyCaption` names option 1 of the transport.
    void AddRoleBasics(bool receiver, const QString &partyCaption);
    void AddRejectionPage(const QString &caption);
    // "Partie odpadów" and "Ewidencja", the page holding the card's register
    // entries `evidence`.
    void AddPartsAndEvidencePages(QWidget *evidence);
    // The receiver answers through the dialogs; the sender prints the card.
    void AddRoleActions(bool receiver, int acceptFrame, int rejectFrame, const QString &printCaption,
                        std::function<void()> print);

    // ---- showing
    static void ShowDateTime(QDateEdit *date, QTimeEdit *time, const QDateTime &value);
    void ShowParty(TCardPartyBox &box, int kind, const TContrahentPtr &contrahent, const TContrahentDepPtr &place,
                   const TDepartmentPtr &ownDepartment);
    // `party` is the contractor of option 1.
    void ShowTransport(TCardTransportBox &box, const TBdoKpoBase &card, const TContrahentPtr &party);
    void ShowWasteCode(const TBdoKpoBase &card);
    void ShowProgramData();
    // The role view's shared values; the receiver's view shows the sender.
    void ShowRoleCard(bool receiver);
    // The receiver's rules by status: the receipt and the program data for a
    // received card, the rejection page, "Zmień status" while it waits.
    void ApplyReceiverRules();
    // The sender's: BDO's dates read only, the program data always saved.
    void ApplySenderRules();
    bool Showing() const { return m_showing; }
    // Fills the controls and applies the rules, the change handlers quiet.
    void ShowWholeCard();

    // ---- the user's actions
    // Opens a receipt dialog (476, 477, 471, 479) over the view with the card;
    // its save runs AfterStatusDialog.
    void OpenStatusDialog(int frame);
    // The dialog's save: the card read again; while its status is `waiting`
    // nothing changes, else the list behind reloads and the view follows.
    void AfterStatusDialog();
    // The list behind the view reads its cards again.
    void ReloadList();
    // Refuses leaving for a page while changes are not saved.
    void GuardPageChange(QWidget *page, const QString &message);
    void Changed();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString CardName;
    // The status the status dialogs wait to leave.
    int WaitingStatus = 5;
    bool SaveToast = true;

private:
    bool m_showing = false;
    int m_page = 0;
    std::vector<std::pair<QWidget *, QString>> m_guardedPages;
    bool m_massAlwaysEnabled = false;
};

// The card kind's part of a view: the list's card and the view's copy.
template <typename T> class TBdoCardViewOf : public TBdoCardViewFrame
{
public:
    using TBdoCardViewFrame::TBdoCardViewFrame;

    std::shared_ptr<T> ListBean;
    std::shared_ptr<T> Bean() const { return m_card; }
    TBdoKpoBase &Card() const override { return *m_card; }

protected:
    // Reads the stored card; with `linkParties` a card whose parties are not
    // linked gets them now.
    virtual void LoadStoredCard(const std::shared_ptr<T> &card, bool linkParties) = 0;
    virtual void StoreStoredCard(const std::shared_ptr<T> &card) = 0;

    TBeanPtr TakeCard(const TBeanPtr &bean) override
    {
        m_card =
            CopyListCard<T>(bean, ListBean, [this](const std::shared_ptr<T> &card) { LoadStoredCard(card, true); });
        return m_card;
    }
    void ReloadCard() override
    {
        LoadStoredCard(m_card, false);
        ShareWithList(ListBean, *m_card);
    }
    void StoreCard(const std::function<void(TBdoKpoBase &)> &fill) override
    {
        auto edited = std::make_shared<T>(*m_card);
        fill(*edited);
        StoreStoredCard(edited);
        *m_card = *edited;
        ShareWithList(ListBean, *m_card);
    }

    std::shared_ptr<T> m_card;
};
