#pragma once

#include "BaseFrameUnit.h"

class QLabel;

// Main panel 0: shown at start and whenever no other panel applies; it
// carries the warning the start-up left.
class TWelcomeFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TWelcomeFrame(QWidget *parent = nullptr);

    // Shows "UWAGA!" and the start-up's warning when there is one; keeps
    // what it showed otherwise.
    void ResetFrame() override;

    QLabel *WarningLabel = nullptr;
    // The start-up's warning (message mark-up); empty when all is well.
    std::function<QString()> StartMessage;
};
