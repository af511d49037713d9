#pragma once

// What the editors of a communal report share: the page of a caption, and a
// report shown read anew with its lines owned by the editor's copy.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QDoubleSpinBox;
class QTabWidget;
class TBeanGrid;

// Told after a recount that found nothing in the register of the report's period.
inline const QString kEmptyRegisterRecount =
    QStringLiteral("W ewidencji nie ma odpadów z okresu sprawozdania: przeliczenie niczego nie dodało.");

// The tab of that caption (-1: none).
int CommunalReportPageIndex(const QTabWidget &pager, const QString &caption);

// Shows the report in the editor: a stored one read anew with all its lines,
// which then belong to the copy the editor works on.
void ShowCommunalReportInEditor(TBeanEditFrameOf<TCommunalReport> &editor, const TCommunalReportPtr &report);
// The same for a report already read (or never stored).
void ShowReadCommunalReportInEditor(TBeanEditFrameOf<TCommunalReport> &editor, const TCommunalReportPtr &report);

// A zero report shows its parameters only, captioned "Parametry raportu";
// another report every page, the last captioned `parametersCaption`.
void ShowCommunalReportPages(QTabWidget &pager, bool zeroReport, const QString &parametersCaption);

// A report never stored, a line changed, or a field of the editor changed.
bool CommunalReportEditorHasChanges(TBeanEditFrameOf<TCommunalReport> &editor);

// Opens the waste-code chooser; a chosen code (not a chapter or group) goes
// to `take`, which closes or replaces the chooser when it takes the code.
void ChooseWasteCode(std::function<void(const TWasteCodePtr &)> take);

// "Dodaj" of a list of sorted-out waste: the code chooser, which keeps a code
// `refusal` names a reason for open with that reason shown, then the line
// editor (296) of the code (its packaging sub-code when it has one).
// `changed` runs once the line joined the report.
void AddCommunalSortingLine(const TCommunalReportPtr &report, std::function<QString(const TWasteCode &)> refusal,
                            std::function<void()> changed);
// The line editor (296) of a sorted-out line: a new one joins the report's
// lines when confirmed; `changed` runs after each confirmation.
void OpenCommunalSortingLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line,
                             std::function<void()> changed);
// "Usuń" of such a line, after the question: a stored one is deleted by flag.
bool DropCommunalSortingLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line);

// The number box an editor put into the grid's cell (nullptr: none).
QDoubleSpinBox *CommunalGridCellEdit(const TBeanGrid &grid, int row, int column);
