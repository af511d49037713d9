#pragma once

class TDataDaoImplIBX;
class TFbQuery;

// Base of the per-area data-access objects that TDataDao::Connect creates:
// they write on the shared update query and use the general object's lookups.
class TAreaDao
{
public:
    virtual ~TAreaDao() = default;

    void AttachQuery(TFbQuery *updateQuery, TDataDaoImplIBX *general)
    {
        m_updateQuery = updateQuery;
        m_general = general;
    }
    TFbQuery *UpdateQuery() const { return m_updateQuery; }
    TDataDaoImplIBX *General() const { return m_general; }

protected:
    TFbQuery *m_updateQuery = nullptr;
    TDataDaoImplIBX *m_general = nullptr;
};
