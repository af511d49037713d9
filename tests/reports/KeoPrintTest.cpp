/*
 * Tests the printing of waste record cards, from database rows to the finished document. Most
 * tests insert a card and its entries through the fixture, then go one of two ways. The first
 * builds the data set of lines and compares its rows as "|"-separated text. The second calls
 * RunKeoReport and reads back the previews in "shown", the PDF, or the RTF file written by the
 * host's DOC export. Rows that entries point at must be inserted before the entries, because their
 * ids are written into the SQL, and "shown" has to be cleared between printouts that each expect
 * one preview.
 */
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintKeoReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "TestText.h"

#include <QDir>
#include <QFile>

namespace {

// The fields of a line that hold a value, as "field=value" words; the date,
// the person and the production voivodship are left to the tests that ask
// for them.
QString FilledFields(TReportDataSet &dataSet, int row)
{
    static const QStringList skipped = {QStringLiteral("date"), QStringLiteral("person"),
                                        QStringLiteral("pgo_voivodship_id")};
    QStringList words;
    // Moves the data set to the row, as FieldValue reads the current record. The caller's position
    // is not restored.
    dataSet.SetRecNo(row);
    for (const QString &field : dataSet.FieldNames()) {
        const QVariant value = dataSet.FieldValue(field);
        // A zero is not empty: it would come out as "field=0" and make the comparison fail, so a
        // column that must stay blank has to hold null or an empty text.
        if (skipped.contains(field) || value.isNull() || !value.isValid() || value.toString().isEmpty())
            continue;
        // The words follow the order of FieldNames(), so the expected lines in kEntryCases depend
        // on the order of the data set's fields. Masses are expected as "1,5" with a comma, which
        // means the fields hold formatted text: a plain double would give "1.5" here.
        words << field + QLatin1Char('=') + value.toString();
    }
    return words.join(QLatin1Char(' '));
}

// Adds to the card fixture a set of rows that entries refer to, and placeholders such as "{kpo}"
// that stand for their ids. The ids are known only after the insert, so the constant table of
// cases cannot hold them directly.
class KeoPrintTest : public CardPrintTest
{
protected:
    // The rows an entry may point at: transfer cards, BDO register
    // entries, a metal-scrap form, another department, a plant, decrees.
    void ReferencedRows()
    {
        // The masses differ on purpose between the sources: 4 on this card, 5 on the BDO entry
        // below, 4.5 given in the entry itself. A printed mass therefore tells which source it was
        // taken from.
        ids[QStringLiteral("{kpo}")] = Row(
            QStringLiteral("kpo"), QStringLiteral("\"number\", \"mass\", \"no_obligation\", \"monthly\", \"deleted\""),
            QStringLiteral("'KPO/7', 4, 0, 0, 0"));
        // Flags are stored as 0 and -1 here. With no_obligation at -1 the lines are expected to
        // show "Z", so the number KPO/Z should not appear in them.
        ids[QStringLiteral("{kpoZ}")] = Row(
            QStringLiteral("kpo"), QStringLiteral("\"number\", \"mass\", \"no_obligation\", \"monthly\", \"deleted\""),
            QStringLiteral("'KPO/Z', 2, -1, 0, 0"));
        // A monthly card: its month name takes the place of the day in the date column, see
        // LinesOfAMonthlyCardCarryTheMonthAndThePerson.
        ids[QStringLiteral("{kpoMonthly}")] =
            Row(QStringLiteral("kpo"),
                QStringLiteral("\"number\", \"mass\", \"no_obligation\", \"monthly\", \"month\", \"deleted\""),
                QStringLiteral("'KPO/M', 6, 0, -1, 'marzec', 0"));
        ids[QStringLiteral("{bdo}")] =
            Row(QStringLiteral("bdo_keo_element"), QStringLiteral("\"card_number\", \"mass\", \"deleted\""),
                QStringLiteral("'BDO/KEO/5', 5, 0"));
        // With a mass of 0 the BDO number is not used. The type 12 case points at this row and
        // still expects the paper number KPO/12, while the type 9 case points at {bdo} and expects
        // BDO/KEO/5.
        ids[QStringLiteral("{bdoZero}")] =
            Row(QStringLiteral("bdo_keo_element"), QStringLiteral("\"card_number\", \"mass\", \"deleted\""),
                QStringLiteral("'BDO/KEO/0', 0, 0"));
        ids[QStringLiteral("{bdok}")] =
            Row(QStringLiteral("bdo_keok_element"), QStringLiteral("\"card_number\", \"mass\", \"deleted\""),
                QStringLiteral("'KEOK/10', 7, 0"));
        ids[QStringLiteral("{fpom}")] =
            Row(QStringLiteral("fpom"), QStringLiteral("\"number\", \"deleted\""), QStringLiteral("'FPOM/1', 0"));
        // Entries that point here print the whole address in their number column: "lubelskie
        // Ogrodowa 3/4, 20-001 Lublin". The voivodship id 2 gives the leading "lubelskie", and the
        // department's own name is not part of the text.
        ids[QStringLiteral("{dep}")] = Row(QStringLiteral("department"),
                                           QStringLiteral("\"company_id\", \"name\", \"street\", \"house_nr\", "
                                                          "\"flat_nr\", \"postal_code\", \"city\", \"voivodship_id\", "
                                                          "\"deleted\""),
                                           QStringLiteral("199998, 'Lublin', 'Ogrodowa', '3', '4', '20-001', "
                                                          "'Lublin', 2, 0"));
        // The plant row has no address of its own. The expected text adds "Polna 12" and "21-550
        // Terespol" on separate lines below the name, taken through department 199999.
        ids[QStringLiteral("{plant}")] =
            Row(QStringLiteral("plant"), QStringLiteral("\"name\", \"department_id\", \"deleted\""),
                QStringLiteral("'Sortownia', 199999, 0"));
        // The decree type decides the mark in com_manage_rec: type 4 gives "Wtn" for the disposal
        // entry, and type 8, in the next row, gives "Ppu" for the R10 entry.
        ids[QStringLiteral("{wtn}")] =
            Row(QStringLiteral("decree"), QStringLiteral("\"decree_type\", \"lp\""), QStringLiteral("4, '1'"));
        ids[QStringLiteral("{ppu}")] =
            Row(QStringLiteral("decree"), QStringLiteral("\"decree_type\", \"lp\""), QStringLiteral("8, '2'"));
    }
    // Works on its own copy of the text. ReferencedRows must have run before; with an empty map
    // the placeholders stay as they are and end up in the SQL.
    QString WithIds(QString text) const
    {
        // A QHash has no fixed order, which does no harm here: the keys include both braces, so
        // "{bdo}" is not found inside "{bdok}" or "{bdoZero}". A new key needs its braces for the
        // same reason.
        for (auto it = ids.begin(); it != ids.end(); ++it)
            text.replace(it.key(), QString::number(it.value()));
        return text;
    }
    // Builds the lines without printing, for the tests of the data set alone. monthSum asks for
    // lines summed by month, sumRow for a "Suma" row closing each group.
    std::shared_ptr<TMemoryDataSet> CardLines(int card, bool monthSum = false, bool sumRow = false)
    {
        auto lines = CreateKeoCardDataSet(host);
        FillKeoCardDataSet(lines, *Keo(card), KeoParameter({card}, monthSum, sumRow), host);
        return lines;
    }

    // Placeholder, braces included, to the id of the inserted row.
    QHash<QString, int> ids;
};

// One entry to insert and the line expected for it. The texts are UTF-8 literals, so they go
// through QString::fromUtf8, which keeps the Polish letters.
struct TEntryCase
{
    // Shown through SCOPED_TRACE when the case fails.
    const char *what;
    int type;
    // Extra columns for the INSERT. The text starts with a comma, as it is appended to the columns
    // that EntryRow writes itself, and "values" must list as many items in the same order.
    const char *columns;
    const char *values;
    // What FilledFields returns for the row. An extra filled field fails the case just as a
    // missing one does.
    const char *line;
};

// Every kind of entry, one line each: the masses in their columns, the
// document numbers with the "Z", BDO and text substitutions, the methods
// and the ways of management.
const TEntryCase kEntryCases[] = {
    {"produced in the installation", 1, R"(, "produced_type", "produced_mass")", ", 1, 1.5",
     "type=1 com_produced_mass=1,5"},
    {"produced outside it", 1, R"(, "produced_type", "produced_mass")", ", 2, 0.25",
     "type=1 com_produced_mass_out=0,25"},
    {"received on a card without obligation", 2, R"(, "received_mass", "received_card", "kpo_id")",
     ", 2, 'KPO/2', {kpoZ}", "type=2 com_received_mass=2 com_received_number=Z"},
    {"received, the BDO entry has a mass", 9, R"(, "received_mass", "received_card", "kpo_id", "bdo_keo_element_id")",
     ", 3, 'KPO/9', {kpo}, {bdo}", "type=9 com_received_mass=3 com_received_number=BDO/KEO/5"},
    {"received, the BDO entry has none", 12, R"(, "received_mass", "received_card", "kpo_id", "bdo_keo_element_id")",
     ", 3, 'KPO/12', {kpo}, {bdoZero}", "type=12 com_received_mass=3 com_received_number=KPO/12"},
    {"received on a paper card", 11, R"(, "received_mass", "received_card")", ", 1.25, 'KPO/11'",
     "type=11 com_received_mass=1,25 com_received_number=KPO/11"},
    {"disposal", 3, R"(, "manage_mass", "disposal_method_id", "decree_id")", ", 1, 4201, {wtn}",
     "type=3 com_manage_mass=1 com_d_symbol=D1 com_manage_rec=Wtn"},
    {"recycling", 4, R"(, "manage_mass", "recycling_method_id")", ", 2, 4105",
     "type=4 com_manage_mass=2 com_r_symbol=R5 com_manage_rec=Rec"},
    {"recovery R1 is no recycling", 4, R"(, "manage_mass", "recycling_method_id")", ", 0.5, 4101",
     "type=4 com_manage_mass=0,5 com_r_symbol=R1"},
    {"recovery R10 prepared for reuse", 4, R"(, "manage_mass", "recycling_method_id", "decree_id")",
     ", 0.5, 4110, {ppu}", "type=4 com_manage_mass=0,5 com_r_symbol=R10 com_manage_rec=Ppu"},
    {"parts for reuse", 5, R"(, "manage_mass", "parts_mass")", ", 0.75, 0.1", "type=5 com_manage_mass=0,75"},
    {"metal-scrap form", 6, R"(, "received_mass", "fpom_id")", ", 0.1, {fpom}",
     "type=6 com_received_mass=0,1 com_received_number=FPOM/1"},
    {"handed over on a card", 7, R"(, "kpo_id")", ", {kpo}", "type=7 com_kpo_mass=4 com_kpo_number=KPO/7"},
    {"handed over, the BDO entry has a mass", 7, R"(, "kpo_id", "given_mass", "bdo_keo_element_id")",
     ", {kpo}, 4.5, {bdo}", "type=7 com_kpo_mass=5 com_kpo_number=BDO/KEO/5"},
    {"handed over without obligation, given mass", 13, R"(, "kpo_id", "given_mass")", ", {kpoZ}, 1.5",
     "type=13 com_kpo_mass=1,5 com_kpo_number=Z"},
    {"handed over to natural persons", 8, R"(, "kpo_id")", ", {kpo}",
     "type=8 com_kpo_mass=4 com_kpo_number=Przekazane os. fiz."},
    {"communal waste collected", 10, R"(, "community_mass", "bdo_keok_element_id")", ", 7, {bdok}",
     "type=10 com_received_number=KEOK/10 com_community_mass=7"},
    {"moved to another department", 14, R"(, "given_mass", "department_id")", ", 1, {dep}",
     "type=14 com_kpo_mass=1 com_kpo_number=lubelskie Ogrodowa 3/4, 20-001 Lublin"},
    {"moved from another department", 15, R"(, "received_mass", "department_id")", ", 1, {dep}",
     "type=15 com_received_mass=1 com_received_number=lubelskie Ogrodowa 3/4, 20-001 Lublin"},
    {"communal waste managed at a plant", 16, R"(, "manage_mass", "plant_id")", ", 3, {plant}",
     "type=16 com_kpo_mass=3 com_kpo_number=Sortownia\r\nPolna 12\r\n21-550 Terespol"},
    {"received, type 17", 17, R"(, "received_mass")", ", 1", "type=17 com_received_mass=1"},
    {"taken abroad", 18, R"(, "given_mass")", ", 2", "type=18 com_kpo_mass=2 com_kpo_number=Wywóz poza RP"},
    {"moved, type 19", 19, R"(, "given_mass", "department_id")", ", 1, {dep}",
     "type=19 com_kpo_mass=1 com_kpo_number=lubelskie Ogrodowa 3/4, 20-001 Lublin"},
    {"moved, type 20", 20, R"(, "received_mass", "department_id")", ", 1, {dep}",
     "type=20 com_received_mass=1 com_received_number=lubelskie Ogrodowa 3/4, 20-001 Lublin"},
    {"brought from abroad", 21, R"(, "received_mass")", ", 1",
     "type=21 com_received_mass=1 com_received_number=Przywóz do RP"},
    {"handed over without a card", 22, R"(, "given_mass")", ", 1", "type=22 com_kpo_mass=1 com_kpo_number=Z"},
};

// Inserts the cases on successive days of March 2024, so the data set, ordered by date, gives them
// back in the order of the table and row i can be checked against case i.
TEST_F(KeoPrintTest, CardDataSetHasALineOfEachEntryType)
{
    ReferencedRows();
    const int card = KeoRow(QStringLiteral("KEO/1"));
    int day = 0;
    // The day is padded to two digits: the first case gets 2024-03-01, the tenth 2024-03-10. One
    // month holds 31 cases at most; a 32nd would need another way to make dates.
    for (const TEntryCase &c : kEntryCases)
        EntryRow(card, c.type, QStringLiteral("2024-03-%1 10:00:00").arg(++day, 2, 10, QLatin1Char('0')),
                 QString::fromUtf8(c.columns), WithIds(QString::fromUtf8(c.values)));
    auto lines = CardLines(card);
    // Stops the test on a wrong count, because the loop below uses the row number as an index into
    // kEntryCases.
    ASSERT_EQ(lines->RecordCount(), int(std::size(kEntryCases)));
    for (int i = 0; i < lines->RecordCount(); ++i) {
        SCOPED_TRACE(kEntryCases[i].what);
        EXPECT_EQ(FilledFields(*lines, i), QString::fromUtf8(kEntryCases[i].line));
        // Checks two of the fields that FilledFields skips. Row 0 must give "01.03.2024|0", where
        // 0 is the voivodship id of an entry that has none.
        EXPECT_EQ(RowText(*lines, i, {QStringLiteral("date"), QStringLiteral("pgo_voivodship_id")}),
                  QStringLiteral("%1.03.2024|0").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
}

// The entry is dated 31 March, yet the line shows "marzec", and the mass 6 comes from the transfer
// card. The surname has a hyphen and an apostrophe to check that both reach the line unchanged.
TEST_F(KeoPrintTest, LinesOfAMonthlyCardCarryTheMonthAndThePerson)
{
    ReferencedRows();
    const int card = KeoRow(QStringLiteral("KEO/1"));
    EntryRow(card, 7, QStringLiteral("2024-03-31 10:00:00"), QStringLiteral(", \"kpo_id\""),
             WithIds(QStringLiteral(", {kpoMonthly}")));
    auto person = std::make_shared<TPerson>();
    person->name = QStringLiteral("Anna");
    person->surname = QStringLiteral("Nowak-O'Brien");
    TKeoReportParameter parameter = KeoParameter({card});
    parameter.Person = person;
    auto lines = CreateKeoCardDataSet(host);
    FillKeoCardDataSet(lines, *Keo(card), parameter, host);
    EXPECT_EQ(RowsText(*lines, {QStringLiteral("date"), QStringLiteral("com_kpo_mass"), QStringLiteral("person")}),
              QStringList{QStringLiteral("marzec|6|Anna Nowak-O'Brien")});
}

// Covers both edges of the end date and the deleted flag: of three entries with the masses 1, 2
// and 3, just the first may come back.
TEST_F(KeoPrintTest, EntriesOutsideTheRangeOrDeletedAreLeftOut)
{
    const int card = KeoRow(QStringLiteral("KEO/1"));
    EntryRow(card, 17, QStringLiteral("2024-05-31 23:59:00"), QStringLiteral(", \"received_mass\""),
             QStringLiteral(", 1"));
    // Midnight of 1 June is the first moment after the range. Together with 23:59 on 31 May it
    // pins the limit to the turn of the day.
    EntryRow(card, 17, QStringLiteral("2024-06-01 00:00:00"), QStringLiteral(", \"received_mass\""),
             QStringLiteral(", 2"));
    // Dated inside the range, so the flag set below is the sole reason for this entry to be
    // missing.
    const int deleted = EntryRow(card, 17, QStringLiteral("2024-05-02 08:00:00"), QStringLiteral(", \"received_mass\""),
                                 QStringLiteral(", 3"));
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(deleted));
    TKeoReportParameter parameter = KeoParameter({card});
    // Both limits are given at midnight. Taken literally, DateTo would cut off the entry at 23:59
    // on 31 May, so the fill has to extend the range to the end of that day.
    parameter.DateFrom = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    parameter.DateTo = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    auto lines = CreateKeoCardDataSet(host);
    FillKeoCardDataSet(lines, *Keo(card), parameter, host);
    // the last day counts whole
    EXPECT_EQ(RowsText(*lines, {QStringLiteral("date"), QStringLiteral("com_received_mass")}),
              QStringList{QStringLiteral("31.05.2024|1")});
}

// Links two cards. The entry on the first card manages waste, and an entry on a communal card
// names it in communal_managed_id. The line of the first card then also shows the waste as
// received, with the commune's name in place of a document number.
TEST_F(KeoPrintTest, ManagedWasteOfACommunalCardCountsAsReceivedFromItsCommune)
{
    const int card = KeoRow(QStringLiteral("KEO/1"));
    // Inserted before the communal entry, which needs this id.
    const int managed = EntryRow(card, 4, QStringLiteral("2024-02-01 10:00:00"),
                                 QStringLiteral(", \"manage_mass\", \"recycling_method_id\", \"connected\""),
                                 QStringLiteral(", 2, 4105, -1"));
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"connected_type\" = 1 WHERE \"id\" = %1").arg(managed));
    const int communal = KeoRow(QStringLiteral("KEOK/1"), QStringLiteral("2024"), QStringLiteral(", \"commune_id\""),
                                QStringLiteral(", %1").arg(CommuneTerespol));
    // collected_from has no column of its own on the managed entry: the 3 written here must come
    // back as communal_collected_from on the line of the first card.
    EntryRow(communal, 10, QStringLiteral("2024-02-01 09:00:00"),
             QStringLiteral(", \"community_mass\", \"communal_managed_id\", \"collected_from\""),
             QStringLiteral(", 2, %1, 3").arg(managed));
    auto lines = CardLines(card);
    ASSERT_EQ(lines->RecordCount(), 1);
    // One entry fills both the received and the managed columns of the same line; no second line
    // is made for the receipt.
    EXPECT_EQ(FilledFields(*lines, 0), QStringLiteral("type=4 com_received_mass=2 com_received_number=Terespol "
                                                      "com_manage_mass=2 com_r_symbol=R5 com_manage_rec=Rec "
                                                      "connected=-1 communal_collected_from=3"));
}

// Lines produced in two voivodships and in the installation: a card head
// (group) each, the one without a voivodship first, each with its sums.
TEST_F(KeoPrintTest, EachProductionVoivodshipHasItsLinesAndItsSum)
{
    ReferencedRows();
    const int card = KeoRow(QStringLiteral("KEO/1"));
    // Looks up some commune of voivodship 12 in the dictionary table, so the test does not depend
    // on a particular id. Its name is read from the same table for the expected row.
    const int commune12 = int(db.Scalar(QStringLiteral("SELECT MIN(c.\"id\") FROM \"adm_commune\" c JOIN "
                                                       "\"adm_poviat\" p ON p.\"id\" = c.\"poviat_id\" WHERE "
                                                       "p.\"voivodship_id\" = 12")));
    const QString produced = QStringLiteral(", \"produced_type\", \"produced_mass\", \"pgo_voivodship_id\", "
                                            "\"pgo_commune_id\"");
    // The entries are inserted out of date order and with the higher voivodship first, so the
    // order of the result cannot come from the order of insertion. A produced_type of 0 counts as
    // produced outside the installation, as type 2 does in kEntryCases.
    EntryRow(card, 1, QStringLiteral("2024-04-02 10:00:00"), produced,
             QStringLiteral(", 0, 0.5, 12, %1").arg(commune12));
    EntryRow(card, 1, QStringLiteral("2024-04-01 10:00:00"), produced,
             QStringLiteral(", 0, 0.25, 2, %1").arg(CommuneTerespol));
    // Has a voivodship but no commune. Its line is still expected to show Terespol, which comes
    // from the production entry of the same voivodship, so the place belongs to the group and not
    // to the single entry.
    EntryRow(card, 7, QStringLiteral("2024-04-03 10:00:00"), QStringLiteral(", \"kpo_id\", \"pgo_voivodship_id\""),
             WithIds(QStringLiteral(", {kpo}, 2")));
    // Produced in the installation and without a voivodship, so it belongs to the group with id 0.
    EntryRow(card, 1, QStringLiteral("2024-04-05 10:00:00"), QStringLiteral(", \"produced_type\", \"produced_mass\""),
             QStringLiteral(", 1, 1.1"));
    // a received entry with a voivodship is no production
    EntryRow(card, 2, QStringLiteral("2024-04-04 10:00:00"),
             QStringLiteral(", \"received_mass\", \"pgo_voivodship_id\""), QStringLiteral(", 0.2, 2"));
    auto lines = CardLines(card, false, true);
    // Groups go by voivodship id, 0, 2, 12, and by date inside a group. The received entry of 4
    // April lands in group 0 although its row names voivodship 2. Sum rows keep the id of their
    // group but leave the names empty; group 2, for example, sums to 0,25 produced outside and 4
    // handed over.
    EXPECT_EQ(
        RowsText(*lines, {QStringLiteral("date"), QStringLiteral("pgo_voivodship_id"),
                          QStringLiteral("pgo_voivodship_name"), QStringLiteral("pgo_commune_name"),
                          QStringLiteral("com_produced_mass"), QStringLiteral("com_produced_mass_out"),
                          QStringLiteral("com_received_mass"), QStringLiteral("com_kpo_mass")}),
        (QStringList{
            QStringLiteral("04.04.2024|0|||||0,2|"),
            QStringLiteral("05.04.2024|0|||1,1|||"),
            QStringLiteral("Suma|0|||1,1||0,2|"),
            QStringLiteral("01.04.2024|2|lubelskie|Terespol||0,25||"),
            QStringLiteral("03.04.2024|2|lubelskie|Terespol||||4"),
            QStringLiteral("Suma|2||||0,25||4"),
            QStringLiteral("02.04.2024|12|%1|%2||0,5||")
                .arg(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"adm_voivodship\" WHERE \"id\" = 12")),
                     db.ScalarText(
                         QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\" = %1").arg(commune12))),
            QStringLiteral("Suma|12||||0,5||"),
        }));
}

// With monthSum, production and communal waste are merged into lines named after the month, while
// received and handed-over entries keep a line with their own date. Sum rows must count each mass
// once, whichever kind of line it stands on.
TEST_F(KeoPrintTest, MonthlyLinesSumProducedAndCommunalWasteOnce)
{
    ReferencedRows();
    const int card = KeoRow(QStringLiteral("KEO/1"));
    const QString produced = QStringLiteral(", \"produced_type\", \"produced_mass\"");
    EntryRow(card, 1, QStringLiteral("2024-03-02 10:00:00"), produced, QStringLiteral(", 1, 1"));
    // produced_type 3 goes to the installation column together with type 1, giving 1 + 0.5 = 1,5
    // for March. Type 0 on the next entry goes to the outside column as 2.
    EntryRow(card, 1, QStringLiteral("2024-03-03 10:00:00"), produced, QStringLiteral(", 3, 0.5"));
    EntryRow(card, 1, QStringLiteral("2024-03-04 10:00:00"), produced, QStringLiteral(", 0, 2"));
    EntryRow(card, 10, QStringLiteral("2024-03-05 10:00:00"), QStringLiteral(", \"community_mass\""),
             QStringLiteral(", 4"));
    EntryRow(card, 2, QStringLiteral("2024-04-06 10:00:00"), QStringLiteral(", \"received_mass\", \"kpo_id\""),
             WithIds(QStringLiteral(", 0, {kpoZ}")));
    EntryRow(card, 7, QStringLiteral("2024-04-07 10:00:00"), QStringLiteral(", \"kpo_id\""),
             WithIds(QStringLiteral(", {kpo}")));
    // Also March, but of voivodship 2, so its 0.5 must not be added to the 2 of the group without
    // a voivodship. It gets its own month line and its own sum.
    EntryRow(card, 1, QStringLiteral("2024-03-08 10:00:00"),
             QStringLiteral(", \"produced_type\", \"produced_mass\", \"pgo_voivodship_id\""),
             QStringLiteral(", 0, 0.5, 2"));
    // The merged production line has an empty type, since it joins several entries, whereas the
    // communal line keeps type 10.
    auto lines = CardLines(card, true, true);
    EXPECT_EQ(RowsText(*lines, {QStringLiteral("date"), QStringLiteral("type"), QStringLiteral("pgo_voivodship_id"),
                                QStringLiteral("com_produced_mass"), QStringLiteral("com_produced_mass_out"),
                                QStringLiteral("com_community_mass"), QStringLiteral("com_received_mass"),
                                QStringLiteral("com_received_number"), QStringLiteral("com_kpo_mass")}),
              (QStringList{
                  QStringLiteral("marzec||0|1,5|2||||"),
                  QStringLiteral("marzec|10|0|||4|||"),
                  // a received mass of 0 is left out by month
                  QStringLiteral("06.04.2024|2|0|||||Z|"),
                  QStringLiteral("07.04.2024|7|0||||||4"),
                  QStringLiteral("Suma||0|1,5|2|4|||4"),
                  QStringLiteral("marzec||2||0,5||||"),
                  QStringLiteral("Suma||2||0,5||||"),
              }));
}

// A card with no entries still needs a line to print, so the data set is never left without rows:
// one blank line in group 0, followed by an empty sum if that was asked for.
TEST_F(KeoPrintTest, CardWithoutEntriesHasOneLineAndItsSum)
{
    const int card = KeoRow(QStringLiteral("KEO/1"));
    for (bool monthly : {false, true}) {
        SCOPED_TRACE(monthly ? "by month" : "by entry");
        auto lines = CardLines(card, monthly, true);
        EXPECT_EQ(RowsText(*lines, {QStringLiteral("date"), QStringLiteral("pgo_voivodship_id"),
                                    QStringLiteral("com_produced_mass")}),
                  (QStringList{QStringLiteral("|0|"), QStringLiteral("Suma|0|")}));
        // Without the sum row the blank line is the only one.
        EXPECT_EQ(RowsText(*CardLines(card, monthly, false), {QStringLiteral("pgo_voivodship_id")}),
                  QStringList{QStringLiteral("0")});
    }
}

// The lines of the forms up to 2014: each column only for its types.
TEST_F(KeoPrintTest, LinesUpTo2014ByEntryAndByMonth)
{
    ReferencedRows();
    // The period is switched before the card is inserted, and the card gets the same year.
    UsePeriod(QStringLiteral("2012"));
    const int card = KeoRow(QStringLiteral("KEO/2012"), QStringLiteral("2012"));
    const QString produced = QStringLiteral(", \"produced_type\", \"produced_mass\"");
    // These forms have a single column for produced waste: the types 1 and 0, which later forms
    // put in two columns, both land in com_produced_mass.
    EntryRow(card, 1, QStringLiteral("2012-03-02 10:00:00"), produced, QStringLiteral(", 1, 1"));
    EntryRow(card, 1, QStringLiteral("2012-03-01 10:00:00"), produced, QStringLiteral(", 0, 2"));
    // The parts mass has a column here. For the same entry type the later data set gives
    // com_manage_mass alone, see "parts for reuse" in kEntryCases.
    EntryRow(card, 5, QStringLiteral("2012-03-03 10:00:00"), QStringLiteral(", \"manage_mass\", \"parts_mass\""),
             QStringLiteral(", 0.5, 0.25"));
    EntryRow(card, 7, QStringLiteral("2012-04-01 10:00:00"), QStringLiteral(", \"kpo_id\", \"given_mass\""),
             WithIds(QStringLiteral(", {kpo}, 3")));
    EntryRow(card, 15, QStringLiteral("2012-04-02 10:00:00"), QStringLiteral(", \"received_mass\", \"department_id\""),
             WithIds(QStringLiteral(", 1, {dep}")));
    const QStringList fields = {QStringLiteral("date"),
                                QStringLiteral("type"),
                                QStringLiteral("com_produced_mass"),
                                QStringLiteral("com_received_mass"),
                                QStringLiteral("com_received_number"),
                                QStringLiteral("com_manage_mass"),
                                QStringLiteral("com_parts_mass"),
                                QStringLiteral("com_kpo_mass"),
                                QStringLiteral("com_kpo_number"),
                                QStringLiteral("person")};
    TKeoReportParameter parameter = KeoParameter({card});
    auto person = std::make_shared<TPerson>();
    person->name = QStringLiteral("Jan");
    person->surname = QStringLiteral("Kos");
    parameter.Person = person;
    const QString dep = QStringLiteral("lubelskie Ogrodowa 3/4, 20-001 Lublin");
    // KeoLinesDataSet2014 creates and returns its data set, unlike FillKeoCardDataSet, which fills
    // the one it is given. Rows come by date, so the entry of 1 March stands before that of 2
    // March although it was inserted later.
    EXPECT_EQ(RowsText(*KeoLinesDataSet2014(*Keo(card), parameter, host), fields),
              (QStringList{
                  QStringLiteral("01.03.2012|1|2|||||||Jan Kos"),
                  QStringLiteral("02.03.2012|1|1|||||||Jan Kos"),
                  QStringLiteral("03.03.2012|5||||0,5|0,25|||Jan Kos"),
                  // the transfer card's mass, not the given one, on these forms
                  QStringLiteral("01.04.2012|7||||||4|KPO/7|Jan Kos"),
                  QStringLiteral("02.04.2012|15||1|%1|||||Jan Kos").arg(dep),
              }));
    // By month just the two production entries are merged: 1 + 2 = 3 on a "marzec" line without a
    // person. The other entries keep their dates and the person, including the one of 3 March,
    // which follows the month line.
    parameter.MonthSum = true;
    EXPECT_EQ(RowsText(*KeoLinesDataSet2014(*Keo(card), parameter, host), fields),
              (QStringList{
                  QStringLiteral("marzec|1|3|||||||"),
                  QStringLiteral("03.03.2012|5||||0,5|0,25|||Jan Kos"),
                  QStringLiteral("01.04.2012|7||||||4|KPO/7|Jan Kos"),
                  QStringLiteral("02.04.2012|15||1|%1|||||Jan Kos").arg(dep),
              }));
    // An empty card gives one line of type 0 in both modes, so the form has a row to print.
    const int empty = KeoRow(QStringLiteral("KEO/2012/2"), QStringLiteral("2012"));
    for (bool monthly : {false, true}) {
        parameter.MonthSum = monthly;
        EXPECT_EQ(RowsText(*KeoLinesDataSet2014(*Keo(empty), parameter, host), {QStringLiteral("type")}),
                  QStringList{QStringLiteral("0")});
    }
}

} // namespace

namespace {

TEST_F(KeoPrintTest, ThreeCardsGiveOnePdfWithTheirHeadsAndSumsInOrder)
{
    std::vector<int> cards;
    const char *const numbers[] = {"KEO/A/1", "KEO/B/2", "KEO/C/3"};
    for (int i = 0; i < 3; ++i) {
        cards.push_back(KeoRow(QString::fromLatin1(numbers[i])));
        // i runs from 0 to 2, so the cards get 1.111, 2.222 and 3.333. The masses are unlike each
        // other, which lets the search below tell whose line it has found.
        EntryRow(cards.back(), 1, QStringLiteral("2024-02-0%1 10:00:00").arg(i + 1),
                 QStringLiteral(", \"produced_type\", \"produced_mass\""),
                 QStringLiteral(", 1, %1").arg(1.111 * (i + 1)));
        // The second entry falls on 11, 12 and 13 February with the masses 10, 11 and 12.
        EntryRow(cards.back(), 17, QStringLiteral("2024-02-1%1 10:00:00").arg(i + 1),
                 QStringLiteral(", \"received_mass\""), QStringLiteral(", %1").arg(10 + i));
    }
    TKeoReportParameter parameter = KeoParameter(cards, false, true);
    parameter.PdfFileName = folder.Path(QStringLiteral("karty.pdf"));
    QFile(parameter.PdfFileName).open(QIODevice::WriteOnly); // taken: the next free name is used
    RunKeoReport(parameter);
    // With a PDF file name the report goes straight to the file and no preview is opened.
    EXPECT_TRUE(shown.empty());
    const QString text = PdfText(folder.Path(QStringLiteral("karty (1).pdf")));
    // The search position moves past each text found, so a repeated "Suma" has to be a new one
    // after its own card's number. A card printed out of order, or without its sum, fails here.
    qsizetype at = 0;
    for (const QString &expected :
         {QStringLiteral("KEO/A/1"), QStringLiteral("1,111"), QStringLiteral("Suma"), QStringLiteral("KEO/B/2"),
          QStringLiteral("2,222"), QStringLiteral("12"), QStringLiteral("Suma"), QStringLiteral("KEO/C/3"),
          QStringLiteral("3,333"), QStringLiteral("Suma")}) {
        const qsizetype found = text.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString() << " after " << at << "\n" << text.toStdString();
        at = found + expected.size();
    }
    // One heading for each card: the cards are joined into one file but every one starts its own
    // form.
    EXPECT_EQ(text.count(QStringLiteral("KARTA EWIDENCJI ODPADÓW")), 3);
    // several cards in one document have no DOC form
    host.GetDocExport().Export();
    // value(0) gives an empty string if there was no message, so the test fails on the comparison
    // and not on a bad index.
    EXPECT_EQ(messages.value(0),
              QStringLiteral("Eksport do formatu RTF nie jest możliwy przy jednoczesnym drukowaniu kilku dokumentów"));
}

} // namespace

namespace {

// The preview of a card of each form with a line of every entry type; its
// first page is the picture of the form in docs/screens.
TEST_F(KeoPrintTest, EachFormPrintsTheCardInThePreview)
{
    ReferencedRows();
    auto person = std::make_shared<TPerson>();
    person->name = QStringLiteral("Anna");
    person->surname = QStringLiteral("Nowak");
    // One year for each form under test. The period, the card and the dates of its entries all
    // follow the year.
    for (const char *year : {"2010", "2012", "2016", "2019", "2024"}) {
        SCOPED_TRACE(year);
        UsePeriod(QString::fromLatin1(year));
        const int card = KeoRow(QStringLiteral("KEO/%1/1").arg(QLatin1String(year)), QString::fromLatin1(year));
        int day = 0;
        for (const TEntryCase &c : kEntryCases) {
            ++day;
            // Spreads the cases over days 1 to 28, which every month has: case 1 falls on 2 March,
            // case 27 would fall on 28 March and case 28 on 1 April. More cases can be added
            // without making an invalid date.
            EntryRow(card, c.type,
                     QStringLiteral("%1-%2-%3 10:00:00")
                         .arg(QLatin1String(year))
                         .arg(day / 28 + 3, 2, 10, QLatin1Char('0'))
                         .arg(day % 28 + 1, 2, 10, QLatin1Char('0')),
                     QString::fromUtf8(c.columns), WithIds(QString::fromUtf8(c.values)));
        }
        TKeoReportParameter parameter = KeoParameter({card}, false, true);
        parameter.Person = person;
        // Drops the preview of the previous year; otherwise the check for exactly one preview
        // would fail from the second round on.
        shown.clear();
        RunKeoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        QString text;
        // Joins the text of all pages, because a card with so many lines may run past the first
        // one and the entry looked for is near the end of the table.
        for (int page = 0; page < shown[0].PageCount(); ++page)
            text += shown[0].PageText(page);
        EXPECT_TRUE(text.contains(QStringLiteral("KEO/%1/1").arg(QLatin1String(year)))) << text.toStdString();
        // the forms of 2015 on know every entry type
        if (QString::fromLatin1(year) >= QLatin1String("2015"))
            EXPECT_TRUE(text.contains(QStringLiteral("Przywóz do RP")));
        // The template name is taken from the current period, so this has to run before the next
        // UsePeriod.
        KeepFirstPage(shown[0], KeoReportTemplateName(PeriodEra(*Context().CurrentPeriod)));
    }
}

// Address fields the company lacks leave no stray labels or commas.
TEST_F(KeoPrintTest, AddressOfTheFormsOf2015OnPrintsOnlyTheFieldsThereAre)
{
    // The name is read from the dictionary, as the expected addresses begin with it.
    QString voivodship;
    for (const auto &known : CachedVoivodshipList())
        if (known->Id == VoivodshipLubelskie)
            voivodship = known->name.text();
    ASSERT_FALSE(voivodship.isEmpty());
    const QString street = QStringLiteral("Lipowa 7/2");
    // The cases build on each other and must stay in this order. Each one updates just the columns
    // it names, and the rest keep what the case before left. The last case, for instance, still
    // prints "gmina Terespol" from the commune set in the third, and no phone because the third
    // emptied it.
    const struct
    {
        const char *assignments;
        QString address;
    } cases[] = {
        // no commune
        {"\"phone\" = '81 111 22 33', \"email\" = 'biuro@odzysk.pl'",
         QStringLiteral("woj. %1, 21-040 Świdnik, %2, tel. 81 111 22 33, e-mail: biuro@odzysk.pl")
             .arg(voivodship, street)},
        {"\"phone\" = NULL, \"email\" = ''", QStringLiteral("woj. %1, 21-040 Świdnik, %2").arg(voivodship, street)},
        {"\"commune_id\" = 810, \"phone\" = '', \"email\" = NULL",
         QStringLiteral("woj. %1, gmina Terespol, 21-040 Świdnik, %2").arg(voivodship, street)},
        {"\"voivodship_id\" = NULL, \"street\" = NULL, \"email\" = 'biuro@odzysk.pl'",
         QStringLiteral("gmina Terespol, 21-040 Świdnik, 7/2, e-mail: biuro@odzysk.pl")},
    };
    // Numbers the cases, so that cards of the same year get different numbers: KEO/2016/1,
    // KEO/2016/2 and so on.
    int address = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.assignments);
        ++address;
        // Phone and e-mail are emptied once with NULL and once with an empty string; the label has
        // to vanish in both cases. Without a street, the house and flat numbers "7/2" are still
        // printed.
        db.Execute(
            QStringLiteral("UPDATE \"company\" SET %1 WHERE \"id\" = 199998").arg(QString::fromUtf8(c.assignments)));
        for (const char *year : {"2016", "2019", "2024"}) {
            SCOPED_TRACE(year);
            UsePeriod(QString::fromLatin1(year));
            const int card =
                KeoRow(QStringLiteral("KEO/%1/%2").arg(QLatin1String(year)).arg(address), QString::fromLatin1(year));
            shown.clear();
            TKeoReportParameter parameter = KeoParameter({card});
            RunKeoReport(parameter);
            ASSERT_EQ(shown.size(), 1u);
            const QStringList texts = ObjectTexts(shown[0], QStringLiteral("AddressMemo"));
            // Guards the call of first(), which must not be used on an empty list.
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_EQ(texts.first(), c.address);
        }
    }
}

// The form of 2011 to 2014 has the rows of its regulation: the PCB content
// and the holder's own address with its voivodship, commune, phone and fax.
TEST_F(KeoPrintTest, FormOf2011To2014HasThePcbRowAndTheHoldersAddress)
{
    // Sets just the commune and the fax. The phone number and the rest of the address come from
    // the company row as the fixture made it.
    db.Execute(
        QStringLiteral("UPDATE \"company\" SET \"commune_id\" = 810, \"fax\" = '81 111 22 34' WHERE \"id\" = 199998"));
    UsePeriod(QStringLiteral("2012"));
    const int card = KeoRow(QStringLiteral("KEO/2012/A"), QStringLiteral("2012"));
    TKeoReportParameter parameter = KeoParameter({card});
    RunKeoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PcbLabel")).value(0),
              QStringLiteral("Procentowa zawartość PCB w odpadzie"));
    EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("HolderMemo")).value(0),
              QStringLiteral("Zakład \"Odzysk\" Sp. z o.o."));
    // Checked at both ends: the name of the voivodship stands between them and is left open.
    const QString address = ObjectTexts(shown[0], QStringLiteral("HolderAddressMemo")).value(0);
    EXPECT_TRUE(address.startsWith(QStringLiteral("woj. "))) << address.toStdString();
    EXPECT_TRUE(address.endsWith(
        QStringLiteral(", gmina Terespol, 21-040 Świdnik, Lipowa 7/2, tel. 81 111 22 33, fax 81 111 22 34")))
        << address.toStdString();
}

} // namespace

namespace {

// The RTF document the DOC export of the preview writes for the card shown.
QString ExportDoc(IReportHost &host, const QString &folder)
{
    // The export object belongs to the host and is filled by the last RunKeoReport, so that must
    // run first. The path and the name are cleared again after use, so they do not carry over to a
    // later export.
    TfrxDOCExport &doc = host.GetDocExport();
    doc.DefaultPath = folder;
    doc.FileName = QStringLiteral("karta.rtf");
    const QString file = doc.Export();
    doc.DefaultPath.clear();
    doc.FileName.clear();
    QFile rtf(file);
    // RTF writes letters outside ASCII as escapes, so a Latin-1 reading loses nothing. If the file
    // cannot be opened the result is empty, and ExpectInOrder then fails on its first text.
    return rtf.open(QIODevice::ReadOnly) ? QString::fromLatin1(rtf.readAll()) : QString();
}

// The texts appear in the document in this order.
void ExpectInOrder(const QString &document, const QStringList &texts)
{
    qsizetype at = 0;
    for (const QString &text : texts) {
        const qsizetype found = document.indexOf(text, at);
        // A fatal assertion needs a function that returns void, and it ends this helper, not the
        // test that called it: the checks after the call still run.
        ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << document.toStdString();
        at = found + text.size();
    }
}

// Follows one card through the template: number, year and waste code, then the company, the place,
// the activities, the lines and the sum. The data sets are filled in by the report and written out
// by the export.
TEST_F(KeoPrintTest, DocExportOfOneCardHoldsItsDataSetsInOrder)
{
    ReferencedRows();
    // Chooses a source for the activities that exists, so the third data set is there.
    // DocExportWithoutAnActivitySourceLeavesItsDataSetOut covers a value that has none.
    db.Execute(QStringLiteral("UPDATE \"settings\" SET \"keo_activity\" = 3"));
    // Marks production on the card and nothing else, which is why "wytwarzania" is expected with
    // "[X]" and "zbierania" with an empty box.
    const int card = KeoRow(QStringLiteral("KEO/DOC/1"), QStringLiteral("2024"), QStringLiteral(", \"produce\""),
                            QStringLiteral(", -1"));
    EntryRow(card, 1, QStringLiteral("2024-02-01 10:00:00"), QStringLiteral(", \"produced_type\", \"produced_mass\""),
             QStringLiteral(", 1, 2.5"));
    EntryRow(card, 7, QStringLiteral("2024-02-02 10:00:00"), QStringLiteral(", \"kpo_id\""),
             WithIds(QStringLiteral(", {kpo}")));
    TKeoReportParameter parameter = KeoParameter({card}, false, true);
    RunKeoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, QStringLiteral("keo_19.rtf"));
    ASSERT_EQ(doc.DataSets.size(), 6u);
    // the company and card, the place, the activities, the voivodships, the lines, the options
    const QString rtf = ExportDoc(host, folder.Path());
    ExpectInOrder(rtf, {QStringLiteral("KEO/DOC/1"), QStringLiteral("2024"), QStringLiteral("15 01 06"),
                        QStringLiteral("000012345"), QStringLiteral("21-040"), QStringLiteral("21-550 Terespol"),
                        QStringLiteral("[X] wytwarzania"), QStringLiteral("[  ] zbierania"),
                        QStringLiteral("01.02.2024"), QStringLiteral("2,5"), QStringLiteral("02.02.2024"),
                        QStringLiteral("KPO/7"), QStringLiteral("Suma")});
    EXPECT_FALSE(rtf.contains(QStringLiteral("<<")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// From 2015 on the user's copy of the form prints instead of the built-in
// one; the older forms have none.
TEST_F(KeoPrintTest, UsersCopyOfTheFormPrintsFrom2015On)
{
    // The user's forms are looked up below the data folder, in "reports", under the name of the
    // form with "_custom" added.
    Settings().DataFolder = folder.Path() + QLatin1Char('/');
    QDir().mkpath(folder.Path(QStringLiteral("reports")));
    // A copy is written for the old form as well. Without it the 2012 round would prove nothing,
    // as there would be no file to ignore.
    for (const char *form : {"keo_20", "keo_11"}) {
        QFile copy(folder.Path(QStringLiteral("reports/%1_custom.xml").arg(QLatin1String(form))));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        // A minimal form: one band bound to a data set of the report, with a text that holds a
        // field of the card. Finding "Moja karta KEO/W" shows that the file was used and that its
        // field was filled. The QFile closes at the end of the loop body, so the content is on
        // disk before the report reads it.
        copy.write(QByteArrayLiteral("<report name=\"moja\"><page name=\"P\"><band kind=\"masterdata\" name=\"L\" "
                                     "data=\"frxDBDataset1\" height=\"5\"><text name=\"T\" width=\"100\" "
                                     "height=\"5\">Moja karta [Card.keo_number]</text></band></page></report>"));
    }
    for (const char *year : {"2024", "2012"}) {
        UsePeriod(QString::fromLatin1(year));
        TKeoReportParameter parameter = KeoParameter({KeoRow(QStringLiteral("KEO/W"), QString::fromLatin1(year))});
        shown.clear();
        RunKeoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        // Compares two booleans, so it checks both directions: the text must appear for 2024 and
        // must not appear for 2012.
        EXPECT_EQ(shown[0].PageText(0).contains(QStringLiteral("Moja karta KEO/W")),
                  QLatin1String(year) == QLatin1String("2024"))
            << year;
    }
}

// No card selected: an empty preview, and no DOC document of an earlier printout.
TEST_F(KeoPrintTest, NoSelectedCardShowsAnEmptyPreview)
{
    const int card = KeoRow(QStringLiteral("KEO/1"));
    TKeoReportParameter parameter = KeoParameter({card});
    // The first printout fills the export with six data sets. That makes the later check for an
    // empty list meaningful: the second printout must have cleared them.
    RunKeoReport(parameter);
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 6u);
    // Changes the card inside the same parameter object, so the next runs differ in the selection
    // alone.
    parameter.Keos.front()->Selected = false;
    shown.clear();
    RunKeoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    // The preview is still opened, but it has no pages.
    EXPECT_EQ(shown[0].PageCount(), 0);
    EXPECT_TRUE(host.GetDocExport().DataSets.empty());
    parameter.PdfFileName = folder.Path(QStringLiteral("pusta.pdf"));
    RunKeoReport(parameter);
    // With nothing selected no file is written at all, not even an empty one.
    EXPECT_FALSE(QFile::exists(parameter.PdfFileName));
}

// With this setting there is nothing to fill the activities from. The export has to pass over the
// gap and still write the data sets that follow it.
TEST_F(KeoPrintTest, DocExportWithoutAnActivitySourceLeavesItsDataSetOut)
{
    db.Execute(QStringLiteral("UPDATE \"settings\" SET \"keo_activity\" = 7"));
    const int card = KeoRow(QStringLiteral("KEO/DOC/2"));
    TKeoReportParameter parameter = KeoParameter({card});
    RunKeoReport(parameter);
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 6u);
    // The place in the list stays and holds a null pointer, so the count is still six and the
    // later data sets keep their positions. Code that walks this list has to expect null.
    EXPECT_EQ(host.GetDocExport().DataSets[2], nullptr);
    const QString rtf = ExportDoc(host, folder.Path());
    // The card comes from the first data set and the place from the second.
    ExpectInOrder(rtf, {QStringLiteral("KEO/DOC/2"), QStringLiteral("Terespol")});
    EXPECT_FALSE(rtf.contains(QStringLiteral("[X]")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The old form has its own template and four data sets instead of six.
TEST_F(KeoPrintTest, DocExportUpTo2014HoldsItsFourDataSets)
{
    UsePeriod(QStringLiteral("2012"));
    const int card = KeoRow(QStringLiteral("KEO/DOC/2012"), QStringLiteral("2012"));
    EntryRow(card, 1, QStringLiteral("2012-02-01 10:00:00"), QStringLiteral(", \"produced_type\", \"produced_mass\""),
             QStringLiteral(", 1, 4.25"));
    TKeoReportParameter parameter = KeoParameter({card});
    RunKeoReport(parameter);
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("keo_11.rtf"));
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 4u);
    const QString rtf = ExportDoc(host, folder.Path());
    // The form's rows of its regulation: the PCB content, the holder, the holder's own address.
    ExpectInOrder(rtf, {QStringLiteral("KEO/DOC/2012"), QStringLiteral("2012"),
                        QStringLiteral("Procentowa zawarto\\u347?\\u263? PCB w odpadzie"),
                        QStringLiteral("Posiadacz odpad"), QStringLiteral("Adres posiadacza odpad\\u243?w"),
                        QStringLiteral("21-040 \\u346?widnik, Lipowa 7/2, tel. 81 111 22 33"),
                        QStringLiteral("Terespol"), QStringLiteral("01.02.2012"), QStringLiteral("4,25")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
