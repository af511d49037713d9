#include "BdoKpoViewUnits.h"

#include "AdministrativeSelevtionUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

TBdoKpoBF &ViewKpoBF()
{
    return *ServiceInstance<TBdoKpoBF>();
}

// The parts of a card are divided locally only before 2022.
bool ViewPartsShown()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period && PeriodYear(*period) < 2022;
}

QPlainTextEdit *NewViewMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFixedHeight(70);
    return memo;
}

} // namespace

// ================================================================ KPO views

void TBdoKpoCardViewFrame::LoadStoredCard(const TBdoKpoPtr &card, bool linkParties)
{
    ViewKpoBF().LoadBdoKpo(*card);
    if (linkParties && card->PartyLinksStale())
        ViewKpoBF().ResolvePartiesAndStore(card);
}

void TBdoKpoCardViewFrame::StoreStoredCard(const TBdoKpoPtr &card)
{
    ViewKpoBF().StoreBdoKpo(card);
}

void TBdoKpoCardViewFrame::AddServiceGroup()
{
    ServiceGB = new QGroupBox(AdditionalDataPage);
    auto *form = new QFormLayout(ServiceGB);
    FServiceProduced = new QCheckBox(QStringLiteral("Wytworzone w ramach usług"), ServiceGB);
    FServiceProduced->setEnabled(false);
    form->addRow(FServiceProduced);
    auto *voivodship = new QComboBox(ServiceGB);
    auto *poviat = new QComboBox(ServiceGB);
    auto *commune = new QComboBox(ServiceGB);
    form->addRow(QStringLiteral("Województwo"), voivodship);
    form->addRow(QStringLiteral("Powiat"), poviat);
    form->addRow(QStringLiteral("Gmina"), commune);
    FServiceComment = NewViewMemo(ServiceGB);
    FServiceComment->setFixedHeight(46);
    form->addRow(QStringLiteral("Dodatkowe informacje o miejscu wytwarzania odpadów"), FServiceComment);
    ServiceArea = new TAdministrativeSelevtion(this);
    ServiceArea->Bind(voivodship, poviat, commune, nullptr, nullptr);
    // The box is never ticked here, so the group stays disabled.
    ServiceGB->setEnabled(false);
    AddToPage(AdditionalDataPage, ServiceGB);
}

void TBdoKpoCardViewFrame::ShowService(const TBdoKpo &card)
{
    FServiceProduced->setChecked(card.service_produced);
    ServiceArea->FillAdministrativeCombos(card.commune, card.poviat, card.voivodship);
    SetMemoEditText(FServiceComment, card.service_comment);
    SetMemoEditText(FAdditionalInfo, card.additional_info);
}

// ================================================================ 478 and 470

TBdoKpoRoleViewFrame::TBdoKpoRoleViewFrame(bool receiver)
    : TBdoKpoCardViewFrame(QStringLiteral("KPO")), Receiver(receiver)
{
    AddDateTimeRow(BasicDataPage, QStringLiteral("Data i godzina\ntransportu"), FTransportDate, FTransportTime);
    LAcceptedDate =
        AddDateTimeRow(BasicDataPage, QStringLiteral("Data i godzina\nprzejęcia"), FAcceptedDate, FAcceptedTime);
    auto *masses = new QWidget(BasicDataPage);
    auto *row = new QHBoxLayout(masses);
    row->setContentsMargins(0, 0, 0, 0);
    FMass = NewNumberEdit(masses, 4, [] {});
    FMass->setEnabled(false);
    LCorrectedMass = new QLabel(QStringLiteral("Masa potw. [Mg]"), masses);
    FCorrectedMass = NewNumberEdit(masses, 4, [] {});
    FCorrectedMass->setReadOnly(true);
    row->addWidget(FMass);
    row->addSpacing(20);
    row->addWidget(LCorrectedMass);
    row->addWidget(FCorrectedMass);
    row->addStretch(1);
    AddToPage(BasicDataPage, QStringLiteral("Masa dekl. [Mg]"), masses);
    AddWasteCodeGroup(BasicDataPage, QStringLiteral("Kod odpadu"));
    Party = AddPartyGroup(BasicDataPage, receiver ? QStringLiteral("Przekazujący") : QStringLiteral("Przejmujący"));
    Party.Group->setEnabled(false);
    Transport = AddTransportGroup(BasicDataPage, receiver ? QStringLiteral("Przekaz.") : QStringLiteral("Odbiorcy"));
    Transport.Group->setEnabled(false);

    AddAdditionalInfoGroup(AdditionalDataPage);
    AddServiceGroup();

    if (receiver) {
        RevisionPage = AddViewPage(QStringLiteral("Korekta"));
        auto *before = new QGroupBox(QStringLiteral("Dane przed korektą"), RevisionPage);
        auto *form = new QFormLayout(before);
        FRevisedWasteCode = NewLabel(before);
        FRevisedMass = NewLabel(before);
        form->addRow(QStringLiteral("Kod odpadu:"), FRevisedWasteCode);
        form->addRow(QStringLiteral("Masa [Mg]:"), FRevisedMass);
        AddToPage(RevisionPage, before);
        RejectionPage = AddViewPage(QStringLiteral("Odrzucenie"));
        AddDateTimeRow(RejectionPage, QStringLiteral("Data i godzina\nodrzucenia"), FRejectionDate, FRejectionTime);
        FRejectionDate->setEnabled(false);
        FRejectionTime->setEnabled(false);
        FRejectionComment = NewViewMemo(RejectionPage);
        AddToPage(RejectionPage, QStringLiteral("Uwagi"), FRejectionComment);
    }
    WastePartPage = AddViewPage(QStringLiteral("Partie\nodpadów"));
    Parts = new TBdoKpoPartListFrame;
    Parts->PlacementMode = PlacementStandalone;
    Parts->setMinimumSize(560, 300);
    AddToPage(WastePartPage, Parts);
    EvidencePage = AddViewPage(QStringLiteral("Ewidencja"));
    QLabel *missing = NewLabel(EvidencePage);
    missing->setText(kEvidenceListMissing);
    AddToPage(EvidencePage, missing);
    AddProgramPage(receiver, false);
    GuardPageChange(EvidencePage, QStringLiteral("Przed przejściem do ewidencji należy zapisać zmiany."));
    GuardPageChange(WastePartPage, QStringLiteral("Przed przejściem do partii należy zapisać zmiany."));
    connect(CardPager, &QTabWidget::currentChanged, this, [this](int index) {
        // Placed inside the page as the navigator places a frame in the window.
        if (index == PageIndex(WastePartPage)) {
            Parts->AdjustWidth();
            Parts->AdjustHeight();
            Parts->LayoutGrid();
        }
    });

    AddActionButtons();
    if (receiver) {
        ConfirmMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Potwierdź"));
        RejectMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Odrzuć"));
        connect(ConfirmMenu, &QAction::triggered, this,
                [this] { RunButtonHandler([this] { OpenStatusDialog(fnBdoKpoAcceptFrame); }); });
        connect(RejectMenu, &QAction::triggered, this,
                [this] { RunButtonHandler([this] { OpenStatusDialog(fnBdoKpoRejectFrame); }); });
        GetDocumentsBtn->hide();
    } else {
        GetKpoPdf = BdoDocumentMenu->addAction(QStringLiteral("Wydruk KPO"));
        connect(GetKpoPdf, &QAction::triggered, this, [this] { RunButtonHandler([this] { GetKpoBtnClick(); }); });
        ChangeStatusBtn->hide();
    }
}

void TBdoKpoRoleViewFrame::ResetFrame()
{
    TBdoKpoCardViewFrame::ResetFrame();
    LimitPickerToBdoRange(FTransportDate);
    SetPageVisible(WastePartPage, ViewPartsShown());
}

void TBdoKpoRoleViewFrame::ShowCard()
{
    const TBdoKpo &card = *m_card;
    FCaption->setText(card.number.text());
    ShowDateTime(FTransportDate, FTransportTime, card.transport_date);
    ShowDateTime(FAcceptedDate, FAcceptedTime, card.accepted_date);
    FMass->setValue(card.mass);
    FCorrectedMass->setValue(card.corrected_mass);
    ShowWasteCode(card);
    if (Receiver) {
        ShowParty(Party, card.sender_type, card.sender, card.sender_department, card.source_department);
        ShowTransport(Transport, card, card.sender);
        FRevisedWasteCode->setText(WasteCodeText(card.revised_wastecode.get()));
        FRevisedMass->setText(QLocale(QLocale::Polish).toString(card.revised_mass, 'f', 4));
        ShowDateTime(FRejectionDate, FRejectionTime, card.status == ksRejected ? card.rejection_date : QDateTime());
        SetMemoEditText(FRejectionComment, card.status == ksRejected ? card.comment.text() : QString());
    } else {
        ShowParty(Party, card.receiver_type, card.contrahent, card.contrahent_department, card.receiver_department);
        ShowTransport(Transport, card, card.contrahent);
    }
    ShowService(card);
    Parts->SetKpo(m_card);
}

void TBdoKpoRoleViewFrame::ApplyStatusRules()
{
    const int status = m_card->status;
    SetPageVisible(WastePartPage, ViewPartsShown());
    if (!Receiver) {
        // The sender's view: the dates are BDO's, the program data always editable.
        for (QWidget *control :
             std::initializer_list<QWidget *>{FTransportDate, FTransportTime, FAcceptedDate, FAcceptedTime})
            control->setEnabled(false);
        SaveBeanBtn->setEnabled(true);
        return;
    }
    FTransportDate->setEnabled(false);
    FTransportTime->setEnabled(false);
    const bool received = status == ksTransportConfirmed || status == ksReceiveConfirmed;
    for (QWidget *control : std::initializer_list<QWidget *>{LAcceptedDate, FAcceptedDate, FAcceptedTime,
                                                             LCorrectedMass, FCorrectedMass, FixedMassGB})
        control->setVisible(received);
    FAcceptedDate->setEnabled(false);
    FAcceptedTime->setEnabled(false);
    SaveBeanBtn->setEnabled(received);
    SetPageVisible(EvidencePage, received);
    SetPageVisible(ProgramDataPage, received);
    SetPageVisible(RevisionPage, false);
    SetPageVisible(RejectionPage, status == ksRejected);
    ChangeStatusBtn->setVisible(status == ksConfirmationGenerated);
}

void TBdoKpoRoleViewFrame::GetKpoBtnClick()
{
    const TBdoKpo card = *m_card;
    DownloadBdoDocument([&card](TBdoRestDocumentService &service,
                                const QString &token) { return service.SaveKpoPrintoutPdf(card, token); },
                        QStringLiteral("Wystąpił błąd, należy spróbować ponownie<br>"));
}

// ================================================================ 472

TBdoKpoCarrierApprovedFrame::TBdoKpoCarrierApprovedFrame() : TBdoKpoCardViewFrame(QStringLiteral("KPO"))
{
    WaitingStatus = ksApproved;
    SaveToast = false;
    AddDateTimeRow(BasicDataPage, QStringLiteral("Data i godzina rozpoczęcia\ntransportu"), FTransportDate,
                   FTransportTime);
    FCarNumber = new QLineEdit(BasicDataPage);
    FCarNumber->setReadOnly(true);
    FCarNumber->setPlaceholderText(QStringLiteral("{automatycznie}"));
    AddToPage(BasicDataPage, QStringLiteral("Nr rejestracyjny"), FCarNumber);
    AddWasteCodeGroup(BasicDataPage, QStringLiteral("Kod i rodzaj odpadu"));
    WastecodeGB->setEnabled(false);
    // The field takes input, but nothing of this view is stored.
    FMass = NewNumberEdit(BasicDataPage, 4, [] {});
    AddToPage(BasicDataPage, QStringLiteral("Masa [Mg]"), FMass);
    Sender = AddPartyGroup(BasicDataPage, QStringLiteral("Przekazujący"));
    Receiver = AddPartyGroup(BasicDataPage, QStringLiteral("Przejmujący"));
    AddAdditionalInfoGroup(AdditionalDataPage);
    AddServiceGroup();
    WithdrawnPage = AddViewPage(QStringLiteral("Informacja o\nwycofaniu"));
    FWithdrawnDate = NewLabel(WithdrawnPage);
    AddToPage(WithdrawnPage, QStringLiteral("Data i godzina\nwycofania"), FWithdrawnDate);
    FWithdrawnComment = NewViewMemo(WithdrawnPage);
    AddToPage(WithdrawnPage, QStringLiteral("Uwagi"), FWithdrawnComment);
    RejectionPage = AddViewPage(QStringLiteral("Informacja o\nodrzuceniu"));
    FRejectionDate = NewLabel(RejectionPage);
    AddToPage(RejectionPage, QStringLiteral("Data i godzina\nodrzucenia"), FRejectionDate);
    FRejectionComment = NewViewMemo(RejectionPage);
    AddToPage(RejectionPage, QStringLiteral("Uwagi"), FRejectionComment);

    AddActionButtons();
    SaveBeanBtn->hide();
    ConfirmMenu = ChangeStatusPopupMenu->addAction(QStringLiteral("Wygeneruj potwierdzenie"));
    connect(ConfirmMenu, &QAction::triggered, this,
            [this] { RunButtonHandler([this] { OpenStatusDialog(fnBdoKpoConfirmCardFrame); }); });
    GetConfirmationPdf = BdoDocumentMenu->addAction(QStringLiteral("Potwierdzenie transportu"));
    GetKpoPdf = BdoDocumentMenu->addAction(QStringLiteral("Wydruk KPO"));
    connect(GetConfirmationPdf, &QAction::triggered, this,
            [this] { RunButtonHandler([this] { DownloadDocument(true); }); });
    connect(GetKpoPdf, &QAction::triggered, this, [this] { RunButtonHandler([this] { DownloadDocument(false); }); });
}

void TBdoKpoCarrierApprovedFrame::ResetFrame()
{
    TBdoKpoCardViewFrame::ResetFrame();
    LimitPickerToBdoRange(FTransportDate);
}

void TBdoKpoCarrierApprovedFrame::ShowCard()
{
    const TBdoKpo &card = *m_card;
    FCaption->setText(card.number.text());
    ShowDateTime(FTransportDate, FTransportTime, card.transport_date);
    FCarNumber->setText(card.car_number);
    ShowWasteCode(card);
    FMass->setValue(card.mass);
    ShowParty(Sender, card.sender_type, card.sender, card.sender_department, card.source_department);
    ShowParty(Receiver, card.receiver_type, card.contrahent, card.contrahent_department, card.receiver_department);
    ShowService(card);
    FWithdrawnDate->setText(card.status == ksWithdrawn ? BdoActionDateText(card.withdrowal_date) : QString());
    SetMemoEditText(FWithdrawnComment, card.status == ksWithdrawn ? card.comment.text() : QString());
    FRejectionDate->setText(card.status == ksRejected ? BdoActionDateText(card.rejection_date) : QString());
    SetMemoEditText(FRejectionComment, card.status == ksRejected ? card.comment.text() : QString());
}

void TBdoKpoCarrierApprovedFrame::ApplyStatusRules()
{
    const int status = m_card->status;
    for (QWidget *control : std::initializer_list<QWidget *>{Sender.Group, Receiver.Group, FTransportDate,
                                                             FTransportTime, AdditionalInfoGB, FServiceProduced})
        control->setEnabled(false);
    // A read-only "Rodzaj odpadu ex" unless the code is an ex one.
    FExDescription->setReadOnly(!m_card->is_ex);
    SetPageVisible(WithdrawnPage, status == ksWithdrawn);
    SetPageVisible(RejectionPage, status == ksRejected);
    ChangeStatusBtn->setVisible(status == ksApproved);
    GetConfirmationPdf->setVisible(status == ksConfirmationGenerated);
}

void TBdoKpoCarrierApprovedFrame::DownloadDocument(bool confirmation)
{
    const TBdoKpo card = *m_card;
    DownloadBdoDocument(
        [&card, confirmation](TBdoRestDocumentService &service, const QString &token) {
            return confirmation ? service.SaveKpoConfirmationPdf(card, token) : service.SaveKpoPrintoutPdf(card, token);
        },
        QStringLiteral("Wystąpił błąd: "));
}

// ================================================================ 475

QString CarrierTransportDateProblem(const QDate &chosen, const QDate &planned, const QDate &today)
{
    if (std::abs(chosen.daysTo(planned)) >= 2)
        return QStringLiteral("Data transportu może różnić się od planowanej daty maksymalnie o jeden dzień.");
    if (chosen < today)
        return QStringLiteral("Data transportu nie może być datą przeszłą.");
    return {};
}

TBdoKpoConfirmCardFrame::TBdoKpoConfirmCardFrame()
{
    CaptionLabel->setText(QStringLiteral("Potwierdź transport"));
    auto *start = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(start);
    row->setContentsMargins(0, 0, 0, 0);
    FTransportDate = new QDateEdit(start);
    FTransportDate->setCalendarPopup(true);
    FTransportDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTransportTime = new QTimeEdit(start);
    FTransportTime->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(FTransportDate);
    row->addWidget(FTransportTime);
    row->addStretch(1);
    AddFieldRow(QStringLiteral("Data i godzina rozpoczęcia transportu"), start, false);
    FCarNumber = new QComboBox(FieldsPanel);
    FCarNumber->setEditable(true);
    FCarNumber->setInsertPolicy(QComboBox::NoInsert);
    AddFieldRow(QStringLiteral("Nr rejestracyjny"), AsWidget(FCarNumber), false);
    resize(460, 200);
}

void TBdoKpoConfirmCardFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->setText(QStringLiteral("Wygeneruj potwierdzenie"));
    SaveBeanBtn->setMinimumWidth(SaveBeanBtn->sizeHint().width() + 16);
    CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

void TBdoKpoConfirmCardFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TBdoKpo>::ShowBean(bean);
    if (const TBdoKpoPtr card = Bean()) {
        FTransportDate->setDate(card->transport_date.date());
        FTransportTime->setTime(QTime(card->transport_date.time().hour(), card->transport_date.time().minute()));
        FCarNumber->setEditText(card->car_number);
    }
    UpdateButtonCaptions();
    SetSaveButtonStyle(2);
}

QDateTime TBdoKpoConfirmCardFrame::TransportStart() const
{
    return QDateTime(FTransportDate->date(), FTransportTime->time());
}

bool TBdoKpoConfirmCardFrame::ValidateInput()
{
    const TBdoKpoPtr card = Bean();
    if (!card)
        return false;
    if (FCarNumber->currentText().trimmed().isEmpty()) {
        MarkError(AsWidget(FCarNumber));
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić nr rejestracyjny"));
        return false;
    }
    const QString problem =
        CarrierTransportDateProblem(FTransportDate->date(), card->transport_date.date(), QDate::currentDate());
    if (!problem.isEmpty()) {
        MarkError(FTransportDate);
        MainServices().ShowInfo(problem);
        return false;
    }
    // The number goes as typed.
    const TActionResult result =
        BdoApiKpoBFInstance().CarrierGenerateKpoConfirmation(card, FCarNumber->currentText(), TransportStart());
    if (!result.Success) {
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return false;
    }
    return true;
}

void TBdoKpoConfirmCardFrame::SaveBean()
{
    // BDO took the confirmation in the check and the facade stored the card.
    Saved = true;
    MainServices().ShowToast(QStringLiteral("Potwierdzenie zostało wygenerowane"));
}
