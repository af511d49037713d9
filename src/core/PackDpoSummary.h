#pragma once

// The two tables of section 2 of a received DPO and DPR document, totalled
// from the document's lines.

#include "BeanBase.h"

#include <array>

// Rows: 0 received, 1 material recycling, 2 other recycling, 3 recycling
// (1 + 2), 4 co-incineration, 5 incineration, 6 other recovery, 7 recovery
// (3 to 6), 8 received for recycling. Columns: 0 glass, 1 plastics, 2 paper
// and cardboard, 3 aluminium, 4 steel, 5 metals (3 + 4), 6 wood, 7 total.
using TPackDpoMatrix = std::array<std::array<double, 8>, 9>;

// The lines not flagged deleted, totalled.
TPackDpoMatrix ComputePackDpoMatrix(const TPackDpoElementList &lines);

// The text of a summary cell: a whole number above 0, else empty.
QString PackDpoCellText(double mass);
