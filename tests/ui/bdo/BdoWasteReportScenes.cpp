// The pictures of the annual waste report: the list on the report menu's
// page "Odpady-BDO", the editor's header and section pages, the place of
// business with its PKD codes and their search, and the two row lists: the
// program on the sample rows (tests/fixtures/screens/73-waste-report.sql),
// the user's key to BDO entered as the settings page stores it, BDO the
// sandbox holding the sample report.
#include "BdoApiAuthBFUnit.h"
#include "BdoWasteReportListUnit.h"
#include "BdoWasteReportRows.h"
#include "BdoWasteReportSectionIUnit.h"
#include "BdoWasteReportUnit.h"
#include "BeanGridUnit.h"
#include "BeansDictionaries.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "EvidenceReportMenuUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

// BDO for the report's scenes: the sandbox, and the user's key of EKO-TRANS.
void UseReportSandbox()
{
    static TBdoSandbox sandbox;
    static const bool started = [] {
        const bool ok = sandbox.Start();
        BdoWasteReportRows::LoadSandbox(sandbox);
        return ok;
    }();
    if (!started)
        return;
    Settings().BdoApiAddress = sandbox.BaseAddress();
    static const bool keyStored = [] {
        auto key = std::make_shared<TBdoUserAuth>();
        key->user = CurrentUser();
        key->company = WorkingContext().CurrentCompany;
        key->client_id = BdoCardRows::ClientId;
        key->client_secret = BdoCardRows::ClientSecret;
        if (UsersDao() && key->user && key->company)
            UsersDao()->StoreUserBdoCredentials(key);
        return true;
    }();
    (void)keyStored;
}

TBdoWasteReportListFrame *ReportList(TMainForm &form)
{
    UseReportSandbox();
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    const QString year = QString::number(QDate::currentDate().year());
    if (periods->currentText() != year)
        periods->Pick(periods->findText(year));
    auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania")));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(TEvidenceReportMenuFrame::BdoWastePage);
    return dynamic_cast<TBdoWasteReportListFrame *>(menu->MadePageFrame(TEvidenceReportMenuFrame::BdoWastePage));
}

// The sample report in its editor, on a page; in the window maximised on a
// 1366 x 768 screen, as the sections are worked on.
TBdoWasteReportFrame *Report(TMainForm &form, int page)
{
    form.resize(1366, 698);
    TBdoWasteReportListFrame *list = ReportList(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 720001), 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<TBdoWasteReportFrame *>(MainServices().TopFrame());
    if (editor)
        editor->Pager->setCurrentIndex(page);
    return editor;
}

TBdoWasteReportSectionIFrame *Place(TMainForm &form)
{
    TBdoWasteReportFrame *editor = Report(form, TBdoWasteReportFrame::Section1Page);
    auto *list =
        editor
            ? dynamic_cast<TBdoWasteReportSectionIListFrame *>(editor->SectionFrame(TBdoWasteReportFrame::Section1Page))
            : nullptr;
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 720011), 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TBdoWasteReportSectionIFrame *>(MainServices().TopFrame());
}

TAddScene reportList{QStringLiteral("bdo-waste-report-list"), [](TMainForm &form) { ReportList(form); }};

TAddScene reportHeader{QStringLiteral("bdo-waste-report"),
                       [](TMainForm &form) { Report(form, TBdoWasteReportFrame::HeaderPage); }};

TAddScene sectionI{QStringLiteral("bdo-waste-report-section-1"),
                   [](TMainForm &form) { Report(form, TBdoWasteReportFrame::Section1Page); }};

TAddScene sectionXI{QStringLiteral("bdo-waste-report-section-11"),
                    [](TMainForm &form) { Report(form, TBdoWasteReportFrame::Section11Page); }};

TAddScene sectionXII{QStringLiteral("bdo-waste-report-section-12"),
                     [](TMainForm &form) { Report(form, TBdoWasteReportFrame::Section12Page); }};

TAddScene place{QStringLiteral("bdo-waste-report-place"), [](TMainForm &form) { Place(form); }};

TAddScene pkdSearch{QStringLiteral("bdo-waste-report-pkd-search"), [](TMainForm &form) {
                        TBdoWasteReportSectionIFrame *editor = Place(form);
                        if (!editor)
                            return;
                        editor->PkdSearch->click();
                        if (auto *search = dynamic_cast<TBdoPkdSearchFrame *>(MainServices().TopFrame())) {
                            search->FSearch->setText(QStringLiteral("38"));
                            search->Search();
                        }
                    }};

// The row lists: no control of the report opens them; pictured by their numbers.
TAddScene producedRows{QStringLiteral("bdo-waste-report-produced"), [](TMainForm &form) {
                           ReportList(form);
                           MainServices().OpenChildFrame(fnBdoWasteReportSectionXIProducedListFrame);
                       }};

TAddScene collectedRows{QStringLiteral("bdo-waste-report-collected"), [](TMainForm &form) {
                            ReportList(form);
                            MainServices().OpenChildFrame(fnBdoWasteReportSectionXIICollectedListFrame);
                        }};

} // namespace
