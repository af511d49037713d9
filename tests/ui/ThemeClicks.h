#pragma once

// A theme chosen as a user does: a click on "Opcje", then down to "Style",
// right into its list, down to the theme and Return.
#include "MainUnit.h"
#include "TopMenuUnit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Moves down the open menu until `caption` is its active item; false when it
// never comes.
inline bool MoveToMenuItem(QMenu *menu, const QString &caption)
{
    for (int step = 0; step <= menu->actions().size(); ++step) {
        if (menu->activeAction() && menu->activeAction()->text() == caption)
            return true;
        QTest::keyClick(menu, Qt::Key_Down);
    }
    return false;
}

inline void ChooseTheme(TMainForm &form, const QString &caption)
{
    QString failure;
    // The options menu runs its own loop while open: the keys go in from a timer.
    QTimer::singleShot(0, &form, [&] {
        auto *options = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!options || !MoveToMenuItem(options, QStringLiteral("Style"))) {
            failure = QStringLiteral("no \"Style\" in the open options menu");
        } else {
            QTest::keyClick(options, Qt::Key_Right);
            auto *styles = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!styles || styles == options || !MoveToMenuItem(styles, caption))
                failure = QStringLiteral("no \"%1\" in the styles").arg(caption);
            else
                QTest::keyClick(styles, Qt::Key_Return);
        }
        // Whatever went wrong, no menu stays open over the test.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QPushButton *button = form.TopMenu()->OptionsButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}
