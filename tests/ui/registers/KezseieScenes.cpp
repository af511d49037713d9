// Pictures of the local KEZSEiE cards of "Zakład ZSEiE Gniezno" in 2018
// (tests/fixtures/screens/74-kezseie-cards.sql) and of the ZSEiE reports.
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "KezseieListUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QTabWidget>

namespace {

// Gives the list of cards for one year, or null when the frame that the menu opened is of another
// type. findText looks for the exact caption and gives -1 when there is none, so the department
// and year must be spelled as the fixture data spells them.
TKezseieListFrame *OpenKezseieListIn(TMainForm &form, const QString &year)
{
    // The department and the period are picked before the menu is used, so that the list is opened
    // for them and not for the context left before.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Zakład ZSEiE Gniezno")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(year));
    return dynamic_cast<TKezseieListFrame *>(
        OpenFromMenu(form, QStringLiteral("Zakład ZSEiE"), QStringLiteral("Karty ewidencji ZSEiE")));
}

// Goes the user's way to the card: the 2018 list, a click on the row of card 264101, then the edit
// handler. Null means that the list did not open or that the frame on top is no card, so callers
// must test the result.
TKezseieEditFrame *OpenSampleKezseieCard(TMainForm &form)
{
    TKezseieListFrame *list = OpenKezseieListIn(form, QStringLiteral("2018"));
    if (!list)
        return nullptr;
    // EditBeanBtnClick takes no argument, so the row has to be clicked before it. The row is
    // looked up by id, which keeps the scene working when the sort order changes.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 264101), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKezseieEditFrame *>(form.Navigator().TopFrame());
}

// Page 0 holds the equipment entries, 1 the waste and 2 the statistics, as the scenes below use
// them. If the card did not open, the form is left as it is.
void ShowKezseiePage(TMainForm &form, int page)
{
    if (TKezseieEditFrame *card = OpenSampleKezseieCard(form))
        card->KezseiePager->setCurrentIndex(page);
}

// An entry of the sample card opened by "Edytuj" on its page.
void OpenSampleKezseieEntry(TMainForm &form, int page, int id)
{
    TKezseieEditFrame *card = OpenSampleKezseieCard(form);
    if (!card)
        return;
    // The page and the row are set before EditEntryBtnClick, which gets no argument and has to
    // take the entry from the state of the card.
    card->KezseiePager->setCurrentIndex(page);
    // An id is looked up in the grid of its own page: equipment for 0, waste for every other
    // number. The scenes pass 0 or 1.
    if (page == 0)
        card->SelectEquipmentRow(GridRowOfId(*card->EquipmentGrid, id));
    else
        card->SelectWasteRow(GridRowOfId(*card->WasteGrid, id));
    card->EditEntryBtnClick();
}

// Each TAddScene is a namespace-level object, constructed from a name and a function during static
// initialization. The functions capture nothing and get their form as a parameter, so no screen is
// touched until one is called.
TAddScene kezseieList{QStringLiteral("kezseie-list"),
                      [](TMainForm &form) { OpenKezseieListIn(form, QStringLiteral("2018")); }};
TAddScene kezseieCard{QStringLiteral("kezseie-card"), [](TMainForm &form) { ShowKezseiePage(form, 0); }};
TAddScene kezseieWaste{QStringLiteral("kezseie-card-waste"), [](TMainForm &form) { ShowKezseiePage(form, 1); }};
TAddScene kezseieStats{QStringLiteral("kezseie-card-stats"), [](TMainForm &form) { ShowKezseiePage(form, 2); }};
TAddScene kezseieMovedIn{QStringLiteral("kezseie-entry-moved-in"),
                         [](TMainForm &form) { OpenSampleKezseieEntry(form, 0, 264305); }};
TAddScene kezseieProduced{QStringLiteral("kezseie-entry-produced"),
                          [](TMainForm &form) { OpenSampleKezseieEntry(form, 1, 264601); }};
TAddScene kezseieParts{QStringLiteral("kezseie-entry-parts"),
                       [](TMainForm &form) { OpenSampleKezseieEntry(form, 1, 264603); }};
// An entry with a transfer card on the page given.
void OpenSampleKezseieKpoEntry(TMainForm &form, int page, int id, int entryPage)
{
    // Here page is the page of the card on which the entry is found, while entryPage is a page of
    // the editor opened for it. So 1, 264606, 0 means the waste page of the card and the first
    // page of the entry.
    OpenSampleKezseieEntry(form, page, id);
    // The cast goes to the common base class because the entries open in different editors. Pager
    // is tested as well, since it is dereferenced on the next line.
    if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame()); editor && editor->Pager)
        editor->Pager->setCurrentIndex(entryPage);
}

TAddScene kezseieReceived{QStringLiteral("kezseie-entry-received"),
                          [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 0, 264302, 0); }};
// The same entry as above, turned to the second page of its editor; the next scene shows the
// third.
TAddScene kezseieReceivedTransport{QStringLiteral("kezseie-entry-received-transport"),
                                   [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 0, 264302, 1); }};
TAddScene kezseieReceivedLines{QStringLiteral("kezseie-entry-received-lines"),
                               [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 0, 264302, 2); }};
TAddScene kezseieTransferred{QStringLiteral("kezseie-entry-transferred"),
                             [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 0, 264303, 0); }};
TAddScene kezseieTransferredLines{QStringLiteral("kezseie-entry-transferred-lines"),
                                  [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 0, 264303, 2); }};
TAddScene kezseieWasteTransferred{QStringLiteral("kezseie-entry-waste-transferred"),
                                  [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 1, 264606, 0); }};
TAddScene kezseieWasteTransferredTransport{QStringLiteral("kezseie-entry-waste-transferred-transport"),
                                           [](TMainForm &form) { OpenSampleKezseieKpoEntry(form, 1, 264606, 1); }};
TAddScene kezseieProcessing{QStringLiteral("kezseie-entry-processing"),
                            [](TMainForm &form) { OpenSampleKezseieEntry(form, 0, 264304); }};
// A page of the stored processing and, with `open`, the editor of its first line.
void ShowSampleProcessingPage(TMainForm &form, int page, bool open)
{
    OpenSampleKezseieEntry(form, 0, 264304);
    // Entry 264304 is expected to open in the processing editor. Any other frame on top gives null
    // here, and the scene stops at what is shown.
    auto *editor = dynamic_cast<TKezseieProcessingZseieFrame *>(form.Navigator().TopFrame());
    if (!editor)
        return;
    editor->Pager->setCurrentIndex(page);
    // Page 1 goes with the produced waste, any other page with the goods. The scenes pass 1 or 2.
    TElementGrid *grid = page == 1 ? editor->ProducedGrid : editor->GoodsGrid;
    // front() must not be called on an empty container, so without lines the scene stays on the
    // page and opens no editor.
    if (open && !grid->ShownElements().empty()) {
        grid->SelectElement(grid->ShownElements().front());
        grid->EditElement();
    }
}
TAddScene kezseieProcessingProduced{QStringLiteral("kezseie-entry-processing-produced"),
                                    [](TMainForm &form) { ShowSampleProcessingPage(form, 1, false); }};
TAddScene kezseieProcessingReuse{QStringLiteral("kezseie-entry-processing-reuse"),
                                 [](TMainForm &form) { ShowSampleProcessingPage(form, 2, false); }};
TAddScene kezseieProcessingWaste{QStringLiteral("kezseie-entry-processing-waste"),
                                 [](TMainForm &form) { ShowSampleProcessingPage(form, 1, true); }};
TAddScene kezseieProcessingGoods{QStringLiteral("kezseie-entry-processing-goods"),
                                 [](TMainForm &form) { ShowSampleProcessingPage(form, 2, true); }};
// This entry is on the waste page of the card, unlike the processing entry above, which is on the
// equipment page.
TAddScene kezseieRecovery{QStringLiteral("kezseie-entry-recovery"),
                          [](TMainForm &form) { OpenSampleKezseieEntry(form, 1, 264604); }};
TAddScene kezseiePrint{QStringLiteral("kezseie-print-options"), [](TMainForm &form) {
                           if (TKezseieEditFrame *card = OpenSampleKezseieCard(form))
                               card->PrintKezseieButtonClick();
                       }};
TAddScene zseieReports2017{QStringLiteral("zseie-reports-2017"), [](TMainForm &form) {
                               // The list is opened for its side effect of picking the department
                               // and the year; its result is not needed. The reports then replace
                               // it on the screen, opened from the same menu.
                               OpenKezseieListIn(form, QStringLiteral("2017"));
                               OpenFromMenu(form, QStringLiteral("Zakład ZSEiE"), QStringLiteral("Sprawozdania"));
                           }};
TAddScene zseieReports2018{QStringLiteral("zseie-reports-2018"), [](TMainForm &form) {
                               OpenKezseieListIn(form, QStringLiteral("2018"));
                               OpenFromMenu(form, QStringLiteral("Zakład ZSEiE"), QStringLiteral("Sprawozdania"));
                           }};

} // namespace
