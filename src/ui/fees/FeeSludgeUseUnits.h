#pragma once

#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

// Panel 203, "Ewidencja zrzutu ścieków": the discharges of the company's
// points of the period and half-year; "Raport..." prints the discharges of a
// date range.
class TFeeSludgeUseListFrame : public TBeanListFrameOf<TFeeSludgeUse>
{
public:
    TFeeSludgeUseListFrame();

    QPushButton *PrintBtn = nullptr;

    void PlaceButtons() override;
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// Panel 204, "Dane zrzutu ścieków": one discharge; saving it recounts its
// point (and the one it left).
class TFeeSludgeUseFrame : public TBeanEditFrameOf<TFeeSludgeUse>
{
public:
    TFeeSludgeUseFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FSludgeCB = nullptr;
    QLabel *FReceiverL = nullptr;
    QDoubleSpinBox *FMass = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    // The quantity or date differ, no point is chosen, or another point than
    // the stored one; a point chosen for a record without one is no change.
    bool HasChanges() override;

private:
    TFeeSludgePtr ChosenPoint() const;
    void ShowReceiver(const TFeeSludgePtr &point);
};

// Panel 216, "Wykaz opłat za emisję": the fee of one chosen discharge point,
// a row per pollutant.
class TSludgeEwidenceFrame : public TBaseFrame
{
public:
    TSludgeEwidenceFrame();

    QComboBox *FSludge = nullptr;
    QTableWidget *FeeSludgeStatsGrid = nullptr;
    QLabel *FBilansL = nullptr;
    QFrame *SludgeSummaryPanel = nullptr;
    QLabel *FCode = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FMassNoDecision = nullptr;

    void ResetFrame() override;
    void PointChosen(int index);

private:
    void ShowFigures();

    TFeeSludgeList m_points;
    TFeeSludgePtr m_point;
    TFeeSludgeStatsList m_rows;
};
