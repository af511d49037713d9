// "Karta ewidencji opakowania": a card made from the list, its entries typed
// into their editors, totalled by column in date order, edited and deleted.
#include "../fees/FeeScreenFixture.h"

#include "ExcelExportUnit.h"
#include "PackCardListUnit.h"
#include "PackCardUnit.h"
#include "SpreadsheetReader.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types entries into a card as a user would and checks them in the grid, the column sums, the
// database and the exported workbook. NewCard goes from the menu through the list and chooser to
// the card, and AddEntry opens an entry editor over it; after a save that editor stays on top and
// has to be closed before the card is used again. Grid cells are read as shown, with a decimal
// comma, while Stored reads the committed row with a decimal point. The last test puts cards
// straight into the database to compare years.
class PackCardScreen : public FeeScreenTest
{
protected:
    // A new card of the material from the list's "Dodaj" and the chooser.
    TPackCardFrame *NewCard(const QString &material)
    {
        auto *list = dynamic_cast<TPackCardListFrame *>(OpenFromMenu(S("Opakowania"), S("Ewidencja opakowań")));
        // Failures are recorded with EXPECT and null is returned, since ASSERT can't be used in a
        // function that returns a value; callers assert on the result.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TPackTypeChoiseFrame>();
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        for (const TPackCardTypePtr &type : chooser->Beans)
            if (type->name == material)
                ClickRowOf(*chooser, type->Id);
        QTest::mouseClick(chooser->ChooseBtn, Qt::LeftButton);
        return TopFrameAs<TPackCardFrame>();
    }
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        // The old text is selected so that the typing replaces it, and Tab leaves the field, which
        // finishes the edit before the next step reads or saves the mass.
        QTest::mouseClick(spin, Qt::LeftButton);
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Tab);
    }
    static void TypeDate(QDateEdit *date, const QString &text)
    {
        // A click puts the cursor in whichever part of the date lies under it; Home brings it back
        // to the start, so the text goes in from the day onwards.
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, text);
    }
    template <class T> T *AddEntry(TPackCardFrame &card, int kind)
    {
        // Kinds count from 1 and the buttons from 0, so kind 6 is AddButtons[5]. The result is
        // null when the frame opened is not a T.
        QTest::mouseClick(card.AddButtons[std::size_t(kind - 1)], Qt::LeftButton);
        return TopFrameAs<T>();
    }
    // The data rows' cells of columns 1 to 7.
    static QStringList GridRows(const TPackCardFrame &card)
    {
        // One string a row, cells split by "|" with empty ones kept: "05.02.2022|||5,0|||5,0" has
        // the date in column 1 and 5,0 in columns 4 and 7.
        QStringList rows;
        for (int id : Rows(card)) {
            QStringList cells;
            for (int column = 1; column <= 7; ++column)
                cells << Cell(card, id, column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static QStringList Sums(const TPackCardFrame &card)
    {
        // Sums start at column 2, the first after the date, so index 0 of the result is column 2
        // and index 5 is column 7.
        QStringList sums;
        for (int column = 2; column <= 7; ++column)
            sums << card.BeanGrid->Model->SumText(column);
        return sums;
    }
    QString Stored(int id)
    {
        // The masses are cast to one decimal place, which gives the text a fixed form to compare.
        // Deleted entries are found too, and the last field tells them apart: 0 is live, -1
        // deleted.
        return CommittedText(S(R"(SELECT "type" || '|' || CAST("mass" AS NUMERIC(9,1)) || '|' || )"
                               R"(CAST("mass_single" AS NUMERIC(9,1)) || '|' || CAST("mass_multi" AS NUMERIC(9,1)) )"
                               R"(|| '|' || CAST("mass_element" AS NUMERIC(9,1)) || '|' || )"
                               R"(CAST("mass_unlimited" AS NUMERIC(9,1)) || '|' || "reduction" || '|' || "deleted" )"
                               R"(FROM "pack_card_element" WHERE "id"=%1)")
                                 .arg(id));
    }
};

} // namespace

TEST_F(PackCardScreen, EntriesTypedInAreTotalledByColumnInDateOrderEditedAndDeleted)
{
    StartIn(2022);
    // A set window size makes the check at the end of the test meaningful, where the card's
    // buttons are measured against the form.
    form->showNormal();
    form->resize(1366, 768);
    TPackCardFrame *card = NewCard(S("Szkło"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CardLabel->text(), S("Rodzaj: Szkło\nTyp: Jednomateriałowe"));
    // Settled through a recovery organisation (the settings made for the year).
    EXPECT_TRUE(card->RateLabel->text().startsWith(S("Stawka opłaty: o.o.\n")))
        << card->RateLabel->text().toStdString();
    EXPECT_TRUE(Rows(*card).isEmpty());
    QTest::mouseClick(card->EditBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć kartę na liście"));

    // Packaging produced: the mass that fails the limits never exceeds the total.
    auto *produced = AddEntry<TPackCardProducedFrame>(*card, 1);
    ASSERT_NE(produced, nullptr);
    // Saving with no mass typed is refused and the editor stays open, so the same frame is filled
    // in below.
    QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Masa musi być większa niż 0"));
    TypeDate(produced->FDate, S("10.03.2022"));
    TypeMass(produced->FSingle, S("30"));
    TypeMass(produced->FMulti, S("10"));
    EXPECT_EQ(produced->FTotal->text(), S("40,0"));
    // The total is 30 + 10 = 40, so the 50 typed is cut to 40.
    TypeMass(produced->FUnlimited, S("50"));
    EXPECT_EQ(produced->FUnlimited->value(), 40);
    // Lowering a part pulls the capped mass down as well: the total becomes 20 + 10 = 30 and
    // FUnlimited follows from 40 to 30.
    TypeMass(produced->FSingle, S("20"));
    EXPECT_EQ(produced->FUnlimited->value(), 30);
    TypeMass(produced->FElement, S("120"));
    QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Pozycja została zapisana"));
    // The card has a single entry at this point, so the first row is its id; it is kept to find
    // the entry after the order changes.
    const int first = Rows(*card).value(0);
    EXPECT_EQ(Stored(first), S("1|30.0|20.0|10.0|30.0|120.0|0|0"));
    // Saving leaves the editor open; closing it uncovers the card, whose add buttons are clicked
    // next.
    QTest::mouseClick(produced->CloseBeanBtn, Qt::LeftButton);

    // Products exported in packaging, to be deducted: columns 4 and 7; dated
    // earlier, it goes first.
    auto *exported = AddEntry<TPackCardExportProdFrame>(*card, 5);
    ASSERT_NE(exported, nullptr);
    // The pesticide field is hidden on this card, which is a glass card of the single-material
    // type.
    EXPECT_FALSE(exported->FPesticide->isVisible());
    TypeDate(exported->FDate, S("05.02.2022"));
    TypeMass(exported->FMulti, S("5"));
    // The click lands 8 pixels from the left edge at half height, on the box itself, as the widget
    // can be wider than its box and label.
    QTest::mouseClick(exported->FReduction, Qt::LeftButton, {}, QPoint(8, exported->FReduction->height() / 2));
    QTest::mouseClick(exported->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(exported->CloseBeanBtn, Qt::LeftButton);
    auto *packed = AddEntry<TPackCardProdPackFrame>(*card, 6);
    ASSERT_NE(packed, nullptr);
    TypeDate(packed->FDate, S("10.03.2022"));
    TypeMass(packed->FMass, S("7,5"));
    QTest::mouseClick(packed->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(packed->CloseBeanBtn, Qt::LeftButton);
    // Sorted by date, the export of 5 February goes ahead of the entry made before it. The two
    // entries of 10 March keep the order in which they were made.
    EXPECT_EQ(GridRows(*card),
              (QStringList{S("05.02.2022|||5,0|||5,0"), S("10.03.2022|30,0|||||"), S("10.03.2022||||7,5||")}));
    // A column without masses has an empty sum, not "0,0". The 5,0 counts in both column 4 and
    // column 7 because the entry is marked for deduction.
    EXPECT_EQ(Sums(*card), (QStringList{S("30,0"), QString(), S("5,0"), S("7,5"), QString(), S("5,0")}));

    // The entry opened again with a double click, its date moved past the others.
    const int row = GridRowOfId(*card->BeanGrid, first);
    ClickRowOf(*card, first);
    // Return on the selected row opens the entry in the editor of its own kind.
    QTest::keyClick(card->BeanGrid->View, Qt::Key_Return);
    produced = TopFrameAs<TPackCardProducedFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(produced->FUnlimited->value(), 30);
    EXPECT_EQ(produced->FElement->value(), 120);
    TypeDate(produced->FDate, S("20.04.2022"));
    // With the multi mass at 0 the total is 20, so the capped mass drops from 30 to 20 without
    // being typed.
    TypeMass(produced->FMulti, S("0"));
    EXPECT_EQ(produced->FUnlimited->value(), 20);
    QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Zmiany zostały zapisane"));
    EXPECT_EQ(Stored(first), S("1|20.0|20.0|0.0|20.0|120.0|0|0"));
    QTest::mouseClick(produced->CloseBeanBtn, Qt::LeftButton);
    // Index 2 is the last of three rows: the new date of 20 April sorts after both others.
    EXPECT_EQ(Rows(*card).value(2), first);

    // Deleted: flagged, and the totals follow.
    ClickRowOf(*card, first);
    // Queued ahead of the click, since the confirmation is asked during it.
    answers << mrYes;
    QTest::mouseClick(card->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć?"));
    EXPECT_EQ(Stored(first), S("1|20.0|20.0|0.0|20.0|120.0|0|-1"));
    // The deleted entry was the only one with a mass in column 2, so that sum turns empty.
    EXPECT_EQ(Sums(*card).value(0), QString());

    // The card fits the window of a small laptop.
    for (QPushButton *button : card->findChildren<QPushButton *>())
        if (button->isVisible())
            EXPECT_TRUE(form->rect().contains(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())))
                << button->text().toStdString();

    QTest::mouseClick(card->BackBtn, Qt::LeftButton);
    EXPECT_NE(TopFrameAs<TPackCardListFrame>(), nullptr);
}

// "Eksport..." writes the card; a file of that name is replaced only when the
// user agrees to it.
TEST_F(PackCardScreen, ExportWritesTheCardAndNeverReplacesAFileUnasked)
{
    StartIn(2022);
    TPackCardFrame *card = NewCard(S("Drewno"));
    ASSERT_NE(card, nullptr);
    // The entry of kind 4 is made before those of kinds 1 and 3, so the sheets checked below can't
    // depend on the order of entry.
    auto *exported = AddEntry<TPackCardExportPackFrame>(*card, 4);
    ASSERT_NE(exported, nullptr);
    TypeMass(exported->FSingle, S("12"));
    QTest::mouseClick(exported->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(exported->CloseBeanBtn, Qt::LeftButton);
    // Two entries of packaging produced and one of products imported.
    for (const char *single : {"30", "45"}) {
        // Each pass opens a new editor, giving two separate entries rather than one entry changed
        // twice.
        auto *produced = AddEntry<TPackCardProducedFrame>(*card, 1);
        ASSERT_NE(produced, nullptr);
        TypeMass(produced->FSingle, S(single));
        QTest::mouseClick(produced->SaveBeanBtn, Qt::LeftButton);
        QTest::mouseClick(produced->CloseBeanBtn, Qt::LeftButton);
    }
    auto *imported = AddEntry<TPackCardImportProdFrame>(*card, 3);
    ASSERT_NE(imported, nullptr);
    TypeMass(imported->FMass, S("7"));
    QTest::mouseClick(imported->SaveBeanBtn, Qt::LeftButton);
    QTest::mouseClick(imported->CloseBeanBtn, Qt::LeftButton);
    QStringList opened;
    const auto open = SpreadsheetExportHooks().OpenFile;
    // The replacement notes the name and reports success, so the test opens no outside program on
    // the finished file.
    SpreadsheetExportHooks().OpenFile = [&opened](const QString &name) {
        opened << name;
        return true;
    };

    QTemporaryDir folder;
    const QString file = folder.filePath(S("karta.xlsx"));
    const auto chooser = PackCardFileChooser();
    QString offered;
    // Records the name the card suggests but returns a path in the temporary folder, so the
    // suggested name and the written file are checked apart.
    PackCardFileChooser() = [&](const QString &suggested) {
        offered = suggested;
        return file;
    };
    // The folder is new and holds no such file, so this first export needs no answer queued.
    QTest::mouseClick(card->ExportBtn, Qt::LeftButton);
    EXPECT_EQ(offered, S("karta_opakowania.xlsx"));
    EXPECT_EQ(Toasts().last(), S("Plik został utworzony"));
    EXPECT_EQ(opened, QStringList{file});
    {
        // A sheet an entry type, each filled from row 2; a mass of 0 leaves its cell empty.
        auto book = OpenSpreadsheet(file);
        ASSERT_EQ(book->SheetCount(), 6);
        // Sheet numbers differ from the kinds of the add buttons: kind 1 fills sheet 1, kind 4
        // sheet 3 and kind 3 sheet 5. Sheet 2 belongs to a kind without entries here and has to
        // stay blank.
        const struct
        {
            int sheet;
            QStringList rows; // columns 2 and 3 of rows 2 to 4
        } sheets[] = {
            {1, {S("30|"), S("45|"), S("|")}},
            {3, {S("12|"), S("|"), S("|")}},
            {5, {S("7|Nie"), S("|"), S("|")}},
            {2, {S("|"), S("|"), S("|")}},
        };
        for (const auto &expected : sheets) {
            book->SelectSheet(expected.sheet);
            QStringList rows;
            // Reading through row 4 goes past the data on each sheet, so a row left blank or
            // written too many would show: 30 and 45 take rows 2 and 3, and row 4 is empty.
            for (int row = 2; row <= 4; ++row)
                rows << book->CellText(row, 2) + S("|") + book->CellText(row, 3);
            EXPECT_EQ(rows, expected.rows) << "sheet " << expected.sheet;
        }
        EXPECT_EQ(book->SheetName(5), S("Import produktów w opakowaniach"));
    }

    // Asked and refused: the file stays as it is.
    QFile other(file);
    // The workbook is overwritten with a short known text, which makes it plain afterwards whether
    // the export touched the file.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write("inny plik");
    other.close();
    answers << mrNo;
    QTest::mouseClick(card->ExportBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Plik <sel>") + file + S("</sel> już istnieje, nadpisać?"));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("inny plik"));
    // Closed before the next export writes to the same path, as an open file can block that on
    // Windows.
    kept.close();
    // Agreed: replaced.
    answers << mrYes;
    QTest::mouseClick(card->ExportBtn, Qt::LeftButton);
    // The text put in is 9 bytes long, so a larger file means it was replaced by a workbook.
    EXPECT_GT(QFileInfo(file).size(), 9);
    // Both replacements refer to local variables, so the earlier functions are put back before
    // these go out of scope.
    PackCardFileChooser() = chooser;
    SpreadsheetExportHooks().OpenFile = open;
}

// The card follows its year: report codes under the labels up to 2016, and
// no products imported in packaging on a hazardous card before 2014.
TEST_F(PackCardScreen, LabelsAndButtonsFollowTheYearAndTheKind)
{
    // Gathers the visible header texts, so that a label can be looked up by its whole text
    // whatever its column.
    const auto headerTexts = [](const TPackCardFrame &card) {
        QStringList texts;
        for (const auto &cell : card.BeanGrid->Header->VisibleCells())
            texts << cell.Text;
        return texts;
    };
    struct Case
    {
        // The page doubles as the card type stored in the database and as the tab clicked in the
        // list; fee is the start of the expected rate text, not all of it.
        int year;
        int page;
        bool coded;
        bool importOfProducts;
        const char *fee;
    };
    // The year and the page both matter: page 2 has no product import in 2013 but has it in 2017,
    // and page 0 has it in 2016.
    const std::vector<Case> cases{
        {2013, 2, true, false, "nie dotyczy"}, {2016, 0, true, true, "o.o."}, {2017, 2, false, true, "porozumienie"}};
    // The cards of all three years are stored before the form exists. Their ids come from the
    // year, 880200 + 2013 = 882213, so the second loop can find each one again.
    for (const Case &test : cases)
        Execute({S(R"(INSERT INTO "pack_card" ("id", "period_id", "department_id", "type", "pack_card_type_id", )"
                   R"("deleted") VALUES (%1, %2, %3, %4, 5, 0))")
                     .arg(880200 + test.year)
                     .arg(PeriodId(test.year))
                     .arg(Department)
                     .arg(test.page)});
    for (const Case &test : cases) {
        // Adds the year to failure messages, since the same checks run for each case.
        SCOPED_TRACE(test.year);
        // The first case starts the program; later ones change the year in the form already
        // running, which also tests that the screens follow such a change.
        if (!form)
            StartIn(test.year);
        else
            PickYear(test.year);
        auto *list = dynamic_cast<TPackCardListFrame *>(OpenFromMenu(S("Opakowania"), S("Ewidencja opakowań")));
        ASSERT_NE(list, nullptr);
        // The list has to be on the card's page before its row can be clicked.
        QTest::mouseClick(list->Pager, Qt::LeftButton, {}, list->Pager->tabRect(test.page).center());
        ClickRowOf(*list, 880200 + test.year);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        TPackCardFrame *card = TopFrameAs<TPackCardFrame>();
        ASSERT_NE(card, nullptr);
        // The two checks go together: the label must appear with its code or without it, so a
        // missing column fails in either case. The text is matched whole, so the coded label
        // doesn't count as the plain one.
        EXPECT_EQ(headerTexts(*card).contains(S("Produkcja\nOPAK-1")), test.coded);
        EXPECT_EQ(headerTexts(*card).contains(S("Produkcja")), !test.coded);
        // Index 2 is the button of kind 3, products imported in packaging.
        EXPECT_EQ(card->AddButtons[2]->isVisible(), test.importOfProducts);
        EXPECT_TRUE(card->RateLabel->text().startsWith(S("Stawka opłaty: ") + S(test.fee)))
            << card->RateLabel->text().toStdString();
    }
}
