#pragma once

#include <QString>

class TDbConnection;

// The one data-access interface: every screen, cache and service that reads or
// writes records outside the business facades calls one of its operations.
// Each Part that defines an operation adds it here and to TDataDaoImpl.
class TDataDao
{
public:
    virtual ~TDataDao() = default;

    // Opens the connection of the database components and creates the
    // data-access objects; the server's connection error is raised unchanged.
    // The caller fills the query pool only after it returns (FillQueryPool).
    virtual void Connect(TDbConnection &connection) = 0;
    // Runs a trivial read on a pooled query.
    virtual void CheckConnection() = 0;

    // The program version that last opened the database ("v_data").
    virtual QString GetDbProgramVersion() = 0;
    // Stores it; a failed write is rolled back and only logged.
    virtual void SetDbProgramVersion(const QString &version) = 0;
};

// The one data-access object of the program; set by the main window when it
// creates it, read by everything else.
TDataDao *DataDao();
void SetDataDao(TDataDao *dao);

// host + "/" + port + ":" + path as the settings hold them, without trimming
// or defaults; emptied at the end of the program.
QString ConnectionText();
void SetConnectionText(const QString &text);
