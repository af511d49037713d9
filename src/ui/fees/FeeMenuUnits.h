#pragma once

#include "PageMenuFrameUnit.h"

// A working frame of a fee menu tab that shows the installations of one kind
// (0 technological emission, 1 air conditioning, 2 large combustion plants):
// the menu hands the kind over right after making the frame.
class TFeePlantKindFrame
{
public:
    virtual ~TFeePlantKindFrame() = default;
    virtual void SetPlantKind(int kind) = 0;
};

// The air-fee menus: a pager of tabs, each holding one working frame made
// when its tab is first shown and kept. Showing the menu or turning to a tab
// refreshes the frame of that tab only.
class TFeeMenuFrame : public TPageMenuFrame
{
public:
    void InitFrame() override;
    void ResetFrame() override;

    // The frame of the tab, made on first need (with the kind handed over).
    TBaseFrame *TabFrame(int index);

protected:
    // A tab whose frame is of that panel; `withKind`: the menu's kind is handed to it.
    void AddTab(const QString &caption, int panel, bool withKind = false);
    void MenuPagerChange(int index) override;
    void RefreshTab(int index);

    int PlantKind = 0;
    // The substance menu: a tab's frame is reset only right after it is made,
    // so its lists keep their rows between visits.
    bool ResetOnlyWhenMade = false;

private:
    QList<bool> m_withKind;
};

// Panel 29, "Pojazdy".
class TMobileMenuFrame : public TFeeMenuFrame
{
public:
    TMobileMenuFrame();
};

// Panel 30, "Kotły (ryczałt)".
class TCauldronMenuFrame : public TFeeMenuFrame
{
public:
    TCauldronMenuFrame();
};

// Panel 35, "Przeładunek benzyn": the tanks, the handling register and the fee grid.
class TFeeFuelHandlingMenuFrame : public TFeeMenuFrame
{
public:
    TFeeFuelHandlingMenuFrame();
};

// Panel 36, "Chów lub hodowla drobiu": the farms and the fee grid.
class TPoultryMenuFrame : public TFeeMenuFrame
{
public:
    TPoultryMenuFrame();
};

// Panel 31, "Kotły (wskaźniki)": the large combustion plants.
class TFeeBigCauldronMenuFrame : public TFeeMenuFrame
{
public:
    TFeeBigCauldronMenuFrame();
};

// Panel 32, "Klimatyzacja".
class TFeeAirConditionMenuFrame : public TFeeMenuFrame
{
public:
    TFeeAirConditionMenuFrame();
};

// Panel 33, "Emisja technologiczna".
class TFeePlantMenuFrame : public TFeeMenuFrame
{
public:
    TFeePlantMenuFrame();
};

// Panel 34, "Katalog substancji".
class TFeeSubstanceMenuFrame : public TFeeMenuFrame
{
public:
    TFeeSubstanceMenuFrame();
};
