#pragma once

// A bare reader of an .xlsx sheet: minizip taking out the parts and Qt's XML
// reader the cells, none of the program's spreadsheet code. The reference of
// the benchmarks that time an import from a sheet.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <unzip.h>
#include <vector>

// A part of the zipped workbook, whole.
inline QByteArray ZipPart(unzFile zip, const char *name)
{
    QByteArray bytes;
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return bytes;
    char buffer[65536];
    for (int read; (read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, read);
    unzCloseCurrentFile(zip);
    return bytes;
}

// The first sheet's cells by row, each text as the cell holds it (a shared
// string's text, else its value).
inline std::vector<std::vector<QString>> BareSheetRows(const QString &file)
{
    unzFile zip = unzOpen64(file.toLocal8Bit().constData());
    const QByteArray strings = ZipPart(zip, "xl/sharedStrings.xml");
    const QByteArray sheet = ZipPart(zip, "xl/worksheets/sheet1.xml");
    unzClose(zip);
    std::vector<QString> shared;
    QXmlStreamReader sharedReader(strings);
    while (!sharedReader.atEnd())
        if (sharedReader.readNext() == QXmlStreamReader::StartElement && sharedReader.name() == QLatin1String("t"))
            shared.push_back(sharedReader.readElementText());
    std::vector<std::vector<QString>> rows;
    QXmlStreamReader reader(sheet);
    int column = 0;
    bool sharedCell = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("row")) {
            rows.emplace_back();
        } else if (reader.name() == QLatin1String("c")) {
            const QStringView ref = reader.attributes().value(QLatin1String("r"));
            column = 0;
            for (const QChar c : ref) {
                if (!c.isUpper())
                    break;
                column = column * 26 + (c.unicode() - 'A' + 1);
            }
            sharedCell = reader.attributes().value(QLatin1String("t")) == QLatin1String("s");
        } else if ((reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")) && !rows.empty()) {
            const QString value = reader.readElementText();
            std::vector<QString> &row = rows.back();
            if (int(row.size()) < column)
                row.resize(std::size_t(column));
            const std::size_t at = std::size_t(value.toInt());
            // A shared string's index in <v>, an inline string's text in <t>.
            const bool index = sharedCell && reader.name() == QLatin1String("v");
            row[std::size_t(column - 1)] = index && at < shared.size() ? shared[at] : value;
        }
    }
    return rows;
}
