// The editors of entries with a transfer card, opened from a KEO card.
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "KeoElementWithKpoUnit.h"
#include "KeoEntryScenes.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// A stored entry is opened by its year, its card and its own id, so the editor shows filled fields
// and not an empty form.
TAddScene received{QStringLiteral("keo-entry-received"),
                   [](TMainForm &form) { OpenSceneEntry(form, 2017, 207120, 207410); }};

TAddScene receivedMonthly{QStringLiteral("keo-entry-received-monthly"), [](TMainForm &form) {
                              OpenSceneEntry(form, 2016, 219101, 219221);
                              // The cast gives null when another frame is on top, for example when
                              // the entry did not open; the scene then leaves that frame as it is.
                              if (auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame()))
                                  editor->Pager->setCurrentIndex(2);
                          }};

TAddScene transfer{QStringLiteral("keo-entry-transfer"),
                   [](TMainForm &form) { OpenSceneEntry(form, 2016, 219101, 219222); }};

// The entry of the scene above, turned to the page at index 1.
TAddScene transferTransport{QStringLiteral("keo-entry-transfer-transport"), [](TMainForm &form) {
                                OpenSceneEntry(form, 2016, 219101, 219222);
                                if (auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame()))
                                    editor->Pager->setCurrentIndex(1);
                            }};

TAddScene transferOrg{QStringLiteral("keo-entry-transfer-person"), [](TMainForm &form) {
                          // A new entry, so there is no entry id: the card is opened and its own
                          // button clicked, if the card came up at all.
                          if (TKeoFrame *card = OpenSceneCard(form, 2017, 207123))
                              card->EntryButtons[kebKpoOrg]->click();
                      }};

TAddScene partialTransfer{QStringLiteral("keo-entry-partial-transfer"), [](TMainForm &form) {
                              OpenSceneEntry(form, 2016, 219101, 219221);
                              auto *editor = dynamic_cast<TKeoElementWithKpoFrame *>(form.Navigator().TopFrame());
                              if (!editor)
                                  return;
                              // The order matters: the page with the partial transfers first, then
                              // the row 219212, and the edit button last, as it acts on the
                              // selected row.
                              editor->Pager->setCurrentIndex(2);
                              editor->SelectPartialTransfer(219212);
                              editor->EditKpoMassBtn->click();
                          }};

TAddScene shipment{QStringLiteral("keo-entry-shipment"),
                   [](TMainForm &form) { OpenSceneEntry(form, 2016, 219101, 219223); }};

} // namespace
