#pragma once

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

// Frame 27, "Sprawozdania" of the packaging menu: the yearly packaging
// reports of the company, offered by the year, after the settings and the
// year's notices allow them.
class TPackReportFrame : public TBaseFrame
{
public:
    explicit TPackReportFrame(QWidget *parent = nullptr);

    // Up to 2014.
    QGroupBox *OpakPanel = nullptr;
    QButtonGroup *OpakKind = nullptr;
    QPushButton *OpakBtn = nullptr;
    QGroupBox *Osop1Panel = nullptr;
    QPushButton *Osop1Btn = nullptr;
    // From 2015.
    QGroupBox *Opak2016Panel = nullptr;
    QComboBox *PersonCombo = nullptr;
    QCheckBox *DeMinimisCheck = nullptr;
    QPushButton *Opak2016Btn = nullptr;

    void ResetFrame() override;

private:
    void PrintOpak();
    void PrintOsop1();
    void PrintOpak2016();
    TPersonList m_persons;
    TPackSettingsPtr m_settings;
};
