/*
 * Shows a stored KPOK card to its sender or its receiver in one frame, with Receiver choosing the
 * controls that exist and the values that can be changed. ShowCard fills the controls from m_card
 * and ApplyStatusRules locks or hides them by role, mode and status. OwnValuesDiffer and
 * CopyOwnValues then treat the same fields: the settlement and contract kinds for the sender, the
 * commune and area for the receiver. A hidden FCommune is the shared sign that the card's commune
 * is not served. The docked evidence list reports its changes back, so that the recorded mass is
 * summed again.
 */
#include "BdoKpokViewUnits.h"

#include "BdoKpoDTOUnit.h"
#include "BdoKpoViewUnits.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokEvidenceElementListUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

TBdoKpokBF &ViewKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

QButtonGroup *AddViewRadioBox(QWidget *page, QGroupBox *&group, const QString &caption, const QStringList &items,
                              const std::function<void()> &changed)
{
    // The box is returned through the reference, so the caller can later hide the whole group.
    group = new QGroupBox(caption, page);
    auto *row = new QHBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], group);
        // The button's id is its place in the caption list, and this number is what ends up in the
        // card: the first caption is stored as 0, the second as 1.
        buttons->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    // The signal comes from clicks only, so setting a value from the card does not report a
    // change.
    QObject::connect(buttons, &QButtonGroup::idClicked, group, changed);
    return buttons;
}

} // namespace

TBdoKpokRoleViewFrame::TBdoKpokRoleViewFrame(bool receiver)
    : TBdoCardViewOf<TBdoKpok>(QStringLiteral("KPOK")), Receiver(receiver)
{
    SaveToast = !receiver;
    AddRoleBasics(receiver, receiver ? QStringLiteral("Przekaz.") : QStringLiteral("Odbiorcy"));
    auto *commune = new QWidget(BasicDataPage);
    auto *communeRow = new QHBoxLayout(commune);
    communeRow->setContentsMargins(0, 0, 0, 0);
    FCommune = new QComboBox(commune);
    FCommune->setMinimumWidth(200);
    FCommuneName = NewLabel(commune);
    // Not editable, so the choice is limited to these two texts. A stored area that is neither of
    // them is shown as no selection.
    FCommuneArea = new QComboBox(commune);
    FCommuneArea->addItems({QStringLiteral("zamieszkały"), QStringLiteral("niezamieszkały")});
    communeRow->addWidget(FCommune);
    communeRow->addWidget(FCommuneName);
    communeRow->addSpacing(20);
    communeRow->addWidget(new QLabel(QStringLiteral("Obszar gminy"), commune));
    communeRow->addWidget(FCommuneArea);
    communeRow->addStretch(1);
    AddToPage(BasicDataPage, QStringLiteral("Gmina"), commune);
    // Unlike the radio groups, this signal also fires when the index is set by code, as ShowCard
    // does.
    connect(FCommune, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(FCommuneArea, &QComboBox::currentIndexChanged, this, [this] { Changed(); });

    // These groups exist for the sender only, so later uses must stay behind the check of
    // Receiver.
    if (!receiver) {
        FSettledStatus = AddViewRadioBox(
            BasicDataPage, SettledStatusGB, QStringLiteral("Z nieruchomości"),
            {QStringLiteral("nieokreślone"), QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
            [this] { Changed(); });
        AddToPage(BasicDataPage, SettledStatusGB);
        FContractKind =
            AddViewRadioBox(BasicDataPage, ContractKindGB, QStringLiteral("Umowa"),
                            {QStringLiteral("nieokreślona"), QStringLiteral("z gminą"), QStringLiteral("z firmami")},
                            [this] { Changed(); });
        AddToPage(BasicDataPage, ContractKindGB);
    }
    if (receiver)
        AddRejectionPage(QStringLiteral("Informacja o\nodrzuceniu"));
    // A KPOK card has no parts; the page stays as the sender knows it.
    Evidence = new TBdoKpokEvidenceElementListFrame;
    Evidence->PlacementMode = PlacementStandalone;
    Evidence->OnChange = [this] { EvidenceChanged(); };
    AddPartsAndEvidencePages(Evidence);
    AddProgramPage(false, receiver);
    // Only the sender is held back here: unsaved changes must be stored before the evidence or the
    // parts page opens.
    if (!receiver) {
        GuardPageChange(EvidencePage, QStringLiteral("Przed przejściem do ewidencji należy zapisać zmiany."));
        GuardPageChange(WastePartPage, QStringLiteral("Przed przejściem do partii należy zapisać zmiany."));
    }
    // The list is read again each time its page is entered; other pages leave at once.
    connect(CardPager, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != PageIndex(EvidencePage))
            return;
        // Entries may have been made elsewhere meanwhile.
        RunButtonHandler([this] { Evidence->ResetFrame(); });
        // Sized after the reload, once the page is the current one and the new rows are known.
        Evidence->AdjustWidth();
        Evidence->AdjustHeight();
        Evidence->LayoutGrid();
    });

    AddRoleActions(receiver, fnBdoKpokAcceptFrame, fnBdoKpokRejectFrame, QStringLiteral("Wydruk Kpok"),
                   [this] { GetKpokBtnClick(); });
}

void TBdoKpokRoleViewFrame::LoadStoredCard(const TBdoKpokPtr &card, bool linkParties)
{
    // Loaded before the test, because receiver_type is judged as the load leaves it in the card.
    ViewKpokBF().LoadBdoKpok(*card);
    if (linkParties && card->receiver_type == 255)
        ViewKpokBF().ResolvePartiesAndStore(card);
}

void TBdoKpokRoleViewFrame::StoreStoredCard(const TBdoKpokPtr &card)
{
    ViewKpokBF().StoreBdoKpok(card);
}

void TBdoKpokRoleViewFrame::InitFrame()
{
    TBdoCardViewOf<TBdoKpok>::InitFrame();
    // The docked list is set up as the navigator sets up a frame.
    SetupFrame(*Evidence);
    Evidence->setMinimumSize(560, 300);
}

void TBdoKpokRoleViewFrame::EvidenceChanged()
{
    // A sum leaves a card without entries as it was: the last entry deleted means none.
    m_card->RecordedMass = 0;
    // The sum takes a list of cards, so the single card is wrapped in one.
    ViewKpokBF().SumRecordedMassByKpok({m_card});
    // The list's own bean is updated too, so the new mass shows there without reading the list
    // again.
    ShareWithList(ListBean, *m_card);
    if (OnSaved)
        OnSaved();
}

void TBdoKpokRoleViewFrame::ResetFrame()
{
    // The picker's limits are set after the base reset, so they are the ones that remain.
    TBdoCardViewOf<TBdoKpok>::ResetFrame();
    LimitPickerToBdoRange(FTransportDate);
}

void TBdoKpokRoleViewFrame::ShowBean(const TBeanPtr &bean)
{
    // The base call comes first, as the test below depends on the visibility ShowCard gives the
    // combo. isHidden reads the combo's own state, while isVisible would also be false whenever
    // its page is not showing.
    TBdoCardViewOf<TBdoKpok>::ShowBean(bean);
    // Told once the card is on the screen.
    if (m_card && m_card->commune && FCommune->isHidden())
        MainServices().ShowInfo(QStringLiteral("Gminy: <sel>") + m_card->commune->GetDisplayName() +
                                QStringLiteral("</sel> nie ma na liście obsługiwanych gmin.<br> KPOK można "
                                               "umieścić tylko na KEOK innej gminy."));
}

void TBdoKpokRoleViewFrame::ShowCard()
{
    const TBdoKpok &card = *m_card;
    // A planned card has no number to show to the receiver, so a text stands in its place.
    FCaption->setText(Receiver && card.status == ksPlanned ? QStringLiteral("nie został nadany") : card.number.text());
    ShowRoleCard(Receiver);
    // The served communes of the department and period now.
    ReloadCachedList(clkCommuneInfos);
    // Filled after the reload, because the positions looked up below refer to the cached list of
    // that moment.
    PopulateCommuneInfoComboWithNone(FCommune);
    const int served = CommuneInfoIndexOfCommune(card.commune.get());
    // A card without a commune is not unserved: it keeps the combo, set to the first entry.
    const bool unserved = card.commune && served < 0;
    FCommune->setCurrentIndex(card.commune ? ComboIndexOfListPosition(FCommune, served) : 0);
    FCommune->setVisible(!unserved);
    FCommuneName->setVisible(unserved);
    FCommuneName->setText(card.commune ? card.commune->GetDisplayName() : QString());
    // findText gives -1 for a text that is not listed. OwnValuesDiffer and CopyOwnValues both pass
    // over that index, so such an area survives a save.
    FCommuneArea->setCurrentIndex(FCommuneArea->findText(card.commune_area.text()));
    if (!Receiver) {
        SetRadioGroupValue(FSettledStatus, card.settled_status);
        SetRadioGroupValue(FContractKind, card.contract_kind);
    }
    // Handed over last, so the evidence list works on the same card object that EvidenceChanged
    // updates.
    Evidence->SetKpok(m_card);
}

void TBdoKpokRoleViewFrame::ApplyStatusRules()
{
    const TBdoKpok &card = *m_card;
    const int status = card.status;
    const bool transfer = card.mode == 1;
    LMass->setVisible(transfer);
    FMass->setVisible(transfer);
    // The description can be edited by the receiver alone, and only when the card is marked is_ex.
    FExDescription->setReadOnly(!Receiver || !card.is_ex);
    if (!Receiver) {
        ApplySenderRules();
        // The sender's view locks the commune and area in every status, after the shared sender
        // rules have run.
        FCommune->setEnabled(false);
        FCommuneArea->setEnabled(false);
        SettledStatusGB->setVisible(!transfer);
        ContractKindGB->setVisible(!transfer);
        return;
    }
    ApplyReceiverRules();
    // The receiver can change both except while the confirmation is merely generated.
    FCommune->setEnabled(status != ksConfirmationGenerated);
    FCommuneArea->setEnabled(status != ksConfirmationGenerated);
    // The sender's place is named on transfer cards only.
    Party.SetPlaceRowsVisible(transfer);
}

TCommunePtr TBdoKpokRoleViewFrame::ChosenCommune() const
{
    // An unserved commune cannot be picked in the combo, so the card's own is returned and a save
    // does not lose it.
    if (FCommune->isHidden())
        return m_card->commune;
    const int position = ComboListPosition(FCommune);
    const TCommuneInfoList &served = CachedList<TCommuneInfo>(clkCommuneInfos);
    // With three served communes, position 1 gives the second one, while -1 or 3 gives null. The
    // bounds matter because the cached list is shared and can be reloaded after the combo was
    // filled.
    return position >= 0 && position < int(served.size()) ? served[std::size_t(position)]->commune : nullptr;
}

bool TBdoKpokRoleViewFrame::OwnValuesDiffer()
{
    const TBdoKpok &card = *m_card;
    if (!Receiver)
        return RadioGroupValue(FSettledStatus) != card.settled_status ||
               RadioGroupValue(FContractKind) != card.contract_kind;
    // The receiver's commune and area are kept: the card goes onto the KEOK
    // card of that commune.
    const TCommunePtr commune = ChosenCommune();
    // A missing commune counts as Id 0: clearing commune 7 compares 0 with 7 and is a change,
    // while none against none is not.
    return (commune ? commune->Id : 0) != (card.commune ? card.commune->Id : 0) ||
           (FCommuneArea->currentIndex() >= 0 && FCommuneArea->currentText() != card.commune_area.text());
}

void TBdoKpokRoleViewFrame::CopyOwnValues(TBdoKpoBase &base)
{
    auto &card = static_cast<TBdoKpok &>(base);
    // The two roles write separate fields, so saving as one role leaves the other's values in the
    // card untouched.
    if (!Receiver) {
        card.settled_status = RadioGroupValue(FSettledStatus);
        card.contract_kind = RadioGroupValue(FContractKind);
        return;
    }
    card.commune = ChosenCommune();
    if (FCommuneArea->currentIndex() >= 0)
        card.commune_area = FCommuneArea->currentText();
}

void TBdoKpokRoleViewFrame::GetKpokBtnClick()
{
    // The printout is made from a copy of the card as last shown, without unsaved input. The
    // lambda refers to this local copy, so it must not be called after this method returns.
    const TBdoKpok card = *m_card;
    DownloadBdoDocument([&card](TBdoRestDocumentService &service,
                                const QString &token) { return service.SaveKpokPrintoutPdf(card, token); },
                        QStringLiteral("Wystąpił błąd, należy spróbować ponownie<br>"));
}
