/*
 * Builds the sender's KPOK editor on top of the shared planned-card frame and prepares the new or
 * copied cards it opens with. KpokPlannedKind hands the base the KPOK's load and BDO calls, so the
 * base can run the actions while this class adds the commune, the area and the KPOK's own checks.
 * ChosenCommune carries the commune between the steps: ShowCardValues takes it from the card, the
 * combo changes it, HasChanges and ValidateCard read it, and CopyControlsToCard writes it back. An
 * unserved commune replaces the combo with a label but stays in ChosenCommune, so a save keeps it.
 */
#include "BdoKpokPlannedUnit.h"

#include "BdoApiKpokBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BdoScreenUtils.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <cmath>

namespace {

TBdoKpokBF &KpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

const TCommuneInfoList &ServedCommunes()
{
    return CachedList<TCommuneInfo>(clkCommuneInfos);
}

// The served commune's position, -1 when the firm does not serve it.
int ServedPosition(const TCommunePtr &commune)
{
    const TCommuneInfoList &served = ServedCommunes();
    // Communes are matched by Id, so two objects for the same commune count as one. A null commune
    // ends the loop before its first pass and gives -1, as an unserved one does; callers must tell
    // the two apart themselves.
    for (int i = 0; commune && i < int(served.size()); ++i)
        if (served[std::size_t(i)]->commune && served[std::size_t(i)]->commune->Id == commune->Id)
            return i;
    return -1;
}

void LoadKpok(const TBdoKpokPtr &card, bool linkParties)
{
    // The load comes first, because receiver_type is tested as the load leaves it in the card.
    KpokBF().LoadBdoKpok(*card);
    if (linkParties && card->receiver_type == 255)
        KpokBF().ResolvePartiesAndStore(card);
}

// The KPOK's facade calls and screens.
const TPlannedCardKind<TBdoKpok> &KpokPlannedKind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for each frame constructed with it.
    static const TPlannedCardKind<TBdoKpok> kind{
        QStringLiteral("KPOK"),
        fnBdoKpokWithdrawnFrame,
        fnBdoKpokReviseFrame,
        LoadKpok,
        [](const TBdoKpokPtr &card) { return BdoApiKpokBFInstance().PlanKpokInBdo(card); },
        [](const TBdoKpokPtr &card) { return BdoApiKpokBFInstance().UpdatePlannedKpokInBdo(card); },
        [](const TBdoKpokPtr &card) { return BdoApiKpokBFInstance().UpdateApprovedKpokInBdo(card); },
        [](const TBdoKpokPtr &card) { return BdoApiKpokBFInstance().ApproveKpok(card); },
        [](const TBdoKpokPtr &card) { return BdoApiKpokBFInstance().GenerateKpokConfirmation(card); },
        &TBdoRestDocumentService::SaveKpokConfirmationPdf,
        &TBdoRestDocumentService::SaveKpokPrintoutPdf};
    return kind;
}

} // namespace

TBdoKpokPlannedFrame::TBdoKpokPlannedFrame() : TBdoPlannedCardFrameOf(KpokPlannedKind())
{
    auto *communes = new QWidget(BasicDataPage);
    auto *row = new QHBoxLayout(communes);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Gmina"), communes));
    FCommune = new QComboBox(communes);
    FCommune->setMinimumWidth(220);
    FCommuneL = NewValueLabel(communes);
    row->addWidget(FCommune);
    row->addWidget(FCommuneL);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Obszar"), communes));
    FCommuneArea = new QComboBox(communes);
    FCommuneArea->setEditable(true);
    // A typed area stays in the edit line and is not added to the list on Enter.
    FCommuneArea->setInsertPolicy(QComboBox::NoInsert);
    FCommuneArea->addItems({QStringLiteral("zamieszkały"), QStringLiteral("niezamieszkały")});
    FCommuneArea->lineEdit()->setMaxLength(100);
    row->addWidget(FCommuneArea);
    row->addStretch(1);
    // Row 0 puts the commune above the rows the base has already laid out. The cast is unchecked,
    // so the page's layout must be a QFormLayout.
    static_cast<QFormLayout *>(BasicDataPage->layout())->insertRow(0, communes);
    // The activated signal comes from the user's choice alone, so filling the combo in
    // ShowCardValues does not mark the card as changed. The "none" entry gives no info and clears
    // ChosenCommune.
    connect(FCommune, &QComboBox::activated, this, [this] {
        const TCommuneInfoPtr info = ComboBean(FCommune, ServedCommunes());
        ChosenCommune = info ? info->commune : nullptr;
        Changed();
    });
    // A KPOK has no parts.
    KpoPager->setTabVisible(4, false);
}

// ---------------------------------------------------------------- inputs

void TBdoKpokPlannedFrame::ResetFrame()
{
    TBdoPlannedCardFrame::ResetFrame();
    // The communes served are the department's of the period, which may have
    // changed since the department was chosen.
    ReloadCachedList(clkCommuneInfos);
}

void TBdoKpokPlannedFrame::ShowBean(const TBeanPtr &bean)
{
    // The base shows the card first, since the flag tested below is the one ShowCardValues sets.
    // The flag implies a commune, so its name can be read without a further check.
    TBdoPlannedCardFrame::ShowBean(bean);
    if (!m_card || !m_unservedCommune)
        return;
    MainServices().ShowInfo(QStringLiteral("Gminy: <sel>") + m_card->commune->GetDisplayName() +
                            QStringLiteral("</sel> nie ma na liście obsługiwanych gmin.<br>Nie ma możliwości edycji "
                                           "gminy. KPOK nadal można umieścić na KEOK innej gminy."));
}

void TBdoKpokPlannedFrame::ShowCardValues()
{
    const TBdoKpok &card = *m_card;
    ChosenCommune = card.commune;
    PopulateCommuneInfoComboWithNone(FCommune);
    // The combo has to be filled before the list position is turned into a combo index. For a card
    // with commune 7 and served communes 3 and 5 the position is -1, the flag is set and the label
    // replaces the combo. A card without a commune also gets -1, but keeps the combo, with the
    // index raised to at least 0.
    const int position = ServedPosition(card.commune);
    m_unservedCommune = card.commune && position < 0;
    FCommune->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FCommune, position)));
    FCommune->setVisible(!m_unservedCommune);
    FCommuneL->setVisible(m_unservedCommune);
    FCommuneL->setText(m_unservedCommune ? card.commune->GetDisplayName() : QString());
    FCommuneArea->setEditText(card.commune_area);
    // A receive card's mass is known once the waste was received.
    LMass->setVisible(card.mode == 1);
    FMass->setVisible(card.mode == 1);
}

void TBdoKpokPlannedFrame::UpdateStatusControls()
{
    TBdoPlannedCardFrame::UpdateStatusControls();
    const bool communeEditable = m_card->status != ksConfirmationGenerated;
    FCommune->setEnabled(communeEditable);
    FCommuneArea->setEnabled(communeEditable);
    // Repeated after the base call, so the parts page stays hidden whatever the base did with the
    // tabs.
    KpoPager->setTabVisible(4, false);
}

// An unserved commune is no change in itself, since ShowCardValues copied it into ChosenCommune.
bool TBdoKpokPlannedFrame::HasChanges()
{
    if (TBdoPlannedCardFrame::HasChanges())
        return true;
    // The mass and the area are no change that needs a save before an action.
    return m_card && BdoBeanId(ChosenCommune.get()) != BdoBeanId(m_card->commune.get());
}

bool TBdoKpokPlannedFrame::ValidateCard()
{
    // The checks run in order and the first refusal ends them, so the user sees one message at a
    // time.
    if (!CheckWasteCode() || !CheckExDescription() || !CheckPlannedDateNotPast())
        return false;
    // Without an active period the upper limit is not checked. With one ending on 31 December, a
    // card planned for 1 January is refused.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period && FPlannedDate->date() > period->date_to)
        return Refuse(FPlannedDate, QStringLiteral("Dla wskazanej daty należy zmienić aktywny rok"));
    if (m_card->mode == 0 && !ChosenCommune)
        return Refuse(FCommune, QStringLiteral("Należy wybrać gminę"));
    // The tolerance is half of the fourth decimal place: 0.0001 passes, while 0.00004 counts as no
    // mass.
    if (m_card->mode == 1 && std::abs(FMass->value()) < 0.00005)
        return Refuse(FMass, QStringLiteral("Należy podać masę"));
    // The receiver and the carrier are the sender's to choose.
    return m_card->role != 0 || CheckParties(false);
}

void TBdoKpokPlannedFrame::CopyControlsToCard(TBdoKpoBase &base)
{
    TBdoPlannedCardFrame::CopyControlsToCard(base);
    // The cast relies on this frame being given KPOK cards only.
    auto &card = static_cast<TBdoKpok &>(base);
    card.commune_area = FCommuneArea->currentText().trimmed();
    card.commune = ChosenCommune;
}

// ---------------------------------------------------------------- "Nowa karta"

TBdoKpokPtr NewPlannedKpok(int role, int mode)
{
    auto card = std::make_shared<TBdoKpok>();
    StartPlannedCard(*card, role);
    card->mode = mode;
    return card;
}

TBdoKpokPtr CopyOfKpok(const TBdoKpokPtr &source, int role, int mode)
{
    // The source is read again in place, so the caller's own object is refreshed too.
    LoadKpok(source, true);
    TBdoKpokPtr card = NewPlannedKpok(role, mode);
    CopyPlannedCardParties(*card, *source);
    card->commune_area = source->commune_area;
    return card;
}

TBdoKpokPlannedFrame *OpenKpokCopy(const TBdoKpokPtr &source, int role, int mode)
{
    // Null when the frame that opened is of another type.
    return dynamic_cast<TBdoKpokPlannedFrame *>(
        OpenPlannedCardCopy(fnBdoKpokPlannedFrame, CopyOfKpok(source, role, mode), source->status));
}
