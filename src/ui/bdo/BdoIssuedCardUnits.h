#pragma once

// The editors of paper transfer cards: cards that exist only on paper, kept
// locally with status 0 beside the BDO cards so that they are listed, printed
// and put onto register cards like them, and never sent to BDO. The paper
// KPO (440), the paper KPOK of collection (441) and of transfer (466) share
// one form: the number of kind 1, the waste code, the dates of each step
// (optional ones ticked), the persons, and the party groups shaped by the
// company's role on the card (0 sender, 1 carrier, 2 receiver). The editor
// works on a copy of the list's card and saves it directly.

#include "BeanEditUnit.h"
#include "BeansBdo.h"
#include "LookupEditUnit.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class QTabWidget;
class QTimeEdit;
class TAdministrativeSelevtion;
class TBdoKpoPartListFrame;

// A date and time whose step may not have happened: unticked, no value.
struct TTickedDateTime
{
    QCheckBox *Tick = nullptr;
    QDateEdit *Date = nullptr;
    QTimeEdit *Time = nullptr;

    // An unset value leaves the box unticked at `fallback`.
    void Show(const QDateTime &value, const QDateTime &fallback) const;
    // The date and time when ticked, else the null date-time.
    QDateTime Value() const;
    // Ticked with another value, or unticked while a value is stored.
    bool Differs(const QDateTime &stored) const;
};

class TBdoIssuedCardFrame : public TBeanEditFrame
{
public:
    // What the kind of card has of the common form.
    struct TShape
    {
        bool Kpok = false;
        bool DeclaredMass = true; // "Masa [Mg]" on the first page
        bool SenderKind = true;   // the sender is a contractor or an own department
        bool SenderPlace = true;  // the sender contractor's department
        QString SenderCaption = QStringLiteral("Przekazujący");
    };
    explicit TBdoIssuedCardFrame(const TShape &shape);
    ~TBdoIssuedCardFrame() override;

    QLabel *FCaption = nullptr;
    QTabWidget *KpoPager = nullptr;
    QWidget *BasicDataPage = nullptr;
    QWidget *AdditionalDataPage = nullptr;
    QWidget *ContrahentTransportPage = nullptr;
    QLineEdit *FNumber = nullptr;
    QComboBox *FCommune = nullptr; // KPOK only
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QLabel *LPlannedDate = nullptr;
    QDateEdit *FPlannedDate = nullptr;
    QTimeEdit *FPlannedTime = nullptr;
    QLabel *LTransportDate = nullptr;
    TTickedDateTime FTransportDate;
    QDoubleSpinBox *FMass = nullptr; // none on a collection KPOK
    QPlainTextEdit *FAdditionalInfo = nullptr;
    QLineEdit *FApprovalUser = nullptr;
    QDateEdit *FApprovedDate = nullptr;
    QTimeEdit *FApprovedTime = nullptr;
    // "Przejmujący": 0 "Kontrahent", 1 "Oddział firmy".
    QGroupBox *ReceiverGB = nullptr;
    QButtonGroup *FReceiverType = nullptr;
    QWidget *ReceiverTypePnl = nullptr;
    QWidget *ReceiverContrahentPnl = nullptr;
    QLabel *FReceiverContrahentL = nullptr;
    QPushButton *ChooseReceiverBtn = nullptr;
    TLookupEdit *FSearchContrahentReceiver = nullptr;
    QComboBox *FReceiverContrahentDepartment = nullptr;
    QWidget *ReceiverDepartmentPnl = nullptr;
    QComboBox *FDestinationDepartment = nullptr;
    // "Przekazujący" (a collection KPOK: "Odbierający", the collector only).
    QGroupBox *SenderGB = nullptr;
    QButtonGroup *FSenderType = nullptr;
    QWidget *SenderTypePnl = nullptr;
    QWidget *SenderContrahentPnl = nullptr;
    QLabel *FSenderContrahentL = nullptr;
    QPushButton *ChooseSenderBtn = nullptr;
    TLookupEdit *FSearchContrahentSender = nullptr;
    QComboBox *FSenderContrahentDepartment = nullptr;
    QWidget *SenderDepartmentPnl = nullptr;
    QComboBox *FSourceDepartment = nullptr;
    // "Transport": 0 "Własny", 1 the other party's, 2 "Zewnętrzny".
    QGroupBox *TransportGB = nullptr;
    QButtonGroup *FTransportType = nullptr;
    QWidget *TransportOwnPnl = nullptr;
    QLabel *FOwnCompanyL = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    QWidget *TransportConPnl = nullptr;
    QLabel *FTransportConL = nullptr;
    QComboBox *FContrahentCarNumber = nullptr;
    QWidget *TransportForeignPnl = nullptr;
    QLabel *FTransContrahentL = nullptr;
    QPushButton *ChooseTransportBtn = nullptr;
    TLookupEdit *FSearchTransport = nullptr;
    QComboBox *FForeignCarNumber = nullptr;
    // "Dane dodatkowe".
    QLineEdit *FTransportConfirmationUser = nullptr;
    TTickedDateTime FTransportConfirmationDate;
    QLineEdit *FAcceptanceUser = nullptr;
    TTickedDateTime FAcceptedDate;
    QDoubleSpinBox *FCorrectedMass = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QPushButton *PrintKpoBtn = nullptr;

    // The choices of the editor.
    TWasteCodePtr ChosenWasteCode;
    TContrahentPtr ChosenReceiver;
    TContrahentPtr ChosenSender;
    TContrahentPtr ChosenCarrier;

    // The card shown: the editor's copy.
    virtual TBdoKpoBase &Card() const = 0;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    void ChooseReceiverBtnClick();
    void ChooseSenderBtnClick();
    void ChooseTransportBtnClick();
    void PrintKpoBtnClick();
    void SetReceiver(const TContrahentPtr &contrahent);
    void SetSender(const TContrahentPtr &contrahent);
    void SetCarrier(const TContrahentPtr &carrier);
    void SetWasteCode(const TWasteCodePtr &code);
    // The panels of the chosen kinds.
    void ShowKindPanels();

protected:
    // ---- what each kind of card does
    virtual TBeanPtr TakeCard(const TBeanPtr &bean) = 0;
    virtual TBdoKpoBasePtr CopyOfCard() const = 0;
    // Stores the filled copy; the editor's card and the list's take it.
    virtual void StoreCard(const TBdoKpoBasePtr &card) = 0;
    // The card as the printout takes it; nil: a KPOK card has no printout
    // parameter of its own and goes as its KPO fields.
    virtual std::shared_ptr<TBdoKpo> PrintedCard() const = 0;
    // The mass already recorded on register cards (locks the waste code).
    virtual double RecordedMass() const = 0;
    // The role's sender checks (receiver checks are shared).
    virtual bool ValidateSender();
    virtual void ShowOwnValues() {}
    virtual void CopyOwnValues(TBdoKpoBase &) const {}
    virtual bool OwnValuesDiffer() const { return false; }

    TWasteCodePtr NumberingWasteCode() const override;
    QDate NumberingDate() const override;
    bool Refuse(QWidget *control, const QString &message);
    void Changed();
    bool Showing() const { return m_showing; }
    // The chosen own department of a combo, nil for none.
    TDepartmentPtr ChosenOwnDepartment(const QComboBox *combo) const;
    TContrahentDepPtr ChosenPlace(const QComboBox *combo, const TContrahentPtr &contrahent) const;
    void ShowOwnDepartment(QComboBox *combo, const TDepartment *department);
    QString CarNumberOfTransport() const;

    TShape m_shape;

private:
    void BuildBasicPage();
    void BuildPartyGroups();
    void BuildAdditionalPage();
    void ApplyRoleLayout();
    void ShowPlaces(QComboBox *combo, const TContrahentPtr &contrahent);

    bool m_showing = false;
};

template <typename T> class TBdoIssuedCardFrameOf : public TBdoIssuedCardFrame
{
public:
    using TBdoIssuedCardFrame::TBdoIssuedCardFrame;

    std::shared_ptr<T> ListBean;
    std::shared_ptr<T> Bean() const { return m_card; }
    TBdoKpoBase &Card() const override { return *m_card; }

protected:
    TBdoKpoBasePtr CopyOfCard() const override { return std::make_shared<T>(*m_card); }
    double RecordedMass() const override { return m_card ? m_card->RecordedMass : 0; }

    std::shared_ptr<T> m_card;
};

// 440: the paper KPO, with the sender's kind, the place of a service's
// waste and the waste parts page.
class TBdoKpoIssuedFrame : public TBdoIssuedCardFrameOf<TBdoKpo>
{
public:
    TBdoKpoIssuedFrame();

    QWidget *WastePartPage = nullptr;
    QCheckBox *FServiceProduced = nullptr;
    QGroupBox *ServiceGB = nullptr;
    QComboBox *FVoivodship = nullptr;
    QComboBox *FPoviat = nullptr;
    QComboBox *FServiceCommune = nullptr;
    QPlainTextEdit *FServiceComment = nullptr;
    TAdministrativeSelevtion *ServiceArea = nullptr;
    TBdoKpoPartListFrame *WasteParts = nullptr;

    void InitFrame() override;

protected:
    TBeanPtr TakeCard(const TBeanPtr &bean) override;
    void StoreCard(const TBdoKpoBasePtr &card) override;
    std::shared_ptr<TBdoKpo> PrintedCard() const override { return m_card; }
    void ShowOwnValues() override;
    void CopyOwnValues(TBdoKpoBase &card) const override;
    bool OwnValuesDiffer() const override;

private:
    int m_page = 0;
};

// 441 and 466: the paper KPOK of collection (mode 0) and of transfer (mode 1).
class TBdoKpokIssuedFrame : public TBdoIssuedCardFrameOf<TBdoKpok>
{
public:
    explicit TBdoKpokIssuedFrame(int mode);

protected:
    TBeanPtr TakeCard(const TBeanPtr &bean) override;
    void StoreCard(const TBdoKpoBasePtr &card) override;
    std::shared_ptr<TBdoKpo> PrintedCard() const override;
    bool ValidateSender() override;
    void ShowOwnValues() override;
    void CopyOwnValues(TBdoKpoBase &card) const override;
};

class TBdoKpokIssuedReceivedFrame : public TBdoKpokIssuedFrame
{
public:
    TBdoKpokIssuedReceivedFrame() : TBdoKpokIssuedFrame(0) {}
};

class TBdoKpokIssuedTransferFrame : public TBdoKpokIssuedFrame
{
public:
    TBdoKpokIssuedTransferFrame() : TBdoKpokIssuedFrame(1) {}
};
