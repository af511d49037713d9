#pragma once

#include <QString>
#include <QStringList>

// Hands a web address or a file to the desktop's "open" action.
bool ShellOpen(const QString &target);

// Starts a program detached from ours; false when it could not be started.
bool StartDetachedProgram(const QString &program, const QStringList &arguments, const QString &workingFolder);

// The name of the updater program in the program folder.
QString UpdaterProgramName();
