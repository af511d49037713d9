/*
 * Supplies the helpers the water, wastewater and rainwater editors have in common: permit columns,
 * choosers that feed grids, list messages, filters, number formatting and register widgets. The
 * choosers work by callback: the caller passes a function, a chooser frame opens, and the pick
 * comes back later through that function. Settings of the substance chooser live in one object
 * reached through SubstanceChoise(), so they are filled in again for every opening. Amounts pass
 * through WaterFeeAmount, which rounds, and then WaterFeeNumber, which writes the text.
 */
#include "WaterFeeFields.h"

#include "BeanListUnit.h"
#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FeeDecisionListUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MoveFeePlaceUnit.h"
#include "NumberFromToEditLinkUnit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

#include <cmath>

TColumnConfigArray PermitLinkColumns()
{
    // A permit without a valid date yields a null QDate, so the column gets "no date" rather than
    // a made-up day.
    const auto day = [](const QDateTime &value) { return value.isValid() ? value.date() : QDate(); };
    return {
        RowNumberColumn(QStringLiteral("Lp."), 30),
        TextColumn<TFeeDecision>(QStringLiteral("Nr pozwolenia"), 152, [](const TFeeDecision &d) { return d.sign; }),
        DateColumn<TFeeDecision>(QStringLiteral("Ważne od"), 80,
                                 [day](const TFeeDecision &d) { return day(d.from_date); }),
        DateColumn<TFeeDecision>(QStringLiteral("Ważne do"), 80,
                                 [day](const TFeeDecision &d) { return day(d.expire_date); })};
}

void ChooseFeePermit(std::function<void(TFeeDecisionPtr)> take)
{
    // The pick is handed on unchanged, null included; the callback AddLinkGrid passes in drops
    // nulls and ids already shown.
    OpenFeeDecisionChooser([take = std::move(take)](const TFeeDecisionPtr &decision) { take(decision); });
}

QString WaterFeeNumber(double value, int decimals)
{
    // The Polish locale groups thousands with a no-break space, which is removed: 1234.5 with 4
    // decimals becomes "1234,5000".
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', decimals).remove(QChar(0x00A0));
}

QString WaterFeeAmount(double fee)
{
    // The small addition lifts halves that binary doubles store slightly too low: 1.005 times 100
    // falls just under 100.5 and would round to 100, but with it the result is 101, shown as
    // "1,01".
    const double grosze = std::round((fee + 0.00001) * 100);
    return WaterFeeNumber(grosze / 100, 2);
}

QString CopiedWaterMessage(int count, const QString &one, const QString &few, const QString &many)
{
    // The screens' own rule: the "few" form for 2 to 4 only.
    return QStringLiteral("Przeniesiono %1 ").arg(count) + (count == 1 ? one : count >= 2 && count <= 4 ? few : many);
}

QString NamedListMessage(int kind, const QString &select, const QString &ask, const QString &name,
                         const QString &deleted)
{
    // Any kind other than 0 and 1 gets the `deleted` text.
    switch (kind) {
    case 0:
        return select;
    case 1:
        return ask + QStringLiteral(" <sel>") + name + QStringLiteral("</sel>?");
    default:
        return deleted;
    }
}

QString RecordListMessage(int kind)
{
    return kind == 0   ? QStringLiteral("Należy zaznaczyć pozycję na liście")
           : kind == 1 ? QStringLiteral("Czy na pewno usunąć pozycję?")
                       : QStringLiteral("Pozycja została usunięta");
}

TColumnConfig DateRangeFilter(TColumnConfig column)
{
    // The lambda looks the link up whenever it runs, instead of holding a pointer taken while the
    // columns are built.
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); });
}

TColumnConfig ValueListFilter(TColumnConfig column)
{
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); });
}

TColumnConfig NumberRangeFilter(TColumnConfig column)
{
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); });
}

void ChooseWaterParameter(TElementGrid &grid, std::function<TFeeSubstancePtr(const TBean &)> substanceOf,
                          std::function<TBeanPtr(const TFeeSubstancePtr &)> newLine)
{
    TSubstanceChoiseSettings &settings = SubstanceChoise();
    // A substance whose row was removed since the point opened is refused too.
    settings.ExcludedSubstances.clear();
    // Goes through Elements rather than ShownElements(), which is why removed rows still count;
    // rows without a substance are skipped.
    for (const TBeanPtr &element : grid.Elements)
        if (TFeeSubstancePtr substance = substanceOf(*element))
            settings.ExcludedSubstances.push_back(substance);
    // Every switch is set, also the false ones, because the settings object keeps whatever an
    // earlier opening left in it.
    settings.AirConditionOnly = false;
    settings.CombustionOnly = false;
    settings.UseSewageSubstances = true;
    settings.TopLevelOnly = false;
    settings.AlreadyAddedMessage = QStringLiteral("Wybrana substancja została już dodana");
    MainServices().OpenChildFrame(fnEmissionTechSubstanceChoiseFrame);
    // The handler outlives this call, so it copies `newLine` but holds `grid` by reference: the
    // grid must still exist when a substance is picked. Returning early leaves the chooser open
    // for another pick.
    settings.OnSubstanceChosen = [&grid, newLine] {
        const TFeeSubstancePtr substance = SubstanceChoise().ChosenSubstance;
        // Catalogue entries a point's parameters never take.
        if (!substance || substance->Id == 93855 || substance->Id == 93866)
            return;
        TBeanPtr line = newLine(substance);
        // The parameter editor takes the chooser's place.
        MainServices().CloseChildFrame();
        grid.AddElement(line);
    };
}

void CopyWaterObjectsFromPeriod(
    TBeanListFrame &list, const std::function<void(const TCompany &, int, int, const TPeriod &, const TPeriod &)> &copy,
    const QString &one, const QString &few, const QString &many)
{
    const TWorkingContext &context = WorkingContext();
    // Without a source period, a current period or a current company nothing is copied and no
    // message appears.
    if (!FeeCopySourcePeriod() || !context.CurrentPeriod || !context.CurrentCompany)
        return;
    // The rows shown: one added since the list was read counts too.
    const int before = list.ListBeanCount();
    copy(*context.CurrentCompany, CopySourceSemester(), context.CurrentSemester, *FeeCopySourcePeriod(),
         *context.CurrentPeriod);
    // The reread has to come between the copy and the second count: 5 rows before and 8 after
    // report 3 moved.
    list.ResetFrame();
    MainServices().ShowInfo(CopiedWaterMessage(list.ListBeanCount() - before, one, few, many));
}

QTableWidget *NewFeeRegisterTable(QWidget *parent, const QStringList &captions, const QList<int> &widths,
                                  int headerHeight)
{
    auto *table = new QTableWidget(0, int(captions.size()), parent);
    table->setHorizontalHeaderLabels(captions);
    table->horizontalHeader()->setMinimumHeight(headerHeight);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The fixed width is the sum of the given column widths plus 24 pixels: 30 and 152 give 206.
    // The column count comes from `captions`, so a column missing from `widths` keeps its default
    // width and is not in the sum.
    int width = 4;
    for (int column = 0; column < widths.size(); ++column) {
        table->setColumnWidth(column, widths[column]);
        width += widths[column];
    }
    table->setFixedWidth(width + 20);
    return table;
}

QLabel *AddFeeTotalRow(QWidget *parent, QBoxLayout *layout, const QString &objectName)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Opłata:"), parent));
    auto *value = new QLabel(parent);
    value->setObjectName(objectName);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    row->addWidget(value);
    row->addStretch();
    layout->addLayout(row);
    // The label starts empty and belongs to `parent`; the caller keeps the pointer to write the
    // amount into it.
    return value;
}
