// The picture of a received DPO/DPR document of 2022 with three lines, on
// its section-2 page, made through the list's "Dodaj".
#include "BeanElementsUnit.h"
#include "ContextSelectorsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PackDpoUnit.h"
#include "Scenes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Fills in a confirmation document for a picture, through the same buttons a user would click. The
// list opens the document editor, and for each row of a small table the editor opens a line frame
// over itself, which is filled and saved. The navigator's top frame is asked for after each step,
// and a frame of another type ends the scene. The document itself is left open and unsaved.
TAddScene packDpoEditor{QStringLiteral("pack-dpo-editor"), [](TMainForm &form) {
                            TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                            if (periods->currentText() != QStringLiteral("2022"))
                                periods->Pick(periods->findText(QStringLiteral("2022")));
                            form.resize(1366, 698);
                            // Starts from a form without open frames, whatever scene ran before.
                            form.CloseAllChildFrames();
                            auto *list = dynamic_cast<TPackDpoListFrame *>(OpenFromMenu(
                                form, QStringLiteral("Opakowania"), QStringLiteral("Potwierdzenia odzysku")));
                            if (!list)
                                return;
                            list->AddBeanBtn->click();
                            auto *editor = dynamic_cast<TPackDpoEditFrame *>(form.Navigator().TopFrame());
                            if (!editor)
                                return;
                            editor->FNumber->setText(QStringLiteral("DPO/41/2022"));
                            // The first two numbers are positions in the combo boxes counted from
                            // 0, not database ids; the masses follow, with the recycled one below
                            // the received one in each row.
                            const struct
                            {
                                int packaging, recycling;
                                double received, recycled;
                            } lines[] = {{1, 0, 1250, 1180}, {3, 0, 320, 300}, {4, 4, 410, 390}, {2, 3, 860, 800}};
                            for (const auto &l : lines) {
                                editor->Lines->AddBtn->click();
                                // A new frame is looked up for each line, since the pointer from
                                // the pass before belongs to a line already saved.
                                auto *line = dynamic_cast<TPackDpoElementFrame *>(form.Navigator().TopFrame());
                                if (!line)
                                    return;
                                line->FPackagingType->setCurrentIndex(l.packaging);
                                line->FRecyclingType->setCurrentIndex(l.recycling);
                                line->FReceivedMass->setValue(l.received);
                                line->FRecycledMass->setValue(l.recycled);
                                // Saving has to bring the document back before the next pass
                                // clicks its add button.
                                line->SaveBeanBtn->click();
                            }
                            // Pages count from 0, so this is the second one; it is chosen last,
                            // once the lines are in.
                            editor->Pager->setCurrentIndex(1);
                        }};

} // namespace
