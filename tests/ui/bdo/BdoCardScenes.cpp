// The pictures of the KPO and KPOK screens: the menus with each list by
// status, the planned editors and their panels, the receiver's answers, the
// carrier's transport confirmation, the download from BDO and the paper
// cards: the program on the sample rows (tests/fixtures/screens/70-bdo-cards.sql
// and 77-bdo-card-views.sql), each panel opened from its menu, list or editor.
#include "BdoCardMenuUnit.h"
#include "BdoIssuedCardUnits.h"
#include "BdoIssuedListUnits.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoKpoPartUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpoReviseUnit.h"
#include "BdoKpoStatusListUnits.h"
#include "BdoKpoViewUnits.h"
#include "BdoKpoWithdrawnUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoKpokReviseUnit.h"
#include "BdoKpokStatusListUnits.h"
#include "BdoKpokTransportUnit.h"
#include "BdoKpokViewUnits.h"
#include "BdoKpokWithdrawnUnit.h"
#include "BdoReceiptDialogsUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BusinessServices.h"
#include "ContextSelectorsUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "SynchronizeCardsWithBdoUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Registers named scenes, each a callback that brings the main form to one KPO or KPOK screen and
// leaves it there for the picture. Menu goes through the main menu to a role, mode and page; View
// and EditPaperCard go on from there, selecting a row by id and pressing the edit button. OpenWith
// skips the lists and shows a card loaded by Kpo or Kpok in a frame opened by its number. The
// period is set first, through WorkIn, before a card is loaded or a list opened. A frame just
// opened is fetched as the top frame, and a step that finds nothing returns quietly, leaving the
// screen as it stands.
void WorkIn(TMainForm &form, int year)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    // The period is found by its text, so its name must be exactly the year, such as "2023". A
    // period that is already current is not picked again.
    if (periods->currentText() != QString::number(year))
        periods->Pick(periods->findText(QString::number(year)));
}

TBdoKpoPtr Kpo(int id)
{
    // The id is all the load has to go by, so it must be set first; the other fields come from the
    // stored row.
    auto card = std::make_shared<TBdoKpo>();
    card->Id = id;
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
    return card;
}

TBdoKpokPtr Kpok(int id, int mode)
{
    auto card = std::make_shared<TBdoKpok>();
    card->Id = id;
    // The mode is set before the load because it comes from the caller, as it would from a KPOK
    // list: 0 is "Odbiór", 1 is "Przekazanie".
    card->mode = mode;
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*card);
    return card;
}

// The editor as a list opens it for a card it holds.
template <class F> F *OpenWith(int frame, const TBeanPtr &card)
{
    // The frame number and F must name the same frame. If they differ, the cast gives null, yet
    // the frame opened by number stays on the screen.
    MainServices().OpenChildFrame(frame);
    auto *editor = dynamic_cast<F *>(MainServices().TopFrame());
    if (!editor)
        return nullptr;
    // Set before ShowBean, so that the editor already knows it has a stored card, not a new one,
    // when it fills its controls.
    editor->EditExisting = true;
    editor->ShowBean(card);
    return editor;
}

// The menu of the card kind with the page's list of the role (and mode).
// In the window maximised on a 1366 x 768 screen, as the lists are used.
TBdoCardMenuFrame *Menu(TMainForm &form, bool kpok, const QString &page, int role, int mode = 0, int year = 2026)
{
    form.resize(1366, 698);
    // The period is chosen before the menu opens, so the lists are opened with that year already
    // current.
    WorkIn(form, year);
    // Both kinds of menu are handled through their common base, so the choice of role, mode and
    // page below is the same code for KPO and KPOK.
    auto *menu = dynamic_cast<TBdoCardMenuFrame *>(
        kpok ? OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("BDO - KPOK"))
             : OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("KPO - BDO")));
    if (!menu)
        return nullptr;
    // Roles count as the combo lists them: 0 sender, 1 carrier, 2 receiver. The handler is called
    // by hand because setting an index the combo already has, such as role 0 on a fresh menu,
    // emits no change signal.
    menu->FRole->setCurrentIndex(role);
    menu->FRoleItemSelectionChanged(role);
    // The mode follows the role, with its handler called in the same way. KPO scenes pass 0 here.
    menu->FMode->setCurrentIndex(mode);
    menu->FModeItemSelectionChanged(mode);
    // Captions may be broken over two lines, so a line break counts as a space: a tab reading
    // "Zrealizowane", break, "przejęcie" matches "Zrealizowane przejęcie". If no caption matches,
    // the page shown at the start stays.
    for (int i = 0; i < menu->MenuPager->count(); ++i)
        if (menu->MenuPager->tabText(i).replace(QLatin1Char('\n'), QLatin1Char(' ')) == page)
            menu->MenuPager->setCurrentIndex(i);
    return menu;
}

// A picture of each list by status of both card kinds.
const bool listScenes = [] {
    // The first text of a pair ends the scene's name, the second is the tab's caption and must
    // match it exactly, Polish letters included.
    const QList<std::pair<QString, QString>> pages{
        {QStringLiteral("planned"), QStringLiteral("Planowane")},
        {QStringLiteral("approved"), QStringLiteral("Zatwierdzone")},
        {QStringLiteral("confirmed"), QStringLiteral("Potwierdzenie wygenerowane")},
        {QStringLiteral("accepted"), QStringLiteral("Zrealizowane przejęcie")},
        {QStringLiteral("transported"), QStringLiteral("Potwierdzony transport")},
        {QStringLiteral("withdrawn"), QStringLiteral("Wycofane")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucone")},
        {QStringLiteral("all"), QStringLiteral("Wszystkie statusy")}};
    // Two kinds by eight pages give sixteen scenes, from "bdo-kpo-list-planned" to
    // "bdo-kpok-list-all", all for the sender.
    for (const bool kpok : {false, true})
        for (const auto &entry : pages) {
            // The callback keeps its own copy of the caption, since it runs after this loop has
            // ended and the list of pages is gone.
            const QString page = entry.second;
            TAddScene(QStringLiteral("bdo-%1-list-%2")
                          .arg(kpok ? QStringLiteral("kpok") : QStringLiteral("kpo"), entry.first),
                      [kpok, page](TMainForm &form) { Menu(form, kpok, page, 0); });
        }
    // The value itself carries nothing; initialising the constant is what makes the loop run at
    // program start, along with the scenes declared below.
    return true;
}();

TAddScene kpoDownload{QStringLiteral("bdo-kpo-download"), [](TMainForm &form) {
                          if (auto *menu = Menu(form, false, QStringLiteral("Wszystkie statusy"), 0))
                              menu->RefreshBdoKpoBtn->click();
                      }};

// The button belongs to the base menu, so in spite of its name it serves the KPOK cards here too.
TAddScene kpokDownload{QStringLiteral("bdo-kpok-download"), [](TMainForm &form) {
                           if (auto *menu = Menu(form, true, QStringLiteral("Wszystkie statusy"), 0))
                               menu->RefreshBdoKpoBtn->click();
                       }};

TAddScene kpoApproval{QStringLiteral("bdo-kpo-approve"), [](TMainForm &form) {
                          auto *menu = Menu(form, false, QStringLiteral("Planowane"), 0);
                          // The current list depends on the role and page just chosen; only the
                          // planned KPO list has the cards and the button used below.
                          auto *list = menu ? dynamic_cast<TBdoKpoPlannedListFrame *>(menu->CurrentList()) : nullptr;
                          if (!list)
                              return;
                          // The sample's planned times pass with the calendar; an approval
                          // of a past time is refused, so the picture plans them an hour on.
                          const QDateTime planned = QDateTime::currentDateTime().addSecs(3600);
                          // The list's own beans are changed, in memory only. A card planned for
                          // tomorrow keeps its time; one planned for last week moves to an hour
                          // from now.
                          for (const TBdoKpoPtr &card : list->Beans) {
                              card->Selected = true;
                              if (card->planned_date < planned)
                                  card->planned_date = planned;
                          }
                          // Pressed last, when the cards are already selected and carry their new
                          // times.
                          list->ApproveBtn->click();
                      }};

TAddScene kpoAccept{QStringLiteral("bdo-kpo-accept"), [](TMainForm &form) {
                        WorkIn(form, 2026);
                        OpenWith<TBdoKpoAcceptFrame>(fnBdoKpoAcceptFrame, Kpo(700135));
                    }};

TAddScene kpoReject{QStringLiteral("bdo-kpo-reject"), [](TMainForm &form) {
                        WorkIn(form, 2026);
                        // A reason is filled in so that the picture shows the dialog as it looks
                        // in use.
                        if (auto *dialog = OpenWith<TBdoKpoRejectFrame>(fnBdoKpoRejectFrame, Kpo(700135)))
                            dialog->FComment->setPlainText(QStringLiteral("Masa niezgodna z ważeniem"));
                    }};

TAddScene kpokAccept{QStringLiteral("bdo-kpok-accept"), [](TMainForm &form) {
                         WorkIn(form, 2026);
                         OpenWith<TBdoKpokAcceptFrame>(fnBdoKpokAcceptFrame, Kpok(700111, 0));
                     }};

TAddScene kpokReject{QStringLiteral("bdo-kpok-reject"), [](TMainForm &form) {
                         WorkIn(form, 2026);
                         OpenWith<TBdoKpokRejectFrame>(fnBdoKpokRejectFrame, Kpok(700111, 0));
                     }};

TAddScene kpokTransport{QStringLiteral("bdo-kpok-transport"), [](TMainForm &form) {
                            WorkIn(form, 2026);
                            // The panel takes a list of cards, here a single one, and a callback;
                            // the scene has nothing to do in it, so it is empty.
                            OpenKpokTransport({Kpok(700111, 0)}, [] {});
                        }};

TAddScene newKpo{QStringLiteral("bdo-kpo-planned-new"), [](TMainForm &form) {
                     auto *menu = Menu(form, false, QStringLiteral("Planowane"), 0);
                     auto *list = menu ? dynamic_cast<TBdoKpoPlannedListFrame *>(menu->CurrentList()) : nullptr;
                     if (!list)
                         return;
                     list->AddBeanBtn->click();
                     // The top frame is asked for only after the click, which is what opens the
                     // editor of a new card.
                     auto *editor = dynamic_cast<TBdoKpoPlannedFrame *>(MainServices().TopFrame());
                     if (!editor)
                         return;
                     // The waste code is looked up without spaces: "150101" stands for 15 01 01.
                     editor->FSearchWastecode->ChooseFirstMatch(QStringLiteral("150101"));
                     // The receiver comes before its place, because "Baza Gajowa" is one of the
                     // places of this contractor.
                     editor->FSearchContrahentReceiver->ChooseFirstMatch(QStringLiteral("MPO Poznań"));
                     editor->FSearchReceiverMpd->ChooseFirstMatch(QStringLiteral("Baza Gajowa"));
                 }};

TAddScene plannedKpo{QStringLiteral("bdo-kpo-planned"), [](TMainForm &form) {
                         WorkIn(form, 2026);
                         OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700101));
                     }};

TAddScene withdrawnKpo{QStringLiteral("bdo-kpo-withdrawn"), [](TMainForm &form) {
                           WorkIn(form, 2026);
                           // The page is chosen by its position, counted from 0, so a change in
                           // the order of the editor's pages changes what this picture shows.
                           if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700102)))
                               editor->KpoPager->setCurrentIndex(2);
                       }};

TAddScene kpoWithdrawal{QStringLiteral("bdo-kpo-withdraw"), [](TMainForm &form) {
                            WorkIn(form, 2026);
                            auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700101));
                            if (!editor)
                                return;
                            editor->WithdrawnKpoMenuClick();
                            // The withdrawal panel now lies over the editor, so the top frame has
                            // to be asked for again.
                            if (auto *panel = dynamic_cast<TBdoKpoWithdrawnFrame *>(MainServices().TopFrame()))
                                panel->FComment->setPlainText(QStringLiteral("Odbiór przełożony na przyszły tydzień"));
                        }};

TAddScene kpoRevision{QStringLiteral("bdo-kpo-revise"), [](TMainForm &form) {
                          WorkIn(form, 2026);
                          // The menu action is triggered, so the revision starts through whatever
                          // the action is connected to, as from the menu.
                          if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700103)))
                              editor->ReviseKpoMenu->trigger();
                      }};

TAddScene kpoParts{QStringLiteral("bdo-kpo-parts"), [](TMainForm &form) {
                       // This card is shown in the period of 2021, while the other planned editors
                       // work in 2026.
                       WorkIn(form, 2021);
                       if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700104)))
                           editor->KpoPager->setCurrentIndex(4);
                   }};

TAddScene kpoPart{QStringLiteral("bdo-kpo-part"), [](TMainForm &form) {
                      WorkIn(form, 2021);
                      auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700104));
                      if (!editor)
                          return;
                      // The page with the parts is brought to the front before its add button is
                      // pressed.
                      editor->KpoPager->setCurrentIndex(4);
                      editor->WasteParts->AddBeanBtn->click();
                  }};

TAddScene plannedKpok{QStringLiteral("bdo-kpok-planned"), [](TMainForm &form) {
                          WorkIn(form, 2026);
                          // The second argument is the mode, so this card is opened as an "Odbiór"
                          // one.
                          OpenWith<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, Kpok(700111, 0));
                      }};

TAddScene kpokWithdrawal{QStringLiteral("bdo-kpok-withdraw"), [](TMainForm &form) {
                             WorkIn(form, 2026);
                             auto *editor = OpenWith<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, Kpok(700111, 0));
                             if (!editor)
                                 return;
                             editor->WithdrawnKpoMenuClick();
                             if (auto *panel = dynamic_cast<TBdoKpokWithdrawnFrame *>(MainServices().TopFrame()))
                                 panel->FComment->setPlainText(QStringLiteral("Zmiana harmonogramu odbioru"));
                         }};

TAddScene kpokRevision{QStringLiteral("bdo-kpok-revise"), [](TMainForm &form) {
                           WorkIn(form, 2026);
                           // Here the handler is called directly, where the KPO scene triggers the
                           // menu action.
                           if (auto *editor = OpenWith<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, Kpok(700111, 0)))
                               editor->ReviseKpoMenuClick();
                       }};

// The views of a card past planning, opened from the role's list of the
// status as the user opens them (tests/fixtures/screens/77-bdo-card-views.sql).
template <class V> V *View(TMainForm &form, bool kpok, const QString &page, int role, int mode, int id)
{
    // The year is fixed at 2023, so a card opened through this function has to be in that period's
    // list.
    auto *menu = Menu(form, kpok, page, role, mode, 2023);
    auto *list = menu ? menu->CurrentList() : nullptr;
    if (!list)
        return nullptr;
    // The row is negative when the list does not show the id, for instance when the role, mode or
    // page given does not fit the card.
    const int row = list->BeanGrid->Model->ShownRowOfId(id);
    if (row < 0)
        return nullptr;
    // The grid counts rows one higher than the model, so model row 0 is clicked as row 1. Column 1
    // selects the card, which the edit button then opens.
    list->BeanGridClickCell(row + 1, 1);
    list->EditBeanBtn->click();
    // Null when another kind of view opened. That view stays on the screen, so a scene that
    // ignores the result still gets a picture of it.
    return dynamic_cast<V *>(MainServices().TopFrame());
}

TAddScene kpoReceiverView{QStringLiteral("bdo-kpo-receiver-view"), [](TMainForm &form) {
                              View<TBdoKpoReceiverConfirmedFrame>(form, false, QStringLiteral("Zrealizowane przejęcie"),
                                                                  2, 0, 700241);
                          }};

TAddScene kpoReceiverProgramData{QStringLiteral("bdo-kpo-receiver-program-data"), [](TMainForm &form) {
                                     if (auto *view = View<TBdoKpoReceiverConfirmedFrame>(
                                             form, false, QStringLiteral("Zrealizowane przejęcie"), 2, 0, 700241))
                                         view->CardPager->setCurrentIndex(view->PageIndex(view->ProgramDataPage));
                                 }};

TAddScene kpoSenderView{QStringLiteral("bdo-kpo-sender-view"), [](TMainForm &form) {
                            View<TBdoKpoSenderAcceptedFrame>(form, false, QStringLiteral("Zrealizowane przejęcie"), 0,
                                                             0, 700245);
                        }};

TAddScene kpoCarrierView{QStringLiteral("bdo-kpo-carrier-view"), [](TMainForm &form) {
                             View<TBdoKpoCarrierApprovedFrame>(form, false, QStringLiteral("Zatwierdzone"), 1, 0,
                                                               700242);
                         }};

TAddScene kpoConfirmTransport{
    QStringLiteral("bdo-kpo-confirm-transport"), [](TMainForm &form) {
        // The confirmation is started from the carrier's view of an approved card, so the scene
        // goes through the same card as the one before it.
        if (auto *view = View<TBdoKpoCarrierApprovedFrame>(form, false, QStringLiteral("Zatwierdzone"), 1, 0, 700242))
            view->ConfirmMenu->trigger();
    }};

TAddScene kpokReceiverView{QStringLiteral("bdo-kpok-receiver-view"), [](TMainForm &form) {
                               // Role 2 with mode 1 is the receiver's "Przekazanie" list; with
                               // mode 0 the menu would be set to "Odbiór".
                               View<TBdoKpokReceiverConfirmedFrame>(
                                   form, true, QStringLiteral("Potwierdzenie wygenerowane"), 2, 1, 700243);
                           }};

TAddScene kpokSenderView{QStringLiteral("bdo-kpok-sender-view"), [](TMainForm &form) {
                             View<TBdoKpokSenderAcceptedFrame>(form, true, QStringLiteral("Potwierdzony transport"), 0,
                                                               0, 700244);
                         }};

TAddScene kpoSenderEvidence{QStringLiteral("bdo-kpo-sender-evidence"), [](TMainForm &form) {
                                if (auto *view = View<TBdoKpoSenderAcceptedFrame>(
                                        form, false, QStringLiteral("Zrealizowane przejęcie"), 0, 0, 700245))
                                    view->CardPager->setCurrentIndex(view->PageIndex(view->EvidencePage));
                            }};

// The paper cards of 2023 on the "Papierowe" pages, and their editors opened
// with "Edytuj".
TBeanListFrame *PaperList(TMainForm &form, bool kpok, int role, int mode)
{
    auto *menu = Menu(form, kpok, QStringLiteral("Papierowe"), role, mode, 2023);
    return menu ? menu->CurrentList() : nullptr;
}

void EditPaperCard(TMainForm &form, bool kpok, int role, int mode, int id)
{
    TBeanListFrame *list = PaperList(form, kpok, role, mode);
    // One value covers both failures: -1 stands for a list that did not open as well as for an id
    // the list does not show.
    const int row = list ? list->BeanGrid->Model->ShownRowOfId(id) : -1;
    if (row < 0)
        return;
    // The row has to be selected before the edit button is pressed, as the button is given no id
    // of its own.
    list->BeanGridClickCell(row + 1, 1);
    list->EditBeanBtn->click();
}

TAddScene paperKpoList{QStringLiteral("bdo-kpo-paper-list"), [](TMainForm &form) { PaperList(form, false, 0, 0); }};
TAddScene paperKpo{QStringLiteral("bdo-kpo-paper-card"),
                   [](TMainForm &form) { EditPaperCard(form, false, 0, 0, 700251); }};
TAddScene paperKpokList{QStringLiteral("bdo-kpok-paper-list"), [](TMainForm &form) { PaperList(form, true, 2, 0); }};
TAddScene paperKpokReceived{QStringLiteral("bdo-kpok-paper-received"),
                            [](TMainForm &form) { EditPaperCard(form, true, 2, 0, 700253); }};
// The same role and page as the scene before, but mode 1 instead of 0, so the card comes from the
// transfers and not from the receipts.
TAddScene paperKpokTransfer{QStringLiteral("bdo-kpok-paper-transfer"),
                            [](TMainForm &form) { EditPaperCard(form, true, 2, 1, 700254); }};

} // namespace
