#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class TSandboxServer;

// The demo data (TBdoSandbox::DemoState): one API key for one company with
// two places of business.
namespace BdoSandboxDemo {
inline const QString ClientId = QStringLiteral("demo-client-id");
inline const QString ClientSecret = QStringLiteral("demo-client-secret");
inline const QString CompanyId = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000001");
inline const QString Eup1 = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000011");
inline const QString Eup2 = QStringLiteral("6f1c2a4e-0000-4000-8000-000000000012");
} // namespace BdoSandboxDemo

// One request as the sandbox received it.
struct TSandboxRequest
{
    QByteArray method;
    // The request target as sent: path and query, still encoded.
    QByteArray target;
    // "HTTP/1.1" or "HTTP/1.0", in capitals.
    QByteArray version;
    // The endpoint: the path after "/api/", as sent.
    QString endpoint;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray Header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // A query parameter, decoded ("+" and %xx).
    QString Query(const QString &name) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject Json() const;
    bool BodyIsValidJson() const;
};

// What the sandbox answers to one request.
struct TSandboxReply
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Waits this long before answering.
    int delayMs = 0;
    // Answers as the endpoint normally does (after the delay), cut to half
    // its length when truncate is set.
    bool normal = false;
    bool truncate = false;
    // Closes the connection without an answer.
    bool drop = false;
};

enum class TSandboxFault {
    Delay, // the normal answer after the delay given
    Http400,
    Http401,
    Http403,
    Http404,
    Http429, // the rate limit, with its headers
    Http500,
    NotFoundText, // HTTP 200 with the body "Not found\n"
    Malformed,    // HTTP 200 with a body that is not JSON
    Truncated,    // the normal answer cut in half
    Empty,        // HTTP 200 with no body
    Drop,         // the connection closed without an answer
    // The request carried out as normal, then the connection closed without
    // the answer: BDO did the write, the client never heard of it.
    LostAfterWrite,
};

// A local stand-in of the BDO API on 127.0.0.1 over plain HTTP: the
// authorisation, register-search, transfer-card (KPO, KPOK), register-card
// (KEO, KEOK, KEZSEiE), annual-report and document endpoints answer from in-memory data,
// scripted replies and faults replace answers per endpoint, and every
// request is recorded. Like BDO it refuses a wrong method (405), paging
// outside its bounds (400) and a missing, foreign or expired token (401).
// The server runs on a thread of its own, so it answers while the caller
// waits.
class TBdoSandbox
{
public:
    TBdoSandbox();
    ~TBdoSandbox();
    TBdoSandbox(const TBdoSandbox &) = delete;
    TBdoSandbox &operator=(const TBdoSandbox &) = delete;

    // Listens on 127.0.0.1 (port 0: any free one); false when it cannot.
    bool Start(quint16 port = 0);
    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>": the BDO address to give the program.
    QString BaseAddress() const;

    // ---- data
    // An API key and the places of business (EUP ids) it may act for.
    void AddAccount(const QString &clientId, const QString &clientSecret, const QStringList &eupIds);
    // A company: the members of BDO's company object.
    void AddCompany(const QJsonObject &company);
    // A place of business: "eupId", "companyId", "name", "registrationNumber",
    // "address", "buildingNumber", "localNumber", "postalCode", "teryt",
    // "province", "district", "commune", "locality", "street".
    void AddEup(const QJsonObject &eup);
    // {"accounts": [{"clientId", "clientSecret", "eupIds": []}], "companies": [], "eups": []}
    void LoadState(const QJsonObject &state);
    static QJsonObject DemoState();
    // Forgets every token issued, so that BDO refuses them (HTTP 401).
    void ExpireTokens();
    // The lifetime of the tokens issued from now on, in seconds ("expiresIn");
    // an expired token is refused (HTTP 401).
    void SetTokenLifetime(int seconds);
    int TokensIssued() const;

    // ---- transfer cards (KPO): the cards BDO holds, with their life cycle
    // (planned, approved, confirmation generated, receipt and transport
    // confirmed, rejected, revised, withdrawn). A card is BDO's card object:
    // "kpoId", "cardStatusId" and the other members of the card details.
    void AddKpoCard(const QJsonObject &card);
    // The card as the sandbox holds it; empty when there is none.
    QJsonObject KpoCard(const QString &kpoId) const;
    QList<QJsonObject> KpoCards() const;
    // The one method a transfer-card or document endpoint answers; empty for others.
    static QByteArray KpoAllowedMethod(const QString &endpoint);

    // ---- transfer cards of communal waste (KPOK, BdoSandboxKpok.cpp): receive
    // ("RECEIVE") and transfer ("TRANSFER") cards with the same life cycle. A
    // card is BDO's card object: "kpokId", "cardSubtype", "cardStatusId" and
    // the other members of the card details, "kpokLastModifiedAt" too.
    void AddKpokCard(const QJsonObject &card);
    QJsonObject KpokCard(const QString &kpokId) const;
    QList<QJsonObject> KpokCards() const;
    // Another party changes the card behind the client's back: the new
    // status, modified now. False for an unknown card or status.
    bool SetKpokStatus(const QString &kpokId, int status);
    static QByteArray KpokAllowedMethod(const QString &endpoint);

    // ---- register cards (BdoSandboxRegister.cpp): KEO ("keo"), KEOK ("keok")
    // and KEZSEiE ("kezs") cards of a place of business, with their entries.
    // A card is BDO's card object ("keoId", "keokId" or "kezsId", a KEZSEiE
    // card with its "kezsEquipmentGroupCard" list) and its place in "eupId";
    // members it lacks take empty values, and a card without a number gets
    // the next one of its kind and year.
    void AddRegisterCard(const QString &kind, const QJsonObject &card);
    QJsonObject RegisterCard(const QString &cardId) const;
    // The cards of a kind ("keo" ...) held, in no order.
    QList<QJsonObject> RegisterCards(const QString &kind) const;
    // An entry of a kind ("KeoGenerated", "KeoCollected", "KeoForwarded",
    // "KeoTreated", "KeokOwnerCollected", "KeokTransferred", "KeokReceived",
    // "KeokProcessed", "KezsCollecting", "KezsManagement",
    // "KezsWasteGeneration", "KezsHandedOver") as its details show it, with
    // its own id and its card's (the group card's for KEZSEiE). Returns the
    // entry's id (a new one when it has none).
    QString AddRegisterEntry(const QString &kind, const QJsonObject &entry);
    // The entry's details as the sandbox holds them; empty when there is none.
    QJsonObject RegisterEntry(const QString &entryId) const;
    QList<QJsonObject> RegisterEntries(const QString &kind) const;
    // Forgets an entry, as when it was deleted in BDO; false when there was none.
    bool RemoveRegisterEntry(const QString &entryId);
    // Changes an entry behind the client's back: the members given replace
    // its own. False for an unknown entry.
    bool ChangeRegisterEntry(const QString &entryId, const QJsonObject &changes);
    // Moves an entry to a place among the entries held (0 the first): of
    // entries a search sorts alike, the earlier one comes first. False for an
    // unknown entry.
    bool MoveRegisterEntry(const QString &entryId, int position);
    // The methods a register endpoint answers ("GET", "POST,PUT,DELETE,GET"
    // for a KEOK entry's path); empty for others.
    static QByteArray RegisterAllowedMethods(const QString &endpoint);

    // ---- the annual waste report (BdoSandboxWasteReport.cpp): BDO's report
    // API at "manufacturingreportapi/" (up to 2020) or
    // "manufacturingreportapi" + year + "/", its requests recorded under
    // that prefix (WasteReportEndpoint).
    static QString WasteReportEndpoint(int year, const QString &path);
    // A report of an API key: the members of the report list's item
    // ("reportId", "businessId", "year" (a number), "publicAdministrationUnitName",
    // "submittedAt", "reportStatusName", "reportStatus", "reportTypeName");
    // missing ones take a new id, the next number, the current year, a
    // draft. Returns its id.
    QString AddWasteReport(const QString &clientId, const QJsonObject &report);
    QJsonObject WasteReport(const QString &reportId) const;
    QList<QJsonObject> WasteReports() const;
    // A record of a report as its details show it: of section I
    // ("AssignedEup"), XI ("ProducedWasteInformation") or XII
    // ("CollectedWasteGeneralInformation") under the report's id, an entry
    // of waste produced ("WasteProducedOutsideInstallation",
    // "WasteProducedInInstallation") under its section XI record's id, of
    // waste collected ("CollectedWasteInformation") under its section XII
    // record's. Members it lacks take empty values. Returns its id (a new one
    // when it has none).
    QString AddWasteReportRecord(const QString &kind, const QString &parentId, const QJsonObject &record);
    QJsonObject WasteReportRecord(const QString &id) const;
    QList<QJsonObject> WasteReportRecords(const QString &kind, const QString &parentId) const;
    // A code of BDO's PKD dictionary: "pkd_id" (a number), "symbol", "description".
    void AddPkd(const QJsonObject &pkd);
    // The name BDO gives the office of a new report by its id.
    void AddAdministrationUnit(const QString &unitId, const QString &name);
    // The methods a report endpoint answers; empty for others.
    static QByteArray WasteReportAllowedMethods(const QString &endpoint);

    // ---- BDO's dictionaries (BdoSandboxDictionaries.cpp): the waste codes,
    // waste processes and countries at GET WasteRegister/v1/WasteCode,
    // WasteRegister/v1/WasteProcess and GeneralResources/v1/Country, with
    // ids of the sandbox's own. A POST or PUT naming a "wasteCodeId",
    // "wasteProcessId" or "countryId" none of them holds is refused (400).
    // The sandbox's id of a code ("15 01 01"), a process ("R3") or a country
    // by its Polish name; 0 for none.
    static int WasteCodeId(const QString &code);
    static int WasteProcessId(const QString &code);
    static int CountryId(const QString &name);
    // The code or process of an id; empty for none.
    static QString WasteCodeOfId(int id);
    static QString WasteProcessOfId(int id);
    static bool IsDictionaryEndpoint(const QString &endpoint);

    // ---- KPO status seen late (BdoSandboxKpoLate.cpp)
    // The card-status query ("printingpage"), as requests are recorded.
    static const QString KpoStatusEndpoint;
    // The next `queries` status queries (of any card) answer the status the
    // card shows now, however it changes meanwhile: BDO showing a change late.
    void FreezeKpoStatus(const QString &kpoId, int queries);

    // ---- scripting: the next `times` requests of the endpoint (-1: all) get
    // this reply instead of the normal one.
    void Script(const QString &endpoint, const TSandboxReply &reply, int times = 1);
    void Fault(const QString &endpoint, TSandboxFault fault, int times = 1, int delayMs = 0);
    // Drops the scripted replies and actions still waiting.
    void ClearScripts();
    // Runs `action` with the request on the sandbox's thread before the
    // next `times` requests of the endpoint (-1: all) are answered, so that
    // a test changes what BDO holds between two calls of a run (an entry
    // removed, changed or moved between two pages). The action may use the
    // data functions above.
    using TRequestAction = std::function<void(const TSandboxRequest &)>;
    void BeforeRequest(const QString &endpoint, const TRequestAction &action, int times = 1);
    static TSandboxReply FaultReply(TSandboxFault fault, int delayMs = 0);
    static bool FaultFromName(const QString &name, TSandboxFault &fault);

    // ---- what was received
    QList<TSandboxRequest> Requests() const;
    // The requests of one endpoint, in order.
    QList<TSandboxRequest> Requests(const QString &endpoint) const;
    void ClearRequests();

    // ---- long runs (BdoSandboxRuns.cpp)
    // Closes the connection without an answer on every `n`-th request whose
    // endpoint starts with `prefix` (any endpoint when empty); 0 ends it.
    void DropEvery(int n, const QString &prefix = {});
    // Cards added in one go (a card of a held id replaces it).
    void AddKpoCards(const QList<QJsonObject> &cards);
    // Changes a held card as its parties would behind the client's back:
    // the members given, the status names of a "cardStatusId" given, and a
    // new "kpoLastModifiedAt" unless given. False for an unknown card.
    bool ChangeKpoCard(const QString &kpoId, const QJsonObject &changes);
    // The time spent answering, from a request read whole to its reply
    // written, summed over the requests since the last reset.
    qint64 AnswerNanoseconds() const { return m_answerNanoseconds.load(); }
    // Every answer waits this long before it goes, as the time BDO takes
    // to answer (scripted delays come on top).
    void SetAnswerDelay(int ms) { m_answerDelayMs = ms; }
    // The wall time during which at least one request was being answered
    // (its wait included), since the last reset: the rest of a client's run
    // is the client's own time.
    qint64 BusyNanoseconds() const { return m_busyNanoseconds.load(); }
    // The processor time the sandbox's thread has taken since it started
    // (0 where the system does not tell it): a benchmark takes it out of the
    // process's time, as it takes the busy time out of the run's.
    double ThreadCpuMilliseconds() const;
    void ResetAnswerTime()
    {
        m_answerNanoseconds = 0;
        m_busyNanoseconds = 0;
    }
    // Keeps the body of every reply sent from now on (the control requests'
    // aside), so that a benchmark replays the parses of a client's run; off
    // forgets them.
    void KeepReplies(bool keep);
    QList<QByteArray> KeptReplies() const;

    // Prints one line per request to standard output (the standalone program).
    bool Verbose = false;

    // The endpoint of a request target: the path after "/api/".
    static QString EndpointOf(const QByteArray &target);
    // The path of a request target, without the query.
    static QByteArray PathOf(const QByteArray &target);

private:
    friend class TSandboxServer;

    struct TAccount
    {
        QString clientId;
        QString clientSecret;
        QStringList eupIds;
    };
    struct TIssuedToken
    {
        QString eupId;
        QDateTime expires; // UTC
    };
    struct TScripted
    {
        TSandboxReply reply;
        int times;
    };

    // An endpoint a test names, with repeated and leading slashes folded.
    static QString Normalised(const QString &endpoint);
    // Records the request and chooses the answer.
    TSandboxReply Answer(const TSandboxRequest &request);
    void KeepReply(const QByteArray &body);
    TSandboxReply NormalAnswer(const TSandboxRequest &request);
    TSandboxReply Control(const TSandboxRequest &request);
    const TAccount *FindAccount(const QString &clientId, const QString &clientSecret) const;
    // The account of the key in a request body, or the refusal to answer.
    std::optional<TSandboxReply> CheckAccount(const TSandboxRequest &request, const TAccount *&account) const;
    bool Authorised(const TSandboxRequest &request) const;
    TSandboxReply EupList(const TSandboxRequest &request);
    TSandboxReply AccessToken(const TSandboxRequest &request);
    TSandboxReply CompanyById(const TSandboxRequest &request) const;
    TSandboxReply EupById(const TSandboxRequest &request) const;
    TSandboxReply SearchCompanies(const TSandboxRequest &request) const;
    TSandboxReply SearchEups(const TSandboxRequest &request) const;

    // The dictionaries (BdoSandboxDictionaries.cpp).
    TSandboxReply DictionaryAnswer(const TSandboxRequest &request) const;
    static std::optional<TSandboxReply> UnknownIdRefusal(const TSandboxRequest &request);

    // Transfer cards and documents (BdoSandboxKpo.cpp).
    // The place of business and company of a valid token; empty when invalid.
    QPair<QString, QString> TokenParty(const TSandboxRequest &request) const;
    TSandboxReply KpoAnswer(const TSandboxRequest &request);
    TSandboxReply KpoAction(const TSandboxRequest &request, const QString &action,
                            const QPair<QString, QString> &party);
    TSandboxReply KpoSearch(const TSandboxRequest &request, const QString &role, const QPair<QString, QString> &party);
    TSandboxReply KpoDetails(const TSandboxRequest &request, const QString &word, const QPair<QString, QString> &party);
    TSandboxReply DocumentAnswer(const TSandboxRequest &request);

    // KPOK cards (BdoSandboxKpok.cpp).
    TSandboxReply KpokAnswer(const TSandboxRequest &request);
    TSandboxReply KpokAction(const TSandboxRequest &request, const QString &action,
                             const QPair<QString, QString> &party);
    TSandboxReply KpokSearch(const TSandboxRequest &request, const QString &role, const QPair<QString, QString> &party);
    TSandboxReply KpokDetails(const TSandboxRequest &request, const QString &word,
                              const QPair<QString, QString> &party);
    // `page`: "receive" or "transfer".
    TSandboxReply KpokStatusPage(const TSandboxRequest &request, const QString &page);
    QString CompanyName(const QString &companyId) const;

    // Register cards (BdoSandboxRegister.cpp); the mutex is held.
    QJsonObject HoldRegisterCard(const QString &kind, const QJsonObject &card);
    QString HoldRegisterEntry(const QString &kind, const QJsonObject &entry);
    TSandboxReply RegisterAnswer(const TSandboxRequest &request);
    TSandboxReply RegisterCardAnswer(const TSandboxRequest &request, const QString &kind, const QString &action,
                                     const QPair<QString, QString> &party);
    TSandboxReply RegisterEntryAnswer(const TSandboxRequest &request, int kind, const QString &action,
                                      const QPair<QString, QString> &party);
    TSandboxReply RegisterListAnswer(const TSandboxRequest &request, int list, const QPair<QString, QString> &party);
    // The place of business of the card an entry hangs on (a group card's
    // card for KEZSEiE); empty for an unknown card.
    QString RegisterCardPlace(const QString &cardId) const;
    QString CardNumberOf(const QString &kpoOrKpokId) const;

    // The annual waste report (BdoSandboxWasteReport.cpp); the mutex is held.
    QString HoldWasteReport(const QString &clientId, const QJsonObject &report);
    QString HoldWasteReportRecord(const QString &kind, const QString &parentId, const QJsonObject &record);
    QList<QJsonObject> HeldWasteReportRecords(const QString &kind, const QString &parentId) const;
    // The report a request's token opens; empty for none.
    QString WasteReportOfToken(const TSandboxRequest &request) const;
    TSandboxReply WasteReportAnswer(const TSandboxRequest &request);
    TSandboxReply WasteReportAuthAnswer(const TSandboxRequest &request, const QString &action);
    TSandboxReply WasteReportHeadAnswer(const TSandboxRequest &request, const QString &reportId, const QString &route);
    TSandboxReply WasteReportSectionAnswer(const TSandboxRequest &request, const QString &reportId,
                                           const QString &route, int year);

    mutable QMutex m_mutex;
    QList<TAccount> m_accounts;
    QList<QJsonObject> m_companies;
    QList<QJsonObject> m_eups;
    QHash<QString, TIssuedToken> m_tokens;
    int m_tokenLifetime = 3600;
    int m_tokensIssued = 0;
    QHash<QString, QList<TScripted>> m_scripts;
    QList<TSandboxRequest> m_requests;
    bool m_keepReplies = false;
    QList<QByteArray> m_keptReplies;
    QList<QJsonObject> m_kpoCards;
    int m_kpoNumbers = 0;
    QList<QJsonObject> m_kpokCards;
    // A card's place in m_kpokCards by its id: thousands of cards stay quick.
    QHash<QString, int> m_kpokIndex;
    int m_kpokNumbers = 0;
    // Register cards by id (each with "__kind" and "__eupId"), the group
    // cards' card ids, the entries by id (with "__kind") in the order added.
    QHash<QString, QJsonObject> m_registerCards;
    QHash<QString, QString> m_groupCards;
    QHash<QString, QJsonObject> m_registerEntries;
    QStringList m_registerEntryOrder;
    QHash<QString, int> m_registerNumbers;
    // The annual reports by id (each with "__clientId") in the order added,
    // the report tokens, the records and entries by id (each with "__kind"
    // and "__parent"), their ids by kind and parent, the PKD dictionary.
    QHash<QString, QJsonObject> m_wasteReports;
    QStringList m_wasteReportOrder;
    int m_wasteReportNumbers = 0;
    QHash<QString, QString> m_reportTokens;
    QHash<QString, QJsonObject> m_woRecords;
    QHash<QString, QStringList> m_woChildren;
    QList<QJsonObject> m_pkds;
    QHash<QString, QString> m_administrationUnits;

    // Long runs (BdoSandboxRuns.cpp): the held cards' positions by id, the
    // dropping of every n-th request and the time spent answering.
    // The position of a held card; -1 when there is none. The index is made
    // again whenever a card was added or removed behind it.
    qsizetype KpoCardIndex(const QString &kpoId) const;
    std::optional<TSandboxReply> DroppedByCount(const QString &endpoint);
    mutable QHash<QString, qsizetype> m_kpoIndex;
    int m_dropEvery = 0;
    QString m_dropPrefix;
    int m_dropCount = 0;
    std::atomic<qint64> m_answerNanoseconds{0};
    std::atomic<qint64> m_busyNanoseconds{0};
    std::atomic<int> m_answerDelayMs{0};
    struct TBeforeRequest
    {
        TRequestAction action;
        int times;
    };
    QHash<QString, QList<TBeforeRequest>> m_beforeRequests;

    std::unique_ptr<QThread> m_thread;
    // The processor clock of the sandbox's thread, once it runs.
    std::atomic<int> m_threadClock{0};
    std::atomic<bool> m_threadClockKnown{false};
    TSandboxServer *m_server = nullptr;
    quint16 m_port = 0;
};
