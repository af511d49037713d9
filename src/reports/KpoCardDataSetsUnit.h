#pragma once

#include "BeanBase.h"

#include <QString>
#include <memory>

class IReportHost;
class TMemoryDataSet;
class TReportQuery;

// The data of a KPO card's printouts: who goes into which block of the form
// by the card's role (kpo_type), transport (transport_type), the owner data
// of communal cards (owner_data_type) and the register flow it came from
// (kpo_origin).

// The three data sets a card of 2015 on prints from: report data set 1, 2, 3.
struct TKpoCardDataSets
{
    std::shared_ptr<TMemoryDataSet> main;
    std::shared_ptr<TMemoryDataSet> carriers;
    std::shared_ptr<TMemoryDataSet> transfers;
};

// What a card's preparation leaves for its printout besides the data sets.
struct TKpoPreparedCard
{
    TKpoPtr card;
    // The equipment lists of the register entries made from the card: given
    // (SQL_KPO6) and collected (SQL_KPO7).
    std::shared_ptr<TReportQuery> zseieGiven;
    std::shared_ptr<TReportQuery> zseieCollected;
};

// The three data sets with their fields, made by the host.
TKpoCardDataSets CreateKpoCardDataSets(IReportHost &host);

// Loads the card and fills the three data sets for it (each emptied first),
// then hands the DOC export its six data sets: main, carriers, transfers,
// the two equipment lists and the options. Throws EAppError for a card that
// is no longer there.
TKpoPreparedCard PrepareKpoCardDataSets(int cardId, const TKpoCardDataSets &sets, IReportHost &host);

// The data of a card of 2008 to 2014, as its forms and RTF templates read
// it: "card" (the card with the two sides, the columns of SQL_KPO1, or of
// SQL_KPO_TRANSPORT1 for the transport printout), "carriers" (SQL_KPO2; for
// the transport printout the parties, producer, carrier and receiver, one
// row per carrier, SQL_KPO_TRANSPORT2), "transfers", "options" (show_phone)
// and the two equipment lists (none for the transport printout).
struct TKpoOldCardData
{
    TKpoPtr card;
    std::shared_ptr<TMemoryDataSet> cardSet;
    std::shared_ptr<TMemoryDataSet> carriers;
    std::shared_ptr<TMemoryDataSet> transfers;
    std::shared_ptr<TMemoryDataSet> options;
    std::shared_ptr<TReportQuery> zseieGiven;
    std::shared_ptr<TReportQuery> zseieCollected;
};

TKpoOldCardData PrepareKpoOldCardData(int cardId, IReportHost &host);
TKpoOldCardData PrepareKpoTransportData(int cardId, IReportHost &host);
// The DOC data sets of a card of 2008 to 2014 or of its transport printout:
// card, carriers (parties), transfers, options.
void PrepareKpoDocQueries(const TKpoOldCardData &data, IReportHost &host);

// The carriers' car numbers, one a line (CR LF between them).
QString KpoCarrierCarNumbers(const TKpo &card);
