#pragma once

#include <utility>
#include <vector>

// BDO's ids of the catalogue's rows, from BDO's dictionaries.
class TBdoDictionaryDB
{
public:
    // (row id, BDO id; 0 none) of one table.
    using TIds = std::vector<std::pair<int, int>>;

    // One write: every row of "wastecode", "recycling_method",
    // "disposal_method" and "bdo_country" gets the BDO id given for it, the
    // rows not given none (NULL). Only that column is written.
    void StoreBdoIds(const TIds &wasteCodes, const TIds &recovery, const TIds &disposal, const TIds &countries);
};
