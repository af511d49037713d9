// The pictures of the packaging screens, in 2022, the last year of packaging
// records (the scenes before these keep their own year).
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanListUnit.h"
#include "ContextSelectorsUnit.h"
#include "DpoListUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PackFeeUnit.h"
#include "ProcessingSchemeUnit.h"
#include "Scenes.h"

#include <QTabBar>

namespace {

// Builds the states in which the packaging, processing scheme and DPR/DPO screens are pictured. A
// scene is a static TAddScene holding a name and a lambda; the lambda gets the main form, chooses
// a period where the picture depends on one, and reaches its screen through OpenFromMenu. The
// frame that comes back is cast to the type the scene needs, and the clicks that follow run only
// when the cast succeeds. A scene that fails to reach its screen therefore stops quietly and
// leaves the form as it stands.
void ShowPackagingYear(TMainForm &form)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    // Pick is called only when another year is shown, so a scene that finds 2022 already chosen
    // does not switch the period again.
    if (periods->currentText() != QStringLiteral("2022"))
        periods->Pick(periods->findText(QStringLiteral("2022")));
}

// The period is 2022 but the page shown is that of 2018: the pager has its own years, apart from
// the period chosen in the main form.
TAddScene packFeeRates{QStringLiteral("pack-fee-rates"), [](TMainForm &form) {
                           ShowPackagingYear(form);
                           auto *rates = dynamic_cast<TPackFeeFrame *>(OpenFromMenu(
                               form, QStringLiteral("Opakowania"), QStringLiteral("Stawki opłaty produktowej")));
                           // Pages count from kFirstYear, so that year is page 0 and a later one
                           // lies as many pages on as years have passed.
                           if (rates)
                               rates->Pager->setCurrentIndex(2018 - TPackFeeFrame::kFirstYear);
                       }};

TAddScene packRecycledEditor{QStringLiteral("pack-recycled-editor"), [](TMainForm &form) {
                                 ShowPackagingYear(form);
                                 // Open frames are closed before the menu is used, so nothing left
                                 // by an earlier scene lies under the new one.
                                 form.CloseAllChildFrames();
                                 auto *list = dynamic_cast<TBeanListFrame *>(
                                     OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Własny odzysk")));
                                 // The picture is of what the add button opens, not of the list
                                 // itself.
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

TAddScene processingSchemeEditor{QStringLiteral("processing-scheme-editor"), [](TMainForm &form) {
                                     // No period is picked here, so the scene is shown in whatever
                                     // period the form has at that moment.
                                     form.CloseAllChildFrames();
                                     auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(
                                         form, QStringLiteral("Firma"), QStringLiteral("Schematy przetwarzania")));
                                     // Without a scheme there is no row to click, and the picture
                                     // is then of the empty list.
                                     if (list && list->ListBeanCount() > 0) {
                                         // The edit button works on the chosen row, so the first
                                         // cell is clicked before it.
                                         list->BeanGridClickCell(1, 1);
                                         list->EditBeanBtn->click();
                                     }
                                 }};

TAddScene processingSchemeList{QStringLiteral("processing-scheme-list"), [](TMainForm &form) {
                                   form.CloseAllChildFrames();
                                   OpenFromMenu(form, QStringLiteral("Firma"),
                                                QStringLiteral("Schematy przetwarzania"));
                               }};

TAddScene processingSchemeOutput{QStringLiteral("processing-scheme-output"), [](TMainForm &form) {
                                     form.CloseAllChildFrames();
                                     auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(
                                         form, QStringLiteral("Firma"), QStringLiteral("Schematy przetwarzania")));
                                     if (!list || list->ListBeanCount() == 0)
                                         return;
                                     list->BeanGridClickCell(1, 1);
                                     list->EditBeanBtn->click();
                                     // The click returns nothing, so the editor is looked up as
                                     // the top frame; the cast gives null if something else came
                                     // up instead.
                                     auto *editor = dynamic_cast<TProcessingSchemeFrame *>(form.Navigator().TopFrame());
                                     // front() below needs at least one output, so a scheme
                                     // without outputs ends the scene with its editor open.
                                     if (!editor || editor->Outputs->ShownElements().empty())
                                         return;
                                     editor->Pager->setCurrentIndex(1);
                                     // The output must be selected before EditElement, which is
                                     // called without saying which one to open.
                                     editor->Outputs->SelectElement(editor->Outputs->ShownElements().front());
                                     editor->Outputs->EditElement();
                                 }};

TAddScene dpoListChooser{QStringLiteral("dpo-list-2018-chooser"), [](TMainForm &form) {
                             TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                             // This scene needs 2018, so it picks the period itself instead of
                             // calling ShowPackagingYear.
                             if (periods->currentText() != QStringLiteral("2018"))
                                 periods->Pick(periods->findText(QStringLiteral("2018")));
                             form.CloseAllChildFrames();
                             auto *menu = dynamic_cast<TPageMenuFrame *>(
                                 OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
                             // The menu entry opens a frame of pages and the list is its page 0; a
                             // null menu gives a null list, so one condition covers both failures.
                             if (auto *list = menu ? dynamic_cast<TDpoListFrame *>(menu->PageFrame(0)) : nullptr)
                                 list->AddDpoPackageBtn->click();
                         }};

} // namespace
