// The pictures of the KEO cards held in BDO: the list of "Zakład Poznań" in
// 2026, the card of 15 01 01 with an entry of every kind, a new card, and the
// prompt of the installation name (tests/fixtures/screens/72-bdo-keo-cards.sql).
#include "BaseParamUnit.h"
#include "BdoKeoListUnit.h"
#include "BdoKeoUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

TBdoKeoListFrame *OpenBdoKeoList(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Zakład Poznań")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2026")));
    return dynamic_cast<TBdoKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
}

TBdoKeoFrame *OpenBdoKeoCard(TMainForm &form)
{
    TBdoKeoListFrame *list = OpenBdoKeoList(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 720010), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TBdoKeoFrame *>(form.Navigator().TopFrame());
}

void TickEntry(TBdoKeoFrame &card, int entry)
{
    card.KeoElementListGridClickCell(GridRowOfId(*card.KeoElementListGrid, entry), bkcSelected);
}

TAddScene bdoKeoList{QStringLiteral("bdo-keo-list"), [](TMainForm &form) { OpenBdoKeoList(form); }};

TAddScene bdoKeoCard{QStringLiteral("bdo-keo-card"), [](TMainForm &form) {
                         if (TBdoKeoFrame *card = OpenBdoKeoCard(form)) {
                             card->KeoElementListGridClickCell(3, bkcNumber);
                             TickEntry(*card, 720101);
                             TickEntry(*card, 720105);
                         }
                     }};

TAddScene bdoKeoCardNew{QStringLiteral("bdo-keo-card-new"), [](TMainForm &form) {
                            TBdoKeoListFrame *list = OpenBdoKeoList(form);
                            if (!list)
                                return;
                            list->AddBeanBtnClick();
                            auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame());
                            if (!chooser)
                                return;
                            chooser->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
                            chooser->SelectWasteCodeButton->click();
                            // The scenes after this one leave the card without the leave question.
                            if (auto *card = dynamic_cast<TBdoKeoFrame *>(form.Navigator().TopFrame()))
                                card->Modified = false;
                        }};

TAddScene bdoKeoInstallation{QStringLiteral("bdo-keo-installation-name"), [](TMainForm &form) {
                                 if (TBdoKeoFrame *card = OpenBdoKeoCard(form)) {
                                     TickEntry(*card, 720101);
                                     TickEntry(*card, 720105);
                                     card->SaveBdoPlantMenu->trigger();
                                     if (auto *prompt = dynamic_cast<TBaseParamFrame *>(form.Navigator().TopFrame()))
                                         prompt->FStringParameter->setText(QStringLiteral("Sortownia B"));
                                 }
                             }};

} // namespace
