/*
 * Edits a receipt of waste at a PSZOK and its lines, stores it in the program's own database and,
 * unless a local save was asked for, sends each remaining line to BDO. The receipt frame holds the
 * register kind, KeoType, taken from the receipt shown or from the commune's settings; it decides
 * which cards a new line may stand on and which sort of BDO entry is made for it. The line frame
 * gets that kind and the commune before it opens and works on a copy of the line. A save first
 * checks cards and the data-entry lock, then writes the receipt, then sends the lines one by one
 * and reads them back. BDO failures therefore leave a stored receipt behind and are reported by
 * line.
 */
#include "BdoPszokCollectUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoEntryState.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "PrintReportUnit.h"
#include "PszokCollectBFUnit.h"
#include "PszokCollectParts.h"
#include "ReportParameterUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "ZseieChoiseUnit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

namespace {

// A missing commune counts as id 0, so in FillCards a receipt without a commune matches just the
// cards that have none either.
int BdoPszokCommuneId(const TCommunePtr &commune)
{
    return commune ? commune->Id : 0;
}

// The cached card of the id (KEO cards, then the communal ones); nil when
// none of the caches holds it.
TKeoPtr BdoPszokCachedCard(int id)
{
    // The order matters if an id is held by more than one list: the first match wins, so the KEO
    // cards are asked before the communal ones.
    for (const TCachedListKind kind : {clkKeoCards, clkCommunalKeoCards2, clkCommunalKeoCards1})
        for (const TKeoPtr &card : CachedList<TKeo>(kind))
            if (card->Id == id)
                return card;
    return nullptr;
}

// The line's card as the caches hold it (a stored line holds its card's id alone).
TKeoPtr BdoPszokLineCard(const TNewKeoElement &line)
{
    if (!line.keo)
        return nullptr;
    const TKeoPtr cached = BdoPszokCachedCard(line.keo->Id);
    // A card in none of the caches is returned as the line holds it, perhaps with little more than
    // its id, so callers must cope with empty fields such as bdo_id.
    return cached ? cached : line.keo;
}

bool BdoPszokCardIsCommunal(const TNewKeoElement &line)
{
    const TKeoPtr card = BdoPszokLineCard(line);
    if (!card)
        return false;
    // Being in either communal list settles the question, whatever the card's own flag says; the
    // flag decides just for a card found in neither. A line without a card counts as not communal.
    for (const TCachedListKind kind : {clkCommunalKeoCards2, clkCommunalKeoCards1})
        for (const TKeoPtr &communal : CachedList<TKeo>(kind))
            if (communal->Id == card->Id)
                return true;
    return card->communal;
}

QString BdoPszokCodeText(const TNewKeoElement &line)
{
    return line.WasteCode ? line.WasteCode->GetDisplayName() : QString();
}

// The line's own copies of its BDO entries: a line edited and cancelled, or
// a save that failed, leaves the receipt's lines as they were.
TBeanPtr CloneBdoPszokLine(const TBean &bean)
{
    // The copy constructor copies the shared pointers, so at this point both lines still point to
    // the same BDO entries; the two replacements below separate them. The cast needs the bean to
    // be a TNewKeoElement, as the beans of this grid are.
    auto line = std::make_shared<TNewKeoElement>(static_cast<const TNewKeoElement &>(bean));
    if (line->bdo_keo_element)
        line->bdo_keo_element = std::make_shared<TBdoKeoElement>(*line->bdo_keo_element);
    if (line->bdo_keok_element)
        line->bdo_keok_element = std::make_shared<TBdoKeokElement>(*line->bdo_keok_element);
    return line;
}

// The line's BDO entry brought up to date from the line, or made for a line
// without one by the register kind: a KEO entry received from a holder
// exempt from records (kind 1), else a KEOK one.
void FillBdoPszokRecord(TNewKeoElement &line, int keoType)
{
    // Works on the line's present values, so its card, mass, date and comment must be final before
    // the call; StoreReceipt sets the date first. Without a card the entry gets an empty card id.
    const TKeoPtr card = BdoPszokLineCard(line);
    const QString cardId = card ? card->bdo_id : QString();
    TBdoRegisterEntry *record = nullptr;
    // The register kind matters just here. A line that already has an entry keeps that entry's
    // sort even if keoType has changed since, and only the fields copied below are renewed.
    if (!line.bdo_keo_element && !line.bdo_keok_element) {
        if (keoType == 1) {
            auto copy = std::make_shared<TBdoKeoElement>();
            copy->collected_type = 3;
            line.bdo_keo_element = copy;
        } else {
            auto copy = std::make_shared<TBdoKeokElement>();
            copy->collected_type = 2;
            line.bdo_keok_element = copy;
        }
        // Both sorts of entry share the TBdoRegisterEntry base, so the values common to them are
        // set once through a reference to whichever was just made.
        TBdoRegisterEntry &made =
            line.bdo_keo_element ? static_cast<TBdoRegisterEntry &>(*line.bdo_keo_element) : *line.bdo_keok_element;
        made.element_type = 3;
        made.processing_type = -1; // no process (0 would read as recovery)
    }
    // Exactly one entry is updated: the KEO one if the line has it, else the KEOK one, which must
    // then exist because the block above makes one when both are missing.
    if (line.bdo_keo_element) {
        line.bdo_keo_element->keo_id = cardId;
        line.bdo_keo_element->additional_info = line.comment.text();
        record = line.bdo_keo_element.get();
    } else {
        line.bdo_keok_element->keok_id = cardId;
        line.bdo_keok_element->additional_info = line.comment.text();
        record = line.bdo_keok_element.get();
    }
    record->mass = line.received_mass;
    record->date = line.date.date();
}

// One line BDO did not take, for the message after the save.
QString BdoPszokFailure(const TNewKeoElement &line, const QString &reason)
{
    QString text = QStringLiteral("<sel>") + BdoPszokCodeText(line) + QStringLiteral("</sel> (") +
                   PszokMassText(line.received_mass) + QStringLiteral(" Mg): ") +
                   EntryStatusCodeCaption(line.entry_status);
    // The status caption is in the text in any case; the colon and the reason follow only when
    // there is a reason, so an empty message leaves no dangling colon.
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

} // namespace

// ================================================================ receipt (539)

TBdoPszokCollectFrame::TBdoPszokCollectFrame() : TPszokReceiptFrame(QStringLiteral("PSZOK"), QStringLiteral("Nazwa:"))
{
    Contrahent->Choose->setObjectName(QStringLiteral("ChooseReceiverBtn"));
    Contrahent->Search->setPlaceholderText(QStringLiteral("szukaj po nazwie, adresie,  NIP lub nr BDO"));
    // The address label is not an edited field of its own, so it has to be refreshed by hand
    // whenever another holder is chosen, along with the check for changes.
    Contrahent->Changed = [this] {
        ShowContrahentAddress();
        CheckModified();
    };
    FContrahentAddressL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Adres:"), FContrahentAddressL, false);
    EndGroup();
    // The property is not chosen here: a stored one is kept as it is.

    WasteGrid = AddElementGrid<TNewKeoElement>(
        QStringLiteral("Lista przyjętych odpadów"), &TPszokCollect::new_entries,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TNewKeoElement>(QStringLiteral("Kod odpadu"), 95, BdoPszokCodeText),
         NumberColumn<TNewKeoElement>(QStringLiteral("Masa [Mg]"), 90, 4,
                                      [](const TNewKeoElement &line) { return line.received_mass; }),
         TextColumn<TNewKeoElement>(
             QStringLiteral("Status"), 250,
             [](const TNewKeoElement &line) { return EntryStatusCodeCaption(line.entry_status); })},
        nullptr, fnBdoPszokCollectElementFrame);
    // Removing an entry BDO holds is not done: a save never has to remove one there.
    WasteGrid->DeleteRefusal = [](const TBean &bean) {
        return static_cast<const TNewKeoElement &>(bean).bdo_synchronized
                   ? QStringLiteral("Usuwanie wpisów z BDO nie jest jeszcze obsługiwane")
                   : QString();
    };
    WasteGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć kod <sel>") +
               BdoPszokCodeText(static_cast<const TNewKeoElement &>(bean)) + QStringLiteral("</sel>?");
    };
    // The grid needs this deeper copy because a plain copy of a line would share its BDO entries
    // with the original.
    WasteGrid->Clone = CloneBdoPszokLine;
    WasteGrid->NewElement = [this] {
        // The date is the one in the receipt's field when the line is made. If the user changes
        // that field afterwards, StoreReceipt puts the final date on the line before it is stored.
        auto line = std::make_shared<TNewKeoElement>();
        line->type = 2;
        line->collected_exempt_type = 1;
        line->date = QDateTime(DateEditValue(FDate), QTime(0, 0));
        line->entry_status = besToSend;
        return line;
    };
    // The editor picks its cards by commune and register kind, so both must be handed over before
    // it fills its list. An editor of another type is left untouched.
    WasteGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *lineEditor = dynamic_cast<TBdoPszokCollectElementFrame *>(&editor)) {
            lineEditor->Commune = ChosenCommune();
            lineEditor->KeoType = KeoType;
        }
    };
    FinishLines([this] { return Bean() && Bean()->address; });

    // The button saves in BDO; its drop-down saves locally.
    QObject::disconnect(SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    // The disconnect above drops every clicked connection from this button to this frame, so it
    // has to come first: made earlier, this connection would be removed with the others, and
    // without the disconnect an inherited handler would run as well.
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveInBdoClick(); }); });
    QMenu *saveMenu = AddButtonDropDown(SaveBeanBtn);
    SaveLocalBtn = saveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    connect(SaveLocalBtn, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalClick(); }); });

    Store = [this](TPszokCollect &receipt) { StoreReceipt(receipt); };
    resize(680, 640);
}

void TBdoPszokCollectFrame::ResetFrame()
{
    TPszokReceiptFrame::ResetFrame();
    UpdateButtonCaptions();
}

void TBdoPszokCollectFrame::UpdateButtonCaptions()
{
    // The base version goes first so that whatever caption it sets is replaced by the one below.
    TPszokReceiptFrame::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
    // Room for the caption beside the drop-down arrow.
    SaveBeanBtn->setMinimumWidth(SaveBeanBtn->fontMetrics().horizontalAdvance(SaveBeanBtn->text()) + 40);
}

void TBdoPszokCollectFrame::ShowBean(const TBeanPtr &bean)
{
    const auto receipt = std::static_pointer_cast<TPszokCollect>(bean);
    // A stored receipt is read with its lines whole: a line stored again
    // must hold every column it had.
    if (receipt && receipt->Id > 0)
        PszokCollectBFInstance()->LoadBdoPszokCollectEntries(*receipt);
    // The kind is taken before the base class shows the receipt, so that the kind and its reloaded
    // card list are in place when the lines appear. No receipt means kind 0.
    TakeKeoType(receipt ? receipt->keo_type : 0);
    TBeanEditFrameOf<TPszokCollect>::ShowBean(bean);
    ShowReceiptState(receipt);
}

void TBdoPszokCollectFrame::TakeCommuneInfo(const TCommuneInfoPtr &info)
{
    // Commune settings that are missing give kind 0, for which no card list is reloaded and
    // FillCards offers nothing to a new line.
    TakeKeoType(info ? info->pszok_keo_type : 0);
}

void TBdoPszokCollectFrame::TakeKeoType(int keoType)
{
    KeoType = keoType;
    // The cards the lines may stand on.
    if (keoType == 1)
        ReloadCachedList(clkKeoCards);
    else if (keoType == 2)
        ReloadCachedList(clkCommunalKeoCards2);
}

double TBdoPszokCollectFrame::LiveMass() const
{
    return PszokLinesMass<TNewKeoElement>(WasteGrid->ShownElements());
}

void TBdoPszokCollectFrame::ShowTotal()
{
    TPszokReceiptFrame::ShowTotal();
    // The PSZOK decides the lines' cards: it is fixed while a line is shown.
    FCommune->setEnabled(WasteGrid->ShownElements().empty());
}

void TBdoPszokCollectFrame::ShowContrahentAddress()
{
    FContrahentAddressL->setText(Contrahent->Chosen ? Contrahent->Chosen->AddressLine() : QString());
}

void TBdoPszokCollectFrame::SaveInBdoClick()
{
    // StoreReceipt reads this flag later in the same save, so it is cleared before the save
    // starts; left true by an earlier local save, it would keep the lines from being sent.
    m_saveLocally = false;
    SaveBeanBtnClick();
}

void TBdoPszokCollectFrame::SaveLocalClick()
{
    // The ordinary save is passed as a callback, so that a local save can go through the same
    // checks and the same StoreReceipt, which tells the two apart by m_saveLocally.
    SaveBdoLinesLocally(WasteGrid->ShownElements(), m_saveLocally, [this] { SaveBeanBtnClick(); });
}

bool TBdoPszokCollectFrame::ConfirmSave()
{
    // With KEO cards, a line on a communal card is to be moved to a KEO card.
    if (KeoType == 1) {
        // Holds one code, that of the last offending line: with the first and third of three lines
        // on communal cards, the message names the third, and the first comes up at the next
        // attempt.
        QString communal;
        for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
            const auto &line = static_cast<const TNewKeoElement &>(*bean);
            if (BdoPszokCardIsCommunal(line))
                communal = BdoPszokCodeText(line);
        }
        if (!communal.isEmpty()) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać KEO dla pozycji o kodzie <sel>") + communal +
                                    QStringLiteral("</sel>"));
            return false;
        }
    }
    // The data-entry lock: no line made, moved or removed before it.
    const QDateTime date(DateEditValue(FDate), QTime(0, 0));
    // Goes through the grid's copies rather than the lines shown, because a stored line marked as
    // deleted must pass the lock too. A line added and removed before any save (Deleted, Id not
    // above 0) changes nothing stored and is skipped.
    for (const TBeanPtr &bean : WasteGrid->Copies()) {
        const auto &line = static_cast<const TNewKeoElement &>(*bean);
        if (line.Deleted && line.Id <= 0)
            continue;
        // Gets the line with the date it has so far as well as the receipt's date, since a save
        // may move the line from one to the other. The first refusal ends the save before anything
        // is written.
        if (!LockKeoBAInstance()->AllowEntryDate(line, date))
            return false;
    }
    return true;
}

void TBdoPszokCollectFrame::StoreReceipt(TPszokCollect &receipt)
{
    // Must be asked before the id is copied back below, since the closing message still has to
    // tell a new receipt from a changed one.
    const bool isNew = PrepareStore(receipt);
    receipt.keo_type = KeoType;
    const QDateTime date(receipt.date, QTime(0, 0));
    for (const TNewKeoElementPtr &line : receipt.new_entries) {
        if (line->Deleted)
            continue;
        line->date = date;
        // FillCards picks the cards of kind 1 without looking at the commune, so the line itself
        // is given the receipt's.
        if (KeoType == 1)
            line->commune = receipt.commune;
        // Set before the write below, so that the status is stored together with the line.
        if (m_saveLocally)
            line->entry_status = besToSend;
    }
    // The store works on a shared copy of the receipt, so the id, department and period it ends up
    // with are copied back; without the id the receipt on screen would still look new.
    auto held = std::make_shared<TPszokCollect>(receipt);
    PszokCollectBFInstance()->StoreBdoPszokCollect(held);
    receipt.Id = held->Id;
    receipt.department = held->department;
    receipt.period = held->period;

    // Each line goes to BDO by itself; one refused keeps its failed state and
    // the others are sent all the same.
    QStringList failures;
    if (!m_saveLocally) {
        for (const TNewKeoElementPtr &line : receipt.new_entries) {
            if (line->Deleted)
                continue;
            // Called after the local write and once the line has its final date. It renews or
            // makes the BDO entry that the choice of service below depends on.
            FillBdoPszokRecord(*line, KeoType);
            TActionResult sent;
            // An exception is turned into a failed result with its text as the message, so that
            // one line's error neither stops the loop nor undoes the receipt already stored.
            try {
                sent = line->bdo_keok_element ? BdoApiKeokBFInstance().SaveAndSendEntry(line)
                                              : BdoApiKeoBFInstance().SaveAndSendEntry(line);
            } catch (const std::exception &error) {
                sent.Success = false;
                sent.Message = QString::fromUtf8(error.what());
            }
            // A reported success is not enough: the line must also have reached the besInBdo
            // status. The text is built now, from the status after sending, and so does not depend
            // on the lines read anew below.
            if (!sent.Success || line->entry_status != besInBdo)
                failures << BdoPszokFailure(*line, sent.Message);
        }
    }
    // Read anew: a line the save inserted is whole only when read again.
    PszokCollectBFInstance()->LoadBdoPszokCollectEntries(receipt);
    // From here on the receipt is stored whether or not BDO took its lines, so printing is allowed
    // in both cases.
    PrintBtn->setEnabled(true);
    if (failures.isEmpty()) {
        SavedMessage = isNew ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
        return;
    }
    // Not a success: the receipt is stored, the lines named were not taken by BDO.
    SavedMessage.clear();
    MainServices().ShowInfo(QStringLiteral("Przyjęcie zapisano w programie, ale BDO nie przyjęło pozycji:<br>") +
                            failures.join(QStringLiteral("<br>")));
}

// ================================================================ line (540)

TBdoPszokCollectElementFrame::TBdoPszokCollectElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Przyjęcie do PSZOK"));
    AddWasteCodeGroup(QStringLiteral("Rodzaj odpadu"), QStringLiteral("Kod odpadu"), nullptr);
    AddCardField(true, [this](TNewKeoElement &line) {
        // The card of a line BDO holds stays.
        if (!line.bdo_synchronized)
            line.keo = ChosenCard();
    });
    FMass = AddNumberField(QStringLiteral("Masa [Mg]"), &TNewKeoElement::received_mass, 4);
    FMass->setObjectName(QStringLiteral("FMass"));
    FMass->setMinimum(0);

    ZseieGB = BeginGroup(QStringLiteral("ZSEiE"));
    FZseieGroupLabel = NewValueLabel(FieldsPanel);
    // The label cannot hold a group, so m_zseie carries the choice: the first function loads it
    // from the line, the second writes it back, and the third finds a change by comparing ids, not
    // objects.
    AddCustomField(
        QStringLiteral("Grupa:"), FZseieGroupLabel, false,
        [this](const TBean &bean) {
            m_zseie = Of(bean).zseie;
            ShowZseie();
        },
        [this](TBean &bean) { Of(bean).zseie = m_zseie; },
        [this](const TBean &bean) { return IdOf(m_zseie) != IdOf(Of(bean).zseie); });
    // The row supplies the search field and the button, so it has to be made before their handlers
    // are attached below.
    QWidget *zseieRow =
        NewLookupChooseRow(FieldsPanel, QStringLiteral("szukaj po grupie sprzętu..."), FSearchZseie, ChooseZseieBtn);
    FieldsLayout->addRow(zseieRow);
    EndGroup();
    FSearchZseie->Chosen = [this](const TBeanPtr &bean) {
        TakeZseie(std::static_pointer_cast<TZseie>(bean));
        FSearchZseie->clear();
    };
    connect(ChooseZseieBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            AssignZseieChoiseStockCode(m_code);
            ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
                ZseieChoiceCallback() = nullptr;
                MainServices().CloseChildFrame();
                TakeZseie(zseie);
            };
            MainServices().OpenChildFrame(fnZseieChoiseFrame);
        });
    });

    // A code without cards would fail the next rule as well; this one stands first to tell the
    // user that there is nothing to choose from.
    AddRule(
        FKeo, [this] { return !m_cards.empty(); }, QStringLiteral("Brak KEO dla podanego kodu odpadu"));
    AddRule(
        FKeo, [this] { return ChosenCard() != nullptr; }, QStringLiteral("Należy wybrać KEO"));
    // The field itself accepts 0, its minimum, so an empty mass is refused here. With four
    // decimals the smallest mass that passes is 0.0001, and the upper limit in the next rule is
    // itself allowed.
    AddRule(
        FMass, [this] { return FMass->value() > 0; }, QStringLiteral("Należy podać masę"));
    AddRule(
        FMass, [this] { return FMass->value() <= kLargestCommunalMass; },
        QStringLiteral("Masa nie może przekraczać 999 999 Mg"));
    resize(520, 420);
}

void TBdoPszokCollectElementFrame::ResetFrame()
{
    TPszokLineFrameOf<TNewKeoElement>::ResetFrame();
    FSearchWastecode->clear();
    FSearchZseie->clear();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // The year is read from the period's name: "2024" gives 2024, while no current period, or a
    // name that is not a number, gives 0.
    const TZseieList catalogue = ZseieCatalogueForYear(period ? period->period_name.text().toInt() : 0);
    FSearchZseie->SetBeans(TBeanList(catalogue.begin(), catalogue.end()));
}

void TBdoPszokCollectElementFrame::ShowBean(const TBeanPtr &bean)
{
    TPszokLineFrameOf<TNewKeoElement>::ShowBean(bean);
    // Read after the base class has taken the bean. A new line has both code and card open, a
    // stored one has its code locked, and one held by BDO has the card locked too; with no line
    // both stay open.
    const TNewKeoElementPtr line = Bean();
    // A stored line keeps its code; a line BDO holds keeps its card.
    WasteCodeGB->setEnabled(!line || line->Id <= 0);
    FKeo->setEnabled(!line || !line->bdo_synchronized);
}

bool TBdoPszokCollectElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // A refused code leaves the frame as it was. After an accepted one m_code must be set first,
    // because ShowZseie and FillCards both read it; a group left from an earlier code is dropped
    // if the new code takes none.
    if (!AcceptPszokWasteCode(code))
        return false;
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    if (!code->zseie)
        m_zseie = nullptr;
    ShowZseie();
    FillCards();
    CheckModified();
    return true;
}

void TBdoPszokCollectElementFrame::TakeZseie(const TZseiePtr &zseie)
{
    // The search field and the chooser both end here, so label, visibility and change check stay
    // in step whichever way the group was picked.
    m_zseie = zseie;
    ShowZseie();
    CheckModified();
}

void TBdoPszokCollectElementFrame::ShowZseie()
{
    DisplayZseieGroupCodes(FZseieGroupLabel, nullptr, m_zseie.get());
    // The equipment group belongs to a waste-electrical code only.
    ZseieGB->setVisible(m_code && m_code->zseie);
}

void TBdoPszokCollectElementFrame::FillCards()
{
    // Read before m_cards is emptied, so that the user's choice can be found again in the new
    // list.
    const TKeoPtr before = ChosenCard();
    const TNewKeoElement *line = CurrentBean ? &Of(*CurrentBean) : nullptr;
    // The card chosen on screen comes before the line's own: with card 7 chosen and card 3 on the
    // line, 7 is kept; with nothing chosen, 3; for a new line without a card, 0.
    const int keptId = before ? before->Id : (line ? IdOf(line->keo) : 0);
    m_cards.clear();
    if (line && line->Id > 0) {
        // A stored line stays on its card.
        if (const TKeoPtr card = BdoPszokLineCard(*line))
            m_cards.push_back(card);
    } else if (m_code) {
        // Codes are compared by id because the card and the frame may hold different objects for
        // the same code. A card without a code does not match.
        const auto ofCode = [this](const TKeoPtr &card) {
            return card->wastecode && card->wastecode->Id == m_code->Id;
        };
        // Kind 1 takes the non-communal cards of the code, kind 2 the communal cards that also
        // belong to the receipt's commune. Any other kind leaves the list empty, and the first
        // card rule then blocks confirming the line.
        if (KeoType == 1) {
            for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
                if (!card->communal && ofCode(card))
                    m_cards.push_back(card);
        } else if (KeoType == 2) {
            for (const TKeoPtr &card : CachedList<TKeo>(clkCommunalKeoCards2))
                if (ofCode(card) && BdoPszokCommuneId(card->commune) == BdoPszokCommuneId(Commune))
                    m_cards.push_back(card);
        }
    }
    // Filled even when no card was found, so that cards of the previous code do not stay on offer.
    FillPszokCardCombo(FKeo, m_cards, keptId, QStringLiteral("Brak KEO o danym kodzie"));
}
