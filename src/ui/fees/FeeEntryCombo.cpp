/*
 * Collects the widgets and small lookups that fee entry panels share: combo helpers, a sheet file
 * dialog, button stacking, a tree chooser with wrapped rows, a department field and a report
 * button. The builders create their widgets under the panel or frame passed in, which owns them,
 * and connect the signals they can handle alone. What depends on the caller comes in as functions,
 * such as `get` and `set` for the department or `print` for the report.
 */
#include "FeeEntryCombo.h"

#include "BeanEditUnit.h"
#include "ComboUtils.h"
#include "DocumentsFolder.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PrintFuelUnit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

// Hides the row in the popup only: the item keeps its index and data, and code can still make it
// current. A popup view that is not a QListView is left alone.
void HideComboItem(QComboBox *combo, int index)
{
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(index, true);
}

// 0 stands both for no current item and for item data that is not a number.
int ComboItemId(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

QString UsePeriodText(const QDate &start, const QDate &end)
{
    return QStringLiteral("(%1  -  %2)")
        .arg(DateCellText(start), end.isValid() ? DateCellText(end) : QStringLiteral(" "));
}

// Returned by reference, so the dialogs can be replaced by another routine. A cancelled dialog
// gives an empty string. The save dialog does not ask about an existing file, so that question is
// left to the caller.
std::function<QString(bool, const QString &)> &FeeSheetFileChooser()
{
    static std::function<QString(bool, const QString &)> chooser = [](bool save, const QString &title) {
        const QString filter = QStringLiteral("Arkusze (*.xlsx *.xls)");
        return save ? QFileDialog::getSaveFileName(nullptr, title, InDocumentsFolder(QStringLiteral("pojazdy.xlsx")),
                                                   filter, nullptr, QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(nullptr, title, {}, filter);
    };
    return chooser;
}

void PlaceButtonsBelow(const QPushButton *above, int left, const QList<QPushButton *> &buttons)
{
    // With `above` at y 60 and 30 high, the buttons land at 100, 140 and so on. It must have its
    // final place and size before the call.
    int top = above->y() + above->height() + 10;
    for (QPushButton *button : buttons) {
        button->move(left, top);
        button->resize(above->width(), above->height());
        top += above->height() + 10;
    }
}

namespace {

// Rows as tall as their text wrapped in the column: long names that differ
// only at their end are read whole, not cut to the same text before "...".
class TWrappedRowsDelegate : public QStyledItemDelegate
{
public:
    explicit TWrappedRowsDelegate(QTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Counts the indentation steps left of the text: one for the root decoration, one per
        // ancestor. With a column of 300, steps of 20 and a margin of 3, a child in a decorated
        // tree has 300 - 40 - 6 = 254 pixels for its text.
        int depth = m_tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
        const int room = m_tree->columnWidth(index.column()) - depth * m_tree->indentation() - 2 * margin;
        // A column narrower than its indentation leaves nothing to wrap in, so the usual size
        // stands.
        if (room <= 0)
            return size;
        // The height of 100000 is there only so that the width alone limits the text. The larger
        // of the two heights is taken below, so a one-line row never shrinks.
        const QRect needed = option.fontMetrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap,
                                                             index.data(Qt::DisplayRole).toString());
        size.setHeight(std::max(size.height(), needed.height() + 4));
        return size;
    }

private:
    QTreeView *m_tree;
};

} // namespace

// The object names come from `stem`: "Fuel" gives FuelCaption, FuelTree, SelectFuelButton and
// CollapseFuelTree. Collapse and Back are connected here, while Select is returned unconnected for
// the caller. The panel must not have a layout yet.
TPlainTreeChooser BuildPlainTreeChooser(QWidget *panel, const QString &caption, const QString &column,
                                        const QString &stem)
{
    TPlainTreeChooser parts;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *label = new QLabel(caption, panel);
    label->setObjectName(stem + QStringLiteral("Caption"));
    layout->addWidget(label);
    parts.Tree = new QTreeWidget(panel);
    parts.Tree->setObjectName(stem + QStringLiteral("Tree"));
    parts.Tree->setHeaderLabels({column});
    parts.Tree->setWordWrap(true);
    // Uniform heights would give every row the height of the first and undo the delegate's work.
    parts.Tree->setUniformRowHeights(false);
    parts.Tree->setItemDelegate(new TWrappedRowsDelegate(parts.Tree));
    parts.Tree->header()->setStretchLastSection(true);
    // A wider or narrower column wraps the rows anew.
    QObject::connect(parts.Tree->header(), &QHeaderView::sectionResized, parts.Tree,
                     [tree = parts.Tree] { tree->doItemsLayout(); });
    layout->addWidget(parts.Tree, 1);
    auto *buttons = new QHBoxLayout;
    parts.Select = new QPushButton(QStringLiteral("Wybierz"), panel);
    parts.Select->setObjectName(QStringLiteral("Select") + stem + QStringLiteral("Button"));
    parts.Collapse = new QPushButton(QStringLiteral("Zwiń "), panel);
    parts.Collapse->setObjectName(QStringLiteral("Collapse") + stem + QStringLiteral("Tree"));
    QObject::connect(parts.Collapse, &QPushButton::clicked, parts.Tree, &QTreeWidget::collapseAll);
    parts.Back = new QPushButton(QStringLiteral("Powrót"), panel);
    parts.Back->setObjectName(QStringLiteral("BackButton"));
    QObject::connect(parts.Back, &QPushButton::clicked, panel, [] { MainServices().CloseChildFrame(); });
    buttons->addWidget(parts.Select);
    buttons->addWidget(parts.Collapse);
    buttons->addStretch();
    buttons->addWidget(parts.Back);
    layout->addLayout(buttons);
    return parts;
}

TDepartmentPtr ChosenDepartment(const QComboBox *combo)
{
    return ComboBean(combo, CachedCompanyDepartments());
}

QComboBox *AddSourceDepartmentField(TBeanEditFrame &frame, std::function<TDepartmentPtr(const TBean &)> get,
                                    std::function<void(TBean &, const TDepartmentPtr &)> set)
{
    auto *combo = new QComboBox(frame.FieldsPanel);
    combo->setObjectName(QStringLiteral("FDepartment"));
    combo->setFixedWidth(250);
    // `activated` fires only on a user's choice, so filling the combo while a bean loads does not
    // run the check.
    QObject::connect(combo, &QComboBox::activated, &frame, [&frame] { frame.CheckModified(); });
    frame.AddCustomField(
        QStringLiteral("Oddział"), combo, true,
        [combo, get](const TBean &bean) {
            PopulateDepartmentCombo(combo);
            const TDepartmentPtr chosen = get(bean);
            const TDepartmentList &departments = CachedCompanyDepartments();
            // Matched by Id, as the bean may hold another object for the same department. No
            // department, or one not in the list, leaves -1.
            int position = -1;
            for (std::size_t i = 0; chosen && i < departments.size(); ++i)
                if (departments[i]->Id == chosen->Id)
                    position = int(i);
            combo->setCurrentIndex(ComboIndexOfListPosition(combo, position));
        },
        [combo, set](TBean &bean) { set(bean, ChosenDepartment(combo)); },
        [combo, get](const TBean &bean) { return IdOf(ChosenDepartment(combo)) != IdOf(get(bean)); });
    return combo;
}

QPushButton *AddUseReportButton(QWidget *panel, std::function<void(const QDate &from, const QDate &to)> print)
{
    auto *button = new QPushButton(QStringLiteral("Raport..."), panel);
    button->setObjectName(QStringLiteral("PrintBtn"));
    QObject::connect(button, &QPushButton::clicked, panel, [print = std::move(print)] {
        // Stored at the click, not when the button is made: the slot is shared, and the panel
        // opened next must find this button's routine in it.
        OnPrintDateRange() = print;
        MainServices().OpenChildFrame(fnPrintFuelFrame);
    });
    return button;
}
