// The transfer cards of communal waste (KPOK) of the sandbox: receive
// ("RECEIVE") and transfer ("TRANSFER") cards held in memory with the life
// cycle BDO keeps, the paged search and the status read per mode.

#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QMutexLocker>
#include <QUuid>
#include <algorithm>

namespace {

// Plays BDO's side for KPOK cards: tests place and read cards through the data methods, while
// requests enter at KpokAnswer, which finds the token's party and hands on to the search, the two
// reads or KpokAction. The cards lie in m_kpokCards, and m_kpokIndex maps each kpokId to its
// position there, so whatever adds or removes a card must keep both in step. KpokAction takes its
// rules from the table in KpokTransitions and finishes its checks before it changes a card, so a
// refused request leaves the card as it was.
const QString kKpokPath = QStringLiteral("wasteregister/wastetransfercard/v1/kpok/");

// The numbers do not follow the life cycle: a card that goes through without trouble runs 1, 2, 5,
// 7, 4. Compare statuses by name, not by size. AddKpokCard and SetKpokStatus test the range from
// KpokPlanned to KpokReceiveConfirmed, so these two must stay the lowest and the highest value.
enum {
    KpokPlanned = 1,
    KpokApproved,
    KpokWithdrawn,
    KpokTransportConfirmed,
    KpokConfirmationGenerated,
    KpokRejected,
    KpokReceiveConfirmed
};

// The transition table points at these two strings and cards store their text, so the subtype
// check in KpokAction compares one with the other.
const QString kReceive = QStringLiteral("RECEIVE");
const QString kTransfer = QStringLiteral("TRANSFER");

// The members of every KPOK card's details; the status adds its groups.
const QStringList kKpokCardKeys = {QStringLiteral("kpokId"),
                                   QStringLiteral("year"),
                                   QStringLiteral("cardNumber"),
                                   QStringLiteral("cardStatusId"),
                                   QStringLiteral("cardStatus"),
                                   QStringLiteral("cardStatusCodeName"),
                                   QStringLiteral("cardSubtype"),
                                   QStringLiteral("senderCompanyId"),
                                   QStringLiteral("senderEupId"),
                                   QStringLiteral("carrierCompanyId"),
                                   QStringLiteral("receiverCompanyId"),
                                   QStringLiteral("receiverEupId"),
                                   QStringLiteral("wasteCodeId"),
                                   QStringLiteral("vehicleRegNumber"),
                                   QStringLiteral("plannedTransportTime"),
                                   QStringLiteral("wasteMass"),
                                   QStringLiteral("communeId"),
                                   QStringLiteral("communeArea"),
                                   QStringLiteral("additionalInfo"),
                                   QStringLiteral("wasteCodeExtended"),
                                   QStringLiteral("wasteCodeExtendedDescription"),
                                   QStringLiteral("hazardousWasteReclassification"),
                                   QStringLiteral("hazardousWasteReclassificationDescription")};

// A missing or non-string id gives an empty string, which then serves as the key in m_kpokIndex
// like any other.
QString KpokIdOf(const QJsonObject &card)
{
    return card.value(QStringLiteral("kpokId")).toString();
}

// Any subtype other than the exact text TRANSFER counts as a receive card here.
bool IsTransferCard(const QJsonObject &card)
{
    return card.value(QStringLiteral("cardSubtype")).toString() == kTransfer;
}

// A status action: the statuses it starts from, the one it leads to, the
// party that may take it and, for the saving actions, the card's mode.
struct TKpokTransition
{
    // Compared with the whole lower-case rest of the path after kKpokPath, so it must be written
    // in lower case and without a leading slash.
    const char *action;
    QList<int> from;
    int to;
    // Called with the stored card and the token's party, whose first part is the EUP id and whose
    // second is the company id.
    bool (*party)(const QJsonObject &, const QPair<QString, QString> &);
    // Null lets the action run on either kind of card. KpokAction also reads a set subtype as the
    // sign that the body carries card members, which it then checks with CheckKpokCardBody and
    // copies with TakeKpokCardMembers.
    const QString *subtype = nullptr;
    // BDO answers 204 without a body; the others 200 with a JSON object.
    bool noContent = false;
};

// The list is a local static, so every call returns the same one. KpokAction depends on this,
// because it compares an iterator found through one call with the cend() of another.
const QList<TKpokTransition> &KpokTransitions()
{
    // An update leads back to the status it starts from, so saving does not move the card. The
    // target of "delete" is a mere filler: KpokAction returns right after the removal and sets no
    // status.
    static const QList<TKpokTransition> transitions = {
        {"approve/card", {KpokPlanned}, KpokApproved, SandboxIsSender},
        {"promote/confirmationgenerated", {KpokApproved}, KpokConfirmationGenerated, SandboxIsSender},
        {"assign/receiveconfirmation", {KpokConfirmationGenerated}, KpokReceiveConfirmed, SandboxIsReceiver},
        {"status/transportconfirmation", {KpokReceiveConfirmed}, KpokTransportConfirmed, SandboxIsCarrier},
        {"reject/card", {KpokConfirmationGenerated}, KpokRejected, SandboxIsReceiver},
        {"card/withdrawn", {KpokApproved, KpokConfirmationGenerated}, KpokWithdrawn, SandboxIsSender},
        {"revise", {KpokRejected}, KpokConfirmationGenerated, SandboxIsSender},
        {"update/plannedreceivecard", {KpokPlanned}, KpokPlanned, SandboxIsSender, &kReceive, true},
        {"update/plannedtransfercard", {KpokPlanned}, KpokPlanned, SandboxIsSender, &kTransfer, true},
        {"update/approvedreceivecard", {KpokApproved}, KpokApproved, SandboxIsSender, &kReceive, true},
        {"update/approvedtransfercard", {KpokApproved}, KpokApproved, SandboxIsSender, &kTransfer, true},
        {"delete", {KpokPlanned}, KpokPlanned, SandboxIsSender, nullptr, true},
    };
    return transitions;
}

// The members of a planned card, or with `approved` those of an approved
// card, which names no parties and adds the real transport time. A
// transfer card carries its mass; a receive card needs its commune.
std::optional<TSandboxReply> CheckKpokCardBody(const QJsonObject &body, bool approved, bool transfer)
{
    // Creating and "update/planned..." come with approved false, "update/approved..." with true.
    // The first refusal found is returned, and an empty optional means that the body passed.
    if (approved) {
        if (auto refusal = SandboxCheckMembers(body, {{"realTransportTime", 'd'}}))
            return refusal;
    } else if (auto refusal = SandboxCheckMembers(
                   body, {{"carrierCompanyId", 's'}, {"receiverCompanyId", 's'}, {"receiverEupId", 's'}})) {
        return refusal;
    }
    if (auto refusal = SandboxCheckMembers(body, {{"wasteCodeId", 'i'},
                                                  {"vehicleRegNumber", 's'},
                                                  {"plannedTransportTime", 'd'},
                                                  {"communeId", 's'},
                                                  {"communeArea", 's'},
                                                  {"additionalInfo", 's'},
                                                  {"wasteCodeExtended", 'b'},
                                                  {"wasteCodeExtendedDescription", 's'},
                                                  {"hazardousWasteReclassification", 'b'},
                                                  {"hazardousWasteReclassificationDescription", 's'}}))
        return refusal;
    if (!transfer && body.value(QStringLiteral("communeId")).toString().isEmpty())
        return SandboxTextReply(400, "Nieprawidłowe dane: pole communeId");
    // The mass is not looked at for a receive card, so its body may leave wasteMass out and the
    // card keeps the value it has.
    if (!transfer)
        return std::nullopt;
    if (auto refusal = SandboxCheckMembers(body, {{"wasteMass", 'n'}}))
        return refusal;
    // The last check's own result is the answer: no refusal here means that the whole body is
    // accepted.
    return SandboxCheckMass(body.value(QStringLiteral("wasteMass")));
}

// Copies from a body only the members named here, so a request cannot change the card's id,
// status, subtype or sender this way. Call it after CheckKpokCardBody, since it does not look at
// the values itself.
void TakeKpokCardMembers(QJsonObject &card, const QJsonObject &body)
{
    static const QStringList kept = {QStringLiteral("carrierCompanyId"),
                                     QStringLiteral("receiverCompanyId"),
                                     QStringLiteral("receiverEupId"),
                                     QStringLiteral("vehicleRegNumber"),
                                     QStringLiteral("wasteMass"),
                                     QStringLiteral("plannedTransportTime"),
                                     QStringLiteral("realTransportTime"),
                                     QStringLiteral("communeId"),
                                     QStringLiteral("communeArea"),
                                     QStringLiteral("additionalInfo"),
                                     QStringLiteral("wasteCodeExtended"),
                                     QStringLiteral("wasteCodeExtendedDescription"),
                                     QStringLiteral("hazardousWasteReclassification"),
                                     QStringLiteral("hazardousWasteReclassificationDescription")};
    // A member the body leaves out keeps its old value. An update of an approved card that names
    // no carrier or receiver therefore leaves those from the planned card in place.
    for (const QString &key : kept)
        if (body.contains(key))
            card[key] = body.value(key);
    // These two are written on every call, whether or not the body names them, so they rely on the
    // check having asked for both source members.
    card[QStringLiteral("wasteCodeId")] = SandboxWholeNumber(body.value(QStringLiteral("wasteCodeId")));
    // The year comes from the start of the planned time: "2031-04-05T08:00:00" gives 2031. A text
    // whose first four characters are no number gives 0.
    card[QStringLiteral("year")] = body.value(QStringLiteral("plannedTransportTime")).toString().left(4).toInt();
}

// The common base of cards added by tests and cards created by request; the callers then write
// their own members over these defaults.
QJsonObject NewKpokCard(const QString &kpokId, const QString &subtype)
{
    QJsonObject card = SandboxNewCard(QStringLiteral("kpokId"), kpokId);
    card[QStringLiteral("cardSubtype")] = subtype;
    // Every member of the details has a value, so a test may add a card by
    // the few members it is about.
    for (const char *key : {"senderCompanyId", "senderEupId", "carrierCompanyId", "receiverCompanyId", "receiverEupId",
                            "vehicleRegNumber", "plannedTransportTime", "communeId", "communeArea", "additionalInfo",
                            "wasteCodeExtendedDescription", "hazardousWasteReclassificationDescription"})
        card[QLatin1String(key)] = QString();
    card[QStringLiteral("wasteCodeExtended")] = false;
    card[QStringLiteral("hazardousWasteReclassification")] = false;
    card[QStringLiteral("wasteCodeId")] = 0;
    card[QStringLiteral("year")] = 0;
    // Null instead of absent, so that a card moved straight to KpokTransportConfirmed by
    // SetKpokStatus still shows the member in its details.
    card[QStringLiteral("receiptEndingTime")] = QJsonValue::Null;
    // A receive card's mass is known once the waste is received.
    card[QStringLiteral("wasteMass")] = 0;
    return card;
}

// The card's details as BDO shows them in its status.
QJsonObject KpokDetailsOf(const QJsonObject &card)
{
    const int status = SandboxCardStatus(card);
    QJsonObject details;
    // The status decides which further groups of members are shown. QJsonObject drops a key that
    // is inserted with an undefined value, so a member the card lacks is missing from the answer
    // too, not null.
    for (const QString &key : kKpokCardKeys + SandboxStatusGroupKeys(status))
        details.insert(key, card.value(key));
    // The end of receipt is no part of kKpokCardKeys and is added for this one status, even if the
    // card already holds a value in another.
    if (status == KpokTransportConfirmed)
        details.insert(QStringLiteral("receiptEndingTime"), card.value(QStringLiteral("receiptEndingTime")));
    return details;
}

} // namespace

// ================================================================ data

void TBdoSandbox::AddKpokCard(const QJsonObject &card)
{
    QMutexLocker lock(&m_mutex);
    // The card starts as a receive card, but the loop below copies every given member over the
    // defaults, so a cardSubtype of TRANSFER in the argument wins.
    QJsonObject stored = NewKpokCard(KpokIdOf(card), kReceive);
    for (auto it = card.constBegin(); it != card.constEnd(); ++it)
        stored[it.key()] = it.value();
    const int status = SandboxCardStatus(stored);
    // The copied members may bring a status of their own, so it is set once more through the
    // helper that the other methods use. A number outside 1 to 7 is stored as given.
    if (status >= KpokPlanned && status <= KpokReceiveConfirmed)
        SandboxSetCardStatus(stored, status);
    // A modification time given with the card is kept, which lets a test fix the order of a search
    // sorted by that time.
    if (!stored.contains(QStringLiteral("kpokLastModifiedAt")))
        stored[QStringLiteral("kpokLastModifiedAt")] = SandboxNow();
    // A card of the same id is replaced.
    const auto held = m_kpokIndex.constFind(KpokIdOf(stored));
    // The new card takes over the old one's position, so the index needs no change. Cards without
    // an id share the empty key and thus replace one another.
    if (held != m_kpokIndex.constEnd()) {
        m_kpokCards[*held] = stored;
        return;
    }
    // The size before the append is the position the card is about to get: with three cards held,
    // the new one is entered as 3. Appending first would make the entry one too high.
    m_kpokIndex.insert(KpokIdOf(stored), m_kpokCards.size());
    m_kpokCards.append(stored);
}

// Hands out a copy, so changing it does not touch the stored card. An unknown id gives an empty
// object.
QJsonObject TBdoSandbox::KpokCard(const QString &kpokId) const
{
    QMutexLocker lock(&m_mutex);
    const auto held = m_kpokIndex.constFind(kpokId);
    return held == m_kpokIndex.constEnd() ? QJsonObject() : m_kpokCards[*held];
}

QList<QJsonObject> TBdoSandbox::KpokCards() const
{
    QMutexLocker lock(&m_mutex);
    return m_kpokCards;
}

// Moves a card to any of the seven statuses without asking the transition table or the party. Only
// the status and the modification time are set; the times, users and remarks that KpokAction
// records are not. An unknown id or a status out of range returns false and changes nothing.
bool TBdoSandbox::SetKpokStatus(const QString &kpokId, int status)
{
    QMutexLocker lock(&m_mutex);
    const auto held = m_kpokIndex.constFind(kpokId);
    if (held == m_kpokIndex.constEnd() || status < KpokPlanned || status > KpokReceiveConfirmed)
        return false;
    QJsonObject &card = m_kpokCards[*held];
    SandboxSetCardStatus(card, status);
    card[QStringLiteral("kpokLastModifiedAt")] = SandboxNow();
    return true;
}

// ================================================================ requests

QByteArray TBdoSandbox::KpokAllowedMethod(const QString &endpoint)
{
    // The comparisons below heed case, so the endpoint must already be in lower case, as
    // KpokAnswer passes it. An empty result means that the path is not one of the KPOK endpoints.
    if (!endpoint.startsWith(kKpokPath))
        return {};
    const QString action = endpoint.mid(kKpokPath.size());
    // Any name after "create/" counts as POST here; KpokAction answers 404 to those it does not
    // know.
    if (action.startsWith(QLatin1String("create/")) || action.endsWith(QLatin1String("/search")))
        return "POST";
    // Must come before the loop over the transitions, which also holds "delete" and would answer
    // PUT.
    if (action == QLatin1String("delete"))
        return "DELETE";
    // The details are read under a path that ends in "/card", but so do two status actions.
    // Without the exceptions "approve/card" and "reject/card" would be taken for reads and never
    // reach the table.
    if (action.endsWith(QLatin1String("/card")) && action != QLatin1String("approve/card") &&
        action != QLatin1String("reject/card"))
        return "GET";
    if (action == QLatin1String("card") || action == QLatin1String("printingpage/receive") ||
        action == QLatin1String("printingpage/transfer"))
        return "GET";
    for (const TKpokTransition &t : KpokTransitions())
        if (action == QLatin1String(t.action))
            return "PUT";
    return {};
}

// Sends a request to its handler by the path alone; the HTTP method is not compared here. A token
// without a party is refused first, so the handlers can count on a non-empty EUP id.
TSandboxReply TBdoSandbox::KpokAnswer(const TSandboxRequest &request)
{
    const QPair<QString, QString> party = TokenParty(request);
    if (party.first.isEmpty())
        return SandboxTextReply(401, "Unauthorized");
    // Cuts off the common prefix by its length without testing for it, so the endpoint must be one
    // that starts with kKpokPath.
    const QString action = request.endpoint.toLower().mid(kKpokPath.size());
    if (action.endsWith(QLatin1String("/search")))
        return KpokSearch(request, action.section(QLatin1Char('/'), 0, 0), party);
    // For "printingpage/transfer" the second part, "transfer", goes on as the page. For other
    // reads the first part of the path goes on as the word that KpokDetails hands to its rights
    // check.
    if (KpokAllowedMethod(request.endpoint.toLower()) == "GET") {
        if (action.startsWith(QLatin1String("printingpage/")))
            return KpokStatusPage(request, action.section(QLatin1Char('/'), 1, 1));
        return KpokDetails(request, action.section(QLatin1Char('/'), 0, 0), party);
    }
    return KpokAction(request, action, party);
}

// Gives the status alone and takes no party, so the answer does not depend on whether the token's
// holder has a part in the card.
TSandboxReply TBdoSandbox::KpokStatusPage(const TSandboxRequest &request, const QString &page)
{
    const auto held = m_kpokIndex.constFind(request.Query(QStringLiteral("KpokId")));
    // Each mode's card has its own printing page.
    if (held == m_kpokIndex.constEnd() || IsTransferCard(m_kpokCards[*held]) != (page == QLatin1String("transfer")))
        return SandboxTextReply(404, "Not found\n");
    return SandboxJsonReply(QJsonDocument(
        QJsonObject{{QStringLiteral("cardStatus"), m_kpokCards[*held].value(QStringLiteral("cardStatus"))}}));
}

// Creates a card or takes one step of the transition table. The order of the checks decides which
// error a request with several faults gets: unknown action, body format, unknown card, party,
// subtype, status, and last the action's own members.
TSandboxReply TBdoSandbox::KpokAction(const TSandboxRequest &request, const QString &action,
                                      const QPair<QString, QString> &party)
{
    const auto transition = std::find_if(KpokTransitions().cbegin(), KpokTransitions().cend(),
                                         [&](const TKpokTransition &t) { return action == QLatin1String(t.action); });
    const bool create =
        action == QLatin1String("create/plannedreceivecard") || action == QLatin1String("create/plannedtransfercard");
    // The two create actions are not in the table, so for them the search always ends at cend().
    if (!create && transition == KpokTransitions().cend())
        return SandboxTextReply(404, "Not found\n");
    // An empty object is refused as well, so even an action that needs nothing but the card's id,
    // such as "delete", must send a body.
    if (!request.BodyIsValidJson() || !request.Json().size())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    const QJsonObject body = request.Json();
    // This branch has to return before the code below, which dereferences transition; for a create
    // action it points past the end of the table.
    if (create) {
        const bool transfer = action.endsWith(QLatin1String("transfercard"));
        if (const auto refusal = CheckKpokCardBody(body, false, transfer))
            return *refusal;
        QJsonObject card =
            NewKpokCard(QUuid::createUuid().toString(QUuid::WithoutBraces), transfer ? kTransfer : kReceive);
        TakeKpokCardMembers(card, body);
        // The sender is the party of the token, not something the body can name: first is the EUP
        // id, second the company id.
        card[QStringLiteral("senderEupId")] = party.first;
        card[QStringLiteral("senderCompanyId")] = party.second;
        SandboxSetCardStatus(card, KpokPlanned);
        card[QStringLiteral("kpokLastModifiedAt")] = SandboxNow();
        // As in AddKpokCard, the position is entered before the append. The id is freshly made, so
        // no search for an older card is needed.
        m_kpokIndex.insert(KpokIdOf(card), m_kpokCards.size());
        m_kpokCards.append(card);
        // BDO answers with the card it created.
        return SandboxJsonReply(QJsonDocument(KpokDetailsOf(card)), 201);
    }
    if (const auto refusal = SandboxCheckMembers(body, {{"kpokId", 's'}}))
        return *refusal;
    const auto held = m_kpokIndex.constFind(body.value(QStringLiteral("kpokId")).toString());
    if (held == m_kpokIndex.constEnd())
        return SandboxTextReply(404, "Nie znaleziono karty KPOK o podanym identyfikatorze");
    // A reference into the list, so the assignments below change the stored card itself. It holds
    // only until the list is changed.
    QJsonObject &card = m_kpokCards[*held];
    if (!transition->party(card, party))
        return SandboxTextReply(403, "Brak uprawnień do wykonania operacji na karcie KPOK");
    if (transition->subtype && card.value(QStringLiteral("cardSubtype")).toString() != *transition->subtype)
        return SandboxTextReply(400, "Nieprawidłowy rodzaj karty KPOK");
    // With "revise" on a card of status 2, for example, the list of allowed statuses is {6}, so
    // the request ends here and names the card's present status.
    if (!transition->from.contains(SandboxCardStatus(card)))
        return SandboxTextReply(403, QStringLiteral("Operacja niedozwolona dla karty o statusie: %1")
                                         .arg(card.value(QStringLiteral("cardStatus")).toString())
                                         .toUtf8());

    std::optional<TSandboxReply> refusal;
    // The saving actions are checked as whole cards, with the kind taken from the stored card. The
    // other actions each have their own short list of members, and those without a branch, such as
    // "approve/card", need no more than kpokId.
    if (transition->subtype)
        refusal = CheckKpokCardBody(body, action.startsWith(QLatin1String("update/approved")), IsTransferCard(card));
    else if (action == QLatin1String("status/transportconfirmation") &&
             body.contains(QStringLiteral("receiptEndingTime")))
        refusal = SandboxCheckMembers(body, {{"receiptEndingTime", 'd'}});
    else if (action == QLatin1String("assign/receiveconfirmation")) {
        refusal = SandboxCheckMembers(body, {{"correctedWasteMass", 'n'}, {"remarks", 's'}});
        // The mass is judged only once the member check has passed; otherwise its result would
        // overwrite the first refusal.
        if (!refusal)
            refusal = SandboxCheckMass(body.value(QStringLiteral("correctedWasteMass")));
    } else if (action == QLatin1String("reject/card") || action == QLatin1String("card/withdrawn"))
        refusal = SandboxCheckMembers(body, {{"remarks", 's'}});
    else if (action == QLatin1String("revise")) {
        refusal = SandboxCheckMembers(body, {{"wasteCodeId", 'i'},
                                             {"wasteMass", 'n'},
                                             {"wasteCodeExtended", 'b'},
                                             {"wasteCodeExtendedDescription", 's'},
                                             {"hazardousWasteReclassification", 'b'}});
        if (!refusal)
            refusal = SandboxCheckMass(body.value(QStringLiteral("wasteMass")));
    }
    if (refusal)
        return *refusal;

    if (action == QLatin1String("delete")) {
        // From here on the reference card must not be used, since its element is gone. The index
        // entry behind held is still there until the clear below.
        m_kpokCards.removeAt(*held);
        // A removal moves every later card one place down, so the index is built anew. With A, B
        // and C at 0, 1 and 2, deleting B puts C at 1, while its old entry would still say 2.
        m_kpokIndex.clear();
        for (int i = 0; i < m_kpokCards.size(); ++i)
            m_kpokIndex.insert(KpokIdOf(m_kpokCards[i]), i);
        return SandboxNoContent();
    }
    // Read once, so that the time of the step and the modification time of the card are exactly
    // the same.
    const QString now = SandboxNow();
    if (transition->subtype)
        TakeKpokCardMembers(card, body);
    if (action == QLatin1String("approve/card")) {
        const QString year = card.value(QStringLiteral("plannedTransportTime")).toString().left(4);
        card[QStringLiteral("cardNumber")] =
            QStringLiteral("KPOK/%1/%2").arg(year).arg(++m_kpokNumbers, 6, 10, QLatin1Char('0'));
        card[QStringLiteral("cardApprovalTime")] = now;
        card[QStringLiteral("approvalUser")] = SandboxUser();
        // The planned time stands in as the real one until "update/approved..." brings another.
        card[QStringLiteral("realTransportTime")] = card.value(QStringLiteral("plannedTransportTime"));
    } else if (action == QLatin1String("promote/confirmationgenerated")) {
        card[QStringLiteral("generatingConfirmationTime")] = now;
        card[QStringLiteral("generatingConfirmationUser")] = SandboxUser();
    } else if (action == QLatin1String("assign/receiveconfirmation")) {
        card[QStringLiteral("receiveConfirmationTime")] = now;
        card[QStringLiteral("receiveConfirmationUser")] = SandboxUser();
        // The corrected mass is stored beside wasteMass, so the mass the sender declared stays
        // readable.
        card[QStringLiteral("correctedWasteMass")] = body.value(QStringLiteral("correctedWasteMass"));
        card[QStringLiteral("remarks")] = body.value(QStringLiteral("remarks"));
    } else if (action == QLatin1String("status/transportconfirmation")) {
        card[QStringLiteral("transportConfirmationTime")] = now;
        card[QStringLiteral("transportConfirmationUser")] = SandboxUser();
        card[QStringLiteral("receiptEndingTime")] = body.value(QStringLiteral("receiptEndingTime"));
    } else if (action == QLatin1String("reject/card") || action == QLatin1String("card/withdrawn")) {
        const bool reject = action == QLatin1String("reject/card");
        card[reject ? QStringLiteral("cardRejectionTime") : QStringLiteral("cardWithdrawalTime")] = now;
        card[reject ? QStringLiteral("rejectedByUser") : QStringLiteral("withdrawnByUser")] = SandboxUser();
        card[QStringLiteral("remarks")] = body.value(QStringLiteral("remarks"));
        // Has to be read before the status is set at the end of the method, while the card still
        // carries the status it is leaving.
        card[QStringLiteral("previousStatusCodeName")] = card.value(QStringLiteral("cardStatusCodeName"));
    } else if (action == QLatin1String("revise")) {
        card[QStringLiteral("isRevised")] = true;
        card[QStringLiteral("revisedAt")] = now;
        card[QStringLiteral("revisedBy")] = SandboxUser();
        // The revised values go into members of their own and leave wasteMass and wasteCodeId as
        // they were.
        card[QStringLiteral("revisedWasteMass")] = body.value(QStringLiteral("wasteMass"));
        card[QStringLiteral("revisedWasteCodeId")] = SandboxWholeNumber(body.value(QStringLiteral("wasteCodeId")));
        // A card without a revision number counts as 0, so its first revision gets 1 and a second
        // one, after another rejection, gets 2.
        card[QStringLiteral("revisionNumber")] = card.value(QStringLiteral("revisionNumber")).toInt() + 1;
    }
    // Comes after the branches above, because they may still need the old status. The updates pass
    // here too and set the status they already have.
    SandboxSetCardStatus(card, transition->to);
    card[QStringLiteral("kpokLastModifiedAt")] = now;
    return transition->noContent ? SandboxNoContent() : SandboxJsonReply(QJsonDocument(QJsonObject{}));
}

// Filters the cards by the search's terms, the role from the path and the party, then sorts them
// and cuts out one page. The terms are checked one after another, and the first bad one ends the
// search with its refusal.
TSandboxReply TBdoSandbox::KpokSearch(const TSandboxRequest &request, const QString &role,
                                      const QPair<QString, QString> &party)
{
    if (!request.BodyIsValidJson())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    const QJsonObject body = request.Json();
    TSandboxCardSearch search;
    if (const auto refusal = SandboxReadCardSearch(body, role, search))
        return *refusal;
    if (const auto refusal = SandboxCheckMembers(body, {{"cardSubtype", 's'}}))
        return *refusal;
    const QString subtype = body.value(QStringLiteral("cardSubtype")).toString();
    // An empty or missing subtype means both kinds; any other word than the two known ones is
    // refused instead of finding nothing.
    if (!subtype.isEmpty() && subtype != kReceive && subtype != kTransfer)
        return SandboxTextReply(400, "Nieprawidłowe dane: pole cardSubtype");
    // BDO filters the KPOK search by the planned status alone.
    if (!search.code.isEmpty() && search.code != QLatin1String("PLANNED"))
        return SandboxTextReply(400, "Nieprawidłowe dane: pole cardStatusCodeNames");
    // All matches are gathered and sorted before the page is taken, because the cards lie in the
    // order they were added. Every order column but the quick one sorts by cardNumber.
    QList<QJsonObject> found;
    for (const QJsonObject &card : m_kpokCards)
        if (SandboxCardFound(card, search, party) &&
            (subtype.isEmpty() || card.value(QStringLiteral("cardSubtype")).toString() == subtype))
            found << card;
    // The quick order is named after the KPO cards' column.
    SandboxSortCards(found,
                     search.orderColumn == QLatin1String("kpoLastModifiedAt") ? QStringLiteral("kpokLastModifiedAt")
                                                                              : QStringLiteral("cardNumber"),
                     search.ascending);
    return SandboxPage(found, search.index, search.size, [&](const QJsonObject &card) {
        // Cards hold only company ids, so the names are looked up here for each item. A company
        // that is not held shows an empty name.
        QJsonObject item =
            SandboxSearchItem(card, CompanyName(card.value(QStringLiteral("senderCompanyId")).toString()),
                              CompanyName(card.value(QStringLiteral("receiverCompanyId")).toString()));
        // These three are added to what SandboxSearchItem builds, so that the caller can tell the
        // KPOK card, its last change and its kind.
        item.insert(QStringLiteral("kpokId"), card.value(QStringLiteral("kpokId")));
        item.insert(QStringLiteral("kpokLastModifiedAt"), card.value(QStringLiteral("kpokLastModifiedAt")));
        item.insert(QStringLiteral("cardSubtype"), card.value(QStringLiteral("cardSubtype")));
        return item;
    });
}

// Goes through the companies in order and returns the name of the first with this id, or an empty
// string if there is none.
QString TBdoSandbox::CompanyName(const QString &companyId) const
{
    for (const QJsonObject &company : m_companies)
        if (company.value(QStringLiteral("companyId")).toString() == companyId)
            return company.value(QStringLiteral("name")).toString();
    return QString();
}

TSandboxReply TBdoSandbox::KpokDetails(const TSandboxRequest &request, const QString &word,
                                       const QPair<QString, QString> &party)
{
    // The card is looked up before the rights are checked, so an unknown id gives 404 whoever
    // asks.
    const auto held = m_kpokIndex.constFind(request.Query(QStringLiteral("KpokId")));
    if (held == m_kpokIndex.constEnd())
        return SandboxTextReply(404, "Not found\n");
    const QJsonObject &card = m_kpokCards[*held];
    // Given the card, the request, the path's first word and the party, the helper returns a
    // refusal or nothing; the details go out only in the second case.
    if (const auto refusal = SandboxRefuseCardDetails(card, request, word, party, "KPOK"))
        return *refusal;
    return SandboxJsonReply(QJsonDocument(KpokDetailsOf(card)));
}
