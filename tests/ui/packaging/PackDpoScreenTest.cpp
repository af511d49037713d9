// "Potwierdzenia odzysku" of the packaging menu: a received document typed
// in with its lines, the section-2 tables following the lines, stored,
// reopened and deleted, as a user does.
#include "../fees/FeeScreenFixture.h"

#include "../UserInput.h"
#include "PackDpoUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the screen with mouse and key events and compares three things: what the widgets show,
// which messages and toasts appear, and what text is committed to the database. The first test is
// one long chain in which the document, its lines and the row positions left by earlier steps are
// used by later ones, so steps cannot be reordered or dropped on their own. Lines go from the line
// editor into the open document and from there to the database when the document is saved, and the
// checks on either side of a save rely on that gap. The second test looks at the line editor in an
// earlier year.
class PackDpoScreen : public FeeScreenTest
{
protected:
    // The cast gives null when the menu opened some other frame. EXPECT_NE records that without
    // stopping, so callers still have to ASSERT on the result before using it.
    TPackDpoListFrame *OpenList()
    {
        auto *list = dynamic_cast<TPackDpoListFrame *>(OpenFromMenu(S("Opakowania"), S("Potwierdzenia odzysku")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    static void ChooseWithKeys(QComboBox *combo, int steps)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        // Escape goes to the popup if the click opened one, otherwise to the combo, so that the
        // Down keys below step the closed combo. The steps count from the current entry: 5 steps
        // from index -1 end at index 4.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : combo, Qt::Key_Escape);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        // Without the selection the typed digits would be inserted into the old value instead of
        // replacing it.
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    static QString TableCell(QTableWidget *table, int row, int column)
    {
        // A cell that was never filled has no item. It reads as an empty string here, so a check
        // against QString() passes for a missing item and for an empty one, and also for a row
        // outside the table.
        QTableWidgetItem *item = table->item(row, column);
        return item ? item->text() : QString();
    }
    // A line typed into the line editor opened by "Dodaj" and confirmed.
    TPackDpoElementFrame *AddLine(TPackDpoEditFrame &editor, int packaging, int recycling, const QString &received,
                                  const QString &recycled)
    {
        QTest::mouseClick(editor.Lines->AddBtn, Qt::LeftButton);
        auto *line = TopFrameAs<TPackDpoElementFrame>();
        if (!line) {
            // ASSERT macros need a void function, so the failure is recorded by hand and null
            // returned before the pointer is used.
            ADD_FAILURE() << "no line editor";
            return nullptr;
        }
        // A new line starts with neither type chosen. The step counts below depend on this -1.
        EXPECT_EQ(line->FPackagingType->currentIndex(), -1);
        EXPECT_EQ(line->FRecyclingType->currentIndex(), -1);
        TypeMass(line->FReceivedMass, received);
        TypeMass(line->FRecycledMass, recycled);
        // From -1 it takes one step more than the index wanted: packaging 2 and recycling 3 mean 3
        // and 4 presses, and are stored as 2/3.
        ChooseWithKeys(line->FPackagingType, packaging + 1);
        ChooseWithKeys(line->FRecyclingType, recycling + 1);
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        return line;
    }
    QString StoredLines(int document)
    {
        // One entry a line as packaging/recycling/received/recycled, joined with spaces, for
        // example "4/0/100/90 2/3/50/40". The inner query sorts by id so that the joined text has
        // a fixed order, and the casts keep decimals out of it.
        return CommittedText(
            S(R"(SELECT LIST("packaging_type" || '/' || "recycling_type" || '/' || CAST("received_mass" AS INTEGER) )"
              R"(|| '/' || CAST("recycled_mass" AS INTEGER), ' ') FROM (SELECT * FROM "pack_dpo_element" WHERE )"
              R"("pack_dpo_id"=%1 ORDER BY "id"))")
                .arg(document));
    }
};

} // namespace

TEST_F(PackDpoScreen, DocumentWithLinesTotalledStoredReopenedAndDeleted)
{
    StartIn(2022);
    TPackDpoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć dokument na liście"));

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TPackDpoEditFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Dokument DPO/DPR"));
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy dokument"));
    EXPECT_EQ(editor->FDate->maximumDate(), QDate(2022, 12, 31));
    Type(editor->FNumber, S("DPO/17/2022"));
    // The number alone is not enough. The refusal leaves the editor open, and the same document is
    // used from here on, the contractor being chosen only after the lines.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));

    // A line refused until whole, the first missing part named.
    QTest::mouseClick(editor->Lines->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TPackDpoElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->CaptionLabel->text(), S("Odpad opakowaniowy"));
    EXPECT_TRUE(line->FCommunal->isVisible());
    // The steps add up: each enters one more part and keeps the earlier ones, so the refusal moves
    // on to the next missing part. The first enters nothing.
    const struct
    {
        std::function<void()> enter;
        const char *refusal;
    } steps[] = {
        {[] {}, "Należy podać masę przyjętych odpadów"},
        {[&] { TypeMass(line->FReceivedMass, S("100")); }, "Należy wybrać rodzaj opakowania"},
        {[&] { ChooseWithKeys(line->FPackagingType, 5); }, "Należy wybrać sposób odzysku"},
    };
    for (const auto &step : steps) {
        step.enter();
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(step.refusal));
    }
    ChooseWithKeys(line->FRecyclingType, 1);
    // 99 999 kg recovered of 100 kg received would make a level near 100 000 %.
    TypeMass(line->FRecycledMass, S("99999"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Masa poddanych odzyskowi nie może być większa niż masa przyjętych odpadów"));
    TypeMass(line->FRecycledMass, S("90"));
    // Counted before the click so that the check looks at the toasts of this click alone.
    const qsizetype toasts = Toasts().size();
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    // Only confirmed into the document: nothing says it was saved.
    EXPECT_FALSE(Toasts().mid(toasts).contains(S("Dane zostały zapisane"))) << Toasts().join('|').toStdString();
    ASSERT_EQ(TopFrameAs<TPackDpoEditFrame>(), editor);
    // Steel recycled: its row, the metals and the total, in both tables.
    EXPECT_EQ(TableCell(editor->DpoTable, 8, 2), S("100"));
    // Column 2 is the mass received and column 9 of row 11 the recovered total; the columns
    // between split the recovery by its method.
    EXPECT_EQ(TableCell(editor->DpoTable, 9, 3), S("90"));
    EXPECT_EQ(TableCell(editor->DpoTable, 11, 9), S("90"));
    EXPECT_EQ(TableCell(editor->DprTable, 11, 2), S("100"));

    // Paper incinerated: received for recovery but not for recycling.
    AddLine(*editor, 2, 3, S("50"), S("40"));
    ASSERT_EQ(TopFrameAs<TPackDpoEditFrame>(), editor);
    EXPECT_EQ(ElementRows(*editor->Lines, {1, 2, 3}),
              QStringList(
                  {S("ze stali 100 recyklingu materiału"), S("z papieru i tektury 50 przekształcania w spalarniach")}));
    // 100 kg of steel and 50 kg of paper give 150 in the first table. The second stays at 100, and
    // its paper row is blank rather than 0.
    EXPECT_EQ(TableCell(editor->DpoTable, 11, 2), S("150"));
    EXPECT_EQ(TableCell(editor->DpoTable, 6, 7), S("40"));
    EXPECT_EQ(TableCell(editor->DprTable, 11, 2), S("100"));
    EXPECT_EQ(TableCell(editor->DprTable, 6, 2), QString());

    // A confirmed line shows its types again.
    ClickElement(*editor->Lines, 1, S("ze stali"));
    QTest::mouseClick(editor->Lines->EditBtn, Qt::LeftButton);
    line = TopFrameAs<TPackDpoElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FPackagingType->currentText(), S("ze stali"));
    EXPECT_EQ(line->FRecyclingType->currentText(), S("recyklingu materiału"));
    QTest::mouseClick(line->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TPackDpoEditFrame>(), editor);

    // Supplies the contractor whose absence stopped the first save.
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(editor->FContrahent->NameEdit->text(), S("MPO Poznań"));
    QTest::mouseClick(editor->FOrigin->buttons().at(1), Qt::LeftButton, {},
                      QPoint(8, editor->FOrigin->buttons().at(1)->height() / 2));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    // A positive id shows that the save gave the open document its row. The later queries and list
    // checks use this id.
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(editor->TitleLabel->text(), S("DPO/17/2022"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "dpo_number" || '|' || "origin" || '|' || "department_id" || '|' || )"
                              R"("period_id" FROM "pack_dpo" WHERE "id"=%1)")
                                .arg(id)),
              S("DPO/17/2022|1|%1|%2").arg(Department).arg(PeriodId(2022)));
    EXPECT_EQ(StoredLines(id), S("4/0/100/90 2/3/50/40"));

    // A stored line removed: gone from the grid and the tables at once, from
    // the database at the next save.
    ClickElement(*editor->Lines, 1, S("ze stali"));
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    answers << mrYes;
    QTest::mouseClick(editor->Lines->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć?"));
    EXPECT_EQ(Toasts().last(), S("Dane o odpadzie zostały usunięte"));
    EXPECT_EQ(editor->Lines->ShownElements().size(), 1u);
    EXPECT_EQ(TableCell(editor->DpoTable, 8, 2), QString());
    EXPECT_EQ(TableCell(editor->DprTable, 11, 2), QString());
    EXPECT_EQ(StoredLines(id), S("4/0/100/90 2/3/50/40"));
    // This second save of the same editor is what removes the steel row, leaving the paper line
    // "2/3/50/40".
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(StoredLines(id), S("2/3/50/40"));

    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TPackDpoListFrame>(), list);
    ASSERT_EQ(Rows(*list), QList<int>{id});
    EXPECT_EQ(Cell(*list, id, 1), S("DPO/17/2022"));
    EXPECT_EQ(Cell(*list, id, 3), S("MPO Poznań"));

    // Reopened: the stored line read back, the tables from it.
    ClickRowOf(*list, id);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    // The pointer is fetched again, as the earlier editor was closed.
    editor = TopFrameAs<TPackDpoEditFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TableCell(editor->DpoTable, 6, 2), S("50"));
    // The recovered total is 40, not 130: the removed steel line does not come back with the
    // document.
    EXPECT_EQ(TableCell(editor->DpoTable, 11, 9), S("40"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    ClickRowOf(*list, id);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć dokument: DPO/17/2022?"));
    EXPECT_EQ(Toasts().last(), S("Dokument został usunięty"));
    EXPECT_TRUE(Rows(*list).isEmpty());
    // Deleting keeps the row and sets its flag to -1; the list leaves such documents out.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "pack_dpo" WHERE "id"=%1)").arg(id)), S("-1"));
}

// Up to 2014 the level choice and the household mark are hidden and kept.
TEST_F(PackDpoScreen, Before2015TheLineEditorHidesTheLevelAndHouseholdMark)
{
    StartIn(2014);
    TPackDpoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TPackDpoEditFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->Lines->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TPackDpoElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->FCommunal->isVisible());
    // An exact height, so a change to the line editor's layout for these years needs a new number
    // here.
    EXPECT_EQ(line->height(), 235);
}
