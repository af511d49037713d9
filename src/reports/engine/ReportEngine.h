#pragma once

#include "PreparedReport.h"
#include "ReportDataSet.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TReport;

// An output a preview offers in its export menu (PDF, RTF document).
class IReportExportFilter
{
public:
    virtual ~IReportExportFilter() = default;
    virtual QString Description() const = 0;
    // Runs from the preview; may ask the user for a file name.
    virtual void ExportReport(TReport &report) = 0;
};

// Buttons of the preview window.
enum TPreviewButton {
    PreviewPrint = 1,
    PreviewExport = 2,
    PreviewZoom = 4,
    PreviewFind = 8,
    PreviewPageSetup = 16,
};

inline constexpr int DefaultPreviewButtons =
    PreviewPrint | PreviewExport | PreviewZoom | PreviewFind | PreviewPageSetup;

// A report: a template with its variables and data sets, and the document
// prepared from it.
class TReport
{
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    // Templates. Each throws EReportError (or EAppError for a missing file
    // or resource) and leaves the report without a template.
    void LoadFromXml(const QByteArray &xml, const QString &sourceName);
    void LoadFromFile(const QString &fileName);
    // The built-in template of that name (":/rcdata/" + name).
    void LoadFromResource(const QString &name);
    bool IsLoaded() const { return m_loaded; }
    const QString &TemplateName() const { return m_templateName; }
    const TReportTemplate &Template() const { return m_template; }

    // Report variables hold values, never expressions: a text is printed as
    // it stands, apostrophes and brackets included.
    void SetVariable(const QString &name, const QVariant &value);
    bool HasVariable(const QString &name) const;
    QVariant Variable(const QString &name) const;

    // Bands and objects of the template, by name (case-insensitive).
    TReportComponent *FindComponent(const QString &name) const;
    TReportObjectDef *FindObject(const QString &name) const;
    std::vector<TReportComponent *> Components() const;
    // The template's queries.
    TReportQuery *FindQuery(const QString &name) const;
    // The template's pages, in order from 0; an invisible page prints
    // nothing (a printout chooses its layout so). Indexes past the last page
    // are ignored.
    int PageCount() const { return int(m_template.pages.size()); }
    void SetPageVisible(int index, bool visible);
    bool PageVisible(int index) const;
    // The index of the page of that name (case-insensitive), or -1.
    int PageIndex(const QString &name) const;

    // Data sets the bands can name: template queries, data sets set here and
    // the host's named slots.
    void SetDataSet(const QString &name, std::shared_ptr<TReportDataSet> dataSet);
    void AddDataSetSlot(std::shared_ptr<TReportDataSetSlot> slot);
    // The data set of that name, or null.
    std::shared_ptr<TReportDataSet> FindDataSet(const QString &name) const;
    void SetQueryRunner(IReportQueryRunner *runner);
    IReportQueryRunner *QueryRunner() const { return m_runner; }

    // Prepares the document from the template: clearLastReport on starts a
    // new document, off appends the new pages to those prepared before.
    void PrepareReport(bool clearLastReport = true);
    TPreparedReport &Prepared() { return m_prepared; }
    const TPreparedReport &Prepared() const { return m_prepared; }

    // Prepares anew and shows the preview.
    void ShowReport();
    // Shows the pages prepared so far.
    void ShowPreparedReport();

    int PreviewButtons = DefaultPreviewButtons;
    std::vector<IReportExportFilter *> ExportFilters;
    // The file name (no folder, no extension) an export proposes: a document's number, a report's
    // name; empty: the template's name.
    QString ExportName;

private:
    void ResetTemplate();

    bool m_loaded = false;
    QString m_templateName;
    TReportTemplate m_template;
    QHash<QString, QVariant> m_variables; // by lower-case name
    std::vector<std::shared_ptr<TReportQuery>> m_queries;
    QHash<QString, std::shared_ptr<TReportDataSet>> m_dataSets;
    std::vector<std::shared_ptr<TReportDataSetSlot>> m_slots;
    IReportQueryRunner *m_runner = nullptr;
    TPreparedReport m_prepared;
};
