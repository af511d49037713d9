// The editors of entries with a transfer card, opened from a KEO card.
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KeoElementWithKpoUnit.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// A card of "Sortownia Swarzędz" of the year, opened from the list.
TKeoFrame *OpenCard(TMainForm &form, int year, int card)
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
void OpenEntry(TMainForm &form, int year, int card, int entry)
{
    TKeoFrame *frame = OpenCard(form, year, card);
    if (!frame)
        return;
    frame->SelectEntryRow(GridRowOfId(*frame->KeoElementListGrid, entry));
    frame->EditKeoElementBtnClick();
}

TAddScene received{QStringLiteral("keo-entry-received"),
                   [](TMainForm &form) { OpenEntry(form, 2017, 207120, 207410); }};

TAddScene receivedMonthly{QStringLiteral("keo-entry-received-monthly"), [](TMainForm &form) {
                              OpenEntry(form, 2016, 219101, 219221);
                              if (auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame()))
                                  editor->Pager->setCurrentIndex(2);
                          }};

TAddScene transfer{QStringLiteral("keo-entry-transfer"),
                   [](TMainForm &form) { OpenEntry(form, 2016, 219101, 219222); }};

TAddScene transferTransport{QStringLiteral("keo-entry-transfer-transport"), [](TMainForm &form) {
                                OpenEntry(form, 2016, 219101, 219222);
                                if (auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame()))
                                    editor->Pager->setCurrentIndex(1);
                            }};

TAddScene transferOrg{QStringLiteral("keo-entry-transfer-person"), [](TMainForm &form) {
                          if (TKeoFrame *card = OpenCard(form, 2017, 207123))
                              card->EntryButtons[kebKpoOrg]->click();
                      }};

TAddScene partialTransfer{QStringLiteral("keo-entry-partial-transfer"), [](TMainForm &form) {
                              OpenEntry(form, 2016, 219101, 219221);
                              auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame());
                              if (!editor)
                                  return;
                              editor->Pager->setCurrentIndex(2);
                              editor->SelectPartialTransfer(219212);
                              editor->EditKpoMassBtn->click();
                          }};

TAddScene shipment{QStringLiteral("keo-entry-shipment"),
                   [](TMainForm &form) { OpenEntry(form, 2016, 219101, 219223); }};

} // namespace
