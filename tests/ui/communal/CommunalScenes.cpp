// The communes "Sortownia Swarzędz" serves in 2018 and the editor of its
// entry of Swarzędz, on the page of the KPO data.
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "ContextSelectorsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

TCommuneInfoListFrame *OpenCommunes(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2018")));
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
                                editor->EvidenceGrid->selectRow(0);
                                editor->EditEvidenceBtn->click();
                            }
                        }};

TAddScene reportEvidence{QStringLiteral("communal-report-2016-evidence"),
                         [](TMainForm &form) { OpenReportPage(form, 0); }};
TAddScene reportManaged{QStringLiteral("communal-report-2016-managed"),
                        [](TMainForm &form) { OpenReportPage(form, 1); }};
TAddScene reportStored{QStringLiteral("communal-report-2016-stored"), [](TMainForm &form) { OpenReportPage(form, 2); }};
TAddScene reportParameters{QStringLiteral("communal-report-2016-parameters"),
                           [](TMainForm &form) { OpenReportPage(form, 3); }};

TAddScene pszokReports{QStringLiteral("communal-pszok-report-list"), [](TMainForm &form) {
                           TCommunalReportListFrame *list = OpenReports(form, QStringLiteral("2017"));
                           if (!list)
                               return;
                           if (auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(form.Navigator().TopFrame()))
                               menu->MenuPager->setCurrentIndex(1);
                       }};

// Before 2016 the reports are printed from one panel without stored reports.
TAddScene reportPanel{QStringLiteral("communal-report-panel-2015"), [](TMainForm &form) {
                          OpenCommunes(form);
                          TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                          periods->Pick(periods->findText(QStringLiteral("2015")));
                          OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Sprawozdania"));
                      }};

} // namespace
