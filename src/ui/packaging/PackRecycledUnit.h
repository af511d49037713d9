#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansPackaging.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;

// The codes of packaging waste shared with the received DPO/DPR lines.
const QStringList &PackagingTypeTexts();     // "packaging_type" 0..5
const QStringList &PackRecyclingTypeTexts(); // "recycling_type" 0..4
const QStringList &PackKindTexts();          // "pack_type" 0..5
// The text of a code; empty for a code outside the list.
QString PackCodeText(const QStringList &texts, int code);

// Frame 23, "Własny odzysk": the packaging waste the department put to
// recovery itself in the period.
class TPackRecycledListFrame : public TBeanListFrameOf<TPackRecycled>
{
public:
    TPackRecycledListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    // A new record of the department and period, dated as new entries are.
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};

// Child frame 181, "Odzysk własny opakowań": one record, stored at once.
class TPackRecycledFrame : public TBeanEditFrameOf<TPackRecycled>
{
public:
    TPackRecycledFrame();

    QDateEdit *FDate = nullptr;
    QComboBox *FPackagingType = nullptr;
    QComboBox *FRecyclingType = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QButtonGroup *FOrigin = nullptr;
    QButtonGroup *FPackType = nullptr;
    QCheckBox *FCommunal = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
