/*
 * Checks the printouts of waste transfer cards, from the prepared data sets to the finished pages,
 * the PDF file and the document export. The fixture stores a contractor, its place and three
 * carriers, and each test stores the cards it needs in the database. The data set tests pass a
 * card's id to Prepare and compare rows joined with bars. The report tests wrap ids in a
 * parameter, run the report and read the previews gathered in shown or the template named by the
 * document export. The settings and the current period steer the result, so both have to be set
 * before the step that reads them.
 */
#include "ApplicationSettingsUnit.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "CardPrintFixture.h"
#include "DocExportUnit.h"
#include "KpoCardDataSetsUnit.h"
#include "PrintKpoReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportTextLayout.h"

#include <QFile>

namespace {

// Helpers that write cards and their details straight into the tables, so that the code under test
// has to read everything back by card id. GoogleTest builds a new object for each test, so the ids
// and the card counter are never carried from one test to the next.
class KpoPrintTest : public CardPrintTest
{
protected:
    // The names, addresses and numbers stored here come back literally in the expected texts of
    // the tests. A change to one of them has to be made in the constants and expectations below as
    // well.
    KpoPrintTest()
    {
        // The contractor has to be stored first, because its id goes into the row of its place
        // through contrahent_id.
        contractor = Row(QStringLiteral("contrahent"),
                         QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"street\", \"house_nr\", "
                                        "\"postal_code\", \"city\", \"nip\", \"regon\", \"bdo_number\", \"kind\", "
                                        "\"deleted\""),
                         QStringLiteral("199998, 'Eko', 'Eko-Recykling S.A.', 'Przemysłowa', '5', '20-100', "
                                        "'Lublin', '9460000000', '060000000', '000054321', 0, 0"));
        contractorPlace = Row(QStringLiteral("contrah_dep"),
                              QStringLiteral("\"contrahent_id\", \"name\", \"longname\", \"street\", \"house_nr\", "
                                             "\"postal_code\", \"city\", \"deleted\""),
                              QStringLiteral("%1, 'Sortownia', 'Sortownia w Chełmie', 'Hutnicza', '1', '22-100', "
                                             "'Chełm', 0")
                                  .arg(contractor));
        // The order of the names is relied on: tests pick carriers by index and expect Trans-Bus
        // first, Auto-Wywóz second and Kurier Odpadów last. Both %1 marks take the same name, so
        // 'Trans-Bus' gets the long name 'Trans-Bus Sp. j.'. All three share one NIP, which leaves
        // the name to tell them apart.
        for (const char *name : {"Trans-Bus", "Auto-Wywóz", "Kurier Odpadów"})
            carriers.push_back(Row(QStringLiteral("contrahent"),
                                   QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"street\", "
                                                  "\"house_nr\", \"postal_code\", \"city\", \"nip\", \"kind\", "
                                                  "\"deleted\""),
                                   QStringLiteral("199998, '%1', '%1 Sp. j.', 'Drogowa', '2', '21-500', "
                                                  "'Biała Podlaska', '5370000000', 0, 0")
                                       .arg(QString::fromUtf8(name))));
    }

    // A card of the department in the current period; columns and values add ", ..." pairs.
    int KpoRow(int kpoType, int transportType, const QString &columns = {}, const QString &values = {})
    {
        // The year of the date is the name of the current period: in period 2024 the card is dated
        // 2024-05-06 10:00. UsePeriod therefore has to come before this call when a test wants
        // another year's form. The counter is raised before use, so the first card is KPO/1. The
        // period name and the extra values are filled in by one arg call, which leaves any percent
        // mark inside the values alone. Columns already in the list, such as mass or kpo_origin,
        // are changed afterwards with SetKpo.
        return Row(QStringLiteral("kpo"),
                   QStringLiteral("\"number\", \"kpo_type\", \"transport_type\", \"department_id\", \"period_id\", "
                                  "\"wastecode_id\", \"date\", \"mass\", \"car_number\", \"monthly\", \"print_sum\", "
                                  "\"kpo_origin\", \"deleted\"%1")
                       .arg(columns),
                   QStringLiteral("'KPO/%1', %2, %3, 199999, %4, 3727, '%5-05-06 10:00:00', 1.5, 'LU 1234A', 0, "
                                  "0, 0, 0%6")
                       .arg(++cardNumber)
                       .arg(kpoType)
                       .arg(transportType)
                       .arg(Context().CurrentPeriod->Id)
                       .arg(Context().CurrentPeriod->period_name.text(), values));
    }
    // Links a carrier to a card. The car number belongs to the link, not to the carrier, and tests
    // expect the carriers to be printed in the order of these calls.
    void Carrier(int card, int contrahent, const QString &carNumber)
    {
        db.Execute(QStringLiteral("INSERT INTO \"contrah_to_kpo\" (\"contrahent_id\", \"kpo_id\", \"car_number\") "
                                  "VALUES (%1, %2, '%3')")
                       .arg(contrahent)
                       .arg(card)
                       .arg(carNumber));
    }
    // Sets columns of a stored card ("\"column\" = value, ...").
    void SetKpo(int card, const QString &assignments)
    {
        // The assignments are put in before the id, so they must hold no numbered percent marks of
        // their own: the second arg call would fill those with the card's id. Callers resolve
        // theirs first.
        db.Execute(QStringLiteral("UPDATE \"kpo\" SET %1 WHERE \"id\" = %2").arg(assignments).arg(card));
    }
    // Adds one partial transfer with its own date, mass and car. The card's own mass is not
    // touched, so a test that needs a matching total sets it with SetKpo.
    void Transfer(int card, const QString &date, double mass, const QString &carNumber)
    {
        Row(QStringLiteral("kpo_element"), QStringLiteral("\"kpo_id\", \"date\", \"mass\", \"car_number\""),
            QStringLiteral("%1, '%2', %3, '%4'").arg(card).arg(date).arg(mass).arg(carNumber));
    }
    // Creates the data sets and then fills them for one card. Each call reads the card again, so a
    // test can change the stored row and call it once more to see the effect. The result may be
    // used as a temporary within one expression, since the row texts are built before it goes
    // away.
    TKpoCardDataSets Prepare(int card)
    {
        TKpoCardDataSets sets = CreateKpoCardDataSets(host);
        PrepareKpoCardDataSets(card, sets, host);
        return sets;
    }
    // Builds the list of cards for a report from bare ids. Apart from the id and the selection
    // mark the objects keep their defaults, so number, date and parties on a printout can come
    // only from the stored rows. The order of the ids is the order of the list.
    TKpoReportParameter Parameter(const std::vector<int> &cards)
    {
        TKpoReportParameter parameter;
        for (int id : cards) {
            auto card = std::make_shared<TKpo>();
            card->Id = id;
            card->Selected = true;
            parameter.Kpos.push_back(card);
        }
        return parameter;
    }

    // Ids of the rows stored by the constructor; tests put them into the party columns of their
    // cards.
    int contractor = 0;
    int contractorPlace = 0;
    std::vector<int> carriers;
    // Number of the last card stored by this test; it starts at 0, which is why tests can look for
    // KPO/1 and the numbers after it.
    int cardNumber = 0;
};

// Addresses as one cell prints them: street and house number, a CR LF break, then postal code and
// town. The first two are those of the company and its department, the other two match the rows
// stored by the constructor.
const QString kCompanyAddress = QStringLiteral("Lipowa 7/2\r\n21-040 Świdnik");
const QString kDepartmentAddress = QStringLiteral("Polna 12\r\n21-550 Terespol");
const QString kContractorAddress = QStringLiteral("Przemysłowa 5\r\n20-100 Lublin");
const QString kPlaceAddress = QStringLiteral("Hutnicza 1\r\n22-100 Chełm");

// The order matters: six fields of the sender, the same six of the receiver, then the owner's
// name. Expected texts are joined in this order, and the commune test takes the first six as the
// sender's side.
const QStringList kSideFields = {
    QStringLiteral("longname_from"),     QStringLiteral("address1_from"), QStringLiteral("longname_dep_from"),
    QStringLiteral("address1_dep_from"), QStringLiteral("nip_from"),      QStringLiteral("bdo_number_from"),
    QStringLiteral("longname_to"),       QStringLiteral("address1_to"),   QStringLiteral("longname_dep_to"),
    QStringLiteral("address1_dep_to"),   QStringLiteral("nip_to"),        QStringLiteral("bdo_number_to"),
    QStringLiteral("owner_name")};

// Who hands the waste over and who takes it, by the card's role.
TEST_F(KpoPrintTest, RoleOfTheCardPutsThePartiesOnTheirSides)
{
    // Each text covers the six fields of one side: name, address, name and address of the place,
    // NIP and BDO number. The same text serves as sender or receiver, depending on where a case
    // puts it.
    const QString company = QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.|%1|Zakład w Terespolu|%2|7120000000|000012345")
                                .arg(kCompanyAddress, kDepartmentAddress);
    const QString contrahentAtPlace =
        QStringLiteral("Eko-Recykling S.A.|%1|Sortownia w Chełmie|%2|9460000000|000054321")
            .arg(kContractorAddress, kPlaceAddress);
    // Without a place the party's own name and address are expected again in the place fields,
    // which is why %1 appears twice.
    const QString contrahentWithoutPlace =
        QStringLiteral("Eko-Recykling S.A.|%1|Eko-Recykling S.A.|%1|9460000000|000054321").arg(kContractorAddress);
    struct TCase
    {
        int kpoType;
        QString columns;
        QString values;
        QString expected;
    };
    // Type 0 puts the company on the sender's side and the contractor on the receiver's, type 1
    // turns them round, and type 2 takes producer and receiver from their own columns and leaves
    // the company out. The last field repeats the name of the receiver's place. In the case
    // without a contractor the seven bars stand for seven empty fields: six of the receiver and
    // the owner's name.
    const TCase cases[] = {
        {0, QStringLiteral(", \"contrahent_id\", \"contrah_dep_id\""),
         QStringLiteral(", %1, %2").arg(contractor).arg(contractorPlace),
         company + QLatin1Char('|') + contrahentAtPlace + QStringLiteral("|Sortownia w Chełmie")},
        {1, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor),
         contrahentWithoutPlace + QLatin1Char('|') + company + QStringLiteral("|Zakład w Terespolu")},
        {2, QStringLiteral(", \"producer_id\", \"receiver_id\", \"receiver_dep_id\""),
         QStringLiteral(", %1, %1, %2").arg(contractor).arg(contractorPlace),
         contrahentWithoutPlace + QLatin1Char('|') + contrahentAtPlace + QStringLiteral("|Sortownia w Chełmie")},
        // a card without a contractor prints empty fields on its side
        {0, QString(), QString(), company + QStringLiteral("|||||||")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const TKpoCardDataSets sets = Prepare(KpoRow(c.kpoType, 1, c.columns, c.values));
        EXPECT_EQ(RowText(*sets.main, 0, kSideFields), c.expected);
    }
}

// The carriers by transport: own, the contractor's, listed ones, none.
TEST_F(KpoPrintTest, TransportGivesTheCarriers)
{
    struct TCase
    {
        int kpoType;
        int transportType;
        // How many of the fixture's carriers are linked to the card, from the first one on; it
        // can't exceed the three that exist.
        int listed;
        QStringList expected;
    };
    const QString own = QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.|7120000000");
    // Transport type 0 gives the company itself, and type 1 the contractor on a card of type 0 but
    // the linked carrier on one of type 2. Type 2 gives the linked carriers in order. Two empty
    // results have to be kept apart: a single bar is one row with both fields blank, while an
    // empty list means no row at all.
    const TCase cases[] = {
        {0, 0, 0, {own}},
        {2, 0, 0, {own}},
        {0, 1, 0, {QStringLiteral("Eko-Recykling S.A.|9460000000")}},
        {1, 2, 2, {QStringLiteral("Trans-Bus Sp. j.|5370000000"), QStringLiteral("Auto-Wywóz Sp. j.|5370000000")}},
        {1, 2, 0, {QStringLiteral("|")}},
        {2, 1, 1, {QStringLiteral("Trans-Bus Sp. j.|5370000000")}},
        // a card between two others carried by outside carriers has no carrier of its own
        {2, 2, 1, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kpo_type " << c.kpoType << ", transport_type " << c.transportType);
        // The contractor is set in every case, also for card type 2, where the expected carrier is
        // still the linked one and not the contractor.
        const int card = KpoRow(c.kpoType, c.transportType, QStringLiteral(", \"contrahent_id\""),
                                QStringLiteral(", %1").arg(contractor));
        for (int i = 0; i < c.listed; ++i)
            Carrier(card, carriers[size_t(i)], QStringLiteral("K%1").arg(i + 1));
        const TKpoCardDataSets sets = Prepare(card);
        EXPECT_EQ(RowsText(*sets.carriers, {QStringLiteral("longname"), QStringLiteral("nip")}), c.expected);
    }
}

TEST_F(KpoPrintTest, TransfersOfMonthlyCardsAndOfSeveralCarriers)
{
    const QStringList fields = {QStringLiteral("date"), QStringLiteral("mass"), QStringLiteral("car_number")};
    // by car: the same registration number twice is summed once, in the order it first appears
    const int summed = KpoRow(0, 0);
    // With print_sum set, the rows are grouped by car: AB1 gets 1.25 + 0.5 = 1.75 and stays ahead
    // of CD2, although its second transfer comes last. A sum has no single date, so the month's
    // name stands in the date column.
    SetKpo(summed, QStringLiteral("\"monthly\" = -1, \"month\" = 'maj', \"print_sum\" = -1"));
    Transfer(summed, QStringLiteral("2024-05-02"), 1.25, QStringLiteral("AB1"));
    Transfer(summed, QStringLiteral("2024-05-03"), 2, QStringLiteral("CD2"));
    Transfer(summed, QStringLiteral("2024-05-04"), 0.5, QStringLiteral("AB1"));
    EXPECT_EQ(RowsText(*Prepare(summed).transfers, fields),
              (QStringList{QStringLiteral("maj|1.75|AB1"), QStringLiteral("maj|2|CD2")}));
    // each partial transfer: no dates while the card's total mass is 0
    const int partial = KpoRow(0, 0);
    // print_sum stays 0 here, so each transfer keeps its own row and the month's name is not
    // printed, even though it is set.
    SetKpo(partial, QStringLiteral("\"monthly\" = -1, \"month\" = 'maj', \"mass\" = 0"));
    Transfer(partial, QStringLiteral("2024-05-02"), 1.25, QStringLiteral("AB1"));
    Transfer(partial, QStringLiteral("2024-05-09"), 2, QStringLiteral("CD2"));
    EXPECT_EQ(RowsText(*Prepare(partial).transfers, fields),
              (QStringList{QStringLiteral("|1.25|AB1"), QStringLiteral("|2|CD2")}));
    // The same card with a total other than 0, here 1.25 + 2 = 3.25, now shows the date of each
    // transfer. Nothing but the mass changes between the two checks, so the dates depend on it
    // alone.
    SetKpo(partial, QStringLiteral("\"mass\" = 3.25"));
    EXPECT_EQ(RowsText(*Prepare(partial).transfers, fields),
              (QStringList{QStringLiteral("02.05.2024|1.25|AB1"), QStringLiteral("09.05.2024|2|CD2")}));
    // a monthly card without partial transfers: one empty line
    const int none = KpoRow(0, 0);
    // The card still has its mass of 1.5 and its car number, yet all three fields are expected
    // blank: a monthly card does not fall back on its own values.
    SetKpo(none, QStringLiteral("\"monthly\" = -1"));
    EXPECT_EQ(RowsText(*Prepare(none).transfers, fields), QStringList{QStringLiteral("||")});
    // the car numbers of two carriers, one a line of one cell
    const int carried = KpoRow(1, 2, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
    Carrier(carried, carriers[0], QStringLiteral("K1"));
    Carrier(carried, carriers[1], QStringLiteral("K2"));
    EXPECT_EQ(RowsText(*Prepare(carried).transfers, fields), QStringList{QStringLiteral("06.05.2024|1.5|K1\r\nK2")});
}

// A communal card of origin 6 whose commune settings choose their own data
// as the sender's: the commune's name, address, NIP, REGON and BDO number,
// with the voivodship and the commune as the place.
TEST_F(KpoPrintTest, OriginOfACommunalCardPutsTheCommuneAsTheSender)
{
    // The poviat is looked up from the commune, so the settings row below names a pair that agrees
    // with the stored dictionary.
    const int poviat = int(
        db.Scalar(QStringLiteral("SELECT \"poviat_id\" FROM \"adm_commune\" WHERE \"id\" = %1").arg(CommuneTerespol)));
    const int info =
        Row(QStringLiteral("commune_info"),
            QStringLiteral("\"department_id\", \"period_id\", \"voivodship_id\", \"poviat_id\", "
                           "\"commune_id\", \"name\", \"street\", \"house_nr\", \"postal_code\", \"city\", "
                           "\"nip\", \"regon\", \"bdo_number\", \"deleted\""),
            QStringLiteral("199999, %1, 2, %2, %3, 'Gmina Terespol', 'Głowackiego', '31', '21-550', "
                           "'Terespol', '5371111111', '030000000', '000077777', 0")
                .arg(PeriodIdOf(QStringLiteral("2024")))
                .arg(poviat)
                .arg(CommuneTerespol));
    // The communal card that the entries in the loop belong to; one is enough for all cases.
    const int communalCard = KeoRow(QStringLiteral("KEOK/1"), QStringLiteral("2024"),
                                    QStringLiteral(", \"communal_keo_type\""), QStringLiteral(", 0"));
    const QString columns = QStringLiteral(", \"contrahent_id\", \"commune_info_id\", \"owner_data_type\", "
                                           "\"communal\"");
    struct TCase
    {
        int origin;
        int ownerData;
        QString expected;
    };
    const QString commune = QStringLiteral("lubelskie\r\nTerespol");
    // For origin 6 the name of the sender's place is empty and its address holds voivodship and
    // commune, whichever owner data is chosen. The choice changes the name, address, NIP and BDO
    // number: 1 takes the commune's, 0 the company's. With origin 8 the ordinary department comes
    // back as the place, though the card still refers to the commune settings.
    const TCase cases[] = {
        {6, 1,
         QStringLiteral("Gmina Terespol|Głowackiego 31\r\n21-550 Terespol||%1|5371111111|000077777").arg(commune)},
        {6, 0,
         QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.|%1||%2|7120000000|000012345").arg(kCompanyAddress, commune)},
        // origin 8: the destination is the receiver's place
        {8, 0,
         QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.|%1|Zakład w Terespolu|%2|7120000000|000012345")
             .arg(kCompanyAddress, kDepartmentAddress)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << ", owner data " << c.ownerData);
        const int card =
            KpoRow(0, 0, columns, QStringLiteral(", %1, %2, %3, -1").arg(contractor).arg(info).arg(c.ownerData));
        // KpoRow stores origin 0, so the origin of the case has to be set afterwards.
        SetKpo(card, QStringLiteral("\"dest\" = 'Składowisko w Woli', \"kpo_origin\" = %1").arg(c.origin));
        // Ties the card to the communal one through kpo_id. The entry has to be stored before
        // Prepare reads the card.
        EntryRow(communalCard, 7, QStringLiteral("2024-05-06 10:00:00"), QStringLiteral(", \"kpo_id\""),
                 QStringLiteral(", %1").arg(card));
        const TKpoCardDataSets sets = Prepare(card);
        EXPECT_EQ(RowText(*sets.main, 0, kSideFields.mid(0, 6)), c.expected);
        // The receiver's address is compared for origin 8 alone, where the text in dest replaces
        // the contractor's address.
        if (c.origin == 8)
            EXPECT_EQ(RowText(*sets.main, 0, {QStringLiteral("address1_dep_to")}),
                      QStringLiteral("Składowisko w Woli"));
    }
}

TEST_F(KpoPrintTest, FormOfTheCardFollowsItsDateOrItsSignatureDate)
{
    TKpo card;
    // The two dates lie on either side of 1 May 2019, so each value of the setting leads to a
    // different form: 30 April gives kpo_15 and 2 May gives kpo_19.
    card.date = QDateTime(QDate(2019, 4, 30), QTime(10, 0));
    card.signature_date = QDateTime(QDate(2019, 5, 2), QTime(8, 0));
    Settings().KpoPrintSignatureDate = true;
    EXPECT_EQ(KpoFormOfCard(card), QStringLiteral("kpo_19"));
    Settings().KpoPrintSignatureDate = false;
    EXPECT_EQ(KpoFormOfCard(card), QStringLiteral("kpo_15"));
    // Midnight of 1 May is the first moment of the newer form, so the limit itself belongs to
    // kpo_19. The setting is still off, which makes the card's date the one that counts.
    card.date = QDateTime(QDate(2019, 5, 1), QTime(0, 0));
    EXPECT_EQ(KpoFormOfCard(card), QStringLiteral("kpo_19"));
    // a card stored without a date of issue goes by its date
    card.signature_date = QDateTime();
    Settings().KpoPrintSignatureDate = true;
    EXPECT_EQ(KpoFormOfCard(card), QStringLiteral("kpo_19"));
    Settings().KpoPrintSignatureDate = false;

    // the printout takes the form of the card as stored
    UsePeriod(QStringLiteral("2019"));
    const int stored = KpoRow(0, 0);
    // The same pair of dates as above, this time in the database. The objects built by Parameter
    // carry no dates, so the template shows that the report read the stored card.
    SetKpo(stored, QStringLiteral("\"date\" = '2019-04-30 10:00:00', \"signature_date\" = '2019-05-02 08:00:00'"));
    for (const bool bySignature : {false, true}) {
        Settings().KpoPrintSignatureDate = bySignature;
        TKpoReportParameter parameter = Parameter({stored});
        RunKpoReport(parameter);
        EXPECT_EQ(host.GetDocExport().Template,
                  bySignature ? QStringLiteral("kpo_19.rtf") : QStringLiteral("kpo_15.rtf"));
    }
    // shown is not cleared between the two runs: index 0 is the preview by the card's date, index
    // 1 the one by the signature date. The check has to stop the test here, because the lines
    // below index both.
    ASSERT_EQ(shown.size(), 2u);
    // the signature date goes into the confirmations only when printed
    EXPECT_FALSE(shown[0].PageText(0).contains(QStringLiteral("02.05.2019")));
    EXPECT_TRUE(shown[1].PageText(0).contains(QStringLiteral("02.05.2019")));
}

// Print type 2: two copies on a page while they fit; a card with a long
// list of carriers prints a copy a page, twice.
TEST_F(KpoPrintTest, TwoCopiesOnAPageUnlessTheCarriersMakeThemTooLong)
{
    Settings().KpoPrintType = 2;
    // With one carrier the copy is short enough for two on a page. The title is printed once a
    // copy, so counting it counts the copies.
    const int shortCard = KpoRow(1, 2, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
    Carrier(shortCard, carriers[0], QStringLiteral("K1"));
    TKpoReportParameter parameter = Parameter({shortCard});
    RunKpoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 1);
    EXPECT_EQ(shown[0].PageText(0).count(QStringLiteral("KARTA PRZEKAZANIA ODPADÓW")), 2);

    const int longCard = KpoRow(1, 2, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
    for (size_t i = 0; i < carriers.size(); ++i)
        Carrier(longCard, carriers[i], QStringLiteral("K%1").arg(i + 1));
    // Previews pile up in shown over the runs of a test; without clearing, the size check below
    // would find two and index 0 would be the old one.
    shown.clear();
    parameter = Parameter({longCard});
    RunKpoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(shown[0].PageText(page).count(QStringLiteral("KARTA PRZEKAZANIA ODPADÓW")), 1);
        // The last of the three carriers has to be on both pages, so each copy is complete and not
        // one copy split in two.
        EXPECT_TRUE(shown[0].PageText(page).contains(QStringLiteral("Kurier Odpadów Sp. j.")));
    }
    // print type 1: a single copy of a card; print type 0: a landscape page
    Settings().KpoPrintType = 1;
    shown.clear();
    RunKpoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 1);
    EXPECT_EQ(shown[0].PageText(0).count(QStringLiteral("KARTA PRZEKAZANIA ODPADÓW")), 1);
    EXPECT_FALSE(shown[0].Page(0).landscape);
    // Type 0 is checked with the short card, type 1 just above with the long one, whose parameter
    // is reused from the run before.
    Settings().KpoPrintType = 0;
    shown.clear();
    parameter = Parameter({shortCard});
    RunKpoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 1);
    EXPECT_TRUE(shown[0].Page(0).landscape);
}

TEST_F(KpoPrintTest, ThreeCardsGiveOnePreviewInListOrderAndNoDoc)
{
    std::vector<int> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(KpoRow(0, 0, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor)));
    Settings().KpoPrintType = 0;
    TKpoReportParameter parameter = Parameter(cards);
    // An unselected card is put between the first and the second one. The report has to skip it:
    // the preview keeps three pages and the numbers stay KPO/1, KPO/2 and KPO/3 without a gap.
    parameter.Kpos.insert(parameter.Kpos.begin() + 1, std::make_shared<TKpo>()); // not selected
    RunKpoReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(shown[0].PageText(i).contains(QStringLiteral("KPO/%1").arg(i + 1))) << i;
    // Several cards have no single template, so the export gets the name multi. Calling Export
    // then gives the message below instead of a document.
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("multi"));
    host.GetDocExport().Export();
    EXPECT_EQ(messages.value(0),
              QStringLiteral("Eksport do formatu RTF nie jest możliwy przy jednoczesnym drukowaniu kilku dokumentów"));
}

TEST_F(KpoPrintTest, PdfTakesTheFirstFreeName)
{
    const int card = KpoRow(0, 0, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
    TKpoReportParameter parameter = Parameter({card});
    parameter.PdfFileName = folder.Path(QStringLiteral("kpo 12.pdf"));
    // Opening for writing creates the empty files, so the wanted name and its first numbered
    // variant are both taken. The report has to go on to (2) and leave the existing files alone.
    for (const char *taken : {"kpo 12.pdf", "kpo 12 (1).pdf"})
        QFile(folder.Path(QLatin1String(taken))).open(QIODevice::WriteOnly);
    RunKpoReport(parameter);
    // A file name in the parameter sends the report to the PDF, so no preview may appear.
    EXPECT_TRUE(shown.empty());
    const QString text = PdfText(folder.Path(QStringLiteral("kpo 12 (2).pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("KPO/1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eko-Recykling S.A."))) << text.toStdString();
}

// The transport printout: its own form up to 2014, the ordinary card later.
TEST_F(KpoPrintTest, TransportPrintoutOf2012AndOf2016)
{
    UsePeriod(QStringLiteral("2016"));
    const int card2016 = KpoRow(0, 0, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
    TKpoReportParameter parameter = Parameter({card2016});
    RunKpoTransportReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    // In 2016 the transport call ends in the same form as the ordinary report, kpo_15.
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("kpo_15.rtf"));
    EXPECT_TRUE(shown[0].PageText(0).contains(QStringLiteral("KARTA PRZEKAZANIA ODPADÓW")));

    UsePeriod(QStringLiteral("2012"));
    // A type 2 card with the contractor as both producer and receiver. It has two carriers, and
    // the check below looks for the second, so a form that printed just the first would fail.
    const int card2012 =
        KpoRow(2, 2, QStringLiteral(", \"producer_id\", \"receiver_id\""), QStringLiteral(", %1, %1").arg(contractor));
    Carrier(card2012, carriers[0], QStringLiteral("K1"));
    Carrier(card2012, carriers[1], QStringLiteral("K2"));
    shown.clear();
    parameter = Parameter({card2012});
    RunKpoTransportReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("kpo_transport.rtf"));
    const QString text = shown[0].PageText(0);
    // The older title ends in ODPADU and the later one in ODPADÓW, so the title also tells which
    // kind of form was printed.
    EXPECT_TRUE(text.contains(QStringLiteral("KARTA PRZEKAZANIA ODPADU"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Auto-Wywóz Sp. j."))) << text.toStdString();
    KeepFirstPage(shown[0], QStringLiteral("kpo_transport"));
}

// A card of each form, two copies on a page; its first page is the picture
// of the form in docs/screens.
TEST_F(KpoPrintTest, EachFormPrintsTheCardInThePreview)
{
    Settings().KpoPrintType = 2;
    Settings().KpoPhone = true;
    // One period for each form, with the title and the way the mass of 1.5 is written: four
    // decimals on the two older forms, three on the later ones.
    const struct
    {
        const char *year;
        const char *form;
        const char *title;
        const char *mass;
    } forms[] = {{"2010", "kpo", "KARTA PRZEKAZANIA ODPADU", "1,5000"},
                 {"2012", "kpo_11", "KARTA PRZEKAZANIA ODPADU", "1,5000"},
                 {"2016", "kpo_15", "KARTA PRZEKAZANIA ODPADÓW", "1,500"},
                 {"2024", "kpo_19", "KARTA PRZEKAZANIA ODPADÓW", "1,500"}};
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        // Has to come before KpoRow: the card takes its date from the current period, and the form
        // follows from that date.
        UsePeriod(QString::fromLatin1(f.year));
        // the regulation's notes on the newest form
        Settings().PrintNotes = QLatin1String(f.form) == QLatin1String("kpo_19");
        const int card = KpoRow(0, 2, QStringLiteral(", \"contrahent_id\", \"contrah_dep_id\""),
                                QStringLiteral(", %1, %2").arg(contractor).arg(contractorPlace));
        // These columns feed the checks below: the recycling method is looked for as R5, and the
        // comment is expected with print_comment set.
        SetKpo(card, QStringLiteral("\"recycling_method_id\" = 4105, \"dest\" = 'Sortownia w Chełmie', "
                                    "\"comment\" = 'Odpady w belach', \"print_comment\" = -1"));
        Carrier(card, carriers[1], QStringLiteral("LB 77K01"));
        shown.clear();
        TKpoReportParameter parameter = Parameter({card});
        RunKpoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        const QString text = shown[0].PageText(0);
        // Print type 2 puts two copies on the first page, so the title has to appear twice there.
        EXPECT_EQ(text.count(QString::fromUtf8(f.title)), 2) << text.toStdString();
        for (const QString &expected :
             {QStringLiteral("Eko-Recykling S.A."), QStringLiteral("Auto-Wywóz Sp. j."), QStringLiteral("LB 77K01"),
              QString::fromLatin1(f.mass), QStringLiteral("Odpady w belach")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
        // the oldest form names no processing method
        EXPECT_EQ(text.contains(QStringLiteral("R5")), QLatin1String(f.form) != QLatin1String("kpo"));
        KeepFirstPage(shown[0], QString::fromLatin1(f.form));
    }
}

// A three-line name grows its cell on every form: nothing under it (the
// address) is covered on paper.
TEST_F(KpoPrintTest, LongNamesGrowTheirCellsOnEveryForm)
{
    const QString longName =
        QStringLiteral("Przedsiębiorstwo Gospodarki Komunalnej i Mieszkaniowej „Żółć” Spółka z ograniczoną "
                       "odpowiedzialnością Oddział Zagospodarowania i Unieszkodliwiania Odpadów w Łęcznej i Świdniku")
            .left(170);
    // Makes sure the source text was long enough for the cut; a shorter one would be left as it is
    // and test a smaller cell.
    ASSERT_EQ(longName.size(), 170);
    // The contractor and the carrier both get the long name, so cells in different columns have to
    // grow. This changes the rows of the fixture, and every card stored later in the test prints
    // it.
    for (const int id : {contractor, carriers[1]})
        db.Execute(
            QStringLiteral("UPDATE \"contrahent\" SET \"longname\" = '%1' WHERE \"id\" = %2").arg(longName).arg(id));
    const struct
    {
        const char *year;
        bool transport;
    } forms[] = {{"2010", false}, {"2012", false}, {"2012", true}, {"2016", false}, {"2024", false}};
    for (const auto &f : forms) {
        SCOPED_TRACE(std::string(f.year) + (f.transport ? " transport" : ""));
        UsePeriod(QString::fromLatin1(f.year));
        const int card = KpoRow(0, 2, QStringLiteral(", \"contrahent_id\", \"contrah_dep_id\""),
                                QStringLiteral(", %1, %2").arg(contractor).arg(contractorPlace));
        Carrier(card, carriers[1], QStringLiteral("LB 77K01"));
        shown.clear();
        TKpoReportParameter parameter = Parameter({card});
        f.transport ? RunKpoTransportReport(parameter) : RunKpoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        const TPreparedPage &page = shown[0].Page(0);
        int names = 0;
        for (const TPreparedItem &name : page.items) {
            // Only a cell that holds the whole name counts; one with the name cut off is passed
            // over and not counted in names.
            if (name.kind != TObjectKind::Text || !name.text.contains(longName))
                continue;
            ++names;
            // The height the text needs at the cell's real width must not exceed the height the
            // cell got, or the last line would be cut off.
            EXPECT_GE(name.rect.height(), MeasureTextHeight(name, name.rect.width())) << name.name.toStdString();
            // Compares the name with every other text item that isn't empty on the page. The
            // name's rectangle is first drawn in by one unit on each side, so cells that merely
            // touch do not count as overlapping.
            for (const TPreparedItem &other : page.items)
                if (&other != &name && other.kind == TObjectKind::Text && !other.text.isEmpty())
                    // a shared edge may round into a hundredth of a millimetre
                    EXPECT_FALSE(name.rect.adjusted(1, 1, -1, -1).intersects(other.rect))
                        << name.name.toStdString() << " covers " << other.name.toStdString();
        }
        // Without this a form that shows the full name nowhere would pass, since the checks in the
        // loop would never run.
        EXPECT_GE(names, 1) << shown[0].PageText(0).toStdString();
    }
}

// Every further carrier prints its own column only: the sender's and the
// receiver's blocks, empty on its rows, are not repeated.
TEST_F(KpoPrintTest, FurtherCarriersDoNotRepeatTheOtherBlocks)
{
    const struct
    {
        const char *year;
        bool transport;
    } forms[] = {{"2010", false}, {"2012", false}, {"2012", true}, {"2016", false}, {"2024", false}};
    for (const auto &f : forms) {
        SCOPED_TRACE(std::string(f.year) + (f.transport ? " transport" : ""));
        UsePeriod(QString::fromLatin1(f.year));
        const int card = KpoRow(0, 2, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
        for (size_t i = 0; i < carriers.size(); ++i)
            Carrier(card, carriers[i], QStringLiteral("K%1").arg(i + 1));
        shown.clear();
        TKpoReportParameter parameter = Parameter({card});
        f.transport ? RunKpoTransportReport(parameter) : RunKpoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        // The number of copies is taken from the sender's block and not fixed, because it differs
        // between forms. The receiver's block has to match it, and the carriers' column has to
        // have three times as many: two copies give 2, 2 and 6.
        const qsizetype copies = ObjectTexts(shown[0], QStringLiteral("PartiesR1C0")).size();
        // With no block found at all the next two comparisons would hold as 0 = 0, so at least one
        // copy is required first.
        EXPECT_GE(copies, 1);
        EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PartiesR1C2")).size(), copies);
        EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PartiesR1C1")).size(), copies * qsizetype(carriers.size()));
    }
}

TEST_F(KpoPrintTest, DocExportOfOneCardHoldsItsDataSetsInOrder)
{
    const int card = KpoRow(0, 2, QStringLiteral(", \"contrahent_id\", \"contrah_dep_id\""),
                            QStringLiteral(", %1, %2").arg(contractor).arg(contractorPlace));
    Carrier(card, carriers[0], QStringLiteral("K1"));
    TKpoReportParameter parameter = Parameter({card});
    RunKpoReport(parameter);
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, QStringLiteral("kpo_19.rtf"));
    // Has to match the number of data sets the report hands over for one card; adding or dropping
    // one there changes this figure.
    ASSERT_EQ(doc.DataSets.size(), 6u);
    const QString text = ExportedDocText(QStringLiteral("kpo.rtf"));
    ASSERT_FALSE(text.isEmpty());
    // Each search starts behind the previous hit, so the texts must be present and also follow one
    // another in this order. The company's NIP, for example, has to come before the carrier's name
    // and the contractor's NIP after it. A missing text stops the test, since the position for the
    // next search would be wrong.
    qsizetype at = 0;
    // the card and its sides, the carriers, the transfers
    for (const QString &expected :
         {QStringLiteral("KPO/1"), QStringLiteral("7120000000"), QStringLiteral("Trans-Bus Sp. j."),
          QStringLiteral("9460000000"), QStringLiteral("06.05.2024"), QStringLiteral("1,500"), QStringLiteral("K1")}) {
        const qsizetype found = text.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString() << "\n" << text.toStdString();
        at = found + expected.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("<<")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// Six carriers on one card: every form stacks them in the carriers' column,
// one below the other in their order, each once a copy, beside one sender's
// and one receiver's block a copy; the pages are the layout's own (a copy
// grows with its carriers and may go on over a page; the old forms of
// 2008-2010 print two copies).
TEST_F(KpoPrintTest, SixCarriersStackInTheirColumnOnThePagesOfTheLayout)
{
    // Three more carriers join the three of the fixture, so the list is Trans-Bus to Szósty. They
    // are stored without address and NIP, and 'X' is their short name, so the long name alone
    // tells them apart.
    for (const char *name : {"Czwarty", "Piąty", "Szósty"})
        carriers.push_back(Row(QStringLiteral("contrahent"),
                               QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"kind\", \"deleted\""),
                               QStringLiteral("199998, 'X', '%1 Przewóz Sp. j.', 0, 0").arg(QString::fromUtf8(name))));
    const struct
    {
        const char *year;
        bool transport;
        // pages counts the whole preview and copies the printed cards in it. They need not agree:
        // the 2016 form with print type 2 gives two copies over four pages, while 2024 with type 1
        // fits one copy on one page.
        int printType, pages, copies;
    } cases[] = {{"2010", false, 1, 2, 2}, {"2012", false, 1, 1, 1}, {"2012", true, 1, 1, 1},
                 {"2016", false, 1, 2, 1}, {"2024", false, 1, 1, 1}, {"2024", false, 2, 2, 2},
                 {"2016", false, 2, 4, 2}, {"2012", false, 0, 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + (c.transport ? " transport" : "") + " type " + std::to_string(c.printType));
        Settings().KpoPrintType = c.printType;
        UsePeriod(QString::fromLatin1(c.year));
        const int card = KpoRow(0, 2, QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contractor));
        for (size_t i = 0; i < carriers.size(); ++i)
            Carrier(card, carriers[i], QStringLiteral("K%1").arg(i + 1));
        shown.clear();
        TKpoReportParameter parameter = Parameter({card});
        c.transport ? RunKpoTransportReport(parameter) : RunKpoReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].PageCount(), c.pages);
        // One sender's block a copy, even where the copy runs over two pages, so the block is not
        // repeated on the page that follows.
        EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PartiesR1C0")).size(), c.copies);
        EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PartiesR1C2")).size(), c.copies);
        // The carriers' name cells of the first copy: one column, in order, each below the last.
        std::vector<QRect> cells;
        QStringList names;
        for (const TPreparedPage &page : shown[0].Pages())
            for (const TPreparedItem &item : page.items)
                if (item.name == QStringLiteral("PartiesR0C1") && cells.size() < carriers.size()) {
                    // Within a copy every name cell lies lower than the one before. A cell at the
                    // same height or higher means a new copy or page has begun, so it is not
                    // taken. The break leaves just the current page's items; the size limit in the
                    // condition above keeps later pages from adding to a full list.
                    if (!cells.empty() && item.rect.top() <= cells.back().top())
                        break; // the next page or copy
                    cells.push_back(item.rect);
                    // The cell may hold more lines than the name, so only the text before the
                    // first line break is kept.
                    names << item.text.section(QLatin1Char('\n'), 0, 0).trimmed();
                }
        // Stops the test when the column is incomplete, because first(), last() and front() below
        // need a list that isn't empty.
        ASSERT_EQ(cells.size(), carriers.size()) << names.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(names.first().startsWith(QStringLiteral("Trans-Bus")))
            << names.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(names.last().startsWith(QStringLiteral("Szósty"))) << names.join(QLatin1Char('|')).toStdString();
        for (const QRect &cell : cells)
            EXPECT_EQ(cell.left(), cells.front().left());
        // Each carrier appears once a copy over all pages: six for one copy, twelve for two.
        EXPECT_EQ(ObjectTexts(shown[0], QStringLiteral("PartiesR1C1")).size(), c.copies * qsizetype(carriers.size()));
    }
}

} // namespace
