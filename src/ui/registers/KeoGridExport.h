#pragma once

class QDateTime;
class QLabel;
class QLineEdit;
class TKeo;
class TKpo;

// What the KEO card screens (the register's and BDO's) hand the export of
// their entry grid: two header rows of the columns' captions, the rows shown
// and the sum row; a column of width 0 is left out.
#include "BeanGridUnit.h"
#include "ExportGrid.h"

class TBeanEditFrame;

class TKeoGridExport : public TExportGrid
{
public:
    explicit TKeoGridExport(const TBeanGrid &grid) : m_grid(grid) {}

    int ColumnCount() const override { return int(m_grid.Model->Columns().size()); }
    bool IsColumnHidden(int column) const override { return m_grid.ColumnWidth(column) == 0; }
    int RowCount() const override
    {
        const TBeanGridModel &model = *m_grid.Model;
        return FixedRowCount() + model.ShownCount() + (model.HasSumRow() ? 1 : 0);
    }
    int FixedRowCount() const override { return 2; }
    QString DisplayText(int row, int column) const override
    {
        const TBeanGridModel &model = *m_grid.Model;
        if (row < FixedRowCount())
            return model.Columns()[std::size_t(column)].Caption;
        row -= FixedRowCount();
        return row == model.ShownCount() ? model.SumText(column) : model.CellText(row, column);
    }

private:
    const TBeanGrid &m_grid;
};

// The sums and filters of the columns of a KEO card's entries (the
// register's card and BDO's): a mass is summed over its positive figures and
// filtered from-to, a text by the list of its values (`order` among those
// lists), a date from-to.
TColumnConfig KeoMassColumn(TColumnConfig column);
TColumnConfig KeoCheckListColumn(TColumnConfig column, int order);
TColumnConfig KeoDateRangeColumn(TColumnConfig column);

// A register card's way back to its list: through the leave question when
// the card is modified (a new one is).
void ReturnToCardList(bool modified, int listFrame);
// A register card's number field at its save: an empty field takes the next
// number of the kind, or the fresh one when another workstation took that
// meanwhile; the placeholder goes. After the store the field shows the stored
// number without counting as an edit.
void NumberCardOnSave(QLineEdit *field, int kind, const TWasteCodePtr &wasteCode);
void ShowStoredCardNumber(QLineEdit *field, const QString &number);
// A new entry of a register card: dated by the default rule within the
// card's period (the current one when the card has none), and its transfer
// card of the card's department and period.
QDateTime NewEntryDate(const TKeo &card);
std::shared_ptr<TKpo> NewEntryKpo(const TKeo &card, int kpoType, int origin, const QDateTime &date);

// A register card's heading: its number (a new card's placeholder
// "{automatyczne}"), its waste code as the caption and the code's description
// for the card's period, cut to the label's width with the whole text as hint.
void ShowCardHeading(QLineEdit *number, QLabel *caption, QLabel *description, const QString &storedNumber, bool stored,
                     const TWasteCode *code, const TPeriod *period);

// Opens an entry editor of a KEO card, in place of the open one while the
// user steps through the entries; the contractors are read again first when
// `contrahentsStale` says a save may have changed them. Answers the editor,
// its list links cleared; nullptr for one not built yet (the "not available"
// panel shows).
TBeanEditFrame *OpenKeoEntryEditor(int frame, bool replace, bool &contrahentsStale);

// Keeps the card's list in date order: moves the entry at `index` to the
// place of its date (`dateOf`); a new entry goes after every entry of its
// date, a changed one moves either way. Answers where it went.
template <typename List, typename DateOf> int MoveEntryToItsDate(List &entries, int index, bool added, DateOf dateOf)
{
    if (index < 0 || index >= int(entries.size()))
        return index;
    const auto date = dateOf(*entries[std::size_t(index)]);
    int at = index;
    while (at > 0 && dateOf(*entries[std::size_t(at - 1)]) > date)
        --at;
    if (!added && at == index)
        while (at + 1 < int(entries.size()) && dateOf(*entries[std::size_t(at + 1)]) < date)
            ++at;
    if (at != index) {
        auto moved = entries[std::size_t(index)];
        entries.erase(entries.begin() + index);
        entries.insert(entries.begin() + at, std::move(moved));
    }
    return at;
}
