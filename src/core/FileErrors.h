#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Why the system refused a file operation, in Polish: the system's own texts
// are English ("No such file or directory") and do not say which part of the
// path is wrong. `error` is the system's error number (errno); the file name,
// when given, tells a missing folder from a missing file.
QString SystemErrorReason(int error, const QString &fileName = QString());
// The same for a Qt file whose open, read or write failed.
QString FileErrorReason(const QFileDevice &file);

// Writes the whole content to a new file beside the target and puts it in the
// target's place only once all of it is on the disk, so a full disk or any
// other failure leaves the old file as it was. The file gets `permissions`;
// with none given, those of the file it replaces, else those of an ordinary
// document. Answers the reason when the file could not be written, empty
// when it was.
QString WriteWholeFile(const QString &fileName, const QByteArray &bytes, QFileDevice::Permissions permissions = {});
