#pragma once

#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Opens a file with the program the system associates with it (the
// platform's shell by default). Messages go through ReportShowMessageHook.
extern std::function<bool(const QString &)> DocOpenDocumentHook;

// A user function the RTF templates may call. A printout that needs it
// attaches its own handler before its DOC output; the handler stays until
// another printout attaches its own.
class TEkUDF
{
public:
    QString Name;
    int ArgMinCount = 0;
    int ArgMaxCount = 0;
    int ResultType = 0; // 0 no result, 1 a text
    std::function<void(const QVariantList &args, QVariant &result)> OnCalculate;
};

// The main window's list of RTF user functions, in their fixed order:
// 0 "MyFunction", 1 "NextSource", 2 "NextRoz1TabB", 3 "NextRoz2Dec",
// 4 "Function4", 5 "Function5", 6 "FormatMass", 7 "InvoiceFormatUnitCount".
class TEkUDFList
{
public:
    TEkUDFList();
    std::vector<TEkUDF> Functions;
    TEkUDF *Find(const QString &name);
};

// The DOC export: fills the RTF template named by Template with DataSets
// and opens the document at once when Preview is on.
class TfrxDOCExport : public IReportExportFilter
{
public:
    // An RTF template name, or "empty" (no DOC form) or "multi" (several
    // documents in one report).
    QString Template;
    bool Preview = true;
    // Where the document goes: DefaultPath + "/" + FileName when a file name
    // is set, else a free name in the temporary folder.
    QString DefaultPath;
    QString FileName;
    std::vector<std::shared_ptr<TReportDataSet>> DataSets;
    TEkUDFList *UDFList = nullptr;

    void SetDataSetCount(int count) { DataSets.resize(size_t(count)); }
    void FreeDataSets() { DataSets.clear(); }

    QString Description() const override { return QStringLiteral("Dokument RTF (MS WORD)"); }
    void ExportReport(TReport &report) override;
    // Runs one fill and shows its message; the file written, or empty.
    QString Export();
};

// One DOC fill: checks the template, fills it and opens the result; every
// failure becomes its message.
class TdSetToWord
{
public:
    TdSetToWord(const std::vector<std::shared_ptr<TReportDataSet>> &dataSets, TEkUDFList *functions,
                const QString &defaultPath, const QString &fileName, bool preview, const QString &templateName);

    void Execute();
    void ShowResult();
    const QString &Message() const { return m_message; }
    const QString &OutputFile() const { return m_outputFile; }

private:
    const std::vector<std::shared_ptr<TReportDataSet>> &m_dataSets;
    TEkUDFList *m_functions;
    QString m_defaultPath;
    QString m_fileName;
    bool m_preview;
    QString m_template;
    QString m_message;
    QString m_outputFile;
    bool m_cursorSet = false;
};

// The built-in RTF template of that name (":/rtf/" + name); throws EAppError
// when there is none.
QByteArray ReadRtfTemplate(const QString &name);
bool RtfTemplateExists(const QString &name);
