// The fonts of the printouts, built in as a binary resource (the object file
// objcopy makes of report_fonts.rcc, src/reports/CMakeLists.txt). This stands
// for the function rcc would write, so Q_INIT_RESOURCE(report_fonts) finds it.
#include <QResource>

extern "C" const unsigned char _binary_report_fonts_rcc_start[];

int qInitResources_report_fonts()
{
    static const bool registered = QResource::registerResource(_binary_report_fonts_rcc_start);
    return registered ? 1 : 0;
}
