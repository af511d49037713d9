// A KPO card's status that BDO's status query shows late.

#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

// Scripts status replies that hold the cardStatus read at the time of the call, so a change made
// to the card afterwards stays out of them; zero queries script nothing.
const QString TBdoSandbox::KpoStatusEndpoint = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/printingpage");

void TBdoSandbox::FreezeKpoStatus(const QString &kpoId, int queries)
{
    if (queries == 0)
        return;
    const QJsonObject card = KpoCard(kpoId);
    Script(KpoStatusEndpoint,
           SandboxJsonReply(
               QJsonDocument(QJsonObject{{QStringLiteral("cardStatus"), card.value(QStringLiteral("cardStatus"))}})),
           queries);
}
