/*
 * Checks, on a live main window, that choosing a theme restyles the widgets already on screen as
 * well as notices and left menus made later, and that a damaged theme file leads back to the
 * default theme. The choice travels from the menu action to Settings().Theme and, when the window
 * closes, to the settings file. Expected colours come from BuiltInTheme, so a change to a built-in
 * palette needs no change here.
 */
#include "ShellFixture.h"
#include "ThemeUtils.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>

namespace {

QStringList MenuCaptions(const QMenu *menu)
{
    QStringList captions;
    // A separator would show up as an empty caption, so the lists compared below pin separators
    // and order as well as texts.
    for (const QAction *action : menu->actions())
        captions << action->text();
    return captions;
}

} // namespace

// The theme of the settings is applied at start; one chosen from "Opcje",
// "Style" recolours the top bar, the menus and the work area at once, the
// notices shown afterwards take it, and it is what the settings file gets at
// the end.
TEST_F(ShellTest, ChoosingAThemeRecoloursTheMainWindow)
{
    QMenu *options = form->findChild<QPushButton *>(QStringLiteral("OptionsButton"))->menu();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(MenuCaptions(options),
              (QStringList{"Style", "Instrukcja", QStringLiteral("Sprawdź dostępność aktualizacji..."),
                           QStringLiteral("Ustawienia...")}));
    const QMenu *styles = options->actions()[0]->menu();
    EXPECT_EQ(MenuCaptions(styles), (QStringList{"Szary", "Jasny szary", "Morski", "Śliwka", "Malinowy", "Jesień"}));

    // The index is the position in the list above, counted from 0: 2 is "Morski" and 5 is
    // "Jesień". ThemeActions() and Settings().Theme use the same index.
    const TThemeRecord ocean = BuiltInTheme(2);
    const TThemeRecord autumn = BuiltInTheme(5);
    QWidget *topBar = form->findChild<QWidget *>(QStringLiteral("TopMenuPanel"));
    QPushButton *left = LeftButton(1, QStringLiteral("Karty ewidencji odpadów"));
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(form->ThemeActions()[2]->isChecked());
    EXPECT_TRUE(topBar->styleSheet().contains(ocean.Color(0).name()));
    EXPECT_TRUE(left->styleSheet().contains(ocean.Color(760).name()));
    EXPECT_TRUE(form->MainScrollBox()->styleSheet().contains(ocean.Color(12).name()));

    form->ThemeActions()[5]->trigger();
    EXPECT_EQ(Settings().Theme, 5);
    EXPECT_TRUE(form->ThemeActions()[5]->isChecked());
    EXPECT_FALSE(form->ThemeActions()[2]->isChecked());
    EXPECT_TRUE(topBar->styleSheet().contains(autumn.Color(0).name()));
    // The old colour must be gone too; a sheet that merely gained the new rules would pass the
    // line above.
    EXPECT_FALSE(topBar->styleSheet().contains(ocean.Color(0).name()));
    EXPECT_TRUE(left->styleSheet().contains(autumn.Color(760).name()));
    EXPECT_TRUE(form->MainScrollBox()->styleSheet().contains(autumn.Color(12).name()));
    // The pop-up notice shown afterwards: the theme's notice font, fill and opacity.
    MainServices().ShowToast(QStringLiteral("Zapisano"));
    const auto *toast = form->findChild<QLabel *>(QStringLiteral("ToastLabel"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->font().family(), autumn.Name(861));
    // Only the lowest bit of the style value counts as bold: 3 & 1 gives true, 2 & 1 gives false.
    EXPECT_EQ(toast->font().bold(), bool(autumn.Style(887) & 1));
    QColor fill = autumn.Color(888);
    fill.setAlpha(autumn.Opacity(900));
    EXPECT_TRUE(toast->styleSheet().contains(SheetColor(fill))) << toast->styleSheet().toStdString();
    // A left menu built later takes the theme too.
    form->TopMenuClick(3);
    ASSERT_NE(form->Menus().Menu(3), nullptr);
    QPushButton *later = form->Menus().Menu(3)->Buttons[0];
    EXPECT_TRUE(later->styleSheet().contains(autumn.Color(760).name()));
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();

    // The file is read right after close(), so the settings must be written by the time it
    // returns. The theme is stored by name, not by its index 5.
    form->close();
    EXPECT_NE(folder.ReadFile(QStringLiteral("tavorin.ini")).indexOf("Name=autumn"), -1);
}

// One message names the bad file and the replacement, and the setting, the menu tick and the
// colours in use must all fall back together.
TEST_F(ShellTest, ADamagedThemeFileIsReportedAndTheDefaultThemeUsed)
{
    // The file is spoilt while the window is already open, so the damage can only come to light
    // when the action is triggered.
    folder.WriteFile(QStringLiteral("themes/plum.thm"), QByteArray(10, 'x'));
    form->ThemeActions()[4]->trigger();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("plum.thm jest uszkodzony"))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Użyto stylu domyślnego \"Morski\"")));
    EXPECT_EQ(Settings().Theme, DefaultTheme);
    EXPECT_TRUE(form->ThemeActions()[DefaultTheme]->isChecked());
    EXPECT_EQ(CurrentTheme().Color(0), BuiltInTheme(DefaultTheme).Color(0));
}
