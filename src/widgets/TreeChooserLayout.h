#pragma once

// The layout the catalogue tree choosers share: a bold caption, a filter
// field with its clear button (hidden until text is typed), the tree, and
// "Wybierz", "Zwiń " and "Powrót" under it; "Zwiń " collapses the tree and
// "Powrót" closes the chooser without a choice.

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

struct TTreeChooserNames
{
    QString Caption;
    QString FilterCaption;
    QString TreeHeader;
    // Object names of the filter, its clear button, the tree and the three buttons.
    QString Filter, Clear, Tree, Select, Collapse, Back;
};

struct TTreeChooserParts
{
    QLabel *Caption = nullptr;
    QLabel *FilterLabel = nullptr;
    QLineEdit *Filter = nullptr;
    QToolButton *Clear = nullptr;
    QTreeWidget *Tree = nullptr;
    QPushButton *Select = nullptr;
    QPushButton *Collapse = nullptr;
    QPushButton *Back = nullptr;
};

TTreeChooserParts BuildTreeChooser(QWidget *panel, const TTreeChooserNames &names);
