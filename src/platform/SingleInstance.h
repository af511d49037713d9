#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One copy per data folder, the counterpart of a named mutex: the first copy
// holds a lock file in the data folder until it ends (also when it crashes: a
// lock of a process that is gone is taken over). Keyed on the folder, not on
// the login, because two copies on one data folder would share its settings
// file, log and database whoever started them.
class TSingleInstance
{
public:
    TSingleInstance(const QString &folder, const QString &name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    // False when another copy holds the lock. A folder where no lock can be
    // made at all does not count as another copy: the start then reports
    // that nothing can be written there.
    bool TryAcquire();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
