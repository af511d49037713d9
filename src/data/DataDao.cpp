/*
 * Keeps two program-wide values behind plain getters and setters.
 */
#include "DataDao.h"

namespace {
// Null until SetDataDao runs; replacing it deletes nothing.
TDataDao *g_dataDao = nullptr;
QString g_connectionText;
} // namespace

TDataDao *DataDao()
{
    return g_dataDao;
}

void SetDataDao(TDataDao *dao)
{
    g_dataDao = dao;
}

QString ConnectionText()
{
    return g_connectionText;
}

void SetConnectionText(const QString &text)
{
    g_connectionText = text;
}
