// The vehicle acceptance certificates: the list (panel 152) opened from the
// dismantling station's menu, the certificate editor (105) with its owner
// editor (357) and comment look-up (18); driven in the running program.
#include "KeoScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "CarUnit.h"
#include "ContrahentListUnit.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "SpreadsheetReader.h"
#include "TestFolders.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Works the vehicle certificate screens as a user would and checks the rows they store. A test
// prepares its data with Execute, starts the program in 2017, and goes from the list to an editor,
// a look-up or a print frame, which is then the frame on top. Saves run through Save, whose result
// is the message raised or an empty text, so one comparison tells a refusal from a success. Hooks
// and settings changed for a test are put back by guards that run when the test is left, also
// after a failed ASSERT.
class CarCertificateScreens : public KeoScreenTest
{
protected:
    // Opens the list from the menu and presses its add button. An ASSERT cannot be used in a
    // function that returns a value, so a missing list is reported by EXPECT and handed back as
    // null.
    TCarFrame *NewCertificate()
    {
        auto *list = dynamic_cast<TCarListFrame *>(OpenFromMenu(S("Stacja dem."), S("Zaświadczenia / pojazdy")));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        return TopFrameAs<TCarFrame>();
    }
    static void Type(QWidget *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        // Line edits and spin boxes have no common selectAll, so each kind is cast and asked on
        // its own; the typed text then replaces the old one.
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            line->selectAll();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(edit))
            spin->selectAll();
        QTest::keyClicks(edit, text);
        // Tab moves the focus on, which ends the editing of the field as it does for a user.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // A box ticked or unticked by a click on its square.
    static void Click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    QString Save(TBeanEditFrame &editor)
    {
        // The messages are counted instead of cleared, so those raised earlier stay there for a
        // test that wants them.
        const qsizetype before = messages.size();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return messages.size() > before ? LastMessage() : QString();
    }
    void AddOwner(TCarFrame &car, const QString &name)
    {
        QTest::mouseClick(car.OwnersGrid->AddBtn, Qt::LeftButton);
        auto *owner = TopFrameAs<TCarPersonFrame>();
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->FNationality->text(), "polskie");
        // An owner without a name is tried first, so each call also checks that the refusal keeps
        // the owner editor open for the name typed next.
        EXPECT_EQ(Save(*owner), S("Należy wprowadzić imię i nazwisko"));
        Type(owner->FName, name);
        EXPECT_EQ(Save(*owner), QString());
        // The save must close the owner editor and return to the certificate it was opened from.
        EXPECT_EQ(TopFrameAs<TCarFrame>(), &car);
    }
    static QStringList CardItems(const TCarFrame &car)
    {
        QStringList items;
        for (int i = 0; i < car.FCard->count(); ++i)
            items << car.FCard->itemText(i);
        return items;
    }
};

// Follows the card offered as the class boxes and the draining box change, then saves the
// certificate on a vehicle card and moves it to a waste card. The clicks build on one another, as
// each one turns a box over from the state the last one left.
TEST_F(CarCertificateScreens, TheClassBoxesAndDrainingChooseTheCardAndTheCertificateMovesBetweenKinds)
{
    StartIn(2017);
    TCarFrame *car = NewCertificate();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->TitleLabel->text(), "Nowy pojazd");
    EXPECT_EQ(car->FDocNumber->placeholderText(), "{automatyczne}");
    // The current year is a production year.
    EXPECT_EQ(car->FProduced->maximum(), QDate::currentDate().year());
    Type(car->FProduced, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(car->FProduced->value(), QDate::currentDate().year());

    // A new certificate: two plates, both documents invalidated, a vehicle subject to recycling.
    EXPECT_EQ(car->FN1M1->isChecked(), true);
    EXPECT_TRUE(car->FInvalidateRegDocument->isChecked());
    EXPECT_TRUE(car->FRegDocument->isEnabled());
    EXPECT_EQ(car->CardCaption(), "Karta ewidencji pojazdu");
    EXPECT_EQ(CardItems(*car), QStringList{S("KEP/1/2017")});
    EXPECT_EQ(car->FCard->currentIndex(), 0);
    // No waste card of 16 01 04*: a new one is offered.
    Click(car->FN1M1);
    EXPECT_EQ(car->CardCaption(), "Karta ewidencji odpadu");
    EXPECT_EQ(CardItems(*car), QStringList{S("Nowa karta")});
    Click(car->FLe2);
    EXPECT_EQ(car->CardCaption(), "Karta ewidencji pojazdu");
    Click(car->FN1M1);
    EXPECT_FALSE(car->FLe2->isChecked()) << "the two classes exclude each other";
    // Draining changes the code looked for to 16 01 06. The only vehicle card is for another code,
    // so a new card is offered until the box is unticked.
    Click(car->FDry);
    EXPECT_TRUE(car->FDry->isChecked());
    EXPECT_EQ(CardItems(*car), QStringList{S("Nowa karta")}) << "no vehicle card of 16 01 06";
    Click(car->FDry);
    EXPECT_EQ(CardItems(*car), QStringList{S("KEP/1/2017")});

    // The VIN is asked for before the number, so it is typed first to reach the second refusal.
    EXPECT_EQ(Save(*car), S("Należy podać numer VIN"));
    Type(car->FVin, S("WVWZZZ1JZXW000001"));
    // Blanks alone are refused as a number, while a box left empty has one given at the save, as
    // seen below.
    Type(car->FDocNumber, S("   "));
    EXPECT_EQ(Save(*car), S("Należy wprowadzić numer zaświadczenia"));
    car->FDocNumber->clear();
    AddOwner(*car, S("Jan Kowalski"));
    AddOwner(*car, S("Anna Kowalska"));
    EXPECT_EQ(Save(*car), QString());
    EXPECT_TRUE(Toasts().contains(S("Zaświadczenie zostało zapisane")));
    const int id = car->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_FALSE(car->FDocNumber->text().isEmpty()) << "numbered at the save";
    EXPECT_EQ(car->TitleLabel->text(), car->FDocNumber->text());
    // Entry type 3 on card 263001, the one card that was offered, with car type 0 and the year
    // typed above.
    EXPECT_EQ(Text(S(R"(SELECT e."type" || '|' || e."kep_id" || '|' || c."car_type" || '|' || c."produced" )"
                     R"(FROM "car" c JOIN "kep_collected" e ON e."id"=c."kep_collected_id" WHERE c."id"=%1)")
                       .arg(id)),
              S("3|263001|0|%1").arg(QDate::currentDate().year()));
    // The owners are numbered from 0 in the order they were added, Jan before Anna.
    EXPECT_EQ(Text(S(R"(SELECT LIST("lp" || ':' || TRIM("name"), ',') FROM (SELECT "lp", "name" FROM "car_person" )"
                     R"(WHERE "car_id"=%1 AND "deleted"=0 ORDER BY "lp"))")
                       .arg(id)),
              S("0:Jan Kowalski,1:Anna Kowalska"));
    // The id of the entry is kept now, because the next save clears it from the certificate and it
    // could not be found from there.
    const QString kepEntry = Text(S(R"(SELECT "kep_collected_id" FROM "car" WHERE "id"=%1)").arg(id));

    // Not dismantled: unticked, the vehicle moves onto a new waste card.
    Click(car->FN1M1);
    EXPECT_EQ(CardItems(*car), QStringList{S("Nowa karta")});
    EXPECT_EQ(Save(*car), QString());
    // The move flags the old entry as deleted, so the vehicle is not counted on two cards.
    EXPECT_EQ(Text(S(R"(SELECT "deleted" FROM "kep_collected" WHERE "id"=%1)").arg(kepEntry)), "-1");
    // The certificate must now point to an entry of type 17 on a card of 16 01 04*, and no longer
    // to a vehicle card; the join gives no row if either link is wrong.
    EXPECT_EQ(Text(S(R"(SELECT e."type" || '|' || w."code" FROM "car" c JOIN "keo_element" e ON )"
                     R"(e."id"=c."keo_element_id" JOIN "keo" k ON k."id"=e."keo_id" JOIN "wastecode" w ON )"
                     R"(w."id"=k."wastecode_id" WHERE c."id"=%1 AND c."kep_collected_id" IS NULL)")
                       .arg(id)),
              S("17|16 01 04*"));
}

// Complete and incomplete vehicles are numbered in one series: a number a
// live certificate of either kind carries, in any letter case and with
// blanks at its ends, is refused with the box marked, and nothing is stored.
TEST_F(CarCertificateScreens, ATypedNumberACertificateOfTheSeriesCarriesIsRefused)
{
    StartIn(2017);
    TCarFrame *car = NewCertificate();
    ASSERT_NE(car, nullptr);
    Click(car->FComplete); // an incomplete vehicle; the fixture's "ZP/1/2017" is a complete one
    EXPECT_FALSE(car->FComplete->isChecked());
    Type(car->FVin, S("WVWZZZ1JZXW000003"));
    const QString cars = S(R"(SELECT COUNT(*) FROM "car" WHERE "deleted"=0)");
    const QString before = Text(cars);
    // The second number differs in letter case and has blanks at both ends. Its message shows it
    // without the blanks but in the case typed, as zp/1/2017.
    for (const QString &taken : {S("ZP/1/2017"), S(" zp/1/2017 ")}) {
        Type(car->FDocNumber, taken);
        EXPECT_EQ(Save(*car), S("Numer %1 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                                "niepowtarzalny: podaj inny.")
                                  .arg(taken.trimmed()));
        EXPECT_EQ(car->ErrorControl(), car->FDocNumber);
        // The id stays 0 after a refusal, so the next save still stores a new certificate.
        EXPECT_EQ(car->Bean()->Id, 0);
        EXPECT_EQ(Text(cars), before);
    }
    Type(car->FDocNumber, S("ZP/2/2017"));
    EXPECT_EQ(Save(*car), QString());
    ASSERT_GT(car->Bean()->Id, 0);
    EXPECT_EQ(Text(S(R"(SELECT "doc_number" || '|' || "complete" FROM "car" WHERE "id"=%1)").arg(car->Bean()->Id)),
              S("ZP/2/2017|0"));
    // Saved again unchanged, its own number is no other certificate's.
    Type(car->FRegDocument, S("DR 123"));
    EXPECT_EQ(Save(*car), QString());
}

// Takes an existing comment over into a new certificate through the look-up frame, first without a
// row chosen and then with one.
TEST_F(CarCertificateScreens, ACommentIsTakenFromThoseAlreadyWritten)
{
    // The comment holds a line break, so the test also shows that both lines arrive in the box
    // unjoined.
    Execute({S(R"(UPDATE "car" SET "comment"='Brak katalizatora' || ASCII_CHAR(10) || 'i akumulatora' )"
               R"(WHERE "id"=263041)")});
    StartIn(2017);
    TCarFrame *car = NewCertificate();
    ASSERT_NE(car, nullptr);
    QTest::mouseClick(car->LookupCommentBtn, Qt::LeftButton);
    auto *lookup = TopFrameAs<TTextLookupFrame>();
    ASSERT_NE(lookup, nullptr);
    ASSERT_EQ(lookup->TextGrid->rowCount(), 1);
    // Nothing is selected when the look-up opens, although it has a row, so choosing at once is
    // refused.
    QTest::mouseClick(lookup->ChooseTextBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    // The rows of the table are drawn in its viewport, so the click is sent there, to the middle
    // of the cell.
    QTest::mouseClick(lookup->TextGrid->viewport(), Qt::LeftButton, {},
                      lookup->TextGrid->visualRect(lookup->TextGrid->model()->index(0, 1)).center());
    // A filter hiding the chosen row keeps it chosen.
    QTest::keyClicks(lookup->FilterEdit, S("xyz"));
    QTest::mouseClick(lookup->ChooseTextBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TCarFrame>(), car);
    EXPECT_EQ(car->FComment->toPlainText(), S("Brak katalizatora\ni akumulatora"));
}

// Tries to delete the same vehicle twice: refused while it is flagged as dismantled, carried out
// once the flag is gone.
TEST_F(CarCertificateScreens, ADismantledVehicleIsNotDeletedAndAnotherGoesWithItsEntry)
{
    Execute({S(R"(UPDATE "car" SET "doc_number"='ZP/1/2017', "dismantled"=-1 WHERE "id"=263041)")});
    StartIn(2017);
    auto *list = dynamic_cast<TCarListFrame *>(OpenFromMenu(S("Stacja dem."), S("Zaświadczenia / pojazdy")));
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, 263041);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć pojazdu, dla którego rozpoczęto proces demontażu"));
    EXPECT_EQ(Deleted(S("car"), 263041), 0);

    // The flag is changed in the database behind the open list, so the second attempt passes only
    // if the deletion goes by the stored value. The row stays chosen from the first attempt.
    Execute({S(R"(UPDATE "car" SET "dismantled"=0 WHERE "id"=263041)")});
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Zaświadczenie zostało usunięte")));
    EXPECT_EQ(Deleted(S("car"), 263041), -1);
    // The entry on the vehicle card is flagged together with the certificate, or the card would go
    // on counting the vehicle.
    EXPECT_EQ(Deleted(S("kep_collected"), 263012), -1);
}

// Covers the mode in which persons are contractors from the list and not typed names: choosing
// them, storing them, printing the certificate and removing the authorised person again.
TEST_F(CarCertificateScreens, WithTheSettingOwnersAndTheAuthorisedPersonAreContractors)
{
    StartIn(2017);
    // Set before the certificate is opened, since the editor's boxes are expected to follow the
    // setting from the start.
    Settings().CarPersonsAsContrahent = true;
    // A shared_ptr calls its deleter even for a null pointer, so the setting goes back to false on
    // every way out of the test.
    const std::shared_ptr<void> restore(nullptr, [](void *) { Settings().CarPersonsAsContrahent = false; });
    TCarFrame *car = NewCertificate();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->FRepPerson->isVisible());
    EXPECT_TRUE(car->RepContrahentGB->isVisible());
    EXPECT_FALSE(car->ClearContrahent->isVisible()) << "no authorised person stored";

    // An owner is a contractor chosen in the contractor list.
    QTest::mouseClick(car->OwnersGrid->AddBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    ClickRowOf(*chooser, 300015);
    QTest::mouseClick(chooser->ChoseContrahentBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TCarFrame>(), car);
    ASSERT_EQ(car->OwnersGrid->ShownElements().size(), 1u);
    // The authorised person from the search box; clearing empties the name, the button stays.
    ChooseInLookup(car->FSearchRepresentative, S("Gniezno"), QString(), TListChoice::DownReturn);
    EXPECT_EQ(car->FRepContrahentL->text(), S("Huta Szkła Gniezno"));
    EXPECT_TRUE(car->ClearContrahent->isVisible());
    QTest::mouseClick(car->ClearContrahent, Qt::LeftButton);
    EXPECT_EQ(car->FRepContrahentL->text(), QString());
    EXPECT_TRUE(car->ClearContrahent->isVisible());
    // The person was just cleared, so one is chosen again for the save, this time with the mouse.
    ChooseInLookup(car->FSearchRepresentative, S("Gniezno"), QString(), TListChoice::Mouse);

    Type(car->FVin, S("WVWZZZ1JZXW000002"));
    Type(car->FDocNumber, S("ZP/9/2017"));
    EXPECT_EQ(Save(*car), QString());
    const int id = car->Bean()->Id;
    ASSERT_GT(id, 0);
    // Reads as -1 for the setting stored with the certificate, then person type, place and
    // contractor: type 0 is the owner and type 1 the authorised person, both at place 0 and both
    // contractor 300015.
    EXPECT_EQ(Text(S(R"(SELECT "persons_as_contrahent" || ':' || (SELECT LIST("person_type" || '-' || "lp" || '-' || )"
                     R"("contrahent_id", ',') FROM (SELECT * FROM "car_person" WHERE "car_id"=%1 AND "deleted"=0 )"
                     R"(ORDER BY "person_type")) FROM "car" WHERE "id"=%1)")
                       .arg(id)),
              S("-1:0-0-300015,1-0-300015"));
    EXPECT_FALSE(car->HasChanges());

    // "Drukuj..." prints the certificate as saved, the contractor as owner.
    QStringList shown;
    // The hook holds a reference to shown. The guard is declared after the list and so destroyed
    // before it, and the hook never outlives what it writes to.
    ReportPreviewHook = [&shown](TReport &report) {
        for (int page = 0; page < report.Prepared().PageCount(); ++page)
            shown << report.Prepared().PageText(page);
    };
    const std::shared_ptr<void> unhook(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    QTest::mouseClick(car->PrintBtn, Qt::LeftButton);
    // One text is kept per page, so three texts mean three pages, and the last of them is marked
    // as copy 3.
    ASSERT_EQ(shown.size(), 3) << LastMessage().toStdString();
    EXPECT_TRUE(shown[2].contains(S("Egz. Nr 3")));
    for (const QString &expected : {S("ZAŚWIADCZENIE O DEMONTAŻU POJAZDU"), S("ZP/9/2017"), S("WVWZZZ1JZXW000002")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
    EXPECT_TRUE(car->PrintBtn->isEnabled());

    // Without an authorised person chosen the stored one is deleted at the save.
    QTest::mouseClick(car->ClearContrahent, Qt::LeftButton);
    EXPECT_TRUE(car->HasChanges());
    EXPECT_EQ(Save(*car), QString());
    // Two persons were stored, the owner and the authorised one; with the latter flagged as
    // deleted, one is left.
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "car_person" WHERE "car_id"=%1 AND "deleted"=0)").arg(id)), "1");
}

// Exports the list to a sheet and reads the file back, then prints the list report twice with
// different options. Both parts look for the same vehicle, whose values are set first so that each
// can be told apart.
TEST_F(CarCertificateScreens, TheExportWritesTheHiddenColumnsAndTheReportPrintsTheChosenVehicles)
{
    // A VIN of digits only: a text in the sheet, never a rounded number.
    Execute({S(R"(UPDATE "car" SET "vin_number"='12345678901234567', "sign"='PL', "produced"=2004, )"
               R"("own_mass"=1.1, "mass"=1.25, "complete"=-1, "date"='2017-03-04' WHERE "id"=263041)")});
    StartIn(2017);
    auto *list = dynamic_cast<TCarListFrame *>(OpenFromMenu(S("Stacja dem."), S("Zaświadczenia / pojazdy")));
    ASSERT_NE(list, nullptr);
    const int hidden[] = {TCarListFrame::kcSign, TCarListFrame::kcMarkType, TCarListFrame::kcProduced,
                          TCarListFrame::kcOwnMass, TCarListFrame::kcMass};
    // One of them shown by the user: hidden again after the export like the others.
    list->SetColumnWidth(TCarListFrame::kcSign, 60);
    TTestFolder folder;
    const QString file = folder.Path(S("lista.xlsx"));
    // The function that asks for a file is copied and replaced by one that answers with the test's
    // path, so no dialog opens; the guard puts the copy back.
    const auto chooser = CarListFileChooser();
    CarListFileChooser() = [&file](const QString &) { return file; };
    const std::shared_ptr<void> restore(nullptr, [chooser](void *) { CarListFileChooser() = chooser; });
    QTest::mouseClick(list->ExportBtn, Qt::LeftButton);
    // Width 0 is a hidden column. The export must end with these at 0, including the one widened
    // to 60 above.
    for (int column : hidden)
        EXPECT_EQ(list->BeanGrid->ColumnWidth(column), 0) << column;
    const auto sheet = OpenSpreadsheet(file);
    ASSERT_NE(sheet, nullptr);
    ASSERT_GE(sheet->RowCount(), 2);
    int row = 2;
    // Row 1 is passed over. Only the first digits are compared, so a VIN with altered last digits
    // is still found and then fails the exact check below; a search without success ends one past
    // the last row.
    while (row <= sheet->RowCount() && !sheet->CellText(row, 9).startsWith(S("1234")))
        ++row;
    ASSERT_LE(row, sheet->RowCount()) << "the vehicle is in the sheet";
    EXPECT_EQ(sheet->Cell(row, 9).kind, TSheetCellKind::Text);
    EXPECT_EQ(sheet->Cell(row, 9).text, S("12345678901234567"));
    EXPECT_EQ(sheet->CellText(row, 5), S("PL"));
    EXPECT_EQ(sheet->CellNumber(row, 10), 2004);
    // Column 12 carries the mass of 1.25, not the own mass of 1.1, which the report prints as
    // 1,100.
    EXPECT_EQ(sheet->CellNumber(row, 12), 1.25);

    // "Raport": the whole year unless "Od:" is ticked, complete vehicles first.
    QStringList shown;
    // Only the first page is kept here, so the size of shown is the number of reports printed.
    ReportPreviewHook = [&shown](TReport &report) { shown << report.Prepared().PageText(0); };
    const std::shared_ptr<void> unhook(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    QTest::mouseClick(list->ReportBtn, Qt::LeftButton);
    auto *options = TopFrameAs<TCarListPrintFrame>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->FComplete->isChecked());
    EXPECT_FALSE(options->FDateFrom->isEnabled());
    // The dates are filled from the period the program was started in, even while the box that
    // opens them is unticked.
    EXPECT_EQ(options->FDateFrom->date(), QDate(2017, 1, 1));
    EXPECT_EQ(options->FDateTo->date(), QDate(2017, 12, 31));
    QTest::mouseClick(options->PrintBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    for (const QString &expected : {S("Lista wydanych zaświadczeń dla pojazdów kompletnych"),
                                    S("w okresie od 01.01.2017 do 31.12.2017"), S("12345678901234567"), S("1,100")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
    // Incomplete vehicles from a range of the user's: not this one.
    QTest::mouseClick(options->FIncomplete, Qt::LeftButton);
    // Ticking the box opens the dates but leaves them at the whole year. The vehicle's 4 March
    // 2017 is still inside, so it is missing from the second report because it is complete and not
    // because of its date.
    QTest::mouseClick(options->DateCheckBox, Qt::LeftButton, {}, QPoint(8, options->DateCheckBox->height() / 2));
    EXPECT_TRUE(options->FDateFrom->isEnabled());
    QTest::mouseClick(options->PrintBtn, Qt::LeftButton);
    // The options frame stays open after printing, so the second report comes from the same frame,
    // and it takes the cancel button to leave it.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(S("niekompletnych")));
    EXPECT_FALSE(shown[1].contains(S("12345678901234567")));
    QTest::mouseClick(options->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(TopFrameAs<TCarListPrintFrame>(), nullptr);
}

} // namespace
