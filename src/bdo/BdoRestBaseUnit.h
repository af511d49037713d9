#pragma once

#include "BdoHttpClient.h"

#include <QString>
#include <QtGlobal>
#include <initializer_list>

class QJsonValue;
class TBdoJsonNode;

// Codes of a BDO request's result.
enum TBdoStatus : quint8 {
    bsNoToken = 0, // no access token (set by the services; the request was not sent)
    bsDone = 1,
    bsTimeOut = 2,
    bsBadRequest = 3,   // HTTP 400
    bsForbidden = 4,    // HTTP 403
    bsNotFound = 5,     // HTTP 404, or an empty reply where a card was asked for
    bsUnauthorised = 6, // HTTP 401
    bsFailed = 7,       // any other failure, a reply that cannot be read too
    // Not sent: the entry cannot be given a body BDO would take (an unknown
    // management type, a recycled entry without its method, ...); the
    // Message says why.
    bsNotSent = 8,
};

// The result of one BDO request; Status holds a TBdoStatus.
class TBdoResponse
{
public:
    virtual ~TBdoResponse() = default;

    quint8 Status = bsNoToken;
    // The result text of a successful call (a token, a new id, ...).
    QString Value;
    // The error text of a failed call.
    QString Message;
    // Sent, but no answer came (a time-out, the connection lost meanwhile):
    // BDO may have carried out a write or not.
    bool Unanswered = false;
};

// A failed BDO request where the caller gets a record, not a response: the
// response's code and the text for the user.
class EBdoRequestError : public EAppError
{
public:
    EBdoRequestError(quint8 status, const QString &message) : EAppError(message), m_status(status) {}
    quint8 Status() const { return m_status; }

private:
    quint8 m_status;
};

// Base of every BDO request builder: the HTTP client set up from the
// settings, the request addresses, the health check and the turning of
// failures into operation codes.
class TBdoRestBase
{
public:
    // The proxy, the rate-limit log switch and the BDO address are read from
    // the settings at every request: the program's builders live as long as
    // it does and may be made before the settings file is read.
    TBdoRestBase();
    virtual ~TBdoRestBase() = default;
    TBdoRestBase(const TBdoRestBase &) = delete;
    TBdoRestBase &operator=(const TBdoRestBase &) = delete;

    // The client this builder's requests go through.
    TBdoHttpClient &Client() { return RequestClient(); }

    // The BDO address + "/api/" + path, with exactly one slash between two
    // parts of the path (BdoApiPath); a query after "?" stays as it is.
    QString ApiUrl(const QString &path) const;
    // The address a request of this builder's API goes to: ApiUrl for the
    // main API.
    virtual QString RequestUrl(const QString &path) const { return ApiUrl(path); }
    // The address the requests go to now (the setting, without a trailing "/").
    static QString BaseAddress();

    // Starts the request Send would send (TBdoHttpClient::StartAhead): its
    // reply is taken by the Send of the same request that follows.
    void StartAhead(const QByteArray &verb, const QString &path, const QString &body = {}, const QString &token = {});
    void DropStartedAhead() { RequestClient().DropStartedAhead(); }

    // True when BDO answered the health check at all.
    bool CheckApiHealth();

    void HandleHttpError(TBdoResponse &response, const EBdoHttpError &error) const;
    void HandleConnectionError(TBdoResponse &response, const EBdoConnectionError &error) const;
    // A reply that could not be read (not JSON, a member missing, a bad date).
    void HandleReplyError(TBdoResponse &response, const EAppError &error) const;

protected:
    // The client of this builder's API: another API of BDO (the annual
    // report's) keeps a client of its own.
    virtual TBdoHttpClient &RequestClient() { return m_client; }

    // Sends one request to RequestUrl(path) with the JSON headers (and the bearer
    // token when given) and returns the reply; failures are thrown as the
    // client throws them. BdoReplyJson reads the reply.
    TBdoReply Send(const QByteArray &verb, const QString &path, const QString &body = {}, const QString &token = {});

    // Runs a request's steps and turns an HTTP error, a connection failure or
    // a reply that cannot be read into the response's code and text; other
    // exceptions pass on.
    template <typename Steps> void RunRequest(TBdoResponse &response, Steps &&steps)
    {
        try {
            steps();
        } catch (const EBdoHttpError &error) {
            HandleHttpError(response, error);
        } catch (const EBdoConnectionError &error) {
            HandleConnectionError(response, error);
        } catch (const EBdoReplyError &error) {
            HandleReplyError(response, error);
        } catch (const EConvertError &error) {
            HandleReplyError(response, error);
        }
    }

    // The client takes the proxy and the log switch of the settings as they stand.
    static void ApplySettings(TBdoHttpClient &client);

private:
    TBdoHttpClient m_client;
};

// ================================================================ paths and replies

// A path of BDO's API made of its parts, with exactly one slash between two
// of them: slashes at the ends of a part, doubled slashes and empty parts
// are dropped (BDO answers "api//WasteRegister/..." with 404). The query is
// added after it.
QString BdoApiPath(std::initializer_list<QStringView> parts);

// What an operation takes from BDO's reply. Every request reads its reply
// through BdoReplyJson (or BdoReplyBody for a document), the one place that
// decides what a reply's status and body mean (docs/bdo-transfer-cards.md,
// "BDO's replies"): a status of 400 or more is an error code
// (TBdoRestBase::HandleHttpError), a status outside 200-299 below it is no
// answer of BDO's, and a body is read as the kind says.
enum class TBdoReplyKind : quint8 {
    // A step BDO carries out (an update, a status action, a delete): no body
    // (204 No Content) or a JSON object.
    Step,
    // What BDO makes or gives (a created card, a token, a page): a JSON object.
    Object,
    // One record asked for: a JSON object, or no body for a record BDO does
    // not show (the caller says what that means: code 5 for a card).
    Record,
    // A JSON list.
    List,
    // A list's page: an object holding the page, or the bare list of items.
    Page,
};

// The body of a reply whose status is one of success (2xx); throws
// EBdoReplyError (code 7) for any other.
const QString &BdoReplyBody(const TBdoReply &reply);
// The reply's JSON as the kind expects it; undefined for a reply without a
// body (blanks only count as none) where the kind allows that. Throws
// EBdoReplyError (code 7) for a status outside 2xx, a body the kind needs
// and lacks, a body that is not JSON and a JSON value of another shape.
QJsonValue BdoReplyJson(const TBdoReply &reply, TBdoReplyKind kind);

// The same rule for the replies read by TBdoJsonNode (the register cards'
// requests, which read thousands of entries): an undefined node where the
// kind allows no body.
TBdoJsonNode BdoReplyNode(const TBdoReply &reply, TBdoReplyKind kind);

// "Błąd pobierania danych z BDO:" and the reason of the failed response.
QString BdoFetchErrorText(const TBdoResponse &response);

// Writes a BDO line to the log with secrets and tokens masked.
void AppendBdoLogLine(const QString &text);
