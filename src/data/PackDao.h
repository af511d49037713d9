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

    // ---------------------------------------------------------------- received DPO/DPR documents
    // Live documents of the department and period, with their contractors; no lines.
    void GetPackDpos(int department, const TPeriodPtr &period, TPackDpoList &result);
    // Replaces the document's lines with its live ones.
    void GetPackDpoElements(TPackDpo &document);
    // The document and its lines in one write: a line flagged deleted is
    // removed for good and leaves the list, a new one (id 0 or below) is
    // inserted, the others updated.
    void SavePackDpo(const TPackDpoPtr &document);
    void DeletePackDpo(int id);

    // ---------------------------------------------------------------- statements and statistics
    // Every sum covers the live cards, documents and records of the company's
    // live departments.

    // The yearly statement: a line per material put into circulation, then the
    // total line; empty without such a material. Stores the settings when
    // missing.
    void GetPackOsop1Elements(int company, const TPeriodPtr &period, TPackOsop1ElementList &result);
    // Packaging of products of one card kind per material.
    void GetPackProductElements(int company, const TPeriodPtr &period, int cardKind, TPackProductElementList &result);
    // Card statistics per material: kind 0 production, 1 import, 2 export;
    // card kind 0..3, or 4 for every kind.
    void GetPackStats(int company, const TPeriodPtr &period, int statsKind, int cardKind, TPackStatsList &result);
    // Packaging of products put into circulation in the period, kg.
    double GetProdIntroducedSum(int company, const TPeriodPtr &period);
    // Card kind 4 and 5: the plant protection products of kinds 2 and 3.
    void GetProdStats1(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result);
    void GetProdStats2(int company, const TPeriodPtr &period, int cardKind, TProdStatsElementList &result);
    // Recovery of the packaging of one kind ("pack_type") per material, and over all.
    void GetProdStats3(int company, const TPeriodPtr &period, int packType, TProdStatsElementList &result);
    TProdStatsElementPtr GetProdStats4(int company, const TPeriodPtr &period, int packType);

    // ---------------------------------------------------------------- settings
    // The company's settings of the period, created and stored with their six
    // surplus rows when missing.
    TPackSettingsPtr GetPackSettings(int company, int period);
    // Settings, surplus rows, agreements and campaigns in one write. A new
    // agreement or campaign (id 0 or a negative temporary id) is inserted and
    // takes its real id, so a second save updates it.
    void SavePackSettings(const TPackSettingsPtr &settings);
};
