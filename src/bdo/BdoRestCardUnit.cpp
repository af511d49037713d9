/*
 * Supplies what the requests for cards and register entries share: party ids, paths, body
 * fragments and the create, update, delete, query and step calls. A TBdoRecordKind passed in gives
 * the path words and member names, so one method serves several kinds of record. Bodies are made
 * first and may refuse an entry by throwing EBdoEntryRefused, which CreateRecord and UpdateRecord
 * turn into bsNotSent. After that, sending and reading run inside RunRequest, and the status
 * becomes bsDone only once the reply has been read.
 */
#include "BdoRestCardUnit.h"

#include "BdoDictionaryUnit.h"
#include "BdoJsonWriter.h"
#include "BdoKeoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "SlowdownProbe.h"

#include <QUrl>

namespace {

// A missing party gives an empty id. The callers below build the ids of all candidates before one
// is picked, so a null pointer among those not picked must do no harm.
template <typename Bean> QString CardPartyBdoId(const std::shared_ptr<Bean> &bean)
{
    return bean ? bean->bdo_id : QString();
}

} // namespace

// The index comes from the search parameters; one outside the kind's columns gives an empty name
// instead of reading past the end.
QString TBdoRecordKind::OrderColumn(int index) const
{
    return index >= 0 && index < int(orderColumns.size()) ? orderColumns[size_t(index)] : QString();
}

// ================================================================ texts

QString TBdoRestCardBase::TextByIndex(int index, std::initializer_list<QString> texts)
{
    // With three texts, indexes 0 to 2 pick one, while -1 and 3 give an empty text. The callers
    // rely on this for types they do not know.
    return index >= 0 && index < int(texts.size()) ? *(texts.begin() + index) : QString();
}

QString TBdoRestCardBase::ReceiverCompanyId(const TBdoKpoBase &card)
{
    // 0 a contractor, 1 the own company.
    return TextByIndex(card.receiver_type, {CardPartyBdoId(card.contrahent), CardPartyBdoId(card.company)});
}

// Indexed by receiver_type in the same order as ReceiverCompanyId, so that company and department
// belong to the same party; change the two lists together.
QString TBdoRestCardBase::ReceiverEupId(const TBdoKpoBase &card)
{
    return TextByIndex(card.receiver_type,
                       {CardPartyBdoId(card.contrahent_department), CardPartyBdoId(card.receiver_department)});
}

QString TBdoRestCardBase::CarrierCompanyId(const TBdoKpoBase &card)
{
    // 0 own transport, 1 the receiver's, 2 an outside carrier.
    return TextByIndex(card.transport_type,
                       {CardPartyBdoId(card.company), CardPartyBdoId(card.contrahent), CardPartyBdoId(card.carrier)});
}

// Without the encoding an "&" or "=" in an id would split the query; "a/b" becomes "a%2Fb".
QString TBdoRestCardBase::IdInUrl(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Uses the numbering of RolePath and of the role switch in WriteSearchHead: 0 sender, 1 carrier, 2
// receiver.
QString TBdoRestCardBase::CompanyTypeName(int companyType)
{
    return TextByIndex(companyType, {QStringLiteral("Sender"), QStringLiteral("Carrier"), QStringLiteral("Receiver")});
}

QString TBdoRestCardBase::RolePath(int role)
{
    return TextByIndex(
        role, {QStringLiteral("sender/search"), QStringLiteral("carrier/search"), QStringLiteral("receiver/search")});
}

// Goes through AppendBdoLogLine, so secrets in the body are masked. The access token is a separate
// argument of Send and is not part of this line.
void TBdoRestCardBase::LogBody(const QString &path, const QString &body)
{
    AppendBdoLogLine(QStringLiteral("API: ") + path + QStringLiteral("; REQUEST: ") + body);
}

QString TBdoRestCardBase::WasteCodeText(const TBdoKpoBase &card)
{
    // A card without a waste code gives an empty text, not "0".
    return card.wastecode ? QString::number(BdoWasteCodeId(card.wastecode)) : QString();
}

// ================================================================ records of a kind

namespace {

// The refusal of an entry BDO would not take, before anything is sent.
TBdoResponse RefusedRecord(const EBdoEntryRefused &refusal)
{
    TBdoResponse response;
    response.Status = bsNotSent;
    response.Message = refusal.Message();
    AppendBdoLogLine(QStringLiteral("Error:") + refusal.Message());
    return response;
}

} // namespace

TBdoResponse TBdoRestCardBase::CreateRecord(const TBdoRecordKind &kind, const std::function<QString()> &body,
                                            const QString &token, QString &newId, const QString &path,
                                            const std::function<void(const TBdoJsonNode &)> &readReply)
{
    QString json;
    try {
        // The body is made before RunRequest and before anything is logged as a request, so a
        // refusal returns bsNotSent with nothing having gone out.
        json = body();
    } catch (const EBdoEntryRefused &refusal) {
        return RefusedRecord(refusal);
    }
    // A path given by the caller replaces the kind's usual create path; an empty one means the
    // usual one.
    const QString target = path.isEmpty() ? kind.Path(kind.createWord) : path;
    TBdoResponse response;
    LogBody(target, json);
    RunRequest(response, [&] {
        const TBdoReply reply = Send("POST", target, json, token);
        // Logged before the checks below, so the log shows what BDO answered even when the id
        // cannot be read from it.
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const TBdoJsonNode created = BdoReplyNode(reply, TBdoReplyKind::Object);
        const TBdoJsonNode member = created.Member(QStringView(kind.idMember));
        if (member.IsUndefined())
            ThrowMissingBdoMember(kind.idMember.toLatin1().constData());
        const QString id = member.Text();
        // An id of blanks counts as missing. The trimming serves this test only; the id is handed
        // on as it came.
        if (id.trimmed().isEmpty())
            throw EBdoReplyError(
                QStringLiteral("Nieprawidłowa odpowiedź BDO: brak identyfikatora (\"%1\").").arg(kind.idMember));
        // Runs before newId is written: if it throws, the caller's newId keeps its old value and
        // the status does not become bsDone.
        if (readReply)
            readReply(created);
        newId = id;
        response.Status = bsDone;
    });
    return response;
}

TBdoResponse TBdoRestCardBase::UpdateRecord(const TBdoRecordKind &kind, const std::function<QString()> &body,
                                            const QString &token, const QString &path)
{
    try {
        // body() is evaluated as an argument, so a refusal is thrown before SendCardStep starts,
        // and the request is neither logged nor sent. Failures of the request itself come back
        // inside the response and do not reach the catch below.
        return SendCardStep("PUT", path.isEmpty() ? kind.Path(kind.updateWord) : path, body(), token);
    } catch (const EBdoEntryRefused &refusal) {
        return RefusedRecord(refusal);
    }
}

TBdoResponse TBdoRestCardBase::DeleteRecord(const TBdoRecordKind &kind, const QString &id, const QString &token)
{
    TBdoJsonWriter body;
    // The id goes under the kind's deleteMember here, while the other steps use idMember.
    body.BeginObject().Text(kind.deleteMember, id).End();
    TBdoResponse response;
    RunRequest(response, [&] {
        // The returned JSON is dropped; the call is made for its checks, which throw on a status
        // outside 2xx or a body that is not an object. An empty body passes, as deleting is a
        // Step.
        BdoReplyJson(Send("DELETE", kind.Path(kind.deleteWord), body.Json(), token), TBdoReplyKind::Step);
        response.Status = bsDone;
    });
    return response;
}

void TBdoRestCardBase::ReadRecordReply(TBdoResponse &response, const QByteArray &verb, const QString &path,
                                       const QString &body, const QString &token,
                                       const std::function<void(const TBdoReply &)> &read)
{
    SLOWDOWN_PROBE("TBdoRestCardBase::ReadRecordReply");
    // read runs inside RunRequest too, so a reply error it throws ends in the response like a
    // failed request. What read has stored by then is not undone.
    RunRequest(response, [&] {
        const TBdoReply reply = Send(verb, path, body, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        read(reply);
        response.Status = bsDone;
    });
}

void TBdoRestCardBase::StartRecordAhead(const TBdoRecordKind &kind, const QString &id, const QString &token)
{
    // Verb, path, empty body and token have to match those QueryRecord sends, or its Send would
    // not be the same request and could not take this reply. Both get the path from
    // RecordDetailsPath for that reason.
    StartAhead("GET", RecordDetailsPath(kind, id), {}, token);
}

void TBdoRestCardBase::QueryRecord(TBdoResponse &response, const TBdoRecordKind &kind, const QString &id,
                                   const QString &token, const std::function<void(const TBdoJsonNode &)> &read)
{
    SLOWDOWN_PROBE("TBdoRestCardBase::QueryRecord");
    const QString path = RecordDetailsPath(kind, id);
    // A GET has no body, so the full address is logged in its place, after the path with an empty
    // id.
    LogBody(RecordDetailsPath(kind, {}), RequestUrl(path));
    bool shown = false;
    ReadRecordReply(response, "GET", path, {}, token, [&](const TBdoReply &reply) {
        const TBdoJsonNode record = BdoReplyNode(reply, TBdoReplyKind::Record);
        // BDO answers a record it does not show with nothing.
        shown = !record.IsUndefined();
        if (shown)
            read(record);
    });
    // ReadRecordReply has already set bsDone for a reply without a body, since nothing threw; it
    // is corrected here. Testing for bsDone keeps the code and text of a real failure from being
    // overwritten.
    if (response.Status == bsDone && !shown) {
        response.Status = bsNotFound;
        response.Message = QStringLiteral("Nieprawidłowa odpowiedź BDO: brak danych");
    }
}

QString TBdoRestCardBase::RecordDetailsPath(const TBdoRecordKind &kind, const QString &id)
{
    return kind.Path(kind.detailsWord) + QLatin1Char('?') + kind.detailsQuery + QLatin1Char('=') + IdInUrl(id);
}

// Writes into an object the caller has opened and leaves it open for further members. A null
// orderColumn leaves that member out, while a pointer to an empty text still writes it.
void TBdoRestCardBase::WriteRegisterPaging(TBdoJsonWriter &body, int pageIndex, const QString *orderColumn)
{
    body.BeginObject(u"paginationParameters").BeginObject(u"order").Boolean(u"isAscending", true);
    if (orderColumn)
        body.Text(u"orderColumn", *orderColumn);
    // BDO's largest page, whatever the caller set.
    body.End().BeginObject(u"page").Integer(u"index", pageIndex).Integer(u"size", 50).End().End();
}

// The paging is appended with "&", so first has to bring the path, the "?" and the first
// parameter.
QString TBdoRestCardBase::RegisterListQuery(const QString &first, const QString &orderColumn, int pageIndex)
{
    return first + QStringLiteral("&PaginationParameters.Order.IsAscending=true") +
           QStringLiteral("&PaginationParameters.Order.OrderColumn=") + IdInUrl(orderColumn) +
           QStringLiteral("&PaginationParameters.Page.Index=") + QString::number(pageIndex) +
           QStringLiteral("&PaginationParameters.Page.Size=50");
}

QString TBdoRestCardBase::EntrySearchBody(const TBdoRecordKind &kind, const TKeoElementSearchParam &param,
                                          QStringView cardMember)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // Kept in a local variable because the paging takes its address. An index without a column
    // gives an empty name, which is still written.
    const QString column = kind.OrderColumn(param.OrderColumn);
    WriteRegisterPaging(body, param.PageIndex, &column);
    // This End closes the root object opened above; WriteRegisterPaging has closed only its own.
    body.Text(cardMember, param.BdoCardId).End();
    return body.Json();
}

// ================================================================ what the register cards' bodies share

void RefuseBdoEntry(const QString &reason)
{
    // Does not return: the body writers below rely on the throw to stop before they use a missing
    // process or write an unknown type.
    throw EBdoEntryRefused(QStringLiteral("Wpis nie został wysłany do BDO: ") + reason);
}

// Processing type 0 needs a recovery method and 1 a disposal method; without it the entry is
// refused. Any other type writes no member at all, and the body goes on without a process.
void WriteBdoProcess(TBdoJsonWriter &body, const TBdoRegisterEntry &entry, bool withKinds)
{
    int process = 0;
    if (entry.processing_type == 0) {
        if (!entry.recycling_method)
            RefuseBdoEntry(QStringLiteral("brak procesu odzysku."));
        process = BdoProcessId(entry.recycling_method);
    } else if (entry.processing_type == 1) {
        if (!entry.disposal_method)
            RefuseBdoEntry(QStringLiteral("brak procesu unieszkodliwiania."));
        process = BdoProcessId(entry.disposal_method);
    } else {
        return;
    }
    // Just one of the two flags is true here, because types other than 0 and 1 have already
    // returned.
    if (withKinds)
        body.Boolean(u"processR", entry.processing_type == 0).Boolean(u"processD", entry.processing_type == 1);
    body.Integer(u"wasteProcessId", process);
}

void WriteBdoManagement(TBdoJsonWriter &body, int managementType, QStringView preparationForReuse)
{
    // Without this check an unknown type would write five flags that are all false, a body naming
    // no way of management.
    if (managementType < 1 || managementType > 5)
        RefuseBdoEntry(QStringLiteral("nieznany sposób zagospodarowania odpadów (%1).").arg(managementType));
    // The numbers do not follow the order of the members: type 2 sets the fourth flag, type 4 the
    // second. For type 3 only the last flag is true, under the member name the caller gives.
    body.Boolean(u"isRecycle", managementType == 1)
        .Boolean(u"isAnotherRecoveryProcess", managementType == 4)
        .Boolean(u"isNeutralization", managementType == 5)
        .Boolean(u"isFillingUpDisadvantagedAreas", managementType == 2)
        .Boolean(preparationForReuse, managementType == 3);
}

// A missing code is written as an explicit null, so the member is present in the body either way.
void WriteBdoWasteCode(TBdoJsonWriter &body, const TWasteCodePtr &wasteCode)
{
    if (wasteCode)
        body.Integer(u"wasteCodeId", BdoWasteCodeId(wasteCode));
    else
        body.Null(u"wasteCodeId");
}

// Treats a missing country as WriteBdoWasteCode treats a missing code: the member stays, with
// null.
void WriteBdoCountry(TBdoJsonWriter &body, const TBdoCountryPtr &country)
{
    if (country)
        body.Integer(u"countryId", BdoCountryId(country));
    else
        body.Null(u"countryId");
}

// ================================================================ transfer cards

void TBdoRestCardBase::WriteSearchHead(TBdoJsonWriter &body, const QString &orderColumn, int pageIndex, int role)
{
    // Card searches ask for descending order, unlike the register lists of WriteRegisterPaging.
    // The object around these members is opened and closed by the caller.
    body.BeginObject(u"paginationParameters")
        .BeginObject(u"order")
        .Boolean(u"isAscending", false)
        .Text(u"orderColumn", orderColumn)
        .End()
        .BeginObject(u"page")
        .Integer(u"index", pageIndex)
        // BDO's largest page, whatever the caller set.
        .Integer(u"size", 50)
        .End()
        .End();
    // Cards where the own party meets either of the other two.
    switch (role) {
    case 0:
        body.Boolean(u"searchInCarriers", true).Boolean(u"searchInReceivers", true);
        break;
    case 1:
        body.Boolean(u"searchInReceivers", true).Boolean(u"searchInSenders", true);
        break;
    case 2:
        body.Boolean(u"searchInCarriers", true).Boolean(u"searchInSenders", true);
        break;
    default:
        break;
    }
}

// Both dates are written whether or not UseDateRange is set; the flag beside them carries that
// choice. They pass through FormatBdoUtcDateTime, so they go out as UTC.
void TBdoRestCardBase::WriteSearchFilters(TBdoJsonWriter &body, const TKpoBaseSearchParam &param)
{
    body.Text(u"vehicleRegNumber", QString())
        .Text(u"identificationNumber", QString())
        .Boolean(u"transportDateRange", param.UseDateRange)
        .Text(u"transportDateFrom", FormatBdoUtcDateTime(param.DateFrom))
        .Text(u"transportDateTo", FormatBdoUtcDateTime(param.DateTo))
        .Boolean(u"receiveConfirmationDateRange", false);
}

// The common end of the update, id, remarks and confirmation steps, so its logging and reply rules
// hold for them all.
TBdoResponse TBdoRestCardBase::SendCardStep(const QByteArray &verb, const QString &path, const QString &body,
                                            const QString &token)
{
    TBdoResponse response;
    LogBody(path, body);
    RunRequest(response, [&] {
        const TBdoReply reply = Send(verb, path, body, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        // Called for its checks alone: a 204 without a body passes, while a 200 with a JSON list
        // throws and ends as bsFailed, since the line below is then skipped.
        BdoReplyJson(reply, TBdoReplyKind::Step);
        response.Status = bsDone;
    });
    return response;
}

// The word picks the action in the path; the body carries nothing but the record's id.
TBdoResponse TBdoRestCardBase::SendIdStep(const TBdoRecordKind &kind, QStringView word, const QString &id,
                                          const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(kind.idMember, id).End();
    return SendCardStep("PUT", kind.Path(word), body.Json(), token);
}

TBdoResponse TBdoRestCardBase::SendRemarksStep(const TBdoRecordKind &kind, QStringView word, const QString &id,
                                               const QString &remarks, const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(kind.idMember, id).Text(u"remarks", remarks).End();
    return SendCardStep("PUT", kind.Path(word), body.Json(), token);
}

TBdoResponse TBdoRestCardBase::SendReceiveConfirmation(const TBdoRecordKind &kind, const QString &id,
                                                       const QString &remarks, double correctedMass,
                                                       const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(kind.idMember, id)
        .Number(u"correctedWasteMass", correctedMass)
        .Text(u"remarks", remarks)
        .End();
    return SendCardStep("PUT", kind.Path(u"assign/receiveconfirmation"), body.Json(), token);
}

// Makes only the body, sending nothing. The id comes from the revision's own bdo_id, so that has
// to be filled in beforehand.
QString TBdoRestCardBase::CardReviseBody(const TBdoRecordKind &kind, const TBdoKpoBase &revision)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(kind.idMember, revision.bdo_id);
    // Here BDO takes the waste code as a number.
    if (revision.wastecode)
        body.Integer(u"wasteCodeId", BdoWasteCodeId(revision.wastecode));
    else
        body.Null(u"wasteCodeId");
    body.Number(u"wasteMass", revision.mass)
        .Boolean(u"wasteCodeExtended", revision.is_ex)
        .Text(u"wasteCodeExtendedDescription", revision.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .End();
    return body.Json();
}

// A companyType outside 0 to 2 has no name and leaves "CompanyType=" without a value. The id is
// percent-encoded; the path words go through BdoApiPath.
QString TBdoRestCardBase::CardDetailsPath(const TBdoRecordKind &kind, int status, const QString &id, int companyType)
{
    // A status without a path word leaves the word out, never a doubled slash.
    return BdoApiPath({kind.prefix, KpoStatusPath(status), u"card"}) + QLatin1Char('?') + kind.detailsQuery +
           QLatin1Char('=') + IdInUrl(id) + QStringLiteral("&CompanyType=") + CompanyTypeName(companyType);
}

// read is called only for a reply with a body, so without one the caller's data stays as it was.
// Errors read throws are handled by RunRequest like those of the request.
void TBdoRestCardBase::QueryCard(TBdoResponse &response, const QString &path, const QString &token,
                                 const std::function<void(const QJsonObject &)> &read)
{
    AppendBdoLogLine(QStringLiteral("API REQUEST: ") + path);
    RunRequest(response, [&] {
        const TBdoReply reply = Send("GET", path, {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const QJsonValue card = BdoReplyJson(reply, TBdoReplyKind::Record);
        // BDO answers a card it does not show with nothing.
        if (card.isUndefined()) {
            // The return leaves only the lambda and skips the bsDone line, so bsNotFound stands
            // when RunRequest comes back. No message is set on this path.
            response.Status = bsNotFound;
            AppendBdoLogLine(QStringLiteral("EMPTY RESPONSE ERROR"));
            return;
        }
        // Comes before bsDone, so a card that cannot be read is not reported as done.
        read(card.toObject());
        response.Status = bsDone;
    });
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestCardBase::ReadCardStatus(const TBdoRecordKind &kind, QStringView page,
                                                                        const QString &id, const QString &token)
{
    auto response = std::make_unique<TBdoKpoStatusResponse>();
    QueryCard(*response, kind.Path(page) + QLatin1Char('?') + kind.detailsQuery + QLatin1Char('=') + IdInUrl(id), token,
              [&](const QJsonObject &reply) {
                  // Value keeps BDO's status name with its line ends converted, and the numeric
                  // status below is derived from it, so the order of the two lines matters. If the
                  // request fails or nothing comes back, neither line runs and both fields keep
                  // their initial values.
                  response->Value = LfToCrLf(BdoJsonText(reply, QStringLiteral("cardStatus")));
                  response->CardStatus = KpoStatusFromBdoName(response->Value);
              });
    return response;
}
