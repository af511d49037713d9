#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"

class QPushButton;

// "Przeniesiono n instalację / instalacje / instalacji": what a copy from
// another period reports.
QString CopiedPlantsMessage(int count);
// After "Kopiuj" of panel 209: the installations of the kind of the chosen
// period and half-year copied into the current ones, the list reloaded and
// the growth of its `shown` rows reported.
void CopyFeePlantsFromChosenPeriod(int kind, const std::function<int()> &shown, const std::function<void()> &reload);

// The fee installations of one kind of the current company, period and
// half-year, with "Kopiuj z okresu..." (panel 209) copying those of another.
class TFeePeriodPlantListFrame : public TBeanListFrameOf<TFeePlant>
{
public:
    TFeePeriodPlantListFrame(int kind, int editorPanel, const QString &caption, const QStringList &messages);

    QPushButton *MoveFromPreviousBtn = nullptr;

    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;

    void MoveFromPreviousBtnClick();
    // After the dialog's "Kopiuj".
    void CopyFromPeriod();

    const int PlantKind;

private:
    QString m_caption;
    QStringList m_messages;
};

// Panel 195, "Kotły": the large combustion plants (kind 2).
class TFeeBigCauldronListFrame : public TFeePeriodPlantListFrame
{
public:
    TFeeBigCauldronListFrame();
};
