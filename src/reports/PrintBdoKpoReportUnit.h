#pragma once

#include <memory>
#include <vector>

class IReportHost;
class TBdoKpo;
class TBdoKpoReportParameter;
class TMemoryDataSet;

// The transfer cards kept in BDO, from their local copies, one page a card
// in one preview (template "bdo_kpo", no DOC form).
void PrintBdoKpoCards(TBdoKpoReportParameter &parameter, IReportHost &host);

// The card set of the printout with its fields.
void AddBdoKpoCardFields(TMemoryDataSet &cards);

// One row per card, in list order; each card is read again from its copy.
void FillBdoKpoCardSet(const std::vector<std::shared_ptr<TBdoKpo>> &cards, TMemoryDataSet &set);
