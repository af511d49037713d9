#pragma once

// What the water, wastewater and rainwater editors share: the grids of the
// permits and water points a point links to, the permit columns, the copy
// report and the numbers of their registers.
#include "BeanElementsUnit.h"
#include "BeansFees.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

class QBoxLayout;
class QTableWidget;
class TBeanListFrame;

// A grid of the beans the edited one links to (its permits, its water
// points): "Dodaj" runs `choose`, which hands over the bean picked, appended
// unless one with its id is there; "Usuń" asks `question` and takes it off.
// The grid holds copies; the owner's save takes the links left.
template <typename T, typename E>
TElementGrid *AddLinkGrid(TBeanEditFrameOf<T> &editor, std::vector<std::shared_ptr<E>> T::*member,
                          TColumnConfigArray columns,
                          std::function<void(std::function<void(std::shared_ptr<E>)>)> choose,
                          const QString &noSelection, const QString &question)
{
    auto *grid = new TElementGrid(editor.FieldsPanel, std::move(columns));
    grid->EditBtn->hide();
    grid->OnChanged = [&editor] { editor.CheckModified(); };
    grid->Clone = [](const TBean &bean) -> TBeanPtr { return std::make_shared<E>(static_cast<const E &>(bean)); };
    grid->NoSelectionMessage = noSelection;
    grid->DeleteQuestion = [question](const TBean &) { return question; };
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    QObject::connect(grid->AddBtn, &QPushButton::clicked, grid, [grid, choose] {
        choose([grid](std::shared_ptr<E> picked) {
            if (!picked)
                return;
            for (const TBeanPtr &shown : grid->ShownElements())
                if (shown->Id == picked->Id)
                    return;
            auto copy = std::make_shared<E>(*picked);
            copy->Deleted = false;
            grid->Elements.push_back(copy);
            grid->Changed = true;
            grid->SelectElement(copy);
            grid->ElementChanged();
        });
    });
    editor.AddCustomField(
        QString(), grid, false,
        [grid, member](const TBean &bean) {
            const auto &links = static_cast<const T &>(bean).*member;
            grid->Show(TBeanList(links.begin(), links.end()));
        },
        [grid, member](TBean &bean) {
            auto &links = static_cast<T &>(bean).*member;
            links.clear();
            for (const TBeanPtr &shown : grid->ShownElements())
                links.push_back(std::static_pointer_cast<E>(shown));
        },
        [grid](const TBean &) { return grid->Changed; });
    return grid;
}

// "Lp." and the name of a list of named beans.
template <typename T> TColumnConfigArray NamedBeanColumns(const QString &caption)
{
    return {RowNumberColumn(QStringLiteral("Lp."), 30),
            TextColumn<T>(caption, 179, [](const T &bean) { return bean.name; })};
}
// The messages of a list of named beans: 0 `select`, 1 `ask` + <sel>name</sel>?, 2 `deleted`.
QString NamedListMessage(int kind, const QString &select, const QString &ask, const QString &name,
                         const QString &deleted);
// The messages of the record lists.
QString RecordListMessage(int kind);
// The filters of the record lists' columns: dates, values, numbers.
TColumnConfig DateRangeFilter(TColumnConfig column);
TColumnConfig ValueListFilter(TColumnConfig column);
TColumnConfig NumberRangeFilter(TColumnConfig column);

// "Lp.", "Wskaźnik", "Zawartość [mg/dm3]" of a point's parameters (L: the
// parameter row, with its substance and "rate").
template <typename L> TColumnConfigArray WaterParameterColumns(int decimals)
{
    return {
        RowNumberColumn(QStringLiteral("Lp."), 30),
        TextColumn<L>(QStringLiteral("Wskaźnik"), 222,
                      [](const L &line) { return line.substance ? line.substance->description.text() : QString(); }),
        NumberColumn<L>(QStringLiteral("Zawartość [mg/dm3]"), 90, decimals, [](const L &line) { return line.rate; })};
}
// "Dodaj" of a parameter grid: the substance chooser of the wastewater
// catalogue, refusing those the grid holds; a substance picked (not one of
// the catalogue entries a point never takes) becomes a new row made by
// `newLine`, opened in the parameter editor.
void ChooseWaterParameter(TElementGrid &grid, std::function<TFeeSubstancePtr(const TBean &)> substanceOf,
                          std::function<TBeanPtr(const TFeeSubstancePtr &)> newLine);
template <typename L> void ChooseWaterParameterOf(TElementGrid &grid)
{
    ChooseWaterParameter(
        grid, [](const TBean &bean) { return static_cast<const L &>(bean).substance; },
        [](const TFeeSubstancePtr &substance) -> TBeanPtr {
            auto line = std::make_shared<L>();
            line->substance = substance;
            return line;
        });
}
// The fields of a parameter editor: the substance after "Wskaźnik:" and its
// content with `decimals` decimals, never below 0.
template <typename L> QDoubleSpinBox *AddWaterParameterFields(TBeanEditFrameOf<L> &editor, int decimals)
{
    editor
        .AddLabelField(QStringLiteral("Wskaźnik:"),
                       [](const L &line) { return line.substance ? line.substance->description.text() : QString(); })
        ->setWordWrap(true);
    QDoubleSpinBox *rate = editor.AddNumberField(QStringLiteral("Zawartość [mg/dm3]"), &L::rate, decimals);
    rate->setObjectName(QStringLiteral("FRate"));
    rate->setMinimum(0);
    rate->setFixedWidth(150);
    editor.resize(520, 240);
    return rate;
}

// "Lp.", "Nr pozwolenia", "Ważne od", "Ważne do" of a permit grid.
TColumnConfigArray PermitLinkColumns();
// The permit chooser (the company's permits), handing the permit picked on.
void ChooseFeePermit(std::function<void(TFeeDecisionPtr)> take);

// Page "Decyzje" of a point: "Pozwolenie jest wymagane" and the grid of its
// permits, which `follow` shows or hides as the box is ticked.
template <typename T>
TElementGrid *AddPermitPage(TBeanEditFrameOf<T> &editor, bool T::*required, std::vector<TFeeDecisionPtr> T::*member,
                            QCheckBox **box, std::function<void()> follow)
{
    editor.AddPage(QStringLiteral("Decyzje"));
    *box = editor.AddFlagField(QStringLiteral("Pozwolenie jest wymagane"), required);
    (*box)->setObjectName(QStringLiteral("FDecisionRequired"));
    QObject::connect(*box, &QCheckBox::toggled, &editor, std::move(follow));
    TElementGrid *grid = AddLinkGrid<T, TFeeDecision>(
        editor, member, PermitLinkColumns(),
        [](std::function<void(TFeeDecisionPtr)> take) { ChooseFeePermit(std::move(take)); },
        QStringLiteral("Należy zaznaczyć decyzję na liście"), QStringLiteral("Czy na pewno usunąć decyzję?"));
    grid->setObjectName(QStringLiteral("DecisionGrid"));
    return grid;
}

// Page "Parametry " of a point: its parameter rows (L), edited in panel
// `lineFrame`, "Dodaj" choosing the substance first once `mayAdd` lets it.
template <typename T, typename L>
TElementGrid *AddParameterPage(TBeanEditFrameOf<T> &editor, std::vector<std::shared_ptr<L>> T::*member, int decimals,
                               int lineFrame, std::function<bool()> mayAdd)
{
    editor.AddPage(QStringLiteral("Parametry "));
    TElementGrid *grid =
        editor.template AddElementGrid<L>(QString(), member, WaterParameterColumns<L>(decimals), nullptr, lineFrame);
    grid->setObjectName(QStringLiteral("SubstanceGrid"));
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć parametr na liście");
    grid->DeletedMessage = QStringLiteral("Parametr został usunięty");
    grid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć parametr?"); };
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    QObject::connect(grid->AddBtn, &QPushButton::clicked, &editor, [&editor, grid, mayAdd] {
        RunButtonHandler([&editor, grid, mayAdd] {
            if (editor.CurrentBean && mayAdd())
                ChooseWaterParameterOf<L>(*grid);
        });
    });
    return grid;
}

// A number of a fee register in the Polish form ("1 234,5000" without the
// thousands' space: "1234,5000").
QString WaterFeeNumber(double value, int decimals);
// A fee: rounded up from an exact half grosz, two decimals.
QString WaterFeeAmount(double fee);
// "Przeniesiono n <one|few|many>": what a copy from another period reports.
QString CopiedWaterMessage(int count, const QString &one, const QString &few, const QString &many);
// After the period dialog's "Kopiuj": `copy` (company, source and target
// half-year, source and target period) runs, the list is read again and the
// growth of its rows reported.
void CopyWaterObjectsFromPeriod(
    TBeanListFrame &list, const std::function<void(const TCompany &, int, int, const TPeriod &, const TPeriod &)> &copy,
    const QString &one, const QString &few, const QString &many);

// A register's table of fixed columns, picked by whole rows.
QTableWidget *NewFeeRegisterTable(QWidget *parent, const QStringList &captions, const QList<int> &widths,
                                  int headerHeight);
// The row "Opłata:" with its bold value label, added to the layout.
QLabel *AddFeeTotalRow(QWidget *parent, QBoxLayout *layout, const QString &objectName);
