/*
 * Lists the parts of the card given by SetKpo and prepares new ones. The card pointer drives
 * everything: FetchBeans and CanAdd both require a card that already has an id, and BeforeAdd
 * computes the suggested mass from the rows loaded last. SetKpo may come before the frame is
 * initialised, in which case only the card is remembered.
 */
#include "BdoKpoPartListUnit.h"

#include "BdoKpoBFUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "FrameNumbers.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"

#include <algorithm>

TBdoKpoPartListFrame::TBdoKpoPartListFrame()
{
    SetEditorPanel(fnBdoKpoPartFrame);
    Delete = [](TBdoKpoPart &part) { ServiceInstance<TBdoKpoBF>()->DeleteKpoPart(part); };
}

void TBdoKpoPartListFrame::SetKpo(const TBdoKpoPtr &card)
{
    m_card = card;
    // Before initialisation there is nothing to reset yet.
    if (Initialized)
        ResetFrame();
}

void TBdoKpoPartListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Partie odpadów"));
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 45),
                Number(QStringLiteral("Masa [Mg]"), 70, 4, [](const TBdoKpoPart &p) { return p.mass; })
                    .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
                Text(QStringLiteral("ZSEiE"), 100,
                     [](const TBdoKpoPart &p) { return p.zseie ? p.zseie->GroupSymbol() : QString(); })
                    .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
                Text(QStringLiteral("Gmina"), 150, [](const TBdoKpoPart &p) {
                    return p.commune ? p.commune->GetDisplayName() : QString();
                }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TBdoKpoPartListFrame::FetchBeans()
{
    // Cleared first, so that no card or an unstored one shows an empty list instead of the
    // previous card's parts.
    Beans.clear();
    if (m_card && m_card->Id > 0)
        Beans = ServiceInstance<TBdoKpoBF>()->ListKpoParts(m_card);
}

QString TBdoKpoPartListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć partię na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć zaznaczoną partię?");
    default:
        return QStringLiteral("Partia została usunięta");
    }
}

bool TBdoKpoPartListFrame::CanAdd()
{
    return m_card && m_card->Id > 0;
}

void TBdoKpoPartListFrame::BeforeAdd()
{
    auto part = std::make_shared<TBdoKpoPart>();
    part->bdo_kpo = m_card;
    double listed = 0;
    for (const TBdoKpoPartPtr &other : Beans)
        listed += other->mass;
    // With a card of 1.5 and parts of 0.4 and 0.6 the new part gets 0.5. Rounding to four decimals
    // removes summation noise, and parts exceeding the card give 0, not a negative mass.
    part->mass = std::max(0.0, RoundHalfUp(4, m_card->mass - listed));
    // The new part becomes the selected bean; it is not added to Beans here.
    SelectedBean = part;
}
