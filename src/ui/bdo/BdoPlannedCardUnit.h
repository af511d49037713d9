#pragma once

// What the planned KPO editor (460) and the planned KPOK editor (465) share:
// the receiver, transport and waste-code groups with their look-ups and
// choosers, the planned date, the withdrawal and rejection pages, the status
// menu ("Zmień status") and the documents menu ("Pobierz"), the save through
// the BDO facade and the status actions. The editor works on a copy of the
// card it was given: the list's card takes the values only once BDO took
// them and they are stored, so a refused plan or action leaves the list and
// the database as they were.

#include "ActionResultUnit.h"
#include "BdoCardCopyUnit.h"
#include "BeanEditUnit.h"
#include "LookupEditUnit.h"

#include <QLineEdit>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimeEdit;
class TBdoResponse;
class TBdoRestDocumentService;

// The search boxes of the BDO editors.
using TBdoLookupEdit = TLookupEdit;

// The folder the documents of BDO go into, asked with the dialog's title;
// empty when the user cancels. Tests put their own in place of the dialog.
std::function<QString(const QString &title)> &BdoDocumentFolderChooser();
// Asks for that folder and keeps it in the settings (empty when cancelled).
QString ChooseBdoDocumentFolder(const QString &title);
// Opens a downloaded document with the system's program for it.
std::function<bool(const QString &file)> &BdoDocumentOpener();
// The screen's height, which the planned KPO editor lays itself out by.
std::function<int()> &BdoEditorScreenHeight();

inline const QString kPastDateMessage = QStringLiteral("Wprowadzono przeszłą datę");
// The transport date a new planned card starts with: the working period's default entry date,
// or the next full hour when that one has passed (a plan is never made for the past).
QDateTime NewPlannedTransportDate(const QDateTime &now = QDateTime::currentDateTime());

// The inputs of "Kod i rodzaj odpadu" in a group box: the look-up with
// "Wybierz...", the code chosen, "Kod ex" and the kind of the ex code.
struct TWasteCodeInputs
{
    TBdoLookupEdit *Search = nullptr;
    QPushButton *ChooseBtn = nullptr;
    QLabel *Code = nullptr;
    QCheckBox *IsEx = nullptr;
    QLineEdit *ExDescription = nullptr;
};
TWasteCodeInputs AddWasteCodeInputs(QGroupBox *group, const QString &placeholder);
// A mass box (NewNumberEdit) that takes no mass below 0: a negative one stays
// as typed, marked with the reason, and is not saved.
void RefuseNegativeMass(QDoubleSpinBox *edit);
// The code and its name for the period, "-" for none.
QString WasteCodeText(const TWasteCode *code);
// The codes a card can carry (level 2), for a look-up.
TBeanList CardWasteCodes();
// The waste-code chooser (78); a code, not a chapter or group, closes it and
// is handed to `take`.
void OpenWasteCodeChooser(std::function<void(const TWasteCodePtr &)> take);

class TBdoPlannedCardFrame : public TBeanEditFrame
{
public:
    // `cardName` is "KPO" or "KPOK".
    explicit TBdoPlannedCardFrame(const QString &cardName);
    ~TBdoPlannedCardFrame() override;

    // Header.
    QLabel *LCaption = nullptr;
    QLabel *FCaption = nullptr;
    // Pages, by index: basic data, additional data, withdrawal, rejection, waste parts.
    QTabWidget *KpoPager = nullptr;
    QWidget *BasicDataPage = nullptr;
    QWidget *AdditionalDataPage = nullptr;
    QWidget *WithdrawnPage = nullptr;
    QWidget *RejectionPage = nullptr;
    QWidget *WastePartPage = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *LMass = nullptr;
    QLabel *LPlannedDate = nullptr;
    QDateEdit *FPlannedDate = nullptr;
    QTimeEdit *FPlannedTime = nullptr;
    // "Przejmujący": 0 "Kontrahent", 1 "Własna firma".
    QGroupBox *ReceiverGB = nullptr;
    QButtonGroup *FReceiverType = nullptr;
    QWidget *ReceiverContrahentPnl = nullptr;
    TBdoLookupEdit *FSearchContrahentReceiver = nullptr;
    TBdoLookupEdit *FSearchReceiverMpd = nullptr;
    QPushButton *ChooseReceiverBtn = nullptr;
    QPushButton *ChooseReceiverMpdBtn = nullptr;
    QLabel *FReceiverName = nullptr;
    QLabel *FReceiverNip = nullptr;
    QLabel *FReceiverBdoNumber = nullptr;
    QLabel *FReceiverMpd = nullptr;
    QLabel *FReceiverMpdAddress = nullptr;
    QWidget *ReceiverDepartmentPnl = nullptr;
    TBdoLookupEdit *FSearchDestinationDepartment = nullptr;
    QPushButton *ChooseDestinationDepartmentBtn = nullptr;
    QLabel *FDestinationDepartment = nullptr;
    QLabel *FDestinationAddress = nullptr;
    // "Transport": 0 "Własny", 1 "Odbiorcy", 2 "Zewnętrzny".
    QGroupBox *TransportGB = nullptr;
    QButtonGroup *FTransportType = nullptr;
    QWidget *TransportOwnPnl = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    QWidget *TransportReceiverPnl = nullptr;
    QLabel *FTransportReceiverName = nullptr;
    QComboBox *FContrahentCarNumber = nullptr;
    QWidget *TransportForeignPnl = nullptr;
    TBdoLookupEdit *FSearchTransport = nullptr;
    QPushButton *ChooseTransportBtn = nullptr;
    QLabel *FCarrierName = nullptr;
    QLabel *FCarrierNip = nullptr;
    QLabel *FCarrierBdoNumber = nullptr;
    QComboBox *FForeignCarNumber = nullptr;
    // "Kod i rodzaj odpadu".
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    TBdoLookupEdit *FSearchWastecode = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLineEdit *FExDescription = nullptr;
    // "Informacje dodatkowe".
    QGroupBox *AdditionalInfoGB = nullptr;
    QPlainTextEdit *FAdditionalInfo = nullptr;
    // The withdrawal and rejection pages (read only).
    QLabel *FWithdrawnDate = nullptr;
    QLabel *FWithdrawnComment = nullptr;
    QLabel *FRejectionDate = nullptr;
    QLabel *FRejectionComment = nullptr;
    // "Zmień status" and "Pobierz" with their menus.
    QPushButton *ChangeStatusBtn = nullptr;
    QMenu *ChangeStatusPopupMenu = nullptr;
    QAction *ApproveKpoMenu = nullptr;
    QAction *AproveConfirmKpoMenu = nullptr;
    QAction *ConfirmKpoMenu = nullptr;
    QAction *WithdrawnKpoMenu = nullptr;
    QAction *ReviseKpoMenu = nullptr;
    QPushButton *GetDocumentsBtn = nullptr;
    QMenu *BdoDocumentMenu = nullptr;
    QAction *GetConfirmationPdf = nullptr;
    QAction *GetKpoPdf = nullptr;

    // The parties and the code chosen in the editor.
    TWasteCodePtr ChosenWasteCode;
    TDepartmentPtr ChosenDepartment;
    TContrahentPtr ChosenContrahent;
    TContrahentDepPtr ChosenPlace;
    TContrahentPtr ChosenCarrier;

    // The status of the list that opened the editor (its card's status when
    // shown): a card leaving it is dropped from that list.
    int ListStatus = 0;
    // The card's status when a withdrawal or revision was opened.
    int StatusBeforeChild = 0;
    // The save of a status action: no "Dane zostały zapisane".
    bool SilentSave = false;

    // The card shown: the editor's copy.
    virtual TBdoKpoBase &Card() const = 0;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void UpdateButtonCaptions() override;
    // Leaving with changes (the close, the settings, another panel) asks
    // whether to send the card to BDO: a "Tak" there sends it, and a plain
    // "save the changes?" hid that. A card is never stored locally only.
    bool HasOwnLeaveQuestion() override { return true; }
    QString GetLeaveQuestion() override;
    int LeaveQuestionKind() override;
    // The list's copy action: the list's status is the source card's, and the
    // editor tells the list nothing.
    void SetListStatusNoCallbacks(int status);

    // The status menu.
    void ApproveKpoMenuClick();
    void AproveConfirmKpoMenuClick();
    void ConfirmKpoMenuClick();
    void WithdrawnKpoMenuClick();
    void ReviseKpoMenuClick();
    // "Potwierdzenie transportu" and the card's printout.
    void GetConfirmationBtnClick();
    void GetKpoBtnClick();
    // The number to the clipboard.
    void FCaptionDblClick();
    // The save of a status action; false when changes remain (the save was
    // refused or failed, or the card is new and was not planned).
    bool SaveSilently();

    // The user's choices.
    void FReceiverTypeClick();
    void FTransportTypeClick();
    void FIsExClick();
    void SetReceiverContrahent(const TContrahentPtr &contrahent, bool byUser);
    void SetReceiverPlace(const TContrahentDepPtr &place);
    void SetReceiverDepartment(const TDepartmentPtr &department);
    void SetCarrier(const TContrahentPtr &carrier);
    void SetWasteCode(const TWasteCodePtr &code);
    void ChooseReceiverBtnClick();
    void ChooseReceiverMpdBtnClick();
    void ChooseDestinationDepartmentBtnClick();
    void ChooseTransportBtnClick();
    void ChooseWasteCodeBtnClick();

    // Enabled inputs, captions, pages and menu items by the card's status.
    virtual void UpdateStatusControls();
    // The planned date and time of the inputs.
    QDateTime PlannedDateTime() const;
    // The vehicle number of the chosen transport, as typed.
    QString ChosenCarNumber() const;

protected:
    // ---- what each card kind does
    // The list's card kept, the editor's copy made (reloaded when stored)
    // and answered.
    virtual TBeanPtr TakeCard(const TBeanPtr &bean) = 0;
    // A new copy of the editor's card, for a save to fill.
    virtual TBdoKpoBasePtr CopyOfCard() const = 0;
    // The card BDO took: the editor's copy and the list's card hold it.
    virtual void AdoptCard(const TBdoKpoBase &card) = 0;
    // The editor's copy and the list's card read again from the database.
    virtual void ReloadCard() = 0;
    // Plan (a new card) or update a planned or approved one.
    virtual TActionResult PlanCard(const TBdoKpoBasePtr &card) = 0;
    virtual TActionResult UpdatePlannedCard(const TBdoKpoBasePtr &card) = 0;
    virtual TActionResult UpdateApprovedCard(const TBdoKpoBasePtr &card) = 0;
    virtual TActionResult ApproveCard() = 0;
    virtual TActionResult GenerateConfirmation() = 0;
    virtual int WithdrawFrame() const = 0;
    virtual int ReviseFrame() const = 0;
    virtual TBdoResponse SaveDocument(TBdoRestDocumentService &service, bool confirmation, const QString &token) = 0;
    // The input rules in the kind's order; the first failed one is shown.
    virtual bool ValidateCard() = 0;
    // Shows the card's own inputs (the shared ones are shown before).
    virtual void ShowCardValues() {}
    // Copies the inputs into a card about to be sent.
    virtual void CopyControlsToCard(TBdoKpoBase &card);
    // A new card is planned into this period (KPO: the next year's for a later date).
    virtual void BeforePlan(TBdoKpoBase &) {}
    // After a withdrawal or a revision the card shows what BDO holds now.
    virtual void AfterChildAction();

    // The shared rules, each true when it passes (else shown, control marked).
    bool Refuse(QWidget *control, const QString &message);
    bool CheckWasteCode();
    bool CheckExDescription();
    bool CheckPlannedDateNotPast();
    // The party rules of the sender's card; `lengthRule` checks the 600
    // characters of the vehicle number too.
    bool CheckParties(bool lengthRule);

    // Fills the inputs from the card; the page shown stays.
    void ShowCard();
    // The change handlers: nothing while the card is being shown.
    void Changed();
    void SetButtonStyle(QPushButton *button, int style);
    QDateTime DefaultEntryDateNow() const;
    bool Showing() const { return m_showing; }
    // Adds a group box to a page, in order.
    void AddToPage(QWidget *page, QWidget *widget);
    // The menu actions and documents run through the button handler.
    void RunAction(void (TBdoPlannedCardFrame::*action)());
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString CardName;
    // The page shown before the user changed it.
    int m_page = 0;

private:
    QButtonGroup *AddKindChoice(QGroupBox *group, const QStringList &captions, void (TBdoPlannedCardFrame::*clicked)());
    QLabel *AddValueRow(QFormLayout *form, QWidget *parent, const QString &caption);
    void AddOwnCompanyRows(QFormLayout *form, QWidget *parent);
    void BuildReceiverGroup();
    void BuildTransportGroup();
    void BuildWasteCodeGroup();
    void BuildStatusPages();
    void BuildButtons();
    // The date check and the save before a status action; false when it stops.
    bool ReadyForAction();
    // True for a done action; a failure's message is shown.
    bool Done(const TActionResult &result);
    bool Approve(bool announce);
    void RunGeneration();
    void OpenChildAction(int frame);
    void DownloadDocument(bool confirmation);
    void ShowOwnCompany();
    void ShowTransportPanels();
    QLabel *NewLabel(QWidget *parent);

    bool m_showing = false;
};

// What differs by card kind in the planned editor: its name, its child
// screens and which facade calls it makes. A new kind is one such table.
template <typename T> struct TPlannedCardKind
{
    using Ptr = std::shared_ptr<T>;
    QString Name;
    int WithdrawFrame = 0;
    int ReviseFrame = 0;
    // Reads the stored card; with `linkParties` a card read from BDO whose
    // parties are not linked yet gets them now.
    void (*Load)(const Ptr &card, bool linkParties) = nullptr;
    TActionResult (*Plan)(const Ptr &card) = nullptr;
    TActionResult (*UpdatePlanned)(const Ptr &card) = nullptr;
    TActionResult (*UpdateApproved)(const Ptr &card) = nullptr;
    TActionResult (*Approve)(const Ptr &card) = nullptr;
    TActionResult (*GenerateConfirmation)(const Ptr &card) = nullptr;
    TBdoResponse (TBdoRestDocumentService::*SaveConfirmation)(const T &card, const QString &token) = nullptr;
    TBdoResponse (TBdoRestDocumentService::*SavePrintout)(const T &card, const QString &token) = nullptr;
};

// The card kind's part of the editor: the list's card, the editor's copy of
// it and the kind's facade calls.
template <typename T> class TBdoPlannedCardFrameOf : public TBdoPlannedCardFrame
{
public:
    explicit TBdoPlannedCardFrameOf(const TPlannedCardKind<T> &kind) : TBdoPlannedCardFrame(kind.Name), m_kind(kind) {}

    // The list's card; the editor works on its copy (Bean).
    std::shared_ptr<T> ListBean;
    std::shared_ptr<T> Bean() const { return m_card; }
    TBdoKpoBase &Card() const override { return *m_card; }

protected:
    TBeanPtr TakeCard(const TBeanPtr &bean) override
    {
        m_card = CopyListCard<T>(bean, ListBean, [this](const std::shared_ptr<T> &card) { m_kind.Load(card, true); });
        return m_card;
    }
    TBdoKpoBasePtr CopyOfCard() const override { return std::make_shared<T>(*m_card); }
    void AdoptCard(const TBdoKpoBase &card) override
    {
        *m_card = static_cast<const T &>(card);
        ShareWithList(ListBean, *m_card);
    }
    void ReloadCard() override
    {
        m_kind.Load(m_card, false);
        ShareWithList(ListBean, *m_card);
    }
    TActionResult PlanCard(const TBdoKpoBasePtr &card) override
    {
        return m_kind.Plan(std::static_pointer_cast<T>(card));
    }
    TActionResult UpdatePlannedCard(const TBdoKpoBasePtr &card) override
    {
        return m_kind.UpdatePlanned(std::static_pointer_cast<T>(card));
    }
    TActionResult UpdateApprovedCard(const TBdoKpoBasePtr &card) override
    {
        return m_kind.UpdateApproved(std::static_pointer_cast<T>(card));
    }
    TActionResult ApproveCard() override { return m_kind.Approve(m_card); }
    TActionResult GenerateConfirmation() override { return m_kind.GenerateConfirmation(m_card); }
    int WithdrawFrame() const override { return m_kind.WithdrawFrame; }
    int ReviseFrame() const override { return m_kind.ReviseFrame; }
    // Defined with the kinds' instances in BdoPlannedCardUnit.cpp.
    TBdoResponse SaveDocument(TBdoRestDocumentService &service, bool confirmation, const QString &token) override;

    const TPlannedCardKind<T> &m_kind;
    std::shared_ptr<T> m_card;
};

// A new planned card of the role: the working company, department and
// period, its receiver a contractor, no sender, dated as NewPlannedTransportDate.
void StartPlannedCard(TBdoKpoBase &card, int role);
// A copy's part that every kind takes from its source: the receiver, the
// transport, the waste, the commune and the additional information.
void CopyPlannedCardParties(TBdoKpoBase &card, const TBdoKpoBase &source);
// The copy shown in the kind's editor `frame`, which then tells the list of
// the source's status nothing; nullptr when the editor did not open.
TBdoPlannedCardFrame *OpenPlannedCardCopy(int frame, const TBeanPtr &card, int sourceStatus);

// The date and time of a withdrawal or a rejection as its page shows it ("-" for none).
QString BdoActionDateText(const QDateTime &date);
