#pragma once

// The output of the sewage-sludge cards: the print options of a card (child
// panel 150), the yearly statement for the plant or a contractor (263) and
// the statistics of the department's sludge (73).

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

// The card to print, set by the card list and the card editor before they open panel 150.
int &PrintKekosCardId();

class TPrintKekosFrame : public TBaseFrame
{
public:
    explicit TPrintKekosFrame(QWidget *parent = nullptr);

    QCheckBox *DateCheckBox = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QCheckBox *MonthSum = nullptr;
    QPushButton *PrintKeoButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void ResetFrame() override;
    // "Od:": ticked, the user's dates within the period; unticked, the whole year.
    void DateCheckBoxClick();
    void PrintKeoButtonClick();
};

class TZKekosReportFrame : public TBaseFrame
{
public:
    explicit TZKekosReportFrame(QWidget *parent = nullptr);

    QComboBox *ContrahentComboBox = nullptr;
    QPushButton *PrintZKekosButton = nullptr;

    void ResetFrame() override;
    // The contractors that reclaimed or adjusted land with the sludge, then "Pozostali".
    void RefreshComboBox();
    void PrintZKekosButtonClick();

private:
    TContrahentList m_contrahents;
};

// The sums of the statistics: produced, then the applied rows by purpose
// and their total.
struct TKekosStatistics
{
    std::array<double, 2> produced{};               // mass, dry mass
    std::array<std::array<double, 2>, 7> applied{}; // rows 1 to 6 by purpose, 7 every applied entry
};
// Over the entries of the cards (read whole): an applied entry goes to the
// row of its stored purpose (2 split by its reclamation) and to the total.
TKekosStatistics SumKekosStatistics(const TKekosList &cards);

class TKekosStatsFrame : public TBaseFrame
{
public:
    explicit TKekosStatsFrame(QWidget *parent = nullptr);

    QTableWidget *KekosProducedStatsGrid = nullptr;
    QTableWidget *KekosManagedStatsGrid = nullptr;

    void ResetFrame() override;
};
