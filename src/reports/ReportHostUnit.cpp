/*
 * Implements the part of the report host that does not depend on the database connection: the save
 * dialog, the PDF export and the objects handed to print routines. One host owns three data set
 * slots and two export filters, and every report from CreateReport shares them. Data placed in a
 * slot is therefore seen by whichever report of that host uses it. SQL runs through the
 * QueryRunner of the derived class.
 */
#include "ReportHostUnit.h"

#include "DocExportUnit.h"
#include "DocumentsFolder.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportRenderer.h"
#include "ReportResources.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> ReportSaveFileDialogHook;

namespace {

QString AskSaveFileName(const QString &caption, const QString &suggested, const QString &filter)
{
    QWidget *parent = QApplication::activeWindow();
    if (ReportSaveFileDialogHook)
        return ReportSaveFileDialogHook(parent, caption, suggested, filter);
    return QFileDialog::getSaveFileName(parent, caption, InDocumentsFolder(suggested), filter);
}

} // namespace

void TReportPdfExport::ExportReport(TReport &report)
{
    if (ShowDialog) {
        // Each report its own name: the last export's name would be this one's, and "Tak" to the
        // question whether to replace it would overwrite another document.
        const QString own =
            SanitizeFileName(report.ExportName.isEmpty() ? report.TemplateName() : report.ExportName).trimmed() +
            QStringLiteral(".pdf");
        // With "D:/out/kpo 3.pdf" exported last and "keo 12 2019" as the report's name, the
        // proposal is "D:/out/keo 12 2019.pdf": the old folder with the new name.
        const QString proposed = FileName.isEmpty() ? own : QFileInfo(FileName).dir().filePath(own);
        const QString name =
            AskSaveFileName(QStringLiteral("Eksport do PDF"), proposed, QStringLiteral("Plik PDF (*.pdf)"));
        // Cancelling leaves FileName as it was, so the next proposal still starts in the last
        // folder used.
        if (name.isEmpty())
            return;
        FileName = name;
    }
    Export(report);
}

bool TReportPdfExport::Export(const TReport &report)
{
    const QString producer = Producer.isEmpty() ? ReportProgramTitle : Producer;
    // The progress window needs an active window as its parent; without one the pages are written
    // silently, even when ShowProgress is on.
    if (!ShowProgress || !QApplication::activeWindow())
        return WriteReportPdf(report.Prepared(), FileName, producer);
    QProgressDialog progress(QStringLiteral("Eksport do PDF..."), QStringLiteral("Przerwij"), 0,
                             report.Prepared().PageCount(), QApplication::activeWindow());
    // Exports that finish within about half a second show no progress window.
    progress.setMinimumDuration(500);
    // The callback's result tells the writer whether to go on; it turns false once the user
    // presses "Przerwij".
    return WriteReportPdf(report.Prepared(), FileName, producer, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

TStandardReportHost::TStandardReportHost()
    : m_udfList(std::make_unique<TEkUDFList>()), m_docExport(std::make_unique<TfrxDOCExport>())
{
    // The DOC export gets a plain pointer while the host keeps ownership. The list is declared
    // before the export in the class, so it is destroyed after it.
    m_docExport->UDFList = m_udfList.get();
    for (int i = 0; i < 3; ++i)
        m_slots[i] = std::make_shared<TReportDataSetSlot>(QStringLiteral("frxDBDataset%1").arg(i + 1));
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full definitions.
TStandardReportHost::~TStandardReportHost() = default;

TReportDataSetSlot *TStandardReportHost::GetDataSet(int index)
{
    return index >= 1 && index <= 3 ? m_slots[index - 1].get() : nullptr;
}

std::unique_ptr<TReport> TStandardReportHost::CreateReport()
{
    auto report = std::make_unique<TReport>();
    for (const auto &slot : m_slots)
        report->AddDataSetSlot(slot);
    report->SetQueryRunner(QueryRunner());
    // These are plain pointers into the host, so a report must not outlive the host that created
    // it.
    report->ExportFilters = {&m_pdfExport, m_docExport.get()};
    return report;
}

std::shared_ptr<TMemoryDataSet> TStandardReportHost::CreateClientDataSet()
{
    return std::make_shared<TMemoryDataSet>();
}

TReportFieldDef TStandardReportHost::CreateStringField()
{
    return TReportFieldDef{QString(), TReportFieldType::String, 0};
}

std::shared_ptr<TReportQuery> TStandardReportHost::CreateResourceQuery(const QString &resourceName)
{
    InitReportResources();
    auto query = std::make_shared<TReportQuery>(resourceName, QueryRunner());
    // Only the SQL is set; unlike LoadReportQueryFromResource, no "_PARAMS" list is applied, so
    // the caller supplies any parameters.
    query->SetSql(QString::fromUtf8(ReadRcData(resourceName)));
    return query;
}
