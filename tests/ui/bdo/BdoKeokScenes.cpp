// The pictures of the KEOK cards held in BDO: the list of "Zakład Poznań" in
// 2023 on the rows of BdoKeokRows.h, added to the sample database by the
// first of these scenes, the card with an entry of each kind and the card
// synchronisation opened from the list.
#include "BdoKeokListUnit.h"
#include "BdoKeokRows.h"
#include "BdoKeokUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QAction>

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

TAddScene bdoKeokCard{QStringLiteral("bdo-keok-card"), [](TMainForm &form) {
                          TBdoKeokListFrame *list = OpenBdoKeokList(form);
                          if (!list)
                              return;
                          list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 770010), 1);
                          list->EditBeanBtnClick();
                      }};

TAddScene bdoKeokSync{QStringLiteral("bdo-keok-sync"), [](TMainForm &form) {
                          if (TBdoKeokListFrame *list = OpenBdoKeokList(form))
                              list->SyncKeoListMenu->trigger();
                      }};

} // namespace
