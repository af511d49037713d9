#include "TransactionBalanceSheetUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

namespace {

void PutBalanceText(TSheetModel &sheet, int row, int column, const QString &text, int format = -1)
{
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Text;
    cell.text = text;
    cell.format = format;
}

void PutBalanceNumber(TSheetModel &sheet, int row, int column, double value, int format)
{
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Number;
    cell.number = value;
    cell.format = format;
}

} // namespace

TWorkbookModel TransactionBalanceWorkbook(bool company, const QString &name, const QString &periodName,
                                          const std::vector<TTransactionBalanceRow> &rows)
{
    TWorkbookModel model;
    model.sheets.resize(1);
    TSheetModel &sheet = model.sheets[0];
    sheet.name = QStringLiteral("Bilans transakcji");
    const int header = model.AddFormat(HeaderCellFormat());
    const int ordinal = model.AddFormat(DataCellFormat(TColumnFormat::Ordinal));
    TCellFormat money = DataCellFormat(TColumnFormat::Mass3);
    money.numberFormat = QStringLiteral("#,##0.00");
    const int amount = model.AddFormat(money);
    PutBalanceText(sheet, 1, 1, company ? QStringLiteral("Firma:") : QStringLiteral("Oddział:"));
    PutBalanceText(sheet, 1, 3, name);
    PutBalanceText(sheet, 2, 1, QStringLiteral("Okres:"));
    PutBalanceText(sheet, 2, 2, periodName);
    const QStringList captions{QStringLiteral("Lp."), QStringLiteral("Kod odpadu"), QStringLiteral("Przychód [zł]"),
                               QStringLiteral("Koszt [zł]"), QStringLiteral("Bilans [zł]")};
    const double widths[] = {6, 14, 16, 16, 16};
    for (int c = 0; c < int(captions.size()); ++c) {
        PutBalanceText(sheet, 3, c + 1, captions[c], header);
        sheet.SetColumnWidth(c + 1, widths[c]);
    }
    sheet.repeatRows = 3;
    int row = 4;
    for (const TTransactionBalanceRow &line : rows) {
        PutBalanceNumber(sheet, row, 1, row - 3, ordinal);
        PutBalanceText(sheet, row, 2, line.code);
        PutBalanceNumber(sheet, row, 3, line.earned, amount);
        PutBalanceNumber(sheet, row, 4, line.paid, amount);
        PutBalanceNumber(sheet, row, 5, line.earned - line.paid, amount);
        ++row;
    }
    return model;
}

void ExportTransactionBalanceToXls(const QString &fileName, int scope)
{
    const TWorkingContext &context = WorkingContext();
    const bool company = scope == 0;
    const int companyId = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    const int departmentId = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    const QString name = company ? (context.CurrentCompany ? context.CurrentCompany->shortname.text() : QString())
                                 : (context.CurrentDepartment ? context.CurrentDepartment->name.text() : QString());
    const QString periodName = context.CurrentPeriod ? context.CurrentPeriod->period_name.text() : QString();
    const std::vector<TTransactionBalanceRow> rows =
        ReadTransactionBalance(scope, companyId, departmentId, context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
    try {
        SaveWorkbookAsXlsx(TransactionBalanceWorkbook(company, name, periodName, rows), fileName);
    } catch (const std::exception &) {
        MainServices().ShowInfo(
            QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
        return;
    }
    MainServices().ShowToast(QStringLiteral("Bilans transakcji został zapisany"));
    const TSpreadsheetExportHooks &hooks = SpreadsheetExportHooks();
    if (hooks.OpenFile)
        hooks.OpenFile(fileName);
    else
        OpenInShell(fileName);
}
