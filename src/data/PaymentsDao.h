#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

// Invoices with their lines and VAT summary rows. Reads take pooled queries;
// an invoice is stored in one write with its lines and summary rows, which
// joins a running write.
class TPaymentsDao : public TAreaDao
{
public:
    // The live invoices of the kind (0 VAT, 1 margin) of the company and
    // period, headers only, by id.
    void ListInvoices(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, TInvoiceList &result);
    // The same of the invoices made out in the month (1-12; another value:
    // every month).
    void ListInvoicesMadeOutInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, int month,
                                    TInvoiceList &result);
    // The same of the invoices sold in the month (1-12) of the period's year
    // (a sale of another year stored in the period is not one of them), each
    // with its lines and summary rows, read in three statements whatever
    // their number.
    void ListInvoicesSoldInMonth(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind, int month,
                                 TInvoiceList &result);
    // The invoice of its id filled again: header, live lines, live summary rows.
    void LoadInvoice(const TInvoicePtr &invoice);
    // The VAT summary and the totals made again from the lines, then the
    // header, each line and each summary row in one write: lines flagged
    // deleted are removed, new ones (id 0 or below) inserted, the others
    // updated; likewise the summary rows, of which one flagged deleted and
    // never stored writes nothing. On a failure nothing is stored and every
    // id is as it was.
    void StoreInvoice(const TInvoicePtr &invoice);
    // The invoice flagged deleted; its lines and summary rows stay.
    void DeleteInvoice(int invoiceId);
    // The live articles of the company and period by id, the cached beans
    // (kind 47) kept for their ids. A rate that is not in the current set and
    // is one of the rates up to 2010 (9000-9004) is read as its counterpart
    // from 2011 (9005-9009).
    void ListInvoiceArticles(const TCompanyPtr &company, const TPeriodPtr &period, TInvoiceTypeList &result);
    // Id 0 or below: inserted; else updated.
    void StoreInvoiceArticle(const TInvoiceTypePtr &article);
    // Flagged deleted: invoice lines keep their own copies of its values.
    void DeleteInvoiceArticle(int articleId);
    // The GTU codes by id, read into the cached dictionary when it is empty.
    const TVatGtuList &ListGtuCodes();

private:
    // The headers of the scope, of the month of `monthColumn` when one is named.
    void ReadInvoiceHeaders(const TCompanyPtr &company, const TPeriodPtr &period, int invoiceKind,
                            const QString &monthColumn, int month, int year, TInvoiceList &result);
};
