#pragma once

// The ZSEiE lines of a register entry in a grid with "Dodaj", "Edytuj" and
// "Usuń", as the receipt and transfer editors (138, 139) and the move to
// another department (140) list them; a line is edited in panel 95 over the
// entry's editor and kept in the entry until the entry is saved.

#include "BeanBase.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class TKeoElementWithKpoFrame;
class TZseieEditFrame;

// The mass of the lines not flagged deleted.
double LiveLinesMass(const TZseieElementList &lines);
// Copies of the lines with copies of their warehouse lines: an editor changes
// its own until the entry is stored.
TZseieElementList CopyOfZseieLines(const TZseieElementList &lines);
// The hint of a line's "Rodzaj": the group's description (99 characters at
// most) over the sub-group's (130), each cut at a word.
QString ZseieLineHint(const TZseie &zseie);

// The grid's rows of the lines: "Lp.", "Rodzaj" (with its hint), "Masa [Mg]",
// for a move "Magazyn od" and "Magazyn do", and the hidden id.
void FillZseieLineRows(QTableWidget *grid, const TZseieElementList &lines, bool moved);

class TZseieLinesPanel
{
public:
    // `moved`: the warehouse columns of a move, "Magazyn od" and "Magazyn do".
    TZseieLinesPanel(QWidget *parent, bool moved);

    QWidget *Panel = nullptr;
    QTableWidget *ZseieGrid = nullptr;
    QPushButton *AddZseieElementBtn = nullptr;
    QPushButton *EditZseieElementBtn = nullptr;
    QPushButton *DeleteZseieElementBtn = nullptr;

    // The line chosen in the grid (-1: none).
    int SelectedId = -1;
    // The lines of the entry listed (its editor's copy); nil for none.
    std::function<TZseieElementList *()> EntryLines;
    // False refuses "Dodaj" (after its own message).
    std::function<bool()> CanAdd;
    // The line editor's settings before it shows a line.
    std::function<void(TZseieEditFrame &)> Prepare;
    // After a line was confirmed into the entry or taken out of it.
    std::function<void()> Changed;

    void Fill();
    void SelectLine(int id);
    // "Rodzaj|Masa [Mg]" of each row ("|Magazyn od|Magazyn do" for a move).
    QStringList Rows() const;

    void AddClick();
    void EditClick();
    void DeleteClick();

private:
    TZseieElementList LiveLines() const;
    TZseieElementPtr SelectedLine() const;
    void OpenEditor(const TZseieElementPtr &line);
    void LineSaved(const TZseieElementPtr &line);
    bool m_moved;
};

// The page of a ZSEiE receipt or transfer (138, 139 and their communal
// variants): the entry's lines and their sum. The entry has no mass of its
// own: the mass is the sum of its live lines, stored as the card's and the
// entry's mass.
class TZseieEntryPage
{
public:
    TZseieEntryPage(TKeoElementWithKpoFrame &editor, const QString &caption);
    ~TZseieEntryPage();

    QWidget *ZseiePage = nullptr;
    std::unique_ptr<TZseieLinesPanel> Lines;
    QLabel *FZSEiEBilans = nullptr;

    // An older entry without its transfer card got a new one: a ZSEiE card
    // of the origin (the other one on a communal card).
    void PrepareCard(int origin, int communalOrigin);
    // The entry shown: the editor's own copies of its lines, the grid, the sum.
    void Show();
    // The sum into the mass edit, its label and "Suma:".
    void RefreshSums();
    // A line confirmed or deleted since the last save.
    bool LinesChanged() const;
    // The entry's day onto the warehouse lines of its lines.
    void StoreDates();
    // After the store: the editor goes on with copies of the lines stored.
    void AfterSave();

private:
    TKeoElementWithKpoFrame &m_editor;
};

// A ZSEiE receipt or transfer editor made of its base (the received or the
// transfer base): the page of the lines, no typed mass, product, warehouse or
// partial transfers; the KPO card of origin `origin` (`communalOrigin` on a
// communal card) when the entry has none yet.
template <class Base> class TZseieEntryFrame : public Base
{
public:
    TZseieEntryFrame(const QString &caption, int origin, int communalOrigin)
        : Zseie(std::make_unique<TZseieEntryPage>(*this, caption)), m_origin(origin), m_communalOrigin(communalOrigin)
    {}

    std::unique_ptr<TZseieEntryPage> Zseie;

    bool HasChanges() override { return Base::HasChanges() || (this->Bean() && Zseie->LinesChanged()); }
    void FillControls() override
    {
        Zseie->PrepareCard(m_origin, m_communalOrigin);
        Base::FillControls();
        Zseie->Show();
    }
    void StoreControls() override
    {
        Base::StoreControls();
        Zseie->StoreDates();
    }
    bool IsMassEditable() const override { return false; }
    bool IsStockVisible() const override { return false; }
    bool IsTransfersPageVisible() const override { return false; }
    bool IsCarNumberVisible() const override { return true; }
    bool IsServiceProducedVisible() const override { return false; }

protected:
    void AfterSave() override
    {
        Base::AfterSave();
        Zseie->AfterSave();
    }

private:
    const int m_origin;
    const int m_communalOrigin;
};
