#pragma once

class TFbQuery;

// The repair steps on the query, inside the transaction the caller has
// started: the flags the schema update may have left NULL are set to 0 (each
// fill checked, "Błąd aktualizacji bazy danych: weryfikacja danych " + label
// when a NULL is left), then collection-point entries without their
// collection row get the row that stands right before them. A correct
// database is left as it is.
void RunDatabaseRepairSteps(TFbQuery &query);

// The database repair: it reconnects through the first read query's database
// and runs the repair routines on the update query.
class TCleanerDao
{
public:
    virtual ~TCleanerDao() = default;

    void AttachQuery(TFbQuery *firstReadQuery, TFbQuery *updateQuery)
    {
        m_readQuery = firstReadQuery;
        m_updateQuery = updateQuery;
    }

    // Reconnects, then runs the repair steps in one transaction: a failing
    // step or check undoes the whole repair and its error reaches the caller
    // unchanged.
    void RepairDatabase();

protected:
    TFbQuery *m_readQuery = nullptr;
    TFbQuery *m_updateQuery = nullptr;
};
