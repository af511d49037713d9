#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTabWidget;
class TFrameFactory;
class TBaseFrame;
class TSettingsPager;

// The modal dialog "Ustawienia": one page per area of the settings, each a
// frame made on first visit. "OK" runs the save steps of the created pages
// into the settings object; the main window then writes the file.
class TSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSettingsForm(QWidget *parent = nullptr);
    ~TSettingsForm() override;

    // Each showing: page visibility for the current user and database, the
    // stored values reloaded into the created pages.
    void PrepareShow();
    void SaveSettingsBtnClick();
    void CancelSettingsBtnClick();

    // True after "OK" until the next showing.
    bool Saved() const { return m_saved; }
    TSettingsPager &Pages() { return *m_pages; }
    // The page's frame, made when missing.
    TBaseFrame *Page(int kind);

    QTabWidget *SettingsPager = nullptr;
    QPushButton *SaveSettingsBtn = nullptr;
    QPushButton *CancelSettingsBtn = nullptr;

private:
    std::unique_ptr<TFrameFactory> m_factory;
    std::unique_ptr<TSettingsPager> m_pages;
    bool m_saved = false;
};

// The settings frames by number, for the frame registry.
QList<std::pair<int, std::function<class TBaseFrame *()>>> SettingsFrames();
