#pragma once

#include "BaseFrameUnit.h"

#include <QPointer>
#include <vector>

class QTabWidget;

// A menu of tabbed pages, each holding the frame of a panel number: made on
// first need as a stand-alone frame (MainServices().NewStandaloneFrame),
// fitted into its page, and kept as long as the menu. A panel not built yet
// shows the "not available" frame.
class TPageMenuFrame : public TBaseFrame
{
public:
    explicit TPageMenuFrame(QWidget *parent = nullptr);

    QTabWidget *MenuPager = nullptr;

    // A page whose frame is the panel's; answers its index.
    int AddMenuPage(const QString &caption, int panel);
    // The page's frame, made and fitted when it has none yet; nullptr when
    // the panel has no frame at all.
    TBaseFrame *PageFrame(int index);
    // The page's frame when it was made.
    TBaseFrame *MadePageFrame(int index) const;

    // The window's height less 15 pixels; each page's frame made so far is
    // fitted again.
    void AdjustHeight() override;
    void AdjustWidth() override;

protected:
    // The user turned to the page.
    virtual void MenuPagerChange(int) {}

private:
    void FitPageFrames();

    struct TPage
    {
        int panel = 0;
        QPointer<TBaseFrame> frame;
    };
    std::vector<TPage> m_pages;
    bool m_filling = false;
};
