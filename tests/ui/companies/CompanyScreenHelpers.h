#pragma once

// What the company-area screen tests share: typing as a user does and
// finding a list's row.
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"

#include <QCoreApplication>
#include <QKeyEvent>

// Types the text into the widget key by key.
inline void TypeInto(QWidget *edit, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// Clicks the list's row that shows the bean of that id; false when none does.
inline bool ClickRowOf(TBeanListFrame &list, int id)
{
    TBeanGridModel &model = *list.BeanGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row)
        if (model.ShownBean(row)->Id == id) {
            list.BeanGridClickCell(row + 1, 1);
            return true;
        }
    return false;
}
