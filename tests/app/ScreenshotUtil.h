#pragma once

#include "ApplicationSettingsUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

// Runs the event loop until the window has settled, then writes its picture.
// Answers the program's exit code.
inline int SaveWindowPicture(QApplication &app, QWidget &window, const QString &output)
{
    int result = 1;
    QTimer::singleShot(700, &window, [&] {
        result = window.grab().save(output) ? 0 : 1;
        app.quit();
    });
    app.exec();
    if (result != 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    return result;
}

// A data folder with a fresh copy of the supplied database, as a first start
// after the installation has it, and a settings file naming it with the
// window's placement (none for a width of 0: the first start's); the
// program's settings point at the folder.
inline bool PrepareSuppliedDatabase(const QTemporaryDir &data, const char *suppliedDatabase, int width, int height)
{
    const QString database = data.filePath(QStringLiteral("data/odpady.fdb"));
    QDir().mkpath(data.filePath(QStringLiteral("data")));
    if (!QFile::copy(QString::fromLocal8Bit(suppliedDatabase), database)) {
        std::fprintf(stderr, "cannot copy the supplied database %s\n", suppliedDatabase);
        return false;
    }
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    QString text = QStringLiteral("[DB]\r\nPath=%1\r\nHost=\r\nPort=\r\nUser=SYSDBA\r\nPassword=\r\n").arg(database);
    if (width > 0)
        text += QStringLiteral("[Placement]\r\nTop=0\r\nLeft=0\r\nWidth=%1\r\nHeight=%2\r\n").arg(width).arg(height);
    ini.write(text.toUtf8());
    ini.close();
    CreateSettings().DataFolder = data.path() + QLatin1Char('/');
    return true;
}
