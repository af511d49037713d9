/*
 * Edits one waste produced by a processing entry, in memory only. The waste code drives the form:
 * choosing one refreshes the caption, the dry-mass fields and the cards offered in the combo,
 * while m_code and m_cards hold the state that the checks and the save read back. The three mass
 * fields are coupled, so their values are taken from the coupling object. SaveBean copies the
 * result into the entry and the list's element and flags it as modified, which is how the
 * processing editor learns of the change.
 */
#include "BdoKeoElementProcessingElementUnit.h"

#include "BdoPlannedCardUnit.h"
#include "BdoProcessingBatchUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "CoupledDryMassFields.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TBdoKeoElementProcessingElementFrame::TBdoKeoElementProcessingElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Wytworzony odpad"));
    const auto changed = [this] { CheckModified(); };
    FCaption = new QLabel(QStringLiteral("-"), FieldsPanel);
    QFont big = FCaption->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    FCaption->setFont(big);
    FieldsLayout->addRow(FCaption);

    WastecodeGB = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(WastecodeGB);
    row->setContentsMargins(0, 0, 0, 0);
    FWastecodeL = NewValueLabel(WastecodeGB);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), WastecodeGB);
    FSearchWastecode = new TLookupEdit(QStringLiteral("szukaj kodu odpadu..."), WastecodeGB);
    row->addWidget(FWastecodeL);
    row->addWidget(ChooseWasteCodeBtn);
    row->addWidget(FSearchWastecode, 1);
    AddFieldRow(QStringLiteral("Kod i rodzaj odpadu"), WastecodeGB, false);
    FKeo = new QComboBox(FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The three number fields get empty handlers because the coupling object created below takes
    // the change callback for all of them.
    FProducedMass = NewNumberEdit(FieldsPanel, 4, [] {});
    FProducedMass->setObjectName(QStringLiteral("FProducedMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FProducedMass, false);
    FDryMassPercent = NewNumberEdit(FieldsPanel, 2, [] {});
    FDryMassPercent->setObjectName(QStringLiteral("FDryMassPercent"));
    AddFieldRow(QStringLiteral("Zawartość suchej\nmasy [%]"), FDryMassPercent, false);
    FProducedDryMass = NewNumberEdit(FieldsPanel, 4, [] {});
    FProducedDryMass->setObjectName(QStringLiteral("FProducedDryMass"));
    AddFieldRow(QStringLiteral("Sucha\nmasa [Mg]"), FProducedDryMass, false);
    Coupled = new TCoupledDryMassFields(FProducedMass, FDryMassPercent, FProducedDryMass, changed);
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    AddFieldRow(QStringLiteral("Uwagi"), AsWidget(FComment), false);
    FBdoStatus = new QLineEdit(FieldsPanel);
    FBdoId = new QLineEdit(FieldsPanel);
    for (QLineEdit *edit : {FBdoStatus, FBdoId})
        edit->setReadOnly(true);
    AddFieldRow(QStringLiteral("Status"), FBdoStatus, false);
    AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);

    FSearchWastecode->SetBeans(CardWasteCodes());
    // The list was filled with waste codes, which makes the static cast valid. The search text is
    // cleared afterwards, since the choice is shown in the label instead.
    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        TakeWasteCode(std::static_pointer_cast<TWasteCode>(bean));
        FSearchWastecode->clear();
    };
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] { OpenWasteCodeChooser([this](const TWasteCodePtr &code) { TakeWasteCode(code); }); });
    });
    connect(FKeo, &QComboBox::activated, this, changed);
    resize(560, 460);
}

void TBdoKeoElementProcessingElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TNewKeoElement>::ResetFrame();
    // The cards are read again on each reset, as one may have been added since the editor was last
    // open.
    ReloadCachedList(clkKeoCards);
    LimitPickerToBdoRange(FDate);
}

void TBdoKeoElementProcessingElementFrame::RefreshCards()
{
    // A new entry (not yet in the processing's list) is offered its code's cards.
    if (!EditExisting)
        m_cards = m_code ? KeoCardsOfCode(*m_code) : TKeoList{};
    // The combo items and m_cards must keep the same order, because ChosenCard finds the card by
    // the item's position.
    const TNewKeoElementPtr entry = Bean();
    QStringList captions;
    for (const TKeoPtr &card : m_cards)
        captions << card->EffectiveNumber();
    if (m_cards.empty())
        captions << (m_code ? QStringLiteral("Brak KEO") : QStringLiteral("Wybierz kod odpadu"));
    FillCombo(FKeo, QString(), captions);
    int chosen = -1;
    if (entry && entry->keo)
        for (int i = 0; i < int(m_cards.size()); ++i)
            if (m_cards[std::size_t(i)]->Id == entry->keo->Id)
                chosen = i;
    // A lone item, be it the single card or the placeholder text, is preselected. With three cards
    // and no match the index stays -1, so the user has to choose and ValidateInput refuses until
    // then.
    if (chosen < 0 && captions.size() == 1)
        chosen = 0;
    FKeo->setCurrentIndex(chosen);
}

TKeoPtr TBdoKeoElementProcessingElementFrame::ChosenCard() const
{
    return ComboBean(FKeo, m_cards);
}

void TBdoKeoElementProcessingElementFrame::ShowWasteCode(const TWasteCodePtr &code)
{
    // m_code is set before RefreshCards runs, which reads it. Nothing is marked as changed here,
    // so ShowBean can use this method too; TakeWasteCode adds that step for a user's choice.
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    FCaption->setText(code ? code->code.text() : QStringLiteral("-"));
    const bool dry = code && code->dry_mass;
    SetFieldVisible(FDryMassPercent, dry);
    SetFieldVisible(FProducedDryMass, dry);
    RefreshCards();
}

void TBdoKeoElementProcessingElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    ShowWasteCode(code);
    CheckModified();
}

void TBdoKeoElementProcessingElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TNewKeoElement>::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // A stored or listed entry keeps its own card; it may have none yet
    // (a scheme's waste whose card the processing's save makes, or one of
    // several cards): then its code's cards are offered.
    const bool fixedCard = EditExisting && entry->keo;
    // RefreshCards leaves m_cards alone for an existing entry, so the list has to be prepared
    // here: the entry's own card, or further down the cards of its code.
    m_cards = fixedCard ? TKeoList{entry->keo} : TKeoList{};
    WastecodeGB->setEnabled(!EditExisting);
    FKeo->setEnabled(!fixedCard);
    SetDateEditValue(FDate, entry->date.date());
    Coupled->Show(entry->produced_mass, entry->dry_percent, entry->dry_produced_mass);
    SetMemoEditText(FComment, entry->comment.text());
    FBdoId->setText(entry->bdo_keo_element ? entry->bdo_keo_element->bdo_id : QString());
    ShowEntryStatusInEdit(entry->entry_status, FBdoStatus);
    TWasteCodePtr code = entry->WasteCode;
    // An entry without a code of its own takes the one of its card, looked up in the cache by Id.
    if (!code && entry->keo && entry->keo->wastecode)
        code = CachedWasteCode(entry->keo->wastecode->Id);
    if (!fixedCard && EditExisting)
        m_cards = code ? KeoCardsOfCode(*code) : TKeoList{};
    ShowWasteCode(code);
    // Filling the fields may have raised the flag, so it is cleared last.
    Modified = false;
    SetSaveButtonStyle(1);
}

bool TBdoKeoElementProcessingElementFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    const TDryMassCoupling &values = Coupled->Values();
    // The content is edited with two decimals, so 0.005 is half of the last digit: 45.00 against
    // 45.004 is no change, 45.00 against 45.01 is. The card is compared only while the combo can
    // be used.
    return std::abs(values.Content - entry->dry_percent) >= 0.005 || MassDiffers(values.Mass, entry->produced_mass) ||
           MassDiffers(values.DryMass, entry->dry_produced_mass) || DateEditValue(FDate) != entry->date.date() ||
           MemoStoreText(FComment, 255) != entry->comment.text().trimmed() || IdOf(m_code) != IdOf(entry->WasteCode) ||
           (FKeo->isEnabled() && IdOf(ChosenCard()) != IdOf(entry->keo));
}

bool TBdoKeoElementProcessingElementFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (NumberEditValue(FProducedMass) == 0)
        return refuse(QStringLiteral("Należy wprowadzić masę odpadu"));
    if (!m_code)
        return refuse(QStringLiteral("Należy wybrać kod odpadu"));
    if (!m_cards.empty() && !ChosenCard())
        return refuse(QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
    // The same day as the processing is allowed. The check is skipped when no processing date was
    // set or the code has no cards.
    if (!m_cards.empty() && ProcessingDate.isValid() && DateEditValue(FDate) < ProcessingDate)
        return refuse(QStringLiteral("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    const TNewKeoElementPtr entry = Bean();
    // Having no card is accepted only for an entry already marked as needing a new one, and only
    // while its code is unchanged. Another code without cards is refused, since the mark was made
    // for the first code.
    if (m_cards.empty() && !(entry && entry->NeedsNewCard && IdOf(m_code) == IdOf(entry->WasteCode)))
        return refuse(QStringLiteral("Należy utworzyć kartę ewidencji dla danego kodu"));
    return true;
}

void TBdoKeoElementProcessingElementFrame::SaveBean()
{
    const TNewKeoElementPtr entry = Bean();
    auto edited = std::make_shared<TNewKeoElement>(*entry);
    const TDryMassCoupling &values = Coupled->Values();
    // The field holds just a day, so the entry's time of day is carried over.
    edited->date = QDateTime(DateEditValue(FDate), edited->date.time());
    edited->dry_percent = values.Content;
    // A mass typed by hand no longer follows the processed mass.
    if (MassDiffers(values.Mass, entry->produced_mass))
        edited->percent = 0;
    edited->produced_mass = values.Mass;
    edited->dry_produced_mass = values.DryMass;
    edited->comment = MemoStoreText(FComment, 255);
    // Choosing an existing card withdraws the request for a new one, so that the processing's save
    // does not create a second card.
    if (FKeo->isEnabled() && ChosenCard()) {
        edited->keo = ChosenCard();
        edited->NeedsNewCard = false;
    }
    edited->WasteCode = m_code;
    // The processing editor's HasChanges looks for this flag on its list elements.
    edited->Modified = true;
    *entry = *edited;
    // The list's element is a separate object from the edited entry and must receive the same
    // values, or the grid would go on showing the old ones.
    if (ListBean)
        *ListBean = *edited;
    Saved = true;
}
