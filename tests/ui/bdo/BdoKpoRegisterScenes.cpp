// The pictures of the KPO register of "Zakład Poznań" in 2025 on the rows of
// KpoRegisterRows.sql, added to the sample database by the first of these
// scenes: the list of each page, putting cards on KEO cards, the entries of
// one card and the editors of an entry on each kind of register card.
#include "BdoKpoBFUnit.h"
#include "BdoKpoEvidenceElementListUnit.h"
#include "BdoKpoEvidenceKeoElementUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BusinessServices.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "RegisterScenes.h"
#include "SampleRows.h"
#include "Scenes.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The register of the page (0 "Przekazanie", 2 "Przyjęcie") for the whole period.
TBdoKpoEvidenceListFrame *OpenRegister(TMainForm &form, int page)
{
    auto *menu = dynamic_cast<TBdoKpoEvidenceMenuFrame *>(
        OpenRegisterScene(form, QStringLiteral(TAVORIN_KPO_REGISTER_ROWS), QStringLiteral("2025"),
                          QStringLiteral("Ewidencja"), QStringLiteral("Ewidencja KPO"), page));
    return menu ? menu->ActiveList() : nullptr;
}

void Tick(TBdoKpoEvidenceListFrame &list, int card)
{
    list.BeanGridClickCell(GridRowOfId(*list.BeanGrid, card), list.SelectionColumn);
}

// The list's button pressed with the card ticked.
void PutScene(TMainForm &form, int page, int card, QPushButton *TBdoKpoEvidenceListFrame::*button)
{
    if (TBdoKpoEvidenceListFrame *list = OpenRegister(form, page)) {
        Tick(*list, card);
        (list->*button)->click();
    }
}

// The entries of one card, opened on their own as the card's view will host them.
TBdoKpoEvidenceElementListFrame *OpenEntries(TMainForm &form, int card)
{
    if (!OpenRegister(form, 0))
        return nullptr;
    form.CloseAllChildFrames();
    MainServices().OpenChildFrame(fnBdoKpoEvidenceElementListFrame);
    auto *entries = dynamic_cast<TBdoKpoEvidenceElementListFrame *>(form.Navigator().TopFrame());
    if (!entries)
        return nullptr;
    auto kpo = std::make_shared<TBdoKpo>();
    kpo->Id = card;
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
    entries->SetKpo(kpo);
    entries->ResetFrame();
    return entries;
}

void AddScene(TMainForm &form, int card, QAction *TBdoKpoEvidenceElementListFrame::*item)
{
    if (TBdoKpoEvidenceElementListFrame *entries = OpenEntries(form, card))
        (entries->*item)->trigger();
}

TAddScene given{QStringLiteral("bdo-kpo-register"), [](TMainForm &form) {
                    if (TBdoKpoEvidenceListFrame *list = OpenRegister(form, 0))
                        Tick(*list, 740103);
                }};
TAddScene givenPut{QStringLiteral("bdo-kpo-register-given"),
                   [](TMainForm &form) { PutScene(form, 0, 740104, &TBdoKpoEvidenceListFrame::KpoGivenBtn); }};
TAddScene producedPut{QStringLiteral("bdo-kpo-register-produced"),
                      [](TMainForm &form) { PutScene(form, 0, 740104, &TBdoKpoEvidenceListFrame::KpoProducedBtn); }};
TAddScene entries{QStringLiteral("bdo-kpo-entries"), [](TMainForm &form) { OpenEntries(form, 740103); }};
TAddScene keoEntry{QStringLiteral("bdo-kpo-entry-keo"),
                   [](TMainForm &form) { AddScene(form, 740104, &TBdoKpoEvidenceElementListFrame::AddKeoBtn); }};
TAddScene keokEntry{QStringLiteral("bdo-kpo-entry-keok"), [](TMainForm &form) {
                        AddScene(form, 740150, &TBdoKpoEvidenceElementListFrame::AddKeokBtn);
                        if (auto *editor = dynamic_cast<TBdoKpoEvidenceKeoElementFrame *>(form.Navigator().TopFrame()))
                            editor->FBdoPlantName->setText(QStringLiteral("Sortownia Północ"));
                    }};
TAddScene zseieEntry{QStringLiteral("bdo-kpo-entry-kez-zseie"),
                     [](TMainForm &form) { AddScene(form, 740150, &TBdoKpoEvidenceElementListFrame::AddKezZseieBtn); }};
TAddScene wasteEntry{QStringLiteral("bdo-kpo-entry-kez-waste"),
                     [](TMainForm &form) { AddScene(form, 740103, &TBdoKpoEvidenceElementListFrame::AddKezWasteBtn); }};
// Last: the received card's entry goes, so that the card can be put again.
TAddScene receivedPut{QStringLiteral("bdo-kpo-register-received"), [](TMainForm &form) {
                          if (!OpenRegister(form, 1))
                              return;
                          RunSceneStatements(
                              {QStringLiteral(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=740350)")});
                          PutScene(form, 1, 740150, &TBdoKpoEvidenceListFrame::KpoReceivedBtn);
                      }};

} // namespace
