// The picture of "Sprawozdanie" of the fee menus: the report made by county,
// the voivodship and the county chosen.
#include "ApplicationSettingsUnit.h"
#include "ChargesReportUnit.h"
#include "FeeSceneContext.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QButtonGroup>
#include <QComboBox>

namespace {

// Registers a scene that opens the report in 2025 with type button 1 clicked and the first entry
// of both area boxes chosen. The commune setting goes on before the menu opens the frame, since
// the type buttons show only with it. The voivodship is picked before the poviat, whose list is
// filled from that choice.
TAddScene feeChargesReport{QStringLiteral("fee-charges-report"), [](TMainForm &form) {
                               ShowSortowniaIn2025(form);
                               Settings().FeeReportCommune = true;
                               auto *frame = dynamic_cast<TChargesReportFrame *>(OpenFromMenu(
                                   form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Sprawozdanie")));
                               if (!frame)
                                   return;
                               frame->FTypeGroup->button(1)->click();
                               // In Qt setCurrentIndex does not emit activated, which stands for a
                               // user's choice, so the pick sends it too.
                               const auto pick = [](QComboBox *combo, int index) {
                                   combo->setCurrentIndex(index);
                                   Q_EMIT combo->activated(index);
                               };
                               pick(frame->FVoivodship, 0);
                               pick(frame->FPoviat, 0);
                           }};

} // namespace
