#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

class QComboBox;
class QLineEdit;
class TElementGrid;

// "Grupa substancji" (177): one group of the user's, its unit, whether fuels
// are burnt (and which) and its substance lines with their emission factors.
// The lines are edited in memory and stored with the group by its one save.
class TFeeSubstanceGroupFrame : public TBeanEditFrameOf<TFeeSubstanceGroup>
{
public:
    TFeeSubstanceGroupFrame();

    QLineEdit *FName = nullptr;
    QLineEdit *FEntity = nullptr;
    QCheckBox *FCombustion = nullptr;
    QComboBox *FFuelType = nullptr;
    TElementGrid *SubstanceListGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

private:
    void AddSubstanceList();
};

// "Emitowana substancja" (178): the emission factor of one line of a
// substance group, confirmed into the line; the group's save stores it.
class TFeeSubstanceGroupElementFrame : public TBeanEditFrameOf<TFeeEmittedSubstance>
{
public:
    TFeeSubstanceGroupElementFrame();

    // Set by the group editor before a line is shown: fuels are burnt (the
    // factor's kind "*s"/"*A" is offered) and the unit of the group.
    bool Combustion = false;
    QString Entity;

    QLabel *FSubstance = nullptr;
    QLineEdit *FRate = nullptr;
    QLabel *LRate = nullptr;
    QComboBox *FCalculate = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;
};
