#pragma once

// The list exports of the KPO and KPOK lists, kept apart from the widgets:
// the spreadsheet layer's names clash with the grid's.
#include <QList>
#include <QStringList>
#include <vector>

// What a list grid shows: its captions, which columns are left out, and
// the texts of its rows.
struct TBdoListTable
{
    QStringList Captions;
    QList<bool> Hidden;
    std::vector<QStringList> Rows;
};

// Writes the table into a sheet of the template from row 2 without the
// header rows; the numeric columns are written as typed values.
void ExportBdoListTable(const TBdoListTable &table, const QString &sheetName, const QList<int> &numericColumns,
                        const QString &fileName, const QString &templateName);
