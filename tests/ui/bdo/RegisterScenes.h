#pragma once

// The register menus (KPO and KPOK) in the pictures: their sample rows added
// to the sample database once, the department and year chosen, the menu
// opened from the left menu, a page read for the whole period.
#include "BdoKpoEvidenceListUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "SampleRows.h"

#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

inline void RunSceneStatements(const QStringList &statements)
{
    RunInWriteTransaction([&] {
        for (const QString &sql : statements) {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(sql);
            q.ExecSQL();
        }
    });
}

// The menu of `group` › `item` of "Zakład Poznań" in `year`, `page` loaded
// with "Wszystkie"; the rows of `rowsFile` are added on first use.
inline TBdoRegisterMenuFrame *OpenRegisterScene(TMainForm &form, const QString &rowsFile, const QString &year,
                                                const QString &group, const QString &item, int page)
{
    static QSet<QString> added;
    if (!added.contains(rowsFile)) {
        RunSceneStatements(SqlFileStatements(rowsFile));
        added.insert(rowsFile);
    }
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(year));
    auto *menu = dynamic_cast<TBdoRegisterMenuFrame *>(OpenFromMenu(form, group, item));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(page);
    menu->FMonth->setCurrentIndex(menu->FMonth->findText(QStringLiteral("Wszystkie")));
    menu->LoadDataBtn->click();
    return menu;
}
