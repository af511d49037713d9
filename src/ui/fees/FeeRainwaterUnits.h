#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QTreeWidget;

// Panel 246, "Lista terenów": the company's rainwater areas.
class TFeeRainwaterAreaListFrame : public TBeanListFrameOf<TFeeRainwaterArea>
{
public:
    TFeeRainwaterAreaListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// Panel 192, "Teren": an area, its surface, receiver, permit and the dates
// of its use.
class TFeeRainwaterAreaFrame : public TBeanEditFrameOf<TFeeRainwaterArea>
{
public:
    TFeeRainwaterAreaFrame();

    QLineEdit *FName = nullptr;
    QDoubleSpinBox *FArea = nullptr;
    QComboBox *FDepartment = nullptr;
    QComboBox *FReceiver = nullptr;
    QComboBox *FDecision = nullptr;
    QCheckBox *FDecisionRequired = nullptr;
    QCheckBox *FNoDecision = nullptr;
    QDateEdit *FStartDate = nullptr;
    QDateEdit *FEndDate = nullptr;
    QToolButton *ClearEndDate = nullptr;
    QLabel *FKind = nullptr;
    QPushButton *ChooseKindBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;

private:
    void ShowPermitState(bool showPermit);
    void ShowChosenPermit(bool show);

    TFeeRainwaterKindPtr m_kind;
};

// Panel 190, "Rodzaje powierzchni": the kinds of sealed surface.
class TFeeRainwaterChoiseFrame : public TBaseFrame
{
public:
    explicit TFeeRainwaterChoiseFrame(QWidget *parent = nullptr);

    QTreeWidget *KindTree = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *CollapseButton = nullptr;
    QPushButton *BackButton = nullptr;

    void ResetFrame() override;
    void SelectButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The opener's routine run with the kind picked.
std::function<void(const TFeeRainwaterKindPtr &)> &OnRainwaterKindChosen();

// Panel 247, "Wykaz opłat za emisję": the fee of every area in use in the
// period (or half-year).
class TRainwaterFeeSummaryFrame : public TBaseFrame
{
public:
    TRainwaterFeeSummaryFrame();

    QTableWidget *RainwaterFeeGrid = nullptr;
    QLabel *FBilans = nullptr;
    QLabel *FMessage = nullptr;

    void ResetFrame() override;
};
