#pragma once

#include <QString>
#include <array>
#include <optional>

// Stand-in for the Windows version resource. Every program of ours carries a
// fixed-information record (a signature followed by the dotted version) that
// ReadFileVersionParts finds by scanning the file.
using TFileVersionParts = std::array<int, 4>;

// Major, minor, release and build of the file, or nothing when the file is
// missing or carries no version record.
std::optional<TFileVersionParts> ReadFileVersionParts(const QString &fileName);

// The running program's own version, as the build set it.
TFileVersionParts ProgramVersionParts();

// The running program's file name (absolute).
QString ProgramFileName();

// The bytes of the version record for a version: what a built program
// carries. Tests use it to make files of a given version.
QByteArray FileVersionRecord(const QString &dottedVersion);
