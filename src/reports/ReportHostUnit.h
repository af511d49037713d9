#pragma once

#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QString>
#include <functional>
#include <memory>

class TEkUDFList;
class TfrxDOCExport;
class QWidget;

// Asks where to save an export; the default is the system's save dialog
// (with the overwrite question). An empty answer cancels.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>
    ReportSaveFileDialogHook;

// The PDF export of the report host: writes the prepared pages without a
// dialog when ShowDialog is off, else asks for the file first, proposing the
// report's own name (TReport::ExportName) in the folder of the last export.
class TReportPdfExport : public IReportExportFilter
{
public:
    // The file written last (or to be written without a dialog).
    QString FileName;
    bool ShowDialog = true;
    bool ShowProgress = true;
    // Creator and producer written into the PDF.
    QString Producer;

    QString Description() const override { return QStringLiteral("Plik PDF"); }
    void ExportReport(TReport &report) override;
    // Writes the report's prepared pages to FileName; false when stopped.
    bool Export(const TReport &report);
};

// The report host: what the main window lends every print routine. The
// main window implements the database operations; everything else comes
// from TStandardReportHost.
class IReportHost
{
public:
    virtual ~IReportHost() = default;
    virtual bool DBIsConnected() = 0;
    virtual void ConnectDB() = 0;
    virtual void DisconnectDB() = 0;
    virtual void CommitDefaultTransaction() = 0;
    virtual TfrxDOCExport &GetDocExport() = 0;
    virtual TReportPdfExport &GetPdfExport() = 0;
    // 1, 2, 3: the slots "frxDBDataset1" .. "frxDBDataset3"; anything else none.
    virtual TReportDataSetSlot *GetDataSet(int index) = 0;
    // A new report that knows the three slots, the exports and the query
    // runner of the main connection.
    virtual std::unique_ptr<TReport> CreateReport() = 0;
    virtual std::shared_ptr<TMemoryDataSet> CreateClientDataSet() = 0;
    virtual TReportFieldDef CreateStringField() = 0;
    // A query on the main connection with the whole text of the built-in
    // resource as its SQL; not opened. A missing resource raises EAppError.
    virtual std::shared_ptr<TReportQuery> CreateResourceQuery(const QString &resourceName) = 0;
};

// Everything of the host but the main connection, which a descendant
// supplies: the four database operations and the query runner.
class TStandardReportHost : public IReportHost
{
public:
    TStandardReportHost();
    ~TStandardReportHost() override;

    TfrxDOCExport &GetDocExport() override { return *m_docExport; }
    TReportPdfExport &GetPdfExport() override { return m_pdfExport; }
    TReportDataSetSlot *GetDataSet(int index) override;
    std::unique_ptr<TReport> CreateReport() override;
    std::shared_ptr<TMemoryDataSet> CreateClientDataSet() override;
    TReportFieldDef CreateStringField() override;
    std::shared_ptr<TReportQuery> CreateResourceQuery(const QString &resourceName) override;

protected:
    // Runs report SQL on the main connection.
    virtual IReportQueryRunner *QueryRunner() = 0;

private:
    std::unique_ptr<TEkUDFList> m_udfList;
    std::unique_ptr<TfrxDOCExport> m_docExport;
    TReportPdfExport m_pdfExport;
    std::shared_ptr<TReportDataSetSlot> m_slots[3];
};
