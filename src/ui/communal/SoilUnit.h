#pragma once

// The parcels on which sewage sludge is applied: list 70, the parcel's data
// in editor 148 and one soil test in editor 149 (confirmed into the parcel).

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansRegisters.h"

class QComboBox;
class TAdministrativeSelevtion;
class TChooserEdit;
class TElementGrid;
class TLookupEdit;

class TSoilListFrame : public TBeanListFrameOf<TSoil>
{
public:
    TSoilListFrame();
    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    void DeleteBeanBtnClick() override;
    QString GetListMessage(int kind) override;
};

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
