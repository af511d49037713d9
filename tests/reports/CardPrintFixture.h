#pragma once

#include "../data/BasicsFixture.h"
#include "MainReportHost.h"
#include "ReportParameterUnit.h"
#include "TestFolders.h"

#include <QStringList>
#include <memory>
#include <vector>

// The sample company and department with their addresses, the start-up
// dictionaries, the print routines with the main window's report host on the
// test database and a preview that only records what it was shown; the year
// 2024 unless a test chooses another.
class CardPrintTest : public BasicsTest
{
protected:
    CardPrintTest();
    ~CardPrintTest() override;

    // Makes the period of that year the current one.
    void UsePeriod(const QString &year);
    int PeriodIdOf(const QString &year);

    int KeoRow(const QString &number, const QString &year = QStringLiteral("2024"), const QString &columns = {},
               const QString &values = {});
    // An entry of the card; columns and values add ", ..." pairs.
    int EntryRow(int keo, int type, const QString &date, const QString &columns = {}, const QString &values = {});
    // A row of a table with its columns and values ("{id}" is the new id).
    int Row(const QString &table, const QString &columns, const QString &values);

    TKeoPtr Keo(int id);
    TKeoReportParameter KeoParameter(const std::vector<int> &cards, bool monthSum = false, bool sumRow = false);

    // The DOC export of the printout written into the test folder under that
    // name; its text as read back (empty when nothing was written).
    QString ExportedDocText(const QString &fileName);

    // The pages the preview was shown, one document a call.
    std::vector<TPreparedReport> shown;
    QStringList messages;
    TMainReportHost host{db.Connection()};
    TTestFolder folder;

    static constexpr int VoivodshipLubelskie = 2;
    static constexpr int CommuneTerespol = 810;
};

// The values of the fields of a data set's row, joined by "|".
QString RowText(TReportDataSet &dataSet, int row, const QStringList &fields);
// The texts an object of the template printed on every page, in order; a
// checkbox as "x" ticked, "-" not.
QStringList ObjectTexts(const TPreparedReport &document, const QString &object);
// Every row so.
QStringList RowsText(TReportDataSet &dataSet, const QStringList &fields);
// The DOC form holds every text the preview printed (labels and values, as
// the filler writes them) and ticks as many boxes as the preview, which
// printed more than `texts` texts.
void ExpectDocHoldsThePreview(const TPreparedReport &document, const QString &doc, int texts = 100);
// The text pdftotext reads from a PDF file.
QString PdfText(const QString &file);
// With TAVORIN_PRINTOUT_PICTURES=<folder> in the environment, writes the
// document's first page there as printout-<name>.png, "_" as "-" (the
// pictures in docs/screens).
void KeepFirstPage(const TPreparedReport &document, const QString &name);
// The same for the page of that index (0 the first).
void KeepPage(const TPreparedReport &document, int page, const QString &name);
