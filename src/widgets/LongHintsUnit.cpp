/*
 * Shows tool tips itself instead of leaving them to Qt, so that it can set how long they stay, and
 * opens the tip of a picture label on a click too. Events it deals with end here with true; the
 * rest go on to the watched object unchanged. It keeps no state between events.
 */
#include "LongHintsUnit.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int kHintMilliseconds = 100000;

class TLongHints : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press is the icon's: the hint comes with the release, since Qt hides a hint
            // at every press and release.
            return IsInformationIcon(watched);
        case QEvent::MouseButtonRelease: {
            if (!IsInformationIcon(watched))
                return false;
            auto *icon = static_cast<QLabel *>(watched);
            const auto *release = static_cast<QMouseEvent *>(event);
            QToolTip::showText(release->globalPosition().toPoint(), icon->toolTip(), icon, {}, kHintMilliseconds);
            return true;
        }
        // A widget with an empty tip keeps its own handling, so a view that makes a tip for each
        // item still can. For the others, true stops Qt from showing the same text again with its
        // default time.
        case QEvent::ToolTip: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (!widget || widget->toolTip().isEmpty())
                return false;
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, kHintMilliseconds);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The picture is required because presses on a match are swallowed: a plain text label with a
    // hint keeps its normal mouse handling.
    static bool IsInformationIcon(QObject *watched)
    {
        const auto *icon = qobject_cast<QLabel *>(watched);
        return icon && !icon->toolTip().isEmpty() && !icon->pixmap().isNull();
    }
};

} // namespace

QObject *NewLongHintsFilter(QObject *parent)
{
    return new TLongHints(parent);
}
