#include "SettingsBaseUnit.h"

#include "FramesUtils.h"

#include <QTabWidget>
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
