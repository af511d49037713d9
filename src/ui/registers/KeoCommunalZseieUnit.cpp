/*
 * Adds the choice of whose data are printed as the handing-over party to the electrical-equipment
 * receipt and transfer editors, and the kind of property to the transfer. Each frame inserts its
 * radio rows in the constructor, then runs the base method first in its fill, store and change
 * checks before handling its own groups. The free functions find the commune setting behind an
 * entry's card, and from it come both the choice proposed for a new entry and the numbering
 * pattern of a receipt.
 */
#include "KeoCommunalZseieUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QPlainTextEdit>

QButtonGroup *InsertRadioRowAboveComment(QPlainTextEdit *comment, const QString &caption, const QStringList &items,
                                         const QString &hint, const std::function<void()> &changed)
{
    QWidget *page = comment->parentWidget();
    auto *form = qobject_cast<QFormLayout *>(page->layout());
    QButtonGroup *group = NewRadioRow(page, items, changed);
    QWidget *row = RadioRowWidget(group);
    row->setToolTip(hint);
    // Starts as the row count, so without a found position the new row would go to the end of the
    // form. Otherwise the row takes the comment's place and pushes the comment down by one.
    int at = form->rowCount();
    QFormLayout::ItemRole role;
    form->getWidgetPosition(comment, &at, &role);
    form->insertRow(at, caption, row);
    return group;
}

TCommuneInfoPtr CommuneInfoOfEntryCard(const TKeoElement &entry)
{
    const TKeo *card = entry.keo.get();
    if (!card)
        return nullptr;
    // The card's own setting wins; the commune lookup is only the fallback.
    return card->commune_info ? card->commune_info : CommuneInfoOfCommune(card->commune.get());
}

int DefaultOwnerDataType(const TKeoElement &entry, const TKpo &kpo)
{
    const TCommuneInfoPtr info = CommuneInfoOfEntryCard(entry);
    const TKeo *card = entry.keo.get();
    // Without a setting, card or period there is nothing to derive a choice from, and 0 selects
    // the first button.
    if (!info || !card || !card->period)
        return 0;
    return info->OwnerDataTypeForKpoType(kpo.kpo_origin, card->communal_keo_type, PeriodYear(*card->period));
}

// ================================================================ receipt (69)

TKeoCommunalReceivedZseieFrame::TKeoCommunalReceivedZseieFrame()
{
    FOwnerDataType = InsertRadioRowAboveComment(
        FComment, QStringLiteral("Dane przekazującego na wydruku"),
        {QStringLiteral("dane kontrah."), QStringLiteral("dane gminy")},
        QStringLiteral("Wybór, czy w pierwszej kolumnie wydruku KPO stoją dane wybranego kontrahenta, czy dane gminy"),
        [this] { Changed(); });
}

void TKeoCommunalReceivedZseieFrame::FillControls()
{
    TKeoElementReceivedZseieFrame::FillControls();
    // The hiding follows the base fill, so it has the last word on this field.
    SetFieldVisible(FReceipt, false);
    // Only an entry with Id 0 takes the proposal. It is written into the card's data before the
    // button is set, so the proposal alone does not count as a change in HasChanges.
    if (Bean()->Id == 0)
        Kpo().owner_data_type = DefaultOwnerDataType(*Bean(), Kpo());
    SetCheckedIndex(FOwnerDataType, Kpo().owner_data_type);
}

void TKeoCommunalReceivedZseieFrame::StoreControls()
{
    TKeoElementReceivedZseieFrame::StoreControls();
    // No checked button gives -1, which is stored as 0, the first choice.
    Kpo().owner_data_type = std::max(0, CheckedIndex(FOwnerDataType));
}

bool TKeoCommunalReceivedZseieFrame::HasChanges()
{
    return TKeoElementReceivedZseieFrame::HasChanges() ||
           (Bean() && Bean()->kpo && CheckedIndex(FOwnerDataType) != Kpo().owner_data_type);
}

TCommuneInfoPtr LoadedCommuneInfoOfEntryCard(const TKeoElement &entry)
{
    TCommuneInfoPtr info = CommuneInfoOfEntryCard(entry);
    // Read anew for each entry: the setting may have changed since the card was opened.
    if (info) {
        // The load fills a copy, so the object held by the card or the cache stays as it was.
        info = std::make_shared<TCommuneInfo>(*info);
        DataDao()->GetCommuneInfo(info);
    }
    return info;
}

QString CommunalReceivedNumberPattern(const TKeoElement *entry)
{
    const TCommuneInfoPtr info = entry ? LoadedCommuneInfoOfEntryCard(*entry) : nullptr;
    // An empty pattern is returned when the commune has no patterns of its own switched on.
    if (!info || !info->custom_kpo_patterns)
        return {};
    const TKeo *card = entry->keo.get();
    // A communal_keo_type of 0 takes the communal pattern; any other value takes the collection
    // point's.
    return card && card->communal_keo_type != 0 ? info->pattern_pszok_received : info->pattern_communal_received;
}

QString TKeoCommunalReceivedZseieFrame::NumberPattern() const
{
    return CommunalReceivedNumberPattern(Bean().get());
}

// ================================================================ transfer (289)

TKeoElementCommunalKpoZseieFrame::TKeoElementCommunalKpoZseieFrame()
{
    // Each insertion lands directly above the comment, so this row, inserted first, ends up above
    // the owner-data row.
    FCommuneKind = InsertRadioRowAboveComment(FComment, QStringLiteral("Pochodzenie z nieruchomości"),
                                              {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
                                              QString(), [this] { Changed(); });
    FOwnerDataType = InsertRadioRowAboveComment(
        FComment, QStringLiteral("Dane przekazującego na wydruku"),
        {QStringLiteral("dane firmy"), QStringLiteral("dane gminy"), QStringLiteral("dane firmy i gminy")},
        QStringLiteral("Wybór, czyje dane stoją na wydruku KPO jako dane przekazującego odpad"), [this] { Changed(); });
}

void TKeoElementCommunalKpoZseieFrame::ClearControls()
{
    TKeoElementKpoZseieFrame::ClearControls();
    SetCheckedIndex(FCommuneKind, -1);
}

void TKeoElementCommunalKpoZseieFrame::FillControls()
{
    TKeoElementKpoZseieFrame::FillControls();
    SetCheckedIndex(FCommuneKind, Bean()->commune_kind);
    if (Bean()->Id == 0)
        Kpo().owner_data_type = DefaultOwnerDataType(*Bean(), Kpo());
    SetCheckedIndex(FOwnerDataType, Kpo().owner_data_type);
}

void TKeoElementCommunalKpoZseieFrame::StoreControls()
{
    TKeoElementKpoZseieFrame::StoreControls();
    // Unlike the owner-data choice, an unanswered kind is stored as -1, the value that shows no
    // button checked.
    Bean()->commune_kind = CheckedIndex(FCommuneKind);
    Kpo().owner_data_type = std::max(0, CheckedIndex(FOwnerDataType));
}

bool TKeoElementCommunalKpoZseieFrame::HasChanges()
{
    if (TKeoElementKpoZseieFrame::HasChanges())
        return true;
    return Bean() && Bean()->kpo &&
           (CheckedIndex(FCommuneKind) != Bean()->commune_kind ||
            CheckedIndex(FOwnerDataType) != Kpo().owner_data_type);
}
