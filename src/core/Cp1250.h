#pragma once

#include <QByteArray>
#include <QString>

// Windows-1250, the code page of the settings file, the built-in data tables
// and the database's texts. The five bytes the code page leaves undefined map
// to the control characters of the same number, so any file reads and writes
// back byte for byte.
QString Cp1250ToString(QByteArrayView bytes);

// Throws EEncodingError naming the first character that the code page cannot
// hold: a silent "?" would lose the user's text.
QByteArray StringToCp1250(const QString &text);

// True when every character of the text has a Windows-1250 byte.
bool FitsCp1250(const QString &text);
