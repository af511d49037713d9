// The register cards' entries as the program reads them: for each entry
// list of KEO, KEOK and KEZSEiE, 200 pages of 50 entries (10 000 entries),
// each reply read as the requests read it (BDO's reply rule, the page reader
// with its container and sums, the item parsers). Against it, Qt's JSON
// reader parsing the same reply texts. By the wall clock, the two in turns
// after a pass of each untimed, the median of 31 rounds' ratios. Each list
// has its own bounds for its pages and for the details of its 10 000 entries
// read and converted into their mirror beans, about 1.2 times its figures
// (15 Dec 2026, cores 6-7 beside other builds: pages 0.63-1.05, details
// 0.82-1.18), so that a read 30 % slower misses. The details of the KEO
// produced and KEZSEiE waste handed over lists measured 1.35-1.47 while each
// entry's date went through the local clock's midnight and back (two time-zone
// conversions an entry); now read as a plain date. The members' texts read
// by name (`MemberText`, about a third of the reads) are also held alone
// against Qt's object giving the same values: at most 0.4 (measured
// 0.32-0.33 at load 27-28).
//
// The replies are the sandbox's: one page and the details of its 50 entries
// per list, read over the loopback, then copied 200 times with other ids.

#include "ApplicationSettingsUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoHttpClient.h"
#include "BdoJsonReader.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKezDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestAuthUnit.h"
#include "BdoRestBaseUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataUnit.h"
#include "ProgramStartSettings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

namespace {

namespace demo = BdoSandboxDemo;

constexpr int kPageSize = 50;
constexpr int kPages = 200;
// The reply rule's nodes alone against Qt's reader, four pages of each list
// fifty times a turn: measured 0.173-0.181, and 0.227-0.237 with
// `BdoReplyNode` 30 % slower (16 Dec 2026, six runs of each, cores 0-3 and
// 4-7 side by side; a process runs either at about 25 ms against 145 or at
// 45 against 225). Over all 200 pages of each list once, the figures were
// 0.190-0.215 and 0.227-0.275: too near.
constexpr int kReplyNodeRounds = 15;
constexpr int kReplyNodePages = 4;
constexpr int kReplyNodePasses = 50;
constexpr double kReplyNodeBound = 0.2;
// The members' texts alone: each list's 50 entries' members read 20 times a turn.
constexpr int kMemberTextRounds = 31;
constexpr int kMemberTextPasses = 20;
constexpr double kMemberTextBound = 0.4;
// The rounds of each list: a round takes milliseconds, and a swing of the
// machine's load falls on one side of it.
constexpr int kRounds = 31;

// One entry list: its replies and how the program reads them.
struct TEntryList
{
    std::string name;
    std::vector<QString> pages;
    std::vector<QString> details;
    // Reads a page reply; answers the items read.
    std::function<size_t(const QString &)> readPage;
    // Reads a detail reply and converts it; answers whether a bean was made.
    std::function<bool(const QString &)> readDetail;
    double pageBound;
    double detailBound;
};

template <typename Item>
std::function<size_t(const QString &)> PageReader(std::shared_ptr<Item> (*readItem)(const TBdoJsonNode &),
                                                  const char *container, QStringList sums,
                                                  const char *sumsContainer = "")
{
    return [=](const QString &text) {
        TBdoPageDTO<Item> page;
        ReadBdoPage<Item>(BdoReplyNode(TBdoReply{200, text}, TBdoReplyKind::Object), page, readItem,
                          QString::fromLatin1(container), sums, QString::fromLatin1(sumsContainer));
        return page.Items.size();
    };
}

template <typename Dto, typename Bean>
std::function<bool(const QString &)> DetailReader(std::shared_ptr<Dto> (*read)(const TBdoJsonNode &),
                                                  std::shared_ptr<Bean> (*convert)(const Dto &))
{
    return [=](const QString &text) {
        return bool(convert(*read(BdoReplyNode(TBdoReply{200, text}, TBdoReplyKind::Record))));
    };
}

QString Day(int n)
{
    return QDate(2026, 1, 1).addDays(n % 360).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

double Mass(int n)
{
    return 0.125 * (1 + n % 97);
}

// The entries of a list as the sandbox holds them: the members a real entry
// fills, the others empty.
QJsonObject SampleEntry(const QString &kind, int n, const QString &card, bool alternate)
{
    const QString id = QStringLiteral("0e000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    const QString kpo = QStringLiteral("0f000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    const QString number = QStringLiteral("KPO/00012345/2026/%1").arg(n);
    const QString note = QStringLiteral("Odpady przekazane zgodnie z umową nr %1").arg(n);
    const int process = 3799 + n % 28;
    const char *flags[] = {"isRecycle", "isFillingUpDisadvantagedAreas", "isAnotherRecoveryProcess",
                           "isNeutralization"};
    if (kind == QLatin1String("KeoGenerated"))
        return {{"keoGeneratedId", id},
                {"keoId", card},
                {"installationName", QStringLiteral("Linia produkcyjna %1").arg(n % 7)},
                {"wasteMassInstallation", Mass(n)},
                {"wasteMassExcludingInstallation", Mass(n + 3)},
                {"wasteFromServices", n % 3 == 0},
                {"communeId", n % 3 == 0 ? QStringLiteral("1465011") : QString()},
                {"manufactureDate", Day(n)},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KeoCollected"))
        return {{"keoCollectedId", id},
                {"keoId", card},
                {"kpoId", kpo},
                {"collectedDate", Day(n)},
                {"collectedMass", Mass(n)},
                {"collectionWay", n % 10 == 0 ? "IMPORT" : "BASED_ON_KPO_CARD"},
                {"countryId", n % 10 == 0 ? QJsonValue(3546) : QJsonValue()},
                {"locality", n % 10 == 0 ? "Wiedeń" : ""},
                {"additionalInfo", note},
                {"installationName", "Plac magazynowy"},
                {"kpoCardNumber", number},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KeoForwarded"))
        return {{"keoForwardedId", id},
                {"keoId", card},
                {"kpoId", kpo},
                {"transferWay", n % 10 == 0 ? "EXPORT" : "BASED_ON_KPO_CARD"},
                {"wasteCollectionDate", Day(n)},
                {"transportDate", Day(n + 1)},
                {"wasteMass", Mass(n)},
                {"kpoCardNumber", number},
                {"countryId", 3546},
                {"locality", "Graz"},
                {"isRoadTransport", true},
                {"processR", true},
                {"wasteProcessId", 3805},
                {"additionalInfo", note},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KeoTreated") || kind == QLatin1String("KeokProcessed")) {
        QJsonObject entry{{kind == QLatin1String("KeoTreated") ? "keoTreatedId" : "keokProcessedId", id},
                          {kind == QLatin1String("KeoTreated") ? "keoId" : "keokId", card},
                          {"installationName", "Instalacja odzysku"},
                          {kind == QLatin1String("KeoTreated") ? "treatedWasteMass" : "processedWasteMass", Mass(n)},
                          {"processR", process < 3812},
                          {"processD", process >= 3812},
                          {"wasteProcessId", process},
                          {"wasteProcess", QStringLiteral("R%1").arg(n % 13)},
                          {"wasteProcessName", "Recykling"},
                          {"wasteRecycleTime", Day(n)},
                          {"createdAt", Day(n)},
                          {"lossOfWasteStatus", n % 4 == 0},
                          {"massInTonnes", n % 4 == 0 ? QJsonValue(Mass(n) / 2) : QJsonValue()},
                          {"type", n % 4 == 0 ? "kompost" : ""},
                          {"createdByUser", "Jan Nowak"}};
        entry.insert(QLatin1String(flags[n % 4]), true);
        return entry;
    }
    if (kind == QLatin1String("KeokOwnerCollected"))
        return {{"keokCollectedFromRealEstateOwnerId", id},
                {"keokId", card},
                {"kpokId", kpo},
                {"kpokCardNumber", number},
                {"collectedWasteMass", Mass(n)},
                {"receiveDate", Day(n)},
                {"additionalInfo", note},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KeokTransferred"))
        return {{"keokTransferredId", id},
                {"keokId", card},
                {"kpokId", kpo},
                {"kpokCardNumber", number},
                {"transferredWasteMass", Mass(n)},
                {"wasteCollectionDate", Day(n)},
                {"additionalInfo", note},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KeokReceived"))
        return {{"keokReceivedId", id},
                {"keokId", card},
                {"kpokId", kpo},
                {"kpokCardNumber", number},
                {"receivedWasteMass", Mass(n)},
                {"receiveDate", Day(n)},
                {"collectionWay", "BASED_ON_KPOK_CARD"},
                {"installationName", "Sortownia"},
                {"additionalInfo", note},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KezsCollecting"))
        return {{"kezsEquipmentCollectingEntryId", id},
                {"kezsEquipmentGroupCardId", card},
                {"kpoId", kpo},
                {"isEntryBasedOnKpo", true},
                {"receivedFromUser", n % 2 == 0},
                {"receivedDate", Day(n)},
                {"receivedEquipmentMass", Mass(n)},
                {"kpoCardNumber", number},
                {"additionalInformation", note},
                {"createdByUser", "Jan Nowak"}};
    if (kind == QLatin1String("KezsManagement"))
        return {{"kezsEquipmentManagementId", id},
                {"kezsEquipmentGroupCardId", card},
                {"isHandedOver", alternate},
                {"isUsed", !alternate},
                {"kpoId", alternate ? kpo : QString()},
                {"isEntryBasedOnKpo", alternate},
                {"kpoHandoverDate", Day(n)},
                {"recycleDate", Day(n)},
                {"handedOverEquipmentMass", Mass(n)},
                {"usedEquipmentMass", Mass(n)},
                {"kpoCardNumber", alternate ? number : QString()},
                {"installationName", "Stacja demontażu"},
                {"additionalInformation", note},
                {"createdByUser", "Jan Nowak"},
                {"createdAt", Day(n)}};
    if (kind == QLatin1String("KezsWasteGeneration"))
        return {{"kezsUsedEquipmentWasteGenerationId", id},
                {"kezsEquipmentGroupCardId", card},
                {"wasteCodeId", 160214},
                {"wasteGenerationDate", Day(n)},
                {"wasteMass", Mass(n)},
                {"installationName", "Stacja demontażu"},
                {"additionalInformation", note},
                {"createdByUser", "Jan Nowak"}};
    return {{"kezsWasteManagementHandedOverId", id},
            {"kezsEquipmentGroupCardId", card},
            {"wasteCodeId", 160214},
            {"kpoId", kpo},
            {"kpoHandoverDate", Day(n)},
            {"wasteMass", Mass(n)},
            {"additionalInformation", note}};
}

// How each list is asked for and read.
struct TEntryListKind
{
    const char *name;
    const char *kind;
    const char *card; // "keo", "keok", "kezs"
    const char *path;
    const char *column;
    bool alternate; // KEZSEiE management: handed over (forwarded list) or used (own list)
    std::function<size_t(const QString &)> readPage;
    std::function<bool(const QString &)> readDetail;
    // At most 1.25 times the figures measured (docs/conventions.md).
    double pageBound;
    double detailBound;
};

std::vector<TEntryListKind> EntryListKinds()
{
    const QStringList keoTreatedSums = {QStringLiteral("recycleSum"), QStringLiteral("preparationForReUseSum"),
                                        QStringLiteral("fillingUpDisadvantagedAreasSum"),
                                        QStringLiteral("anotherRecoveryProcessSum"),
                                        QStringLiteral("neutralizationSum")};
    const QStringList keokProcessedSums = {QStringLiteral("totalWasteMass"),
                                           QStringLiteral("recycleWasteMass"),
                                           QStringLiteral("preparationForReuseWasteMass"),
                                           QStringLiteral("fillingUpDisadvantagedAreasWasteMass"),
                                           QStringLiteral("anotherRecoveryProcessWasteMass"),
                                           QStringLiteral("neutralizationWasteMass")};
    return {
        {"KEO generated", "KeoGenerated", "keo", "WasteRegister/WasteRecordCard/v1/Keo/KeoGenerated/search",
         "ManufactureDate", false,
         PageReader(KeoProducedSearchItemFromJson, "generatedKeos",
                    {QStringLiteral("wasteMassSum"), QStringLiteral("wasteMassServicesSum")}),
         DetailReader(KeoProducedEntryDtoFromJson, BdoKeoProducedEntryFromDto), 1.2, 1.35},
        {"KEO collected", "KeoCollected", "keo", "WasteRegister/WasteRecordCard/v1/Keo/KeoCollected/search",
         "CollectedDate", false,
         PageReader(KeoCollectedSearchItemFromJson, "collectedKeos", {QStringLiteral("collectedSum")}),
         DetailReader(KeoCollectedEntryDtoFromJson, BdoKeoCollectedEntryFromDto), 1.1, 1.05},
        {"KEO forwarded", "KeoForwarded", "keo", "WasteRegister/WasteRecordCard/v1/Keo/KeoForwarded/search",
         "WasteCollectionDate", false,
         PageReader(KeoGivenSearchItemFromJson, "forwardedForwardedKeos",
                    {QStringLiteral("countryWasteMass"), QStringLiteral("abroadWasteMass")}),
         DetailReader(KeoGivenEntryDtoFromJson, BdoKeoGivenEntryFromDto), 1.15, 1.25},
        {"KEO treated", "KeoTreated", "keo", "WasteRegister/WasteRecordCard/v1/Keo/KeoTreated/search", "CreatedAt",
         false, PageReader(KeoProcessingSearchItemFromJson, "treatedKeos", keoTreatedSums),
         DetailReader(KeoProcessingEntryDtoFromJson, BdoKeoProcessingEntryFromDto), 1.1, 1.1},
        {"KEOK collected from owners", "KeokOwnerCollected", "keok",
         "WasteRegister/MunicipalWasteRecordCard/v1/Keok/collectedFromRealEstateOwner/search", "ReceiveDate", false,
         PageReader(KeokReceivedSearchItemFromJson, "keoksCollectedFromRealEstateOwner",
                    {QStringLiteral("totalReceivedMunicipalWasteMass")}),
         DetailReader(KeokReceivedEntryDtoFromJson, BdoKeokReceivedEntryFromDto), 1.05, 1.15},
        {"KEOK transferred", "KeokTransferred", "keok",
         "WasteRegister/MunicipalWasteRecordCard/v1/Keok/transferred/search", "TransferDate", false,
         PageReader(KeokGivenSearchItemFromJson, "keoksTransferred",
                    {QStringLiteral("totalTransferredMunicipalWasteMass")}),
         DetailReader(KeokGivenEntryDtoFromJson, BdoKeokGivenEntryFromDto), 1.05, 1.1},
        {"KEOK received", "KeokReceived", "keok", "WasteRegister/MunicipalWasteRecordCard/v1/Keok/received/search",
         "ReceiveDate", false,
         PageReader(KeokCollectedSearchItemFromJson, "keoksReceived",
                    {QStringLiteral("totalReceivedMunicipalWasteMass")}),
         DetailReader(KeokCollectedEntryDtoFromJson, BdoKeokCollectedEntryFromDto), 1.1, 1.15},
        {"KEOK processed", "KeokProcessed", "keok", "WasteRegister/MunicipalWasteRecordCard/v1/Keok/processed/search",
         "CreatedAt", false,
         PageReader(KeokProcessingSearchItemFromJson, "keoksProcessed", keokProcessedSums, "wasteMassSummary"),
         DetailReader(KeokProcessingEntryDtoFromJson, BdoKeokProcessingEntryFromDto), 1.05, 1.1},
        {"KEZSEiE collected", "KezsCollecting", "kezs",
         "WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsEquipmentCollectingEntry/items",
         "ReceivedDate", false,
         PageReader(KezCollectedSearchItemFromJson, "kezsEquipmentCollectingEntries",
                    {QStringLiteral("receivedEquipmentMassSum")}),
         DetailReader(KezCollectedEntryDtoFromJson, BdoKezCollectedEntryFromDto), 1.0, 1.0},
        {"KEZSEiE handed over", "KezsManagement", "kezs",
         "WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsEquipmentManagementForwarded/"
         "items",
         "KpoHandoverDate", true,
         PageReader(KezGivenZseieSearchItemFromJson, "kezsEquipmentManagementForwarded",
                    {QStringLiteral("handedOverEquipmentMassSum")}),
         DetailReader(KezManagedEntryDtoFromJson, BdoKezManagedEntryFromDto), 1.05, 1.2},
        {"KEZSEiE used", "KezsManagement", "kezs",
         "WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsEquipmentManagementOwn/items",
         "RecycleDate", false,
         PageReader(KezProcessingSearchItemFromJson, "kezsEquipmentManagementOwn",
                    {QStringLiteral("usedEquipmentMassSum")}),
         DetailReader(KezManagedEntryDtoFromJson, BdoKezManagedEntryFromDto), 1.05, 1.15},
        {"KEZSEiE waste generated", "KezsWasteGeneration", "kezs",
         "WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsUsedEquipmentWasteGeneration/"
         "items",
         "WasteGenerationDate", false,
         PageReader(KezProducedSearchItemFromJson, "kezsUsedEquipmentWasteGeneration",
                    {QStringLiteral("wasteMassSum")}),
         DetailReader(KezProducedEntryDtoFromJson, BdoKezProducedEntryFromDto), 1.0, 1.1},
        {"KEZSEiE waste handed over", "KezsHandedOver", "kezs",
         "WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsWasteManagementHandedOver/items",
         "KpoHandoverDate", false,
         PageReader(KezGivenSearchItemFromJson, "kezsWasteManagementHandedOver", {QStringLiteral("wasteMassSum")}),
         DetailReader(KezGivenEntryDtoFromJson, BdoKezGivenEntryFromDto), 0.75, 1.4},
    };
}

// The 10 000 texts of a list: one of the sandbox's replies again and again,
// with the entries' ids of each copy its own.
std::vector<QString> Copies(const QStringList &replies, int count)
{
    std::vector<QString> copies;
    copies.reserve(size_t(count));
    for (int copy = 0; copies.size() < size_t(count); ++copy)
        for (const QString &reply : replies) {
            if (copies.size() == size_t(count))
                break;
            QString text = reply;
            copies.push_back(text.replace(QStringLiteral("-4000-8000-"),
                                          QStringLiteral("-4%1-8000-").arg(copy % 1000, 3, 10, QLatin1Char('0'))));
        }
    return copies;
}

std::vector<TEntryList> &EntryLists()
{
    static std::vector<TEntryList> lists;
    return lists;
}

// Reads one page and the details of its entries from the sandbox.
bool PrepareLists()
{
    TBdoSandbox sandbox;
    if (!sandbox.Start())
        return false;
    sandbox.LoadState(TBdoSandbox::DemoState());
    QTemporaryDir dataFolder;
    TSettings &settings = CreateSettings();
    settings.DataFolder = dataFolder.path() + QLatin1Char('/');
    settings.BdoApiAddress = sandbox.BaseAddress();
    const QString token = TBdoRestAuth().GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value;
    sandbox.AddRegisterCard(QStringLiteral("keo"), {{"keoId", "keo-bench"}, {"eupId", demo::Eup1}});
    sandbox.AddRegisterCard(QStringLiteral("keok"), {{"keokId", "keok-bench"}, {"eupId", demo::Eup1}});
    sandbox.AddRegisterCard(QStringLiteral("kezs"), {{"kezsId", "kezs-bench"}, {"eupId", demo::Eup1}});
    const QString groupCard =
        sandbox.RegisterCard(QStringLiteral("kezs-bench"))["kezsEquipmentGroupCard"][0]["kezsEquipmentGroupCardId"]
            .toString();
    TBdoRestBase rest;
    for (const TEntryListKind &entries : EntryListKinds()) {
        const QString card = entries.card == QLatin1String("keo")    ? QStringLiteral("keo-bench")
                             : entries.card == QLatin1String("keok") ? QStringLiteral("keok-bench")
                                                                     : groupCard;
        QStringList details;
        for (int n = 0; n < kPageSize; ++n) {
            const QString id =
                sandbox.AddRegisterEntry(QString::fromLatin1(entries.kind),
                                         SampleEntry(QString::fromLatin1(entries.kind), n, card, entries.alternate));
            details << QString::fromUtf8(QJsonDocument(sandbox.RegisterEntry(id)).toJson(QJsonDocument::Compact));
        }
        TBdoHttpRequest request;
        request.bearerToken = token;
        if (entries.card == QLatin1String("kezs")) {
            request.url = rest.ApiUrl(QString::fromLatin1(entries.path)) +
                          QStringLiteral("?KezsEquipmentGroupCardId=") + card +
                          QStringLiteral("&PaginationParameters.Order.IsAscending=true"
                                         "&PaginationParameters.Order.OrderColumn=") +
                          QLatin1String(entries.column) +
                          QStringLiteral("&PaginationParameters.Page.Index=1&PaginationParameters.Page.Size=50");
        } else {
            request.verb = "POST";
            request.url = rest.ApiUrl(QString::fromLatin1(entries.path));
            request.body = QString::fromUtf8(
                QJsonDocument(QJsonObject{{"paginationParameters",
                                           QJsonObject{{"order", QJsonObject{{"isAscending", true},
                                                                             {"orderColumn", entries.column}}},
                                                       {"page", QJsonObject{{"index", 1}, {"size", kPageSize}}}}},
                                          {entries.card == QLatin1String("keo") ? "keoId" : "keokId", card}})
                    .toJson(QJsonDocument::Compact));
        }
        const QString page = rest.Client().Execute(request).text;
        EntryLists().push_back({entries.name, Copies({page}, kPages), Copies(details, kPages * kPageSize),
                                entries.readPage, entries.readDetail, entries.pageBound, entries.detailBound});
    }
    return true;
}

// The program reading the texts of a list (`read` answers the entries it
// read from a text) against Qt's reader parsing them, in turns; every round
// must read each of the 10 000 entries. A round takes milliseconds, so one
// pass of each side first, untimed (the first list read paid for the
// process's warming), and many rounds for the median.
void ReadAgainstQt(benchmark::State &state, const TEntryList &list, const std::vector<QString> &texts,
                   const std::function<size_t(const QString &)> &read)
{
    const auto program = [&] {
        size_t entries = 0;
        for (const QString &text : texts)
            entries += read(text);
        return entries;
    };
    const auto qt = [&] {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(text.toUtf8()));
    };
    program();
    qt();
    bool missing = false;
    RunPairedRounds(
        state,
        [&] {
            size_t entries = 0;
            const TRunTimes times = TimeRun([&] { entries = program(); });
            missing |= entries != size_t(kPages) * kPageSize;
            return times;
        },
        [&] { return TimeRun(qt); });
    if (missing)
        state.SkipWithError("entries went missing");
    state.SetLabel(list.name);
}

// The 200 pages of a list (10 000 entries), each read into its page object
// with its items, paging and sums.
void BM_Pages(benchmark::State &state)
{
    const TEntryList &list = EntryLists()[size_t(state.range(0))];
    ReadAgainstQt(state, list, list.pages, list.readPage);
}

// The details of the 10 000 entries, each read and converted into its bean.
void BM_Details(benchmark::State &state)
{
    const TEntryList &list = EntryLists()[size_t(state.range(0))];
    ReadAgainstQt(state, list, list.details,
                  [&list](const QString &detail) -> size_t { return list.readDetail(detail) ? 1 : 0; });
}

// The reply rule alone (`BdoReplyNode`, the program's node over a reply's
// text) on pages of every list, against Qt's reader parsing them: the
// node is a part of every read above, too small a part for their bounds to
// tell it 30 % slower (they moved by 3-15 %).
void BM_ReplyNodes(benchmark::State &state)
{
    // A few pages of each list read many times: texts that stay in the
    // processor's cache, so that where the process's memory lies counts less.
    std::vector<TBdoReply> replies;
    for (const TEntryList &list : EntryLists())
        for (int page = 0; page < kReplyNodePages; ++page)
            replies.push_back(TBdoReply{200, list.pages[size_t(page)]});
    const auto program = [&] {
        for (int pass = 0; pass < kReplyNodePasses; ++pass)
            for (const TBdoReply &reply : replies)
                benchmark::DoNotOptimize(BdoReplyNode(reply, TBdoReplyKind::Object));
    };
    const auto qt = [&] {
        for (int pass = 0; pass < kReplyNodePasses; ++pass)
            for (const TBdoReply &reply : replies)
                benchmark::DoNotOptimize(QJsonDocument::fromJson(reply.text.toUtf8()));
    };
    program();
    qt();
    RunPairedRounds(
        state, [&] { return TimeRun(program); }, [&] { return TimeRun(qt); });
}

// A member's value as Qt's object gives it, as text the way the program's
// node gives it.
QString JsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

// The members' texts of the lists' entries read by name (`MemberText`, about
// a third of the reads above, too small a part for their bounds to tell it
// 30 % slower), in the order the reply gives them, against Qt's object
// giving the same members' values as text; both parsed beforehand.
void BM_MemberTexts(benchmark::State &state)
{
    std::vector<TBdoJsonNode> nodes;
    std::vector<QJsonObject> objects;
    std::vector<std::vector<QByteArray>> keys;
    for (const TEntryList &list : EntryLists())
        for (int n = 0; n < kPageSize; ++n) {
            const QString &text = list.details[size_t(n)];
            nodes.push_back(TBdoJsonNode::Parse(text));
            objects.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
            QStringList names = objects.back().keys();
            std::sort(names.begin(), names.end(), [&text](const QString &a, const QString &b) {
                return text.indexOf(QLatin1Char('"') + a + QLatin1Char('"')) <
                       text.indexOf(QLatin1Char('"') + b + QLatin1Char('"'));
            });
            std::vector<QByteArray> latin;
            for (const QString &name : names)
                latin.push_back(name.toLatin1());
            keys.push_back(std::move(latin));
        }
    std::size_t programLength = 0, qtLength = 0;
    const auto program = [&] {
        programLength = 0;
        for (int pass = 0; pass < kMemberTextPasses; ++pass)
            for (std::size_t i = 0; i < nodes.size(); ++i)
                for (const QByteArray &key : keys[i]) {
                    bool found = false;
                    programLength += std::size_t(nodes[i].MemberText(QLatin1StringView(key), found).size());
                }
    };
    const auto qt = [&] {
        qtLength = 0;
        for (int pass = 0; pass < kMemberTextPasses; ++pass)
            for (std::size_t i = 0; i < objects.size(); ++i)
                for (const QByteArray &key : keys[i])
                    qtLength += std::size_t(JsonText(objects[i].value(QLatin1StringView(key))).size());
    };
    program();
    qt();
    RunPairedRounds(
        state, [&] { return TimeRun(program); }, [&] { return TimeRun(qt); });
    if (programLength == 0 || qtLength == 0)
        state.SkipWithError("no member was read");
}

// The catalogues the converters look up: the waste catalogue's size, the
// recovery and disposal methods, the BDO countries, with the ids BDO's
// dictionaries gave them.
void FillCatalogues()
{
    for (int id = 1; id <= 1080; ++id) {
        auto code = std::make_shared<TWasteCode>();
        code->Id = id;
        code->bdo_id = id == 900 ? 160214 : 100000 + id;
        CachedWasteCodeList().push_back(code);
    }
    for (int id = 4101; id <= 4113; ++id) {
        auto method = std::make_shared<TRecyclingMethod>();
        method->Id = id;
        method->bdo_id = id - 302;
        CachedRecyclingMethodList().push_back(method);
    }
    for (int id = 4201; id <= 4215; ++id) {
        auto method = std::make_shared<TDisposalMethod>();
        method->Id = id;
        method->bdo_id = id - 389;
        CachedDisposalMethodList().push_back(method);
    }
    auto country = std::make_shared<TBdoCountry>();
    country->Id = 3546;
    country->bdo_id = 3546;
    CachedList<TBdoCountry>(clkBdoCountries).push_back(country);
    // The communes the services keep, found in memory as the program finds them.
    auto commune = std::make_shared<TCommune>();
    commune->teryt = QStringLiteral("1465011");
    KpoPlaceByTerytHook() = [commune](const QString &teryt) {
        TKpoPlace place;
        if (teryt == commune->teryt.text())
            place.commune = commune;
        return place;
    };
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    // As the program does at its start.
    QCoreApplication app(argc, argv);
    FillCatalogues();
    if (!PrepareLists()) {
        std::printf("the sandbox does not listen\n");
        return 1;
    }
    const int lists = int(EntryLists().size());
    using TBenchFunction = void (*)(benchmark::State &);
    for (const auto &[name, function] : {std::pair<const char *, TBenchFunction>{"BM_Pages", BM_Pages},
                                         std::pair<const char *, TBenchFunction>{"BM_Details", BM_Details}})
        benchmark::RegisterBenchmark(name, function)
            ->DenseRange(0, lists - 1)
            ->Iterations(kRounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReplyNodes", BM_ReplyNodes)
        ->Iterations(kReplyNodeRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MemberTexts", BM_MemberTexts)
        ->Iterations(kMemberTextRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("the reply rule's nodes of each list's pages / Qt's reader", "BM_ReplyNodes", kReplyNodeBound);
    bounds.CheckRatio("the entries' members' texts by name / Qt's object", "BM_MemberTexts", kMemberTextBound);
    for (int list = 0; list < lists; ++list) {
        const std::string arg = "/" + std::to_string(list);
        const std::string &name = EntryLists()[size_t(list)].name;
        bounds.CheckRatio(name + ": pages, the program / Qt's reader", "BM_Pages" + arg,
                          EntryLists()[size_t(list)].pageBound);
        // The details of the same entries read and converted into their beans.
        bounds.CheckRatio(name + ": details and beans, the program / Qt's reader", "BM_Details" + arg,
                          EntryLists()[size_t(list)].detailBound);
    }
    return bounds.ExitCode();
}
