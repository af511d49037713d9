/*
 * Lists the shipments of the cached catalogue, with a column for either party, and prepares a new
 * one when the user adds. The base list frame drives the steps: it takes the columns, the beans,
 * the balloon hints and the messages from the overrides here. A shipment's element_type decides
 * its row, 0 being an export and 1 an import. Deletion goes through the shipment's business
 * object, and adding leaves a prefilled bean as the selected one for the editor.
 */
#include "WasteMovingListUnit.h"

#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "WasteMovingBFUnit.h"

namespace {

QString PartyName(const TContrahentPtr &contrahent)
{
    return contrahent ? contrahent->GetDisplayName() : QStringLiteral("Nie wybrano");
}

} // namespace

TWasteMovingListFrame::TWasteMovingListFrame()
{
    SetEditorPanel(fnWasteMovingFrame);
    // The reference passed in is ignored, since DeleteWasteMoving is given the shared pointer of
    // the selected shipment.
    Delete = [this](TWasteMoving &) {
        if (const TWasteMovingPtr moving = Selected())
            WasteMovingBF().DeleteWasteMoving(moving);
    };
}

void TWasteMovingListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Dokumenty"));
    // The order matters: BalloonColumns in the header sets bit 2, counted from 0, which is "Kod
    // identyfikacyjny" here. A column put before it would move the hint to the wrong one.
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Date(QStringLiteral("Data"), 80, [](const TWasteMoving &m) { return m.date; })
             .Filter(edCustom, [] { return FilterEditLinks().DateFromTo; }),
         Text(QStringLiteral("Kod identyfikacyjny"), 170,
              [](const TWasteMoving &m) { return m.waste_moving_catalog ? m.waste_moving_catalog->code : QString(); })
             .Filter(edNormal),
         Number(QStringLiteral("Masa [Mg]"), 80, 4, [](const TWasteMoving &m) { return m.mass; })
             .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
         Text(QStringLiteral("Rodzaj"), 80,
              [](const TWasteMoving &m) {
                  return m.element_type == 0 ? QStringLiteral("Eksport") : QStringLiteral("Import");
              })
             .Filter(edNormal),
         Text(QStringLiteral("Przyjmujący"), 119,
              [](const TWasteMoving &m) { return m.element_type == 0 ? PartyName(m.importer) : QString(); })
             .Filter(edNormal),
         Text(QStringLiteral("Przekazujący"), 119, [](const TWasteMoving &m) {
             // An export leaves this cell empty and fills "Przyjmujący"; an import does the
             // reverse. "Nie wybrano" therefore appears just in the column that applies.
             return m.element_type == 1 ? PartyName(m.producer) : QString();
         }).Filter(edNormal)});
}

void TWasteMovingListFrame::FetchBeans()
{
    // Read again first, or the list would show the shipments as they were last loaded.
    ReloadCachedList(clkWasteMovings);
    Beans = CachedList<TWasteMoving>(clkWasteMovings);
}

void TWasteMovingListFrame::BeforeAdd()
{
    auto moving = std::make_shared<TWasteMoving>();
    const TWorkingContext &context = WorkingContext();
    moving->period = context.CurrentPeriod;
    moving->department = context.CurrentDepartment;
    // Without a current period there is no span to take a date from, and the bean keeps its
    // initial date.
    if (context.CurrentPeriod)
        moving->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0).date();
    // An export whose importer, a contractor, is still to be chosen.
    moving->element_type = 0;
    moving->importer_type = 1;
    moving->organizer_type = 0;
    moving->producer_type = 0;
    SelectedBean = moving;
}

QStringList TWasteMovingListFrame::GetBalloonTitles(const TBean &bean)
{
    // A shipment without a catalogue entry gives an empty title.
    const auto &entry = static_cast<const TWasteMoving &>(bean).waste_moving_catalog;
    return {QString(), entry ? entry->code : QString()};
}

QStringList TWasteMovingListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &entry = static_cast<const TWasteMoving &>(bean).waste_moving_catalog;
    return {QString(), entry ? entry->description : QString()};
}

QString TWasteMovingListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć dokument na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć dokument?");
    default:
        return QStringLiteral("Dokument został usunięty");
    }
}
