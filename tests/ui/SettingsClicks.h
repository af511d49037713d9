#pragma once

// The settings dialog as a user reaches it: "Opcje", "Ustawienia...", then
// its "OK", which leaves the panels shown (after the leave question of a
// modified editor).
#include "MainUnit.h"
#include "SettingsMenuUnit.h"
#include "TopMenuUnit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

inline void SettingsOk(TMainForm &form)
{
    for (QAction *action : form.TopMenu()->OptionsButton()->menu()->actions())
        if (action->text() == QStringLiteral("Ustawienia..."))
            action->trigger();
    TSettingsForm *dialog = form.SettingsDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->SaveSettingsBtn, Qt::LeftButton);
    QApplication::processEvents();
}
