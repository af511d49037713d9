#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

namespace {

// The register of "Sortownia Swarzędz" in 2017.
TKeoListFrame *OpenKeoList(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2017")));
    return dynamic_cast<TKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
}

TKeoFrame *OpenSampleCard(TMainForm &form)
{
    TKeoListFrame *list = OpenKeoList(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 207120), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKeoFrame *>(form.Navigator().TopFrame());
}

TAddScene keoList{QStringLiteral("keo-list"), [](TMainForm &form) { OpenKeoList(form); }};

TAddScene keoCard{QStringLiteral("keo-card"), [](TMainForm &form) {
                      if (TKeoFrame *card = OpenSampleCard(form))
                          card->SelectEntryRow(3);
                  }};

TAddScene keoPrint{QStringLiteral("keo-print-options"), [](TMainForm &form) {
                       if (TKeoFrame *card = OpenSampleCard(form))
                           card->PrintKeoButton2Click();
                   }};

TAddScene keoPdf{QStringLiteral("keo-pdf-export"), [](TMainForm &form) {
                     if (TKeoListFrame *list = OpenKeoList(form))
                         list->PrintAllKeoBtnClick();
                 }};

TAddScene keoCopy{QStringLiteral("keo-copy-period"), [](TMainForm &form) {
                      if (TKeoListFrame *list = OpenKeoList(form))
                          list->MoveKeoFromOtherPeriodBtnClick();
                  }};

} // namespace
