/*
 * Gives the editors of register entries made from a transfer card their common form and save path.
 * ShowBean reads the transfer card's facts into Transfer, settles WasteCode from them or from the
 * stored entry, and then asks the derived editor's hooks for the register cards to offer in the
 * combo. A save runs ValidateInput, then SaveBean, which fills a copy of the entry and either
 * stores it locally or sends it, as the shared flag SaveLocally says. Filling is set while
 * ShowBean writes the controls, so those writes don't count as edits. A derived constructor must
 * call AddEntryFields before the frame is initialised or shown.
 */
#include "BdoKpoEvidenceEntryUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ZseieChoiseUnit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

QString KpoEntrySendFailure(const TActionResult &sent)
{
    return QStringLiteral("Wystąpił błąd w trakcie zapisu danych: ") + sent.Message;
}

// A card with a positive id and an empty number counts as not yet read. It is loaded into a new
// object, so the one passed in stays untouched; a card that has its number, has no id or is null
// comes back as the same pointer.
TBdoKpoPtr LoadedTransferCard(const TBdoKpoPtr &card)
{
    if (!card || card->Id <= 0 || !QString(card->number).isEmpty())
        return card;
    auto loaded = std::make_shared<TBdoKpo>();
    loaded->Id = card->Id;
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*loaded);
    return loaded;
}

namespace {

// Takes the common base type, so it serves both card kinds; FactsOfKpok adds the commune
// afterwards.
void FillTransferFacts(TTransferCardFacts &facts, const TBdoKpoBase &card)
{
    facts.Number = QString(card.number);
    facts.Accepted = card.accepted_date.date();
    facts.Transport = card.transport_date.date();
    facts.WasteCode = card.wastecode;
    facts.Role = card.role;
}

} // namespace

// Without a card the facts keep their defaults: an empty number, invalid dates, no waste code and
// role 0. Callers that use a date therefore have to test it for validity.
TTransferCardFacts FactsOfKpo(const TBdoKpoPtr &card)
{
    TTransferCardFacts facts;
    const TBdoKpoPtr loaded = LoadedTransferCard(card);
    if (!loaded)
        return facts;
    FillTransferFacts(facts, *loaded);
    return facts;
}

TTransferCardFacts FactsOfKpok(const TBdoKpokPtr &card)
{
    TTransferCardFacts facts;
    TBdoKpokPtr loaded = card;
    // The same rule as in LoadedTransferCard: an id without a number means the rest of the card
    // has to be read.
    if (card && card->Id > 0 && QString(card->number).isEmpty()) {
        loaded = std::make_shared<TBdoKpok>();
        loaded->Id = card->Id;
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*loaded);
    }
    if (!loaded)
        return facts;
    FillTransferFacts(facts, *loaded);
    facts.Commune = loaded->commune;
    return facts;
}

// Builds the rows that come first in the form. Rows appear in the order they are added, so a
// derived constructor can put its own between these and the ones from AddEntryFields, or after
// both.
template <typename T>
TBdoKpoEntryFrame<T>::TBdoKpoEntryFrame(const QString &cardName, const QString &dateCaption) : CardName(cardName)
{
    this->SetDirectSave(true);
    // The editor stays after a save: the code and the card are locked then.
    this->KeepOpen = true;
    // SaveBean reports the outcome itself, by a toast or by the failure message.
    this->SavedMessage.clear();
    QWidget *panel = this->FieldsPanel;
    FKpoNumber = new QLineEdit(panel);
    FKpoNumber->setEnabled(false);
    this->AddFieldRow(QStringLiteral("Nr KPO"), FKpoNumber, false);
    FDate = new QDateEdit(panel);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDate->setEnabled(false);
    this->AddFieldRow(dateCaption, FDate, false);

    // The button saves in BDO; its drop-down saves locally.
    QObject::disconnect(this->SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    // Goes through SaveBeanBtnClickInBdo rather than straight to the inherited click handler, so
    // that SaveLocally is cleared before validation reads it.
    QObject::connect(this->SaveBeanBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { SaveBeanBtnClickInBdo(); }); });
    this->SaveBeanBtn->setFixedSize(120, 30);
    SaveMenu = AddButtonDropDown(this->SaveBeanBtn);
    SaveLocalBtn = SaveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    QObject::connect(SaveLocalBtn, &QAction::triggered, this,
                     [this] { RunButtonHandler([this] { SaveLocalBtnClick(); }); });
}

// Creates the controls that InitFrame, ShowBean and SaveBean use without a null check, so it has
// to run once, from the derived constructor.
template <typename T> void TBdoKpoEntryFrame<T>::AddEntryFields()
{
    // Shared by the mass, the additional information and the card combo. The test of Filling keeps
    // ShowBean's own writes from marking the form as modified.
    const auto changed = [this] {
        if (!Filling)
            this->CheckModified();
    };
    QWidget *panel = this->FieldsPanel;
    // A row of a value, the search beside it and the chooser's button.
    const auto chooserRow = [this, panel](const QString &caption, QLabel *&value, TLookupEdit *&search,
                                          const QString &placeholder, QPushButton *&choose) {
        // The control pointers are passed by reference and set here, so one helper fills the
        // members of both rows. The layout is returned to let the caller append more to the row.
        auto *row = new QWidget(panel);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        value = NewValueLabel(row);
        value->setMinimumWidth(90);
        search = new TLookupEdit(placeholder, row);
        choose = new QPushButton(QStringLiteral("..."), row);
        choose->setFixedWidth(30);
        layout->addWidget(value);
        layout->addWidget(search, 1);
        layout->addWidget(choose);
        this->AddFieldRow(caption, row, false);
        return layout;
    };
    WastecodeGB = this->BeginGroup(QStringLiteral("Rodzaj odpadu"));
    chooserRow(QStringLiteral("Kod odpadu"), FWastecodeL, FSearchWastecode,
               QStringLiteral("szukaj po kodzie lub rodzaju..."), ChooseWasteCodeBtn);
    this->EndGroup();
    KeoGB = this->BeginGroup(QStringLiteral("Karta ewidencji"));
    FKeo = new QComboBox(panel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    this->FieldsLayout->addRow(FKeo);
    this->EndGroup();
    ZseieGB = this->BeginGroup(QStringLiteral("ZSEiE"));
    QHBoxLayout *zseieRow = chooserRow(QStringLiteral("Grupa:"), FZseieGroupLabel, FSearchZseie,
                                       QStringLiteral("szukaj po grupie sprzętu..."), ChooseZseieBtn);
    // Its parent is the row widget made by chooserRow, reached through the chooser button, so it
    // sits beside that button.
    ClearZseie = new QToolButton(ChooseZseieBtn->parentWidget());
    ClearZseie->setText(QStringLiteral("X"));
    ClearZseie->setToolTip(QStringLiteral("Wyczyść grupę i rodzaj ZSEiE"));
    zseieRow->addWidget(ClearZseie);
    this->EndGroup();

    FMass = NewMassEdit(panel, 4, changed);
    this->AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FAdditionalInfo = NewMemoEdit(panel, 255, changed);
    FAdditionalInfo->setFixedHeight(46);
    this->AddFieldRow(QStringLiteral("Informacje dodatkowe"), AsWidget(FAdditionalInfo), false);
    FBdoId = new QLineEdit(panel);
    FBdoId->setReadOnly(true);
    this->AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);

    QObject::connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    QObject::connect(ChooseZseieBtn, &QPushButton::clicked, this,
                     [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    QObject::connect(ClearZseie, &QToolButton::clicked, this,
                     [this] { RunButtonHandler([this] { ClearZseieClick(); }); });
    // Qt emits activated for a user's choice and not for setCurrentIndex, so selecting a card in
    // OfferCards doesn't arrive here.
    QObject::connect(FKeo, &QComboBox::activated, this, changed);
    // The cast is unchecked: it relies on InitFrame giving this search nothing but waste codes,
    // and the other search nothing but TZseie beans.
    FSearchWastecode->Chosen = [this](const TBeanPtr &bean) {
        TakeWasteCode(std::static_pointer_cast<TWasteCode>(bean));
    };
    FSearchZseie->Chosen = [this](const TBeanPtr &bean) { TakeZseie(std::static_pointer_cast<TZseie>(bean)); };
}

template <typename T> TBdoKpoEntryFrame<T>::~TBdoKpoEntryFrame() = default;

// The base sets its captions first; in the other order it could overwrite this one.
template <typename T> void TBdoKpoEntryFrame<T>::UpdateButtonCaptions()
{
    TBeanEditFrameOf<T>::UpdateButtonCaptions();
    this->SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
}

template <typename T> void TBdoKpoEntryFrame<T>::InitFrame()
{
    TBeanEditFrameOf<T>::InitFrame();
    TBeanList codes;
    // The same limit as in TakeWasteCode, so the search doesn't offer a code that would then be
    // ignored.
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->level >= 2)
            codes.push_back(code);
    FSearchWastecode->SetBeans(codes);
    // The period's name is read as a year, so "2024" asks for the 2024 catalogue; without a
    // current period the year passed is 0.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const TZseieList catalogue = ZseieCatalogueForYear(period ? QString(period->period_name).toInt() : 0);
    FSearchZseie->SetBeans(TBeanList(catalogue.begin(), catalogue.end()));
}

template <typename T> void TBdoKpoEntryFrame<T>::ShowBean(const TBeanPtr &bean)
{
    SaveLocally = false;
    const auto entry = std::static_pointer_cast<T>(bean);
    // The stored record is read before anything is shown, because the mass, the information and
    // the transfer card below come from it.
    if (entry && entry->Id > 0)
        LoadStoredEntry(*entry);
    Filling = true;
    TBeanEditFrameOf<T>::ShowBean(bean);
    this->EditExisting = false;
    if (!entry) {
        Filling = false;
        return;
    }
    const T &e = *this->Bean();
    // Set before ShowEntry and OfferedCards, which may read the transport and acceptance dates
    // from it.
    Transfer = TransferCardOf(e);
    const bool stored = e.Id != 0;
    FKpoNumber->setText(Transfer.Number);
    SetDateEditValue(FDate, Transfer.Accepted);
    SetNumberEditValue(FMass, RecordMass(e));
    SetMemoEditText(FAdditionalInfo, RecordInfo(e));
    FBdoId->setText(RecordBdoId(e));
    Zseie = EntryZseie(e);
    ShowZseie();
    WastecodeGB->setEnabled(!stored);
    // A new entry starts from the transfer card's code, a stored one from the code it was saved
    // with. It must be set before OfferedCards, which selects cards by it.
    WasteCode = stored ? StoredWasteCode(e) : Transfer.WasteCode;
    ShowBeanInLabel(FWastecodeL, WasteCode.get());
    ShowEntry(e);
    // A stored entry keeps its own card.
    if (stored) {
        Cards.clear();
        if (const TBeanPtr card = CardOf(e))
            Cards.push_back(card);
    } else {
        Cards = OfferedCards();
    }
    OfferCards(CardOf(e));
    // Read back from the waste code's group, so the card can be changed exactly when the code can,
    // even if ShowEntry altered that state.
    KeoGB->setEnabled(WastecodeGB->isEnabled());
    WasteCodeShown();
    Filling = false;
}

// Fills the combo from Cards and selects the preferred one. Texts are added in the order of Cards,
// which lets a list position be turned into a combo index and back.
template <typename T> void TBdoKpoEntryFrame<T>::OfferCards(const TBeanPtr &current)
{
    QStringList texts;
    for (const TBeanPtr &card : Cards)
        texts << CardText(*card);
    const bool none = Cards.empty();
    // With no cards the combo shows the notice as its single row; otherwise the first argument is
    // empty and the card texts follow.
    FillCombo(FKeo, none ? QStringLiteral("Brak KEO o danym kodzie") : QString(), texts);
    if (none) {
        FKeo->setCurrentIndex(0);
        return;
    }
    const TBeanPtr preferred = PreferredCard(current);
    const int position = preferred ? int(IndexOfBeanId(Cards, preferred->Id)) : -1;
    // Index -1 leaves nothing selected when no card is preferred; ValidateInput then asks the user
    // to choose one.
    FKeo->setCurrentIndex(position >= 0 ? ComboIndexOfListPosition(FKeo, position) : -1);
}

// Cards are compared by id, so the entry's own card matches even if the list holds another object
// for it.
template <typename T> TBeanPtr TBdoKpoEntryFrame<T>::PreferredCard(const TBeanPtr &current) const
{
    if (current && IndexOfBeanId(Cards, current->Id) >= 0)
        return current;
    return Cards.empty() ? nullptr : Cards.front();
}

template <typename T> TBeanPtr TBdoKpoEntryFrame<T>::ChosenCard() const
{
    // An empty list is answered here, since the combo's row is then the notice and stands for no
    // card.
    return Cards.empty() ? nullptr : ComboBean(FKeo, Cards);
}

template <typename T> void TBdoKpoEntryFrame<T>::TakeWasteCode(const TWasteCodePtr &code)
{
    // A chapter or a group is no waste code of an entry.
    if (!code || code->level < 2)
        return;
    WasteCode = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    const T *entry = this->Bean().get();
    Cards = OfferedCards();
    // The entry's own card stays selected if it is among the cards of the new code.
    OfferCards(entry ? CardOf(*entry) : nullptr);
    WasteCodeShown();
    this->CheckModified();
}

template <typename T> void TBdoKpoEntryFrame<T>::ShowZseie()
{
    FZseieGroupLabel->setText(Zseie ? Zseie->FullSymbol() : QStringLiteral("-"));
    FZseieGroupLabel->setToolTip(Zseie ? Zseie->GroupDescription() : QString());
    ClearZseie->setVisible(Zseie != nullptr);
}

template <typename T> void TBdoKpoEntryFrame<T>::TakeZseie(const TZseiePtr &zseie)
{
    if (!zseie)
        return;
    Zseie = zseie;
    ShowZseie();
    this->CheckModified();
}

template <typename T> void TBdoKpoEntryFrame<T>::ClearZseieClick()
{
    Zseie.reset();
    ShowZseie();
    this->CheckModified();
}

template <typename T> void TBdoKpoEntryFrame<T>::ChooseWasteCodeBtnClick()
{
    OpenWasteCodeChooser([this](const TWasteCodePtr &code) { TakeWasteCode(code); });
}

template <typename T> void TBdoKpoEntryFrame<T>::ChooseZseieBtnClick()
{
    AssignZseieChoiseStockCode(Transfer.WasteCode);
    // Closes the chooser's frame before taking the choice. TakeZseie ignores null, so a choice of
    // nothing leaves the present group as it is.
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        MainServices().CloseChildFrame();
        TakeZseie(zseie);
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

// Blanks around the information don't count as a change, and a frame without an entry has none.
template <typename T> bool TBdoKpoEntryFrame<T>::HasChanges()
{
    const T *entry = this->Bean().get();
    return entry && (MemoEditText(FAdditionalInfo).trimmed() != RecordInfo(*entry).trimmed() ||
                     MassDiffers(NumberEditValue(FMass), RecordMass(*entry)));
}

// Stops at the first rule that fails and tells the user why. The empty list is tested before the
// missing choice because the two need different messages.
template <typename T> bool TBdoKpoEntryFrame<T>::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (Cards.empty())
        return refuse(QStringLiteral("Brak %1 dla podanego kodu odpadu").arg(CardName));
    const TBeanPtr card = ChosenCard();
    if (!card)
        return refuse(QStringLiteral("Należy wybrać %1").arg(CardName));
    // A local save skips this test, which is why SaveLocally has to be set before the save starts.
    if (!SaveLocally && !CardLinked(*card))
        return refuse(QStringLiteral("Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."));
    // Zero, the value shown for an entry without a record, is refused as well as a negative mass.
    if (NumberEditValue(FMass) <= 0)
        return refuse(QStringLiteral("Należy podać masę"));
    return ValidateMore();
}

template <typename T> void TBdoKpoEntryFrame<T>::SaveBeanBtnClickInBdo()
{
    SaveLocally = false;
    this->SaveBeanBtnClick();
}

template <typename T> void TBdoKpoEntryFrame<T>::SaveLocalBtnClick()
{
    const std::shared_ptr<T> entry = this->Bean();
    if (!entry)
        return;
    // An entry BDO already holds can't be changed locally alone, as the two would then differ.
    if (entry->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Wpis istnieje w BDO, zmian nie można zapisać tylko lokalnie"));
        return;
    }
    SaveLocally = true;
    try {
        this->SaveBeanBtnClick();
    } catch (...) {
        // Cleared on an exception too; otherwise a later validation would still skip the test for
        // a linked card.
        SaveLocally = false;
        throw;
    }
    SaveLocally = false;
}

template <typename T> void TBdoKpoEntryFrame<T>::SaveBean()
{
    // Works on a copy, so an exception from storing or sending skips the assignments below. The
    // copy still shares the objects its pointers refer to, so FillEntry must replace the BDO
    // record instead of writing into it.
    auto entry = std::make_shared<T>(*this->Bean());
    FillEntry(*entry, ChosenCard());
    // Starts as a success, so a local save, which has no send result, ends with the toast.
    TActionResult sent{true, {}, {}};
    if (SaveLocally) {
        entry->entry_status = 1;
        StoreLocally(entry);
    } else {
        sent = Send(entry);
    }
    // Stored either way: a refused send leaves the entry in its failed state.
    *this->Bean() = *entry;
    // The list's bean gets the same values, so the row behind the form agrees with it.
    if (this->ListBean)
        *this->ListBean = *entry;
    this->Saved = true;
    FBdoId->setText(RecordBdoId(*entry));
    // The form stays open, so the code and the card are locked here as ShowBean locks them for a
    // stored entry.
    WastecodeGB->setEnabled(false);
    KeoGB->setEnabled(false);
    if (LockZseieOnSave)
        ZseieGB->setEnabled(false);
    if (!sent.Success)
        MainServices().ShowInfo(KpoEntrySendFailure(sent));
    else
        MainServices().ShowToast(kKpoEntrySaved);
}

// The member definitions are in this source file, so an editor for another entry type needs its
// own instantiation here and the matching extern line in the header.
template class TBdoKpoEntryFrame<TNewKeoElement>;
template class TBdoKpoEntryFrame<TNewKezZseieElement>;
template class TBdoKpoEntryFrame<TNewKezManagedElement>;
