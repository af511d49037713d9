/*
 * Runs the KPO card actions of TBdoApiKpoBF against a sandbox playing BDO and a test database,
 * then compares the reply to the user, the card BDO holds and the stored row. The fixture builds
 * cards and moves them to a starting status, past the facade where the local copy has to lag
 * behind. Tests then script a fault for an endpoint, call the facade and count the requests sent.
 * Requests and scripts pile up in the shared sandbox, so table-driven tests clear them between
 * preparing a card, acting on it and the next row. The last tests cover the bulk approval frame,
 * the copying of BDO's fields and the look-up of the parties.
 */
#include "BdoDemoKpoFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPlaceUnit.h"
#include "BdoRestKpoUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "MainServicesUnit.h"
#include "TestFolders.h"

#include <QPushButton>

namespace {

namespace demo = BdoSandboxDemo;

// The trailing slash matters: KpoEndpoint appends the action directly, and KpoRequests uses this
// text as a prefix to tell card calls from others.
const QString kKpoPath = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/");
const QString kCompanyById = QStringLiteral("WasteRegister/v1/Search/getcompanybyid");
const QString kEupById = QStringLiteral("WasteRegister/v1/Search/geteupbyid");
// Only the start of the message: BDO's own status and text follow it, as in "403 Forbidden", so
// tests add that part or compare the beginning.
const QString kForbidden = QStringLiteral("Błąd uprawnień lub inny status KPO w BDO: ");
const QString kTimeOut = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.");

// A delayed answer comes after the client stopped waiting (a time-out).
int LateReply(TSandboxFault fault)
{
    // 1000 is well over the wait of 200 the fixture gives its clients, so the client has given up
    // while the sandbox still handles the request. The other faults need no delay.
    return fault == TSandboxFault::Delay ? 1000 : 0;
}

QString KpoEndpoint(const char *action)
{
    return kKpoPath + QString::fromLatin1(action);
}

// The demo company's sandbox and database, with the facade under test and a
// bare request builder that moves cards in BDO past it.
class KpoActions : public TBdoDemoKpoTest
{
protected:
    // All four clients have to be pointed at the sandbox: the token and search services are shared
    // instances used besides the facade's own client and the bare one.
    KpoActions()
    {
        // Short waits, so that the time-outs the tests script come quickly.
        for (TBdoRestBase *client : std::initializer_list<TBdoRestBase *>{
                 &BdoAuthBFInstance().Rest(), &BdoApiSearchBFInstance().Rest(), &facade.Rest(), &rest})
            PointAtSandbox(*client, 200);
    }

    TBdoKpoBF &Mirror() { return *ServiceInstance<TBdoKpoBF>(); }

    // A card as the planned-card editor fills it, not yet stored.
    TBdoKpoPtr NewCard()
    {
        // The Id stays 0 until the card is stored, and tests use that to tell an unsaved card from
        // a saved one.
        auto card = std::make_shared<TBdoKpo>();
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        // Roles used here are 0 for the sender, 1 for the carrier and 2 for the receiver.
        card->role = 0;
        // Statuses follow the steps in Walk: 1 planned, 2 approved, 3 withdrawn, 4 transport
        // confirmed, 5 confirmation generated, 6 rejected, 7 receipt confirmed.
        card->status = 1;
        card->receiver_type = 1;
        card->receiver_department = receiverPlace;
        card->transport_type = 0;
        card->wastecode = wasteCode;
        card->car_number = QStringLiteral("WA 12345");
        // The tests rely on this value as the mass before an edit: a failed update must leave 1.5
        // in the database while the edited card says 2.25.
        card->mass = 1.5;
        // The date is fixed, so cards from this helper look alike apart from what BDO assigns. The
        // test of unanswered plans needs that to show that one card isn't taken for another.
        card->planned_date = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
        return card;
    }

    // A card planned in BDO through the facade and stored.
    TBdoKpoPtr PlannedCard()
    {
        // The checks below are EXPECT and not ASSERT, because ASSERT can't be used in a function
        // that returns a value. After a failed plan the caller therefore still gets a card, with
        // an empty bdo_id or Id.
        TBdoKpoPtr card = NewCard();
        const TActionResult result = facade.PlanKpoInBdo(card);
        EXPECT_TRUE(result.Success) << result.Message.toStdString();
        EXPECT_GT(card->Id, 0);
        return card;
    }

    // The role's stored copy of a card BDO holds: the sender's in the
    // current department, the receiver's in the receiver's, the carrier's
    // company-wide.
    TBdoKpoPtr LocalCopy(const TBdoKpo &card, int role, int status)
    {
        // Starting from a new card gives the copy its own row, so the sender's row and this one
        // share a bdo_id but have different Ids.
        auto copy = NewCard();
        copy->role = role;
        copy->status = status;
        copy->bdo_id = card.bdo_id;
        copy->department = role == 2 ? receiverPlace : role == 1 ? nullptr : Context().CurrentDepartment;
        Mirror().StoreBdoKpo(copy);
        return copy;
    }

    QString Token(const TDepartmentPtr &department)
    {
        // BDO acts for a place, so the token decides whether a step is taken as the sender's or
        // the receiver's.
        return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
    }

    // Moves the card in BDO, past the client, along BDO's life cycle.
    void Walk(const QString &kpoId, int from, int to)
    {
        // Receipt and rejection are sent with the receiver's token, the other steps with the
        // sender's.
        const QString sender = Token(Context().CurrentDepartment);
        const QString receiver = Token(receiverPlace);
        // The position in this list is the number used in the paths below: 0 approve, 1 generate
        // confirmation, 2 confirm receipt, 3 confirm transport, 4 reject, 5 withdraw. Inserting a
        // step shifts those numbers.
        const std::vector<std::function<TBdoResponse()>> steps = {
            [&] { return rest.ApproveCard(kpoId, sender); },
            [&] { return rest.GenerateConfirmation(kpoId, sender); },
            [&] { return rest.ConfirmReceive(kpoId, QString(), 1.5, receiver); },
            [&] { return rest.ConfirmTransport(kpoId, sender); },
            [&] { return rest.RejectCard(kpoId, QStringLiteral("Niezgodna masa"), receiver); },
            [&] { return rest.WithdrawCard(kpoId, QStringLiteral("Pomyłka"), sender); },
        };
        // The steps leading to each status from a planned card.
        const QHash<int, QList<int>> paths = {{1, {}},     {2, {0}},       {3, {0, 5}},   {4, {0, 1, 2, 3}},
                                              {5, {0, 1}}, {6, {0, 1, 4}}, {7, {0, 1, 2}}};
        // Steps already taken are skipped. From 5 to 7, done is {0, 1} and path is {0, 1, 2}, so
        // only step 2, the receipt, is sent. With equal statuses nothing is sent.
        const QList<int> done = paths.value(from);
        const QList<int> path = paths.value(to);
        // The old path must be the beginning of the new one, which rules out going back or
        // changing branch: from 3 to 5 compares {0, 5} with {0, 1} and stops. An ASSERT here
        // leaves Walk only; the calling test goes on.
        ASSERT_EQ(path.mid(0, done.size()), done);
        for (const int step : path.mid(done.size())) {
            const TBdoResponse response = steps[step]();
            ASSERT_EQ(response.Status, bsDone) << response.Message.toStdString();
        }
        // Also catches a status that has no path: an unknown target gives an empty list, no step
        // runs and the status doesn't match.
        ASSERT_EQ(BdoStatus(kpoId), to);
    }

    int BdoStatus(const QString &kpoId) const
    {
        // For a card the sandbox doesn't hold the object is empty and this gives 0, which is none
        // of the statuses in Walk.
        return sandbox.KpoCard(kpoId).value(QStringLiteral("cardStatusId")).toInt();
    }
    int StoredStatus(const TBdoKpo &card)
    {
        // Reads the row directly, so the result doesn't depend on the status in the card object
        // passed in; only its Id is used.
        return int(db.Scalar(QStringLiteral("SELECT \"status\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card.Id)));
    }
    // Counts since the last ClearRequests, so a test clears first if planning or walking the card
    // used the same endpoint.
    int Sent(const QString &endpoint) const { return int(sandbox.Requests(endpoint).size()); }
    int StatusQueries() const { return Sent(TBdoSandbox::KpoStatusEndpoint); }
    int KpoRequests() const
    {
        // Counts calls to card endpoints whatever the action, leaving out token and search
        // requests, so that "nothing was sent" can be checked in one go.
        int count = 0;
        for (const TSandboxRequest &request : sandbox.Requests())
            count += request.endpoint.startsWith(kKpoPath, Qt::CaseInsensitive) ? 1 : 0;
        return count;
    }
    TBdoApiKpoBF facade;
    TBdoRestKpo rest;
};

} // namespace

// ================================================================ planning and updating

TEST_F(KpoActions, APlannedCardIsStoredWithItsPartiesAndBdosDetails)
{
    TBdoKpoPtr card = PlannedCard();
    ASSERT_FALSE(card->bdo_id.isEmpty());
    EXPECT_EQ(BdoStatus(card->bdo_id), 1);
    EXPECT_EQ(Sent(KpoEndpoint("create/plannedcard")), 1);

    // A fresh object with just the Id makes the checks below see what the database holds, not what
    // the facade left in the card.
    auto stored = std::make_shared<TBdoKpo>();
    stored->Id = card->Id;
    Mirror().LoadBdoKpo(*stored);
    EXPECT_EQ(stored->bdo_id, card->bdo_id);
    EXPECT_EQ(stored->status, 1);
    // Read back from BDO: the full details and the parties' BDO records.
    EXPECT_EQ(stored->version, 2);
    // The demo company is carrier and receiver at once; the receiver's place is what differs,
    // hence the check on Eup2.
    EXPECT_EQ(stored->carrier_company_id, demo::CompanyId);
    EXPECT_EQ(stored->receiver_company_id, demo::CompanyId);
    EXPECT_EQ(stored->receiver_eup_id, demo::Eup2);
    // The facade also fills the caller's own card. An Id above 0 shows that the company's record
    // was stored locally and not just held in memory.
    ASSERT_TRUE(card->carrier_bdo_company);
    EXPECT_EQ(card->carrier_bdo_company->company_id, demo::CompanyId);
    EXPECT_GT(card->carrier_bdo_company->Id, 0);
    ASSERT_TRUE(card->receiver_bdo_eup);
    EXPECT_EQ(card->receiver_bdo_eup->eup_id, demo::Eup2);
}

// The two tests that lose the plan's reply compare the whole text, because it promises the user
// that saving again won't plan a second card.
const QString kKpoPlanUnanswered =
    QStringLiteral("Połączenie z BDO zostało przerwane po wysłaniu karty KPO - BDO mogło ją zaplanować. Zapisz kartę "
                   "ponownie: program sprawdzi wtedy, czy karta jest już w BDO, i nie zaplanuje jej drugi raz.");

TEST_F(KpoActions, APlanThatTimesOutIsSentOnceAndSaysTheConnectionBroke)
{
    // Only the first answer is late. A resend would be answered in time and leave two cards in
    // BDO, so the counts of 1 below prove that the plan wasn't repeated.
    sandbox.Fault(KpoEndpoint("create/plannedcard"), TSandboxFault::Delay, 1, 1000);
    TBdoKpoPtr card = NewCard();
    const TActionResult result = facade.PlanKpoInBdo(card);

    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, kKpoPlanUnanswered);
    EXPECT_EQ(Sent(KpoEndpoint("create/plannedcard")), 1);
    // BDO planned it all the same; the local card was not stored, but knows
    // what was sent.
    EXPECT_EQ(sandbox.KpoCards().size(), 1);
    // The unsaved card carries the mark and the sent date itself. A caller has to save this same
    // object again for the facade to look the card up before sending.
    EXPECT_EQ(card->Id, 0);
    EXPECT_TRUE(card->plan_unanswered);
    EXPECT_EQ(card->unanswered_planned_date, card->planned_date);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpo\"")), 0);
}

TEST_F(KpoActions, APlanLeftWithoutAnswerIsLookedForInBdoAtTheNextSaveSoThatBdoHoldsOneCard)
{
    // Each row saves the same card twice: the first save loses its answer, the second either takes
    // the card BDO already made or sends the plan again.
    const QString create = KpoEndpoint("create/plannedcard");
    const struct
    {
        const char *name;
        TSandboxFault fault;
        bool madeByBdo;    // BDO planned the card before the connection broke
        double massBefore; // the user changed the mass before saving again (0: not)
    } cases[] = {
        {"late answer", TSandboxFault::Delay, true, 0},
        {"reply lost after the write", TSandboxFault::LostAfterWrite, true, 0},
        {"late answer, mass changed before the next save", TSandboxFault::Delay, true, 2.25},
        // The cards of the rows above are held here: none of them is taken.
        {"connection lost before BDO took it", TSandboxFault::Drop, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cards of earlier rows stay in the sandbox, so the counts are compared with those at the
        // start of the row.
        const qsizetype before = sandbox.KpoCards().size();
        const int createsBefore = Sent(create);
        TBdoKpoPtr card = NewCard();
        sandbox.Fault(create, c.fault, 1, LateReply(c.fault));
        const TActionResult lost = facade.PlanKpoInBdo(card);
        EXPECT_FALSE(lost.Success);
        EXPECT_EQ(lost.Message, kKpoPlanUnanswered);
        EXPECT_EQ(sandbox.KpoCards().size(), before + (c.madeByBdo ? 1 : 0));
        // The edit falls between the two saves, so the look-up has to recognise BDO's card
        // although it still has the old mass of 1.5.
        if (c.massBefore > 0)
            card->mass = c.massBefore;

        const TActionResult again = facade.PlanKpoInBdo(card);
        ASSERT_TRUE(again.Success) << again.Message.toStdString();
        // One new card in either case: made by the first save when only the reply was lost, by the
        // second when BDO never got the request.
        EXPECT_EQ(sandbox.KpoCards().size(), before + 1);
        // With the card already in BDO the second save sends no create, so the total is 1. After a
        // dropped connection both saves send one, which makes 2.
        EXPECT_EQ(Sent(create), createsBefore + (c.madeByBdo ? 1 : 2));
        EXPECT_FALSE(card->plan_unanswered);
        ASSERT_GT(card->Id, 0);
        const QJsonObject inBdo = sandbox.KpoCard(card->bdo_id);
        ASSERT_FALSE(inBdo.isEmpty());
        // After the changed row this means that BDO and the local card agree on the mass,
        // whichever save created the card.
        EXPECT_DOUBLE_EQ(inBdo.value(QStringLiteral("wasteMass")).toDouble(), card->mass);
        // Taking over a card from an earlier row would give two local rows with the same bdo_id.
        // The dropped connection row is the one that would show it.
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpo\" WHERE \"bdo_id\" = '%1'").arg(card->bdo_id)), 1);
        EXPECT_EQ(StoredStatus(*card), 1);
    }
}

TEST_F(KpoActions, APlanLeftWithoutAnswerIsNotSentAgainWhileBdosListCannotBeRead)
{
    const QString create = KpoEndpoint("create/plannedcard");
    TBdoKpoPtr card = NewCard();
    // BDO makes the card but the client doesn't learn of it, so the next save has to read the
    // sender's list before it may send anything.
    sandbox.Fault(create, TSandboxFault::LostAfterWrite);
    ASSERT_FALSE(facade.PlanKpoInBdo(card).Success);
    // The scripted error is used up by the second save: the third one reads the list with no
    // ClearScripts in between.
    sandbox.Fault(KpoEndpoint("sender/search"), TSandboxFault::Http500);

    // With the list unreadable the facade can't know whether the card exists. It refuses to send,
    // since a missing card can be planned later but a double one would already be in BDO.
    const TActionResult unknown = facade.PlanKpoInBdo(card);
    EXPECT_FALSE(unknown.Success);
    EXPECT_TRUE(unknown.Message.startsWith(
        QStringLiteral("Nie udało się sprawdzić, czy BDO zaplanowało kartę KPO wysłaną wcześniej bez odpowiedzi; "
                       "karta nie została wysłana ponownie.")))
        << unknown.Message.toStdString();
    // The failed check must leave the card as it was, still marked and unsaved; without the mark
    // the next save would send the plan again.
    EXPECT_EQ(Sent(create), 1);
    EXPECT_TRUE(card->plan_unanswered);
    EXPECT_EQ(card->Id, 0);

    // Once the list can be read the card BDO made is taken.
    ASSERT_TRUE(facade.PlanKpoInBdo(card).Success);
    EXPECT_EQ(Sent(create), 1);
    EXPECT_EQ(sandbox.KpoCards().size(), 1);
    EXPECT_EQ(card->bdo_id, sandbox.KpoCards().front().value(QStringLiteral("kpoId")).toString());
}

TEST_F(KpoActions, UpdatesOfPlannedAndApprovedCardsAndTheirFailures)
{
    // The column sent counts calls to the update endpoint and bdoMass is what BDO holds
    // afterwards. The two can disagree with success: in the time-out row BDO has 2.25 although the
    // update is reported as failed.
    const struct
    {
        const char *name;
        int status;
        const char *endpoint;
        std::optional<TSandboxFault> fault;
        bool success;
        QString message;
        int sent;
        double bdoMass;
    } cases[] = {
        {"planned, done", 1, "update/plannedcard", std::nullopt, true, QString(), 1, 2.25},
        {"approved, done", 2, "update/approvedcard", std::nullopt, true, QString(), 1, 2.25},
        {"planned, not found", 1, "update/plannedcard", TSandboxFault::Http404, false,
         QStringLiteral("Nie znaleziono karty: 404 Not found\n"), 1, 1.5},
        // The approved card's update has no text for 404.
        {"approved, not found", 2, "update/approvedcard", TSandboxFault::Http404, false, QString(), 1, 1.5},
        {"planned, refused", 1, "update/plannedcard", TSandboxFault::Http403, false,
         QStringLiteral("Wykonano niedozwoloną akcję.<br>Prawdopodobnie karta zmieniła status w BDO.<br>Należy pobrać "
                        "KPO z BDO w celu aktualizacji danych: 403 Forbidden"),
         1, 1.5},
        {"approved, server error", 2, "update/approvedcard", TSandboxFault::Http500, false,
         QStringLiteral("Wystąpił błąd: 500 Internal server error"), 1, 1.5},
        // Three resends, then the time-out's text; BDO took the first one,
        // but the local card waits for the next synchronisation.
        {"approved, timing out", 2, "update/approvedcard", TSandboxFault::Delay, false,
         QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br>Dane nie zostały zapisane."), 4, 2.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpoPtr card = PlannedCard();
        // BDO, the object and the stored row are brought to the same status first, so a failure
        // below comes from the scripted fault and not from a mismatch.
        Walk(card->bdo_id, 1, c.status);
        card->status = c.status;
        Mirror().StoreBdoKpo(card);
        sandbox.ClearRequests();
        // Four faults cover the first send and the three resends of the time-out row. The HTTP
        // error rows use one, as those answers aren't retried.
        if (c.fault)
            sandbox.Fault(KpoEndpoint(c.endpoint), *c.fault, 4, LateReply(*c.fault));
        // Changed after the store, so the row still has 1.5 and gets 2.25 only if the facade saves
        // the card after a successful update.
        card->mass = 2.25;
        const TActionResult result =
            c.status == 1 ? facade.UpdatePlannedKpoInBdo(card) : facade.UpdateApprovedKpoInBdo(card);
        // Rows answered with an HTTP error leave three faults unused, which would hit the next row
        // that uses the same endpoint.
        sandbox.ClearScripts();

        EXPECT_EQ(result.Success, c.success);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(Sent(KpoEndpoint(c.endpoint)), c.sent);
        EXPECT_EQ(sandbox.KpoCard(card->bdo_id).value("wasteMass").toDouble(), c.bdoMass);
        auto stored = std::make_shared<TBdoKpo>();
        stored->Id = card->Id;
        Mirror().LoadBdoKpo(*stored);
        EXPECT_DOUBLE_EQ(stored->mass, c.success ? 2.25 : 1.5);
    }
}

// ================================================================ status actions

TEST_F(KpoActions, LostRepliesAreFoundByTheStatusAndRefusalsReported)
{
    // The wrappers give the actions one signature, so that the table can hold those with extra
    // arguments, such as a mass or a reason, next to those without.
    const auto approve = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.ApproveKpo(c); };
    const auto receive = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
        return f.ConfirmKpoReceipt(c, QStringLiteral("Przyjęto"), 1.5);
    };
    const auto reject = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
        return f.RejectKpo(c, QStringLiteral("Niezgodna masa"));
    };
    const auto transport = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.ConfirmKpoTransport(c); };
    const auto withdraw = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
        return f.WithdrawKpo(c, QStringLiteral("Pomyłka"));
    };
    // What a 403 means depends on the action. Approval and receipt check BDO's status only if an
    // earlier try timed out, as a 403 at the first try can't come from their own lost request.
    // Rejection and withdrawal check it at the first 403 too and count as done if the status is
    // already the wanted one.
    const struct
    {
        const char *name;
        std::function<TActionResult(TBdoApiKpoBF &, const TBdoKpoPtr &)> action;
        const char *endpoint;
        int role;
        int localStatus; // also BDO's when the test starts
        int bdoStatus;   // where BDO has moved the card behind the client
        std::optional<TSandboxFault> fault;
        int faults;
        bool success;
        QString message; // the start of it
        int sent;
        // A plain success takes one query, for the refresh. Two means that one more was needed to
        // settle whether the refused action had in fact been done.
        int statusQueries;
        int finalStatus; // the stored card's
    } cases[] = {
        // The first approve reached BDO, its reply and the next one were lost.
        {"approve: two time-outs, then 403 while approved", approve, "approve", 0, 1, 1, TSandboxFault::Delay, 2, true,
         QString(), 3, 2, 2},
        {"approve: 403 at the first try", approve, "approve", 0, 1, 1, TSandboxFault::Http403, 1, false,
         kForbidden + QStringLiteral("403 Forbidden"), 1, 0, 1},
        {"approve: already approved, 403 at the first try", approve, "approve", 0, 1, 2, std::nullopt, 0, false,
         kForbidden + QStringLiteral("403 Operacja niedozwolona"), 1, 0, 1},
        // Five resends and no more; a time-out is no 403, so no status query.
        {"approve: time-outs all the way", approve, "approve", 0, 1, 1, TSandboxFault::Delay, 6, false, kTimeOut, 6, 0,
         1},
        {"receipt: already confirmed, 403 at the first try", receive, "assign/receiveconfirmation", 2, 5, 7,
         std::nullopt, 0, false, kForbidden, 1, 0, 5},
        {"receipt: a time-out, then 403 while confirmed", receive, "assign/receiveconfirmation", 2, 5, 5,
         TSandboxFault::Delay, 1, true, QString(), 2, 2, 7},
        {"reject: 403 at the first try while rejected", reject, "reject", 2, 5, 6, std::nullopt, 0, true, QString(), 1,
         2, 6},
        {"withdraw: 403 at the first try while withdrawn", withdraw, "withdrawn", 0, 2, 3, std::nullopt, 0, true,
         QString(), 1, 2, 3},
        // The transport confirmation is never resent.
        {"transport: a time-out", transport, "status/transportconfirmation", 1, 7, 7, TSandboxFault::Delay, 1, false,
         kTimeOut, 1, 0, 7},
        {"transport: done", transport, "status/transportconfirmation", 1, 7, 7, std::nullopt, 0, true, QString(), 1, 1,
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpoPtr planned = PlannedCard();
        // The order matters: BDO reaches the local status, the local card is stored with it, and
        // only then the second Walk moves BDO on. Rows with equal statuses skip that last move.
        Walk(planned->bdo_id, 1, c.localStatus);
        // The sender acts on the card it planned; carrier and receiver need their own row, with
        // their role, for the same BDO card.
        TBdoKpoPtr card = c.role == 0 ? planned : LocalCopy(*planned, c.role, c.localStatus);
        card->status = c.localStatus;
        Mirror().StoreBdoKpo(card);
        Walk(planned->bdo_id, c.localStatus, c.bdoStatus);
        // Walk sends its approvals and receipts to the very endpoints counted below, so they are
        // dropped here.
        sandbox.ClearRequests();
        if (c.fault)
            sandbox.Fault(KpoEndpoint(c.endpoint), *c.fault, c.faults, LateReply(*c.fault));

        const TActionResult result = c.action(facade, card);

        EXPECT_EQ(result.Success, c.success);
        // Every text starts with an empty string, so an expected empty message has to be compared
        // in full or the check would pass for anything.
        if (c.message.isEmpty()) {
            EXPECT_EQ(result.Message, QString());
        } else {
            EXPECT_TRUE(result.Message.startsWith(c.message)) << result.Message.toStdString();
        }
        EXPECT_EQ(Sent(KpoEndpoint(c.endpoint)), c.sent);
        EXPECT_EQ(StatusQueries(), c.statusQueries);
        // The row and the caller's object are checked separately, because the screen goes on using
        // the object after the action.
        EXPECT_EQ(StoredStatus(*card), c.finalStatus);
        EXPECT_EQ(card->status, c.finalStatus);
        sandbox.ClearScripts();
    }
}

TEST_F(KpoActions, ADoneActionBringsTheCardUpToDateFromBdo)
{
    // The stored row keeps 1.5, so the 9 set next would show up below if the action worked from
    // the caller's copy.
    TBdoKpoPtr card = PlannedCard();
    // The screen's copy may be older than the stored card: the action reloads it.
    card->mass = 9;
    const TActionResult approved = facade.ApproveKpo(card);
    ASSERT_TRUE(approved.Success) << approved.Message.toStdString();
    // Read after the approval, so it has the card number the refresh should have stored.
    const QJsonObject inBdo = sandbox.KpoCard(card->bdo_id);

    auto stored = std::make_shared<TBdoKpo>();
    stored->Id = card->Id;
    Mirror().LoadBdoKpo(*stored);
    EXPECT_EQ(stored->status, 2);
    EXPECT_DOUBLE_EQ(stored->mass, 1.5);
    EXPECT_EQ(stored->number.text(), inBdo.value("cardNumber").toString());
    EXPECT_FALSE(stored->number.isEmpty());
    EXPECT_TRUE(stored->approved_date.isValid());
    // The approval's date stands for the card's last change.
    EXPECT_EQ(stored->last_modification_time, stored->approved_date);

    // The same card goes on from 2 to 5, and the last change has to move from the approval's date
    // to the confirmation's.
    const TActionResult confirmed = facade.GenerateKpoConfirmation(card);
    ASSERT_TRUE(confirmed.Success) << confirmed.Message.toStdString();
    Mirror().LoadBdoKpo(*stored);
    EXPECT_EQ(stored->status, 5);
    EXPECT_TRUE(stored->confirmation_date.isValid());
    EXPECT_EQ(stored->last_modification_time, stored->confirmation_date);
}

TEST_F(KpoActions, TheRefreshWaitsForBdoToShowTheNewStatusElevenQueriesAtMost)
{
    // With n late answers the refresh asks n + 1 times, up to 11, and logs a retry before each
    // repeat, up to 10. For n = 10 the eleventh query still sees the new status; for n = 11 it
    // gets the old one and the refresh gives up.
    const struct
    {
        int lateQueries;
        int statusQueries;
        int storedStatus;
        int retryLines;
        bool mismatch;
    } cases[] = {
        {0, 1, 2, 0, false}, {3, 4, 2, 3, false}, {10, 11, 2, 10, false}, {11, 11, 1, 10, true}, {30, 11, 1, 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lateQueries);
        TBdoKpoPtr card = PlannedCard();
        const QDateTime before = card->last_modification_time;
        sandbox.ClearRequests();
        sandbox.FreezeKpoStatus(card->bdo_id, c.lateQueries);
        // Lines logged before the action are subtracted, so only this approval's retries count.
        const int logLines = int(Log().count(QStringLiteral("GET KPO STATUS RETRY: ") + card->bdo_id));

        const TActionResult result = facade.ApproveKpo(card);
        sandbox.ClearScripts();

        // The approve itself was done: only the local copy lags.
        EXPECT_TRUE(result.Success);
        // Read from the sandbox's own card, which the late answers to queries don't affect, so it
        // is 2 in every row.
        EXPECT_EQ(BdoStatus(card->bdo_id), 2);
        EXPECT_EQ(StatusQueries(), c.statusQueries);
        EXPECT_EQ(StoredStatus(*card), c.storedStatus);
        EXPECT_EQ(Log().count(QStringLiteral("GET KPO STATUS RETRY: ") + card->bdo_id +
                              QStringLiteral(" EXPECTED Zatwierdzona GET Planowana")) -
                      logLines,
                  c.retryLines);
        // This line names no card and the log isn't cleared between rows, so rows without a
        // mismatch have to stay ahead of those with one.
        EXPECT_EQ(Log().contains(QStringLiteral("KPO REFRESH STATUS MISMATCH: Planowana EXPECTED:Zatwierdzona")),
                  c.mismatch);
        // A refresh that gave up must not touch the date of the last change, or the outdated copy
        // would look current.
        if (c.mismatch) {
            EXPECT_EQ(card->last_modification_time, before);
        }
    }
}

TEST_F(KpoActions, WithoutATokenNothingIsSentAndOnlyTheTokenServiceSpeaks)
{
    TBdoKpoPtr card = PlannedCard();
    // Planning needed a token, so the key is taken away only afterwards. Setting the store again
    // makes the token service work from the store without a key.
    store.withKey = false;
    BdoAuthBFInstance().SetStore(&store);
    sandbox.ClearRequests();
    messages.clear();

    const std::function<TActionResult()> actions[] = {
        [&] { return facade.PlanKpoInBdo(NewCard()); }, [&] { return facade.UpdatePlannedKpoInBdo(card); },
        [&] { return facade.ApproveKpo(card); },        [&] { return facade.ConfirmKpoTransport(card); },
        [&] { return facade.ReviseKpo(card, *card); },
    };
    // The result fails with an empty message because the token service has already spoken; a text
    // here would tell the user twice.
    for (const auto &action : actions) {
        const TActionResult result = action();
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, QString());
    }
    // Deletion returns the raw BDO response, so the missing token shows as a status of its own.
    EXPECT_EQ(facade.DeleteKpoInBdo(*card).Status, bsNoToken);
    EXPECT_EQ(KpoRequests(), 0);
    // Six messages: five from the actions in the list and one from the deletion.
    EXPECT_EQ(StoredStatus(*card), 1);
    // Each told the user once, through the token service.
    EXPECT_EQ(messages.size(), 6);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Należy uzupełnić dane dostępowe")))
        << messages.first().toStdString();
}

TEST_F(KpoActions, ATokenBdoNoLongerTakesIsRenewedAndTheActionSentAgain)
{
    TBdoKpoPtr card = PlannedCard();
    // Taken after planning, so a token is already in use and the renewal is the only one added.
    const int issued = sandbox.TokensIssued();
    sandbox.ExpireTokens();
    sandbox.ClearRequests();

    const TActionResult result = facade.ApproveKpo(card);

    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    EXPECT_EQ(sandbox.TokensIssued(), issued + 1);
    // The first approval is refused because of the expired token, the second goes out with the new
    // one.
    EXPECT_EQ(Sent(KpoEndpoint("approve")), 2);
    EXPECT_EQ(StoredStatus(*card), 2);
}

TEST_F(KpoActions, DeletingAPlannedCardIsSentOnce)
{
    TBdoKpoPtr card = PlannedCard();
    // Only the first deletion is delayed. A resend would be answered in time, giving bsDone and a
    // count of 2.
    sandbox.Fault(KpoEndpoint("delete"), TSandboxFault::Delay, 1, 1000);
    EXPECT_EQ(facade.DeleteKpoInBdo(*card).Status, bsTimeOut);
    EXPECT_EQ(Sent(KpoEndpoint("delete")), 1);

    TBdoKpoPtr other = PlannedCard();
    EXPECT_EQ(facade.DeleteKpoInBdo(*other).Status, bsDone);
    // Accepts both ways for the sandbox to show a deletion: the card is gone, or it is there but
    // no longer planned.
    EXPECT_TRUE(sandbox.KpoCard(other->bdo_id).isEmpty() || BdoStatus(other->bdo_id) != 1);
}

// ================================================================ BDO's replies

TEST_F(KpoActions, EveryActionAnsweredAsBdoAnswersIsDoneAndBringsTheCardUpToDate)
{
    using TAct = std::function<TActionResult(TBdoApiKpoBF &, const TBdoKpoPtr &)>;
    // Deletion returns a TBdoResponse where the other actions give a TActionResult, so it is
    // converted to fit the table.
    const auto deleted = [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
        const TBdoResponse response = f.DeleteKpoInBdo(*c);
        TActionResult result;
        result.Success = response.Status == bsDone;
        result.Message = response.Message;
        return result;
    };
    const struct
    {
        const char *name;
        // Equal values in from and stored mark the two updates, which the loop checks differently
        // from actions that change the status.
        int from; // BDO's status and the local card's; 0: a new card
        int role;
        TAct act;
        int stored; // the stored card's status after; 0: gone from BDO
    } cases[] = {
        // BDO answers the plan with 201 and the card it created.
        {"plan", 0, 0, [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.PlanKpoInBdo(c); }, 1},
        {"update of a planned card", 1, 0,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.UpdatePlannedKpoInBdo(c); }, 1},
        // From here on BDO answers 204 without a body, except where noted.
        {"update of an approved card", 2, 0,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.UpdateApprovedKpoInBdo(c); }, 2},
        {"approve", 1, 0, [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.ApproveKpo(c); }, 2},
        {"generate confirmation", 2, 0,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.GenerateKpoConfirmation(c); }, 5},
        // 200 with a JSON object.
        {"carrier's confirmation", 2, 1,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
             return f.CarrierGenerateKpoConfirmation(c, QStringLiteral("WZ 777"),
                                                     QDateTime(QDate(2026, 12, 16), QTime(6, 5)));
         },
         5},
        {"receipt confirmation", 5, 2,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.ConfirmKpoReceipt(c, QStringLiteral("OK"), 1.25); }, 7},
        // 200 with a JSON object.
        {"transport confirmation", 7, 1, [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.ConfirmKpoTransport(c); },
         4},
        {"reject", 5, 2,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.RejectKpo(c, QStringLiteral("Niezgodna masa")); }, 6},
        {"withdraw", 2, 0,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) { return f.WithdrawKpo(c, QStringLiteral("Pomyłka")); }, 3},
        {"revise", 6, 0,
         [](TBdoApiKpoBF &f, const TBdoKpoPtr &c) {
             // The revision goes in as a separate copy with its own mass of 1.25, while the
             // rejected card passed beside it has the 2.25 set in the loop.
             TBdoKpo revised = *c;
             revised.mass = 1.25;
             return f.ReviseKpo(c, revised);
         },
         5},
        {"delete", 1, 0, deleted, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpoPtr card = NewCard();
        // The plan row has from 0 and keeps the unsaved card. The others start from a planned card
        // walked to the right status, stored under the role that performs the action.
        if (c.from > 0) {
            TBdoKpoPtr planned = PlannedCard();
            Walk(planned->bdo_id, 1, c.from);
            card = c.role == 0 ? planned : LocalCopy(*planned, c.role, c.from);
            card->status = c.from;
            Mirror().StoreBdoKpo(card);
        }
        // An update sends what the editor changed.
        card->mass = 2.25;
        // Cleared after the preparation, so the last check sees only messages shown during the
        // action itself.
        messages.clear();

        const TActionResult result = c.act(facade, card);

        EXPECT_EQ(result.Message, QString());
        // A failure is recorded and the loop goes on, so one broken action doesn't hide the
        // results of the rows after it.
        if (!result.Success) {
            ADD_FAILURE() << "not done";
            continue;
        }
        // After a deletion BDO has no card to compare with, so the checks below don't apply.
        if (c.stored == 0) {
            EXPECT_TRUE(sandbox.KpoCard(card->bdo_id).isEmpty());
            continue;
        }
        EXPECT_EQ(BdoStatus(card->bdo_id), c.stored);
        auto stored = std::make_shared<TBdoKpo>();
        stored->Id = card->Id;
        Mirror().LoadBdoKpo(*stored);
        EXPECT_EQ(stored->status, c.stored);
        const QJsonObject inBdo = sandbox.KpoCard(card->bdo_id);
        // Holds for the updates only, 1 to 1 and 2 to 2. A plan goes from 0 to 1 and takes the
        // branch below.
        if (c.from == c.stored) {
            // An update stores the card as sent.
            EXPECT_DOUBLE_EQ(stored->mass, 2.25);
            EXPECT_DOUBLE_EQ(inBdo.value("wasteMass").toDouble(), 2.25);
            continue;
        }
        // Read back from BDO: its number and its side of the card.
        EXPECT_EQ(stored->version, 2);
        EXPECT_EQ(stored->number.text(), inBdo.value("cardNumber").toString());
        // Compared with BDO and not with a fixed number, as the mass differs by row: the receipt
        // sends 1.25, for instance, and the plan 2.25.
        EXPECT_DOUBLE_EQ(stored->mass, inBdo.value("wasteMass").toDouble());
        EXPECT_FALSE(Log().contains(QStringLiteral("KPO REFRESH")));
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(KpoActions, AServiceWasteCardKeepsItsPlaceWhenBdoLeavesTheCodeOut)
{
    // The program's look-up of the place by its code, for this test only.
    struct TPlaces
    {
        // The hook is global, so the old one is kept and the destructor puts it back. That also
        // works when an ASSERT leaves the test early.
        std::function<TKpoPlace(const QString &)> saved = KpoPlaceByTerytHook();
        ~TPlaces()
        {
            KpoPlaceByTerytHook() = saved;
            CachedVoivodshipList().clear();
        }
    } places;
    // The look-up and its list of voivodships are both set up before the hook is first called two
    // lines below.
    db.Dao().GetVoivodships(CachedVoivodshipList());
    InstallKpoPlaceLookup();
    // Any commune with a code will do; ordering by id makes it the same one on each run over the
    // same data.
    const QString teryt = db.ScalarText(
        QStringLiteral("SELECT FIRST 1 \"teryt\" FROM \"adm_commune\" WHERE \"teryt\"<>'' ORDER BY \"id\""));
    const TKpoPlace place = KpoPlaceByTerytHook()(teryt);
    // All three levels are needed, since the card below gets commune, poviat and voivodship from
    // this one look-up.
    ASSERT_TRUE(place.commune && place.poviat && place.voivodship);

    TBdoKpoPtr card = NewCard();
    card->service_produced = true;
    card->service_comment = QStringLiteral("Serwis klimatyzacji");
    card->voivodship = place.voivodship;
    card->poviat = place.poviat;
    card->commune = place.commune;
    // Approval is tried only if the plan succeeded. The outcome is asserted after the withdrawal,
    // together with the withdrawal's own.
    const bool planned = facade.PlanKpoInBdo(card).Success && facade.ApproveKpo(card).Success;
    // Withdrawn, the card's details come without the place's code.
    const TActionResult withdrawn = facade.WithdrawKpo(card, QStringLiteral("Pomyłka"));

    ASSERT_TRUE(planned);
    ASSERT_TRUE(withdrawn.Success) << withdrawn.Message.toStdString();
    // BDO still holds the code, so the place is absent only from the details it returns, and an
    // empty place there must not wipe the local one.
    EXPECT_EQ(sandbox.KpoCard(card->bdo_id).value("wasteGeneratedTerytPk").toString(), teryt);
    auto stored = std::make_shared<TBdoKpo>();
    stored->Id = card->Id;
    Mirror().LoadBdoKpo(*stored);
    EXPECT_EQ(stored->status, 3);
    EXPECT_TRUE(stored->service_produced);
    EXPECT_EQ(IdOf(stored->commune), place.commune->Id);
    EXPECT_EQ(IdOf(stored->poviat), place.poviat->Id);
    EXPECT_EQ(stored->service_comment.text(), QStringLiteral("Serwis klimatyzacji"));
}

TEST_F(KpoActions, BdosPlaceReplacesTheLocalOneUnlessItLeftTheCodeOut)
{
    // These communes are never stored; the copy is judged by their Ids alone, 1 for the local
    // place and 2 for BDO's.
    auto local = std::make_shared<TCommune>();
    local->Id = 1;
    auto fromBdoCommune = std::make_shared<TCommune>();
    fromBdoCommune->Id = 2;
    // An empty place from BDO clears the local one at statuses 1, 2 and 5 but not at 3, 4, 6 and
    // 7, where the code may be left out. A place BDO does send wins, and a card that isn't service
    // waste loses its place even at 7. In kept, 0 stands for no commune.
    const struct
    {
        int status;
        bool serviceWaste;
        TCommunePtr bdoPlace;
        int kept;
    } cases[] = {
        {1, true, nullptr, 0}, {2, true, nullptr, 0},        {5, true, nullptr, 0},
        {3, true, nullptr, 1}, {4, true, nullptr, 1},        {6, true, nullptr, 1},
        {7, true, nullptr, 1}, {7, true, fromBdoCommune, 2}, {7, false, nullptr, 0},
    };
    for (const auto &c : cases) {
        // Puts both inputs in one number: 71 is status 7 with service waste, 70 the same status
        // without.
        SCOPED_TRACE(c.status * 10 + int(c.serviceWaste));
        TBdoKpo card = *NewCard();
        card.service_produced = true;
        card.commune = local;
        TBdoKpo fromBdo;
        fromBdo.status = c.status;
        fromBdo.service_produced = c.serviceWaste;
        fromBdo.commune = c.bdoPlace;
        TBdoApiKpoBF::CopyBdoKpoFields(card, fromBdo);
        EXPECT_EQ(IdOf(card.commune), c.kept);
        EXPECT_EQ(card.service_produced, c.serviceWaste);
    }
}

// ================================================================ bulk actions

TEST_F(KpoActions, ABulkApproveStoppedHalfWaySendsNothingForTheCardsAfterTheStop)
{
    TBdoKpoList cards;
    for (int i = 0; i < 4; ++i)
        cards.push_back(PlannedCard());
    sandbox.ClearRequests();
    MainServices().CloseChildFrame = [] {};

    TBaseProgressFrame frame;
    SetupFrame(frame);
    frame.SetTaskBeans(cards);
    int steps = 0;
    frame.PrepareResultTaskOf<TBdoKpo>([&](const TBdoKpoPtr &card) {
        const TActionResult result = facade.ApproveKpo(card);
        // The click comes after the second approval has been done but before its result is
        // returned, so that card still counts as finished and the third one isn't started.
        if (++steps == 2)
            frame.CloseBeanBtn->click();
        return result;
    });
    // The task runs inside this click, so the counts can be checked on the next lines.
    frame.SaveBeanBtn->click();

    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Sent(KpoEndpoint("approve")), 2);
    std::vector<int> inBdo, stored;
    for (const auto &card : cards) {
        inBdo.push_back(BdoStatus(card->bdo_id));
        stored.push_back(StoredStatus(*card));
    }
    // The values follow the order of the cards: the first two approved, the last two still
    // planned, in BDO and in the database alike.
    EXPECT_EQ(inBdo, std::vector<int>({2, 2, 1, 1}));
    EXPECT_EQ(stored, std::vector<int>({2, 2, 1, 1}));
}

// ================================================================ the card's fields and parties

TEST_F(KpoActions, BdosFieldsReplaceTheLocalOnesButNotTheLocalLinks)
{
    // BDO's number is taken except when an approved card falls back to planned: then the local
    // number stays. The middle row covers that.
    const struct
    {
        const char *name;
        int localStatus;
        int bdoStatus;
        QString number;
    } cases[] = {
        {"approved in BDO", 1, 2, QStringLiteral("KPO/NEW/2026")},
        {"moved back to planned", 2, 1, QStringLiteral("KPO/OLD/2026")},
        {"planned on both sides", 1, 1, QStringLiteral("KPO/NEW/2026")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpo local = *NewCard();
        // The Id, the fixed mass and the issue_dpr flag belong to the local card, and the copy has
        // to leave them alone.
        local.Id = 17;
        local.status = c.localStatus;
        local.number = QStringLiteral("KPO/OLD/2026");
        local.use_fixed_mass = true;
        local.fixed_mass = 3;
        local.issue_dpr = true;
        local.receiver_type = 1;
        TBdoKpo fromBdo;
        fromBdo.status = c.bdoStatus;
        fromBdo.number = QStringLiteral("KPO/NEW/2026");
        fromBdo.bdo_id = QStringLiteral("kpo-1");
        fromBdo.mass = 4.5;
        fromBdo.version = 2;
        fromBdo.revision_number = 3;
        // 150 characters go in and 100 come out, so the copy cuts the text to the length of the
        // local field.
        fromBdo.service_comment = QString(150, QLatin1Char('x'));
        // Differs from the local 1 on purpose: the receiver type must not be taken over from BDO's
        // card.
        fromBdo.receiver_type = 255;

        TBdoApiKpoBF::CopyBdoKpoFields(local, fromBdo);

        EXPECT_EQ(local.number.text(), c.number);
        EXPECT_EQ(local.status, c.bdoStatus);
        EXPECT_EQ(local.bdo_id, QStringLiteral("kpo-1"));
        EXPECT_DOUBLE_EQ(local.mass, 4.5);
        EXPECT_EQ(local.version, 2);
        EXPECT_EQ(local.revision_number, 3);
        EXPECT_EQ(local.service_comment.size(), 100);
        EXPECT_EQ(local.Id, 17);
        EXPECT_EQ(local.department, Context().CurrentDepartment);
        EXPECT_EQ(local.receiver_department, receiverPlace);
        EXPECT_EQ(local.receiver_type, 1);
        EXPECT_TRUE(local.use_fixed_mass);
        EXPECT_DOUBLE_EQ(local.fixed_mass, 3);
        EXPECT_TRUE(local.issue_dpr);
    }
}

TEST_F(KpoActions, PartiesAreFoundLocallyFetchedFromBdoOnceOrLeftEmpty)
{
    // Sender and carrier are the same company, so one request should serve both.
    TBdoKpo card = *NewCard();
    card.sender_company_id = demo::CompanyId;
    card.carrier_company_id = demo::CompanyId;
    card.receiver_company_id = QStringLiteral("6f1c2a4e-0000-4000-8000-00000000ffff"); // unknown to BDO
    card.sender_eup_id = demo::Eup1;
    card.receiver_eup_id = demo::Eup2;

    facade.ResolveKpoParties(card);
    ASSERT_TRUE(card.sender_bdo_company);
    EXPECT_EQ(card.sender_bdo_company->company_id, demo::CompanyId);
    ASSERT_TRUE(card.carrier_bdo_company);
    EXPECT_EQ(card.carrier_bdo_company->Id, card.sender_bdo_company->Id);
    EXPECT_FALSE(card.receiver_bdo_company);
    ASSERT_TRUE(card.sender_bdo_eup);
    ASSERT_TRUE(card.receiver_bdo_eup);
    EXPECT_EQ(card.sender_bdo_eup->eup_id, demo::Eup1);
    EXPECT_EQ(card.receiver_bdo_eup->eup_id, demo::Eup2);
    // One request for the demo company and one for the unknown firm; the carrier finds the record
    // stored a moment before for the sender.
    EXPECT_EQ(Sent(kCompanyById), 2);
    EXPECT_EQ(Sent(kEupById), 2);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT COUNT(*) FROM \"bdo_company\" WHERE \"company_id\"='%1'").arg(demo::CompanyId)),
        1);

    // Stored now: a second card finds them without asking BDO.
    TBdoKpo second = card;
    second.sender_bdo_company = nullptr;
    second.sender_bdo_eup = nullptr;
    second.receiver_bdo_eup = nullptr;
    facade.ResolveKpoParties(second);
    EXPECT_EQ(second.sender_bdo_company->Id, card.sender_bdo_company->Id);
    ASSERT_TRUE(second.receiver_bdo_eup);
    EXPECT_EQ(second.receiver_bdo_eup->Id, card.receiver_bdo_eup->Id);
    EXPECT_EQ(Sent(kCompanyById), 3); // the unknown firm is asked again
    // Both places are now found locally, so the count stays at 2.
    EXPECT_EQ(Sent(kEupById), 2);
}
