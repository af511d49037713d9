#pragma once

#include "PreparedReport.h"

#include <QImage>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;

// Called with (pages done, pages in all); returning false stops the output.
using TReportProgress = std::function<bool(int, int)>;

// Draws a prepared page. The painter's coordinates must be engine units
// (hundredths of a millimetre) with the page's top left corner at 0,0.
void RenderReportPage(QPainter &painter, const TPreparedPage &page);

// The page as a picture of the given resolution, on white.
QImage RenderReportPageImage(const TPreparedPage &page, double dotsPerInch);

// Writes the pages to a PDF file with the built-in fonts embedded. The
// document's metadata names only the program ("producer"). The file appears
// whole or not at all; throws EReportError when it cannot be written. False
// when the progress callback stopped the export.
bool WriteReportPdf(const TPreparedReport &report, const QString &fileName, const QString &producer,
                    const TReportProgress &progress = {});

// The PDF bytes, as WriteReportPdf writes them.
QByteArray ReportPdfBytes(const TPreparedReport &report, const QString &producer, const TReportProgress &progress = {},
                          bool *completed = nullptr);

// Prints pages fromPage .. toPage (1-based, 0 for all) on a printer that the
// caller has set up. Each page sets the paper to its own size, or, with
// keepPrinterPage, is scaled to fit the paper the user chose. False when the
// progress callback stopped it.
bool PrintPreparedReport(const TPreparedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0,
                         const TReportProgress &progress = {}, bool keepPrinterPage = false);
