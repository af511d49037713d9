#pragma once

// What the fee scenes share: the window in "Sortownia Swarzędz" in 2025 and
// the sample rows they add, written once in one transaction.
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MainUnit.h"

#include <QStringList>

inline void ShowSortowniaIn2025(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    if (departments->currentText() != QStringLiteral("Sortownia Swarzędz"))
        departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2025"))
        periods->Pick(periods->findText(QStringLiteral("2025")));
}

inline void WriteSceneRows(const QStringList &rows)
{
    RunInWriteTransaction([&rows] {
        for (const QString &row : rows) {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(row);
            q.ExecSQL();
        }
    });
}
