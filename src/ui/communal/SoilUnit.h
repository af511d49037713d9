#pragma once

// The parcels on which sewage sludge is applied: list 70, the parcel's data
// in editor 148 and one soil test in editor 149 (confirmed into the parcel).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

#include <functional>

class QComboBox;
class QPushButton;
class TAdministrativeSelevtion;
class TChooserEdit;
class TElementGrid;
class TLookupEdit;

// Opened as a child panel the list is the parcel chooser of the
// applied-sludge editor ("Wybierz", "Wróć"; no "Usuń").
class TSoilListFrame : public TBeanListFrameOf<TSoil>
{
public:
    TSoilListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    void PlaceButtons() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    void DeleteBeanBtnClick() override;
    void BeanGridDblClickCell(int row, int column) override;
    QString GetListMessage(int kind) override;

    void SoilChooseBtnClick();

    QPushButton *SoilChooseBtn = nullptr;
    QPushButton *SoilBackBtn = nullptr;
};

// Opens the parcel chooser; `take` gets the parcel chosen, read whole (its
// history and tests), once the chooser closed.
void OpenSoilChooser(std::function<void(const TSoilPtr &)> take);

class TSoilFrame : public TBeanEditFrameOf<TSoil>
{
public:
    TSoilFrame();
    void ShowBean(const TBeanPtr &bean) override;
    void CallOnSaved() override;

    TChooserEdit *FContrahent = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    TAdministrativeSelevtion *Area = nullptr;
    QLineEdit *FSoilNumber = nullptr;
    QLineEdit *FSoilGeodetic = nullptr;
    QDoubleSpinBox *FArea = nullptr;
    QComboBox *FSoilType = nullptr;
    QDoubleSpinBox *FDensity = nullptr;
    TElementGrid *HistoryGrid = nullptr;
    TElementGrid *ProbeGrid = nullptr;

private:
    void ShowOwnerState();
    // The contractor the search box chose, handed over as the chooser's.
    TContrahentPtr m_searchedContrahent;
};

class TSoilProbeFrame : public TBeanEditFrameOf<TSoilProbe>
{
public:
    TSoilProbeFrame();

    QDateEdit *FDate = nullptr;
    QLineEdit *FNumber = nullptr;
    QDoubleSpinBox *FPh = nullptr;
};
