#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

class QButtonGroup;
class QDateEdit;
class QLineEdit;

// One fee permit (172): its number, authority, dates and kind. A saved
// change recounts the records the permit covers in the same write.
class TFeeDecisionFrame : public TBeanEditFrameOf<TFeeDecision>
{
public:
    TFeeDecisionFrame();

    QLineEdit *FSign = nullptr;
    QLineEdit *FOrganization = nullptr;
    QDateEdit *FCreateDate = nullptr;
    QDateEdit *FFromDate = nullptr;
    QDateEdit *FExpireDate = nullptr;
    QButtonGroup *FKind = nullptr;

private:
    QDateEdit *AddDateTimeField(const QString &caption, QDateTime TFeeDecision::*member, bool required);
};
