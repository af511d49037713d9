#include "FeeEntryCombo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>

void HideComboItem(QComboBox *combo, int index)
{
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(index, true);
}

int ComboItemId(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

QString UsePeriodText(const QDate &start, const QDate &end)
{
    return QStringLiteral("(%1  -  %2)")
        .arg(DateCellText(start), end.isValid() ? DateCellText(end) : QStringLiteral(" "));
}

std::function<QString(bool, const QString &)> &FeeSheetFileChooser()
{
    static std::function<QString(bool, const QString &)> chooser = [](bool save, const QString &title) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        return save ? QFileDialog::getSaveFileName(nullptr, title, QStringLiteral("pojazdy.xlsx"), filter, nullptr,
                                                   QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(nullptr, title, {}, filter);
    };
    return chooser;
}

void PlaceButtonsBelow(const QPushButton *above, int left, const QList<QPushButton *> &buttons)
{
    int top = above->y() + above->height() + 10;
    for (QPushButton *button : buttons) {
        button->move(left, top);
        button->resize(above->width(), above->height());
        top += above->height() + 10;
    }
}
