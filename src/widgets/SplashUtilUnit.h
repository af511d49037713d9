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
    void HideSplash();

    TSplashScreen *Splash() const { return m_splash; }
    QStringList StatusLines() const;

    // "Veltrano - Tavorin odpadów" as two lines: the first 8 characters, a
    // line break, the text from the 12th character on.
    static QString TwoLineProgramName(const QString &name);

private:
    TSplashScreen *m_splash;
};
