#pragma once

// Steps the register's scenes share.
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"

// The card of the department and the year, opened from the card list.
inline TKeoFrame *OpenKeoCardOf(TMainForm &form, const QString &department, int year, int card)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(department));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QString::number(year)));
    auto *list = dynamic_cast<TKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, card), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKeoFrame *>(form.Navigator().TopFrame());
}
