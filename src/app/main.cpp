#include "ProgramStart.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorin"));
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    // Output is formatted the Polish way on every machine.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    return RunMainBlock(app, TStartServices::Default());
}
