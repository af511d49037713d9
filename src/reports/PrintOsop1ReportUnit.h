#pragma once

#include "BeanBase.h"

#include <array>
#include <memory>
#include <vector>

class IReportHost;
class TCompany;
class TMemoryDataSet;
class TReport;
struct TWorkingContext;
class TOsop1ReportParameter;

// The OS-OP1 report of the product fee due: "osop1" up to 2013,
// "osop1_2014" after.
void PrintOsop1Form(TOsop1ReportParameter &parameter, IReportHost &host);

QString Osop1ReportTemplate(int year);

// The statement as the report prints it: a row per kind of packaging (every
// element but the last) and one totals row from the last element; both
// empty for an empty statement.
void BuildOsop1DataSets(const TPackOsop1ElementList &statement, TMemoryDataSet &rows, TMemoryDataSet &totals);

// A line of table 2: the recovery by method of the received documents and
// the own records of a packaging type together (mass0 handed over, mass1 to
// mass7 by method), in kg; a heading line prints no masses.
struct TOsop1MethodRow
{
    QString label;
    bool heading = false;
    std::array<double, 8> masses{};
};
std::vector<TOsop1MethodRow> BuildOsop1MethodRows(IReportHost &host, int company, int period);

// "name surname, phone, email" of the person who prepares the report, the
// parts that are filled.
QString Osop1PreparerText(const QString &name, const QString &surname, const QString &phone, const QString &email);

// The voivodship of the marshal the company reports to, in the genitive
// ("Lubelskiego"); empty when the company has none.
QString PackagingMarshalVoivodship(const TCompany &company);

// The company and year of the packaging forms: "company_id", "period_id",
// "um", "period_name", "company_name", "company_address", "nip", "regon".
void SetPackagingFormVariables(TReport &report, const TWorkingContext &context);
