/*
 * Fills a spreadsheet with monthly waste transfer masses and saves it, for KPO or KPOK cards. An
 * export call reads the sums through its facade, MonthlyTransferWorkbook places them on the
 * matching layout, and SaveMonthlyTransferSheet writes the file and reports the outcome. Rows
 * follow the order of the sums, so these have to arrive grouped by month and waste code.
 */
#include "BdoMonthlySheetUnit.h"

#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansCatalogues.h"
#include "BusinessServices.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SpreadsheetLayout.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMonthlyCodeColumn = 2;  // B
constexpr int kMonthlyMonthColumn = 3; // C
constexpr int kMonthlyMassColumn = 4;  // D

// The offsets add up: status 0, role 0 and mode 1 give 4 + 2 + 3 + 6 = 15, column O. A status
// other than 4 or 0 stays in the first column of its group.
int MonthlyMassColumnOf(const TMonthlyTransferSum &sum)
{
    return kMonthlyMassColumn + (sum.status == 4 ? 1 : 0) + (sum.status == 0 ? 2 : 0) + (sum.role == 0 ? 3 : 0) +
           (sum.mode == 1 ? 6 : 0);
}

void SetMonthlyText(TSheetModel &sheet, int row, int column, const QString &text)
{
    TModelCell &cell = sheet.At(row, column);
    cell.kind = text.isEmpty() ? TSheetCellKind::Empty : TSheetCellKind::Text;
    cell.text = text;
    cell.format = sheet.ColumnFormat(column);
}

// Windows refuses to replace a file marked read-only; the sheet keeps to that
// on every system, where a rename would replace it.
bool MonthlyTargetIsReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    constexpr auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // One write bit for owner, group or others is enough; a name that does not exist yet also
    // passes.
    return info.exists() && info.isFile() && !(info.permissions() & writable);
}

void SaveMonthlyTransferSheet(const TMonthlyTransferSums &sums, bool communal, const QString &fileName)
{
    const TWorkbookModel model = MonthlyTransferWorkbook(sums, communal);
    TMainServices &services = MainServices();
    bool saved = false;
    if (!MonthlyTargetIsReadOnly(fileName)) {
        try {
            // Written beside the target and moved over it when complete: a
            // failed save leaves the old file.
            SaveWorkbookAsXlsx(model, fileName);
            // Stays false for a read-only target and after a spreadsheet error; both show the same
            // message, but only the error is logged.
            saved = true;
        } catch (const ESpreadsheetError &error) {
            AppendLogLine(error.Message());
        }
    }
    services.ShowInfo(saved ? QStringLiteral("Plik został zapisany.")
                            : QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie "
                                             "zostały zapisane."));
}

} // namespace

TWorkbookModel MonthlyTransferWorkbook(const TMonthlyTransferSums &sums, bool communal)
{
    const TWorkbookLayout layout =
        LoadWorkbookLayout(communal ? QStringLiteral("bdo_kpok_miesiecznie") : QStringLiteral("bdo_kpo_miesiecznie"));
    TWorkbookModel model = BuildWorkbookModel(layout);
    TSheetModel &sheet = model.sheets.front();
    // One above the first data row, because the first sum steps down before writing.
    int row = layout.sheets.front().firstRow - 1;
    const TMonthlyTransferSum *previous = nullptr;
    for (const TMonthlyTransferSum &sum : sums) {
        // Only the neighbouring sum is compared, so a month and code that came back later would
        // get a second row.
        if (!previous || previous->month != sum.month || previous->wastecodeId != sum.wastecodeId) {
            ++row;
            SetMonthlyText(sheet, row, kMonthlyCodeColumn, sum.wastecode ? sum.wastecode->code.text() : QString());
            SetMonthlyText(sheet, row, kMonthlyMonthColumn, MonthNameOfNumber(sum.month));
        }
        previous = &sum;
        const int column = MonthlyMassColumnOf(sum);
        // The mass is set, not added: a second sum for the same cell would replace the first.
        TModelCell &cell = sheet.At(row, column);
        cell.kind = TSheetCellKind::Number;
        cell.number = sum.mass;
        cell.format = sheet.ColumnFormat(column);
    }
    return model;
}

void ExportMonthlyKpoSheet(const QString &fileName)
{
    SaveMonthlyTransferSheet(ServiceInstance<TBdoKpoBF>()->ListMonthlyKpoSums(), false, fileName);
}

void ExportMonthlyKpokSheet(const QString &fileName)
{
    SaveMonthlyTransferSheet(ServiceInstance<TBdoKpokBF>()->ListMonthlyKpokSums(), true, fileName);
}
