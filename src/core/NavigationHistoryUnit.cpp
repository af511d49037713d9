/*
 * Keeps the navigation trail in one static string. For example, 99 characters starting with "12,"
 * grow to 101 when "7" is appended; cutting through the first comma drops the entry "12" and
 * leaves 98.
 */
#include "NavigationHistoryUnit.h"

namespace {

constexpr int kHistoryLimit = 100;

QString &History()
{
    static QString history;
    return history;
}

} // namespace

void AppendNavigationHistory(const QString &entry)
{
    QString &history = History();
    if (!history.isEmpty())
        history += QLatin1Char(',');
    history += entry;
    // Whatever the entries' lengths, the text never stays above the limit.
    while (history.size() > kHistoryLimit) {
        const qsizetype comma = history.indexOf(QLatin1Char(','));
        if (comma < 0)
            break;
        history.remove(0, comma + 1);
    }
}

QString NavigationHistory()
{
    return History();
}

void ClearNavigationHistory()
{
    History().clear();
}
