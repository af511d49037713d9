#pragma once

// One side of a card synchronisation screen: a caption over a grid of cards
// with a check column. A click in the check column ticks or unticks the card
// (its Selected flag, what the screen's actions take as chosen); a click
// elsewhere highlights the row; the header's check column ticks or unticks
// every card shown (rows the filter hides keep theirs); a click on another
// header column sorts by it, each click turning the direction, unless a
// filter is active; Up, Down, Home and End move the highlight; the filter
// row filters the texts, the yes/no columns with the shared yes/no editor.

#include "BeanGridModel.h"

#include <QWidget>
#include <vector>

class QFormLayout;
class QLabel;
class QPushButton;
class TBeanEditFrame;
class TBeanGrid;

class TSyncCardGrid : public QWidget
{
public:
    TSyncCardGrid(const QString &caption, QWidget *parent);

    QLabel *Caption = nullptr;
    TBeanGrid *Grid = nullptr;
    // The highlighted card (-1: none).
    int HighlightedId = -1;

    // The columns from "Lp." on; the check column follows them, the hidden
    // id column follows that. Flag columns filter with the yes/no editor.
    void SetColumns(TColumnConfigArray columns);
    int CheckColumn() const { return m_checkColumn; }

    // One row per card in the order given (sorted again by the column the
    // user sorted by), the filter row applied again.
    template <typename T> void Fill(const std::vector<std::shared_ptr<T>> &cards)
    {
        std::vector<TBean *> beans;
        beans.reserve(cards.size());
        for (const std::shared_ptr<T> &card : cards)
            beans.push_back(card.get());
        FillBeans(std::move(beans));
    }
    void ForgetHighlight();
    // The header's check box shows unticked again.
    void ResetCheckAll() { m_allChecked = false; }

    // Grid events; rows count from 1 (the first data row).
    void ClickCell(int row, int column);
    void ClickHeader(int column);
    bool KeyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillBeans(std::vector<TBean *> beans);
    void ApplyFilter(int column, const QString &text);
    int FilterEditorType(int column) const;

    int m_checkColumn = -1;
    bool m_allChecked = false;
};

// A button of a card synchronisation screen.
QPushButton *NewSyncCardButton(const QString &caption, QWidget *parent, int width);

// The body of a card synchronisation screen in an editor's fields: the
// action buttons in a row over the local and the BDO side, "«" (take BDO's
// cards over) and "»" (create the local cards in BDO) between them.
struct TSyncCardSides
{
    TSyncCardGrid *Local = nullptr;
    TSyncCardGrid *Bdo = nullptr;
    QPushButton *TakeOver = nullptr;
    QPushButton *Create = nullptr;
};
TSyncCardSides AddSyncCardSides(QWidget *panel, QFormLayout *layout, const QList<QPushButton *> &actions,
                                const QString &localCaption, const QString &bdoCaption, const QString &takeOverHint,
                                const QString &createHint);

// A card synchronisation screen (its frame number) opened over the list as a
// child without record navigation; a department not linked to BDO is refused
// with the message: nullptr then.
TBeanEditFrame *OpenCardSynchronizationFrame(int frame);
