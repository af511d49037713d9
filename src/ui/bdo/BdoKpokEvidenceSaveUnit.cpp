/*
 * Puts batches of KPOK cards onto register cards, in two ways. The first frame and its three
 * variants check the whole batch in ValidateInput, against KEOK or KEO cards as the radio choice
 * says; their SaveBean then puts the cards one by one through PutCard and gathers a line for each
 * failure. The last frame hands its whole batch to one KEOK card picked in a combo, and only
 * locally. Both take the cards through SetKpokList, and LocalSave decides in the first way whether
 * unsynchronised register cards are accepted and which facade method runs.
 */
#include "BdoKpokEvidenceSaveUnit.h"

#include "AppErrors.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A card without a waste code gives an empty text, so the messages built from it stay usable
// instead of dereferencing null.
QString CodeText(const TWasteCodePtr &code)
{
    return code ? code->code.text() : QString();
}

QString KpokNumber(const TBdoKpok &card)
{
    return QString(card.number);
}

} // namespace

// ================================================================ 531, 532, 533

TBdoKpokEvidencePutFrame::TBdoKpokEvidencePutFrame(const QString &heading, const QStringList &keoTypes, bool withPlant)
    : TBdoEvidenceSaveFrame(heading, QStringLiteral("KPOK"))
{
    // The cast is unchecked: the base frame must have given Form a QFormLayout.
    auto *form = static_cast<QFormLayout *>(Form->layout());
    auto *box = new QWidget(Form);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    FKeoType = new QButtonGroup(box);
    for (int i = 0; i < keoTypes.size(); ++i) {
        auto *radio = new QRadioButton(keoTypes[i], box);
        // The button id is the item's position in keoTypes, and the rest of the class goes by the
        // id, not the label: 1 means KEO cards, 0 means KEOK cards, 2 is the item that ResetFrame
        // disables.
        FKeoType->addButton(radio, i);
        layout->addWidget(radio);
    }
    // Needs at least one item in keoTypes, as button(0) is null for an empty list. With this one
    // checked, checkedId has a valid answer before the user touches the radios.
    FKeoType->button(0)->setChecked(true);
    form->addRow(QStringLiteral("Karta ewidencji:"), box);
    FPart = new QCheckBox(QStringLiteral("Na podstawie partii"), Form);
    FPart->hide();
    FAdditionalInfo = new QPlainTextEdit(Form);
    FAdditionalInfo->setFixedHeight(60);
    form->addRow(QStringLiteral("Informacje dodatkowe"), FAdditionalInfo);
    // Created in every variant, because ResetFrame and SaveBean use the field without a null test;
    // variants without a plant just hide it.
    FBdoPlantName = new QLineEdit(Form);
    if (withPlant)
        form->addRow(QStringLiteral("Nazwa instalacji"), FBdoPlantName);
    else
        FBdoPlantName->hide();
}

void TBdoKpokEvidencePutFrame::SetKpokList(const TBdoKpokList &cards)
{
    KpokList = cards;
    TakeBatch(int(cards.size()));
}

void TBdoKpokEvidencePutFrame::ResetFrame()
{
    TBdoEvidenceSaveFrame::ResetFrame();
    FAdditionalInfo->clear();
    // A true left from an earlier batch would let unsynchronised register cards pass the checks
    // and send PutCard down its local branches.
    LocalSave = false;
    // A variant with fewer than three items has no button 2, and the group then returns null.
    if (QAbstractButton *zseie = FKeoType->button(2))
        zseie->setEnabled(false);
    FBdoPlantName->clear();
}

// Stops at the first card that fails and names the reason; an empty batch passes. The commune test
// comes first because the later message dereferences card->commune.
bool TBdoKpokEvidencePutFrame::CheckKeokCards()
{
    ReloadCachedList(clkCommunalKeoCards2);
    for (const TBdoKpokPtr &card : KpokList) {
        if (!card->commune) {
            MainServices().ShowInfo(
                QStringLiteral("KPOK bez wybranej gminy należy umieścić na KEOK osobno w edycji danej KPOK"));
            return false;
        }
        // The card the entry will go on, as the facade chooses it.
        const TKeoPtr keok = BdoApiKeokBFInstance().FindKeokCardForKpok(*card);
        if (!keok) {
            MainServices().ShowInfo(QStringLiteral("Nie znaleziono KEOK o kodzie odpadu ") + CodeText(card->wastecode) +
                                    QStringLiteral(" dla gminy ") + card->commune->GetDisplayName());
            return false;
        }
        // An entry can go to BDO only through a register card already linked there; a local save
        // does without the link.
        if (!keok->bdo_synchronized && !LocalSave) {
            MainServices().ShowInfo(QStringLiteral("KEOK ") + QString(keok->number) +
                                    QStringLiteral(" nie jest zsynchronizowana z BDO"));
            return false;
        }
    }
    return true;
}

bool TBdoKpokEvidencePutFrame::CheckKeoCards()
{
    ReloadCachedList(clkKeoCards);
    for (const TBdoKpokPtr &card : KpokList) {
        TKeoPtr keo;
        // No break here: when several KEO cards share the waste code, the last one in the cached
        // list is the one tested for synchronisation.
        for (const TKeoPtr &candidate : CachedList<TKeo>(clkKeoCards))
            if (IdOf(candidate->wastecode) == IdOf(card->wastecode))
                keo = candidate;
        if (!keo) {
            MainServices().ShowInfo(QStringLiteral("Nie znaleziono KEO o kodzie odpadu ") + CodeText(card->wastecode));
            return false;
        }
        if (!keo->bdo_synchronized && !LocalSave) {
            MainServices().ShowInfo(QStringLiteral("KEO ") + QString(keo->number) +
                                    QStringLiteral(" nie jest zsynchronizowana z BDO"));
            return false;
        }
    }
    return true;
}

// The paper test runs before the register checks, so such a batch is refused without reloading any
// list.
bool TBdoKpokEvidencePutFrame::ValidateInput()
{
    // The first card decides: a paper batch is kept locally.
    if (!KpokList.empty() && KpokList.front()->status == ksPaper && !LocalSave) {
        MainServices().ShowInfo(QStringLiteral("KPO papierowe można zapisać tylko lokalnie"));
        return false;
    }
    // Any id other than 1 leads to the KEOK check; SaveBean must split the same way, or cards
    // would be put on a register that was not checked.
    return FKeoType->checkedId() == 1 ? CheckKeoCards() : CheckKeokCards();
}

// Works by comparison: the ids of the card's entries are noted before the facade call, and an
// entry with an unknown id afterwards counts as made by it.
QString TBdoKpokEvidencePutFrame::PutCard(const TBdoKpokPtr &card, bool onKeok, const QString &info,
                                          const QString &plant)
{
    const QString number = KpokNumber(*card);
    QSet<int> before;
    for (const TNewKeoElementPtr &entry : TBdoApiKeokBF::EntriesOfKpok(*card, card->role, card->mode))
        before.insert(entry->Id);
    // An EAppError becomes this card's failure line and the batch goes on; an exception of another
    // type would leave the loop in SaveBean and skip the remaining cards.
    try {
        if (onKeok && LocalSave)
            BdoApiKeokBFInstance().PutKpoksOnKeokLocally({card});
        else if (onKeok)
            BdoApiKeokBFInstance().PutKpoksOnKeokAndSend({card}, info, plant);
        else if (LocalSave)
            BdoApiKeoBFInstance().PutKpokOnKeoLocally(card, info);
        else
            BdoApiKeoBFInstance().PutKpokOnKeoAndSend(card, info, plant);
    } catch (const EAppError &error) {
        return QStringLiteral("KPOK ") + number + QStringLiteral(": ") + error.Message();
    }
    // The facades tell a refusal only by the new entry's state.
    bool made = false;
    // With ids 11 and 12 noted before and 11, 12 and 15 found now, only 15 is examined. Without
    // the skip, an older entry would pass for a successful save.
    for (const TNewKeoElementPtr &entry : TBdoApiKeokBF::EntriesOfKpok(*card, card->role, card->mode)) {
        if (before.contains(entry->Id))
            continue;
        made = true;
        if (!LocalSave && !entry->bdo_synchronized)
            return QStringLiteral("KPOK ") + number + QStringLiteral(": wpis zapisano w programie, BDO go nie ") +
                   QStringLiteral("przyjęło (") + EntryStatusCodeCaption(entry->entry_status) + QLatin1Char(')');
    }
    if (!made)
        return QStringLiteral("KPOK ") + number + QStringLiteral(": wpis nie został zapisany");
    return {};
}

// Relies on ValidateInput having accepted the batch; the register cards are not checked again
// here.
void TBdoKpokEvidencePutFrame::SaveBean()
{
    SaveBeanBtn->setEnabled(false);
    const bool onKeok = FKeoType->checkedId() != 1;
    const QString info = FAdditionalInfo->toPlainText();
    // isHidden tells of the field's own hiding, so it separates variants without a plant from
    // those with one, even if a parent is not visible.
    const QString plant = FBdoPlantName->isHidden() ? QString() : FBdoPlantName->text().trimmed();
    QStringList failures;
    for (int i = 0; i < int(KpokList.size()); ++i) {
        const QString failure = PutCard(KpokList[std::size_t(i)], onKeok, info, plant);
        if (!failure.isEmpty())
            failures << failure;
        // Counts failed cards too, so the bar reaches its end: a batch of three reports 1, 2 and 3
        // of 3 whatever the outcome.
        Progress(i + 1, int(KpokList.size()));
    }
    Saved = true;
    // A card that failed is named; the batch is never reported as saved then.
    MainServices().ShowInfo(failures.isEmpty()
                                ? kSavedMessage
                                : QStringLiteral("Nie wszystkie karty zostały zapisane:<br>") + failures.join("<br>"));
}

// The single item gets id 0, so this variant puts its cards on KEOK, though the same label stands
// for KEO in the two variants below.
TBdoKpokEvidenceReceivedFrame::TBdoKpokEvidenceReceivedFrame()
    : TBdoKpokEvidencePutFrame(QStringLiteral("Odebrane KPOK"), {QStringLiteral("odpadów")}, false)
{}

TBdoKpokEvidenceGivenFrame::TBdoKpokEvidenceGivenFrame()
    : TBdoKpokEvidencePutFrame(
          QStringLiteral("Przekazanie KPOK"),
          {QStringLiteral("odpadów komunalnych"), QStringLiteral("odpadów"), QStringLiteral("ZSEiE")}, false)
{}

TBdoKpokEvidenceCollectedFrame::TBdoKpokEvidenceCollectedFrame()
    : TBdoKpokEvidencePutFrame(
          QStringLiteral("Przyjęcie KPOK"),
          {QStringLiteral("odpadów komunalnych"), QStringLiteral("odpadów"), QStringLiteral("ZSEiE")}, true)
{}

// ================================================================ 515

TBdoKpokEvidenceFrame::TBdoKpokEvidenceFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Umieść KPOK na wybranej KEOK"));
    FKeo = new QComboBox(FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    AddFieldRow(QStringLiteral("Karta KEOK"), FKeo, false);
    FWastecodeL = new QLabel(QStringLiteral("-"), FieldsPanel);
    AddFieldRow(QStringLiteral("Kod odpadu"), FWastecodeL, false);
    FCommuneL = new QLabel(QStringLiteral("-"), FieldsPanel);
    AddFieldRow(QStringLiteral("Gmina"), FCommuneL, false);
    // A pick in the drop-down list, never a value set in code.
    connect(FKeo, &QComboBox::activated, this,
            [this](int i) { RunButtonHandler([=] { FKeoItemSelectionChanged(i); }); });
    resize(520, 300);
}

void TBdoKpokEvidenceFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    // Repeated after the base initialisation, so the setting holds whatever that call leaves
    // behind.
    SetDirectSave(true);
}

void TBdoKpokEvidenceFrame::SetKpokList(const TBdoKpokList &cards)
{
    KpokList = cards;
    // SaveBean disables the button after a successful put; a new batch makes saving possible
    // again.
    SaveBeanBtn->setEnabled(true);
}

void TBdoKpokEvidenceFrame::ResetFrame()
{
    TBeanEditFrame::ResetFrame();
    // Must precede FillKeokCombo, which reads the cached list.
    ReloadCachedList(clkCommunalKeoCards2);
    FWastecodeL->setText(QStringLiteral("-"));
    FCommuneL->setText(QStringLiteral("-"));
    // Cleared together with the combo's selection, otherwise SaveBean could use a card from the
    // previous round while the combo shows none.
    ChosenKeok.reset();
    FillKeokCombo();
}

void TBdoKpokEvidenceFrame::FillKeokCombo()
{
    // The selection handler takes combo row i as m_cards[i], so the numbers must keep this order
    // with no extra row in front.
    m_cards = CachedList<TKeo>(clkCommunalKeoCards2);
    QStringList numbers;
    for (const TKeoPtr &card : m_cards)
        numbers << QString(card->number);
    FillCombo(FKeo, QString(), numbers);
    // No row is preselected, so the user has to pick the target card deliberately.
    FKeo->setCurrentIndex(-1);
}

void TBdoKpokEvidenceFrame::FKeoItemSelectionChanged(int index)
{
    if (index < 0 || index >= int(m_cards.size()))
        return;
    ChosenKeok = m_cards[std::size_t(index)];
    FWastecodeL->setText(ChosenKeok->wastecode ? ChosenKeok->wastecode->GetDisplayName() : QStringLiteral("-"));
    FCommuneL->setText(ChosenKeok->commune ? ChosenKeok->commune->GetDisplayName() : QStringLiteral("-"));
    CheckModified();
}

// Everything is tested before anything is put: with recorded masses 0, 0 and 1.5 the third card
// refuses the whole batch and the first two stay untouched.
void TBdoKpokEvidenceFrame::SaveBean()
{
    if (!ChosenKeok) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać docelową KEOK"));
        return;
    }
    for (const TBdoKpokPtr &card : KpokList)
        if (card->RecordedMass > 0) {
            MainServices().ShowInfo(QStringLiteral("Karta ") + KpokNumber(*card) +
                                    QStringLiteral(" jest już na ewidencji"));
            return;
        }
    BdoApiKeokBFInstance().PutKpoksOnChosenKeokLocally(KpokList, ChosenKeok);
    // Reached only if the put did not throw; after an exception the button stays enabled and Saved
    // is not set here, so the user can try again.
    SaveBeanBtn->setEnabled(false);
    Saved = true;
}

void TBdoKpokEvidenceFrame::CallOnSaved()
{
    TBeanEditFrame::CallOnSaved();
    // The callback is optional, and it runs after the base class has done its own work.
    if (OnCompleted)
        OnCompleted();
}
