/*
 * Draws the tutorial's pictures in code and runs the floating panel that shows them. ShowAtStart
 * centres and shows the panel, opens page 1 and runs the show-on-start toggle once; after that the
 * buttons drive ShowTutorialPage and ToggleShowOnStart. One event filter serves two sources: the
 * parent window, watched from construction to keep the panel centred, and the application, watched
 * only while the panel is shown, to catch Escape. The toggle's state goes straight into the shared
 * Settings().
 */
#include "TutorialPanel.h"

#include "ApplicationSettingsUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QSize kPageSize(480, 260);
constexpr QSize kTickSize(16, 16);

QPixmap PagePicture()
{
    QPixmap page(kPageSize);
    page.fill(QColor(0xf4, 0xf8, 0xfc));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, kPageSize.width(), 44), QColor(0x04, 0x68, 0xc8));
    QFont font = painter.font();
    font.setPointSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(16, 0, kPageSize.width() - 32, 44), Qt::AlignVCenter,
                     QStringLiteral("Pierwsze kroki w programie"));
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    const QStringList steps = {
        QStringLiteral("Na górnym pasku wybierz firmę, oddział i okres sprawozdawczy."),
        QStringLiteral("Górne menu otwiera dział, lewe menu - jego ekrany."),
        QStringLiteral("Przycisk w stopce pokazuje wiadomości i powiadomienia."),
        QStringLiteral("Style, instrukcje i ustawienia znajdziesz w menu \"Opcje\"."),
    };
    // Four steps 46 pixels apart put the circles at 62, 108, 154 and 200, so the last ends at 226
    // on a page 260 high. A further step would start at 246 and run off the page.
    int top = 62;
    for (int i = 0; i < steps.size(); ++i, top += 46) {
        painter.setBrush(QColor(0x04, 0x68, 0xc8));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(16, top, 26, 26));
        painter.setPen(Qt::white);
        painter.drawText(QRect(16, top, 26, 26), Qt::AlignCenter, QString::number(i + 1));
        painter.setPen(QColor(0x20, 0x20, 0x20));
        // The text box starts 4 pixels above the circle and is 34 high against 26, so both share
        // the same vertical centre. It ends at 54 + 410 = 464, the title's right edge.
        painter.drawText(QRect(54, top - 4, kPageSize.width() - 70, 34), Qt::AlignVCenter | Qt::TextWordWrap, steps[i]);
    }
    return page;
}

QPixmap TickPicture(bool ticked)
{
    QPixmap tick(kTickSize);
    tick.fill(Qt::white);
    QPainter painter(&tick);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    // The half-pixel offset centres the one-pixel pen on whole pixels; on integer coordinates
    // antialiasing would smear each side over two.
    painter.drawRect(QRectF(0.5, 0.5, kTickSize.width() - 1, kTickSize.height() - 1));
    if (ticked) {
        painter.setPen(QPen(QColor(0x04, 0x68, 0xc8), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
    }
    return tick;
}

} // namespace

QPixmap TutorialPicture(const QString &name)
{
    if (name == QLatin1String("TUTORIAL_1"))
        return PagePicture();
    if (name == QLatin1String("TUT_CHECK"))
        return TickPicture(true);
    if (name == QLatin1String("TUT_UNCHECK"))
        return TickPicture(false);
    return {};
}

TTutorialPanel::TTutorialPanel(QWidget *window) : TFloatingPanel(window)
{
    setObjectName(QStringLiteral("TutorialPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 2, 6, 6);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    CloseXBtn = new QPushButton(QStringLiteral("✕"), this);
    CloseXBtn->setObjectName(QStringLiteral("TutorialCloseXBtn"));
    CloseXBtn->setToolTip(QStringLiteral("Zamknij"));
    CloseXBtn->setFlat(true);
    CloseXBtn->setFixedSize(22, 22);
    top->addWidget(CloseXBtn);
    column->addLayout(top);

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("TutorialPicture"));
    Picture->setFixedSize(kPageSize);
    column->addWidget(Picture);

    auto *buttons = new QHBoxLayout;
    ShowOnStartBtn = new QPushButton(QStringLiteral("Nie pokazuj przy starcie"), this);
    ShowOnStartBtn->setObjectName(QStringLiteral("TutorialShowOnStartBtn"));
    ShowOnStartBtn->setFlat(true);
    ShowOnStartBtn->setIconSize(kTickSize);
    ShowOnStartBtn->setIcon(QIcon(TutorialPicture(QStringLiteral("TUT_UNCHECK"))));
    // Kept in step with the icon set above, since TickPictureName() reports this name and not the
    // icon.
    m_tickPicture = QStringLiteral("TUT_UNCHECK");
    buttons->addWidget(ShowOnStartBtn);
    buttons->addStretch(1);
    BackBtn = new QPushButton(QStringLiteral("< Wstecz"), this);
    BackBtn->setObjectName(QStringLiteral("TutorialBackBtn"));
    NextBtn = new QPushButton(QStringLiteral("Dalej >"), this);
    NextBtn->setObjectName(QStringLiteral("TutorialNextBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Zakończ"), this);
    CloseBtn->setObjectName(QStringLiteral("TutorialCloseBtn"));
    buttons->addWidget(BackBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CloseBtn);
    column->addLayout(buttons);
    resize(sizeHint());

    connect(BackBtn, &QPushButton::clicked, this, [this] { ShowTutorialPage(m_page - 1); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { ShowTutorialPage(m_page + 1); });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::hide);
    connect(CloseXBtn, &QPushButton::clicked, this, &QWidget::hide);
    connect(ShowOnStartBtn, &QPushButton::clicked, this, [this] { ToggleShowOnStart(); });
    // The window's size changes after the start (maximised): the panel follows its middle.
    window->installEventFilter(this);
    // A child widget that was not hidden explicitly would appear together with its parent window.
    hide();
}

void TTutorialPanel::PlaceInMiddle()
{
    // Coordinates are relative to the parent. The lower bound of 0 keeps the panel's top left
    // corner inside a window smaller than the panel: a width of 400 against 500 would otherwise
    // give -50.
    if (const QWidget *window = parentWidget())
        move(std::max(0, (window->width() - width()) / 2), std::max(0, (window->height() - height()) / 2));
    ForgetMove();
}

bool TTutorialPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The window's filter stays installed while the panel is hidden, so the position follows
    // resizes then too, until the user has moved the panel.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !MovedByUser())
        PlaceInMiddle();
    // isVisible() matters because the window's own filter still runs while the panel is hidden;
    // without it Escape would be swallowed there.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The application filter sees the keys of all windows. Comparing top-level windows leaves
        // Escape to a separate dialog, and watched objects that are not widgets fail the cast and
        // pass through.
        if (widget && parentWidget() && widget->window() == parentWidget()->window()) {
            hide();
            return true;
        }
    }
    return TFloatingPanel::eventFilter(watched, event);
}

void TTutorialPanel::showEvent(QShowEvent *event)
{
    TFloatingPanel::showEvent(event);
    // Escape is heard wherever the window's focus is.
    qApp->installEventFilter(this);
}

void TTutorialPanel::hideEvent(QHideEvent *event)
{
    // Pairs with showEvent, so the panel does not inspect the whole application's events while
    // hidden.
    qApp->removeEventFilter(this);
    TFloatingPanel::hideEvent(event);
}

void TTutorialPanel::ShowAtStart()
{
    PlaceInMiddle();
    show();
    raise();
    ShowTutorialPage(1);
    // Meant for a fresh panel: with m_tickState at 0 this draws the empty box and sets
    // ShowTutorialN to true. A second call would tick the box and set it to false.
    ToggleShowOnStart();
}

// Does not check n: a page without a picture shows blank. The buttons keep it in range, because
// Back is hidden on page 1 and Next on the last page. With PageCount 1 only the closing button
// remains.
void TTutorialPanel::ShowTutorialPage(int n)
{
    Picture->setPixmap(TutorialPicture(QStringLiteral("TUTORIAL_%1").arg(n)));
    m_page = n;
    BackBtn->setVisible(n > 1);
    NextBtn->setVisible(n < PageCount);
    CloseBtn->setVisible(n == PageCount);
}

void TTutorialPanel::ToggleShowOnStart()
{
    // m_tickState holds what the next call will draw, so after each call it is the opposite of the
    // picture: an empty box leaves 1 and ShowTutorialN true, a ticked box leaves 0 and false.
    m_tickPicture = m_tickState == 1 ? QStringLiteral("TUT_CHECK") : QStringLiteral("TUT_UNCHECK");
    ShowOnStartBtn->setIcon(QIcon(TutorialPicture(m_tickPicture)));
    m_tickState = 1 - m_tickState;
    Settings().ShowTutorialN = m_tickState == 1;
}
