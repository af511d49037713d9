/*
 * Turns the first column of a workbook's first sheet into permit lines, matching each text with
 * the cached catalogue and giving up the whole import at the first row that matches nothing.
 */
#include "PermitWasteCodesSheetUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "DataUnit.h"
#include "SpreadsheetReader.h"

namespace {

// The match is exact, so a stray blank or a code of another level finds nothing and becomes the
// caller's row fault.
TWasteCodePtr FindLevelTwoWasteCode(const QString &text)
{
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->level == 2 && code->code.text() == text)
            return code;
    return nullptr;
}

} // namespace

QString ReadPermitWasteCodesFromSheet(TSpreadsheetReader &reader, TDecisionElementList &result)
{
    result.clear();
    reader.SelectSheet(1);
    for (int row = 1; reader.IsRowHeld(row); ++row) {
        const TWasteCodePtr code = FindLevelTwoWasteCode(reader.CellText(row, 1));
        if (!code) {
            // Lines built from the earlier rows are dropped, so a caller never gets half a permit.
            result.clear();
            return QStringLiteral("Błąd: zła wartość w kolumnie kod odpadu. Wiersz: ") + QString::number(row);
        }
        auto element = std::make_shared<TDecisionElement>();
        element->wastecode = code;
        result.push_back(std::move(element));
    }
    return QStringLiteral("ok");
}

QString ReadPermitWasteCodesFromXls(const QString &fileName, TDecisionElementList &result)
{
    // A file that cannot be opened throws here, before `result` is cleared, so the caller's old
    // list survives.
    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(fileName);
    return ReadPermitWasteCodesFromSheet(*reader, result);
}
