/*
 * Registers the library's embedded Qt resources once per process, however often it is called;
 * fonts only when TAVORIN_REPORT_FONTS is defined.
 */
#include "ReportResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitResourcesOnce()
{
    Q_INIT_RESOURCE(report_templates);
    Q_INIT_RESOURCE(rtf_templates);
    Q_INIT_RESOURCE(report_sql);
#ifdef TAVORIN_REPORT_FONTS
    Q_INIT_RESOURCE(report_fonts);
#endif
}

void InitReportResources()
{
    static const bool done = (InitResourcesOnce(), true);
    Q_UNUSED(done);
}
