#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

// The start-up splash: the program's name, its version and the start-up
// steps as they happen.
class TSplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashScreen(QWidget *parent = nullptr);

    QLabel *ProgramNameLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    QListWidget *StatusList = nullptr;
    // The progress of a long step (the database update), under the steps.
    QLabel *ProgressLabel = nullptr;
};

// Drives the splash: owns it from its creation and frees it with itself.
class TSplashUtil
{
public:
    // Takes the splash over and writes the program name in two lines.
    explicit TSplashUtil(TSplashScreen *splash);
    ~TSplashUtil();
    TSplashUtil(const TSplashUtil &) = delete;
    TSplashUtil &operator=(const TSplashUtil &) = delete;

    void ShowSplash();
    // Appends a status line (rich text) and repaints the splash.
    void AddStatus(const QString &text);
    // Shows the progress of the step under way (empty hides it); the splash is painted at most a
    // few times a second, so a long step is not a blank window.
    void SetProgress(const QString &text);
    void HideSplash();

    TSplashScreen *Splash() const { return m_splash; }
    QStringList StatusLines() const;

    // "Veltrano - Tavorin odpadów" as two lines: the first 8 characters, a
    // line break, the text from the 12th character on.
    static QString TwoLineProgramName(const QString &name);

private:
    // Lets the window system show and paint the splash while the start-up holds the main thread.
    void Paint();
    TSplashScreen *m_splash;
    qint64 m_lastPaint = 0;
};
