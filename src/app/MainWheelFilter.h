#pragma once

#include <QObject>

class QScrollArea;

// The wheel over the main panel: a focused grid scrolls its rows wherever the
// pointer is; otherwise the panel scrolls by a fifth of the wheel's delta
// (24 pixels a notch), finer than Qt's three lines.
class TMainWheelFilter : public QObject
{
public:
    explicit TMainWheelFilter(QScrollArea *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *m_box;
};
