/*
 * Supplies the shared steps of a print routine, from loading a template to releasing the report. A
 * TReportFlow takes a report from the host, loads a template into it, and sends it either to the
 * preview or straight to a PDF file; its destructor calls Finish when the routine has not. Between
 * loading and output, the free functions give the template's queries their SQL and parameter
 * bindings and set the standard variables. The two export objects belong to the host, so settings
 * made on them here outlive the flow.
 */
#include "ReportFrameworkUnit.h"

#include "ApplicationSettingsUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportHostUnit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

bool ShowReportFooter = true;
QString ReportProgramTitle = kProgramTitle;
std::function<QString()> ReportDatabaseNameHook;
std::function<void(const QString &)> ReportShowMessageHook;

void ShowReportMessage(const QString &text)
{
    if (ReportShowMessageHook)
        ReportShowMessageHook(text);
    else
        QMessageBox::information(QApplication::activeWindow(), ReportProgramTitle, text);
}

namespace {

// Fields split at every ";" (empty ones count); a field in double quotes is
// taken whole, "" inside it standing for one quote.
QStringList SplitParameterLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, otherwise the first of the
            // pair would end the quoted part.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no semicolon after it, so it is added here; an empty line therefore gives
    // one empty field, not none.
    fields << field;
    return fields;
}

QString ProgramVersionText()
{
    return QStringLiteral("ver. ") + FormatFileVersion(QString(), QStringLiteral("%d.%d.%d.%d"));
}

} // namespace

void FillStandardReportVariables(TReport &report)
{
    report.SetVariable(QStringLiteral("db_name"), ReportDatabaseNameHook ? ReportDatabaseNameHook() : QString());
    report.SetVariable(QStringLiteral("db_user"), Settings().User);
    report.SetVariable(QStringLiteral("program_name"), ReportProgramTitle);
    report.SetVariable(QStringLiteral("program_version"), ProgramVersionText());
    // Only the components present at this moment are reached, so the template must be loaded
    // first. The prefix test is case-sensitive and also matches longer names such as "MFooter2".
    for (TReportComponent *component : report.Components()) {
        if (component->name.left(7) == QLatin1String("MFooter"))
            component->visible = ShowReportFooter;
    }
    report.SetVariable(QStringLiteral("footer"), ShowReportFooter
                                                     ? QStringLiteral("Wydruk z programu ") + ReportProgramTitle +
                                                           QLatin1Char(' ') + ProgramVersionText()
                                                     : QString());
}

TReportFieldType FieldTypeOfTypeName(const QString &typeName)
{
    if (const auto type = FieldTypeOfName(typeName))
        return *type;
    throw EUnknownParameterType(typeName);
}

void BindQueryParameterToVariable(TReportQuery &query, const QString &paramName, TReportFieldType type,
                                  const QString &variableName)
{
    // The loop runs on after a match because one name may occur several times in the SQL. A name
    // that matches nothing is passed over without an error.
    for (TQueryParam &param : query.Params()) {
        if (param.name == paramName) {
            param.dataType = type;
            param.expression = variableName;
            // Clears a value set earlier, leaving the variable's name as the parameter's source.
            param.value = QVariant();
        }
    }
}

void ApplyReportQueryParameters(TReportQuery &query, const QString &paramsResourceName)
{
    const QString text = QString::fromUtf8(ReadRcData(paramsResourceName));
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Resources with Windows line ends keep a carriage return after the split, which would
        // otherwise become part of the variable name in the third field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = SplitParameterLine(line);
        if (fields.size() != 3)
            throw EWrongParameterFormatInResource(paramsResourceName);
        BindQueryParameterToVariable(query, fields[0], FieldTypeOfTypeName(fields[1]), fields[2]);
    }
}

void LoadReportQueryFromResource(TReport &report, const QString &queryName, const QString &resourceName)
{
    TReportQuery *query = report.FindQuery(queryName);
    if (!query)
        throw EQueryNotFound(queryName);
    // The SQL must be set before Params is read, since the parameters looked at next are those of
    // this new text. A query without parameters needs no "_PARAMS" resource.
    query->SetSql(QString::fromUtf8(ReadRcData(resourceName)));
    if (!query->Params().empty())
        ApplyReportQueryParameters(*query, resourceName + QStringLiteral("_PARAMS"));
}

QString DocumentExportName(const QString &kind, const QStringList &numbers)
{
    // No number at all, or a single blank one, also gives the kind alone.
    if (numbers.size() != 1 || numbers.first().trimmed().isEmpty())
        return kind;
    return kind + QLatin1Char(' ') + SanitizeFileName(numbers.first().trimmed()).simplified();
}

QString FreeFileName(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return fileName;
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // "D:/out/keo 12.pdf" splits into the folder "D:/out/", the stem "keo 12" and the suffix
    // ".pdf", so the first candidate is "D:/out/keo 12 (1).pdf". A dot in first place is not taken
    // as the start of a suffix, so ".pdf" becomes ".pdf (1)".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    const QString folder = fileName.left(fileName.size() - name.size());
    for (int n = 1;; ++n) {
        const QString candidate = folder + stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString FreePdfFileName(const QString &fileName)
{
    return FreeFileName(fileName);
}

QString UserReportTemplateFile(const QString &templateName)
{
    if (!Settings().HasDataFolder() || templateName.isEmpty())
        return QString();
    const QDir folder(Settings().UserReportFile(QString()));
    if (!folder.exists())
        return QString();
    const QString wanted = templateName + QStringLiteral("_custom.xml");
    const QString old = templateName + QStringLiteral("_custom.fr3");
    QString found;
    // The folder is listed instead of testing one path, so that the name matches in any case even
    // on a case-sensitive file system. An old .fr3 copy is only logged and never returned.
    for (const QString &entry : folder.entryList(QDir::Files)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            found = folder.filePath(entry);
        else if (entry.compare(old, Qt::CaseInsensitive) == 0)
            AppendLogLine(QStringLiteral("Pominięto szablon użytkownika %1: szablony .fr3 nie są obsługiwane")
                              .arg(folder.filePath(entry)));
    }
    return found;
}

void LoadReportTemplate(TReport &report, const QString &templateName, bool allowUserCopy)
{
    if (allowUserCopy) {
        const QString userCopy = UserReportTemplateFile(templateName);
        if (!userCopy.isEmpty()) {
            report.LoadFromFile(userCopy);
            return;
        }
    }
    report.LoadFromResource(templateName.toLower());
}

// ---------------------------------------------------------------- TReportFlow

TReportFlow::TReportFlow(IReportHost &host) : m_host(host), m_report(host.CreateReport())
{
    m_report->PreviewButtons = DefaultPreviewButtons;
}

TReportFlow::~TReportFlow()
{
    if (m_finished)
        return;
    // An exception leaving a destructor would end the program, so a failed commit or reconnect is
    // logged here. A routine that wants to see such an error calls Finish itself.
    try {
        Finish();
    } catch (const std::exception &e) {
        AppendLogLine(QStringLiteral("Błąd po wydruku: ") + ErrorText(e));
    }
}

void TReportFlow::LoadTemplate(const QString &templateName, bool allowUserCopy)
{
    LoadReportTemplate(*m_report, templateName, allowUserCopy);
}

void TReportFlow::SetDocTemplate(const QString &rtfTemplate)
{
    m_host.GetDocExport().Template = rtfTemplate;
}

void TReportFlow::Output(const QString &pdfFileName, bool alreadyPrepared)
{
    if (!pdfFileName.isEmpty()) {
        if (!alreadyPrepared)
            m_report->PrepareReport(true);
        TReportPdfExport &pdf = m_host.GetPdfExport();
        // FreePdfFileName picks a numbered name when the file exists, so an earlier printout is
        // not overwritten although no dialog asks.
        pdf.FileName = FreePdfFileName(pdfFileName);
        pdf.ShowDialog = false;
        pdf.ShowProgress = true;
        try {
            pdf.Export(*m_report);
        } catch (...) {
            // The PDF export is shared with later previews, so the dialog is switched on again on
            // failure as well as on success; otherwise their export would write without asking for
            // a name.
            pdf.ShowDialog = true;
            throw;
        }
        pdf.ShowDialog = true;
        return;
    }
    if (alreadyPrepared)
        m_report->ShowPreparedReport();
    else
        m_report->ShowReport();
}

void TReportFlow::Finish()
{
    // Set before anything that can throw, so that the destructor does not run these steps a second
    // time after a failure. Report() must not be used from here on, because the report is freed
    // next.
    m_finished = true;
    m_report.reset();
    if (m_host.DBIsConnected())
        m_host.CommitDefaultTransaction();
    // The connection is tested again instead of using an else branch, so one that was closed
    // before the call or lost during the commit is reopened in both cases.
    if (!m_host.DBIsConnected())
        m_host.ConnectDB();
}
