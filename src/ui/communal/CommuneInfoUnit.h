#pragma once

// The editor of one commune a department serves (144): the commune with its
// counts and permits, the reporting basis, the commune's data for KPO cards
// with its numbering patterns and printing options.

#include "BeanEditUnit.h"
#include "BeansCompanies.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TAdministrativeSelevtion;

class TCommuneInfoFrame : public TBeanEditFrameOf<TCommuneInfo>
{
public:
    TCommuneInfoFrame();
    void ShowBean(const TBeanPtr &bean) override;
    // The pager's tab of that caption (-1: none).
    int PageIndex(const QString &caption) const;

    TAdministrativeSelevtion *Area = nullptr;
    QLabel *FTeryt = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QComboBox *FDecision = nullptr;
    QButtonGroup *FPszokKeoType = nullptr;
    QButtonGroup *FRecyclingType2016 = nullptr;
    QButtonGroup *FRecyclingKpg2016 = nullptr;
    QCheckBox *FCustomKpoPatterns = nullptr;
    QGroupBox *PatternGB = nullptr;
    QComboBox *FCardType = nullptr;
    std::array<QLineEdit *, 4> FPatterns{};
    QLabel *FExampleL = nullptr;

private:
    void ShowPatternOfCardType();
    void ShowExample();
    void ShowRecyclingChoice();
};
