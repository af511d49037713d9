#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QJsonObject;
class TBdoJsonWriter;
class TBdoRegisterEntry;
struct TKeoElementSearchParam;

// ================================================================ kinds

// Where the requests of one kind of BDO record go and how its replies name
// it: a card kind (KPO, KPOK, KEO, ...) or one kind of a register card's
// entries declares itself so, and TBdoRestCardBase sends, reads and pages
// its requests. A request's path is the prefix and its word.
struct TBdoRecordKind
{
    QString prefix;
    QString createWord = QStringLiteral("create"); // POST
    QString updateWord = QStringLiteral("update"); // PUT
    QString deleteWord = QStringLiteral("delete"); // DELETE
    QString searchWord = QStringLiteral("search"); // POST, a page
    QString detailsWord = QStringLiteral("card");  // GET, "?" + detailsQuery + "=" + the id
    // The id of a new record in BDO's create reply.
    QString idMember;
    // The one member of a delete body.
    QString deleteMember;
    QString detailsQuery;
    // Where a page reply holds the items and paging (the top level when
    // empty) and the sums, in the order the page keeps them.
    QString pageContainer;
    QStringList sumKeys;
    QString sumsContainer;
    // The sort columns of the entry searches, chosen by the parameter's
    // column 0, 1 or 2.
    std::array<QString, 3> orderColumns;

    QString Path(QStringView word) const { return BdoApiPath({prefix, word}); }
    // The column of the index; empty outside 0 to 2.
    QString OrderColumn(int index) const;
};

// A kind of entry with its readers: the search items of its pages and its
// details.
template <typename Item, typename Detail> struct TBdoEntryKind
{
    TBdoRecordKind record;
    std::shared_ptr<Item> (*readItem)(const TBdoJsonNode &);
    std::shared_ptr<Detail> (*readDetail)(const TBdoJsonNode &);
};

// A page of a search; Response tells how the request ended.
template <typename Item> class TBdoRecordPage : public TBdoPageDTO<Item>
{
public:
    TBdoResponse Response;
};

// The status of a card: Value holds BDO's display name, CardStatus its byte.
class TBdoKpoStatusResponse : public TBdoResponse
{
public:
    int CardStatus = 0;
};

// An entry that cannot be given a body BDO would take: it is refused before
// anything is sent (code bsNotSent), with the reason for the user.
class EBdoEntryRefused : public EAppError
{
public:
    using EAppError::EAppError;
};

// ================================================================ requests

// What the request builders of every card kind share: the sending of the
// records' requests and the reading of their replies by BDO's rule
// (BdoReplyJson), their pages, and what the transfer cards' requests have
// in common (the parties, the search head, the status steps).
class TBdoRestCardBase : public TBdoRestBase
{
public:
    // The parties' BDO ids, taken from the linked local records (never from
    // BDO's ids stored on the card); empty for an unresolved kind.
    static QString ReceiverCompanyId(const TBdoKpoBase &card);
    static QString ReceiverEupId(const TBdoKpoBase &card);
    static QString CarrierCompanyId(const TBdoKpoBase &card);
    // The waste code's BDO number as text (the transfer-card bodies send it quoted).
    static QString WasteCodeText(const TBdoKpoBase &card);

protected:
    // ---- records of a kind

    // Writes the body and sends it; a body refused by its writer
    // (EBdoEntryRefused) sends nothing. BDO answers a create with the
    // record, whose `kind.idMember` goes into `newId`: a reply without it is
    // a failure (code 7), as the record could never be found again.
    // `readReply` takes what else the caller keeps of the reply.
    TBdoResponse CreateRecord(const TBdoRecordKind &kind, const std::function<QString()> &body, const QString &token,
                              QString &newId, const QString &path = {},
                              const std::function<void(const TBdoJsonNode &)> &readReply = {});
    TBdoResponse UpdateRecord(const TBdoRecordKind &kind, const std::function<QString()> &body, const QString &token,
                              const QString &path = {});
    // Sends {deleteMember: id}; not logged.
    TBdoResponse DeleteRecord(const TBdoRecordKind &kind, const QString &id, const QString &token);
    // A page of a search body (POST to the search word's path) or of a list
    // query (GET of `listPath` + "?" + query): the items, the paging and
    // the sums from where the kind says. A failure sets the page's error
    // flag and keeps what was read.
    template <typename Page, typename Item>
    std::unique_ptr<Page> SearchRecords(const TBdoRecordKind &kind, const QString &body,
                                        std::shared_ptr<Item> (*readItem)(const TBdoJsonNode &), const QString &token)
    {
        const QString path = kind.Path(kind.searchWord);
        return ReadKindPage<Page>(kind, "POST", path, path, body, readItem, token);
    }
    template <typename Page, typename Item>
    std::unique_ptr<Page> ListRecords(const TBdoRecordKind &kind, const QString &query,
                                      std::shared_ptr<Item> (*readItem)(const TBdoJsonNode &), const QString &token)
    {
        const QString path = kind.Path(kind.searchWord);
        return ReadKindPage<Page>(kind, "GET", path + QLatin1Char('?') + query, path, query, readItem, token);
    }
    // The details of one record (GET of the details word's path); nothing
    // when the request fails, BDO shows nothing or the reply cannot be read.
    // `response`, when given, tells how the request ended (code 5 when BDO
    // showed nothing).
    template <typename Detail>
    std::shared_ptr<Detail> GetRecord(const TBdoRecordKind &kind, const QString &id,
                                      std::shared_ptr<Detail> (*readDetail)(const TBdoJsonNode &), const QString &token,
                                      TBdoResponse *response = nullptr)
    {
        std::shared_ptr<Detail> detail;
        TBdoResponse ended;
        QueryRecord(ended, kind, id, token, [&](const TBdoJsonNode &reply) { detail = readDetail(reply); });
        if (response)
            *response = ended;
        return detail;
    }
    // The details word's path with the query naming the record.
    static QString RecordDetailsPath(const TBdoRecordKind &kind, const QString &id);
    // Starts the details read GetRecord of the same record sends, so that
    // its reply is on its way before it is asked for (TBdoRestBase::StartAhead).
    void StartRecordAhead(const TBdoRecordKind &kind, const QString &id, const QString &token);
    // The paging of the register searches: ascending, BDO's largest page of
    // 50; the order column only where one is given.
    static void WriteRegisterPaging(TBdoJsonWriter &body, int pageIndex, const QString *orderColumn = nullptr);
    // The paging of the register lists read by a query, after `first`.
    static QString RegisterListQuery(const QString &first, const QString &orderColumn, int pageIndex);
    // An entry search of a KEO or KEOK card: the paging with the kind's
    // sort column and the card's BDO id under `cardMember`.
    static QString EntrySearchBody(const TBdoRecordKind &kind, const TKeoElementSearchParam &param,
                                   QStringView cardMember);

    // ---- transfer cards

    // A step BDO carries out (an update, a status action): done on any 2xx
    // reply without a body (BDO's 204) or with a JSON object. Logged: the
    // body before, the reply after.
    TBdoResponse SendCardStep(const QByteArray &verb, const QString &path, const QString &body, const QString &token);
    // A status step whose body is the card's id alone, or its id and the
    // remarks.
    TBdoResponse SendIdStep(const TBdoRecordKind &kind, QStringView word, const QString &id, const QString &token);
    TBdoResponse SendRemarksStep(const TBdoRecordKind &kind, QStringView word, const QString &id,
                                 const QString &remarks, const QString &token);
    // The receiver's confirmation with the corrected mass and the remarks.
    TBdoResponse SendReceiveConfirmation(const TBdoRecordKind &kind, const QString &id, const QString &remarks,
                                         double correctedMass, const QString &token);
    // Sends a card query and reads its reply; an empty reply gives code 5.
    void QueryCard(TBdoResponse &response, const QString &path, const QString &token,
                   const std::function<void(const QJsonObject &)> &read);
    // The status a card's printing page (`page`) shows; an empty reply gives code 5.
    std::unique_ptr<TBdoKpoStatusResponse> ReadCardStatus(const TBdoRecordKind &kind, QStringView page,
                                                          const QString &id, const QString &token);
    // The details path of a card in a status (without a path word for a
    // status that has none, never a doubled slash) for the party.
    static QString CardDetailsPath(const TBdoRecordKind &kind, int status, const QString &id, int companyType);
    // The revision: the corrected waste code (here a number), mass and "ex" switch.
    static QString CardReviseBody(const TBdoRecordKind &kind, const TBdoKpoBase &revision);
    // "paginationParameters" (newest first, BDO's largest page of 50) and the
    // switches of the two parties the role's cards are searched among.
    static void WriteSearchHead(TBdoJsonWriter &body, const QString &orderColumn, int pageIndex, int role);
    // The vehicle, number and date filters, from "vehicleRegNumber" to
    // "receiveConfirmationDateRange".
    static void WriteSearchFilters(TBdoJsonWriter &body, const TKpoBaseSearchParam &param);
    // Sends a card search (POST `path`, logged as `logPath`) and reads its page.
    template <typename Page, typename Item>
    std::unique_ptr<Page> SearchCardPage(const QString &path, const QString &logPath, const QString &body,
                                         std::shared_ptr<Item> (*readItem)(const QJsonObject &), const QString &token)
    {
        auto page = std::make_unique<Page>();
        LogBody(logPath, body);
        ReadRecordReply(page->Response, "POST", path, body, token, [&](const TBdoReply &reply) {
            ReadBdoPage<Item>(BdoReplyJson(reply, TBdoReplyKind::Object).toObject(), *page, readItem);
        });
        page->Error = page->Response.Status == bsDone ? 0 : 1;
        return page;
    }

    // ---- texts of the requests
    // BDO's ids are GUIDs, which this leaves as they are; anything else
    // cannot add parameters to the address.
    static QString IdInUrl(const QString &id);
    // The text of a kind counted from 0; empty for any other value.
    static QString TextByIndex(int index, std::initializer_list<QString> texts);
    // 0 "Sender", 1 "Carrier", 2 "Receiver".
    static QString CompanyTypeName(int companyType);
    // "sender/search", "carrier/search", "receiver/search" by role.
    static QString RolePath(int role);
    static void LogBody(const QString &path, const QString &body);

private:
    // Sends a request (the body logged as sent to `logPath`) and reads the
    // page of its reply where the kind says.
    template <typename Page, typename Item>
    std::unique_ptr<Page> ReadKindPage(const TBdoRecordKind &kind, const QByteArray &verb, const QString &path,
                                       const QString &logPath, const QString &body,
                                       std::shared_ptr<Item> (*readItem)(const TBdoJsonNode &), const QString &token)
    {
        auto page = std::make_unique<Page>();
        LogBody(logPath, body);
        ReadRecordReply(page->Response, verb, path, verb == "GET" ? QString() : body, token,
                        [&](const TBdoReply &reply) {
                            ReadBdoPage<Item>(BdoReplyNode(reply, TBdoReplyKind::Page), *page, readItem,
                                              kind.pageContainer, kind.sumKeys, kind.sumsContainer);
                        });
        page->Error = page->Response.Status == bsDone ? 0 : 1;
        return page;
    }
    // Sends a request, logs its reply and reads it with `read`.
    void ReadRecordReply(TBdoResponse &response, const QByteArray &verb, const QString &path, const QString &body,
                         const QString &token, const std::function<void(const TBdoReply &)> &read);
    void QueryRecord(TBdoResponse &response, const TBdoRecordKind &kind, const QString &id, const QString &token,
                     const std::function<void(const TBdoJsonNode &)> &read);
};

// ================================================================ what the register cards' bodies share

// Thrown by the entry bodies: "Wpis nie został wysłany do BDO: " + reason.
[[noreturn]] void RefuseBdoEntry(const QString &reason);
// The BDO process of the entry's method: "processR" and "processD" (with
// `withKinds`), then "wasteProcessId", BDO's id of the recovery (processing
// type 0) or disposal (1) method; nothing for another type. A method missing
// for its type, or without a BDO id, refuses the entry.
void WriteBdoProcess(TBdoJsonWriter &body, const TBdoRegisterEntry &entry, bool withKinds);
// The five management flags, all false but the one of the type (1 to 5);
// any other type refuses the entry. The preparation-for-reuse flag is named
// as given: BDO spells it two ways.
void WriteBdoManagement(TBdoJsonWriter &body, int managementType, QStringView preparationForReuse);
// The waste code's BDO id: a JSON number, null without a code; a code
// without a BDO id refuses the request (EBdoEntryRefused).
void WriteBdoWasteCode(TBdoJsonWriter &body, const TWasteCodePtr &wasteCode);
// "countryId": BDO's id of the country (null without one chosen); a country
// without one is refused (EBdoEntryRefused).
void WriteBdoCountry(TBdoJsonWriter &body, const TBdoCountryPtr &country);
