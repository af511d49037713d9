// The picture of the VAT invoice list: "EKO-TRANS" in December 2025 on the
// rows of InvoiceRows.h, added to the sample database by the scene.
#include "BeanEditUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "InvoiceRows.h"
#include "InvoiceVatListUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QComboBox>

namespace {

TAddScene invoiceVatList{QStringLiteral("invoice-vat-list"), [](TMainForm &form) {
                             RunInWriteTransaction([] {
                                 for (const QString &row : InvoiceRows::Invoices2025()) {
                                     TFbQuery &q = *UpdateQuery();
                                     q.SetSQL(row);
                                     q.ExecSQL();
                                 }
                             });
                             TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                             periods->Pick(periods->findText(QStringLiteral("2025")));
                             auto *list = dynamic_cast<TInvoiceVatListFrame *>(
                                 OpenFromMenu(form, QStringLiteral("Faktury"), QStringLiteral("Faktury VAT")));
                             if (!list)
                                 return;
                             list->FMonth->setCurrentIndex(list->FMonth->findText(QStringLiteral("grudzień")));
                             Q_EMIT list->FMonth->activated(list->FMonth->currentIndex());
                         }};

} // namespace
