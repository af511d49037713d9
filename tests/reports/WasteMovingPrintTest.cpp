// The shipment annex on a test database: the parties, the carriers (the
// first three on the form, the further ones on a page of their own), the
// codes of the catalogue's lists and the DOC form; and the contractor
// statistics of the company or the department over the register's entry kinds.
#include "BeansTransfers.h"
#include "CardPrintFixture.h"
#include "PrintReportUnit.h"
#include "PrintWasteMovingReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Every flag that is set adds its letter and a space in the fixed order R T S A W, so the text
// ends in a space unless no flag is set. The first and the third flag give "R S ", all five give
// "R T S A W " and none gives an empty text.
TEST(WasteMovingAnnexRules, MeansOfTransportInTheFormsOrderAndTheCatalogueLines)
{
    EXPECT_EQ(WasteMovingTransportMeans(true, false, true, false, false), S("R S "));
    EXPECT_EQ(WasteMovingTransportMeans(true, true, true, true, true), S("R T S A W "));
    EXPECT_EQ(WasteMovingTransportMeans(false, false, false, false, false), QString());
    const std::pair<const char *, int> lines[] = {{"B", 1},    {" b ", 1}, {"OECD", 2}, {"IIIA", 3},
                                                  {"IIIB", 4}, {"4", 4},   {"A", 0},    {"", 0}};
    for (const auto &[catalog, line] : lines)
        EXPECT_EQ(WasteMovingCatalogLine(QLatin1String(catalog)), line) << catalog;
}

// Builds shipments in the test database and prints them. The helpers return the id of the row they
// insert, and the next insert uses it as its foreign key, so a shipment is built from its parties
// downwards: firm, person, catalogue entry, shipment, carriers, waste lines. Print then hands over
// the shipment's id and leaves the result in shown, which the tests read page by page or object by
// object.
class WasteMovingPrint : public CardPrintTest
{
protected:
    // A foreign firm gets kind 2, no flat number and its whole address as one text in
    // foreign_address. The street columns are filled with the Portowa address for both sorts of
    // firm, so a form that shows the Hafenstraße line has taken the foreign text and not put the
    // address together from its parts.
    int Firm(const QString &name, const QString &city, bool foreign = false)
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", "postal_code", )"
                     R"("city", "kind", "foreign_address", "deleted")"),
                   S("%1, 'F', '%2', 'Portowa', '3', '%3', '80-001', '%4', %5, %6, 0")
                       .arg(CompanyId)
                       .arg(name, foreign ? S("") : S("4"), city)
                       .arg(foreign ? 2 : 0)
                       .arg(foreign ? S("'Hafenstraße 9, 20457 Hamburg'") : S("NULL")));
    }
    // The person belongs to a firm through contrahent_id, so the firm must be inserted first.
    // Phone, fax and mail are the same for everyone; tests tell people apart by name and surname.
    int Person(int firm, const QString &name, const QString &surname)
    {
        return Row(
            S("person"), S(R"("name", "surname", "phone", "fax", "email", "contrahent_id", "deleted")"),
            S("'%1', '%2', '58 100 20 30', '58 100 20 31', 'biuro@firma.pl', %3, 0").arg(name, surname).arg(firm));
    }
    // An export to a foreign importer with this many carriers (the first by
    // road and sea), of the catalogue list given, with two live lines and a
    // removed one.
    int Shipment(int carriers, const QString &catalog = S("B"))
    {
        // The importer comes first because the contact person needs its id, and the shipment row
        // below needs the ids of both and of the catalogue entry.
        const int importer = Firm(S("REMONDIS Recycling GmbH"), S("Hamburg"), true);
        const int contact = Person(importer, S("Klaus"), S("Becker"));
        const int entry = Row(S("waste_moving_catalog"), S(R"("level", "parent_id", "catalog", "code", "description")"),
                              S("1, NULL, '%1', 'B1010', 'Odpady metali'").arg(catalog));
        // The importer's id fills two columns, importer_id and receiver_id, since %3 stands twice
        // in the values; the receiver boxes of the form can therefore be checked without a second
        // firm. MIN("id") keeps the subselect to a single value even if several recovery methods
        // carry the symbol R4.
        const int moving = Row(
            S("waste_moving"),
            S(R"("period_id", "department_id", "element_type", "number", "date", "mass", "volume", "organizer_type", )"
              R"("importer_type", "importer_id", "importer_person_id", "producer_type", "receiver_type", "receiver_id", )"
              R"("processing_type", "recycling_method_id", "waste_name", "waste_moving_catalog_id", )"
              R"("production_country", "transit_country", "destination_country", "transport_type", "deleted")"),
            S("%1, %2, 0, 'ZVII/1/2024', '2024-06-14', 12.5, 3.25, 0, 1, %3, %4, 0, 0, %3, 0, "
              "(SELECT MIN(\"id\") FROM \"recycling_method\" WHERE \"symbol\" = 'R4'), 'Złom miedziany', %5, "
              "'Polska', 'Czechy', 'Niemcy', 2, 0")
                .arg(PeriodIdOf(S("2024")))
                .arg(DepartmentId)
                .arg(importer)
                .arg(contact)
                .arg(entry));
        // Carriers are numbered from 0 in contrahent_number but from 1 in their names and drivers,
        // so the row with number 3 is "Przewoźnik 4" with "Kierowca Nr4". A ticked means of
        // transport is stored as -1. All carriers go by road, and the first goes by sea as well,
        // which is what makes its line read "R S ".
        for (int n = 0; n < carriers; ++n) {
            const int firm = Firm(S("Przewoźnik %1 Sp. z o.o.").arg(n + 1), S("Gdańsk"));
            Row(S("waste_moving_to_contrahent"),
                S(R"("waste_moving_id", "contrahent_id", "person_id", "contrahent_number", "road", "rail", "sea", )"
                  R"("air", "inland_waters", "deleted")"),
                S("%1, %2, %3, '%4', -1, 0, %5, 0, 0, 0")
                    .arg(moving)
                    .arg(firm)
                    .arg(Person(firm, S("Kierowca"), S("Nr%1").arg(n + 1)))
                    .arg(n)
                    .arg(n == 0 ? -1 : 0));
        }
        // The code is looked up in the catalogue table of the test database, so it must be spelled
        // as stored there, spaces included. A deleted value of 0 is a live line and -1 a removed
        // one.
        const auto line = [&](const char *code, int deleted) {
            Row(S("waste_moving_element"), S(R"("waste_moving_id", "mass", "volume", "wastecode_id", "deleted")"),
                S("%1, 6.25, 1, (SELECT \"id\" FROM \"wastecode\" WHERE \"code\" = '%2'), %3")
                    .arg(moving)
                    .arg(QLatin1String(code))
                    .arg(deleted));
        };
        line("17 04 01", 0);
        line("17 04 05", 0);
        // The removed line carries a code that no live line has, so its absence from the form can
        // be checked by text alone.
        line("17 04 11", -1);
        return moving;
    }
    // The shipment object carries nothing but its id; whatever the form prints about it has to
    // come from the database. Clearing shown first makes shown[0] the document of this run even
    // when a test prints more than once.
    void Print(int moving)
    {
        TWasteMovingReportParameter parameter;
        parameter.WasteMoving = std::make_shared<TWasteMoving>();
        parameter.WasteMoving->Id = moving;
        shown.clear();
        RunWasteMovingReport(parameter);
    }
};

// Five carriers pass the three places of the form by two, so the document grows to two pages: the
// form itself and the page of further carriers.
TEST_F(WasteMovingPrint, FiveCarriersPrintThreeOnTheFormAndTwoOnTheirOwnPage)
{
    Print(Shipment(5));
    // An assertion that ends the test, because the lines below index shown[0]. The collected
    // messages are printed on failure, since a refused report would explain itself there.
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    ASSERT_EQ(shown[0].PageCount(), 2);
    // simplified() turns each run of spaces and line breaks into one space, so the expected texts
    // can run across neighbouring objects of the page, such as a label and its value.
    const QString form = shown[0].PageText(0).simplified();
    for (const QString &expected : {S("ZAŁĄCZNIK VII"),
                                    S("Informacja o przesyłce"),
                                    S("1. Osoba, która zorganizowała przemieszczenie"),
                                    S("Zakład \"Odzysk\" Sp. z o.o."),
                                    S("Lipowa 7/2 21-040 Świdnik"),
                                    S("2. Importer/odbiorca"),
                                    S("REMONDIS Recycling GmbH"),
                                    S("Hafenstraße 9, 20457 Hamburg"),
                                    S("Klaus Becker"),
                                    S("Tony (Mg): 12,5000"),
                                    S("m³: 3,2500"),
                                    S("14.06.2024"),
                                    S("5.a) Pierwszy przewoźnik"),
                                    S("Przewoźnik 1 Sp. z o.o."),
                                    S("Portowa 3/4 80-001 Gdańsk"),
                                    S("Kierowca Nr1"),
                                    S("Środki transportu: R S "),
                                    S("Przewoźnik 3 Sp. z o.o."),
                                    S("Środki transportu: R "),
                                    S("R-kod / D-kod: R4"),
                                    S("Złom miedziany"),
                                    S("Załącznik IX do Konwencji bazylejskiej: B1010"),
                                    S("Wykaz odpadów WE: 17 04 01, 17 04 05"),
                                    S("Wywozu/wysyłki: Polska"),
                                    S("Tranzytu: Czechy"),
                                    S("Przywozu/przeznaczenia: Niemcy"),
                                    S("Strona 1")})
        EXPECT_TRUE(form.contains(expected)) << expected.toStdString() << "\n" << form.toStdString();
    // These texts mark three separate rules: the fourth carrier belongs on the second page, a
    // removed line's code is left out, and a code of list "B" is printed on the Basel line and not
    // repeated on the OECD line.
    for (const QString &absent : {S("Przewoźnik 4"), S("17 04 11"), S("OECD (jeżeli inny niż (i)): B1010")})
        EXPECT_FALSE(form.contains(absent)) << absent.toStdString();
    // The receiver is set and is a recovery installation: both boxes tick it.
    EXPECT_EQ(ObjectTexts(shown[0], S("RecoveryCheck")), QStringList{S("x")});
    // The laboratory box is the alternative to recovery, so it holds a dash and not an empty text.
    EXPECT_EQ(ObjectTexts(shown[0], S("LaboratoryCheck")), QStringList{S("-")});
    EXPECT_EQ(ObjectTexts(shown[0], S("ReceiptRecoveryCheck")), QStringList{S("x")});
    KeepFirstPage(shown[0], S("zalacznikVII"));

    const QString more = shown[0].PageText(1).simplified();
    EXPECT_TRUE(more.contains(S("Dane dodatkowych przewoźników"))) << more.toStdString();
    // The further carriers keep counting from the form: the stored numbers 3 and 4 print as 4 and
    // 5, not as 1 and 2.
    EXPECT_EQ(ObjectTexts(shown[0], S("MoreM0")), (QStringList{S("4"), S("5")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("MoreM1")),
              (QStringList{S("Przewoźnik 4 Sp. z o.o."), S("Przewoźnik 5 Sp. z o.o.")}));
    EXPECT_TRUE(more.contains(S("Kierowca Nr5"))) << more.toStdString();

    const QString doc = ExportedDocText(S("zalacznikVII.rtf"));
    for (const char *expected : {"REMONDIS Recycling GmbH", "Przewo\\u378?nik 1 Sp. z o.o.",
                                 "Przewo\\u378?nik 5 Sp. z o.o.", "17 04 01, 17 04 05", "12,5000"})
        EXPECT_TRUE(doc.contains(QLatin1String(expected))) << expected << "\n" << doc.toStdString();
}

TEST_F(WasteMovingPrint, ThreeCarriersHideTheExtraPageAndTheListDecidesTheCodesLine)
{
    Print(Shipment(3, S("IIIB")));
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    EXPECT_EQ(shown[0].PageCount(), 1);
    const QString form = shown[0].PageText(0).simplified();
    EXPECT_TRUE(form.contains(S("(iv) Załącznik IIIB: B1010"))) << form.toStdString();
    // The label of the Basel line is followed at once by the next label, "(ii)". That shows the
    // line is there but empty, which a mere search for the missing code would not prove.
    EXPECT_TRUE(form.contains(S("Załącznik IX do Konwencji bazylejskiej: (ii)"))) << form.toStdString();
    EXPECT_TRUE(form.contains(S("Przewoźnik 3 Sp. z o.o.")));
}

// No id is given to the shipment, so there is no stored row to print. The report must throw
// EAppError before a document is shown, which is why shown has to be empty afterwards.
TEST_F(WasteMovingPrint, AnUnsavedShipmentIsRefusedWithAMessage)
{
    TWasteMovingReportParameter parameter;
    parameter.WasteMoving = std::make_shared<TWasteMoving>();
    EXPECT_THROW(RunWasteMovingReport(parameter), EAppError);
    EXPECT_TRUE(shown.empty());
}

// Sets up transfer cards and the register entries that name them, then prints the statistics for
// May 2024. Contractor, waste code, mass and date lie on the card, while table, type and
// department of the entry decide the direction and the scope. A card without an entry is therefore
// not enough for a row in these tests: each one is made with Card and passed on to Entry.
class ContractorStatisticsPrint : public CardPrintTest
{
protected:
    int OtherDepartment = 0;

    // The card is always of the fixture's own department, even when a test books it in the
    // register of another one. The date may carry a time, as in "2024-05-31 18:00", and the mass
    // is pasted in as an SQL number, so it takes a decimal point.
    int Card(const QString &date, int contrahent, const QString &mass, const char *code = "15 01 06")
    {
        return Row(S("kpo"),
                   S(R"("kpo_type", "number", "date", "mass", "contrahent_id", "department_id", "period_id", )"
                     R"("wastecode_id", "deleted")"),
                   S("0, 'KPO', '%1', %2, %3, %4, %5, (SELECT \"id\" FROM \"wastecode\" WHERE \"code\" = '%6'), 0")
                       .arg(date, mass)
                       .arg(contrahent)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(QLatin1String(code)));
    }
    // An entry of that register table and type naming the card, on a card of the department.
    void Entry(const char *table, int type, int kpo, int department = 0)
    {
        // Zero means the fixture's own department. Another id goes to the register card alone, not
        // to the transfer card, so the test can show that the register's department decides the
        // scope.
        const int dep = department ? department : DepartmentId;
        const QString t = QLatin1String(table);
        const QString period = QString::number(PeriodIdOf(S("2024")));
        // This register is built apart because its card needs a number and the communal and is_ex
        // flags, and its entry needs a date and a connected_type. The entry's date is fixed at
        // 2024-05-01 whatever the transfer card's date is, so the range checks rest on the card's
        // date.
        if (t == S("keo_element")) {
            const int card = Row(S("keo"),
                                 S(R"("number", "department_id", "period_id", "wastecode_id", "communal", "is_ex", )"
                                   R"("deleted")"),
                                 S("'K/{id}', %1, %2, 3727, 0, 0, 0").arg(dep).arg(period));
            Row(t, S(R"("keo_id", "type", "date", "kpo_id", "connected_type", "deleted")"),
                S("%1, %2, '2024-05-01', %3, 0, 0").arg(card).arg(type).arg(kpo));
            return;
        }
        // The parent table is the part of the name before the underscore, and the same part forms
        // the foreign key column. "kezseie_collected" gives the table "kezseie" and the column
        // "kezseie_id". A new table works here only if it follows this naming.
        const QString parent = t.section(QLatin1Char('_'), 0, 0);
        const int card = Row(parent, S(R"("department_id", "period_id", "wastecode_id", "deleted")"),
                             S("%1, %2, 3727, 0").arg(dep).arg(period));
        Row(t, S(R"("%1_id", "type", "kpo_id", "deleted")").arg(parent),
            S("%1, %2, %3, 0").arg(card).arg(type).arg(kpo));
    }
    // Scope 0 is the company and 1 the department. Both dates are given at midnight, so counting a
    // card of 31 May at 18:00 is up to the report, which must extend the last day to its end. The
    // text of the first page is returned, or an empty text if nothing was shown; the document
    // stays in shown for checks by object name.
    QString Printed(int scope)
    {
        TContrahentStatisticsReportParameter parameter;
        parameter.DateFrom = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        parameter.DateTo = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
        parameter.Scope = quint8(scope);
        shown.clear();
        RunContrahentStatisticsReport(parameter);
        return shown.empty() ? QString() : shown[0].PageText(0).simplified();
    }
};

// Every kind of entry gets a contractor of its own with one card of 1.25, so a contractor's row,
// or its absence, speaks for exactly one combination of table and type.
TEST_F(ContractorStatisticsPrint, EachEntryKindCountsAsTakenOverOrHandedOver)
{
    struct TCase
    {
        const char *table;
        int type;
        const char *taken, *given; // what the contractor's one row prints; null: no row
    };
    // The type number has a meaning only together with its table: type 8 hands waste over in
    // keo_element and in kep_managed, while type 2 hands over in kekos_element but takes over in
    // kezseie_collected. The kinds with null texts name a card too and still must not be counted.
    const TCase cases[] = {
        {"keo_element", 9, "1,2500", "0,0000"},       {"keo_element", 12, "1,2500", "0,0000"},
        {"keo_element", 7, "0,0000", "1,2500"},       {"keo_element", 8, "0,0000", "1,2500"},
        {"keo_element", 13, "0,0000", "1,2500"},      {"keo_element", 1, nullptr, nullptr},
        {"kekos_element", 2, "0,0000", "1,2500"},     {"kezseie_collected", 2, "1,2500", "0,0000"},
        {"kezseie_collected", 3, "0,0000", "1,2500"}, {"kezseie_collected", 1, nullptr, nullptr},
        {"kezseie_managed", 10, "0,0000", "1,2500"},  {"kezseie_managed", 5, nullptr, nullptr},
        {"kep_managed", 8, "0,0000", "1,2500"},       {"kep_managed", 6, nullptr, nullptr},
    };
    int n = 0;
    for (const TCase &c : cases) {
        // The counter is padded to two digits, so the names run from "Kontrahent 01" to
        // "Kontrahent 14".
        const QString name = S("Kontrahent %1").arg(++n, 2, 10, QLatin1Char('0'));
        const int firm = Row(S("contrahent"), S(R"("company_id", "short_name", "longname", "kind", "deleted")"),
                             S("%1, 'K', '%2', 0, 0").arg(CompanyId).arg(name));
        Entry(c.table, c.type, Card(S("2024-05-10"), firm, S("1.25")));
    }
    const QString text = Printed(0);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    // The three lists are parallel: the text at one index in each belongs to the same printed row.
    // This holds while all three objects are printed once per row.
    const QStringList names = ObjectTexts(shown[0], S("CValue0"));
    const QStringList taken = ObjectTexts(shown[0], S("MTaken"));
    const QStringList given = ObjectTexts(shown[0], S("MGiven"));
    // The counter starts again so that the second pass rebuilds the same name for the same case as
    // the first pass did.
    n = 0;
    for (const TCase &c : cases) {
        const QString name = S("Kontrahent %1").arg(++n, 2, 10, QLatin1Char('0'));
        // indexOf compares whole texts and gives -1 when the contractor has no row, which is the
        // expected result for the kinds that do not count.
        const auto at = names.indexOf(name);
        if (!c.taken) {
            EXPECT_EQ(at, -1) << c.table << " " << c.type;
            continue;
        }
        // Ends the test if the row is missing, since the index is used for the two mass columns
        // next.
        ASSERT_GE(at, 0) << c.table << " " << c.type << "\n" << names.join(S("|")).toStdString();
        EXPECT_EQ(taken.value(at), QLatin1String(c.taken)) << c.table << " " << c.type;
        EXPECT_EQ(given.value(at), QLatin1String(c.given)) << c.table << " " << c.type;
    }
    EXPECT_TRUE(text.contains(S("Raport przyjęcia i przekazania odpadów"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("w okresie od 01.05.2024 do 31.05.2024")));
    EXPECT_TRUE(text.contains(S("w firmie Zakład \"Odzysk\" Sp. z o.o."))) << text.toStdString();
}

// One contractor with two codes, seen first by department and then by company. The masses to be
// left out are 10, 100 and 1000, far larger than the counted ones, so a wrong sum shows which rule
// let an entry through.
TEST_F(ContractorStatisticsPrint, SumsPerCodeAndContractorWithinTheRangeAndTheScope)
{
    const int firm =
        Row(S("contrahent"),
            S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", "postal_code", )"
              R"("city", "voivodship_id", "kind", "deleted")"),
            S("%1, 'E', 'Eko-Trans Sp. z o.o.', 'Zielona', '5', '1', '20-300', 'Lublin', 2, 0, 0").arg(CompanyId));
    const int other =
        Row(S("department"), S(R"("name", "company_id", "deleted")"), S("'Magazyn B', %1, 0").arg(CompanyId));
    // The cards of the first and the last day test both ends of the range. For code 15 01 06 they
    // give 1.5 + 2.25 = 3.75 handed over.
    Entry("keo_element", 8, Card(S("2024-05-01"), firm, S("1.5")));
    Entry("keo_element", 8, Card(S("2024-05-31 18:00"), firm, S("2.25"))); // the last day to its end
    Entry("keo_element", 9, Card(S("2024-05-15"), firm, S("0.5")));
    // A second code makes a second row: 4 taken over and nothing handed over. The footer then has
    // 0.5 + 4 = 4.5 taken over.
    Entry("keo_element", 9, Card(S("2024-05-20"), firm, S("4"), "20 01 01"));
    Entry("keo_element", 8, Card(S("2024-06-01"), firm, S("100")));       // after the range
    Entry("keo_element", 8, Card(S("2024-05-12"), firm, S("10")), other); // another department
    // The register entry stays live and only its card is marked removed, so the report has to
    // check the card's own mark as well as the entry's.
    const int removed = Card(S("2024-05-12"), firm, S("1000"));
    Entry("keo_element", 8, removed);
    db.Execute(S(R"(UPDATE "kpo" SET "deleted" = -1 WHERE "id" = %1)").arg(removed));

    const QString department = Printed(1);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("\n")).toStdString();
    EXPECT_EQ(ObjectTexts(shown[0], S("MCode")), (QStringList{S("15 01 06"), S("20 01 01")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("MLp")), (QStringList{S("1"), S("2")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("MGiven")), (QStringList{S("3,7500"), S("0,0000")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("MTaken")), (QStringList{S("0,5000"), S("4,0000")}));
    EXPECT_EQ(ObjectTexts(shown[0], S("FGiven")), QStringList{S("3,7500")});
    EXPECT_EQ(ObjectTexts(shown[0], S("FTaken")), QStringList{S("4,5000")});
    // The comparison ignores case, so the check does not depend on how the form capitalises these
    // words.
    for (const QString &expected : {S("w oddziale "), S("Lubelskie"), S("Lublin"), S("20-300"), S("Zielona")})
        EXPECT_TRUE(department.contains(expected, Qt::CaseInsensitive)) << expected.toStdString() << "\n"
                                                                        << department.toStdString();
    KeepFirstPage(shown[0], S("contrahent_statistics"));

    // The returned text is not needed here, as the check reads the objects of the document left in
    // shown.
    Printed(0);
    ASSERT_EQ(shown.size(), 1u);
    // The company scope adds the other department's entry: 3.75 + 10 = 13.75. The card after the
    // range and the removed one stay out in this scope too.
    EXPECT_EQ(ObjectTexts(shown[0], S("MGiven")), (QStringList{S("13,7500"), S("0,0000")}));
}

} // namespace
