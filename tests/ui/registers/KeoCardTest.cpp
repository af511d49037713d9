// The card editor (panel 89): its number and activity flags, "Anuluj", a
// failed store, and the export of its entries.
#include "KeoScreenFixture.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "SpreadsheetReader.h"
#include "WasteCodeChoiseUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Drives the card editor through its own widgets: texts are set and buttons clicked, and the
// outcome is read from the recorded messages, from the widgets and from the "keo" table. Each test
// starts the form in 2017 with StartIn, then opens a stored card by its id with OpenCard or makes
// an unstored one with NewCard. The activity and export tests go on to other years with PickYear,
// and each time open their card anew after it. Where saving matters, both the table and the cached
// list of cards are checked, since a card can be in one and not in the other.
class KeoCard : public KeoScreenTest
{
protected:
    // Asks the database and not the card object, so a saved number can be told from one that only
    // stands in the edit box.
    QString StoredNumber(int id) { return Text(S(R"(SELECT "number" FROM "keo" WHERE "id"=%1)").arg(id)); }
};

TEST_F(KeoCard, NumbersAreCheckedAndANewCardTakesTheNextNumberOfItsCode)
{
    StartIn(2017);
    // Card 207120 of the same year holds 7/2017/KEO, which is why that number is refused for this
    // card below.
    TKeoFrame *card = OpenCard(207121);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FNumber->text(), "8/2017/KEO");
    EXPECT_EQ(card->FCaption->text(), "16 06 01*");

    struct TCase
    {
        const char *typed;
        const char *message;
    };
    const TCase refused[] = {
        {"", "Należy wprowadzić numer karty"},                    // a stored card cleared
        {"   ", "Należy wprowadzić numer karty"},                 // blanks only
        {"7/2017/KEO", "Karta z podanym numerem już istnieje"},   // another card's number
        {" 7/2017/KEO ", "Karta z podanym numerem już istnieje"}, // trimmed first
    };
    for (const TCase &c : refused) {
        // Neighbouring rows expect the same text, so without this a row that raised no message
        // could pass on the one before it.
        messages.clear();
        card->FNumber->setText(S(c.typed));
        card->SaveBeanBtn->click();
        EXPECT_EQ(LastMessage(), S(c.message)) << c.typed;
    }
    // Its own number, unchanged, is no other card's.
    messages.clear();
    card->FNumber->setText(S("8/2017/KEO"));
    card->SaveBeanBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    EXPECT_EQ(Toasts().last(), "Dane zostały zapisane");
    EXPECT_EQ(StoredNumber(207121), "8/2017/KEO");

    // A new card: blanks only are refused, an empty number is taken from the numbering.
    card = NewCard(S("15 01 02"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->Card);
    // Id 0 marks a card without a row in the table; the first save that succeeds makes it
    // positive.
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->FNumber->placeholderText(), "{automatyczne}");
    EXPECT_EQ(card->SaveButtonStyle(), 2) << "a new card is there to be saved";
    card->FNumber->setText(S("  "));
    card->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Należy wprowadzić numer karty");
    EXPECT_EQ(card->Card->Id, 0);
    card->FNumber->setText(QString());
    card->SaveBeanBtn->click();
    ASSERT_GT(card->Card->Id, 0);
    // The running number, the waste code without its blanks and the year: 15 01 02 in 2017 gives
    // 1/150102/2017.
    EXPECT_EQ(card->FNumber->text(), "1/150102/2017");
    EXPECT_EQ(TopFrameAs<TKeoFrame>(), card) << "the card stays open for its entries";
    EXPECT_EQ(StoredNumber(card->Card->Id), "1/150102/2017");
    EXPECT_NE(BeanWithId(CachedList<TKeo>(clkKeoCards), card->Card->Id), nullptr);

    // Back in the list it is listed, and its number is taken.
    const int newId = card->Card->Id;
    card->KeoBackButton->click();
    TKeoListFrame *list = TopFrameAs<TKeoListFrame>();
    ASSERT_NE(list, nullptr);
    // GridRowOfId gives 0 for an id that is not listed, so a row above 0 means that the card is
    // shown.
    EXPECT_GT(GridRowOfId(*list->BeanGrid, newId), 0);
    card = OpenCard(207121);
    ASSERT_NE(card, nullptr);
    card->FNumber->setText(S("1/150102/2017"));
    card->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Karta z podanym numerem już istnieje");
}

TEST_F(KeoCard, ActivityFlagsAreSavedOnlyWhenSetByHand)
{
    StartIn(2017);
    struct TCase
    {
        int year;
        int card;
        int mode; // the database setting "keo_activity"
    };
    // Mode 3 is the one in which the flags can be set by hand; 0, 1 and 2 leave the boxes
    // disabled.
    const TCase cases[] = {{2017, 207123, 0}, {2017, 207123, 2}, {2017, 207123, 3},
                           {2019, 207111, 0}, {2019, 207111, 1}, {2019, 207111, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " mode " << c.mode);
        DataDao()->SetKeoActivityMode(c.mode);
        // Cleared before the card is opened, so the values read after the save do not depend on
        // the flags the test data gave the card.
        Execute({S(R"(UPDATE "keo" SET "produce"=0, "collect"=0, "recycle"=0 WHERE "id"=%1)").arg(c.card)});
        PickYear(c.year);
        TKeoFrame *card = OpenCard(c.card);
        ASSERT_NE(card, nullptr);
        const bool byHand = c.mode == 3;
        for (QCheckBox *flag : {card->FProduce, card->FCollect, card->FRecycle, card->FDispose, card->FCommunity})
            EXPECT_EQ(flag->isEnabled(), byHand);
        // Ticked the way the screen lets a user (or not), then saved.
        card->FProduce->setChecked(true);
        // setChecked works on a disabled box too, unlike a click, so the saving itself has to
        // leave the ticks out in the other modes.
        card->FRecycle->setChecked(true);
        card->SaveBeanBtn->click();
        EXPECT_EQ(Number(S(R"(SELECT "produce" FROM "keo" WHERE "id"=%1)").arg(c.card)), byHand ? -1 : 0);
        EXPECT_EQ(Number(S(R"(SELECT "recycle" FROM "keo" WHERE "id"=%1)").arg(c.card)), byHand ? -1 : 0);
        // Its box is not ticked in this test, so the column stays 0 even in mode 3.
        EXPECT_EQ(Number(S(R"(SELECT "collect" FROM "keo" WHERE "id"=%1)").arg(c.card)), 0);
    }
}

TEST_F(KeoCard, AnulujRestoresTheStoredNumberAndFlags)
{
    // click() does nothing on a disabled box, so the flags can be flipped below only in mode 3.
    Execute({S(R"(UPDATE "settings" SET "keo_activity"=3)")});
    StartIn(2017);
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->SaveButtonStyle(), 1);
    card->FNumber->setText(S("77/2017/KEO"));
    card->FCommunity->click();
    card->FProduce->click();
    EXPECT_TRUE(card->IsModified());
    EXPECT_EQ(card->SaveButtonStyle(), 2);
    card->CancelKeoBtn->click();
    EXPECT_EQ(card->FNumber->text(), "7/2017/KEO");
    // The clicks had turned FCommunity on and FProduce off; cancelling brings back each stored
    // value instead of clearing both.
    EXPECT_FALSE(card->FCommunity->isChecked());
    EXPECT_TRUE(card->FProduce->isChecked());
    EXPECT_FALSE(card->IsModified());
    EXPECT_EQ(card->SaveButtonStyle(), 1);
    EXPECT_EQ(Text(S(R"(SELECT "number" FROM "keo" WHERE "id"=207120)")), "7/2017/KEO");
}

TEST_F(KeoCard, AFailedStoreLeavesNoUnstoredCardInTheList)
{
    StartIn(2017);
    TKeoFrame *card = NewCard(S("20 03 01"));
    ASSERT_NE(card, nullptr);
    // Taken with the new card already open, so the size alone would miss a card that NewCard
    // itself had listed; the loop over the ids below covers that.
    const std::size_t listed = CachedList<TKeo>(clkKeoCards).size();
    // A character the database's code page cannot hold: the insert fails.
    card->FNumber->setText(S("Ж/1/2017"));
    card->SaveBeanBtn->click();
    EXPECT_TRUE(LastMessage().startsWith(S("Błąd zapisu danych: "))) << LastMessage().toStdString();
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->Card->number, QString());
    EXPECT_EQ(CachedList<TKeo>(clkKeoCards).size(), listed);
    for (const TKeoPtr &cached : CachedList<TKeo>(clkKeoCards))
        EXPECT_GT(cached->Id, 0);
    // A fifth row would mean that the failed insert had left something behind.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=200003 AND "period_id"=108)")), 4);
}

TEST_F(KeoCard, TheExportWritesTheEntriesWithTheirCommentsOnTheTemplateOfTheEra)
{
    StartIn(2017);
    QString templateName;
    // The wrapper set below still calls the real exporter, so the test sees the arguments and also
    // gets a file to read.
    const TKeoGridExporter real = KeoGridExport();
    KeoGridExport() = [&](const std::vector<TExcelExportParameters> &sheets, const QString &file, const QString &name,
                          bool open) {
        templateName = name;
        EXPECT_FALSE(open);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].SheetName, "Keo");
        EXPECT_EQ(sheets[0].FirstRow, 3);
        real(sheets, file, name, open);
    };
    const QString file = folder.Path(S("keo.xlsx"));
    KeoExportFileChooser() = [&] { return file; };
    struct TCase
    {
        int year;
        int card;
        const char *templateName;
    };
    const TCase cases[] = {{2017, 207120, "keo_15.xls"}, {2012, 207130, "keo.xls"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.year);
        // Without this, an export that wrote nothing could pass on the sheet of the row before.
        QFile::remove(file);
        PickYear(c.year);
        TKeoFrame *card = OpenCard(c.card);
        ASSERT_NE(card, nullptr);
        card->ExportButton->click();
        EXPECT_EQ(templateName, S(c.templateName));
        EXPECT_EQ(card->KeoElementListGrid->ColumnWidth(kecComment), 0) << "hidden again";
        const auto sheet = OpenSpreadsheet(file);
        ASSERT_TRUE(sheet);
        // The comments are the sheet's last column.
        int commentColumn = 0;
        // Found by its heading, so the two templates may have it in different places. If there is
        // none, commentColumn stays 0 and the test stops before reading cells.
        for (int column = 1; column <= 18; ++column)
            if (sheet->CellText(1, column) == S("Uwagi"))
                commentColumn = column;
        ASSERT_GT(commentColumn, 0);
        QStringList comments;
        // Entries start in row 3, the FirstRow given to the exporter, one row each. Five entries
        // would fill rows 3 to 7 and put "Suma" in row 8.
        for (int row = 3; row < 3 + int(card->Card->entries.size()); ++row)
            comments << sheet->CellText(row, commentColumn);
        EXPECT_TRUE(comments.contains(c.year == 2017 ? S("Linia sortownicza") : S("Przekazano do sortowni")))
            << comments.join(S("|")).toStdString();
        EXPECT_EQ(sheet->CellText(3, 1), "1");
        EXPECT_EQ(sheet->CellText(3 + int(card->Card->entries.size()), 1), "Suma");
    }
    KeoGridExport() = real;
}

} // namespace
