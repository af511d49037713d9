/*
 * Passes the database-kept settings through to the TDataDao the store was built with: each getter
 * and setter is a single call of the method with the same name there. The store caches, checks and
 * catches nothing, so an exception raised below reaches the caller.
 */
#include "DbSettingsStore.h"

#include "DataDao.h"

int TDbSettingsStore::GetKeoActivityMode()
{
    return m_dao.GetKeoActivityMode();
}
void TDbSettingsStore::SetKeoActivityMode(int mode)
{
    m_dao.SetKeoActivityMode(mode);
}
bool TDbSettingsStore::GetRequireLogin()
{
    return m_dao.GetRequireLogin();
}
void TDbSettingsStore::SetRequireLogin(bool value)
{
    m_dao.SetRequireLogin(value);
}
bool TDbSettingsStore::GetAllowPpu()
{
    return m_dao.GetAllowPpu();
}
void TDbSettingsStore::SetAllowPpu(bool value)
{
    m_dao.SetAllowPpu(value);
}
bool TDbSettingsStore::GetAllowLossStatus()
{
    return m_dao.GetAllowLossStatus();
}
void TDbSettingsStore::SetAllowLossStatus(bool value)
{
    m_dao.SetAllowLossStatus(value);
}
bool TDbSettingsStore::GetAllowEvidenceOnKep()
{
    return m_dao.GetAllowEvidenceOnKep();
}
void TDbSettingsStore::SetAllowEvidenceOnKep(bool value)
{
    m_dao.SetAllowEvidenceOnKep(value);
}
