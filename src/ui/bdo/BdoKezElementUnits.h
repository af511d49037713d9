#pragma once

// The editors of equipment entries of a BDO KEZSEiE card that carry one
// mass: equipment received from holders exempt from keeping records (panel
// 556), equipment prepared for reuse (434) and parts removed for reuse (433).

#include "BaseBdoKezElementUnit.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;

// Panel 556: an entry of type 1, sent to BDO as collected equipment.
class TBdoKezElementExemptCollectedFrame : public TBaseBdoKezElementFrame
{
public:
    explicit TBdoKezElementExemptCollectedFrame(QWidget *parent = nullptr);

    QGroupBox *CommuneGB = nullptr;
    QComboBox *FCommune = nullptr;
    QButtonGroup *FZseieSource = nullptr;
    // The commune chosen.
    TCommunePtr Commune;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
    void FCommuneItemSelectionChanged();
};

// Panels 434 and 433: an entry of type 5 or 6, sent to BDO as a management
// entry of kind 3 or 4 with its recovery method.
class TBdoKezElementForReuseFrame : public TBaseBdoKezElementFrame
{
public:
    TBdoKezElementForReuseFrame(const QString &caption, int elementType, QWidget *parent);

    QComboBox *FRecycledMethod = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

private:
    TRecyclingMethodPtr ChosenMethod() const;
    int m_elementType = 0;
};

// Panel 434: used equipment of one group prepared for reuse.
class TBdoKezElementReuseFrame : public TBdoKezElementForReuseFrame
{
public:
    explicit TBdoKezElementReuseFrame(QWidget *parent = nullptr);
};

// Panel 433: parts removed from used equipment of one group for reuse.
class TBdoKezElementPartsFrame : public TBdoKezElementForReuseFrame
{
public:
    explicit TBdoKezElementPartsFrame(QWidget *parent = nullptr);
};
