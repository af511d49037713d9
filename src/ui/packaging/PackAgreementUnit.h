#pragma once

// The two editors of the obligation settings' parts, confirmed into the
// settings in memory ("Zatwierdź", "Anuluj"); "Zapisz" of the settings
// screen stores them.

#include "BeanEditUnit.h"
#include "PackSettingsRules.h"

class QGroupBox;
class QPlainTextEdit;

// Frame 245: the recycling and recovery levels of one card kind under an
// agreement, planned (mode 0) or reached (mode 1). Shows a holder of the
// settings' lines of that agreement type.
class TPackAgreementFrame : public TBeanEditFrame
{
public:
    TPackAgreementFrame();

    int Kind = 1;
    int Mode = 0;
    QGroupBox *RecyclingGroup = nullptr;
    QGroupBox *RecoveryGroup = nullptr;
    // The level edits by the level's index (0 overall, 1 plastics .. 7 other).
    std::array<QDoubleSpinBox *, 8> FRecycling{};
    std::array<QDoubleSpinBox *, 8> FRecovery{};

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    void SaveBean() override;

private:
    TAgreementLinePair m_lines;
};

// Frame 287, "Kampanie edukacyjne": the educational campaign of the year,
// with amounts and description only when the company runs it itself.
class TPackCampaignFrame : public TBeanEditFrameOf<TPackCampaign>
{
public:
    TPackCampaignFrame();

    // 1: run by the company itself, 0: through a recovery organisation.
    int Mode = 1;
    QWidget *OwnColumn = nullptr;
    QDoubleSpinBox *FMinimumMoney = nullptr;
    QDoubleSpinBox *FOwnMoney = nullptr;
    QDoubleSpinBox *FNfosMoney = nullptr;
    QPlainTextEdit *FDescription = nullptr;
    QPlainTextEdit *FOrganization = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SaveBean() override;
};
