#include "LongHintsUnit.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>
#include <gtest/gtest.h>

// An information icon beside a list or a box shows its hint when clicked, not only when the mouse
// rests on it, and the hint is still up once the button is released: Qt hides a hint at every
// press and release, so one shown at the press was gone at once.
TEST(LongHints, AnInformationIconShowsItsHintWhenClickedAndKeepsIt)
{
    QObject *filter = NewLongHintsFilter(nullptr);
    qApp->installEventFilter(filter);
    QWidget window;
    auto *icon = new QLabel(&window);
    QPixmap picture(20, 20);
    picture.fill(Qt::blue);
    icon->setPixmap(picture);
    icon->setToolTip(QStringLiteral("Województwa są brane z danych oddziałów."));
    window.show();
    // A hint up before the click (one a press and a release would hide).
    QToolTip::showText(icon->mapToGlobal(QPoint(5, 5)), QStringLiteral("inna podpowiedź"), icon);
    // The click as the window system delivers it.
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, icon->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(icon, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, icon->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(icon, &release);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Województwa są brane z danych oddziałów."));
    QToolTip::hideText();
    delete filter;
}
