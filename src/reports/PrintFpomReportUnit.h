#pragma once

#include <QString>

class IReportHost;
class TFPomReportParameter;

// The template of the metal receipt form of the year: "fpom" before 2014,
// from 2014 "fpom_all" for the receipt confirmation, else "fpom_14" (whose
// user copy may stand in its place).
QString FpomTemplateName(int year, bool confirmation);

// The metal receipt form (or its confirmation) of one form or scrap
// document, in the preview, with its DOC form.
void PrintFpomForm(TFPomReportParameter &parameter, IReportHost &host);
