#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansTransfers.h"

#include <functional>

class QComboBox;

// The weighings of one month (frame 54); opened as a child panel it is the
// chooser of the VAT invoice editor, with a check column.
class TWeightListFrame : public TBeanListFrameOf<TWeight>
{
public:
    TWeightListFrame();

    QComboBox *FMonth = nullptr;
    QPushButton *ChoseWeightsBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void PlaceButtons() override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;
    QString GetListMessage(int kind) override;
    bool CanAdd() override { return false; }

    // Reloads the chosen month and selects the weighing (-1: none).
    void ReloadAndSelect(int id);
    void ChoseWeightsBtnClick();
    void FMonthItemSelectionChanged();

private:
    bool m_filling = false;
};

// The chooser protocol: `take` gets the weighings checked, after the chooser closed.
void OpenWeighingChooser(std::function<void(const TWeightList &)> take);

// The list text of a weighing's action (0 "Nieobsłużone" .. 8).
QString WeightActionListText(int action);
