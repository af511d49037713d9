/*
 * Drags a panel within its parent window. The press records the point where the panel was gripped,
 * moves keep that point under the cursor, and a button release ends the drag.
 */
#include "FloatingPanel.h"

#include <QMouseEvent>
#include <algorithm>

TFloatingPanel::TFloatingPanel(QWidget *window) : QFrame(window)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
}

void TFloatingPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_grip = event->position().toPoint();
    raise();
    event->accept();
}

void TFloatingPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    QPoint target = mapToParent(event->position().toPoint()) - m_grip;
    if (const QWidget *window = parentWidget()) {
        // The inner std::max keeps the upper bound from falling below the lower one, which
        // std::clamp requires: a 400 wide panel in a 300 wide window gets the range 0 to 0, not 0
        // to -100.
        target.setX(std::clamp(target.x(), 0, std::max(0, window->width() - width())));
        target.setY(std::clamp(target.y(), 0, std::max(0, window->height() - height())));
    }
    move(target);
    m_moved = true;
    event->accept();
}

void TFloatingPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}
