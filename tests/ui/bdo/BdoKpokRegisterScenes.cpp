// The pictures of the KPOK register of "Zakład Poznań" in 2024 on the rows of
// KpokRegisterRows.sql, added to the sample database by the first of these
// scenes: the list of a page, putting cards on KEOK and KEO cards, the
// entries of one card and the editors of an entry.
#include "BdoKpokBFUnit.h"
#include "BdoKpokEvidenceElementListUnit.h"
#include "BdoKpokEvidenceListUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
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
#include <QPushButton>
#include <QTabWidget>

namespace {

// The register of the page (0 "Odbiór", 1 "Przyjęcie tryb odbioru", 2
// "Przekazanie", 3 "Przyjęcie tryb przekazania") for the whole period.
TBdoKpokEvidenceListFrame *OpenKpokRegister(TMainForm &form, int page)
{
    auto *menu = dynamic_cast<TBdoKpokEvidenceMenuFrame *>(
        OpenRegisterScene(form, QStringLiteral(TAVORIN_KPOK_REGISTER_ROWS), QStringLiteral("2024"),
                          QStringLiteral("Komunalne"), QStringLiteral("Ewidencja KPOK"), page));
    return menu ? menu->ActiveList() : nullptr;
}

TBdoKpokPtr LoadedKpok(int id)
{
    auto card = std::make_shared<TBdoKpok>();
    card->Id = id;
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*card);
    return card;
}

// The list's button pressed with the card ticked.
void PutKpokScene(TMainForm &form, int page, int card, QPushButton *TBdoKpokEvidenceListFrame::*button)
{
    if (TBdoKpokEvidenceListFrame *list = OpenKpokRegister(form, page)) {
        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, card), list->SelectionColumn);
        (list->*button)->click();
    }
}

TAddScene kpokList{QStringLiteral("bdo-kpok-register"), [](TMainForm &form) { OpenKpokRegister(form, 2); }};
// The received cards' frame as "Umieść na KEOK" opens it (after its notice).
TAddScene kpokReceived{QStringLiteral("bdo-kpok-register-received"), [](TMainForm &form) {
                           if (!OpenKpokRegister(form, 0))
                               return;
                           MainServices().OpenChildFrame(fnBdoKpokEvidenceReceivedFrame);
                           if (auto *put = dynamic_cast<TBdoKpokEvidencePutFrame *>(form.Navigator().TopFrame()))
                               put->SetKpokList({LoadedKpok(751102)});
                       }};
TAddScene kpokGiven{QStringLiteral("bdo-kpok-register-given"),
                    [](TMainForm &form) { PutKpokScene(form, 2, 751203, &TBdoKpokEvidenceListFrame::KpokGivenBtn); }};
TAddScene kpokCollected{QStringLiteral("bdo-kpok-register-collected"), [](TMainForm &form) {
                            PutKpokScene(form, 3, 751252, &TBdoKpokEvidenceListFrame::KpokCollectedBtn);
                        }};
TAddScene kpokChosen{QStringLiteral("bdo-kpok-register-chosen-keok"), [](TMainForm &form) {
                         if (!OpenKpokRegister(form, 2))
                             return;
                         MainServices().OpenChildFrame(fnBdoKpokEvidenceFrame);
                         auto *frame = dynamic_cast<TBdoKpokEvidenceFrame *>(form.Navigator().TopFrame());
                         if (!frame)
                             return;
                         frame->SetKpokList({LoadedKpok(751203)});
                         frame->FKeo->setCurrentIndex(0);
                         frame->FKeoItemSelectionChanged(0);
                     }};

// The entries of one card, opened on their own as the card's view hosts them.
TBdoKpokEvidenceElementListFrame *OpenKpokEntries(TMainForm &form, int card)
{
    if (!OpenKpokRegister(form, 0))
        return nullptr;
    MainServices().OpenChildFrame(fnBdoKpokEvidenceElementListFrame);
    auto *entries = dynamic_cast<TBdoKpokEvidenceElementListFrame *>(form.Navigator().TopFrame());
    if (!entries)
        return nullptr;
    // The mode is the list's: the card's row is read without it.
    TBdoKpokPtr kpok = std::make_shared<TBdoKpok>();
    kpok->Id = card;
    kpok->mode = card / 100 % 10 == 2 ? 1 : 0;
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*kpok);
    entries->SetKpok(kpok);
    entries->ResetFrame();
    return entries;
}

// "Dodaj" (its item, or the button itself for a receive card).
void AddKpokEntryScene(TMainForm &form, int card, QAction *TBdoKpokEvidenceElementListFrame::*item)
{
    if (TBdoKpokEvidenceElementListFrame *entries = OpenKpokEntries(form, card)) {
        if (item)
            (entries->*item)->trigger();
        else
            entries->AddBeanBtn->click();
    }
}

TAddScene kpokEntries{QStringLiteral("bdo-kpok-entries"), [](TMainForm &form) { OpenKpokEntries(form, 751201); }};
TAddScene kpokKeokEntry{QStringLiteral("bdo-kpok-entry-keok"), [](TMainForm &form) {
                            AddKpokEntryScene(form, 751203, &TBdoKpokEvidenceElementListFrame::AddKeokBtn);
                        }};
TAddScene kpokKeoEntry{QStringLiteral("bdo-kpok-entry-keo"), [](TMainForm &form) {
                           AddKpokEntryScene(form, 751252, &TBdoKpokEvidenceElementListFrame::AddKeoBtn);
                       }};
TAddScene kpokZseieEntry{QStringLiteral("bdo-kpok-entry-kez-zseie"), [](TMainForm &form) {
                             AddKpokEntryScene(form, 751252, &TBdoKpokEvidenceElementListFrame::AddKezZseieBtn);
                         }};
TAddScene kpokReceivedEntry{QStringLiteral("bdo-kpok-entry-received"),
                            [](TMainForm &form) { AddKpokEntryScene(form, 751102, nullptr); }};

} // namespace
