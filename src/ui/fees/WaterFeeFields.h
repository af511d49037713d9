#pragma once

// What the water, wastewater and rainwater editors share: the grids of the
// permits and water points a point links to, the permit columns, the copy
// report and the numbers of their registers.
#include "BeanElementsUnit.h"
#include "BeansFees.h"

#include <functional>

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

// "Lp.", "Nr pozwolenia", "Ważne od", "Ważne do" of a permit grid.
TColumnConfigArray PermitLinkColumns();
// The permit chooser (the company's permits), handing the permit picked on.
void ChooseFeePermit(std::function<void(TFeeDecisionPtr)> take);

// A number of a fee register in the Polish form ("1 234,5000" without the
// thousands' space: "1234,5000").
QString WaterFeeNumber(double value, int decimals);
// A fee: rounded up from an exact half grosz, two decimals.
QString WaterFeeAmount(double fee);
// "Przeniesiono n <one|few|many>": what a copy from another period reports.
QString CopiedWaterMessage(int count, const QString &one, const QString &few, const QString &many);
