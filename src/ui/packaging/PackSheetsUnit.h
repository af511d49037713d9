#pragma once

// The workbooks of the packaging statistics screens: written beside an
// existing file and moved over it only when complete, after the user agreed
// to replace it; opened when written.

#include "BeanBase.h"

#include <array>
#include <functional>

// The save dialog of the statistics' "Eksport" (tests answer it): the file
// chosen for the suggested name, empty when cancelled.
std::function<QString(const QString &suggested)> &PackStatisticsFileChooser();

// The packaging kinds the statistics show: the materials with rates of the
// year, type 7 left out, in id order.
TPackCardTypeList PackStatisticsKinds(int year);
// The short name a kind is shown by (its full name when it has none).
QString PackKindShortName(const QString &name);

// Production, import and export (sheets 1 to 3), one line per material from row 3.
void ExportPackagingStatisticsSheet(const std::array<TPackStatsList, 3> &stats, const QString &fileName);

// The products of card kinds 0 to 3 (sheets 1 to 4) and the fee statement
// (sheet 5), one column per kind from column 2; the kinds without figures
// get a column holding only their name.
void ExportProductFeeSheet(const std::array<TPackProductElementList, 4> &products,
                           const TPackOsop1ElementList &statement, const TPackCardTypeList &kinds,
                           const QString &fileName);
