/*
 * Loads the built-in fonts into Qt and builds the QFont for a font name found in a template.
 * ReportFont() and ReportFontsBundled() both go through RegisterReportFonts() first, which works
 * once and keeps its outcome in two flags.
 */
#include "ReportFonts.h"

#include "ReportResources.h"
#include "ReportTemplate.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>

namespace {

bool g_registered = false;
bool g_bundled = false;

} // namespace

void RegisterReportFonts()
{
    if (g_registered)
        return;
    // Set before the loading, so a failed attempt is not repeated.
    g_registered = true;
    // The fonts lie in a Qt resource, which must be initialised before :/fonts can be listed.
    InitReportResources();
    const QDir dir(QStringLiteral(":/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        // A font that cannot be loaded returns -1; one good file is enough to set the flag.
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
            g_bundled = true;
    }
}

bool ReportFontsBundled()
{
    RegisterReportFonts();
    return g_bundled;
}

QString ReportFontFamily(const QString &templateFamily)
{
    // Keys are lower case because the lookup trims and lowers the name first.
    static const QHash<QString, QString> families = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("liberation sans"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("liberation serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("liberation mono"), QStringLiteral("Liberation Mono")},
    };
    // anything else (Tahoma, Verdana, Calibri...) prints with the sans family
    return families.value(templateFamily.trimmed().toLower(), QStringLiteral("Liberation Sans"));
}

QFont ReportFont(const QString &templateFamily, double pointSize, int style)
{
    RegisterReportFonts();
    QFont font(ReportFontFamily(templateFamily));
    font.setPointSizeF(pointSize);
    font.setBold(style & StyleBold);
    font.setItalic(style & StyleItalic);
    font.setUnderline(style & StyleUnderline);
    font.setStrikeOut(style & StyleStrike);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Kerning would make the width of a character depend on its neighbour.
    font.setKerning(false);
    return font;
}
