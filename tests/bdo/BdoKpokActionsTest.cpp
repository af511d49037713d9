/*
 * Runs the KPOK facade against a local sandbox that plays BDO, and checks three things after a
 * call: the returned result, what the sandbox received and now holds, and the local row. The
 * fixture seeds a card on both sides, a test scripts a fault or a late reply for one endpoint,
 * calls the facade, then reads the row back by id. Status steps share one table giving the start
 * status, the target status and the number of resends. A fault must be set before the call it
 * should hit, and request counts run on until they are cleared.
 */
#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiKpokBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKpokApi = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok/");

// Faults, scripted replies and request counts all build their key here, so a fault set for
// "approve/card" hits the same endpoint that Sent("approve/card") counts.
QString KpokEndpoint(const char *path)
{
    return kKpokApi + QLatin1String(path);
}

// The upgraded database with the company layers installed and a sandbox
// holding the demo company, whose first place of business is the current
// department (the sender) and whose second is another department of it (the
// receiver); the company carries the waste itself. The facade gets each
// department's token and the sandbox's register search.
class KpokActions : public BasicsTest
{
protected:
    KpokActions()
    {
        // The company services go in before the contrahent ones, and the destructor takes them out
        // in the reverse order.
        InstallCompanyServices();
        InstallContrahentServices();
        MainServices().DBIsConnected = [] { return true; };
        // WithdrawKpok returns a plain bool and gives its reason through ShowInfo, so the texts
        // are collected here for the tests to read.
        MainServices().ShowInfo = [this](const QString &text) { messages << text; };
        Context().CurrentCompany->bdo_id = demo::CompanyId;
        for (const int kind : {clkDepartments, clkContrahents, clkContrahentDeps})
            ReloadCachedList(kind);
        // The communes of the cards read from BDO, found as the program's start
        // joins the mirror to the converters.
        savedPlaceHook = KpoPlaceByTerytHook();
        // The hook is global and this lambda holds the fixture's address, so it may not outlive
        // the fixture. The destructor puts the saved hook back for that reason.
        KpoPlaceByTerytHook() = [this](const QString &teryt) {
            TKpoPlace place;
            place.commune = Mirror().FindCommuneByTeryt(teryt);
            return place;
        };
    }
    ~KpokActions() override
    {
        // This runs in the destructor's body, while the members still exist. The hook and the
        // ShowInfo callback both point into this object, so they have to go before messages and
        // the rest are destroyed.
        KpoPlaceByTerytHook() = savedPlaceHook;
        ResetMainServices();
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    void SetUp() override
    {
        // The sandbox is started here and not in the constructor because a fatal ASSERT needs a
        // function returning void. When the start fails, the test body is skipped.
        ASSERT_TRUE(StartDemoSandbox(sandbox, folder));
        facade = std::make_unique<TBdoApiKpokBF>();
        search = std::make_unique<TBdoApiSearchBF>();
        // The fixture keeps ownership of the search; the facade is handed a raw pointer to it.
        facade->Search = search.get();
        // Short waits, so that time-outs and resends stay quick.
        facade->Rest().Client().ReceiveTimeout = 200;
        // The tests' late replies take 300 or 400, so the receive time-out of 200 has to stay
        // below 300. With a larger one the late replies would arrive in time and the time-out
        // cases would see successes.
        facade->Rest().Client().RateLimitWait = 1;

        receiverDepartment = std::make_shared<TDepartment>();
        receiverDepartment->Id = DepartmentRow();
        receiverDepartment->bdo_id = demo::Eup2;
        // Tokens are kept by the local department id, one for each of the two places of business.
        // The receiver's steps need the second one, since the sandbox card names Eup2 as the
        // receiver.
        tokens[DepartmentId] = DemoSandboxToken(demo::Eup1);
        tokens[receiverDepartment->Id] = DemoSandboxToken(demo::Eup2);
        // No department means the current one. An id missing from the hash gives an empty string,
        // which is how a test takes the token away: it clears the hash.
        facade->ContextToken = [this](const TDepartmentPtr &department) {
            ++tokenRequests;
            return tokens.value(department ? department->Id : Context().CurrentDepartment->Id);
        };

        // One shared object serves each card NewCard makes, so changing its bdo_id in a test
        // changes what those cards send.
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        wasteCode->code = QStringLiteral("20 03 01");
        CachedWasteCodeList().push_back(wasteCode);
        SeedSandboxDictionaryIds(tokens[DepartmentId]);
        // Id and TERYT code come from the same row of the database. CardInBdo writes this code
        // into the sandbox card, and the place hook can then find the commune again when the card
        // is read back.
        commune = std::make_shared<TCommune>();
        commune->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"adm_commune\" ORDER BY \"id\"")));
        commune->teryt =
            db.ScalarText(QStringLiteral("SELECT \"teryt\" FROM \"adm_commune\" WHERE \"id\" = %1").arg(commune->Id));
    }

    TBdoKpokBF &Mirror() { return *ServiceInstance<TBdoKpokBF>(); }

    // A card the editor filled, not yet in BDO.
    TBdoKpokPtr NewCard(int mode)
    {
        // bdo_id and Id stay unset, which is what makes this a card still to be planned. The
        // carrier is not filled either, so a carrier found on a stored card must have come from
        // BDO's answer.
        auto card = std::make_shared<TBdoKpok>();
        card->mode = mode;
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->receiver_type = 1;
        // This department carries demo::Eup2 as its bdo_id, the same place of business CardInBdo
        // names as receiver in the sandbox.
        card->receiver_department = receiverDepartment;
        card->transport_type = 0;
        card->wastecode = wasteCode;
        card->car_number = QStringLiteral("KR 4R001");
        card->mass = 3.5;
        card->planned_date = QDateTime(QDate(2024, 6, 3), QTime(7, 45));
        card->commune = commune;
        card->commune_area = QStringLiteral("zamieszkały");
        return card;
    }

    // A card BDO holds in the status, with its local copy stored for the
    // role (the receiver's copy belongs to the receiving department).
    TBdoKpokPtr CardInBdo(int mode, int status, int role = 0)
    {
        // The counter is raised here and then reused for the card number, so id and number belong
        // together. The first card gets an id ending in 000000000001 and the number KPOK/2024/1.
        const QString id = QStringLiteral("6f1c2a4e-1111-4000-8000-%1").arg(++cards, 12, 10, QLatin1Char('0'));
        // The sandbox's copy must agree with the one from NewCard in mass, plate and planned time.
        // A difference seen after a call then comes from the call and not from the set-up.
        QJsonObject held{{"kpokId", id},
                         {"cardSubtype", mode == 1 ? "TRANSFER" : "RECEIVE"},
                         {"cardStatusId", status},
                         {"cardNumber", QStringLiteral("KPOK/2024/%1").arg(cards)},
                         {"year", 2024},
                         {"senderEupId", demo::Eup1},
                         {"senderCompanyId", demo::CompanyId},
                         {"receiverEupId", demo::Eup2},
                         {"receiverCompanyId", demo::CompanyId},
                         {"carrierCompanyId", demo::CompanyId},
                         {"wasteCodeId", kSandboxCode200301},
                         {"wasteMass", 3.5},
                         {"vehicleRegNumber", "KR 4R001"},
                         {"plannedTransportTime", "2024-06-03T07:45:00"},
                         {"cardApprovalTime", "2024-06-02T10:00:00"},
                         {"realTransportTime", "2024-06-03T07:45:00"},
                         {"communeId", commune->teryt.text()}};
        // The times of the steps the card has been through.
        if (status >= 3)
            held.insert("generatingConfirmationTime", "2024-06-03T06:00:00");
        // A card in status 7 gets the generation time 06:00 from the check above and the receipt
        // time 12:00 from here. One in status 6 gets 06:00 and the rejection time instead.
        if (status == 4 || status == 7)
            held.insert("receiveConfirmationTime", "2024-06-03T12:00:00");
        if (status == 6)
            held.insert("cardRejectionTime", "2024-06-03T12:00:00");
        // BDO's copy is added directly to the sandbox and not through the facade, so a card can
        // start in a late status such as 7 without going through the steps before it.
        sandbox.AddKpokCard(held);
        TBdoKpokPtr card = NewCard(mode);
        card->bdo_id = id;
        card->status = status;
        card->role = role;
        card->number = QStringLiteral("KPOK/2024/%1").arg(cards);
        // With the receiving department on the card, a token asked for that department is the one
        // of Eup2.
        if (role == 2)
            card->department = receiverDepartment;
        // The local row must exist before the action under test, because Stored loads by the
        // card's Id and the tests compare the row before and after.
        Mirror().StoreBdoKpok(card);
        return card;
    }

    // Loads the row into a new object, so values changed just in memory do not show. A card edited
    // to KR 8888 whose update failed still comes back here with KR 4R001.
    TBdoKpokPtr Stored(const TBdoKpok &card)
    {
        auto stored = std::make_shared<TBdoKpok>();
        stored->Id = card.Id;
        Mirror().LoadBdoKpok(*stored);
        return stored;
    }

    // A card the sandbox does not hold gives an empty object and so 0, which is none of the
    // statuses used in these tests.
    int SandboxStatus(const QString &kpokId) const
    {
        return sandbox.KpokCard(kpokId).value(QStringLiteral("cardStatusId")).toInt();
    }
    // Counts requests that reached the endpoint, including those answered too late, refused or
    // dropped. One call with two resends therefore gives 3.
    qsizetype Sent(const char *path) const { return sandbox.Requests(KpokEndpoint(path)).size(); }
    QString Log() const { return QString::fromUtf8(folder.ReadFile(QStringLiteral("tavorin.log"))); }

    std::function<TKpoPlace(const QString &)> savedPlaceHook;
    // Members are destroyed in reverse order, so the facade goes before the sandbox it talks to,
    // and the sandbox before the folder it was started with.
    TTestFolder folder;
    TBdoSandbox sandbox;
    std::unique_ptr<TBdoApiKpokBF> facade;
    std::unique_ptr<TBdoApiSearchBF> search;
    QHash<int, QString> tokens;
    int tokenRequests = 0;
    TDepartmentPtr receiverDepartment;
    TWasteCodePtr wasteCode;
    TCommunePtr commune;
    QStringList messages;
    // Numbers the seeded cards within one test. Ids would collide if it were reset between two
    // calls of CardInBdo.
    int cards = 0;
};

// These texts are compared exactly with what the user is shown, so a changed wording in the facade
// has to be changed here too.
const QString kTimeOut = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.");
const QString kKpokPlanUnanswered =
    QStringLiteral("Połączenie z BDO zostało przerwane po wysłaniu karty KPOK - BDO mogło ją zaplanować. Zapisz kartę "
                   "ponownie: program sprawdzi wtedy, czy karta jest już w BDO, i nie zaplanuje jej drugi raz.");
// The two refusal texts differ in one word, KPO or Kpok. Which one an action uses is set in its
// table row.
const QString kStatusRefused = QStringLiteral("Błąd uprawnień lub inny status KPO w BDO: ");
const QString kStatusRefusedKpok = QStringLiteral("Błąd uprawnień lub inny status Kpok w BDO: ");

// One status action as a bulk action or a screen calls it.
struct TKpokActionCase
{
    const char *name;
    // Mode 1 makes a TRANSFER card in the sandbox, other values a RECEIVE card.
    int mode;
    int from; // the card's status in BDO before
    // Role 2 makes the local copy belong to the receiving department, as for confirming receipt
    // and rejecting.
    int role;
    const char *path;
    // The status BDO shows once the step is taken. The facade's check after a lost reply succeeds
    // when BDO reports this value.
    int target;
    // Tries after the first one, so an action that times out each time is sent 1 + resends times:
    // 6 for approve, 1 for the transport confirmation.
    int resends;
    // A refusal at the first try is checked against BDO's status.
    bool recheckAtFirstTry;
    // The start of the message on a refusal. BDO's code and text follow it, as in "403 ...".
    QString refusedText;
    std::function<TActionResult(TBdoApiKpokBF &, const TBdoKpokPtr &)> act;
};

// The rows follow a card's life: 1 to 2 by approval, 2 to 5 by generating the confirmation, 5 to 7
// by receipt, 7 to 4 by transport. A card in 5 can also be rejected to 6 and revised back to 5. A
// new action added here is run by the tests on lost replies, refusals, time-outs and missing
// tokens.
const std::vector<TKpokActionCase> &StatusActions()
{
    static const std::vector<TKpokActionCase> actions = {
        {"approve", 0, 1, 0, "approve/card", 2, 5, false, kStatusRefused,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.ApproveKpok(c); }},
        {"generate confirmation", 1, 2, 0, "promote/confirmationgenerated", 5, 5, true, kStatusRefused,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.GenerateKpokConfirmation(c); }},
        {"confirm receipt", 1, 5, 2, "assign/receiveconfirmation", 7, 5, false, kStatusRefusedKpok,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.ConfirmKpokReceipt(c, QStringLiteral("OK"), 3.25); }},
        {"confirm transport", 0, 7, 0, "status/transportconfirmation", 4, 0, true, kStatusRefused,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
             // A day after the receipt time CardInBdo gives a card in status 7, so the steps stay
             // in order.
             return f.ConfirmKpokTransport(c, QDateTime(QDate(2024, 6, 4), QTime(12, 0)));
         }},
        {"reject", 0, 5, 2, "reject/card", 6, 5, false, kStatusRefusedKpok,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.RejectKpok(c, QStringLiteral("Zła masa")); }},
        {"revise", 1, 6, 0, "revise", 5, 5, false, kStatusRefused,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
             // The revision is a separate card holding just the BDO id, the waste code and the new
             // mass 3.0. The original keeps its 3.5 in memory and is the one the facade brings up
             // to date.
             TBdoKpok revision;
             revision.bdo_id = c->bdo_id;
             revision.wastecode = c->wastecode;
             revision.mass = 3.0;
             return f.ReviseKpok(c, revision);
         }},
    };
    return actions;
}

} // namespace

// ================================================================ plan and updates

TEST_F(KpokActions, APlanCreatesTheCardOfItsModeStoresItAndReadsItBack)
{
    // The two modes go to different endpoints, so a count of 1 holds for each without clearing the
    // requests in between.
    const struct
    {
        int mode;
        const char *create;
    } cases[] = {{0, "create/plannedreceivecard"}, {1, "create/plannedtransfercard"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.create);
        TBdoKpokPtr card = NewCard(c.mode);
        const TActionResult result = facade->PlanKpokInBdo(card);
        ASSERT_TRUE(result.Success) << result.Message.toStdString();
        EXPECT_EQ(Sent(c.create), 1);
        // The id comes from BDO's answer to the create call. Without it neither the local row nor
        // the later read-back could be tied to BDO's card.
        ASSERT_FALSE(card->bdo_id.isEmpty());
        ASSERT_GT(card->Id, 0);
        const TBdoKpokPtr stored = Stored(*card);
        EXPECT_EQ(stored->bdo_id, card->bdo_id);
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"mode\" FROM \"bdo_kpok\" WHERE \"id\" = %1").arg(card->Id)),
                  c.mode);
        EXPECT_EQ(stored->status, 1);
        // Read back from BDO's details, the parties linked to their mirrors.
        EXPECT_EQ(stored->version, 2);
        EXPECT_EQ(stored->receiver_company_id, demo::CompanyId);
        // NewCard sets no carrier, so this link shows that the details were fetched after the
        // create call and saved with the card.
        ASSERT_TRUE(stored->carrier_bdo_company);
        EXPECT_EQ(stored->carrier_bdo_company->company_id, demo::CompanyId);
        ASSERT_TRUE(stored->receiver_bdo_eup);
        EXPECT_EQ(stored->receiver_bdo_eup->eup_id, demo::Eup2);
    }
}

TEST_F(KpokActions, APlanWhoseReplyIsLostIsNeverSentAgain)
{
    TBdoKpokPtr card = NewCard(1);
    // BDO creates the card, but its reply comes too late.
    sandbox.Fault(KpokEndpoint("create/plannedtransfercard"), TSandboxFault::Delay, -1, 400);
    // Unlike an update, a plan makes a new card each time it is taken, so a resend could leave two
    // in BDO. The delay of 400 exceeds the time-out, and the count of -1 keeps it in force for any
    // further try, which would show up in Sent.
    const TActionResult result = facade->PlanKpokInBdo(card);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, kKpokPlanUnanswered);
    EXPECT_EQ(Sent("create/plannedtransfercard"), 1);
    EXPECT_EQ(sandbox.KpokCards().size(), 1);
    EXPECT_EQ(card->Id, 0);
    // No row is stored, so this flag on the card in memory carries the doubt over to the next
    // save. The caller must save the same object again for the search to take place.
    EXPECT_TRUE(card->plan_unanswered);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpok\"")), 0);
}

TEST_F(KpokActions, ThePlanOfACardLeftWithoutAnswerIsLookedForInBdoAtTheNextSave)
{
    // The first four rows have BDO create the card and lose the answer; in the last one the
    // request is dropped before a card is made. Both look the same to the facade, which returns
    // the same message, so the second save has to find out which it was.
    const struct
    {
        int mode;
        const char *create;
        TSandboxFault fault;
        bool madeByBdo;
    } cases[] = {
        {0, "create/plannedreceivecard", TSandboxFault::Delay, true},
        {0, "create/plannedreceivecard", TSandboxFault::LostAfterWrite, true},
        {1, "create/plannedtransfercard", TSandboxFault::Delay, true},
        {1, "create/plannedtransfercard", TSandboxFault::LostAfterWrite, true},
        // Every card above is held here: none is taken for this one.
        {1, "create/plannedtransfercard", TSandboxFault::Drop, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.create) + " fault " + std::to_string(int(c.fault)));
        // Cards and requests pile up over the rows, so each row measures its own increase.
        const qsizetype before = sandbox.KpokCards().size();
        const qsizetype createsBefore = Sent(c.create);
        TBdoKpokPtr card = NewCard(c.mode);
        // The fault is used up by the first try, so the second save reaches a sandbox that answers
        // normally.
        sandbox.Fault(KpokEndpoint(c.create), c.fault, 1, c.fault == TSandboxFault::Delay ? 400 : 0);
        const TActionResult lost = facade->PlanKpokInBdo(card);
        EXPECT_FALSE(lost.Success);
        EXPECT_EQ(lost.Message, kKpokPlanUnanswered);
        EXPECT_EQ(sandbox.KpokCards().size(), before + (c.madeByBdo ? 1 : 0));

        // When the lost card is found it is adopted and no second create is sent. In the Drop row
        // the search finds nothing new, so the plan is sent again: two creates, one card.
        const TActionResult again = facade->PlanKpokInBdo(card);
        ASSERT_TRUE(again.Success) << again.Message.toStdString();
        EXPECT_EQ(sandbox.KpokCards().size(), before + 1);
        // For Delay and LostAfterWrite the count rises by 1, as the second save sends no create;
        // for Drop it rises by 2.
        EXPECT_EQ(Sent(c.create), createsBefore + (c.madeByBdo ? 1 : 2));
        ASSERT_GT(card->Id, 0);
        EXPECT_FALSE(sandbox.KpokCard(card->bdo_id).isEmpty());
        EXPECT_EQ(Stored(*card)->bdo_id, card->bdo_id);
        // Cards of one mode carry the same data, so a wrong match would tie this card to one
        // stored by an earlier row. The same bdo_id would then be counted twice.
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpok\" WHERE \"bdo_id\" = '%1'").arg(card->bdo_id)),
            1);
    }
}

TEST_F(KpokActions, UpdatesAreResentAfterATimeOutAndStored)
{
    // An update writes the same values however often it is sent, so repeating it after a time-out
    // does no harm. Two late replies and one in time make the 3 requests expected below.
    TBdoKpokPtr planned = CardInBdo(1, 1);
    planned->car_number = QStringLiteral("KR 9999");
    sandbox.Fault(KpokEndpoint("update/plannedtransfercard"), TSandboxFault::Delay, 2, 400);
    const TActionResult result = facade->UpdatePlannedKpokInBdo(planned);
    ASSERT_TRUE(result.Success) << result.Message.toStdString();
    EXPECT_EQ(Sent("update/plannedtransfercard"), 3);
    EXPECT_EQ(sandbox.KpokCard(planned->bdo_id).value("vehicleRegNumber").toString(), QStringLiteral("KR 9999"));
    EXPECT_EQ(Stored(*planned)->car_number, QStringLiteral("KR 9999"));

    // Three resends at most, then the card is left as it was stored.
    TBdoKpokPtr approved = CardInBdo(0, 2);
    approved->car_number = QStringLiteral("KR 8888");
    sandbox.Fault(KpokEndpoint("update/approvedreceivecard"), TSandboxFault::Delay, -1, 400);
    const TActionResult lost = facade->UpdateApprovedKpokInBdo(approved);
    EXPECT_FALSE(lost.Success);
    EXPECT_EQ(lost.Message,
              QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br>Dane nie zostały zapisane."));
    // The first try and three resends make 4.
    EXPECT_EQ(Sent("update/approvedreceivecard"), 4);
    // The card in memory still says KR 8888. The row keeps the old plate because the local store
    // follows a confirmed update.
    EXPECT_EQ(Stored(*approved)->car_number, QStringLiteral("KR 4R001"));
}

TEST_F(KpokActions, MessagesByTheFinalCode)
{
    const QString badRequest =
        QStringLiteral("Niepoprawne żądanie wysłane do BDO: 400 Bad request<br>Skontaktuj się z naszym biurem.");
    // The same code leads to different advice depending on the call: a 403 on a plan points to the
    // API keys, on an update to a card whose status changed in BDO. Status 0 in a row means a new
    // card instead of one held by BDO.
    const struct
    {
        const char *path;
        TSandboxFault fault;
        std::function<TActionResult(TBdoApiKpokBF &, const TBdoKpokPtr &)> act;
        int status;
        QString message;
    } cases[] = {
        {"create/plannedreceivecard", TSandboxFault::Http400,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.PlanKpokInBdo(c); }, 0, badRequest},
        {"create/plannedreceivecard", TSandboxFault::Http403,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.PlanKpokInBdo(c); }, 0,
         QStringLiteral("Błąd uprawnień w BDO. Sprawdź poprawność kluczy API: 403 Forbidden")},
        {"create/plannedreceivecard", TSandboxFault::Http401,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.PlanKpokInBdo(c); }, 0,
         QStringLiteral("Błąd uwierzytelniania: 401 Unauthorized")},
        {"create/plannedreceivecard", TSandboxFault::Http500,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.PlanKpokInBdo(c); }, 0,
         QStringLiteral("Wystąpił błąd: 500 Internal server error")},
        {"update/plannedreceivecard", TSandboxFault::Http403,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.UpdatePlannedKpokInBdo(c); }, 1,
         QStringLiteral("Wykonano niedozwoloną akcję.<br>Prawdopodobnie karta zmieniła status w BDO.<br>Należy pobrać "
                        "KPO z BDO w celu aktualizacji danych: 403 Forbidden")},
        {"update/plannedreceivecard", TSandboxFault::Http404,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.UpdatePlannedKpokInBdo(c); }, 1,
         QStringLiteral("Nie znaleziono karty: 404 Not found\n")},
        {"approve/card", TSandboxFault::Http400,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.ApproveKpok(c); }, 1, badRequest},
        {"approve/card", TSandboxFault::Http500,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.ApproveKpok(c); }, 1,
         QStringLiteral("Wystąpił błąd: 500 Internal server error")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(int(c.fault)));
        // Several rows use the same endpoint, so the previous row's fault is removed before the
        // next one is set.
        sandbox.ClearScripts();
        sandbox.Fault(KpokEndpoint(c.path), c.fault);
        const TBdoKpokPtr card = c.status == 0 ? NewCard(0) : CardInBdo(0, c.status);
        const TActionResult result = c.act(*facade, card);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, c.message);
    }
}

// The program's id of the waste code is older than BDO's dictionary: BDO
// refuses it, and the user is sent to fetch the dictionaries, not to us.
TEST_F(KpokActions, AnIdBdoNoLongerHoldsSendsTheUserToTheDictionaries)
{
    // The number 7 reaches the request through the waste code object shared by the cards. It is
    // put back right after the call, before any check. The message keeps BDO's own 400 text and
    // adds the advice after it, where other 400 answers end with the request to contact the
    // office.
    const int held = wasteCode->bdo_id;
    wasteCode->bdo_id = 7; // no id of the sandbox's dictionary
    const TActionResult refused = facade->PlanKpokInBdo(NewCard(0));
    wasteCode->bdo_id = held;
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Message,
              QStringLiteral("Niepoprawne żądanie wysłane do BDO: 400 Nie znaleziono kodu odpadu o identyfikatorze "
                             "7<br>BDO nie zna identyfikatora kodu odpadu, procesu lub kraju, który program ma z jego "
                             "słowników. Pobierz słowniki z BDO (Ustawienia, strona „BDO”, kliknij firmę na liście, "
                             "potem przycisk „Pobierz słowniki "
                             "z BDO”) i wyślij ponownie."));
}

// ================================================================ status actions

TEST_F(KpokActions, AnActionWhoseReplyWasLostCountsAsDoneWhenBdoShowsItsStatus)
{
    // Take approve: the first request moves the card from 1 to 2 and its reply is lost, the resend
    // is refused because the card is no longer in 1, and the facade then asks BDO for the status.
    // It finds 2, the target, and reports success.
    for (const TKpokActionCase &action : StatusActions()) {
        SCOPED_TRACE(action.name);
        sandbox.ClearScripts();
        sandbox.ClearRequests();
        TBdoKpokPtr card = CardInBdo(action.mode, action.from, action.role);
        // BDO takes the action, but its reply comes too late; a resend is
        // then refused, as the card has moved on.
        sandbox.Fault(KpokEndpoint(action.path), TSandboxFault::Delay, 1, 400);
        const TActionResult result = action.act(*facade, card);
        EXPECT_EQ(SandboxStatus(card->bdo_id), action.target);
        // Without a resend no refusal follows that would start the status check. For the transport
        // confirmation BDO is then at 4 while the local row stays at 7.
        if (action.resends == 0) {
            // Never resent: the user is told the reply did not come.
            EXPECT_FALSE(result.Success);
            EXPECT_EQ(result.Message, kTimeOut);
            EXPECT_EQ(Sent(action.path), 1);
            EXPECT_EQ(Stored(*card)->status, action.from);
            continue;
        }
        ASSERT_TRUE(result.Success) << result.Message.toStdString();
        EXPECT_EQ(Sent(action.path), 2);
        // The card is read back and stored in its new status.
        const TBdoKpokPtr stored = Stored(*card);
        EXPECT_EQ(stored->status, action.target);
        EXPECT_EQ(stored->revision_number, 0);
        EXPECT_TRUE(stored->last_modification_time.isValid());
    }
}

TEST_F(KpokActions, ARefusalAtTheFirstTryIsCheckedOnlyWhereTheActionSaysSo)
{
    // A refusal after a lost reply may be the echo of one's own step, but one at the first try
    // cannot be. It is therefore reported as it is, except in the rows where recheckAtFirstTry
    // asks for a look at BDO's status.
    for (const TKpokActionCase &action : StatusActions()) {
        SCOPED_TRACE(action.name);
        sandbox.ClearRequests();
        TBdoKpokPtr card = CardInBdo(action.mode, action.from, action.role);
        // Another user took the step meanwhile.
        ASSERT_TRUE(sandbox.SetKpokStatus(card->bdo_id, action.target));
        // Taken just before the action, so that an increase of exactly 1 means the action itself
        // and no status read after it.
        const qsizetype statusReads = sandbox.Requests().size();
        const TActionResult result = action.act(*facade, card);
        EXPECT_EQ(Sent(action.path), 1);
        if (action.recheckAtFirstTry) {
            ASSERT_TRUE(result.Success) << result.Message.toStdString();
            EXPECT_EQ(Stored(*card)->status, action.target);
            continue;
        }
        EXPECT_FALSE(result.Success);
        EXPECT_TRUE(result.Message.startsWith(action.refusedText + QStringLiteral("403 ")))
            << result.Message.toStdString();
        EXPECT_TRUE(result.Message.contains(QStringLiteral("Operacja niedozwolona"))) << result.Message.toStdString();
        // The refusal is reported without asking BDO for the status.
        EXPECT_EQ(sandbox.Requests().size(), statusReads + 1);
        EXPECT_EQ(Stored(*card)->status, action.from);
    }
}

TEST_F(KpokActions, ATimeOutIsResentUpToTheActionsCount)
{
    // The scripted answer replaces the sandbox's own handling, unlike the Delay fault, which lets
    // the step happen. So no resend is refused and the tries run out: 6 requests for an action
    // with five resends, 1 for the transport confirmation.
    for (const TKpokActionCase &action : StatusActions()) {
        SCOPED_TRACE(action.name);
        sandbox.ClearScripts();
        sandbox.ClearRequests();
        TBdoKpokPtr card = CardInBdo(action.mode, action.from, action.role);
        // Every reply too late, the card not changed: BDO never took the step.
        TSandboxReply late;
        late.delayMs = 300;
        late.body = "{}";
        sandbox.Script(KpokEndpoint(action.path), late, -1);
        const TActionResult result = action.act(*facade, card);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, kTimeOut);
        EXPECT_EQ(Sent(action.path), 1 + action.resends);
        EXPECT_EQ(Stored(*card)->status, action.from);
    }
}

TEST_F(KpokActions, WithoutATokenNothingIsSent)
{
    // The hash now gives an empty token for both departments. One card in status 1 serves for the
    // whole table, though it fits few of the steps, because the facade stops before the card's
    // status could matter.
    tokens.clear();
    TBdoKpokPtr card = CardInBdo(0, 1);
    // Clears what was sent up to here, so the check for an empty list at the end covers just the
    // calls below.
    sandbox.ClearRequests();
    for (const TKpokActionCase &action : StatusActions()) {
        const TActionResult result = action.act(*facade, card);
        EXPECT_FALSE(result.Success) << action.name;
        EXPECT_TRUE(result.Message.isEmpty()) << action.name;
    }
    EXPECT_FALSE(facade->PlanKpokInBdo(NewCard(0)).Success);
    EXPECT_FALSE(facade->UpdatePlannedKpokInBdo(card).Success);
    EXPECT_FALSE(facade->WithdrawKpok(card, QStringLiteral("x")));
    EXPECT_EQ(facade->DeleteKpokInBdo(*card).Status, bsNoToken);
    EXPECT_FALSE(facade->RefreshBdoKpokAfterApiRequest(card, 2));
    // Stands after the last call, so a single request from any of them fails the test.
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    EXPECT_TRUE(Log().contains(QStringLiteral("RefreshBdoKpokAfterApiRequest Missing TOKEN")));
}

TEST_F(KpokActions, ARefusedTokenIsRenewedOnce)
{
    TBdoKpokPtr card = CardInBdo(0, 1);
    sandbox.ExpireTokens();
    int renewals = 0;
    // The facade hands over the token BDO refused and gets the new one back. It is also written to
    // the hash, because the read-back after the approval asks ContextToken again and would
    // otherwise be given the expired one.
    facade->RenewToken = [&](const QString &rejected) {
        ++renewals;
        EXPECT_EQ(rejected, tokens.value(DepartmentId));
        tokens[DepartmentId] = DemoSandboxToken(demo::Eup1);
        return tokens.value(DepartmentId);
    };
    const TActionResult result = facade->ApproveKpok(card);
    ASSERT_TRUE(result.Success) << result.Message.toStdString();
    EXPECT_EQ(renewals, 1);
    // One request refused with the old token and one repeated with the new. The later reads reuse
    // the new token, so the renewal count stays at 1.
    EXPECT_EQ(Sent("approve/card"), 2);
    EXPECT_EQ(Stored(*card)->status, 2);
}

// ================================================================ re-read

TEST_F(KpokActions, TheReReadWaitsForTheNewStatusAndKeepsTheCardWhenItNeverComes)
{
    // After a step the facade polls BDO until the expected status shows, since copying too early
    // would store the old state. Here the approval moves the card to 2, but the status page goes
    // on saying planned, so the local row has to stay as it was.
    TBdoKpokPtr card = CardInBdo(1, 1);
    const TBdoKpokPtr before = Stored(*card);
    // BDO shows the card as planned whatever it is asked.
    TSandboxReply planned;
    planned.body = QJsonDocument(QJsonObject{{"cardStatus", QStringLiteral("Planowana")}}).toJson();
    sandbox.Script(KpokEndpoint("printingpage/transfer"), planned, -1);
    const TActionResult result = facade->ApproveKpok(card);
    // The approval itself is done; only the local copy waits for the next synchronisation.
    ASSERT_TRUE(result.Success) << result.Message.toStdString();
    // One first read and ten more.
    EXPECT_EQ(Sent("printingpage/transfer"), 11);
    EXPECT_TRUE(Log().contains(QStringLiteral("GET KPOK STATUS RETRY: ") + card->bdo_id));
    EXPECT_TRUE(Log().contains(QStringLiteral("KPO REFRESH STATUS MISMATCH: ")));
    const TBdoKpokPtr after = Stored(*card);
    EXPECT_EQ(after->status, 1);
    EXPECT_EQ(after->number.text(), before->number.text());

    // Polls answered "not found" stop after the same ten further reads.
    sandbox.ClearScripts();
    // Without this the second round would add to the first and the count below would be 22 instead
    // of 11.
    sandbox.ClearRequests();
    sandbox.Fault(KpokEndpoint("printingpage/transfer"), TSandboxFault::Empty, -1);
    EXPECT_FALSE(facade->RefreshBdoKpokAfterApiRequest(card, 2));
    EXPECT_EQ(Sent("printingpage/transfer"), 11);
    EXPECT_EQ(Stored(*card)->status, 1);
}

TEST_F(KpokActions, TheReReadCopiesBdosSideAndKeepsTheLocalOne)
{
    TBdoKpokPtr card = CardInBdo(0, 1);
    // Values of the local side, which BDO's card does not carry. They are set after CardInBdo
    // stored the card, so it has to be stored again for the row to hold them before the approval.
    card->use_fixed_mass = true;
    card->fixed_mass = 9.5;
    card->contract_kind = 2;
    card->revision_number = 4;
    Mirror().StoreBdoKpok(card);
    ASSERT_TRUE(facade->ApproveKpok(card).Success);
    const TBdoKpokPtr stored = Stored(*card);
    EXPECT_EQ(stored->status, 2);
    EXPECT_EQ(stored->number.text(), sandbox.KpokCard(card->bdo_id).value("cardNumber").toString());
    EXPECT_EQ(stored->approval_user, sandbox.KpokCard(card->bdo_id).value("approvalUser").toString());
    // The step's date is the card's last change.
    EXPECT_TRUE(stored->approved_date.isValid());
    EXPECT_EQ(stored->last_modification_time, stored->approved_date);
    // The seeded BDO card has no revision number, so the 4 stored above must not survive the
    // read-back.
    EXPECT_EQ(stored->revision_number, 0);
    EXPECT_TRUE(stored->use_fixed_mass);
    EXPECT_DOUBLE_EQ(stored->fixed_mass, 9.5);
    EXPECT_EQ(stored->contract_kind, 2);
    EXPECT_EQ(stored->role, 0);
    // Read straight from the column, to show that the read-back left the row with its department.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"bdo_kpok\" WHERE \"id\" = %1").arg(card->Id)),
              DepartmentId);
}

// ================================================================ withdrawal and delete

TEST_F(KpokActions, WithdrawalStoresTheWithdrawnCardOrTellsWhy)
{
    // Withdrawing takes two calls with similar paths: "card/withdrawn" performs the step and
    // "withdrawn/card" reads the result. The last part of the test fails just the second one.
    TBdoKpokPtr card = CardInBdo(1, 2);
    ASSERT_TRUE(facade->WithdrawKpok(card, QStringLiteral("Pomyłka w masie")));
    EXPECT_EQ(Sent("card/withdrawn"), 1);
    const TBdoKpokPtr stored = Stored(*card);
    EXPECT_EQ(stored->status, 3);
    EXPECT_TRUE(stored->withdrowal_date.isValid());
    EXPECT_TRUE(messages.isEmpty());

    // A planned card cannot be withdrawn: BDO's refusal is shown.
    TBdoKpokPtr planned = CardInBdo(1, 1);
    EXPECT_FALSE(facade->WithdrawKpok(planned, QStringLiteral("x")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("403 "))) << messages.first().toStdString();
    EXPECT_EQ(Stored(*planned)->status, 1);

    // Withdrawn in BDO, but the card cannot be read back.
    TBdoKpokPtr unread = CardInBdo(1, 5);
    sandbox.Fault(KpokEndpoint("withdrawn/card"), TSandboxFault::Http500);
    // False does not mean the step failed in BDO: the sandbox already shows status 3 here. A
    // caller that tries again on false should expect a refusal.
    EXPECT_FALSE(facade->WithdrawKpok(unread, QStringLiteral("x")));
    EXPECT_EQ(SandboxStatus(unread->bdo_id), 3);
    // The message of the planned card is still first in the list, so the newest one is checked.
    EXPECT_EQ(messages.last(), QStringLiteral("Błąd pobierania KPOK: 500 Internal server error"));
}

// A delete that times out is reported and not repeated, so the caller learns that the outcome is
// unknown. Calling it again settles the matter: bsNotFound shows the card is gone. The local row
// is still there after both calls.
TEST_F(KpokActions, ADeleteIsSentOnceAndLeavesTheLocalCard)
{
    TBdoKpokPtr card = CardInBdo(0, 1);
    sandbox.Fault(KpokEndpoint("delete"), TSandboxFault::Delay, 1, 400);
    EXPECT_EQ(facade->DeleteKpokInBdo(*card).Status, bsTimeOut);
    EXPECT_EQ(Sent("delete"), 1);
    // BDO deleted it nevertheless.
    EXPECT_TRUE(sandbox.KpokCard(card->bdo_id).isEmpty());
    EXPECT_EQ(facade->DeleteKpokInBdo(*card).Status, bsNotFound);
    EXPECT_EQ(Stored(*card)->bdo_id, card->bdo_id);
}

// ================================================================ BDO's replies

TEST_F(KpokActions, EveryActionAnsweredAsBdoAnswersIsDoneAndBringsTheCardUpToDate)
{
    using TAct = std::function<bool(TBdoApiKpokBF &, const TBdoKpokPtr &)>;
    // A step that succeeds must not leave a message either. The check is non-fatal, so the row
    // goes on and the return value decides whether it counts as done.
    const auto done = [](const TActionResult &result) {
        EXPECT_EQ(result.Message, QString());
        return result.Success;
    };
    const TAct plan = [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return done(f.PlanKpokInBdo(c)); };
    const TAct updatePlanned = [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
        return done(f.UpdatePlannedKpokInBdo(c));
    };
    const TAct updateApproved = [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
        return done(f.UpdateApprovedKpokInBdo(c));
    };
    // The actions return different types: a result object, a bool from the withdrawal and a status
    // code from the delete. TAct reduces them to a bool so that one loop can check them all.
    const struct
    {
        const char *name;
        int mode;
        int from; // BDO's status and the local card's; 0: a new card
        int role;
        TAct act;
        int stored; // the stored card's status after; 0: gone from BDO
    } cases[] = {
        // BDO answers the plans with 201 and the card it created.
        {"receive card's plan", 0, 0, 0, plan, 1},
        {"transfer card's plan", 1, 0, 0, plan, 1},
        // BDO answers the updates and the delete with 204 without a body,
        // the other steps with 200 and a JSON object.
        {"planned receive card's update", 0, 1, 0, updatePlanned, 1},
        {"planned transfer card's update", 1, 1, 0, updatePlanned, 1},
        {"approved receive card's update", 0, 2, 0, updateApproved, 2},
        {"approved transfer card's update", 1, 2, 0, updateApproved, 2},
        {"approve", 0, 1, 0, [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return done(f.ApproveKpok(c)); }, 2},
        {"generate confirmation", 1, 2, 0,
         [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return done(f.GenerateKpokConfirmation(c)); }, 5},
        {"receipt confirmation", 1, 5, 2,
         [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
             return done(f.ConfirmKpokReceipt(c, QStringLiteral("OK"), 3.25));
         },
         7},
        {"transport confirmation", 0, 7, 0,
         [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
             return done(f.ConfirmKpokTransport(c, QDateTime(QDate(2024, 6, 4), QTime(12, 0))));
         },
         4},
        {"reject", 0, 5, 2,
         [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return done(f.RejectKpok(c, QStringLiteral("Zła masa"))); }, 6},
        {"withdraw", 1, 2, 0,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.WithdrawKpok(c, QStringLiteral("Pomyłka")); }, 3},
        {"revise", 1, 6, 0,
         [&](TBdoApiKpokBF &f, const TBdoKpokPtr &c) {
             TBdoKpok revision;
             revision.bdo_id = c->bdo_id;
             revision.wastecode = c->wastecode;
             revision.mass = 3.0;
             return done(f.ReviseKpok(c, revision));
         },
         5},
        {"delete", 0, 1, 0,
         [](TBdoApiKpokBF &f, const TBdoKpokPtr &c) { return f.DeleteKpokInBdo(*c).Status == bsDone; }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpokPtr card = c.from == 0 ? NewCard(c.mode) : CardInBdo(c.mode, c.from, c.role);
        // An update sends what the editor changed.
        card->car_number = QStringLiteral("KR 7R777");
        messages.clear();

        // A failed action makes the checks below meaningless for this row, so it is reported and
        // skipped while the remaining rows still run.
        if (!c.act(*facade, card)) {
            ADD_FAILURE() << "not done";
            continue;
        }

        if (c.stored == 0) {
            EXPECT_TRUE(sandbox.KpokCard(card->bdo_id).isEmpty());
            continue;
        }
        EXPECT_EQ(SandboxStatus(card->bdo_id), c.stored);
        const TBdoKpokPtr stored = Stored(*card);
        EXPECT_EQ(stored->status, c.stored);
        const QJsonObject inBdo = sandbox.KpokCard(card->bdo_id);
        // Equal statuses mark the updates (1 to 1, 2 to 2). A plan goes from 0 to 1 and takes the
        // path for cards read back.
        if (c.from == c.stored) {
            // An update stores the card as sent.
            EXPECT_EQ(stored->car_number, QStringLiteral("KR 7R777"));
            EXPECT_EQ(inBdo.value("vehicleRegNumber").toString(), QStringLiteral("KR 7R777"));
            continue;
        }
        // Read back from BDO: its number and its side of the card.
        EXPECT_EQ(stored->version, 2);
        EXPECT_EQ(stored->number.text(), inBdo.value("cardNumber").toString());
        // Compared with what BDO holds and not with KR 7R777, because after a read-back BDO's
        // plate counts, whatever the editor had in memory.
        EXPECT_EQ(stored->car_number, inBdo.value("vehicleRegNumber").toString());
        EXPECT_TRUE(messages.isEmpty());
    }
}

// ================================================================ bulk action

TEST_F(KpokActions, ABulkApprovalStoppedHalfWayApprovesTheCardsBeforeTheStop)
{
    // The stop is asked for from inside the task, after the second approval has gone through. That
    // card is finished and stored, and the frame checks for the stop before it takes the third:
    // statuses 2, 2, 1, 1.
    TBdoKpokList planned;
    for (int i = 0; i < 4; ++i)
        planned.push_back(CardInBdo(1, 1));
    TBaseProgressFrame frame;
    int closes = 0;
    frame.SetTaskBeans(planned);
    int steps = 0;
    frame.PrepareResultTaskOf<TBdoKpok>([&](const TBdoKpokPtr &card) {
        const TActionResult result = facade->ApproveKpok(card);
        // The user presses "Zamknij" while the second card is approved.
        if (++steps == 2)
            frame.CloseBeanBtnClick();
        return result;
    });
    // Counts the closing instead of performing it. The close button pressed during the run must
    // lead to one close, not one for the press and another at the end.
    frame.SetCloseOverride([&](QObject *) { ++closes; });
    // Runs the whole task before it returns, so the results can be checked directly below.
    frame.SaveBeanBtnClick();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Sent("approve/card"), 2);
    std::vector<int> statuses;
    for (const auto &card : planned)
        statuses.push_back(Stored(*card)->status);
    EXPECT_EQ(statuses, (std::vector<int>{2, 2, 1, 1}));
    // The local row alone could hide a request that was sent but not stored, so BDO's side of the
    // third card is checked as well.
    EXPECT_EQ(SandboxStatus(planned[2]->bdo_id), 1);
    EXPECT_EQ(frame.LogLines().last(), QStringLiteral("Zadanie zostało przerwane"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(frame.Running());
}
