/*
 * Draws prepared pages with a QPainter and builds the screen image, the PDF and the printout on
 * that one routine. Page coordinates are hundredths of a millimetre; each output scales its
 * painter to its own resolution before calling RenderReportPage, so the drawing code knows nothing
 * of the device. The PDF and print loops ask the progress callback before each page and stop when
 * it returns false. A PDF is built fully in memory and has its information dictionary replaced
 * before WriteReportPdf puts it on disk.
 */
#include "ReportRenderer.h"

#include "FileErrors.h"
#include "ReportErrors.h"
#include "ReportFonts.h"
#include "ReportTextLayout.h"
#include "SlowdownProbe.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// An inch is 25.4 mm, or 2540 hundredths of a millimetre.
constexpr double UnitsPerInch = 2540.0;

void DrawFrame(QPainter &painter, const QRect &r, const TFrameDef &frame, const QColor &color)
{
    if (!frame.sides)
        return;
    // A pen of width 0 is cosmetic in Qt, one device pixel at any scale, so the width is kept at 1
    // unit or more to scale with the page.
    QPen pen(color, qMax(1, frame.width));
    // Square caps reach half the pen width past the ends, which closes the corners where two sides
    // meet.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const int x1 = r.left();
    const int y1 = r.top();
    // QRect::right() is left + width - 1, so the edge is added up by hand: left 100 and width 500
    // give 600, not 599.
    const int x2 = r.left() + r.width();
    const int y2 = r.top() + r.height();
    if (frame.sides & FrameLeft)
        painter.drawLine(x1, y1, x1, y2);
    if (frame.sides & FrameTop)
        painter.drawLine(x1, y1, x2, y1);
    if (frame.sides & FrameRight)
        painter.drawLine(x2, y1, x2, y2);
    if (frame.sides & FrameBottom)
        painter.drawLine(x1, y2, x2, y2);
}

QPageLayout LayoutOf(const TPreparedPage &page)
{
    // QPageSize takes the upright size and the orientation turns it. A page of 29700 by 21000
    // becomes 210 by 297 mm, landscape; passing 297 by 210 with landscape would turn it back
    // upright.
    const double w = qMin(page.width, page.height) / 100.0;
    const double h = qMax(page.width, page.height) / 100.0;
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                       page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Qt writes its own name as the producer into the information dictionary
// (object 1, at the start of the file); it is written anew with ours, and
// the cross-reference offsets behind it are moved by the difference.
QByteArray PdfTextString(const QString &text)
{
    // A hexadecimal PDF string in UTF-16 with its byte order mark, so Polish letters survive and
    // brackets need no escaping: "ł" is written as 0142.
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Every check that can return false comes before the first change, so on false the PDF is still as
// Qt wrote it.
bool ReplaceInfoDictionary(QByteArray &pdf, const QString &producer)
{
    // The leading line break keeps "11 0 obj" from matching; objStart then skips it.
    const qsizetype start = pdf.indexOf("\n1 0 obj\n");
    if (start < 0)
        return false;
    const qsizetype objStart = start + 1;
    const qsizetype end = pdf.indexOf("endobj\n", objStart);
    if (end < 0)
        return false;
    // The 7 takes in "endobj" and its line break, so the old and new texts cover the same span and
    // their sizes can be compared.
    const QByteArray old = pdf.mid(objStart, end + 7 - objStart);
    if (!old.contains("/Producer"))
        return false;
    QByteArray date;
    const qsizetype d = old.indexOf("/CreationDate (");
    // The creation date is copied as it stands, up to and including its closing bracket.
    if (d >= 0)
        date = old.mid(d, old.indexOf(')', d) + 1 - d);
    QByteArray info =
        "1 0 obj\n<<\n/Creator " + PdfTextString(producer) + "\n/Producer " + PdfTextString(producer) + "\n";
    if (!date.isEmpty())
        info += date + "\n";
    info += ">>\nendobj\n";
    // May be negative. If the object grows from 150 to 190 bytes, delta is 40 and an object at
    // offset 500 moves to 540.
    const qsizetype delta = info.size() - old.size();

    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (xref < 0 || startxref < 0 || xref < end)
        return false;
    // entries: "nnnnnnnnnn ggggg n \n" after the "0 N" line
    qsizetype line = pdf.indexOf('\n', xref + 6) + 1;
    // Each entry is exactly 20 bytes, with the type letter at position 17. Ten digits are replaced
    // by ten digits, so the positions found earlier stay valid during the loop.
    while (line > 0 && line + 20 <= startxref) {
        if (pdf.at(line + 17) == 'n') {
            const qlonglong offset = pdf.mid(line, 10).toLongLong();
            // Object 1 keeps its own offset, since only what lies behind it moves.
            if (offset > objStart)
                pdf.replace(line, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        }
        line += 20;
    }
    const qsizetype numberStart = startxref + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    const qlonglong xrefOffset = pdf.mid(numberStart, numberEnd - numberStart).trimmed().toLongLong();
    pdf.replace(numberStart, numberEnd - numberStart, QByteArray::number(xrefOffset + delta) + ' ');
    // Done last because it shifts everything behind it; the positions used above refer to the old
    // layout.
    pdf.replace(objStart, old.size(), info);
    return true;
}

} // namespace

// Expects a painter already scaled to page units. Items are drawn in list order, so later ones
// cover earlier ones, and save and restore keep the pen and hints from leaking to the caller.
void RenderReportPage(QPainter &painter, const TPreparedPage &page)
{
    SLOWDOWN_PROBE("RenderReportPage");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPreparedItem &item : page.items) {
        switch (item.kind) {
        case TObjectKind::Text: {
            // The fill goes first and the frame last, so neither the background nor the text
            // covers the frame. An invalid colour means no fill.
            if (item.fill.isValid())
                painter.fillRect(item.rect, item.fill);
            if (!item.text.isEmpty())
                TReportTextLayout(item, item.rect.width()).Draw(painter, item.rect);
            DrawFrame(painter, item.rect, item.frame, Qt::black);
            break;
        }
        case TObjectKind::Line: {
            QPen pen(item.color, qMax(1, item.lineWidth));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            // Runs from the top left to the bottom right corner of the rectangle, so zero width
            // gives a vertical line and zero height a horizontal one.
            painter.drawLine(item.rect.left(), item.rect.top(), item.rect.left() + item.rect.width(),
                             item.rect.top() + item.rect.height());
            break;
        }
        case TObjectKind::Rect:
            if (item.fill.isValid())
                painter.fillRect(item.rect, item.fill);
            DrawFrame(painter, item.rect, item.frame, Qt::black);
            break;
        case TObjectKind::CheckBox: {
            const QRect &r = item.rect;
            DrawFrame(painter, r, {FrameLeft | FrameTop | FrameRight | FrameBottom, item.lineWidth}, Qt::black);
            if (item.checked) {
                // The cross stays a fifth of the longer side away from the box: in a box of 400 by
                // 400 its strokes run from 80 to 320.
                const int inset = qMax(r.width(), r.height()) / 5;
                // Half as thick again as the box, in whole numbers: 10 gives 15, and 15 gives 22.
                QPen pen(Qt::black, qMax(1, item.lineWidth * 3 / 2));
                painter.setPen(pen);
                painter.drawLine(r.left() + inset, r.top() + inset, r.left() + r.width() - inset,
                                 r.top() + r.height() - inset);
                painter.drawLine(r.left() + inset, r.top() + r.height() - inset, r.left() + r.width() - inset,
                                 r.top() + inset);
            }
            break;
        }
        }
    }
    painter.restore();
}

QImage RenderReportPageImage(const TPreparedPage &page, double dotsPerInch)
{
    const double scale = dotsPerInch / UnitsPerInch;
    // At 96 dpi an A4 page gives 794 by 1123 pixels. The minimum of 1 avoids a null image, which
    // cannot be painted on.
    QImage image(qMax(1, qRound(page.width * scale)), qMax(1, qRound(page.height * scale)), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, and the page items need not cover all of it.
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.scale(scale, scale);
    RenderReportPage(painter, page);
    return image;
}

QByteArray ReportPdfBytes(const TPreparedReport &report, const QString &producer, const TReportProgress &progress,
                          bool *completed)
{
    RegisterReportFonts();
    if (completed)
        *completed = true;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setCreator(producer);
        writer.setResolution(1200);
        const double scale = writer.resolution() / UnitsPerInch;
        // Starting the painter opens the first page, so its size must be set before that. Later
        // pages set theirs before newPage(), which applies it.
        if (report.PageCount() > 0)
            writer.setPageLayout(LayoutOf(report.Page(0)));
        QPainter painter(&writer);
        for (int i = 0; i < report.PageCount(); ++i) {
            if (progress && !progress(i, report.PageCount())) {
                // The loop stops but a PDF of the pages drawn so far is still returned, so the
                // caller has to look at completed.
                if (completed)
                    *completed = false;
                break;
            }
            if (i > 0) {
                writer.setPageLayout(LayoutOf(report.Page(i)));
                writer.newPage();
            }
            // Without save and restore the scale would multiply from page to page.
            painter.save();
            painter.scale(scale, scale);
            RenderReportPage(painter, report.Page(i));
            painter.restore();
        }
        painter.end();
    }
    QByteArray pdf = buffer.data();
    ReplaceInfoDictionary(pdf, producer);
    return pdf;
}

bool WriteReportPdf(const TPreparedReport &report, const QString &fileName, const QString &producer,
                    const TReportProgress &progress)
{
    SLOWDOWN_PROBE("WriteReportPdf");
    bool completed = true;
    const QByteArray pdf = ReportPdfBytes(report, producer, progress, &completed);
    // Checked before writing, so a cancelled export leaves an existing file untouched.
    if (!completed)
        return false;
    const QString reason = WriteWholeFile(fileName, pdf);
    // An empty reason means the file was written.
    if (!reason.isEmpty())
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(fileName, reason));
    return true;
}

bool PrintPreparedReport(const TPreparedReport &report, QPrinter &printer, int fromPage, int toPage,
                         const TReportProgress &progress, bool keepPrinterPage)
{
    RegisterReportFonts();
    // Page numbers are 1-based here and 0-based in report.Page(). A range with nothing in it, such
    // as from page 8 of 5, returns true without starting a print job.
    const int first = qMax(1, fromPage);
    const int last = toPage <= 0 ? report.PageCount() : qMin(toPage, report.PageCount());
    if (first > last)
        return true;
    // Puts the origin at the corner of the paper instead of the printable area, as the page
    // coordinates are measured from the page's edge.
    printer.setFullPage(true);
    if (!keepPrinterPage)
        printer.setPageLayout(LayoutOf(report.Page(first - 1)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(QStringLiteral("Nie można rozpocząć drukowania na drukarce %1").arg(printer.printerName()));
    for (int i = first; i <= last; ++i) {
        // Counts within the range: pages 3 to 5 report 0, 1 and 2 of 3.
        if (progress && !progress(i - first, last - first + 1)) {
            printer.abort();
            return false;
        }
        const TPreparedPage &page = report.Page(i - 1);
        if (i > first) {
            if (!keepPrinterPage)
                printer.setPageLayout(LayoutOf(page));
            printer.newPage();
        }
        double scale = printer.resolution() / UnitsPerInch;
        if (keepPrinterPage) {
            const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
            // One factor for both directions keeps the proportions. A4 on A5 paper at 600 dpi
            // gives about 3496 / 21000 = 0.1665, against 0.2362 at full size.
            scale = qMin(paper.width() / page.width, paper.height() / page.height);
        }
        painter.save();
        painter.scale(scale, scale);
        RenderReportPage(painter, page);
        painter.restore();
    }
    painter.end();
    return true;
}
