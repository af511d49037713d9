/*
 * Shows a fixed-size start-up window and keeps it painted while other code holds the main thread.
 * The window class only builds its labels and list; the driver class fills them, and takes
 * ownership of the window. ShowSplash, AddStatus and SetProgress change the widgets and then reach
 * Paint, which lets pending events through and draws at once. The time of the last paint is shared
 * by Paint and SetProgress, and it limits only the latter.
 */
#include "SplashUtilUnit.h"

#include "ProgramUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

TSplashScreen::TSplashScreen(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(420, 260);
    setStyleSheet(QStringLiteral("#SplashScreen { background-color: #0468c8; }"
                                 "#SplashScreen QLabel { color: white; }"
                                 "#SplashScreen QListWidget { background: transparent; color: white; border: none; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    ProgramNameLabel = new QLabel(this);
    ProgramNameLabel->setObjectName(QStringLiteral("ProgramNameLabel"));
    QFont font = ProgramNameLabel->font();
    font.setPointSize(18);
    font.setBold(true);
    ProgramNameLabel->setFont(font);
    VersionLabel = new QLabel(QStringLiteral("Ver. ") + FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    StatusList = new QListWidget(this);
    StatusList->setObjectName(QStringLiteral("StatusList"));
    StatusList->setFocusPolicy(Qt::NoFocus);
    StatusList->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(ProgramNameLabel);
    column->addWidget(VersionLabel);
    column->addWidget(StatusList, 1);
    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressLabel->hide();
    column->addWidget(ProgressLabel);
}

TSplashUtil::TSplashUtil(TSplashScreen *splash) : m_splash(splash)
{
    m_splash->ProgramNameLabel->setText(TwoLineProgramName(kProgramTitle));
}

TSplashUtil::~TSplashUtil()
{
    // The splash must come from new and still be alive here, so nothing else may delete it.
    delete m_splash;
}

QString TSplashUtil::TwoLineProgramName(const QString &name)
{
    // Characters 8 to 10, the " - " of the title, are dropped. A name of 11 characters or fewer
    // leaves the second line empty.
    return name.left(8) + QLatin1Char('\n') + name.mid(11);
}

void TSplashUtil::ShowSplash()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_splash->move(screen->availableGeometry().center() - m_splash->rect().center());
    m_splash->show();
    m_splash->raise();
    Paint();
}

void TSplashUtil::SetProgress(const QString &text)
{
    m_splash->ProgressLabel->setText(text);
    m_splash->ProgressLabel->setVisible(!text.isEmpty());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The label already holds the new text, so a skipped paint only delays it. With the last paint
    // at 0 ms, calls at 80 and 150 ms draw nothing and one at 210 ms does.
    if (now - m_lastPaint >= 200)
        Paint();
}

void TSplashUtil::Paint()
{
    if (!m_splash->isVisible())
        return;
    // Stamped before events run, so a SetProgress call made from one of them does not paint again
    // at once.
    m_lastPaint = QDateTime::currentMSecsSinceEpoch();
    // Only what shows the splash: the user's input waits for the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_splash->repaint();
}

void TSplashUtil::AddStatus(const QString &text)
{
    auto *item = new QListWidgetItem(m_splash->StatusList);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    m_splash->StatusList->setItemWidget(item, label);
    // The label draws the text; this copy on the item is what StatusLines reads back.
    item->setData(Qt::UserRole, text);
    m_splash->StatusList->scrollToBottom();
    Paint();
}

void TSplashUtil::HideSplash()
{
    m_splash->hide();
}

QStringList TSplashUtil::StatusLines() const
{
    QStringList lines;
    for (int i = 0; i < m_splash->StatusList->count(); ++i)
        lines << m_splash->StatusList->item(i)->data(Qt::UserRole).toString();
    return lines;
}
