#pragma once

// Panel 76, "Grupy wskaźników substancji": the tree of the substance groups
// under their headings, each group with its lines. The opener sets
// Combustion on the frame, opens the panel and then sets its routine; only a
// group can be chosen, and it is left in ChosenGroup.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A group line as the tree shows it: the factor with up to six decimals, its
// "*A", "*s", "*Q" marks, the unit and the substance.
QString GroupLineText(const TFeeEmittedSubstance &line, const QString &entity);

class TFeeSubstanceGroupChoiseFrame : public TBaseFrame
{
public:
    explicit TFeeSubstanceGroupChoiseFrame(QWidget *parent = nullptr);

    // Groups burning fuels are shown exactly when this is set.
    bool Combustion = false;
    std::function<void()> OnGroupChosen;
    TFeeSubstanceGroupPtr ChosenGroup;

    QTreeWidget *ElementTree = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapseTreeButton = nullptr;

    void ResetFrame() override;
    void ApplyFrameTheme() override;
    void SelectButtonClick();
    // The group of a heading or group node; none for a line.
    TFeeSubstanceGroupPtr GroupOf(const QTreeWidgetItem *item) const;

private:
    void BuildTree();
    void ApplyFilter();
    std::vector<TFeeSubstanceGroupPtr> m_groups;
};
