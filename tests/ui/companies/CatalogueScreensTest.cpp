/*
 * Runs the screens for installations, warehouses and the built-in catalogues as a user would, and
 * checks refusals, stored rows and locked fields. A test adds its rows first, then creates a user
 * with the rights it needs and logs in, because the screens read both once they are open. Editors
 * and lists are reached through the top frame, and pointers to them are fetched again after a
 * screen is reopened. The message boxes collect in a shared list that is cleared before a step
 * whose messages are compared exactly.
 */
#include "ScreenFixture.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "CatalogueListUnits.h"
#include "DataUtils.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "PlantUnit.h"
#include "WarehouseUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The texts of the message boxes shown, without their kind.
QStringList Shown(const QStringList &messages)
{
    // section cuts off only the part before the first ": ", so a later colon survives: "4: Czy na
    // pewno usunąć instalację: X" becomes "Czy na pewno usunąć instalację: X". A message without
    // that separator would come out empty.
    QStringList texts;
    for (const QString &message : messages)
        texts << message.section(QStringLiteral(": "), 1);
    return texts;
}

void Choose(QComboBox *combo, const QString &text)
{
    // findText looks for the exact text, case included, and gives -1 when it isn't there. The
    // failed assertion leaves only this helper, so the test goes on with the old choice and may
    // fail again later.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Clicks the row of the bean in the list's grid.
void Select(TBeanListFrame *list, int id)
{
    // Row 0 stands for "not found", since beans start at row 1. The click selects the bean on
    // which the edit and delete buttons then act.
    int row = 0;
    row = FindGridRowById(*list->BeanGrid, id, row);
    ASSERT_GT(row, 0) << id;
    list->BeanGridClickCell(row, 1);
}

// The checks on installations and warehouses work on department 199999, which starts with three
// live installations and two live warehouses.
class CatalogueScreens : public ScreenTest
{
protected:
    // An officer of the firm: `rights` as in AddUser.
    void LogInWith(const QString &rights)
    {
        // The rights are assignments to the user's columns, such as "keo_permission"=-1; an empty
        // text leaves them as AddUser sets them. The user has to exist before StartAs logs in.
        AddUser(6101, QStringLiteral("referent"), QStringLiteral("Odpady1!"), false, rights);
        StartAs(QStringLiteral("referent"), QStringLiteral("Odpady1!"));
    }

    // Reads through the running program's own connection: a second one
    // would take the program's query pool away.
    QString Read(const QString &sql) { return ReadFirstRowText(sql, QLatin1StringView("v")); }
    // Besides counts this fetches ids and flags, as long as the column is named "v". A text that
    // isn't a whole number, an empty one included, gives 0, so 0 doesn't prove that a row was
    // found.
    qint64 Count(const QString &sql) { return Read(sql).toLongLong(); }
    // The live installations of the department the list shows ("Zakład Poznań").
    qint64 Plants()
    {
        return Count(
            QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "plant" WHERE "deleted"=0 AND "department_id"=199999)"));
    }
};

// Walks through the checks one by one, stores the installation, renames its custom kind and opens
// it again. The order of the messages is part of what is tested.
TEST_F(CatalogueScreens, AnInstallationIsCheckedInOrderStoredAndItsCustomKindRenamed)
{
    LogInWith(QStringLiteral(R"("keo_permission"=-1)"));
    auto *list = dynamic_cast<TPlantListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Beans.size(), 3u);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TPlantFrame>();
    ASSERT_NE(editor, nullptr);

    // Each missing value in its turn; nothing is written meanwhile.
    const auto saveExpecting = [&](const QString &message) {
        // Clearing first makes the exact comparison see this click alone. The count has to stay at
        // 3, which shows that a refused save leaves no half-filled row behind.
        messages.clear();
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(messages), QStringList{message});
        EXPECT_EQ(Plants(), 3);
    };
    saveExpecting(QStringLiteral("Należy wprowadzić nazwę instalacji"));
    // The line break here and the blanks around the short name below are deliberate input: the
    // stored texts are compared without them.
    editor->FName->setPlainText(QStringLiteral("Instalacja do odzysku rozpuszczalników\n"));
    saveExpecting(QStringLiteral("Należy wprowadzić skróconą nazwę instalacji"));
    editor->FShortName->setText(QStringLiteral("  Destylarnia "));
    saveExpecting(QStringLiteral("Moc przerobowa musi być większa niż 0"));
    editor->FCapacity->setValue(850);
    // This choice brings up the field for a kind of one's own, which from then on has to be filled
    // in. The next save is therefore refused for that field and not yet for the kind since 2011.
    Choose(editor->FPlantType, QStringLiteral("inna"));
    EXPECT_TRUE(editor->FCustomName->isVisibleTo(editor));
    saveExpecting(QStringLiteral("Należy podać rodzaj innej instalacji"));
    editor->FCustomName->setText(QStringLiteral("Destylacja rozpuszczalników"));
    saveExpecting(QStringLiteral("Należy wybrać rodzaj instalacji od 2011 roku"));
    Choose(editor->FPlantType2011, QStringLiteral("Instalacja do odzysku energii"));
    saveExpecting(QStringLiteral("Należy wybrać typ procesu przetwarzania"));
    // "inny" counts as a choice for the check but is stored without a type, which the query below
    // reads as 0.
    Choose(editor->FProcessingType, QStringLiteral("inny"));
    messages.clear();
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // The join shows that the custom kind became a row of its own in "plant_type", marked with -1.
    // COALESCE is needed because a NULL joined with || would turn the whole text into NULL.
    const QString stored =
        QStringLiteral(R"(SELECT p."name" || '|' || p."shortname" || '|' || p."capacity" || '|' || )"
                       R"(t."name" || '|' || t."custom" || '|' || COALESCE(p."plant_processing_type_id", 0) AS "v" )"
                       R"(FROM "plant" p JOIN "plant_type" t ON t."id" = p."plant_type_id" )"
                       R"(WHERE p."shortname" = 'Destylarnia')");
    EXPECT_EQ(Read(stored), QStringLiteral("Instalacja do odzysku rozpuszczalników|Destylarnia|850.0000000000000|"
                                           "Destylacja rozpuszczalników|-1|0"));

    // A new wording renames the custom kind; no second one is made.
    editor->FCustomName->setText(QStringLiteral("Regeneracja rozpuszczalników"));
    // The same editor saves a second time, so the installation and its kind already exist. With
    // the count still at 1, the row must have been changed in place.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "plant_type" WHERE "custom"<>0)")), 1);
    EXPECT_EQ(Read(QStringLiteral(R"(SELECT "name" AS "v" FROM "plant_type" WHERE "custom"<>0)")),
              QStringLiteral("Regeneracja rozpuszczalników"));

    // Opened again from the menu, the list holds it; stored, its kind stays fixed and "inny" is shown.
    editor->CloseBeanBtn->click();
    list = dynamic_cast<TPlantListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje")));
    ASSERT_NE(list, nullptr);
    // The id was given out during the save, so it is looked up by the short name before the row
    // can be selected.
    const int id = int(Count(QStringLiteral(R"(SELECT "id" AS "v" FROM "plant" WHERE "shortname"='Destylarnia')")));
    ASSERT_NE(list->ListBeanWithId(id), nullptr);
    Select(list, id);
    list->EditBeanBtn->click();
    editor = TopFrameAs<TPlantFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(RadioGroupBox(editor->FKind)->isEnabled());
    EXPECT_EQ(editor->FProcessingType->currentText(), QStringLiteral("inny"));
    EXPECT_EQ(editor->FCustomName->text(), QStringLiteral("Regeneracja rozpuszczalników"));
    // Filling the fields from the stored row, "inny" for an empty type included, must not count as
    // an edit.
    EXPECT_FALSE(editor->HasChanges());
}

// Capacity and kind since 2011 are entered before the installation's kind is switched, so there is
// something to discard.
TEST_F(CatalogueScreens, AnInstallationOfAnotherKindIsStoredWithoutFigures)
{
    LogInWith(QStringLiteral(R"("keo_permission"=-1)"));
    OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje"));
    auto *list = TopFrameAs<TPlantListFrame>();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TPlantFrame>();
    ASSERT_NE(editor, nullptr);
    editor->FName->setPlainText(QStringLiteral("Myjnia samochodowa"));
    editor->FShortName->setText(QStringLiteral("Myjnia"));
    editor->FCapacity->setValue(120);
    Choose(editor->FPlantType2011, QStringLiteral("Kompostownia"));
    editor->FKind->buttons().at(1)->click();
    EXPECT_FALSE(editor->FCapacity->isVisibleTo(editor));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown(messages), QStringList());
    // Of the 120 entered nothing is left: the row reads kind 1, capacity 0 and no kind since 2011.
    // The cast drops the decimals, so the text is plain "0".
    EXPECT_EQ(
        Read(QStringLiteral(
            R"(SELECT "kind" || '|' || CAST("capacity" AS INTEGER) || '|' || COALESCE("plant_type_2010", 0) AS "v" )"
            R"(FROM "plant" WHERE "shortname"='Myjnia')")),
        QStringLiteral("1|0|0"));
}

// Two conditions meet for the lock: the installation has the kind 4267 and its department has a
// live row in "kep". 200102 shares the department but not the kind, so its field must stay open.
TEST_F(CatalogueScreens, TheVehicleKindStaysWhileVehicleCardsDependOnIt)
{
    Execute({QStringLiteral(R"(UPDATE "plant" SET "plant_type_2010"=4267 WHERE "id"=200101)"),
             QStringLiteral(R"(INSERT INTO "kep" ("id", "department_id", "deleted") VALUES (200151, 199999, 0))")});
    LogInWith(QStringLiteral(R"("keo_permission"=-1)"));
    auto *list = dynamic_cast<TPlantListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje")));
    ASSERT_NE(list, nullptr);
    for (int id : {200101, 200102}) {
        Select(list, id);
        list->EditBeanBtn->click();
        auto *editor = TopFrameAs<TPlantFrame>();
        ASSERT_NE(editor, nullptr);
        // The kind 4267 is locked by the vehicle card; the other kinds are not.
        EXPECT_EQ(AsWidget(editor->FPlantType2011)->isEnabled(), id != 200101) << id;
        editor->CloseBeanBtn->click();
    }
}

// Checks each right twice, by the disabled button and by calling the handler behind it, since a
// click on a disabled button would never reach that handler.
TEST_F(CatalogueScreens, WithoutRightsInstallationsCannotBeAddedDeletedOrSaved)
{
    LogInWith(QStringLiteral(R"("company_permission"=0, "keo_permission"=0)"));
    auto *list = dynamic_cast<TPlantListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    EXPECT_FALSE(list->DeleteBeanBtn->isEnabled());
    list->AddBeanBtnClick();
    Select(list, 200103);
    // A yes is waiting, yet the messages hold only the refusals: the right is checked before the
    // question is asked.
    answers = {mrYes};
    list->DeleteBeanBtnClick();
    EXPECT_EQ(Shown(messages),
              (QStringList{"Nie masz uprawnień aby dodawać instalacje.", "Nie masz uprawnień aby usuwać instalacje."}));
    EXPECT_EQ(Plants(), 3);

    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TPlantFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->SaveBeanBtn->isEnabled());
    // The field can be edited without the right; only the save is refused. The short name read
    // from the table afterwards shows that nothing got through.
    editor->FShortName->setText(QStringLiteral("Kotłownia 2"));
    messages.clear();
    RunButtonHandler([editor] { editor->SaveBeanBtnClick(); });
    EXPECT_EQ(Shown(messages), QStringList{"Nie masz uprawnień aby zapisywać instalacje."});
    EXPECT_EQ(Read(QStringLiteral(R"(SELECT "shortname" AS "v" FROM "plant" WHERE "id"=200103)")),
              QStringLiteral("Kotłownia"));
}

TEST_F(CatalogueScreens, AnInstallationInUseIsNotDeleted)
{
    // The element ties installation 200101 to a record of the department, which is what makes it
    // count as used.
    Execute({QStringLiteral(R"(INSERT INTO "keo" ("id", "department_id", "deleted") VALUES (200152, 199999, 0))"),
             QStringLiteral(
                 R"(INSERT INTO "keo_element" ("id", "keo_id", "plant_id", "deleted", "type", "connected_type") )"
                 R"(VALUES (200153, 200152, 200101, 0, 4, 0))")});
    LogInWith(QStringLiteral(R"("keo_permission"=-1)"));
    auto *list = dynamic_cast<TPlantListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Instalacje")));
    ASSERT_NE(list, nullptr);
    Select(list, 200101);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    // For installations the question comes first and the use is found only after the yes. The
    // warehouse list does it the other way round.
    EXPECT_EQ(Shown(messages), (QStringList{"Czy na pewno usunąć instalację: Kompostownia odpadów zielonych przy ul. "
                                            "Przemysłowej 12?",
                                            "Nie można usunąć. Instalacja <sel>Kompostownia</sel> została użyta w "
                                            "ewidencji."}));
    Select(list, 200103);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Plants(), 2);
    // Deleting only marks the row with -1. It stays in the table while Plants() no longer counts
    // it.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" AS "v" FROM "plant" WHERE "id"=200103)")), -1);
}

TEST_F(CatalogueScreens, WarehouseNamesAreUniquePerDepartmentAndUsedOnesStay)
{
    LogInWith(QString());
    auto *list = dynamic_cast<TWarehouseListFrame *>(
        OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Miejsca magazynowania")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Beans.size(), 2u);
    // Read from the table at each call, so it shows what was stored and not what the open editor
    // holds.
    const auto count = [this] {
        return Count(
            QStringLiteral(R"(SELECT COUNT(*) AS "v" FROM "warehouse" WHERE "deleted"=0 AND "department_id"=199999)"));
    };

    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TWarehouseFrame>();
    ASSERT_NE(editor, nullptr);
    const struct
    {
        QString name, message;
    } refused[] = {{QStringLiteral("   "), QStringLiteral("Należy podać nazwę magazynu")},
                   {QStringLiteral(" Wiata na odpady niebezpieczne "), QStringLiteral("Podana nazwa już istnieje")}};
    // Both names are judged after trimming: three blanks count as no name, and the second matches
    // an existing warehouse despite the blanks around it. The same editor stays open, so each
    // round begins from a refused save.
    for (const auto &c : refused) {
        messages.clear();
        editor->FName->setText(c.name);
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(messages), QStringList{c.message});
        EXPECT_EQ(count(), 2);
    }
    // The name of another department's warehouse is free here; blanks are trimmed.
    editor->FName->setText(QStringLiteral(" Magazyn obornika "));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(count(), 3);
    // The highest id is the row just added; ROWS 1 keeps only that one.
    EXPECT_EQ(Read(QStringLiteral(
                  R"(SELECT "name" AS "v" FROM "warehouse" WHERE "department_id"=199999 ORDER BY "id" DESC ROWS 1)")),
              QStringLiteral("Magazyn obornika"));
    // Trailing blanks alone are no change, because the field is compared in its trimmed form. The
    // editor can then be closed with nothing left to save.
    editor->FName->setText(QStringLiteral("Magazyn obornika  "));
    EXPECT_FALSE(editor->HasChanges());
    editor->CloseBeanBtn->click();

    list = dynamic_cast<TWarehouseListFrame *>(
        OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Miejsca magazynowania")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Beans.size(), 3u);
    // A warehouse that a document went through is refused before any question.
    messages.clear();
    Select(list, 200111);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    // Only the refusal appears, so the queued yes was not asked for. It is set again for the next
    // warehouse, which does get the question.
    EXPECT_EQ(Shown(messages), QStringList{"Nie można usunąć magazynu, który został użyty w ewidencji"});
    EXPECT_EQ(count(), 3);
    messages.clear();
    Select(list, 200112);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(messages), QStringList{"Czy na pewno usunąć magazyn <sel>Wiata na odpady niebezpieczne</sel>?"});
    EXPECT_EQ(count(), 2);
}

// Passes through the catalogues in one session. The checks rest on the data that comes with the
// program, so a change to that data can fail them without a change in the screens.
TEST_F(CatalogueScreens, TheCatalogueScreensShowTheBuiltInData)
{
    LogInWith(QString());
    auto *codes =
        dynamic_cast<TWasteCodeListFrame *>(OpenFromMenu(QStringLiteral("Porady"), QStringLiteral("Katalog odpadów")));
    ASSERT_NE(codes, nullptr);
    int shownCodes = 0;
    // Counts leaves that have at least two levels above them, such as "20 03 01" below "20 03"
    // below "20". A group without children isn't taken for a code.
    for (QTreeWidgetItemIterator it(codes->WasteCodeTree); *it; ++it)
        shownCodes += (*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent() ? 1 : 0;
    EXPECT_GT(shownCodes, 800);
    // Group 20 03 with its codes; with "Odpady komunalne" only the communal ones.
    codes->WasteCodeFilter->setText(QStringLiteral("20 03"));
    // A filter text alone doesn't bring up the clear button; the switch set further down does.
    EXPECT_FALSE(codes->ClearWasteCodeFilter->isVisibleTo(codes));
    // Collects the codes whose own item isn't hidden. isHidden tells nothing about a hidden
    // parent, so the tree has to hide the items themselves for this to hold. The ancestors of a
    // match stay visible, which is why "20" is expected next to "20 03 01".
    const auto shown = [codes] {
        QStringList list;
        for (QTreeWidgetItemIterator it(codes->WasteCodeTree); *it; ++it)
            if (!(*it)->isHidden())
                list << (*it)->text(0);
        return list;
    };
    EXPECT_TRUE(shown().contains(QStringLiteral("20 03 01")));
    EXPECT_TRUE(shown().contains(QStringLiteral("20")));
    codes->SwitchItems[wsCommunal]->setChecked(true);
    EXPECT_TRUE(codes->ClearWasteCodeFilter->isVisibleTo(codes));
    EXPECT_FALSE(shown().contains(QStringLiteral("20 01 01")));

    auto *methods =
        dynamic_cast<TMethodListFrame *>(OpenFromMenu(QStringLiteral("Porady"), QStringLiteral("Lista metod   R i D")));
    ASSERT_NE(methods, nullptr);
    // Page 1 of the pager goes with Grids[1], so the pager is switched before the rows of that
    // grid are counted.
    methods->YearPagers[0]->setCurrentIndex(1);
    EXPECT_EQ(methods->Grids[1]->rowCount(), 13);

    // The original never showed its menu button: the panel opens by its number.
    MainServices().OpenMainPanel(fnAddressListFrame);
    auto *addresses = TopFrameAs<TAddressListFrame>();
    ASSERT_NE(addresses, nullptr);
    EXPECT_EQ(addresses->Grids[0]->rowCount(), 16);
    addresses->AddressPager->setCurrentIndex(1);
    // Stops the test if the second page has no row, as ShowAddress(1, 0) asks for its first.
    ASSERT_EQ(addresses->Grids[1]->rowCount(), 1);
    addresses->ShowAddress(1, 0);
    EXPECT_TRUE(addresses->AddressPanels[1]->isVisibleTo(addresses));

    auto *acts =
        dynamic_cast<TLegalActListFrame *>(OpenFromMenu(QStringLiteral("Porady"), QStringLiteral("Akty prawne")));
    ASSERT_NE(acts, nullptr);
    QTreeWidgetItem *heading = acts->LegalActTree->topLevelItem(1);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(0), QStringLiteral("Pokaż rozporządzenia"));
    // The click relabels the same heading from "Pokaż" to "Ukryj" and leaves its acts as children
    // below it, so the pointer taken before the click is still good.
    acts->ActClicked(heading);
    EXPECT_EQ(heading->text(0), QStringLiteral("Ukryj rozporządzenie"));
    EXPECT_GT(heading->childCount(), 0);
}

} // namespace
