/*
 * Declares a frame whose widgets fall into three groups, one per report, each with its own commune
 * combo, person combo and print buttons. The five print handlers are public, beside the widget
 * pointers they belong with. Chosen and ChosenPerson take the combo to read as a parameter, so the
 * same two helpers can serve whichever group is being printed. The widget pointers start null.
 */
#pragma once

// Panel 59, "Komunalne" -> "Sprawozdania" before 2016: the collection report,
// the liquid-waste report and the PSZOK report of a commune computed from the
// register and handed to the print routines; nothing is stored.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

// Forward declarations are enough because the class holds only pointers to these widgets; a source
// that calls them must include their Qt headers.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TCommunalReportFrame : public TBaseFrame
{
public:
    explicit TCommunalReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    void PrintZZButtonClick();
    void PrintOOKZButtonClick();
    void PrintOZBButtonClick();
    void PrintOZBZButtonClick();
    void PrintPszokButtonClick();

    // "Odbieranie odpadów komunalnych".
    QComboBox *CommunalComboBox = nullptr;
    QButtonGroup *QuarterRadioGroup = nullptr;
    QCheckBox *FRecycling = nullptr;
    QGroupBox *RecyclingPanel = nullptr;
    QButtonGroup *FRecyclingType = nullptr;
    QButtonGroup *FRecyclingKpg = nullptr;
    QDoubleSpinBox *FRecyclingFee = nullptr;
    QCheckBox *FShowBioMass = nullptr;
    QLineEdit *FBioMass = nullptr;
    QButtonGroup *FContractCount = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
    QComboBox *FReportPersonOOK = nullptr;
    QPushButton *PrintZZButton = nullptr;
    QPushButton *PrintOOKZButton = nullptr;
    // "Nieczystości".
    QComboBox *CommunalComboBox2 = nullptr;
    QButtonGroup *QuarterRadioGroup2 = nullptr;
    QButtonGroup *FContractCount2 = nullptr;
    QComboBox *FReportPersonOZB = nullptr;
    QPushButton *PrintOZBButton = nullptr;
    QPushButton *PrintOZBZButton = nullptr;
    // "Raport dla PSZOK".
    QComboBox *CommunalComboBox4 = nullptr;
    QComboBox *FReportPersonPszok = nullptr;
    QPushButton *PrintPszokButton = nullptr;

private:
    TCommuneInfoPtr Chosen(const QComboBox *combo) const;
    // Writing "class TPerson" here also declares the type, so the header compiles without its
    // definition.
    std::shared_ptr<class TPerson> ChosenPerson(const QComboBox *combo) const;
    void CommuneChosen();
    void RebuildPeriods();
    void ShowRecycling();
    std::vector<std::shared_ptr<class TPerson>> m_persons;
    QWidget *m_quarters = nullptr;
};
