#pragma once

// The pictures of the screens in docs/screens/: each area's scenes open
// their screen in the running program as a user would (screens_screenshot).
#include <QList>
#include <QString>
#include <functional>

class QWidget;
class TMainForm;

struct TScene
{
    QString file; // "company-list" -> docs/screens/company-list.png
    std::function<void(TMainForm &)> show;
    // What is pictured when not the main window (a dialog); nil: the window.
    std::function<QWidget *(TMainForm &)> target;
};

inline QList<TScene> &Scenes()
{
    static QList<TScene> scenes;
    return scenes;
}

// At namespace scope in a scenes file: TAddScene scene{"name", [](TMainForm &form) {...}};
struct TAddScene
{
    TAddScene(const QString &file, std::function<void(TMainForm &)> show,
              std::function<QWidget *(TMainForm &)> target = {})
    {
        Scenes() << TScene{file, std::move(show), std::move(target)};
    }
};
