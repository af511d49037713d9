#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>

TSingleInstance::TSingleInstance(const QString &folder, const QString &name)
    : m_fileName(QDir(folder).filePath(name + QStringLiteral(".lock")))
{}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::TryAcquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // A running copy may hold the lock for days: only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    return m_lock->error() != QLockFile::LockFailedError;
}
