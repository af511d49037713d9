#include "SettingsBaseUnit.h"

#include "FramesUtils.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TSettingsPager::TSettingsPager(QTabWidget *pager, TFrameFactory &factory) : m_pager(pager), m_factory(factory) {}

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

TSettingsBaseFrame *TSettingsPager::Frame(int kind, bool create)
{
    const int index = IndexOf(kind);
    if (index < 0)
        return nullptr;
    if (m_frames[index] || !create)
        return m_frames[index];
    // A page another part of the program has not registered yet stays empty.
    if (!RegisteredFrameCreator(kind))
        return nullptr;
    TBaseFrame *made = m_factory.NewStandaloneFrame(kind);
    auto *frame = dynamic_cast<TSettingsBaseFrame *>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    QWidget *page = m_pager->widget(index);
    frame->setParent(page);
    frame->AfterPlaced();
    page->layout()->addWidget(frame);
    frame->show();
    m_frames[index] = frame;
    frame->ReloadPending = true;
    return frame;
}

void TSettingsPager::ShowSelected()
{
    const int kind = SelectedKind();
    if (kind < 0)
        return;
    const bool existed = Frame(kind) != nullptr;
    if (TSettingsBaseFrame *frame = Frame(kind, true)) {
        if (!existed)
            frame->ReloadPending = true;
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
    grid->hideColumn(int(captions.size()) - 1);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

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
