#pragma once

// The transaction balance of a period: per waste code what the transfer
// cards earned and cost. "Firma:" or "Oddział:" with the name in row 1, the
// period in row 2, captions in row 3, from row 4 a code a row: number, code,
// earned, paid, earned less paid.

#include "TransactionBalanceDao.h"

#include <QString>
#include <vector>

class TWorkbookModel;

TWorkbookModel TransactionBalanceWorkbook(bool company, const QString &name, const QString &periodName,
                                          const std::vector<TTransactionBalanceRow> &rows);
// Reads the balance of the working period for the current company (scope 0)
// or department (scope 1), saves it as .xlsx, tells the user the outcome and
// opens the file; the old file stays when the save fails.
void ExportTransactionBalanceToXls(const QString &fileName, int scope);
