/*
 * Lets the user pick one entry of the shipment catalogue from a filtered tree and hands it to
 * whichever panel asked for it. The tree is built from the cached catalogue, and each choice is
 * looked up in that same cache by the id kept on the tree item. Button, double click and Enter all
 * end in one select routine, which stores the entry and then runs the caller's routine. Both
 * hand-over places are function statics shared by the program, so the caller sets its routine
 * before the panel is used.
 */
#include "WasteMovingCatalogChoiseUnit.h"

#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"
#include "TreeChooserLayout.h"
#include "WasteCodeChoiseUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

TWasteMovingCatalogPtr &ChosenWasteMovingCatalog()
{
    static TWasteMovingCatalogPtr entry;
    return entry;
}

std::function<void()> &OnWasteMovingCatalogChosen()
{
    static std::function<void()> chosen;
    return chosen;
}

TWasteMovingCatalogChoiseFrame::TWasteMovingCatalogChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 560);
    const TTreeChooserParts parts = BuildTreeChooser(
        MainPanel,
        {QStringLiteral("Katalog przemieszczanych"), QStringLiteral("Rodzaj"), QStringLiteral("Rodzaj"),
         QStringLiteral("WasteCatalogKindFilter"), QStringLiteral("ClearWasteMovingCatalogFilterBtn"),
         QStringLiteral("WasteMovingCatalogTree"), QStringLiteral("SelectWasteMovingCatalogBtn"),
         QStringLiteral("CollapseWasteMovingCatalogTree"), QStringLiteral("CancelChoseWasteMovingCatalogBtn")});
    CaptionLabel = parts.Caption;
    WasteCatalogKindFilter = parts.Filter;
    ClearWasteMovingCatalogFilterBtn = parts.Clear;
    WasteMovingCatalogTree = parts.Tree;
    // Key presses go to the focused tree and not to this frame, so eventFilter sees Enter only
    // through this installation.
    WasteMovingCatalogTree->installEventFilter(this);
    SelectWasteMovingCatalogBtn = parts.Select;
    CollapseWasteMovingCatalogTree = parts.Collapse;
    CancelChoseWasteMovingCatalogBtn = parts.Back;

    connect(SelectWasteMovingCatalogBtn, &QPushButton::clicked, this, [this] { SelectWasteMovingCatalogBtnClick(); });
    connect(ClearWasteMovingCatalogFilterBtn, &QToolButton::clicked, this, [this] { ClearFilter(); });
    connect(WasteMovingCatalogTree, &QTreeWidget::itemDoubleClicked, this,
            [this] { SelectWasteMovingCatalogBtnClick(); });
    connect(WasteCatalogKindFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
}

void TWasteMovingCatalogChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    // The reload comes before the build, so that the ids put on the tree items can be found in the
    // cache when one is selected.
    ReloadCachedList(clkWasteMovingCatalog);
    BuildWasteMovingTree(*WasteMovingCatalogTree);
}

void TWasteMovingCatalogChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // Emptied on each reset, so that an entry from an earlier use is not taken for a new choice.
    ChosenWasteMovingCatalog() = nullptr;
    // The filter text stays from the last use.
    ApplyFilter();
    WasteMovingCatalogTree->setFocus();
}

void TWasteMovingCatalogChoiseFrame::ApplyFrameTheme()
{
    ApplyCatalogueTreeTheme(*WasteMovingCatalogTree);
}

void TWasteMovingCatalogChoiseFrame::ApplyFilter()
{
    const QString text = WasteCatalogKindFilter->text();
    ClearWasteMovingCatalogFilterBtn->setVisible(!text.isEmpty());
    HighlightFilterEdit(WasteCatalogKindFilter, !text.isEmpty());
    TWasteMovingCatalogFilt::Apply(*WasteMovingCatalogTree, text);
}

void TWasteMovingCatalogChoiseFrame::ClearFilter()
{
    WasteCatalogKindFilter->clear();
    // QLineEdit signals textChanged only when the text really changes; the direct call refreshes
    // the tree even if the field was already empty.
    ApplyFilter();
    WasteMovingCatalogTree->collapseAll();
}

void TWasteMovingCatalogChoiseFrame::SelectWasteMovingCatalogBtnClick()
{
    const QTreeWidgetItem *item = WasteMovingCatalogTree->currentItem();
    // An item without level data reads as 0 and is refused like a heading.
    if (!item || item->data(0, TreeLevelRole).toInt() <= 0)
        return;
    const TWasteMovingCatalogPtr entry =
        LookupCachedBean<TWasteMovingCatalog>(clkWasteMovingCatalog, item->data(0, TreeIdRole).toInt());
    if (!entry)
        return;
    ChosenWasteMovingCatalog() = entry;
    // Calling an empty std::function throws, so the routine is tested first.
    if (OnWasteMovingCatalogChosen())
        OnWasteMovingCatalogChosen()();
}

bool TWasteMovingCatalogChoiseFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WasteMovingCatalogTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectWasteMovingCatalogBtnClick();
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}
