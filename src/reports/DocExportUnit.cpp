/*
 * Fills a built-in RTF template from data sets, writes the document and opens it on request.
 * TfrxDOCExport holds the settings, and each Export() passes them to a new TdSetToWord. Its
 * Execute() does the work and keeps a failure as a message; ShowResult() must follow, because it
 * restores the cursor and shows that message. Function calls in the template are answered from the
 * TEkUDFList.
 */
#include "DocExportUnit.h"

#include "AppErrors.h"
#include "FileErrors.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportResources.h"
#include "RtfTemplateFiller.h"
#include "ShellServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// While set, it replaces ShellOpen(), and its result decides whether the message about an unopened
// document appears.
std::function<bool(const QString &)> DocOpenDocumentHook;

namespace {

bool OpenDocument(const QString &fileName)
{
    if (DocOpenDocumentHook)
        return DocOpenDocumentHook(fileName);
    return ShellOpen(fileName);
}

QString RtfResourcePath(const QString &name)
{
    // Both the reading and the existence check get their path here, so this call precedes each
    // template lookup.
    InitReportResources();
    return QStringLiteral(":/rtf/") + name;
}

} // namespace

QByteArray ReadRtfTemplate(const QString &name)
{
    QFile file(RtfResourcePath(name));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Nie znaleziono szablonu dokumentu %1").arg(name));
    return file.readAll();
}

bool RtfTemplateExists(const QString &name)
{
    return !name.isEmpty() && QFileInfo(RtfResourcePath(name)).isFile();
}

TEkUDFList::TEkUDFList()
{
    const char *const noResult[] = {"MyFunction",  "NextSource", "NextRoz1TabB",
                                    "NextRoz2Dec", "Function4",  "Function5"};
    for (const char *name : noResult)
        Functions.push_back({QLatin1String(name), 0, 1, 0, {}});
    // The numbers are the fewest arguments, the most arguments and the result type: the six
    // functions above take none or one and return nothing, while these two need exactly one and
    // return a text.
    Functions.push_back({QStringLiteral("FormatMass"), 1, 1, 1, {}});
    Functions.push_back({QStringLiteral("InvoiceFormatUnitCount"), 1, 1, 1, {}});
}

// The pointer leads into the Functions vector, so it is valid only until an entry is added or
// removed there.
TEkUDF *TEkUDFList::Find(const QString &name)
{
    for (TEkUDF &f : Functions) {
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

void TfrxDOCExport::ExportReport(TReport &)
{
    Export();
}

QString TfrxDOCExport::Export()
{
    // The filler keeps a reference to DataSets, not a copy, so the vector must outlive it and stay
    // unchanged during the fill.
    TdSetToWord fill(DataSets, UDFList, DefaultPath, FileName, Preview, Template);
    fill.Execute();
    fill.ShowResult();
    return fill.OutputFile();
}

TdSetToWord::TdSetToWord(const std::vector<std::shared_ptr<TReportDataSet>> &dataSets, TEkUDFList *functions,
                         const QString &defaultPath, const QString &fileName, bool preview, const QString &templateName)
    : m_dataSets(dataSets), m_functions(functions), m_defaultPath(defaultPath), m_fileName(fileName),
      m_preview(preview), m_template(templateName)
{}

void TdSetToWord::Execute()
{
    // The two reserved words are tested before the template lookup because they stand for no
    // template. These early returns leave the cursor alone, so ShowResult() then only shows the
    // message.
    if (m_template == QLatin1String("empty")) {
        m_message = QStringLiteral("Eksport formularza do formatu RTF zostanie wkrótce udostępniony");
        return;
    }
    if (m_template == QLatin1String("multi")) {
        m_message =
            QStringLiteral("Eksport do formatu RTF nie jest możliwy przy jednoczesnym drukowaniu kilku dokumentów");
        return;
    }
    if (m_template.isEmpty()) {
        m_message = QStringLiteral("brak nazwy formularza");
        return;
    }
    if (!RtfTemplateExists(m_template)) {
        m_message = QStringLiteral("Nie znaleziono szablonu dokumentu ") + m_template;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records that an override cursor is on the stack, for ShowResult() to take off whether the
    // fill succeeds or fails.
    m_cursorSet = true;
    try {
        for (const auto &ds : m_dataSets) {
            if (ds)
                ds->Open();
        }
        // Answers the template's function calls: false for a name the list lacks, an exception for
        // a wrong number of arguments. FormatMass with two arguments therefore ends the export
        // with a message and writes no file.
        const auto call = [this](const QString &name, const QVariantList &args, QVariant &result) {
            TEkUDF *f = m_functions ? m_functions->Find(name) : nullptr;
            if (!f)
                return false;
            if (args.size() < f->ArgMinCount || args.size() > f->ArgMaxCount)
                throw EAppError(QStringLiteral("Funkcja %1: niewłaściwa liczba argumentów").arg(f->Name));
            // a function no printout has taken up yields nothing
            result = f->ResultType == 1 ? QVariant(QString()) : QVariant();
            if (f->OnCalculate)
                f->OnCalculate(args, result);
            // Whatever a handler put in the result is dropped for a function declared to return
            // nothing.
            if (f->ResultType == 0)
                result = QVariant();
            return true;
        };
        const QByteArray rtf = TRtfTemplateFiller::Fill(ReadRtfTemplate(m_template), m_dataSets, call);
        QString target;
        if (!m_fileName.isEmpty()) {
            // A file name set by the caller is used as it stands, with no search for a free one,
            // and its folder is not created here.
            target = QDir(m_defaultPath).filePath(m_fileName);
        } else {
            const QString folder =
                QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/Tavorin");
            QDir().mkpath(folder);
            // Only the last suffix of the template name is replaced: "a.b.rtf" gives "a.b.rtf"
            // again, and "a" gives "a.rtf".
            target =
                FreeFileName(QDir(folder).filePath(QFileInfo(m_template).completeBaseName() + QStringLiteral(".rtf")));
        }
        const QString reason = WriteWholeFile(target, rtf);
        if (!reason.isEmpty())
            throw EAppError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(target, reason));
        // Set only after the write succeeded, so OutputFile() is empty after a failed fill but
        // still names a document that could not be opened.
        m_outputFile = target;
        if (m_preview && !OpenDocument(target))
            m_message = QStringLiteral("Nie można otworzyć dokumentu ") + target;
    } catch (const EAppError &e) {
        m_message = QStringLiteral("Wystąpił błąd podczas eksportu ") + WithHelpContext(e.Message(), e.HelpContext());
    } catch (const std::exception &e) {
        m_message = QStringLiteral("Wystąpił błąd podczas eksportu ") + QString::fromUtf8(e.what());
    }
}

void TdSetToWord::ShowResult()
{
    // The cursor is restored before the message appears, and the flag keeps a second call from
    // removing an override cursor set elsewhere.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    if (!m_message.isEmpty())
        ShowReportMessage(m_message);
}
