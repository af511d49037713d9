#pragma once

// The main window as the pictures in docs/ show it.
#include "ApplicationSettingsUnit.h"
#include "LeftMenuTable.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "SampleContext.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

// Makes the folder the data folder, so the log and settings of the user stay
// untouched; false when its settings file cannot be written.
inline bool UseDataFolder(const QTemporaryDir &data)
{
    QFile ini(data.filePath(QStringLiteral("tavorin.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.close();
    CreateSettings().DataFolder = data.path() + QLatin1Char('/');
    return true;
}

// A sample context (2024, a department, both permissions) with the
// "Ewidencja" menu open and "Karty ewidencji odpadów" chosen.
inline void ShowSampleWindow(TMainForm &form)
{
    form.SetMenuContextSource([] {
        TMenuContext context = FullContext(2024);
        context.hasLocalKpoCards = [] { return true; };
        return context;
    });
    form.RefreshTopMenu();
    form.UpdateLeftMenuAccess();
    form.resize(1100, 700);
    form.show();
    form.TopMenuClick(1);
    form.Menus().Menu(1)->Buttons[1]->click();
}
