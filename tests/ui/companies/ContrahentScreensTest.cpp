/*
 * Runs the contractor screens as a user would: list, editor, chooser, departments, permits, types
 * and the imports from workbooks. A test logs in with LogIn, opens the list, goes on to an editor
 * by a row's id, and presses buttons; questions are answered from "answers", set before the click,
 * and what the program says is gathered in "messages". Results are checked twice over where it
 * matters, on the screen and in the database through Stored. Frames are looked up again after
 * navigation, since the one on top changes with it.
 */
#include "ScreenFixture.h"

#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "ContrahentDecisionUnit.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentDepartmentUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentSheetUnit.h"
#include "ContrahentTypeListUnit.h"
#include "ContrahentUnit.h"
#include "DataUtils.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kMpo = 300010;      // used on no document in the sample rows
constexpr int kKowalski = 300013; // a natural person

class ContrahentScreens : public ScreenTest
{
protected:
    // Database rows that a test needs before the start must be inserted before this call. With
    // false, the user's "company_permission" is set to 0.
    void LogIn(bool companyPermission = true)
    {
        AddUser(6101, QStringLiteral("ewa"), QStringLiteral("Ewa!2024"), false,
                companyPermission ? QString() : QStringLiteral(R"("company_permission"=0)"));
        StartAs(QStringLiteral("ewa"), QStringLiteral("Ewa!2024"));
    }

    // Checks while the program runs go through its own connection (a
    // connection of the test's would take the program's place).
    static QString Stored(const QString &sql)
    {
        // The given SELECT becomes a subquery over RDB$DATABASE, Firebird's table of exactly one
        // row, and its value is read under the name "n". The query must therefore give one column
        // and at most one row.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT (") + sql + QStringLiteral(") AS \"n\" FROM RDB$DATABASE"));
        q->Open();
        return q->FieldByName("n").AsString();
    }
    // A text that is not a number, an empty one included, comes out as 0.
    static qint64 StoredNumber(const QString &sql) { return Stored(sql).toLongLong(); }

    TContrahentListFrame *OpenList()
    {
        OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Kontrahenci"));
        return TopFrameAs<TContrahentListFrame>();
    }

    // A missing row ends this function but not the calling test, which runs on with the failure
    // recorded.
    static void Select(TBeanListFrame &list, int id)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        ASSERT_GT(row, 0) << "no row of " << id;
        list.BeanGridClickCell(row, 1);
    }

    // Messages are kept as a code, a colon and the text, such as "4: Nie można...". Matching ": "
    // plus the text at the end leaves the code open but still asks for the whole text.
    bool Told(const QString &text) const
    {
        for (const QString &message : messages)
            if (message.endsWith(QStringLiteral(": ") + text))
                return true;
        return false;
    }

    // Gives null if the editor did not come up on top, for instance when Select found no row.
    TContrahentFrame *OpenEditor(TContrahentListFrame &list, int id)
    {
        Select(list, id);
        list.EditBeanBtn->click();
        return TopFrameAs<TContrahentFrame>();
    }
};

TEST_F(ContrahentScreens, AContractorIsAddedFromTheListAndFoundAgain)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->BeanGrid->Model->ShownCount(), 6);
    list->AddBeanBtn->click();
    TContrahentFrame *editor = TopFrameAs<TContrahentFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCode->text(), QStringLiteral("00007")) << "the next free code is proposed";
    editor->FName->setPlainText(QStringLiteral("Zakład Utylizacji Odpadów ZUO Sp. z o.o."));
    editor->FShortName->setText(QStringLiteral("ZUO Konin"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrahent" WHERE "short_name"='ZUO Konin' AND )"
                                          R"("code"='00007' AND "company_id"=199998 AND "kind"=0 AND "deleted"=0)")),
              1);
    editor->CloseBeanBtn->click();

    // The list is opened again, and the new contractor's id, which the program assigned, is looked
    // up by the short name just stored.
    list = OpenList();
    const int id = int(StoredNumber(QStringLiteral(R"(SELECT "id" FROM "contrahent" WHERE "short_name"='ZUO Konin')")));
    EXPECT_GT(GridRowOfId(*list->BeanGrid, id), 0);
}

TEST_F(ContrahentScreens, BadInputIsToldInTheRuleOrderAndWritesNothing)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    list->AddBeanBtn->click();
    TContrahentFrame *editor = TopFrameAs<TContrahentFrame>();
    ASSERT_NE(editor, nullptr);
    // The number of all rows, deleted ones too, which every refused save below has to leave as it
    // is.
    const qint64 before = StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrahent")"));
    // Each case satisfies the rule that the one before it breaks, which shows the order of the
    // checks: the name, then the short name, where blanks alone count as missing, then its being
    // taken, and last the code, here "00002", which is in use.
    const struct
    {
        QString name, shortName, code, told;
    } cases[] = {
        {{}, {}, {}, QStringLiteral("Należy wprowadzić nazwę kontrahenta")},
        {QStringLiteral("Nowa firma"),
         QStringLiteral("  "),
         {},
         QStringLiteral("Należy wprowadzić skróconą nazwę kontrahenta")},
        // Only the letters a to z are compared without their case.
        {QStringLiteral("Nowa firma"),
         QStringLiteral("mpo Poznań"),
         {},
         QStringLiteral("Istnieje już kontrahent dla tej firmy o podanej nazwie skróconej")},
        {QStringLiteral("Nowa firma"), QStringLiteral("Nowa"), QStringLiteral("00002"),
         QStringLiteral("Kontrahent z podanym kodem już istnieje")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        // Without this, Told could find the text of an earlier case.
        messages.clear();
        editor->FName->setPlainText(c.name);
        editor->FShortName->setText(c.shortName);
        editor->FCode->setText(c.code);
        editor->SaveBeanBtn->click();
        EXPECT_TRUE(Told(c.told)) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrahent")")), before);
    }
    // "mpo poznań" differs from "MPO Poznań" in "ń" only by its case, which counts.
    messages.clear();
    editor->FShortName->setText(QStringLiteral("MPO POZNAŃ"));
    // The name is still "Nowa firma" from the last case, but its code "00002" would be refused
    // again and has to go.
    editor->FCode->clear();
    editor->SaveBeanBtn->click();
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrahent" WHERE "short_name"='MPO POZNAŃ')")), 1);
}

TEST_F(ContrahentScreens, SavingKeepsOnlyTheDataOfTheKind)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    TContrahentFrame *editor = OpenEditor(*list, kKowalski);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNationality->text(), QStringLiteral("polskie"));
    editor->FKind->button(0)->click(); // a domestic firm
    editor->SaveBeanBtn->click();
    // COALESCE turns an emptied column into an empty text, since a NULL would make the whole
    // joined value NULL. "||0" thus means no "pesel", no "doc_number" and kind 0.
    EXPECT_EQ(Stored(QStringLiteral(R"(SELECT COALESCE("pesel", '') || '|' || COALESCE("doc_number", '') || '|' || )"
                                    R"("kind" FROM "contrahent" WHERE "id"=300013)")),
              QStringLiteral("||0"));
    editor->CloseBeanBtn->click();

    editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    // The button's id in the group is the stored kind: button 0 gave kind 0 above, and button 2
    // gives kind 2 here. Saved as that kind, the contractor loses its voivodship.
    editor->FKind->button(2)->click(); // a foreign firm
    editor->SaveBeanBtn->click();
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrahent" WHERE "id"=300010 AND "kind"=2 AND )"
                                          R"("voivodship_id" IS NULL)")),
              1);
}

TEST_F(ContrahentScreens, AContractorInUseStaysAndAnUnusedOneGoes)
{
    // The card is already marked deleted, and its link to contractor 300012 must still block the
    // delete.
    Execute({QStringLiteral(R"(INSERT INTO "kpo" ("id", "department_id", "deleted") VALUES (310001, 199999, -1))"),
             QStringLiteral(R"(INSERT INTO "contrah_to_kpo" ("kpo_id", "contrahent_id") VALUES (310001, 300012))")});
    LogIn();
    TContrahentListFrame *list = OpenList();
    Select(*list, 300012); // a carrier of a deleted card only
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    EXPECT_TRUE(Told(
        QStringLiteral("Nie można usunąć kontrahenta, który został wybrany w KPO lub fakturze lub innym dokumencie")));
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT "deleted" FROM "contrahent" WHERE "id"=300012)")), 0);

    // The receiver of a transfer card held from BDO stays while the card is live.
    Select(*list, 300015);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT "deleted" FROM "contrahent" WHERE "id"=300015)")), 0);
    // This is the one thing changed between the two attempts on contractor 300015, so it alone
    // accounts for the different outcome.
    Execute({QStringLiteral(R"(UPDATE "bdo_kpo" SET "deleted"=-1 WHERE "contrahent_id"=300015)")});
    Select(*list, 300015);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    // Deleting marks the row with -1 and keeps it in the table; the grid no longer shows it, for
    // which GridRowOfId gives 0.
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT "deleted" FROM "contrahent" WHERE "id"=300015)")), -1);
    EXPECT_EQ(GridRowOfId(*list->BeanGrid, 300015), 0);
}

TEST_F(ContrahentScreens, WithoutTheRightTheActionsAreDisabledAndRefused)
{
    LogIn(false);
    TContrahentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // Qt ignores click() on a disabled button. That is why the handlers are called directly
    // further down, to reach the check inside each of them.
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    EXPECT_FALSE(list->DeleteBeanBtn->isEnabled());
    EXPECT_FALSE(list->ImportBtn->isEnabled());
    // Called anyway, each refuses.
    list->AddBeanBtnClick();
    // A refused add must not leave an editor on top.
    EXPECT_EQ(TopFrameAs<TContrahentFrame>(), nullptr);
    Select(*list, 300015);
    // A yes is kept ready, so a delete that got past the permission check would go through and
    // show as -1 in the row.
    answers = {mrYes};
    list->DeleteBeanBtnClick();
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT "deleted" FROM "contrahent" WHERE "id"=300015)")), 0);
    list->ImportBtnClick();
    EXPECT_TRUE(Told(QStringLiteral("Nie masz uprawnień aby dodawać kontrahentów.")));

    TContrahentFrame *editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->SaveBeanBtn->isEnabled());
    // Gives the save something to write, so that the unchanged "MPO Poznań" below proves the
    // refusal.
    editor->FShortName->setText(QStringLiteral("MPO"));
    RunButtonHandler([&] { editor->SaveBeanBtnClick(); });
    EXPECT_TRUE(Told(QStringLiteral("Nie masz uprawnień aby zapisywać kontrahentów.")));
    EXPECT_EQ(Stored(QStringLiteral(R"(SELECT "short_name" FROM "contrahent" WHERE "id"=300010)")),
              QStringLiteral("MPO Poznań"));
}

TEST_F(ContrahentScreens, TheChooserHandsTheChosenContractorToItsCaller)
{
    LogIn();
    OpenList();
    // The callback writes to this variable by reference, so it has to live as long as the chooser
    // can still call back.
    TContrahentPtr taken;
    OpenContrahentChooser([&](TContrahentPtr contrahent) { taken = contrahent; });
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    // The chooser is the same frame class as the ordinary list and differs in the buttons it
    // shows: choosing is offered, deleting is not.
    EXPECT_TRUE(chooser->ChoseContrahentBtn->isVisible());
    EXPECT_FALSE(chooser->DeleteBeanBtn->isVisible());
    // Nothing is selected yet, so the button has to answer with a message instead of handing over
    // a contractor.
    chooser->ChoseContrahentBtn->click();
    EXPECT_TRUE(Told(QStringLiteral("Należy zaznaczyć kontrahenta na liście")));
    Select(*chooser, 300011);
    // A double click on the row chooses it too, without the button.
    chooser->BeanGridDblClickCell(GridRowOfId(*chooser->BeanGrid, 300011), 1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Id, 300011);
}

TEST_F(ContrahentScreens, ADepartmentIsAddedInTheEditorAndStoredAtOnce)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    TContrahentFrame *editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->HasChanges()) << "a contractor just shown holds nothing to save";
    editor->Pager->setCurrentIndex(1);
    ASSERT_EQ(editor->Pager->currentIndex(), 1);
    EXPECT_EQ(editor->Departments->ListBeanCount(), 2);
    editor->Departments->AddBeanBtn->click();
    auto *department = TopFrameAs<TContrahentDepartmentFrame>();
    ASSERT_NE(department, nullptr);
    // The empty form is refused and stays open, so the same frame can be filled in and saved next.
    department->SaveBeanBtn->click();
    EXPECT_TRUE(Told(QStringLiteral("Należy wprowadzić skróconą nazwę")));
    department->FShortName->setText(QStringLiteral("Punkt Rataje"));
    department->SaveBeanBtn->click();
    // The contractor itself has not been saved in this test; the department's own save is enough
    // to store the row.
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "contrah_dep" WHERE "contrahent_id"=300010 AND )"
                                          R"("name"='Punkt Rataje' AND "deleted"=0)")),
              1);
    department->CloseBeanBtn->click();
    // Back in the contractor's editor, the list has grown from 2 to 3 without being opened again.
    EXPECT_EQ(editor->Departments->ListBeanCount(), 3);
}

TEST_F(ContrahentScreens, APermitIsStoredWithTheContractorAndRemovedWithIt)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    TContrahentFrame *editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    // Counts the stored permit at each stage: 0 while it is held by the open editor, 1 once the
    // contractor is saved, and 0 after it is removed and saved again.
    const QString live = QStringLiteral(
        R"(SELECT COUNT(*) FROM "decision" WHERE "contrahent_id"=300010 AND "sign"='WOŚ.6233.12.2024' AND "deleted"=0)");

    editor->DecisionGrid->AddBtn->click();
    auto *permit = TopFrameAs<TContrahentDecisionFrame>();
    ASSERT_NE(permit, nullptr);
    permit->SignEdit->setText(QStringLiteral("WOŚ.6233.12.2024"));
    permit->OrganizationEdit->setText(QStringLiteral("Starosta Poznański"));
    permit->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TContrahentFrame>(), editor) << "\"Zatwierdź\" goes back to the contractor";
    EXPECT_EQ(StoredNumber(live), 0) << "nothing is written before the contractor is saved";
    editor->SaveBeanBtn->click();
    EXPECT_EQ(StoredNumber(live), 1);
    editor->CloseBeanBtn->click();

    // Opened again, the permit is on its page; removed and saved, it is gone.
    list = OpenList();
    editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    // Size is asserted, not just expected, because the next line takes the first element.
    ASSERT_EQ(editor->DecisionGrid->ShownElements().size(), 1u);
    editor->DecisionGrid->SelectElement(editor->DecisionGrid->ShownElements()[0]);
    // "Usuń" asks first; "Nie" keeps the permit.
    answers = {mrNo};
    editor->DecisionGrid->DeleteBtn->click();
    EXPECT_EQ(messages.last(), QStringLiteral("3: Czy usunąć decyzję <sel>WOŚ.6233.12.2024</sel>?"));
    ASSERT_EQ(editor->DecisionGrid->ShownElements().size(), 1u);
    answers = {mrYes};
    editor->DecisionGrid->DeleteBtn->click();
    editor->SaveBeanBtn->click();
    EXPECT_EQ(StoredNumber(live), 0);
    EXPECT_TRUE(editor->DecisionGrid->ShownElements().empty());
}

TEST_F(ContrahentScreens, TheSeventhTypeIsRefusedAndDeletedTypesLeaveTheContractors)
{
    LogIn();
    TContrahentListFrame *list = OpenList();
    TContrahentFrame *editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    editor->EditContrahentTypesBtn->click();
    auto *types = TopFrameAs<TContrahentTypeListFrame>();
    ASSERT_NE(types, nullptr);
    // Adding these three brings the dictionary to the limit of 6, so three must be there already.
    for (const char *name : {"Pośrednik", "Sprzedawca", "Zbierający"}) {
        types->AddBeanBtn->click();
        auto *type = TopFrameAs<TContrahentTypeFrame>();
        ASSERT_NE(type, nullptr);
        type->FName->setText(QString::fromUtf8(name));
        type->SaveBeanBtn->click();
        type->CloseBeanBtn->click();
    }
    EXPECT_EQ(StoredNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "dictionary_element" WHERE "dictionary_id"=300001)")),
              6);
    // The refusal comes before any form is opened, which is why the type list is still on top
    // afterwards.
    types->AddBeanBtn->click();
    EXPECT_TRUE(Told(QStringLiteral("Można zdefiniować maksymalnie 6 typów kontrahenta")));
    EXPECT_EQ(TopFrameAs<TContrahentTypeListFrame>(), types);

    Select(*types, 300002); // "Odbiorca", linked to MPO and EKO-SORT
    answers = {mrYes};
    types->DeleteBeanBtn->click();
    // The query covers the links of all contractors, not just those of the one being edited.
    EXPECT_EQ(StoredNumber(QStringLiteral(
                  R"(SELECT COUNT(*) FROM "contrah_to_dict_elem" WHERE "dictionary_element_id"=300002)")),
              0);
    types->BackBtn->click();
    EXPECT_EQ(TopFrameAs<TContrahentFrame>(), editor);
    // The editor was open all the while, so the type has to leave the contractor it holds in
    // memory as well as the database.
    EXPECT_TRUE(editor->ListBean->types.empty());
}

TEST_F(ContrahentScreens, ASheetIsImportedFromTheList)
{
    LogIn();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("nowi.xlsx"));
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->short_name = QStringLiteral("PSZOK Luboń");
    contrahent->longname = QStringLiteral("Punkt Selektywnej Zbiórki Odpadów Komunalnych w Luboniu");
    contrahent->code = QStringLiteral("00010");
    // The sheet to import is made by the program's own writer from a contractor held in memory.
    SaveContrahentsSheet(file, {contrahent});
    // ContrahentSheetFileChooser gives access to a shared function that picks the file. A copy is
    // kept and put back at the end, as the replacement names a file in a folder that goes away
    // with this test.
    const auto dialog = ContrahentSheetFileChooser();
    ContrahentSheetFileChooser() = [file](bool) { return file; };
    TContrahentListFrame *list = OpenList();
    list->ImportBtn->click();
    // The message names the file without its folder.
    EXPECT_TRUE(Told(QStringLiteral("Dodano 1 kontrahenta, zmieniono 0 kontrahentów z pliku <sel>nowi.xlsx</sel>.")))
        << messages.join(QLatin1Char('\n')).toStdString();
    const int id = int(StoredNumber(QStringLiteral(R"(SELECT "id" FROM "contrahent" WHERE "code"='00010')")));
    EXPECT_GT(GridRowOfId(*list->BeanGrid, id), 0);
    ContrahentSheetFileChooser() = dialog;
}

// The permit's "Import" adds the codes of a workbook's first column that the
// permit lacks; a sheet with a bad row adds none of its codes.
TEST_F(ContrahentScreens, PermitCodesAreImportedFromAWorkbook)
{
    LogIn();
    QTemporaryDir folder;
    // Column A from row 1; a text in column B holds a row whose A is blank.
    const auto sheet = [&](const QString &name, const QList<std::pair<QString, QString>> &rows) {
        TWorkbookModel model;
        model.sheets.resize(1);
        model.sheets[0].name = QStringLiteral("Kody");
        // Rows are counted from 0 in the list and from 1 in the sheet. An empty text writes no
        // cell, so the third pair, {"", "uwaga"}, gives a row 3 with column B alone.
        for (int r = 0; r < rows.size(); ++r)
            for (const auto &[column, text] : {std::pair{1, rows[r].first}, std::pair{2, rows[r].second}})
                if (!text.isEmpty()) {
                    TModelCell &cell = model.sheets[0].At(r + 1, column);
                    cell.kind = TSheetCellKind::Text;
                    cell.text = text;
                }
        const QString file = folder.filePath(name);
        SaveWorkbookAsXlsx(model, file);
        return file;
    };
    // The replaced chooser reads this variable at the moment of the click, so setting it before
    // each case is enough.
    QString chosen;
    const auto dialog = PermitCodesFileChooser();
    PermitCodesFileChooser() = [&] { return chosen; };
    TContrahentListFrame *list = OpenList();
    TContrahentFrame *editor = OpenEditor(*list, kMpo);
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->DecisionGrid->AddBtn, Qt::LeftButton);
    auto *permit = TopFrameAs<TContrahentDecisionFrame>();
    ASSERT_NE(permit, nullptr);
    QTest::keyClicks(permit->SignEdit, QStringLiteral("OS.6233.13.2024"));
    permit->Pager->setCurrentIndex(1);

    struct TCase
    {
        const char *name;
        QList<std::pair<QString, QString>> rows;
        QString told;
        // The number of codes the permit shows after the case, not the number the case added.
        int codes;
    };
    // The cases share one permit and build on each other, so their order matters. The bad sheets
    // come first and must leave it at 0, even where rows 1 and 2 are good and row 3 is not. Then
    // three rows with "15 01 01" twice give 2 codes, and the last sheet brings a known one, so the
    // count stays 2.
    const TCase cases[] = {
        {"blank row",
         {{"15 01 01", ""}, {"15 01 02", ""}, {"", "uwaga"}},
         QStringLiteral("Błąd: zła wartość w kolumnie kod odpadu. Wiersz: 3"),
         0},
        {"ex code", {{"ex 15 01 01", ""}}, QStringLiteral("Błąd: zła wartość w kolumnie kod odpadu. Wiersz: 1"), 0},
        {"group", {{"15 01", ""}}, QStringLiteral("Błąd: zła wartość w kolumnie kod odpadu. Wiersz: 1"), 0},
        {"codes", {{"15 01 01", ""}, {"15 01 02", ""}, {"15 01 01", ""}}, QStringLiteral("Dodano 2 kody odpadów"), 2},
        {"known codes",
         {{"15 01 02", ""}},
         QStringLiteral("We wskazanym pliku nie znaleziono nowych kodów odpadów"),
         2},
    };
    for (const TCase &c : cases) {
        chosen = sheet(QStringLiteral("kody.xlsx"), c.rows);
        messages.clear();
        QTest::mouseClick(permit->ExcelImportBtn, Qt::LeftButton);
        EXPECT_TRUE(Told(c.told)) << c.name << ": " << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(int(permit->CodeGrid->ShownElements().size()), c.codes) << c.name;
    }
    // The permit goes back to the contractor first; the codes are looked for in the database after
    // the contractor's own save.
    QTest::mouseClick(permit->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TContrahentFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral(R"(SELECT LIST(w."code", ',') FROM "decision_element" AS e JOIN "wastecode" AS w )"
                                    R"(ON w."id"=e."wastecode_id" JOIN "decision" AS d ON d."id"=e."decision_id" )"
                                    R"(WHERE d."sign"='OS.6233.13.2024' AND e."deleted"=0)")),
              QStringLiteral("15 01 01,15 01 02"));
    PermitCodesFileChooser() = dialog;
}

} // namespace
