/*
 * Lists the report templates the user has replaced with a file of his own, and lets him copy in or
 * delete such files. InitFrame builds one record for each row of a fixed table, and Refresh then
 * checks the reports folder and shows the records that have a file there. A click on a grid row
 * stores the record's index, which deletion uses later. Copying in goes by the name of the chosen
 * file and needs no selection. Both actions end with Refresh, so InitFrame has to run before the
 * list, copying or deletion can work.
 */
#include "CustomReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "FileErrors.h"
#include "MainServicesUnit.h"
#include "ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The position of a row in the table becomes the record's index in InitFrame. Two rows share one
// display name ("zodp" and "zodp_20"), so a report has to be told apart by index or template name,
// not by the text shown.
struct TCustomReportRow
{
    const char *displayName;
    // Without the ending: InitFrame turns "dpu" into "dpu_custom.xml", and that is the name a
    // chosen file must have.
    const char *templateName;
};

// The printouts that look for a user copy, by template name.
constexpr TCustomReportRow kCustomReports[] = {
    {"Faktura VAT (do 2019)", "invoice_13"},
    {"KPO 2015", "kpo_15"},
    {"DPU", "dpu"},
    {"KEO 2015", "keo_15"},
    {"Sprawozdanie OZB", "ozb"},
    {"Faktura marża", "invoice_margin"},
    {"Spraw. OZB 2017", "ozb_17"},
    {"Zaśw. o demont. poj.", "zodp"},
    {"KPO 2019", "kpo_19"},
    {"KEO 2019", "keo_19"},
    {"Spraw. OZB 2019", "ozb_19"},
    {"Zaśw. o demont. poj.", "zodp_20"},
    {"Formularz przyj. metali", "fpom_14"},
    {"Faktura VAT", "invoice_20"},
    {"Przyjęcie na PSZOK", "pszok_collect"},
};

// Lookup and copying both take the folder from here, so a file copied in is found by the next
// Refresh.
QString ReportsFolder()
{
    return Settings().UserReportFile(QString());
}

// The entry of the folder with this name in any case, else the name itself.
QString ExistingFile(const QString &fileName)
{
    // A folder that does not exist gives an empty entry list, so the result is the same as for a
    // missing file: an empty string, which Refresh reads as "no copy".
    const QDir folder(ReportsFolder());
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return QString();
}

} // namespace

std::function<QString()> &CustomReportFileDialog()
{
    // Returned by reference, so a function assigned by a caller stays in force for later calls.
    // SaveReportClick treats an empty function like a cancelled dialog.
    static std::function<QString()> dialog = [] {
        return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Wczytaj raport"), QString(),
                                            QStringLiteral("Plik raportu (*.xml);;Wszystkie pliki (*)"));
    };
    return dialog;
}

TCustomReportFrame::TCustomReportFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *column = new QVBoxLayout(MainPanel);
    // The fourth column has no title: it carries the record's index, which
    // CustomReportsGridClickCell reads back from the clicked row.
    CustomReportsGrid = NewSettingsGrid(
        QStringLiteral("CustomReportsGrid"),
        {QStringLiteral("Lp."), QStringLiteral("Nazwa raportu"), QStringLiteral("Wersja pliku"), QString()},
        {30, 200, 140}, MainPanel);
    column->addWidget(CustomReportsGrid, 1);
    auto *buttons = new QHBoxLayout;
    SaveReport = NewSettingsButton(QStringLiteral("Wczytaj"), QStringLiteral("SaveReport"), MainPanel);
    DeleteReportBtn = NewSettingsButton(QStringLiteral("Usuń"), QStringLiteral("DeleteReportBtn"), MainPanel);
    buttons->addWidget(SaveReport);
    buttons->addWidget(DeleteReportBtn);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(CustomReportsGrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { CustomReportsGridClickCell(row); });
    connect(SaveReport, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveReportClick(); }); });
    connect(DeleteReportBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteReportBtnClick(); }); });
}

void TCustomReportFrame::InitFrame()
{
    TSettingsBaseFrame::InitFrame();
    // Cleared first, so that a second call does not double the records.
    m_reports.clear();
    int index = 0;
    for (const TCustomReportRow &row : kCustomReports) {
        TCustomReportData data;
        // The index equals the position in m_reports. DeleteReportBtnClick uses it as a subscript,
        // so the list must not be sorted or filtered afterwards.
        data.index = index++;
        data.displayName = QString::fromUtf8(row.displayName);
        data.fileName = QString::fromLatin1(row.templateName) + QStringLiteral("_custom.xml");
        m_reports << data;
    }
}

void TCustomReportFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    ReloadPending = false;
    Refresh();
}

// Rebuilds the grid from what is on disk. Records without a file stay in m_reports but get no row,
// so row number and index differ: with copies of "dpu" and "keo_15" alone, the rows are numbered 1
// and 2 while their indexes are 2 and 3.
void TCustomReportFrame::Refresh()
{
    CustomReportsGrid->setRowCount(0);
    for (TCustomReportData &data : m_reports) {
        const QString file = ExistingFile(data.fileName);
        data.present = !file.isEmpty();
        // Our templates carry no version numbers: the copy's time tells them apart.
        data.version =
            data.present ? QFileInfo(file).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
        if (!data.present)
            continue;
        AppendGridRow(CustomReportsGrid, {QString::number(CustomReportsGrid->rowCount() + 1), data.displayName,
                                          data.version, QString::number(data.index)});
    }
    // The rows are new, so the old choice is dropped; the user has to click a row again before
    // deleting.
    m_selected = -1;
    CustomReportsGrid->clearSelection();
}

void TCustomReportFrame::CustomReportsGridClickCell(int row)
{
    if (row < 0 || row >= CustomReportsGrid->rowCount())
        return;
    CustomReportsGrid->selectRow(row);
    m_selected = CustomReportsGrid->item(row, 3)->text().toInt();
}

// Checks the name, then the content, and touches the reports folder only when both pass. Every
// failure ends in a message.
void TCustomReportFrame::SaveReportClick()
{
    const QString source = CustomReportFileDialog() ? CustomReportFileDialog()() : QString();
    if (source.isEmpty())
        return;
    // The name alone decides which report is replaced, in any case: "KPO_19_custom.xml" is
    // accepted for "kpo_19". The folder it comes from does not matter.
    const QString name = QFileInfo(source).fileName();
    bool known = false;
    for (const TCustomReportData &data : m_reports)
        known = known || data.fileName.compare(name, Qt::CaseInsensitive) == 0;
    if (!known) {
        MainServices().ShowInfo(QStringLiteral("Wybrany plik nie jest plikiem raportu"));
        return;
    }
    // A template the printouts could not read would only fail them later.
    try {
        // The loaded report is thrown away; what counts is whether loading throws.
        TReport check;
        check.LoadFromFile(source);
    } catch (const std::exception &error) {
        MainServices().ShowInfo(QStringLiteral("Wybrany plik nie jest poprawnym szablonem raportu: ") +
                                ErrorText(error));
        return;
    }
    try {
        const QString folder = ReportsFolder();
        // mkpath also succeeds when the folder is already there.
        if (!QDir().mkpath(folder))
            throw EAppError(QStringLiteral("Nie można utworzyć folderu ") + folder);
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw EAppError(FileErrorReason(file));
        // Read in full before anything is written, so a source that lies in the reports folder
        // itself is not overwritten while it is still being read.
        const QByteArray content = file.readAll();
        // Another spelling of the same name would be a second copy.
        const QString old = ExistingFile(name);
        const QString problem = WriteWholeFile(QDir(folder).filePath(name), content);
        if (!problem.isEmpty())
            throw EAppError(problem);
        // Removed after the new file is written, so a failed write leaves the earlier copy in
        // place. With the same spelling the write has already replaced it, and removing it would
        // delete the new file.
        if (!old.isEmpty() && QFileInfo(old).fileName() != name)
            QFile::remove(old);
        MainServices().ShowInfo(QStringLiteral("Raport został poprawnie wczytany"));
    } catch (const std::exception &error) {
        MainServices().ShowInfo(QStringLiteral("Błąd kopiowania pliku: %1").arg(ErrorText(error)));
    }
    // Reached after a failed copy too, so the grid shows what the folder really holds.
    Refresh();
}

void TCustomReportFrame::DeleteReportBtnClick()
{
    if (m_selected < 0 || m_selected >= m_reports.size()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć raport na liście"));
        return;
    }
    const TCustomReportData &data = m_reports[m_selected];
    // An answer other than 6 leaves the file alone.
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno usunąć raport: <sel>") + data.displayName +
                                QStringLiteral("</sel>?")) != 6)
        return;
    // Looked up again at this moment: if the file has gone since the last Refresh, the name is
    // empty, remove fails with a message, and the Refresh below takes the row away.
    QFile file(ExistingFile(data.fileName));
    if (!file.remove())
        MainServices().ShowInfo(QStringLiteral("Błąd kasowania pliku: %1").arg(FileErrorReason(file)));
    Refresh();
}
