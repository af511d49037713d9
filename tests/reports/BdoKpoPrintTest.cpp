// The BDO transfer card printout on a test database: the party blocks by the
// own company's role, transport type and receiver type, the dates a card has
// so far, one page a card in list order and long names growing their cells.
#include "BeansBdo.h"
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "TestText.h"

namespace {

// Runs the transfer card printout on rows put into a test database and checks the texts and
// rectangles of the prepared pages. Contractor and Card insert the rows, Print reloads the cached
// party lists and runs the report on bare card ids, and the preview hook of the base fixture adds
// the prepared document to shown, where Printed looks objects up by name. The members insert three
// contractors and a receiving place before a test body starts. Rows have to exist before Print is
// called, and shown has to be cleared before a second printout in the same test.
class BdoKpoPrint : public CardPrintTest
{
protected:
    // The cards are read again on the connection the printout gave back, as
    // the main window's services do.
    BdoKpoPrint()
    {
        // Both services hold this, so the destructor has to reset them: it runs before the base
        // class and its host go away, and no later test can call into a dead fixture.
        MainServices().DBIsConnected = [this] { return host.DBIsConnected(); };
        MainServices().ConnectDB = [this] { host.ConnectDB(); };
    }
    ~BdoKpoPrint() override { ResetMainServices(); }

    int Contractor(const QString &longname, const char *nip, const char *bdo)
    {
        // The counter gives each contractor its own short name, K1, K2 and so on. The name, nip
        // and bdo number are filled in by one call, so a percent sign in the name is not taken for
        // a placeholder. The values stand inside SQL quotes, so an apostrophe in them has to come
        // doubled.
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", "nip", )"
                     R"("bdo_number", "kind", "deleted")"),
                   S("199998, 'K%1', '%2', 'Przemysłowa', '5', '20-100', 'Lublin', '%3', '%4', 0, 0")
                       .arg(++contractors)
                       .arg(longname, QString::fromLatin1(nip), QString::fromLatin1(bdo)));
    }
    // A card of the department in the current period; columns and values add ", ..." pairs.
    int Card(const QString &number, int role, int transportType, int receiverType, const QString &columns = {},
             const QString &values = {})
    {
        // The extra columns and values go in at the end of their lists, so both have to start with
        // a comma and match in number and order. The current period must be set, as its id is read
        // here. The fixed mass of 1.25 is what the second test expects printed as 1,2500.
        return Row(S("bdo_kpo"),
                   S(R"("company_id", "department_id", "period_id", "role", "number", "status", "mass", )"
                     R"("corrected_mass", "use_fixed_mass", "fixed_mass", "transport_type", "receiver_type", )"
                     R"("wastecode_id", "car_number", "planned_date", "approved_date", "approval_user", "commited", )"
                     R"("is_ex", "service_produced", "canceled", "issue_dpr", "deleted"%1)")
                       .arg(columns),
                   S("199998, 199999, %1, %2, '%3', 2, 1.25, 0, 0, 0, %4, %5, 3727, 'LU 1234A', "
                     "'2024-05-06 08:15:00', '2024-05-06 09:30:00', 'Anna Nowak', 0, 0, 0, 0, 0, 0%6")
                       .arg(Context().CurrentPeriod->Id)
                       .arg(role)
                       .arg(number)
                       .arg(transportType)
                       .arg(receiverType)
                       .arg(values));
    }
    // The parties of the cards as the program holds them: in its cached lists.
    void Print(const std::vector<int> &ids)
    {
        // Contractors and places inserted by the test are missing from lists loaded earlier, so
        // the three lists are read again before each run.
        for (const int kind : {clkDepartments, clkContrahents, clkContrahentDeps})
            ReloadCachedList(kind);
        auto parameter = Parameter(ids);
        RunBdoKpoReport(parameter);
    }
    TBdoKpoReportParameter Parameter(const std::vector<int> &ids)
    {
        // A card carries nothing but its id here. The order of ids is kept, and it decides the
        // order of the pages.
        TBdoKpoReportParameter parameter;
        for (int id : ids) {
            auto card = std::make_shared<TBdoKpo>();
            card->Id = id;
            parameter.BdoKpos.push_back(card);
        }
        return parameter;
    }
    QString Printed(const QString &object, int page = 0)
    {
        // Returns the first item of that name on the page. The marker at the end tells an absent
        // object from one printed with an empty text. A document must already be in shown.
        for (const TPreparedItem &item : shown.at(0).Page(page).items)
            if (item.name == object)
                return item.text;
        return S("<none>");
    }

    // Has to stay above the contractors below: members are initialised in the order of
    // declaration, and their initialisers already count with it.
    int contractors = 0;
    int receiver = Contractor(S("Eko-Recykling S.A."), "9460000000", "000054321");
    int carrier = Contractor(S("Trans-Bus Sp. j."), "5370000000", "000077777");
    int sender = Contractor(S("Huta Szkła Lubartów"), "7140000000", "000011111");
    // Needs the id of receiver, so it has to be declared after it.
    int receiverPlace = Row(S("contrah_dep"),
                            S(R"("contrahent_id", "name", "longname", "street", "house_nr", "postal_code", "city", )"
                              R"("bdo_number", "deleted")"),
                            S("%1, 'Sortownia', 'Sortownia w Chełmie', 'Hutnicza', '1', '22-100', 'Chełm', "
                              "'000054321-1', 0")
                                .arg(receiver));
};

// Every card of the table names the same contractor, place, carrier, sender and own department, so
// the blocks can differ only through role, transport type and receiver type. In these cases role 0
// sends, 1 carries and 2 receives. Transport type 1 prints the receiving contractor as carrier
// under role 0, but the sender under role 2, so the type has a meaning only together with the
// role.
TEST_F(BdoKpoPrint, PartiesFollowTheOwnRoleTransportAndReceiverType)
{
    const QString parties = S(R"(, "contrahent_id", "contrahent_department_id", "carrier_id", "sender_id")");
    const QString partyIds = S(", %1, %2, %3, %4").arg(receiver).arg(receiverPlace).arg(carrier).arg(sender);
    const struct
    {
        const char *what;
        int role, transportType, receiverType;
        QString senderName, senderPlace, carrierName, receiverName, receiverPlace;
    } cases[] = {
        {"own company sends, a carrier contractor, a contractor receives", 0, 2, 0, S("Zakład \"Odzysk\" Sp. z o.o."),
         S("Zakład w Terespolu"), S("Trans-Bus Sp. j."), S("Eko-Recykling S.A."), S("Sortownia w Chełmie")},
        {"own company sends and carries", 0, 0, 0, S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład w Terespolu"),
         S("Zakład \"Odzysk\" Sp. z o.o."), S("Eko-Recykling S.A."), S("Sortownia w Chełmie")},
        {"own company sends, the receiver carries", 0, 1, 0, S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład w Terespolu"),
         S("Eko-Recykling S.A."), S("Eko-Recykling S.A."), S("Sortownia w Chełmie")},
        // The receiver's own block whatever the card's receiver type says.
        {"own company receives, the sender carries", 2, 1, 0, S("Huta Szkła Lubartów"), S(""), S("Huta Szkła Lubartów"),
         S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład w Terespolu")},
        {"own company carries to its own department", 1, 0, 1, S("Huta Szkła Lubartów"), S(""),
         S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład \"Odzysk\" Sp. z o.o."), S("Zakład w Terespolu")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The own department is added to the parties as the receiving one for all cases, including
        // those where a contractor receives and it must not be printed.
        const int card = Card(S("KPO/%1").arg(c.role), c.role, c.transportType, c.receiverType,
                              parties + S(R"(, "receiver_department_id")"), partyIds + S(", 199999"));
        // Without this the checks would read the document of the case before, as they look at the
        // first one.
        shown.clear();
        Print({card});
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown[0].PageCount(), 1);
        EXPECT_TRUE(Printed(S("PartyName1")).endsWith(c.senderName)) << Printed(S("PartyName1")).toStdString();
        EXPECT_TRUE(Printed(S("PlaceName1")).endsWith(c.senderPlace)) << Printed(S("PlaceName1")).toStdString();
        EXPECT_TRUE(Printed(S("PartyName2")).endsWith(c.carrierName)) << Printed(S("PartyName2")).toStdString();
        EXPECT_TRUE(Printed(S("PartyName3")).endsWith(c.receiverName)) << Printed(S("PartyName3")).toStdString();
        EXPECT_TRUE(Printed(S("PlaceName3")).endsWith(c.receiverPlace)) << Printed(S("PlaceName3")).toStdString();
        // The loop variable is a reference into the array, so comparing addresses finds the first
        // case. One picture is enough for this layout.
        if (&c == &cases[0])
            KeepFirstPage(shown[0], S("bdo_kpo"));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
}

TEST_F(BdoKpoPrint, ACardPrintsTheDatesItHasSoFar)
{
    const int planned = Card(S("KPO/P"), 0, 0, 0);
    // The apostrophes are doubled for SQL and come out single. The square brackets in the comment
    // have to reach the page as plain text.
    const int received =
        Card(S("KPO/R"), 0, 0, 0,
             S(R"(, "transport_date", "accepted_date", "acceptance_user", "transport_confiration_date", )"
               R"("comment", "additional_info")"),
             S(", '2024-05-07 06:05:00', '2024-05-07 13:40:00', 'Jan Kowalski', "
               "'2024-05-07 12:00:00', 'Masa ''po'' [ważeniu]', 'Brama nr 2'"));
    // Card already lists the corrected mass with the value 0, and an INSERT cannot name a column
    // twice, so the value is set afterwards.
    db.Execute(S(R"(UPDATE "bdo_kpo" SET "corrected_mass" = 1.1234 WHERE "id" = %1)").arg(received));
    Print({planned, received});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 2);
    const QString first = shown[0].PageText(0);
    EXPECT_TRUE(first.contains(S("2024-05-06 08:15"))) << first.toStdString();
    // Card fills the planned and approved dates for both cards, so even the planned one has its
    // first confirmation.
    EXPECT_TRUE(Printed(S("ConfirmDate1")).endsWith(S("2024-05-06")));
    EXPECT_TRUE(Printed(S("ConfirmTime1")).endsWith(S("09:30")));
    // The first line of a cell may hold its caption; what follows the first line break is the
    // value and has to be blank while the card has no such date.
    for (const QString &object : {S("ConfirmDate2"), S("ConfirmTime2"), S("ConfirmDate3"), S("ConfirmTime3"),
                                  S("Accept1"), S("Accept2"), S("Accept3")})
        EXPECT_TRUE(Printed(object).section(QLatin1Char('\n'), 1).trimmed().isEmpty())
            << object.toStdString() << ": " << Printed(object).toStdString();
    const QString second = shown[0].PageText(1);
    for (const QString &expected : {S("KPO/R"), S("2024-05-07 06:05"), S("1,1234"), S("13:40"), S("Jan Kowalski"),
                                    S("12:00"), S("Masa 'po' [ważeniu]"), S("Brama nr 2"), S("1,2500")})
        EXPECT_TRUE(second.contains(expected)) << expected.toStdString() << "\n" << second.toStdString();
}

TEST_F(BdoKpoPrint, EveryCardOnAPageOfItsOwnInListOrderAndLongNamesGrowTheirCells)
{
    // 170 characters with Polish letters.
    QString longName =
        S("Przedsiębiorstwo Gospodarki Komunalnej i Mieszkaniowej „Żółć” Spółka z ograniczoną "
          "odpowiedzialnością Oddział Zagospodarowania i Unieszkodliwiania Odpadów w Łęcznej i Świdniku");
    // The cut fixes the length, and the check after it proves that the literal was long enough.
    // Characters are counted here, not UTF-8 bytes.
    longName = longName.left(170);
    ASSERT_EQ(longName.size(), 170);
    const int longReceiver = Contractor(longName, "7130000000", "000099999");
    const QString parties = S(R"(, "contrahent_id")");
    // KPO/3 is inserted first but printed last, so a printout in the order of insertion would fail
    // the page check below.
    const int third = Card(S("KPO/3"), 0, 0, 0);
    const int first = Card(S("KPO/1"), 0, 0, 0, parties, S(", %1").arg(longReceiver));
    const int second = Card(S("KPO/2"), 0, 0, 0);
    Print({first, second, third});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].PageCount(), 3);
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(Printed(S("NumberMemo"), page).endsWith(S("KPO/%1").arg(page + 1)));

    const TPreparedPage &page = shown[0].Page(0);
    EXPECT_TRUE(Printed(S("PartyName3")).endsWith(longName));
    // Stays an empty rectangle with height 0 if the object is missing, which then fails the height
    // check.
    QRect name;
    for (const TPreparedItem &item : page.items)
        if (item.name == S("PartyName3"))
            name = item.rect;
    EXPECT_GT(name.height(), 1200) << "the name's cell grew to its lines";
    // No text runs into another: the cells of a row grow together.
    for (size_t i = 0; i < page.items.size(); ++i)
        for (size_t j = i + 1; j < page.items.size(); ++j) {
            // Each pair is compared once, since j starts after i. Cells that lie side by side
            // pass, because a QRect's right and bottom edges belong to it and neighbours share no
            // point.
            const TPreparedItem &a = page.items[i];
            const TPreparedItem &b = page.items[j];
            if (a.kind == TObjectKind::Text && b.kind == TObjectKind::Text)
                EXPECT_FALSE(a.rect.intersects(b.rect)) << a.name.toStdString() << " / " << b.name.toStdString();
        }
}

} // namespace
