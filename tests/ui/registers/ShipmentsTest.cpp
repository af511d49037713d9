// The shipment list (63) and editor (264) with its lines (267), carriers
// (266) and catalogue chooser (262), reached from "Załącznik VII" (545).
#include "ShipmentFixture.h"

#include "BeansPlain.h"
#include "ContrahentListUnit.h"
#include "DialogCodes.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"
#include "ReportEngine.h"
#include "ReportPreview.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Adds short ways of asking for the state of button groups and panels; the tests of the line
// editor derive from it too. Checked gives -1 when no button of the group is checked, so it can be
// compared without a test for null.
class ShipmentScreens : public ShipmentTest
{
protected:
    static bool Enabled(QButtonGroup *group, int index) { return group->button(index)->isEnabled(); }
    static int Checked(QButtonGroup *group) { return group->checkedId(); }
    // Not hidden by the editor (whichever page is shown).
    static bool Shown(const QWidget *widget) { return !widget->isHidden(); }
};

TEST_F(ShipmentScreens, TheMenuShowsItsThreeListsAndANewShipmentStartsAsAnExport)
{
    StartIn(2022);
    auto *exports = ListOnPage<TWasteAbroadListFrame>(0);
    ASSERT_NE(exports, nullptr);
    // RowIds keeps the grid's order, so this checks the order of the two kinds of card as well as
    // the ids.
    EXPECT_EQ(RowIds(*exports), (QList<int>{229202, 229203, 229205})) << "the KEO cards' entries, then the KEOK card's";
    auto *imports = ListOnPage<TWasteAbroadListFrame>(1);
    ASSERT_NE(imports, nullptr);
    EXPECT_EQ(RowIds(*imports), QList<int>{229204});
    TBeanListFrame *list = ShipmentList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(RowIds(*list), QList<int>{Shipment});
    const TBeanGridModel &model = *list->BeanGrid->Model;
    EXPECT_EQ(model.CellText(0, 1), S("10.05.2022"));
    EXPECT_EQ(model.CellText(0, 2), S("B1010"));
    EXPECT_EQ(model.CellText(0, 4), S("Eksport"));
    EXPECT_EQ(model.CellText(0, 5), S("Remondis GmbH"));
    EXPECT_EQ(model.CellText(0, 6), QString());

    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TWasteMovingFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("Nowy dokument"));
    // The number field stays empty and just hints that a number will be given; it is taken at the
    // save and not when the editor opens.
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_FALSE(editor->PrintBtn->isEnabled()) << "only a stored shipment is printed";
    // Type 0 is an export. In the groups of the three parties below, 0 stands for the own company
    // and 1 for a contractor, and the kind of the shipment disables the choice that would
    // contradict it.
    EXPECT_EQ(Checked(editor->FWasteMovingType), 0);
    // The importer is a contractor still to be chosen, the holder the own company.
    EXPECT_EQ(Checked(editor->Importer->FType), 1);
    EXPECT_FALSE(Enabled(editor->Importer->FType, 0));
    EXPECT_EQ(Checked(editor->Producer->FType), 0);
    EXPECT_FALSE(Enabled(editor->Producer->FType, 1));
    EXPECT_EQ(Checked(editor->Organizer->FType), 0);
    EXPECT_EQ(editor->Producer->FNameL->text(), S("EKO-TRANS"));
    // The second transport option names the other side of the shipment, so its text follows the
    // kind: the importer for an export, the holder for an import.
    EXPECT_EQ(editor->FTransportType->button(1)->text(), S("Importera"));
    EXPECT_TRUE(Shown(editor->Receiver->ChooseBtn->parentWidget()));
    EXPECT_FALSE(Shown(editor->FPlant));
    // The own side offers the company's persons, then the department's; its
    // only person is taken for a new shipment.
    EXPECT_EQ(ComboEntries(editor->Organizer->FPerson), QStringList{S("Katarzyna Nowicka")});
    EXPECT_EQ(editor->Organizer->FPerson->currentText(), S("Katarzyna Nowicka"));

    // The importer chosen: its only person is taken.
    Search(editor->Importer->FSearch, S("MPO Poznań"));
    EXPECT_EQ(editor->Importer->FNameL->text(), S("MPO Poznań"));
    EXPECT_EQ(editor->Importer->FPerson->currentText(), S("Marta Zielińska"));
    // The list of a contractor's persons starts with "Brak", whereas the own side above offers its
    // person without such an entry. In both cases the single person is chosen at once.
    EXPECT_EQ(ComboEntries(editor->Importer->FPerson), (QStringList{S("Brak"), S("Marta Zielińska")}));
    // The importer's transport shows the importer.
    Choose(editor->FTransportType, 1);
    EXPECT_TRUE(Shown(editor->TransportConPanel));
    EXPECT_EQ(editor->FTransportConL->text(), S("MPO Poznań"));
    EXPECT_TRUE(Shown(editor->MeansGB));
    // The input is dropped on purpose, so the mark of a changed editor is taken back before the
    // test ends.
    editor->Modified = false;
}

TEST_F(ShipmentScreens, AnImportTurnsTheHolderAndTheImporterRound)
{
    StartIn(2022);
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    // One click has to turn everything that depends on the kind: which side is the own company,
    // which choices are locked, the name of the transport option, and whether the receiver is a
    // contractor's installation or one of the department's.
    Choose(editor->FWasteMovingType, 1);

    EXPECT_EQ(Checked(editor->Producer->FType), 1);
    EXPECT_FALSE(Enabled(editor->Producer->FType, 0));
    EXPECT_EQ(Checked(editor->Importer->FType), 0);
    EXPECT_FALSE(Enabled(editor->Importer->FType, 1));
    EXPECT_EQ(editor->Importer->FNameL->text(), S("EKO-TRANS"));
    EXPECT_EQ(editor->FTransportType->button(1)->text(), S("Posiadacza"));
    // The receiver is an own installation of the department.
    EXPECT_TRUE(Shown(editor->FPlant));
    EXPECT_FALSE(Shown(editor->Receiver->ChooseBtn->parentWidget()));
    EXPECT_EQ(ComboEntries(editor->FPlant), (QStringList{S("Granulator"), S("Spalarnia"), S("Sortownia gruzu")}));

    // Back to an export: the holder is the own company again.
    Choose(editor->FWasteMovingType, 0);
    // The way back is checked too, because a switch that only handles the import would leave the
    // holder as a contractor and the plant combo in view.
    EXPECT_EQ(Checked(editor->Producer->FType), 0);
    EXPECT_EQ(Checked(editor->Importer->FType), 1);
    EXPECT_FALSE(Shown(editor->FPlant));
    editor->Modified = false;
}

// The checks of "Zapisz" in their order, each case a new export made valid
// first and then broken as the case says.
TEST_F(ShipmentScreens, TheChecksOfASaveComeInTheirOrder)
{
    StartIn(2022);
    struct TCheck
    {
        const char *name;
        int leftOut; // of the valid export
        std::function<void(TWasteMovingFrame &)> change;
        const char *message; // "" when it is saved
    };
    const auto none = [](TWasteMovingFrame &) {};
    const auto firstLine = [](TWasteMovingFrame &e) {
        // The pointer shares the element with the grid, so a change through it reaches the
        // shipment's own line. The grid does not notice that by itself, which is why the cases
        // call ElementChanged afterwards.
        return std::static_pointer_cast<TWasteMovingElement>(e.WasteMovingElementGrid->ShownElements().front());
    };
    const auto import = [](TWasteMovingFrame &e) {
        e.Pager->setCurrentIndex(0);
        // The kind is set first: as long as the shipment is an export the holder is locked to the
        // own company and the plant combo is hidden, so there would be nothing to search or pick.
        Choose(e.FWasteMovingType, 1);
        Search(e.Producer->FSearch, S("EKO-SORT"));
        Pick(e.FPlant, 0);
    };
    // Each row starts from its own complete export, so one fault at a time is tested and the
    // expected message can only come from that fault. A check added to the save needs a row here
    // and, if a part must be missing from the start, a bit in TExportPart.
    const std::vector<TCheck> checks = {
        {"valid", 0, none, ""},
        // A line stored by an older program with its volume only.
        {"a line of volume only", 0,
         [&](TWasteMovingFrame &e) {
             // Written past the line editor, which refuses a mass of 0. The volume of 2 entered by
             // FillExport remains, and that alone is enough for the save.
             firstLine(e)->mass = 0;
             e.WasteMovingElementGrid->ElementChanged();
         },
         ""},
        {"a line without mass and volume", 0,
         [&](TWasteMovingFrame &e) {
             firstLine(e)->mass = 0;
             // With the volume gone as well, neither measure is above zero and the shipment's own
             // check has to refuse the line.
             firstLine(e)->volume = 0;
             e.WasteMovingElementGrid->ElementChanged();
         },
         "Masa lub objętość musi być większa od zera"},
        {"an import of a vehicle card's line", 0,
         [&](TWasteMovingFrame &e) {
             import(e);
             // Adds a second line of kind 2 beside the valid KEO line, so one line on a vehicle
             // card is enough to have the import refused.
             AddLine(e, S("16 01 04*"), 0.5, 0, 2);
         },
         "Import odpadów może być tylko na kartę KEO"},
        {"a valid import", 0, import, ""},
        {"an organiser to be chosen", 0, [](TWasteMovingFrame &e) { Choose(e.Organizer->FType, 1); },
         "Należy wybrać osobę, która zorganizowała przemieszczenie"},
        {"an importer to be chosen", epImporter, none, "Należy wybrać importera/odbiorcę"},
        {"a holder to be chosen", 0,
         [](TWasteMovingFrame &e) {
             // Done without the import helper, as that would choose the holder this case needs to
             // be missing.
             e.Pager->setCurrentIndex(0);
             Choose(e.FWasteMovingType, 1);
         },
         "Należy wybrać wytwórcę odpadów"},
        {"an export without its installation", epReceiver, none, "Należy wybrać instalację odzysku/laboratorium"},
        {"an import without its installation", 0,
         [&](TWasteMovingFrame &e) {
             import(e);
             // Takes back the plant that the helper has just picked and leaves the rest of the
             // import valid.
             Pick(e.FPlant, -1);
         },
         "Należy wybrać instalację odzysku/laboratorium"},
        {"recovery without its method", epMethod, none, "Należy wybrać proces odzysku"},
        {"disposal without its method", 0,
         [](TWasteMovingFrame &e) {
             e.Pager->setCurrentIndex(1);
             // The recovery process R4 chosen by FillExport does not count for a disposal, so the
             // change of the type alone leaves the method missing.
             Choose(e.FProcessingType, 1);
         },
         "Należy wybrać proces unieszkodliwienia"},
        {"no catalogue entry", epCatalogue, none, "Należy wybrać kod I-IV"},
        {"no line", epLine, none, "Należy dodać kody odpadów"},
        {"outside carriers, none chosen", 0, [](TWasteMovingFrame &e) { Choose(e.FTransportType, 2); },
         "Należy wybrać transportującego"},
        {"no means of own transport", 0, [](TWasteMovingFrame &e) { e.FRoad->click(); },
         "Należy wybrać przynajmniej jeden środek transportu"},
        {"a carrier without means", 0,
         [](TWasteMovingFrame &e) {
             // FillExport ticked road for the own transport. That tick does not carry over to an
             // outside firm, which has boxes of its own, so the means are missing here.
             Choose(e.FTransportType, 2);
             Search(e.FSearchTransportContrahent, S("TRANS-POL"));
         },
         "Należy wybrać przynajmniej jeden środek transportu"},
        {"a carrier by rail", 0,
         [](TWasteMovingFrame &e) {
             Choose(e.FTransportType, 2);
             Search(e.FSearchTransportContrahent, S("TRANS-POL"));
             // FTransRail belongs to the outside carrier's panel; together with the firm it
             // completes the case and the save goes through.
             e.FTransRail->click();
         },
         ""},
    };
    for (const TCheck &c : checks) {
        SCOPED_TRACE(c.name);
        TWasteMovingFrame *editor = NewShipment();
        ASSERT_NE(editor, nullptr);
        FillExport(*editor, c.leftOut);
        c.change(*editor);
        // Qt treats a null and an empty QString as equal, so the "" of a row matches the QString()
        // that SaveMessage gives when no message came.
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        if (*c.message)
            EXPECT_EQ(TopFrameAs<TWasteMovingFrame>(), editor) << "the editor stays with its input";
        else
            EXPECT_GT(editor->Bean()->Id, 0);
        // A refused editor still holds unsaved input. The mark is cleared before the frame is
        // closed, and the next row then begins from the menu again.
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
}

TEST_F(ShipmentScreens, OneFirmCarriesAloneAndTheWasteNameKeepsItsLineBreak)
{
    StartIn(2022);
    TWasteMovingFrame *editor = OpenShipment();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("ZAL/1/2022"));
    // "Drukuj..." shows the stored shipment's annex in the preview.
    ASSERT_TRUE(editor->PrintBtn->isEnabled());
    QString annex;
    // The hook is given the finished report, so its text can be read. It refers to a local
    // variable and is therefore taken out right after the click; left in place, a later preview
    // would write to a variable that no longer exists.
    ReportPreviewHook = [&annex](TReport &report) { annex = report.Prepared().PageText(0); };
    editor->PrintBtn->click();
    ReportPreviewHook = nullptr;
    EXPECT_TRUE(annex.contains(S("ZAŁĄCZNIK VII"))) << LastMessage().toStdString();
    EXPECT_TRUE(annex.contains(S("ZAL/1/2022")) || annex.contains(S("REMONDIS"))) << annex.toStdString();
    // The print routine is held in a shared table, so the original is kept and put back before any
    // check can end the test. `printed` tells three cases apart: 0 for not called, -1 for called
    // without a shipment, otherwise the id.
    const auto printout = PrintRoutines().WasteMoving;
    int printed = 0;
    PrintRoutines().WasteMoving = [&](TWasteMovingReportParameter &parameter, IReportHost &) {
        printed = parameter.WasteMoving ? parameter.WasteMoving->Id : -1;
    };
    editor->PrintBtn->click();
    PrintRoutines().WasteMoving = printout;
    EXPECT_EQ(printed, Shipment);
    EXPECT_TRUE(editor->PrintBtn->isEnabled());
    editor->Pager->setCurrentIndex(2);
    // Three stored carriers make the editor open with the box ticked and the grid in place of the
    // single panel.
    ASSERT_TRUE(editor->FMoreTransport->isChecked());
    EXPECT_TRUE(Shown(editor->ForeignMoreTransportPanel));
    EXPECT_FALSE(Shown(editor->ForeignTransportPanel));
    EXPECT_EQ(editor->TransportGrid->ShownElements().size(), 3u);

    // Unticked: the first of the three carries alone, with its means.
    editor->FMoreTransport->click();
    EXPECT_TRUE(Shown(editor->ForeignTransportPanel));
    EXPECT_EQ(editor->FTransContrahent->text(), S("TRANS-POL"));
    EXPECT_TRUE(editor->FTransRoad->isChecked());
    EXPECT_TRUE(editor->HasChanges());
    editor->Pager->setCurrentIndex(1);
    editor->FWasteName->setPlainText(S("a\nb"));
    EXPECT_EQ(SaveMessage(*editor), QString());

    // One row is left, hence no comma in the list. In "300012:0:-10" the last part is two columns
    // set side by side: road -1 and rail 0.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("contrahent_id" || ':' || "contrahent_number" || ':' || "road" || "rail", )"
                          R"(',') FROM "waste_moving_to_contrahent" WHERE "waste_moving_id"=%1)")
                            .arg(Shipment)),
              S("300012:0:-10"));
    // The editor works with \n but the column holds \r as the line break. The save converts it one
    // way and the loading below the other, so the text looks unchanged to the user.
    EXPECT_EQ(ShipmentColumns(Shipment, S(R"("waste_name")")), S("a\rb"));
    EXPECT_EQ(editor->FCaption->text(), S("ZAL/1/2022"));
    EXPECT_FALSE(editor->HasChanges());
    EXPECT_TRUE(Toasts().contains(S("Dokument został zapisany")));

    // Read again: one carrier, so the single panel.
    MainServices().CloseChildFrame();
    editor = OpenShipment();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMoreTransport->isChecked());
    EXPECT_EQ(editor->FTransContrahent->text(), S("TRANS-POL"));
    EXPECT_EQ(editor->FWasteName->toPlainText(), S("a\nb"));
}

TEST_F(ShipmentScreens, OnlyANewShipmentWithoutANumberTakesOneOfItsKind)
{
    StartIn(2022);
    // Reads the department's counter for this kind of document afresh on each call, so the values
    // before and after a save can be compared.
    const auto counter = [this] {
        return Committed(S(R"(SELECT "actual_number" FROM "card_number" WHERE "department_id"=%1 AND "card_type"=13)")
                             .arg(Department));
    };
    const QString before = counter();
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    FillExport(*editor);
    editor->FNumber->setText(S("ZAL/7"));
    ASSERT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(ShipmentColumns(editor->Bean()->Id, S(R"("number")")), S("ZAL/7"));
    EXPECT_EQ(counter(), before) << "a typed number takes none";
    MainServices().CloseChildFrame();

    editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    FillExport(*editor);
    // The field was left empty, so the save takes 1 from the counter, forms "1/2022" and moves the
    // counter on to 2. The number then appears in the field and in the caption without reopening
    // the editor.
    ASSERT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(ShipmentColumns(editor->Bean()->Id, S(R"("number")")), S("1/2022"));
    EXPECT_EQ(counter(), S("2")) << "the counter holds the next number";
    EXPECT_EQ(editor->FNumber->text(), S("1/2022"));
    EXPECT_EQ(editor->FCaption->text(), S("1/2022"));
    // Saved again, it keeps its number.
    editor->FProductionCountry->setText(S("Polska"));
    // The field now holds a number, and the shipment is stored; a further save must not take
    // another one and leave a gap.
    ASSERT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(counter(), S("2"));
    MainServices().CloseChildFrame();

    // A number a shipment carries, typed in another letter case and with a
    // blank after it, is refused with the box marked.
    editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    FillExport(*editor);
    // Typed with mouse and keys where the other cases use setText, so the field reacts as it does
    // to a user. "zal/7 " equals the stored "ZAL/7" once letter case and the blank are ignored,
    // and the message quotes it without the blank.
    QTest::mouseClick(editor->FNumber, Qt::LeftButton);
    QTest::keyClicks(editor->FNumber, S("zal/7 "));
    EXPECT_EQ(SaveMessage(*editor), S("Numer zal/7 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                                      "niepowtarzalny: podaj inny."));
    EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
    // A refused save leaves nothing half done: the shipment has no id yet and the counter has not
    // moved.
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(counter(), S("2"));
}

// The lines are booked at the save: two lines of a code without a card share
// a new card; a stored line removed takes its entry from its card.
TEST_F(ShipmentScreens, TheSaveBooksTheLinesAndARemovedLineTakesItsEntryAlong)
{
    StartIn(2022);
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    FillExport(*editor, epLine);
    TWasteMovingElementFrame *line = OpenNewLine(*editor, S("19 12 02"));
    ASSERT_NE(line, nullptr);
    // There is no card for this code yet, so a new one is the only choice. It is not made here but
    // at the save, which is what lets the two lines below share it.
    EXPECT_EQ(ComboEntries(line->FKeo), QStringList{S("Nowa karta")});
    EXPECT_EQ(editor->FCaption->text(), S("Nowy dokument"));
    line->FMass->setValue(2);
    line->SaveBeanBtn->click();
    AddLine(*editor, S("19 12 02"), 3);
    AddLine(*editor, S("16 02 14"), 0.4, 0, 1);
    // The model belongs to the open editor. The reference is still good after the save, where the
    // card's number is read from it, but not beyond CloseChildFrame.
    const TBeanGridModel &lines = *editor->WasteMovingElementGrid->Grid->Model;
    ASSERT_EQ(lines.ShownCount(), 3);
    EXPECT_EQ(lines.CellText(0, 4), S("Nowe KEO"));
    EXPECT_EQ(lines.CellText(2, 4), S("KEZSEIE: KEZSEIE/1/2022"));
    // The sum covers lines of different kinds: 2 + 3 + 0.4 gives 5.4.
    EXPECT_EQ(editor->FMassL->text(), S("5,4000 [Mg]"));
    // Set after the lines were added, so the entries checked below prove that the date is taken
    // from the shipment at the save.
    editor->FDate->setDate(QDate(2022, 8, 3));
    ASSERT_EQ(SaveMessage(*editor), QString());

    const int id = editor->Bean()->Id;
    // DISTINCT with LIST gives one id if both lines went to the same card and ids parted by a
    // comma if each got its own. The result is then used as the id in the next statement.
    const QString card = Committed(S(R"(SELECT LIST(DISTINCT "k"."id") FROM "keo" "k" JOIN "wastecode" "w" ON )"
                                     R"("w"."id"="k"."wastecode_id" WHERE "w"."code"='19 12 02' AND )"
                                     R"("k"."department_id"=%1 AND "k"."deleted"=0)")
                                       .arg(Department));
    ASSERT_FALSE(card.isEmpty());
    EXPECT_FALSE(card.contains(QLatin1Char(','))) << "one card for both lines";
    EXPECT_EQ(
        Committed(S(R"(SELECT LIST("e"."type" || ':' || CAST("e"."date" AS DATE) || ':' || )"
                    R"(CAST("e"."given_mass" AS NUMERIC(9, 1)), ',') FROM "keo_element" "e" WHERE "e"."keo_id"=%1 )"
                    R"(AND "e"."deleted"=0)")
                      .arg(card)),
        S("18:2022-08-03:2.0,18:2022-08-03:3.0"));
    // Joined through the line itself, so an entry on the right card that the line does not point
    // to would not be found.
    EXPECT_EQ(Committed(S(R"(SELECT "m"."type" || ':' || "m"."date" || ':' || "m"."kezseie_id" FROM "kezseie_managed" )"
                          R"("m" JOIN "waste_moving_element" "l" ON "l"."kezseie_managed_id"="m"."id" WHERE )"
                          R"("l"."waste_moving_id"=%1)")
                            .arg(id)),
              S("12:2022-08-03:%1").arg(KezseieCard));
    EXPECT_EQ(lines.CellText(0, 4), S("KEO: ") + Committed(S(R"(SELECT "number" FROM "keo" WHERE "id"=%1)").arg(card)));
    MainServices().CloseChildFrame();

    // The stored export: its vehicle-card line removed and the shipment saved.
    editor = OpenShipment();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    // The vehicle-card line is the last of the stored export's lines; the question asked below
    // names its code and confirms that the right one was taken.
    editor->WasteMovingElementGrid->SelectElement(editor->WasteMovingElementGrid->ShownElements().back());
    answers << mrYes;
    editor->WasteMovingElementGrid->DeleteBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć kod <sel>16 01 04*</sel>?"));
    EXPECT_TRUE(Toasts().contains(S("Kod został usunięty z listy")));
    EXPECT_EQ(editor->FMassL->text(), S("12,5000 [Mg]"));
    ASSERT_EQ(SaveMessage(*editor), QString());
    // The entry on the vehicle card goes together with the line that made it, whereas the KEO
    // entry of a remaining line keeps 0. The stored mass follows the 12.5 the editor showed.
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "kep_managed" WHERE "id"=229211)")), S("-1"));
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "waste_moving_element" WHERE "id"=229322)")), S("-1"));
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=229201)")), S("0"));
    EXPECT_EQ(ShipmentColumns(Shipment, S(R"(CAST("mass" AS NUMERIC(9, 1)))")), S("12.5"));
}

TEST_F(ShipmentScreens, ADeletedShipmentTakesItsEntriesFromTheirCards)
{
    StartIn(2022);
    TBeanListFrame *list = ShipmentList();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Shipment);
    answers << mrYes;
    // Deleting from the list needs no save: after the confirmed question the shipment and its
    // entries on both kinds of card are marked at once. A mark on the shipment alone would leave
    // its waste booked on the cards.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć dokument?"));
    EXPECT_TRUE(Toasts().contains(S("Dokument został usunięty")));
    EXPECT_TRUE(RowIds(*list).isEmpty());
    EXPECT_EQ(ShipmentColumns(Shipment, S(R"("deleted")")), S("-1"));
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=229201)")), S("-1"));
    EXPECT_EQ(Committed(S(R"(SELECT "deleted" FROM "kep_managed" WHERE "id"=229211)")), S("-1"));
}

class ShipmentLines : public ShipmentScreens
{
protected:
    static constexpr int Concrete = 219022;  // a product of 17 01 01
    static constexpr int Packaging = 229031; // a product without a waste code

    // The company's product without a waste code (added here: other screens
    // list the company's products).
    void AddProductWithoutCode()
    {
        // Has to run before StartIn, like the other added rows. The product is of type 1 and not
        // hidden, so the chooser lists it although it has no code.
        Execute({S(R"(INSERT INTO "product" ("id", "name", "company_id", "product_type", "is_hidden", "deleted") )"
                   R"(VALUES (%1, 'Opakowania zbiorcze', %2, 1, 0, 0))")
                     .arg(Packaging)
                     .arg(Company)});
    }

    // The product picked in the product list (219), opened as the chooser
    // unless it is open still.
    void PickProduct(TWasteMovingElementFrame &line, int product)
    {
        // After a refusal the chooser is still on top, and pressing the line's button behind it
        // again would open a second one. The helper does not check which frame it ends on, since
        // both outcomes are wanted.
        if (!TopFrameAs<TProductListFrame>())
            line.ChooseProductBtn->click();
        auto *chooser = TopFrameAs<TProductListFrame>();
        ASSERT_NE(chooser, nullptr);
        ClickRowOf(*chooser, product);
        chooser->ChoseProductBtn->click();
    }
};

TEST_F(ShipmentLines, TheLineEditorChecksItsInputAndTakesTheCodeOfAProduct)
{
    AddProductWithoutCode();
    StartIn(2022);
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    editor->WasteMovingElementGrid->AddBtn->click();
    auto *line = TopFrameAs<TWasteMovingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->FWasteMovingType->button(2)->isEnabled()) << "a new line chooses its kind";
    // The mass is checked before the code: both are missing here and the message speaks of the
    // mass. Once it is set, the same button asks for the code.
    EXPECT_EQ(SaveMessage(*line), S("Masa odpadu musi być większa niż 0"));
    line->FMass->setValue(0.75);
    EXPECT_EQ(SaveMessage(*line), S("Należy wybrać kod odpadu lub towar"));

    // A product without a waste code is refused and the chooser stays.
    PickProduct(*line, Packaging);
    EXPECT_EQ(LastMessage(), S("Wybierz towar, dla którego określono kod odpadu"));
    EXPECT_NE(TopFrameAs<TProductListFrame>(), nullptr) << "the chooser stays";
    ASSERT_EQ(ProductChooserFilter().product_type, 1);
    // A real product sets the code; the code cannot be cleared beside it.
    PickProduct(*line, Concrete);
    ASSERT_EQ(TopFrameAs<TWasteMovingElementFrame>(), line);
    EXPECT_EQ(line->FWastecodeL->text(), S("17 01 01"));
    EXPECT_EQ(line->FProductL->text(), S("Kruszywo betonowe"));
    // The code now comes from the product, so its own clear button goes and the product has to be
    // cleared first. Otherwise a product could be booked under no code.
    EXPECT_TRUE(line->ClearWasteCode->isHidden());
    EXPECT_FALSE(line->ClearProduct->isHidden());
    EXPECT_EQ(ComboEntries(line->FKeo), QStringList{S("Nowa karta")});
    // A line with a product also goes into a warehouse, so a warehouse becomes necessary that a
    // line with a mere code does not need.
    EXPECT_EQ(SaveMessage(*line), S("Należy wybrać magazyn"));
    // Without the product the code stays.
    line->ClearProduct->click();
    EXPECT_EQ(line->FWastecodeL->text(), S("17 01 01"));
    EXPECT_EQ(line->FProductL->text(), S("-"));
    EXPECT_FALSE(line->ClearWasteCode->isHidden());

    // A line of the vehicle card needs its card chosen.
    Choose(line->FWasteMovingType, 2);
    EXPECT_TRUE(Shown(line->FKep));
    EXPECT_FALSE(Shown(line->FKeo));
    EXPECT_EQ(line->FKep->currentText(), S("KEP/1/2022")) << "the only card is chosen";
    // The only card was chosen by itself, so it has to be taken away to reach the check.
    Pick(line->FKep, -1);
    EXPECT_EQ(SaveMessage(*line), S("Należy wybrać kartę ewidencji odpadu"));
    Choose(line->FWasteMovingType, 0);

    // With the product back and a warehouse the line is confirmed, its
    // warehouse line going with the shipment.
    PickProduct(*line, Concrete);
    ChooseInCombo(line->FWarehouse, S("Magazyn główny"));
    EXPECT_EQ(SaveMessage(*line), QString());
    ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), editor);
    EXPECT_EQ(editor->WasteMovingElementGrid->Grid->Model->CellText(0, 4), S("Nowe KEO"));
    // The line was already added by hand, so epLine keeps FillExport from adding a second one.
    FillExport(*editor, epLine);
    ASSERT_EQ(SaveMessage(*editor), QString());
    // The shipment line and the warehouse line meet through the KEO entry they both point to. The
    // expected text holds the origin 14, the warehouse 219011, the product 219022 and the mass
    // 0.75.
    EXPECT_EQ(Committed(S(R"(SELECT "w"."origin" || ':' || "w"."warehouse_id" || ':' || "w"."product_id" || ':' || )"
                          R"(CAST("w"."mass" AS NUMERIC(9, 2)) FROM "warehouse_document_element" "w" JOIN )"
                          R"("waste_moving_element" "l" ON "l"."keo_element_id"="w"."keo_element_id" WHERE )"
                          R"("l"."waste_moving_id"=%1 AND "w"."deleted"=0)")
                            .arg(editor->Bean()->Id)),
              S("14:219011:%1:0.75").arg(Concrete));
}

// A new line may still change its kind: it is stored with the entry of the
// kind it has at the save, and no other.
TEST_F(ShipmentLines, ANewLineOfAnotherKindLeavesItsFirstEntry)
{
    StartIn(2022);
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    FillExport(*editor);
    TElementGrid &grid = *editor->WasteMovingElementGrid;
    // The line made by FillExport is of kind 0 and not stored yet, which is why its kind buttons
    // are still enabled when it is opened again.
    grid.SelectElement(grid.ShownElements().front());
    grid.EditBtn->click();
    auto *line = TopFrameAs<TWasteMovingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->FWasteMovingType->button(2)->isEnabled());
    Choose(line->FWasteMovingType, 2);
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), editor);
    EXPECT_EQ(grid.Grid->Model->CellText(0, 4), S("KEP: KEP/1/2022"));
    // Counted after the change of kind but before the save, so an entry written at the save for
    // the line's first kind would raise the number.
    const QString entries = Committed(S(R"(SELECT COUNT(*) FROM "keo_element")"));
    ASSERT_EQ(SaveMessage(*editor), QString());
    // In "2:0:KEP" the kind is 2, the KEO entry is missing and read as 0 through COALESCE, and an
    // entry on the vehicle card exists.
    EXPECT_EQ(Committed(S(R"(SELECT "element_type" || ':' || COALESCE("keo_element_id", 0) || ':' || )"
                          R"(IIF("kep_managed_id" > 0, 'KEP', '-') FROM "waste_moving_element" WHERE )"
                          R"("waste_moving_id"=%1)")
                            .arg(editor->Bean()->Id)),
              S("2:0:KEP"));
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "keo_element")")), entries) << "no KEO entry for it";
}

TEST_F(ShipmentLines, AStoredLineKeepsItsKindAndOpensUnchanged)
{
    StartIn(2022);
    TWasteMovingFrame *editor = OpenShipment();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    TElementGrid &grid = *editor->WasteMovingElementGrid;
    grid.SelectElement(grid.ShownElements().back());
    grid.EditBtn->click();
    auto *line = TopFrameAs<TWasteMovingElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FWasteMovingType->checkedId(), 2);
    // Once stored, the line has its entry on a card of its kind, so all the buttons are locked,
    // the checked one too.
    for (QAbstractButton *kind : line->FWasteMovingType->buttons())
        EXPECT_FALSE(kind->isEnabled());
    EXPECT_TRUE(Shown(line->FKep));
    EXPECT_EQ(line->FKep->currentText(), S("KEP/1/2022"));
    EXPECT_EQ(line->FWastecodeL->text(), S("16 01 04*"));
    EXPECT_FALSE(line->HasChanges());

    // A changed mass reaches the shipment's grid and sums.
    line->FMass->setValue(1.5);
    EXPECT_TRUE(line->HasChanges());
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), editor);
    // The other lines make 12.5, and with this one at 1.5 the sum is 14. The shipment's sum
    // follows when the line is confirmed, while the card's entry changes at the save.
    EXPECT_EQ(editor->FMassL->text(), S("14,0000 [Mg]"));
    EXPECT_TRUE(editor->HasChanges());
    ASSERT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Committed(S(R"(SELECT CAST("given_mass" AS NUMERIC(9, 1)) FROM "kep_managed" WHERE "id"=229211)")),
              S("1.5"));
}

TEST_F(ShipmentLines, ACarrierNeedsAMeansOfTransport)
{
    StartIn(2022);
    TWasteMovingFrame *editor = OpenShipment();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(2);
    TElementGrid &carriers = *editor->TransportGrid;
    // Adding a carrier takes two steps: the firm is chosen in the contractor list first, and then
    // an editor for its person and means opens by itself.
    carriers.AddBtn->click();
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    ClickRowOf(*chooser, 300015);
    chooser->ChoseContrahentBtn->click();
    auto *carrier = TopFrameAs<TWasteMovingTransportFrame>();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->FContrahentL->text(), S("Huta Szkła Gniezno"));
    EXPECT_EQ(ComboEntries(carrier->FPerson), QStringList{S("Brak")});
    EXPECT_EQ(SaveMessage(*carrier), S("Należy wybrać przynajmniej jeden środek transportu"));
    EXPECT_EQ(TopFrameAs<TWasteMovingTransportFrame>(), carrier);
    // One means is enough. The refused editor stayed open with its firm, so the same one can be
    // completed.
    carrier->FSea->click();
    EXPECT_EQ(SaveMessage(*carrier), QString());
    ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), editor);
    EXPECT_EQ(carriers.ShownElements().size(), 4u);
    // The new carrier is added at the end, behind the three stored ones, and so stands in row 3
    // counted from 0.
    EXPECT_EQ(carriers.Grid->Model->CellText(3, 1), S("Huta Szkła Gniezno"));

    // The second carrier's person changed in its editor.
    carriers.SelectElement(carriers.ShownElements()[1]);
    carriers.EditBtn->click();
    carrier = TopFrameAs<TWasteMovingTransportFrame>();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->FPerson->currentText(), S("Marta Zielińska"));
    EXPECT_TRUE(carrier->FRail->isChecked());
    ChooseInCombo(carrier->FPerson, S("Brak"));
    EXPECT_TRUE(carrier->HasChanges());
    carrier->SaveBeanBtn->click();
    ASSERT_EQ(SaveMessage(*editor), QString());
    // The inner query sorts by the carrier's number so that LIST joins the rows in that order. The
    // second firm now has 0 for its person, and only the added fourth one has -1 for the sea.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("contrahent_id" || ':' || COALESCE("person_id", 0) || ':' || "sea", ',') )"
                          R"(FROM (SELECT * FROM "waste_moving_to_contrahent" WHERE "waste_moving_id"=%1 ORDER BY )"
                          R"("contrahent_number"))")
                            .arg(Shipment)),
              S("300012:0:0,300010:0:0,300011:0:0,300015:0:-1"));
}

TEST_F(ShipmentLines, TheCatalogueGivesEntriesNotHeadings)
{
    StartIn(2022);
    TWasteMovingFrame *editor = NewShipment();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(1);
    editor->WasteMovingCatalogChooseBtn->click();
    auto *chooser = TopFrameAs<TWasteMovingCatalogChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    QTreeWidget &tree = *chooser->WasteMovingCatalogTree;
    // Lists the texts of the items that are not hidden, each heading before its entries, so one
    // comparison covers both the filter and the order. Whether a branch is folded makes no
    // difference.
    const auto shown = [&tree] {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (!(*it)->isHidden())
                texts << (*it)->text(0);
        return texts;
    };
    const QStringList all = {S("Wykaz B Odpady wymienione w załączniku IX do Konwencji bazylejskiej"),
                             S("B1010 Odpady metali i odpady zawierające metale w postaci metalicznej, "
                               "niedyspersyjnej (17 04 05, 19 12 02)"),
                             S("B3011 Odpady tworzyw sztucznych (15 01 02)"),
                             S("Załącznik IIIB Dodatkowe odpady wymienione w załączniku IIIB"),
                             S("BEU01. Mieszaniny odpadów tworzyw sztucznych")};
    EXPECT_EQ(shown(), all);
    // A heading is no entry: nothing is taken.
    tree.setCurrentItem(tree.topLevelItem(0));
    chooser->SelectWasteMovingCatalogBtn->click();
    EXPECT_EQ(TopFrameAs<TWasteMovingCatalogChoiseFrame>(), chooser);
    // A filter of blanks keeps every entry; a word keeps its entries under their heading.
    chooser->WasteCatalogKindFilter->setText(S("   "));
    EXPECT_EQ(shown(), all);
    chooser->WasteCatalogKindFilter->setText(S("tworzyw"));
    // B1010 is the one item that drops out, since its text has no "tworzyw". The two headings lack
    // the word as well but stay because an entry below each of them has it.
    EXPECT_EQ(shown(), (QStringList{all[0], all[2], all[3], all[4]}));
    EXPECT_FALSE(chooser->ClearWasteMovingCatalogFilterBtn->isHidden());
    chooser->ClearWasteMovingCatalogFilterBtn->click();
    EXPECT_EQ(chooser->WasteCatalogKindFilter->text(), QString());

    // An entry chosen with Enter: its description becomes the waste's name.
    tree.setCurrentItem(CatalogueItem(*chooser, S("B3011")));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key to the tree at once and needs no focus, so the chooser has
    // already closed when the next line looks at the top frame. The event stays owned by this
    // function.
    QCoreApplication::sendEvent(&tree, &enter);
    ASSERT_EQ(TopFrameAs<TWasteMovingFrame>(), editor);
    EXPECT_EQ(editor->FWasteMovingCatalogL->text(), S("B3011"));
    // The name is the bare description: "B3011" in front and the waste codes in brackets at the
    // end of the tree's text are left off.
    EXPECT_EQ(editor->FWasteName->toPlainText(), S("Odpady tworzyw sztucznych"));
    editor->Modified = false;
}

} // namespace
