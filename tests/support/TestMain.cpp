// Every test program runs on the offscreen platform inside one QApplication,
// or a QGuiApplication where its layer holds no widgets.
#include "ServiceHookUnit.h"

#ifdef TAVORIN_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TTestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // No test reaches the desktop's keyring: secrets are sealed with a key file.
    qputenv("TAVORIN_SECRET_STORE", "file");
    // A service the test did not install would make the screen under test do
    // nothing without a word: the test installs what it uses.
    SetUninstalledHookHandler(
        [](const char *name) { ADD_FAILURE() << "service hook called before it was installed: " << name; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
