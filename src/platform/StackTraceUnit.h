#pragma once

#include <QString>
#include <QStringList>

// Call stacks for the error report, read with the C library's backtrace():
// one line per frame, "[address] module function + offset". Names come from
// the program's exported symbols (the program is linked with its symbols
// exported); a frame without a known name shows its module and address only.

// The stack of the calling thread, the innermost frame first, without the
// frames of this function itself and the `skip` frames above it.
QStringList CurrentStackLines(int skip = 0);

// The stack of the last exception thrown on the calling thread, recorded at
// the throw; empty when none was recorded. Every C++ throw of the program
// records it, so the report shows where the error arose, not where it was
// caught.
QStringList LastThrowStackLines();
// The address at which the last exception of the calling thread was thrown
// (the innermost frame outside the C++ runtime); 0 when none was recorded.
quintptr LastThrowAddress();

// The class of the exception being handled (inside a catch block); empty
// outside one.
QString CurrentExceptionClassName();
