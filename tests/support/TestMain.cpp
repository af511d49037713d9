// Every test program runs inside one QApplication on the offscreen platform.
#include "ServiceHookUnit.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // A service the test did not install would make the screen under test do
    // nothing without a word: the test installs what it uses.
    SetUninstalledHookHandler(
        [](const char *name) { ADD_FAILURE() << "service hook called before it was installed: " << name; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
