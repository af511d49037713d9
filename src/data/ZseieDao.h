#pragma once

#include "AreaDao.h"

// Electrical and electronic waste cards and their entries.
class TZseieDao : public TAreaDao
{
public:
    // Lists run on the first, second and third read query of the main window.
    void AttachQuery(TFbQuery *read1, TFbQuery *read2, TFbQuery *read3, TFbQuery *updateQuery, TDataDaoImplIBX *general)
    {
        TAreaDao::AttachQuery(updateQuery, general);
        m_read1 = read1;
        m_read2 = read2;
        m_read3 = read3;
    }

protected:
    TFbQuery *m_read1 = nullptr;
    TFbQuery *m_read2 = nullptr;
    TFbQuery *m_read3 = nullptr;
};
