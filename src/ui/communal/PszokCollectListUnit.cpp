/*
 * Lists the PSZOK receipts in one grid frame for both receipt kinds. The flag given at
 * construction picks the editor panel, the query, the class of a new receipt and the delete path,
 * so each of these branches has to stay in step with the others. Fetching refreshes the cached
 * lists before the receipts are read, and the columns work on the base receipt type whichever kind
 * was fetched.
 */
#include "PszokCollectListUnit.h"

#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "ProgramUtils.h"
#include "PszokCollectBFUnit.h"

namespace {

QString OrDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

TPszokCollectListFrame::TPszokCollectListFrame(bool bdo) : m_bdo(bdo)
{
    SetEditorPanel(bdo ? fnBdoPszokCollectFrame : fnPszokCollectFrame);
}

void TPszokCollectListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista przyjęć"));
    using P = TPszokCollect;
    // Commune, contractor and address may be null, so each getter checks before it reads; a
    // missing contractor or address shows as "-", a missing commune as empty text.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 46),
                KeoDateRangeColumn(Date(QStringLiteral("Data"), 70, [](const P &p) { return p.date; })),
                KeoCheckListColumn(Text(QStringLiteral("PSZOK"), 120,
                                        [](const P &p) { return p.commune ? p.commune->GetDisplayName() : QString(); }),
                                   0),
                Text(QStringLiteral("Kontrahent"), 120,
                     [](const P &p) { return OrDash(p.contrahent ? p.contrahent->short_name.text() : QString()); }),
                Text(QStringLiteral("Posesja"), 140,
                     [](const P &p) { return OrDash(p.address ? p.address->GetDisplayName() : QString()); }),
                Text(QStringLiteral("Nr dokumentu"), 120, [](const P &p) { return p.number.text(); }),
                KeoCheckListColumn(Text(QStringLiteral("Rodzaj KEO"), 90,
                                        [](const P &p) {
                                            return p.keo_type == 1   ? QStringLiteral("KEO")
                                                   : p.keo_type == 2 ? QStringLiteral("KEOK")
                                                                     : QString();
                                        }),
                                   0)
                    .Hide()});
}

void TPszokCollectListFrame::FetchBeans()
{
    ReloadCachedList(clkCommuneInfos);
    ReloadCachedList(clkFreeContractAddresses);
    TPszokCollectBF &facade = *PszokCollectBFInstance();
    if (m_bdo) {
        // The BDO list holds pointers to the derived receipt, so it is converted element by
        // element into the base-typed Beans.
        const TBdoPszokCollectList receipts = facade.ListBdoPszokCollects();
        Beans.assign(receipts.begin(), receipts.end());
    } else {
        Beans = facade.ListPszokCollects();
    }
}

// Prepares the receipt the editor will open with. Without a current period its date keeps the
// value it was constructed with.
void TPszokCollectListFrame::BeforeAdd()
{
    const TWorkingContext &context = WorkingContext();
    TPszokCollectPtr receipt = m_bdo ? std::make_shared<TBdoPszokCollect>() : std::make_shared<TPszokCollect>();
    if (context.CurrentPeriod)
        receipt->date =
            DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
    SelectedBean = receipt;
}

void TPszokCollectListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    if (!SelectedBean)
        return;
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    TPszokCollect &receipt = *Selected();
    TPszokCollectBF &facade = *PszokCollectBFInstance();
    if (m_bdo) {
        // The lines are loaded into the receipt before the delete, which gets nothing but this
        // object to work on.
        facade.LoadBdoPszokCollectEntries(receipt);
        facade.DeleteBdoPszokCollect(receipt);
    } else {
        facade.LoadPszokCollectEntries(receipt);
        facade.DeletePszokCollect(receipt);
    }
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}
