#include "DataDaoImplIBX.h"

#include "AppErrors.h"
#include "DataUtils.h"
#include "FbClient.h"

void TDataDaoImplIBX::CheckConnection()
{
    TPooledQuery q;
    try {
        q->SetSQL(QStringLiteral("SELECT * FROM rdb$Database;"));
        q->Open();
    } catch (const EAppError &error) {
        q->Close();
        if (q->Transaction().InTransaction()) {
            try {
                q->Transaction().Rollback();
            } catch (const std::exception &) {
            }
        }
        throw EAppError(QStringLiteral("Błąd zapisu danych: ") + error.Message());
    }
}
