#pragma once

#include "BeanBase.h"

#include <QStringList>

// The storage-limit alerts of the department's permits for a period ("Sprawdź
// limity"): the texts of the four lists.
struct TDecisionLimitAlerts
{
    QStringList YearDecision;      // annual limit of a permit chain
    QStringList YearCode;          // annual limit of a waste code
    QStringList TemporaryDecision; // never filled: a permit's instantaneous limit is not checked
    QStringList TemporaryCode;     // instantaneous limit of a waste code against its stock now
};

// Checks run only with the setting "ShowAlertPlantProcessing"; without it the lists are empty.
TDecisionLimitAlerts CheckDecisionLimits(const TDepartment &department, const TPeriod &period);
// The same with the setting given.
TDecisionLimitAlerts CheckDecisionLimits(const TDepartment &department, const TPeriod &period, bool enabled);
