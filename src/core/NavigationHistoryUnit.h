#pragma once

#include <QString>

// The panels the user went through, for the error report: comma-separated
// entries (a frame number, "H" back, "A" all child panels closed, "R" top
// child panel replaced), the oldest dropped once the text passes 100
// characters.
void AppendNavigationHistory(const QString &entry);
QString NavigationHistory();
void ClearNavigationHistory();
