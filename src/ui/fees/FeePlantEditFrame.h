#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class TElementGrid;

// An installation editor with grids of its one source's protective devices
// and substance lines. They are edited in memory on the editor's own copies of
// the source (a line keeps pointing at its device) and stored with the
// installation by its one save.
class TFeePlantEditFrame : public TBeanEditFrameOf<TFeePlant>
{
public:
    TElementGrid *DeviceListGrid = nullptr;
    TElementGrid *SubstanceGrid = nullptr;
    QLineEdit *FSourceName = nullptr;
    // "Pozwolenia": the permits covering the plant, taken from the decision list.
    QCheckBox *FDecisionRequired = nullptr;
    TElementGrid *FeeDecisionGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

protected:
    // "Nazwa źródła" of the one source, required: `missing` says so.
    void AddSourceNameField(const QString &missing);
    // "Urządzenie ochronne" (176) edits a device.
    void AddDeviceGrid();
    // "Dodaj" chooses the substance (157, air-conditioning ones or those of
    // fuels burnt) before the line editor (180) opens; `unitText` is the unit
    // of the installation's quantity, `combustion` shows the factor's kind and
    // the device of a line.
    void AddSubstanceGrid(bool combustion, std::function<QString()> unitText);
    // The page "Pozwolenia": the permits shown while they are required.
    void AddPermitsPage();
    // Shows the source's devices and lines again (after they were replaced).
    void ShowSourceGrids();

private:
    TElementGrid *AddSourceGrid(std::vector<TColumnConfig> columns, int elementFrame,
                                std::function<TBeanList(const TFeePlantSource &)> read,
                                std::function<void(TFeePlantSource &, const TBeanList &)> write,
                                std::function<void(TBeanEditFrame &)> prepare);
    std::vector<std::function<void()>> m_showSourceGrids;
};
