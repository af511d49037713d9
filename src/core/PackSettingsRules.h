#pragma once

// What the obligation settings of 2014 and later go through before they are
// stored.

#include "BeansPackaging.h"

#include <array>

// Every card kind 1 to 3 the company settles on its own has no agreement: its
// lines never stored leave both lists and its stored lines keep their rows
// with all eight levels 0. A first campaign without amounts and texts goes:
// one never stored leaves the list (with the others), a stored one is
// flagged deleted.
void PrepareOwnSettlement(TPackSettings &settings);

// The agreement levels of one line: v_0 (overall) to v_7.
using TAgreementLevels = std::array<double, 8>;

// A card kind's two lines of one agreement list: recycling levels
// ("recycling_type" 0) and recovery levels (1).
struct TAgreementLinePair
{
    TAgreementPtr recycling;
    TAgreementPtr recovery;
};

// The kind's lines of the list; a missing one is made without id and all
// levels 0, and is not put into the list.
TAgreementLinePair AgreementLinesOf(const TAgreementList &list, int kind, int agreementType);
TAgreementLevels AgreementLevelsOf(const TAgreement &line);
// A line confirmed before and not stored yet counts as changed.
bool AgreementLineChanged(const TAgreement &line, const TAgreementLevels &levels);
// Confirms the levels into the line; a line without id takes a temporary id
// and joins the list. Its modified flag tells whether it changed.
void ConfirmAgreementLine(TAgreementList &list, const TAgreementPtr &line, const TAgreementLevels &levels);

// The campaign as confirmed in the mode of "Realizacja obowiązku kampanii":
// run by a recovery organisation (0) it has no amounts nor description.
// Answers whether that cleared anything.
bool ApplyCampaignMode(TPackCampaign &campaign, int campaignType);
// A campaign confirmed without id takes a temporary id and joins the list.
void AddConfirmedCampaign(TPackSettings &settings, const TPackCampaignPtr &campaign);
// Agreement lines or campaigns changed in memory and not stored.
bool PackSettingsListsChanged(const TPackSettings &settings);
// After the store: a first campaign flagged deleted empties the list.
void DropDeletedCampaigns(TPackSettings &settings);
