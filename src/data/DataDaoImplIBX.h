#pragma once

class TFbQuery;

// The general data-access object: the SQL of most entities. Each Part that
// defines one of its operations adds it here.
class TDataDaoImplIBX
{
public:
    explicit TDataDaoImplIBX(TFbQuery *updateQuery) : m_updateQuery(updateQuery) {}
    virtual ~TDataDaoImplIBX() = default;

    TFbQuery *UpdateQuery() const { return m_updateQuery; }

    // "SELECT * FROM rdb$Database;" on a pooled query. A failure rolls the
    // read transaction back and is raised as "Błąd zapisu danych: " + message.
    void CheckConnection();

private:
    TFbQuery *m_updateQuery;
};
