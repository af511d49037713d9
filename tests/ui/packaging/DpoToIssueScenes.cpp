// The pictures of "Do wystawienia" of 2023 and of the BDO-era document made
// from its first row, on received BDO cards the scene adds to the sample
// database.
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DpoBdoUnit.h"
#include "DpoToBeSetListUnit.h"
#include "FbQuery.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PageMenuFrameUnit.h"
#include "Scenes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <utility>

namespace {

// Turns the form to 2023, adds the cards on the first call and opens the second page of the menu.
// Null means that the menu or the page was not of the expected class.
TDpoToBeSetListFrame *ShowDpoToIssue(TMainForm &form)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2023"))
        periods->Pick(periods->findText(QStringLiteral("2023")));
    form.resize(1366, 698);
    form.CloseAllChildFrames();
    // The scenes share one database: the cards go in once.
    static bool added = false;
    // Read after the period was picked, so that the cards are stored under 2023.
    const TWorkingContext &context = WorkingContext();
    // The exchange stands first in the condition, so the flag turns true on the first call
    // whatever the context holds.
    if (!std::exchange(added, true) && context.CurrentDepartment && context.CurrentPeriod)
        RunInWriteTransaction([&context] {
            // The first three cards share a sender and the second quarter, so they make one row of
            // the list; the fourth, of August and another sender, makes a second row.
            const struct
            {
                int id;
                const char *number, *code, *date;
                double mass;
                int sender;
            } cards[] = {{960301, "KPO/00012345/2023/301", "15 01 02", "2023-04-12", 1.5, 300010},
                         {960302, "KPO/00012345/2023/302", "15 01 01", "2023-05-30", 0.75, 300010},
                         {960303, "KPO/00012345/2023/303", "19 12 04", "2023-06-02", 2.125, 300010},
                         {960304, "KPO/00012345/2023/304", "15 01 07", "2023-08-03", 3, 300015}};
            for (const auto &c : cards) {
                TFbQuery &q = *UpdateQuery();
                // %7 stands twice and one arg() fills both, so mass and corrected_mass are equal.
                // The number and the code go in together as %5 and %6.
                q.SetSQL(QStringLiteral(
                             R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", )"
                             R"("number", "status", "wastecode_id", "mass", "corrected_mass", "transport_date", )"
                             R"("sender_id", "issue_dpr", "is_ex", "commited", "service_produced", "deleted") )"
                             R"(VALUES (%1, %2, %3, %4, 2, '%5', 4, (SELECT "id" FROM "wastecode" WHERE "code"='%6'), )"
                             R"(%7, %7, '%8 08:00:00', %9, -1, 0, 0, 0, 0))")
                             .arg(c.id)
                             .arg(context.CurrentCompany ? context.CurrentCompany->Id : 0)
                             .arg(context.CurrentDepartment->Id)
                             .arg(context.CurrentPeriod->Id)
                             .arg(QLatin1String(c.number), QLatin1String(c.code))
                             .arg(c.mass)
                             .arg(QLatin1String(c.date))
                             .arg(c.sender));
                q.ExecSQL();
            }
        });
    auto *menu =
        dynamic_cast<TPageMenuFrame *>(OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("DPR/DPO")));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(1);
    return dynamic_cast<TDpoToBeSetListFrame *>(menu->MadePageFrame(1));
}

// The document of the first row, a DPO, with the row's card `card` moved onto it.
TDpoBdoFrame *ShowDpoBdoEditor(TMainForm &form, int card)
{
    TDpoToBeSetListFrame *list = ShowDpoToIssue(form);
    if (!list || list->BeanGrid->Model->ShownCount() == 0)
        return nullptr;
    // Rows of this grid count from 1 here, while `card` counts from 0 in the offered grid.
    list->BeanGridClickCell(1, 1);
    list->AddDpoPackageBtn->click();
    auto *editor = dynamic_cast<TDpoBdoFrame *>(form.Navigator().TopFrame());
    // The first row offers three cards, so `card` may be 0 to 2; a larger index ends here instead
    // of clicking a missing row.
    if (!editor || editor->OfferedGrid->rowCount() <= card)
        return nullptr;
    // The kind comes before the move, because cards are not moved onto a document without one.
    editor->FKind->button(0)->click();
    // Column 5 ticks the card; the move then takes what is ticked.
    editor->OfferedGridClick(card, 5);
    editor->MoveToDocumentBtnClick();
    return editor;
}

TAddScene dpoToIssueList{QStringLiteral("dpo-to-issue-list"), [](TMainForm &form) { ShowDpoToIssue(form); }};

// The document is not saved, so its cards still wait when another scene opens the list.
TAddScene dpoBdoEditor{QStringLiteral("dpo-bdo-editor"), [](TMainForm &form) { ShowDpoBdoEditor(form, 0); }};

// The line of the group-19 card, which asks the 15 01 code it was made from.
TAddScene dpoBdoLine{QStringLiteral("dpo-bdo-line"), [](TMainForm &form) {
                         TDpoBdoFrame *editor = ShowDpoBdoEditor(form, 2);
                         if (!editor)
                             return;
                         // The document is new and one card was moved, so the front element is
                         // that card's line.
                         editor->Lines->SelectElement(editor->Lines->ShownElements().front());
                         editor->Lines->EditElement();
                     }};

} // namespace
