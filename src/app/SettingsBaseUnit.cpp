/*
 * Keeps the pages of a tab pager and builds the frame of each page only when it is first asked
 * for. AddPage makes an empty tab; Frame later creates the frame through the factory and places
 * it, a settings frame in the page's layout and any other under a TPageDock that follows the
 * page's size. ShowSelected ties this together for the current tab and resets its frame. Tabs,
 * m_kinds and m_frames share one index, so they must grow together and in the same order.
 */
#include "SettingsBaseUnit.h"

#include "FramesUtils.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A page whose frame places its controls itself (a list screen) instead of
// following the page's layout: it is fitted to the page as a frame is
// fitted to a page of an editor, at once and whenever the page is resized.
class TPageDock : public QObject
{
public:
    // The page is the dock's parent and deletes it, so nobody has to keep the pointer.
    TPageDock(QWidget *page, TBaseFrame *frame) : QObject(page), m_page(page), m_frame(frame)
    {
        page->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Resize)
            Fit();
        // The event is only observed; the page still handles its own resize.
        return false;
    }

private:
    void Fit()
    {
        m_frame->AdjustHeight();
        m_frame->AdjustWidth();
        m_frame->setGeometry(0, 0, m_page->width(), m_page->height());
    }

    QWidget *m_page;
    TBaseFrame *m_frame;
};

} // namespace

// The pager and the factory are borrowed: both must outlive this object's use of them.
TSettingsPager::TSettingsPager(QTabWidget *pager, TFrameFactory &factory) : m_pager(pager), m_factory(factory) {}

// The tab is added before its kind is recorded, so a currentChanged handler connected earlier must
// not call SelectedKind during this call.
void TSettingsPager::AddPage(int kind, const QString &caption)
{
    auto *page = new QWidget(m_pager);
    page->setObjectName(QStringLiteral("Page%1").arg(kind));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 1, 0, 1);
    m_pager->addTab(page, caption);
    m_kinds << kind;
    m_frames << nullptr;
}

// Gives -1 for a kind that was never added; the pager's tab calls ignore such an index, and
// PageVisible answers false.
int TSettingsPager::IndexOf(int kind) const
{
    return int(m_kinds.indexOf(kind));
}

void TSettingsPager::SetPageVisible(int kind, bool visible)
{
    m_pager->setTabVisible(IndexOf(kind), visible);
}

void TSettingsPager::SetPageEnabled(int kind, bool enabled)
{
    m_pager->setTabEnabled(IndexOf(kind), enabled);
}

bool TSettingsPager::PageVisible(int kind) const
{
    return m_pager->isTabVisible(IndexOf(kind));
}

void TSettingsPager::Select(int kind)
{
    m_pager->setCurrentIndex(IndexOf(kind));
}

int TSettingsPager::SelectedKind() const
{
    const int index = m_pager->currentIndex();
    return index < 0 ? -1 : m_kinds[index];
}

TBaseFrame *TSettingsPager::Frame(int kind, bool create)
{
    const int index = IndexOf(kind);
    if (index < 0)
        return nullptr;
    if (m_frames[index] || !create)
        return m_frames[index];
    // A page another part of the program has not registered yet stays empty.
    if (!RegisteredFrameCreator(kind))
        return nullptr;
    TBaseFrame *frame = m_factory.NewStandaloneFrame(kind);
    if (!frame)
        return nullptr;
    QWidget *page = m_pager->widget(index);
    // The page now owns the frame. setParent also hides a widget, hence the show() at the end.
    frame->setParent(page);
    frame->AfterPlaced();
    m_frames[index] = frame;
    if (auto *settings = dynamic_cast<TSettingsBaseFrame *>(frame)) {
        page->layout()->addWidget(frame);
        settings->ReloadPending = true;
    } else {
        new TPageDock(page, frame);
    }
    frame->show();
    return frame;
}

// Never creates a frame: nullptr may also mean that the page has not been visited yet.
TSettingsBaseFrame *TSettingsPager::SettingsFrame(int kind)
{
    return dynamic_cast<TSettingsBaseFrame *>(Frame(kind));
}

void TSettingsPager::ShowSelected()
{
    const int kind = SelectedKind();
    if (kind < 0)
        return;
    // Asked before the creating call below, after which the answer would be true for a new frame
    // as well. A return visit sets no ReloadPending here.
    const bool existed = Frame(kind) != nullptr;
    if (TBaseFrame *frame = Frame(kind, true)) {
        if (auto *settings = dynamic_cast<TSettingsBaseFrame *>(frame); settings && !existed)
            settings->ReloadPending = true;
        frame->ResetFrame();
    }
}

QTableWidget *NewSettingsGrid(const QString &name, const QStringList &captions, const QList<int> &widths,
                              QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(i, widths[i]);
    // With three captions column 2 is hidden, and the stretched last section is then column 1, the
    // last visible one.
    grid->hideColumn(int(captions.size()) - 1);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// The texts follow the order of the captions, the hidden id last. The grid takes ownership of the
// items.
void AppendGridRow(QTableWidget *grid, const QStringList &texts)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        if (column == 0)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
}

QPushButton *NewSettingsButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, 1);
    return button;
}
