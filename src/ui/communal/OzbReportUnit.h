#pragma once

// Frame 298, the liquid-waste page of the report menu: the quarterly report
// on emptying cesspools for one commune and its attachment, handed to the
// print routines.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QPushButton;

class TOzbReportFrame : public TBaseFrame
{
public:
    explicit TOzbReportFrame(QWidget *parent = nullptr);
    void ResetFrame() override;

    void PrintOZBButtonClick();
    void PrintOZBZButtonClick();

    QComboBox *CommunalComboBox2 = nullptr;
    QButtonGroup *QuarterRadioGroup2 = nullptr;
    QButtonGroup *FContractCount2 = nullptr;
    QButtonGroup *FContractCount2017 = nullptr;
    QComboBox *FReportPersonOZB = nullptr;
    QPushButton *PrintOZBButton = nullptr;
    QPushButton *PrintOZBZButton = nullptr;

private:
    QFormLayout *form() const;
    void CommuneChosen();
    TCommuneInfoPtr ChosenCommune() const;
    std::vector<std::shared_ptr<class TPerson>> m_persons;
};
