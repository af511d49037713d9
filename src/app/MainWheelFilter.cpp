/*
 * Handles wheel events on the scroll area's viewport, passing them to the grid that holds keyboard
 * focus or else moving the vertical scroll bar itself, and consumes them either way.
 */
#include "MainWheelFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

TMainWheelFilter::TMainWheelFilter(QScrollArea *box) : QObject(box), m_box(box)
{
    box->viewport()->installEventFilter(this);
}

bool TMainWheelFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box->viewport() || event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);

    QWidget *focus = QApplication::focusWidget();
    // The focus may sit in a widget inside the grid, so the parents are searched too; only the
    // nearest item view counts.
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
            if (m_box->isAncestorOf(grid)) {
                QWheelEvent forwarded(grid->viewport()->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                      wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                      wheel->phase(), wheel->inverted());
                QApplication::sendEvent(grid->viewport(), &forwarded);
                return true;
            }
            break;
        }
    }

    QScrollBar *bar = m_box->verticalScrollBar();
    // Integer division drops small deltas: 14 moves the panel 2 pixels, 4 moves it none.
    bar->setValue(bar->value() - wheel->angleDelta().y() / 5);
    return true;
}
