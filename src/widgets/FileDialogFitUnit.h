#pragma once

// Qt's own file dialog (the one shown where the desktop offers none) as the
// program shows it: the dates of the files written the Polish way, whatever
// the system's language, and every column of the detailed view as wide as its
// caption and texts.

#include <QStyledItemDelegate>

class QObject;
// The event filter (of the application) that fits every file dialog the
// program opens.
QObject *NewFileDialogFitting(QObject *parent);

// The date column of the dialog's detailed view: "dd.MM.yyyy HH:mm".
class TFileDateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text the column shows for the row (empty for no file).
    QString DateText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
