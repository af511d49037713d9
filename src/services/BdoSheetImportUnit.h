#pragma once

// The import of paper transfer cards from a sheet: KPO cards
// (TBdoKpoBF::ImportKpoSheet) and KPOK cards (TBdoKpokBF::ImportKpokSheet)
// are one design on two layouts. Rows are read from the first sheet up to
// the first empty row, every row is checked, then each is turned into a new,
// unsaved card of the current company, department and period; the first
// problem ends the import with one message naming the sheet row.

#include "AppErrors.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>
#include <vector>

// One sheet row as read: its number (from 1) and the texts of its cells from
// column A. A date cell reads "yyyy-MM-dd" (with "THH:mm" when it holds a
// time), a time cell "HH:mm", as the sheet's text cells are written.
template <int Width> class TRawSheetRow
{
public:
    static constexpr int Columns = Width;

    int row = 0;
    std::array<QString, Width> cells;

    std::span<const QString> Cells() const { return cells; }
};

// A row of the KPO sheet: cells A to AF.
class TRawBdoKpoData : public TRawSheetRow<32>
{
};
// A row of the KPOK sheet: cells A to AC.
class TRawBdoKpokData : public TRawSheetRow<29>
{
};
using TRawBdoKpoDataList = std::vector<TRawBdoKpoData>;
using TRawBdoKpokDataList = std::vector<TRawBdoKpokData>;

// The texts of the first sheet of a workbook: `columns` cells of each row
// from `firstRow` on, up to the last row that holds a value (an empty row
// before it comes with empty cells). The workbook
// reader lives in the exchange layer, which installs this
// (InstallSheetImportReader); a file it cannot open raises its message.
struct TSheetRowTexts
{
    int row = 0;
    QStringList cells;
};
using TSheetRowsReader = std::function<std::vector<TSheetRowTexts>(const QString &fileName, int firstRow, int columns)>;
TSheetRowsReader &SheetRowsReader();

// A date and time pair: the date cell, "T" and the time cell. "T" alone is
// the empty date (a null date-time); otherwise year, month, day, hour and
// minute separated by "-", ":" or "T" (later pieces ignored). A missing or
// non-numeric piece or an impossible date or time raises EConvertError.
QDateTime ParseTransferSheetDateTime(const QString &text);

// Where a layout keeps what both kinds of card carry (columns from 1; a date
// column's time is in the next one).
struct TTransferSheetLayout
{
    const char *missingNumberMessage;
    int firstRow;
    const char *partyKindMessage; // the message of a wrong kind of the other party
    int teryt;                    // 0: none; the commune area follows
    int mass;
    int correctedMass;
    int planned;
    int transport;
    int approval;
    int acceptance;
    int comment;
    int confirmation;
    int transportKind;
    int carrier;
    int cars;
    int partyKind;
    int party;
    int partyPlace;
    int service; // 0: none; then the voivodship, poviat and commune follow
};
extern const TTransferSheetLayout kKpoSheetLayout;
extern const TTransferSheetLayout kKpokSheetLayout;

// A sheet row seen through its layout.
struct TSheetRowView
{
    int row = 0;
    std::span<const QString> cells;

    // The text of the cell in the column (from 1); empty outside the row.
    const QString &Cell(int column) const;
};

// Reads the raw rows of a layout from the file.
template <typename Raw> std::vector<Raw> ReadTransferSheetRows(const QString &fileName, int firstRow)
{
    std::vector<Raw> rows;
    for (TSheetRowTexts &texts : SheetRowsReader()(fileName, firstRow, Raw::Columns)) {
        Raw &raw = rows.emplace_back();
        raw.row = texts.row;
        for (int i = 0; i < Raw::Columns && i < texts.cells.size(); ++i)
            raw.cells[std::size_t(i)] = std::move(texts.cells[i]);
    }
    return rows;
}

// The first problem of the rows' checks (every row, in sheet order), empty
// when all pass.
QString ValidateTransferSheetRows(const TTransferSheetLayout &layout, int role, const std::vector<TSheetRowView> &rows);

// How checked rows become cards.
struct TTransferSheetConversion
{
    const TTransferSheetLayout &layout;
    int role = 0;
    bool takesMass = true;   // KPOK collection cards (mode 0) take no mass
    bool senderPlace = true; // KPOK collection cards of the receiver name no sender place
    // A new card of the kind with its own role fields (the KPOK mode) set.
    std::function<std::shared_ptr<TBdoKpoBase>()> newCard;
    // What only one kind has, each answering its problem: KPOK cards take
    // their commune after the waste code, KPO cards end with the place a
    // service produced the waste at.
    std::function<QString(const TSheetRowView &row, TBdoKpoBase &card)> fillCommune;
    std::function<QString(const TSheetRowView &row, TBdoKpoBase &card)> fillService;
};

// Reloads the cached contractors and makes a card of each row, in sheet
// order; the first problem empties the list and is answered.
QString ConvertTransferSheetRows(const TTransferSheetConversion &conversion, const std::vector<TSheetRowView> &rows,
                                 std::vector<std::shared_ptr<TBdoKpoBase>> &cards);

template <typename Raw> std::vector<TSheetRowView> SheetRowViews(const std::vector<Raw> &rows)
{
    std::vector<TSheetRowView> views;
    views.reserve(rows.size());
    for (const Raw &raw : rows)
        views.push_back({raw.row, raw.Cells()});
    return views;
}

// The conversion into cards of the kind the conversion makes.
template <typename Card>
QString ConvertTransferSheetRowsTo(const TTransferSheetConversion &conversion, const std::vector<TSheetRowView> &rows,
                                   std::vector<std::shared_ptr<Card>> &cards)
{
    std::vector<std::shared_ptr<TBdoKpoBase>> made;
    const QString error = ConvertTransferSheetRows(conversion, rows, made);
    cards.clear();
    for (const auto &card : made)
        cards.push_back(std::static_pointer_cast<Card>(card));
    return error;
}

// The whole import: read, check, convert. The cards, or none and the first
// problem.
template <typename Raw, typename Card>
void ImportTransferSheet(const TTransferSheetConversion &conversion, const QString &fileName,
                         std::vector<std::shared_ptr<Card>> &cards, QString &error)
{
    cards.clear();
    const std::vector<Raw> raw = ReadTransferSheetRows<Raw>(fileName, conversion.layout.firstRow);
    const std::vector<TSheetRowView> rows = SheetRowViews(raw);
    error = ValidateTransferSheetRows(conversion.layout, conversion.role, rows);
    if (error.isEmpty())
        error = ConvertTransferSheetRowsTo(conversion, rows, cards);
}

class TFbQuery;

// Which imported cards carry a number an earlier card of the sheet or a live
// card of the department and role in `table` ("bdo_kpo", "bdo_kpok") has:
// true at their places.
std::vector<bool> DuplicateSheetCards(TFbQuery &query, const char *table,
                                      const std::vector<std::shared_ptr<TBdoKpoBase>> &cards);
template <typename Card>
std::vector<bool> DuplicateSheetCardsOf(TFbQuery &query, const char *table,
                                        const std::vector<std::shared_ptr<Card>> &cards)
{
    return DuplicateSheetCards(query, table, std::vector<std::shared_ptr<TBdoKpoBase>>(cards.begin(), cards.end()));
}
// The numbers of the marked cards, each once, in sheet order.
QStringList MarkedCardNumbers(const std::vector<std::shared_ptr<TBdoKpoBase>> &cards, const std::vector<bool> &marked);
template <typename Card>
QStringList MarkedCardNumbersOf(const std::vector<std::shared_ptr<Card>> &cards, const std::vector<bool> &marked)
{
    return MarkedCardNumbers(std::vector<std::shared_ptr<TBdoKpoBase>>(cards.begin(), cards.end()), marked);
}
// The refusal of an import whose sheet holds cards stored already.
QString DuplicateSheetCardsText(const QStringList &numbers);
// The imported cards, inside the running write: those whose number is
// stored already or repeats are passed over when `skipDuplicates` (answered),
// else the write is refused; `store` stores the others.
template <typename Card, typename Store>
QStringList StoreSheetCardsInWrite(TFbQuery &query, const char *table, const std::vector<std::shared_ptr<Card>> &cards,
                                   bool skipDuplicates, Store &&store)
{
    const std::vector<bool> duplicate = DuplicateSheetCardsOf(query, table, cards);
    QStringList skipped = MarkedCardNumbersOf(cards, duplicate);
    if (!skipped.isEmpty() && !skipDuplicates)
        throw EAppError(DuplicateSheetCardsText(skipped));
    std::vector<std::shared_ptr<Card>> kept;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (!duplicate[i])
            kept.push_back(cards[i]);
    store(kept);
    return skipped;
}

// "Nie znaleziono " + what + ": " + text + " wiersz: " + row, the form of
// the conversion's look-up problems.
QString NotFoundInRow(const char *what, const QString &text, int row);
