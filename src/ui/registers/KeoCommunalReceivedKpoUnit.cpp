/*
 * Edits communal waste received with a KPO, in two forms chosen by Pszok2017 at construction. The
 * general form asks for the kind of property and the area, while the 2017 form leaves both out and
 * fixes the purpose at 1. Each step calls the base class first or around its own part:
 * FillControls loads the entry into the rows, HasChanges compares them and StoreControls writes
 * them back. The choice of the printed owner data belongs to both forms and is kept on the KPO,
 * not on the entry.
 */
#include "KeoCommunalReceivedKpoUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "KeoCommunalZseieUnit.h"

#include <QButtonGroup>
#include <QPlainTextEdit>

namespace {

const char *const kOwnerDataHint =
    "Podmiot przekazujący odpad w pierwszej kolumnie KPO: wybrany kontrahent albo dane gminy wprowadzone "
    "w zakładce \"Obsługiwane gminy\"";

} // namespace

TKeoCommunalReceivedKpoFrame::TKeoCommunalReceivedKpoFrame() : TKeoCommunalReceivedKpoFrame(false) {}

TKeoCommunalReceivedKpoFrame::TKeoCommunalReceivedKpoFrame(bool pszok2017) : Pszok2017(pszok2017)
{
    // In the 2017 form these two rows are not built, which is why ClearControls tests each group
    // for null and the other methods ask Pszok2017 before using them.
    if (!Pszok2017) {
        FCommuneKind = InsertRadioRowAboveComment(FComment, QStringLiteral("Z nieruchomości"),
                                                  {QStringLiteral("zamieszkałych"), QStringLiteral("niezamieszkałych")},
                                                  QString(), [this] { Changed(); });
        FCommuneType = InsertRadioRowAboveComment(FComment, QStringLiteral("Obszar"),
                                                  {QStringLiteral("miejski"), QStringLiteral("wiejski")}, QString(),
                                                  [this] { Changed(); });
    }
    FOwnerDataType = InsertRadioRowAboveComment(FComment, QStringLiteral("Dane przekazującego na wydruku"),
                                                {QStringLiteral("dane kontrah."), QStringLiteral("dane gminy")},
                                                QString::fromUtf8(kOwnerDataHint), [this] { Changed(); });
}

void TKeoCommunalReceivedKpoFrame::ClearControls()
{
    TKeoElementReceivedBaseFrame::ClearControls();
    for (QButtonGroup *group : {FCommuneKind, FCommuneType, FOwnerDataType})
        if (group)
            SetCheckedIndex(group, -1);
}

void TKeoCommunalReceivedKpoFrame::FillControls()
{
    TKeoElement &entry = *Bean();
    CommuneInfo = LoadedCommuneInfoOfEntryCard(entry);
    // Set on the entry before the base class fills its controls from it, as the purpose row is
    // hidden in this form.
    if (Pszok2017)
        entry.purpose = 1;
    TKeoElementReceivedBaseFrame::FillControls();
    SetFieldVisible(FReceipt, false);
    if (Pszok2017) {
        SetFieldVisible(PurposeRow, false);
        SetFieldVisible(FDest, false);
    } else {
        SetFieldVisible(FDest, Year() < 2015);
        const TWasteCode *code = WasteCode();
        // The area row needs both conditions: code 20 03 01 in a commune of type 2 shows it, the
        // same code in a commune of type 1 does not.
        const bool area =
            code && code->code.text() == QStringLiteral("20 03 01") && CommuneInfo && CommuneInfo->commune_type == 2;
        // A hidden area keeps the entry's own value, stored back unchanged.
        SetFieldVisible(RadioRowWidget(FCommuneType), area);
        SetCheckedIndex(FCommuneType, entry.commune_type);
        SetCheckedIndex(FCommuneKind, entry.commune_kind);
    }
    // A new entry's printed data follow the setting as read now.
    if (entry.Id == 0 && CommuneInfo && entry.keo)
        Kpo().owner_data_type =
            CommuneInfo->OwnerDataTypeForKpoType(Kpo().kpo_origin, entry.keo->communal_keo_type, Year());
    SetCheckedIndex(FOwnerDataType, Kpo().owner_data_type);
}

bool TKeoCommunalReceivedKpoFrame::HasChanges()
{
    if (TKeoElementReceivedBaseFrame::HasChanges())
        return true;
    const TKeoElementPtr entry = Bean();
    if (!entry || !entry->kpo)
        return false;
    if (CheckedIndex(FOwnerDataType) != Kpo().owner_data_type)
        return true;
    return !Pszok2017 &&
           (CheckedIndex(FCommuneKind) != entry->commune_kind || CheckedIndex(FCommuneType) != entry->commune_type);
}

bool TKeoCommunalReceivedKpoFrame::ValidateInput()
{
    if (!TKeoElementReceivedBaseFrame::ValidateInput())
        return false;
    if (!Pszok2017 && !Contrahent)
        return Refuse(QStringLiteral("Należy wybrać kontrahenta"));
    return true;
}

void TKeoCommunalReceivedKpoFrame::StoreControls()
{
    TKeoElementReceivedBaseFrame::StoreControls();
    TKeoElement &entry = *Bean();
    TKpo &kpo = Kpo();
    if (Pszok2017) {
        entry.purpose = 1;
    } else {
        // A row with nothing checked gives a negative index, which is stored as 0.
        entry.commune_type = std::max(0, CheckedIndex(FCommuneType));
        entry.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    }
    // Taken anew from the entry's card at each storing, so the KPO follows the card the entry
    // belongs to now.
    kpo.commune_info = CommuneInfoOfEntryCard(entry);
    kpo.owner_data_type = std::max(0, CheckedIndex(FOwnerDataType));
}

QString TKeoCommunalReceivedKpoFrame::NumberPattern() const
{
    return CommunalReceivedNumberPattern(Bean().get());
}

// ================================================================ panel 344

TKeoCommunalReceivedKpo2017Frame::TKeoCommunalReceivedKpo2017Frame() : TKeoCommunalReceivedKpoFrame(true) {}

bool TKeoCommunalReceivedKpo2017Frame::IsCarNumberVisible() const
{
    // Names TKeoElementWithKpoFrame directly, so an override in a class between it and this one
    // has no say for this panel.
    return TKeoElementWithKpoFrame::IsCarNumberVisible();
}
