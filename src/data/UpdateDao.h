#pragma once

#include <QString>
#include <memory>

class TDataDao;
class TDataDaoImplIBX;
class TFbQuery;

// The version record of the database (table "version_info"): the schema
// version that the schema update advances and the version of the program that
// last opened the database.
class TUpdateDao
{
public:
    TUpdateDao(TFbQuery *updateQuery, TDataDaoImplIBX *general) : m_updateQuery(updateQuery), m_general(general) {}

    void SetDataDao(TDataDao *dao) { m_dataDao = dao; }
    // The query every schema step runs its statements on; the step runner
    // starts, commits and rolls back its transaction.
    TFbQuery *UpdateQuery() const { return m_updateQuery; }
    TDataDaoImplIBX *General() const { return m_general; }
    TDataDao *DataDao() const { return m_dataDao; }

    // "version" of the first row, read on a pooled query; empty without a row.
    QString ReadDbVersion();
    // Writes "version" inside the transaction the caller has started.
    void WriteDbVersion(const QString &version);
    // "v_data": the program version that last opened the database.
    QString GetDbProgramVersion();
    // Writes "v_data" in a write of its own. A failure is rolled back and
    // logged; the caller goes on as before.
    void SetDbProgramVersion(const QString &version);

private:
    TFbQuery *m_updateQuery;
    TDataDaoImplIBX *m_general;
    TDataDao *m_dataDao = nullptr;
};

// The program version as the database keeps it: major.minor.release of a file
// version ("5.9.6" of "5.9.6.2"; "5.10.1" of "5.10.1.0").
QString DbProgramVersionText(const QString &fileVersion);
// Compares two version texts part by part as numbers ("5.10" is newer than
// "5.9"); a missing or unreadable part counts 0. Below 0 when a is older.
int CompareVersionTexts(const QString &a, const QString &b);
// The guard of the start-up: when the version stored in the database is not
// newer than the program's, the program's is stored and the answer is true; a
// database last opened by a newer program is left alone and refused (false).
bool AcceptDbProgramVersion(TDataDao &dao, const QString &programVersion);

// The one version object: created by TDataDao::Connect, found here by the
// schema update and the repair. Null before the first connection.
TUpdateDao *UpdateDaoObject();
void SetUpdateDaoObject(std::unique_ptr<TUpdateDao> dao);
