// The pictures of the KEOK cards held in BDO: the list of "Zakład Poznań" in
// 2023 on the rows of BdoKeokRows.h, added to the sample database by the
// first of these scenes, the card with an entry of each kind, the card
// synchronisation opened from the list, and the entry editors opened from the
// card.
#include "BdoKeokListUnit.h"
#include "BdoKeokRows.h"
#include "BdoKeokUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QAction>
#include <QPushButton>

namespace {

TBdoKeokListFrame *OpenBdoKeokList(TMainForm &form)
{
    static bool added = false;
    if (!added) {
        RunInWriteTransaction([] {
            for (const char *row : BdoKeokRows::kCardRows) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(QString::fromUtf8(row));
                q.ExecSQL();
            }
        });
        added = true;
    }
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2023")));
    return dynamic_cast<TBdoKeokListFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Karty ewidencji odpadów")));
}

TAddScene bdoKeokList{QStringLiteral("bdo-keok-list"), [](TMainForm &form) { OpenBdoKeokList(form); }};

// The sample card chosen on the list and opened with "Edytuj".
TBdoKeokFrame *OpenBdoKeokCard(TMainForm &form)
{
    TBdoKeokListFrame *list = OpenBdoKeokList(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 770010), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TBdoKeokFrame *>(form.Navigator().TopFrame());
}

TAddScene bdoKeokCard{QStringLiteral("bdo-keok-card"), [](TMainForm &form) { OpenBdoKeokCard(form); }};

// The editor of a card's entry, opened as "Edytuj" opens it.
void EditKeokEntry(TMainForm &form, int entry)
{
    if (TBdoKeokFrame *card = OpenBdoKeokCard(form)) {
        card->KeoElementListGridClickCell(GridRowOfId(*card->KeoElementListGrid, entry), kkcNumber);
        card->EditKeoElementBtnClick();
    }
}

// Each editor on an entry of the card; the paper KPOK as its add button opens it.
const TAddScene entryScenes[] = {
    {QStringLiteral("bdo-keok-entry-kpok-given"), [](TMainForm &form) { EditKeokEntry(form, 770105); }},
    {QStringLiteral("bdo-keok-entry-kpok-collected"), [](TMainForm &form) { EditKeokEntry(form, 770103); }},
    {QStringLiteral("bdo-keok-entry-kpok-received"), [](TMainForm &form) { EditKeokEntry(form, 770101); }},
    {QStringLiteral("bdo-keok-entry-move-out"), [](TMainForm &form) { EditKeokEntry(form, 770106); }},
    {QStringLiteral("bdo-keok-entry-exempt-collected"), [](TMainForm &form) { EditKeokEntry(form, 770102); }},
    {QStringLiteral("bdo-keok-entry-processing"), [](TMainForm &form) { EditKeokEntry(form, 770104); }},
    {QStringLiteral("bdo-keok-entry-kpok-paper"),
     [](TMainForm &form) {
         if (TBdoKeokFrame *card = OpenBdoKeokCard(form))
             card->AddGivenKpokIssuedBtn->click();
     }},
};

TAddScene bdoKeokSync{QStringLiteral("bdo-keok-sync"), [](TMainForm &form) {
                          if (TBdoKeokListFrame *list = OpenBdoKeokList(form))
                              list->SyncKeoListMenu->trigger();
                      }};

} // namespace
