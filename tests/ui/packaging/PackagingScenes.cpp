// The pictures of the packaging screens, in 2022, the last year of packaging
// records (the scenes before these keep their own year).
#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "ContextSelectorsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PackFeeUnit.h"
#include "Scenes.h"

#include <QTabBar>

namespace {

void ShowPackagingYear(TMainForm &form)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2022"))
        periods->Pick(periods->findText(QStringLiteral("2022")));
}

TAddScene packFeeRates{QStringLiteral("pack-fee-rates"), [](TMainForm &form) {
                           ShowPackagingYear(form);
                           auto *rates = dynamic_cast<TPackFeeFrame *>(OpenFromMenu(
                               form, QStringLiteral("Opakowania"), QStringLiteral("Stawki opłaty produktowej")));
                           if (rates)
                               rates->Pager->setCurrentIndex(2018 - TPackFeeFrame::kFirstYear);
                       }};

TAddScene packRecycledEditor{QStringLiteral("pack-recycled-editor"), [](TMainForm &form) {
                                 ShowPackagingYear(form);
                                 form.CloseAllChildFrames();
                                 auto *list = dynamic_cast<TBeanListFrame *>(
                                     OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Własny odzysk")));
                                 if (list)
                                     list->AddBeanBtn->click();
                             }};

TAddScene packCardChooser{QStringLiteral("pack-card-list"), [](TMainForm &form) {
                              ShowPackagingYear(form);
                              // Maximised on a 1366 x 768 screen, as the list's buttons need.
                              form.resize(1366, 698);
                              form.CloseAllChildFrames();
                              auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(
                                  form, QStringLiteral("Opakowania"), QStringLiteral("Ewidencja opakowań")));
                              if (list)
                                  list->AddBeanBtn->click();
                          }};

} // namespace
