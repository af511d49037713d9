#pragma once

// The settings dialog opened from "Opcje" in the running program.
#include "DataUtils.h"
#include "FbQuery.h"
#include "ScreenFixture.h"
#include "SettingsBaseUnit.h"
#include "SettingsMenuUnit.h"
#include "TopMenuUnit.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

class SettingsTest : public ScreenTest
{
protected:
    // "Opcje", "Ustawienia...".
    TSettingsForm *OpenSettings()
    {
        QMenu *menu = form->TopMenu()->OptionsButton()->menu();
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Ustawienia...")) {
                action->trigger();
                return form->SettingsDialog();
            }
        ADD_FAILURE() << "no settings entry in the options menu";
        return nullptr;
    }

    // The visible page captions, in pager order, line breaks as blanks.
    static QStringList VisiblePages(const TSettingsForm &dialog)
    {
        QStringList captions;
        for (int i = 0; i < dialog.SettingsPager->count(); ++i)
            if (dialog.SettingsPager->isTabVisible(i))
                captions << dialog.SettingsPager->tabText(i).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return captions;
    }

    // Clicks the page's tab and answers its frame.
    template <class T> T *ShowPage(TSettingsForm &dialog, int kind)
    {
        const int index = dialog.SettingsPager->indexOf(
            dialog.SettingsPager->findChild<QWidget *>(QStringLiteral("Page%1").arg(kind)));
        dialog.SettingsPager->setCurrentIndex(index);
        return dynamic_cast<T *>(dialog.Pages().Frame(kind));
    }

    // The last message shown, without its dialog kind.
    QString LastMessage() const
    {
        return messages.isEmpty() ? QString() : messages.last().section(QStringLiteral(": "), 1);
    }

    // Rows read on the running program's own connection (a second
    // connection of the test would take the program's query pool); the
    // fixture's own reads while the program is stopped.
    qint64 Number(const QString &sql)
    {
        return form ? Read(sql, [](TFbQuery &q) { return q.Fields(0).AsInt64(); }) : ScreenTest::Number(sql);
    }
    QString Text(const QString &sql)
    {
        return form ? Read(sql, [](TFbQuery &q) { return q.Fields(0).AsString(); }) : ScreenTest::Text(sql);
    }
    template <typename F> auto Read(const QString &sql, F value) -> decltype(value(std::declval<TFbQuery &>()))
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->Open();
        return q->Eof() ? decltype(value(*q)){} : value(*q);
    }

    void StartAsAdmin() { StartAs(QStringLiteral("k.wisniewska"), QStringLiteral("Odpady2024")); }
    void StartAsOfficer() { StartAs(QStringLiteral("j.kowalczyk"), QStringLiteral("Odpady2024")); }
};
