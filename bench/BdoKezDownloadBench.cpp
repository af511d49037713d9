// The entry download of a KEZSEiE card from the BDO sandbox on the loopback
// into an empty card (a database copy with forced writes off): six equipment
// groups' cards, each kind's list, the details of every entry, the new
// entries stored.
//
// The sandbox counts the wall time during which it answers at least one
// request, BDO's answer time included; the rest of a run's wall time is the
// client's own: requests, replies read, the log, the beans and the store. The
// bound, the median of the rounds' ratios: a card of 1 000 entries over six
// groups, the sandbox answering each request after 30 ms as BDO takes its
// time, the client's own time at most 6.9 times the bare replay of the run's
// parses and stores (ClientReplay.h; measured 6.0 and 5.1 in two runs, the
// rounds 2.2-7.5, on two cores beside other builds: the replay takes 60-270
// ms, the client's requests most of its own time).
//
// The requests' own work, which that replay leaves out, has a check of its
// own: BDO answering in 5 ms, the card downloaded group by group against
// each group's requests sent with Qt's network access alone and its
// statements replayed by the bare client, by the calling thread's processor
// time, at most 1.62 (1.44-1.55 at load 32-36, 17 Dec 2026; the entries'
// store 30 % slower measured 1.72, its write 1.65).

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoBenchWorld.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "ClientReplay.h"
#include "DataUnit.h"
#include "DemoBenchPlace.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "RequestReplay.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

namespace demo = BdoSandboxDemo;

constexpr int kEntries = 1000;
constexpr int kGroups = 6;
constexpr int kBdoAnswerMs = 30;
// By processor time (the client's threads less the sandbox's): 8.6-9.5 at
// load 33-41; by the wall clock less the sandbox's busy time 2.1-2.9 there.
constexpr double kReplayBound = 11.0;
constexpr double kReplayWallBound = 6.9;
constexpr int kRounds = 7;
// The client's reads of entries on their way at once.
constexpr int kReadsInFlight = 6;
// BDO's answer time in the check against Qt's network access: short, so that
// the rounds stay short, yet a step or a request 30 % slower by the wall
// clock (the probe's build) is slower by its waits too, as the user meets it.
constexpr int kRequestAnswerMs = 5;
constexpr int kRequestTurns = 2;
constexpr int kRequestRounds = 9;
constexpr double kRequestsBound = 1.62;

const QString kCardId = QStringLiteral("00000000-0000-4000-8000-0000000e1000");

QString GroupCard(int group)
{
    return QStringLiteral("00000000-0000-4000-8000-0000000e10%1").arg(group, 2, 10, QLatin1Char('0'));
}

QString Day(int n)
{
    return QDate(2024, 1, 1).addDays(n % 360).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

// The card with its group cards and 1 000 entries spread over groups 1 to 6:
// two fifths equipment received from holders exempt from records, a fifth
// equipment used, two fifths waste generated from it.
void AddBenchCard(TBdoSandbox &sandbox)
{
    QJsonArray groups;
    for (int group = 1; group <= 7; ++group)
        groups.append(QJsonObject{{QStringLiteral("kezsEquipmentGroupCardId"), GroupCard(group)},
                                  {QStringLiteral("kezsEquipmentGroupId"), QString::number(group)},
                                  {QStringLiteral("stockMass"), 0}});
    sandbox.AddRegisterCard(QStringLiteral("kezs"), {{QStringLiteral("kezsId"), kCardId},
                                                     {QStringLiteral("eupId"), demo::Eup1},
                                                     {QStringLiteral("year"), 2024},
                                                     {QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEZS")},
                                                     {QStringLiteral("wasteCodeId"), kDemoBenchCodeId},
                                                     {QStringLiteral("kezsEquipmentGroupCard"), groups}});
    for (int n = 0; n < kEntries; ++n) {
        const QString groupCard = GroupCard(n % kGroups + 1);
        const double mass = 0.5 + n % 97 / 10.0;
        switch (n / kGroups % 5) {
        case 0:
        case 1:
            sandbox.AddRegisterEntry(QStringLiteral("KezsCollecting"),
                                     {{QStringLiteral("kezsEquipmentGroupCardId"), groupCard},
                                      {QStringLiteral("isEquipmentOwnerExemptFromRecord"), true},
                                      {QStringLiteral("receivedFromUser"), true},
                                      {QStringLiteral("receivedDate"), Day(n)},
                                      {QStringLiteral("receivedEquipmentMass"), mass},
                                      {QStringLiteral("additionalInformation"), QStringLiteral("Zbiórka sprzętu")}});
            break;
        case 2:
            sandbox.AddRegisterEntry(QStringLiteral("KezsManagement"),
                                     {{QStringLiteral("kezsEquipmentGroupCardId"), groupCard},
                                      {QStringLiteral("isUsed"), true},
                                      {QStringLiteral("installationName"), QStringLiteral("Demontaż sprzętu")},
                                      {QStringLiteral("recycleDate"), Day(n)},
                                      {QStringLiteral("usedEquipmentMass"), mass}});
            break;
        default:
            sandbox.AddRegisterEntry(QStringLiteral("KezsWasteGeneration"),
                                     {{QStringLiteral("kezsEquipmentGroupCardId"), groupCard},
                                      {QStringLiteral("wasteCodeId"), kDemoBenchCodeId},
                                      {QStringLiteral("wasteGenerationDate"), Day(n)},
                                      {QStringLiteral("wasteMass"), mass}});
            break;
        }
    }
}

// The catalogue's equipment groups 1 to 6.
TZseieList EquipmentGroups()
{
    TZseieList groups;
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral(R"(SELECT "id", "description" FROM "zseie" WHERE COALESCE("parent_id", 0)=0 ORDER BY "id")"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto group = std::make_shared<TZseie>();
        group->Id = q->Fields(0).AsInteger();
        group->description = q->Fields(1).AsString();
        const QString symbol = group->GroupSymbol();
        const int number = symbol.size() == 2 && symbol.at(1) == QLatin1Char('.') ? symbol.at(0).digitValue() : 0;
        if (number >= 1 && number <= kGroups && int(groups.size()) == number - 1)
            groups.push_back(group);
    }
    return groups;
}

// One download of the card into a fresh copy of the database: the local card
// linked to the BDO card, then the run, timed. Answers the client's own time
// as the wall time, the run's in `runMs`. With `recording`, the local card's
// store and the run are recorded there (ClientReplay.h). With `byGroup`, the
// card is downloaded group by group instead, each group's download handed to
// it with the group's index, which runs and times it; the times answered are
// then none.
using TGroupByGroup = std::function<void(int group, const std::function<void()> &download)>;
TRunTimes DownloadCard(TBdoSandbox &sandbox, benchmark::State &state, double &runMs,
                       TClientRecording *recording = nullptr, const TGroupByGroup &byGroup = {})
{
    TBenchSession session(TDatabaseTemplate::UpgradedAsBuilt());
    ClearCachedLists();
    const TDemoBenchPlace place = EnterDemoBenchPlace();
    const TCompanyPtr company = place.company;
    const TDepartmentPtr department = place.department;
    const TPeriodPtr period = place.period;
    const TWasteCodePtr wasteCode = place.wasteCode;
    CachedPeriodList().push_back(period);
    const TZseieList groups = EquipmentGroups();
    if (int(groups.size()) != kGroups)
        state.SkipWithError("the catalogue lacks an equipment group");

    std::shared_ptr<TKezseie> card;
    const auto storeCard = [&] {
        auto mirror = std::make_shared<TBdoKez>();
        mirror->company = company;
        mirror->department = department;
        mirror->period = period;
        mirror->wastecode = wasteCode;
        mirror->bdo_id = kCardId;
        mirror->kez_connected = true;
        for (int group = 1; group <= kGroups; ++group)
            mirror->bdo_id_group[size_t(group - 1)] = GroupCard(group);
        ServiceInstance<TBdoKezBF>()->StoreBdoKez(mirror);
        card = std::make_shared<TKezseie>();
        card->number = QStringLiteral("KZ/1");
        card->department = department;
        card->period = period;
        card->wastecode = wasteCode;
        card->bdo_kez = mirror;
        card->bdo_id = kCardId;
        card->bdo_synchronized = true;
        ServiceInstance<TKezBF>()->StoreKezseie(card);
    };
    RunClientSetup(recording, storeCard);

    TBdoApiKezBF facade;
    BdoAuthBFInstance().ForgetUser();
    BdoAuthBFInstance().GetContextToken();
    TKezElementSearchParam param;
    param.Card = card;
    param.Groups = groups;
    param.FetchProduced = param.FetchCollected = param.FetchForwarded = param.FetchGiven = param.FetchProcessed = true;
    param.FetchNew = param.UpdateExisting = true;
    TBdoKezZseieElementList list;

    TRunTimes times;
    if (byGroup) {
        for (int group = 0; group < int(groups.size()); ++group) {
            param.Groups = {groups[size_t(group)]};
            byGroup(group, [&] { facade.SyncKezEntriesWithBdo(param, list); });
        }
    } else {
        times = TimeClientRun(
            sandbox, recording, [&] { facade.SyncKezEntriesWithBdo(param, list); }, runMs);
    }

    const int stored =
        FirstInteger(QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM "kezseie_collected" WHERE "deleted"=0) + )"
                                    R"((SELECT COUNT(*) FROM "kezseie_managed" WHERE "deleted"=0) FROM RDB$DATABASE)"));
    if (stored != kEntries)
        state.SkipWithError("the card does not hold every entry of BDO's once");
    WorkingContext() = TWorkingContext{};
    ClearCachedLists();
    return times;
}

using TBenchWorld = TBdoBenchWorld;

TBenchWorld *g_world = nullptr;

void BM_KezDownloadWithBdosDelay(benchmark::State &state)
{
    TBenchWorld &world = *g_world;
    world.sandbox.SetAnswerDelay(kBdoAnswerMs);
    TClientRecording recording;
    double runMs = 0;
    DownloadCard(world.sandbox, state, runMs, &recording);
    RunClientAgainstReplay(state, TDatabaseTemplate::UpgradedAsBuilt(), recording,
                           [&](double &ms) { return DownloadCard(world.sandbox, state, ms); });
    world.sandbox.SetAnswerDelay(0);
}

// The card's download group by group, BDO answering in 5 ms, against each
// group's requests sent with Qt's network access alone and its statements
// replayed by the bare client (RequestReplay.h), both by the calling thread's
// processor time, where the client's requests, replies, conversions and
// stores all run: the replay above leaves out the requests, nearly all of the
// client's time. The sides alternate group by group, which goes first
// alternating too.
void BM_KezRequestsAndStoreAgainstBare(benchmark::State &state)
{
    TBdoSandbox &sandbox = g_world->sandbox;
    sandbox.SetAnswerDelay(kRequestAnswerMs);
    double runMs = 0;
    RunPartsAgainstRequests(state, sandbox, kGroups, kRequestTurns, kReadsInFlight,
                            [&](TClientRecording *setup, const TPartRuns &eachPart) {
                                DownloadCard(sandbox, state, runMs, setup, eachPart);
                            });
    sandbox.SetAnswerDelay(0);
}

BENCHMARK(BM_KezDownloadWithBdosDelay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);
BENCHMARK(BM_KezRequestsAndStoreAgainstBare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRequestRounds);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchWorld world;
    g_world = &world;
    if (!world.Start())
        return 1;
    AddBenchCard(world.sandbox);

    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("client's time, a card of 1 000 entries in six groups, BDO answering in 30 ms, against the "
                      "bare replay [ratio]",
                      "BM_KezDownloadWithBdosDelay", kReplayBound, kReplayWallBound);
    bounds.CheckRatio("client's time, the same card group by group, BDO answering in 5 ms, against its requests sent "
                      "with Qt's network access and its statements replayed [ratio]",
                      "BM_KezRequestsAndStoreAgainstBare", kRequestsBound);

    ResetMainServices();
    g_world = nullptr;
    return bounds.ExitCode();
}
