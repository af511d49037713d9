/*
 * Lists the opening stocks of the waste codes from a cached list and lets the user add, open and
 * delete them. Adding takes two steps: CustomAdd opens the waste-code chooser and leaves a
 * callback, and NewBalanceForCode, run by that callback, builds the unsaved stock and passes it to
 * the editor. Deleting goes through the warehouse service and then reloads the same cache that
 * FetchBeans reads.
 */
#include "DepartmentInventoryListUnit.h"

#include "BeansCatalogues.h"
#include "CustomDateFromToEditLinkUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "WasteCodeHints.h"

TDepartmentInventoryListFrame::TDepartmentInventoryListFrame()
{
    SetEditorPanel(fnDepartmentInventoryFrame);
    SetCustomAdd(true);
    Delete = [](TWastecodeInventory &stock) {
        WarehouseBF().DeleteOpeningBalance(stock.Id);
        ReloadCachedList(clkWastecodeInventory);
    };
}

void TDepartmentInventoryListFrame::InitColumns()
{
    // The code column must stay at index 1, because BalloonColumns sets bit 1 (1u << 1) to hang
    // the hints on it.
    SetCaption(QStringLiteral("Stany magazynowe"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 29),
                Text(QStringLiteral("Kod odpadu"), 90,
                     [](const TWastecodeInventory &s) { return s.wastecode ? s.wastecode->code.text() : QString(); }),
                Date(QStringLiteral("Stan z dnia"), 110, [](const TWastecodeInventory &s) { return s.date; })
                    .Filter(edCustom, [] { return FilterEditLinks().CustomDateFromTo; }),
                Number(QStringLiteral("Masa [Mg]"), 90, 4, [](const TWastecodeInventory &s) {
                    return s.opening_balance;
                }).Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; })});
}

void TDepartmentInventoryListFrame::FetchBeans()
{
    ReloadCachedList(clkWastecodeInventory);
    Beans = CachedList<TWastecodeInventory>(clkWastecodeInventory);
}

void TDepartmentInventoryListFrame::CustomAdd()
{
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The callback is set only when the chooser really is the top frame, as OnWasteCodeChosen is
    // one slot shared with the other users of the chooser.
    if (!dynamic_cast<TWasteCodeChoiseFrame *>(MainServices().TopFrame()))
        return;
    OnWasteCodeChosen() = [this] { NewBalanceForCode(ChosenWasteCode()); };
}

void TDepartmentInventoryListFrame::NewBalanceForCode(const TWasteCodePtr &wasteCode)
{
    // A code of level 1 is ignored without a message; the callback stays set, so the user can go
    // on to pick a deeper code.
    if (!wasteCode || wasteCode->level < 2)
        return;
    auto stock = std::make_shared<TWastecodeInventory>();
    stock->department = WorkingContext().CurrentDepartment;
    stock->date = QDate::currentDate();
    stock->wastecode = wasteCode;
    stock->element_type = 0;
    SelectedBean = stock;
    OnWasteCodeChosen() = nullptr;
    // The editor takes the chooser's place: its "Zamknij" goes back to the list.
    OpenEditor(stock, true);
}

QStringList TDepartmentInventoryListFrame::GetBalloonTitles(const TBean &bean)
{
    // The cast relies on the list holding TWastecodeInventory beans, as FetchBeans fills it.
    return WasteCodeHintTitles(static_cast<const TWastecodeInventory &>(bean).wastecode);
}

QStringList TDepartmentInventoryListFrame::GetBalloonTexts(const TBean &bean)
{
    return WasteCodeHintTexts(static_cast<const TWastecodeInventory &>(bean).wastecode);
}

void TDepartmentInventoryListFrame::PrepareFilterEditLink(int column, TGridEditLink *link)
{
    // Only a date-range link gets these limits; a link of another type goes to the base class as
    // it came.
    if (auto *dates = dynamic_cast<TDateFromToEditLink *>(link)) {
        dates->MinDate = QDate(2000, 1, 1);
        dates->MaxDate = QDate(2031, 12, 31);
    }
    TBeanListFrameOf<TWastecodeInventory>::PrepareFilterEditLink(column, link);
}

QString TDepartmentInventoryListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć stan na liście");
    case 1:
        // The selection or its code may be missing; the question then shows an empty name.
        return QStringLiteral("Czy na pewno usunąć stan dla kodu: <sel>") +
               (Selected() && Selected()->wastecode ? Selected()->wastecode->code.text() : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Stan został usunięty");
    }
}
