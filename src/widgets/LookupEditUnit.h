#pragma once

// A search box over a list of beans: the completer offers their look-up
// texts (any part of them, case and blanks ignored: "15 01 01" finds
// "150101 ..." and "150101" finds "15 01 01 ..."); the entry taken runs Chosen with
// its bean and the box is emptied for the next search. Every way of choosing
// takes the entry the same way: a click in the list, Return on the entry
// marked with the arrow keys, and Return or leaving the box while it shows an
// entry's whole text (the list writes the marked entry into the box).

#include "BeanBase.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

class TLookupTexts;

class TLookupEdit : public QLineEdit
{
public:
    TLookupEdit(const QString &placeholder, QWidget *parent);

    // The texts are made once here, never while the user types.
    void SetBeans(const TBeanList &beans);
    // The beans of a cached list kind, read by `beans` now and again when
    // the user comes into the box after the list was read anew (a contractor
    // added through the chooser is found at once).
    void SetCachedSource(int listKind, std::function<TBeanList()> beans);
    // The beans of another box and its texts, shared (several boxes over one
    // long list), also when that box reads them anew.
    void ShareBeansOf(TLookupEdit &other);
    const TBeanList &Beans() const { return m_owner ? m_owner->Beans() : m_beans; }
    std::function<void(const TBeanPtr &)> Chosen;
    // Takes the first bean whose look-up text holds `text` (blanks and case
    // ignored, as the list finds them), as choosing it in the completer's
    // list does; false when none does.
    bool ChooseFirstMatch(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The entry whose whole text the box shows, taken; false when it shows none.
    bool TakeShownEntry();
    int SourceRow(const QModelIndex &index) const;
    void Take(int position);
    // The beans of the source read anew when its list changed since.
    void RefreshFromSource();
    TBeanList m_beans;
    int m_sourceKind = -1;
    std::function<TBeanList()> m_source;
    quint64 m_sourceGeneration = 0;
    // The box whose beans this one shares.
    QPointer<TLookupEdit> m_owner;
    TLookupTexts *m_texts = nullptr;
    // The entry the list marked last (-1 none).
    int m_marked = -1;
    // A taken entry's text stays in the box until the queued clearing.
    bool m_clearPending = false;
};

class QPushButton;
// A search box with "Wybierz..." (the chooser of the list) beside it, in a row of their own.
QWidget *NewLookupChooseRow(QWidget *parent, const QString &emptyText, TLookupEdit *&search, QPushButton *&choose);

class TBeanEditFrame;
class TChooserEdit;
// The editor's row "Szukaj": the bean chosen in its search box is handed to
// `hold`, then the chooser field runs as from its button, so that its choose
// handler takes the bean held the way it takes the chooser's.
TLookupEdit *AddChooserSearchRow(TBeanEditFrame &frame, TChooserEdit &chooser,
                                 std::function<void(const TBeanPtr &)> hold);
