#pragma once

#include "BdoSandbox.h"

#include <QJsonDocument>
#include <functional>
#include <initializer_list>
#include <optional>

// The sandbox's own answers: a JSON body, or a plain text like BDO's error replies.
TSandboxReply SandboxJsonReply(const QJsonDocument &document, int status = 200);
TSandboxReply SandboxTextReply(int status, const QByteArray &text);
// BDO's answer to a step it carried out: 204 No Content, without a body.
TSandboxReply SandboxNoContent();
// The page a request body asks for ("paginationParameters"), within BDO's
// bounds (1 to 50 items, counted from page 1); the refusal otherwise.
std::optional<TSandboxReply> SandboxPageRequest(const QJsonObject &body, int &index, int &size);
// One page of the rows as BDO's page object, each row as `item` shows it.
QJsonObject SandboxPageObject(const QList<QJsonObject> &rows, int index, int size,
                              const std::function<QJsonObject(const QJsonObject &)> &item);
TSandboxReply SandboxPage(const QList<QJsonObject> &rows, int index, int size,
                          const std::function<QJsonObject(const QJsonObject &)> &item);

// ---- what the transfer cards of both kinds share (BdoSandboxKpo.cpp)

// A member a request must carry, of one JSON type: 's' text, 'g' an id (a
// text that is not empty, or null), 'n' number,
// 'N' number or null, 'b' Boolean, 'd' date-time text, 'i' a whole number
// as a JSON number or as a text (BDO takes a waste code id either way), 'I'
// a whole JSON number only, 'a' a list, 'o' an object; masses by BDO's rule (above 0, at
// most 9 digits before the point and 4 after it): 'M' a JSON number, 'm' a
// JSON number or a text holding one.
struct TSandboxMember
{
    const char *key;
    char type;
};
// The refusal (HTTP 400) of the first member missing or of another type.
std::optional<TSandboxReply> SandboxCheckMembers(const QJsonObject &body,
                                                 std::initializer_list<TSandboxMember> members);
// The same, and of a member none of `members` names: BDO would not read a
// misspelt one, and the record would lack it.
std::optional<TSandboxReply> SandboxCheckExactly(const QJsonObject &body, const QList<TSandboxMember> &members);
// A whole number sent as a JSON number or as a text of digits; 0 otherwise.
int SandboxWholeNumber(const QJsonValue &value);
// BDO's masses: above 0, at most 9 digits before the point and 4 after it.
std::optional<TSandboxReply> SandboxCheckMass(const QJsonValue &mass);
// Status 1 .. 7: "cardStatusId", "cardStatusCodeName" and "cardStatus".
void SandboxSetCardStatus(QJsonObject &card, int status);
int SandboxCardStatus(const QJsonObject &card);
// The keys the details of a card in the status show beyond those of every card.
QStringList SandboxStatusGroupKeys(int status);
QString SandboxNow();
// The user BDO names as having taken an action.
const QString &SandboxUser();
// A new card: the status members empty or null and the id under `idKey`.
QJsonObject SandboxNewCard(const QString &idKey, const QString &id);
// The search item of a card without its kind's id and modification time.
QJsonObject SandboxSearchItem(const QJsonObject &card, const QString &senderName, const QString &receiverName);
// Which party of a card a token's (place of business, company) acts for.
bool SandboxIsSender(const QJsonObject &card, const QPair<QString, QString> &party);
bool SandboxIsReceiver(const QJsonObject &card, const QPair<QString, QString> &party);
bool SandboxIsCarrier(const QJsonObject &card, const QPair<QString, QString> &party);

// What a transfer-card search asks for: the party of the role, the status
// filter, the transport dates, the order and the page.
struct TSandboxCardSearch
{
    bool (*inRole)(const QJsonObject &, const QPair<QString, QString> &) = nullptr;
    QString code;
    bool dateRange = false;
    QDateTime from;
    QDateTime to;
    QString orderColumn;
    bool ascending = false;
    int index = 0;
    int size = 0;
};
// Reads a search body for the role's path word ("sender", "carrier",
// "receiver"); the refusal when BDO would refuse it.
std::optional<TSandboxReply> SandboxReadCardSearch(const QJsonObject &body, const QString &role,
                                                   TSandboxCardSearch &search);
bool SandboxCardFound(const QJsonObject &card, const TSandboxCardSearch &search, const QPair<QString, QString> &party);
// A stable sort by the text of one member.
void SandboxSortCards(QList<QJsonObject> &cards, const QString &key, bool ascending);
// The refusal of a card-details query: another status's path word (404), an
// unknown company type (400) or a party the card does not name (403).
std::optional<TSandboxReply> SandboxRefuseCardDetails(const QJsonObject &card, const TSandboxRequest &request,
                                                      const QString &word, const QPair<QString, QString> &party,
                                                      const char *kind);
