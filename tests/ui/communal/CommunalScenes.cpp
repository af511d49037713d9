// The communes "Sortownia Swarzędz" serves in 2018 and the editor of its
// entry of Swarzędz, on the page of the KPO data.
#include "BdoCommunalReportElementUnit.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "BdoPszokCollectUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CommunalEditUnit.h"
#include "CommunalFields.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "CommunalSortingUnit.h"
#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "ContextSelectorsUnit.h"
#include "ContractUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "FpomUnit.h"
#include "FrameNumbers.h"
#include "KekosDoseUnit.h"
#include "KekosElementUnit.h"
#include "KekosProbeUnit.h"
#include "KekosUnit.h"
#include "KeoCommunalCollectedUnit.h"
#include "KeoCommunalDepMoveOutUnit.h"
#include "KeoCommunalDepZSEiEMoveOutUnit.h"
#include "KeoCommunalKpoUnit.h"
#include "KeoCommunalProcessingUnit.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "OzbUnit.h"
#include "PszokCollectUnit.h"
#include "PszokReportListUnit.h"
#include "Scenes.h"
#include "ScrapUnit.h"
#include "SoilUnit.h"
#include "WarningDialogUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Declares named scenes, each a name with a function that brings the main form to one screen of
// the communal, sewage-sludge or scrap-purchase part. A scene goes the way a user would: it picks
// department and year, opens a menu entry, presses the list's buttons and fills the editor that
// comes up. The helpers take the frame on top of the navigator and cast it to the type they
// expect; where a result is checked and found null, the scene stops on the screen it has reached.
// The context is picked before the lists are opened, and some scenes first store rows or build
// their entries in memory.
void PickSwarzedzIn2018(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2018")));
}

// Sets the department and the year 2018 as a side effect. Many scenes call it for that context
// alone and drop the list it returns, so a change of the department or year here moves them too.
TCommuneInfoListFrame *OpenCommunes(TMainForm &form)
{
    PickSwarzedzIn2018(form);
    return dynamic_cast<TCommuneInfoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Obsługiwane gminy")));
}

// Gives the editor of the first commune shown, or null when the list did not open, is empty or led
// to another frame. Scenes that go on to use the editor must test the result.
TCommuneInfoFrame *EditSwarzedz(TMainForm &form)
{
    TCommuneInfoListFrame *list = OpenCommunes(form);
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return nullptr;
    // The grid counts its heading as row 0, so row 1 is the first entry. The edit button then
    // works on the entry this click has selected.
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TCommuneInfoFrame *>(form.Navigator().TopFrame());
}

TAddScene communes{QStringLiteral("commune-list"), [](TMainForm &form) { OpenCommunes(form); }};

TAddScene commune{QStringLiteral("commune-editor"), [](TMainForm &form) { EditSwarzedz(form); }};

TAddScene communeKpo{QStringLiteral("commune-editor-kpo"), [](TMainForm &form) {
                         // The page is found by its title, so the scene still meets it when pages
                         // are added or moved, but a changed title has to be changed here as well.
                         if (TCommuneInfoFrame *editor = EditSwarzedz(form))
                             editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("KPO")));
                     }};

// Patterns of its own: the example number of the chosen card type.
TAddScene communePatterns{QStringLiteral("commune-editor-patterns"), [](TMainForm &form) {
                              TCommuneInfoFrame *editor = EditSwarzedz(form);
                              if (!editor)
                                  return;
                              editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Numeracja dokumentów")));
                              // click() is used and not setChecked(), because it raises the
                              // clicked signal just as the user's mouse does; setChecked() would
                              // give no such signal.
                              editor->FCustomKpoPatterns->click();
                              editor->FPatterns[0]->setText(QStringLiteral("[L]/[K]/[R]"));
                          }};

// The agglomerations page with one added, not yet saved.
TAddScene communeAgglomerations{QStringLiteral("commune-editor-agglomerations"), [](TMainForm &form) {
                                    TCommuneInfoFrame *editor = EditSwarzedz(form);
                                    if (!editor)
                                        return;
                                    editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Aglomeracje")));
                                    // The button puts the agglomeration's editor on top, so the
                                    // next step must ask the navigator again and cannot go on with
                                    // the commune's editor.
                                    editor->Agglomerations->AddBtn->click();
                                    if (auto *agglomeration =
                                            dynamic_cast<TAgglomerationFrame *>(form.Navigator().TopFrame())) {
                                        agglomeration->FName->setText(QStringLiteral("Swarzędz"));
                                        // This saves the agglomeration into the page beneath. The
                                        // save button of the commune's own editor is not pressed,
                                        // so the scene ends with the commune still open for
                                        // editing.
                                        agglomeration->SaveBeanBtn->click();
                                    }
                                }};

TAddScene agglomeration{QStringLiteral("commune-agglomeration"), [](TMainForm &form) {
                            if (TCommuneInfoFrame *editor = EditSwarzedz(form)) {
                                editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Aglomeracje")));
                                // Ends one step earlier than the scene before: the empty editor of
                                // the agglomeration stays on top.
                                editor->Agglomerations->AddBtn->click();
                            }
                        }};

// A new entry of 2015: the reporting basis of the periods before 2016.
TAddScene communeBefore2016{QStringLiteral("commune-editor-reporting-2015"), [](TMainForm &form) {
                                // The list is opened for 2018 and the year is changed underneath
                                // it afterwards. The add button is pressed after that change, so
                                // that the new entry belongs to 2015.
                                TCommuneInfoListFrame *list = OpenCommunes(form);
                                TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                                periods->Pick(periods->findText(QStringLiteral("2015")));
                                if (!list)
                                    return;
                                list->AddBeanBtn->click();
                                auto *editor = dynamic_cast<TCommuneInfoFrame *>(form.Navigator().TopFrame());
                                if (!editor)
                                    return;
                                // This title is looked up in the editor of a 2015 entry; the two
                                // clicks that follow act on the reporting basis shown for that
                                // year.
                                editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Sprawozdawczość")));
                                editor->FCalculateRecycling->click();
                                editor->FRecyclingType->button(0)->click();
                            }};

// Gives the list on page 0 of the report menu for the year asked for. It is null for a year before
// 2016, where the same menu entry opens the print panel and the cast to the menu frame fails.
TCommunalReportListFrame *OpenReports(TMainForm &form, const QString &year = QStringLiteral("2018"))
{
    // Called for the department; its year 2018 is replaced by the next lines. The menu entry comes
    // last, because the frame it opens depends on the year in force at that moment.
    OpenCommunes(form);
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(year));
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
    return menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
}

TAddScene reports{QStringLiteral("communal-report-list"), [](TMainForm &form) { OpenReports(form); }};

TAddScene reportScope{QStringLiteral("communal-report-scope"), [](TMainForm &form) {
                          // In 2018 the add button leads to the half-year scope; the next scene
                          // gets the annual scope from the same button by asking for 2021.
                          if (TCommunalReportListFrame *list = OpenReports(form))
                              list->AddBeanBtn->click();
                      }};

// The scope of a new annual report of 2021 (558), contracts with the commune chosen.
TAddScene bdoReportScope{QStringLiteral("communal-report-bdo-scope"), [](TMainForm &form) {
                             TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2021"));
                             if (!list)
                                 return;
                             list->AddBeanBtn->click();
                             // Button 0 is the contract with the commune and button 1 the contract
                             // with firms. Next is not pressed, so the scene leaves nothing behind
                             // but an open scope.
                             if (auto *scope = dynamic_cast<TBdoCommunalReportAddFrame *>(form.Navigator().TopFrame()))
                                 scope->FContractKind->button(0)->click();
                         }};

// A new report of the second half of 2018: the editor of the 2018 form on
// one of its pages, filled from the register.
void OpenNew2018ReportPage(TMainForm &form, int page)
{
    // The helper returns nothing, so a scene that needs the editor takes it from the top of the
    // navigator afterwards and must be ready to find another frame there.
    TCommunalReportListFrame *list = OpenReports(form);
    if (!list)
        return;
    list->AddBeanBtn->click();
    auto *scope = dynamic_cast<TCommunalReportAddFrame *>(form.Navigator().TopFrame());
    if (!scope)
        return;
    // Button 1 is the second half of the year. With button 0 the report of 2018 would open in the
    // editor of the 2016 form, the cast below would fail and no page would be turned.
    scope->FSemester->button(1)->click();
    // The scope refuses to go on while no kind of area is chosen, so this click has to come before
    // Next.
    scope->FCommuneKind->button(2)->click();
    scope->NextBtn->click();
    if (auto *editor = dynamic_cast<TCommunalReport2018EditFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

TAddScene report2018Evidence{QStringLiteral("communal-report-2018-evidence"),
                             [](TMainForm &form) { OpenNew2018ReportPage(form, 0); }};
// A sorting rest of 19 05 99 of the 2018 form in its editor.
TAddScene report2018Rest{QStringLiteral("communal-report-2018-rest"), [](TMainForm &form) {
                             // Page 2 holds the sorting rests of this form. The other scenes use 0
                             // for the evidence, 1 for the managed waste and 4 for the parameters.
                             OpenNew2018ReportPage(form, 2);
                             auto *editor = dynamic_cast<TCommunalReport2018EditFrame *>(form.Navigator().TopFrame());
                             if (!editor)
                                 return;
                             editor->AddSortingBtn[0]->click();
                             // The add button first brings up the choice of a waste code. The code
                             // typed as a filter narrows the choice, and the select button then
                             // takes it, which opens the editor of the new rest.
                             if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
                                 chooser->WasteCodeFilter->setText(QStringLiteral("19 05 99"));
                                 chooser->SelectWasteCodeButton->click();
                             }
                         }};
TAddScene report2018Managed{QStringLiteral("communal-report-2018-managed"),
                            [](TMainForm &form) { OpenNew2018ReportPage(form, 1); }};
TAddScene report2018Parameters{QStringLiteral("communal-report-2018-parameters"),
                               [](TMainForm &form) { OpenNew2018ReportPage(form, 4); }};

// The annual report of 2021 (557) on one of its pages.
void OpenBdoReportPage(TMainForm &form, int page)
{
    // The year 2021 makes the report list lead to the annual editor. The report has to be in the
    // database already, since the helper opens a stored one and makes none.
    TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2021"));
    if (!list)
        return;
    // The report is looked for by its id, so other reports of the year and the sort order of the
    // list do not matter. The model counts from 0 while the grid counts its heading too, so model
    // row 0 is clicked as grid row 1.
    for (int row = 0; row < list->BeanGrid->Model->ShownCount(); ++row)
        if (list->BeanGrid->Model->ShownId(row) == 218010)
            list->BeanGridClickCell(row + 1, 1);
    list->EditBeanBtn->click();
    if (auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

TAddScene bdoReportEvidence{QStringLiteral("communal-report-bdo-evidence"),
                            [](TMainForm &form) { OpenBdoReportPage(form, 0); }};
// The line of 20 03 01 in its editor (560).
TAddScene bdoReportLine{QStringLiteral("communal-report-bdo-line"), [](TMainForm &form) {
                            OpenBdoReportPage(form, 0);
                            // OpenBdoReportPage gives no result, so the editor is taken from the
                            // top again. The evidence list is tested as well, because it is handed
                            // out as a pointer that can be null.
                            auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form.Navigator().TopFrame());
                            if (!editor || !editor->EvidenceList())
                                return;
                            // Row 1 is the first line under the heading; the scene relies on it
                            // being the line of 20 03 01.
                            editor->EvidenceList()->BeanGridClickCell(1, 1);
                            editor->EvidenceList()->EditBeanBtn->click();
                        }};
// A line of 20 03 07 made by hand (565), handed to the own department.
TAddScene bdoReportAddedCode{
    QStringLiteral("communal-report-bdo-added-code"), [](TMainForm &form) {
        OpenBdoReportPage(form, 0);
        auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form.Navigator().TopFrame());
        if (!editor || !editor->EvidenceList())
            return;
        editor->EvidenceList()->AddBeanBtn->click();
        // Two frames follow one another here: the choice of the code, and after the selection the
        // frame of the added line. Both are taken from the top of the navigator, so the steps
        // cannot change places.
        if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
            chooser->WasteCodeFilter->setText(QStringLiteral("20 03 07"));
            chooser->SelectWasteCodeButton->click();
        }
        if (auto *added = dynamic_cast<TBdoCommunalReportEvidenceAddFrame *>(form.Navigator().TopFrame()))
            added->FReceiverType->button(1)->click();
    }};
TAddScene bdoReportManaged{QStringLiteral("communal-report-bdo-managed"),
                           [](TMainForm &form) { OpenBdoReportPage(form, 1); }};
// The element made of the first item's rest (561), with a final receiver.
TAddScene bdoReportElement{QStringLiteral("communal-report-bdo-element"), [](TMainForm &form) {
                               OpenBdoReportPage(form, 1);
                               auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form.Navigator().TopFrame());
                               // Both pointers are folded into one test: a missing editor gives a
                               // null manage frame, and the condition below then stops before the
                               // grid is touched.
                               TBdoCommunalReportManageFrame *manage = editor ? editor->ManageFrame() : nullptr;
                               if (!manage || manage->EvidenceElementGrid->Model->ShownCount() == 0)
                                   return;
                               TBeanGridModel &items = *manage->EvidenceElementGrid->Model;
                               // The item is selected through the model by its id, with no click
                               // on a cell. ShownId(0) may be asked for because the condition
                               // above has ruled out an empty grid.
                               items.SetSelectedId(items.ShownId(0));
                               // Works on the item selected just before and opens the element's
                               // editor with what is left of it.
                               manage->AddToReportBtn->click();
                               if (auto *element =
                                       dynamic_cast<TBdoCommunalReportElementFrame *>(form.Navigator().TopFrame()))
                                   element->FHasProcessingInfo->click();
                           }};
TAddScene bdoReportRests{QStringLiteral("communal-report-bdo-rests"),
                         [](TMainForm &form) { OpenBdoReportPage(form, 2); }};
// A new residue of 19 12 12 (564) from a contractor's installation.
TAddScene bdoReportRest{QStringLiteral("communal-report-bdo-rest"), [](TMainForm &form) {
                            OpenBdoReportPage(form, 2);
                            auto *editor = dynamic_cast<TBdoCommunalReportFrame *>(form.Navigator().TopFrame());
                            if (!editor || !editor->SortingRestList())
                                return;
                            // As with the evidence, the code is chosen first and the residue's own
                            // frame comes up after it. The scene ends there unsaved, with the
                            // second kind of plant chosen.
                            editor->SortingRestList()->AddBeanBtn->click();
                            if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
                                chooser->WasteCodeFilter->setText(QStringLiteral("19 12 12"));
                                chooser->SelectWasteCodeButton->click();
                            }
                            if (auto *rest =
                                    dynamic_cast<TBdoCommunalReportSortingRestFrame *>(form.Navigator().TopFrame()))
                                rest->PlantKind->button(1)->click();
                        }};
TAddScene bdoReportParameters{QStringLiteral("communal-report-bdo-parameters"),
                              [](TMainForm &form) { OpenBdoReportPage(form, 4); }};

TAddScene ozbReport{QStringLiteral("communal-ozb-report"), [](TMainForm &form) {
                        OpenCommunes(form);
                        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
                            OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
                        // The pages of the menu go in a fixed order: 0 the commune reports, 1
                        // those of the collection point, 2 this one.
                        if (menu)
                            menu->MenuPager->setCurrentIndex(2);
                    }};

// The report of 2017 on one of its pages.
void OpenReportPage(TMainForm &form, int page)
{
    // In 2017 the list leads to the editor of the 2016 form. The first report shown is opened, and
    // an empty list ends the helper before a row that does not exist is clicked.
    TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2017"));
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return;
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

// The storage of the report's line of 20 01 01.
TAddScene reportStorage{QStringLiteral("communal-report-2016-storage"), [](TMainForm &form) {
                            OpenReportPage(form, 0);
                            if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame())) {
                                // The line is selected through the model, since the button below
                                // works on the selected line. The scene counts on the line of 20
                                // 01 01 being the first one shown.
                                editor->EvidenceGrid->Model->SetSelectedId(editor->EvidenceGrid->Model->ShownId(0));
                                editor->EditEvidenceBtn->click();
                            }
                        }};

// A management line of page 2 in its editor: a new one for what is still
// to be managed, else the first one kept.
TAddScene reportElement{
    QStringLiteral("communal-report-2016-element"), [](TMainForm &form) {
        OpenReportPage(form, 1);
        auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame());
        if (!editor)
            return;
        // The two grids of the page share out the work: one holds what is still to be managed, the
        // other the lines already made. The first is empty once everything is managed, so the
        // scene needs the second branch to show the same editor in that case too.
        if (editor->EvidenceElementGrid[0]->Model->ShownCount() > 0) {
            editor->EvidenceElementGrid[0]->Model->SetSelectedId(editor->EvidenceElementGrid[0]->Model->ShownId(0));
            editor->AddToReportBtn[0]->click();
        } else {
            editor->ReportElementGrid[0]->Model->SetSelectedId(editor->ReportElementGrid[0]->Model->ShownId(0));
            editor->EditReportElement(1);
        }
    }};

// The frame of a code outside the register, 15 01 01 chosen.
TCommunalReportEvidenceAddFrame *AddCodeOutsideTheRegister(TMainForm &form)
{
    // Leaves the new line's frame open and returns it, or null when the code could not be chosen.
    // Two scenes share it: one changes the kind of receiver, the other shows the frame as it
    // opens, with a contractor as receiver.
    OpenReportPage(form, 0);
    auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame());
    if (!editor)
        return nullptr;
    editor->AddEvidenceBtn->click();
    if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
        chooser->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
        chooser->SelectWasteCodeButton->click();
    }
    return dynamic_cast<TCommunalReportEvidenceAddFrame *>(form.Navigator().TopFrame());
}

// Handed over to a department of the company.
TAddScene reportAddedCode{QStringLiteral("communal-report-2016-added-code"), [](TMainForm &form) {
                              // Button 1 stands for a department of the company, and choosing it
                              // changes the fields of the receiver from those the other scene
                              // shows.
                              if (TCommunalReportEvidenceAddFrame *added = AddCodeOutsideTheRegister(form))
                                  added->FReceiverType->button(1)->click();
                          }};

// Handed over to a contractor: "Wybierz..." beside the search box.
TAddScene reportAddedToContractor{QStringLiteral("communal-report-2016-added-code-contractor"),
                                  [](TMainForm &form) { AddCodeOutsideTheRegister(form); }};

// The scenes of this form turn to their page by its number: 0 evidence, 1 managed, 2 stored, 3
// rests, 4 sortings, 5 parameters. A page put in between would shift the scenes after it without
// any error.
TAddScene reportEvidence{QStringLiteral("communal-report-2016-evidence"),
                         [](TMainForm &form) { OpenReportPage(form, 0); }};
TAddScene reportManaged{QStringLiteral("communal-report-2016-managed"),
                        [](TMainForm &form) { OpenReportPage(form, 1); }};
TAddScene reportStored{QStringLiteral("communal-report-2016-stored"), [](TMainForm &form) { OpenReportPage(form, 2); }};
TAddScene reportRests{QStringLiteral("communal-report-2016-rests"), [](TMainForm &form) { OpenReportPage(form, 3); }};
TAddScene reportSortings{QStringLiteral("communal-report-2016-sortings"),
                         [](TMainForm &form) { OpenReportPage(form, 4); }};
// A new sorting rest of a 2017 report of a contractor's installation: the
// fractions above and below 80 mm.
TAddScene reportRest{QStringLiteral("communal-report-2016-rest"), [](TMainForm &form) {
                         OpenReportPage(form, 3);
                         // On this form the button opens the rest's editor directly. The 2018 form
                         // asks for the waste code first, which is why its scene has a step more.
                         if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame()))
                             editor->AddSortingBtn[0]->click();
                         if (auto *rest = dynamic_cast<TCommunalReportSortingRestFrame *>(form.Navigator().TopFrame()))
                             rest->PlantKind->button(1)->click();
                     }};
TAddScene reportParameters{QStringLiteral("communal-report-2016-parameters"),
                           [](TMainForm &form) { OpenReportPage(form, 5); }};

TAddScene pszokReports{QStringLiteral("communal-pszok-report-list"), [](TMainForm &form) {
                           // The list is used just as a sign that the menu came up. It lies on a
                           // page of the menu, so the frame on top of the navigator is the menu
                           // itself.
                           TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2017"));
                           if (!list)
                               return;
                           if (auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(form.Navigator().TopFrame()))
                               menu->MenuPager->setCurrentIndex(1);
                       }};

// A new collection point report of 2018 (the 2018 form) on its parameters.
TAddScene pszokReport2018{QStringLiteral("communal-pszok-report-2018"), [](TMainForm &form) {
                              OpenReports(form);
                              auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(form.Navigator().TopFrame());
                              if (!menu)
                                  return;
                              // The page is turned before its frame is asked for, and the list it
                              // gives is still tested for null.
                              menu->MenuPager->setCurrentIndex(1);
                              auto *list = dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
                              if (!list)
                                  return;
                              list->AddBeanBtn->click();
                              // The scope is left as it opens; Next is pressed with the values it
                              // has chosen by itself.
                              if (auto *scope = dynamic_cast<TPszokReportAddFrame *>(form.Navigator().TopFrame()))
                                  scope->NextBtn->click();
                              // The title contains a line break, which belongs to the text
                              // PageIndex compares, so it has to be written here just as on the
                              // tab.
                              if (auto *editor = dynamic_cast<TPszokReport2018Frame *>(form.Navigator().TopFrame()))
                                  editor->Pager->setCurrentIndex(
                                      editor->PageIndex(QStringLiteral("5. Parametry\nraportu")));
                          }};

// Before 2016 the reports are printed from one panel without stored reports.
TAddScene reportPanel{QStringLiteral("communal-report-panel-2015"), [](TMainForm &form) {
                          // The year is changed before the menu entry is used: in 2018, which
                          // OpenCommunes sets, the same entry would open the report menu and not
                          // the panel.
                          OpenCommunes(form);
                          TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                          periods->Pick(periods->findText(QStringLiteral("2015")));
                          OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania"));
                      }};

// A sorting line of a communal transfer, as the transfer's editor opens it:
// a construction-waste fraction, so "Inny odzysk [Mg]" shows.
TAddScene sortingLine{QStringLiteral("communal-sorting-line"), [](TMainForm &form) {
                          OpenCommunes(form);
                          // The line lives in memory only; the scene stores nothing and needs no
                          // transfer around it.
                          auto line = std::make_shared<TCommunalSorting>();
                          // The code is taken from the cached catalogue, so the line holds the
                          // same object the program's own lists hold. If the code were missing
                          // there, the line would be shown without one.
                          for (const TWasteCodePtr &code : CachedWasteCodeList())
                              if (code->code == QStringLiteral("17 01 01"))
                                  line->wastecode = code;
                          // The parts add up to the whole: 1 recycled, 0.5 reused and 0.5
                          // recovered otherwise make the 2 of the line. A change of one number
                          // calls for a change of another.
                          line->mass = 2;
                          line->recycling_mass = 1;
                          line->reuse_mass = 0.5;
                          line->other_mass = 0.5;
                          // The frame is opened empty by its number and gets its line afterwards
                          // through ShowBean, as there is no list here whose button would do both.
                          form.Navigator().OpenChildFrame(fnCommunalSortingFrame);
                          if (auto *editor = dynamic_cast<TCommunalSortingFrame *>(form.Navigator().TopFrame()))
                              editor->ShowBean(line);
                      }};

// A new entry of a collection card of 20 03 01 of Swarzędz in its editor, as
// the card's button opens it.
template <class T>
T *NewCommunalEntry(TMainForm &form, int kind, int frame, const QString &wasteCode = QStringLiteral("20 03 01"),
                    const QString &year = {})
{
    // Puts the program into the department and 2018; a year passed in then replaces 2018. This
    // must come before the card is made, because the card takes its period and department from the
    // working context.
    OpenCommunes(form);
    if (!year.isEmpty()) {
        TContextComboBox *periods = form.Selectors()->PeriodComboBox;
        periods->Pick(periods->findText(year));
    }
    // Neither the card nor its entry is stored. They are linked in memory the way the editor
    // expects to find them: the entry points to the card, the card to period, department, code and
    // commune.
    auto card = std::make_shared<TKeo>();
    card->communal = true;
    card->period = WorkingContext().CurrentPeriod;
    card->department = WorkingContext().CurrentDepartment;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code == wasteCode)
            card->wastecode = code;
    // The loop overwrites the entry on every turn, so the last commune of the year remains. For a
    // department with one commune that is the only one; with an empty list the card stays without
    // a commune.
    for (const TCommuneInfoPtr &info : CachedList<TCommuneInfo>(clkCommuneInfos))
        card->commune_info = info;
    // Guarded because a year without served communes leaves commune_info null.
    if (card->commune_info)
        card->commune = card->commune_info->commune;
    auto entry = std::make_shared<TKeoElement>();
    entry->type = kind;
    entry->keo = card;
    // The date has to fall into the year shown: 30 June 2018 when no year is given, 30 June 2015
    // for the text 2015.
    entry->date = QDateTime(QDate(year.isEmpty() ? 2018 : year.toInt(), 6, 30), QTime(0, 0));
    // A processing needs a first element and a move for processing a counterpart entry. Both are
    // put in place before ShowBean, which then gets a complete entry.
    if (kind == 16)
        entry->communal_elements.push_back(std::make_shared<TCommunalElement>());
    if (kind == 19)
        entry->moved_to = std::make_shared<TKeoElement>();
    // The frame number and the type T have to belong together. If they do not, the cast gives
    // null, ShowBean is skipped and the scene stops with the frame empty.
    form.Navigator().OpenChildFrame(frame);
    auto *editor = dynamic_cast<T *>(form.Navigator().TopFrame());
    if (editor)
        editor->ShowBean(entry);
    return editor;
}

// The move for processing with the granulator chosen: its department's cards follow.
TAddScene moveForProcessing{QStringLiteral("communal-move-for-processing"), [](TMainForm &form) {
                                auto *editor = NewCommunalEntry<TKeoCommunalDepMoveOutFrame>(
                                    form, 19, fnKeoCommunalDepMoveOutFrame);
                                if (!editor)
                                    return;
                                editor->FPlant->setCurrentIndex(0);
                                // setCurrentIndex() does not raise activated, which Qt sends when
                                // a user makes a choice. It is raised by hand so that the handler
                                // runs and the cards of the plant's department are offered.
                                Q_EMIT editor->FPlant->activated(0);
                            }};

// A processing in the granulator, its department's cards offered.
TAddScene processing{QStringLiteral("communal-processing"), [](TMainForm &form) {
                         auto *editor =
                             NewCommunalEntry<TKeoCommunalProcessingFrame>(form, 16, fnKeoCommunalProcessingFrame);
                         if (!editor)
                             return;
                         editor->FPlant->setCurrentIndex(0);
                         // Needed for the same reason as in the move: without the signal the plant
                         // would be shown as chosen, yet what hangs on a user's choice would not
                         // follow.
                         Q_EMIT editor->FPlant->activated(0);
                     }};

// Mixed packaging processed in 2015, its sorted part reported in the
// quarterly report with its masses.
TAddScene processing2015{QStringLiteral("communal-processing-2015"), [](TMainForm &form) {
                             auto *editor = NewCommunalEntry<TKeoCommunalProcessingFrame>(
                                 form, 16, fnKeoCommunalProcessingFrame, QStringLiteral("15 01 06"),
                                 QStringLiteral("2015"));
                             if (!editor)
                                 return;
                             // The mass is set first, while the first page is shown; page 2 with
                             // the report's fields is turned to before its box is clicked.
                             editor->FMass->setValue(1);
                             editor->Pager->setCurrentIndex(2);
                             editor->FIsEx->click();
                         }};

// Equipment moved from the collection card to "Zakład Września", which has no card of the code yet.
TAddScene zseieMove{QStringLiteral("communal-keo-entry-move-zseie"), [](TMainForm &form) {
                        auto *editor = NewCommunalEntry<TKeoCommunalDepZSEiEMoveOutFrame>(
                            form, 14, fnKeoCommunalDepZSEiEMoveOutFrame, QStringLiteral("20 01 35*"));
                        if (!editor)
                            return;
                        // The department is looked up by its name, and the index found serves both
                        // calls below, so the box and the signal cannot tell of different
                        // departments.
                        const int department = editor->FDepartment->findText(QStringLiteral("Zakład Września"));
                        editor->FDepartment->setCurrentIndex(department);
                        Q_EMIT editor->FDepartment->activated(department);
                    }};

// A packaging fraction the processing produced, reported to the commune as sorted.
TAddScene producedWaste{QStringLiteral("communal-produced-waste"), [](TMainForm &form) {
                            auto *editor =
                                NewCommunalEntry<TKeoCommunalProcessingFrame>(form, 16, fnKeoCommunalProcessingFrame);
                            if (!editor)
                                return;
                            // The order follows the form: first the plant with its signal, then
                            // the mass processed, then the waste produced from it. The 0.5
                            // produced is a quarter of the 2 put in, so the balance stays
                            // possible.
                            editor->FPlant->setCurrentIndex(0);
                            Q_EMIT editor->FPlant->activated(0);
                            editor->FMass->setValue(2);
                            auto produced = std::make_shared<TKeoElement>();
                            produced->type = 1;
                            produced->date = QDateTime(QDate(2018, 6, 30), QTime(0, 0));
                            produced->produced_mass = 0.5;
                            // This flag makes the produced waste count in the report to the
                            // commune, which is what the scene is there to show.
                            produced->include_in_ook = true;
                            for (const TWasteCodePtr &code : CachedWasteCodeList())
                                if (code->code == QStringLiteral("15 01 02"))
                                    produced->WasteCode = code;
                            // The finished element goes straight into the grid, so the element's
                            // own editor is not opened and the processing stays on top.
                            editor->ProducedGrid->AddElement(produced);
                        }};

// A collection of 2018 issuing its transfer card.
TAddScene collection{QStringLiteral("communal-collection"), [](TMainForm &form) {
                         auto *editor = NewCommunalEntry<TKeoCommunalCollected2017Frame>(
                             form, 10, fnKeoCommunalCollected2017Frame);
                         // The click brings up the transfer card's part of the form; the scene
                         // ends there with nothing saved.
                         if (editor)
                             editor->ShowKpo->click();
                     }};
// A transfer of the kind in its editor with two batches, on the batches' page.
template <class T> T *TransferWithBatches(TMainForm &form, int kind, int frame)
{
    // NewCommunalEntry has shown the entry once already. It does not set a transfer card itself,
    // so the entry read back from the editor must have one by then, as the next lines write into
    // it.
    auto *editor = NewCommunalEntry<T>(form, kind, frame);
    if (!editor)
        return nullptr;
    const TKeoElementPtr entry = editor->Bean();
    // The transfer card as the card's button prepares it.
    entry->kpo->communal = true;
    // The two kinds used here differ in their transfer card: kind 8 gets another origin and,
    // below, a number and the mark that no obligation applies. Kind 7 keeps its number as it is.
    entry->kpo->kpo_origin = kind == 8 ? 15 : 6;
    if (kind == 8) {
        entry->kpo->number = QStringLiteral("Z");
        entry->kpo->no_obligation = true;
    }
    const std::pair<const char *, double> batches[] = {{"P/06/1", 1.25}, {"P/06/2", 0.75}};
    // The batches get the ids -1 and -2. They are thus different from one another and from stored
    // rows, whose ids are above zero, so the grid can tell them apart before anything is saved.
    int id = -1;
    for (const auto &[name, mass] : batches) {
        auto batch = std::make_shared<TCommunalElement>();
        batch->Id = id--;
        batch->part_nr = QString::fromUtf8(name);
        batch->mass = mass;
        entry->communal_elements.push_back(batch);
    }
    // Shown a second time, because the transfer card and the batches were filled in after the
    // first showing. The masses 1.25 and 0.75 make 2 together.
    editor->ShowBean(entry);
    return editor;
}

TAddScene communalKpo{QStringLiteral("communal-kpo"), [](TMainForm &form) {
                          auto *editor = TransferWithBatches<TKeoCommunalKpoFrame>(form, 7, fnKeoCommunalKpoFrame);
                          // The batches are on the last page, which is reached by the count of
                          // pages and so does not depend on how many come before it.
                          if (editor)
                              editor->Pager->setCurrentIndex(editor->Pager->count() - 1);
                      }};

TAddScene communalBatch{QStringLiteral("communal-batch"), [](TMainForm &form) {
                            auto *editor = TransferWithBatches<TKeoCommunalKpoFrame>(form, 7, fnKeoCommunalKpoFrame);
                            if (!editor)
                                return;
                            editor->Pager->setCurrentIndex(editor->Pager->count() - 1);
                            // Opens the editor of a third batch over the two already there. It is
                            // filled but not saved, so the scene ends in that editor.
                            editor->CommunalGrid->AddBtn->click();
                            if (auto *batch = dynamic_cast<TCommunalEditFrame *>(form.Navigator().TopFrame())) {
                                batch->FMass->setValue(0.5);
                                batch->FPartNr->setText(QStringLiteral("P/06/3"));
                            }
                        }};

TAddScene communalKpoPerson{QStringLiteral("communal-kpo-person"), [](TMainForm &form) {
                                // Kind 8 goes with the transfer to a person and has a frame type
                                // and number of its own; all three arguments have to be changed
                                // together.
                                TransferWithBatches<TKeoElementCommunalKpoOrgFrame>(form, 8,
                                                                                    fnKeoElementCommunalKpoOrgFrame);
                            }};

// A new contract of "Sortownia Swarzędz" with its owner chosen, on each page,
// and the editor of its first address, started from the owner's.
TContractFrame *NewContract(TMainForm &form)
{
    OpenCommunes(form);
    // The common list type is enough, as just the add button is needed. The result is null when
    // the menu entry opens something else.
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Rejestr umów")));
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TContractFrame *>(form.Navigator().TopFrame());
    if (!editor)
        return nullptr;
    editor->FNumber->setText(QStringLiteral("U/7/2018"));
    // The contractor is found by its short name in the cached list and handed to the search box
    // through Chosen, as if picked there, so no text has to be typed. Without a match the contract
    // simply stays without an owner and the editor is still returned.
    for (const TContrahentPtr &contrahent : CachedList<TContrahent>(clkContrahents))
        if (contrahent->short_name == QStringLiteral("MPO Poznań"))
            editor->FSearchContrahent->Chosen(contrahent);
    editor->OzbCheckBox->setChecked(true);
    return editor;
}

TAddScene contract{QStringLiteral("contract-editor"), [](TMainForm &form) { NewContract(form); }};

TAddScene contractAddress{QStringLiteral("contract-address-editor"), [](TMainForm &form) {
                              if (TContractFrame *editor = NewContract(form)) {
                                  // The address page is turned to first, then its add button opens
                                  // the address editor over the contract. The owner is chosen by
                                  // then, so the new address can start from the owner's.
                                  editor->Pager->setCurrentIndex(1);
                                  editor->AddressGrid->AddBtn->click();
                              }
                          }};

TAddScene contracts{QStringLiteral("contract-list"), [](TMainForm &form) {
                        OpenCommunes(form);
                        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Rejestr umów"));
                    }};

// The card of Swarzędz with a receipt and a hand-over, and the receipt's editor.
TOzbFrame *OzbCard(TMainForm &form)
{
    // Unlike most helpers here, this one stores what it makes: a card and three entries. The scene
    // of the list uses that and opens the list afterwards to show the card in it.
    OpenCommunes(form);
    auto *list =
        dynamic_cast<TBeanListFrame *>(OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Nieczystości")));
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *card = dynamic_cast<TOzbFrame *>(form.Navigator().TopFrame());
    if (!card)
        return nullptr;
    card->FCommune->setCurrentIndex(0);
    // The card is saved before the entries are made, because they refer to it and are stored one
    // by one.
    card->SaveBeanBtn->click();
    // Type 0 is used twice and type 1 once: 12.5 on 5 March two times and 8 on 9 March. The card
    // therefore has sums of 25 and 8, and both kinds of entry in view.
    for (const int type : {0, 1, 0}) {
        auto entry = std::make_shared<TOzbElement>();
        entry->ozb = card->Bean();
        entry->type = type;
        entry->kind = type;
        entry->date = QDate(2018, 3, type == 0 ? 5 : 9);
        entry->mass = type == 0 ? 12.5 : 8;
        // Any contractor will do here, so the first of the cached list is taken; the list has to
        // hold at least one.
        entry->contrahent = CachedList<TContrahent>(clkContrahents).front();
        // The entries go to the database past the open card, which knows nothing of them until
        // ReloadEntries below reads them.
        DataDao()->SaveOzbElement(entry);
    }
    card->ReloadEntries();
    return card;
}

TAddScene ozbCard{QStringLiteral("ozb-card"), [](TMainForm &form) { OzbCard(form); }};

TAddScene ozbList{QStringLiteral("ozb-card-list"), [](TMainForm &form) {
                      OzbCard(form);
                      // Opened after the card was stored, so the list contains it.
                      OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Nieczystości"));
                  }};

// The collection point's receipts of 2018 (the list before 2020).
TAddScene pszokReceipts{QStringLiteral("pszok-receipt-list"), [](TMainForm &form) {
                            OpenCommunes(form);
                            OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Przyjęcie do PSZOK"));
                        }};

// A new receipt of the year shown, opened by "Dodaj" of the list, and the editor of its new line.
template <class Receipt, class Line> Line *NewPszokReceiptLine(TMainForm &form)
{
    // Expects the department and the year to be set by the caller. The two frame types must fit
    // that year: the receipts of 2018 and those of 2026 open in different frames, and with the
    // wrong type the result is null.
    auto *list = dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Przyjęcie do PSZOK")));
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<Receipt *>(form.Navigator().TopFrame());
    if (!editor)
        return nullptr;
    editor->Contrahent->Search->ChooseFirstMatch(QStringLiteral("MPO Poznań"));
    // The first PSZOK when none is chosen yet.
    if (editor->FCommune->currentIndex() < 0 && editor->FCommune->count() > 0) {
        // Index and signal belong together here too: setting the index alone would show the
        // collection point without running what a user's choice sets off.
        editor->FCommune->setCurrentIndex(0);
        Q_EMIT editor->FCommune->activated(0);
    }
    // Pressed last, when the receipt has its contractor and collection point; the line's editor
    // then lies on top of the receipt.
    editor->WasteGrid->AddBtn->click();
    return dynamic_cast<Line *>(form.Navigator().TopFrame());
}

// A receipt of 2018 from MPO Poznań with its line of 20 03 01.
TAddScene pszokReceipt{QStringLiteral("pszok-receipt"), [](TMainForm &form) {
                           OpenCommunes(form);
                           if (auto *line = NewPszokReceiptLine<TPszokCollectFrame, TPszokCollectElementFrame>(form)) {
                               line->FSearchWastecode->ChooseFirstMatch(QStringLiteral("200301"));
                               line->FReceivedMass->setValue(1.25);
                               // Saving the line leaves its editor, so the scene shows the receipt
                               // with the line in its grid.
                               line->SaveBeanBtn->click();
                           }
                       }};

// The line editor of a receipt of 2018 with an article taken into a warehouse.
TAddScene pszokReceiptLine{QStringLiteral("pszok-receipt-line"), [](TMainForm &form) {
                               OpenCommunes(form);
                               if (auto *line =
                                       NewPszokReceiptLine<TPszokCollectFrame, TPszokCollectElementFrame>(form)) {
                                   // The article is chosen before its warehouse, and the warehouse
                                   // again needs the signal raised by hand after its index is set.
                                   line->Stock->FSearchProduct->ChooseFirstMatch(QStringLiteral("Makulatura"));
                                   line->Stock->FWarehouse->setCurrentIndex(1);
                                   Q_EMIT line->Stock->FWarehouse->activated(1);
                                   line->FReceivedMass->setValue(0.75);
                               }
                           }};

// A receipt of 2026 of "Zakład Poznań" (saved in BDO) from MPO Poznań with its
// new line of 20 03 01 on Poznań's KEOK card, not yet sent.
TAddScene pszokReceiptBdo{
    QStringLiteral("pszok-receipt-bdo"), [](TMainForm &form) {
        // The rows are written before the department and year are picked, so that the program
        // finds them when it reads the new context. Both statements run in one transaction and
        // take effect together.
        RunInWriteTransaction([] {
            for (
                const char *row :
                {R"(UPDATE "commune_info" SET "pszok_keo_type"=2 WHERE "department_id"=199999 AND "commune_id"=2860)",
                 R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("communal_keo_type", "commune_id", "is_ex", "deleted") SELECT 795010, '5/2026/KEOK', 199999, "id", )"
                 R"(4049, -1, 2, 2860, 0, 0 FROM "period" WHERE "period_name"='2026')"}) {
                // The query is fetched inside the transaction and used for one statement at a
                // time: the text is set, then run, before the next row comes.
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(QString::fromUtf8(row));
                q.ExecSQL();
            }
        });
        // OpenCommunes is not called in this scene, since it would put the program into another
        // department and into 2018. The two picks here do its work.
        TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
        departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
        TContextComboBox *periods = form.Selectors()->PeriodComboBox;
        periods->Pick(periods->findText(QStringLiteral("2026")));
        // The receipt and line types of the newer form are asked for, in keeping with the year
        // 2026 picked just above.
        if (auto *line = NewPszokReceiptLine<TBdoPszokCollectFrame, TBdoPszokCollectElementFrame>(form)) {
            line->FSearchWastecode->ChooseFirstMatch(QStringLiteral("200301"));
            line->FMass->setValue(1.25);
            line->SaveBeanBtn->click();
        }
    }};

} // namespace

namespace {

// The sewage-sludge cards of "Sortownia Swarzędz" in 2018 and a new card.
TBeanListFrame *OpenKekosCards(TMainForm &form)
{
    // The context is set first, as the cards listed are those of one department and one year. The
    // general list type suffices for the callers, which just test the result or press its add
    // button.
    PickSwarzedzIn2018(form);
    return dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Karty ewidencji KOŚ")));
}

TAddScene kekosCards{QStringLiteral("kekos-list"), [](TMainForm &form) { OpenKekosCards(form); }};

TAddScene kekosCard{QStringLiteral("kekos-editor"), [](TMainForm &form) {
                        if (TBeanListFrame *list = OpenKekosCards(form))
                            list->AddBeanBtn->click();
                    }};

// The print options of a card, the yearly statement and the statistics.
TAddScene kekosPrint{QStringLiteral("kekos-print-options"), [](TMainForm &form) {
                         // The options are opened by frame number, not through a button of a card.
                         // They come up over the list, and not at all when the list did not open.
                         if (OpenKekosCards(form))
                             form.Navigator().OpenChildFrame(fnPrintKekosFrame);
                     }};

TAddScene kekosStatement{QStringLiteral("kekos-statement"), [](TMainForm &form) {
                             PickSwarzedzIn2018(form);
                             OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Sprawozdanie"));
                         }};

TAddScene kekosStats{QStringLiteral("kekos-stats"), [](TMainForm &form) {
                         PickSwarzedzIn2018(form);
                         OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Statystyki KOŚ"));
                     }};

} // namespace

namespace {

// The parcels of sewage sludge of "Sortownia Swarzędz", a new parcel and a new soil test of it.
TBeanListFrame *OpenSoils(TMainForm &form)
{
    // Sets the context and opens the parcels; the dose scene uses it also as a check that this
    // part of the program can be reached.
    PickSwarzedzIn2018(form);
    return dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Lista gruntów")));
}

// Gives the editor of a new parcel, still empty and unsaved. One scene fills its fields, the other
// goes on from it to a soil test.
TSoilFrame *AddSoil(TMainForm &form)
{
    TBeanListFrame *list = OpenSoils(form);
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    return dynamic_cast<TSoilFrame *>(form.Navigator().TopFrame());
}

TAddScene soilList{QStringLiteral("soil-list"), [](TMainForm &form) { OpenSoils(form); }};

TAddScene soilEditor{QStringLiteral("soil-editor"), [](TMainForm &form) {
                         if (TSoilFrame *editor = AddSoil(form)) {
                             editor->FSoilNumber->setText(QStringLiteral("123/4"));
                             editor->FSoilGeodetic->setText(QStringLiteral("0012"));
                             editor->FArea->setValue(2.5);
                         }
                     }};

TAddScene soilProbe{QStringLiteral("soil-probe-editor"), [](TMainForm &form) {
                        if (TSoilFrame *editor = AddSoil(form)) {
                            // The test is added to a parcel that has not been saved; its editor
                            // opens on top and is taken from there.
                            editor->ProbeGrid->AddBtn->click();
                            if (auto *probe = dynamic_cast<TSoilProbeFrame *>(form.Navigator().TopFrame()))
                                probe->FNumber->setText(QStringLiteral("G-1"));
                        }
                    }};

// The permissible dose of a card's sludge test on a light parcel of 2.5 ha.
TAddScene kekosDose{QStringLiteral("kekos-dose"), [](TMainForm &form) {
                        // The list serves as the screen beneath. If it cannot be opened the dose
                        // frame is left out, as it would have no proper context.
                        if (!OpenSoils(form))
                            return;
                        MainServices().OpenChildFrame(fnKekosElementDoseFrame);
                        auto *dose = dynamic_cast<TKekosElementDoseFrame *>(form.Navigator().TopFrame());
                        if (!dose)
                            return;
                        // From here on everything is built in memory: a card with a sludge test, a
                        // parcel with a soil test and the entry joining them. Nothing of it is
                        // stored.
                        auto card = std::make_shared<TKekos>();
                        auto sludge = std::make_shared<TKekosProbe>();
                        // The tests get the ids 1 and 2 by hand, because they do not come from the
                        // database and would otherwise look like unsaved ones with no id.
                        sludge->Id = 1;
                        sludge->number = QStringLiteral("O-1/2018");
                        sludge->dry_mass = 20;
                        sludge->salmonella = 1;
                        sludge->cadmium = 8;
                        sludge->zinc = 900;
                        // The same test object is in the card's list and, further down, in the
                        // entry. Changing it in one place changes it in the other, so the two
                        // cannot disagree.
                        card->probes = {sludge};
                        // The parcel belongs to the frame and not to the entry. Like the mass and
                        // the purpose it is set before ShowBean, so that it is in place when the
                        // entry is shown.
                        dose->Soil = std::make_shared<TSoil>();
                        dose->Soil->soil_number = QStringLiteral("123/4");
                        dose->Soil->area = 2.5;
                        dose->Soil->density = 3000;
                        auto soil = std::make_shared<TSoilProbe>();
                        soil->Id = 2;
                        soil->number = QStringLiteral("G-1");
                        // An empty time with a valid date is taken by Qt as midnight. The soil was
                        // tested on 10 April, before the use on 1 June.
                        soil->date = QDateTime(QDate(2018, 4, 10), QTime());
                        soil->ph = 6.4;
                        soil->cadmium = 0.6;
                        soil->zinc = 40;
                        dose->Soil->probes = {soil};
                        auto entry = std::make_shared<TKekosElement>();
                        entry->kekos = card;
                        entry->kekos_probe = sludge;
                        entry->soil_probe = soil;
                        entry->date = QDateTime(QDate(2018, 6, 1), QTime());
                        dose->Mass = 30;
                        dose->DosePurpose = 0;
                        // Comes last on purpose: the parcel, the mass of 30, the purpose and the
                        // tests all have to be set by the time the entry is shown.
                        dose->ShowBean(entry);
                    }};

// A new sludge card of 2018 saved through its list.
TKekosFrame *SavedKekosCard(TMainForm &form)
{
    PickSwarzedzIn2018(form);
    auto *list = dynamic_cast<TKekosListFrame *>(
        OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Karty ewidencji KOŚ")));
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *card = dynamic_cast<TKekosFrame *>(form.Navigator().TopFrame());
    if (!card)
        return nullptr;
    // The card is stored for real, since its entries and tests are added to a card that has an id.
    card->SaveBeanBtn->click();
    // An id above zero proves that the save went through. If it was refused, null is returned and
    // the scenes built on the card stop here.
    return card->Bean() && card->Bean()->Id > 0 ? card : nullptr;
}

// Starts from a stored card, adds an application of sludge and leaves its editor open and filled,
// but unsaved. Several scenes go on from there to one of its pages, so a changed value shows up in
// all of them.
TKekosElementManageFrame *NewApplication(TMainForm &form)
{
    TKekosFrame *card = SavedKekosCard(form);
    if (!card)
        return nullptr;
    card->KekosElementReceivedButton->click();
    auto *applied = dynamic_cast<TKekosElementManageFrame *>(form.Navigator().TopFrame());
    if (!applied)
        return nullptr;
    applied->FMass->setValue(25);
    // The dry mass is 5 of 25, a fifth. The other sludge values keep to the same share: 24.1 of
    // 120.5 for the production and 2.5 of 12.5 for the dose.
    applied->FDryMass->setValue(5);
    applied->FPurpose->button(3)->click();
    applied->FReclamation->button(0)->click();
    return applied;
}

// The card's entries: one production of sludge.
TAddScene kekosCardEntries{QStringLiteral("kekos-card-entries"), [](TMainForm &form) {
                               TKekosFrame *card = SavedKekosCard(form);
                               if (!card)
                                   return;
                               card->KekosElementProduceButton->click();
                               if (auto *produced =
                                       dynamic_cast<TKekosElementProducedFrame *>(form.Navigator().TopFrame())) {
                                   produced->FProducedMass->setValue(120.5);
                                   produced->FProducedDryMass->setValue(24.1);
                                   produced->SaveBeanBtn->click();
                               }
                               // Saving may have closed the editor or left a frame over the card.
                               // Whatever still covers the card is closed, so that the scene ends
                               // on the card; if the card is on top already, closing again would
                               // leave it.
                               if (form.Navigator().TopFrame() != card)
                                   form.Navigator().CloseChildFrame();
                               // Page 0 holds the card's entries, among them the one just saved.
                               card->Pager->setCurrentIndex(0);
                           }};

TAddScene kekosEntryProduced{QStringLiteral("kekos-entry-produced"), [](TMainForm &form) {
                                 if (TKekosFrame *card = SavedKekosCard(form)) {
                                     // The editor is filled in part and not saved, which sets this
                                     // scene apart from the one before, where the production
                                     // appears in the card's grid.
                                     card->KekosElementProduceButton->click();
                                     if (auto *produced =
                                             dynamic_cast<TKekosElementProducedFrame *>(form.Navigator().TopFrame()))
                                         produced->FProducedMass->setValue(120.5);
                                 }
                             }};

TAddScene kekosEntryApplied{QStringLiteral("kekos-entry-applied"), [](TMainForm &form) { NewApplication(form); }};

TAddScene kekosEntryAppliedKpo{QStringLiteral("kekos-entry-applied-kpo"), [](TMainForm &form) {
                                   if (TKekosElementManageFrame *applied = NewApplication(form))
                                       applied->Pager->setCurrentIndex(1);
                               }};

// A monthly transfer card of the application: its transfers of the month.
TAddScene kekosEntryAppliedTransfers{QStringLiteral("kekos-entry-applied-transfers"), [](TMainForm &form) {
                                         if (TKekosElementManageFrame *applied = NewApplication(form)) {
                                             // The monthly card is switched on before the dose is
                                             // taken, so that the dose goes into its transfers.
                                             // The 12.5 and 2.5 are half of the application's 25
                                             // and 5.
                                             applied->FMonthly->click();
                                             applied->TakeDose(12.5, 2.5);
                                             applied->Pager->setCurrentIndex(2);
                                         }
                                     }};

// The application's transfer card carried by two outside carriers.
TAddScene kekosEntryAppliedCarriers{QStringLiteral("kekos-entry-applied-carriers"), [](TMainForm &form) {
                                        TKekosElementManageFrame *applied = NewApplication(form);
                                        if (!applied)
                                            return;
                                        applied->Pager->setCurrentIndex(1);
                                        // The outside carriers are chosen as the way of transport
                                        // first, then the box for more than one of them; the list
                                        // of carriers is filled after both.
                                        applied->FTransport->button(2)->click();
                                        applied->Transport->FMoreTransport->click();
                                        int added = 0;
                                        // Takes the first two contractors of kind 0. The loop runs
                                        // on to the end of the list, but the count keeps it from
                                        // adding a third.
                                        for (const TContrahentPtr &carrier : CachedList<TContrahent>(clkContrahents))
                                            if (carrier->kind == 0 && added < 2) {
                                                applied->Transport->AddCarrier(carrier);
                                                ++added;
                                            }
                                        // The page is taller than the window can show, so it is
                                        // scrolled until the grid of the carriers is in view. The
                                        // cast gives null if the page is not a scroll area, and
                                        // the step is then left out.
                                        if (QScrollArea *scroll =
                                                qobject_cast<QScrollArea *>(applied->Pager->currentWidget()))
                                            scroll->ensureWidgetVisible(applied->Transport->TransportGrid);
                                    }};

TAddScene soilChooser{QStringLiteral("soil-chooser"), [](TMainForm &form) {
                          // The button opens the choice of a parcel over the application, which
                          // stays as NewApplication filled it.
                          if (TKekosElementManageFrame *applied = NewApplication(form))
                              applied->ChooseSoilBtn->click();
                      }};

// The card's tests: one saved through the editor, which stays open on it.
TKekosProbeFrame *SavedKekosProbe(TMainForm &form)
{
    TKekosFrame *card = SavedKekosCard(form);
    if (!card)
        return nullptr;
    // The page of the tests is turned to before its list is read, and a list that is still null
    // ends the helper.
    card->Pager->setCurrentIndex(2);
    if (!card->ProbeList)
        return nullptr;
    card->ProbeList->AddBeanBtn->click();
    auto *probe = dynamic_cast<TKekosProbeFrame *>(form.Navigator().TopFrame());
    if (!probe)
        return nullptr;
    probe->FNumber->setText(QStringLiteral("B-1/2018"));
    // The test is stored, yet its editor stays on top. One scene shows it like that, the other
    // closes it to uncover the list with the new test.
    probe->SaveBeanBtn->click();
    return probe;
}

TAddScene kekosProbeList{QStringLiteral("kekos-probe-list"), [](TMainForm &form) {
                             if (SavedKekosProbe(form))
                                 form.Navigator().CloseChildFrame();
                         }};

TAddScene kekosProbeEditor{QStringLiteral("kekos-probe-editor"), [](TMainForm &form) { SavedKekosProbe(form); }};

// The metal receipt forms of "Sortownia Swarzędz" in 2018, after the notice of the unit of mass.
TFpomListFrame *OpenFpoms(TMainForm &form)
{
    // The context comes first, because in another year the same menu entry opens a different list,
    // as OpenScraps shows.
    PickSwarzedzIn2018(form);
    TBaseFrame *opened = OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Skup surowców od ludności"));
    // The notice may or may not come up. If it does, it is left by its back button and the list is
    // then the frame on top; if not, the menu entry has returned the list already. Both ways end
    // in the same cast.
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
        notice->BackClick();
        opened = form.Navigator().TopFrame();
    }
    return dynamic_cast<TFpomListFrame *>(opened);
}

// A new form's item of the code found by `code`, its mass in kg and unit price, left open or confirmed.
TFpomKeoElementFrame *NewFpomItem(TMainForm &form, TFpomFrame &fpom, const QString &code, double kg, double price)
{
    // The item's editor is opened over the form and left open. The caller decides whether to save
    // it, so one helper serves both the finished form and the scene of a single item.
    fpom.WasteGrid->AddBtn->click();
    auto *item = dynamic_cast<TFpomKeoElementFrame *>(form.Navigator().TopFrame());
    if (!item)
        return nullptr;
    // The search box gets the code without its spaces and takes the first match.
    item->FSearchWastecode->ChooseFirstMatch(code);
    item->FReceivedMass->setValue(kg);
    item->FUnitPrice->setValue(price);
    return item;
}

// Gives a new form with contractor and source but without items, or null if a step on the way
// failed. It is not saved.
TFpomFrame *NewFpom(TMainForm &form)
{
    TFpomListFrame *list = OpenFpoms(form);
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *fpom = dynamic_cast<TFpomFrame *>(form.Navigator().TopFrame());
    if (!fpom)
        return nullptr;
    fpom->Contrahent->Search->ChooseFirstMatch(QStringLiteral("MPO"));
    fpom->FSource->setText(QStringLiteral("Złom z gospodarstwa domowego"));
    return fpom;
}

TAddScene fpomList{QStringLiteral("fpom-list"), [](TMainForm &form) { OpenFpoms(form); }};

TAddScene fpomForm{QStringLiteral("fpom-form"), [](TMainForm &form) {
                       TFpomFrame *fpom = NewFpom(form);
                       if (!fpom)
                           return;
                       // 12.5 kg at 0.37 come to 4.625 and 40 kg at 0.8 to 32, so the form shows
                       // two values and their sum. The first item has to be saved before the
                       // second is added, because its editor covers the form.
                       if (TFpomKeoElementFrame *item = NewFpomItem(form, *fpom, QStringLiteral("170402"), 12.5, 0.37))
                           item->SaveBeanBtn->click();
                       if (TFpomKeoElementFrame *item = NewFpomItem(form, *fpom, QStringLiteral("170405"), 40, 0.8))
                           item->SaveBeanBtn->click();
                   }};

TAddScene fpomItem{QStringLiteral("fpom-item"), [](TMainForm &form) {
                       // The item is not saved, so its own editor is what the scene shows.
                       if (TFpomFrame *fpom = NewFpom(form))
                           NewFpomItem(form, *fpom, QStringLiteral("170402"), 12.5, 0.37);
                   }};

// The scrap documents of "Zakład Poznań" in 2026, after the notice of the unit of mass; one
// document of MPO Poznań stored.
TScrapListFrame *OpenScraps(TMainForm &form)
{
    // The document is written before the list is opened, so that the list has it. Several scenes
    // come through here, and the NOT EXISTS lets the statement run again without storing the same
    // id twice.
    RunInWriteTransaction([] {
        TFbQuery &q = *UpdateQuery();
        // The period is looked up by its name, so its id need not be known here; without a period
        // 2026 the statement would store nothing.
        q.SetSQL(QStringLiteral(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", )"
                                R"("waste_value", "source", "contrahent_id", "deleted") SELECT 950520, '1/2026/FPOM', )"
                                R"('2026-03-04', 199999, "id", 0.0125, 4.62, 'gospodarstwo domowe', 300010, 0 FROM )"
                                R"("period" WHERE "period_name"='2026' AND NOT EXISTS (SELECT 1 FROM "fpom" WHERE )"
                                R"("id"=950520))"));
        q.ExecSQL();
    });
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2026")));
    // The menu entry is the one the purchase forms of 2018 use, but in 2026 it leads to the scrap
    // list, so the cast at the end asks for that type.
    TBaseFrame *opened = OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Skup surowców od ludności"));
    // Works as in OpenFpoms: the notice is left if it comes up, and the frame beneath it takes its
    // place.
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
        notice->BackClick();
        opened = form.Navigator().TopFrame();
    }
    return dynamic_cast<TScrapListFrame *>(opened);
}

// A new document's item of 15 01 01 on the card held in BDO, left open.
TScrapElementFrame *NewScrapItem(TMainForm &form, TScrapFrame &scrap, double kg, double price)
{
    // Leaves the item open like its counterpart for the older forms. The waste code is fixed here,
    // so two items of one document differ just in mass and price.
    scrap.WasteGrid->AddBtn->click();
    auto *item = dynamic_cast<TScrapElementFrame *>(form.Navigator().TopFrame());
    if (!item)
        return nullptr;
    item->FSearchWastecode->ChooseFirstMatch(QStringLiteral("150101"));
    item->FReceivedMass->setValue(kg);
    item->FUnitPrice->setValue(price);
    return item;
}

// Goes through OpenScraps and therefore also makes sure that the stored document exists; the new
// one it returns has a contractor and a source, but no items and no id yet.
TScrapFrame *NewScrap(TMainForm &form)
{
    TScrapListFrame *list = OpenScraps(form);
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *scrap = dynamic_cast<TScrapFrame *>(form.Navigator().TopFrame());
    if (!scrap)
        return nullptr;
    scrap->Contrahent->Search->ChooseFirstMatch(QStringLiteral("MPO"));
    scrap->FSource->setText(QStringLiteral("Złom z gospodarstwa domowego"));
    return scrap;
}

TAddScene scrapList{QStringLiteral("scrap-list"), [](TMainForm &form) { OpenScraps(form); }};

TAddScene scrapDocument{QStringLiteral("scrap-document"), [](TMainForm &form) {
                            TScrapFrame *scrap = NewScrap(form);
                            if (!scrap)
                                return;
                            // Saving closes the item and brings the document back on top, which
                            // the second item needs. The document itself stays unsaved with its
                            // two items.
                            if (TScrapElementFrame *item = NewScrapItem(form, *scrap, 12.5, 0.37))
                                item->SaveBeanBtn->click();
                            if (TScrapElementFrame *item = NewScrapItem(form, *scrap, 40, 0.8))
                                item->SaveBeanBtn->click();
                        }};

TAddScene scrapItem{QStringLiteral("scrap-item"), [](TMainForm &form) {
                        if (TScrapFrame *scrap = NewScrap(form))
                            NewScrapItem(form, *scrap, 12.5, 0.37);
                    }};

// A form of 2013 without a contractor (the person who handed the waste over), in its editor.
TAddScene fpom2013{
    QStringLiteral("fpom-form-2013"), [](TMainForm &form) {
        // The row names no contractor and holds the details of the person in its own columns,
        // which is the case the scene is about. Its period 104 is 2013, the year picked below.
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral(R"(INSERT INTO "fpom" ("id", "number", "surname", "pesel", "document_number", )"
                                    R"("address1", "address2", "date", "department_id", "period_id", "mass", )"
                                    R"("waste_value", "source", "deleted") VALUES (950510, 'F/13/1', 'Nowak Anna', )"
                                    R"('80010112345', 'ABC123456', 'ul. Polna 1', '62-020 Swarzędz', '2013-04-02', )"
                                    R"(200003, 104, 0.1, 0, 'gospodarstwo domowe', 0))"));
            q.ExecSQL();
        });
        // Taken for the department; the year 2018 it sets is replaced by 2013 before the menu
        // entry is used.
        PickSwarzedzIn2018(form);
        TContextComboBox *periods = form.Selectors()->PeriodComboBox;
        periods->Pick(periods->findText(QStringLiteral("2013")));
        TBaseFrame *opened =
            OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Skup surowców od ludności"));
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            notice->BackClick();
            opened = form.Navigator().TopFrame();
        }
        if (auto *list = dynamic_cast<TFpomListFrame *>(opened)) {
            // The first form shown is opened, so the scene relies on the stored one standing at
            // the top of the list of 2013.
            list->BeanGridClickCell(1, 1);
            list->EditBeanBtn->click();
        }
    }};

} // namespace
