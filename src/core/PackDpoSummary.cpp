/*
 * Sums document lines into base cells first, then derives the subtotal rows, and last the subtotal
 * columns.
 */
#include "PackDpoSummary.h"
#include "BeansPackaging.h"

#include <QLocale>

namespace {

// Packaging types 0..5 to their material columns; metals (5) take none.
constexpr int kPackDpoColumnOfType[] = {0, 1, 2, 3, 4, 6};

} // namespace

TPackDpoMatrix ComputePackDpoMatrix(const TPackDpoElementList &lines)
{
    TPackDpoMatrix m{};
    for (const TPackDpoElementPtr &line : lines) {
        if (!line || line->Deleted || line->packagingType < 0 || line->packagingType > 5)
            continue;
        const int c = kPackDpoColumnOfType[line->packagingType];
        m[0][c] += line->receivedMass;
        switch (line->recyclingType) {
        case 0:
        case 1:
            m[1 + line->recyclingType][c] += line->recycledMass;
            // Row 8 takes the received mass, whereas rows 1 and 2 take the recycled mass of the
            // same line.
            m[8][c] += line->receivedMass;
            break;
        case 2:
        case 3:
        case 4:
            m[line->recyclingType + 2][c] += line->recycledMass;
            break;
        default:
            break;
        }
    }
    for (int c = 0; c < 8; ++c) {
        m[3][c] = m[1][c] + m[2][c];
        m[7][c] = m[3][c] + m[4][c] + m[5][c] + m[6][c];
    }
    // Runs after the row sums so that rows 3 and 7 get their totals too. Column 7 takes aluminium
    // and steel through column 5, which must be set first: 40 of aluminium and 10 of steel add 50,
    // not 100.
    for (auto &row : m) {
        row[5] = row[3] + row[4];
        row[7] = row[0] + row[1] + row[2] + row[5] + row[6];
    }
    return m;
}

QString PackDpoCellText(double mass)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    return mass > 0 ? polish.toString(mass, 'f', 0) : QString();
}
