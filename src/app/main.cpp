#include "ExceptionReportUnit.h"
#include "HeapTuning.h"
#include "LocalTimeZone.h"
#include "ProgramStart.h"

#include <QLocale>

int main(int argc, char *argv[])
{
    PinLocalTimeZone();
    KeepFreedHeapMemory();
    // Every event handler runs guarded: an error nobody caught opens the error report.
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorin"));
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    // Output is formatted the Polish way on every machine.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    return RunMainBlock(app, TStartServices::Default());
}
