#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansPackaging.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;
class TChooserEdit;
class TElementGrid;
class TLookupEdit;

// Frame 24, "Potwierdzenia odzysku": the DPO and DPR documents the
// department received from its recoverers in the period.
class TPackDpoListFrame : public TBeanListFrameOf<TPackDpo>
{
public:
    TPackDpoListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// Child frame 182, "Odpad opakowaniowy": one line of a received document,
// confirmed into the document in memory.
class TPackDpoElementFrame : public TBeanEditFrameOf<TPackDpoElement>
{
public:
    TPackDpoElementFrame();

    QComboBox *FPackagingType = nullptr;
    QComboBox *FRecyclingType = nullptr;
    QDoubleSpinBox *FReceivedMass = nullptr;
    QDoubleSpinBox *FRecycledMass = nullptr;
    QButtonGroup *FPackType = nullptr;
    QCheckBox *FCommunal = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};

// Child frame 88, "Dokument DPO/DPR": the document, its lines and the two
// section-2 tables totalled from them.
class TPackDpoEditFrame : public TBeanEditFrameOf<TPackDpo>
{
public:
    TPackDpoEditFrame();

    QLineEdit *FNumber = nullptr;
    QDateEdit *FDate = nullptr;
    QButtonGroup *FOrigin = nullptr;
    TChooserEdit *FContrahent = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    TElementGrid *Lines = nullptr;
    QTableWidget *DpoTable = nullptr;
    QTableWidget *DprTable = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void CallOnSaved() override;

private:
    void ShowSummaries();
    void ShowTitle();
    TContrahentPtr m_searchedContrahent;
};
