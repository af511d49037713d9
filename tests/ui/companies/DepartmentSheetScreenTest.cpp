/*
 * Drives the department list's export and import buttons through a real spreadsheet file and
 * compares the department rows before and after. The fixture swaps two shared hooks, the file
 * chooser and the opener of an exported file, so both buttons work on one path in a temporary
 * folder. The tests then read the recorded openings, the collected messages and the database.
 */
#include "ScreenFixture.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "CompanyScreenHelpers.h"
#include "DepartmentListUnit.h"
#include "DepartmentSheetUnit.h"
#include "DialogCodes.h"
#include "TestText.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The department list's spreadsheet buttons with the file dialogs answered
// by the test and the opening of an exported file recorded.
class DepartmentSheetScreens : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        chooser = DepartmentSheetFileChooser();
        opener = OpenExportedDepartmentSheet();
        // The flag passed to the chooser is ignored: export and import get the same path, so the
        // import reads what the export wrote.
        DepartmentSheetFileChooser() = [this](bool) { return file; };
        OpenExportedDepartmentSheet() = [this](const QString &name) { opened << name; };
        file = folder.filePath(S("oddzialy.xlsx"));
    }
    void TearDown() override
    {
        // The replacement hooks capture this fixture, which is destroyed after its test, so the
        // saved ones must be back in place by then.
        DepartmentSheetFileChooser() = chooser;
        OpenExportedDepartmentSheet() = opener;
        ScreenTest::TearDown();
    }

    TDepartmentListFrame *OpenList(const QString &login, const QString &password)
    {
        StartAs(login, password);
        return dynamic_cast<TDepartmentListFrame *>(OpenFromMenu(S("Firma"), S("Oddziały")));
    }
    // Every column the sheet carries, of all the sample company's departments.
    QString Departments()
    {
        // In SQL one NULL makes a whole concatenation NULL, and LIST would then skip that
        // department; COALESCE keeps it in the result. The ordered inner query gives both readings
        // the same sequence.
        return Text(S(R"(SELECT LIST("id" || ':' || "name" || '|' || COALESCE("longname", '') || '|' || )"
                      R"(COALESCE("postal_code", '') || '|' || COALESCE("city", '') || '|' || COALESCE("street", '') )"
                      R"(|| '|' || COALESCE("house_nr", '') || '|' || COALESCE("voivodship_id", 0) || '|' || )"
                      R"(COALESCE("poviat_id", 0) || '|' || COALESCE("commune_id", 0) || '|' || )"
                      R"(COALESCE("phone", '') || '|' || COALESCE("rzgw_id", 0) || '|' || )"
                      R"(COALESCE("cert_decision_1", 0), ';') FROM (SELECT * FROM "department" WHERE )"
                      R"("company_id"=199998 AND "deleted"=0 ORDER BY "id"))"));
    }

    QTemporaryDir folder;
    QString file;
    QStringList opened;
    std::function<QString(bool)> chooser;
    std::function<void(const QString &)> opener;
};

TEST_F(DepartmentSheetScreens, AnExportedSheetIsImportedBackUnchanged)
{
    AddUser(6001, S("admin"), S("Adm1n!"), true);
    TDepartmentListFrame *list = OpenList(S("admin"), S("Adm1n!"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ExportBtn->isVisible());
    const QString before = Departments();
    ASSERT_FALSE(before.isEmpty());

    // The temporary folder is still empty, so this first export has no file to ask about and goes
    // straight to the opener.
    list->ExportBtn->click();
    EXPECT_EQ(opened, QStringList{file});
    list->ImportBtn->click();
    EXPECT_EQ(messages, QStringList{S("4: Zapisano dane 6 oddziałów z pliku <sel>oddzialy.xlsx</sel>.")});
    EXPECT_EQ(Departments(), before);

    // Exporting over the file asks first; "Nie" leaves it.
    messages.clear();
    answers = {mrNo};
    list->ExportBtn->click();
    EXPECT_EQ(messages, QStringList{S("3: Plik <sel>") + file + S("</sel> już istnieje, nadpisać?")});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DepartmentSheetScreens, ASheetWithABadRowImportsNothing)
{
    AddUser(6001, S("admin"), S("Adm1n!"), true);
    TDepartmentListFrame *list = OpenList(S("admin"), S("Adm1n!"));
    ASSERT_NE(list, nullptr);
    TDepartmentList departments;
    // The third character picks the name: "62-030" has a dash and becomes the valid first
    // department, "62 035" has a blank and becomes the faulty second one, reported as row 3 of the
    // sheet.
    for (const char *postalCode : {"62-030", "62 035"}) {
        auto department = std::make_shared<TDepartment>();
        department->name = S(postalCode[2] == '-' ? "Magazyn Luboń" : "Baza Kórnik");
        department->postal_code = S(postalCode);
        departments.push_back(department);
    }
    SaveDepartmentsSheet(file, departments);
    // The first department is valid on its own, so an unchanged list proves that the import is all
    // or nothing.
    const QString before = Departments();

    list->ImportBtn->click();
    EXPECT_EQ(messages, QStringList{S("4: Błąd: kod pocztowy kontrahenta powinien być w formacie xx-xxx. Wiersz: 3")});
    EXPECT_EQ(Departments(), before);
}

TEST_F(DepartmentSheetScreens, WithoutTheCompanyRightTheImportIsDisabledAndRefused)
{
    AddUser(6002, S("referent"), S("Ref3rent!"), false, S(R"("company_permission"=0)"));
    TDepartmentListFrame *list = OpenList(S("referent"), S("Ref3rent!"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->ImportBtn->isEnabled());
    EXPECT_TRUE(list->ExportBtn->isEnabled()) << "reading the list needs no right";
    // A disabled button ignores click(), so the handler is called directly to reach its own check
    // of the right.
    RunButtonHandler([list] { list->ImportDepartmentClick(); });
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby dodawać oddziały.")});
}

} // namespace
