/*
 * Reads the user's DPI from the Windows registry and tells from the system version whether fonts
 * are scaled.
 */
#include "DisplayInfo.h"

#include <QOperatingSystemVersion>
#include <QSettings>

int ReadAppliedDpi()
{
#ifdef Q_OS_WIN
    QSettings key(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics"), QSettings::NativeFormat);
    bool ok = false;
    const int dpi = key.value(QStringLiteral("AppliedDPI")).toInt(&ok);
    // A missing or non-numeric value leaves ok false.
    return ok && dpi > 0 ? dpi : 96;
#else
    return 96;
#endif
}

bool SystemScalesFonts()
{
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current().majorVersion() >= 10;
#else
    return true;
#endif
}
