#pragma once

#include "FloatingPanel.h"

class QLabel;
class QPixmap;
class QPushButton;

// The tutorial's pictures by name ("TUTORIAL_1", "TUT_CHECK", "TUT_UNCHECK");
// drawn here, so the program carries no picture files for them. An unknown
// name gives an empty picture.
QPixmap TutorialPicture(const QString &name);

// The floating tutorial of the main window: one page, the page buttons, a
// close cross and the show-on-start button whose ticked picture means the
// tutorial is not shown at the next start.
class TTutorialPanel : public TFloatingPanel
{
public:
    // The tutorial's page count.
    static constexpr int PageCount = 1;

    explicit TTutorialPanel(QWidget *window);

    QLabel *Picture = nullptr;
    QPushButton *BackBtn = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QPushButton *CloseXBtn = nullptr;
    QPushButton *ShowOnStartBtn = nullptr;

    // The start: the panel in the middle of the window on page 1, the toggle
    // run once (the user keeps seeing it until he ticks the button).
    void ShowAtStart();
    void ShowTutorialPage(int n);
    int Page() const { return m_page; }
    // Flips the tick and "ShowTutorialN" in memory; the window writes it
    // when it closes.
    void ToggleShowOnStart();
    QString TickPictureName() const { return m_tickPicture; }
    // In the middle of the window (it stays there as the window changes
    // size until the user drags it elsewhere).
    void PlaceInMiddle();

protected:
    // Escape anywhere in the window closes the panel while it is shown.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_page = 0;
    int m_tickState = 0;
    QString m_tickPicture;
};
