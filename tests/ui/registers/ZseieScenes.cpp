// The ZSEiE entries, their line editor and the moves between departments,
// opened from the KEO cards of 2018 (tests/fixtures/screens/72-zseie-moves.sql).
#include "BeansRegisters.h"
#include "KeoElementDepMoveOutUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KeoSceneSteps.h"
#include "Scenes.h"
#include "ZseieLinesPart.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The entry's editor ("Edytuj"), with the page of its lines shown.
TBaseFrame *OpenEntryOf2018(TMainForm &form, int card, int entry)
{
    TKeoFrame *frame = OpenKeoCardOf(form, QStringLiteral("Punkt ZSEiE Swarzędz"), 2018, card);
    if (!frame)
        return nullptr;
    frame->SelectEntryRow(GridRowOfId(*frame->KeoElementListGrid, entry));
    frame->EditKeoElementBtnClick();
    TBaseFrame *editor = form.Navigator().TopFrame();
    if (auto *withKpo = dynamic_cast<TKeoElementWithKpoFrame *>(editor))
        withKpo->Pager->setCurrentIndex(withKpo->Pager->count() - 1);
    return editor;
}

// The first line of the grid edited in panel 95.
void EditFirstLine(TZseieLinesPanel &lines)
{
    lines.ZseieGrid->selectRow(0);
    Q_EMIT lines.ZseieGrid->cellClicked(0, 1);
    lines.EditZseieElementBtn->click();
}

TAddScene received{QStringLiteral("keo-entry-zseie-received"),
                   [](TMainForm &form) { OpenEntryOf2018(form, 261101, 261202); }};

TAddScene transfer{QStringLiteral("keo-entry-zseie-transfer"),
                   [](TMainForm &form) { OpenEntryOf2018(form, 261101, 261203); }};

TAddScene line{QStringLiteral("keo-entry-zseie-line"), [](TMainForm &form) {
                   auto *editor = dynamic_cast<TKeoElementDepMoveOutFrame *>(OpenEntryOf2018(form, 261104, 261212));
                   if (editor)
                       EditFirstLine(*editor->Lines);
               }};

TAddScene moveOut{QStringLiteral("keo-entry-move-out"), [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261204); }};

TAddScene moveOutZseie{QStringLiteral("keo-entry-move-out-zseie"),
                       [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261212); }};

TAddScene moveIn{QStringLiteral("keo-entry-move-in"), [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261207); }};

// Communal waste moved in for processing from the collection card of
// "Punkt ZSEiE Swarzędz" (tests/fixtures/screens/72-communal-move-in.sql),
// shown from the receiving card of "Zakład Września".
TAddScene communalMoveIn{QStringLiteral("keo-entry-communal-move-in"), [](TMainForm &form) {
                             TKeoFrame *frame = OpenKeoCardOf(form, QStringLiteral("Zakład Września"), 2017, 269102);
                             if (!frame)
                                 return;
                             frame->SelectEntryRow(GridRowOfId(*frame->KeoElementListGrid, 269202));
                             frame->EditKeoElementBtnClick();
                         }};

} // namespace
