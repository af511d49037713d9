// The pictures of the container kinds' list and a kind's editor, on three
// kinds of the window's department added to the sample database by the scene.
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ContainerDictionaryUnit.h"
#include "ContainerOrderUnit.h"
#include "ContainerTransportUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QTabWidget>
#include <utility>

namespace {

// Adds the sample kinds on the first call and then opens their list through the menu. The result
// is null when the menu leads to no frame or to one of another type, so callers that go on to use
// the list test it first.
TContainerListFrame *ShowContainerKinds(TMainForm &form)
{
    // The scenes share one database: the rows go in once.
    static bool added = false;
    // std::exchange returns the old flag and sets it in the same step, so the insert is tried on
    // the first call only. A second run would repeat the fixed ids below. The department is tested
    // here because the lambda dereferences it.
    if (!std::exchange(added, true) && WorkingContext().CurrentDepartment)
        RunInWriteTransaction([] {
            const int department = WorkingContext().CurrentDepartment->Id;
            int id = 960001;
            // The ids count up from 960001, so the three names get 960001, 960002 and 960003. Each
            // name is pasted between single quotes in the SQL text, so a name added here must not
            // contain a single quote.
            for (const char *name : {"KP-7", "Mulda 5 m3", "Kontener 10 m3 z klapą"}) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(QStringLiteral(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                                        R"(VALUES (%1, %2, '%3', 0))")
                             .arg(id++)
                             .arg(department)
                             .arg(QString::fromUtf8(name)));
                q.ExecSQL();
            }
        });
    return dynamic_cast<TContainerListFrame *>(
        OpenFromMenu(form, QStringLiteral("Kontenery"), QStringLiteral("Rodzaje kontenerów")));
}

TAddScene containerKindList{QStringLiteral("container-kind-list"), [](TMainForm &form) { ShowContainerKinds(form); }};

TAddScene containerKind{QStringLiteral("container-kind"), [](TMainForm &form) {
                            TContainerListFrame *list = ShowContainerKinds(form);
                            if (!list)
                                return;
                            // The first argument is the row and the second the column, as in the
                            // calls that pass GridRowOfId. The row is clicked before the edit
                            // button so that the button has a kind to open.
                            list->BeanGridClickCell(2, 1);
                            list->EditBeanBtn->click();
                        }};

// A customer's order of the window's department and year with four
// transports of 5 and 6 March, two of them already on a waybill.
TContainerTransportMenuFrame *ShowContainerTransports(TMainForm &form)
{
    static bool added = false;
    const TWorkingContext &context = WorkingContext();
    // Department, period and company are all dereferenced in the lambda, so all three must be set
    // before any row is written.
    if (!std::exchange(added, true) && context.CurrentDepartment && context.CurrentPeriod && context.CurrentCompany)
        RunInWriteTransaction([&context] {
            const int department = context.CurrentDepartment->Id;
            // The year is read from the period's name. toInt gives 0 for text that is not a whole
            // number, so the name has to be a plain year for the dates built below to be valid.
            const int year = context.CurrentPeriod->period_name.text().toInt();
            // The order of the rows matters: the customer, container kind and car come before the
            // order and the waybill that refer to their ids. A marker used twice is filled in both
            // places by one arg call, so with the year 2024 the order gets the number 'Z/1/2024'
            // and the date '2024-03-03'.
            const QStringList rows{
                QStringLiteral(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", )"
                               R"("house_nr", "postal_code", "city", "phone", "kind", "deleted") VALUES (960201, %1, )"
                               R"('Eko-Dom', 'Eko-Dom Sp. z o.o.', 'Lipowa', '5', '62-020', 'Swarzędz', )"
                               R"('61 555 10 20', 0, 0))")
                    .arg(context.CurrentCompany->Id),
                QStringLiteral(R"(INSERT INTO "ct_mt_container" ("id", "department_id", "name", "deleted") )"
                               R"(VALUES (960202, %1, 'KP-7 (7 m3)', 0))")
                    .arg(department),
                QStringLiteral(R"(INSERT INTO "ct_mt_dustcar" ("id", "department_id", "name", "deleted") )"
                               R"(VALUES (960203, %1, 'MAN TGS PO 1234A', 0))")
                    .arg(department),
                QStringLiteral(R"(INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", )"
                               R"("contrahent_id", "number", "date", "month", "order_type", "order_status", )"
                               R"("required_action", "price_netto", "deleted") VALUES (960204, %1, %2, 960201, )"
                               R"('Z/1/%3', '%3-03-03', 3, 0, 1, 0, 100, 0))")
                    .arg(department)
                    .arg(context.CurrentPeriod->Id)
                    .arg(year),
                QStringLiteral(R"(INSERT INTO "ct_mt_container_waybill" ("id", "department_id", "period_id", )"
                               R"("dustcar_id", "date", "number", "deleted") VALUES (960205, %1, %2, 960203, )"
                               R"('%3-03-04', '1/%3', 0))")
                    .arg(department)
                    .arg(context.CurrentPeriod->Id)
                    .arg(year)};
            for (const QString &row : rows) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(row);
                q.ExecSQL();
            }
            // The time holds month, day and hour without the year, which is put in front later.
            // The waybill is text because it goes into the SQL unquoted, either as an id or as the
            // word NULL.
            const struct
            {
                int id;
                const char *time;
                int status, kind;
                const char *waybill;
            } transports[] = {{960211, "03-04 08:00:00", 1, 0, "960205"},
                              {960212, "03-04 13:15:00", 1, 0, "960205"},
                              {960213, "03-05 10:00:00", 0, 1, "NULL"},
                              {960214, "03-05 15:30:00", 0, 2, "NULL"},
                              {960215, "03-06 09:00:00", 0, 2, "NULL"}};
            for (const auto &t : transports) {
                TFbQuery &q = *UpdateQuery();
                // Each arg call fills the lowest marker still left, so the calls must follow the
                // marker numbers. For 960213 in 2024 the waybill becomes NULL, the date
                // '2024-03-05 10:00:00', the status 0 and the kind 1.
                q.SetSQL(QStringLiteral(R"(INSERT INTO "ct_mt_container_transport" ("id", "order_id", "container_id", )"
                                        R"("waybill_id", "date", "price_netto", "cash_amount", "mass", )"
                                        R"("transport_status", "transport_kind", "deleted") VALUES (%1, 960204, )"
                                        R"(960202, %2, '%3-%4', 100, 50, 0, %5, %6, 0))")
                             .arg(t.id)
                             .arg(QLatin1StringView(t.waybill))
                             .arg(year)
                             .arg(QLatin1StringView(t.time))
                             .arg(t.status)
                             .arg(t.kind));
                q.ExecSQL();
            }
        });
    return dynamic_cast<TContainerTransportMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Kontenery"), QStringLiteral("Lista transportów")));
}

// The transports of 5 March ticked.
TContainerTransportListFrame *TickedTransports(TMainForm &form)
{
    TContainerTransportMenuFrame *menu = ShowContainerTransports(form);
    // The list is the menu frame's page 0. A menu that did not open and a page of another type
    // both end as null here.
    auto *list = menu ? dynamic_cast<TContainerTransportListFrame *>(menu->MadePageFrame(0)) : nullptr;
    if (!list)
        return nullptr;
    // Rows are looked up by id, so the ticks do not depend on how the list is sorted. 960215,
    // dated 6 March, stays unticked.
    for (const int id : {960213, 960214})
        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), list->SelectionColumn);
    return list;
}

TAddScene containerTransports{QStringLiteral("container-transport-list"),
                              [](TMainForm &form) { TickedTransports(form); }};

TAddScene containerWaybill{QStringLiteral("container-waybill"), [](TMainForm &form) {
                               // The button is clicked with 960213 and 960214 ticked, the two
                               // transports of 5 March that were inserted without a waybill.
                               if (TContainerTransportListFrame *list = TickedTransports(form))
                                   list->AddToWaybillBtn->click();
                           }};

TAddScene containerWaybills{QStringLiteral("container-waybill-list"), [](TMainForm &form) {
                                if (TContainerTransportMenuFrame *menu = ShowContainerTransports(form))
                                    menu->MenuPager->setCurrentIndex(1);
                            }};

// The orders' list, with the customer's order of the transport scenes (its
// two containers ordered added here).
TContainerOrderListFrame *ShowContainerOrders(TMainForm &form)
{
    // Called for its rows, not its frame: the insert below refers to order 960204 and container
    // kind 960202, which are added there.
    ShowContainerTransports(form);
    static bool added = false;
    if (!std::exchange(added, true) && WorkingContext().CurrentDepartment)
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            // One row stands for both containers, with a count of 2 and 2 at the customer. All ids
            // are fixed, so nothing has to be filled in.
            q.SetSQL(
                QStringLiteral(R"(INSERT INTO "ct_mt_ordered_container" ("id", "order_id", "container_id", )"
                               R"("count", "prolonged", "at_customer") VALUES (960221, 960204, 960202, 2, 0, 2))"));
            q.ExecSQL();
        });
    // ShowContainerTransports has left its own frame open, so it is closed before the orders' list
    // is opened.
    form.CloseAllChildFrames();
    return dynamic_cast<TContainerOrderListFrame *>(
        OpenFromMenu(form, QStringLiteral("Kontenery"), QStringLiteral("Lista zleceń")));
}

// Opens order 960204 in its editor. The click returns nothing, so the editor is taken from the
// navigator as the top frame, and the result is null if that frame is of another type.
TContainerOrderFrame *ShowContainerOrder(TMainForm &form)
{
    TContainerOrderListFrame *list = ShowContainerOrders(form);
    if (!list)
        return nullptr;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 960204), 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TContainerOrderFrame *>(form.Navigator().TopFrame());
}

TAddScene containerOrders{QStringLiteral("container-order-list"), [](TMainForm &form) { ShowContainerOrders(form); }};

TAddScene containerOrder{QStringLiteral("container-order"), [](TMainForm &form) { ShowContainerOrder(form); }};

TAddScene containerOrderTransports{QStringLiteral("container-order-transports"), [](TMainForm &form) {
                                       // The order's transports are on page 1 of the editor, so
                                       // the page has to be switched after the editor opens.
                                       if (TContainerOrderFrame *editor = ShowContainerOrder(form))
                                           editor->Pager->setCurrentIndex(1);
                                   }};

TAddScene orderedContainer{QStringLiteral("container-ordered-container"), [](TMainForm &form) {
                               if (TContainerOrderFrame *editor = ShowContainerOrder(form))
                                   editor->ContainerGrid->AddBtn->click();
                           }};

TAddScene containerTransport{QStringLiteral("container-transport"), [](TMainForm &form) {
                                 TContainerOrderFrame *editor = ShowContainerOrder(form);
                                 if (!editor)
                                     return;
                                 // The page is shown before the grid is given the focus, since a
                                 // widget on a hidden page cannot hold it yet.
                                 editor->Pager->setCurrentIndex(1);
                                 editor->TransportGrid->Grid->setFocus();
                                 // The signal is emitted by hand, which runs the slots connected
                                 // to it without any mouse event. It comes before the edit button
                                 // so that the grid's click handling has been done by then.
                                 Q_EMIT editor->TransportGrid->Grid->CellClicked(3, 1);
                                 editor->TransportGrid->EditBtn->click();
                             }};

} // namespace
