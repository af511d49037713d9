/*
 * Binds the shared installation list to kind 1 and its editor panel; the messages stand in the
 * order GetListMessage reads them: nothing selected, question, deleted.
 */
#include "FeeAirConditionListUnit.h"

#include "FrameNumbers.h"

TFeeAirConditionListFrame::TFeeAirConditionListFrame()
    : TFeePeriodPlantListFrame(1, fnFeeAirConditionFrame, QStringLiteral("Klimatyzacje"),
                               {QStringLiteral("Należy zaznaczyć klimatyzację na liście"),
                                QStringLiteral("Czy na pewno usunąć klimatyzację <sel>"),
                                QStringLiteral("Klimatyzacja została usunięta")})
{}
