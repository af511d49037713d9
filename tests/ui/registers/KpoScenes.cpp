// The local transfer cards and the carrier's own cards of "Baza Komorniki"
// in 2017, opened from the "Ewidencja" menu.
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KpoAddUnit.h"
#include "KpoListUnit.h"
#include "KpoTransportListUnit.h"
#include "KpoTransportUnit.h"
#include "KpoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "WarningDialogUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The menu entry of "Ewidencja" in the department's 2017, past its notice.
TBaseFrame *OpenEntry(TMainForm &form, const QString &entry)
{
    // The picks go by visible text, so a scene depends on the captions "Baza Komorniki" and "2017"
    // and not on their places in the boxes. findText gives -1 for a caption that is not there.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Baza Komorniki")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2017")));
    TBaseFrame *frame = OpenFromMenu(form, QStringLiteral("Ewidencja"), entry);
    // Only a notice on top is sent back. The frame has to be read again from the navigator then,
    // as the pointer held so far is the notice's and not the list's.
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(frame)) {
        notice->BackClick();
        frame = form.Navigator().TopFrame();
    }
    return frame;
}

// The cast gives null when some other frame came up, so every caller tests the result and leaves
// the form as it stands if there is no list.
TKpoListFrame *OpenKpoList(TMainForm &form)
{
    return dynamic_cast<TKpoListFrame *>(OpenEntry(form, QStringLiteral("Karty przekazania odpadów")));
}

TKpoTransportListFrame *OpenTransportList(TMainForm &form)
{
    return dynamic_cast<TKpoTransportListFrame *>(OpenEntry(form, QStringLiteral("Transport odpadów")));
}

// Finds the row by the card's id, so a scene does not depend on the sorting of the list. The click
// lands in column 1 and marks the row; ticking goes through SelectionColumn instead.
void SelectRow(TBeanListFrame &list, int id)
{
    list.BeanGridClickCell(GridRowOfId(*list.BeanGrid, id), 1);
}

// A scene is a namespace-scope object built from a name and the steps that bring a main form to
// the state wanted.
TAddScene kpoList{QStringLiteral("kpo-list"), [](TMainForm &form) {
                      if (TKpoListFrame *list = OpenKpoList(form)) {
                          SelectRow(*list, 262203);
                          // The last card ticked is the one selected above, so the clicks end on
                          // row 262203.
                          for (int id : {262201, 262203})
                              list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), list->SelectionColumn);
                      }
                  }};

// The register list with two cards ticked for "Eksport"; "Import" reads
// such a workbook back.
TAddScene kpoListRegister{QStringLiteral("kpo-list-register"), [](TMainForm &form) {
                              TKpoListFrame *list = OpenKpoList(form);
                              if (!list)
                                  return;
                              // The kind is found by its caption and set from code; ApplyListKind
                              // then has to be called before any row is looked up, as GridRowOfId
                              // searches the grid as it stands at that moment.
                              list->FKpoListType->setCurrentIndex(
                                  list->FKpoListType->findText(QStringLiteral("Ewidencja")));
                              list->ApplyListKind();
                              for (int id : {262201, 262203})
                                  list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), list->SelectionColumn);
                          }};

// The communal list with its collection ticked for "Eksport"; "Import"
// reads the communal workbook back.
TAddScene kpoListCommunal{QStringLiteral("kpo-list-communal"), [](TMainForm &form) {
                              TKpoListFrame *list = OpenKpoList(form);
                              if (!list)
                                  return;
                              // The same order as in kpo-list-register: kind, ApplyListKind, then
                              // the tick by id.
                              list->FKpoListType->setCurrentIndex(
                                  list->FKpoListType->findText(QStringLiteral("Komunalne")));
                              list->ApplyListKind();
                              list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 262209), list->SelectionColumn);
                          }};

TAddScene kpoCard{QStringLiteral("kpo-card"), [](TMainForm &form) {
                      if (TKpoListFrame *list = OpenKpoList(form)) {
                          // EditBeanBtnClick takes no id, so the row has to be selected before it.
                          SelectRow(*list, 262203);
                          list->EditBeanBtnClick();
                      }
                  }};

TAddScene kpoCardMonthly{QStringLiteral("kpo-card-monthly"), [](TMainForm &form) {
                             if (TKpoListFrame *list = OpenKpoList(form)) {
                                 SelectRow(*list, 262202);
                                 list->EditBeanBtnClick();
                             }
                         }};

TAddScene kpoIssue{QStringLiteral("kpo-issue"), [](TMainForm &form) {
                       TKpoListFrame *list = OpenKpoList(form);
                       if (!list)
                           return;
                       // Cards are issued here from the list of the kind "Ewidencja", so the kind
                       // is applied before the add handler runs.
                       list->FKpoListType->setCurrentIndex(list->FKpoListType->findText(QStringLiteral("Ewidencja")));
                       list->ApplyListKind();
                       list->AddKpoButtonClick();
                       // The add handler returns no frame; the chooser is taken from the top of
                       // the navigator, and the scene ends there if something else came up.
                       if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
                           // The filter text leaves out the asterisk that the code "16 02 11*"
                           // carries. click() acts through the button, so nothing is chosen while
                           // the button is disabled.
                           chooser->WasteCodeFilter->setText(QStringLiteral("16 02 11"));
                           chooser->SelectWasteCodeButton->click();
                       }
                   }};

TAddScene kpoTransportList{QStringLiteral("kpo-transport-list"), [](TMainForm &form) {
                               if (TKpoTransportListFrame *list = OpenTransportList(form))
                                   SelectRow(*list, 262232);
                           }};

TAddScene kpoTransportCard{QStringLiteral("kpo-transport-card"), [](TMainForm &form) {
                               if (TKpoTransportListFrame *list = OpenTransportList(form)) {
                                   SelectRow(*list, 262231);
                                   list->EditBeanBtnClick();
                               }
                           }};

TAddScene kpoTransportParties{QStringLiteral("kpo-transport-card-parties"), [](TMainForm &form) {
                                  TKpoTransportListFrame *list = OpenTransportList(form);
                                  if (!list)
                                      return;
                                  // The card is selected first, as for the other editor scenes,
                                  // but the steps go on inside the editor, which is read from the
                                  // navigator once it is open.
                                  SelectRow(*list, 262232);
                                  list->EditBeanBtnClick();
                                  // Pages count from 0, so index 1 is the second page. Without the
                                  // editor on top the scene stops at whatever is shown.
                                  if (auto *editor = dynamic_cast<TKpoTransportFrame *>(form.Navigator().TopFrame()))
                                      editor->Pager->setCurrentIndex(1);
                              }};

TAddScene kpoTransportPdf{QStringLiteral("kpo-transport-pdf-export"), [](TMainForm &form) {
                              if (TKpoTransportListFrame *list = OpenTransportList(form)) {
                                  list->KpoPrintAllBtnClick();
                                  // The base type is enough, as only the header click and
                                  // SelectionColumn are used. The header click toggles: the
                                  // selection opens with nothing ticked, so one click ticks all
                                  // the cards shown and a second would clear them.
                                  if (auto *selection = dynamic_cast<TBeanListFrame *>(form.Navigator().TopFrame()))
                                      selection->BeanGridHeaderClickCell(selection->SelectionColumn);
                              }
                          }};

} // namespace
