/*
 * Shows stored KPO cards to the sender, receiver and carrier, and lets the carrier generate the
 * transport confirmation. The views share loading, storing and the place-of-service group;
 * ShowCard copies m_card into the controls, and ApplyStatusRules decides what is visible or
 * enabled. The sender and receiver share one class whose Receiver flag picks the pages, and its
 * docked lists work on the same card, so a change of evidence flows back into the card's sums and
 * the list behind it. The confirmation dialog sends its request while validating, leaving SaveBean
 * only to report success.
 */
#include "BdoKpoViewUnits.h"

#include "AdministrativeSelevtionUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoKpoEvidenceElementListUnit.h"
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
    // A period in 2021 gives true and one in 2022 gives false. Without a current period the parts
    // stay hidden as well.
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
    // The card is read into the object the caller already holds, so everyone sharing the pointer
    // sees the fresh values. The links are tested only after that, since the test has to look at
    // the stored data. With linkParties set, opening a view can therefore also write the card.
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
    // The three boxes are kept in no member: the group owns them as their Qt parent, and later
    // they are reached only through ServiceArea.
    auto *voivodship = new QComboBox(ServiceGB);
    auto *poviat = new QComboBox(ServiceGB);
    auto *commune = new QComboBox(ServiceGB);
    form->addRow(QStringLiteral("Województwo"), voivodship);
    form->addRow(QStringLiteral("Powiat"), poviat);
    form->addRow(QStringLiteral("Gmina"), commune);
    FServiceComment = NewViewMemo(ServiceGB);
    // Replaces the height of 70 that NewViewMemo has just set.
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
    // The arguments run from the commune up to the voivodship, the reverse of the order in which
    // Bind takes the boxes.
    ServiceArea->FillAdministrativeCombos(card.commune, card.poviat, card.voivodship);
    SetMemoEditText(FServiceComment, card.service_comment);
}

// ================================================================ 478 and 470

TBdoKpoRoleViewFrame::TBdoKpoRoleViewFrame(bool receiver)
    : TBdoKpoCardViewFrame(QStringLiteral("KPO")), Receiver(receiver)
{
    AddRoleBasics(receiver, receiver ? QStringLiteral("Przekaz.") : QStringLiteral("Odbiorcy"));
    AddServiceGroup();
    // These pages exist for the receiver only, so code that touches RevisionPage or its labels
    // must check Receiver first.
    if (receiver) {
        RevisionPage = AddViewPage(QStringLiteral("Korekta"));
        auto *before = new QGroupBox(QStringLiteral("Dane przed korektą"), RevisionPage);
        auto *form = new QFormLayout(before);
        FRevisedWasteCode = NewLabel(before);
        FRevisedMass = NewLabel(before);
        form->addRow(QStringLiteral("Kod odpadu:"), FRevisedWasteCode);
        form->addRow(QStringLiteral("Masa [Mg]:"), FRevisedMass);
        AddToPage(RevisionPage, before);
        AddRejectionPage(QStringLiteral("Odrzucenie"));
    }
    Evidence = new TBdoKpoEvidenceElementListFrame;
    Evidence->PlacementMode = PlacementStandalone;
    // An entry changed in the docked list alters the card's recorded masses, so the view has to
    // work them out again.
    Evidence->OnChange = [this] { EvidenceChanged(); };
    // Has to run before the lines below, which put the parts list on WastePartPage and guard both
    // pages.
    AddPartsAndEvidencePages(Evidence);
    WasteParts = new TBdoKpoPartListFrame;
    WasteParts->PlacementMode = PlacementStandalone;
    AddToPage(WastePartPage, WasteParts);
    AddProgramPage(receiver, false);
    GuardPageChange(EvidencePage, QStringLiteral("Przed przejściem do ewidencji należy zapisać zmiany."));
    GuardPageChange(WastePartPage, QStringLiteral("Przed przejściem do partii należy zapisać zmiany."));
    // A docked list is laid out when its page comes to the front, because only then does it have
    // the page's real size. The evidence is also read again on each visit, while the parts list is
    // only laid out.
    connect(CardPager, &QTabWidget::currentChanged, this, [this](int index) {
        // Placed inside the page as the navigator places a frame in the window.
        if (index == PageIndex(WastePartPage)) {
            WasteParts->AdjustWidth();
            WasteParts->AdjustHeight();
            WasteParts->LayoutGrid();
        } else if (index == PageIndex(EvidencePage)) {
            // Entries may have been made elsewhere meanwhile.
            RunButtonHandler([this] { Evidence->ResetFrame(); });
            Evidence->AdjustWidth();
            Evidence->AdjustHeight();
            Evidence->LayoutGrid();
        }
    });
    AddRoleActions(receiver, fnBdoKpoAcceptFrame, fnBdoKpoRejectFrame, QStringLiteral("Wydruk KPO"),
                   [this] { GetKpoBtnClick(); });
}

void TBdoKpoRoleViewFrame::InitFrame()
{
    // The base goes first; the docked lists then get the setup that no navigator will give them,
    // and a minimum size that keeps their grids usable inside a page.
    TBdoKpoCardViewFrame::InitFrame();
    // The docked lists are set up as the navigator sets up a frame.
    for (TBaseFrame *list : std::initializer_list<TBaseFrame *>{WasteParts, Evidence}) {
        SetupFrame(*list);
        list->setMinimumSize(560, 300);
    }
}

void TBdoKpoRoleViewFrame::ResetFrame()
{
    TBdoKpoCardViewFrame::ResetFrame();
    LimitPickerToBdoRange(FTransportDate);
    // This depends on the working period and not on the card, so it is set on a reset as well as
    // with the status rules.
    SetPageVisible(WastePartPage, ViewPartsShown());
}

void TBdoKpoRoleViewFrame::ShowCard()
{
    const TBdoKpo &card = *m_card;
    FCaption->setText(card.number.text());
    ShowRoleCard(Receiver);
    if (Receiver) {
        FRevisedWasteCode->setText(WasteCodeText(card.revised_wastecode.get()));
        // Written the Polish way with four decimals, so 12.5 shows as "12,5000".
        FRevisedMass->setText(QLocale(QLocale::Polish).toString(card.revised_mass, 'f', 4));
    }
    ShowService(card);
    // Both lists get the same shared card as the view, not a copy; EvidenceChanged relies on
    // m_card being the card whose entries were edited.
    WasteParts->SetKpo(m_card);
    Evidence->SetKpo(m_card);
}

void TBdoKpoRoleViewFrame::ApplyStatusRules()
{
    SetPageVisible(WastePartPage, ViewPartsShown());
    // The sender's view leaves here because RevisionPage, used below, was never built for it.
    if (!Receiver) {
        ApplySenderRules();
        return;
    }
    ApplyReceiverRules();
    SetPageVisible(RevisionPage, false);
}

// Brings the card's recorded masses up to date after the docked evidence list changed. With
// entries of 1.2 and 0.8 the recorded mass becomes 2.0; once both are deleted the sums find
// nothing and the zero set first remains.
void TBdoKpoRoleViewFrame::EvidenceChanged()
{
    // A sum leaves a card without entries as it was: the last entry deleted means none.
    m_card->RecordedMass = m_card->ZseiePartMass = m_card->ZseieRecordedMass = 0;
    // The sums work on a list of cards, so this one is wrapped in a list; it holds the same
    // pointer, and the results land in m_card.
    const TBdoKpoList cards{m_card};
    ViewKpoBF().SumRecordedMassByKpo(cards);
    ViewKpoBF().SumZseiePartMassByKpo(cards);
    ViewKpoBF().SumZseieRecordedMassByKpo(cards);
    // Must follow the sums, or the card in the list behind would receive the zeros set above.
    ShareWithList(ListBean, *m_card);
    if (OnSaved)
        OnSaved();
}

void TBdoKpoRoleViewFrame::GetKpoBtnClick()
{
    // A copy keeps the request on the card shown at the click, even if m_card changes meanwhile.
    // The callback refers to this local copy, so it may run only before this method returns.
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
    AddRejectionPage(QStringLiteral("Informacja o\nodrzuceniu"));

    // Has to come before the lines below, which hide the save button and add entries to the two
    // menus.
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
    // Applied after the base's reset, so the limits are set anew each time the frame is reused.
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
    SetMemoEditText(FAdditionalInfo, card.additional_info);
    ShowService(card);
    // The card has one comment for both a withdrawal and a rejection, so the status decides which
    // page receives it. For a rejected card the withdrawal fields are emptied and the comment goes
    // to the rejection page; in any other status both pages are cleared, leaving nothing from the
    // card shown before.
    FWithdrawnDate->setText(card.status == ksWithdrawn ? BdoActionDateText(card.withdrowal_date) : QString());
    SetMemoEditText(FWithdrawnComment, card.status == ksWithdrawn ? card.comment.text() : QString());
    ShowDateTime(FRejectionDate, FRejectionTime, card.status == ksRejected ? card.rejection_date : QDateTime());
    SetMemoEditText(FRejectionComment, card.status == ksRejected ? card.comment.text() : QString());
}

void TBdoKpoCarrierApprovedFrame::ApplyStatusRules()
{
    const int status = m_card->status;
    // Disabled one by one whatever the status, since the carrier may not change these values in
    // any of them.
    for (QWidget *control : std::initializer_list<QWidget *>{Sender.Group, Receiver.Group, FTransportDate,
                                                             FTransportTime, AdditionalInfoGB, FServiceProduced})
        control->setEnabled(false);
    // A read-only "Rodzaj odpadu ex" unless the code is an ex one.
    FExDescription->setReadOnly(!m_card->is_ex);
    SetPageVisible(WithdrawnPage, status == ksWithdrawn);
    SetPageVisible(RejectionPage, status == ksRejected);
    // Only an approved card can still be confirmed, and only one whose confirmation was generated
    // offers that document. The KPO printout is not restricted here.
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
    // Whole days count, in either direction: with the plan on day 10, days 9 and 11 pass, while 8
    // and 12 are two days away and refused. If today is day 10, day 9 passes here but fails the
    // next test as past. daysTo gives 0 for an invalid date, so a card without a planned date is
    // not stopped by this first test.
    if (std::abs(chosen.daysTo(planned)) >= 2)
        return QStringLiteral("Data transportu może różnić się od planowanej daty maksymalnie o jeden dzień.");
    if (chosen < today)
        return QStringLiteral("Data transportu nie może być datą przeszłą.");
    return {};
}

TBdoKpoConfirmCardFrame::TBdoKpoConfirmCardFrame()
{
    CaptionLabel->setText(QStringLiteral("Potwierdź transport"));
    QWidget *start = NewDateTimeRow(FieldsPanel, FTransportDate, FTransportTime);
    AddFieldRow(QStringLiteral("Data i godzina rozpoczęcia transportu"), start, false);
    FCarNumber = new QComboBox(FieldsPanel);
    FCarNumber->setEditable(true);
    // A number typed by hand stays in the edit field and is not added to the drop-down.
    FCarNumber->setInsertPolicy(QComboBox::NoInsert);
    AddFieldRow(QStringLiteral("Nr rejestracyjny"), AsWidget(FCarNumber), false);
    resize(460, 200);
}

void TBdoKpoConfirmCardFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->setText(QStringLiteral("Wygeneruj potwierdzenie"));
    // Measured after the new caption is set, because the size hint follows the text; the 16 pixels
    // are spare room around it.
    SaveBeanBtn->setMinimumWidth(SaveBeanBtn->sizeHint().width() + 16);
    CloseBeanBtn->setText(QStringLiteral("Anuluj"));
}

void TBdoKpoConfirmCardFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TBdoKpo>::ShowBean(bean);
    // Without a card the fields keep what they had, and ValidateInput then refuses to go on.
    if (const TBdoKpoPtr card = Bean()) {
        FTransportDate->setDate(card->transport_date.date());
        // Seconds are dropped, so 14:35:48 is shown, and later sent, as 14:35:00.
        FTransportTime->setTime(QTime(card->transport_date.time().hour(), card->transport_date.time().minute()));
        FCarNumber->setEditText(card->car_number);
    }
    // Comes after the base has shown the card, so that these captions are the ones that remain.
    UpdateButtonCaptions();
    SetSaveButtonStyle(2);
}

QDateTime TBdoKpoConfirmCardFrame::TransportStart() const
{
    return QDateTime(FTransportDate->date(), FTransportTime->time());
}

// Checks the input and then sends the confirmation to BDO itself, so a refusal there counts as
// failed validation and the dialog's data can be corrected. Each call that passes the checks sends
// a request; it must not be used as a mere test.
bool TBdoKpoConfirmCardFrame::ValidateInput()
{
    const TBdoKpoPtr card = Bean();
    if (!card)
        return false;
    // Trimming serves this test only: a number made of blanks is refused, but blanks around a real
    // one are not removed.
    if (FCarNumber->currentText().trimmed().isEmpty()) {
        MarkError(AsWidget(FCarNumber));
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić nr rejestracyjny"));
        return false;
    }
    // The date stored on the card counts as the planned one, so it has to be compared before the
    // request, which may change the card.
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

// Runs after ValidateInput has succeeded; sending or storing here would repeat work already done.
void TBdoKpoConfirmCardFrame::SaveBean()
{
    // BDO took the confirmation in the check and the facade stored the card.
    Saved = true;
    MainServices().ShowToast(QStringLiteral("Potwierdzenie zostało wygenerowane"));
}
