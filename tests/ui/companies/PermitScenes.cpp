/*
 * Registers the pictures of the permit screens: each static object adds a named scene whose
 * function brings the main window to the state to be shown. The scenes of the company's own
 * permits go through the menu and a sample permit's editor, then switch a page or open an element
 * from one of its grids. The contractor scenes fill a permit in memory instead and hand it to the
 * contractor's editor. A step that doesn't find its frame or element is skipped, so the scene ends
 * with whatever is on top.
 */
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "ContrahentDecisionUnit.h"
#include "DataUnit.h"
#include "DecisionUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

// Null when the frame the menu leaves on top is of another type; callers must check before using
// the list.
TDecisionListFrame *OpenPermitList(TMainForm &form)
{
    return dynamic_cast<TDecisionListFrame *>(OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Decyzje")));
}

// A sample permit in its editor: the primary one, or the one changing it.
TDecisionFrame *OpenSamplePermit(TMainForm &form, int id = 205010)
{
    TDecisionListFrame *list = OpenPermitList(form);
    if (!list)
        return nullptr;
    // If the list has no permit with this id, nothing is opened and the list stays on top. The
    // cast below then gives null, the same answer as for a missing list.
    if (const TDecisionPtr permit = BeanWithId(list->Beans, id))
        list->OpenEditor(permit, false);
    return dynamic_cast<TDecisionFrame *>(form.Navigator().TopFrame());
}

// The scene is added while static objects are being constructed, but its function needs a form and
// runs later, when the scene is shown.
TAddScene permitList{QStringLiteral("permit-list"), [](TMainForm &form) { OpenPermitList(form); }};

// The window maximised on a 1366 x 768 screen: the lists take its height.
TAddScene permitEditor{QStringLiteral("permit-editor"), [](TMainForm &form) {
                           // 698 is the 768 of the screen less 70 for the bars around a maximised
                           // window. The size is set before the editor opens.
                           form.resize(1366, 698);
                           if (TDecisionFrame *editor = OpenSamplePermit(form))
                               editor->LowerPager->setCurrentWidget(editor->CodePage);
                       }};

// Permit 205020 is the changing one; the default id of OpenSamplePermit would give the primary.
TAddScene permitChanging{QStringLiteral("permit-changing"), [](TMainForm &form) {
                             form.resize(1366, 698);
                             OpenSamplePermit(form, 205020);
                         }};

TAddScene permitCode{QStringLiteral("permit-code"), [](TMainForm &form) {
                         TDecisionFrame *editor = OpenSamplePermit(form);
                         // Taking element 0 of an empty list would be undefined behaviour, so a
                         // permit without codes leaves the scene at its editor.
                         if (!editor || editor->CodeGrid->ShownElements().empty())
                             return;
                         // The selection comes first because the edit button works on the selected
                         // element.
                         editor->CodeGrid->SelectElement(editor->CodeGrid->ShownElements()[0]);
                         editor->CodeGrid->EditBtn->click();
                     }};

TAddScene permitCodeLines{QStringLiteral("permit-code-lines"), [](TMainForm &form) {
                              TDecisionFrame *editor = OpenSamplePermit(form);
                              if (!editor || editor->CodeGrid->ShownElements().empty())
                                  return;
                              editor->CodeGrid->SelectElement(editor->CodeGrid->ShownElements()[0]);
                              editor->CodeGrid->EditBtn->click();
                              // The code's editor is now the top frame in place of the permit's;
                              // page 1 is its second page.
                              if (auto *code = dynamic_cast<TDecisionCodeFrame *>(form.Navigator().TopFrame()))
                                  code->Pager->setCurrentIndex(1);
                          }};

// "Dodaj" under "Kody odpadów": the waste-code chooser on the group typed.
TAddScene permitCodeChooser{QStringLiteral("permit-code-chooser"), [](TMainForm &form) {
                                TDecisionFrame *editor = OpenSamplePermit(form);
                                if (!editor)
                                    return;
                                // Adding a code opens the chooser as a new top frame, so it is
                                // fetched from the navigator and not from the permit's editor.
                                editor->CodeGrid->AddBtn->click();
                                if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame()))
                                    chooser->WasteCodeFilter->setText(QStringLiteral("15 01"));
                            }};

TAddScene permitLimit{QStringLiteral("permit-limit"), [](TMainForm &form) {
                          TDecisionFrame *editor = OpenSamplePermit(form);
                          // The same guard as for the codes, here for a permit without storage
                          // limits.
                          if (!editor || editor->WarehouseGrid->ShownElements().empty())
                              return;
                          editor->WarehouseGrid->SelectElement(editor->WarehouseGrid->ShownElements()[0]);
                          editor->WarehouseGrid->EditBtn->click();
                      }};

TAddScene contractorPermit{QStringLiteral("contractor-permit"), [](TMainForm &form) {
                               OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Decyzje"));
                               auto permit = std::make_shared<TDecision>();
                               permit->sign = QStringLiteral("GO.6233.12.2022");
                               permit->organization = QStringLiteral("Prezydent Miasta Poznania");
                               permit->create_date = QDate(2022, 4, 11);
                               permit->from_date = QDate(2022, 4, 15);
                               permit->collect = true;
                               permit->recycle = true;
                               // The codes come from the cached catalogue, so the elements follow
                               // its order, and a code it lacks is left out of the picture.
                               for (const TWasteCodePtr &wasteCode : CachedWasteCodeList())
                                   if (wasteCode->code == QStringLiteral("15 01 01") ||
                                       wasteCode->code == QStringLiteral("15 01 02") ||
                                       wasteCode->code == QStringLiteral("16 01 03")) {
                                       auto element = std::make_shared<TDecisionElement>();
                                       // The temporary id is worked out from the elements already
                                       // in the permit, so each element must be added before the
                                       // next one asks for its id.
                                       element->Id = NextTempBeanId(permit->elements);
                                       element->wastecode = wasteCode;
                                       element->collect = true;
                                       // Collecting is set for the three codes, recycling just for
                                       // 15 01 01 and 15 01 02, so the picture shows rows with
                                       // different flags.
                                       element->recycle = wasteCode->code != QStringLiteral("16 01 03");
                                       permit->elements.push_back(element);
                                   }
                               // The frame must be open before it can be given the permit;
                               // ShowBean then fills it.
                               MainServices().OpenChildFrame(fnContrahentDecisionFrame);
                               if (auto *frame = dynamic_cast<TContrahentDecisionFrame *>(form.Navigator().TopFrame()))
                                   frame->ShowBean(permit);
                           }};

TAddScene contractorPermitCodes{QStringLiteral("contractor-permit-codes"), [](TMainForm &form) {
                                    // Reuses the scene above by its name. The search runs when
                                    // this scene is shown, so it doesn't depend on the order in
                                    // which the two were registered.
                                    for (const TScene &scene : Scenes())
                                        if (scene.file == QStringLiteral("contractor-permit"))
                                            scene.show(form);
                                    if (auto *frame =
                                            dynamic_cast<TContrahentDecisionFrame *>(form.Navigator().TopFrame()))
                                        frame->Pager->setCurrentIndex(1);
                                }};

} // namespace
