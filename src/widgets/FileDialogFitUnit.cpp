/*
 * Waits as an event filter for a file dialog's show event and, the first time only, gives the
 * detailed view its date delegate, fits its columns and widens the dialog. The columns are fitted
 * again after every directory load, since the texts change with the directory. The delegate takes
 * the time from the file system model beneath the view's proxies, not from the text the view would
 * show.
 */
#include "FileDialogFitUnit.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace {

// The columns of Qt's file system model.
constexpr int kDateColumn = 3;
constexpr int kColumns = 4;
// Wide enough for the name and the other columns fitted to their texts.
constexpr int kDialogWidth = 820;

const char *const kFitted = "fileDialogFitted";

void FitColumns(QTreeView *view)
{
    QHeaderView *header = view->header();
    // The name takes what the others leave; the others fit their caption and texts.
    for (int column = 1; column < kColumns && column < header->count(); ++column) {
        view->resizeColumnToContents(column);
        if (header->sectionSize(column) < header->sectionSizeHint(column))
            header->resizeSection(column, header->sectionSizeHint(column));
    }
}

void FitFileDialog(QFileDialog &dialog)
{
    // Set before the view is looked up, so a dialog shown again gets no second delegate or
    // connection.
    dialog.setProperty(kFitted, true);
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    view->setItemDelegateForColumn(kDateColumn, new TFileDateDelegate(view));
    // The view is the connection's context, so the lambda is never called after the view is gone.
    if (auto *files = dialog.findChild<QFileSystemModel *>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] { FitColumns(view); });
    FitColumns(view);
    const QScreen *screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() : kDialogWidth;
    // A dialog 600 pixels wide grows to 820 on a wide screen but to 800 where only 800 are
    // available; one of 820 or more keeps its width.
    if (dialog.width() < kDialogWidth)
        dialog.resize(std::min(kDialogWidth, room), dialog.height());
}

class TFileDialogFitting : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && !dialog->property(kFitted).toBool())
            FitFileDialog(*dialog);
        return false;
    }
};

} // namespace

QObject *NewFileDialogFitting(QObject *parent)
{
    return new TFileDialogFitting(parent);
}

QString TFileDateDelegate::DateText(const QModelIndex &index) const
{
    QModelIndex source = index;
    // An index that maps to nothing has no model, which ends the loop and leaves the index's own
    // text.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    const auto *files = qobject_cast<const QFileSystemModel *>(source.model());
    if (!files)
        return index.data().toString();
    const QDateTime modified = files->lastModified(source);
    if (!modified.isValid())
        return {};
    return QLocale(QLocale::Polish, QLocale::Poland).toString(modified, QStringLiteral("dd.MM.yyyy HH:mm"));
}

void TFileDateDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills in the model's text, so it must come before the date is set.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = DateText(index);
}
