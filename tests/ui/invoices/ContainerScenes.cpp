// The pictures of the container kinds' list and a kind's editor, on three
// kinds of the window's department added to the sample database by the scene.
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "ContainerDictionaryUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <utility>

namespace {

TContainerListFrame *ShowContainerKinds(TMainForm &form)
{
    // The scenes share one database: the rows go in once.
    static bool added = false;
    if (!std::exchange(added, true) && WorkingContext().CurrentDepartment)
        RunInWriteTransaction([] {
            const int department = WorkingContext().CurrentDepartment->Id;
            int id = 960001;
            for (const char *name : {"KP-7", "Mulda 5 m3", "Kontener 10 m3 z klapą"}) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(QStringLiteral(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                                        R"(VALUES (%1, %2, '%3', 0))")
                             .arg(id++)
                             .arg(department)
                             .arg(QString::fromUtf8(name)));
                q.ExecSQL();
            }
        });
    return dynamic_cast<TContainerListFrame *>(
        OpenFromMenu(form, QStringLiteral("Kontenery"), QStringLiteral("Rodzaje kontenerów")));
}

TAddScene containerKindList{QStringLiteral("container-kind-list"), [](TMainForm &form) { ShowContainerKinds(form); }};

TAddScene containerKind{QStringLiteral("container-kind"), [](TMainForm &form) {
                            TContainerListFrame *list = ShowContainerKinds(form);
                            if (!list)
                                return;
                            list->BeanGridClickCell(2, 1);
                            list->EditBeanBtn->click();
                        }};

} // namespace
