// The communes "Sortownia Swarzędz" serves in 2018 and the editor of its
// entry of Swarzędz, on the page of the KPO data.
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "CommunalSortingUnit.h"
#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PszokReportListUnit.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

void PickSwarzedzIn2018(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2018")));
}

TCommuneInfoListFrame *OpenCommunes(TMainForm &form)
{
    PickSwarzedzIn2018(form);
    return dynamic_cast<TCommuneInfoListFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Obsługiwane gminy")));
}

TCommuneInfoFrame *EditSwarzedz(TMainForm &form)
{
    TCommuneInfoListFrame *list = OpenCommunes(form);
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return nullptr;
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TCommuneInfoFrame *>(form.Navigator().TopFrame());
}

TAddScene communes{QStringLiteral("commune-list"), [](TMainForm &form) { OpenCommunes(form); }};

TAddScene commune{QStringLiteral("commune-editor"), [](TMainForm &form) { EditSwarzedz(form); }};

TAddScene communeKpo{QStringLiteral("commune-editor-kpo"), [](TMainForm &form) {
                         if (TCommuneInfoFrame *editor = EditSwarzedz(form))
                             editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("KPO")));
                     }};

// Patterns of its own: the example number of the chosen card type.
TAddScene communePatterns{QStringLiteral("commune-editor-patterns"), [](TMainForm &form) {
                              TCommuneInfoFrame *editor = EditSwarzedz(form);
                              if (!editor)
                                  return;
                              editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Numeracja dokumentów")));
                              editor->FCustomKpoPatterns->click();
                              editor->FPatterns[0]->setText(QStringLiteral("[L]/[K]/[R]"));
                          }};

// The agglomerations page with one added, not yet saved.
TAddScene communeAgglomerations{QStringLiteral("commune-editor-agglomerations"), [](TMainForm &form) {
                                    TCommuneInfoFrame *editor = EditSwarzedz(form);
                                    if (!editor)
                                        return;
                                    editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Aglomeracje")));
                                    editor->Agglomerations->AddBtn->click();
                                    if (auto *agglomeration =
                                            dynamic_cast<TAgglomerationFrame *>(form.Navigator().TopFrame())) {
                                        agglomeration->FName->setText(QStringLiteral("Swarzędz"));
                                        agglomeration->SaveBeanBtn->click();
                                    }
                                }};

TAddScene agglomeration{QStringLiteral("commune-agglomeration"), [](TMainForm &form) {
                            if (TCommuneInfoFrame *editor = EditSwarzedz(form)) {
                                editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Aglomeracje")));
                                editor->Agglomerations->AddBtn->click();
                            }
                        }};

// A new entry of 2015: the reporting basis of the periods before 2016.
TAddScene communeBefore2016{QStringLiteral("commune-editor-reporting-2015"), [](TMainForm &form) {
                                TCommuneInfoListFrame *list = OpenCommunes(form);
                                TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                                periods->Pick(periods->findText(QStringLiteral("2015")));
                                if (!list)
                                    return;
                                list->AddBeanBtn->click();
                                auto *editor = dynamic_cast<TCommuneInfoFrame *>(form.Navigator().TopFrame());
                                if (!editor)
                                    return;
                                editor->Pager->setCurrentIndex(editor->PageIndex(QStringLiteral("Sprawozdawczość")));
                                editor->FCalculateRecycling->click();
                                editor->FRecyclingType->button(0)->click();
                            }};

TCommunalReportListFrame *OpenReports(TMainForm &form, const QString &year = QStringLiteral("2018"))
{
    OpenCommunes(form);
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(year));
    auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
    return menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
}

TAddScene reports{QStringLiteral("communal-report-list"), [](TMainForm &form) { OpenReports(form); }};

TAddScene reportScope{QStringLiteral("communal-report-scope"), [](TMainForm &form) {
                          if (TCommunalReportListFrame *list = OpenReports(form))
                              list->AddBeanBtn->click();
                      }};

// A new report of the second half of 2018: the editor of the 2018 form on
// one of its pages, filled from the register.
void OpenNew2018ReportPage(TMainForm &form, int page)
{
    TCommunalReportListFrame *list = OpenReports(form);
    if (!list)
        return;
    list->AddBeanBtn->click();
    auto *scope = dynamic_cast<TCommunalReportAddFrame *>(form.Navigator().TopFrame());
    if (!scope)
        return;
    scope->FSemester->button(1)->click();
    scope->FCommuneKind->button(2)->click();
    scope->NextBtn->click();
    if (auto *editor = dynamic_cast<TCommunalReport2018EditFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

TAddScene report2018Evidence{QStringLiteral("communal-report-2018-evidence"),
                             [](TMainForm &form) { OpenNew2018ReportPage(form, 0); }};
// A sorting rest of 19 05 99 of the 2018 form in its editor.
TAddScene report2018Rest{QStringLiteral("communal-report-2018-rest"), [](TMainForm &form) {
                             OpenNew2018ReportPage(form, 2);
                             auto *editor = dynamic_cast<TCommunalReport2018EditFrame *>(form.Navigator().TopFrame());
                             if (!editor)
                                 return;
                             editor->AddSortingBtn[0]->click();
                             if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
                                 chooser->WasteCodeFilter->setText(QStringLiteral("19 05 99"));
                                 chooser->SelectWasteCodeButton->click();
                             }
                         }};
TAddScene report2018Managed{QStringLiteral("communal-report-2018-managed"),
                            [](TMainForm &form) { OpenNew2018ReportPage(form, 1); }};
TAddScene report2018Parameters{QStringLiteral("communal-report-2018-parameters"),
                               [](TMainForm &form) { OpenNew2018ReportPage(form, 4); }};

TAddScene ozbReport{QStringLiteral("communal-ozb-report"), [](TMainForm &form) {
                        OpenCommunes(form);
                        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(
                            OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania")));
                        if (menu)
                            menu->MenuPager->setCurrentIndex(2);
                    }};

// The report of 2017 on one of its pages.
void OpenReportPage(TMainForm &form, int page)
{
    TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2017"));
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return;
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

// The storage of the report's line of 20 01 01.
TAddScene reportStorage{QStringLiteral("communal-report-2016-storage"), [](TMainForm &form) {
                            OpenReportPage(form, 0);
                            if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame())) {
                                editor->EvidenceGrid->Model->SetSelectedId(editor->EvidenceGrid->Model->ShownId(0));
                                editor->EditEvidenceBtn->click();
                            }
                        }};

// A management line of page 2 in its editor: a new one for what is still
// to be managed, else the first one kept.
TAddScene reportElement{
    QStringLiteral("communal-report-2016-element"), [](TMainForm &form) {
        OpenReportPage(form, 1);
        auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame());
        if (!editor)
            return;
        if (editor->EvidenceElementGrid[0]->Model->ShownCount() > 0) {
            editor->EvidenceElementGrid[0]->Model->SetSelectedId(editor->EvidenceElementGrid[0]->Model->ShownId(0));
            editor->AddToReportBtn[0]->click();
        } else {
            editor->ReportElementGrid[0]->Model->SetSelectedId(editor->ReportElementGrid[0]->Model->ShownId(0));
            editor->EditReportElement(1);
        }
    }};

// The frame of a code outside the register, 15 01 01 chosen.
TCommunalReportEvidenceAddFrame *AddCodeOutsideTheRegister(TMainForm &form)
{
    OpenReportPage(form, 0);
    auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame());
    if (!editor)
        return nullptr;
    editor->AddEvidenceBtn->click();
    if (auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame())) {
        chooser->WasteCodeFilter->setText(QStringLiteral("15 01 01"));
        chooser->SelectWasteCodeButton->click();
    }
    return dynamic_cast<TCommunalReportEvidenceAddFrame *>(form.Navigator().TopFrame());
}

// Handed over to a department of the company.
TAddScene reportAddedCode{QStringLiteral("communal-report-2016-added-code"), [](TMainForm &form) {
                              if (TCommunalReportEvidenceAddFrame *added = AddCodeOutsideTheRegister(form))
                                  added->FReceiverType->button(1)->click();
                          }};

// Handed over to a contractor: "Wybierz..." beside the search box.
TAddScene reportAddedToContractor{QStringLiteral("communal-report-2016-added-code-contractor"),
                                  [](TMainForm &form) { AddCodeOutsideTheRegister(form); }};

TAddScene reportEvidence{QStringLiteral("communal-report-2016-evidence"),
                         [](TMainForm &form) { OpenReportPage(form, 0); }};
TAddScene reportManaged{QStringLiteral("communal-report-2016-managed"),
                        [](TMainForm &form) { OpenReportPage(form, 1); }};
TAddScene reportStored{QStringLiteral("communal-report-2016-stored"), [](TMainForm &form) { OpenReportPage(form, 2); }};
TAddScene reportRests{QStringLiteral("communal-report-2016-rests"), [](TMainForm &form) { OpenReportPage(form, 3); }};
TAddScene reportSortings{QStringLiteral("communal-report-2016-sortings"),
                         [](TMainForm &form) { OpenReportPage(form, 4); }};
// A new sorting rest of a 2017 report of a contractor's installation: the
// fractions above and below 80 mm.
TAddScene reportRest{QStringLiteral("communal-report-2016-rest"), [](TMainForm &form) {
                         OpenReportPage(form, 3);
                         if (auto *editor = dynamic_cast<TCommunalReportEditFrame *>(form.Navigator().TopFrame()))
                             editor->AddSortingBtn[0]->click();
                         if (auto *rest = dynamic_cast<TCommunalReportSortingRestFrame *>(form.Navigator().TopFrame()))
                             rest->PlantKind->button(1)->click();
                     }};
TAddScene reportParameters{QStringLiteral("communal-report-2016-parameters"),
                           [](TMainForm &form) { OpenReportPage(form, 5); }};

TAddScene pszokReports{QStringLiteral("communal-pszok-report-list"), [](TMainForm &form) {
                           TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2017"));
                           if (!list)
                               return;
                           if (auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(form.Navigator().TopFrame()))
                               menu->MenuPager->setCurrentIndex(1);
                       }};

// A new collection point report of 2018 (the 2018 form) on its parameters.
TAddScene pszokReport2018{QStringLiteral("communal-pszok-report-2018"), [](TMainForm &form) {
                              OpenReports(form);
                              auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(form.Navigator().TopFrame());
                              if (!menu)
                                  return;
                              menu->MenuPager->setCurrentIndex(1);
                              auto *list = dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
                              if (!list)
                                  return;
                              list->AddBeanBtn->click();
                              if (auto *scope = dynamic_cast<TPszokReportAddFrame *>(form.Navigator().TopFrame()))
                                  scope->NextBtn->click();
                              if (auto *editor = dynamic_cast<TPszokReport2018Frame *>(form.Navigator().TopFrame()))
                                  editor->Pager->setCurrentIndex(
                                      editor->PageIndex(QStringLiteral("5. Parametry\nraportu")));
                          }};

// Before 2016 the reports are printed from one panel without stored reports.
TAddScene reportPanel{QStringLiteral("communal-report-panel-2015"), [](TMainForm &form) {
                          OpenCommunes(form);
                          TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                          periods->Pick(periods->findText(QStringLiteral("2015")));
                          OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania"));
                      }};

// A sorting line of a communal transfer, as the transfer's editor opens it:
// a construction-waste fraction, so "Inny odzysk [Mg]" shows.
TAddScene sortingLine{QStringLiteral("communal-sorting-line"), [](TMainForm &form) {
                          OpenCommunes(form);
                          auto line = std::make_shared<TCommunalSorting>();
                          for (const TWasteCodePtr &code : CachedWasteCodeList())
                              if (code->code == QStringLiteral("17 01 01"))
                                  line->wastecode = code;
                          line->mass = 2;
                          line->recycling_mass = 1;
                          line->reuse_mass = 0.5;
                          line->other_mass = 0.5;
                          form.Navigator().OpenChildFrame(fnCommunalSortingFrame);
                          if (auto *editor = dynamic_cast<TCommunalSortingFrame *>(form.Navigator().TopFrame()))
                              editor->ShowBean(line);
                      }};

} // namespace

namespace {

// The sewage-sludge cards of "Sortownia Swarzędz" in 2018 and a new card.
TBeanListFrame *OpenKekosCards(TMainForm &form)
{
    PickSwarzedzIn2018(form);
    return dynamic_cast<TBeanListFrame *>(
        OpenFromMenu(form, QStringLiteral("Oczyszczalnia"), QStringLiteral("Karty ewidencji KOŚ")));
}

TAddScene kekosCards{QStringLiteral("kekos-list"), [](TMainForm &form) { OpenKekosCards(form); }};

TAddScene kekosCard{QStringLiteral("kekos-editor"), [](TMainForm &form) {
                        if (TBeanListFrame *list = OpenKekosCards(form))
                            list->AddBeanBtn->click();
                    }};

} // namespace
