#pragma once

// The annual communal report (from 2020) in memory: its evidence lines merged
// with the register's, lines added by hand, and what a recount withdraws.
// No widgets: the report's editor calls these.

#include "BeansCommunal.h"

// The next temporary id of an evidence item: one less than the smallest item
// id across the report's lines, at most -2.
int NextBdoEvidenceItemId(const TCommunalReport &report);

// True when the report element was made from the item: same evidence kind and
// waste code, and the place the kind is matched by.
bool BdoElementBelongsToItem(const TCommunalReportEvidence &line, const TCommunalReportEvidenceElement &item,
                             const TCommunalReportElement &element);

// Merges the lines read afresh from the register (`TKeoBF::ListCommunalReportEvidence`)
// into the report: new codes added with temporary ids, register masses taken
// over (an item's mass above its new register mass cut to it, with the
// elements made from it withdrawn), items the register lost flagged Deleted
// (the user's own, kind 6, never), codes the register lost flagged Deleted
// unless a kind-6 element holds them, with their other elements withdrawn.
void RecountBdoCommunalReport(const TCommunalReportPtr &report, const TCommunalReportEvidenceList &fresh);

// A line made by the user with its one item (kind 6): the item joins the
// live line of its code when there is one, else the line is added.
void AddBdoEvidenceLine(const TCommunalReportPtr &report, const TCommunalReportEvidencePtr &line);

// What of the item the report elements do not describe yet: its mass less
// every live element made from it, rounded to 0.0001 Mg after each step.
double BdoItemRemainingMass(const TCommunalReport &report, const TCommunalReportEvidence &line,
                            const TCommunalReportEvidenceElement &item);

class TRecyclingMethod;
// Whether a line of the report may carry a recycled mass: waste disposed of
// (a D method) or burnt for energy (R1) is not recycled.
bool BdoElementMayRecycle(int processingType, const TRecyclingMethod *method);
