/*
 * Lists, edits and deletes scrap receipts while keeping their items in step with BDO. The list
 * removes a document's synchronized items from BDO before it deletes the document here. The
 * document form edits items in memory, and StoreDocument then takes removed items out of BDO,
 * writes the document, sends the remaining items and reads everything back. Two members link these
 * steps: m_saveLocally tells StoreDocument whether to send, and m_removalsPending carries the ids
 * of items BDO kept to ShowBean, so that a reload doesn't bring them back. The item form works in
 * kg, a thousand times the stored mass, and derives value and unit price from each other.
 */
#include "ScrapUnit.h"

#include "AlertBAUnit.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoEntryState.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "CommunalFields.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DocumentNumberUnit.h"
#include "FpomBFUnit.h"
#include "FpomUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "ProgramUtils.h"
#include "ScrapBFUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Polish notation with two decimals, so 12.5 becomes "12,50". Masses in kg go through it as well
// as amounts of money.
QString ScrapMoneyText(double value)
{
    return QLocale(QLocale::Polish).toString(value, 'f', 2);
}

// An item without a code gives empty text, so grid cells, the delete question and failure messages
// can be built from it without a check of their own.
QString ScrapCodeText(const TNewKeoElement &item)
{
    return item.WasteCode ? item.WasteCode->GetDisplayName() : QString();
}

// The item form writes 2 for scrap and 3 for other material. The answer fills a grid column and
// decides in StoreDocument whether a new document is numbered.
bool IsScrapItem(const TNewKeoElement &item)
{
    return item.collected_exempt_type == 2;
}

// The item's card as the cache holds it (a stored item holds its card's id alone).
TKeoPtr ScrapItemCard(const TNewKeoElement &item)
{
    // Without a card the result is null, which FillScrapBdoRecord turns into an empty keo_id.
    if (!item.keo)
        return nullptr;
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (card->Id == item.keo->Id)
            return card;
    // A card absent from the cache falls back to the item's own object, which still gives its Id
    // but perhaps no bdo_id.
    return item.keo;
}

// The item's own copy of its BDO entry: an item edited and cancelled, or a
// save that failed, leaves the document's items as they were.
TBeanPtr CloneScrapItem(const TBean &bean)
{
    // The copy constructor copies shared pointers, so both items would still point to one BDO
    // entry; the lines below give the copy its own. The card stays shared.
    auto item = std::make_shared<TNewKeoElement>(static_cast<const TNewKeoElement &>(bean));
    if (item->bdo_keo_element)
        item->bdo_keo_element = std::make_shared<TBdoKeoElement>(*item->bdo_keo_element);
    return item;
}

// The item's BDO entry brought up to date, or made: received from a holder
// exempt from records.
void FillScrapBdoRecord(TNewKeoElement &item)
{
    // The cached card is needed for its bdo_id, which the card held by a stored item may lack.
    const TKeoPtr card = ScrapItemCard(item);
    if (!item.bdo_keo_element) {
        auto copy = std::make_shared<TBdoKeoElement>();
        copy->element_type = 3;
        copy->collected_type = 3;
        copy->processing_type = -1; // no process (0 would read as recovery)
        item.bdo_keo_element = copy;
    } else {
        item.bdo_keo_element->additional_info = item.comment.text();
    }
    // Rewritten before each send, so the entry follows later edits of the item. The mass goes over
    // in the item's own unit, not in kg, and the date must already have been set from the
    // document.
    item.bdo_keo_element->keo_id = card ? card->bdo_id : QString();
    item.bdo_keo_element->mass = item.received_mass;
    item.bdo_keo_element->date = item.date.date();
}

// One item BDO did not take (or did not remove), for the message after the action.
QString ScrapItemFailure(const TNewKeoElement &item, const QString &reason)
{
    // The status caption is read from the item as it is now, so call this after the BDO action. A
    // received_mass of 0.25 is written as "250,00 kg". The text carries tags because the callers
    // join several with line breaks into one message.
    QString text = QStringLiteral("<sel>") + ScrapCodeText(item) + QStringLiteral("</sel> (") +
                   ScrapMoneyText(item.received_mass * 1000) + QStringLiteral(" kg): ") +
                   EntryStatusCodeCaption(item.entry_status);
    // Without a reason the message ends at the status caption.
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

// Turns an exception into an unsuccessful result, so one failing item doesn't stop the sending of
// the others, nor make a document already written look unsaved.
TActionResult SendScrapItem(const TNewKeoElementPtr &item)
{
    try {
        return BdoApiKeoBFInstance().SaveAndSendEntry(item);
    } catch (const std::exception &error) {
        // Success is not set here: the callers count on a fresh TActionResult reading as
        // unsuccessful.
        TActionResult failed;
        failed.Message = QString::fromUtf8(error.what());
        return failed;
    }
}

} // namespace

// ================================================================ list (65)

TScrapListFrame::TScrapListFrame()
{
    SetEditorPanel(fnScrapFrame);
}

void TScrapListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Skup surowców od ludności"));
    using F = TScrap;
    // Name and PESEL are reached through the contrahent, so a document without one shows empty
    // cells instead of failing.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 40),
                Date(
                    QStringLiteral("Data"), 75, [](const F &f) { return f.date.date(); }, true)
                    .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
                Text(QStringLiteral("Nr formularza"), 100, [](const F &f) { return f.number.text(); }),
                Text(QStringLiteral("Imię i nazwisko"), 149,
                     [](const F &f) { return f.contrahent ? f.contrahent->short_name.text() : QString(); }),
                Text(QStringLiteral("PESEL"), 95,
                     [](const F &f) { return f.contrahent ? f.contrahent->pesel.text() : QString(); })});
}

// The rows need not bring their items along: deletion and the document form each call LoadScrap
// before they use them.
void TScrapListFrame::FetchBeans()
{
    const TScrapList scraps = ScrapBFInstance()->ListScraps();
    Beans.assign(scraps.begin(), scraps.end());
}

// Leaves a fresh document in SelectedBean in place of the selected one. Its Id isn't set, which is
// how StoreDocument later knows it as new.
void TScrapListFrame::BeforeAdd()
{
    auto scrap = std::make_shared<TScrap>();
    scrap->date = NewFpomDate();
    SelectedBean = scrap;
}

// Runs in a fixed order: selection, question, removal from BDO, deletion here, refresh. The
// deletion here comes last because a document already gone could no longer tell which of its items
// BDO still holds.
void TScrapListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    // The base handler runs first; if it leaves no selected document, the action ends without a
    // question.
    if (!SelectedBean)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // The items BDO holds are removed there first: the register here and in
    // BDO must not part. One BDO kept stops the deletion, named.
    TScrap scrap;
    // A scratch document with just the id is loaded, so the synchronized flags come from the store
    // and the list's own bean stays untouched.
    scrap.Id = SelectedBean->Id;
    ScrapBFInstance()->LoadScrap(scrap);
    QStringList failures;
    // A failure doesn't end the loop, so the message can name each item BDO kept. Items already
    // removed in this pass stay removed in BDO even though the document is then kept.
    for (const TNewKeoElementPtr &item : scrap.elements) {
        if (!item->bdo_synchronized)
            continue;
        TActionResult removed;
        try {
            removed = BdoApiKeoBFInstance().RemoveEntry(item);
        } catch (const std::exception &error) {
            // An exception counts as one more refusal, with its text as the reason.
            removed.Message = QString::fromUtf8(error.what());
        }
        if (!removed.Success)
            failures << ScrapItemFailure(*item, removed.Message);
    }
    if (!failures.isEmpty()) {
        MainServices().ShowInfo(QStringLiteral("Nie usunięto formularza: BDO nie usunęło pozycji:<br>") +
                                failures.join(QStringLiteral("<br>")));
        return;
    }
    FpomBFInstance()->DeleteFpom(SelectedBean->Id);
    // The message is built before AfterDelete, while SelectedBean still supplies the number.
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
    AlertBA().RefreshCollectingWithoutPermit();
}

// Indexes 0 to 2 share the texts of the FPOM lists, completed with the selected document's number;
// others go to the base class. Without a selection the number is empty.
QString TScrapListFrame::GetListMessage(int index)
{
    if (index < 0 || index > 2)
        return TBeanListFrameOf<TScrap>::GetListMessage(index);
    return FpomListMessage(index, SelectedBean ? static_cast<const TScrap &>(*SelectedBean).number.text() : QString());
}

// ================================================================ document (66)

TScrapFrame::TScrapFrame()
{
    SetDirectSave(true);
    // The form stays on screen after a save, so StoreDocument itself reloads the document and
    // updates the placeholder and print button.
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Skup surowców od ludności"));

    BeginGroup(QStringLiteral("Formularz przyjęcia metali"));
    FNumber = AddTextField(QStringLiteral("Numer"), &TScrap::number);
    // The same document kind is used in StoreDocument to propose a number, so typed and generated
    // numbers belong to one numbering.
    CheckTypedNumber(FNumber, dkFpomFrom2014);
    FSource = AddTextField(QStringLiteral("Źródło pochodzenia odpadów"), &TScrap::source);
    FComment = AddMemoField(QStringLiteral("Komentarz"), &TScrap::comment);
    AsWidget(FComment)->setMaximumHeight(60);
    EndGroup();
    AddDateAndContrahent();

    // The grid works on the elements of the document in memory. The mass column multiplies by
    // 1000, so a stored 0.015 shows as 15.00 kg, while the value is shown as stored.
    WasteGrid = AddElementGrid<TNewKeoElement>(
        QStringLiteral("Lista przyjętych odpadów"), &TScrap::elements,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TNewKeoElement>(QStringLiteral("Kod odpadu"), 135, ScrapCodeText),
         TextColumn<TNewKeoElement>(QStringLiteral("Złom"), 50,
                                    [](const TNewKeoElement &item) {
                                        return IsScrapItem(item) ? QStringLiteral("Tak") : QStringLiteral("Nie");
                                    }),
         NumberColumn<TNewKeoElement>(QStringLiteral("Masa [kg]"), 90, 2,
                                      [](const TNewKeoElement &item) { return item.received_mass * 1000; }),
         NumberColumn<TNewKeoElement>(QStringLiteral("Wartość [zł]"), 90, 2,
                                      [](const TNewKeoElement &item) { return item.waste_value; })},
        nullptr, fnScrapElementFrame);
    WasteGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    WasteGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć kod na liście");
    WasteGrid->DeleteQuestion = [](const TBean &bean) {
        return QStringLiteral("Czy na pewno usunąć kod <sel>") +
               ScrapCodeText(static_cast<const TNewKeoElement &>(bean)) + QStringLiteral("</sel>?");
    };
    WasteGrid->Clone = CloneScrapItem;
    // A new item starts as scrap, waiting to be sent, dated from the form's current date at
    // midnight. That date is provisional: StoreDocument replaces it with the document's, so a
    // later change of the form's date reaches the item too.
    WasteGrid->NewElement = [this] {
        auto item = std::make_shared<TNewKeoElement>();
        item->type = 2;
        item->collected_exempt_type = 2;
        item->entry_status = besToSend;
        item->date = QDateTime(DateEditValue(FDate), QTime(0, 0));
        return item;
    };
    // The handler the grid already had is kept and called after the sums are refreshed; plain
    // replacement would cut off whatever it does on a change.
    const auto changed = WasteGrid->OnChanged;
    WasteGrid->OnChanged = [this, changed] {
        ShowSums();
        if (changed)
            changed();
    };
    FSumL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FSumL, false);

    // The id is read when the button asks for it, not when the form is built, so the button
    // follows the document shown; 0 stands for none.
    PrintBtn = NewFpomPrintButton(
        this, [this] { return Bean() ? Bean()->Id : 0; }, true);
    AddBottomButton(PrintBtn);
    FollowSavedState(PrintBtn);

    // The button saves in BDO; its drop-down saves locally.
    QObject::disconnect(SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    // With the earlier connection gone, a click starts one save and not two. SaveInBdoClick still
    // goes through the base SaveBeanBtnClick once it has set the mode.
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveInBdoClick(); }); });
    QMenu *saveMenu = AddButtonDropDown(SaveBeanBtn);
    SaveLocalBtn = saveMenu->addAction(QStringLiteral("Zapisz lokalnie"));
    connect(SaveLocalBtn, &QAction::triggered, this, [this] { RunButtonHandler([this] { SaveLocalClick(); }); });

    // Reads the grid rather than the stored total, so items added or changed since the last save
    // count in the check. The rule concerns the sum; the item form has its own check for a single
    // mass.
    const auto liveMass = [this] {
        double mass = 0;
        for (const TBeanPtr &bean : WasteGrid->ShownElements())
            mass += static_cast<const TNewKeoElement &>(*bean).received_mass;
        return mass;
    };
    AddRule(
        FSumL, [liveMass] { return liveMass() > 0; }, QStringLiteral("Masa musi być większa niż 0"));
    AddRule(
        Contrahent, [this] { return Contrahent->Chosen != nullptr; }, QStringLiteral("Należy wybrać kontrahenta"));
    Store = [this](TScrap &scrap) { StoreDocument(scrap); };
    resize(720, 640);
}

// The caches are reloaded before FillSearch so that the search offers current contrahents. The
// card cache matters later, when ScrapItemCard looks up a card's bdo_id.
void TScrapFrame::ResetFrame()
{
    TBeanEditFrameOf<TScrap>::ResetFrame();
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkKeoCards);
    Contrahent->FillSearch();
    UpdateButtonCaptions();
}

// The base class sets its captions first; in the other order it could overwrite this one. The
// width follows the text and leaves 40 pixels over.
void TScrapFrame::UpdateButtonCaptions()
{
    TBeanEditFrameOf<TScrap>::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
    // Room for the caption beside the drop-down arrow.
    SaveBeanBtn->setMinimumWidth(SaveBeanBtn->fontMetrics().horizontalAdvance(SaveBeanBtn->text()) + 40);
}

void TScrapFrame::ShowBean(const TBeanPtr &bean)
{
    const auto scrap = std::static_pointer_cast<TScrap>(bean);
    // A stored document is read whole: an item stored again must hold every
    // column it had.
    if (scrap && scrap->Id > 0) {
        // Loads into the very object being shown, which discards any removal marks on its items;
        // the loop below puts them back.
        ScrapBFInstance()->LoadScrap(*scrap);
        for (const TNewKeoElementPtr &item : scrap->elements)
            if (m_removalsPending.count(item->Id))
                item->Deleted = true;
    } else {
        // A new document, or none, has no removal left to retry, so ids from a document shown
        // earlier are dropped.
        m_removalsPending.clear();
    }
    TBeanEditFrameOf<TScrap>::ShowBean(bean);
    const bool stored = scrap && scrap->Id > 0;
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    PrintBtn->setEnabled(stored);
    // Comes after the base call because the sums are taken from the grid, which must hold this
    // document's items by then.
    ShowSums();
}

// Adds up what the grid shows, not the totals stored in the document. Masses of 0.1 and 0.025 with
// values of 50 and 12.5 give "125,00 kg   62,50 zł".
void TScrapFrame::ShowSums()
{
    double mass = 0, value = 0;
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &item = static_cast<const TNewKeoElement &>(*bean);
        mass += item.received_mass;
        value += item.waste_value;
    }
    FSumL->setText(ScrapMoneyText(mass * 1000) + QStringLiteral(" kg   ") + ScrapMoneyText(value) +
                   QStringLiteral(" zł"));
}

void TScrapFrame::SaveInBdoClick()
{
    // Must be reset before the save, because an earlier local save may have left it true and
    // StoreDocument would then skip the sending.
    m_saveLocally = false;
    SaveBeanBtnClick();
}

// The helper gets the shown items, the mode flag and the save to run, so it can refuse before
// StoreDocument is reached.
void TScrapFrame::SaveLocalClick()
{
    SaveBdoLinesLocally(WasteGrid->ShownElements(), m_saveLocally, [this] { SaveBeanBtnClick(); });
}

// Stops at the first item without a card and identifies it by its date. Such an item would reach
// BDO with an empty card id, and the check holds for local saves as well.
bool TScrapFrame::ConfirmSave()
{
    for (const TBeanPtr &bean : WasteGrid->ShownElements()) {
        const auto &item = static_cast<const TNewKeoElement &>(*bean);
        if (!item.keo) {
            MainServices().ShowInfo(QStringLiteral("Należy wybrać KEO dla pozycji z dnia <sel>") +
                                    QLocale().toString(item.date.date(), QLocale::ShortFormat) +
                                    QStringLiteral("</sel>"));
            return false;
        }
    }
    return true;
}

// Numbers and totals the document, settles removals with BDO, writes, sends, reloads and reports.
// Sending follows the write, so a refusal by BDO cannot cost the user the document; an exception
// from the write ends the method before anything is sent.
void TScrapFrame::StoreDocument(TScrap &scrap)
{
    const TWorkingContext &context = WorkingContext();
    // Taken now because the write gives the document an Id, and the closing message still has to
    // tell a new document from a changed one.
    const bool isNew = scrap.Id == 0;
    // Trimming comes before the test for an empty number, so a number of blanks counts as not
    // given.
    scrap.number = scrap.number.text().trimmed();
    scrap.source = scrap.source.text().trimmed();
    if (isNew) {
        // Set at the first save alone: a stored document keeps its department and period even when
        // it is edited from another context.
        scrap.department = context.CurrentDepartment;
        scrap.period = context.CurrentPeriod;
        // Only a document's first save numbers it, and only for a scrap item.
        bool hasScrap = false;
        // Deleted items don't count. A document with one live item of type 3 and one deleted item
        // of type 2 leaves hasScrap false, and its number stays empty.
        for (const TNewKeoElementPtr &item : scrap.elements)
            hasScrap = hasScrap || (!item->Deleted && IsScrapItem(*item));
        if (scrap.number.text().isEmpty() && hasScrap) {
            // The proposal stands unless CommitDocumentNumber returns another number, which then
            // replaces it. A typed number bypasses both calls.
            scrap.number = ProposeDocumentNumber(dkFpomFrom2014, nullptr, scrap.contrahent, {}, scrap.date.date());
            const QString fresh = CommitDocumentNumber(true);
            if (!fresh.isEmpty())
                scrap.number = fresh;
        }
    }
    double mass = 0, value = 0;
    // Totals leave out deleted items and stay in the items' own mass unit; the factor of 1000
    // belongs to the display.
    for (const TNewKeoElementPtr &item : scrap.elements)
        if (!item->Deleted) {
            mass += item->received_mass;
            value += item->waste_value;
        }
    scrap.mass = mass;
    scrap.waste_value = value;

    // Removed items BDO holds leave BDO first; one BDO kept stays in the
    // register (state BU), removed in the editor, and is tried again at the
    // next save. The others are deleted with the document's write.
    QStringList removalFailures;
    // Holds what StoreScrap is to write: live items, and deleted ones not synchronized with BDO,
    // which go along with their mark. Deleted items that BDO holds are settled in the loop and
    // left out.
    TNewKeoElementList kept;
    // Rebuilt from this attempt's results, so an item BDO now lets go is no longer marked after
    // the reload.
    m_removalsPending.clear();
    for (const TNewKeoElementPtr &item : scrap.elements) {
        if (item->Deleted && item->Id > 0 && item->bdo_synchronized) {
            // Removed from the editor only: the removal stores the entry it
            // could not take out of BDO, which must stay in the register.
            auto entry = std::make_shared<TNewKeoElement>(*item);
            entry->Deleted = false;
            TActionResult removed;
            try {
                removed = BdoApiKeoBFInstance().RemoveEntry(entry);
            } catch (const std::exception &error) {
                removed.Message = QString::fromUtf8(error.what());
            }
            if (!removed.Success) {
                removalFailures << ScrapItemFailure(*entry, removed.Message);
                m_removalsPending.insert(item->Id);
            }
            // Skipped whether or not the removal succeeded: passed on with its deleted mark, an
            // item BDO kept would be deleted from the register by the write.
            continue;
        }
        kept.push_back(item);
    }
    for (const TNewKeoElementPtr &item : kept) {
        // Items follow the document's date. This has to precede FillScrapBdoRecord, which copies
        // the item's date into the BDO entry.
        item->date = scrap.date;
        // Kept to be sent later: in the same write as the document.
        if (m_saveLocally && !item->Deleted)
            item->entry_status = besToSend;
    }
    // The shortened item list goes into a copy, so if the write throws, the editor still has its
    // full list with the removed items.
    auto held = std::make_shared<TScrap>(scrap);
    held->elements = kept;
    ScrapBFInstance()->StoreScrap(held);
    // Without the Id the reload below would have nothing to look for, and the next save would take
    // the document for a new one.
    scrap.Id = held->Id;

    QStringList sendFailures;
    if (!m_saveLocally) {
        for (const TNewKeoElementPtr &item : kept) {
            if (item->Deleted)
                continue;
            FillScrapBdoRecord(*item);
            const TActionResult sent = SendScrapItem(item);
            // A successful call isn't enough: an item whose status is other than besInBdo is
            // reported too.
            if (!sent.Success || item->entry_status != besInBdo)
                sendFailures << ScrapItemFailure(*item, sent.Message);
        }
    }
    // Read anew: an item the save inserted is whole only when read again.
    ScrapBFInstance()->LoadScrap(scrap);
    // The reload brings back items BDO kept as ordinary ones; marking them again hides them from
    // the totals and lets the next save retry the removal.
    for (const TNewKeoElementPtr &item : scrap.elements)
        if (m_removalsPending.count(item->Id))
            item->Deleted = true;
    AlertBA().RefreshCollectingWithoutPermit();
    // Brings the form to the state ShowBean gives a stored document, without showing it again.
    FNumber->setPlaceholderText(QString());
    PrintBtn->setEnabled(true);
    if (sendFailures.isEmpty() && removalFailures.isEmpty()) {
        SavedMessage = isNew ? QStringLiteral("Pozycja została zapisana") : QStringLiteral("Zmiany zostały zapisane");
        return;
    }
    // Not a success: the document is stored, the items named are not as BDO should hold them.
    SavedMessage.clear();
    // One sentence is built from up to two lists. With both, the second begins on a new line with
    // "i"; with removals alone it follows "ale" directly.
    QString text = QStringLiteral("Formularz zapisano w programie, ale");
    if (!sendFailures.isEmpty())
        text += QStringLiteral(" BDO nie przyjęło pozycji:<br>") + sendFailures.join(QStringLiteral("<br>"));
    if (!removalFailures.isEmpty())
        text += (sendFailures.isEmpty() ? QStringLiteral(" ") : QStringLiteral("<br>i ")) +
                QStringLiteral("BDO nie usunęło pozycji:<br>") + removalFailures.join(QStringLiteral("<br>"));
    MainServices().ShowInfo(text);
}

// ================================================================ item (235)

TScrapElementFrame::TScrapElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Przyjęty odpad"));
    AddWasteCodeGroup(QStringLiteral("Rodzaj odpadu"), QStringLiteral("Kod odpadu"), nullptr);
    AddCardField(true, [this](TNewKeoElement &item) {
        // The card is chosen once, before the item joins the document.
        if (!EditExisting)
            item.keo = ChosenCard();
    });
    FWasteOrigin =
        AddTextField(QStringLiteral("Rodzaj produktu, z którego\npowstały odpady"), &TNewKeoElement::waste_origin);

    // A typed mass keeps the unit price and recomputes the value.
    FReceivedMass = NewNumberEdit(FieldsPanel, 1, [this] { Recompute(false); });
    FReceivedMass->setMinimum(0);
    // Shown in kg and stored as a thousandth: 12.3 kg is kept as 0.0123. The comparison allows
    // 0.00001 because dividing and multiplying by 1000 may not give back exactly the same double,
    // and an untouched item would then look changed.
    AddCustomField(
        QStringLiteral("Masa [kg]"), FReceivedMass, true,
        [this](const TBean &bean) { SetNumberEditValue(FReceivedMass, Of(bean).received_mass * 1000); },
        [this](TBean &bean) { Of(bean).received_mass = NumberEditValue(FReceivedMass) / 1000; },
        [this](const TBean &bean) {
            return std::abs(NumberEditValue(FReceivedMass) - Of(bean).received_mass * 1000) > 0.00001;
        });
    // The one field that works the other way: a typed value sets the unit price.
    FWasteValue = NewNumberEdit(FieldsPanel, 2, [this] { Recompute(true); });
    FWasteValue->setMinimum(0);
    AddCustomField(
        QStringLiteral("Wartość odpadów [zł]"), FWasteValue, false,
        [this](const TBean &bean) {
            SetNumberEditValue(FWasteValue, Of(bean).waste_value);
            // The price has no field in the item, so loading derives it from the value and the
            // mass in kg, the unit the form computes in.
            SetNumberEditValue(FUnitPrice, FpomItemUnitPrice(Of(bean).waste_value, Of(bean).received_mass * 1000));
        },
        [this](TBean &bean) { Of(bean).waste_value = NumberEditValue(FWasteValue); },
        [this](const TBean &bean) { return std::abs(NumberEditValue(FWasteValue) - Of(bean).waste_value) > 0.001; });
    FUnitPrice = NewNumberEdit(FieldsPanel, 2, [this] { Recompute(false); });
    FUnitPrice->setMinimum(0);
    // Added as a plain row without load, store and compare functions, so the price itself neither
    // reaches the item nor marks it as changed.
    AddFieldRow(QStringLiteral("Koszt zł/kg"), FUnitPrice, false);
    FMaterial =
        NewRadioGroup(FieldsPanel, {QStringLiteral("Złom, metal kolorowy itp."), QStringLiteral("Inny surowiec")},
                      [this] { Changed(); });
    // Button 0 stands for type 2 and button 1 for the rest. An item with type 0, for example,
    // shows as button 1 and is stored as 3; the comparison uses the same mapping, so just opening
    // it doesn't count as a change.
    AddCustomField(
        QStringLiteral("Rodzaj surowca"), RadioGroupBox(FMaterial), false,
        [this](const TBean &bean) { SetRadioGroupValue(FMaterial, Of(bean).collected_exempt_type == 2 ? 0 : 1); },
        [this](TBean &bean) { Of(bean).collected_exempt_type = RadioGroupValue(FMaterial) == 1 ? 3 : 2; },
        [this](const TBean &bean) {
            return RadioGroupValue(FMaterial) != (Of(bean).collected_exempt_type == 2 ? 0 : 1);
        });

    // Two rules tell apart a code that has no card at all and a card not yet chosen.
    AddRule(
        FKeo, [this] { return !m_cards.empty(); }, QStringLiteral("Brak KEO dla podanego kodu odpadu"));
    AddRule(
        FKeo, [this] { return ChosenCard() != nullptr; }, QStringLiteral("Należy wybrać KEO"));
    AddRule(
        FReceivedMass, [this] { return NumberEditValue(FReceivedMass) > 0; },
        QStringLiteral("Masa odpadu musi być większa niż 0"));
    resize(560, 520);
}

// FillCards and ScrapItemCard both read this cache, so it is renewed before an item is edited.
void TScrapElementFrame::ResetFrame()
{
    TPszokLineFrameOf<TNewKeoElement>::ResetFrame();
    FSearchWastecode->clear();
    ReloadCachedList(clkKeoCards);
}

void TScrapElementFrame::ShowBean(const TBeanPtr &bean)
{
    TPszokLineFrameOf<TNewKeoElement>::ShowBean(bean);
    const TNewKeoElementPtr item = Bean();
    // Code and card are chosen once, before the item joins the document.
    const bool fresh = !item || !EditExisting;
    WasteCodeGB->setEnabled(fresh);
    FKeo->setEnabled(fresh);
}

// Returns false for null and for levels 0 and 1, leaving the previous code and cards in place. For
// an accepted code, m_code must be set before FillCards, which selects cards by it.
bool TScrapElementFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // A chapter or group is no code.
    if (!code || code->level < 2)
        return false;
    m_code = code;
    ShowBeanInLabel(FWastecodeL, code.get());
    FillCards();
    Changed();
    return true;
}

void TScrapElementFrame::FillCards()
{
    // The choice is noted before the list is cleared, so it can survive the refill. Without one,
    // the item's own card is preferred, and 0 means no preference.
    const TKeoPtr before = ChosenCard();
    const TNewKeoElement *item = CurrentBean ? &Of(*CurrentBean) : nullptr;
    const int keptId = before ? before->Id : (item ? IdOf(item->keo) : 0);
    m_cards.clear();
    if (item && EditExisting) {
        // An accepted item stays on its card.
        if (const TKeoPtr card = ScrapItemCard(*item))
            m_cards.push_back(card);
    } else if (m_code) {
        // Codes are compared by Id, since the card and the chosen code may hold separate objects
        // for the same code. Cards without a code are passed over.
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode && card->wastecode->Id == m_code->Id)
                m_cards.push_back(card);
    }
    // With neither a code nor an existing item the list is empty here, and the rule on missing
    // cards keeps the item from being accepted.
    FillPszokCardCombo(FKeo, m_cards, keptId, QStringLiteral("Brak KEO o danym kodzie"));
}

// Keeps value, mass and unit price consistent: true derives the price from the value, false the
// value from the price. While the form is being filled nothing is derived, so loaded figures
// aren't replaced by rounded ones.
void TScrapElementFrame::Recompute(bool priceFromValue)
{
    const double mass = NumberEditValue(FReceivedMass);
    // The value sets no price for a mass of 0.
    if (!m_computing && !m_filling && (!priceFromValue || mass > 0)) {
        // Setting the other field can fire its change handler and lead back here. Without this
        // flag a typed value would set the price and the rounded price would then overwrite the
        // value.
        m_computing = true;
        if (priceFromValue)
            SetNumberEditValue(FUnitPrice, FpomItemUnitPrice(NumberEditValue(FWasteValue), mass));
        else
            SetNumberEditValue(FWasteValue, FpomItemValue(mass, NumberEditValue(FUnitPrice)));
        m_computing = false;
    }
    Changed();
}
