// The pictures of the KEO card synchronisation, the register entry downloads
// and the card verification: the program on the sample rows
// (tests/fixtures/screens/75-bdo-keo-sync.sql), "Sortownia Swarzędz" in 2025:
// the synchronisation and the KEO entry download from the KEO list's menu,
// the KEOK and KEZSEiE downloads and the verification results through the
// functions their cards and lists call (a verification needs BDO: the results
// are those a verification of the cards would give).
#include "BdoKeoListUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "SyncCardGrid.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "SynchronizeKeoWithBdoUnit.h"

#include <QAction>
#include <QComboBox>

namespace {

TKeoPtr SyncSceneCard(TMainForm &form, int id)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    if (departments->currentText() != QStringLiteral("Sortownia Swarzędz"))
        departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2025"))
        periods->Pick(periods->findText(QStringLiteral("2025")));
    ReloadCachedList(clkKeoCards);
    return LookupCachedBean<TKeo>(clkKeoCards, id);
}

// A KEOK card linked to BDO's card of the number, of 20 03 01.
TKeoPtr SceneKeokCard(int id, const QString &number)
{
    auto mirror = std::make_shared<TBdoKeok>();
    mirror->number = number;
    auto card = std::make_shared<TKeo>();
    card->Id = id;
    card->communal = true;
    card->communal_keo_type = 2;
    card->bdo_keok = mirror;
    card->bdo_synchronized = true;
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code == QStringLiteral("20 03 01"))
            card->wastecode = code;
    return card;
}

void TickSceneCard(TSyncCardGrid &grid, int id)
{
    const int row = grid.Grid->Model->ShownRowOfId(id);
    if (row >= 0)
        grid.ClickCell(row + 1, grid.CheckColumn());
}

// What a verification of the card gives: BDO holds an entry the program
// lacks and the program one entry not yet sent.
TKeoVerifyPtr SceneVerification(const TKeoPtr &card, int id, bool keok)
{
    auto verify = std::make_shared<TKeoVerify>();
    verify->Id = id;
    verify->keo = card;
    verify->success = true;
    if (keok) {
        verify->bdo_communal_collected_count = 14;
        verify->communal_collected_count = 13;
        verify->bdo_communal_collected_mass = 86.42;
        verify->communal_collected_mass = 80.12;
    } else {
        verify->bdo_produced_count = verify->produced_count = 12;
        verify->bdo_produced_mass = verify->produced_mass = 24.315;
        verify->bdo_produced_services_mass = verify->produced_services_mass = 1.2;
    }
    verify->bdo_collected_count = 31;
    verify->collected_count = 30;
    verify->bdo_collected_mass = 1250.75;
    verify->collected_mass = 1248.5;
    verify->bdo_given_count = verify->given_count = 18;
    verify->bdo_given_mass = verify->given_mass = 1180.2;
    verify->bdo_initial_mass = verify->initial_mass = 12.5;
    verify->to_send = 1;
    return verify;
}

// The KEO list of the department and year, as the menu opens it.
TBdoKeoListFrame *SceneKeoList(TMainForm &form)
{
    SyncSceneCard(form, 230101);
    return dynamic_cast<TBdoKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
}

TAddScene keoSync{QStringLiteral("bdo-keo-sync"), [](TMainForm &form) {
                      TBdoKeoListFrame *list = SceneKeoList(form);
                      if (!list)
                          return;
                      list->SyncKeoListMenu->trigger();
                      if (auto *screen = dynamic_cast<TSynchronizeKeoWithBdoFrame *>(form.Navigator().TopFrame())) {
                          TickSceneCard(*screen->KeoGrid, 230102);
                          TickSceneCard(*screen->BdoKeoGrid, 230202);
                      }
                  }};

TAddScene keoEntryDownload{QStringLiteral("bdo-keo-entry-download"), [](TMainForm &form) {
                               TBdoKeoListFrame *list = SceneKeoList(form);
                               if (!list)
                                   return;
                               // The linked card ticked alone.
                               const TBeanGridModel &model = *list->BeanGrid->Model;
                               for (int row = 0; row < model.ShownCount(); ++row)
                                   if (model.ShownBean(row)->Selected != (model.ShownId(row) == 230101))
                                       list->BeanGridClickCell(row + 1, list->SelectionColumn);
                               list->SyncKeoElementsMenu->trigger();
                           }};

TAddScene keokEntryDownload{QStringLiteral("bdo-keok-entry-download"), [](TMainForm &form) {
                                SyncSceneCard(form, 230101);
                                OpenKeokEntryDownload({SceneKeokCard(230301, QStringLiteral("00003/2025/KEOK"))}, {});
                            }};

TAddScene kezEntryDownload{QStringLiteral("bdo-kez-entry-download"), [](TMainForm &form) {
                               SyncSceneCard(form, 230101);
                               auto mirror = std::make_shared<TBdoKez>();
                               mirror->number = QStringLiteral("00002/2025/KEZS");
                               auto card = std::make_shared<TKezseie>();
                               card->bdo_kez = mirror;
                               card->bdo_synchronized = true;
                               OpenKezEntryDownload({card}, {});
                           }};

TAddScene keoVerify{QStringLiteral("bdo-keo-verify"), [](TMainForm &form) {
                        if (const TKeoPtr card = SyncSceneCard(form, 230101))
                            ShowKeoVerification(SceneVerification(card, 230101, false));
                    }};

TAddScene keokVerify{QStringLiteral("bdo-keok-verify"), [](TMainForm &form) {
                         SyncSceneCard(form, 230101);
                         ShowKeoVerification(
                             SceneVerification(SceneKeokCard(230301, QStringLiteral("00003/2025/KEOK")), 230301, true),
                             true);
                     }};

// Three cards: one whose figures differ, one with entries to send, one whose
// opening stock BDO holds another way.
TKeoVerifyList SceneVerifications(TMainForm &form, bool keok)
{
    SyncSceneCard(form, 230101);
    TKeoVerifyList results;
    for (int id : {230101, 230102, 230104}) {
        const TKeoPtr card =
            keok ? SceneKeokCard(id, QStringLiteral("%1/2025/KEOK").arg(id - 230100, 5, 10, QLatin1Char('0')))
                 : SyncSceneCard(form, id);
        if (!card)
            continue;
        TKeoVerifyPtr verify = SceneVerification(card, id, keok);
        verify->to_send = id == 230102 ? 2 : 0;
        if (id == 230104)
            verify->bdo_initial_mass = 3.5;
        results.push_back(verify);
    }
    return results;
}

// The lists in the window maximised on a 1366 x 768 screen, as they are used.
TAddScene keoVerifyList{QStringLiteral("bdo-keo-verify-list"), [](TMainForm &form) {
                            form.resize(1366, 698);
                            ShowKeoVerifications(SceneVerifications(form, false));
                        }};

TAddScene keokVerifyList{QStringLiteral("bdo-keok-verify-list"), [](TMainForm &form) {
                             form.resize(1366, 698);
                             ShowKeoVerifications(SceneVerifications(form, true), true);
                         }};

} // namespace
