#pragma once

#include "BaseFrameUnit.h"

#include <functional>

class QPushButton;
class QTabWidget;
class QTableWidget;
class TFrameFactory;

// The base of the settings dialog's pages. Whoever shows a page sets
// ReloadPending; the page's ResetFrame then copies the stored settings into
// its controls (dropping what was typed and not confirmed) and clears it.
class TSettingsBaseFrame : public TBaseFrame
{
    Q_OBJECT

public:
    using TBaseFrame::TBaseFrame;

    bool ReloadPending = false;
    // The page's part of the dialog's "OK": its controls into the settings.
    virtual void SaveToSettings() {}
};

// A pager whose pages hold frames made on first visit by their frame numbers
// (the dialog's pager and the tabs of "Ewidencja"). Most pages are settings
// frames; a page that only keeps data of its own (the BDO keys) may be any
// frame: it is reset when shown and has no part in "OK".
class TSettingsPager
{
public:
    TSettingsPager(QTabWidget *pager, TFrameFactory &factory);

    // A page for the frame number; the caption may hold a line break.
    void AddPage(int kind, const QString &caption);
    void SetPageVisible(int kind, bool visible);
    void SetPageEnabled(int kind, bool enabled);
    bool PageVisible(int kind) const;
    void Select(int kind);
    int SelectedKind() const;
    // The frame of the page; created (with ReloadPending for a settings
    // frame) when `create` and it does not exist yet. Nil for a number
    // nobody registered.
    TBaseFrame *Frame(int kind, bool create = false);
    // The page's frame when it exists and is a settings frame.
    TSettingsBaseFrame *SettingsFrame(int kind);
    // The selected page's frame, created on first visit, with ReloadPending
    // set on first visit only, then reset.
    void ShowSelected();
    QTabWidget *Pager() const { return m_pager; }

private:
    int IndexOf(int kind) const;

    QTabWidget *m_pager;
    TFrameFactory &m_factory;
    QList<int> m_kinds;
    QList<TBaseFrame *> m_frames;
};

// A read-only grid of whole-row choice whose last column (the id) is hidden.
QTableWidget *NewSettingsGrid(const QString &name, const QStringList &captions, const QList<int> &widths,
                              QWidget *parent);
// A row of texts appended to such a grid ("Lp." centred).
void AppendGridRow(QTableWidget *grid, const QStringList &texts);
QPushButton *NewSettingsButton(const QString &caption, const QString &name, QWidget *parent);
