#include "KeoElementReceivedZseieUnit.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ZseieLinesPart.h"

TKeoElementReceivedZseieFrame::TKeoElementReceivedZseieFrame()
    : Zseie(std::make_unique<TZseieEntryPage>(*this, QStringLiteral("Przyjęte\nZSEIE")))
{}

TKeoElementReceivedZseieFrame::~TKeoElementReceivedZseieFrame() = default;

void TKeoElementReceivedZseieFrame::FillControls()
{
    // An older entry without its card got a new one: a ZSEiE receipt's.
    if (!ListBean || !ListBean->kpo) {
        const TKeo *card = Bean()->keo.get();
        Kpo().kpo_origin = card && card->communal ? 14 : 3;
        Kpo().zseie = true;
    }
    TKeoElementReceivedBaseFrame::FillControls();
    Zseie->Show();
}

bool TKeoElementReceivedZseieFrame::HasChanges()
{
    return TKeoElementReceivedBaseFrame::HasChanges() || (Bean() && Zseie->LinesChanged());
}

void TKeoElementReceivedZseieFrame::StoreControls()
{
    TKeoElementReceivedBaseFrame::StoreControls();
    Zseie->StoreDates();
}

void TKeoElementReceivedZseieFrame::AfterSave()
{
    TKeoElementReceivedBaseFrame::AfterSave();
    Zseie->AfterSave();
}
