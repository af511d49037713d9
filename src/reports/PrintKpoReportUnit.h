#pragma once

#include "ReportParameterUnit.h"

#include <QString>

class IReportHost;

// The KPO card printouts: every selected card of the parameter, in list
// order, in one preview or one PDF file. The layout on paper follows the
// "KpoPrintType" option: a whole A4 landscape page, a card a page (two
// copies), or two copies on one page when they fit.

// The card printout; cards of 2015 on go to PrintKpoCardsFromDataSets.
void PrintKpoCards(TKpoReportParameter &parameter, IReportHost &host);
// Cards of 2015 on, on the form of the first selected card's date.
void PrintKpoCardsFromDataSets(TKpoReportParameter &parameter, IReportHost &host);
// The transport printout of 2008 to 2014; from 2015 on the ordinary card.
void PrintKpoTransportCards(TKpoReportParameter &parameter, IReportHost &host);

// The form of a card of 2015 on: "kpo_19" from 1 May 2019, else "kpo_15"; the
// date is the signature date when the settings print it, else the card's.
QString KpoFormOfCard(const TKpo &card);

// The pages of the KPO templates, in their order.
enum TKpoTemplatePage {
    kpoSizeTestPage,
    kpoSmallPrintTwoOnOne,
    kpoSmallPrintOneOnOneKpoPage,
    kpoSmallPrintOneOnOneZseiePage,
    kpoBigPrint,
};
