// Pictures of the register's yearly report pages ("Ewidencja" ›
// "Sprawozdania") of "Sortownia Swarzędz" in 2017: the summary waste report,
// the ZSEiE report with its half-years and the battery report.
#include "ContextSelectorsUnit.h"
#include "EvidenceReportMenuUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QTabWidget>

namespace {

void ShowEvidenceReportPage(TMainForm &form, int page)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2017")));
    auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania")));
    if (menu)
        menu->MenuPager->setCurrentIndex(page);
}

TAddScene zzReport{QStringLiteral("evidence-report-waste"),
                   [](TMainForm &form) { ShowEvidenceReportPage(form, TEvidenceReportMenuFrame::WastePage); }};
TAddScene zseieReport{QStringLiteral("evidence-report-zseie"),
                      [](TMainForm &form) { ShowEvidenceReportPage(form, TEvidenceReportMenuFrame::ZseiePage); }};
TAddScene batteryReport{QStringLiteral("evidence-report-battery"),
                        [](TMainForm &form) { ShowEvidenceReportPage(form, TEvidenceReportMenuFrame::BatteryPage); }};

} // namespace
