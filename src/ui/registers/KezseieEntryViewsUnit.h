#pragma once

// The entries of a local KEZSEiE card made by other operations, shown and
// never edited here: waste a processing produced (panel 240), equipment moved
// in from another department (268), used equipment and parts set aside for
// reuse (241), waste shipped abroad (409). "Zamknij" and the record
// navigation remain.

#include "KezseieBaseElementUnit.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;

class TKezseieProducedFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieProducedFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FWasteCode = nullptr;
    QLabel *FPart = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};

class TKezseieElementDepMoveInFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieElementDepMoveInFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FDepartment = nullptr;
    QLabel *FPart = nullptr;
    QLabel *FPurpose = nullptr;
    QTableWidget *ZseieGrid = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
};

class TKezseieManagedPartsFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieManagedPartsFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QRadioButton *FromHouseholds = nullptr;
    QRadioButton *FromOtherUsers = nullptr;
    QLabel *FZseieGroup = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};

class TKezseieWasteMovingFrame : public TKezseieBaseElementFrame
{
public:
    TKezseieWasteMovingFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FReceiver = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
