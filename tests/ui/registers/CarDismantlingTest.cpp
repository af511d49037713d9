// The dismantling of vehicles: the tab frame (panel 257) opened from the
// dismantling station's menu, the list of vehicles on vehicle cards (379),
// the dismantling on the vehicle card (159) with its scheme, parts and
// produced-waste lines (260); driven in the running program.
#include "KeoScreenFixture.h"

#include "../invoices/ListRowIds.h"
#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BooleanEditLinkUnit.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "PageMenuFrameUnit.h"
#include "SpreadsheetReader.h"
#include "TestFolders.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the vehicle dismantling screens in the running program and checks what they store. A test
// first writes the rows it needs, then calls StartIn(2017), opens the vehicle kCar from its list
// and works the editor with clicks and keys. Save returns the message a save raised, so an empty
// result means it went through, and Lines or a query of the test's own then reads the stored rows
// back. A second fixture builds on this one for a vehicle accepted onto a waste card, where the
// dismantling becomes a processing entry with outputs on cards of their own.
class CarDismantlingScreens : public KeoScreenTest
{
protected:
    static constexpr int kCar = 263041;

    // A dismantling scheme of 16 01 04* on an installation of the department:
    // 80 % of 16 01 03 (dry 100 %) and 20 % of 16 01 17 (dry 50 %).
    void Scheme()
    {
        // The plant comes first, then the scheme, then its elements, because each refers to the
        // ids before it. The waste code ids are looked up by code, so a code absent from the table
        // would insert no row and raise no error. With the vehicle at 1.2 the shares are 1.2 x 80
        // % = 0.96, all dry, and 1.2 x 20 % = 0.24, of which 50 % dry = 0.12.
        Execute({S(R"(INSERT INTO "plant" ("id", "name", "shortname", "kind", "department_id", "deleted") )"
                   R"(VALUES (263061, 'Linia demontażu pojazdów', 'Demontaż', 0, 200003, 0))"),
                 S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
                   R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
                   R"(SELECT 263062, 199998, 'Demontaż osobowych', "id", 1, 0, 0, )"
                   R"((SELECT FIRST 1 "id" FROM "recycling_method" ORDER BY "id"), 263061, 0 )"
                   R"(FROM "wastecode" WHERE "code"='16 01 04*')"),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") SELECT 263063, 263062, "id", 80, 100, 0 FROM "wastecode" )"
                   R"(WHERE "code"='16 01 03')"),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") SELECT 263064, 263062, "id", 20, 50, 0 FROM "wastecode" )"
                   R"(WHERE "code"='16 01 17')"),
                 S(R"(UPDATE "car" SET "mass"=1.2 WHERE "id"=%1)").arg(kCar)});
    }
    // Reaches the editor as a user does: menu, first page, the vehicle's row, the edit button.
    // GoogleTest's ASSERT macros work only in functions returning void, so a frame that is not
    // found is reported with EXPECT and returned as null; callers must check the result before
    // using it.
    TCarDismantlingKepFrame *OpenDismantling()
    {
        auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(S("Stacja dem."), S("Demontaż pojazdów")));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        auto *list = dynamic_cast<TCarDismantlingListFrame *>(menu->PageFrame(0));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        ClickRowOf(*list, kCar);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TCarDismantlingKepFrame>();
    }
    // Compares the number of messages before and after the click, so a message left from an
    // earlier step is not taken for this one. An empty result means the save raised none.
    QString Save(TBeanEditFrame &editor)
    {
        const qsizetype before = messages.size();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return messages.size() > before ? LastMessage() : QString();
    }
    // Selecting the whole text first makes the typed digits replace the old value, and the Tab
    // leaves the box so that the spin box finishes its editing. The text is typed with a decimal
    // comma.
    static void TypeMass(QDoubleSpinBox *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Gives one text per stored line as type|code|mass|dry mass|parts mass|card, sorted by type
    // and code. The code needs COALESCE: joining NULL makes the whole text NULL and LIST skips it,
    // so a line without a waste code would vanish from the result. The casts fix four decimals,
    // which lets the tests compare plain text.
    QString Lines()
    {
        return Text(S(R"(SELECT LIST(t, ';') FROM (SELECT m."type" || '|' || COALESCE(w."code", '') || '|' || )"
                      R"(CAST(m."produced_mass" AS NUMERIC(9, 4)) || '|' || )"
                      R"(CAST(m."produced_dry_mass" AS NUMERIC(9, 4)) || '|' || )"
                      R"(CAST(m."parts_mass" AS NUMERIC(9, 4)) || '|' || m."kep_id" AS t FROM "kep_managed" m )"
                      R"(LEFT JOIN "wastecode" w ON w."id"=m."wastecode_id" WHERE m."car_id"=%1 AND )"
                      R"(m."deleted"=0 ORDER BY m."type", w."code"))")
                        .arg(kCar));
    }
};

// Takes one editor through three saves, so each step starts from what the save before it left:
// scheme lines with parts, the same lines without parts, then nothing.
TEST_F(CarDismantlingScreens, ASchemeSplitsTheVehicleAndPartsComeAndGoWithTheirMass)
{
    Scheme();
    StartIn(2017);
    TCarDismantlingKepFrame *editor = OpenDismantling();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), "PO 12345");
    EXPECT_EQ(editor->FCardL->text(), "KEP/1/2017");
    ChooseInCombo(editor->FScheme, S("Demontaż osobowych"));
    // Applying the scheme makes the two produced lines and fills in the installation; nothing
    // needs to be entered on the lines by hand.
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    const TBeanList shown = editor->ProducedGrid->ShownElements();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(editor->FPlant->currentText(), "Demontaż") << "the scheme's installation";
    TypeMass(editor->FPartsMass, S("0,1"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    // The parts become a line of their own, type 7 without a code, carrying 0.1 in the parts mass.
    // They do not lower the scheme's lines: 0.96 is still 80 % of 1.2, not of 1.1.
    EXPECT_EQ(Lines(), S("4|16 01 03|0.9600|0.9600|0.0000|263001;4|16 01 17|0.2400|0.1200|0.0000|263001;"
                         "7||0.0000|0.0000|0.1000|263001"));

    // The reusable pieces back to 0: their entry goes.
    TypeMass(editor->FPartsMass, S("0"));
    EXPECT_EQ(Save(*editor), QString());
    // The two waste lines come out unchanged and only once, so the repeated save updates them and
    // does not add them again.
    EXPECT_EQ(Lines(), S("4|16 01 03|0.9600|0.9600|0.0000|263001;4|16 01 17|0.2400|0.1200|0.0000|263001"));

    // "Brak" applied: asked, then every line goes.
    answers << mrYes;
    ChooseInCombo(editor->FScheme, S("Brak"));
    // The answer has to be queued before this click, because the question is asked and answered
    // while the click is handled.
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    // The grid is empty at once, but the stored lines are checked only after the save below. Lines
    // reads rows with "deleted"=0, so it does not matter whether the rows are removed or flagged.
    EXPECT_TRUE(editor->ProducedGrid->ShownElements().empty());
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Lines(), QString());
}

// Enters a line without any scheme. Each refused save leaves its frame open with the input, so the
// test goes on with the same pointer.
TEST_F(CarDismantlingScreens, ALineIsEnteredByHandAndTheSaveNeedsAnInstallation)
{
    StartIn(2017);
    TCarDismantlingKepFrame *editor = OpenDismantling();
    ASSERT_NE(editor, nullptr);
    // The produced lines are on the second page, which has to be shown before their add button can
    // be clicked.
    editor->Pager->setCurrentIndex(1);
    QTest::mouseClick(editor->ProducedGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TCarDismantlingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->TitleLabel->text(), "-");
    EXPECT_EQ(Save(*line), S("Należy wybrać towar lub kod odpadu"));
    QTest::mouseClick(line->ChooseWasteCodeBtn, Qt::LeftButton);
    ChooseCode(S("16 01 03"));
    // The code is picked in a frame of its own; afterwards the same line editor must be on top
    // again, not a new one.
    ASSERT_EQ(TopFrameAs<TCarDismantlingElementFrame>(), line);
    TypeMass(line->FMass, S("0,5"));
    EXPECT_EQ(Save(*line), QString());
    ASSERT_EQ(TopFrameAs<TCarDismantlingKepFrame>(), editor);
    // Saving the line hands it to the dismantling editor below, which now shows it in its grid.
    EXPECT_EQ(editor->ProducedGrid->ShownElements().size(), 1u);
    // In the scheme tests the installation came from the scheme. None was applied here, so the
    // field is still empty and the save is refused.
    EXPECT_EQ(Save(*editor), S("Należy wybrać instalację"));
}

// Follows one line with an article from its entry to the warehouse row it makes, and then to the
// deletion of that row.
TEST_F(CarDismantlingScreens, AProducedLineGoesIntoAWarehouseWithItsArticle)
{
    Scheme();
    StartIn(2017);
    TCarDismantlingKepFrame *editor = OpenDismantling();
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->FScheme, S("Demontaż osobowych"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    editor->Pager->setCurrentIndex(1);
    QTest::mouseClick(editor->ProducedGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TCarDismantlingElementFrame>();
    ASSERT_NE(line, nullptr);
    // A real article: its code is the line's, and it needs a warehouse.
    ChooseInLookup(line->Stock->FSearchProduct, S("stalowy"), S("Złom stalowy"), TListChoice::Mouse);
    // The line takes its waste code from the chosen article, so the title changes without a code
    // being picked.
    EXPECT_EQ(line->TitleLabel->text(), S("17 04 05"));
    EXPECT_FALSE(line->ClearWasteCode->isVisible()) << "the code of a real article";
    TypeMass(line->FMass, S("0,3"));
    EXPECT_EQ(Save(*line), S("Należy wybrać magazyn"));
    ChooseInCombo(line->Stock->FWarehouse, S("Magazyn główny"));
    EXPECT_EQ(Save(*line), QString());
    ASSERT_EQ(TopFrameAs<TCarDismantlingKepFrame>(), editor);
    EXPECT_EQ(Save(*editor), QString());
    // The deleted flag is part of the text and not a condition, so the same query shows the row
    // both while it is live (0) and after its deletion (-1). The join through "kep_managed" limits
    // it to lines of this vehicle. The two scheme lines have no warehouse and add nothing to the
    // list.
    const QString stock = S(R"(SELECT LIST(d."origin" || '|' || d."warehouse_id" || '|' || d."product_id" || '|' || )"
                            R"(CAST(d."mass" AS NUMERIC(9, 4)) || '|' || d."deleted", ';') FROM )"
                            R"("warehouse_document_element" d JOIN "kep_managed" m ON m."id"=d."kep_managed_id" )"
                            R"(WHERE m."car_id"=%1)")
                              .arg(kCar);
    EXPECT_EQ(Text(stock), S("30|219011|216102|0.3000|0"));

    // "Brak": the stored warehouse line is deleted with the next save.
    editor->ProducedGrid->SelectElement(editor->ProducedGrid->ShownElements().back());
    QTest::mouseClick(editor->ProducedGrid->EditBtn, Qt::LeftButton);
    line = TopFrameAs<TCarDismantlingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    ChooseInCombo(line->Stock->FWarehouse, S("Brak"));
    EXPECT_EQ(Save(*line), S("Należy wybrać magazyn")) << "a real article still needs one";
    // Without the article the warehouse is no longer required, so the save that was just refused
    // goes through with "Brak" still chosen.
    QTest::mouseClick(line->Stock->ClearProduct, Qt::LeftButton);
    EXPECT_EQ(line->TitleLabel->text(), S("17 04 05")) << "the article's code stays";
    EXPECT_EQ(Save(*line), QString());
    EXPECT_EQ(Save(*editor), QString());
    // The row keeps its warehouse, article and mass; only the flag goes from 0 to -1.
    EXPECT_EQ(Text(stock), S("30|219011|216102|0.3000|-1"));
}

// Checks the part editor alone. Its refusals come in a fixed order: first the article, then the
// warehouse, then the date, so each step mends just the one the last message named.
TEST_F(CarDismantlingScreens, APartLineNeedsAPartAWarehouseAndADateFromTheAcceptance)
{
    Execute({S(R"(INSERT INTO "product" ("id", "name", "company_id", "product_type", "is_hidden", "is_metal", )"
               R"("is_material", "unit_price", "to_weight", "deleted") )"
               R"(VALUES (263081, 'Alternator', 199998, 3, 0, 0, 0, 0, 0, 0))")});
    StartIn(2017);
    ASSERT_NE(OpenDismantling(), nullptr);
    // The part page stays hidden: the editor is opened over the dismantling as its page would.
    MainServices().OpenChildFrame(fnCarDismantlingCarPartFrame);
    auto *part = TopFrameAs<TCarDismantlingCarPartFrame>();
    ASSERT_NE(part, nullptr);
    // The line is made by hand and shared with the editor through the pointer, so the values the
    // save writes can be read from it at the end. Its date is one day before the processing date,
    // which sets up the date refusal.
    auto line = std::make_shared<TWarehouseDocumentElement>();
    line->origin = 31;
    line->car_id = kCar;
    line->date = QDate(2017, 2, 2);
    bool confirmed = false;
    // The callback holds a reference to a local variable, so the part has to be saved while this
    // test is still running.
    part->OnSaved = [&confirmed] { confirmed = true; };
    part->ShowBean(line);
    EXPECT_EQ(part->CaptionLabel->text(), S("Wytworzone części"));
    EXPECT_EQ(Save(*part), S("Należy wybrać towar"));
    ChooseInLookup(part->FSearchProduct, S("Altern"), S("Alternator"), TListChoice::DownReturn);
    EXPECT_EQ(part->FProductL->text(), S("Alternator"));
    EXPECT_EQ(Save(*part), S("Należy wybrać magazyn"));
    ChooseInCombo(part->FWarehouse, S("Plac składowy"));
    TypeMass(part->FMass, S("0,05"));
    EXPECT_EQ(Save(*part), S("Data wytworzenia części (<sel>02.02.2017</sel>) nie może być wcześniejsza od daty "
                             "przetwarzania (<sel>03.02.2017</sel>)"));
    // The click near the left edge gives the field the focus, and section 0 is the day. Qt moves
    // on to the next section when one is full, so the eight digits fill day, month and year in
    // turn.
    QTest::mouseClick(part->FDate, Qt::LeftButton, {}, QPoint(8, part->FDate->height() / 2));
    part->FDate->setCurrentSectionIndex(0);
    QTest::keyClicks(part->FDate, S("03022017"));
    EXPECT_EQ(part->FDate->date(), QDate(2017, 2, 3));
    // The limit includes the day itself: 02.02.2017 was refused, 03.02.2017 is accepted.
    EXPECT_EQ(Save(*part), QString());
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(IdOf(line->product), 263081);
    EXPECT_EQ(IdOf(line->warehouse), 219012);
    EXPECT_DOUBLE_EQ(line->mass, 0.05);
}

// Marks the vehicle as dismantled with -1, which the list shows as "Tak", and then filters the
// column both ways.
TEST_F(CarDismantlingScreens, TheDismantledColumnFiltersByYesOrNo)
{
    Execute({S(R"(UPDATE "car" SET "dismantled"=-1 WHERE "id"=%1)").arg(kCar)});
    StartIn(2017);
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(S("Stacja dem."), S("Demontaż pojazdów")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TCarDismantlingListFrame *>(menu->PageFrame(0));
    ASSERT_NE(list, nullptr);
    constexpr int kDismantled = 6;
    EXPECT_EQ(list->BeanGrid->Model->CellText(list->BeanGrid->Model->ShownRowOfId(kCar), kDismantled), S("Tak"));
    TBooleanEditLink &choice = *FilterEditLinks().Boolean;
    // "No" comes first and must hide the vehicle, "Yes" must bring it back. In this order the
    // second round also shows that the new choice replaces the old one; both conditions together
    // would leave the list empty.
    for (const auto &[button, shown] :
         {std::pair{&TBooleanEditLink::NoBtn, false}, std::pair{&TBooleanEditLink::YesBtn, true}}) {
        TBeanGrid &grid = *list->BeanGrid;
        if (!grid.FilterRowVisible())
            grid.SetFilterRowVisible(true);
        // The place to click in the filter row is taken from the header cell of the column, so a
        // changed column width does not break the test.
        QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {},
                          QPoint(grid.Header->CellRect(grid.Header->CellOfColumn(kDismantled)).center().x(), 5));
        QTest::mouseClick(choice.*button, Qt::LeftButton);
        EXPECT_EQ(ListRowIds(*list).contains(kCar), shown);
    }
}

// Gives the vehicle two waste entries and a production year, hides it with a filter and then looks
// for it in the exported spreadsheet.
TEST_F(CarDismantlingScreens, TheExportWritesEveryVehicleWithItsWasteByCode)
{
    Execute({S(R"(UPDATE "kep_managed" SET "car_id"=%1 WHERE "id" IN (263031, 263032))").arg(kCar),
             S(R"(UPDATE "car" SET "produced"=2001 WHERE "id"=%1)").arg(kCar)});
    StartIn(2017);
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(S("Stacja dem."), S("Demontaż pojazdów")));
    ASSERT_NE(menu, nullptr);
    auto *list = dynamic_cast<TCarDismantlingListFrame *>(menu->PageFrame(0));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ExportBtn, nullptr);
    // A filter that hides the vehicle: the export still writes it.
    TBeanGrid &grid = *list->BeanGrid;
    grid.SetFilterRowVisible(true);
    // The vehicle is not marked as dismantled here, so asking for "Yes" takes it off the list.
    QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {},
                      QPoint(grid.Header->CellRect(grid.Header->CellOfColumn(6)).center().x(), 5));
    QTest::mouseClick(FilterEditLinks().Boolean->YesBtn, Qt::LeftButton);
    ASSERT_FALSE(ListRowIds(*list).contains(kCar));
    TTestFolder folder;
    const QString file = folder.Path(S("demontaz.xlsx"));
    const auto chooser = CarListFileChooser();
    CarListFileChooser() = [&file](const QString &) { return file; };
    // Puts the old file chooser back on every way out, also when an ASSERT returns early. A
    // shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not.
    const std::shared_ptr<void> restore(nullptr, [chooser](void *) { CarListFileChooser() = chooser; });
    QTest::mouseClick(list->ExportBtn, Qt::LeftButton);
    const auto sheet = OpenSpreadsheet(file);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->CellText(1, 12), S("16 01 03"));
    // Row 1 holds the headings, so the search starts at row 2. If the vehicle is missing, the loop
    // ends one past the last row and the ASSERT below fails before any cell is read.
    int row = 2;
    while (row <= sheet->RowCount() && sheet->CellText(row, 3) != S("PO 12345"))
        ++row;
    ASSERT_LE(row, sheet->RowCount());
    EXPECT_EQ(sheet->CellNumber(row, 1), 1);
    EXPECT_EQ(sheet->CellText(row, 4), S("Fiat"));
    EXPECT_EQ(sheet->CellNumber(row, 7), 2001);
    EXPECT_EQ(sheet->CellNumber(row, 11), 0.15);
    // Column 12 is the one headed 16 01 03 above, so this is the mass of that code for this
    // vehicle.
    EXPECT_EQ(sheet->CellNumber(row, 12), 0.42);
}

// The sample vehicle accepted onto a waste card of 16 01 04* instead, and a
// scheme of two outputs of 16 01 18 (no card yet) and one of 16 01 03 (two cards).
class KeoCarDismantlingScreens : public CarDismantlingScreens
{
protected:
    static constexpr int kCard = 263071;
    static constexpr int kAcceptance = 263072;

    // Uses the ids 263061 and 263062 that Scheme() also uses, so a test calls one of the two,
    // never both.
    void OnWasteCard()
    {
        // The card comes before the acceptance entry, and the entry before the vehicle that points
        // to it. Clearing "kep_collected_id" takes the vehicle off its vehicle card, so that it
        // belongs to the waste card only.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("is_ex", "deleted") SELECT %1, 'P/1/2017', 200003, 108, "id", 0, 0, 0 FROM "wastecode" )"
                   R"(WHERE "code"='16 01 04*')")
                     .arg(kCard),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", )"
                   R"("received_mass", "deleted") VALUES (%1, %2, 17, 0, '2017-02-20', 1.2, 0))")
                     .arg(kAcceptance)
                     .arg(kCard),
                 S(R"(UPDATE "car" SET "keo_element_id"=%1, "kep_collected_id"=NULL, "car_type"=2, "mass"=1.2 )"
                   R"(WHERE "id"=%2)")
                     .arg(kAcceptance)
                     .arg(kCar),
                 S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("is_ex", "deleted") SELECT 263073, 'M/1/2017', 200003, 108, "id", 0, 0, 0 )"
                   R"(FROM "wastecode" WHERE "code"='16 01 03')"),
                 S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("is_ex", "deleted") SELECT 263074, 'M/2/2017', 200003, 108, "id", 0, 0, 0 )"
                   R"(FROM "wastecode" WHERE "code"='16 01 03')"),
                 S(R"(INSERT INTO "plant" ("id", "name", "shortname", "kind", "department_id", "deleted") )"
                   R"(VALUES (263061, 'Linia demontażu pojazdów', 'Demontaż', 0, 200003, 0))"),
                 S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
                   R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
                   R"(SELECT 263062, 199998, 'Demontaż innych', "id", 1, 0, 0, )"
                   R"((SELECT FIRST 1 "id" FROM "recycling_method" ORDER BY "id"), 263061, 0 )"
                   R"(FROM "wastecode" WHERE "code"='16 01 04*')")});
        // Both elements are of 16 01 18, 50 % and 30 %, and get the ids 263065 and 263066. The
        // test that needs an output of 16 01 03 changes the second one.
        int id = 263065;
        for (const auto &[code, percent] : {std::pair{"16 01 18", 50}, std::pair{"16 01 18", 30}})
            Execute({S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                       R"("dry_percent", "deleted") SELECT %1, 263062, "id", %2, 100, 0 FROM "wastecode" )"
                       R"(WHERE "code"='%3')")
                         .arg(id++)
                         .arg(percent)
                         .arg(QLatin1String(code))});
    }
    // Differs from OpenDismantling in the page: vehicles on waste cards are listed on the second
    // one, which is shown first so that its row can be clicked. It also returns null when a frame
    // is not found.
    TCarDismantlingKeoFrame *OpenKeoDismantling()
    {
        auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(S("Stacja dem."), S("Demontaż pojazdów")));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        menu->MenuPager->setCurrentIndex(1);
        auto *list = dynamic_cast<TCarDismantlingListFrame *>(menu->PageFrame(1));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        EXPECT_TRUE(ListRowIds(*list).contains(kCar)) << "the vehicle on a waste card is on the second tab";
        ClickRowOf(*list, kCar);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TCarDismantlingKeoFrame>();
    }
    // Starts at the acceptance entry, follows its link to the processing entry and collects the
    // outputs that share its part number, as type|card|connected type|code:number:mass,... The
    // result is empty when the link is missing or the processing entry is deleted. The outputs
    // come in no fixed order, so callers must not rely on one.
    QString Processing()
    {
        return Text(
            S(R"(SELECT p."type" || '|' || p."keo_id" || '|' || p."connected_type" || '|' || )"
              R"((SELECT LIST(w."code" || ':' || k."number" || ':' || CAST(e."produced_mass" AS NUMERIC(9, 4)), )"
              R"(',') FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" JOIN "wastecode" w ON )"
              R"(w."id"=k."wastecode_id" WHERE e."part_nr_id"=p."part_nr_id" AND e."type"=1 AND )"
              R"(e."deleted"=0) FROM "keo_element" a JOIN "keo_element" p ON p."id"=a."car_processing_id" )"
              R"(WHERE a."id"=%1 AND p."deleted"=0)")
                .arg(kAcceptance));
    }
};

TEST_F(KeoCarDismantlingScreens, OutputsOfOneNewCodeShareOneNewCardAndNoLineLeftDeletesTheProcessing)
{
    OnWasteCard();
    StartIn(2017);
    TCarDismantlingKeoFrame *frame = OpenKeoDismantling();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FCardL->text(), S("P/1/2017"));
    EXPECT_EQ(frame->Processing()->Id, 0) << "a fresh processing entry";
    EXPECT_EQ(frame->Processing()->part_nr->name.text(), S("PO 12345"));
    ChooseInCombo(frame->FScheme, S("Demontaż innych"));
    QTest::mouseClick(frame->UseSchemeBtn, Qt::LeftButton);
    ASSERT_EQ(frame->ProducedGrid->ShownElements().size(), 2u);
    EXPECT_EQ(frame->FPlant->currentText(), S("Demontaż")) << "the scheme's installation";
    EXPECT_EQ(Save(*frame), QString());
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    const QString stored = Processing();
    ASSERT_FALSE(stored.isEmpty()) << "the acceptance entry links the processing entry";
    EXPECT_TRUE(stored.startsWith(S("4|%1|2|").arg(kCard))) << stored.toStdString();
    // The outputs begin after the third bar, and commas separate them.
    const QStringList lines = stored.section(QLatin1Char('|'), 3).split(QLatin1Char(','));
    ASSERT_EQ(lines.size(), 2) << stored.toStdString();
    // Only code and card number are compared. The masses differ, as the shares are 50 % and 30 %.
    EXPECT_EQ(lines[0].section(QLatin1Char(':'), 0, 1), lines[1].section(QLatin1Char(':'), 0, 1))
        << "one new card for both";
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" WHERE )"
                     R"(w."code"='16 01 18' AND k."department_id"=200003 AND k."period_id"=108 AND k."deleted"=0)")),
              S("1"));

    // Every line removed: the processing entry goes, the vehicle is free again.
    for (int i = 0; i < 2; ++i) {
        // The list shrinks with each deletion, so the first line is taken both times. Each
        // deletion asks its own question and needs its own answer.
        frame->ProducedGrid->SelectElement(frame->ProducedGrid->ShownElements().front());
        answers << mrYes;
        QTest::mouseClick(frame->ProducedGrid->DeleteBtn, Qt::LeftButton);
    }
    EXPECT_EQ(Save(*frame), QString());
    EXPECT_EQ(Processing(), QString());
    EXPECT_EQ(Text(S(R"(SELECT COALESCE("car_processing_id", 0) FROM "keo_element" WHERE "id"=%1)").arg(kAcceptance)),
              S("0"));
    // Looks for the processing entry (4) and its outputs (1) by the vehicle's part number, so
    // outputs left behind without a processing entry would be found too.
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "type" IN (1, 4) AND "deleted"=0 AND "part_nr_id" IN )"
                     R"((SELECT "id" FROM "part_nr" WHERE "name"='PO 12345'))")),
              S("0"));
}

TEST_F(KeoCarDismantlingScreens, AnOutputCodeWithTwoCardsBlocksTheSave)
{
    OnWasteCard();
    // Runs after OnWasteCard, which inserts the element it changes. The second output becomes 16
    // 01 03, a code with the cards M/1/2017 and M/2/2017, so the program cannot pick one by
    // itself.
    Execute({S(R"(UPDATE "processing_scheme_element" SET "wastecode_id"=(SELECT "id" FROM "wastecode" WHERE )"
               R"("code"='16 01 03') WHERE "id"=263066)")});
    StartIn(2017);
    TCarDismantlingKeoFrame *frame = OpenKeoDismantling();
    ASSERT_NE(frame, nullptr);
    ChooseInCombo(frame->FScheme, S("Demontaż innych"));
    QTest::mouseClick(frame->UseSchemeBtn, Qt::LeftButton);
    EXPECT_EQ(Save(*frame), S("Należy wybrać kartę ewidencji dla odpadu o kodzie16 01 03"));
    // The other output could have gone onto a new card, but the refusal covers the whole save and
    // no processing entry is linked.
    EXPECT_EQ(Processing(), QString());
}

} // namespace
