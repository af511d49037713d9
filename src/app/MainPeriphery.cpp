/*
 * Runs what surrounds the main window's work area: the footer buttons for messages and updates,
 * the floating panel with news and alerts, the short hints, the update window and the items of the
 * options menu. A version check, started by the timer or by the user, ends in
 * ShowVersionCheckResult, which sets up the footer button and the update window; accepting the
 * window leads to StartDownload. News and alerts share one footer button, and each change of
 * either count passes through ShowMessagesCount. The update window and the news list are created
 * when first needed and then reused, so their state has to be set anew each time.
 */
#include "MainPeriphery.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "FloatingPanel.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "MainServicesUnit.h"
#include "NewsListUnit.h"
#include "NewsRestUnit.h"
#include "NewsStore.h"
#include "ProgramStart.h"
#include "ProgramUtils.h"
#include "ShellServices.h"
#include "ThemeUtils.h"
#include "TutorialPanel.h"
#include "UpdateUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMessagesPanelWidth = 500;
constexpr int kMessagesPanelHeight = 300;

// A node of the alert tree is as high as its text wrapped in the tree's
// width, and 4 pixels more.
class TAlertTreeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked, so the delegate has to be created with the tree as its parent.
        const auto *tree = static_cast<const QTreeView *>(parent());
        // Group titles are indented once, the texts under them twice.
        const int depth = index.parent().isValid() ? 2 : 1;
        // With a viewport of 480 and an indentation of 20 a text gets 480 - 40 - 8 = 432 pixels, a
        // title 452. The floor of 50 keeps the width positive while the tree is very narrow or not
        // laid out yet.
        const int width = std::max(50, tree->viewport()->width() - tree->indentation() * depth - 8);
        // The height of 100000 is just room to wrap in; the result uses the height the text really
        // takes.
        const QRect text =
            QFontMetrics(option.font)
                .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
        return QSize(width, text.height() + 4);
    }
};

// The button comes without a text and not hidden; the caller sees to both and puts it in the
// footer row.
QPushButton *FooterButton(const QString &name, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFixedHeight(24);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ================================================================ update window

TUpdateForm::TUpdateForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Aktualizacje"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The height for a window without an offer; ShowVersionCheckResult switches between this and a
    // taller one.
    setFixedSize(449, 259);
    auto *column = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Posiadana wersja:"), this), 0, 0);
    CurrentVersionLabel = new QLabel(this);
    grid->addWidget(CurrentVersionLabel, 0, 1);
    OfferedCaption = new QLabel(QStringLiteral("Dostępna wersja:"), this);
    grid->addWidget(OfferedCaption, 1, 0);
    OfferedVersionLabel = new QLabel(this);
    grid->addWidget(OfferedVersionLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    CheckProgress = new QProgressBar(this);
    // An empty range makes Qt show a busy bar instead of a percentage, as a check has no
    // measurable progress.
    CheckProgress->setRange(0, 0);
    CheckProgress->setTextVisible(false);
    CheckProgress->setFixedHeight(8);
    CheckProgress->hide();
    column->addWidget(CheckProgress);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    ErrorLabel->hide();
    column->addWidget(ErrorLabel);
    ChangesCaption = new QLabel(QStringLiteral("Zmiany w programie:"), this);
    column->addWidget(ChangesCaption);
    ChangesMemo = new QPlainTextEdit(this);
    ChangesMemo->setReadOnly(true);
    column->addWidget(ChangesMemo, 1);
    NoticeLabel = new QLabel(QStringLiteral("Uwaga!"), this);
    NoticeLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    column->addWidget(NoticeLabel);
    InstallerText = new QLabel(QStringLiteral("W przypadku problemów z automatyczną aktualizacją prosimy o pobranie "
                                              "instalatora aktualizacji z poniższego linku:"),
                               this);
    InstallerText->setWordWrap(true);
    column->addWidget(InstallerText);
    InstallerLink = new QLabel(this);
    InstallerLink->setObjectName(QStringLiteral("InstallerLink"));
    column->addWidget(InstallerLink);
    HistoryCaption = new QLabel(QStringLiteral("Archiwum zmian w programie:"), this);
    column->addWidget(HistoryCaption);
    HistoryLink = new QLabel(this);
    HistoryLink->setObjectName(QStringLiteral("HistoryLink"));
    column->addWidget(HistoryLink);
    column->addStretch(0);
    // The links open in the browser; the hand cursor comes with them.
    for (QLabel *link : {InstallerLink, HistoryLink}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(link, &QLabel::linkActivated, this, [](const QString &url) { ShellOpen(url); });
    }
    // Needs all the labels of both links, so it comes after they are created. The window starts in
    // the state without an offer.
    ShowLinks(false);
    DownloadLabel = new QLabel(this);
    DownloadLabel->hide();
    column->addWidget(DownloadLabel);
    DownloadProgress = new QProgressBar(this);
    DownloadProgress->setRange(0, 100);
    DownloadProgress->hide();
    column->addWidget(DownloadProgress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    UpdateBtn = new QPushButton(QStringLiteral("Aktualizuj"), this);
    UpdateBtn->hide();
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), this);
    buttons->addWidget(UpdateBtn);
    buttons->addWidget(CancelBtn);
    column->addLayout(buttons);
    connect(UpdateBtn, &QPushButton::clicked, this, [this] {
        // Set before accept(), because the handler of finished reads it to tell this button from a
        // cancel.
        DownloadChosen = true;
        UpdateBtn->hide();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The installer link goes with an offer and the history link with its absence, so the two are not
// shown together.
void TUpdateForm::ShowLinks(bool newVersion)
{
    const auto link = [](QLabel *label, const QString &url) {
        // Shown without its scheme, as the address is read out to a help desk.
        QString shown = url;
        // Just the visible text loses the scheme; the link itself keeps the full address.
        shown.remove(QRegularExpression(QStringLiteral("^[a-z]+://")));
        // Both parts are escaped because the label reads its text as HTML, where a bare & or quote
        // could spoil the link. Without an address the label is emptied.
        label->setText(url.isEmpty()
                           ? QString()
                           : QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), shown.toHtmlEscaped()));
    };
    link(InstallerLink, InstallerUrl());
    link(HistoryLink, ChangeHistoryUrl());
    // A portable installation gets no installer link even when there is an offer.
    const bool installer = newVersion && !IsPortableInstall(Settings().ProgramFolder) && !InstallerUrl().isEmpty();
    for (QLabel *label : {NoticeLabel, InstallerText, InstallerLink})
        label->setVisible(installer);
    const bool history = !newVersion && !ChangeHistoryUrl().isEmpty();
    HistoryCaption->setVisible(history);
    HistoryLink->setVisible(history);
}

void TUpdateForm::showEvent(QShowEvent *event)
{
    // The window is reused, so a choice left from the last time would make a later cancel start a
    // download.
    DownloadChosen = false;
    QDialog::showEvent(event);
}

// ================================================================ main window

TMainPeriphery::TMainPeriphery(QWidget *window, QFrame *footer, QHBoxLayout *footerRow)
    : QObject(window), m_window(window), m_checker(std::make_unique<TUpdateChecker>()),
      m_download(std::make_unique<TUpdateDownload>())
{
    // From the right: messages, new version.
    NewVersionButton =
        FooterButton(QStringLiteral("NewVersionButton"), QStringLiteral("Jest dostępna aktualizacja"), footer);
    NewVersionButton->setText(QStringLiteral("Nowa wersja"));
    NewVersionButton->hide();
    MessagesButton = FooterButton(QStringLiteral("MessagesButton"), QStringLiteral("Wiadomości"), footer);
    MessagesButton->hide();
    footerRow->addWidget(NewVersionButton);
    footerRow->addWidget(MessagesButton);
    connect(NewVersionButton, &QPushButton::clicked, this, [this] { CheckNewVersion(); });
    connect(MessagesButton, &QPushButton::clicked, this, [this] { ToggleMessagesPanel(); });

    MessagesPanel = new TFloatingPanel(window);
    MessagesPanel->setObjectName(QStringLiteral("MessagesPanel"));
    MessagesPanel->resize(kMessagesPanelWidth, kMessagesPanelHeight);
    auto *column = new QVBoxLayout(MessagesPanel);
    column->setContentsMargins(4, 2, 4, 4);
    auto *close = new QLabel(QStringLiteral("<a href=\"#\">Zamknij</a>"), MessagesPanel);
    close->setObjectName(QStringLiteral("CloseMessagePanelLabel"));
    close->setAlignment(Qt::AlignRight);
    connect(close, &QLabel::linkActivated, MessagesPanel, &QWidget::hide);
    column->addWidget(close);
    MessagesPager = new QTabWidget(MessagesPanel);
    MessagesPager->setObjectName(QStringLiteral("MessagesPager"));
    auto *newsPage = new QWidget;
    newsPage->setObjectName(QStringLiteral("NewsPage"));
    // The order of the pages counts: StartNews puts the list on page 0, and ToggleMessagesPanel
    // picks page 1 for alerts.
    MessagesPager->addTab(newsPage, QStringLiteral("Wiadomości"));
    AlertsTree = new QTreeWidget;
    AlertsTree->setObjectName(QStringLiteral("AlertsTree"));
    AlertsTree->setHeaderHidden(true);
    // A long alert wraps in the tree's width.
    AlertsTree->setWordWrap(true);
    AlertsTree->setTextElideMode(Qt::ElideNone);
    // With uniform heights Qt would measure one row and use it for all, cutting off the wrapped
    // alerts.
    AlertsTree->setUniformRowHeights(false);
    AlertsTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AlertsTree->header()->setStretchLastSection(true);
    // The tree owns the delegate and is also what its sizeHint casts the parent to.
    AlertsTree->setItemDelegate(new TAlertTreeDelegate(AlertsTree));
    MessagesPager->addTab(AlertsTree, QStringLiteral("Powiadomienia"));
    column->addWidget(MessagesPager, 1);
    MessagesPanel->hide();

    Tutorial = new TTutorialPanel(window);

    m_hintTimer = new QTimer(this);
    m_hintTimer->setObjectName(QStringLiteral("HintTimer"));
    // One shot per hint: the hint closes three seconds after it was shown, and a newer one starts
    // the time again.
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(3000);
    connect(m_hintTimer, &QTimer::timeout, this, [this] { CloseHint(); });
}

TMainPeriphery::~TMainPeriphery() = default;

void TMainPeriphery::SetDatabaseUsable(bool usable)
{
    // The counts are kept while the database is unusable, so the button comes back with them
    // later.
    m_databaseUsable = usable;
    ShowMessagesCount();
}

void TMainPeriphery::ShowAlertCount(int count)
{
    m_alertCount = count;
    ShowMessagesCount();
}

void TMainPeriphery::ShowMessagesCount()
{
    // Alerts go before news and the two are not added up: 3 alerts and 5 unread messages show 3,
    // and 5 shows once the alerts are gone.
    const int count = m_alertCount > 0 ? m_alertCount : m_unreadNews;
    ShowUnreadCount(MessagesButton, count);
    MessagesButton->setVisible(m_databaseUsable && count > 0);
}

void TMainPeriphery::ShowAlertTree(const std::vector<TAlertTreeGroup> &groups)
{
    // The tree is rebuilt from the groups each time; clear() deletes the old items, which the tree
    // owns.
    AlertsTree->clear();
    for (const TAlertTreeGroup &group : groups) {
        auto *kind = new QTreeWidgetItem(AlertsTree, QStringList{group.Title});
        for (const QString &text : group.Texts)
            new QTreeWidgetItem(kind, QStringList{text});
    }
    AlertsTree->expandAll();
}

void TMainPeriphery::ShowMessagesHint(const QString &text)
{
    ShowHintAt(130, 22, text, MessagesButton);
}

void TMainPeriphery::ShowHintAt(int width, int height, const QString &text, QWidget *control)
{
    // The text is recorded even if the hint is not shown because its control is hidden.
    Hints << text;
    // There is one hint at a time, so the former goes even when the new one cannot be shown.
    CloseHint();
    if (!control->isVisible())
        return;
    HintWindow = new QLabel(text, m_window);
    HintWindow->setObjectName(QStringLiteral("HintWindow"));
    HintWindow->setAlignment(Qt::AlignCenter);
    ThemeHint(HintWindow);
    // Just above the button, 24 pixels to its left, never out of the window.
    width = std::max(width, HintWindow->sizeHint().width());
    // The point is translated to the window's coordinates because the hint is a child of the
    // window; the control has to lie inside that window.
    const QPoint at = control->mapTo(m_window, QPoint(-24, -height));
    // In a window 800 wide, a control at 750 asks for 726, but a hint of 210 is moved back to 590.
    // The inner max keeps the upper limit from dropping below 0 in a window narrower than the
    // hint, as std::clamp is undefined with crossed limits.
    HintWindow->setGeometry(std::clamp(at.x(), 0, std::max(0, m_window->width() - width)), std::max(0, at.y()), width,
                            height);
    HintWindow->show();
    HintWindow->raise();
    m_hintTimer->start();
}

// May be called with no hint open. The pointer is cleared at once though the label is deleted
// later by the event loop, so a new hint can be made straight away.
void TMainPeriphery::CloseHint()
{
    m_hintTimer->stop();
    if (HintWindow) {
        HintWindow->deleteLater();
        HintWindow = nullptr;
    }
}

void TMainPeriphery::PlaceMessagesPanel()
{
    // Puts the panel 10 pixels from the right edge and, being 300 high, 36 above the bottom: in a
    // window of 1000 by 700 it goes to 490, 364. A small window gets it at 0 and not at a negative
    // position.
    MessagesPanel->move(std::max(0, m_window->width() - kMessagesPanelWidth - 10),
                        std::max(0, m_window->height() - 336));
}

void TMainPeriphery::ToggleMessagesPanel()
{
    // Placed on each click, as the window may have changed its size since the last one.
    PlaceMessagesPanel();
    MessagesPanel->setVisible(!MessagesPanel->isVisible());
    MessagesPanel->raise();
    // The page of what the button counts.
    MessagesPager->setCurrentIndex(m_alertCount > 0 ? 1 : 0);
    // The alerts wrap in the width the shown tree has.
    if (MessagesPanel->isVisible())
        AlertsTree->doItemsLayout();
}

void TMainPeriphery::AddOptionsItems(QPushButton *options)
{
    // Items are added to a menu the button already has. Each call adds them again, so one call per
    // button is enough.
    QMenu *menu = options->menu();
    if (!menu) {
        menu = new QMenu(options);
        options->setMenu(menu);
    }
    QMenu *manuals = menu->addMenu(QStringLiteral("Instrukcja"));
    const auto openManual = [](const QString &file) {
        // The folder is joined without a separator, so ProgramFolder has to end with one.
        const QString folder = Settings().ProgramFolder + QStringLiteral("dokumentacja/");
        // A missing file is reported by the system's handler only.
        ShellOpen(folder + file);
    };
    connect(manuals->addAction(QStringLiteral("Program")), &QAction::triggered, this,
            [openManual] { openManual(QStringLiteral("instrukcja.pdf")); });
    connect(manuals->addAction(QStringLiteral("BDO")), &QAction::triggered, this,
            [openManual] { openManual(QStringLiteral("instrukcja-bdo.pdf")); });
    connect(menu->addAction(QStringLiteral("Sprawdź dostępność aktualizacji...")), &QAction::triggered, this,
            [this] { CheckNewVersion(); });
}

// ---------------------------------------------------------------- version check

void TMainPeriphery::UpdateTimerFired()
{
    // A check in progress is left to finish, and its result arrives in the same handler.
    if (!m_checker->Running())
        m_checker->Start([this](TVersionCheckResult result) { ShowVersionCheckResult(result); });
}

void TMainPeriphery::CheckNewVersion()
{
    // Made on the first request and kept, together with the texts of the last result.
    if (!UpdateForm)
        UpdateForm = new TUpdateForm(m_window);
    TUpdateForm &form = *UpdateForm;
    form.CurrentVersionLabel->setText(ProgramVersionText());
    if (m_checker->LastResult == TVersionCheckResult::NewVersion) {
        // The offer found by the timer's check.
        ShowVersionCheckResult(TVersionCheckResult::NewVersion);
    } else if (!m_checker->Running()) {
        // This text is also the mark by which ShowVersionCheckResult knows that the window is
        // still waiting; the two literals have to stay equal.
        form.OfferedVersionLabel->setText(QStringLiteral("Sprawdzanie..."));
        form.CheckProgress->show();
        // The same start as the timer's, so both kinds of check end in one place. If a check is
        // already running, neither branch applies and its result will fill the window.
        UpdateTimerFired();
    }
    // The window is reused, so without this each opening would add one more handler, and a single
    // "Aktualizuj" would start the download several times.
    disconnect(&form, &QDialog::finished, this, nullptr);
    connect(&form, &QDialog::finished, this, [this] {
        if (UpdateForm->DownloadChosen)
            StartDownload();
    });
    // open() returns at once, which is why the choice is read in the handler of finished and not
    // after this line.
    form.open();
}

void TMainPeriphery::ShowVersionCheckResult(TVersionCheckResult result)
{
    // This result changes no offer. It just ends the waiting state of the window, and the last
    // known version replaces the waiting text if that is still there.
    if (result == TVersionCheckResult::NothingToReport && UpdateForm) {
        // The offer is the one shown before (or a download was asked for).
        UpdateForm->CheckProgress->hide();
        UpdateForm->CancelBtn->setText(QStringLiteral("Zamknij"));
        if (UpdateForm->OfferedVersionLabel->text() == QLatin1String("Sprawdzanie..."))
            UpdateForm->OfferedVersionLabel->setText(m_checker->LastOffered);
    }
    // The flag keeps a second result from being shown while one is still being worked through.
    if (m_busy || result == TVersionCheckResult::NothingToReport)
        return;
    m_busy = true;
    const bool newer = result == TVersionCheckResult::NewVersion;
    // While a download runs the button shows its progress, so it stays even if this check found
    // nothing newer.
    NewVersionButton->setVisible(newer || m_download->Running());
    if (UpdateForm) {
        TUpdateForm &form = *UpdateForm;
        form.CheckProgress->hide();
        form.CancelBtn->setText(QStringLiteral("Zamknij"));
        form.UpdateBtn->setVisible(newer);
        // A known answer fills the version line; any other result hides that line and shows the
        // error label in its place.
        const bool known = newer || result == TVersionCheckResult::UpToDate;
        form.OfferedCaption->setVisible(known);
        form.OfferedVersionLabel->setVisible(known);
        form.ErrorLabel->setVisible(!known);
        form.ChangesCaption->setVisible(newer);
        form.ChangesMemo->setVisible(newer);
        form.ShowLinks(newer);
        // The taller size makes room for the list of changes and the installer link.
        form.setFixedHeight(newer ? 327 : 259);
        if (result == TVersionCheckResult::NoInternet)
            form.ErrorLabel->setText(QStringLiteral("Brak połączenia z internetem"));
        else if (result == TVersionCheckResult::ServerError)
            form.ErrorLabel->setText(QStringLiteral("Nie udało się połączyć z serwerem"));
        else if (result == TVersionCheckResult::UpToDate)
            form.OfferedVersionLabel->setText(QStringLiteral("Posiadasz najnowszą wersję programu"));
        if (newer) {
            const TUpdateDescription &offered = m_checker->Offered;
            form.OfferedVersionLabel->setText(offered.newVersion + QStringLiteral(" (z dnia ") + offered.descr +
                                              QStringLiteral(")"));
            // Works on a copy, so the checker keeps the text as it was received.
            form.ChangesMemo->setPlainText(
                QString(m_checker->Changes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }
    // An open update window already shows the offer, so the hint is for when there is none or it
    // is hidden.
    if (newer && !(UpdateForm && UpdateForm->isVisible()))
        ShowHintAt(210, 22, QStringLiteral("Dostępna jest nowa wersja programu"), NewVersionButton);
    m_busy = false;
}

void TMainPeriphery::StartDownload()
{
    // A download still running is dropped first, so that two do not report to the same button.
    m_download->Cancel();
    // Set before the download starts and taken back in OnFinished if it fails.
    m_checker->DownloadRequested = true;
    NewVersionButton->show();
    ShowHintAt(230, 22, QStringLiteral("Pobieranie plików zostało rozpoczęte"), NewVersionButton);
    if (UpdateForm) {
        UpdateForm->DownloadLabel->setText(QStringLiteral("Trwa pobieranie aktualizacji"));
        UpdateForm->DownloadLabel->show();
        UpdateForm->DownloadProgress->setValue(0);
        UpdateForm->DownloadProgress->show();
        UpdateForm->ChangesMemo->clear();
        UpdateForm->ChangesMemo->hide();
    }
    NewVersionButton->setToolTip(QStringLiteral("Trwa pobieranie aktualizacji"));
    // The update window has been closed by then, so the footer button carries the percentage; the
    // window's bar follows for a user who opens it again.
    m_download->OnProgress = [this](int percent) {
        NewVersionButton->setText(QString::number(percent) + u'%');
        // A button narrower than 40 pixels is fixed at 65, so the growing number has room.
        if (NewVersionButton->width() < 40)
            NewVersionButton->setFixedWidth(65);
        if (UpdateForm && UpdateForm->DownloadProgress->value() != percent)
            UpdateForm->DownloadProgress->setValue(percent);
    };
    // Success leaves "100%" and asks for a restart. Failure leaves "0%", puts the reason in the
    // tooltip and the window, and brings "Aktualizuj" back.
    m_download->OnFinished = [this](bool ok, const QString &text) {
        NewVersionButton->setText(ok ? QStringLiteral("100%") : QStringLiteral("0%"));
        NewVersionButton->setToolTip(text);
        if (UpdateForm) {
            UpdateForm->DownloadLabel->setText(text);
            UpdateForm->UpdateBtn->setVisible(!ok);
        }
        if (ok) {
            MainServices().ShowInfo(QStringLiteral("Aktualizacja została pobrana, należy ponownie uruchomić program"));
        } else {
            // The user may press "Aktualizuj" again.
            m_checker->DownloadRequested = false;
        }
    };
    // Comes last, when both callbacks are in place for the first report.
    m_download->Start();
}

// ---------------------------------------------------------------- news

void TMainPeriphery::StartNews(TFrameFactory &frames, const TUserPtr &user)
{
    // The list is built once; later calls, for instance with another user, go on with the same
    // frame.
    if (!NewsList) {
        // If the factory returns nothing or another kind of frame, the cast gives null and the
        // method ends without fetching any news.
        NewsList = dynamic_cast<TNewsListFrame *>(frames.NewStandaloneFrame(fnNewsListFrame));
        if (!NewsList)
            return;
        NewsList->setParent(MessagesPager->widget(0));
        // Keeps the footer button in step with the list: each reported change recounts the unread
        // messages.
        NewsList->OnCounterChanged = [this] {
            m_unreadNews = UnreadNewsCount(NewsList->Beans);
            ShowMessagesCount();
        };
        NewsList->show();
    }
    // The user is set before the reset, so that the list is not refreshed for the former one.
    NewsList->SetUser(user);
    NewsList->ResetFrame();
    DockFrameOnPage(*NewsList);
    if (!m_news)
        m_news = std::make_unique<TNewsFetcher>();
    // The user is captured by value, so news arriving after a change of user are still stored for
    // the one they were asked for.
    m_news->Start([this, user](const TNewsList &downloaded) {
        // Storing is the main thread's, with the user the list was asked for.
        try {
            // The list is reloaded only if something new was stored.
            if (StoreNewNews(user, downloaded) > 0)
                ReloadNews();
        } catch (const EAppError &e) {
            // Messages from the maker are no work of the user's: a failed
            // store only leaves them for the next start.
            AppendLogLine(QStringLiteral("NEWS NOT STORED: ") + e.Message());
        }
    });
}

void TMainPeriphery::ReloadNews()
{
    // Does nothing until StartNews has made the list.
    if (NewsList)
        NewsList->ResetFrame();
}
