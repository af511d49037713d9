#pragma once

// Panel 157, "Katalog substancji": the tree of the emission substances with a
// name filter. The opener sets the settings below, opens the panel and then
// its routine; a choice is left in ChosenSubstance and the routine closes or
// replaces the chooser.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

struct TSubstanceChoiseSettings
{
    // Already on the opener's record: choosing one is refused with the message.
    std::vector<TFeeSubstancePtr> ExcludedSubstances;
    QString AlreadyAddedMessage;
    bool AirConditionOnly = false;
    bool CombustionOnly = false;
    bool UseSewageSubstances = false;
    bool TopLevelOnly = false;
    std::function<void()> OnSubstanceChosen;
    TFeeSubstancePtr ChosenSubstance;
};
TSubstanceChoiseSettings &SubstanceChoise();

// Opens the chooser as an editor adding emission lines does: the substances
// of `lines` (emitted substance beans) refused as already added, the two
// flags as given, the others off; `chosen` runs after a choice.
void OpenLineSubstanceChooser(const TBeanList &lines, bool airConditionOnly, bool combustionOnly,
                              std::function<void()> chosen);

class TEmissionTechSubstanceChoiseFrame : public TBaseFrame
{
public:
    explicit TEmissionTechSubstanceChoiseFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QTreeWidget *ElementTree = nullptr;
    QLineEdit *SubDescFilter = nullptr;
    QToolButton *ClearWasteCodeFilter3 = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *BackButton = nullptr;
    QPushButton *CollapseTreeButton = nullptr;

    void ResetFrame() override;
    void ApplyFrameTheme() override;

    void SelectButtonClick();
    void ApplyFilter();
    void ClearFilter();
    // The substance a node of the tree stands for.
    TFeeSubstancePtr SubstanceOf(const QTreeWidgetItem *item) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTree();
    std::vector<TFeeSubstancePtr> m_source;
};
