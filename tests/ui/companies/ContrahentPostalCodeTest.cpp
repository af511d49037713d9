/*
 * Drives the contractor and department editors through the screens to check what a typed postal
 * code does to the town and the area. SetUp starts the program as a plain user, OpenEditor goes
 * from the menu over the list to one contractor, and TypeCode puts digits into the masked field.
 * The tests then save with the button and read the stored row back by SQL, so the town names and
 * commune numbers expected here depend on the supplied database.
 */
#include "ScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanGridUnit.h"
#include "CompanyScreenHelpers.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentDepartmentUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "GridUtils.h"
#include "TestText.h"

#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The postal-code register of the supplied database: 61-001 is Poznań alone,
// 62-020 serves nine towns of the commune Swarzędz.
class ContrahentPostalCode : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AddUser(6101, S("ewa"), S("Ewa!2024"), false);
        StartAs(S("ewa"), S("Ewa!2024"));
    }

    // Returns null when another frame than the expected one is on top, so a test must check the
    // result before using it. GoogleTest's ASSERT macros need a void function, hence the EXPECT
    // here.
    TContrahentFrame *OpenEditor(int id)
    {
        OpenFromMenu(S("Firma"), S("Kontrahenci"));
        auto *list = TopFrameAs<TContrahentListFrame>();
        if (!list)
            return nullptr;
        const int row = GridRowOfId(*list->BeanGrid, id);
        EXPECT_GT(row, 0);
        list->BeanGridClickCell(row, 1);
        list->EditBeanBtn->click();
        return TopFrameAs<TContrahentFrame>();
    }
    static void TypeCode(QLineEdit *edit, const QString &digits)
    {
        // The old code is removed and the cursor put at the start, so that the digits fill the
        // field from its first place. They are typed without the dash: 61001 ends up stored as
        // 61-001.
        edit->selectAll();
        edit->del();
        edit->setCursorPosition(0);
        TypeInto(edit, digits);
    }
};

TEST_F(ContrahentPostalCode, ACodeOfOneTownSetsTownAndAreaAndAForeignCodeIsKeptAsTyped)
{
    TContrahentFrame *editor = OpenEditor(300011); // EKO-SORT, Suchy Las
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->HasChanges());
    TypeCode(editor->Area->PostalCodeEdit, S("61001"));
    EXPECT_EQ(editor->Area->CityEdit->text(), S("Poznań"));
    ASSERT_NE(editor->Area->Commune, nullptr);
    EXPECT_EQ(editor->Area->Commune->Id, 2860);
    editor->SaveBeanBtn->click();
    // In SQL, joining with || gives NULL as soon as one part is NULL, so this one comparison
    // covers all four columns.
    EXPECT_EQ(Text(S(R"(SELECT "postal_code" || '|' || "city" || '|' || "poviat_id" || '|' || "commune_id" )"
                     R"(FROM "contrahent" WHERE "id"=300011)")),
              S("61-001|Poznań|455|2860"));

    editor->CloseBeanBtn->click();
    editor = OpenEditor(300014); // REMONDIS, Lünen
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->HasChanges()) << "a foreign code is no Polish one to be changed";
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "postal_code" FROM "contrahent" WHERE "id"=300014)")), S("44536"));
}

TEST_F(ContrahentPostalCode, TheDepartmentEditorOffersTheTownsOfTheCode)
{
    TContrahentFrame *editor = OpenEditor(300010);
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    editor->Departments->AddBeanBtn->click();
    auto *department = TopFrameAs<TContrahentDepartmentFrame>();
    ASSERT_NE(department, nullptr);
    department->FShortName->setText(S("Punkt Jasin"));
    TypeCode(department->Area->PostalCodeEdit, S("62020"));
    EXPECT_EQ(department->Area->CityEdit->text(), QString()) << "nine towns: none is taken";
    department->Area->CityEdit->setText(S("Jasin"));
    // Setting the text does not make the completer report a choice, so its signal is sent by hand,
    // as a pick from the list would send it.
    Q_EMIT department->Area->CityEdit->completer()->activated(S("Jasin"));
    department->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "postal_code" || '|' || "city" || '|' || "commune_id" FROM "contrah_dep" )"
                     R"(WHERE "contrahent_id"=300010 AND "name"='Punkt Jasin')")),
              S("62-020|Jasin|2791"));
}

} // namespace
