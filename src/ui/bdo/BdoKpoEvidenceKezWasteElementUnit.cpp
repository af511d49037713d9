/*
 * Edits the entry for waste taken from a transfer card and put on a KEZSEiE card, within the flow
 * of TBdoKpoEntryFrame. The overrides feed the base from the entry and its BDO record, with empty
 * or zero values when there is no record. WasteCodeShown refreshes a read-only stock table, which
 * is for information and takes no part in the saved data. On saving, FillEntry writes the form
 * into the entry and a copy of its record, and StoreLocally or Send passes both on.
 */
#include "BdoKpoEvidenceKezWasteElementUnit.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoKezDBUnit.h"
#include "BdoKpoEvidenceKezZseieElementUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KezBFUnit.h"
#include "KezDBUnit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

TBdoKpoEvidenceKezWasteElementFrame::TBdoKpoEvidenceKezWasteElementFrame()
    : TBdoKpoEntryFrame<TNewKezManagedElement>(QStringLiteral("KEZSEiE"), QStringLiteral("Data"))
{
    LockZseieOnSave = true;
    AddEntryFields();
    ContrahentCarNumberGrid = new QTableWidget(0, 6, FieldsPanel);
    ContrahentCarNumberGrid->setObjectName(QStringLiteral("ContrahentCarNumberGrid"));
    ContrahentCarNumberGrid->setHorizontalHeaderLabels({QStringLiteral("Lp."), QStringLiteral("Karta"),
                                                        QStringLiteral("Kod"), QStringLiteral("Grupa"),
                                                        QStringLiteral("Stan Mg"), QStringLiteral("Id")});
    ContrahentCarNumberGrid->setColumnHidden(5, true);
    ContrahentCarNumberGrid->verticalHeader()->hide();
    ContrahentCarNumberGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContrahentCarNumberGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ContrahentCarNumberGrid->setFocusPolicy(Qt::NoFocus);
    ContrahentCarNumberGrid->setColumnWidth(0, 40);
    ContrahentCarNumberGrid->setColumnWidth(1, 150);
    ContrahentCarNumberGrid->horizontalHeader()->setStretchLastSection(false);
    ContrahentCarNumberGrid->setFixedHeight(110);
    FieldsLayout->addRow(ContrahentCarNumberGrid);
    resize(560, 640);
}

void TBdoKpoEvidenceKezWasteElementFrame::ShowBean(const TBeanPtr &bean)
{
    // The previous entry's rows go before the base shows the new one; clearing afterwards would
    // also wipe rows that ShowStock had filled during that call.
    Stock.clear();
    ContrahentCarNumberGrid->setRowCount(0);
    TBdoKpoEntryFrame<TNewKezManagedElement>::ShowBean(bean);
}

void TBdoKpoEvidenceKezWasteElementFrame::LoadStoredEntry(TNewKezManagedElement &entry)
{
    // A record without a positive Id has not been stored, so there is nothing to load for it.
    if (entry.bdo_kez_managed_element && entry.bdo_kez_managed_element->Id > 0)
        ServiceInstance<TBdoKezBF>()->LoadBdoKezManagedElement(*entry.bdo_kez_managed_element);
}

TTransferCardFacts TBdoKpoEvidenceKezWasteElementFrame::TransferCardOf(const TNewKezManagedElement &entry) const
{
    return FactsOfKpo(entry.bdo_kez_managed_element ? entry.bdo_kez_managed_element->bdo_kpo : nullptr);
}

TBeanPtr TBdoKpoEvidenceKezWasteElementFrame::CardOf(const TNewKezManagedElement &entry) const
{
    return entry.kezseie;
}

TWasteCodePtr TBdoKpoEvidenceKezWasteElementFrame::StoredWasteCode(const TNewKezManagedElement &entry) const
{
    return entry.wastecode;
}

double TBdoKpoEvidenceKezWasteElementFrame::RecordMass(const TNewKezManagedElement &entry) const
{
    return entry.bdo_kez_managed_element ? entry.bdo_kez_managed_element->mass : 0;
}

QString TBdoKpoEvidenceKezWasteElementFrame::RecordInfo(const TNewKezManagedElement &entry) const
{
    return entry.bdo_kez_managed_element ? QString(entry.bdo_kez_managed_element->additional_info) : QString();
}

QString TBdoKpoEvidenceKezWasteElementFrame::RecordBdoId(const TNewKezManagedElement &entry) const
{
    return entry.bdo_kez_managed_element ? entry.bdo_kez_managed_element->bdo_id : QString();
}

TZseiePtr TBdoKpoEvidenceKezWasteElementFrame::EntryZseie(const TNewKezManagedElement &entry) const
{
    return entry.zseie;
}

void TBdoKpoEvidenceKezWasteElementFrame::ShowEntry(const TNewKezManagedElement &)
{
    CaptionLabel->setText(QStringLiteral("Przekazane KPO na KEZ(Odpady)"));
}

TBeanList TBdoKpoEvidenceKezWasteElementFrame::OfferedCards()
{
    // A null code means no filter: the card may have another waste code than the entry, which
    // keeps its own in wastecode.
    return KezseieCardsOfCode(nullptr);
}

QString TBdoKpoEvidenceKezWasteElementFrame::CardText(const TBean &card) const
{
    return KezseieCardText(card);
}

bool TBdoKpoEvidenceKezWasteElementFrame::CardLinked(const TBean &card) const
{
    return static_cast<const TKezseie &>(card).bdo_synchronized;
}

TBeanPtr TBdoKpoEvidenceKezWasteElementFrame::PreferredCard(const TBeanPtr &current) const
{
    // A current card is kept only while it is still on offer. With cards 4 and 7 on offer, current
    // 7 gives 7, while current 9 or none gives no card and leaves the pick to the user; with card
    // 4 alone, both cases give 4.
    if (current && IndexOfBeanId(Cards, current->Id) >= 0)
        return current;
    return Cards.size() == 1 ? Cards.front() : nullptr;
}

void TBdoKpoEvidenceKezWasteElementFrame::WasteCodeShown()
{
    ZseieGB->setEnabled(WastecodeGB->isEnabled());
    ShowStock();
}

void TBdoKpoEvidenceKezWasteElementFrame::ShowStock()
{
    Stock.clear();
    const TWorkingContext &context = WorkingContext();
    // Without a code, department or period Stock stays empty and the table gets zero rows, so no
    // figures of an earlier code remain.
    if (WasteCode && context.CurrentDepartment && context.CurrentPeriod)
        Stock = ServiceInstance<TKezBF>()->ListProducedStock(*context.CurrentDepartment, *context.CurrentPeriod,
                                                             Transfer.Accepted, *WasteCode);
    // The rows must exist before setItem is called, since QTableWidget does not take an item for a
    // row outside its range.
    ContrahentCarNumberGrid->setRowCount(int(Stock.size()));
    const auto cell = [this](int row, int column, const QString &text, bool right = false) {
        // The table takes ownership of the item and deletes the one it replaces.
        auto *item = new QTableWidgetItem(text);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ContrahentCarNumberGrid->setItem(row, column, item);
    };
    for (int row = 0; row < int(Stock.size()); ++row) {
        const TKezseieStock &line = *Stock[std::size_t(row)];
        cell(row, 0, QString::number(row + 1));
        cell(row, 1, QString(line.card_number));
        cell(row, 2, line.wastecode ? QString(line.wastecode->code) : QString());
        cell(row, 3, line.zseie ? line.zseie->GroupSymbol() : QString());
        cell(row, 4, FormatGridNumber(line.mass, 4), true);
        cell(row, 5, QString::number(line.Id));
    }
}

bool TBdoKpoEvidenceKezWasteElementFrame::ValidateMore()
{
    return KezZseieChosen(Zseie);
}

void TBdoKpoEvidenceKezWasteElementFrame::FillEntry(TNewKezManagedElement &entry, const TBeanPtr &card)
{
    // The card is set on a new entry only; a stored one stays on the card it was saved with.
    if (entry.Id <= 0)
        entry.kezseie = std::static_pointer_cast<TKezseie>(card);
    const double mass = NumberEditValue(FMass);
    entry.given_mass = mass;
    entry.zseie = Zseie;
    entry.wastecode = WasteCode;
    // The record is copied before it is changed, so other holders of the old pointer do not see
    // half-edited values.
    auto record = entry.bdo_kez_managed_element
                      ? std::make_shared<TBdoKezManagedElement>(*entry.bdo_kez_managed_element)
                      : std::make_shared<TBdoKezManagedElement>();
    record->mass = mass;
    record->additional_info = MemoEditText(FAdditionalInfo);
    record->wastecode = WasteCode;
    // Read from entry.kezseie, so the card has to be assigned first; without a card or a group the
    // id is an empty string.
    record->kez_zseie_group_id = entry.kezseie && Zseie ? entry.kezseie->BdoGroupId(*Zseie) : QString();
    entry.bdo_kez_managed_element = record;
}

void TBdoKpoEvidenceKezWasteElementFrame::StoreLocally(const TNewKezManagedElementPtr &entry)
{
    RunInWriteTransaction([&] {
        // Both writes share one transaction, so the record and the entry that points to it are not
        // stored one without the other.
        TBdoKezDB().StoreBdoKezManagedElement(entry->bdo_kez_managed_element);
        TKezDB().StoreManagedEntry(entry);
    });
}

TActionResult TBdoKpoEvidenceKezWasteElementFrame::Send(const TNewKezManagedElementPtr &entry)
{
    return BdoApiKezBFInstance().SaveAndSendWasteEntry(entry);
}
