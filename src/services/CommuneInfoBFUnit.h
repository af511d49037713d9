#pragma once

// The communes a department serves: the carrying of an entry over to the
// next year.

#include "ActionResultUnit.h"
#include "BeanBase.h"

// The entry of the same commune for the next period, not yet stored: the
// commune, its counts, permits, addressee, recycling basis of the reports,
// inhabitants of 1995, area and PSZOK register kind copied; KPO name and
// address, owner-data choices, patterns and agglomerations left empty.
TCommuneInfoPtr CommuneInfoForPeriod(const TCommuneInfo &info, const TPeriodPtr &period);

// One step of the carry-over: stores the entry's copy in the period after
// the current one, unless the department serves the commune there already.
// A failure is told in the result, never raised.
TActionResult CarryCommuneInfoOver(const TCommuneInfoPtr &info);
