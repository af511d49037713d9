#pragma once

#include "ApplicationSettingsUnit.h"
#include "BaseFrameUnit.h"
#include "DialogMessageUnit.h"
#include "FramesUtils.h"
#include "LeftMenuTable.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuUtils.h"
#include "NavigationHistoryUnit.h"
#include "NavigationUnit.h"
#include "SampleContext.h"
#include "TestDatabase.h"
#include "TestFolders.h"

#include <QPushButton>
#include <gtest/gtest.h>

// A screen that counts its set-ups and resets.
class TCountingFrame : public TBaseFrame
{
public:
    TCountingFrame() { resize(500, 300); }
    void InitFrame() override { ++inits; }
    void ResetFrame() override
    {
        TBaseFrame::ResetFrame();
        ++resets;
    }
    int inits = 0;
    int resets = 0;
};

// A record editor whose answers the test sets; it writes down what it is
// asked to do into the shared log.
class TFakeEditor : public TBaseFrame, public IBeanEditor
{
public:
    TFakeEditor(QStringList &log, const QString &name) : m_log(log), m_name(name) { resize(400, 250); }

    bool HasOwnLeaveQuestion() override { return !ownQuestion.isEmpty(); }
    QString GetLeaveQuestion() override { return ownQuestion; }
    int LeaveQuestionKind() override { return ownQuestionKind; }
    bool NumbersAccepted() override { return true; }
    bool ConfirmSave() override { return true; }
    bool ValidateInput() override { return valid; }
    void SaveBean() override { m_log << m_name + QStringLiteral(" saved"); }
    void MarkBeanModified() override { m_log << m_name + QStringLiteral(" bean modified"); }
    void CallOnSaved() override { m_log << m_name + QStringLiteral(" OnSaved"); }
    void NextBtnClick() override { m_log << m_name + QStringLiteral(" next"); }
    void PreviousBtnClick() override { m_log << m_name + QStringLiteral(" previous"); }

    bool valid = true;
    QString ownQuestion;
    int ownQuestionKind = 0;

private:
    QStringList &m_log;
    QString m_name;
};

// The main window on the offscreen platform, with a data folder of its own,
// the context the test sets and the message dialogs answered from a list.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine's lock folder is the test build's, set before the first
        // window: the window would put it into this test's data folder, which
        // is gone when a later test of the process attaches.
        PrepareTestEngine();
        folder.WriteFile(QStringLiteral("tavorin.ini"), startSettings);
        CreateSettings().DataFolder = folder.Path();
        m_savedRunner = MessageDialogRunner();
        MessageDialogRunner() = [this](int kind, const QString &text, const QPoint &) {
            questions << QStringLiteral("%1: %2").arg(kind).arg(text);
            return answers.isEmpty() ? SafeDialogResult(kind) : answers.takeFirst();
        };
        form = std::make_unique<TMainForm>();
        form->SetMenuContextSource([this] { return context; });
        form->resize(1200, 800);
        form->show();
        ApplyContext();
        ClearNavigationHistory();
    }

    void TearDown() override
    {
        form.reset();
        MessageDialogRunner() = m_savedRunner;
    }

    // The context changed: the menus follow.
    void ApplyContext()
    {
        form->RefreshTopMenu();
        form->UpdateLeftMenuAccess();
    }

    TPanelNavigator &Nav() { return form->Navigator(); }
    TFrameFactory &Frames() { return form->Frames(); }
    // Panels shown as screens not built yet, whatever screens the numbers hold.
    void UnavailablePanels(std::initializer_list<int> numbers)
    {
        for (int number : numbers)
            Frames().SetCreator(number, [number] { return new TUnavailableFrame(number); });
    }

    QPushButton *LeftButton(int section, const QString &caption)
    {
        form->TopMenuClick(section);
        for (QPushButton *button : form->Menus().Menu(section)->Buttons)
            if (button->text() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    void ClickLeft(int section, const QString &caption)
    {
        if (QPushButton *button = LeftButton(section, caption))
            button->click();
    }

    // Numbers the test gives its own frames.
    void AddEditor(int number, const QString &name, bool directSave = true)
    {
        Frames().SetCreator(number, [this, name, directSave] {
            auto *editor = new TFakeEditor(log, name);
            editor->SetDirectSave(directSave);
            return editor;
        });
    }
    TFakeEditor *ChildEditor(int number) { return dynamic_cast<TFakeEditor *>(Frames().ChildFrame(number, false)); }

    TTestFolder folder;
    // The settings file the window starts with.
    QByteArray startSettings;
    TMenuContext context = FullContext(2024);
    std::unique_ptr<TMainForm> form;
    QStringList questions;
    QList<int> answers;
    QStringList log;

private:
    TMessageDialogRunner m_savedRunner;
};
