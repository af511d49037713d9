// The transfer cards (KPO) and the documents of the sandbox: the card
// requests answered from the cards held in memory, with the life cycle BDO
// keeps and the refusals it gives.

#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {

// Both prefixes are in lower case because they are matched against an endpoint already turned to
// lower case. Their lengths also serve to cut the prefix off, which leaves the action or the
// document's name.
const QString kKpo = QStringLiteral("wasteregister/wastetransfercard/v1/kpo/");
const QString kDocuments = QStringLiteral("wasteregister/documentservice/v1/");

// One card status in the three forms that answers and paths need. The name is UTF-16 because it
// has Polish letters, while the code and the path word are plain ASCII and are read as Latin-1.
struct TStatus
{
    const char *code;
    const char16_t *name;
    // Has to be in lower case, as StatusOfWord compares it with a part of the lower-cased request
    // path.
    const char *word;
};

// By cardStatusId 1 .. 7.
const TStatus kStatuses[] = {
    {"PLANNED", u"Planowana", "planned"},
    {"APPROVED", u"Zatwierdzona", "approved"},
    {"WITHDRAWN", u"Wycofana", "withdrawn"},
    {"TRANSPORT_CONFIRMATION", u"Potwierdzenie transportu", "transportconfirmation"},
    {"CONFIRMATION_GENERATED", u"Potwierdzenie wygenerowane", "confirmationgenerated"},
    {"REJECTED", u"Odrzucona", "rejected"},
    {"RECEIVE_CONFIRMATION", u"Potwierdzenie przejęcia", "receiveconfirmed"},
};

// Starts at 1 so that each value is its cardStatusId, with its row in kStatuses at the value minus
// 1. The order matters beyond the table: SandboxStatusGroupKeys tests ranges such as status >=
// Withdrawn, so moving a value here changes which members the cards show.
enum { Planned = 1, Approved, Withdrawn, TransportConfirmed, ConfirmationGenerated, Rejected, ReceiveConfirmed };

int StatusOfWord(const QString &word)
{
    // "rejected" stands in row 5 and gives 6; a word found in no row gives 0, which is no status.
    // The bound has to follow the number of rows in kStatuses.
    for (int i = 0; i < 7; ++i)
        if (word == QLatin1String(kStatuses[i].word))
            return i + 1;
    return 0;
}

void SetStatus(QJsonObject &card, int status)
{
    // The three status members are written together so that they cannot disagree. The status must
    // be 1 to 7, since it picks the table row without a check; AddKpoCard, which takes cards from
    // outside, tests the range first.
    card[QStringLiteral("cardStatusId")] = status;
    card[QStringLiteral("cardStatusCodeName")] = QString::fromLatin1(kStatuses[status - 1].code);
    card[QStringLiteral("cardStatus")] = QString::fromUtf16(kStatuses[status - 1].name);
}

int StatusOf(const QJsonObject &card)
{
    // A card without the member gives 0, which lies below Planned.
    return card.value(QStringLiteral("cardStatusId")).toInt();
}

QString Now()
{
    // Local time with milliseconds and no zone. The fixed width makes the order of the texts the
    // order of the times, on which sorting by kpoLastModifiedAt relies.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

const QString kUser = QStringLiteral("Jan Próbny");

// The members every card shows, then those of each status (keys of the
// groups a status does not show are left out of the details).
const QStringList kCommonKeys = {QStringLiteral("kpoId"),
                                 QStringLiteral("year"),
                                 QStringLiteral("cardNumber"),
                                 QStringLiteral("cardStatusId"),
                                 QStringLiteral("cardStatus"),
                                 QStringLiteral("cardStatusCodeName"),
                                 QStringLiteral("senderCompanyId"),
                                 QStringLiteral("senderEupId"),
                                 QStringLiteral("carrierCompanyId"),
                                 QStringLiteral("receiverCompanyId"),
                                 QStringLiteral("receiverEupId"),
                                 QStringLiteral("wasteCodeId"),
                                 QStringLiteral("vehicleRegNumber"),
                                 QStringLiteral("plannedTransportTime"),
                                 QStringLiteral("wasteMass"),
                                 QStringLiteral("additionalInfo"),
                                 QStringLiteral("wasteCodeExtended"),
                                 QStringLiteral("wasteCodeExtendedDescription"),
                                 QStringLiteral("hazardousWasteReclassification"),
                                 QStringLiteral("hazardousWasteReclassificationDescription"),
                                 QStringLiteral("wasteProcessId"),
                                 QStringLiteral("certificateNumberAndBoxNumbers"),
                                 QStringLiteral("isWasteGenerating"),
                                 QStringLiteral("wasteGeneratedTeryt"),
                                 QStringLiteral("wasteGeneratingAdditionalInfo"),
                                 QStringLiteral("wasteGeneratedTerytPk")};

QStringList KeysOfStatus(int status)
{
    // This list decides what Details shows: a member that is stored but not named here, such as
    // revisionNumber or kpoLastModifiedAt, stays out of the details.
    QStringList keys = kCommonKeys + SandboxStatusGroupKeys(status);
    // BDO leaves the place's code out of the cards that can no longer change.
    if (status == Withdrawn || status == TransportConfirmed || status == Rejected || status == ReceiveConfirmed)
        keys.removeOne(QStringLiteral("wasteGeneratedTerytPk"));
    return keys;
}

// The card's details as BDO shows them in its status.
QJsonObject Details(const QJsonObject &card)
{
    QJsonObject details;
    // A key the card does not hold yields an undefined value, which QJsonObject::insert leaves
    // out. NewCard fills the members of the status groups with empty texts and nulls, so those do
    // appear before any action has set them.
    for (const QString &key : KeysOfStatus(StatusOf(card)))
        details.insert(key, card.value(key));
    return details;
}

} // namespace

QStringList SandboxStatusGroupKeys(int status)
{
    // The groups are added one by one because statuses share them. Rejected (6), for instance,
    // collects the approval, generating, revision, remarks, previous status and rejection members,
    // but none of the receive or transport confirmation.
    QStringList keys;
    if (status != Planned)
        keys << QStringLiteral("cardApprovalTime") << QStringLiteral("approvalUser")
             << QStringLiteral("realTransportTime");
    // The range also takes in a card withdrawn straight after its approval; its generating members
    // are then shown with the empty text and the null that NewCard gave them.
    if (status >= Withdrawn)
        keys << QStringLiteral("generatingConfirmationUser") << QStringLiteral("generatingConfirmationTime");
    if (status == TransportConfirmed || status == ReceiveConfirmed)
        keys << QStringLiteral("receiveConfirmationUser") << QStringLiteral("receiveConfirmationTime")
             << QStringLiteral("correctedWasteMass");
    if (status == TransportConfirmed)
        keys << QStringLiteral("transportConfirmationUser") << QStringLiteral("transportConfirmationTime");
    if (status >= TransportConfirmed)
        keys << QStringLiteral("isRevised") << QStringLiteral("revisedAt") << QStringLiteral("revisedBy")
             << QStringLiteral("revisedWasteMass") << QStringLiteral("revisedWasteCodeId");
    if (status == Withdrawn || status == TransportConfirmed || status == Rejected || status == ReceiveConfirmed)
        keys << QStringLiteral("remarks");
    if (status == Withdrawn || status == Rejected)
        keys << QStringLiteral("previousStatusCodeName");
    if (status == Withdrawn)
        keys << QStringLiteral("cardWithdrawalTime") << QStringLiteral("withdrawnByUser");
    if (status == Rejected)
        keys << QStringLiteral("cardRejectionTime") << QStringLiteral("rejectedByUser");
    return keys;
}

namespace {

using TMember = TSandboxMember;

std::optional<TSandboxReply> Refuse(int status, const QString &text)
{
    // The checks share this form of answer: a value means that the request is refused, nullopt
    // that it may go on.
    return SandboxTextReply(status, text.toUtf8());
}

// A whole number as a JSON number or as a text of digits.
std::optional<int> WholeNumber(const QJsonValue &value)
{
    bool ok = false;
    int number = 0;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // 12.0 passes and 12.5 does not. The bound of 2e9 lies below the largest int, 2147483647,
        // so every accepted value fits.
        ok = d == std::floor(d) && std::fabs(d) < 2e9;
        number = int(d);
    } else if (value.isString()) {
        // toInt clears the flag for an empty text, for one with a decimal point and for a number
        // too large for an int. A value of any other type leaves the flag false from the start.
        number = value.toString().toInt(&ok);
    }
    return ok ? std::optional<int>(number) : std::nullopt;
}

bool IsDateTime(const QJsonValue &value)
{
    // Null and an empty text both fail, so a date member cannot be left blank.
    return value.isString() && QDateTime::fromString(value.toString(), Qt::ISODateWithMs).isValid();
}

// BDO's masses: at most 9 digits before the decimal point and 4 after it.
std::optional<TSandboxReply> CheckMass(const QJsonValue &mass)
{
    // A missing member, or a text that is no number, becomes 0 here and is caught by the test for
    // m <= 0.
    const double m = mass.isString() ? mass.toString().toDouble() : mass.toDouble();
    const double scaled = m * 10000;
    // Scaling by 10000 moves four decimals in front of the point, so any fraction left means a
    // fifth one. 1.2345 gives 12345 and passes; 1.23456 gives 12345.6, which is 0.4 from the
    // nearest whole number, and is refused. The small tolerance takes up the rounding of binary
    // fractions.
    if (m <= 0 || m >= 1e9 || std::fabs(scaled - std::round(scaled)) > 1e-6)
        return Refuse(400, QStringLiteral("Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed"));
    return std::nullopt;
}

std::optional<TSandboxReply> CheckMembers(const QJsonObject &body, std::initializer_list<TMember> members)
{
    // The members are checked in the order given, and the answer names the first that fails;
    // members not listed are ignored. A missing member reads as undefined, which no type letter
    // accepts, so every listed member has to be present, sent as null or as an empty text where
    // its letter allows that.
    for (const TMember &m : members) {
        const QString key = QString::fromLatin1(m.key);
        const QJsonValue v = body.value(key);
        bool ok = false;
        // The case of a letter matters: 'N' also takes null where 'n' does not, 'I' wants a JSON
        // number where 'i' takes digits in a text as well, and 'M' wants a number where 'm' takes
        // a text too. A letter without a case here leaves ok false, so the member is refused.
        switch (m.type) {
        case 's':
            // An empty text passes here, unlike under 'g'.
            ok = v.isString();
            break;
        case 'g':
            // BDO's ids are GUIDs: an absent one is null, never an empty text.
            ok = (v.isString() && !v.toString().isEmpty()) || v.isNull();
            break;
        case 'n':
            ok = v.isDouble();
            break;
        case 'N':
            ok = v.isDouble() || v.isNull();
            break;
        case 'b':
            ok = v.isBool();
            break;
        case 'd':
            ok = IsDateTime(v);
            break;
        case 'i':
            ok = WholeNumber(v).has_value();
            break;
        case 'I':
            ok = v.isDouble() && WholeNumber(v).has_value();
            break;
        case 'a':
            ok = v.isArray();
            break;
        case 'o':
            ok = v.isObject();
            break;
        case 'M':
        case 'm': {
            // BDO's description gives the masses as numbers; a text holding one is taken too.
            bool number = v.isDouble();
            if (m.type == 'm' && v.isString())
                v.toString().toDouble(&number);
            if (!number)
                break;
            // A number that is no proper mass is answered with CheckMass's own text, not with the
            // general one that names the field.
            if (auto refusal = CheckMass(v))
                return refusal;
            ok = true;
            break;
        }
        }
        if (!ok)
            return Refuse(400, QStringLiteral("Nieprawidłowe dane: pole %1").arg(key));
    }
    return std::nullopt;
}

// The members of a planned card, or with `approved` those of an approved
// card, which names no parties and adds the real transport time.
std::optional<TSandboxReply> CheckCardBody(const QJsonObject &body, bool approved)
{
    // These members are checked before the common ones, so they are the ones named when several
    // are wrong.
    if (approved) {
        if (auto refusal = CheckMembers(body, {{"realTransportTime", 'd'}}))
            return refusal;
    } else if (auto refusal = CheckMembers(
                   body, {{"carrierCompanyId", 's'}, {"receiverCompanyId", 's'}, {"receiverEupId", 's'}})) {
        return refusal;
    }
    if (auto refusal = CheckMembers(body, {{"wasteCodeId", 'i'},
                                           {"vehicleRegNumber", 's'},
                                           {"wasteMass", 'n'},
                                           {"plannedTransportTime", 'd'},
                                           {"wasteProcessId", 'N'},
                                           {"certificateNumberAndBoxNumbers", 's'},
                                           {"additionalInfo", 's'},
                                           {"wasteCodeExtended", 'b'},
                                           {"wasteCodeExtendedDescription", 's'},
                                           {"hazardousWasteReclassification", 'b'},
                                           {"hazardousWasteReclassificationDescription", 's'},
                                           {"isWasteGenerating", 'b'}}))
        return refusal;
    // The place where the waste was generated is asked for only when this flag is true. The check
    // above has made sure that it is a real boolean.
    if (body.value(QStringLiteral("isWasteGenerating")).toBool()) {
        if (auto refusal = CheckMembers(
                body,
                {{"wasteGeneratedTeryt", 's'}, {"wasteGeneratingAdditionalInfo", 's'}, {"wasteGeneratedTerytPk", 's'}}))
            return refusal;
    }
    // The mass is known to be a JSON number by now, so only its range and its decimals are left to
    // judge.
    return CheckMass(body.value(QStringLiteral("wasteMass")));
}

// Copies what a card body sets into the card.
void TakeCardMembers(QJsonObject &card, const QJsonObject &body)
{
    static const QStringList kept = {QStringLiteral("carrierCompanyId"),
                                     QStringLiteral("receiverCompanyId"),
                                     QStringLiteral("receiverEupId"),
                                     QStringLiteral("vehicleRegNumber"),
                                     QStringLiteral("wasteMass"),
                                     QStringLiteral("plannedTransportTime"),
                                     QStringLiteral("realTransportTime"),
                                     QStringLiteral("certificateNumberAndBoxNumbers"),
                                     QStringLiteral("additionalInfo"),
                                     QStringLiteral("wasteCodeExtended"),
                                     QStringLiteral("wasteCodeExtendedDescription"),
                                     QStringLiteral("hazardousWasteReclassification"),
                                     QStringLiteral("hazardousWasteReclassificationDescription"),
                                     QStringLiteral("isWasteGenerating"),
                                     QStringLiteral("wasteGeneratedTeryt"),
                                     QStringLiteral("wasteGeneratingAdditionalInfo"),
                                     QStringLiteral("wasteGeneratedTerytPk")};
    // A member missing from the body leaves the card's value alone, so an update of an approved
    // card that names no parties keeps those it has. The body is expected to have passed
    // CheckCardBody.
    for (const QString &key : kept)
        if (body.contains(key))
            card[key] = body.value(key);
    // Stored as a number even when it came as digits in a text, because SearchItem reads it with
    // toInt, which gives 0 for a text.
    card[QStringLiteral("wasteCodeId")] = WholeNumber(body.value(QStringLiteral("wasteCodeId"))).value_or(0);
    // A null process in an update keeps the one the card has; the null is stored only in a card
    // that lacks the member, such as one fresh from NewCard.
    if (body.value(QStringLiteral("wasteProcessId")).isDouble() || !card.contains(QStringLiteral("wasteProcessId")))
        card[QStringLiteral("wasteProcessId")] = body.value(QStringLiteral("wasteProcessId"));
    // "2024-03-05T08:00:00" gives the year 2024, so an update that moves the planned time into
    // another year changes this member too.
    card[QStringLiteral("year")] = body.value(QStringLiteral("plannedTransportTime")).toString().left(4).toInt();
}

QJsonObject NewCard(const QString &kpoId)
{
    // The card starts with every member of the status groups present, as an empty text, a null or
    // false, so that Details can show it in whatever status it reaches. A member added to
    // SandboxStatusGroupKeys needs a start value here as well. No status is set; the caller has to
    // do that.
    QJsonObject card;
    static const QStringList texts = {QStringLiteral("cardNumber"),
                                      QStringLiteral("approvalUser"),
                                      QStringLiteral("generatingConfirmationUser"),
                                      QStringLiteral("receiveConfirmationUser"),
                                      QStringLiteral("transportConfirmationUser"),
                                      QStringLiteral("revisedBy"),
                                      QStringLiteral("remarks"),
                                      QStringLiteral("previousStatusCodeName"),
                                      QStringLiteral("withdrawnByUser"),
                                      QStringLiteral("rejectedByUser"),
                                      QStringLiteral("wasteGeneratedTeryt"),
                                      QStringLiteral("wasteGeneratingAdditionalInfo"),
                                      QStringLiteral("wasteGeneratedTerytPk")};
    for (const QString &key : texts)
        card[key] = QString();
    static const QStringList nulls = {
        QStringLiteral("cardApprovalTime"),           QStringLiteral("realTransportTime"),
        QStringLiteral("generatingConfirmationTime"), QStringLiteral("receiveConfirmationTime"),
        QStringLiteral("transportConfirmationTime"),  QStringLiteral("revisedAt"),
        QStringLiteral("revisedWasteMass"),           QStringLiteral("revisedWasteCodeId"),
        QStringLiteral("correctedWasteMass"),         QStringLiteral("cardWithdrawalTime"),
        QStringLiteral("cardRejectionTime")};
    for (const QString &key : nulls)
        card[key] = QJsonValue::Null;
    card[QStringLiteral("isRevised")] = false;
    // Counts the revise actions; it is shown by SearchItem, not by Details.
    card[QStringLiteral("revisionNumber")] = 0;
    card[QStringLiteral("kpoId")] = kpoId;
    return card;
}

// Which party of the card the token acts for.
bool IsSender(const QJsonObject &card, const QPair<QString, QString> &party)
{
    // The pair is the one TokenParty returns: first the eupId, then the companyId. Sender and
    // receiver are matched by eupId, so another place of the same company does not count as the
    // party.
    return card.value(QStringLiteral("senderEupId")).toString() == party.first;
}

bool IsReceiver(const QJsonObject &card, const QPair<QString, QString> &party)
{
    return card.value(QStringLiteral("receiverEupId")).toString() == party.first;
}

bool IsCarrier(const QJsonObject &card, const QPair<QString, QString> &party)
{
    // The carrier is matched by companyId instead, so a token for any place of that company acts
    // as the carrier.
    return card.value(QStringLiteral("carrierCompanyId")).toString() == party.second;
}

// A status action: the statuses it starts from, the one it leads to and the
// party that may take it.
struct TTransition
{
    // The path after kKpo, in lower case. It is compared as a whole, both by KpoAction and by
    // KpoAllowedMethod.
    const char *action;
    QList<int> from;
    int to;
    // One of IsSender, IsReceiver and IsCarrier, called with the card and the pair from
    // TokenParty.
    bool (*party)(const QJsonObject &, const QPair<QString, QString> &);
    // BDO answers 204 without a body; the others 200 with a JSON object.
    bool noContent = false;
};

const QList<TTransition> &Transitions()
{
    // A card's usual way is Planned, Approved, ConfirmationGenerated, ReceiveConfirmed,
    // TransportConfirmed, that is 1, 2, 5, 7, 4, so a higher id does not mean a later step. A
    // rejected card returns to ConfirmationGenerated through revise, while no action starts from
    // Withdrawn or TransportConfirmed. The target in the delete row is not applied, as KpoAction
    // returns once the card is removed.
    static const QList<TTransition> transitions = {
        {"approve", {Planned}, Approved, IsSender, true},
        {"generateconfirmation", {Approved}, ConfirmationGenerated, IsSender, true},
        {"carrier/update/approved/generateconfirmation", {Approved}, ConfirmationGenerated, IsCarrier},
        {"assign/receiveconfirmation", {ConfirmationGenerated}, ReceiveConfirmed, IsReceiver, true},
        {"status/transportconfirmation", {ReceiveConfirmed}, TransportConfirmed, IsCarrier},
        {"reject", {ConfirmationGenerated}, Rejected, IsReceiver, true},
        {"withdrawn", {Approved, ConfirmationGenerated}, Withdrawn, IsSender, true},
        {"revise", {Rejected}, ConfirmationGenerated, IsSender, true},
        {"update/plannedcard", {Planned}, Planned, IsSender},
        {"update/approvedcard", {Approved}, Approved, IsSender, true},
        {"delete", {Planned}, Planned, IsSender, true},
    };
    return transitions;
}

QJsonObject SearchItem(const QJsonObject &card, const QString &senderName, const QString &receiverName)
{
    // The names come from the caller because the card holds only the ids of the companies. A waste
    // code id that the dictionary lacks gives an empty wasteCode.
    return {
        {QStringLiteral("kpoId"), card.value(QStringLiteral("kpoId"))},
        {QStringLiteral("plannedTransportTime"), card.value(QStringLiteral("plannedTransportTime"))},
        {QStringLiteral("realTransportTime"), card.value(QStringLiteral("realTransportTime"))},
        {QStringLiteral("wasteCode"), TBdoSandbox::WasteCodeOfId(card.value(QStringLiteral("wasteCodeId")).toInt())},
        {QStringLiteral("wasteCodeDescription"), QString()},
        {QStringLiteral("vehicleRegNumber"), card.value(QStringLiteral("vehicleRegNumber"))},
        {QStringLiteral("cardStatus"), card.value(QStringLiteral("cardStatus"))},
        {QStringLiteral("cardNumber"), card.value(QStringLiteral("cardNumber"))},
        {QStringLiteral("cardStatusCodeName"), card.value(QStringLiteral("cardStatusCodeName"))},
        {QStringLiteral("senderName"), senderName},
        {QStringLiteral("receiverName"), receiverName},
        {QStringLiteral("senderFirstNameAndLastName"), QString()},
        {QStringLiteral("receiverFirstAndLastName"), QString()},
        {QStringLiteral("revisionNumber"), card.value(QStringLiteral("revisionNumber"))},
        {QStringLiteral("cardRejectionTime"), card.value(QStringLiteral("cardRejectionTime"))},
        {QStringLiteral("wasteCodeExtended"), card.value(QStringLiteral("wasteCodeExtended"))},
        {QStringLiteral("hazardousWasteReclassification"),
         card.value(QStringLiteral("hazardousWasteReclassification"))},
        {QStringLiteral("kpoLastModifiedAt"), card.value(QStringLiteral("kpoLastModifiedAt"))}};
}

// A small PDF naming the document, in Base64 as BDO sends it.
QByteArray DocumentBody(const QString &title)
{
    const QByteArray text = title.toUtf8();
    // The title stands on a line opened by "%", which PDF reads as a comment, so it does not
    // disturb the objects below it.
    const QByteArray pdf =
        "%PDF-1.4\n% " + text + "\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    return pdf.toBase64();
}

} // namespace

// ================================================================ shared with the KPOK cards

void SandboxSetCardStatus(QJsonObject &card, int status)
{
    // The status must be 1 to 7, as SetStatus requires.
    SetStatus(card, status);
}

// Like its neighbours, this opens a helper of the unnamed namespace to other files. The work stays
// in the helper, so both kinds of cards follow the same rules and a change there reaches both.
int SandboxCardStatus(const QJsonObject &card)
{
    return StatusOf(card);
}

QString SandboxNow()
{
    return Now();
}

const QString &SandboxUser()
{
    return kUser;
}

std::optional<TSandboxReply> SandboxCheckMembers(const QJsonObject &body, std::initializer_list<TSandboxMember> members)
{
    return CheckMembers(body, members);
}

std::optional<TSandboxReply> SandboxCheckMass(const QJsonValue &mass)
{
    return CheckMass(mass);
}

int SandboxWholeNumber(const QJsonValue &value)
{
    // Gives 0 both for a real 0 and for a value that is no whole number; a caller that must tell
    // them apart has to check the member with 'i' first.
    return WholeNumber(value).value_or(0);
}

QJsonObject SandboxNewCard(const QString &idKey, const QString &id)
{
    // Takes over NewCard's start values and swaps its kpoId for the id member the caller names, so
    // that no KPO id shows in a card of another kind.
    QJsonObject card = NewCard(QString());
    card.remove(QStringLiteral("kpoId"));
    card[idKey] = id;
    return card;
}

QJsonObject SandboxSearchItem(const QJsonObject &card, const QString &senderName, const QString &receiverName)
{
    // The item comes back without an id, so the caller has to add the id member of its own kind of
    // card.
    QJsonObject item = SearchItem(card, senderName, receiverName);
    item.remove(QStringLiteral("kpoId"));
    item.remove(QStringLiteral("kpoLastModifiedAt"));
    return item;
}

bool SandboxIsSender(const QJsonObject &card, const QPair<QString, QString> &party)
{
    return IsSender(card, party);
}

bool SandboxIsReceiver(const QJsonObject &card, const QPair<QString, QString> &party)
{
    return IsReceiver(card, party);
}

bool SandboxIsCarrier(const QJsonObject &card, const QPair<QString, QString> &party)
{
    return IsCarrier(card, party);
}

std::optional<TSandboxReply> SandboxReadCardSearch(const QJsonObject &body, const QString &role,
                                                   TSandboxCardSearch &search)
{
    // The page is judged first, then the members' types, the role and the dates. After a refusal
    // the search may be filled in part and must not be used.
    if (const auto refusal = SandboxPageRequest(body, search.index, search.size))
        return refusal;
    if (const auto refusal = CheckMembers(body, {{"transportDateRange", 'b'},
                                                 {"receiveConfirmationDateRange", 'b'},
                                                 {"cardStatusCodeNames", 's'},
                                                 {"vehicleRegNumber", 's'},
                                                 {"identificationNumber", 's'}}))
        return refusal;
    // The role is kept as the function that tests it, so SandboxCardFound can apply it without
    // knowing the role's name. The names are compared in lower case.
    if (role == QLatin1String("sender"))
        search.inRole = IsSender;
    else if (role == QLatin1String("receiver"))
        search.inRole = IsReceiver;
    else if (role == QLatin1String("carrier"))
        search.inRole = IsCarrier;
    else
        return SandboxTextReply(404, "Not found\n");
    // Taken as a single status code; an empty text means that cards of every status are found.
    search.code = body.value(QStringLiteral("cardStatusCodeNames")).toString();
    search.dateRange = body.value(QStringLiteral("transportDateRange")).toBool();
    search.from = QDateTime::fromString(body.value(QStringLiteral("transportDateFrom")).toString(), Qt::ISODateWithMs);
    search.to = QDateTime::fromString(body.value(QStringLiteral("transportDateTo")).toString(), Qt::ISODateWithMs);
    // The dates are parsed in any case but judged only when a range is asked for; without one,
    // SandboxCardFound returns before it reads them.
    if (search.dateRange && (!search.from.isValid() || !search.to.isValid()))
        return SandboxTextReply(400, "Nieprawidłowe dane: zakres dat transportu");
    // Zones are ignored on both sides: BDO's times are local.
    search.from = QDateTime(search.from.date(), search.from.time());
    search.to = QDateTime(search.to.date(), search.to.time());
    // A missing order object reads as an empty one, which gives an empty column and descending
    // order.
    const QJsonObject order =
        body.value(QStringLiteral("paginationParameters")).toObject().value(QStringLiteral("order")).toObject();
    search.orderColumn = order.value(QStringLiteral("orderColumn")).toString();
    search.ascending = order.value(QStringLiteral("isAscending")).toBool();
    return std::nullopt;
}

bool SandboxCardFound(const QJsonObject &card, const TSandboxCardSearch &search, const QPair<QString, QString> &party)
{
    // This test has no way around it: a card in which the token's party does not play the asked
    // role is never found, whatever the other filters say.
    if (!search.inRole(card, party))
        return false;
    if (!search.code.isEmpty() && card.value(QStringLiteral("cardStatusCodeName")).toString() != search.code)
        return false;
    if (!search.dateRange)
        return true;
    // BDO filters the transport date by whole days: a search up to a day
    // finds the cards of all that day (the synchronisation's split at
    // yesterday's midnight relies on it). Compared without the system's zone.
    const QDate planned =
        QDate::fromString(card.value(QStringLiteral("plannedTransportTime")).toString().left(10), Qt::ISODate);
    // Both ends are included: a search up to 2024-03-05T00:00:00 still finds a card planned for
    // 2024-03-05T18:00:00. A card whose time cannot be read has a null date, which lies before any
    // valid one, so it stays out of every range.
    return planned >= search.from.date() && planned <= search.to.date();
}

void SandboxSortCards(QList<QJsonObject> &cards, const QString &key, bool ascending)
{
    // Each card's key is read once: thousands of cards are sorted for every page.
    QList<QPair<QString, qsizetype>> keys;
    // The keys are compared as texts, so this suits members whose text order is their real order,
    // such as the times from Now and the zero-padded card numbers. A missing or null member reads
    // as an empty text and comes first in ascending order.
    keys.reserve(cards.size());
    for (qsizetype at = 0; at < cards.size(); ++at)
        keys.append({cards[at].value(key).toString(), at});
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const QPair<QString, qsizetype> &a, const QPair<QString, qsizetype> &b) {
                         // Descending order swaps the operands instead of negating the result,
                         // because equal keys must compare false both ways for std::stable_sort.
                         // Cards with equal keys, such as planned cards that have no number yet,
                         // therefore keep their given order in either direction.
                         return ascending ? a.first < b.first : b.first < a.first;
                     });
    QList<QJsonObject> sorted;
    sorted.reserve(cards.size());
    // The second part of each key is the card's position in the unsorted list, so that list must
    // stay as it is until all cards are copied.
    for (const auto &at : keys)
        sorted.append(cards[at.second]);
    cards.swap(sorted);
}

std::optional<TSandboxReply> SandboxRefuseCardDetails(const QJsonObject &card, const TSandboxRequest &request,
                                                      const QString &word, const QPair<QString, QString> &party,
                                                      const char *kind)
{
    // The card is found under the path word of its status only.
    if (StatusOfWord(word) != StatusOf(card))
        return SandboxTextReply(404, "Not found\n");
    const QString companyType = request.Query(QStringLiteral("CompanyType"));
    bool allowed = false;
    // The request says as which party it asks, and only that role is tested: a company that is
    // both sender and carrier passes under either name. These names are compared with their case,
    // unlike the path.
    if (companyType == QLatin1String("Sender"))
        allowed = IsSender(card, party);
    else if (companyType == QLatin1String("Carrier"))
        allowed = IsCarrier(card, party);
    else if (companyType == QLatin1String("Receiver"))
        allowed = IsReceiver(card, party);
    else
        return SandboxTextReply(400, "Nieprawidłowe dane: pole CompanyType");
    if (!allowed)
        return SandboxTextReply(403, QByteArray("Brak uprawnień do karty ") + kind);
    return std::nullopt;
}

// ================================================================ data

void TBdoSandbox::AddKpoCard(const QJsonObject &card)
{
    // Held to the end of the method because the list and the index have to change together.
    QMutexLocker lock(&m_mutex);
    // The given members are laid over NewCard's start values, so the caller needs to give only
    // those that matter to it.
    QJsonObject stored = NewCard(card.value(QStringLiteral("kpoId")).toString());
    for (auto it = card.constBegin(); it != card.constEnd(); ++it)
        stored[it.key()] = it.value();
    // Fills in the code and the name that belong to the id, so a caller may give cardStatusId
    // alone. An id outside 1 to 7 has no row in kStatuses, and such a card is stored with its
    // status members as given.
    if (StatusOf(stored) >= Planned && StatusOf(stored) <= ReceiveConfirmed)
        SetStatus(stored, StatusOf(stored));
    if (!stored.contains(QStringLiteral("kpoLastModifiedAt")))
        stored[QStringLiteral("kpoLastModifiedAt")] = Now();
    // A card of the same id is replaced.
    const QString kpoId = stored.value(QStringLiteral("kpoId")).toString();
    // The replaced card keeps its position, so the index entry stays right without a change.
    if (const qsizetype at = KpoCardIndex(kpoId); at >= 0) {
        m_kpoCards[at] = stored;
        return;
    }
    m_kpoCards.append(stored);
    m_kpoIndex.insert(kpoId, m_kpoCards.size() - 1);
}

QJsonObject TBdoSandbox::KpoCard(const QString &kpoId) const
{
    // The caller gets a copy made under the lock and may keep it while requests change the stored
    // card. An empty object means that no card has the id.
    QMutexLocker lock(&m_mutex);
    for (const QJsonObject &card : m_kpoCards)
        if (card.value(QStringLiteral("kpoId")).toString() == kpoId)
            return card;
    return {};
}

QList<QJsonObject> TBdoSandbox::KpoCards() const
{
    // The lock lasts until the returned copy of the list is made.
    QMutexLocker lock(&m_mutex);
    return m_kpoCards;
}

// ================================================================ requests

QByteArray TBdoSandbox::KpoAllowedMethod(const QString &endpoint)
{
    // The endpoint has to be in lower case already, as the prefixes and actions are compared with
    // their case. An empty answer means that the path belongs to no card request or document.
    if (endpoint.startsWith(kDocuments))
        return "GET";
    if (!endpoint.startsWith(kKpo))
        return {};
    const QString action = endpoint.mid(kKpo.size());
    if (action == QLatin1String("create/plannedcard") || action.endsWith(QLatin1String("/search")))
        return "POST";
    // Tested before the table of transitions, which has a row for delete as well and would answer
    // PUT.
    if (action == QLatin1String("delete"))
        return "DELETE";
    if (action == QLatin1String("card") || action.endsWith(QLatin1String("/card")) ||
        action == QLatin1String("printingpage"))
        return "GET";
    // The remaining actions are the rows of the table, so a row added there is accepted with PUT
    // without a change here.
    for (const TTransition &t : Transitions())
        if (action == QLatin1String(t.action))
            return "PUT";
    return {};
}

QPair<QString, QString> TBdoSandbox::TokenParty(const TSandboxRequest &request) const
{
    // An empty first part of the pair tells the caller that the request is not authorised; an
    // empty second part, that none of the EUPs held has the token's eupId.
    if (!Authorised(request))
        return {};
    const QByteArray header = request.Header("authorization").trimmed();
    // "Bearer abc" gives "abc", the text after the first space. Without a space indexOf gives -1,
    // so the cut starts at 0 and takes the whole header.
    const QString token = QString::fromUtf8(header.mid(header.indexOf(' ') + 1).trimmed());
    const QString eupId = m_tokens.value(token).eupId;
    for (const QJsonObject &eup : m_eups)
        if (eup.value(QStringLiteral("eupId")).toString() == eupId)
            return {eupId, eup.value(QStringLiteral("companyId")).toString()};
    return {eupId, QString()};
}

TSandboxReply TBdoSandbox::KpoAnswer(const TSandboxRequest &request)
{
    // The party is settled before the path is looked at, so a request without a valid token gets
    // 401 for any path.
    const QPair<QString, QString> party = TokenParty(request);
    if (party.first.isEmpty())
        return SandboxTextReply(401, "Unauthorized");
    const QString endpoint = request.endpoint.toLower();
    if (endpoint.startsWith(kDocuments))
        return DocumentAnswer(request);
    // Documents are dealt with above, so the rest is taken to begin with kKpo. A path ending in
    // "kpo/sender/search" leaves "sender/search", whose first part is the role.
    const QString action = endpoint.mid(kKpo.size());
    if (action.endsWith(QLatin1String("/search")))
        return KpoSearch(request, action.section(QLatin1Char('/'), 0, 0), party);
    // Here the first part is the word of a status: "approved/card" asks for a card that is now
    // approved.
    if (action == QLatin1String("card") || action.endsWith(QLatin1String("/card")))
        return KpoDetails(request, action.section(QLatin1Char('/'), 0, 0), party);
    if (action == QLatin1String("printingpage")) {
        for (const QJsonObject &card : m_kpoCards)
            if (card.value(QStringLiteral("kpoId")).toString() == request.Query(QStringLiteral("KpoId")))
                return SandboxJsonReply(QJsonDocument(
                    QJsonObject{{QStringLiteral("cardStatus"), card.value(QStringLiteral("cardStatus"))}}));
        return SandboxTextReply(404, "Not found\n");
    }
    // What is left changes cards. The request's method is not looked at here; KpoAllowedMethod
    // says which one each path takes.
    return KpoAction(request, action, party);
}

TSandboxReply TBdoSandbox::KpoAction(const TSandboxRequest &request, const QString &action,
                                     const QPair<QString, QString> &party)
{
    // The refusals come in a fixed order: unknown action 404, unreadable or empty body 400,
    // unknown card 404, wrong party 403, wrong status 403, wrong members 400. An existing card is
    // written to only after all of them, so a refused request leaves it as it was.
    const auto transition = std::find_if(Transitions().cbegin(), Transitions().cend(),
                                         [&](const TTransition &t) { return action == QLatin1String(t.action); });
    // Creating has no row in the table, so its iterator stands at the end and must not be
    // dereferenced; the branch for it returns before the first use.
    const bool create = action == QLatin1String("create/plannedcard");
    if (!create && transition == Transitions().cend())
        return SandboxTextReply(404, "Not found\n");
    if (!request.BodyIsValidJson() || !request.Json().size())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    const QJsonObject body = request.Json();
    if (create) {
        if (const auto refusal = CheckCardBody(body, false))
            return *refusal;
        QJsonObject card = NewCard(QUuid::createUuid().toString(QUuid::WithoutBraces));
        TakeCardMembers(card, body);
        // The sender is taken from the token, not from the body, so a card is created in the name
        // of the party that asks.
        card[QStringLiteral("senderEupId")] = party.first;
        card[QStringLiteral("senderCompanyId")] = party.second;
        SetStatus(card, Planned);
        card[QStringLiteral("kpoLastModifiedAt")] = Now();
        m_kpoCards.append(card);
        // The index stores the position of the card just appended, the size minus 1, so the append
        // has to come first.
        m_kpoIndex.insert(card.value(QStringLiteral("kpoId")).toString(), m_kpoCards.size() - 1);
        // BDO answers with the card it created.
        return SandboxJsonReply(QJsonDocument(Details(card)), 201);
    }
    if (const auto refusal = CheckMembers(body, {{"kpoId", 's'}}))
        return *refusal;
    const QString kpoId = body.value(QStringLiteral("kpoId")).toString();
    const auto found = std::find_if(m_kpoCards.begin(), m_kpoCards.end(), [&](const QJsonObject &card) {
        return card.value(QStringLiteral("kpoId")).toString() == kpoId;
    });
    if (found == m_kpoCards.end())
        return SandboxTextReply(404, "Nie znaleziono karty KPO o podanym identyfikatorze");
    // A reference into the list, so the changes below reach the stored card directly. It holds
    // only as long as no card is added or removed.
    QJsonObject &card = *found;
    // Tested before the status, so a party without rights is not told which status the card has.
    if (!transition->party(card, party))
        return SandboxTextReply(403, "Brak uprawnień do wykonania operacji na karcie KPO");
    const int status = StatusOf(card);
    if (!transition->from.contains(status))
        return SandboxTextReply(403, QStringLiteral("Operacja niedozwolona dla karty o statusie: %1")
                                         .arg(card.value(QStringLiteral("cardStatus")).toString())
                                         .toUtf8());

    // The members each action carries.
    std::optional<TSandboxReply> refusal;
    // Actions not named in this chain, such as approve and delete, need nothing in the body but
    // the kpoId checked above.
    if (action == QLatin1String("update/plannedcard"))
        refusal = CheckCardBody(body, false);
    else if (action == QLatin1String("update/approvedcard"))
        refusal = CheckCardBody(body, true);
    else if (action == QLatin1String("carrier/update/approved/generateconfirmation"))
        refusal =
            CheckMembers(body, {{"vehicleRegNumber", 's'}, {"realTransportTime", 's'}, {"realTransportDate", 's'}});
    else if (action == QLatin1String("assign/receiveconfirmation")) {
        refusal = CheckMembers(body, {{"correctedWasteMass", 'n'}, {"remarks", 's'}});
        if (!refusal)
            refusal = CheckMass(body.value(QStringLiteral("correctedWasteMass")));
    } else if (action == QLatin1String("reject") || action == QLatin1String("withdrawn"))
        refusal = CheckMembers(body, {{"remarks", 's'}});
    else if (action == QLatin1String("revise")) {
        refusal = CheckMembers(body, {{"wasteCodeId", 'i'},
                                      {"wasteMass", 'n'},
                                      {"wasteCodeExtended", 'b'},
                                      {"wasteCodeExtendedDescription", 's'},
                                      {"hazardousWasteReclassification", 'b'}});
        if (!refusal)
            refusal = CheckMass(body.value(QStringLiteral("wasteMass")));
    }
    if (refusal)
        return *refusal;

    // Read once, so that the action's own time and kpoLastModifiedAt are equal.
    const QString now = Now();
    if (action == QLatin1String("delete")) {
        // Erasing moves the later cards down by one, so the positions in the index no longer hold
        // and it is emptied. The reference to the card is invalid from here on, which is why this
        // branch returns before the common steps below.
        m_kpoCards.erase(found);
        m_kpoIndex.clear();
        return SandboxNoContent();
    }
    // The two update actions take over the whole card body; the other actions set their few
    // members one by one below.
    if (action.startsWith(QLatin1String("update/")))
        TakeCardMembers(card, body);
    if (action == QLatin1String("approve")) {
        const QString year = card.value(QStringLiteral("plannedTransportTime")).toString().left(4);
        // A card gets its number at approval. With a planned time in 2024 and the counter reaching
        // 7 it is "KPO/2024/000007"; the padding to six digits keeps the text order equal to the
        // number order within a year. The counter is not restarted here when the year changes.
        card[QStringLiteral("cardNumber")] =
            QStringLiteral("KPO/%1/%2").arg(year).arg(++m_kpoNumbers, 6, 10, QLatin1Char('0'));
        card[QStringLiteral("cardApprovalTime")] = now;
        card[QStringLiteral("approvalUser")] = kUser;
        // The planned time stands as the real one until an update of the approved card or the
        // carrier's confirmation sets another.
        card[QStringLiteral("realTransportTime")] = card.value(QStringLiteral("plannedTransportTime"));
    } else if (action.endsWith(QLatin1String("generateconfirmation"))) {
        // The test on the action's end also matches the carrier's longer action, so both ways of
        // generating the confirmation set these two members.
        card[QStringLiteral("generatingConfirmationTime")] = now;
        card[QStringLiteral("generatingConfirmationUser")] = kUser;
        if (action.startsWith(QLatin1String("carrier/"))) {
            card[QStringLiteral("vehicleRegNumber")] = body.value(QStringLiteral("vehicleRegNumber"));
            // Date and time arrive apart and without seconds: "2024-03-05" and "10:30" become
            // "2024-03-05T10:30:00".
            card[QStringLiteral("realTransportTime")] =
                body.value(QStringLiteral("realTransportDate")).toString() + QLatin1Char('T') +
                body.value(QStringLiteral("realTransportTime")).toString() + QStringLiteral(":00");
        }
    } else if (action == QLatin1String("assign/receiveconfirmation")) {
        card[QStringLiteral("receiveConfirmationTime")] = now;
        card[QStringLiteral("receiveConfirmationUser")] = kUser;
        card[QStringLiteral("correctedWasteMass")] = body.value(QStringLiteral("correctedWasteMass"));
        card[QStringLiteral("remarks")] = body.value(QStringLiteral("remarks"));
    } else if (action == QLatin1String("status/transportconfirmation")) {
        card[QStringLiteral("transportConfirmationTime")] = now;
        card[QStringLiteral("transportConfirmationUser")] = kUser;
    } else if (action == QLatin1String("reject")) {
        card[QStringLiteral("cardRejectionTime")] = now;
        card[QStringLiteral("rejectedByUser")] = kUser;
        card[QStringLiteral("remarks")] = body.value(QStringLiteral("remarks"));
        // Has to be read before SetStatus below replaces the code name with that of the new
        // status.
        card[QStringLiteral("previousStatusCodeName")] = card.value(QStringLiteral("cardStatusCodeName"));
    } else if (action == QLatin1String("withdrawn")) {
        card[QStringLiteral("cardWithdrawalTime")] = now;
        card[QStringLiteral("withdrawnByUser")] = kUser;
        card[QStringLiteral("remarks")] = body.value(QStringLiteral("remarks"));
        card[QStringLiteral("previousStatusCodeName")] = card.value(QStringLiteral("cardStatusCodeName"));
    } else if (action == QLatin1String("revise")) {
        card[QStringLiteral("isRevised")] = true;
        card[QStringLiteral("revisedAt")] = now;
        card[QStringLiteral("revisedBy")] = kUser;
        // The revised mass and code go into members of their own, so wasteMass and wasteCodeId
        // keep what the card was issued with.
        card[QStringLiteral("revisedWasteMass")] = body.value(QStringLiteral("wasteMass"));
        card[QStringLiteral("revisedWasteCodeId")] = WholeNumber(body.value(QStringLiteral("wasteCodeId"))).value_or(0);
        card[QStringLiteral("revisionNumber")] = card.value(QStringLiteral("revisionNumber")).toInt() + 1;
    }
    // Comes after the branches because reject and withdrawn still need the old code name. For the
    // two update actions the target is the status the card already has.
    SetStatus(card, transition->to);
    card[QStringLiteral("kpoLastModifiedAt")] = now;
    return transition->noContent ? SandboxNoContent() : SandboxJsonReply(QJsonDocument(QJsonObject{}));
}

TSandboxReply TBdoSandbox::KpoSearch(const TSandboxRequest &request, const QString &role,
                                     const QPair<QString, QString> &party)
{
    if (!request.BodyIsValidJson())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    TSandboxCardSearch search;
    if (const auto refusal = SandboxReadCardSearch(request.Json(), role, search))
        return *refusal;
    QList<QJsonObject> found;
    // The matching cards are copied, so sorting them leaves the stored list, and with it the
    // positions in the index, untouched.
    for (const QJsonObject &card : m_kpoCards)
        if (SandboxCardFound(card, search, party))
            found << card;
    // Any order column other than kpoLastModifiedAt falls back to the card number.
    SandboxSortCards(found,
                     search.orderColumn == QLatin1String("kpoLastModifiedAt") ? QStringLiteral("kpoLastModifiedAt")
                                                                              : QStringLiteral("cardNumber"),
                     search.ascending);
    return SandboxPage(found, search.index, search.size, [&](const QJsonObject &card) {
        return SearchItem(card, CompanyName(card.value(QStringLiteral("senderCompanyId")).toString()),
                          CompanyName(card.value(QStringLiteral("receiverCompanyId")).toString()));
    });
}

TSandboxReply TBdoSandbox::KpoDetails(const TSandboxRequest &request, const QString &word,
                                      const QPair<QString, QString> &party)
{
    // A negative position means that no card has the id, which ends in the same 404 as a wrong
    // status word.
    if (const qsizetype at = KpoCardIndex(request.Query(QStringLiteral("KpoId"))); at >= 0) {
        const QJsonObject &card = m_kpoCards[at];
        if (const auto refusal = SandboxRefuseCardDetails(card, request, word, party, "KPO"))
            return *refusal;
        return SandboxJsonReply(QJsonDocument(Details(card)));
    }
    return SandboxTextReply(404, "Not found\n");
}

TSandboxReply TBdoSandbox::DocumentAnswer(const TSandboxRequest &request)
{
    // What follows the prefix names the document, such as "kpo/confirmation". Documents under
    // "kpo/" need a card held here; the others are made from the id alone.
    const QString document = request.endpoint.toLower().mid(kDocuments.size());
    if (document.startsWith(QLatin1String("kpo/"))) {
        const QString kpoId = request.Query(QStringLiteral("KpoId"));
        for (const QJsonObject &card : m_kpoCards) {
            if (card.value(QStringLiteral("kpoId")).toString() != kpoId)
                continue;
            // The status matters for the confirmation only: a planned, approved or withdrawn card
            // gives 404 for it, while any other document under "kpo/" is answered in every status.
            const int status = StatusOf(card);
            // A confirmation exists once it was generated.
            if (document == QLatin1String("kpo/confirmation") &&
                !(status == ConfirmationGenerated || status == ReceiveConfirmed || status == TransportConfirmed ||
                  status == Rejected))
                return SandboxTextReply(404, "Not found\n");
            // The body carries the document's name and the card's number, so the documents of
            // different numbered cards differ. Before approval the number is normally still the
            // empty text from NewCard.
            return SandboxTextReply(
                200, DocumentBody(document + QLatin1Char(' ') + card.value(QStringLiteral("cardNumber")).toString()));
        }
        return SandboxTextReply(404, "Not found\n");
    }
    static const QStringList others = {
        QStringLiteral("kpok/confirmation"),          QStringLiteral("kpok/receive/printingpage"),
        QStringLiteral("kpok/transfer/printingpage"), QStringLiteral("keo/printingpage"),
        QStringLiteral("keok/printingpage"),          QStringLiteral("kezs/printingpage")};
    if (!others.contains(document))
        return SandboxTextReply(404, "Not found\n");
    // The register cards and KPOK cards are not held here: any id names a document.
    const QString id = request.target.mid(request.target.indexOf('=') + 1);
    if (id.isEmpty())
        return SandboxTextReply(400, "Nieprawidłowe dane: brak identyfikatora");
    return SandboxTextReply(200, DocumentBody(document + QLatin1Char(' ') + id));
}
