#pragma once

#include <QApplication>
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
