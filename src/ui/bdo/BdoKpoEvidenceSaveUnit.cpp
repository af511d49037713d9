/*
 * Each frame takes its batch through SetKpoList, which must run before a save because it fills the
 * list and re-enables the button that SaveBean disables. Both save buttons lead to
 * TBeanEditFrame::SaveBeanBtnClick and differ in the LocalSave flag, which ValidateInput and the
 * SaveBean loops read. Those loops hand the cards to the business facades one at a time, gather
 * EAppError messages and show them together at the end, so a batch can finish partly saved. The
 * base frame holds the batch, the progress bar and the checks, while the derived frames add their
 * own inputs and the loop.
 */
#include "BdoKpoEvidenceSaveUnit.h"

#include "AppErrors.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

int ProducedKind(int elementType, int producedBy)
{
    // The row is elementType and the column producedBy, so (0, 2) gives 5 and (1, 0) gives 0. The
    // range test below comes before the lookup because checkedId() of a group without a choice is
    // -1; such input also yields 0.
    static constexpr int kinds[2][3] = {{1, 3, 5}, {0, 4, 2}};
    if (elementType < 0 || elementType > 1 || producedBy < 0 || producedBy > 2)
        return 0;
    return kinds[elementType][producedBy];
}

namespace {

// Button ids are the positions in items, so checkedId() can be used directly as an index, as
// ProducedKind does. Reordering the captions therefore changes the meaning of the saved choice.
// The optional buttons vector receives the radios in the same order.
QButtonGroup *RadioGroup(QWidget *parent, QFormLayout *form, const QString &caption, const QStringList &items,
                         std::vector<QRadioButton *> *buttons = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
        if (buttons)
            buttons->push_back(radio);
    }
    form->addRow(caption, box);
    return group;
}

// A failure inside the facade for one card is told at the end; the loop goes on.
void RunForCard(QStringList &failures, const std::function<void()> &put)
{
    try {
        put();
    } catch (const EAppError &error) {
        // Only EAppError is collected. Any other exception passes through, ends the caller's loop
        // and skips its closing message.
        failures << error.Message();
    }
}

} // namespace

// ================================================================ the base

TBdoKpoEvidenceSaveFrame::TBdoKpoEvidenceSaveFrame(const QString &heading)
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(heading);
    // Derived constructors fetch this widget's layout and append their rows to it, so it has to be
    // a QFormLayout and exist before they run.
    Form = new QWidget(FieldsPanel);
    auto *form = new QFormLayout(Form);
    FKpoCountL = new QLabel(Form);
    form->addRow(QStringLiteral("Ilość KPO:"), FKpoCountL);
    form->addRow(QStringLiteral("Masa [Mg]:"), new QLabel(QStringLiteral("Zgodna z zatwierdzoną z KPO"), Form));
    FieldsLayout->addRow(Form);
    auto *progressBox = new QGroupBox(QStringLiteral("Postęp"), FieldsPanel);
    auto *progressLayout = new QVBoxLayout(progressBox);
    progressLayout->addWidget(new QLabel(QStringLiteral("Zapisywanie danych"), progressBox));
    SaveProgress = new QProgressBar(progressBox);
    // The bar counts percent, not cards; Progress does the conversion.
    SaveProgress->setRange(0, 100);
    progressLayout->addWidget(SaveProgress);
    FieldsLayout->addRow(progressBox);
    // The button saves in BDO; its drop-down saves locally.
    disconnect(SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    // The call is virtual, so a click in a transfer frame reaches that frame's override. Without
    // the disconnect before it, a handler already connected by the base class would run as well.
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveBeanBtnClick(); }); });
    SaveBeanBtn->setFixedSize(120, 30);
    SaveMenu = AddButtonDropDown(SaveBeanBtn);
    SaveLocalBtn = SaveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    connect(SaveLocalBtn, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalBtnClick(); }); });
    resize(520, 480);
}

void TBdoKpoEvidenceSaveFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    // Set again after the base call, so that direct saving holds whatever the base initialisation
    // leaves behind.
    SetDirectSave(true);
}

// Makes the frame ready for another batch: the cards are replaced, the button comes back to life
// after an earlier SaveBean and the bar returns to zero.
void TBdoKpoEvidenceSaveFrame::SetKpoList(const TBdoKpoList &cards)
{
    KpoList = cards;
    FKpoCountL->setText(QString::number(cards.size()));
    SaveBeanBtn->setEnabled(true);
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
    SaveProgress->setValue(0);
}

void TBdoKpoEvidenceSaveFrame::Progress(int done)
{
    // Integer division rounds down: with 3 cards the bar shows 33, 66 and 100. An empty batch
    // counts as complete, which also avoids dividing by zero.
    SaveProgress->setValue(KpoList.empty() ? 100 : done * 100 / int(KpoList.size()));
    // The save loop holds the thread, so pending events are handled here to let the bar repaint
    // between cards.
    TMainThreadPump::ProcessEvents();
}

void TBdoKpoEvidenceSaveFrame::SaveBeanBtnClick()
{
    LocalSave = false;
    TBeanEditFrame::SaveBeanBtnClick();
}

void TBdoKpoEvidenceSaveFrame::SaveLocalBtnClick()
{
    LocalSave = true;
    TBeanEditFrame::SaveBeanBtnClick();
    // The flag has to stay set until the base call returns, because both the validation and the
    // loop read it; clearing it keeps the local mode from carrying over.
    LocalSave = false;
}

// Stops at the first card that fails and tells the user about that one only. It runs from
// ValidateInput and changes no card.
bool TBdoKpoEvidenceSaveFrame::CheckKeoCards()
{
    // The lookup and the bdo_synchronized test should see the current register cards, so the
    // cached list is refreshed once before the loop.
    ReloadCachedList(clkKeoCards);
    for (const TBdoKpoPtr &card : KpoList) {
        // The card the entry will go on, as the facade chooses it.
        const TKeoPtr keo = BdoApiKeoBFInstance().FindKeoCardForKpo(*card);
        if (!keo) {
            MainServices().ShowInfo(QStringLiteral("Nie znaleziono KEO o kodzie odpadu ") +
                                    (card->wastecode ? card->wastecode->code.text() : QString()));
            return false;
        }
        // Linking with BDO matters only when the entry is also sent there; a local save accepts an
        // unlinked KEO card.
        if (!keo->bdo_synchronized && !LocalSave) {
            MainServices().ShowInfo(QStringLiteral("KEO ") + keo->EffectiveNumber() +
                                    QStringLiteral(" nie jest zsynchronizowana z BDO"));
            return false;
        }
    }
    return true;
}

bool TBdoKpoEvidenceSaveFrame::ValidateInput()
{
    // Only the first card's status is read, so the batch is expected to hold either paper cards or
    // none.
    if (!KpoList.empty() && KpoList.front()->status == ksPaper && !LocalSave) {
        MainServices().ShowInfo(QStringLiteral("KPO papierowe można zapisać tylko lokalnie"));
        return false;
    }
    // A save on the KEZSEiE card puts nothing on a KEO card, so the short circuit skips that
    // check.
    return SavesOnKez() || CheckKeoCards();
}

void TBdoKpoEvidenceSaveFrame::CallOnSaved()
{
    // The base handling comes first and the opener is told last. OnCompleted may be unset, and
    // calling an empty std::function would throw.
    TBeanEditFrame::CallOnSaved();
    if (OnCompleted)
        OnCompleted();
}

// ================================================================ 484, 485

TBdoKpoEvidenceTransferFrame::TBdoKpoEvidenceTransferFrame(const QString &heading, bool received)
    : TBdoKpoEvidenceSaveFrame(heading), m_received(received)
{
    // The base constructor has already put a QFormLayout here with the count and mass rows; the
    // rows added below follow them.
    auto *form = static_cast<QFormLayout *>(Form->layout());
    std::vector<QRadioButton *> kinds;
    FKeoType = RadioGroup(Form, form, QStringLiteral("Karta ewidencji:"),
                          {QStringLiteral("odpadów"), QStringLiteral("ZSEiE")}, &kinds);
    // The indexes follow the caption order above: 0 is the KEO card and 1 the KEZSEiE card that
    // SavesOnKez asks about.
    FKeoTypeKeo = kinds[0];
    FKeoTypeZseie = kinds[1];
    FKeoTypeKeo->setChecked(true);
    FPart = new QCheckBox(QStringLiteral("Na podstawie partii"), Form);
    form->addRow(QString(), FPart);
    FAdditionalInfo = new QPlainTextEdit(Form);
    FAdditionalInfo->setFixedHeight(60);
    connect(FAdditionalInfo, &QPlainTextEdit::textChanged, this, [this] {
        // At most 200 characters.
        const QString text = FAdditionalInfo->toPlainText();
        if (text.size() > 200) {
            // setPlainText would emit textChanged again and re-enter this handler, so signals are
            // blocked meanwhile. A pasted text of 205 characters loses its last 5.
            const QSignalBlocker blocker(FAdditionalInfo);
            FAdditionalInfo->setPlainText(text.left(200));
        }
    });
    form->addRow(QStringLiteral("Informacje dodatkowe"), FAdditionalInfo);
    // Created for both directions so that the pointer is always set, but only received cards get a
    // row for it and have its text read in SaveBean.
    FBdoPlantName = new QLineEdit(Form);
    if (received)
        form->addRow(QStringLiteral("Nazwa instalacji"), FBdoPlantName);
    else
        FBdoPlantName->hide();
}

bool TBdoKpoEvidenceTransferFrame::SavesOnKez() const
{
    return FKeoTypeZseie->isChecked();
}

void TBdoKpoEvidenceTransferFrame::ResetFrame()
{
    TBdoKpoEvidenceSaveFrame::ResetFrame();
    FKeoTypeZseie->setEnabled(true);
    FPart->show();
    LocalSave = false;
    FAdditionalInfo->clear();
    if (m_received)
        FBdoPlantName->clear();
}

// The KEZSEiE card takes only local saves, so this button refuses it before any validation. The
// flag is set here because the call below goes straight to TBeanEditFrame and passes over the
// intermediate class.
void TBdoKpoEvidenceTransferFrame::SaveBeanBtnClick()
{
    LocalSave = false;
    if (SavesOnKez()) {
        MainServices().ShowInfo(QStringLiteral("Zapisując na karcie ZSEiE należy wybrać opcję \"Zapisz lokalnie\""));
        return;
    }
    TBeanEditFrame::SaveBeanBtnClick();
}

void TBdoKpoEvidenceTransferFrame::SaveLocalBtnClick()
{
    // Checked before the parent handler sets LocalSave, so a refusal leaves the flag untouched.
    if (SavesOnKez() && !FPart->isChecked()) {
        MainServices().ShowInfo(
            QStringLiteral("Zapisując na karcie ZSEiE należy wybrać opcję \"Na podstawie partii\""));
        return;
    }
    TBdoKpoEvidenceSaveFrame::SaveLocalBtnClick();
}

void TBdoKpoEvidenceTransferFrame::SaveBean()
{
    SaveBeanBtn->setEnabled(false);
    ReloadCachedList(clkKezseieCards);
    // The inputs are copied before the loop because Progress lets events run; changing a control
    // meanwhile does not alter the target, the parts option or the texts for the remaining cards.
    const bool onKez = SavesOnKez();
    const bool byParts = FPart->isChecked();
    const QString info = FAdditionalInfo->toPlainText();
    const QString plant = m_received ? FBdoPlantName->text().trimmed() : QString();
    QStringList failures;
    for (int i = 0; i < int(KpoList.size()); ++i) {
        const TBdoKpoPtr &card = KpoList[std::size_t(i)];
        // A card divided into parts may go only on the KEZSEiE card and only by parts. Otherwise
        // the user is told at once and the card is skipped without being added to failures, so the
        // closing message does not repeat it.
        if (!ServiceInstance<TBdoKpoBF>()->ListKpoParts(card).empty()) {
            if (!onKez) {
                MainServices().ShowInfo(QStringLiteral("Karta ") + QString(card->number) +
                                        QStringLiteral(" posiada przypisane partie i <br>powinna być zapisana na "
                                                       "karcie ZSEiE"));
                continue;
            }
            if (!byParts) {
                MainServices().ShowInfo(QStringLiteral("Karta ") + QString(card->number) +
                                        QStringLiteral(" posiada przypisane partie i <br>powinna być zapisana z "
                                                       "opcją na podstawie partii"));
                continue;
            }
        }
        // The target decides first: on the KEZSEiE card neither LocalSave nor the texts play a
        // part. For KEO, the installation name is passed only when the entry is also sent.
        RunForCard(failures, [&] {
            if (onKez)
                BdoApiKezBFInstance().AddKpoPartsToKez(card, byParts);
            else if (LocalSave)
                BdoApiKeoBFInstance().PutKpoOnKeoLocally(card, info);
            else
                BdoApiKeoBFInstance().PutKpoOnKeoAndSend(card, info, plant);
        });
        Progress(i + 1);
    }
    // Set once the loop has ended, even if some cards failed. With two failures the message is the
    // saved text followed by two lines with their reasons.
    Saved = true;
    MainServices().ShowInfo(failures.isEmpty() ? kSavedMessage
                                               : kSavedMessage + QStringLiteral("<br>") + failures.join("<br>"));
}

// ================================================================ 486

TBdoKpoEvidenceProducedFrame::TBdoKpoEvidenceProducedFrame()
    : TBdoKpoEvidenceSaveFrame(QStringLiteral("Wytworzenie dla KPO"))
{
    auto *form = static_cast<QFormLayout *>(Form->layout());
    form->addRow(QStringLiteral("Data:"), new QLabel(QStringLiteral("Data transportu z KPO"), Form));
    // The caption order here and in the next group must match the rows and columns of the table in
    // ProducedKind.
    FElementType = RadioGroup(Form, form, QStringLiteral("Odpad powstał:"),
                              {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")});
    FProducedType = RadioGroup(Form, form, QStringLiteral("w wyniku:"),
                               {QStringLiteral("własnej działalności"), QStringLiteral("przetwarzania odpadów"),
                                QStringLiteral("świadczenia usług")});
    FPlant = new QComboBox(Form);
    FPlantLabel = new QLabel(QStringLiteral("Instalacja"), Form);
    form->addRow(FPlantLabel, FPlant);
    for (QButtonGroup *group : {FElementType, FProducedType})
        connect(group, &QButtonGroup::idClicked, this, [this] { RunButtonHandler([this] { FElementTypeClick(); }); });
}

int TBdoKpoEvidenceProducedFrame::ChosenProducedKind() const
{
    return ProducedKind(FElementType->checkedId(), FProducedType->checkedId());
}

void TBdoKpoEvidenceProducedFrame::SetKpoList(const TBdoKpoList &cards)
{
    TBdoKpoEvidenceSaveFrame::SetKpoList(cards);
    // Cards are compared with the first one, so a single differing card makes the batch mixed.
    bool mixed = false;
    for (const TBdoKpoPtr &card : cards)
        mixed = mixed || card->service_produced != cards.front()->service_produced;
    const bool services = !cards.empty() && cards.front()->service_produced;
    // A batch of service cards leaves only button 2; a batch without them, a mixed one or an empty
    // one leaves buttons 0 and 1. The mixed flag must take part because services reflects the
    // first card alone.
    FProducedType->button(0)->setEnabled(mixed || !services);
    FProducedType->button(1)->setEnabled(mixed || !services);
    FProducedType->button(2)->setEnabled(!mixed && services);
    // Moves the choice to an enabled button, since the previous batch may have left a now disabled
    // one checked.
    FProducedType->button(FProducedType->button(2)->isEnabled() ? 2 : 0)->setChecked(true);
    FElementType->button(1)->setChecked(true);
    // setChecked does not emit idClicked, so the installation row has to be updated by hand.
    FElementTypeClick();
}

void TBdoKpoEvidenceProducedFrame::ResetFrame()
{
    TBdoKpoEvidenceSaveFrame::ResetFrame();
    // The list is kept because SaveBean turns the combo's selection back into a plant through it;
    // the two must be filled together.
    m_plants = PopulatePlantCombo(FPlant, true, 2);
    FPlant->setCurrentIndex(0);
    LocalSave = false;
}

void TBdoKpoEvidenceProducedFrame::FElementTypeClick()
{
    // Kind 1 comes from one pair only, (0, 0): inside the installation and from own activity. No
    // other choice needs a plant.
    const bool withPlant = ChosenProducedKind() == 1;
    FPlant->setVisible(withPlant);
    FPlantLabel->setVisible(withPlant);
}

void TBdoKpoEvidenceProducedFrame::SaveBean()
{
    const int kind = ChosenProducedKind();
    // A plant still selected in the hidden combo is ignored for the other kinds.
    const TPlantPtr plant = kind == 1 ? ComboBean(FPlant, m_plants) : nullptr;
    SaveBeanBtn->setEnabled(false);
    QStringList failures;
    for (int i = 0; i < int(KpoList.size()); ++i) {
        // The facade takes a list; giving it one card at a time confines an error to that card and
        // lets the bar move.
        const TBdoKpoList one{KpoList[std::size_t(i)]};
        RunForCard(failures, [&] {
            if (LocalSave)
                BdoApiKeoBFInstance().PutProducedKpoOnKeoLocally(one, kind, plant);
            else
                BdoApiKeoBFInstance().PutProducedKpoOnKeoAndSend(one, kind, 1, plant);
        });
        Progress(i + 1);
    }
    Saved = true;
    MainServices().ShowInfo(failures.isEmpty() ? kSavedMessage
                                               : kSavedMessage + QStringLiteral("<br>") + failures.join("<br>"));
}
