/*
 * A tabbed frame that makes the frame of a page only when PageFrame asks for it. Tabs and m_pages
 * grow together in AddMenuPage, so one index serves both. Size changes run through FitPageFrames,
 * which docks again the frames made so far.
 */
#include "PageMenuFrameUnit.h"

#include "MainServicesUnit.h"

#include <QFrame>
#include <QTabWidget>
#include <QVBoxLayout>

TPageMenuFrame::TPageMenuFrame(QWidget *parent) : TBaseFrame(parent)
{
    MenuPager = new QTabWidget(MainPanel);
    MenuPager->setObjectName(QStringLiteral("MenuPager"));
    SetTag(MenuPager, 1);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(MenuPager);
    // Only turns made once the frame is initialized are passed on, not the change signalled while
    // tabs are being added.
    connect(MenuPager, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_filling && Initialized && index >= 0)
            MenuPagerChange(index);
    });
    resize(800, 500);
}

int TPageMenuFrame::AddMenuPage(const QString &caption, int panel)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Page%1").arg(panel));
    // Adding the first tab makes it current and signals at once, before its entry is in m_pages;
    // the flag keeps that signal from MenuPagerChange.
    m_filling = true;
    const int index = MenuPager->addTab(page, caption);
    m_filling = false;
    m_pages.push_back({panel, nullptr});
    return index;
}

TBaseFrame *TPageMenuFrame::MadePageFrame(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)].frame.data() : nullptr;
}

// A frame destroyed elsewhere leaves its QPointer null and is made anew here. A failed making is
// not remembered, so the next call tries again.
TBaseFrame *TPageMenuFrame::PageFrame(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return nullptr;
    TPage &page = m_pages[std::size_t(index)];
    if (!page.frame) {
        TBaseFrame *frame = MainServices().NewStandaloneFrame(page.panel);
        if (!frame)
            return nullptr;
        // The parent comes first, or show() would open a window of its own; setParent also hides
        // the widget, so show() must follow.
        frame->setParent(MenuPager->widget(index));
        frame->show();
        page.frame = frame;
        DockFrameOnPage(*frame);
    }
    return page.frame;
}

void TPageMenuFrame::AdjustHeight()
{
    TBaseFrame::AdjustHeight();
    // A parent 600 high gives 585; one 150 high gives the minimum of 200.
    if (QWidget *box = parentWidget())
        resize(width(), std::max(200, box->height() - 15));
    FitPageFrames();
}

void TPageMenuFrame::AdjustWidth()
{
    TBaseFrame::AdjustWidth();
    // A parent 1000 wide gives 960; one 420 wide gives the minimum of 400.
    if (QWidget *box = parentWidget())
        resize(std::max(400, box->width() - 40), height());
    FitPageFrames();
}

void TPageMenuFrame::FitPageFrames()
{
    // The pages take their size from the pager once it has laid them out.
    MainPanel->layout()->activate();
    for (const TPage &page : m_pages)
        if (page.frame)
            DockFrameOnPage(*page.frame);
}
