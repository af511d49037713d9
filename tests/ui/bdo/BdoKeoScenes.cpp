// The pictures of the KEO cards held in BDO: the list of "Zakład Poznań" in
// 2026, the card of 15 01 01 with an entry of every kind, a new card, and the
// prompt of the installation name (tests/fixtures/screens/72-bdo-keo-cards.sql);
// the entry editors opened from the card.
#include "BaseParamUnit.h"
#include "BdoKeoElementProcessingElementUnit.h"
#include "BdoKeoElementProcessingUnit.h"
#include "BdoKeoListUnit.h"
#include "BdoKeoUnit.h"
#include "BdoProcessingBatchUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Each TAddScene object here pairs a scene name with a function that drives the main form by
// picks, menu items and button clicks until the wanted screen is on top. The functions build on
// one another: the list opener picks department and year, the card opener goes on from the list to
// card 720010, and the entry and processing helpers go on from that card. Nothing is passed
// between screens except through the form: each step asks the navigator for its top frame and
// casts it to the type it expects. A helper gives null when another screen is on top, and the
// scene then ends where it stands.
TBdoKeoListFrame *OpenBdoKeoList(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    // The department is found by its shown text, so the sample rows must hold one of exactly this
    // name.
    departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2026")));
    // The cast gives null if the menu item opened some other screen, and OpenBdoKeoCard and the
    // new card scene check for that before using the list.
    return dynamic_cast<TBdoKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
}

TBdoKeoFrame *OpenBdoKeoCard(TMainForm &form)
{
    TBdoKeoListFrame *list = OpenBdoKeoList(form);
    if (!list)
        return nullptr;
    // The row is clicked before the edit call because that call takes no id: which card opens
    // follows from the click. Looking the row up by id keeps this independent of the list's order.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 720010), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TBdoKeoFrame *>(form.Navigator().TopFrame());
}

void TickEntry(TBdoKeoFrame &card, int entry)
{
    // The row is looked up at each call, so a changed order of the entries does not matter.
    card.KeoElementListGridClickCell(GridRowOfId(*card.KeoElementListGrid, entry), bkcSelected);
}

TAddScene bdoKeoList{QStringLiteral("bdo-keo-list"), [](TMainForm &form) { OpenBdoKeoList(form); }};

TAddScene bdoKeoCard{QStringLiteral("bdo-keo-card"), [](TMainForm &form) {
                         if (TBdoKeoFrame *card = OpenBdoKeoCard(form)) {
                             // Row 3 is a position, while the ticked entries below are found by
                             // id. If the order of the sample entries changes, this click lands on
                             // another entry and the ticks stay where they were.
                             card->KeoElementListGridClickCell(3, bkcNumber);
                             TickEntry(*card, 720101);
                             TickEntry(*card, 720105);
                         }
                     }};

TAddScene bdoKeoCardNew{QStringLiteral("bdo-keo-card-new"), [](TMainForm &form) {
                            TBdoKeoListFrame *list = OpenBdoKeoList(form);
                            if (!list)
                                return;
                            // Adding does not lead straight to a card: the waste code chooser
                            // comes first, and the card is on top only after a code is selected
                            // there.
                            list->AddBeanBtnClick();
                            auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame());
                            if (!chooser)
                                return;
                            // No row of the chooser is clicked, so the choice rests on the filter
                            // text, which has to be set before the button is clicked.
                            chooser->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
                            chooser->SelectWasteCodeButton->click();
                            // The scenes after this one leave the card without the leave question.
                            if (auto *card = dynamic_cast<TBdoKeoFrame *>(form.Navigator().TopFrame()))
                                card->Modified = false;
                        }};

TAddScene bdoKeoInstallation{QStringLiteral("bdo-keo-installation-name"), [](TMainForm &form) {
                                 if (TBdoKeoFrame *card = OpenBdoKeoCard(form)) {
                                     TickEntry(*card, 720101);
                                     TickEntry(*card, 720105);
                                     // The prompt is looked for straight after this call, which
                                     // relies on the action opening it before trigger returns.
                                     card->SaveBdoPlantMenu->trigger();
                                     if (auto *prompt = dynamic_cast<TBaseParamFrame *>(form.Navigator().TopFrame()))
                                         prompt->FStringParameter->setText(QStringLiteral("Sortownia B"));
                                 }
                             }};

// The editor of a card's entry, opened as "Edytuj" opens it.
void EditEntry(TMainForm &form, int entry)
{
    if (TBdoKeoFrame *card = OpenBdoKeoCard(form)) {
        // The click goes to the number column, not to the check column TickEntry uses: the entry
        // is to be pointed at, not ticked.
        card->KeoElementListGridClickCell(GridRowOfId(*card->KeoElementListGrid, entry), bkcNumber);
        card->EditKeoElementBtnClick();
    }
}

// Each editor on an entry of the card.
const TAddScene entryScenes[] = {
    {QStringLiteral("bdo-keo-entry-produced"), [](TMainForm &form) { EditEntry(form, 720101); }},
    {QStringLiteral("bdo-keo-entry-kpo-given"), [](TMainForm &form) { EditEntry(form, 720107); }},
    {QStringLiteral("bdo-keo-entry-kpo-collected"), [](TMainForm &form) { EditEntry(form, 720110); }},
    {QStringLiteral("bdo-keo-entry-person-given"), [](TMainForm &form) { EditEntry(form, 720109); }},
    {QStringLiteral("bdo-keo-entry-exempt-given"), [](TMainForm &form) { EditEntry(form, 720117); }},
    {QStringLiteral("bdo-keo-entry-exempt-collected"), [](TMainForm &form) { EditEntry(form, 720104); }},
};

// A new processing of 2 Mg baled outside installations by its scheme.
TBdoKeoElementProcessingFrame *NewBaledProcessing(TMainForm &form)
{
    TBdoKeoFrame *card = OpenBdoKeoCard(form);
    if (!card)
        return nullptr;
    card->AddProcessingBtn->click();
    auto *editor = dynamic_cast<TBdoKeoElementProcessingFrame *>(form.Navigator().TopFrame());
    if (!editor)
        return nullptr;
    // The mass is entered first, so the scheme is applied to an editor that already holds the 2
    // Mg.
    editor->FMass->setValue(2);
    QComboBox *schemes = editor->Batch->FScheme;
    // Choosing the scheme in the box only selects it; the button click below applies it.
    schemes->setCurrentIndex(schemes->findText(QStringLiteral("Belowanie poza instalacją")));
    editor->Batch->UseSchemeBtn->click();
    return editor;
}

// The returned editor is not needed here, since the scene is finished once the editor is on top.
TAddScene bdoKeoProcessing{QStringLiteral("bdo-keo-entry-processing"),
                           [](TMainForm &form) { NewBaledProcessing(form); }};

// Differs from the scene before only in the page shown: index 1 is the page from which the next
// scene adds to ProducedGrid.
TAddScene bdoKeoProcessingProduced{QStringLiteral("bdo-keo-entry-processing-produced"), [](TMainForm &form) {
                                       if (auto *editor = NewBaledProcessing(form))
                                           editor->Pager->setCurrentIndex(1);
                                   }};

TAddScene bdoKeoProcessingElement{QStringLiteral("bdo-keo-entry-processing-element"), [](TMainForm &form) {
                                      auto *editor = NewBaledProcessing(form);
                                      if (!editor)
                                          return;
                                      editor->Pager->setCurrentIndex(1);
                                      // The add button puts the element editor on top of the
                                      // processing editor, so the top frame has to be asked for
                                      // again.
                                      editor->ProducedGrid->AddBtn->click();
                                      auto *element = dynamic_cast<TBdoKeoElementProcessingElementFrame *>(
                                          form.Navigator().TopFrame());
                                      if (!element)
                                          return;
                                      element->FSearchWastecode->ChooseFirstMatch(QStringLiteral("190805"));
                                      // 0.4 stays below the 2 set as the mass of the whole
                                      // processing.
                                      element->FProducedMass->setValue(0.4);
                                  }};

} // namespace
