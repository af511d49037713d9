/*
 * Edits an entry placed on a KEO card by filling in the hooks of the shared transfer card form.
 * For showing, the hooks read the entry and its BDO record, and ShowEntry adds the dates, the
 * installation name and the commune. For choosing, CardsOfCode gathers the cards of the current
 * WasteCode, using Transfer.Accepted to decide whether next year's are needed, so both must be set
 * beforehand. For saving, FillEntry sets the card first and then calls FillRecord, which replaces
 * the BDO record with a filled copy. Record, ShowCommune and FillRecord are virtual, so a derived
 * editor can work with another record type.
 */
#include "BdoKpoEvidenceKeoElementUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoKeoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>

// The order of the calls is the order of the rows: the transport date and the local date come
// before the common fields of AddEntryFields, the installation name and the commune after them.
TBdoKpoEvidenceKeoElementFrame::TBdoKpoEvidenceKeoElementFrame(const QString &registerName, const QString &transferName)
    : TBdoKpoEntryFrame<TNewKeoElement>(QStringLiteral("KEO"), QStringLiteral("Data przyjęcia")),
      RegisterName(registerName)
{
    const auto changed = [this] {
        if (!Filling)
            CheckModified();
    };
    FTransportDate = new QDateEdit(FieldsPanel);
    FTransportDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTransportDate->setEnabled(false);
    AddFieldRow(QStringLiteral("Data transportu"), FTransportDate, false);
    auto *dateRow = new QWidget(FieldsPanel);
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    FKeoDate = NewDateEdit(dateRow, [this] { FKeoDateChange(); });
    FWarnImage = new QLabel(dateRow);
    FWarnImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    FWarnImage->setToolTip(QStringLiteral("Wprowadzona data będzie widoczna na %1 tylko w programie.\n"
                                          "Data na %1 w BDO pozostanie bez zmian (data przyjęcia %2).\n"
                                          "Zmiana daty ma wpływ na stan magazynowy, statystyki oraz sprawozdawczość.")
                               .arg(registerName, transferName));
    // Hidden until ShowEntry or FKeoDateChange finds that the local date differs from the
    // acceptance date.
    FWarnImage->hide();
    dateLayout->addWidget(FKeoDate);
    dateLayout->addWidget(FWarnImage);
    dateLayout->addStretch(1);
    AddFieldRow(QStringLiteral("Data lokalna ") + registerName, dateRow, false);
    AddEntryFields();
    FBdoPlantName = NewTextEdit(FieldsPanel, 255, changed);
    AddFieldRow(QStringLiteral("Nazwa instalacji"), FBdoPlantName, false);
    CommuneGB = BeginGroup(QStringLiteral("Gmina"));
    FCommune = new QComboBox(FieldsPanel);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    FieldsLayout->addRow(FCommune);
    EndGroup();
    QObject::connect(FCommune, &QComboBox::activated, this,
                     [this] { RunButtonHandler([this] { FCommuneItemSelectionChanged(); }); });
    resize(560, 640);
}

// ---------------------------------------------------------------- showing

const TBdoRegisterEntry *TBdoKpoEvidenceKeoElementFrame::Record(const TNewKeoElement &entry) const
{
    // A plain pointer into the entry, valid only while the entry keeps this record; FillRecord
    // replaces it.
    return entry.bdo_keo_element.get();
}

void TBdoKpoEvidenceKeoElementFrame::LoadStoredEntry(TNewKeoElement &entry)
{
    // Loads into the record object the entry already has. An entry without a record, or with one
    // that has no id, is left as it is.
    if (entry.bdo_keo_element && entry.bdo_keo_element->Id > 0)
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry.bdo_keo_element);
}

TTransferCardFacts TBdoKpoEvidenceKeoElementFrame::TransferCardOf(const TNewKeoElement &entry) const
{
    const TBdoRegisterEntry *record = Record(entry);
    // A missing record is passed on as a null card, for which FactsOfKpo returns default facts.
    return FactsOfKpo(record ? record->bdo_kpo : nullptr);
}

TBeanPtr TBdoKpoEvidenceKeoElementFrame::CardOf(const TNewKeoElement &entry) const
{
    return entry.keo;
}

TWasteCodePtr TBdoKpoEvidenceKeoElementFrame::StoredWasteCode(const TNewKeoElement &entry) const
{
    // The entry keeps no code of its own here; it is the code of the register card it stands on.
    return entry.keo ? entry.keo->wastecode : nullptr;
}

double TBdoKpoEvidenceKeoElementFrame::RecordMass(const TNewKeoElement &entry) const
{
    const TBdoRegisterEntry *record = Record(entry);
    // Without a record the mass is 0, which ValidateInput refuses until the user enters one.
    return record ? record->mass : 0;
}

QString TBdoKpoEvidenceKeoElementFrame::RecordInfo(const TNewKeoElement &entry) const
{
    // Reads bdo_keo_element directly and not through Record, so overriding Record alone doesn't
    // change where this text comes from.
    return entry.bdo_keo_element ? QString(entry.bdo_keo_element->additional_info) : QString();
}

QString TBdoKpoEvidenceKeoElementFrame::RecordBdoId(const TNewKeoElement &entry) const
{
    const TBdoRegisterEntry *record = Record(entry);
    return record ? record->bdo_id : QString();
}

TZseiePtr TBdoKpoEvidenceKeoElementFrame::EntryZseie(const TNewKeoElement &entry) const
{
    return entry.zseie;
}

void TBdoKpoEvidenceKeoElementFrame::ShowEntry(const TNewKeoElement &entry)
{
    // Type 9 is a collected entry; other types get the caption for forwarded waste and no
    // installation name.
    const bool collected = entry.type == 9;
    CaptionLabel->setText((collected ? QStringLiteral("Przejęte KPO na ") : QStringLiteral("Przekazane KPO na ")) +
                          RegisterName);
    SetFieldVisible(FBdoPlantName, collected);
    // The information box is taller when the installation name row is hidden.
    FAdditionalInfo->setFixedHeight(collected ? 46 : 70);
    SetDateEditValue(FTransportDate, Transfer.Transport);
    SetDateEditValue(FKeoDate, entry.date.date());
    // FDate already holds the acceptance date, since ShowBean sets it before calling ShowEntry.
    FWarnImage->setVisible(DateEditValue(FKeoDate) != DateEditValue(FDate));
    const TBdoRegisterEntry *record = Record(entry);
    SetTextEditText(FBdoPlantName, record ? QString(record->plant) : QString());
    ShowCommune(entry);
}

void TBdoKpoEvidenceKeoElementFrame::ShowCommune(const TNewKeoElement &entry)
{
    SelectCommune(entry.commune);
}

// Lists the commune settings and selects the one for the given commune. With null, or a commune
// that has no setting, the selection is "Brak".
void TBdoKpoEvidenceKeoElementFrame::SelectCommune(const TCommunePtr &commune)
{
    // Reloaded on each showing, so settings changed since the last one appear. Communes is kept as
    // a member because ChosenCommune maps the combo's row back through it.
    ReloadCachedList(clkCommuneInfos);
    Communes = CachedList<TCommuneInfo>(clkCommuneInfos);
    QStringList names;
    int position = -1;
    for (const TCommuneInfoPtr &info : Communes) {
        // The position is the number of names gathered so far: a match on the third setting finds
        // two names and gives 2. A setting without a commune is still listed but can't match.
        if (commune && info->commune && info->commune->Id == commune->Id)
            position = int(names.size());
        names << info->GetDisplayName();
    }
    FillCombo(FCommune, QStringLiteral("Brak"), names);
    // The list position has to be converted because "Brak" takes the combo's first row; index 0 is
    // that row.
    FCommune->setCurrentIndex(position >= 0 ? ComboIndexOfListPosition(FCommune, position) : 0);
}

TCommunePtr TBdoKpoEvidenceKeoElementFrame::ChosenCommune() const
{
    const TCommuneInfoPtr info = ComboBean(FCommune, Communes);
    return info ? info->commune : nullptr;
}

void TBdoKpoEvidenceKeoElementFrame::WasteCodeShown()
{
    // Without a waste code both groups are disabled; otherwise the code's own flags decide.
    ZseieGB->setEnabled(WasteCode && WasteCode->zseie);
    CommuneGB->setEnabled(WasteCode && WasteCode->communal);
}

// ---------------------------------------------------------------- the cards offered

TKeoList TBdoKpoEvidenceKeoElementFrame::CardsOfCode(int cachedKind,
                                                     const std::function<void(const TPeriod &, TKeoList &)> &readNext,
                                                     const std::function<bool(const TKeo &)> &accept) const
{
    // Without a waste code the result is empty, and the form shows its notice instead of cards.
    TKeoList cards;
    if (!WasteCode)
        return cards;
    // One filter for both sources: the card must have a waste code with the chosen id and pass the
    // caller's test. Matches are appended, so the current period's cards come before next year's,
    // an order PreferredCard depends on.
    const auto take = [&](const TKeoList &list) {
        for (const TKeoPtr &card : list)
            if (card->wastecode && card->wastecode->Id == WasteCode->Id && accept(*card))
                cards.push_back(card);
    };
    // The cache is refreshed first, so cards added or changed since the last read are offered
    // correctly.
    ReloadCachedList(cachedKind);
    take(CachedList<TKeo>(cachedKind));
    // An acceptance in the next year goes on that year's cards as well.
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    const TPeriodPtr next = PeriodOfNextYear();
    // The comparison is strict: in period "2024" an acceptance on 3 January 2025 adds the next
    // period's cards, one on 30 December 2024 doesn't. An unset acceptance date is invalid and
    // adds nothing.
    if (next && current && Transfer.Accepted.isValid() &&
        Transfer.Accepted.year() > QString(current->period_name).toInt()) {
        TKeoList nextCards;
        readNext(*next, nextCards);
        take(nextCards);
    }
    return cards;
}

TBeanList TBdoKpoEvidenceKeoElementFrame::OfferedCards()
{
    // The current period's cards come from the cached list and the next period's from the database
    // through this callback. The last argument accepts any card, so the waste code alone decides.
    const TKeoList cards = CardsOfCode(
        clkKeoCards,
        [](const TPeriod &period, TKeoList &list) {
            const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
            DataDao()->GetNonCommunalKeoCards(*department, period, list);
            // The lists hold this period's BDO cards only: a linked card of
            // the next one is shown by its BDO card's number too.
            for (const TKeoPtr &card : list)
                if (card->bdo_keo && QString(card->bdo_keo->number).isEmpty() && !card->bdo_id.isEmpty())
                    if (TBdoKeoPtr mirror = ServiceInstance<TBdoKeoBF>()->FindBdoKeoByBdoId(card->bdo_id, department))
                        card->bdo_keo = mirror;
        },
        [](const TKeo &) { return true; });
    return TBeanList(cards.begin(), cards.end());
}

QString TBdoKpoEvidenceKeoElementFrame::CardText(const TBean &card) const
{
    // The cast is unchecked, here and in CardLinked and PreferredCard: Cards must hold TKeo
    // objects only, as OfferedCards and the entry's own card provide.
    return static_cast<const TKeo &>(card).EffectiveNumber();
}

bool TBdoKpoEvidenceKeoElementFrame::CardLinked(const TBean &card) const
{
    return static_cast<const TKeo &>(card).bdo_synchronized;
}

TBeanPtr TBdoKpoEvidenceKeoElementFrame::PreferredCard(const TBeanPtr &current) const
{
    if (current && IndexOfBeanId(Cards, current->Id) >= 0)
        return current;
    // A single card is selected even if it is an "ex" one, as there is nothing else to choose.
    if (Cards.size() == 1)
        return Cards.front();
    // With two "ex" cards followed by an ordinary one the third is selected. If several cards are
    // offered and they are all "ex", none is, and the user has to pick one before saving.
    for (const TBeanPtr &card : Cards)
        if (!static_cast<const TKeo &>(*card).EffectiveIsEx())
            return card;
    return nullptr;
}

// ---------------------------------------------------------------- changes

void TBdoKpoEvidenceKeoElementFrame::FKeoDateChange()
{
    // The warning is updated during filling too, so it matches the dates shown; only the check for
    // modification waits for a user's change.
    FWarnImage->setVisible(DateEditValue(FKeoDate) != DateEditValue(FDate));
    if (!Filling)
        CheckModified();
}

void TBdoKpoEvidenceKeoElementFrame::FCommuneItemSelectionChanged()
{
    // Needs no test of Filling, because activated isn't emitted when SelectCommune sets the index.
    CheckModified();
}

bool TBdoKpoEvidenceKeoElementFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    // Adds the local date to the common comparison; the date is compared without its time, as the
    // form edits whole days.
    return TBdoKpoEntryFrame<TNewKeoElement>::HasChanges() || (entry && DateEditValue(FKeoDate) != entry->date.date());
}

// ---------------------------------------------------------------- saving

void TBdoKpoEvidenceKeoElementFrame::FillEntry(TNewKeoElement &entry, const TBeanPtr &card)
{
    // A stored entry stays on its card; the combo's choice counts for a new entry only.
    if (entry.Id <= 0)
        entry.keo = std::static_pointer_cast<TKeo>(card);
    // The form has no time of day, so the entry is dated at the start of the chosen day.
    entry.date = DateEditValue(FKeoDate).startOfDay();
    // The mass is written twice from the same field: to the entry here and to its BDO record in
    // FilledRecord.
    entry.SetTypeMass(NumberEditValue(FMass));
    entry.zseie = Zseie;
    // Must follow the assignment of the card, because FillRecord takes the BDO card id from
    // entry.keo.
    FillRecord(entry);
}

// The entry being saved is a copy that still points to the shown entry's record. Copying that
// record keeps the form's values out of the shown entry until SaveBean copies them back, and
// carries over the fields the form doesn't edit.
template <typename R> std::shared_ptr<R> TBdoKpoEvidenceKeoElementFrame::FilledRecord(const std::shared_ptr<R> &stored)
{
    auto record = stored ? std::make_shared<R>(*stored) : std::make_shared<R>();
    record->mass = NumberEditValue(FMass);
    record->additional_info = MemoEditText(FAdditionalInfo);
    record->plant = TextEditText(FBdoPlantName);
    return record;
}
// The template's body is in this source file, so the version for KEOK records is instantiated here
// for use elsewhere; the KEO one comes from the call in FillRecord.
template std::shared_ptr<TBdoKeokElement>
TBdoKpoEvidenceKeoElementFrame::FilledRecord(const std::shared_ptr<TBdoKeokElement> &stored);

void TBdoKpoEvidenceKeoElementFrame::FillRecord(TNewKeoElement &entry)
{
    entry.commune = ChosenCommune();
    entry.bdo_keo_element = FilledRecord(entry.bdo_keo_element);
    // The id of the linked BDO card is preferred, and the card's own bdo_id is used when there is
    // no linked card or its id is empty. Without a register card the copied record keeps the
    // keo_id it had.
    if (entry.keo)
        entry.bdo_keo_element->keo_id = entry.keo->bdo_keo && !entry.keo->bdo_keo->bdo_id.isEmpty()
                                            ? entry.keo->bdo_keo->bdo_id
                                            : entry.keo->bdo_id;
}

void TBdoKpoEvidenceKeoElementFrame::StoreLocally(const TNewKeoElementPtr &entry)
{
    StoreEntryWithCopy(entry);
}

TActionResult TBdoKpoEvidenceKeoElementFrame::Send(const TNewKeoElementPtr &entry)
{
    // The result goes back to SaveBean, which updates the form's entry whether or not the send
    // succeeded and then shows the message.
    return BdoApiKeoBFInstance().SaveAndSendEntry(entry);
}
