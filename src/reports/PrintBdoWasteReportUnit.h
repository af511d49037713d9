#pragma once

#include <QString>

class IReportHost;

// The working copy of an annual waste report ("bdo_waste", no DOC form) with
// the state of each entry of sections XI and XII towards BDO, in the preview.
void PrintBdoWasteReportForm(int reportId, IReportHost &host);

// The state an entry prints: "Do wysłania" (0, a stored row), "OK" (2),
// "Błąd wysyłania" (3) and, in section XI only, "Usunięty w BDO" (5).
QString BdoWasteReportStatusText(int status, int rowId, bool sectionXi);

// The stream of a section XII row: "Komunalne 20" (0), "Komunalne pozostałe"
// (1), "Pozostałe" (2).
QString BdoWasteReportStreamText(int stream);
