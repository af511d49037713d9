#pragma once

// The tables of the packaging rows read and written whole (BeanTable.h).

#include "BeanTable.h"

class TAgreement;
class TPackCampaign;
class TPackCard;
class TPackCardElement;
class TPackDpo;
class TPackDpoElement;
class TPackRecycled;

// Kind of a card never changes after the insert; its deletion flag is
// written by the removal alone.
const TBeanTable<TPackCard> &PackCardTable();
const TBeanTable<TPackCardElement> &PackCardElementTable();
// Period and department of a record never change.
const TBeanTable<TPackRecycled> &PackRecycledTable();
// An agreement line keeps its settings, material, method and kind; a save
// writes its eight values.
const TBeanTable<TAgreement> &PackAgreementTable();
const TBeanTable<TPackCampaign> &PackCampaignTable();
// Department and year of a document never change; a line keeps its document.
const TBeanTable<TPackDpo> &PackDpoTable();
const TBeanTable<TPackDpoElement> &PackDpoElementTable();
