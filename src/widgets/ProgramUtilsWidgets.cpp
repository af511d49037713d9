// The helpers of ProgramUtils.h that work on widgets: they live in the
// widgets library so that the core links no Qt Widgets.

#include "ProgramUtils.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

void ShowEntryStatusInEdit(int status, QLineEdit *edit)
{
    edit->setText(EntryStatusCaption(status));
    QColor colour;
    switch (status) {
    case 1:
    case 6:
    case 8:
        colour = QColor(0xFF, 0xFF, 0x80);
        break;
    case 2:
    case 255:
        colour = Qt::white;
        break;
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
        colour = QColor(0xFF, 0x80, 0x80);
        break;
    default:
        return;
    }
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

void ClampSpinEditValue(QAbstractSpinBox *edit, int mode, double min, double max)
{
    if (mode == 1) {
        if (auto *box = qobject_cast<QDoubleSpinBox *>(edit))
            box->setValue(ClampValue(box->value(), mode, min, max));
    } else if (mode == 2) {
        if (auto *box = qobject_cast<QSpinBox *>(edit))
            box->setValue(int(ClampValue(box->value(), mode, min, max)));
    }
}
