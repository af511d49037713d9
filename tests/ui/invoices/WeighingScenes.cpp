// The pictures of the weighings list and of a weighing: the weighings of
// March 2021 (tests/fixtures/screens/82-weighings.sql) with a GS weighbridge.
#include "ApplicationSettingsUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "WeightListUnit.h"
#include "WeightUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

namespace {

TWeightListFrame *ShowWeighingList(TMainForm &form)
{
    // The setting goes in before the menu is refreshed, and the menu is refreshed before "Waga" is
    // opened from it. The list therefore opens with the weighbridge already set.
    Settings().WeightKind = 3;
    MainServices().RefreshTopMenu();
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    // The weighings are of March 2021, so the year is picked before the list opens and the month
    // once it is there.
    periods->Pick(periods->findText(QStringLiteral("2021")));
    auto *list =
        dynamic_cast<TWeightListFrame *>(OpenFromMenu(form, QStringLiteral("Waga"), QStringLiteral("Ważenia")));
    if (list)
        list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("marzec")));
    return list;
}

TAddScene weighingList{QStringLiteral("weighing-list"), [](TMainForm &form) { ShowWeighingList(form); }};

// BUDMEX's weighing of concrete with "przekazanie KPO" chosen.
TAddScene weighing{QStringLiteral("weighing"), [](TMainForm &form) {
                       TWeightListFrame *list = ShowWeighingList(form);
                       if (!list)
                           return;
                       // The weighing is found by its id and not by its place, so more rows in the
                       // fixture would not change the picture.
                       list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 219801), 1);
                       list->EditBeanBtn->click();
                       auto *frame = dynamic_cast<TWeightFrame *>(form.Navigator().TopFrame());
                       if (!frame)
                           return;
                       // The action is found by its caption. If no button bears it, nothing is
                       // clicked and the picture shows the weighing with no action chosen.
                       for (QAbstractButton *button : frame->ActionsRG->buttons())
                           if (button->text() == QStringLiteral("przekazanie KPO"))
                               button->click();
                   }};

// The weighing of packaging with "przyjęcie na PSZOK" chosen: the commune choice.
TAddScene weighingPszok{QStringLiteral("weighing-pszok"), [](TMainForm &form) {
                            TWeightListFrame *list = ShowWeighingList(form);
                            if (!list)
                                return;
                            // This weighing and not 219801: the PSZOK receipt is offered for its
                            // communal waste code, while the code of the concrete does not get it.
                            list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 219802), 1);
                            list->EditBeanBtn->click();
                            auto *frame = dynamic_cast<TWeightFrame *>(form.Navigator().TopFrame());
                            if (!frame)
                                return;
                            // As above, a caption that is not found leaves the weighing as it
                            // opened.
                            for (QAbstractButton *button : frame->ActionsRG->buttons())
                                if (button->text() == QStringLiteral("przyjęcie na PSZOK"))
                                    button->click();
                        }};

} // namespace
