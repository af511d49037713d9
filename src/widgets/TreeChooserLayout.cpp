/*
 * Fills a panel with fixed-position child widgets and hands back raw pointers to them; the panel
 * owns them all, so the pointers die with it. Only collapsing and closing are connected here:
 * filtering, choosing and filling the tree are left to the caller through the returned parts.
 */
#include "TreeChooserLayout.h"

#include "BaseFrameUnit.h"
#include "MainServicesUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

TTreeChooserParts BuildTreeChooser(QWidget *panel, const TTreeChooserNames &names)
{
    TTreeChooserParts parts;
    parts.Caption = new QLabel(names.Caption, panel);
    parts.Caption->setGeometry(10, 6, 300, 24);
    parts.Caption->setStyleSheet(QStringLiteral("font-weight: bold"));

    parts.FilterLabel = new QLabel(names.FilterCaption, panel);
    parts.FilterLabel->setGeometry(10, 36, 45, 21);
    parts.Filter = new QLineEdit(panel);
    parts.Filter->setObjectName(names.Filter);
    parts.Filter->setGeometry(60, 36, 400, 21);
    parts.Clear = new QToolButton(panel);
    parts.Clear->setObjectName(names.Clear);
    parts.Clear->setIcon(panel->style()->standardIcon(QStyle::SP_LineEditClearButton));
    parts.Clear->setToolTip(QStringLiteral("Wyczyść filtr"));
    parts.Clear->setGeometry(466, 36, 24, 21);
    parts.Clear->hide();

    parts.Tree = new QTreeWidget(panel);
    parts.Tree->setObjectName(names.Tree);
    parts.Tree->setGeometry(10, 64, 700, 440);
    parts.Tree->setColumnCount(1);
    parts.Tree->setHeaderLabels({names.TreeHeader});
    parts.Tree->setWordWrap(true);
    // Wrapped captions can take several lines, so rows need their own heights; uniform ones would
    // cut the longer texts.
    parts.Tree->setUniformRowHeights(false);

    // Lefts 90 apart with width 80 leave gaps of 10; the last button ends at 630 + 80 = 710, the
    // tree's right edge.
    const auto button = [panel](const QString &caption, const QString &name, int left) {
        auto *b = new QPushButton(caption, panel);
        b->setObjectName(name);
        SetTag(b, 1);
        b->setGeometry(left, 516, 80, 30);
        return b;
    };
    parts.Select = button(QStringLiteral("Wybierz"), names.Select, 450);
    parts.Collapse = button(QStringLiteral("Zwiń "), names.Collapse, 540);
    parts.Back = button(QStringLiteral("Powrót"), names.Back, 630);
    // The lambda copies this pointer because parts is a local; the tree as context ends the
    // connection when it is destroyed.
    QTreeWidget *tree = parts.Tree;
    QObject::connect(parts.Collapse, &QPushButton::clicked, tree, [tree] { tree->collapseAll(); });
    QObject::connect(parts.Back, &QPushButton::clicked, tree, [] { MainServices().CloseChildFrame(); });
    return parts;
}
