// The program started as its main block starts it: every service the screens
// call is installed by the start itself, not by a test.
#include "ContextSelectorsUnit.h"
#include "ContextServicesUnit.h"
#include "MainServicesUnit.h"
#include "ScreenFixture.h"

#include <QApplication>
#include <QSet>
#include <QTabWidget>

namespace {

class ProgramStartWalk : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
        m_savedHandler = SetUninstalledHookHandler([this](const char *name) {
            uninstalled << QString::fromLatin1(name);
            if (m_savedHandler)
                m_savedHandler(name);
        });
    }
    void TearDown() override
    {
        SetUninstalledHookHandler(m_savedHandler);
        ScreenTest::TearDown();
    }

    // Turns every page of every pager the frame shows, pagers that a page
    // brings up included.
    void TurnEveryPage(TBaseFrame &frame)
    {
        QSet<QTabWidget *> turned;
        for (bool more = true; more;) {
            more = false;
            for (QTabWidget *pager : frame.findChildren<QTabWidget *>()) {
                if (turned.contains(pager) || !pager->isVisibleTo(form.get()))
                    continue;
                turned.insert(pager);
                more = true;
                const int shown = pager->currentIndex();
                for (int page = 0; page < pager->count(); ++page)
                    if (page != shown && pager->isTabVisible(page) && pager->isTabEnabled(page)) {
                        pager->setCurrentIndex(page);
                        QApplication::processEvents();
                    }
                pager->setCurrentIndex(shown);
            }
        }
    }

    // Clicks every entry of every left menu the window offers and turns the
    // pages of each screen; answers how many entries were opened.
    int WalkEveryMenu()
    {
        int entries = 0;
        for (int section : TopMenuOrder()) {
            QPushButton *top = form->TopMenu()->SectionButton(section);
            if (!top || !top->isVisible() || !top->isEnabled())
                continue;
            top->click();
            for (QPushButton *left : form->Menus().Menu(section)->Buttons) {
                if (!left->isVisible() || !left->isEnabled())
                    continue;
                form->CloseAllChildFrames();
                top->click();
                left->click();
                QApplication::processEvents();
                ++entries;
                if (TBaseFrame *frame = form->Navigator().TopFrame())
                    TurnEveryPage(*frame);
            }
        }
        form->CloseAllChildFrames();
        return entries;
    }

    QStringList uninstalled;

private:
    TUninstalledHookHandler m_savedHandler;
};

} // namespace

TEST_F(ProgramStartWalk, EveryMenuEntryAndPageOfThreeYearsFindsItsServicesInstalled)
{
    StartAsProgram();
    LogIn(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    form->showNormal();
    form->resize(1366, 768);

    // Nothing is left for a later call to find missing.
    EXPECT_EQ(UninstalledContextHooks(), QStringList());
    EXPECT_EQ(UninstalledMainHooks(), QStringList());

    int entries = 0;
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    for (const QString &year : {QStringLiteral("2012"), QStringLiteral("2019"), QStringLiteral("2024")}) {
        const int index = periods->findText(year);
        ASSERT_GE(index, 0) << year.toStdString();
        periods->Pick(index);
        QApplication::processEvents();
        entries += WalkEveryMenu();
    }
    EXPECT_GT(entries, 150);
    EXPECT_EQ(uninstalled, QStringList());
    EXPECT_EQ(LogMessages().filter(QStringLiteral("HOOK NOT INSTALLED")), QStringList());
}
