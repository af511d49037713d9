#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QJsonObject;
class TBdoJsonWriter;

// What the request builders of the transfer cards (KPO, KPOK) share: the
// parties' ids from the linked records, the head of the search body, and
// the sending and logging of card requests, searches and queries.
class TBdoRestCardBase : public TBdoRestBase
{
public:
    // The parties' BDO ids, taken from the linked local records (never from
    // BDO's ids stored on the card); empty for an unresolved kind.
    static QString ReceiverCompanyId(const TBdoKpoBase &card);
    static QString ReceiverEupId(const TBdoKpoBase &card);
    static QString CarrierCompanyId(const TBdoKpoBase &card);

protected:
    // The card requests read their replies by BDO's rule (BdoReplyJson):
    // a step BDO carries out (an update, a status action) is done on any
    // 2xx reply without a body (BDO's 204) or with a JSON object. Each is
    // logged: the body before, the reply after.
    TBdoResponse SendCardStep(const QByteArray &verb, const QString &path, const QString &body, const QString &token);
    // A plan: BDO answers with the card it created (201), whose member
    // `idKey` goes into `newId`. A reply without the id is a failure (code 7):
    // the card could never be found in BDO again.
    TBdoResponse SendCardCreate(const QString &path, const QString &body, const QString &token, const QString &idKey,
                                QString &newId);
    // A delete: a step, sent without log lines.
    TBdoResponse SendCardDelete(const QString &path, const QString &body, const QString &token);
    // Sends a card query and reads its reply; an empty reply gives code 5.
    void QueryCard(TBdoResponse &response, const QString &path, const QString &token,
                   const std::function<void(const QJsonObject &)> &read);
    // Sends a search body to `path` (logged as `logPath`) and reads the page;
    // a failure sets the page's error flag.
    template <typename Page, typename Item>
    void SearchPage(Page &page, const QString &path, const QString &logPath, const QString &body, const QString &token,
                    const std::function<std::shared_ptr<Item>(const QJsonObject &)> &readItem)
    {
        LogBody(logPath, body);
        RunRequest(page.Response, [&] {
            const TBdoReply reply = Send("POST", path, body, token);
            AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
            ReadBdoPage<Item>(BdoReplyJson(reply, TBdoReplyKind::Object).toObject(), page, readItem);
            page.Response.Status = bsDone;
        });
        page.Error = page.Response.Status == bsDone ? 0 : 1;
    }

    // "paginationParameters" (newest first, BDO's largest page of 50) and the
    // switches of the two parties the role's cards are searched among.
    static void WriteSearchHead(TBdoJsonWriter &body, const QString &orderColumn, int pageIndex, int role);
    // The vehicle, number and date filters, from "vehicleRegNumber" to
    // "receiveConfirmationDateRange".
    static void WriteSearchFilters(TBdoJsonWriter &body, const TKpoBaseSearchParam &param);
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
};
