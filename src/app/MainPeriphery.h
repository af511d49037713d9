#pragma once

#include "BeanBase.h"

#include <QDialog>
#include <QObject>
#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class TFrameFactory;
class TNewsFetcher;
class TNewsListFrame;
class TTutorialPanel;
class TUpdateChecker;
class TUpdateDownload;
struct TAlertTreeGroup;
enum class TVersionCheckResult : int;

// "Aktualizacje": what the last check found, the changes of the offered
// version and the download's progress.
class TUpdateForm : public QDialog
{
public:
    explicit TUpdateForm(QWidget *owner);

    QLabel *CurrentVersionLabel = nullptr;
    QLabel *OfferedCaption = nullptr;
    QLabel *OfferedVersionLabel = nullptr;
    QLabel *ErrorLabel = nullptr;
    QProgressBar *CheckProgress = nullptr;
    QLabel *ChangesCaption = nullptr;
    QPlainTextEdit *ChangesMemo = nullptr;
    // For a new version (not in a portable installation): the installer's link.
    QLabel *NoticeLabel = nullptr;
    QLabel *InstallerText = nullptr;
    QLabel *InstallerLink = nullptr;
    // For the other results: the history of the changes.
    QLabel *HistoryCaption = nullptr;
    QLabel *HistoryLink = nullptr;
    QLabel *DownloadLabel = nullptr;
    QProgressBar *DownloadProgress = nullptr;
    QPushButton *UpdateBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // Set by "Aktualizuj", cleared at each showing.
    bool DownloadChosen = false;

    // The labels of a check's result: the installer's notice for a new
    // version, the history of the changes otherwise.
    void ShowLinks(bool newVersion);

protected:
    void showEvent(QShowEvent *event) override;
};

// The parts of the main window around its panels: the footer's messages and
// new-version buttons, the messages panel with the news and the alerts, the
// tutorial, the version check with its window and the update download.
class TMainPeriphery : public QObject
{
public:
    TMainPeriphery(QWidget *window, QFrame *footer, QHBoxLayout *footerRow);
    ~TMainPeriphery() override;

    QPushButton *MessagesButton = nullptr;
    QPushButton *NewVersionButton = nullptr;
    QFrame *MessagesPanel = nullptr;
    QTabWidget *MessagesPager = nullptr;
    QTreeWidget *AlertsTree = nullptr;
    TNewsListFrame *NewsList = nullptr;
    TUpdateForm *UpdateForm = nullptr;
    TTutorialPanel *Tutorial = nullptr;
    // The texts of the hints shown at the footer buttons, newest last.
    QStringList Hints;
    // The hint shown now (at most one; it closes by itself after 3 seconds).
    QLabel *HintWindow = nullptr;

    TUpdateChecker &Checker() { return *m_checker; }
    TUpdateDownload &Download() { return *m_download; }

    // The messages button counts the alerts, or without alerts the unread
    // news; it is hidden while there is neither and while the database is
    // unusable.
    void SetDatabaseUsable(bool usable);
    void ShowAlertCount(int count);
    // The alert tree: a node per kind with its alerts under it.
    void ShowAlertTree(const std::vector<TAlertTreeGroup> &groups);
    // A hint at the messages button ("Wykryto niezgodność").
    void ShowMessagesHint(const QString &text);
    // The update timer: one check, unless one runs.
    void UpdateTimerFired();
    // "Sprawdź dostępność aktualizacji..." and the new-version button.
    void CheckNewVersion();
    void ShowVersionCheckResult(TVersionCheckResult result);
    // After the data loading: the news panel for the user and the feed download.
    void StartNews(TFrameFactory &frames, const TUserPtr &user);
    // Reads the user's stored news again.
    void ReloadNews();
    void ToggleMessagesPanel();
    void PlaceMessagesPanel();
    // "Instrukcja" and "Sprawdź dostępność aktualizacji..." added to the
    // options button's menu (made when it has none).
    void AddOptionsItems(QPushButton *options);

private:
    void StartDownload();
    // A hint of the given size over the button, in the theme's hint colour.
    void ShowHintAt(int width, int height, const QString &text, QWidget *control);
    void CloseHint();
    void ShowMessagesCount();

    QWidget *m_window;
    QTimer *m_hintTimer = nullptr;
    std::unique_ptr<TUpdateChecker> m_checker;
    std::unique_ptr<TUpdateDownload> m_download;
    std::unique_ptr<TNewsFetcher> m_news;
    bool m_busy = false;
    bool m_databaseUsable = false;
    int m_alertCount = 0;
    int m_unreadNews = 0;
};
