// The pictures of the DPU pages of 2017: the documents issued, the two lists
// still to be issued, a new document with its producer, a line, the print
// list and the bulk issue's additional data.
#include "CommunalFields.h"
#include "ContextSelectorsUnit.h"
#include "DpuListUnit.h"
#include "DpuUnit.h"
#include "FrameNumbers.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Opens "Ewidencja" -> "DPU" and turns the pager to the given page, counted from 0. Returns null
// when the menu did not open a TPageMenuFrame, so a caller that uses the result has to check it.
TPageMenuFrame *OpenDpuPage(TMainForm &form, int page)
{
    // The period is picked only when another one is shown, so scenes running one after the other
    // do not choose it again.
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2017"))
        periods->Pick(periods->findText(QStringLiteral("2017")));
    // Frames that an earlier scene left open are closed before the menu is used, so the picture
    // shows only what this scene opens.
    form.CloseAllChildFrames();
    auto *menu = dynamic_cast<TPageMenuFrame *>(OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("DPU")));
    if (menu)
        menu->MenuPager->setCurrentIndex(page);
    return menu;
}

// Goes through the documents page to the editor with the add button, then chooses a producer. Null
// means that the page or the editor did not come up.
TDpuFrame *NewDpuDocument(TMainForm &form)
{
    TPageMenuFrame *menu = OpenDpuPage(form, 0);
    auto *list = menu ? dynamic_cast<TDpuListFrame *>(menu->PageFrame(0)) : nullptr;
    if (!list)
        return nullptr;
    list->AddBeanBtn->click();
    auto *editor = dynamic_cast<TDpuFrame *>(form.Navigator().TopFrame());
    if (editor)
        editor->Producer->Search->ChooseFirstMatch(QStringLiteral("MPO"));
    return editor;
}

// Each scene is a global object, so its constructor receives the name and the callback during
// static initialisation, with no call from elsewhere in this file.
TAddScene dpuList{QStringLiteral("dpu-list"), [](TMainForm &form) { OpenDpuPage(form, 0); }};
TAddScene dpuToBeSet{QStringLiteral("dpu-to-be-set"), [](TMainForm &form) { OpenDpuPage(form, 1); }};
TAddScene dpuHospital{QStringLiteral("dpu-to-be-set-hospital"), [](TMainForm &form) { OpenDpuPage(form, 2); }};

TAddScene dpuEditor{QStringLiteral("dpu-editor"), [](TMainForm &form) { NewDpuDocument(form); }};

TAddScene dpuLine{QStringLiteral("dpu-line-editor"), [](TMainForm &form) {
                      if (!NewDpuDocument(form))
                          return;
                      MainServices().OpenChildFrame(fnDpuElementFrame);
                      // The line is built in memory and handed to ShowBean; this scene saves
                      // nothing to the database.
                      if (auto *line = dynamic_cast<TDpuElementFrame *>(form.Navigator().TopFrame())) {
                          auto element = std::make_shared<TDpuElement>();
                          element->kpo_number = QStringLiteral("KPO/12/2017");
                          element->mass = 0.125;
                          element->bag_monthly = true;
                          element->bag_date = QDate(2017, 3, 1);
                          element->kpo_date = QDate(2017, 3, 14);
                          element->disposal_date = QDate(2017, 3, 20);
                          line->ShowBean(element);
                      }
                  }};

TAddScene dpuPdf{QStringLiteral("dpu-print-list"), [](TMainForm &form) {
                     TPageMenuFrame *menu = OpenDpuPage(form, 0);
                     if (auto *list = menu ? dynamic_cast<TDpuListFrame *>(menu->PageFrame(0)) : nullptr)
                         list->PrintAllBtn->click();
                 }};

TAddScene dpuAdditional{QStringLiteral("dpu-additional-data"), [](TMainForm &form) {
                            // The hospital page is opened first so that the additional data frame
                            // lies over it. That frame is opened by its number, with no rows
                            // ticked.
                            OpenDpuPage(form, 2);
                            MainServices().OpenChildFrame(fnDpuToBeSetSzpitalAdditionalDataFrame);
                        }};

} // namespace
