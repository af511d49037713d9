/*
 * Follows a prepared report to its outputs: a PDF file, a printer, the preview window and a page
 * image. The fixture prepares one sample report of three pages, and the tests write it out and
 * read the files back with the command line tools pdftotext, pdfinfo and pdffonts, which must be
 * installed. Dialogs are replaced by hooks that choose a file or answer for the user. The image
 * test builds its own page by hand and needs neither the fixture nor the tools.
 */
#include "ReportErrors.h"
#include "ReportFrameworkUnit.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "ReportTestKit.h"
#include "TestFolders.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gives the standard output of the tool. A tool that does not start, takes over a minute or ends
// with an error gives a text with the reason instead, which then shows up in the message of the
// failed check.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sample report of 40 entries, prepared.
class SampleOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report = host.CreateReport();
        report->LoadFromResource(QStringLiteral("sample"));
        // Sixty entries fill three pages, and the page numbers in the tests below depend on that.
        // The data has to be in the host's slots before the report is prepared.
        FillSampleReport(*report, host, 60);
        report->PrepareReport();
        ASSERT_EQ(report->Prepared().PageCount(), 3);
    }

    // The report is declared after the host and so destroyed before it, which matters because it
    // uses the host's data sets and query runner.
    TFakeReportHost host;
    std::unique_ptr<TReport> report;
    TTestFolder folder;
};

TEST_F(SampleOutputTest, PdfTextReadsBackWithItsFontsAndOnlyOurName)
{
    const QString pdf = folder.Path(QStringLiteral("sample.pdf"));
    ASSERT_TRUE(WriteReportPdf(report->Prepared(), pdf, ReportProgramTitle));
    // TAVORIN_SAMPLE_PDF=file keeps a copy (for the PNG pages under docs/)
    const QString keep = qEnvironmentVariable("TAVORIN_SAMPLE_PDF");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so an older copy has to go first.
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }

    // pdftotext gives the no-break spaces between thousands as blanks
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                             .replace(QChar(0x00A0), QLatin1Char(' '));
    // The lines cover different sources: variables, a query result, formatted numbers, groups,
    // notes and the page total. The company name holds quotes, an apostrophe and square brackets;
    // [Gdańsk] comes from a value and must be printed as it is, not evaluated as an expression.
    const QStringList expected = {
        QStringLiteral("EWIDENCJA ODPADÓW (PRZYKŁAD)"),
        QStringLiteral("Firma: Zakład \"Odzysk\" O'Neill [Gdańsk]"),
        QStringLiteral("Sporządzający: Anna Kowalska-Żółć"),
        QStringLiteral("Formaty: 1234,500 | 1 234 567,89 | -9 876,50 | 2,0 | 13 szt. | ab"),
        QStringLiteral("Kod odpadu 15 01 10* (niebezpieczny)"),
        QStringLiteral("przekazano: Transport \"Ekolog\""),
        QStringLiteral("Uwagi: odpad z remontu magazynu"),
        QStringLiteral("brak korekt w okresie"),
        QStringLiteral("Strona 1 z 3"),
        QStringLiteral("Strona 3 z 3"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n---\n" << text.toStdString();
    // pdftotext ends each page with a form feed, so the count equals the number of pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);

    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // The line break at the end makes sure that nothing follows the program title.
    EXPECT_TRUE(info.contains(QStringLiteral("Producer:        Veltrano - Tavorin odpadów\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         Veltrano - Tavorin odpadów\n"))) << info.toStdString();
    EXPECT_FALSE(info.contains(QStringLiteral("Qt"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       595 x 842 pts (A4)"))) << info.toStdString();

    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    // The first two lines are the table heading and its rule. The text ends with a line break, so
    // the split leaves an empty last piece, which is skipped.
    for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2, -1)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    }
}

TEST_F(SampleOutputTest, PdfThatCannotBeWrittenSaysWhyInPolish)
{
    // The folder brak is not created, so the write must fail, and the message has to name the full
    // path and the reason.
    const QString missing = folder.Path(QStringLiteral("brak/sample.pdf"));
    try {
        WriteReportPdf(report->Prepared(), missing, ReportProgramTitle);
        FAIL() << "no error";
    } catch (const EReportError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nie można zapisać pliku %1: folder nie istnieje.").arg(missing));
    }
}

TEST_F(SampleOutputTest, PrinterGetsTheChosenPages)
{
    const QString pdf = folder.Path(QStringLiteral("printed.pdf"));
    // A printer set to PDF output writes a file, so the printed pages can be read back without a
    // device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Pages count from 1 and both ends are included: 2 to 3 prints two pages, which keep their
    // numbers from the whole report.
    ASSERT_TRUE(PrintPreparedReport(report->Prepared(), printer, 2, 3));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_FALSE(text.contains(QStringLiteral("Strona 1 z 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 2 z 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 3 z 3")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
}

TEST_F(SampleOutputTest, PreviewPagesFindsZoomsPrintsAndExports)
{
    TReportPreview preview(*report);
    EXPECT_EQ(preview.PageLabel()->text(), QStringLiteral("z 3"));
    // The index counts from 0 and is limited to the last page, so 99 ends at 2.
    preview.ShowPage(99);
    EXPECT_EQ(preview.PageIndex(), 2);

    preview.ShowPage(0);
    // The search ignores letter case. Once there is no further match it returns false, and the
    // call after that starts again from the beginning.
    ASSERT_TRUE(preview.FindNext(QStringLiteral("razem wszystkie")));
    const int found = preview.PageIndex();
    EXPECT_TRUE(report->Prepared().PageText(found).contains(QStringLiteral("Razem wszystkie wpisy:")));
    EXPECT_FALSE(preview.FindNext(QStringLiteral("razem wszystkie")));
    EXPECT_TRUE(preview.FindNext(QStringLiteral("razem wszystkie"))) << "the search starts again";

    // Starts from a zoom too large for a window 800 wide, so fitting to the width has to lower it.
    preview.SetZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 2.0);
    preview.resize(800, 600);
    preview.ZoomToWidth();
    EXPECT_LT(preview.Zoom(), 2.0);

    QStringList exports;
    for (QAction *action : preview.ExportButton()->menu()->actions())
        exports << action->text();
    // The order counts as well: the PDF entry is triggered below as the first action.
    EXPECT_EQ(exports, QStringList({"Plik PDF", "Dokument RTF (MS WORD)"}));

    const QString exported = folder.Path(QStringLiteral("z podglądu.pdf"));
    // Stands in for the file dialog and returns the path at once. It refers to local variables, so
    // it is cleared right after use.
    ReportSaveFileDialogHook = [&](QWidget *, const QString &, const QString &, const QString &) { return exported; };
    preview.ExportButton()->menu()->actions().at(0)->trigger();
    ReportSaveFileDialogHook = nullptr;
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("z podglądu.pdf")).startsWith("%PDF-"));

    const QString printed = folder.Path(QStringLiteral("wydruk.pdf"));
    // Plays a user who accepts the print dialog, and sends the output to a file. The second hook
    // plays one who cancels, and then Print() must return false.
    ReportPrintDialogHook = [&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    EXPECT_TRUE(preview.Print());
    ReportPrintDialogHook = [](QPrinter &, QWidget *) { return false; };
    EXPECT_FALSE(preview.Print());
    ReportPrintDialogHook = nullptr;
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")}).count(QLatin1Char('\f')), 3);
}

TEST(ReportImageTest, RendersAPageAtTheAskedResolution)
{
    TPreparedReport doc;
    // Sizes are in hundredths of a millimetre, so this is an upright A4 page of 210 x 297 mm.
    TPreparedPage &page = doc.AddPage(21000, 29700, false);
    TPreparedItem box;
    box.kind = TObjectKind::Rect;
    box.rect = QRect(1000, 1000, 2540, 2540);
    box.fill = Qt::black;
    page.items.push_back(box);
    // At 100 dots per inch, 210 mm / 25.4 * 100 is 826.8, so 827 pixels, and 297 mm gives 1169.
    // The box covers about pixels 39 to 139 in both directions: 50 lies inside it and 10 on the
    // white margin.
    const QImage image = RenderReportPageImage(doc.Page(0), 100);
    EXPECT_EQ(image.size(), QSize(827, 1169));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black)) << "1 inch square from 10 mm";
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

} // namespace
