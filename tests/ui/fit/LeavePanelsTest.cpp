// Whatever replaces or closes the main panel from outside it (the settings'
// "OK", a left-menu entry, the period and company selectors and their
// choosers, closing the window) asks the leave question of a modified
// editor first, in every area.
#include "../registers/KeoScreenFixture.h"

#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "SettingsClicks.h"
#include "SettingsMenuUnit.h"
#include "TopMenuUnit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

class LeavePanels : public KeoScreenTest
{
protected:
    void SettingsOk() { ::SettingsOk(*form); }
    // The entry of the selector picked in its drop-down list.
    static void PickIn(TContextComboBox *selector, const QString &text)
    {
        const int index = selector->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        selector->Pick(index);
        QApplication::processEvents();
    }
    // A left-menu entry of the section shown.
    void ClickLeftMenu(const QString &section, const QString &entry)
    {
        for (int s : TopMenuOrder()) {
            if (form->TopMenu()->SectionButton(s)->text() != section)
                continue;
            for (QPushButton *button : form->Menus().Menu(s)->Buttons)
                if (button->text() == entry) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }
    int LeaveQuestions() const { return int(messages.filter(kLeaveEditorQuestion).size()); }
};

struct TEditorCase
{
    const char *area;
    // Opens the editor from its menu and types into one of its boxes; answers
    // the box.
    std::function<QLineEdit *()> open;
};

} // namespace

TEST_F(LeavePanels, AModifiedEditorOfEveryAreaIsAskedForBeforeAnythingReplacesOrClosesIt)
{
    const TEditorCase cases[] = {
        {"a new VAT invoice",
         [this]() -> QLineEdit * {
             auto *list = dynamic_cast<TInvoiceVatListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury VAT")));
             if (!list)
                 return nullptr;
             QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
             auto *editor = TopFrameAs<TInvoiceVatFrame>();
             return editor ? editor->FComment : nullptr;
         }},
        {"a new contractor",
         [this]() -> QLineEdit * {
             auto *list = dynamic_cast<TContrahentListFrame *>(OpenFromMenu(S("Firma"), S("Kontrahenci")));
             if (!list)
                 return nullptr;
             QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
             auto *editor = TopFrameAs<TContrahentFrame>();
             return editor ? editor->FShortName : nullptr;
         }},
        {"a new waste register card",
         [this]() -> QLineEdit * {
             TKeoFrame *card = NewCard(S("15 01 02"));
             return card ? card->FNumber : nullptr;
         }},
    };
    StartIn(2017);
    TContextSelectors &selectors = *form->Selectors();
    for (const TEditorCase &c : cases) {
        SCOPED_TRACE(c.area);
        QLineEdit *box = c.open();
        ASSERT_NE(box, nullptr);
        TBaseFrame *editor = form->Navigator().TopFrame();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("Zmiana 7"));
        ASSERT_TRUE(editor->IsModified());

        // "Anuluj" every time: the editor stays, with what was typed, and the
        // context with it.
        messages.clear();
        answers = {mrCancel, mrCancel, mrCancel, mrCancel, mrCancel, mrCancel, mrCancel};
        SettingsOk();
        EXPECT_EQ(LeaveQuestions(), 1) << "settings OK";
        PickIn(selectors.PeriodComboBox, S("2018"));
        EXPECT_EQ(LeaveQuestions(), 2) << "period";
        EXPECT_EQ(selectors.PeriodComboBox->currentText(), S("2017"));
        EXPECT_EQ(PeriodYear(*WorkingContext().CurrentPeriod), 2017);
        if (selectors.CompanyComboBox->count() > 1) {
            PickIn(selectors.CompanyComboBox,
                   selectors.CompanyComboBox->itemText(selectors.CompanyComboBox->currentIndex() == 0 ? 1 : 0));
            EXPECT_EQ(LeaveQuestions(), 3) << "company";
            EXPECT_EQ(WorkingContext().CurrentCompany->Id, Company);
        }
        const int asked = LeaveQuestions();
        QTest::mouseClick(selectors.DepartmentChoise, Qt::LeftButton);
        EXPECT_EQ(LeaveQuestions(), asked + 1) << "department chooser";
        ClickLeftMenu(S("Firma"), S("Oddziały"));
        EXPECT_EQ(LeaveQuestions(), asked + 2) << "left menu";
        EXPECT_FALSE(form->close());
        EXPECT_EQ(LeaveQuestions(), asked + 3) << "closing the window";
        EXPECT_EQ(form->Navigator().TopFrame(), editor);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(box->text(), S("Zmiana 7"));

        // "Nie" drops the changes: the settings leave the editor for the start panel.
        answers = {mrNo};
        SettingsOk();
        EXPECT_EQ(LeaveQuestions(), asked + 4);
        EXPECT_EQ(form->Navigator().CurrentMainPanel(), 0);
        EXPECT_EQ(form->Navigator().FrameStack().size(), 1);
        EXPECT_TRUE(answers.isEmpty());
    }
    // Nothing modified: the window closes without a question.
    messages.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(LeaveQuestions(), 0);
}
