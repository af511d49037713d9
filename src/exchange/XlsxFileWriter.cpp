/*
 * Turns a workbook model into an .xlsx file through libxlsxwriter. SaveWorkbookAsXlsx opens a
 * temporary file beside the target, makes library formats from the model's formats, adds the
 * sheets one by one for WriteSheet to fill, then closes the workbook and moves the result over the
 * target. The library runs in its constant-memory mode, so WriteSheet has to finish one row before
 * it starts the next. Cells refer to formats by index, and the list of library formats keeps the
 * model's order. Failures to open, name, close or move are thrown as ESpreadsheetError with a text
 * from SaveError.
 */
#include "XlsxFileWriter.h"

#include "FileErrors.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {

// The longest text an Excel cell can hold. libxlsxwriter refuses a longer string outright, so
// WriteCell cuts the text instead of losing the whole cell.
constexpr int kMaxCellText = 32767;
// Stands in for a column whose width the model leaves unset (negative), both when lines are
// estimated and when the page width is added up.
constexpr double kDefaultWidth = 8.43;
constexpr double kLineHeight = 15.0;

// Both values go into one arg() call, which fills the places in a single pass: a file named
// "a%2.xlsx" keeps its "%2" instead of having the reason put there.
QString SaveError(const QString &fileName, const QString &why)
{
    return QStringLiteral("Nie można zapisać pliku %1: %2").arg(WrapInSelTag(QFileInfo(fileName).fileName()), why);
}

// Covers the ways out of SaveWorkbookAsXlsx by exception. workbook_close also frees the workbook
// with its sheets and formats, so an abandoned save is still written under the temporary name, and
// QTemporaryFile then removes it.
struct TWorkbookCloser
{
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

// The workbook owns the returned format, so the pointer is good only until workbook_close. General
// alignment sets nothing, which leaves the spreadsheet to align by type: text to the left, numbers
// to the right.
lxw_format *MakeFormat(lxw_workbook *workbook, const TCellFormat &format)
{
    lxw_format *result = workbook_add_format(workbook);
    if (format.bold)
        format_set_bold(result);
    switch (format.align) {
    case TCellFormat::TAlign::Left:
        format_set_align(result, LXW_ALIGN_LEFT);
        break;
    case TCellFormat::TAlign::Center:
        format_set_align(result, LXW_ALIGN_CENTER);
        break;
    case TCellFormat::TAlign::Right:
        format_set_align(result, LXW_ALIGN_RIGHT);
        break;
    case TCellFormat::TAlign::General:
        break;
    }
    // The library keeps horizontal and vertical alignment apart, so this second call does not undo
    // the one made in the switch.
    if (format.verticalCenter)
        format_set_align(result, LXW_ALIGN_VERTICAL_CENTER);
    if (format.wrap)
        format_set_text_wrap(result);
    if (format.border)
        format_set_border(result, LXW_BORDER_THIN);
    if (format.shaded) {
        format_set_pattern(result, LXW_PATTERN_SOLID);
        format_set_bg_color(result, 0xE7E6E6);
    }
    if (!format.numberFormat.isEmpty())
        format_set_num_format(result, format.numberFormat.toUtf8().constData());
    return result;
}

// Adds up the widths of an inclusive, 1-based span of columns, in character units. A column of 20
// next to one with no width set gives 20 + 8.43 = 28.43.
double WidthOf(const TSheetModel &sheet, int firstColumn, int lastColumn)
{
    double width = 0;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const double w = sheet.ColumnWidth(c);
        width += w < 0 ? kDefaultWidth : w;
    }
    return width;
}

// Spreadsheets do not grow rows for wrapped text on their own: the header
// rows get the height their captions need.
double RowHeight(const TSheetModel &sheet, const TWorkbookModel &model, int row)
{
    const auto &cells = sheet.Row(row);
    int lines = 0;
    for (int c = 1; c <= static_cast<int>(cells.size()); ++c) {
        const TModelCell &cell = cells[c - 1];
        if (cell.format < 0 || cell.kind != TSheetCellKind::Text)
            continue;
        const TCellFormat &format = model.Formats()[cell.format];
        if (!format.wrap)
            continue;
        const TCellRange *merge = sheet.MergeAt(row, c);
        if (merge && merge->lastRow > merge->firstRow)
            continue; // its height is shared with the rows below
        const double width = merge ? WidthOf(sheet, merge->firstColumn, merge->lastColumn) : WidthOf(sheet, c, c);
        // Estimates how many characters fit on a line: one is held back from the width and bold
        // letters count as 15% wider. A bold cell 20 wide gets 19 / 1.15, about 16.5. The lower
        // bound keeps a very narrow column from giving zero or less.
        const double perLine = std::max(1.0, width - 1.0) / (format.bold ? 1.15 : 1.0);
        int cellLines = 0;
        for (const QString &part : cell.text.split(u'\n')) {
            int used = 0;
            int partLines = 1;
            for (const QString &word : part.split(u' ', Qt::SkipEmptyParts)) {
                const int length = static_cast<int>(word.size());
                // Words are packed greedily. With 16.5 per line, "Numer katalogowy towaru" uses 5,
                // then 5 + 1 + 10 = 16, and 16 + 1 + 6 = 23 no longer fits, so it takes two lines.
                // Testing used > 0 keeps an overlong first word from adding an empty line before
                // it.
                if (used > 0 && used + 1 + length > perLine) {
                    ++partLines;
                    used = 0;
                }
                used += (used > 0 ? 1 : 0) + length;
            }
            cellLines += partLines;
        }
        lines = std::max(lines, cellLines);
    }
    // The tallest cell decides, so two lines give 30. A row of one line returns -1, which tells
    // WriteSheet to leave the height alone.
    return lines > 1 ? lines * kLineHeight : -1;
}

// Builds a centred, bold page header. An ampersand starts a control code in header text, so those
// in the title are doubled: "R&D" goes out as "R&&D" and prints as typed.
QByteArray HeaderText(const QString &title)
{
    QString escaped = title;
    escaped.replace(u'&', QLatin1String("&&"));
    QByteArray text = QByteArrayLiteral("&C&\"-,Bold\"") + escaped.toUtf8();
    if (text.size() > 250)
        text.truncate(250);
    return text;
}

// Rows and columns count from 1 in the model and from 0 in the library. An empty cell is written
// only when it has a format to show. A date goes out as a plain serial number, and only the number
// format in its cell format makes it appear as a date.
void WriteCell(lxw_worksheet *sheet, int row, int column, const TModelCell &cell, lxw_format *format)
{
    const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    const lxw_col_t c = static_cast<lxw_col_t>(column - 1);
    switch (cell.kind) {
    case TSheetCellKind::Empty:
        if (format)
            worksheet_write_blank(sheet, r, c, format);
        break;
    case TSheetCellKind::Text:
    case TSheetCellKind::Error:
        worksheet_write_string(sheet, r, c, cell.text.left(kMaxCellText).toUtf8().constData(), format);
        break;
    case TSheetCellKind::Number:
    case TSheetCellKind::Date:
        worksheet_write_number(sheet, r, c, cell.number, format);
        break;
    case TSheetCellKind::Boolean:
        worksheet_write_boolean(sheet, r, c, cell.number != 0, format);
        break;
    }
}

void WriteSheet(lxw_worksheet *worksheet, const TSheetModel &sheet, const TWorkbookModel &model,
                const std::vector<lxw_format *> &formats)
{
    double totalWidth = 0;
    // Takes the larger count, so columns that have cells but no width, and columns that have a
    // width but no cells, both enter the total.
    const int columns = std::max(sheet.WidthCount(), sheet.ColumnCount());
    for (int c = 1; c <= columns; ++c) {
        const double width = sheet.ColumnWidth(c);
        if (width >= 0)
            worksheet_set_column(worksheet, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), width,
                                 nullptr);
        totalWidth += width < 0 ? kDefaultWidth : width;
    }
    worksheet_set_paper(worksheet, 9); // A4
    // Twelve columns of default width come to 101.16 and turn the page to landscape, while eleven
    // come to 92.73 and stay upright. The sheet is then fitted to one page across, with 0 leaving
    // the number of pages down open.
    if (totalWidth > 100)
        worksheet_set_landscape(worksheet);
    worksheet_fit_to_pages(worksheet, 1, 0);
    const QByteArray header = HeaderText(sheet.printTitle);
    worksheet_set_header(worksheet, header.constData());
    worksheet_set_footer(worksheet, "&CStrona &P z &N");
    if (sheet.repeatRows > 0)
        worksheet_repeat_rows(worksheet, 0, static_cast<lxw_row_t>(sheet.repeatRows - 1));

    // Rows go out in order (the workbook keeps only one row in memory); a
    // merged range is declared once its last row is complete.
    std::vector<std::vector<const TCellRange *>> mergesEndingAt(sheet.RowCount() + 1);
    // Groups the ranges by their last row, counted from 1, so slot 0 stays unused. A range that
    // ends below the last row of the sheet is not declared. The table holds pointers, so the
    // ranges must stay in place until the rows are written.
    for (const TCellRange &range : sheet.Merges()) {
        if (range.lastRow >= 1 && range.lastRow <= sheet.RowCount())
            mergesEndingAt[range.lastRow].push_back(&range);
    }
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        const auto &cells = sheet.Row(row);
        const double height = RowHeight(sheet, model, row);
        // The height has to be set while this row is the current one, since a row already flushed
        // from memory can no longer be changed.
        if (height > 0)
            worksheet_set_row(worksheet, static_cast<lxw_row_t>(row - 1), height, nullptr);
        for (int column = 1; column <= static_cast<int>(cells.size()); ++column) {
            const TModelCell &cell = cells[column - 1];
            WriteCell(worksheet, row, column, cell, cell.format >= 0 ? formats[cell.format] : nullptr);
        }
        for (const TCellRange *range : mergesEndingAt[row]) {
            const TModelCell *anchor = sheet.Find(range->firstRow, range->firstColumn);
            const QString text = anchor && anchor->kind == TSheetCellKind::Text ? anchor->text : QString();
            lxw_format *format = anchor && anchor->format >= 0 ? formats[anchor->format] : nullptr;
            worksheet_merge_range(worksheet, static_cast<lxw_row_t>(range->firstRow - 1),
                                  static_cast<lxw_col_t>(range->firstColumn - 1),
                                  static_cast<lxw_row_t>(range->lastRow - 1),
                                  static_cast<lxw_col_t>(range->lastColumn - 1), text.toUtf8().constData(), format);
            // worksheet_merge_range writes its text into the first cell, which would wipe out a
            // number, date, logical or error value there, so that value is written again on top.
            // In a taller range the first row has already gone out with its value, and nothing
            // needs restoring.
            if (anchor && range->firstRow == row && anchor->kind != TSheetCellKind::Text)
                WriteCell(worksheet, range->firstRow, range->firstColumn, *anchor, format);
        }
    }
}

} // namespace

// Source and target must be on the same volume: neither MoveFileExW with these flags nor rename()
// copies data across volumes. The result is false on failure, and the caller words the message.
bool ReplaceFile(const QString &source, const QString &target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

void SaveWorkbookAsXlsx(const TWorkbookModel &model, const QString &fileName)
{
    SLOWDOWN_PROBE("SaveWorkbookAsXlsx");
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        throw ESpreadsheetError(SaveError(fileName, QStringLiteral("folder nie istnieje.")));
    if (target.isDir())
        throw ESpreadsheetError(SaveError(fileName, QStringLiteral("to jest folder.")));

    // The target's own folder keeps the later move within one volume. For "raport.xlsx" the name
    // is ".~raport.XXXXXX.tmp", in which Qt replaces the X's to make it unique.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".~") + target.completeBaseName() +
                                                           QStringLiteral(".XXXXXX.tmp")));
    if (!temporary.open())
        throw ESpreadsheetError(SaveError(fileName, FileErrorReason(temporary)));
    const QString temporaryName = temporary.fileName();
    temporary.close(); // libxlsxwriter writes it by name; QTemporaryFile still removes it on any failure

    {
        // Constant memory keeps a large export small in RAM at the price of strict row order, and
        // zip64 lets the package pass the 4 GB limit of the plain zip format.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = nullptr;
        options.use_zip64 = LXW_TRUE;
        std::unique_ptr<lxw_workbook, TWorkbookCloser> workbook(
            workbook_new_opt(QFile::encodeName(temporaryName).constData(), &options));
        if (!workbook)
            throw ESpreadsheetError(SaveError(fileName, QStringLiteral("nie można utworzyć skoroszytu.")));
        // Filled in the order of model.Formats(), because WriteSheet uses a cell's format number
        // as an index into this list.
        std::vector<lxw_format *> formats;
        for (const TCellFormat &format : model.Formats())
            formats.push_back(MakeFormat(workbook.get(), format));
        for (const TSheetModel &sheet : model.sheets) {
            const QByteArray name = sheet.name.toUtf8();
            if (workbook_validate_sheet_name(workbook.get(), name.constData()) != LXW_NO_ERROR)
                throw ESpreadsheetError(
                    SaveError(fileName, QStringLiteral("zła nazwa arkusza \"%1\".").arg(sheet.name)));
            lxw_worksheet *worksheet = workbook_add_worksheet(workbook.get(), name.constData());
            if (!worksheet)
                throw ESpreadsheetError(
                    SaveError(fileName, QStringLiteral("zła nazwa arkusza \"%1\".").arg(sheet.name)));
            WriteSheet(worksheet, sheet, model, formats);
        }
        // The library's own texts are English; the system's error number says why.
        errno = 0;
        // Ownership is released first because workbook_close frees the workbook even when it
        // fails; left in the pointer, it would be closed a second time. Most of the file is put
        // together in this call, so a full disk may show up only here.
        const lxw_error closed = workbook_close(workbook.release());
        if (closed != LXW_NO_ERROR) {
            const int error = errno;
            throw ESpreadsheetError(SaveError(fileName, error != 0 ? SystemErrorReason(error, temporaryName)
                                                                   : QStringLiteral("błąd zapisu skoroszytu.")));
        }
    }

    // The temporary file is private to its owner; the export gets the rights
    // of the file it replaces, or those of an ordinary document.
    QFile::setPermissions(temporaryName, target.exists() ? QFile::permissions(fileName)
                                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                               QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // The move comes after the workbook is closed and the rights are set, so the target's name
    // never stands for a half-written export.
    if (!ReplaceFile(temporaryName, fileName))
        throw ESpreadsheetError(SaveError(fileName, QStringLiteral("nie można zastąpić istniejącego pliku.")));
    temporary.setAutoRemove(false); // it is the target now
}
