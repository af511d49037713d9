#pragma once

// What every list grid shares: the filter row turned into the grid's filter,
// the check-list values of a column, finding rows by id, keyboard movement
// of the selection, cell colours, column totals and extremes, and the five
// shared filter editors.

#include "BeanGridModel.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <utility>

class QComboBox;
class QFont;
class QLineEdit;
class TBeanGrid;
class TBooleanEditLink;
class TCheckListEditLink;
class TCustomDateFromToEditLink;
class TDateFromToEditLink;
class TNumberFromToEditLink;

// A pair of columns: text typed into the filter cell of `Column` also
// matches `Extra` (a row passes when either contains it).
struct TExtraSearchColumns
{
    int Column = -1;
    int Extra = -1;
};

// Called after the filter row's conditions were built: a list adds the
// conditions of its own filter controls and sets `active` when it did.
using TFilterCallback = std::function<void(TGridFilter &filter, bool &active)>;

// The conditions of a filter row: one text per column; the edited column's
// text is `editedText` (the editor's text is not in the cell yet, -1: none).
TGridFilter GridFilterOfRow(const QStringList &texts, int editedColumn, const QString &editedText,
                            const TExtraSearchColumns &linked, const std::function<int(int column)> &columnKind);

// Rebuilds and applies the grid's filter from its filter row; true when the
// filter is on.
bool BuildGridFilterFromRow(TBeanGrid &grid, int editedColumn, const TExtraSearchColumns &linked,
                            const TFilterCallback &after, const std::function<int(int column)> &columnKind,
                            const QString &editedText);

// Empties the filter cells from column 1 on.
void ResetFilterRow(TBeanGrid &grid);
// The filter cells edited as their columns' configurations say (editor type, pop-up).
void UseColumnFilterEditors(TBeanGrid &grid);

// Gives the shared check-list editor the distinct texts of a column (sort
// kind 0 alphabetical, 1 by recovery/disposal code, 2 by month name; an empty
// cell is offered as "Puste") and sizes its pop-up to them.
void FillFilterCheckList(TBeanGrid &grid, int column, int sortKind, TCheckListEditLink &link);
// The same list of values without an editor.
QStringList FilterCheckListItems(const TBeanGrid &grid, int column, int sortKind);

// Rows are counted as in a grid with one header row: the first data row is
// 1, and 0 means none.
int GridRowOfId(const TBeanGrid &grid, int id);
// 0 for id -1; the remembered row when it still shows that id; else the
// first row with it, or 0. The result is remembered.
int FindGridRowById(const TBeanGrid &grid, int id, int &rememberedRow);
// Forgets the remembered bean and paints its row as any other.
void UnmarkGridRow(TBeanGrid &grid, int &rememberedId, int &rememberedRow);

// The key codes of record navigation (the Windows virtual-key numbers the
// navigation callers pass on).
inline constexpr int vkReturn = 13;
inline constexpr int vkEnd = 35;
inline constexpr int vkHome = 36;
inline constexpr int vkUp = 38;
inline constexpr int vkDown = 40;

// The key code above of a Qt key (Down, Up, End, Home, Return, Enter); 0 for
// any other.
int GridKeyOf(int qtKey);

// Down, Up, End and Home move the selection from the row
// of the remembered id; `selectRow` is called with the new row (the list's
// cell-click handling). False for other keys, which the grid handles itself.
bool HandleGridNavigationKey(int key, TBeanGrid &grid, int rememberedId, const std::function<void(int row)> &selectRow);
// Down, Up, End and Home pressed in the grid move its model's selected row
// (End stops on the last data row, never on the sum row); other keys, Return
// among them, stay with the grid.
void MoveSelectionWithKeys(TBeanGrid &grid);

// Colours of one cell of a grid of the screen's own: fixed cells the
// header's, the selected row the selection's, the others alternating.
void ApplyGridCellColors(int selectedRow, int row, int column, int fixedRows, int fixedColumns, QFont &font,
                         QColor &fontColor, QColor &brush);
void ApplyGridHeaderColors(QColor &brush, QFont &font, QColor &fontColor);
// Text and background of alert rows.
std::pair<QColor, QColor> AlertRowColors();
// Marks a filter control of a screen's own filter bar while its filter is active.
void HighlightFilterCombo(QComboBox *combo, bool active);
void HighlightFilterEdit(QLineEdit *edit, bool active);
void HighlightFilterMaskEdit(QLineEdit *edit, bool active);

// The total of a column over the rows shown (empty cells and "-" count 0;
// any other text that is no number raises EConvertError).
double GridColumnTotal(const TBeanGrid &grid, int column);
// The largest and smallest value of a column over all rows, hidden ones
// included (a text that is no number counts 0; 0 without rows).
double GridColumnMaximum(const TBeanGrid &grid, int column);
double GridColumnMinimum(const TBeanGrid &grid, int column);

// The five filter editors every list shares.
struct TFilterEditLinks
{
    TDateFromToEditLink *DateFromTo = nullptr;
    TNumberFromToEditLink *NumberFromTo = nullptr;
    TBooleanEditLink *Boolean = nullptr;
    TCheckListEditLink *CheckList = nullptr;
    TCustomDateFromToEditLink *CustomDateFromTo = nullptr;
};
// Made on first use; they live as long as the application object.
TFilterEditLinks &FilterEditLinks();
