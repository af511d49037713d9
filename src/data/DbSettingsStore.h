/*
 * Declares an adapter that puts the settings methods of a TDataDao behind the IDbSettingsStore
 * interface.
 */
#pragma once

#include "ApplicationSettingsUnit.h"

class TDataDao;

// The settings kept in the database ("settings" and "version_info"), for
// TSettings.
class TDbSettingsStore : public IDbSettingsStore
{
public:
    // Keeps a reference without owning it, so the data object must outlive the store.
    explicit TDbSettingsStore(TDataDao &dao) : m_dao(dao) {}

    int GetKeoActivityMode() override;
    void SetKeoActivityMode(int mode) override;
    bool GetRequireLogin() override;
    void SetRequireLogin(bool value) override;
    bool GetAllowPpu() override;
    void SetAllowPpu(bool value) override;
    bool GetAllowLossStatus() override;
    void SetAllowLossStatus(bool value) override;
    bool GetAllowEvidenceOnKep() override;
    void SetAllowEvidenceOnKep(bool value) override;

private:
    TDataDao &m_dao;
};
