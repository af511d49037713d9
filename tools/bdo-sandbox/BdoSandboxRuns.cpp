// What long synchronisation runs need of the sandbox: thousands of cards
// found fast by id, cards changed between runs, connections dropped by count
// and the sandbox's own answering time, so that a benchmark can tell the
// client's time from the server's.

#include "BdoSandbox.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

struct TRunStatusNames
{
    const char *code;
    const char16_t *name;
};

// By cardStatusId 1 .. 7, as the card endpoints name them.
const TRunStatusNames kRunStatusNames[] = {
    {"PLANNED", u"Planowana"},
    {"APPROVED", u"Zatwierdzona"},
    {"WITHDRAWN", u"Wycofana"},
    {"TRANSPORT_CONFIRMATION", u"Potwierdzenie transportu"},
    {"CONFIRMATION_GENERATED", u"Potwierdzenie wygenerowane"},
    {"REJECTED", u"Odrzucona"},
    {"RECEIVE_CONFIRMATION", u"Potwierdzenie przejęcia"},
};

} // namespace

void TBdoSandbox::DropEvery(int n, const QString &prefix)
{
    QMutexLocker lock(&m_mutex);
    m_dropEvery = qMax(0, n);
    m_dropPrefix = Normalised(prefix).toLower();
    m_dropCount = 0;
}

std::optional<TSandboxReply> TBdoSandbox::DroppedByCount(const QString &endpoint)
{
    if (m_dropEvery <= 0 || !endpoint.startsWith(m_dropPrefix))
        return std::nullopt;
    if (++m_dropCount % m_dropEvery != 0)
        return std::nullopt;
    TSandboxReply reply;
    reply.drop = true;
    return reply;
}

void TBdoSandbox::AddKpoCards(const QList<QJsonObject> &cards)
{
    for (const QJsonObject &card : cards)
        AddKpoCard(card);
}

bool TBdoSandbox::ChangeKpoCard(const QString &kpoId, const QJsonObject &changes)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype at = KpoCardIndex(kpoId);
    if (at < 0)
        return false;
    QJsonObject &card = m_kpoCards[at];
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        card[it.key()] = it.value();
    const int status = card.value(QStringLiteral("cardStatusId")).toInt();
    if (changes.contains(QStringLiteral("cardStatusId")) && status >= 1 && status <= 7) {
        card[QStringLiteral("cardStatusCodeName")] = QString::fromLatin1(kRunStatusNames[status - 1].code);
        card[QStringLiteral("cardStatus")] = QString::fromUtf16(kRunStatusNames[status - 1].name);
    }
    if (!changes.contains(QStringLiteral("kpoLastModifiedAt")))
        card[QStringLiteral("kpoLastModifiedAt")] =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    return true;
}

qsizetype TBdoSandbox::KpoCardIndex(const QString &kpoId) const
{
    const auto held = [&](qsizetype at) {
        return at >= 0 && at < m_kpoCards.size() && m_kpoCards[at].value(QStringLiteral("kpoId")).toString() == kpoId;
    };
    const auto found = m_kpoIndex.constFind(kpoId);
    if (found != m_kpoIndex.constEnd() && held(*found))
        return *found;
    if (found == m_kpoIndex.constEnd() && m_kpoIndex.size() == m_kpoCards.size())
        return -1;
    // Cards were added or removed since the index was made.
    m_kpoIndex.clear();
    m_kpoIndex.reserve(m_kpoCards.size());
    for (qsizetype at = 0; at < m_kpoCards.size(); ++at)
        m_kpoIndex.insert(m_kpoCards[at].value(QStringLiteral("kpoId")).toString(), at);
    const qsizetype at = m_kpoIndex.value(kpoId, -1);
    return held(at) ? at : -1;
}
