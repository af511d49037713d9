/*
 * Lets the user pick an equipment group from a two-level tree whose contents depend on the working
 * year. The catalogue for the year is filtered from the cached list and turned into tree nodes
 * that carry only ids, which are looked up again in the frame's own copy of the catalogue. When a
 * waste code has been assigned beforehand, a second column shows the stock of each group for it.
 * The choice is stored in a function-local static and passed to a callback.
 */
#include "ZseieChoiseUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridModel.h"
#include "BeansUtils.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

TZseiePtr &Chosen()
{
    static TZseiePtr zseie;
    return zseie;
}

// Without a code here the stock column is hidden. ResetFrame reads it, so it has to be assigned
// before the frame is reset.
TWasteCodePtr &StockCode()
{
    static TWasteCodePtr code;
    return code;
}

// Gives 0 when no period is set, and ZseieCatalogueForYear then takes its branch for the oldest
// years.
int ZseieWorkingYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

QPushButton *NewZseieButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, 1);
    return button;
}

} // namespace

// The tests run from the newest year down, so each branch ends where the one above begins. For
// 2019 the entries of type 1 are taken, or all entries when the setting for old groups is on. For
// 2017 it is type 0, and for 2015 type 0 without entry 90114. The order of the cached list is
// kept, and BuildZseieTree depends on it.
TZseieList ZseieCatalogueForYear(int year)
{
    TZseieList result;
    for (const TZseiePtr &zseie : CachedZseieList()) {
        bool shown;
        if (year >= 2020)
            shown = zseie->zseie_type == 1;
        else if (year >= 2018)
            shown = zseie->zseie_type == 1 || Settings().ShowOldZseieGroups;
        else if (year >= 2016)
            shown = zseie->zseie_type == 0;
        else
            shown = zseie->zseie_type == 0 && zseie->Id != 90114;
        if (shown)
            result.push_back(zseie);
    }
    return result;
}

void BuildZseieTree(QTreeWidget &tree, const TZseieList &catalogue)
{
    tree.clear();
    QTreeWidgetItem *group = nullptr;
    for (const TZseiePtr &zseie : catalogue) {
        QTreeWidgetItem *item = nullptr;
        // An entry of any other level goes under the last top-level one, so a group must come
        // before its sub-groups. Levels 0, 1, 1, 0 give two top nodes, the first with two
        // children. An entry with no group before it becomes a top node itself, so nothing is
        // dropped.
        if (zseie->level == 0 || !group) {
            item = new QTreeWidgetItem(&tree);
            group = item;
        } else {
            item = new QTreeWidgetItem(group);
        }
        item->setText(0, zseie->description);
        item->setData(0, Qt::UserRole, zseie->Id);
    }
}

void FilterZseieTree(QTreeWidget &tree, const QString &text)
{
    // Blanks around the text are ignored here, so " lampy " finds what "lampy" finds.
    const QString wanted = text.trimmed();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = tree.topLevelItem(i);
        bool anyChild = false;
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem *child = group->child(j);
            const bool shown = wanted.isEmpty() || child->text(0).contains(wanted, Qt::CaseInsensitive);
            child->setHidden(!shown);
            anyChild = anyChild || shown;
        }
        // The children are judged first because one shown child keeps its group visible. A group
        // that matches by its own text does not bring back children that fail.
        group->setHidden(!(wanted.isEmpty() || anyChild || group->text(0).contains(wanted, Qt::CaseInsensitive)));
    }
}

TZseiePtr &ChosenZseie()
{
    return Chosen();
}

void AssignZseieChoiseStockCode(const TWasteCodePtr &wasteCode)
{
    StockCode() = wasteCode;
}

TWasteCodePtr ZseieChoiseStockCode()
{
    return StockCode();
}

// The callback stays set until it is replaced, and may be empty.
std::function<void(const TZseiePtr &)> &ZseieChoiceCallback()
{
    static std::function<void(const TZseiePtr &)> callback;
    return callback;
}

TZseieChoiseFrame::TZseieChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(620, 520);
    ZseieDescriptionFilter = new QLineEdit(MainPanel);
    ZseieDescriptionFilter->setObjectName(QStringLiteral("ZseieDescriptionFilter"));
    ZseieDescriptionFilter->setPlaceholderText(QStringLiteral("Szukaj w opisie"));
    ZseieDescriptionFilter->setGeometry(10, 10, 560, 24);
    ClearZseieFilterBtn = NewZseieButton(QStringLiteral("X"), QStringLiteral("ClearZseieFilterBtn"), MainPanel);
    ClearZseieFilterBtn->setGeometry(576, 10, 30, 24);
    ClearZseieFilterBtn->hide();

    ZseieTree = new QTreeWidget(MainPanel);
    ZseieTree->setObjectName(QStringLiteral("ZseieTree"));
    ZseieTree->setGeometry(10, 42, 600, 420);
    ZseieTree->setColumnCount(2);
    ZseieTree->setHeaderLabels({QStringLiteral("Kategoria"), QString()});
    ZseieTree->setWordWrap(true);
    ZseieTree->setUniformRowHeights(false);
    ZseieTree->installEventFilter(this);

    SelectZseieButton = NewZseieButton(QStringLiteral("Wybierz"), QStringLiteral("SelectZseieButton"), MainPanel);
    SelectZseieButton->setGeometry(340, 476, 80, 30);
    CollapseZseieTree = NewZseieButton(QStringLiteral("Zwiń "), QStringLiteral("CollapseZseieTree"), MainPanel);
    CollapseZseieTree->setGeometry(430, 476, 80, 30);
    CancelChoseZseie = NewZseieButton(QStringLiteral("Powrót"), QStringLiteral("CancelChoseZseie"), MainPanel);
    CancelChoseZseie->setGeometry(520, 476, 80, 30);

    connect(SelectZseieButton, &QPushButton::clicked, this, [this] { SelectZseieButtonClick(); });
    connect(CollapseZseieTree, &QPushButton::clicked, this, [this] { CollapseZseieTreeClick(); });
    connect(CancelChoseZseie, &QPushButton::clicked, this, [this] { CancelChoseZseieClick(); });
    connect(ClearZseieFilterBtn, &QPushButton::clicked, this, [this] { ClearZseieFilterBtnClick(); });
    // Double clicks need no test of the node here, since SelectZseieButtonClick turns away those
    // that cannot be chosen.
    connect(ZseieTree, &QTreeWidget::itemDoubleClicked, this, [this] { SelectZseieButtonClick(); });
    connect(ZseieDescriptionFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        ClearZseieFilterBtn->setVisible(!text.isEmpty());
        FilterZseieTree(*ZseieTree, text);
    });
}

void TZseieChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    // Year 0 stands for the state before the first reset. With a working year of 2020, ResetFrame
    // finds a difference and builds the tree again for 2020.
    CatalogueYear = 0;
    BuildTree();
}

// The catalogue and the tree are replaced together, because ZseieOfItem looks up a node's id in
// m_catalogue.
void TZseieChoiseFrame::BuildTree()
{
    m_catalogue = ZseieCatalogueForYear(ZseieWorkingYear());
    BuildZseieTree(*ZseieTree, m_catalogue);
}

void TZseieChoiseFrame::ApplyFrameTheme()
{
    ApplyCatalogueTreeTheme(*ZseieTree);
}

void TZseieChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const int year = ZseieWorkingYear();
    // The rebuild must come before ShowStocks, as new nodes start without a stock text.
    if (year != CatalogueYear) {
        CatalogueYear = year;
        BuildTree();
    }
    Chosen() = nullptr;
    const TWasteCodePtr &code = StockCode();
    ZseieTree->headerItem()->setText(1, code ? code->code.text() : QString());
    ZseieTree->setColumnHidden(1, !code);
    // The widths add up to 589 either way: 479 and 110 with the stock column, 589 and 0 without
    // it.
    ZseieTree->setColumnWidth(0, code ? 479 : 589);
    ZseieTree->setColumnWidth(1, code ? 110 : 0);
    ShowStocks();
}

void TZseieChoiseFrame::ShowStocks()
{
    const TWasteCodePtr &code = StockCode();
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    // The iterator visits hidden nodes as well, so the stocks are already there when the filter
    // shows a node again. Without a code or a department the text is empty, which wipes out
    // earlier values. The stock is taken for today, not for the working period.
    QTreeWidgetItemIterator it(ZseieTree);
    for (; *it; ++it) {
        QString text;
        if (code && department)
            if (const TZseiePtr zseie = ZseieOfItem(*it))
                text = FormatGridNumber(
                    ContextServices().ZseieStockAt(*department, *code, QDate::currentDate(), *zseie), 4);
        (*it)->setText(1, text);
        (*it)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

TZseiePtr TZseieChoiseFrame::ZseieOfItem(const QTreeWidgetItem *item) const
{
    return item ? BeanWithId(m_catalogue, item->data(0, Qt::UserRole).toInt()) : nullptr;
}

void TZseieChoiseFrame::SelectZseieButtonClick()
{
    const QTreeWidgetItem *item = ZseieTree->currentItem();
    // A null item gives a null result, so once that is tested first, the item can be used in the
    // rest of the condition.
    const TZseiePtr zseie = ZseieOfItem(item);
    // A group of sub-groups and the two categories that only hold further
    // categories cannot be chosen; a group without sub-groups (the catalogue
    // from 2018 has groups only) is chosen itself.
    if (!zseie || (!item->parent() && item->childCount() > 0) || zseie->Id == 90034 || zseie->Id == 90038)
        return;
    // Stored before the callback runs, so that ChosenZseie already gives the new choice there.
    Chosen() = zseie;
    if (ZseieChoiceCallback())
        ZseieChoiceCallback()(zseie);
}

void TZseieChoiseFrame::CollapseZseieTreeClick()
{
    ZseieTree->collapseAll();
}

void TZseieChoiseFrame::CancelChoseZseieClick()
{
    MainServices().CloseChildFrame();
}

void TZseieChoiseFrame::ClearZseieFilterBtnClick()
{
    ZseieDescriptionFilter->clear();
    // Clearing the field sends a signal only if it held text, so the filter is also run directly
    // to show all nodes in either case.
    FilterZseieTree(*ZseieTree, QString());
    ZseieTree->collapseAll();
}

bool TZseieChoiseFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ZseieTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectZseieButtonClick();
            // The tree does not get this key press, even when the node could not be chosen.
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}
