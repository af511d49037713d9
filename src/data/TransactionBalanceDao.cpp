/*
 * Runs an SQL text embedded in the program as a resource on a pooled query and turns each result
 * row into one balance record, in the order the query delivers them.
 */
#include "TransactionBalanceDao.h"

#include "AppErrors.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QFile>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitTransactionBalanceResources()
{
    Q_INIT_RESOURCE(data_resources);
}

std::vector<TTransactionBalanceRow> ReadTransactionBalance(int scope, int company, int department, int period)
{
    InitTransactionBalanceResources();
    QFile file(QStringLiteral(":/rcdata/StatTransactionBalanceSQL"));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Brak wbudowanego zapytania StatTransactionBalanceSQL."));
    std::vector<TTransactionBalanceRow> rows;
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(file.readAll()));
    // Scope 0 with company 7 binds com_id 7 and dep_id 0; scope 1 with department 4 binds com_id 0
    // and dep_id 4.
    q->ParamByName("com_id").SetInteger(scope == 0 ? company : 0);
    q->ParamByName("dep_id").SetInteger(scope == 1 ? department : 0);
    q->ParamByName("period_id").SetInteger(period);
    q->Open();
    for (; !q->Eof(); q->Next())
        rows.push_back({q->Fields(0).AsString(), q->Fields(1).AsDouble(), q->Fields(2).AsDouble()});
    return rows;
}
