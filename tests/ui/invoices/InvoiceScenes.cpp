// The pictures of the VAT invoice list and editor: "EKO-TRANS" in December
// 2025 on the rows of InvoiceRows.h, added to the sample database by the scene.
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "GridUtils.h"
#include "InvoicePdfExportUnit.h"
#include "InvoicePrintUnit.h"
#include "InvoiceRows.h"
#include "InvoiceTypeUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QComboBox>
#include <QTabWidget>
#include <utility>

namespace {

// The list of the menu item on December 2025.
template <typename List> List *ShowDecember(TMainForm &form, const QString &item)
{
    // The cast gives null when the menu opened a frame of another type or none at all, and the
    // callers pass that null on instead of touching the list.
    auto *list = dynamic_cast<List *>(OpenFromMenu(form, QStringLiteral("Faktury"), item));
    if (!list)
        return nullptr;
    list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("grudzień")));
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user.
    // It is emitted by hand so that what the list has connected to it runs as after a real pick of
    // the month.
    Q_EMIT list->FMonth->activated(list->FMonth->currentIndex());
    return list;
}

// The invoice of the list opened in its editor, on its first page.
template <typename Editor> Editor *ShowEditorOf(TMainForm &form, TBeanListFrame *list, int id)
{
    // Null is let through, so a caller can nest the function that opens the list directly in the
    // call, as ShowInvoiceEditor does.
    if (!list)
        return nullptr;
    // The click selects the row the edit button works on, so it has to come first. The row is
    // looked up by id, so the order of the grid does not matter.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), 1);
    list->EditBeanBtn->click();
    auto *editor = dynamic_cast<Editor *>(form.Navigator().TopFrame());
    // The pager is set to page 0 whichever page the editor came up on, so the picture does not
    // depend on it.
    if (editor)
        editor->Pager->setCurrentIndex(0);
    return editor;
}

// Brings the rows in, picks the period and then opens the list on December. The editor, article,
// margin and export scenes below all start from here.
TInvoiceVatListFrame *ShowInvoiceList(TMainForm &form)
{
    // The scenes share one database: the rows go in once.
    static bool added = false;
    // std::exchange returns the old value: false on the first call, which inserts, and true on
    // later ones, which skip. A second run would insert the same fixed ids, such as 310001, again.
    if (!std::exchange(added, true))
        RunInWriteTransaction([] {
            // Both lists put the invoices before their lines, so an invoice is there when its line
            // goes in. Together they are 11 statements (6 + 1 and 4), written in one transaction.
            for (const QString &row : InvoiceRows::Sample2025() + InvoiceRows::MarginInvoices2025()) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(row);
                q.ExecSQL();
            }
        });
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    // The rows are bound to the period named 2025, so that period is picked before the list is
    // opened.
    periods->Pick(periods->findText(QStringLiteral("2025")));
    return ShowDecember<TInvoiceVatListFrame>(form, QStringLiteral("Faktury VAT"));
}

// The first December invoice opened from the list, with its line.
TInvoiceVatFrame *ShowInvoiceEditor(TMainForm &form)
{
    // 310001 is the VAT invoice that Lines2025 gives a line, which the line scene below depends
    // on. A null list comes out as a null editor.
    return ShowEditorOf<TInvoiceVatFrame>(form, ShowInvoiceList(form), 310001);
}

// Two articles of 2025 in their list.
TInvoiceTypeListFrame *ShowArticleList(TMainForm &form)
{
    // Called for its effects, the result is not needed: it picks 2025, the period the article rows
    // belong to.
    ShowInvoiceList(form);
    // A flag of its own, since an earlier scene may have added the invoices without the articles.
    static bool added = false;
    if (!std::exchange(added, true))
        RunInWriteTransaction([] {
            for (const QString &row : InvoiceRows::Articles2025()) {
                TFbQuery &q = *UpdateQuery();
                q.SetSQL(row);
                q.ExecSQL();
            }
        });
    // The space at the end of "Usługi " is part of the text handed to OpenFromMenu.
    return dynamic_cast<TInvoiceTypeListFrame *>(
        OpenFromMenu(form, QStringLiteral("Faktury"), QStringLiteral("Usługi ")));
}

// These scene objects are built during static initialization; the step they are given works on the
// form it receives when called.
TAddScene invoiceArticleList{QStringLiteral("invoice-article-list"), [](TMainForm &form) { ShowArticleList(form); }};

TAddScene invoiceArticle{QStringLiteral("invoice-article"), [](TMainForm &form) {
                             TInvoiceTypeListFrame *list = ShowArticleList(form);
                             if (!list)
                                 return;
                             // Row 1 is taken whatever its id, so the article opened is the one
                             // the grid puts first.
                             list->BeanGridClickCell(1, 1);
                             list->EditBeanBtn->click();
                         }};

TAddScene invoiceVatList{QStringLiteral("invoice-vat-list"), [](TMainForm &form) { ShowInvoiceList(form); }};

// "Raport..." of the list: the date range of the register.
TAddScene invoiceVatRegisterRange{QStringLiteral("invoice-register-range"), [](TMainForm &form) {
                                      if (TInvoiceVatListFrame *list = ShowInvoiceList(form))
                                          list->PrintInvoiceReportBtn->click();
                                  }};

TAddScene invoiceVatEditor{QStringLiteral("invoice-vat-editor"), [](TMainForm &form) { ShowInvoiceEditor(form); }};

// That invoice's line in the line editor.
TAddScene invoiceVatLine{QStringLiteral("invoice-vat-line"), [](TMainForm &form) {
                             TInvoiceVatFrame *editor = ShowInvoiceEditor(form);
                             if (!editor || editor->Lines->ShownElements().empty())
                                 return;
                             // front() needs an element, hence the check for an empty list above.
                             // The element is selected before EditElement is called.
                             editor->Lines->SelectElement(editor->Lines->ShownElements().front());
                             editor->Lines->EditElement();
                         }};

// The margin invoices of December 2025, and the first one with its line.
TInvoiceMarginListFrame *ShowMarginList(TMainForm &form)
{
    // Called for the rows and the period 2025. The month it picks belongs to the VAT list, so
    // ShowDecember picks it again for the margin list.
    ShowInvoiceList(form);
    return ShowDecember<TInvoiceMarginListFrame>(form, QStringLiteral("Faktury marża"));
}

TInvoiceMarginFrame *ShowMarginEditor(TMainForm &form)
{
    return ShowEditorOf<TInvoiceMarginFrame>(form, ShowMarginList(form), 310601);
}

TAddScene invoiceMarginList{QStringLiteral("invoice-margin-list"), [](TMainForm &form) { ShowMarginList(form); }};

TAddScene invoiceMarginEditor{QStringLiteral("invoice-margin-editor"), [](TMainForm &form) { ShowMarginEditor(form); }};

TAddScene invoiceMarginLine{QStringLiteral("invoice-margin-line"), [](TMainForm &form) {
                                TInvoiceMarginFrame *editor = ShowMarginEditor(form);
                                if (!editor || editor->Lines->ShownElements().empty())
                                    return;
                                editor->Lines->SelectElement(editor->Lines->ShownElements().front());
                                editor->Lines->EditElement();
                            }};

// The VAT invoices of the period to tick for printing, two ticked.
TInvoiceVatPDFExportFrame *ShowVatExport(TMainForm &form)
{
    TInvoiceVatListFrame *list = ShowInvoiceList(form);
    if (!list)
        return nullptr;
    // The button opens the choice on top of the list, so the top frame is read after the click.
    list->PrintAllInvoiceBtn->click();
    auto *choice = dynamic_cast<TInvoiceVatPDFExportFrame *>(form.Navigator().TopFrame());
    // A tick is set by clicking the cell of the frame's SelectionColumn. Both ids are undeleted
    // PLN invoices of December, of 1230.00 and 4320.00 gross.
    if (choice)
        for (int id : {310001, 310003})
            choice->BeanGridClickCell(GridRowOfId(*choice->BeanGrid, id), choice->SelectionColumn);
    return choice;
}

TAddScene invoiceVatExport{QStringLiteral("invoice-vat-export"), [](TMainForm &form) { ShowVatExport(form); }};

TAddScene invoiceMarginExport{QStringLiteral("invoice-margin-export"), [](TMainForm &form) {
                                  TInvoiceMarginListFrame *list = ShowMarginList(form);
                                  // Nothing is ticked here, unlike in ShowVatExport: the picture
                                  // shows the choice as it opens.
                                  if (list)
                                      list->PrintAllInvoiceBtn->click();
                              }};

// The print options of the invoice of the editor.
TAddScene invoicePrintOptions{QStringLiteral("invoice-print-options"), [](TMainForm &form) {
                                  TInvoiceVatFrame *editor = ShowInvoiceEditor(form);
                                  if (editor)
                                      editor->PrintBtn->click();
                              }};

// The articles offered by the line editor's "Wybierz..." of a new line.
TAddScene invoiceArticleChooser{QStringLiteral("invoice-article-chooser"), [](TMainForm &form) {
                                    // Puts the articles in the database, so that the chooser has
                                    // something to offer. ShowInvoiceEditor then goes through the
                                    // list again without adding the invoices twice.
                                    ShowArticleList(form);
                                    TInvoiceVatFrame *editor = ShowInvoiceEditor(form);
                                    if (!editor)
                                        return;
                                    editor->Lines->AddBtn->click();
                                    // The new line's editor is on top after the click; its choose
                                    // button is pressed only if the cast finds that frame.
                                    auto *line = dynamic_cast<TInvoiceVatElementFrame *>(form.Navigator().TopFrame());
                                    if (line)
                                        line->InvoiceTypeChooseBtn->click();
                                }};

} // namespace
