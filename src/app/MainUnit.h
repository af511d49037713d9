#pragma once

#include <QMainWindow>

class QLabel;

// The main window. Its creation runs the program's start-up; for now it
// rewrites the log, loads the settings and shows the welcome panel.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    QString WelcomeText() const;

private:
    QLabel *m_welcome = nullptr;
};
