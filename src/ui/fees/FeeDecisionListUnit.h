#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

// The company's fee permits ("Decyzje - emisje", frame 5): managed as the
// main panel, and the permit chooser of the fee editors as a child panel
// ("Wybierz", "Wróć").
class TFeeDecisionListFrame : public TBeanListFrameOf<TFeeDecision>
{
public:
    TFeeDecisionListFrame();

    QPushButton *ChoseFeeDecisionBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;

    void ChoseFeeDecisionBtnClick();
    bool IsChooser() const;
};

// The permit chosen last, and the opener's routine run after a choice (the
// chooser is closed by then).
TFeeDecisionPtr &ChosenFeeDecision();
std::function<void()> &OnFeeDecisionChosen();
// Opens the permit chooser; `take` gets the permit chosen.
void OpenFeeDecisionChooser(std::function<void(const TFeeDecisionPtr &)> take);
