#include "CompanyFrames.h"

#include "ContrahentDecisionUnit.h"
#include "DecisionUnit.h"
#include "FrameNumbers.h"

QList<TAreaFrame> CompanyFrames()
{
    QList<TAreaFrame> frames;
    // permits
    frames << TAreaFrame{fnDecisionListFrame, [] { return new TDecisionListFrame; }}
           << TAreaFrame{fnDecisionFrame, [] { return new TDecisionFrame; }}
           << TAreaFrame{fnDecisionWarehouseFrame, [] { return new TDecisionWarehouseFrame; }}
           << TAreaFrame{fnDecisionCodeFrame, [] { return new TDecisionCodeFrame; }}
           << TAreaFrame{fnDecisionCodeProducedFrame, [] { return new TDecisionCodeProducedFrame; }}
           << TAreaFrame{fnDecisionCodeProcessingFrame, [] { return new TDecisionCodeProcessingFrame; }}
           << TAreaFrame{fnDecisionCodeWarehouseFrame, [] { return new TDecisionCodeWarehouseFrame; }}
           << TAreaFrame{fnContrahentDecisionFrame, [] { return new TContrahentDecisionFrame; }}
           << TAreaFrame{fnContrahentDecisionElementFrame, [] { return new TContrahentDecisionElementFrame; }};
    return frames;
}
