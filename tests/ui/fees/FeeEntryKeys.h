#pragma once

// What the fee entry tests type: an item reached with the arrow keys in a
// drop-down list, the digits of a day typed into a date box.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

inline void PickWithKeys(QComboBox *combo, const QString &text)
{
    ASSERT_GE(combo->findText(text), 0) << text.toStdString();
    combo->setFocus();
    if (combo->currentIndex() > combo->findText(text))
        QTest::keyClick(combo, Qt::Key_Home);
    for (int step = 0; step <= combo->count() && combo->currentText() != text; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
    QCoreApplication::processEvents();
}

inline void TypeDay(QDateEdit *box, const QString &digits)
{
    QApplication::setActiveWindow(box->window());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    box->setCurrentSectionIndex(0);
    QTest::keyClicks(box, digits);
}
