// The pictures of the KEZSEiE cards held in BDO: the list of "Sortownia
// Swarzędz" in 2024, its pairing screen, the card of 16 02 14 with an equipment entry
// of every type, and the editors of its entries
// (tests/fixtures/screens/77-bdo-kez-cards.sql).
#include "BdoKezElementUnits.h"
#include "BdoKezListUnit.h"
#include "BdoKezProcessingUnits.h"
#include "BdoKezUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Registers named scenes, each a function that brings the main form to the screen to be pictured.
// The helpers build on one another: the list is reached by picking the department and period and
// then the menu, the card is opened from the list, and an entry from the card. Each checks the
// type of the frame it got, and a scene whose frame is not the expected one stops there without an
// error. The scenes find their rows mostly by fixed ids, so they depend on the fixture holding
// those rows.
TBdoKezListFrame *OpenBdoKezList(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2024")));
    return dynamic_cast<TBdoKezListFrame *>(
        OpenFromMenu(form, QStringLiteral("Zakład ZSEiE"), QStringLiteral("Karty ewidencji ZSEiE")));
}

TBdoKezFrame *OpenBdoKezCard(TMainForm &form)
{
    TBdoKezListFrame *list = OpenBdoKezList(form);
    if (!list)
        return nullptr;
    // Selects the card by its id, so the order of the list does not matter. The click has to come
    // first because the edit opens the selected card.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 733010), 1);
    list->EditBeanBtnClick();
    // The edit leaves the card on top of the navigator. The cast gives null if some other frame is
    // there.
    return dynamic_cast<TBdoKezFrame *>(form.Navigator().TopFrame());
}

// The editor of the card's entry, opened as a double-click opens it.
void OpenEntry(TMainForm &form, int entry)
{
    if (TBdoKezFrame *card = OpenBdoKezCard(form)) {
        // The entry is selected before the edit for the same reason as in the list. The type of
        // the entry decides which editor opens, so this helper returns none and the scenes that
        // need one cast the top frame themselves.
        card->KezseieCollectedListGridClickCell(GridRowOfId(*card->KezseieCollectedListGrid, entry), bzcNumber);
        card->EditKeZseieElementBtnClick();
    }
}

// These objects stand at namespace scope, so they are constructed before main runs and no other
// code has to name them.
TAddScene bdoKezList{QStringLiteral("bdo-kez-list"), [](TMainForm &form) { OpenBdoKezList(form); }};

TAddScene bdoKezSync{QStringLiteral("bdo-kez-sync"), [](TMainForm &form) {
                         if (TBdoKezListFrame *list = OpenBdoKezList(form))
                             list->RefreshBdoKeoBtn->click();
                     }};

TAddScene bdoKezCard{QStringLiteral("bdo-kez-card"), [](TMainForm &form) {
                         if (TBdoKezFrame *card = OpenBdoKezCard(form)) {
                             card->CollapseHeaderBtn->click();
                             // Picks the row by position, unlike the other scenes, so a change in
                             // the order of the entries changes which one is pictured as selected.
                             card->KezseieCollectedListGridClickCell(3, bzcNumber);
                         }
                     }};

TAddScene bdoKezCardWaste{QStringLiteral("bdo-kez-card-waste"), [](TMainForm &form) {
                              // Page indexes count from 0, so this is the second tab.
                              if (TBdoKezFrame *card = OpenBdoKezCard(form))
                                  card->KezseiePager->setCurrentIndex(1);
                          }};

TAddScene bdoKezExempt{QStringLiteral("bdo-kez-exempt-collected"), [](TMainForm &form) { OpenEntry(form, 733101); }};

TAddScene bdoKezReuse{QStringLiteral("bdo-kez-reuse"), [](TMainForm &form) { OpenEntry(form, 733105); }};

TAddScene bdoKezParts{QStringLiteral("bdo-kez-parts"), [](TMainForm &form) { OpenEntry(form, 733106); }};

TAddScene bdoKezProcessing{QStringLiteral("bdo-kez-processing"), [](TMainForm &form) { OpenEntry(form, 733104); }};

TAddScene bdoKezProcessingWaste{QStringLiteral("bdo-kez-processing-waste"), [](TMainForm &form) {
                                    OpenEntry(form, 733104);
                                    // OpenEntry reports nothing back, so the cast is what tells
                                    // whether the processing editor really opened.
                                    if (auto *editor =
                                            dynamic_cast<TBdoKezProcessingZseieFrame *>(form.Navigator().TopFrame()))
                                        editor->Pager->setCurrentIndex(1);
                                }};

TAddScene bdoKezProcessingLine{QStringLiteral("bdo-kez-processing-line"), [](TMainForm &form) {
                                   OpenEntry(form, 733104);
                                   auto *editor =
                                       dynamic_cast<TBdoKezProcessingZseieFrame *>(form.Navigator().TopFrame());
                                   if (!editor)
                                       return;
                                   editor->Pager->setCurrentIndex(1);
                                   // Grid rows count from 1, so this selects the first waste line,
                                   // which the edit button then opens.
                                   editor->ProducedGridClickCell(1);
                                   editor->EditProducedElementBtn->click();
                               }};

} // namespace
