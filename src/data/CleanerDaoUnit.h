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

protected:
    TFbQuery *m_readQuery = nullptr;
    TFbQuery *m_updateQuery = nullptr;
};
