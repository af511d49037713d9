// The company-area editors as an officer meets them: the keys that close
// them, the texts and controls of their pages and what stays in view.
#include "ScreenFixture.h"

#include "CompanyListUnit.h"
#include "CompanyScreenHelpers.h"
#include "CompanyUnit.h"
#include "DialogCodes.h"
#include "TestText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class EditorPagesTest : public ScreenTest
{
protected:
    void StartAsAdmin()
    {
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        StartAs(S("admin"), S("Adm1n!"));
    }
    // "Firma", "Firmy", the company's row and "Edytuj".
    TCompanyFrame *EditCompany(int id)
    {
        auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
        if (!list || !ClickRowOf(*list, id))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TCompanyFrame>();
    }
    // One key pressed where the focus is, as the keyboard sends it.
    static void PressKey(QWidget *focus, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
    }
};

} // namespace

// Escape leaves an editor as "Zamknij" does: at once when nothing changed,
// else after the question whether to save, whose "Anuluj" keeps it open.
TEST_F(EditorPagesTest, EscapeClosesAnEditorThroughTheQuestionOfItsCloseButton)
{
    StartAsAdmin();
    TCompanyFrame *editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    editor = EditCompany(199998);
    ASSERT_NE(editor, nullptr);
    const QString stored = editor->FShortName->text();
    editor->FShortName->setFocus();
    TypeInto(editor->FShortName, S("X"));
    answers = {mrCancel};
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(messages, QStringList{S("11: Wprowadzone dane nie zostały zapisane. Czy chcesz je zapisać?")});
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), editor);

    answers = {mrNo};
    PressKey(editor->FShortName, Qt::Key_Escape);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), nullptr);
    EXPECT_EQ(Text(S(R"(SELECT "shortname" FROM "company" WHERE "id"=199998)")), stored);
}
