#pragma once

// What the pictures of entry editors share: a card of "Sortownia Swarzędz"
// opened from the card list, and an entry's editor opened from its card.
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"

// The card of the year, opened from the list.
inline TKeoFrame *OpenSceneCard(TMainForm &form, int year, int card)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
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

// The entry's editor ("Edytuj").
inline void OpenSceneEntry(TMainForm &form, int year, int card, int entry)
{
    TKeoFrame *frame = OpenSceneCard(form, year, card);
    if (!frame)
        return;
    frame->SelectEntryRow(GridRowOfId(*frame->KeoElementListGrid, entry));
    frame->EditKeoElementBtnClick();
}
