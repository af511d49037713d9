#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One copy per user session, the counterpart of a named mutex: the first copy
// holds a lock file in the user's runtime folder until it ends (also when it
// crashes: a lock of a process that is gone is taken over).
class TSingleInstance
{
public:
    explicit TSingleInstance(const QString &name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    // True when this process now holds the lock; false when another copy does
    // or the lock cannot be created.
    bool TryAcquire();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
