#include "KeoElementKpoZseieUnit.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ZseieLinesPart.h"

TKeoElementKpoZseieFrame::TKeoElementKpoZseieFrame()
    : Zseie(std::make_unique<TZseieEntryPage>(*this, QStringLiteral("Przekazane\nZSEIE")))
{}

TKeoElementKpoZseieFrame::~TKeoElementKpoZseieFrame() = default;

void TKeoElementKpoZseieFrame::FillControls()
{
    // An older entry without its card got a new one: a ZSEiE transfer's.
    if (!ListBean || !ListBean->kpo) {
        const TKeo *card = Bean()->keo.get();
        Kpo().kpo_origin = card && card->communal ? 13 : 2;
        Kpo().zseie = true;
    }
    TKeoElementKpoBaseFrame::FillControls();
    Zseie->Show();
}

bool TKeoElementKpoZseieFrame::HasChanges()
{
    return TKeoElementKpoBaseFrame::HasChanges() || (Bean() && Zseie->LinesChanged());
}

void TKeoElementKpoZseieFrame::StoreControls()
{
    TKeoElementKpoBaseFrame::StoreControls();
    Zseie->StoreDates();
}

void TKeoElementKpoZseieFrame::AfterSave()
{
    TKeoElementKpoBaseFrame::AfterSave();
    Zseie->AfterSave();
}
