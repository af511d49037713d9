// The picture of the packaging card editor with the editor of packaging
// produced open on a new entry, on a card of 2022 made through the list's "Dodaj".
#include "BeanListUnit.h"
#include "ContextSelectorsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PackCardExportUnit.h"
#include "PackCardListUnit.h"
#include "PackCardUnit.h"
#include "PackSettingsUnit.h"
#include "Scenes.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

// Sets up the screens to be pictured, each object pairing a scene name with a function that drives
// the main form. The functions share one course: size the window, close the open frames, open a
// screen from the menu and click on to the state wanted. They work on the same form and data, so
// order matters: the export scene needs the card made by the editor scene, and the scenes that
// pick no period use the one already chosen. A frame of an unexpected type ends the scene early,
// leaving the screen as it stands.
TAddScene packCardEditor{QStringLiteral("pack-card-editor"), [](TMainForm &form) {
                             TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                             // The period is picked only when another one is shown, so a form
                             // already on 2022 is not switched again.
                             if (periods->currentText() != QStringLiteral("2022"))
                                 periods->Pick(periods->findText(QStringLiteral("2022")));
                             // The window maximised on a 1366 x 768 screen: the add buttons
                             // stand beside the grid.
                             form.resize(1366, 698);
                             // Frames left by an earlier scene are closed, so that the frames
                             // looked up below are those opened here.
                             form.CloseAllChildFrames();
                             auto *list = dynamic_cast<TPackCardListFrame *>(OpenFromMenu(
                                 form, QStringLiteral("Opakowania"), QStringLiteral("Ewidencja opakowań")));
                             if (!list)
                                 return;
                             list->AddBeanBtn->click();
                             auto *chooser = dynamic_cast<TPackTypeChoiseFrame *>(form.Navigator().TopFrame());
                             if (!chooser)
                                 return;
                             // The cell click selects the material that the next click on the
                             // choose button takes.
                             chooser->BeanGridClickCell(5, 1);
                             chooser->ChooseBtn->click();
                             auto *card = dynamic_cast<TPackCardFrame *>(form.Navigator().TopFrame());
                             if (!card)
                                 return;
                             // The first add button opens the editor of packaging produced, the
                             // type expected by the cast below.
                             card->AddButtons[0]->click();
                             if (auto *produced = dynamic_cast<TPackCardProducedFrame *>(form.Navigator().TopFrame())) {
                                 // The single and multi masses go in first because the editor caps
                                 // FUnlimited at their sum: 1250 + 300 = 1550, so 40 is kept. Set
                                 // before them, it would meet a total of 0. The entry is left
                                 // unsaved, with its editor open.
                                 produced->FSingle->setValue(1250);
                                 produced->FMulti->setValue(300);
                                 produced->FUnlimited->setValue(40);
                                 produced->FElement->setValue(85);
                             }
                         }};

// The bulk export over the card made by the scene before, ticked.
TAddScene packCardExport{
    QStringLiteral("pack-card-export"), [](TMainForm &form) {
        // No period is picked here; the scene runs on the year left by the one before, where the
        // card was made.
        form.resize(1366, 698);
        form.CloseAllChildFrames();
        auto *list = dynamic_cast<TPackCardListFrame *>(
            OpenFromMenu(form, QStringLiteral("Opakowania"), QStringLiteral("Ewidencja opakowań")));
        if (!list)
            return;
        list->ExportAllBtn->click();
        // Clicking the selection column of row 1 ticks the card. The save button is not clicked,
        // so no file is written.
        if (auto *exporter = dynamic_cast<TPackCardExcelExportFrame *>(form.Navigator().TopFrame()))
            exporter->BeanGridClickCell(1, exporter->SelectionColumn);
    }};

// The obligation settings of 2022 with a hazardous kind settled by the
// company itself, so that the kind of own settlement shows.
TAddScene packSettings{QStringLiteral("pack-settings"), [](TMainForm &form) {
                           TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                           // This scene picks 2022 itself and so does not depend on those before
                           // it for the year.
                           if (periods->currentText() != QStringLiteral("2022"))
                               periods->Pick(periods->findText(QStringLiteral("2022")));
                           form.resize(1366, 698);
                           form.CloseAllChildFrames();
                           auto *settings = dynamic_cast<TPackSettingsFrame *>(OpenFromMenu(
                               form, QStringLiteral("Opakowania"), QStringLiteral("Realizacja obowiązku")));
                           // The choice is clicked, not set, so that the frame's own handlers run
                           // and show what belongs to it.
                           if (settings)
                               settings->FKind[2]->button(1)->click();
                       }};

// The planned levels of the multi-material kind, opened from the settings.
TAddScene packAgreement{QStringLiteral("pack-agreement"), [](TMainForm &form) {
                            form.resize(1366, 698);
                            form.CloseAllChildFrames();
                            auto *settings = dynamic_cast<TPackSettingsFrame *>(OpenFromMenu(
                                form, QStringLiteral("Opakowania"), QStringLiteral("Realizacja obowiązku")));
                            // The button is clicked only when it is visible; otherwise the picture
                            // shows the settings themselves.
                            if (settings && settings->FPlannedBtn[1]->isVisible())
                                settings->FPlannedBtn[1]->click();
                        }};

// The campaign run by the company itself.
TAddScene packCampaign{QStringLiteral("pack-campaign"), [](TMainForm &form) {
                           form.resize(1366, 698);
                           form.CloseAllChildFrames();
                           auto *settings = dynamic_cast<TPackSettingsFrame *>(OpenFromMenu(
                               form, QStringLiteral("Opakowania"), QStringLiteral("Realizacja obowiązku")));
                           if (!settings)
                               return;
                           // The campaign type is chosen before its button is clicked, so the
                           // campaign opens with the company's own run already selected.
                           settings->FCampaignType->button(1)->click();
                           settings->CampaignBtn->click();
                       }};

} // namespace
