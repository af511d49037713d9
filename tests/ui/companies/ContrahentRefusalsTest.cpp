/*
 * Checks that the contractor editor refuses to delete a person or an installation that a document
 * refers to, and deletes the others after a question. SetUp stores one used and one unused row of
 * each kind before the program starts. The test deletes them through the editor's grids with
 * Delete, compares the messages shown and, after saving, reads the "deleted" marks from the
 * database.
 */
#include "ScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "TestText.h"

#include <QPushButton>

namespace {

// The contractor MPO Poznań with a person a DPU names, an installation a
// communal report names, and one of each that nothing names.
class ContrahentRefusals : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The links decide the outcome: the "dpu" row 250103 names person 250101, and the report
        // element 250114 names installation 250111. Nothing inserted here names 250102 or 250112.
        Execute({S(R"(INSERT INTO "person" ("id", "contrahent_id", "name", "surname", "deleted") )"
                   R"(VALUES (250101, 300010, 'Adam', 'Zieliński', 0))"),
                 S(R"(INSERT INTO "person" ("id", "contrahent_id", "name", "surname", "deleted") )"
                   R"(VALUES (250102, 300010, 'Ola', 'Mazur', 0))"),
                 S(R"(INSERT INTO "dpu" ("id", "department_id", "person_id", "deleted") VALUES (250103, 199999, )"
                   R"(250101, 0))"),
                 S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
                   R"(VALUES (250111, 300010, 'Kompostownia Suchy Las', 0))"),
                 S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
                   R"(VALUES (250112, 300010, 'Sortownia Gajowa', 0))"),
                 S(R"(INSERT INTO "communal_report" ("id", "department_id", "deleted") VALUES (250113, 199999, 0))"),
                 S(R"(INSERT INTO "communal_report_element" ("id", "communal_report_id", "contrahent_plant_id", )"
                   R"("deleted") VALUES (250114, 250113, 250111, 0))")});
        AddUser(6101, S("ewa"), S("Ewa!2024"), false);
        StartAs(S("ewa"), S("Ewa!2024"));
    }

    TContrahentFrame *OpenMpo()
    {
        OpenFromMenu(S("Firma"), S("Kontrahenci"));
        auto *list = TopFrameAs<TContrahentListFrame>();
        if (!list)
            return nullptr;
        const int row = GridRowOfId(*list->BeanGrid, 300010);
        EXPECT_GT(row, 0);
        list->BeanGridClickCell(row, 1);
        list->EditBeanBtn->click();
        return TopFrameAs<TContrahentFrame>();
    }

    // Presses the grid's own delete button after selecting the element with this id. The id has to
    // be among the shown elements, because the button is pressed whether or not one was found.
    static void Delete(TElementGrid &grid, int id)
    {
        for (const TBeanPtr &element : grid.ShownElements())
            if (element->Id == id)
                grid.SelectElement(element);
        grid.DeleteBtn->click();
    }
};

TEST_F(ContrahentRefusals, APersonOrInstallationDocumentsNameStaysAndTheOthersGo)
{
    TContrahentFrame *editor = OpenMpo();
    ASSERT_NE(editor, nullptr);
    Delete(*editor->PersonGrid, 250101);
    Delete(*editor->PlantGrid, 250111);
    // The whole list is compared, so each refusal has to come alone, without a question before it.
    EXPECT_EQ(messages, (QStringList{S("4: Nie można usunąć osoby, która występuje w DPU lub załączniku nr 7."),
                                     S("4: Nie można usunąć instalacji kontrahenta użytej w sprawozdaniu")}));

    messages.clear();
    // One answer for each of the two questions that follow.
    answers = {mrYes, mrYes};
    Delete(*editor->PersonGrid, 250102);
    Delete(*editor->PlantGrid, 250112);
    EXPECT_EQ(messages, (QStringList{S("3: Czy na pewno usunąć osobę: <sel>Ola Mazur</sel>?"),
                                     S("3: Czy na pewno usunąć instalację: <sel>Sortownia Gajowa</sel>?")}));
    editor->SaveBeanBtn->click();
    // The inner query sorts by id to give LIST a fixed order. A deleted row stays in the table
    // with -1, and a kept one has 0, hence "250101:0,250102:-1".
    EXPECT_EQ(Text(S(R"(SELECT LIST("id" || ':' || "deleted", ',') FROM (SELECT * FROM "person" WHERE )"
                     R"("id" IN (250101, 250102) ORDER BY "id"))")),
              S("250101:0,250102:-1"));
    EXPECT_EQ(Text(S(R"(SELECT LIST("id" || ':' || "deleted", ',') FROM (SELECT * FROM "contrahent_plant" WHERE )"
                     R"("id" IN (250111, 250112) ORDER BY "id"))")),
              S("250111:0,250112:-1"));
}

} // namespace
