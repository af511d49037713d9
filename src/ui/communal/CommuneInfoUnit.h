#pragma once

// The editor of one commune a department serves (144): the commune with its
// counts and permits, the reporting basis, the commune's data for KPO cards
// with its numbering patterns and printing options, and its agglomerations;
// the editor of one agglomeration (582).

#include "BeanEditUnit.h"
#include "BeansCompanies.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TAdministrativeSelevtion;
class TElementGrid;

class TCommuneInfoFrame : public TBeanEditFrameOf<TCommuneInfo>
{
public:
    TCommuneInfoFrame();
    void ShowBean(const TBeanPtr &bean) override;
    // The pager's tab of that caption (-1: none).
    int PageIndex(const QString &caption) const;

    TAdministrativeSelevtion *Area = nullptr;
    // The commune's address for KPO cards: the postal code offers its towns.
    QLineEdit *FPostalCode = nullptr;
    QLineEdit *FCity = nullptr;
    QLabel *FTeryt = nullptr;
    QDoubleSpinBox *FHouseholds = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QComboBox *FDecision = nullptr;
    QButtonGroup *FPszokKeoType = nullptr;
    QButtonGroup *FOokCalculateProperties = nullptr;
    QButtonGroup *FOzbCalculateProperties = nullptr;
    QCheckBox *FCalculateBioMass = nullptr;
    QCheckBox *FCalculateRecycling = nullptr;
    QButtonGroup *FRecyclingType = nullptr;
    QButtonGroup *FRecyclingKpg = nullptr;
    QDoubleSpinBox *FRecyclingFee = nullptr;
    QButtonGroup *FRecyclingType2016 = nullptr;
    QButtonGroup *FRecyclingKpg2016 = nullptr;
    QDoubleSpinBox *FRecyclingFee2016 = nullptr;
    QCheckBox *FCustomKpoPatterns = nullptr;
    QGroupBox *PatternGB = nullptr;
    QComboBox *FCardType = nullptr;
    std::array<QLineEdit *, 4> FPatterns{};
    QLabel *FExampleL = nullptr;
    // The agglomerations, kept in memory until the commune is saved.
    TElementGrid *Agglomerations = nullptr;

private:
    void ShowPatternOfCardType();
    void ShowExample();
    void ShowRecyclingChoice();
};

// One agglomeration of the commune being edited, confirmed into its list.
class TAgglomerationFrame : public TBeanEditFrameOf<TAgglomeration>
{
public:
    TAgglomerationFrame();
    void SaveBean() override;
    QLineEdit *FName = nullptr;
};
