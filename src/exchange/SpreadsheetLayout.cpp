/*
 * Turns JSON descriptions of sheet templates, held as program resources, into checked layouts. A
 * template's file name is reduced to a layout name, its resource is read, and the parser builds
 * each sheet and tests it before adding it. Header captions and merge marks are kept as they
 * stand, and the merged ranges are worked out from them on request. The parser uses that same
 * calculation to prove the marks sound, so a layout that loads has whole rectangles. Any fault
 * ends the parse with an exception naming the layout.
 */
#include "SpreadsheetLayout.h"

#include "ProgramUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitLayoutResources()
{
    // The static makes the registration run once, at the first call, however many layouts are
    // loaded. Each function that looks into the resource tree calls this first, since resources
    // linked from a static library are not found until registered.
    static const bool done = [] {
        Q_INIT_RESOURCE(exchange_spreadsheets);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const QString kMergeLeft = QStringLiteral("<");
const QString kMergeUp = QStringLiteral("^");
// Serves both as the cut in ValidSheetName and as the length above which a sheet needs its
// `shortName`.
constexpr int kMaxSheetName = 31;

bool IsMark(const QString &text)
{
    return text == kMergeLeft || text == kMergeUp;
}

// Being noreturn, it lets callers go on without an else branch: ParseColumn reads the found format
// right after its check. Both texts go into one arg call, so a "%2" inside the layout name is not
// taken for a placeholder.
[[noreturn]] void Fail(const QString &layout, const QString &why)
{
    throw EAppError(QStringLiteral("Błędny opis szablonu arkusza %1: %2").arg(layout, why));
}

// The text is a format with an optional width after a colon: "mass:12.5" gives Mass and 12.5, and
// "text" alone leaves the width at -1, the sheet's default. An empty text or an unknown format
// fails, and so does "mass:", whose width is no number.
TColumnLayout ParseColumn(const QString &text, const QString &layout)
{
    static const QHash<QString, TColumnFormat> formats{
        {QStringLiteral("general"), TColumnFormat::General}, {QStringLiteral("text"), TColumnFormat::Text},
        {QStringLiteral("center"), TColumnFormat::Center},   {QStringLiteral("lp"), TColumnFormat::Ordinal},
        {QStringLiteral("int"), TColumnFormat::Integer},     {QStringLiteral("dec1"), TColumnFormat::Decimal1},
        {QStringLiteral("mass3"), TColumnFormat::Mass3},     {QStringLiteral("mass"), TColumnFormat::Mass},
        {QStringLiteral("date"), TColumnFormat::Date},
    };
    const QStringList parts = text.split(u':');
    TColumnLayout column;
    const auto format = formats.constFind(parts.value(0));
    if (format == formats.cend())
        Fail(layout, QStringLiteral("nieznany format kolumny \"%1\"").arg(text));
    column.format = *format;
    if (parts.size() > 1) {
        bool ok = false;
        column.width = parts[1].toDouble(&ok);
        if (!ok || column.width < 0 || column.width > 255)
            Fail(layout, QStringLiteral("zła szerokość kolumny \"%1\"").arg(text));
    }
    return column;
}

} // namespace

std::vector<TCellRange> TSheetLayout::HeaderMerges() const
{
    std::vector<TCellRange> merges;
    const int rows = HeaderRows();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < header[r].size(); ++c) {
            // A mark belongs to the range of some caption, so only captions start one.
            if (IsMark(header[r][c]))
                continue;
            // The range grows along the caption's own row and its own column only; cells inside
            // the corner are not looked at. With the rows "Masa", "<", "Kod" and "a", "b", "^" the
            // ranges are row 1, columns 1 to 2, and rows 1 to 2 of column 3. ParseWorkbookLayout
            // checks the inner cells.
            int lastColumn = c;
            while (lastColumn + 1 < header[r].size() && header[r][lastColumn + 1] == kMergeLeft)
                ++lastColumn;
            int lastRow = r;
            while (lastRow + 1 < rows && header[lastRow + 1].size() > c && header[lastRow + 1][c] == kMergeUp)
                ++lastRow;
            // A caption standing alone makes no range; the others are turned from indexes into
            // positions counted from 1.
            if (lastColumn > c || lastRow > r)
                merges.push_back({r + 1, c + 1, lastRow + 1, lastColumn + 1});
        }
    }
    return merges;
}

// Two different names may come out equal, for instance long ones that share their first 31
// characters, so a caller that needs distinct names has to see to that itself.
QString ValidSheetName(const QString &name)
{
    QString result;
    for (const QChar c : name)
        result += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u'_') : c;
    // The cut comes before the apostrophes are removed, because it can leave one at the new end.
    result = result.left(kMaxSheetName);
    while (result.startsWith(u'\''))
        result.remove(0, 1);
    while (result.endsWith(u'\''))
        result.chop(1);
    result = result.trimmed();
    return result.isEmpty() ? QStringLiteral("Arkusz") : result;
}

TWorkbookLayout ParseWorkbookLayout(const QByteArray &json, const QString &name)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Fail(name, error.errorString());
    TWorkbookLayout layout;
    layout.name = name;
    const QJsonArray sheets = document.object().value(QLatin1String("sheets")).toArray();
    if (sheets.isEmpty())
        Fail(name, QStringLiteral("brak arkuszy"));
    for (const QJsonValue &value : sheets) {
        const QJsonObject object = value.toObject();
        TSheetLayout sheet;
        sheet.name = object.value(QLatin1String("name")).toString();
        sheet.shortName = object.value(QLatin1String("shortName")).toString();
        sheet.firstRow = object.value(QLatin1String("firstRow")).toInt(1);
        sheet.firstColumn = object.value(QLatin1String("firstColumn")).toInt(1);
        sheet.title = object.value(QLatin1String("title")).toString();
        sheet.headerFromGrid = object.value(QLatin1String("headerFromGrid")).toBool();
        for (const QJsonValue &row : object.value(QLatin1String("header")).toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            // Rows may differ in length; the checks below therefore test each row's own size.
            sheet.header.push_back(cells);
        }
        for (const QJsonValue &column : object.value(QLatin1String("columns")).toArray())
            sheet.columns.push_back(ParseColumn(column.toString(), name));
        if (object.contains(QLatin1String("otherColumns"))) {
            sheet.otherColumns = ParseColumn(object.value(QLatin1String("otherColumns")).toString(), name);
            sheet.hasOtherColumns = true;
        }

        const QString sheetName = sheet.name.size() > kMaxSheetName ? sheet.shortName : sheet.name;
        // ValidSheetName serves as the test here: a name it would change is refused, not quietly
        // repaired.
        if (sheetName.isEmpty() || ValidSheetName(sheetName) != sheetName)
            Fail(name, QStringLiteral("zła nazwa arkusza \"%1\"").arg(sheet.name));
        // Data must begin right under the header, so two header rows require `firstRow` 3, and a
        // sheet without a header requires 1, which is also the default.
        if (sheet.firstColumn < 1 || sheet.firstRow != sheet.HeaderRows() + 1)
            Fail(
                name,
                QStringLiteral("nagłówek arkusza \"%1\" nie kończy się nad pierwszym wierszem danych").arg(sheet.name));
        // Every mark must lie inside exactly one merged range.
        std::vector<std::vector<int>> cover(sheet.HeaderRows());
        for (int r = 0; r < sheet.HeaderRows(); ++r) {
            // Columns covered only by `otherColumns` do not count here: a header cell needs a
            // described column of its own.
            if (sheet.header[r].size() > static_cast<int>(sheet.columns.size()))
                Fail(name, QStringLiteral("nagłówek arkusza \"%1\" ma więcej kolumn niż opis kolumn").arg(sheet.name));
            cover[r].assign(sheet.header[r].size(), 0);
        }
        for (const TCellRange &merge : sheet.HeaderMerges()) {
            for (int r = merge.firstRow; r <= merge.lastRow; ++r) {
                for (int c = merge.firstColumn; c <= merge.lastColumn; ++c) {
                    const bool anchor = r == merge.firstRow && c == merge.firstColumn;
                    // Each cell of a range other than its caption must exist and be a mark. A
                    // plain caption inside the rectangle, or a row too short to reach its right
                    // edge, means the marks describe no full rectangle. The range counts from 1,
                    // hence the subtractions.
                    if (c > sheet.header[r - 1].size() || (!anchor && !IsMark(sheet.header[r - 1][c - 1])))
                        Fail(name, QStringLiteral("niepełne scalenie w arkuszu \"%1\"").arg(sheet.name));
                    ++cover[r - 1][c - 1];
                }
            }
        }
        for (int r = 0; r < sheet.HeaderRows(); ++r) {
            for (int c = 0; c < sheet.header[r].size(); ++c) {
                // A count of 0 is a mark with no caption to join, such as "<" in the first column
                // or "^" in the first row; a count of 2 would mean overlapping ranges.
                if (IsMark(sheet.header[r][c]) && cover[r][c] != 1)
                    Fail(name,
                         QStringLiteral("scalone komórki arkusza \"%1\" nie tworzą prostokąta (wiersz %2, kolumna %3)")
                             .arg(sheet.name)
                             .arg(r + 1)
                             .arg(c + 1));
            }
        }
        layout.sheets.push_back(sheet);
    }
    return layout;
}

QString LayoutNameOfTemplate(const QString &templateName)
{
    // Only the last extension and the folders are dropped, so "a.b.xls" gives "a.b".
    const QString base = QFileInfo(templateName.trimmed()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("empty") : base;
}

TWorkbookLayout LoadWorkbookLayout(const QString &templateName)
{
    InitLayoutResources();
    const QString name = LayoutNameOfTemplate(templateName);
    const QString resource = QStringLiteral("spreadsheets/") + name + QStringLiteral(".json");
    // The fallback layout carries the name "empty", so the caller can tell from `name` that the
    // template it asked for has no description.
    if (!QFileInfo::exists(QStringLiteral(":/rcdata/") + resource))
        return ParseWorkbookLayout(ReadRcData(QStringLiteral("spreadsheets/empty.json")), QStringLiteral("empty"));
    return ParseWorkbookLayout(ReadRcData(resource), name);
}

QStringList BuiltInLayoutNames()
{
    InitLayoutResources();
    QStringList names;
    for (const QString &file : QDir(QStringLiteral(":/rcdata/spreadsheets")).entryList({QStringLiteral("*.json")}))
        names << QFileInfo(file).completeBaseName();
    return names;
}
