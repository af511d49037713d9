// The ZSEiE entries, their line editor and the moves between departments,
// opened from the KEO cards of 2018 (tests/fixtures/screens/72-zseie-moves.sql).
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KeoElementDepMoveOutUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "ZseieLinesPart.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// A card of "Punkt ZSEiE Swarzędz" of 2018, opened from the list.
TKeoFrame *OpenCardOf2018(TMainForm &form, int card)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Punkt ZSEiE Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2018")));
    auto *list = dynamic_cast<TKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, card), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKeoFrame *>(form.Navigator().TopFrame());
}

// The entry's editor ("Edytuj"), with the page of its lines shown.
TBaseFrame *OpenEntryOf2018(TMainForm &form, int card, int entry)
{
    TKeoFrame *frame = OpenCardOf2018(form, card);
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

TAddScene moveOut{QStringLiteral("keo-entry-move-out"),
                  [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261204); }};

TAddScene moveOutZseie{QStringLiteral("keo-entry-move-out-zseie"),
                       [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261212); }};

TAddScene moveIn{QStringLiteral("keo-entry-move-in"),
                 [](TMainForm &form) { OpenEntryOf2018(form, 261104, 261207); }};

} // namespace
