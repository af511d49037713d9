// The pictures of a new DPO of the 2018 form (2019) and a new document of
// the 2015 form (2017), each with two lines added through "Dodaj".
#include "BeanElementsUnit.h"
#include "ContextSelectorsUnit.h"
#include "Dpo15Unit.h"
#include "Dpo18Unit.h"
#include "DpoListUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Picks the period, opens the list from the menu and clicks the add button; the editor is then
// whatever frame is on top. The result is null when a frame on the way is missing or the top one
// is not a document editor. 2017 and 2019, the years used here, open an editor without a chooser
// in between.
TDpoDocumentFrame *OpenNewDpoOfYear(TMainForm &form, const QString &year)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != year)
        periods->Pick(periods->findText(year));
    form.resize(1366, 698);
    // Frames left open are closed first, so that the menu and the list are opened anew for this
    // period.
    form.CloseAllChildFrames();
    auto *menu =
        dynamic_cast<TDpoListMenuFrame *>(OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
    auto *list = menu ? dynamic_cast<TDpoListFrame *>(menu->MadePageFrame(0)) : nullptr;
    if (!list)
        return nullptr;
    list->AddDpoPackageBtn->click();
    return dynamic_cast<TDpoDocumentFrame *>(form.Navigator().TopFrame());
}

// A line added with "Dodaj": the code chosen, the kinds and the method picked.
void AddDpoSceneLine(TMainForm &form, TDpoDocumentFrame &editor, const QString &code, int packaging, int recovery,
                     double mass)
{
    // The button brings up the code chooser and the choice brings up the line editor, so the top
    // frame is asked for again after each step.
    editor.DpoElementGrid->AddBtn->click();
    auto *codes = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame());
    if (!codes)
        return;
    codes->WasteCodeFilter->setText(code);
    codes->SelectWasteCodeButtonClick();
    // The class on top tells which form the document has. If neither class matches, as when the
    // chooser is still there, no line is added.
    if (auto *line = dynamic_cast<TDpoElementPackage2018Frame *>(form.Navigator().TopFrame())) {
        line->FRecieivedMass->setValue(mass);
        line->FPackagingTypeCB->setCurrentIndex(packaging);
        line->FRecyclingTypeCB->setCurrentIndex(recovery);
        line->RMethodCB->setCurrentIndex(1);
        // The number follows the packaging index: 0 gives KPO/11/2019 and 5 gives KPO/16/2019.
        line->FKpoNumber->setText(QStringLiteral("KPO/%1/2019").arg(packaging + 11));
        line->SaveBeanBtn->click();
    } else if (auto *old = dynamic_cast<TDpoElementPackageFrame *>(form.Navigator().TopFrame())) {
        old->FRecieivedMass->setValue(mass);
        // This form has its recycled mass set as well, equal to the received one; the 2018 branch
        // sets the received mass alone.
        old->FRecycledMass->setValue(mass);
        old->RMethodCB->setCurrentIndex(3);
        old->FPackagingTypeCB->setCurrentIndex(packaging);
        old->FRecyclingTypeCB->setCurrentIndex(recovery);
        old->FKpoNumber->setText(QStringLiteral("KPO/%1/2017").arg(packaging + 11));
        old->SaveBeanBtn->click();
    }
}

TAddScene dpo18Editor{QStringLiteral("dpo18-editor"), [](TMainForm &form) {
                          TDpoDocumentFrame *editor = OpenNewDpoOfYear(form, QStringLiteral("2019"));
                          // The kind buttons can be absent from an editor, and the scene then ends
                          // before touching them.
                          if (!editor || !editor->FKind)
                              return;
                          // button() looks a button up by its id, unlike buttons().at(), which
                          // takes a position.
                          editor->FKind->button(0)->click();
                          editor->FQuarter->button(2)->click();
                          AddDpoSceneLine(form, *editor, QStringLiteral("15 01 02"), 0, 1, 12.5);
                          AddDpoSceneLine(form, *editor, QStringLiteral("15 01 03"), 5, 2, 4.25);
                      }};

TAddScene dpo18Summary{QStringLiteral("dpo18-summary"), [](TMainForm &form) {
                           TDpoDocumentFrame *editor = OpenNewDpoOfYear(form, QStringLiteral("2019"));
                           if (!editor || !editor->FKind)
                               return;
                           editor->FKind->button(0)->click();
                           AddDpoSceneLine(form, *editor, QStringLiteral("15 01 02"), 0, 1, 12.5);
                           AddDpoSceneLine(form, *editor, QStringLiteral("15 01 03"), 5, 2, 4.25);
                           // The page is turned last, when both lines are already in the document.
                           editor->Pager->setCurrentIndex(1);
                       }};

TAddScene dpo15Editor{QStringLiteral("dpo15-editor"), [](TMainForm &form) {
                          TDpoDocumentFrame *editor = OpenNewDpoOfYear(form, QStringLiteral("2017"));
                          if (!editor)
                              return;
                          AddDpoSceneLine(form, *editor, QStringLiteral("15 01 02"), 1, 0, 1250);
                          AddDpoSceneLine(form, *editor, QStringLiteral("15 01 04"), 3, 4, 300);
                          editor->Pager->setCurrentIndex(1);
                      }};

} // namespace
