// Faults that come back at a fixed rhythm, so that a long run meets them
// again and again (a line that drops every fifth connection).

#include "BdoSandbox.h"

#include <QMutexLocker>

void TBdoSandbox::FaultEvery(int every, TSandboxFault fault)
{
    QMutexLocker lock(&m_mutex);
    m_recurringEvery = every;
    m_recurringCount = 0;
    m_recurringFault = fault;
}

std::optional<TSandboxReply> TBdoSandbox::RecurringFault()
{
    if (m_recurringEvery <= 0 || ++m_recurringCount % m_recurringEvery != 0)
        return std::nullopt;
    return FaultReply(m_recurringFault);
}
