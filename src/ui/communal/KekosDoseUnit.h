#pragma once

// The permissible dose of sewage sludge on a parcel (editor 94): a sludge
// test of the card and a soil test of the parcel against the limits, the
// one-, two- and three-year doses and the parcel's recent applications.
// Confirming hands the mass and the chosen tests back to the entry.

#include "BeanEditUnit.h"
#include "BeansRegisters.h"
#include "SludgeRules.h"

#include <array>

class QComboBox;
class QPushButton;

class TKekosElementDoseFrame : public TBeanEditFrameOf<TKekosElement>
{
public:
    TKekosElementDoseFrame();

    // Handed over by the applied-sludge editor before ShowBean.
    TSoilPtr Soil;
    double Mass = 0;
    double DryMass = 0;
    int DosePurpose = 0;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    // The current tests (an empty one with Id 0 when none is chosen).
    TKekosProbePtr SludgeProbe;
    TSoilProbePtr SoilProbe;
    TSludgeDose Dose;

    QLabel *FContrahent = nullptr;
    QLabel *FSoilNr = nullptr;
    QLabel *FSoilArea = nullptr;
    QLabel *FDensity = nullptr;
    QLabel *FSoilTypeL = nullptr;
    QLabel *FPurposeL = nullptr;
    QComboBox *FKekosProbe = nullptr;
    QLabel *FDryMass = nullptr;
    QLabel *FSalmonella = nullptr;
    QLabel *FParasites = nullptr;
    QComboBox *FSoilProbe = nullptr;
    QLabel *FDate = nullptr;
    QLabel *FPh = nullptr;
    // Per metal: the sludge value and limit, the soil value and limit, after the dose and its limit.
    std::array<std::array<QLabel *, 7>, 6> MetalLabels{};
    // The captions over those six columns.
    std::array<QLabel *, 6> MetalHeaders{};
    std::array<QLabel *, 3> FYearL{};
    std::array<QLabel *, 3> FSoilL{};
    std::array<QLabel *, 3> FUsageL{};
    std::array<QLabel *, 3> FUsageSoilL{};
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FDryMassL = nullptr;
    QPushButton *PrintBtn = nullptr;
    int PrintBtnStyle = 1;

private:
    void ChooseSludgeProbe(int index);
    void ChooseSoilProbe(int index);
    void MassChanged();
    void Recalculate();
    void SetPrintBtnStyle(int style);
    // The information sheet of the dose shown, for the parcel's holder.
    void PrintBtnClick();
    QWidget *NewDoseTable(const QStringList &rows, std::array<QLabel *, 3> &perHectare,
                          std::array<QLabel *, 3> &perParcel, bool bold);
    // The metal names under `corner`, the values and their limits.
    QWidget *NewMetalBox(int valueColumn, const QString &corner, const QString &valueCaption);

    TSludgePurposeLimits m_limits;
};
