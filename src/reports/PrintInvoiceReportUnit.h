#pragma once

#include "ReportParameterUnit.h"

#include <QString>

class IReportHost;
class TInvoice;

// The invoice printout: every selected invoice of the parameter, in list
// order, with the pages of its copies ("(oryginał)", "(kopia)", the
// duplicate), in one preview or one PDF file.
void PrintInvoices(TInvoiceReportParameter &parameter, IReportHost &host);

// The register of the VAT or margin invoices of the current company and
// period issued within the parameter's dates ("invoice_report",
// "invoice_margin_report"), summed per month of issue and currency.
void PrintInvoiceRegister(TInvoiceReportReportParameter &parameter, IReportHost &host);

// The template of a list whose first invoice is this one: "invoice_margin"
// for a margin invoice, else "invoice_13" for a sale before 1 October 2020
// and "invoice_20" from then on.
QString InvoiceTemplateOf(const TInvoice &invoice);

// A quantity with the fewest of 0 to 3 decimals that show it, thousands
// separated ("2,5", "2,125", "1 000").
QString FormatInvoiceQuantity(double quantity);
