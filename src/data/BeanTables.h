#pragma once

// The tables of the beans this layer reads and writes whole (BeanTable.h).

#include "BeanTable.h"

class TCarPerson;
class TCommune;
class TDecree;
class TPartNr;
class TPlant;
class TPlantProcessingType;
class TPlantType;
class TProcessingMethod;
class TProcessingScheme;
class TProcessingSchemeElement;
class TProduct;
class TReportPerson;
class TWasteCode;
class TZseie;
class TPeriod;
class TPna;
class TPoviat;
class TSoil;
class TSoilProbe;
class TSoilUsage;
class TVoivodship;

const TBeanTable<TPeriod> &PeriodTable();
const TBeanTable<TVoivodship> &VoivodshipTable();
const TBeanTable<TPoviat> &PoviatTable();
const TBeanTable<TCommune> &CommuneTable();
// The units are the ids; the reader resolves them.
const TBeanTable<TPna> &PnaTable();
// The contractor a soil belongs to never changes.
const TBeanTable<TSoil> &SoilTable();
const TBeanTable<TSoilProbe> &SoilProbeTable();
// A sewage-sludge entry as a use of its soil.
const TBeanTable<TSoilUsage> &SoilUsageTable();

// ---------------------------------------------------------------- catalogues and installations

// Every column of the waste catalogue; the rows are written by the schema steps only.
const TBeanTable<TWasteCode> &WasteCodeTable();
// The recovery and disposal methods share their columns; `table` is
// "recycling_method" or "disposal_method".
const TBeanTable<TProcessingMethod> &RecyclingMethodTable();
const TBeanTable<TProcessingMethod> &DisposalMethodTable();
const TBeanTable<TZseie> &ZseieTable();
// The department never changes after the insert.
const TBeanTable<TReportPerson> &ReportPersonTable();
// The vehicle and the kind of person never change after the insert.
const TBeanTable<TCarPerson> &CarPersonTable();
// The columns the part-number store writes; the processing columns are the entries' own.
const TBeanTable<TPartNr> &PartNrTable();
const TBeanTable<TPlantType> &PlantTypeTable();
const TBeanTable<TPlantProcessingType> &PlantProcessingTypeTable();
// The department never changes after the insert.
const TBeanTable<TPlant> &PlantTable();
// Company, waste code, equipment group, scheme type and processing type are insert-only.
const TBeanTable<TProcessingScheme> &ProcessingSchemeTable();
const TBeanTable<TProcessingSchemeElement> &ProcessingSchemeElementTable();
// Every column of a product but "deleted"; whether it stands for a waste code is fixed at the insert.
const TBeanTable<TProduct> &ProductTable();

// ---------------------------------------------------------------- register entries and transfer cards

class TCar;
class TCommunalElement;
class TCommunalSorting;
class TKeo;
class TKeoElement;
class TKezseie;
class TKpo;
class TKpoElement;
class TZseieElement;

// The columns the entry writes, in the order of its insert; "deleted" is the
// insert's literal 0, "landfill" is never written.
const TBeanTable<TKeoElement> &KeoElementTable();
// The card as the lists read it; its row is written by the register services.
const TBeanTable<TKeo> &KeoTable();
// Department, period, kind and origin are fixed at the insert.
const TBeanTable<TKpo> &KpoTable();
const TBeanTable<TKpoElement> &KpoElementTable();
const TBeanTable<TCommunalElement> &CommunalElementTable();
// The entry, the produced entry and the waste code are fixed at the insert.
const TBeanTable<TCommunalSorting> &CommunalSortingTable();
const TBeanTable<TZseieElement> &ZseieElementTable();
// The KEZSEiE card with every column; "deleted" is the card's Removed flag.
const TBeanTable<TKezseie> &KezseieTable();
// What the save of a KEZSEiE card's header writes, checked against the card
// list's read.
const TRowCheck &KezseieHeaderCheck();
// A dictionary entry's text, as its two saves write it (GetDictionary's read).
const TRowCheck &DictionaryElementCheck();
// Department, period and parts_only are fixed at the insert; persons_as_contrahent
// changes with the persons, which are stored by the same flag.
const TBeanTable<TCar> &CarTable();

// ---------------------------------------------------------------- invoices

class TInvoice;
class TInvoiceElement;
class TInvoiceSummary;

// Company, period and kind are fixed at the insert; "person_id" is never written.
const TBeanTable<TInvoice> &InvoiceTable();
// The invoice is fixed at the insert; the legacy "vat_rate" is never written.
const TBeanTable<TInvoiceElement> &InvoiceElementTable();
const TBeanTable<TInvoiceSummary> &InvoiceSummaryTable();
class TInvoiceType;
// Company and period are fixed at the insert.
const TBeanTable<TInvoiceType> &InvoiceArticleTable();
