#pragma once

class TFbQuery;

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

    // Fills the flags that the schema update may have left NULL (each fill
    // checked), then gives collection-point entries without their collection
    // row the row that stands right before them. One transaction: a failing
    // step or check undoes the whole repair and its error reaches the caller
    // unchanged. A correct database is left as it is.
    void RepairDatabase();

protected:
    TFbQuery *m_readQuery = nullptr;
    TFbQuery *m_updateQuery = nullptr;
};
