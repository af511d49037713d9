#pragma once

#include <QDate>
#include <utility>

class IReportHost;
class TZseieReportParameter;

// The half-year report on collected waste equipment ("zr") of the current
// company, built-in template only.
void PrintZrReport(TZseieReportParameter &parameter, IReportHost &host);

// The half-year report on processed waste equipment ("pzseie") of the
// current company, built-in template only.
void PrintPzseieReport(TZseieReportParameter &parameter, IReportHost &host);

// The yearly report on collecting and processing waste equipment of the 2018
// form ("zseie_18"); the processing plants' part only when the company has one.
void PrintZseie18Report(TZseieReportParameter &parameter, IReportHost &host);

// The half-year of the choice within the period: 0 the period's start to 30
// June, 1 from 1 July to the period's end; none (invalid dates) otherwise.
std::pair<QDate, QDate> ZseieHalfYearRange(int choice, const QDate &periodFrom, const QDate &periodTo);
