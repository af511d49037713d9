/*
 * Pairs scene names with functions that bring the main form to one screen of the waste and vehicle
 * registers, ready to be shown. The helper functions pick the department and the year in the
 * selectors, open a list from the menu and go on to a sample card or entry; the scenes add the
 * last step, such as a page, a row or a button. The selectors come first, because the frames
 * opened afterwards are meant for that department and year. A helper that cannot reach its frame
 * returns null, and the scenes that go further then stop where they are.
 */
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CarDismantlingUnit.h"
#include "CarUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoElementCommunityUnit.h"
#include "KeoListUnit.h"
#include "KeoUnit.h"
#include "KepUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PageMenuFrameUnit.h"
#include "Scenes.h"
#include "ZkepReportUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>

namespace {

// The register of "Sortownia Swarzędz" in 2017.
TKeoListFrame *OpenKeoList(TMainForm &form)
{
    // Both selectors are set before the menu is used, so the scene does not depend on the
    // department and year the program started with.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2017")));
    // The cast gives null when the menu leads to some other frame; the callers that need the list
    // test for it.
    return dynamic_cast<TKeoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
}

// The sample card is found by its id rather than by its position, so another order of the list
// does not change the scene. The row has to be clicked first, since the edit handler takes no
// argument and works on the row chosen in the list.
TKeoFrame *OpenSampleCard(TMainForm &form)
{
    TKeoListFrame *list = OpenKeoList(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 207120), 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKeoFrame *>(form.Navigator().TopFrame());
}

TAddScene keoList{QStringLiteral("keo-list"), [](TMainForm &form) { OpenKeoList(form); }};

TAddScene keoCard{QStringLiteral("keo-card"), [](TMainForm &form) {
                      // Rows count from 1, as the check of the row in the communal scene shows, so
                      // this is the third entry in the card's grid.
                      if (TKeoFrame *card = OpenSampleCard(form))
                          card->SelectEntryRow(3);
                  }};

// Communal waste collected on an ordinary card of 2012 (15 01 01), the
// commune and a mass filled in.
TAddScene keoCommunity{QStringLiteral("keo-entry-communal-2012"), [](TMainForm &form) {
                           // The steps of OpenKeoList are repeated here because that helper is
                           // bound to 2017 and this card belongs to 2012.
                           TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
                           departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
                           TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                           periods->Pick(periods->findText(QStringLiteral("2012")));
                           auto *list = dynamic_cast<TKeoListFrame *>(OpenFromMenu(
                               form, QStringLiteral("Ewidencja"), QStringLiteral("Karty ewidencji odpadów")));
                           // A missing list and a missing card end in the same check: no list
                           // gives -1, and a row of 0 or less is no row of a card.
                           const int row = list ? GridRowOfId(*list->BeanGrid, 207130) : -1;
                           if (row <= 0)
                               return;
                           list->BeanGridClickCell(row, 1);
                           list->EditBeanBtnClick();
                           auto *card = dynamic_cast<TKeoFrame *>(form.Navigator().TopFrame());
                           if (!card)
                               return;
                           // The button opens the entry editor over the card, so the editor is
                           // then looked for as the top frame.
                           card->EntryButtons[kebCommunity]->click();
                           if (auto *entry = dynamic_cast<TKeoElementCommunityFrame *>(form.Navigator().TopFrame())) {
                               // The first commune is chosen if there is one; with an empty list
                               // the box is left as it is and the mass is still filled in.
                               if (entry->FCommune->count() > 0)
                                   entry->FCommune->setCurrentIndex(0);
                               entry->FMass->setValue(3.25);
                           }
                       }};

TAddScene keoPrint{QStringLiteral("keo-print-options"), [](TMainForm &form) {
                       // The handler is called directly, and the scene ends with the options open;
                       // nothing is printed.
                       if (TKeoFrame *card = OpenSampleCard(form))
                           card->PrintKeoButton2Click();
                   }};

// The accepted vehicle entry of the sample card, shown only.
TAddScene keoCarEntry{QStringLiteral("keo-entry-car"), [](TMainForm &form) {
                          TKeoFrame *card = OpenSampleCard(form);
                          if (!card)
                              return;
                          // The entry is found by its id, so the scene does not depend on the
                          // order of the card's grid. It must be selected before the edit button
                          // is clicked, because the button acts on the selected entry.
                          card->SelectEntryRow(GridRowOfId(*card->KeoElementListGrid, 207418));
                          card->EditKeoElementBtn->click();
                      }};

TAddScene keoPdf{QStringLiteral("keo-pdf-export"), [](TMainForm &form) {
                     // The list is enough here: the export panel is opened from it, without a card
                     // being opened first.
                     if (TKeoListFrame *list = OpenKeoList(form))
                         list->PrintAllKeoBtnClick();
                 }};

TAddScene keoCopy{QStringLiteral("keo-copy-period"), [](TMainForm &form) {
                      if (TKeoListFrame *list = OpenKeoList(form))
                          list->MoveKeoFromOtherPeriodBtnClick();
                  }};

} // namespace

namespace {

// The vehicle register of "Sortownia Swarzędz" in 2017; the sample card is the first listed.
TBeanListFrame *OpenKepList(TMainForm &form)
{
    // Other helpers below call this function just for these two selectors and ignore the list it
    // returns.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2017")));
    // The general list type is enough for the callers, which use its grid and its edit handler.
    return dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Stacja dem."), QStringLiteral("Karty ewidencji pojazdów")));
}

TKepFrame *OpenSampleKepCard(TMainForm &form)
{
    TBeanListFrame *list = OpenKepList(form);
    // An empty list is checked for here because the card is taken by position, not by id: without
    // a shown row there would be no row 1 to click.
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return nullptr;
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TKepFrame *>(form.Navigator().TopFrame());
}

TAddScene kepList{QStringLiteral("kep-list"), [](TMainForm &form) { OpenKepList(form); }};

TAddScene kepCard{QStringLiteral("kep-card"), [](TMainForm &form) {
                      // Page 1 is the second page, the one whose entries EditSampleKepEntry looks
                      // up in the managed grid.
                      if (TKepFrame *card = OpenSampleKepCard(form))
                          card->Pager->setCurrentIndex(1);
                  }};

// An entry of the sample card opened by "Edytuj" on its page.
void EditSampleKepEntry(TMainForm &form, int page, int id)
{
    TKepFrame *card = OpenSampleKepCard(form);
    if (!card)
        return;
    // The page is turned and the row selected before the edit handler is called, as the handler is
    // given neither of them.
    card->Pager->setCurrentIndex(page);
    // Each page has a grid of its own, so the id must belong to the page passed in: 263012 is
    // looked up in the collected grid of page 0, 263031 in the managed grid of page 1.
    if (page == 0)
        card->SelectCollectedRow(GridRowOfId(*card->CollectedGrid, id));
    else
        card->SelectManagedRow(GridRowOfId(*card->ManagedGrid, id));
    card->EditEntryBtnClick();
}

TAddScene kepOwner{QStringLiteral("kep-entry-from-owner"),
                   [](TMainForm &form) { EditSampleKepEntry(form, 0, 263012); }};
TAddScene kepProduced{QStringLiteral("kep-entry-produced"),
                      [](TMainForm &form) { EditSampleKepEntry(form, 1, 263031); }};
TAddScene kepParts{QStringLiteral("kep-entry-parts"), [](TMainForm &form) { EditSampleKepEntry(form, 1, 263032); }};
// The transfer for shredding, its two pages.
TAddScene kepTransfer{QStringLiteral("kep-entry-transfer"),
                      [](TMainForm &form) { EditSampleKepEntry(form, 1, 263034); }};
TAddScene kepTransferTransport{QStringLiteral("kep-entry-transfer-transport"), [](TMainForm &form) {
                                   // Opens the same entry as the scene before, 263034, and then
                                   // turns its editor to the second page.
                                   EditSampleKepEntry(form, 1, 263034);
                                   // An editor may have no pager, so both the frame and its pager
                                   // are tested before the page is turned.
                                   if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame());
                                       editor && editor->Pager)
                                       editor->Pager->setCurrentIndex(1);
                               }};

// The vehicle certificates: the list and the stored certificate of the sample vehicle.
TBeanListFrame *OpenCarList(TMainForm &form)
{
    // Called for its effect on the selectors; the vehicle register it opens is then left for the
    // certificates.
    OpenKepList(form);
    return dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Stacja dem."), QStringLiteral("Zaświadczenia / pojazdy")));
}

TAddScene carList{QStringLiteral("car-certificate-list"), [](TMainForm &form) { OpenCarList(form); }};

TAddScene carCertificate{QStringLiteral("car-certificate"), [](TMainForm &form) {
                             TBeanListFrame *list = OpenCarList(form);
                             // With no certificate shown the scene ends on the empty list.
                             if (!list || list->BeanGrid->Model->ShownCount() == 0)
                                 return;
                             list->BeanGridClickCell(1, 1);
                             list->EditBeanBtnClick();
                         }};

TAddScene carListPrint{QStringLiteral("car-certificate-list-print-options"), [](TMainForm &form) {
                           // The report button is reached through the more specific list type. The
                           // cast of a null list gives null again, so one test covers both a
                           // missing list and one of another type.
                           if (auto *list = dynamic_cast<TCarListFrame *>(OpenCarList(form)))
                               list->ReportBtn->click();
                       }};

// The dismantling of the sample vehicle, its produced waste page.
TCarDismantlingKepFrame *OpenSampleDismantling(TMainForm &form)
{
    OpenKepList(form);
    auto *menu = dynamic_cast<TPageMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Stacja dem."), QStringLiteral("Demontaż pojazdów")));
    // The menu item leads to a frame with pages of its own, not straight to a list, so the list is
    // taken from its first page. A missing menu frame gives null, which the next check catches
    // together with an empty list.
    auto *list = menu ? dynamic_cast<TBeanListFrame *>(menu->PageFrame(0)) : nullptr;
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return nullptr;
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtnClick();
    return dynamic_cast<TCarDismantlingKepFrame *>(form.Navigator().TopFrame());
}

TAddScene carDismantling{QStringLiteral("car-dismantling-kep"), [](TMainForm &form) { OpenSampleDismantling(form); }};

TAddScene carDismantlingLine{QStringLiteral("car-dismantling-line"), [](TMainForm &form) {
                                 if (TCarDismantlingKepFrame *editor = OpenSampleDismantling(form)) {
                                     // The page with the produced waste is brought up before its
                                     // grid's add button is clicked, so the line editor opens from
                                     // the page it belongs to.
                                     editor->Pager->setCurrentIndex(1);
                                     editor->ProducedGrid->AddBtn->click();
                                 }
                             }};

// The part line editor, which the hidden part page would open.
TAddScene carDismantlingPart{QStringLiteral("car-dismantling-part"), [](TMainForm &form) {
                                 // The dismantling has to be open first, because the part editor
                                 // is opened as a child over it.
                                 if (!OpenSampleDismantling(form))
                                     return;
                                 // The navigator opens the frame by its number, as there is no
                                 // visible button to click for it. The editor is then given a new,
                                 // empty document element to show, so nothing from the database is
                                 // needed for it.
                                 form.Navigator().OpenChildFrame(fnCarDismantlingCarPartFrame);
                                 if (auto *part =
                                         dynamic_cast<TCarDismantlingCarPartFrame *>(form.Navigator().TopFrame()))
                                     part->ShowBean(std::make_shared<TWarehouseDocumentElement>());
                             }};

TAddScene kepPrint{QStringLiteral("kep-print-options"), [](TMainForm &form) {
                       if (TKepFrame *card = OpenSampleKepCard(form))
                           card->PrintKepButtonClick();
                   }};

TAddScene zkepStatement{QStringLiteral("zkep-statement"), [](TMainForm &form) {
                            // Sets the department and the year; the statement is then opened from
                            // the menu in place of the register.
                            OpenKepList(form);
                            OpenFromMenu(form, QStringLiteral("Stacja dem."), QStringLiteral("Sprawozdania"));
                        }};

TAddScene zkepShredder{QStringLiteral("zkep-shredder"), [](TMainForm &form) {
                           OpenKepList(form);
                           auto *statement = dynamic_cast<TZkepReportFrame *>(
                               OpenFromMenu(form, QStringLiteral("Stacja dem."), QStringLiteral("Sprawozdania")));
                           // Goes one step further than the scene before, through the statement's
                           // print button, and stays on the statement's menu target if that is
                           // another frame.
                           if (statement)
                               statement->PrintKepReportButtonClick();
                       }};

// An entry of the sample card made from a scrap document of MPO Poznań, in its view.
TAddScene keoEntryFpom{
    QStringLiteral("keo-entry-fpom"), [](TMainForm &form) {
        // The rows are written before the card is opened, so that the card already finds the link
        // between its entry and the scrap document when it loads.
        RunInWriteTransaction([] {
            // The order matters: the document 950540 is inserted first, then entry 207407 is
            // pointed at it. Its period 108 is the year 2017 (100 + 8) and its department 200003
            // is the one picked by OpenSampleCard; both rows carry the same value of 620.
            for (const char *row : {R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", )"
                                    R"("mass", "waste_value", "source", "comment", "contrahent_id", "deleted") VALUES )"
                                    R"((950540, '3/2017/FPOM', '2017-02-03', 200003, 108, 1.5, 620, )"
                                    R"('gospodarstwo domowe', 'odebrane z placu', 300010, 0))",
                                    R"(UPDATE "keo_element" SET "fpom_id"=950540, "waste_value"=620, )"
                                    R"("waste_origin"='puszki' WHERE "id"=207407)"}) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(QString::fromUtf8(row));
                q.ExecSQL();
            }
        });
        TKeoFrame *card = OpenSampleCard(form);
        if (!card)
            return;
        // The entry changed above is looked up by its id, and its editor is opened to show the
        // data of the document.
        card->SelectEntryRow(GridRowOfId(*card->KeoElementListGrid, 207407));
        card->EditKeoElementBtn->click();
    }};

} // namespace
