#pragma once

#include "DataDao.h"
#include "FbClient.h"

// The program's data-access object; "Brak połączenia z bazą danych." before
// the connection.
inline TDataDao &ConnectedDao()
{
    if (!DataDao())
        ThrowNotConnected();
    return *DataDao();
}
