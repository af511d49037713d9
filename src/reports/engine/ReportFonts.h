#pragma once

#include <QFont>
#include <QString>

// The fonts every printout is drawn with come with the program (Liberation
// Sans, Serif and Mono, metric-compatible with Arial, Times New Roman and
// Courier New), so a document measures and looks the same on every machine
// and its PDF embeds them.

// Registers the built-in fonts with Qt once; later calls do nothing.
void RegisterReportFonts();
// True when the built-in fonts are present in this build.
bool ReportFontsBundled();
// The built-in family a template's font name is drawn with.
QString ReportFontFamily(const QString &templateFamily);
// The font of a text object (size in points, TTextStyleFlag style), without
// hinting so that widths scale exactly.
QFont ReportFont(const QString &templateFamily, double pointSize, int style);
