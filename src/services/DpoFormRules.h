#pragma once

// What the DPO/DPR editors of the packaging forms decide from a document
// alone: the table of totals the printed form reads, which numbers a new
// document needs and the first reason its save is refused.

#include "BeansTransfers.h"

#include <array>

// Nine rows of nine masses, row-major: cell (r, c), both from 1, is "v_" + r + c.
using TDpoMatrix = std::array<double, 81>;
inline double &DpoCell(TDpoMatrix &m, int row, int column)
{
    return m[std::size_t((row - 1) * 9 + column - 1)];
}
inline double DpoCell(const TDpoMatrix &m, int row, int column)
{
    return m[std::size_t((row - 1) * 9 + column - 1)];
}

// A line for a DPO (recovery other than recycling): recovery kind 2 to 4. A
// line without kind counts for a DPR.
inline bool IsDpoRecoveryLine(const TDpoElement &line)
{
    return line.recycling_type > 1;
}

// The 2018 form (Mg): rows 1-5 a recovery kind each, 6 the recycling total,
// 7 the other recovery total; columns 1-8 the packaging kinds, 9 their sum.
// Lines without both kinds add nothing.
TDpoMatrix Dpo18Summary(const TDpoElementList &lines);

// The numbers a new document takes at its first save: a DPO number for a
// DPO line, a DPR number for a DPR line (removed lines do not count).
struct TDpoNumbersNeeded
{
    bool dpo = false;
    bool dpr = false;
};
TDpoNumbersNeeded DpoNumbersNeeded(const TDpoElementList &lines);

// The first reason a document of the 2018 form cannot be stored, in the
// order the user is told; empty when it can.
QString Dpo18Refusal(const TDpo &document);

// The 2015 form (kg). Main table: row 1 the mass taken over on DPO lines,
// rows 2, 3, 5, 6, 7 the mass subjected to recovery of kinds 0 to 4, row 4
// recycling (2 + 3), row 8 other recovery (5 + 6 + 7), row 9 the mass taken
// over on DPR lines; columns glass, plastics, paper, aluminium, steel, metals
// (4 + 5), wood, the total, other. Multi-material lines go into `multi`
// instead (the same rows, nine rows of seven: the predominant material 1 to
// 6, their total 7), whose total joins the main total.
struct TDpo15Summary
{
    TDpoMatrix main{};
    std::array<double, 63> multi{};
    double &Multi(int row, int column) { return multi[std::size_t((row - 1) * 7 + column - 1)]; }
    double Multi(int row, int column) const { return multi[std::size_t((row - 1) * 7 + column - 1)]; }
};
TDpo15Summary Dpo15Summary(const TDpoElementList &lines);
// The older form (kg): row 1 the mass taken over of every line, row 8 rows 4
// to 7; the columns as the 2015 form's, without multi-material lines.
TDpoMatrix DpoOldSummary(const TDpoElementList &lines);

// The first reason a document of the 2015 form cannot be stored; empty when it can.
QString Dpo15Refusal(const TDpo &document);

// Whether a recovery method counts as recycling on the product form: the
// methods R2 to R9, told by their symbol (not by catalogue ids, which
// another catalogue load numbers otherwise).
bool IsRecyclingMethod(const TRecyclingMethod *method);
// The numbers a new document of the product form needs: a DPO number for
// any line, a DPR number for a line recycled.
TDpoNumbersNeeded DpoProductNumbersNeeded(const TDpoElementList &lines);
// The first reason a document of the product form cannot be stored; empty when it can.
QString DpoProductRefusal(const TDpo &document);

// What every form needs besides: the issue date, not before the period the
// document confirms (its quarter, else its year); no line mass below 0 or
// recovered above received (the forms before 2018, which keep both); the
// lines of one transfer card not above the card's mass (the card named).
// `linesInKg`: the forms before 2018 keep kg, the cards Mg. Empty when the document may be stored.
QString DpoDateAndMassRefusal(const TDpo &document, bool linesInKg);
