#include "WasteMovingCatalogChoiseUnit.h"

#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ThemeUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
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
    CaptionLabel = new QLabel(QStringLiteral("Katalog przemieszczanych"), MainPanel);
    CaptionLabel->setGeometry(10, 6, 300, 24);
    CaptionLabel->setStyleSheet(QStringLiteral("font-weight: bold"));

    auto *kindLabel = new QLabel(QStringLiteral("Rodzaj"), MainPanel);
    kindLabel->setGeometry(10, 36, 45, 21);
    WasteCatalogKindFilter = new QLineEdit(MainPanel);
    WasteCatalogKindFilter->setObjectName(QStringLiteral("WasteCatalogKindFilter"));
    WasteCatalogKindFilter->setGeometry(60, 36, 400, 21);
    ClearWasteMovingCatalogFilterBtn = new QToolButton(MainPanel);
    ClearWasteMovingCatalogFilterBtn->setObjectName(QStringLiteral("ClearWasteMovingCatalogFilterBtn"));
    ClearWasteMovingCatalogFilterBtn->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    ClearWasteMovingCatalogFilterBtn->setToolTip(QStringLiteral("Wyczyść filtr"));
    ClearWasteMovingCatalogFilterBtn->setGeometry(466, 36, 24, 21);
    ClearWasteMovingCatalogFilterBtn->hide();

    WasteMovingCatalogTree = new QTreeWidget(MainPanel);
    WasteMovingCatalogTree->setObjectName(QStringLiteral("WasteMovingCatalogTree"));
    WasteMovingCatalogTree->setGeometry(10, 64, 700, 440);
    WasteMovingCatalogTree->setColumnCount(1);
    WasteMovingCatalogTree->setHeaderLabels({QStringLiteral("Rodzaj")});
    WasteMovingCatalogTree->setWordWrap(true);
    WasteMovingCatalogTree->setUniformRowHeights(false);
    WasteMovingCatalogTree->installEventFilter(this);

    const auto button = [this](const QString &caption, const QString &name, int left) {
        auto *b = new QPushButton(caption, MainPanel);
        b->setObjectName(name);
        SetTag(b, 1);
        b->setGeometry(left, 516, 80, 30);
        return b;
    };
    SelectWasteMovingCatalogBtn = button(QStringLiteral("Wybierz"), QStringLiteral("SelectWasteMovingCatalogBtn"), 450);
    CollapseWasteMovingCatalogTree =
        button(QStringLiteral("Zwiń "), QStringLiteral("CollapseWasteMovingCatalogTree"), 540);
    CancelChoseWasteMovingCatalogBtn =
        button(QStringLiteral("Powrót"), QStringLiteral("CancelChoseWasteMovingCatalogBtn"), 630);

    connect(SelectWasteMovingCatalogBtn, &QPushButton::clicked, this, [this] { SelectWasteMovingCatalogBtnClick(); });
    connect(CollapseWasteMovingCatalogTree, &QPushButton::clicked, this,
            [this] { WasteMovingCatalogTree->collapseAll(); });
    connect(CancelChoseWasteMovingCatalogBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(ClearWasteMovingCatalogFilterBtn, &QToolButton::clicked, this, [this] { ClearFilter(); });
    connect(WasteMovingCatalogTree, &QTreeWidget::itemDoubleClicked, this,
            [this] { SelectWasteMovingCatalogBtnClick(); });
    connect(WasteCatalogKindFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
}

void TWasteMovingCatalogChoiseFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    ReloadCachedList(clkWasteMovingCatalog);
    BuildWasteMovingTree(*WasteMovingCatalogTree);
}

void TWasteMovingCatalogChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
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
    ApplyFilter();
    WasteMovingCatalogTree->collapseAll();
}

void TWasteMovingCatalogChoiseFrame::SelectWasteMovingCatalogBtnClick()
{
    const QTreeWidgetItem *item = WasteMovingCatalogTree->currentItem();
    if (!item || item->data(0, TreeLevelRole).toInt() <= 0)
        return;
    const TWasteMovingCatalogPtr entry =
        LookupCachedBean<TWasteMovingCatalog>(clkWasteMovingCatalog, item->data(0, TreeIdRole).toInt());
    if (!entry)
        return;
    ChosenWasteMovingCatalog() = entry;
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
