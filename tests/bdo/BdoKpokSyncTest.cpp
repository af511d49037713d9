/*
 * Checks how KPOK cards are synchronised from BDO into the local database, by running
 * TBdoApiKpokBF against a sandbox that answers in BDO's place. A run reads the search pages first,
 * then the details of cards that are new or differ locally, and only then stores them; the tests
 * disturb each of these stages. Results are judged from three sides: the counts a run returns, the
 * requests the sandbox recorded, and the rows in bdo_kpok. The fixture's token, services and card
 * lists are shared state, so tests that loop over cases empty the table, the recorded requests or
 * the scripts between them as needed.
 */
#include "../data/BasicsFixture.h"

#include "BdoApiKpokBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCardSyncSteps.h"
#include "BdoKpokBFUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <set>

namespace {

// The tests append the rest of the endpoint, such as "carrier/search" or "approved/card", so the
// trailing slash has to stay.
const QString kKpokSyncPath = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok/");
const int kKpokSyncWasteCode = kSandboxCode200301;
// The role numbers go into the search parameters and are compared with the "role" column of the
// stored rows, so they must match the values the program stores.
constexpr int kKpokSender = 0;
constexpr int kKpokCarrier = 1;
constexpr int kKpokReceiver = 2;
// The same two numbers serve as the subtype of a sandbox card and as the mode of a run. A run
// keeps only the cards whose subtype equals its mode.
constexpr int kKpokReceive = 0;
constexpr int kKpokTransfer = 1;

QDateTime KpokSyncMarch(int day, int hour = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
}

// BDO's modification time of a day of March 2024.
QString KpokModifiedOn(int day, int hour = 10)
{
    // The default hour of 10 matches the one StoredCard gives a local card. A sandbox card and a
    // local card of the same day therefore carry equal stamps, and the day alone decides whether
    // they differ.
    return KpokSyncMarch(day, hour).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// The demo company is every party of its cards (its first place of business
// sends and receives, the company carries), so each role finds them.
QJsonObject SandboxKpok(const QString &id, int status, const QString &modified, int subtype = kKpokTransfer)
{
    // A planned card (status 1) has no number yet; from status 2 on the number is "KPOK/" and the
    // id, so card F3 is KPOK/F3, which the log checks rely on. Vehicle, mass and planned time
    // equal those in StoredCard, so that a stored copy differs from BDO's only where a test wants
    // it to.
    return {{QStringLiteral("kpokId"), id},
            {QStringLiteral("cardStatusId"), status},
            {QStringLiteral("cardSubtype"),
             subtype == kKpokReceive ? QStringLiteral("RECEIVE") : QStringLiteral("TRANSFER")},
            {QStringLiteral("cardNumber"), status > 1 ? QStringLiteral("KPOK/") + id : QString()},
            {QStringLiteral("year"), 2024},
            {QStringLiteral("senderCompanyId"), demo::CompanyId},
            {QStringLiteral("senderEupId"), demo::Eup1},
            {QStringLiteral("carrierCompanyId"), demo::CompanyId},
            {QStringLiteral("receiverCompanyId"), demo::CompanyId},
            {QStringLiteral("receiverEupId"), demo::Eup1},
            {QStringLiteral("wasteCodeId"), kKpokSyncWasteCode},
            {QStringLiteral("vehicleRegNumber"), QStringLiteral("WA 1234")},
            {QStringLiteral("plannedTransportTime"), KpokModifiedOn(12, 8)},
            {QStringLiteral("wasteMass"), 1.5},
            {QStringLiteral("communeId"), QString()},
            {QStringLiteral("communeArea"), QStringLiteral("Rejon 1")},
            {QStringLiteral("kpokLastModifiedAt"), modified}};
}

// The upgraded database with the company layers, a waste code BDO knows
// and the sandbox holding the demo company's KPOK cards; the facade takes
// the token of the first place of business.
class KpokSync : public BasicsTest
{
protected:
    KpokSync()
    {
        // A constructor cannot use the ASSERT macros, since they return from the function; a
        // failure here is reported and the test goes on.
        EXPECT_TRUE(StartDemoSandbox(sandbox, folder));
        InstallCompanyServices();
        InstallContrahentServices();
        MainServices().DBIsConnected = [] { return true; };
        for (const int kind : {clkDepartments, clkContrahents, clkContrahentDeps})
            ReloadCachedList(kind);
        wasteCode = std::make_shared<TWasteCode>();
        // The entry borrows the id of an existing row, while its code is set to the one the
        // sandbox cards carry. Without this entry in the cached list the cards would be passed
        // over, as the test with an unknown waste code shows.
        wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        wasteCode->code = QStringLiteral("20 03 01");
        CachedWasteCodeList().push_back(wasteCode);

        // The token has to exist before the dictionary ids are seeded with it.
        token = DemoSandboxToken(demo::Eup1);
        EXPECT_FALSE(token.isEmpty());
        SeedSandboxDictionaryIds(token);
        search = std::make_unique<TBdoApiSearchBF>();
        kpok = std::make_unique<TBdoApiKpokBF>();
        // The lambda reads the member at each call instead of holding a copy, so a token replaced
        // in the middle of a run is what later calls get.
        kpok->ContextToken = [this](const TDepartmentPtr &) { return token; };
        kpok->Search = search.get();
        // Searches and detail reads go through separate clients, so the wait is shortened on both;
        // otherwise tests that meet the rate limit would be held up by the one left out.
        for (TBdoRestBase *rest :
             {static_cast<TBdoRestBase *>(&kpok->Rest()), static_cast<TBdoRestBase *>(&search->Rest())})
            rest->Client().RateLimitWait = 1;
    }
    ~KpokSync() override
    {
        // Taken down in the reverse order of the constructor. The search and kpok objects still
        // exist here, as members are destroyed only after this body.
        ResetMainServices();
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    // A run over March 2024.
    TKpokSearchParam Param(int role, int mode = kKpokTransfer, int order = 0)
    {
        // Order picks the kind of run: 0 is a full run, 1 a quick run by modification time, 2 a
        // run over a date range. The range ends at midnight on 31 March, well past the planned
        // transport on the 12th that the sandbox cards share.
        TKpokSearchParam param;
        param.Role = role;
        param.Mode = quint8(mode);
        param.OrderColumn = order;
        param.UseDateRange = true;
        param.DateFrom = KpokSyncMarch(1);
        param.DateTo = KpokSyncMarch(31);
        return param;
    }

    // The parameters are taken by reference because a run also writes to them: tests read Log,
    // Aborted and Progress from the same object afterwards.
    TKpoSearchResult Run(TKpokSearchParam &param) { return kpok->SyncKpokCardsWithBdo(param); }

    void AddCards(const QString &prefix, int count, int status, const QString &modified)
    {
        // Ids are numbered from 0, so the prefix "F" with a count of 11 gives F0 to F10.
        for (int i = 0; i < count; ++i)
            sandbox.AddKpokCard(SandboxKpok(prefix + QString::number(i), status, modified));
    }

    // A local card as a run stores it, compared with BDO's by its stamp.
    TBdoKpokPtr StoredCard(const QString &bdoId, int role, int status, int modifiedDay, int version = 2)
    {
        // With the default version 2 the copy counts as complete; version 1 marks an incomplete
        // one, which a run reads again even when status and time agree. The mode is fixed to
        // transfer, so runs in receive mode are not served by this helper.
        auto card = std::make_shared<TBdoKpok>();
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = wasteCode;
        card->role = role;
        card->mode = kKpokTransfer;
        card->status = status;
        card->version = version;
        card->bdo_id = bdoId;
        card->car_number = QStringLiteral("WA 1234");
        card->mass = 1.5;
        card->planned_date = KpokSyncMarch(12, 8);
        card->last_modification_time = KpokSyncMarch(modifiedDay, 10);
        ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(card);
        return card;
    }

    int Rows(const QString &where = QStringLiteral("1=1"))
    {
        // The condition is joined on with AND, so one that contains OR needs its own brackets, or
        // rows marked deleted would be counted too.
        return int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpok\" WHERE \"deleted\"=0 AND ") + where));
    }
    QString Column(const QString &column, const QString &bdoId)
    {
        // Unlike Rows, this does not leave out deleted rows and expects the id to have a single
        // row; an id stored for several roles would need a narrower condition.
        return db.ScalarText(
            QStringLiteral("SELECT \"%1\" FROM \"bdo_kpok\" WHERE \"bdo_id\"='%2'").arg(column, bdoId));
    }

    QList<TSandboxRequest> Searches() const
    {
        // Requests keep the order in which the sandbox lists them, which the test of the split
        // date range depends on. The reads that establish the expected total end in "/search" as
        // well, so the list is longer than the number of pages.
        QList<TSandboxRequest> found;
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.endsWith(QLatin1String("/search"), Qt::CaseInsensitive))
                found << request;
        return found;
    }
    // A member of a search request's paging ("order" or "page").
    static QJsonValue Paging(const TSandboxRequest &search, const char *group, const char *member)
    {
        // A missing group or member yields an undefined value instead of an error, and toInt()
        // then turns it into 0.
        return search.Json()
            .value(QStringLiteral("paginationParameters"))
            .toObject()
            .value(QLatin1String(group))
            .toObject()
            .value(QLatin1String(member));
    }
    // Duplicates are not compared here; tests that care about them check them separately.
    static void ExpectCounts(const TKpoSearchResult &result, int found, int added, int updated)
    {
        EXPECT_TRUE(result.Success) << result.ErrorText.toStdString();
        EXPECT_EQ(result.Found, found);
        EXPECT_EQ(result.Added, added);
        EXPECT_EQ(result.Updated, updated);
    }
    int DetailReads() const
    {
        // Counts requests, not cards: a read that failed or was repeated counts again, which is
        // how the tests see that a card was asked for more than once.
        int reads = 0;
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.endsWith(QLatin1String("/card"), Qt::CaseInsensitive))
                ++reads;
        return reads;
    }

    TTestFolder folder;
    TBdoSandbox sandbox;
    TWasteCodePtr wasteCode;
    QString token;
    // The kpok object holds a plain pointer to this one. Members are destroyed in reverse order of
    // declaration, so search must stay declared before kpok to outlive it.
    std::unique_ptr<TBdoApiSearchBF> search;
    std::unique_ptr<TBdoApiKpokBF> kpok;
};

} // namespace

// ================================================================ rules without BDO

TEST(KpokSyncRules, ALocalCardIsUpdatedWhenItsTimeStatusRevisionOrCompletenessDiffers)
{
    // Builds both sides of a comparison from the same values, so that the one change a case makes
    // to the local side is the only difference.
    const auto card = [](int status) {
        TBdoKpok kpok;
        kpok.bdo_id = QStringLiteral("K-1");
        kpok.status = status;
        kpok.version = 2;
        kpok.last_modification_time = KpokSyncMarch(5, 10);
        kpok.car_number = QStringLiteral("WA 1");
        kpok.mass = 1.5;
        return kpok;
    };
    struct TCase
    {
        const char *what;
        int status;
        std::function<void(TBdoKpok &local)> change;
        bool update;
    };
    // The status column is BDO's side and also the local one until the case changes it: in
    // "another status" BDO has 5 and the local card 2. The mass cases differ by 0.25, which
    // counts, and by 0.000000001, which vanishes within 4 decimals.
    const TCase cases[] = {
        {"equal approved cards", 2, [](TBdoKpok &) {}, false},
        {"another modification time", 5, [](TBdoKpok &l) { l.last_modification_time = KpokSyncMarch(4, 10); }, true},
        {"another status", 5, [](TBdoKpok &l) { l.status = 2; }, true},
        {"an incomplete local copy", 5, [](TBdoKpok &l) { l.version = 1; }, true},
        {"another revision", 5, [](TBdoKpok &l) { l.revision_number = 1; }, true},
        {"a planned card's car", 1, [](TBdoKpok &l) { l.car_number = QStringLiteral("WA 2"); }, true},
        {"an approved card's mass", 2, [](TBdoKpok &l) { l.mass = 1.25; }, true},
        {"an approved card's mass within BDO's 4 decimals", 2, [](TBdoKpok &l) { l.mass = 1.5 + 1e-9; }, false},
        // Past approval BDO changes a card only with a new status or time.
        {"a confirmed card's car", 5, [](TBdoKpok &l) { l.car_number = QStringLiteral("WA 2"); }, false},
    };
    for (const TCase &c : cases) {
        const TBdoKpok fromBdo = card(c.status);
        TBdoKpok local = card(c.status);
        c.change(local);
        EXPECT_EQ(TBdoApiKpokBF::KpokNeedsUpdate(local, fromBdo), c.update) << c.what;
    }
}

// ================================================================ search

TEST_F(KpokSync, EachRoleKeepsTheStatusesItSeesAndTheSenderAsksForPlannedCardsApart)
{
    struct TCase
    {
        // The stored list must be in the order A, G, P, because the test collects the ids it finds
        // in that order and compares the lists whole. The perDepartment flag says whether stored
        // rows carry a department or leave it NULL.
        int role;
        int mode;
        QStringList stored;
        bool plannedPass;
        bool perDepartment;
    };
    // P is planned (status 1), A approved (2) and G has its confirmation generated (5). The sender
    // keeps all three, the carrier loses P, and the receiver is left with G alone.
    const TCase cases[] = {
        {kKpokSender, kKpokTransfer, {"A", "G", "P"}, true, true},
        {kKpokSender, kKpokReceive, {"A", "G", "P"}, true, false},
        {kKpokCarrier, kKpokTransfer, {"A", "G"}, false, false},
        {kKpokReceiver, kKpokTransfer, {"G"}, false, true},
        {kKpokReceiver, kKpokReceive, {"G"}, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " mode " << c.mode);
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpok\""));
        sandbox.ClearRequests();
        for (const int subtype : {kKpokReceive, kKpokTransfer}) {
            // Cards of the run's own subtype get the plain ids and the other subtype gets the
            // "other-" prefix. Adding an id again replaces the sandbox's card, so when the next
            // case switches mode the plain ids change subtype too and nothing remains from the
            // case before.
            const QString prefix = subtype == c.mode ? QString() : QStringLiteral("other-");
            sandbox.AddKpokCard(SandboxKpok(prefix + "P", 1, KpokModifiedOn(5), subtype));
            sandbox.AddKpokCard(SandboxKpok(prefix + "A", 2, KpokModifiedOn(5), subtype));
            sandbox.AddKpokCard(SandboxKpok(prefix + "G", 5, KpokModifiedOn(5), subtype));
        }
        TKpokSearchParam param = Param(c.role, c.mode);
        const TKpoSearchResult result = Run(param);

        EXPECT_TRUE(result.Success) << result.ErrorText.toStdString();
        EXPECT_EQ(result.Found, c.stored.size());
        EXPECT_EQ(result.Added, c.stored.size());
        QStringList stored;
        for (const QString &id : QStringList{"A", "G", "P"})
            if (Rows("\"bdo_id\"='" + id + "' AND \"role\"=" + QString::number(c.role) +
                     " AND \"mode\"=" + QString::number(c.mode)) == 1)
                stored << id;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(Rows("\"bdo_id\" LIKE 'other-%'"), 0);
        // For the sender in receive mode the three stored rows have no department, so 3 are
        // expected; for a role kept per department the expected number is 0.
        EXPECT_EQ(Rows("\"department_id\" IS NULL"), c.perDepartment ? 0 : c.stored.size());
        bool plannedPass = false;
        for (const TSandboxRequest &request : Searches())
            plannedPass |= request.Json().value("cardStatusCodeNames").toString() == QLatin1String("PLANNED");
        EXPECT_EQ(plannedPass, c.plannedPass);
    }
}

TEST_F(KpokSync, ARangeOverTodayIsSearchedUpToYesterdayAndThenFromToday)
{
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // The limits are formatted with the program's own function, so the expected text agrees with
    // the requests whatever the machine's time zone is.
    const QString lastWeek = FormatBdoUtcDateTime(today.addDays(-7));
    const QString yesterday = FormatBdoUtcDateTime(today.addDays(-1));
    const QString fromToday = FormatBdoUtcDateTime(today);
    const QString nextWeek = FormatBdoUtcDateTime(today.addDays(7));
    struct TCase
    {
        int role;
        QDateTime from;
        QDateTime to;
        QStringList passes; // from, to and the status asked for, in order
    };
    // A range from 7 days ago to 7 days ahead splits into one part ending yesterday and one
    // starting today. The carrier makes one pass over each; the sender follows each with a pass
    // for PLANNED, which makes four. A range that starts today or ends yesterday stays whole.
    const TCase cases[] = {
        {kKpokCarrier,
         today.addDays(-7),
         today.addDays(7),
         {lastWeek + " " + yesterday + " ", fromToday + " " + nextWeek + " "}},
        {kKpokSender,
         today.addDays(-7),
         today.addDays(7),
         {lastWeek + " " + yesterday + " ", lastWeek + " " + yesterday + " PLANNED", fromToday + " " + nextWeek + " ",
          fromToday + " " + nextWeek + " PLANNED"}},
        // Today itself opens no second part.
        {kKpokCarrier, today, today.addDays(7), {fromToday + " " + nextWeek + " "}},
        {kKpokCarrier, today.addDays(-7), today.addDays(-1), {lastWeek + " " + yesterday + " "}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " from " << c.from.toString().toStdString());
        sandbox.ClearRequests();
        TKpokSearchParam param = Param(c.role);
        param.DateFrom = c.from;
        param.DateTo = c.to;
        EXPECT_TRUE(Run(param).Success);
        QStringList passes;
        for (const TSandboxRequest &request : Searches()) {
            const QJsonObject body = request.Json();
            const QString pass = body.value("transportDateFrom").toString() + " " +
                                 body.value("transportDateTo").toString() + " " +
                                 body.value("cardStatusCodeNames").toString();
            // One pass sends several requests with the same limits, for the total and for the
            // pages. Only neighbours that are equal are merged, so a pass repeated later or out of
            // order would still show up and fail the comparison.
            if (passes.isEmpty() || passes.last() != pass)
                passes << pass;
        }
        EXPECT_EQ(passes, c.passes);
        // The parameters are given back as they came.
        EXPECT_EQ(param.DateFrom, c.from);
        EXPECT_EQ(param.DateTo, c.to);
        EXPECT_FALSE(param.PlannedOnly);
    }
}

TEST_F(KpokSync, ASingleCardRunKeepsItsPlannedCardAndUpdatesItAlone)
{
    // The local copy is from the 3rd and BDO's from the 9th, so the stamps alone call for an
    // update; the new vehicle number then shows that the details reached the row.
    const TBdoKpokPtr local = StoredCard(QStringLiteral("S"), kKpokSender, 1, 3);
    QJsonObject changed = SandboxKpok(QStringLiteral("S"), 1, KpokModifiedOn(9));
    changed[QStringLiteral("vehicleRegNumber")] = QStringLiteral("KR 777");
    sandbox.AddKpokCard(changed);
    // These two match the role, mode and dates of the run, so only the card set in the parameters
    // can keep them out.
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("other-P"), 1, KpokModifiedOn(9)));
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("other-A"), 2, KpokModifiedOn(9)));

    TKpokSearchParam param = Param(kKpokSender);
    // Setting a card narrows the run to that one: one found, one read, one updated and no other
    // row.
    param.Card = local;
    const TKpoSearchResult result = Run(param);

    EXPECT_TRUE(result.Success) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Found, 1);
    EXPECT_EQ(result.Updated, 1);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(DetailReads(), 1);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Column("car_number", "S"), QStringLiteral("KR 777"));
    // A single card asks for no planned pass: its planned item came with the others.
    for (const TSandboxRequest &request : Searches())
        EXPECT_EQ(request.Json().value("cardStatusCodeNames").toString(), QString());
}

TEST_F(KpokSync, TwoEqualIdsCountOneDuplicateAndTheCardIsStoredOnce)
{
    // The card is also in the sandbox itself because only the search is scripted; its detail read
    // is answered from there.
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("D"), 5, KpokModifiedOn(5)));
    QJsonObject item{{"kpokId", "D"},
                     {"plannedTransportTime", KpokModifiedOn(12, 8)},
                     {"realTransportTime", QJsonValue::Null},
                     {"wasteCode", "20 03 01"},
                     {"wasteCodeDescription", ""},
                     {"vehicleRegNumber", "WA 1234"},
                     {"cardStatus", "Potwierdzenie wygenerowane"},
                     {"cardNumber", "KPOK/D"},
                     {"cardStatusCodeName", "CONFIRMATION_GENERATED"},
                     {"senderName", "Demo"},
                     {"receiverName", "Demo"},
                     {"senderFirstNameAndLastName", ""},
                     {"receiverFirstAndLastName", ""},
                     {"revisionNumber", 0},
                     {"cardRejectionTime", QJsonValue::Null},
                     {"wasteCodeExtended", false},
                     {"hazardousWasteReclassification", false},
                     {"kpokLastModifiedAt", KpokModifiedOn(5)},
                     {"cardSubtype", "TRANSFER"}};
    // The total of 2 agrees with the two items on the page, so the repeated id is the only oddity
    // the run meets.
    const QJsonObject page{
        {"items", QJsonArray{item, item}}, {"pageSize", 50},           {"pageNumber", 1},     {"totalPagesNumber", 1},
        {"totalResultNumber", 2},          {"hasPreviousPage", false}, {"hasNextPage", false}};
    TSandboxReply reply;
    reply.body = QJsonDocument(page).toJson(QJsonDocument::Compact);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // The run sends more than one request to this endpoint, the total being read besides the page,
    // so the reply is not limited to a single use.
    sandbox.Script(kKpokSyncPath + "carrier/search", reply, -1);

    TKpokSearchParam param = Param(kKpokCarrier);
    const TKpoSearchResult result = Run(param);

    // Found counts the items as listed, before equal ids are merged: 2 found, less 1 duplicate,
    // leaves 1 card to add.
    EXPECT_EQ(result.Found, 2) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Duplicates, 1);
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(Rows("\"bdo_id\"='D'"), 1);
    EXPECT_TRUE(folder.LogMessages().contains(QStringLiteral("KPOK search duplicated value D")));
}

// ================================================================ details

TEST_F(KpokSync, OnlyCardsNewChangedOrIncompleteLocallyAreReadInDetail)
{
    struct TCase
    {
        const char *what;
        int localStatus;
        int localModifiedDay;
        int version;
        int reads;
        int updated;
    };
    // BDO's card has status 5 and is from the 5th. Only the first local copy agrees in status, day
    // and version, and it costs no detail read at all: the search item is enough to decide that
    // nothing has changed.
    const TCase cases[] = {
        {"the same card", 5, 5, 2, 0, 0},
        {"an incomplete copy", 5, 5, 1, 1, 1},
        {"another status", 2, 5, 2, 1, 1},
        {"another time", 5, 4, 2, 1, 1},
    };
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("C"), 5, KpokModifiedOn(5)));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpok\""));
        StoredCard(QStringLiteral("C"), kKpokCarrier, c.localStatus, c.localModifiedDay, c.version);
        sandbox.ClearRequests();
        TKpokSearchParam param = Param(kKpokCarrier);
        const TKpoSearchResult result = Run(param);
        EXPECT_TRUE(result.Success) << result.ErrorText.toStdString();
        EXPECT_EQ(DetailReads(), c.reads);
        EXPECT_EQ(result.Updated, c.updated);
        EXPECT_EQ(result.Added, 0);
        EXPECT_EQ(Rows(), 1);
    }
}

TEST_F(KpokSync, TheTenthFailedDetailReadStopsTheRunNineDoNot)
{
    const QString limit = QStringLiteral("Przekroczono limit błędów w pobieraniu danych, wyszukiwanie zostało "
                                         "przerwane. Powód: chwilowa niedostępność BDO. Należy spróbować za chwilę.");
    // Status 2 matters here, since approved cards are read through "approved/card", the endpoint
    // given the faults below.
    AddCards(QStringLiteral("F"), 11, 2, KpokModifiedOn(5));
    struct TCase
    {
        int failures;
        bool aborted;
        int added;
    };
    // With 9 failures the other 2 of the 11 cards are stored. With 10 the run is aborted and
    // nothing is stored, not even a card that was read, because storing begins only after the
    // detail reads.
    for (const TCase c : {TCase{9, false, 2}, TCase{10, true, 0}}) {
        SCOPED_TRACE(c.failures);
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpok\""));
        sandbox.ClearScripts();
        sandbox.Fault(kKpokSyncPath + "approved/card", TSandboxFault::Http500, c.failures);
        TKpokSearchParam param = Param(kKpokCarrier);
        const TKpoSearchResult result = Run(param);

        EXPECT_EQ(param.Aborted, c.aborted);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Added, c.added);
        EXPECT_EQ(Rows(), c.added);
        // Each failed read must leave its own line naming the card. As many lines as faults also
        // means that a card refused with a server error is passed over at once and not tried
        // again.
        int skipped = 0;
        for (const QString &line : param.Log)
            skipped += line.startsWith(QStringLiteral("Błąd pobierania KPOK KPOK/F")) &&
                       line.contains(QStringLiteral(", karta zostanie pominięta: "));
        EXPECT_EQ(skipped, c.failures);
        EXPECT_EQ(param.Log.contains(limit), c.aborted);
        // Cards passed over leave the run incomplete, so its time is not kept.
        if (c.aborted)
            EXPECT_EQ(result.ErrorText, limit);
        else
            EXPECT_EQ(result.ErrorText, QStringLiteral("Nie udało się pobrać z BDO 9 KPOK, karty zostały pominięte. "
                                                       "Synchronizację należy powtórzyć."));
    }
}

// A token that runs out during a run is renewed once and the card BDO
// refused it on is read again; the rest of the run uses the new token.
TEST_F(KpokSync, ATokenRefusedOnACardsReadIsRenewedAndTheCardRead)
{
    AddCards(QStringLiteral("T"), 4, 2, KpokModifiedOn(5));
    int renewals = 0;
    // The refused token is compared before the member is overwritten; after that ContextToken
    // hands out the new one. A single renewal has to serve all 4 cards.
    kpok->RenewToken = [&](const QString &rejected) {
        EXPECT_EQ(rejected, token);
        ++renewals;
        token = DemoSandboxToken(demo::Eup1);
        return token;
    };
    sandbox.Fault(kKpokSyncPath + "approved/card", TSandboxFault::Http401, 1);
    TKpokSearchParam param = Param(kKpokCarrier);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << result.ErrorText.toStdString() << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.Added, 4);
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(renewals, 1);
}

TEST_F(KpokSync, ANewCardOfAWasteCodeTheCatalogueLacksIsNeitherStoredNorCounted)
{
    // The id 999999 stands for a waste code the cached list does not have. The card still counts
    // as found, so 2 are found but only K is added.
    QJsonObject unknown = SandboxKpok(QStringLiteral("U"), 5, KpokModifiedOn(5));
    unknown[QStringLiteral("wasteCodeId")] = 999999;
    sandbox.AddKpokCard(unknown);
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("K"), 5, KpokModifiedOn(5)));

    TKpokSearchParam param = Param(kKpokCarrier);
    const TKpoSearchResult result = Run(param);

    // The card left out is named with the step that mends it, and the run is
    // no complete one: the next quick run asks for it again.
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Found, 2);
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(Rows("\"bdo_id\"='U'"), 0);
    EXPECT_EQ(Rows("\"bdo_id\"='K'"), 1);
    // This has to be an ASSERT: the lines below take the first log entry, and front() must not be
    // called on an empty list.
    ASSERT_EQ(param.Log.size(), 1) << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.ErrorText, param.Log.front());
    EXPECT_TRUE(param.Log.front().startsWith(QStringLiteral("Pominięto 1 KPOK z BDO (")))
        << param.Log.front().toStdString();
    EXPECT_TRUE(param.Log.front().contains(QStringLiteral("Pobierz słowniki z BDO (Ustawienia, strona „BDO”")));
}

// ================================================================ whole runs

TEST_F(KpokSync, FullQuickAndRangeRunsAddAndUpdateWhatChangedInBdo)
{
    AddCards(QStringLiteral("old-"), 4, 5, KpokModifiedOn(10));
    TKpokSearchParam full = Param(kKpokCarrier, kKpokTransfer, 0);
    // The table starts empty, so each of the 4 cards is new.
    ExpectCounts(Run(full), 4, 4, 0);
    EXPECT_EQ(full.Progress->SearchPercent, 100);
    EXPECT_EQ(full.Progress->DetailsPercent, 100);
    EXPECT_EQ(full.Progress->StorePercent, 100);

    // Behind the program's back: one card is received, one is new.
    QJsonObject received = SandboxKpok(QStringLiteral("old-1"), 7, KpokModifiedOn(20));
    received[QStringLiteral("receiveConfirmationTime")] = KpokModifiedOn(20);
    sandbox.AddKpokCard(received);
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("new-0"), 2, KpokModifiedOn(21)));
    // Cleared so that the detail reads counted below belong to the quick run alone.
    sandbox.ClearRequests();

    // The quick run asks for the changes since an hour before the last run.
    TKpokSearchParam quick = Param(kKpokCarrier, kKpokTransfer, 1);
    auto lastRun = std::make_shared<TBdoKpokUpdateTime>();
    // The search therefore starts on the 15th at 11:00. The cards from the 10th stay outside it;
    // old-1 from the 20th and new-0 from the 21st are found, one as an update and one as an
    // addition.
    lastRun->date = KpokSyncMarch(15, 12);
    quick.UpdateTime = lastRun;
    ExpectCounts(Run(quick), 2, 1, 1);
    EXPECT_EQ(DetailReads(), 2);
    EXPECT_EQ(Column("status", "old-1"), QStringLiteral("7"));
    EXPECT_EQ(Paging(Searches().last(), "order", "orderColumn"), QStringLiteral("kpoLastModifiedAt"));

    // A range run looks at every card of its dates and reads the changed one.
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("old-2"), 7, KpokModifiedOn(22)));
    TKpokSearchParam range = Param(kKpokCarrier, kKpokTransfer, 2);
    // All 5 cards are listed, but old-1 and new-0 were brought up to date by the quick run, so
    // old-2 is the only update.
    ExpectCounts(Run(range), 5, 0, 1);
    EXPECT_EQ(Rows(), 5);
}

TEST_F(KpokSync, AStopRequestEndsTheRunAtTheNextCheck)
{
    struct TCase
    {
        const char *when;
        std::function<bool(const TBdoUpdateProgres &)> stopWhen;
        // Different page numbers seen in the searches, not the number of requests, as the total is
        // read with requests of its own.
        int pagesRead;
        int detailReads;
        // The reads started ahead of the stop reach BDO too.
        int detailReadsAtMost;
        int stored;
        bool success;
    };
    // The three conditions stop the run in its three stages. In the last case all 60 detail reads
    // are done before the first card is stored, so one row is left beside 60 reads.
    const TCase cases[] = {
        {"after the first page", [](const TBdoUpdateProgres &p) { return p.SearchPercent > 0; }, 1, 0, 0, 0, false},
        {"during the detail reads", [](const TBdoUpdateProgres &p) { return p.DetailsPercent > 0; }, 2, 1,
         kSyncDetailsInFlight, 0, false},
        // The cards stored before the stop stay stored and counted.
        {"after the first stored card", [](const TBdoUpdateProgres &p) { return p.StorePercent > 0; }, 2, 60, 60, 1,
         false},
    };
    // 60 cards do not fit on one search page, so a stop after the first page leaves a second one
    // unread.
    AddCards(QStringLiteral("T"), 60, 5, KpokModifiedOn(5));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.when);
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpok\""));
        sandbox.ClearRequests();
        TKpokSearchParam param = Param(kKpokCarrier);
        // A stop is asked for by setting Cancel on the progress object the run passes in; the run
        // notices it at its next check, not at once.
        param.OnProgress = [&](TBdoUpdateProgres &progress) {
            if (c.stopWhen(progress))
                progress.Cancel = true;
        };
        const TKpoSearchResult result = Run(param);
        std::set<int> pages;
        for (const TSandboxRequest &request : Searches())
            pages.insert(Paging(request, "page", "index").toInt());
        EXPECT_EQ(int(pages.size()), c.pagesRead);
        EXPECT_EQ(Rows(), c.stored);
        EXPECT_EQ(result.Added, c.stored);
        EXPECT_EQ(result.Success, c.success);
        EXPECT_GE(DetailReads(), c.detailReads);
        EXPECT_LE(DetailReads(), c.detailReadsAtMost);
        // Requests started ahead must not outlive a stopped run, or their answers would be left
        // waiting in the client.
        EXPECT_EQ(kpok->Rest().Client().StartedAheadCount(), 0);
    }
}

TEST_F(KpokSync, APageBdoDoesNotGiveMakesTheRunUnsuccessfulAndSaysSo)
{
    AddCards(QStringLiteral("Q"), 60, 5, KpokModifiedOn(5));
    const QString endpoint = kKpokSyncPath + "carrier/search";
    struct TCase
    {
        int page;
        int goodReads; // the five reads of the expected total and the first page
    };
    // After 5 good reads the sixth request, which is the first page, fails; after 6 the first page
    // arrives and the second fails. In both cases no card is read in detail or stored, since the
    // list has to be complete first.
    for (const TCase c : {TCase{1, 5}, TCase{2, 6}}) {
        SCOPED_TRACE(c.page);
        sandbox.ClearScripts();
        TSandboxReply normal;
        normal.normal = true;
        // Scripted replies are used up in the order they were added, so the normal ones must come
        // before the faults.
        sandbox.Script(endpoint, normal, c.goodReads);
        sandbox.Fault(endpoint, TSandboxFault::Http500, 11);
        TKpokSearchParam param = Param(kKpokCarrier);
        const TKpoSearchResult result = Run(param);

        EXPECT_FALSE(result.Success);
        const QString failure =
            QStringLiteral("Nie udało się pobrać z BDO strony %1 listy kart KPOK, synchronizacja nie została "
                           "zakończona. Należy spróbować za chwilę. Powód: ")
                .arg(c.page);
        EXPECT_TRUE(result.ErrorText.startsWith(failure)) << result.ErrorText.toStdString();
        EXPECT_TRUE(param.Log.contains(result.ErrorText)) << param.Log.join('\n').toStdString();
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(DetailReads(), 0);
    }
}

TEST_F(KpokSync, NoCardIsLostOrDoubledWhenEveryFifthRequestIsDropped)
{
    AddCards(QStringLiteral("R"), 120, 5, KpokModifiedOn(5));
    // The dropping stays on for the second run below as well, so that run also has to get through
    // lost connections.
    sandbox.DropEvery(5);
    TKpokSearchParam param = Param(kKpokCarrier);
    TKpoSearchResult result = Run(param);

    EXPECT_TRUE(result.Success) << result.ErrorText.toStdString() << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.Found, 120);
    EXPECT_EQ(result.Duplicates, 0);
    EXPECT_EQ(result.Added, 120);
    EXPECT_EQ(Rows(), 120);
    // Together with the row count this rules out doubles: 120 rows with 120 different ids.
    EXPECT_EQ(int(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT \"bdo_id\") FROM \"bdo_kpok\""))), 120);
    // Connections were dropped indeed: some cards were asked for again.
    EXPECT_GT(DetailReads(), 120);

    // A second run finds nothing new.
    TKpokSearchParam again = Param(kKpokCarrier);
    result = Run(again);
    EXPECT_TRUE(result.Success) << result.ErrorText.toStdString();
    // The stored copies equal BDO's in status, time and version, so the cards are listed again but
    // none is rewritten.
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(result.Updated, 0);
    EXPECT_EQ(Rows(), 120);
}

TEST_F(KpokSync, ACardThatMovesOnBetweenTheSearchAndItsDetailsIsReadInItsNewStatus)
{
    sandbox.AddKpokCard(SandboxKpok(QStringLiteral("M"), 2, KpokModifiedOn(5)));
    TKpokSearchParam param = Param(kKpokCarrier);
    bool moved = false;
    // The receiver generates the confirmation while the search's list is read.
    param.OnProgress = [&](TBdoUpdateProgres &progress) {
        // Progress may be reported more than once at 100 percent, so the flag makes sure the
        // status is changed only once. The change must fall after the search, when the run already
        // holds status 2 for the card.
        if (progress.SearchPercent == 100 && !moved)
            moved = sandbox.SetKpokStatus(QStringLiteral("M"), 5);
    };
    const TKpoSearchResult result = Run(param);

    // If the status was never changed, the checks below would say nothing about a card that moves
    // on, so the test ends here.
    ASSERT_TRUE(moved);
    EXPECT_TRUE(result.Success) << result.ErrorText.toStdString() << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.Added, 1);
    EXPECT_EQ(Column("status", "M"), QStringLiteral("5"));
    // The first read asks for the card in the status from the list, the second in the one it has
    // moved to.
    EXPECT_EQ(DetailReads(), 2);
}
