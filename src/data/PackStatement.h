#pragma once

// The arithmetic of the yearly packaging statement: required levels, the
// recovery reached, the product fee due and the surplus, per material line
// and for the total line. Masses in kg, rates in zł/kg, levels in %.

#include "BeanBase.h"

// The required level of a material line: from 2014 0 when the firm settles
// no card kind itself, 100 at rate kind "poziom 100%", else the rate table's
// level; up to 2013 by the first card-kind setting (0 none, 1 the table's
// level, 2 100).
double PackRequiredLevel(const TPackSettings &settings, int year, double tableLevel);

// Fills the computed fields of a line whose columns and required level
// (toRecycle) are set. Without rates (rateMissing) only the level reached is
// a figure; the required level, fee due and surplus stay 0 and unknown.
void ComputePackStatementLine(TPackOsop1Element &line);

// Fills the computed fields of the total line (its columns and both
// required levels set) from the lines computed before it.
void ComputePackStatementTotal(TPackOsop1Element &total, const TPackOsop1ElementList &lines);
