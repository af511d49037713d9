// The KPO synchronisation against the sandbox's cards, into the local mirror
// of a database copy.

#include "BdoApiKpoBFUnit.h"
#include "BdoCardSyncSteps.h"
#include "BdoDemoKpoFixture.h"
#include "BdoDictionaryUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoRestKpoUnit.h"
#include "BeansBdo.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "MainThreadPump.h"
#include "ProgramUtils.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString kSyncKpoPath = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/");

QString SyncEndpoint(const char *action)
{
    return kSyncKpoPath + QString::fromLatin1(action);
}

// Cards of March 2024 of the demo company.
class KpoSync : public TBdoDemoKpoTest
{
protected:
    KpoSync() { PointAtSandbox(facade.Rest()); }

    // A card of March 2024 as BDO holds it.
    static QJsonObject BdoCard(int n, int status, int day, const QString &modified = {})
    {
        const QString date = QStringLiteral("2024-03-%1T").arg(day, 2, 10, QLatin1Char('0'));
        return DemoKpoCard(KpoId(n), QStringLiteral("KPO/2024/%1").arg(n, 6, 10, QLatin1Char('0')), status,
                           date + QStringLiteral("08:00:00"),
                           modified.isEmpty() ? date + QStringLiteral("09:00:00.000") : modified);
    }
    static QString KpoId(int n) { return QStringLiteral("kpo-%1").arg(n, 4, 10, QLatin1Char('0')); }

    // `count` cards over March: every tenth planned, the others approved or
    // with a generated confirmation.
    void AddMarchCards(int count)
    {
        QList<QJsonObject> cards;
        for (int n = 1; n <= count; ++n)
            cards << BdoCard(n, n % 10 == 0 ? 1 : n % 2 ? 2 : 5, 1 + n % 28);
        sandbox.AddKpoCards(cards);
    }

    TKpoSearchParam March(int role, int order = 0)
    {
        TKpoSearchParam param;
        param.Role = role;
        param.OrderColumn = order;
        param.UseDateRange = true;
        param.DateFrom = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        param.DateTo = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        param.Department = role == 2 ? receiverPlace : Context().CurrentDepartment;
        return param;
    }

    TKpoSearchResult Run(TKpoSearchParam &param)
    {
        sandbox.ClearRequests();
        return facade.SyncKpoCardsWithBdo(param);
    }

    QString Token(const TDepartmentPtr &department)
    {
        return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
    }

    int Rows(const QString &where = QStringLiteral("1=1"))
    {
        return int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpo\" WHERE \"deleted\"=0 AND (") + where +
                             QLatin1Char(')')));
    }
    int DetailReads() const
    {
        int count = 0;
        for (const TSandboxRequest &request : sandbox.Requests())
            count += request.endpoint.endsWith(QLatin1String("/card"), Qt::CaseInsensitive) ? 1 : 0;
        return count;
    }
    QList<QJsonObject> Searches() const
    {
        QList<QJsonObject> bodies;
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.endsWith(QLatin1String("/search"), Qt::CaseInsensitive))
                bodies << request.Json();
        return bodies;
    }
    TBdoKpoBF &Mirror() { return *ServiceInstance<TBdoKpoBF>(); }

    TBdoApiKpoBF facade;
};

std::string Text(const TKpoSearchResult &result)
{
    return QStringLiteral("found %1 added %2 updated %3 duplicates %4 success %5 %6")
        .arg(result.Found)
        .arg(result.Added)
        .arg(result.Updated)
        .arg(result.Duplicates)
        .arg(result.Success)
        .arg(result.ErrorText)
        .toStdString();
}

} // namespace

// ================================================================ full, quick and range runs

TEST_F(KpoSync, FullQuickAndRangeRunsCountWhatTheyFindAddAndUpdate)
{
    AddMarchCards(120); // 12 planned, 108 others: 3 pages of the first pass

    TKpoSearchParam full = March(0);
    TKpoSearchResult result = Run(full);
    ASSERT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Found, 120);
    EXPECT_EQ(result.Added, 120);
    EXPECT_EQ(result.Updated, 0);
    EXPECT_EQ(result.Duplicates, 0);
    EXPECT_EQ(DetailReads(), 120);
    EXPECT_EQ(Rows(QStringLiteral("\"role\"=0 AND \"version\"=2")), 120);
    EXPECT_EQ(Rows(QStringLiteral("\"status\"=1 AND (\"number\" IS NULL OR \"number\"='')")), 12);
    EXPECT_TRUE(Log().contains(QStringLiteral("KPO SEARCH EXPECTED totalResultNumber: 120")));
    EXPECT_TRUE(full.Log.isEmpty()) << full.Log.join('\n').toStdString();

    // Nothing changed: only the planned cards, which have no transport date
    // to be stamped by, are read again, and none is counted as updated.
    full = March(0);
    result = Run(full);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Found, 120);
    EXPECT_EQ(result.Added + result.Updated, 0) << Text(result);
    EXPECT_EQ(DetailReads(), 12);

    // Cards changed in BDO since: a confirmation generated, a new vehicle.
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(1), {{QStringLiteral("cardStatusId"), 5}}));
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(3), {{QStringLiteral("vehicleRegNumber"), QStringLiteral("WB 777")}}));
    full = March(0);
    result = Run(full);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Updated, 2);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(DetailReads(), 14);
    EXPECT_EQ(Rows(QStringLiteral("\"bdo_id\"='kpo-0001' AND \"status\"=5")), 1);
    EXPECT_EQ(Rows(QStringLiteral("\"bdo_id\"='kpo-0003' AND \"car_number\"='WB 777'")), 1);

    // Quick: the changes since an hour before the last run, newest first,
    // and the planned cards of their own pass.
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(5), {{QStringLiteral("cardStatusId"), 5}}));
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(7), {{QStringLiteral("cardStatusId"), 5}}));
    TKpoSearchParam quick = March(0, 1);
    quick.UpdateTime = std::make_shared<TBdoKpoUpdateTime>();
    quick.UpdateTime->date = QDateTime::currentDateTime().addSecs(-60);
    result = Run(quick);
    EXPECT_TRUE(result.Success) << Text(result);
    // kpo-0001 and kpo-0003 changed within that hour too.
    EXPECT_EQ(result.Found, 4 + 12);
    EXPECT_EQ(result.Updated, 2);
    EXPECT_EQ(Searches()
                  .front()
                  .value("paginationParameters")[QStringLiteral("order")][QStringLiteral("orderColumn")]
                  .toString(),
              QStringLiteral("kpoLastModifiedAt"));

    // A range of three days, the last one whole: what BDO holds in it, all
    // stored already.
    TKpoSearchParam range = March(0, 2);
    range.DateFrom = QDateTime(QDate(2024, 3, 10), QTime(0, 0));
    range.DateTo = QDateTime(QDate(2024, 3, 12), QTime(0, 0));
    result = Run(range);
    EXPECT_TRUE(result.Success) << Text(result);
    int inRange = 0;
    for (int n = 1; n <= 120; ++n)
        inRange += (1 + n % 28 >= 10 && 1 + n % 28 <= 12) ? 1 : 0;
    EXPECT_EQ(result.Found, inRange);
    EXPECT_EQ(result.Added + result.Updated, 0) << Text(result);
}

TEST_F(KpoSync, RangeHoldingTodayIsSearchedInTwoPartsAndForTheSenderTwiceInEach)
{
    const QDateTime today = TodayAtMidnight();
    const struct
    {
        int role;
        QStringList searches; // from, to and status of each pass, in order
    } cases[] = {
        {0, {"-7 -1 ", "-7 -1 PLANNED", "0 7 ", "0 7 PLANNED"}},
        {1, {"-7 -1 ", "0 7 "}},
        {2, {"-7 -1 ", "0 7 "}},
    };
    for (const auto &c : cases) {
        TKpoSearchParam param = March(c.role);
        param.DateFrom = today.addDays(-7);
        param.DateTo = today.addDays(7);
        const TKpoSearchResult result = Run(param);
        EXPECT_TRUE(result.Success) << Text(result);
        // The parameters' dates are given back.
        EXPECT_EQ(param.DateFrom, today.addDays(-7));
        EXPECT_EQ(param.DateTo, today.addDays(7));
        EXPECT_FALSE(param.PlannedOnly);
        QStringList passes;
        for (const QJsonObject &body : Searches()) {
            const auto day = [&](const char *key) {
                return QString::number(today.date().daysTo(
                    QDate::fromString(body.value(QLatin1String(key)).toString().left(10), Qt::ISODate)));
            };
            const QString pass = day("transportDateFrom") + QLatin1Char(' ') + day("transportDateTo") +
                                 QLatin1Char(' ') + body.value("cardStatusCodeNames").toString();
            if (passes.isEmpty() || passes.last() != pass)
                passes << pass;
        }
        EXPECT_EQ(passes, c.searches) << c.role;
    }
}

TEST_F(KpoSync, RolesKeepWhatTheyMayAndTheReceiversCardsStayInItsDepartment)
{
    QList<QJsonObject> cards;
    for (int status = 1; status <= 7; ++status)
        cards << BdoCard(status, status, 5);
    sandbox.AddKpoCards(cards);
    const struct
    {
        int role;
        int found;
    } cases[] = {
        {0, 7},
        {1, 6}, // not the planned card
        {2, 5}, // neither the planned nor the approved one
    };
    for (const auto &c : cases) {
        TKpoSearchParam param = March(c.role);
        const TKpoSearchResult result = Run(param);
        EXPECT_TRUE(result.Success) << Text(result);
        EXPECT_EQ(result.Found, c.found) << c.role;
        EXPECT_EQ(Rows(QStringLiteral("\"role\"=%1").arg(c.role)), c.found) << c.role;
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("Skipped KPO kpo-0002")));
    EXPECT_EQ(Rows(QStringLiteral("\"role\"=2 AND \"department_id\"=%1").arg(receiverPlace->Id)), 5);
    // The carrier's cards are the company's.
    EXPECT_EQ(Rows(QStringLiteral("\"role\"=1 AND \"department_id\" IS NULL")), 6);
}

TEST_F(KpoSync, CardWhoseLocalCopyIsIncompleteIsReadAgain)
{
    AddMarchCards(20);
    TKpoSearchParam param = March(0);
    ASSERT_TRUE(Run(param).Success);
    db.Execute(QStringLiteral("UPDATE \"bdo_kpo\" SET \"version\"=1 WHERE \"bdo_id\"='kpo-0005'"));

    param = March(0);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    // The two planned cards and the incomplete one.
    EXPECT_EQ(DetailReads(), 3);
    EXPECT_EQ(result.Updated, 1);
    EXPECT_EQ(Rows(QStringLiteral("\"version\"=2")), 20);
}

// A token that runs out during a run is renewed once, as the search and the
// card actions do, and the card BDO refused it on is read again.
TEST_F(KpoSync, TokenRefusedOnACardsReadIsRenewedAndTheCardRead)
{
    AddMarchCards(12); // 6 approved, 5 with a generated confirmation, 1 planned
    ASSERT_FALSE(Token(Context().CurrentDepartment).isEmpty());
    const int tokens = sandbox.TokensIssued();
    sandbox.Fault(SyncEndpoint("approved/card"), TSandboxFault::Http401, 1);
    TKpoSearchParam param = March(0);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result) << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.Added, 12);
    EXPECT_EQ(Rows(), 12);
    EXPECT_EQ(sandbox.TokensIssued(), tokens + 1);
}

TEST_F(KpoSync, TenthFailedDetailReadAbortsTheRunNineDoNot)
{
    AddMarchCards(30); // 15 approved, 12 with a generated confirmation, 3 planned
    for (const int failing : {9, 10}) {
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpo\""));
        sandbox.ClearScripts();
        sandbox.Fault(SyncEndpoint("approved/card"), TSandboxFault::Http500, failing);
        TKpoSearchParam param = March(0);
        const TKpoSearchResult result = Run(param);
        const QStringList errors = param.Log.filter(QStringLiteral("Błąd pobierania KPO KPO/2024/"));
        EXPECT_EQ(errors.size(), failing);
        EXPECT_TRUE(errors.first().endsWith(QStringLiteral(", karta zostanie pominięta: 500 Internal server error")))
            << errors.first().toStdString();
        if (failing == 9) {
            // The others are stored, but a run that passed cards over is no
            // complete run: its time must not be kept for the next quick run.
            EXPECT_FALSE(result.Success);
            EXPECT_EQ(result.ErrorText, QStringLiteral("Nie udało się pobrać z BDO 9 KPO, karty zostały pominięte. "
                                                       "Synchronizację należy powtórzyć."));
            EXPECT_FALSE(param.Aborted);
            EXPECT_EQ(result.Added, 30 - 9);
            EXPECT_EQ(Rows(), 30 - 9);
        } else {
            EXPECT_FALSE(result.Success);
            EXPECT_TRUE(param.Aborted);
            EXPECT_EQ(param.Log.last(), QStringLiteral("Przekroczono limit błędów w pobieraniu danych, wyszukiwanie "
                                                       "zostało przerwane. Powód: chwilowa niedostępność BDO. "
                                                       "Należy spróbować za chwilę."));
            // Nothing is stored from an aborted run.
            EXPECT_EQ(Rows(), 0);
        }
        // What was read ahead and not taken is not left behind for the next request.
        EXPECT_EQ(facade.Rest().Client().StartedAheadCount(), 0);
    }
}

// A card whose mass is no number BDO could mean is not stored: the run
// names it and why, and ends as one that passed a card over.
TEST_F(KpoSync, CardWithAMassThatIsNoNumberIsNotStoredAndTheRunSaysWhich)
{
    QList<QJsonObject> cards;
    for (int n = 1; n <= 4; ++n)
        cards << BdoCard(n, 2, n);
    cards[1][QStringLiteral("wasteMass")] = QStringLiteral("NaN");
    cards[2][QStringLiteral("wasteMass")] = -3;
    sandbox.AddKpoCards(cards);
    TKpoSearchParam param = March(0);
    const TKpoSearchResult result = Run(param);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.ErrorText, QStringLiteral("Nie udało się pobrać z BDO 2 KPO, karty zostały pominięte. "
                                               "Synchronizację należy powtórzyć."));
    QStringList skipped = param.Log.filter(QStringLiteral("Błąd pobierania KPO "));
    skipped.sort();
    EXPECT_EQ(skipped,
              (QStringList{QStringLiteral("Błąd pobierania KPO KPO/2024/000002, karta zostanie pominięta: "
                                          "Nieprawidłowa karta z BDO: pole \"wasteMass\" nie jest poprawną masą "
                                          "(\"NaN\")."),
                           QStringLiteral("Błąd pobierania KPO KPO/2024/000003, karta zostanie pominięta: "
                                          "Nieprawidłowa karta z BDO: pole \"wasteMass\" nie jest poprawną masą "
                                          "(\"-3\").")}));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Rows(QStringLiteral("\"mass\" = 1.5")), 2);
}

// A database linked to BDO before the dictionaries were fetched: its waste
// codes have no BDO id, so BDO's cards cannot be stored. The run names them
// and the step that mends it, and is no complete run; after the fetch the
// same run takes them.
TEST_F(KpoSync, CardsWhoseCodeHasNoBdoIdHereAreNamedWithTheStepThatMendsIt)
{
    AddMarchCards(10); // the tenth planned, without a number
    wasteCode->bdo_id = 0;
    TKpoSearchParam full = March(0);
    TKpoSearchResult result = Run(full);
    EXPECT_FALSE(result.Success) << "its time is not to be stored";
    EXPECT_EQ(result.Found, 10);
    EXPECT_EQ(result.Added, 0);
    EXPECT_EQ(Rows(), 0);
    ASSERT_EQ(full.Log.size(), 1) << full.Log.join('\n').toStdString();
    const QString told = full.Log.front();
    EXPECT_EQ(result.ErrorText, told);
    EXPECT_TRUE(told.startsWith(QStringLiteral("Pominięto 10 KPO z BDO ("))) << told.toStdString();
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(told.contains(QStringLiteral("KPO/2024/%1").arg(n, 6, 10, QLatin1Char('0')))) << n;
    EXPECT_TRUE(told.contains(QStringLiteral("karta planowana na 11.03.2024"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(
        "): ich kod odpadu nie ma w programie identyfikatora BDO. Pobierz "
        "słowniki z BDO (Ustawienia, strona „BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki "
        "z BDO”) i pobierz dane z BDO ponownie.")))
        << told.toStdString();

    SeedDictionaryIds();
    full = March(0);
    result = Run(full);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Added, 10);
    EXPECT_TRUE(full.Log.isEmpty()) << full.Log.join('\n').toStdString();
}

TEST_F(KpoSync, DuplicatedIdsAreCountedAndTheCardStillStored)
{
    sandbox.AddKpoCards({BdoCard(1, 2, 4), BdoCard(2, 5, 5)});
    // BDO's pages shifted while they were read: kpo-0001 comes twice.
    QJsonArray items;
    for (const int n : {1, 2, 1}) {
        QJsonObject item;
        for (const char *key : {"plannedTransportTime", "realTransportTime", "wasteCode", "wasteCodeDescription",
                                "vehicleRegNumber", "cardStatus", "senderName", "receiverName",
                                "senderFirstNameAndLastName", "receiverFirstAndLastName", "cardRejectionTime"})
            item.insert(QLatin1String(key), QString());
        item.insert(QStringLiteral("kpoId"), KpoId(n));
        item.insert(QStringLiteral("cardNumber"), QStringLiteral("KPO/2024/%1").arg(n));
        item.insert(QStringLiteral("cardStatusCodeName"),
                    n == 1 ? QStringLiteral("APPROVED") : QStringLiteral("CONFIRMATION_GENERATED"));
        item.insert(QStringLiteral("kpoLastModifiedAt"), QStringLiteral("2024-03-05T09:00:00.000"));
        item.insert(QStringLiteral("revisionNumber"), 0);
        item.insert(QStringLiteral("wasteCodeExtended"), false);
        item.insert(QStringLiteral("hazardousWasteReclassification"), false);
        items.append(item);
    }
    TSandboxReply page;
    page.body = QJsonDocument(QJsonObject{{QStringLiteral("items"), items},
                                          {QStringLiteral("pageSize"), 50},
                                          {QStringLiteral("pageNumber"), 1},
                                          {QStringLiteral("totalPagesNumber"), 1},
                                          {QStringLiteral("totalResultNumber"), 3},
                                          {QStringLiteral("hasPreviousPage"), false},
                                          {QStringLiteral("hasNextPage"), false}})
                    .toJson(QJsonDocument::Compact);
    sandbox.Script(SyncEndpoint("carrier/search"), page, -1);

    TKpoSearchParam param = March(1);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Found, 3);
    EXPECT_EQ(result.Duplicates, 1);
    EXPECT_EQ(result.Added, 2);
    EXPECT_EQ(Rows(QStringLiteral("\"bdo_id\"='kpo-0001'")), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("KPO search duplicated value kpo-0001")));
}

TEST_F(KpoSync, CardMovedBackToPlannedWarnsAndKeepsItsNumber)
{
    sandbox.AddKpoCards({BdoCard(1, 2, 4)});
    TKpoSearchParam param = March(0);
    ASSERT_TRUE(Run(param).Success);
    ASSERT_EQ(Rows(QStringLiteral("\"number\"='KPO/2024/000001'")), 1);

    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(1), {{QStringLiteral("cardStatusId"), 1},
                                                 {QStringLiteral("cardNumber"), QString()},
                                                 {QStringLiteral("realTransportTime"), QJsonValue()}}));
    param = March(0);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Updated, 1);
    const QString warning =
        QStringLiteral("UWAGA! KPO o numerze: KPO/2024/000001 została cofnięta w BDO do statusu PLANOWANA");
    EXPECT_EQ(messages, QStringList{warning});
    EXPECT_TRUE(param.Log.contains(warning));
    EXPECT_EQ(Rows(QStringLiteral("\"status\"=1 AND \"number\"='KPO/2024/000001'")), 1);
}

TEST_F(KpoSync, OneCardIsRefreshedAloneEvenWhilePlanned)
{
    AddMarchCards(20);
    TKpoSearchParam param = March(0);
    ASSERT_TRUE(Run(param).Success);
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(10), {{QStringLiteral("vehicleRegNumber"), QStringLiteral("WB 777")}}));
    ASSERT_TRUE(sandbox.ChangeKpoCard(KpoId(3), {{QStringLiteral("cardStatusId"), 5}}));

    param = March(0);
    param.Card = Mirror().FindBdoKpoByBdoId(KpoId(10), 0, nullptr);
    ASSERT_TRUE(param.Card);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Found, 1);
    EXPECT_EQ(result.Updated, 1);
    EXPECT_EQ(DetailReads(), 1);
    EXPECT_EQ(param.Card->car_number, QStringLiteral("WB 777"));
    // No planned-only pass for one card; the other change waits for a run.
    for (const QJsonObject &body : Searches())
        EXPECT_TRUE(body.value("cardStatusCodeNames").toString().isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("\"bdo_id\"='kpo-0003' AND \"status\"=2")), 1);
}

// A process BDO names by an id no recovery or disposal method holds reads as
// none: the stored card keeps its own, and the process alone is no change. A
// card BDO holds without a process loses the stored one.
TEST_F(KpoSync, AProcessIdNoMethodHoldsLeavesTheCardsOwnAndNoProcessClearsIt)
{
    // The recovery methods as the program reads them at start, with BDO's ids.
    const auto forget = qScopeGuard([] { CachedRecyclingMethodList().clear(); });
    Dao().GetRecyclingMethods(CachedRecyclingMethodList());
    SeedDictionaryIds();
    const TRecyclingMethodPtr r5 = CachedRecyclingMethodByBdoId(kSandboxR5);
    ASSERT_TRUE(r5);
    QList<QJsonObject> cards;
    for (int n = 1; n <= 3; ++n) {
        QJsonObject card = BdoCard(n, 2, 3 + n);
        card.insert(QStringLiteral("wasteProcessId"), QString::number(kSandboxR5));
        cards << card;
    }
    sandbox.AddKpoCards(cards);
    TKpoSearchParam param = March(0);
    ASSERT_TRUE(Run(param).Success);
    const auto stored = [&] {
        return db.ScalarText(
            QStringLiteral(R"(SELECT LIST("bdo_id" || ':' || COALESCE("recycling_method_id", 0) || ':' || )"
                           R"("car_number", ' ') FROM (SELECT * FROM "bdo_kpo" ORDER BY "bdo_id"))"));
    };
    const QString r5Id = QString::number(r5->Id);
    ASSERT_EQ(stored(), QStringLiteral("kpo-0001:%1:WA 12345 kpo-0002:%1:WA 12345 kpo-0003:%1:WA 12345").arg(r5Id));

    const struct
    {
        int n;
        QJsonValue processId;
        const char *car;
    } changes[] = {
        {1, 999999, "WB 777"},                     // another vehicle too: the card is updated
        {2, QStringLiteral("999998"), "WA 12345"}, // the process alone
        {3, QJsonValue::Null, "WA 12345"},         // no process any more
    };
    for (const auto &c : changes)
        ASSERT_TRUE(
            sandbox.ChangeKpoCard(KpoId(c.n), {{QStringLiteral("wasteProcessId"), c.processId},
                                               {QStringLiteral("vehicleRegNumber"), QString::fromUtf8(c.car)}}));
    param = March(0);
    const TKpoSearchResult result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Updated, 2) << Text(result);
    EXPECT_EQ(stored(), QStringLiteral("kpo-0001:%1:WB 777 kpo-0002:%1:WA 12345 kpo-0003:0:WA 12345").arg(r5Id));
}

// ================================================================ stops and faults

TEST_F(KpoSync, StopRequestEndsTheRunCleanlyWhereverItComes)
{
    AddMarchCards(120);
    const struct
    {
        const char *where;
        std::function<bool(const TBdoUpdateProgres &)> stop;
        bool someStored;
    } cases[] = {
        {"search", [](const TBdoUpdateProgres &p) { return p.SearchPercent > 0; }, false},
        {"details", [](const TBdoUpdateProgres &p) { return p.DetailsPercent >= 50; }, false},
        {"store", [](const TBdoUpdateProgres &p) { return p.StorePercent >= 50; }, true},
    };
    for (const auto &c : cases) {
        db.Execute(QStringLiteral("DELETE FROM \"bdo_kpo\""));
        TKpoSearchParam param = March(0);
        param.OnProgress = [&](TBdoUpdateProgres &progress) { progress.Cancel = progress.Cancel || c.stop(progress); };
        const TKpoSearchResult result = Run(param);
        EXPECT_FALSE(result.Success) << c.where;
        EXPECT_TRUE(result.ErrorText.isEmpty()) << c.where;
        EXPECT_EQ(facade.Rest().Client().StartedAheadCount(), 0) << c.where;
        if (!c.someStored) {
            EXPECT_EQ(Rows(), 0) << c.where;
            continue;
        }
        // What was stored is whole and counted; the rest waits for the next run.
        EXPECT_GT(result.Added, 0);
        EXPECT_LT(result.Added, 120);
        EXPECT_EQ(Rows(QStringLiteral("\"version\"=2 AND \"wastecode_id\" IS NOT NULL")), result.Added);
    }
    // Stopped during the search, the later pages are never asked for.
    TKpoSearchParam param = March(0);
    param.OnProgress = [](TBdoUpdateProgres &progress) { progress.Cancel = true; };
    Run(param);
    EXPECT_EQ(Searches().size(), 5 + 1);
}

TEST_F(KpoSync, PageThatCannotBeReadFailsTheRunAndSaysSoInPolish)
{
    AddMarchCards(120);
    const struct
    {
        int normal; // search requests answered before the fault
        const char *page;
    } cases[] = {
        {0, "strony 1 listy kart KPO"},
        // The probe's five reads and page 1, then page 2 fails for good.
        {6, "strony 2 listy kart KPO"},
    };
    for (const auto &c : cases) {
        sandbox.ClearScripts();
        if (c.normal > 0)
            sandbox.Fault(SyncEndpoint("sender/search"), TSandboxFault::Delay, c.normal, 0);
        sandbox.Fault(SyncEndpoint("sender/search"), TSandboxFault::Http500, -1);
        TKpoSearchParam param = March(0);
        const TKpoSearchResult result = Run(param);
        EXPECT_FALSE(result.Success);
        EXPECT_TRUE(result.ErrorText.contains(QLatin1String(c.page))) << result.ErrorText.toStdString();
        EXPECT_TRUE(result.ErrorText.contains(QStringLiteral("500 Internal server error")));
        EXPECT_TRUE(param.Log.contains(result.ErrorText));
        EXPECT_EQ(result.Found, 0);
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(DetailReads(), 0);
    }
}

// An account BDO keeps limiting: the transport's waits and the run's reads
// of a page again share one patience, so the user is told within seconds
// (and when to try again), not after hundreds of requests; a stop during a
// wait ends the run at once.
TEST_F(KpoSync, RateLimitedAccountIsToldWithinSecondsAndAStopEndsTheRunAtOnce)
{
    AddMarchCards(10);
    ASSERT_FALSE(Token(Context().CurrentDepartment).isEmpty());
    sandbox.Fault(SyncEndpoint("sender/search"), TSandboxFault::Http429, -1);

    QElapsedTimer clock;
    clock.start();
    TKpoSearchParam param = March(0);
    TKpoSearchResult result = Run(param);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_LE(sandbox.Requests().size(), 20);
    EXPECT_FALSE(result.Success);
    EXPECT_TRUE(result.ErrorText.startsWith(QStringLiteral("BDO ogranicza liczbę zapytań z tego konta i chwilowo ich "
                                                           "nie przyjmuje. Należy spróbować ponownie po godzinie ")))
        << Text(result);
    EXPECT_TRUE(param.Log.contains(result.ErrorText));
    EXPECT_EQ(Rows(), 0);

    // Limited on the cards' reads: no card after the limit is asked for.
    sandbox.ClearScripts();
    sandbox.Fault(SyncEndpoint("approved/card"), TSandboxFault::Http429, -1);
    param = March(0);
    result = Run(param);
    EXPECT_LE(DetailReads(), 20);
    EXPECT_TRUE(param.Aborted);
    EXPECT_TRUE(result.ErrorText.startsWith(QStringLiteral("BDO ogranicza liczbę zapytań"))) << Text(result);
    EXPECT_EQ(param.Log.last(), result.ErrorText);
    EXPECT_EQ(Rows(), 0);

    // The stop ends the wait of a second: nothing is sent again.
    sandbox.ClearScripts();
    sandbox.Fault(SyncEndpoint("sender/search"), TSandboxFault::Http429, -1);
    TLongRun run;
    QTimer::singleShot(300, [] { TMainThreadPump::RequestStop(); });
    param = March(0);
    result = Run(param);
    EXPECT_EQ(sandbox.Requests().size(), 1);
    EXPECT_FALSE(result.Success);
    EXPECT_TRUE(result.ErrorText.isEmpty()) << "stopped, as the user asked: " << Text(result);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(KpoSync, NoCardIsLostOrDoubledWhenEveryFifthRequestIsDropped)
{
    AddMarchCards(120);
    // The token is had before BDO starts dropping.
    ASSERT_FALSE(Token(Context().CurrentDepartment).isEmpty());
    sandbox.DropEvery(5);

    TKpoSearchParam param = March(0);
    TKpoSearchResult result = Run(param);
    ASSERT_TRUE(result.Success) << Text(result) << param.Log.join('\n').toStdString();
    EXPECT_EQ(result.Found, 120);
    EXPECT_EQ(result.Added, 120);
    EXPECT_EQ(result.Duplicates, 0);
    // Dropped reads were made again.
    EXPECT_GT(DetailReads(), 120);
    EXPECT_EQ(Rows(), 120);
    EXPECT_EQ(int(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT \"bdo_id\") FROM \"bdo_kpo\""))), 120);

    param = March(0);
    result = Run(param);
    EXPECT_TRUE(result.Success) << Text(result);
    EXPECT_EQ(result.Added + result.Updated, 0) << Text(result);
    EXPECT_EQ(Rows(), 120);
}

// ================================================================ the monthly count

TEST_F(KpoSync, MonthlyCountAsksForTheWholeMonthOfThePeriodsYear)
{
    QList<QJsonObject> cards;
    for (int n = 1; n <= 3; ++n) {
        QJsonObject card = BdoCard(n, 7, 1);
        card[QStringLiteral("plannedTransportTime")] = QStringLiteral("2024-02-%1T10:00:00").arg(n * 9 + 2);
        cards << card;
    }
    cards << BdoCard(4, 7, 1) << BdoCard(5, 5, 1);
    cards[4][QStringLiteral("plannedTransportTime")] = QStringLiteral("2024-02-10T10:00:00");
    sandbox.AddKpoCards(cards);

    sandbox.ClearRequests();
    EXPECT_EQ(facade.CountKpoInMonth(receiverPlace, 7, 2), 3);
    const QJsonObject body = Searches().last();
    EXPECT_EQ(body.value("transportDateFrom").toString(), QStringLiteral("2024-02-01T00:00:00.000Z"));
    EXPECT_EQ(body.value("transportDateTo").toString(), QStringLiteral("2024-02-29T23:59:00.000Z"));
    EXPECT_EQ(body.value("cardStatusCodeNames").toString(), QStringLiteral("RECEIVE_CONFIRMATION"));
    EXPECT_TRUE(sandbox.Requests().last().endpoint.endsWith(QLatin1String("receiver/search"), Qt::CaseInsensitive));

    sandbox.Fault(SyncEndpoint("receiver/search"), TSandboxFault::Http500, -1);
    sandbox.ClearRequests();
    EXPECT_EQ(facade.CountKpoInMonth(receiverPlace, 7, 2), -1);
    EXPECT_EQ(Searches().size(), 6);
}
