#pragma once

#include <QString>

// Where the program's save dialogs start: a bare file name is put in the
// user's documents folder (the home folder when there is none); a name with
// a folder is kept as it is.
QString InDocumentsFolder(const QString &name);
