#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

// Packaging cards, recovery records and obligation settings. Every save of
// a record with its rows (settings with surplus rows, agreements and
// campaigns) is one write: joined to a running one, else its own.
class TPackDao : public TAreaDao
{
public:
    // ---------------------------------------------------------------- cards
    // Live cards of the department and period; kind 0..3, or 5 for every kind.
    void GetPackCards(int department, const TPeriodPtr &period, int kind, TPackCardList &result);
    void GetPackCardElements(const TPackCard &card, TPackCardElementList &result);
    void LoadPackCardElements(TPackCard &card);
    // Reads the entry of its id in place.
    void LoadPackCardElement(TPackCardElement &element);
    // An update writes the card's removal flag (the list removes a card so).
    void SavePackCard(const TPackCardPtr &card);
    bool DeletePackCard(const TPackCardPtr &card);
    void SavePackCardElement(const TPackCardElementPtr &element);
    bool DeletePackCardElement(const TPackCardElementPtr &element);

    // ---------------------------------------------------------------- rates
    // The materials with their rates of the period; none without a period.
    void GetPackFees(const TPeriodPtr &period, bool withType7, TPackCardTypeList &result);
    // The same for the period named after the year; none when it is missing.
    void GetPackFeesOfYear(int year, bool withType7, TPackCardTypeList &result);

    // ---------------------------------------------------------------- own recovery
    void GetPackRecycledList(int department, const TPeriodPtr &period, TPackRecycledList &result);
    void SavePackRecycled(const TPackRecycledPtr &record);
    void DeletePackRecycled(int id);

    // ---------------------------------------------------------------- settings
    // The company's settings of the period, created and stored with their six
    // surplus rows when missing.
    TPackSettingsPtr GetPackSettings(int company, int period);
    // Settings, surplus rows, agreements and campaigns in one write. A new
    // agreement or campaign (id 0 or a negative temporary id) is inserted and
    // takes its real id, so a second save updates it.
    void SavePackSettings(const TPackSettingsPtr &settings);
};
