// The certificate of a vehicle taken in for dismantling: its two data sets
// (owners typed in or contractors, the authorised person, the station's
// company and department), the form by the certificate's date, three copies
// and the DOC form.
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "PrintZodpReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Two routes lead through this fixture. Filled() hands a car straight to the data set code, so its
// tests compare field values and the markup inside them; RunZodpReport() goes on to a prepared
// document, which lands in shown and is checked by page text. Person() and ContractorPerson()
// build the two kinds of people a car can carry, and the station's values come from the company
// and department prepared in the constructor.
class ZodpPrint : public CardPrintTest
{
protected:
    ZodpPrint()
    {
        TDepartment &department = *Context().CurrentDepartment;
        department.dis_contract_adm = S("Starosta Bialski");
        department.dis_contract_con = S("Stacja");
        // Both decisions are codes, not texts: 1 and 1 come out as "pozwolenia" and "gospodarki
        // odpadami" in the main row.
        department.cert_decision_1 = 1;
        department.cert_decision_2 = 1;
        department.Loaded = true;
        Context().CurrentCompany->Loaded = true;
    }

    // The texts live in the object itself and no database row is written. The tests leave type at
    // 0 for owners and pass 1 for the authorised person.
    static TCarPersonPtr Person(const QString &name, const QString &address, const QString &nationality, int type = 0)
    {
        auto person = std::make_shared<TCarPerson>();
        person->name = name;
        person->address = address;
        person->nationality = nationality;
        person->person_type = type;
        return person;
    }

    // A firm (kind 0) or a natural person (kind 1) among the contractors.
    TCarPersonPtr ContractorPerson(const QString &name, int kind, int type = 0)
    {
        // The name fills both short_name and longname, as %2 occurs twice. The empty flat number
        // must leave no trace, so the address reads "Długa 3 60-001 Poznań".
        const int id = Row(S("contrahent"),
                           S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", )"
                             R"("postal_code", "city", "nationality", "kind", "deleted")"),
                           S("%1, '%2', '%2', 'Długa', '3', '', '60-001', 'Poznań', 'polskie', %3, 0")
                               .arg(CompanyId)
                               .arg(name)
                               .arg(kind));
        // Only the contractor's id is set here; name, address and nationality stay in the inserted
        // row, so a printed name shows that the row was read.
        auto person = std::make_shared<TCarPerson>();
        person->contrahent = std::make_shared<TContrahent>();
        person->contrahent->Id = id;
        person->person_type = type;
        return person;
    }

    // The date picks the form and complete picks the wording; all other values are fixed. Only the
    // registration document is marked invalid, which gives the pair -1 and 0 in the main row.
    static TCarPtr Car(const QDate &date, bool complete)
    {
        auto car = std::make_shared<TCar>();
        car->date = QDateTime(date, QTime(0, 0));
        car->doc_number = S("7/2024");
        car->reg_number = S("LBI 12345");
        car->mark = S("Opel");
        car->mark_type = S("A-H");
        car->model = S("Astra");
        car->vin_number = S("W0L0AHL3555012345");
        car->mass = 1.2345;
        car->sign = S("PL");
        car->complete = complete;
        car->license_count = 2;
        car->reg_document = S("DR/BAU 1234567");
        car->invalidate_reg_document = true;
        car->car_document = S("AAB 123456");
        car->comment = S("Bez silnika");
        return car;
    }

    // Each instance creates its own pair of sets, so results of two calls never mix. The main set
    // gets one row for the certificate, the other one row per owner that is not deleted.
    struct TFilled
    {
        std::shared_ptr<TMemoryDataSet> main = std::make_shared<TMemoryDataSet>();
        std::shared_ptr<TMemoryDataSet> owners = std::make_shared<TMemoryDataSet>();
    };
    // The fields must exist before the fill writes to them. The count passed for the main set is
    // the raw size of the owners list, deleted ones included: three owners with one deleted pass
    // 3, yet only two owner rows result.
    static TFilled Filled(const TCar &car)
    {
        TFilled filled;
        AddZodpMainFields(*filled.main, int(car.owners.size()));
        AddZodpOwnerFields(*filled.owners);
        FillZodpCertificateData(car, *filled.main, *filled.owners);
        return filled;
    }
};

TEST_F(ZodpPrint, TheFormFollowsTheCertificatesDate)
{
    const struct
    {
        // The two dates are neighbours, so the switch is pinned to the day: 16 February 2020 still
        // gets the old form, 17 February the new one.
        QDate date;
        const char *form;
        const char *mark; // printed by that form alone
    } cases[] = {{QDate(2020, 2, 16), "zodp", "Skreślić wyrazy, jeżeli nie mają zastosowania"},
                 {QDate(2020, 2, 17), "zodp_20", "wpisany pod nr 000012345"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(ZodpTemplateName(c.date), QLatin1String(c.form));
        // The size check below expects exactly one document, so the one from the previous round
        // has to go first.
        shown.clear();
        TZodpReportParameter parameter;
        parameter.Car = Car(c.date, true);
        RunZodpReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].PageText(0).contains(QString::fromUtf8(c.mark))) << shown[0].PageText(0).toStdString();
    }
}

TEST_F(ZodpPrint, TypedInOwnersJoinOnOneLineAndTheDeletedOneIsLeftOut)
{
    const TCarPtr car = Car(QDate(2024, 3, 5), true);
    // The line break in the first address must turn into a single space, since the owners share
    // one line of text.
    car->owners = {Person(S("Jan Kowalski"), S("ul. Polna 1\r\n21-500 Biała Podlaska"), S("polskie")),
                   Person(S("Usunięty"), S("-"), S("-")), Person(S("Olga Petrenko"), S("Lwów"), S("ukraińskie"))};
    // The owner stays in the list and is only flagged, so the fill itself has to skip it, without
    // leaving an empty "; " part between the other two.
    car->owners[1]->Deleted = true;
    const TFilled filled = Filled(*car);
    ASSERT_EQ(filled.main->RecordCount(), 1);
    // Here true is written as -1 and false as 0. With no authorised person, rep_person is 0 and
    // dashes take the place of the person's data.
    EXPECT_EQ(RowText(*filled.main, 0, {S("complete"), S("rep_person"), S("rep_person_data_fr")}), S("-1|0|---"));
    EXPECT_EQ(RowText(*filled.main, 0, {S("owner_data_fr")}),
              S("<b>Jan Kowalski</b>, <b>ul. Polna 1 21-500 Biała Podlaska</b> obywatelstwo <b>polskie</b>; "
                "<b>Olga Petrenko</b>, <b>Lwów</b> obywatelstwo <b>ukraińskie</b>"));
    EXPECT_EQ(RowsText(*filled.owners, {S("owner_name"), S("owner_address"), S("strike_owner_nationality")}),
              (QStringList{S("Jan Kowalski|ul. Polna 1 21-500 Biała Podlaska|false"), S("Olga Petrenko|Lwów|false")}));
    // The station: the company with its flat number, the department without one.
    EXPECT_EQ(RowText(*filled.main, 0, {S("name_company"), S("nip"), S("adress_dep")}),
              S("Zakład \"Odzysk\" Sp. z o.o., Lipowa 7/2, 21-040 Świdnik, REGON: 431000000|, NIP: 7120000000|"
                "Polna 12, 21-550 Terespol"));
    EXPECT_EQ(RowText(*filled.main, 0,
                      {S("cert_decision_1"), S("cert_decision_2"), S("name_decision"), S("city"), S("date"),
                       S("invalidate_reg_document"), S("invalidate_car_document")}),
              S("pozwolenia|gospodarki odpadami|Starosta Bialski|Terespol|05.03.2024|-1|0"));
}

// The main row is still written, with an empty owner text, while the owners set stays without
// rows; the dashes belong to the missing authorised person alone.
TEST_F(ZodpPrint, AVehicleWithoutOwnersGivesEmptyOwners)
{
    const TFilled filled = Filled(*Car(QDate(2024, 3, 5), false));
    EXPECT_EQ(filled.owners->RecordCount(), 0);
    EXPECT_EQ(RowText(*filled.main, 0, {S("complete"), S("owner_data_fr"), S("rep_person_data_fr")}), S("0||---"));
}

TEST_F(ZodpPrint, ContractorPersonsStrikeTheCitizenshipOfAFirm)
{
    const TCarPtr car = Car(QDate(2024, 3, 5), true);
    car->persons_as_contrahent = true;
    // The row of this firm also says "polskie", but kind 0 strikes the word "obywatelstwo" and
    // drops the nationality; the person of kind 1 below keeps both.
    car->owners = {ContractorPerson(S("Autohandel SA"), 0)};
    car->authorised_person = ContractorPerson(S("Piotr Nowak"), 1, 1);
    const TFilled filled = Filled(*car);
    EXPECT_EQ(RowText(*filled.main, 0, {S("owner_data_fr")}),
              S("<b>Autohandel SA</b>, <b>Długa 3 60-001 Poznań</b> <strike>obywatelstwo</strike>"));
    EXPECT_EQ(RowText(*filled.main, 0,
                      {S("rep_person"), S("rep_name"), S("strike_rep_nationality"), S("rep_person_data_fr")}),
              S("-1|Piotr Nowak|false|<b>Piotr Nowak</b>, <b>Długa 3 60-001 Poznań</b> obywatelstwo <b>polskie</b>"));
}

TEST_F(ZodpPrint, ThreeNumberedCopiesAndTheDocForm)
{
    // An incomplete car from 2024 brings the title for incomplete vehicles on the newer form.
    const TCarPtr car = Car(QDate(2024, 3, 5), false);
    car->owners = {Person(S("Jan Kowalski"), S("ul. Polna 1, 21-500 Biała Podlaska"), S("polskie"))};
    car->authorised_person = Person(S("Anna Kowalska"), S("ul. Polna 1"), S("polskie"), 1);
    TZodpReportParameter parameter;
    parameter.Car = car;
    RunZodpReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 3);
    // Pages count from 0 and copies from 1, so page 0 must carry "Egz. Nr 1"; everything else is
    // the same on all three.
    for (int page = 0; page < 3; ++page) {
        const QString text = shown[0].PageText(page);
        for (const QString &expected :
             {S("Egz. Nr %1").arg(page + 1), S("ZAŚWIADCZENIE O PRZYJĘCIU NIEKOMPLETNEGO POJAZDU"), S("Nr 7/2024"),
              S("niekompletny pojazd"), S("LBI 12345"), S("Opel / A-H / Astra"), S("W0L0AHL3555012345"), S("1,2345"),
              S("Jan Kowalski"), S("Anna Kowalska"), S("Bez silnika"), S("DR/BAU 1234567"),
              S("Terespol, dnia 05.03.2024")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    KeepFirstPage(shown[0], S("zodp_20"));
    const QString doc = ExportedDocText(S("zodp.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    // These samples are plain ASCII. RTF writes a letter such as ł as an escape, so a Polish word
    // would not be found in its normal spelling.
    for (const QString &expected : {S("7/2024"), S("LBI 12345"), S("Jan Kowalski"), S("Anna Kowalska")})
        EXPECT_TRUE(doc.contains(expected)) << expected.toStdString();
}

} // namespace
