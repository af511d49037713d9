#pragma once

#include <QFrame>

// A panel floating over the main window (messages, tutorial): a press with
// the left button anywhere the children leave free drags it, and it is kept
// whole inside the window so it can always be reached again.
class TFloatingPanel : public QFrame
{
public:
    explicit TFloatingPanel(QWidget *window);

    // The user has dragged the panel since it was last placed.
    bool MovedByUser() const { return m_moved; }
    void ForgetMove() { m_moved = false; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_grip;
};
