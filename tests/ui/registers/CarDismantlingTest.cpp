// The dismantling of vehicles: the tab frame (panel 257) opened from the
// dismantling station's menu, the list of vehicles on vehicle cards (379),
// the dismantling on the vehicle card (159) with its scheme, parts and
// produced-waste lines (260); driven in the running program.
#include "KeoScreenFixture.h"

#include "../invoices/ListRowIds.h"
#include "BeanElementsUnit.h"
#include "BooleanEditLinkUnit.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "GridUtils.h"
#include "PageMenuFrameUnit.h"
#include "SpreadsheetReader.h"
#include "TestFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class CarDismantlingScreens : public KeoScreenTest
{
protected:
    static constexpr int kCar = 263041;

    // A dismantling scheme of 16 01 04* on an installation of the department:
    // 80 % of 16 01 03 (dry 100 %) and 20 % of 16 01 17 (dry 50 %).
    void Scheme()
    {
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
    QString Save(TBeanEditFrame &editor)
    {
        const qsizetype before = messages.size();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return messages.size() > before ? LastMessage() : QString();
    }
    static void TypeMass(QDoubleSpinBox *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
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

TEST_F(CarDismantlingScreens, ASchemeSplitsTheVehicleAndPartsComeAndGoWithTheirMass)
{
    Scheme();
    StartIn(2017);
    TCarDismantlingKepFrame *editor = OpenDismantling();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), "PO 12345");
    EXPECT_EQ(editor->FCardL->text(), "KEP/1/2017");
    ChooseInCombo(editor->FScheme, S("Demontaż osobowych"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    const TBeanList shown = editor->ProducedGrid->ShownElements();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(editor->FPlant->currentText(), "Demontaż") << "the scheme's installation";
    TypeMass(editor->FPartsMass, S("0,1"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    EXPECT_EQ(Lines(), S("4|16 01 03|0.9600|0.9600|0.0000|263001;4|16 01 17|0.2400|0.1200|0.0000|263001;"
                         "7||0.0000|0.0000|0.1000|263001"));

    // The reusable pieces back to 0: their entry goes.
    TypeMass(editor->FPartsMass, S("0"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Lines(), S("4|16 01 03|0.9600|0.9600|0.0000|263001;4|16 01 17|0.2400|0.1200|0.0000|263001"));

    // "Brak" applied: asked, then every line goes.
    answers << mrYes;
    ChooseInCombo(editor->FScheme, S("Brak"));
    QTest::mouseClick(editor->UseSchemeBtn, Qt::LeftButton);
    EXPECT_TRUE(editor->ProducedGrid->ShownElements().empty());
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Lines(), QString());
}

TEST_F(CarDismantlingScreens, ALineIsEnteredByHandAndTheSaveNeedsAnInstallation)
{
    StartIn(2017);
    TCarDismantlingKepFrame *editor = OpenDismantling();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    QTest::mouseClick(editor->ProducedGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TCarDismantlingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->TitleLabel->text(), "-");
    EXPECT_EQ(Save(*line), S("Należy wybrać towar lub kod odpadu"));
    QTest::mouseClick(line->ChooseWasteCodeBtn, Qt::LeftButton);
    ChooseCode(S("16 01 03"));
    ASSERT_EQ(TopFrameAs<TCarDismantlingElementFrame>(), line);
    TypeMass(line->FMass, S("0,5"));
    EXPECT_EQ(Save(*line), QString());
    ASSERT_EQ(TopFrameAs<TCarDismantlingKepFrame>(), editor);
    EXPECT_EQ(editor->ProducedGrid->ShownElements().size(), 1u);
    EXPECT_EQ(Save(*editor), S("Należy wybrać instalację"));
}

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
    for (const auto &[button, shown] :
         {std::pair{&TBooleanEditLink::NoBtn, false}, std::pair{&TBooleanEditLink::YesBtn, true}}) {
        TBeanGrid &grid = *list->BeanGrid;
        if (!grid.FilterRowVisible())
            grid.SetFilterRowVisible(true);
        QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {},
                          QPoint(grid.Header->CellRect(grid.Header->CellOfColumn(kDismantled)).center().x(), 5));
        QTest::mouseClick(choice.*button, Qt::LeftButton);
        EXPECT_EQ(ListRowIds(*list).contains(kCar), shown);
    }
}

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
    QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {},
                      QPoint(grid.Header->CellRect(grid.Header->CellOfColumn(6)).center().x(), 5));
    QTest::mouseClick(FilterEditLinks().Boolean->YesBtn, Qt::LeftButton);
    ASSERT_FALSE(ListRowIds(*list).contains(kCar));
    TTestFolder folder;
    const QString file = folder.Path(S("demontaz.xlsx"));
    const auto chooser = CarListFileChooser();
    CarListFileChooser() = [&file](const QString &) { return file; };
    const std::shared_ptr<void> restore(nullptr, [chooser](void *) { CarListFileChooser() = chooser; });
    QTest::mouseClick(list->ExportBtn, Qt::LeftButton);
    const auto sheet = OpenSpreadsheet(file);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->CellText(1, 12), S("16 01 03"));
    int row = 2;
    while (row <= sheet->RowCount() && sheet->CellText(row, 3) != S("PO 12345"))
        ++row;
    ASSERT_LE(row, sheet->RowCount());
    EXPECT_EQ(sheet->CellNumber(row, 1), 1);
    EXPECT_EQ(sheet->CellText(row, 4), S("Fiat"));
    EXPECT_EQ(sheet->CellNumber(row, 7), 2001);
    EXPECT_EQ(sheet->CellNumber(row, 11), 0.15);
    EXPECT_EQ(sheet->CellNumber(row, 12), 0.42);
}

} // namespace
