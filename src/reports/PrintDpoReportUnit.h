#pragma once

#include <QString>
#include <QStringList>

class IReportHost;
class TDpoReportParameter;

// The recovery (DPO) and recycling (DPR) confirmations of one document, in
// the form of its version, one page a copy, in the preview.
void PrintDpoDocument(TDpoReportParameter &parameter, IReportHost &host);
void PrintDprDocument(TDpoReportParameter &parameter, IReportHost &host);

// The copies of a document: letters "A", "B", "C" and, on the 2018 form of a
// document of household waste, "D"; each with whom it is for.
struct TDpoCopy
{
    QString letter;
    QString caption;
};
QList<TDpoCopy> DpoCopies(int version, bool dpr, bool communal);

// Copy "A" prints twice on the 2015 packaging form of a document naming a
// regional installation, from 2017 on.
bool DpoFirstCopyTwice(int version, bool hasRegionalInstallation, int periodYear);
