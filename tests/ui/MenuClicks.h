#pragma once

// Opens a screen as a user does: the section of the top menu, then the button
// of its left menu, found by their captions.
#include "BaseMenuUnit.h"
#include "LeftMenuTable.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "TopMenuUnit.h"

#include <QPushButton>

// The frame shown on top after the clicks; nullptr and `missing` set when no
// section or button bears the caption.
inline TBaseFrame *OpenFromMenu(TMainForm &form, const QString &section, const QString &button,
                                QString *missing = nullptr)
{
    for (int s : TopMenuOrder()) {
        QPushButton *top = form.TopMenu()->SectionButton(s);
        if (top->text() != section)
            continue;
        top->click();
        for (QPushButton *left : form.Menus().Menu(s)->Buttons)
            if (left->text() == button) {
                left->click();
                return form.Navigator().TopFrame();
            }
        if (missing)
            *missing = section + QStringLiteral(" › ") + button;
        return nullptr;
    }
    if (missing)
        *missing = section;
    return nullptr;
}
