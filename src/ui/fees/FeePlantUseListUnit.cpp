/*
 * Lists the uses recorded for installations of one kind in the current company, period and
 * semester, with filters on the columns, and sets up adding and deleting. FetchBeans reloads the
 * installation list and publishes the kind through FeePlantUseKind before it queries the uses.
 * BeforeAdd prepares the empty use that the editor panel then receives.
 */
#include "FeePlantUseListUnit.h"

#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FeePlantUseUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QLocale>

TFeePlantUseListFrame::TFeePlantUseListFrame()
{
    SetEditorPanel(fnFeePlantUseFrame);
    Delete = [this](TFeePlantUse &) {
        // The delete call is given a shared pointer, which the plain reference cannot supply, so
        // the selected bean is used; if it is not a use, nothing happens.
        if (const auto use = std::dynamic_pointer_cast<TFeePlantUse>(SelectedBean))
            ConnectedDao().DeleteFeePlantUse(use);
    };
}

void TFeePlantUseListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Zużycie w instalacjach"));
    // The filter editors are wrapped in functions, so they are looked up when a column asks for
    // one and not while the columns are being built.
    const auto dates = [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); };
    const auto values = [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); };
    const auto numbers = [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); };
    TColumnConfig mass = Number(QStringLiteral("Ilość"), 100, 4, [](const TFeePlantUse &use) {
                             return use.mass;
                         }).Filter(edCustom, numbers);
    // A gaseous fuel is measured in 10^6 m3: six decimals.
    mass.Text = [](const TBean &bean) {
        const auto &use = static_cast<const TFeePlantUse &>(bean);
        // The decimals follow the source of the row, so rows of one column can differ. A use
        // without a source passes null here.
        return QLocale(QLocale::Polish, QLocale::Poland)
            .toString(use.mass, 'f', TFeePlantUseFrame::MassDecimals(use.source.get()))
            .remove(QChar(0x00A0));
    };
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         Date(QStringLiteral("Data"), 100, [](const TFeePlantUse &use) { return use.date; }).Filter(edCustom, dates),
         Text(QStringLiteral("Instalacja"), 100,
              [](const TFeePlantUse &use) { return use.plant ? use.plant->name.text() : QString(); })
             .Filter(edCustom, values),
         Text(QStringLiteral("Źródło"), 100,
              [](const TFeePlantUse &use) { return use.source ? use.source->name.text() : QStringLiteral("-"); })
             .Filter(edCustom, values),
         mass, Text(QStringLiteral("Jednostka"), 99, [](const TFeePlantUse &use) {
                   // The unit comes from whatever the use is counted for. With a nonzero use_type
                   // a source measured in Mg gives "[Mg]" and a missing source "-"; with 0 the
                   // installation's own unit is shown, and "[]" if it is empty.
                   if (use.plant && use.plant->use_type != 0)
                       return use.source ? QStringLiteral("[") + use.source->entity.text().trimmed() + QLatin1Char(']')
                                         : QStringLiteral("-");
                   return QStringLiteral("[") + (use.plant ? use.plant->entity.text().trimmed() : QString()) +
                          QLatin1Char(']');
               }).Filter(edNone)});
}

void TFeePlantUseListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeePlantUseListFrame::FetchBeans");
    ReloadCachedList(FeePlantListKind(PlantKind));
    // This assigns to a value shared outside the frame, so another list of uses fetched later
    // replaces it.
    FeePlantUseKind() = PlantKind;
    const TWorkingContext &context = WorkingContext();
    TFeePlantUseList uses;
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetFeePlantUseList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester,
                                          PlantKind, uses);
    // Assigned even when nothing was queried, so rows of a former company or period do not stay on
    // screen.
    Beans = std::move(uses);
}

void TFeePlantUseListFrame::BeforeAdd()
{
    auto use = std::make_shared<TFeePlantUse>();
    const TWorkingContext &context = WorkingContext();
    // Without a period there is no span to take a day from, and the date stays as the new use has
    // it.
    if (context.CurrentPeriod)
        use->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), true, 0).date();
    SelectedBean = use;
}

QString TFeePlantUseListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć obiekt na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć obiekt?");
    // Any kind other than 0 and 1 gets the message shown after a deletion.
    default:
        return QStringLiteral("Dane zużycia instalacji zostały usunięte");
    }
}
