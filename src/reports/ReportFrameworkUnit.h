#pragma once

#include "AppErrors.h"
#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QString>
#include <functional>
#include <memory>

class IReportHost;

// The report has no query object of that name; the message is the name.
class EQueryNotFound : public EAppError
{
public:
    using EAppError::EAppError;
};

// A line of a parameter list does not have exactly three fields; the
// message is the list's resource name.
class EWrongParameterFormatInResource : public EAppError
{
public:
    using EAppError::EAppError;
};

// A parameter type name is not one of the three; the message is the name.
class EUnknownParameterType : public EAppError
{
public:
    using EAppError::EAppError;
};

// Set once by the main window at start-up: whether printouts carry the
// program's footer, and the program's title they name.
extern bool ShowReportFooter;
extern QString ReportProgramTitle;
// The main connection's database name for the "db_name" variable; the
// main window provides it.
extern std::function<QString()> ReportDatabaseNameHook;
// The main window's plain message box; without it a standard one is shown.
extern std::function<void(const QString &)> ReportShowMessageHook;
void ShowReportMessage(const QString &text);

// The standard variables ("db_name", "db_user", "program_name",
// "program_version", "footer") and the visibility of the "MFooter"
// objects. Templates never open a connection of their own, so no password
// is ever handed to them.
void FillStandardReportVariables(TReport &report);

// Gives the template's query of that name the SQL of a built-in resource
// and, when the SQL has parameters, binds them by the list resourceName +
// "_PARAMS".
void LoadReportQueryFromResource(TReport &report, const QString &queryName, const QString &resourceName);
// Lines "name;type;variable" of a parameter list resource.
void ApplyReportQueryParameters(TReportQuery &query, const QString &paramsResourceName);
// "ftString", "ftInteger", "ftBoolean"; anything else EUnknownParameterType.
TReportFieldType FieldTypeOfTypeName(const QString &typeName);
// Every parameter of exactly that name takes the type and the value of
// the report variable when the query is opened.
void BindQueryParameterToVariable(TReportQuery &query, const QString &paramName, TReportFieldType type,
                                  const QString &variableName);

// The name a document's export proposes: "keo 12/2019" of one card as "keo 12 2019", the kind
// alone ("keo") for several.
QString DocumentExportName(const QString &kind, const QStringList &numbers);

// A file name that no file has yet: " (1)", " (2)", ... goes before the
// name's suffix (at the end when it has none).
QString FreeFileName(const QString &fileName);
QString FreePdfFileName(const QString &fileName);

// The user's copy of a template (template name + "_custom.xml" in the data
// folder's "reports" folder, any case), or empty when there is none.
QString UserReportTemplateFile(const QString &templateName);
// Loads the built-in template of that name (any case), or the user's copy
// when the printout allows one and it exists.
void LoadReportTemplate(TReport &report, const QString &templateName, bool allowUserCopy);

// The flow around every print routine. It creates the report, and however
// the routine ends it frees the report and leaves the main connection
// open (committing the default transaction when it was open). The routine
// reads its data on the main connection, which therefore stays open
// throughout.
class TReportFlow
{
public:
    explicit TReportFlow(IReportHost &host);
    ~TReportFlow();
    TReportFlow(const TReportFlow &) = delete;
    TReportFlow &operator=(const TReportFlow &) = delete;

    IReportHost &Host() { return m_host; }
    TReport &Report() { return *m_report; }

    void LoadTemplate(const QString &templateName, bool allowUserCopy = false);
    // The DOC export's template: an RTF template name, "empty" or "multi".
    void SetDocTemplate(const QString &rtfTemplate);
    // The output: a PDF file without a dialog when pdfFileName is set (the
    // report must be prepared), else the preview of one document (prepared
    // here) or of the pages prepared before.
    void Output(const QString &pdfFileName, bool alreadyPrepared);
    // Frees the report and restores the main connection.
    void Finish();

private:
    IReportHost &m_host;
    std::unique_ptr<TReport> m_report;
    bool m_finished = false;
};
