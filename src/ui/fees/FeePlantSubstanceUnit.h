#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

#include <optional>

class QComboBox;
class QPlainTextEdit;

// The devices of the source whose line the editor shows, in order; the opener sets them.
std::vector<TFeePlantDevicePtr> &EmittedSubstanceDevices();

// "Emitowana substancja" (180): the emission factor of one substance line of a
// source, its kind, the protective device with its efficiency and how the
// factor was set. Confirmed into the line; the owner's save stores it.
class TFeePlantSubstanceFrame : public TBeanEditFrameOf<TFeeEmittedSubstance>
{
public:
    TFeePlantSubstanceFrame();

    // Opener settings, set before the line is shown.
    bool ShowCalculation = false;
    bool ShowDevices = false;
    QString UnitText;

    QLabel *FSubstance = nullptr;
    QLineEdit *FRate = nullptr;
    QLabel *LRate = nullptr;
    QComboBox *FCalculate = nullptr;
    QComboBox *FDevice = nullptr;
    QLineEdit *FEfficacy = nullptr;
    QPlainTextEdit *FRateDescription = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

private:
    std::optional<double> Typed(QLineEdit *edit, const QString &field, int decimals, QString *refusal) const;
    void ShowRateLabel();
    void ShowEfficacy();
};
