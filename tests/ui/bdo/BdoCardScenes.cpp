// The pictures of the planned KPO and KPOK editors and their panels: the
// program on the sample rows (tests/fixtures/screens/70-bdo-cards.sql), each
// panel opened as the editor or its list opens it.
#include "BdoKpoBFUnit.h"
#include "BdoKpoPartListUnit.h"
#include "BdoKpoPartUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpoReviseUnit.h"
#include "BdoKpoWithdrawnUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoKpokReviseUnit.h"
#include "BdoKpokWithdrawnUnit.h"
#include "BeansBdo.h"
#include "BusinessServices.h"
#include "ContextSelectorsUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "Scenes.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

void WorkIn(TMainForm &form, int year)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QString::number(year))
        periods->Pick(periods->findText(QString::number(year)));
}

TBdoKpoPtr Kpo(int id)
{
    auto card = std::make_shared<TBdoKpo>();
    card->Id = id;
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
    return card;
}

TBdoKpokPtr Kpok(int id, int mode)
{
    auto card = std::make_shared<TBdoKpok>();
    card->Id = id;
    card->mode = mode;
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*card);
    return card;
}

// The editor as a list opens it for a card it holds.
template <class F> F *OpenWith(int frame, const TBeanPtr &card)
{
    MainServices().OpenChildFrame(frame);
    auto *editor = dynamic_cast<F *>(MainServices().TopFrame());
    if (!editor)
        return nullptr;
    editor->EditExisting = true;
    editor->ShowBean(card);
    return editor;
}

TAddScene newKpo{QStringLiteral("bdo-kpo-planned-new"), [](TMainForm &form) {
                     WorkIn(form, 2026);
                     TBdoKpoPlannedFrame *editor = OpenNewPlannedKpo(0);
                     if (!editor)
                         return;
                     editor->FSearchWastecode->ChooseFirstMatch(QStringLiteral("150101"));
                     editor->FSearchContrahentReceiver->ChooseFirstMatch(QStringLiteral("MPO Poznań"));
                     editor->FSearchReceiverMpd->ChooseFirstMatch(QStringLiteral("Baza Gajowa"));
                 }};

TAddScene plannedKpo{QStringLiteral("bdo-kpo-planned"), [](TMainForm &form) {
                         WorkIn(form, 2026);
                         OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700101));
                     }};

TAddScene withdrawnKpo{QStringLiteral("bdo-kpo-withdrawn"), [](TMainForm &form) {
                           WorkIn(form, 2026);
                           if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700102)))
                               editor->KpoPager->setCurrentIndex(2);
                       }};

TAddScene kpoWithdrawal{QStringLiteral("bdo-kpo-withdraw"), [](TMainForm &form) {
                            WorkIn(form, 2026);
                            auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700101));
                            if (!editor)
                                return;
                            editor->WithdrawnKpoMenuClick();
                            if (auto *panel = dynamic_cast<TBdoKpoWithdrawnFrame *>(MainServices().TopFrame()))
                                panel->FComment->setPlainText(QStringLiteral("Odbiór przełożony na przyszły tydzień"));
                        }};

TAddScene kpoRevision{QStringLiteral("bdo-kpo-revise"), [](TMainForm &form) {
                          WorkIn(form, 2026);
                          if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700103)))
                              editor->ReviseKpoMenu->trigger();
                      }};

TAddScene kpoParts{QStringLiteral("bdo-kpo-parts"), [](TMainForm &form) {
                       WorkIn(form, 2021);
                       if (auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700104)))
                           editor->KpoPager->setCurrentIndex(4);
                   }};

TAddScene kpoPart{QStringLiteral("bdo-kpo-part"), [](TMainForm &form) {
                      WorkIn(form, 2021);
                      auto *editor = OpenWith<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, Kpo(700104));
                      if (!editor)
                          return;
                      editor->KpoPager->setCurrentIndex(4);
                      editor->Parts->AddBeanBtn->click();
                  }};

TAddScene plannedKpok{QStringLiteral("bdo-kpok-planned"), [](TMainForm &form) {
                          WorkIn(form, 2026);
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
                           if (auto *editor = OpenWith<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, Kpok(700111, 0)))
                               editor->ReviseKpoMenuClick();
                       }};

} // namespace
