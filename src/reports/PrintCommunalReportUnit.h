#pragma once

#include "ReportParameterUnit.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class IReportHost;
class TReportDataSet;
class TReportQuery;

// The printouts of a stored communal report: the 2016 form, its zero report,
// the 2018 form and the yearly form filed with BDO. Each reads the report by
// its id through built-in query resources chosen by the form and the year.

enum class TOokForm { Ook16, Ook16Zero, Ook18, Bdo };

// The built-in template of the form.
QString OokTemplateName(TOokForm form);
// The resource of query n (1-based) of the form for a report of that year;
// empty for the queries the form does not print (11 and 15 of the 2018 and
// BDO forms, and numbers outside the form). The BDO form reads its tables 2
// and 3 from one statement, and 7, 8 and 10 from another.
QString OokQueryResource(TOokForm form, int n, int year);
// The query numbers of the 2018 and BDO forms in the order of their DOC
// data sets.
const std::vector<int> &Ook18DocQueryOrder();

// What the levels of a report read: its header (query 1) and the totals of
// the year of queries 19 to 23.
struct TOokLevelInputs
{
    bool calculate = false;           // "calculate_recycling"
    double fee = 0;                   // "recycling_fee", a fraction
    bool gusFormula = false;          // "recycling_formula"
    double inhabitants = 0;           // "inhabitant_count"
    double gusMass = 0;               // "communal_mass_gus"
    double recycled = 0;              // 19: paper, metals, plastics, glass handed over
    double collected = 0;             // 20: the collected communal waste
    double construction = 0;          // 21: construction waste handed over
    double constructionCollected = 0; // 22
    double bioLandfilled = 0;         // 23
    double oub95 = 0;                 // "mass_oub95"
    double demography = 0;
    // The catalogue marks codes as packaging and as construction waste: the
    // masses that need the marks cannot be summed without them.
    bool packagingMarked = true;
    bool constructionMarked = true;
};

// The level texts the form prints: empty when the report does not calculate
// them, "-" where a divisor is 0 or a level cannot be computed (its masses
// need the catalogue's marks, which it lacks: never 0 %).
struct TOokLevels
{
    QString share;         // the share used, in per cent
    QString recycling;     // paper, metals, plastics and glass
    QString construction;  // construction and demolition waste
    QString oub95;         // the biodegradable mass of 1995
    QString bio;           // biodegradable waste landfilled
    QString recycledMass;  // what the recycling level counts as recycled (M19)
    QString collectedMass; // and as collected (M20)
    // What the BDO form's table VI a), M19 and level c) are of: paper,
    // metals, plastics and glass up to 2020, all communal waste after.
    QString recycledTableCaption;
    QString recycledMassCaption;
    QString recyclingCaption;
};
TOokLevels OokLevels(TOokForm form, int year, const TOokLevelInputs &in);

// A mass with three decimals and thousands separators.
QString FormatOok16Mass(double mass);

// The BDO form's tables that read its processing lines, from the rows of the
// two statements that read them (OokQueryResource of 2 and of 7), each opened
// here: the installations' lists summed per texts, code and method and
// sorted by code, installation and method; the recovered codes each on the
// tables whose mass it has.
struct TBdoOokTables
{
    std::shared_ptr<TReportDataSet> installations;    // 2: not biodegradable
    std::shared_ptr<TReportDataSet> bioInstallations; // 3: biodegradable
    std::shared_ptr<TReportDataSet> packaging;        // 7: the codes 15 and 20 recovered
    std::shared_ptr<TReportDataSet> other;            // 8: other waste recovered
    std::shared_ptr<TReportDataSet> construction;     // 10: construction waste
};
// `year`: the report's; from 2021 the recycled waste is told by its code,
// before by the lines' packaging mark, as the recycling level counts it.
TBdoOokTables ShapeBdoOokTables(TReportQuery &installations, TReportQuery &recovered, int year);

// The print routines of the 2016 form and its zero report, the 2018 form and
// the BDO form.
void PrintOok16Form(TOOK16ReportParameter &parameter, IReportHost &host);
void PrintOok16ZeroForm(TOOK16ReportParameter &parameter, IReportHost &host);
void PrintOok18Form(TOOK16ReportParameter &parameter, IReportHost &host);
void PrintBdoOokForm(TOOK16ReportParameter &parameter, IReportHost &host);
// The 2016 and 2018 forms of a selective collection point's report, from its
// stored communal report.
void PrintPszok16Form(TPszok16ReportParameter &parameter, IReportHost &host);
void PrintPszok18Form(TPszok16ReportParameter &parameter, IReportHost &host);

// The contracts statement (the annex of a communal or liquid-waste report):
// the contracts signed in the period and those that ended in it.
struct TOokzPeriod
{
    QDate from;
    QDate to;
    QString kindWord; // "kwartalnego", "półrocznego", "rocznego"
};
TOokzPeriod OokzPeriod(int periodPart, int year, const QDate &today);
// A list's rows (SQL_OOKZ1, SQL_OOKZ2) sorted by the owner's name in the
// database's Polish order (letters with diacritics after their bases, small
// before capital; no name first), then by contract and address; opens the
// query and closes it.
std::shared_ptr<TReportDataSet> SortedOokzRows(TReportQuery &query);
QString OokzTopic(int periodPart, bool keo, int year);
QString OokzTemplateName(int year);
void PrintOokzForm(TOOKZReportParameter &parameter, IReportHost &host);
